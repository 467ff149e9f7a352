/*
 * Keeps one global list of main hero ids, built from the save data's roster and read through
 * static lookups. createInstance allocates and fills it; count, idAt and contains handle a missing
 * instance themselves, so callers need no check of their own.
 */
#include "game/chara/kind/command_list.h"

#include <new>

#include "engine/core/memory.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/save/playable_chara.h"

namespace vask {
namespace {

CommandList* instance = nullptr;

}  // namespace

CommandList* CommandList::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(CommandList), "CommandList::instance_", 0);
  // The global is still null here, so a failed allocation can simply be tried again by a later
  // call.
  if (!block) return nullptr;
  instance = new (block) CommandList();
  instance->fill(playableCharaCount(), &playableCharaIdAt);
  return instance;
}

void CommandList::destroyInstance() {
  CommandList* list = instance;
  if (!list) return;
  instance = nullptr;
  list->~CommandList();
  ovn::memory::release(list);
}

CommandList* CommandList::getInstance() { return instance; }

void CommandList::fill(std::int32_t count, std::int32_t (*rosterIdAt)(std::int32_t index)) {
  heroes_.clear();
  for (std::int32_t index = 0; index < count; ++index) {
    const std::int32_t id = rosterIdAt(index);
    if (isMainHeroId(id)) heroes_.push(id);
  }
}

std::int32_t CommandList::count() { return instance ? static_cast<std::int32_t>(instance->heroes_.count()) : 0; }

std::int32_t CommandList::idAt(std::int32_t index) {
  // count() is 0 without the instance, so this test also guards the access below.
  if (index < 0 || index >= count()) return -1;
  return instance->heroes_[static_cast<std::uint32_t>(index)];
}

bool CommandList::contains(std::int32_t id) {
  if (!instance) return true;
  for (std::int32_t hero : instance->heroes_) {
    if (hero == id) return true;
  }
  return false;
}

}  // namespace vask
