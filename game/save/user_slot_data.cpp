#include "game/save/user_slot_data.h"

#include "game/save/playable_chara.h"

namespace vask {

UserSlotData::UserSlotData() {
  for (HeroRecord& record : heroes_) record = HeroRecord{-1, 0};
}

void UserSlotData::selectHero(std::int32_t heroId) {
  if (isAdditionalCharaId(heroId)) {
    selectedHero_ = kAdditionalSelectionStandIn;
    selectedAdditionalHero_ = heroId;
  } else {
    selectedHero_ = heroId;
    selectedAdditionalHero_ = -1;
  }
}

std::int32_t UserSlotData::selectedHeroId() const {
  return isAdditionalCharaId(selectedAdditionalHero_) ? selectedAdditionalHero_ : selectedHero_;
}

std::int32_t UserSlotData::heroCostume(std::int32_t heroId) const {
  for (const HeroRecord& record : heroes_) {
    if (record.heroId == heroId && heroId >= 0) return record.costume;
  }
  return 0;
}

void UserSlotData::setHeroCostume(std::int32_t heroId, std::int32_t costume) {
  if (heroId < 0) return;
  HeroRecord* free = nullptr;
  for (HeroRecord& record : heroes_) {
    if (record.heroId == heroId) {
      record.costume = costume;
      return;
    }
    if (!free && record.heroId < 0) free = &record;
  }
  if (free) *free = HeroRecord{heroId, costume};
}

}  // namespace vask
