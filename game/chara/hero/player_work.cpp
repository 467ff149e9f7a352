/*
 * Creates and destroys the player's battle record from the engine's allocator and turns an
 * equipped dress into the active skills that the hero uses.
 */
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
  // The object was built by placement new, so its destructor is run by hand before the block goes
  // back.
  work->~PlayerWork();
  ovn::memory::release(work);
}

static_assert(DressInstance::kSlotCount == ActiveSkillEffects::kSkillCount, "a charm-skill slot is an active skill");

void PlayerWork::loadDress(const DressInstance& instance, bool equipped) {
  skills.clearActiveEffects();
  skills.clearUses();
  for (HeroSkillStatus::ActiveSkill& skill : skills.activeSkills) skill = HeroSkillStatus::ActiveSkill{};
  if (equipped) {
    dress = instance;
    for (std::int32_t slot = 0; slot < DressInstance::kSlotCount; ++slot) {
      const DressInstance::CharmSlot& charm = dress.slots[slot];
      skills.activeSkills[slot] = HeroSkillStatus::ActiveSkill{charm.charmSkillId, charm.level, charm.uses};
    }
    // Uses and effects are filled after the slots are copied, since both follow from the active
    // skills. Without a dress, the old dress value stays but skillsEnabled hides it.
    skills.resetUses();
    skills.fillActiveEffects();
  }
  skills.skillsEnabled = equipped;
}

std::int32_t PlayerWork::charmSkillId(std::int32_t slot) const {
  return skills.skillsEnabled ? skills.activeSkillId(slot) : 0;
}

}  // namespace vask
