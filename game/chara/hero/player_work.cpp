#include "game/chara/hero/player_work.h"

#include <new>

#include "engine/core/memory.h"

namespace vask {

PlayerWork* PlayerWork::create() {
  void* block = ovn::memory::allocateFrom(sizeof(PlayerWork), "PLAYERWORK", ovn::memory::getCurrentAllocator());
  return block ? new (block) PlayerWork() : nullptr;
}

void PlayerWork::destroy(PlayerWork* work) {
  if (!work) return;
  work->~PlayerWork();
  ovn::memory::release(work);
}

void PlayerWork::loadDress(const DressInstance& instance, bool equipped) {
  dressSkills.clear();
  for (std::int32_t& uses : usesLeft) uses = 0;
  if (equipped) {
    dress = instance;
    for (std::int32_t slot = 0; slot < DressInstance::kSlotCount; ++slot) usesLeft[slot] = dress.slots[slot].uses;
    rebuildDressSkillTable(dressSkills, dress);
  }
  hasDress = equipped ? 1 : 0;
}

std::int32_t PlayerWork::charmSkillId(std::int32_t slot) const {
  if (!hasDress || slot < 0 || slot >= DressInstance::kSlotCount) return 0;
  return dress.slots[slot].charmSkillId;
}

}  // namespace vask
