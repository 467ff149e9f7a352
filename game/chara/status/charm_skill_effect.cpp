/*
 * Turns the charm skills of one dress, or of the whole item table, into a resident effect
 * container whose lifetime follows this object. load() drops the earlier container through
 * release(), fills the inherited file list and hands it to the pool. The id it gets back is the
 * only link to that container, so 0 means there is nothing to wait for or release.
 */
#include "game/chara/status/charm_skill_effect.h"

#include <cstdio>

#include "game/database/item_data.h"
#include "game/resource/effect_pool.h"

namespace vask {

CharmSkillEffect::~CharmSkillEffect() { release(); }

bool CharmSkillEffect::isLoading() const {
  EffectPool* pool = EffectPool::getInstance();
  return residentId_ != 0 && pool && pool->isLoading(residentId_);
}

void CharmSkillEffect::release() {
  if (residentId_ == 0) return;
  if (EffectPool* pool = EffectPool::getInstance()) pool->releaseResident(residentId_);
  // Clearing the id makes a second release, such as the destructor's, do nothing.
  residentId_ = 0;
}

bool CharmSkillEffect::load(std::int32_t charmSkillSet, std::int32_t playerIndex, bool all) {
  release();
  if (charmSkillSet == 0 && !all) return false;
  // The list holds this load's files only.
  clear();
  setName("CharmSkill");
  const ItemData* items = ItemData::getInstance();
  const auto list = [this](const CharmSkillRecord* skill) {
    if (skill && skill->effectName[0] != '\0') add(skill->effectName, true, false);
  };
  if (items && all) {
    for (const CharmSkillRecord& skill : items->charmSkills()) list(&skill);
  } else if (items) {
    if (const DressRecord* dress = items->findDress(charmSkillSet)) {
      for (const DressCharmSkillSlot& slot : dress->charmSkillSlots) {
        const auto id = static_cast<std::int32_t>(slot.charmSkillId);
        if (id > 0) list(items->findCharmSkill(id));
      }
    }
  }
  EffectPool* pool = EffectPool::getInstance();
  if (count() == 0 || !pool) return false;
  char name[64];
  std::snprintf(name, sizeof(name), "CharmSkillEffect_%d", playerIndex);
  residentId_ = pool->addResidentFromList(name, *this);
  return true;
}

}  // namespace vask
