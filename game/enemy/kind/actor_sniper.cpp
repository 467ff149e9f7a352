#include "game/enemy/kind/actor_sniper.h"

#include "game/database/minion_param.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {
namespace {

// The head follows the target quickly, without a blend.
constexpr float kLookBlend = 0.04f;
constexpr std::uint8_t kLookMode = 1;

}  // namespace

Actor_Sniper::Actor_Sniper(ovn::TaskBase* parent, const char* name, std::int32_t level)
    : Actor_EnemyBase(parent, name) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
}

void Actor_Sniper::registerStates() {
  Actor_EnemyBase::registerStates();
  shotElement_ = 0;
  if (const EnemyManager* enemies = EnemyManager::getInstance()) {
    // Both sniper kinds read the first one's row.
    const std::int32_t row = enemies->getMinionParamTable().findRow(minionEquipmentKind(kKind), level_);
    if (row >= 0) shotElement_ = validShotElement(enemies->getMinionParams().groupBehaviour(row));
  }
  createSightControl(-1);
}

void Actor_Sniper::lookAtTarget(const ovn::WeakHandle& target) {
  startLookAtActor(kLookBlend, target, "Head", ovn::math::Vector4{}, kLookMode, 0);
}

}  // namespace vask
