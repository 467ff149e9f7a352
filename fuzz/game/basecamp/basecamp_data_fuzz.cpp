// The home base's copy of a slot record over any record bytes (a file whose
// checksum was recomputed may hold anything): load, save into the record,
// load and save again. The second save changes nothing the first wrote, the
// two loads agree on the team, supports, QP and partner, and no unlock state
// of the record goes back (nothing unlocked is locked again, nothing seen
// is made new).
#include <cstdint>
#include <cstring>

#include "fuzz/check.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/chara/kind/command_list.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"

namespace {

using ovn::fuzz::require;
using vask::UnlockFlag;
using vask::UserSlotData;

OVN_FUZZ_UNTRACED void requireForward(UnlockFlag before, UnlockFlag after) {
  if (before.isUnlocked()) require(after.isUnlocked());
  if (before.isUnlocked() && !before.isNew()) require(!after.isNew());
}

// Untraced: its comparisons guide nothing. Each hero's flags are read from
// its record, looked up once, by the indexes the accessors take (every one
// is in range).
OVN_FUZZ_UNTRACED void requireNoStateBack(const UserSlotData& before, const UserSlotData& after) {
  static_assert(UserSlotData::kHeroFlagCount == vask::kBondLevelCount);
  static_assert(vask::MenuHeroRecord::kSkillMarks <= vask::kAbilityRowCount);
  for (std::int32_t i = 0; i < vask::playableCharaCount(); ++i) {
    const std::int32_t id = vask::playableCharaIdAt(i);
    const vask::HeroRecord& was = before.hero(id);
    const vask::HeroRecord& now = after.hero(id);
    requireForward(was.playable, now.playable);
    for (std::int32_t r = 0; r < vask::kBondLevelCount; ++r) requireForward(was.talkFlags[r], now.talkFlags[r]);
    for (std::int32_t f = 0; f < vask::kBondLevelCount * vask::kTalkLineCount; ++f) {
      requireForward(was.talkLineFlags[f], now.talkLineFlags[f]);
    }
    for (std::int32_t j = 0; j < vask::MenuHeroRecord::kSkillMarks; ++j) {
      requireForward(was.abilityFlags[j], now.abilityFlags[j]);
    }
  }
  for (std::int32_t i = 0; i < UserSlotData::kRecipeCount; ++i) {
    UnlockFlag a, b;
    a.value = before.installSkillRecipe(i).flag;
    b.value = after.installSkillRecipe(i).flag;
    requireForward(a, b);
    a.value = before.dressRecipe(i % 128, i / 128).flag;
    b.value = after.dressRecipe(i % 128, i / 128).flag;
    requireForward(a, b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    // Hero 7 is unknown to the command list.
    vask::CommandList::createInstance()->fill(31, [](std::int32_t index) { return index == 7 ? 0 : index; });
    return true;
  }();
  (void)once;
  // The records and copies, made once: a record is 180 KB, which the
  // sanitizer maps and unmaps afresh for each one made (a third of an input
  // went to the page faults), and each whole copy is checked byte by byte.
  // "original" is a new record's bytes under the input's: only the bytes the
  // last input laid over it go back to a new record's.
  static const UserSlotData* const blank = new UserSlotData();
  static UserSlotData* const record = new UserSlotData();
  static UserSlotData* const original = new UserSlotData();
  static UserSlotData* const saved = new UserSlotData();
  static std::size_t laid = 0;
  const std::size_t used = size < sizeof(UserSlotData) ? size : sizeof(UserSlotData);
  auto* const originalBytes = reinterpret_cast<unsigned char*>(original);
  if (laid > used) {
    std::memcpy(originalBytes + used, reinterpret_cast<const unsigned char*>(blank) + used, laid - used);
  }
  std::memcpy(originalBytes, data, used);
  laid = used;
  *record = *original;

  // Both copies live for the process: a load gives back every field as new
  // before it reads the record.
  static vask::BasecampData* const firstCopy = new vask::BasecampData();
  static vask::BasecampData* const secondCopy = new vask::BasecampData();
  vask::BasecampData& first = *firstCopy;
  first.loadFromUserSlot(*record, 0);
  require(first.qp >= 0 && first.qp <= 99999999);
  first.saveToUserSlot(*record);
  requireNoStateBack(*original, *record);

  vask::BasecampData& second = *secondCopy;
  second.loadFromUserSlot(*record, 0);
  *saved = *record;
  second.saveToUserSlot(*record);
  require(std::memcmp(static_cast<const void*>(saved), static_cast<const void*>(record),
                      sizeof(UserSlotData)) == 0);
  require(first.qp == second.qp && first.menuData.partner == second.menuData.partner);
  for (std::int32_t i = 0; i < vask::BasecampData::kTeamSize; ++i) require(first.team[i] == second.team[i]);
  for (std::int32_t i = 0; i < vask::BasecampData::kSupportCount; ++i) require(first.supports[i] == second.supports[i]);
  require(first.randomBits.count() == 27u && second.randomBits.count() == 27u);
  return 0;
}
