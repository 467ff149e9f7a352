/*
 * Builds a shooting enemy on the enemy base: the overrides, apart from the culling one, run the
 * base's version and add a small step around it. registerStates looks up the shot element by
 * level_, so the constructor has to set the level before the states are registered. suspend and
 * resume work as a pair on one pause flag, which they set and clear on all effects this actor
 * owns.
 */
#include "game/enemy/kind/actor_sniper.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/database/minion_param.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {
namespace {

// The head follows the target quickly, without a blend.
constexpr float kLookBlend = 0.04f;
constexpr std::uint8_t kLookMode = 1;
// The effect flag that pauses an effect with its owner.
constexpr std::uint32_t kEffectPaused = 0x4;
constexpr const char* kSightMarkName = "xb_common_enm_009_00";
constexpr std::int32_t kSniperKindEffectId = 1500;

}  // namespace

Actor_Sniper::Actor_Sniper(ovn::TaskBase* parent, const char* name, std::int32_t level)
    : Actor_EnemyBase(parent, name) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
}

void Actor_Sniper::registerStates() {
  Actor_EnemyBase::registerStates();
  // Stays 0 without an enemy manager, without a row for the level, or when the row's value is out
  // of range.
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

void Actor_Sniper::suspend() {
  // Tested before the base's suspend, so a sniper that is already paused skips both the effect
  // flag and the return to idle.
  if (!ovn::TaskBase::isSuspended()) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->setFlags(effectOwner(), ovn::EffectManager::kAllIds, kEffectPaused);
    }
    if (getCurrentStateId() == STATE_ENEMY_BASE_ATTACK) returnToIdle();
  }
  Actor_EnemyBase::suspend();
}

void Actor_Sniper::resume() {
  // The test has to come before the base's resume, while the task still counts as suspended.
  if (ovn::TaskBase::isSuspended()) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->clearFlags(effectOwner(), ovn::EffectManager::kAllIds, kEffectPaused);
    }
  }
  Actor_EnemyBase::resume();
}

bool Actor_Sniper::onActorEvent(std::int32_t kind) {
  const bool handled = Actor_EnemyBase::onActorEvent(kind);
  // The lock is set whatever the base returned, and it does not change the result passed back.
  if (kind == kAimLockEvent) flags4_ |= kAimLock;
  return handled;
}

void Actor_Sniper::updateBody(float dt) {
  Actor_EnemyBase::updateBody(dt);
  updatePlayerOverlap(dt);
}

void Actor_Sniper::onCountedByCulling() {
  // Any other behaviour asks for name id 0, which finds no effect.
  const std::uint32_t mark = groupBehaviour_ == kMarkedBehaviour ? ovn::crc32String(kSightMarkName) : 0;
  playKindEffect(mark, kSniperKindEffectId, EffectRequest::kAttachModel);
  flags4_ |= kEffectSlotFlag;
}

}  // namespace vask
