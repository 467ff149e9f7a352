/*
 * Treats the member list as consecutive groups of queryGroupSize_, with memberOfGroup turning a
 * group and a place into a list index for firstActiveInGroup.
 */
#include "game/actor/actor_base.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

std::int32_t EnemyUnitBase::groupCount() const {
  const std::int32_t g = queryGroupSize_;
  if (g == 0) return 1;
  if (g < 0) return 0;
  // Rounds up so that a partly filled last group counts: 7 members in groups of 3 give (7 + 2) / 3
  // = 3.
  return (getMemberCount() + g - 1) / g;
}

ActorBase* EnemyUnitBase::firstActiveInGroup(std::int32_t k) const {
  if (k < 0 || k >= groupCount()) return nullptr;
  for (std::int32_t j = 0; j < queryGroupSize_; ++j) {
    ActorBase* member = memberOfGroup(k, j);
    if (member && (member->getActorFlags() & (ActorBase::kActorActive | ActorBase::kActorDefeated)) ==
                      ActorBase::kActorActive) {
      return member;
    }
  }
  return nullptr;
}

ActorBase* EnemyUnitBase::memberOfGroup(std::int32_t k, std::int32_t j) const {
  const std::int32_t count = groupCount();
  if (count == 0 || k < 0 || k >= count || j < 0 || j >= queryGroupSize_) return nullptr;
  return getMember(k * queryGroupSize_ + j);
}

}  // namespace vask
