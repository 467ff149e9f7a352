/*
 * Holds one program-wide copy of the hooks and the four default names; each registration replaces
 * both, and the accessors read them without a lock.
 */
#include "game/save/user_data_hooks.h"

#include "game/save/user_slot_data.h"

namespace vask {
namespace {

UserDataHooks hooks;
char16_t names[4][UserSlotData::kNameUnits] = {};

}  // namespace

void registerUserDataHooks(const UserDataHooks& bound, const char16_t* const given[4]) {
  hooks = bound;
  for (std::int32_t i = 0; i < 4; ++i) {
    std::int32_t n = 0;
    const char16_t* text = given ? given[i] : nullptr;
    // The last unit stays free for the terminator, so a longer text is cut.
    for (; text && text[n] && n < UserSlotData::kNameUnits - 1; ++n) names[i][n] = text[n];
    names[i][n] = u'\0';
  }
}

const UserDataHooks& userDataHooks() { return hooks; }

const char16_t* defaultName(std::int32_t i) { return i >= 0 && i < 4 ? names[i] : u""; }

}  // namespace vask
