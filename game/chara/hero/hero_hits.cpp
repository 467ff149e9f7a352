// The hero's own attack hits and repels, and the experience it gains.
#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// The enemy kinds a hero in its boosted turn faces when it hits them.
constexpr std::int32_t kFacedKindFirst = 603;
constexpr std::int32_t kFacedKindLast = 605;
// flags4: the hero turns to the enemies it hits; the level-up presentation
// runs at the next update.
constexpr std::uint32_t kFaceHitEnemies = 0x4000;
// flags3: an own hit's effects ran.
constexpr std::uint32_t kHitEffectsRan = 0x8000000;
constexpr float kHitFlagWindow = 0.5f;
constexpr float kLevelUpHeal = 0.3f;
constexpr std::int32_t kMessageLevelUp = 220057;
// Status-effect slots: the timed buffs; the stance.
constexpr std::int32_t kFirstTimedBuff = 14;
constexpr std::int32_t kLastTimedBuff = 20;
constexpr std::int32_t kStanceSlot = 29;
// flags3: the status's motion speed is applied.
constexpr std::uint32_t kStatusMotionSpeed = 0x80000000;

std::int32_t reactionKind(std::uint32_t reactionId) {
  const DamageReaction* reaction = DamageReactionData::find(reactionId);
  return reaction ? reaction->kind : 0;
}

}  // namespace

ovn::WeakHandle Hero::copyControllerTarget() const {
  const ControllerBase* controller = getController();
  return controller ? controller->getTarget() : ovn::WeakHandle{};
}

bool Hero::onHit(const DamageInfo& damage, HitResult& result) { return onAttackHit(damage, result.flags); }

void Hero::closeHitFlag() {
  hitFlagTimer_ = 0.0f;
  flags_ |= kHitFlagReady;
}

bool Hero::onAttackHit(const DamageInfo& damage, std::uint16_t flags) {
  ActorBase* target = damage.target.isAlive() ? damage.target.get<ActorBase>() : nullptr;
  closeHitFlag();
  if (MotionCommandRuntime* motion = getMotionCommand()) {
    motion->setHitTarget(target, reactionKind(damage.reactionId), (flags & kAttackNoCount) != 0);
  }
  if (flags & kAttackRepelled) {
    enterRepelled(2);
  } else if (flags & kAttackLanded) {
    // Hits that deal nothing are not registered or counted.
    if (damage.hitFloat4 > 0.0f) {
      std::int32_t hitClass = (flags & kAttackNoCount) ? 66 : (damage.attackFlags & 0x8000) ? 86 : 70;
      if (damage.attackFlags & 0x100) hitClass |= 0x20;
      // A hit that defeated the enemy it struck is the hero's defeat; its
      // word: bit 0 in overdrive, bit 1 the hit's flag 0x4000, bit 2 an
      // aggressor struck.
      const bool defeated = (flags & kAttackKilled) && target && (target->getClassBits() & kClassEnemy);
      const std::int32_t packed = (isInOverdrive() ? 0x1 : 0) | ((damage.attackFlags & 0x4000) ? 0x2 : 0) |
                                  (target && target->isAggressor() ? 0x4 : 0);
      registerHit(target, damage.reactionId, defeated, hitClass, defeated ? packed : 0);
      if (!(flags & kAttackNoCount)) countHit(damage.attackFlags);
    }
    const ControllerBase* controller = getController();
    if (target && controller && controller->isAutonomous()) {
      const ovn::WeakHandle aim = copyControllerTarget();
      if (aim.isAlive() && aim.get<ActorBase>() == target) markLandedHit();
    }
  } else if (flags & kAttackCountOnly) {
    countHit(damage.attackFlags);
  }

  if (target && (flags & kAttackLanded) && (target->getClassBits() & kClassEnemy) && target->getTeam() != getTeam() &&
      (flags4_ & kFaceHitEnemies) && !(damage.attackFlags & 0x4800) && target->getCharaId() >= kFacedKindFirst &&
      target->getCharaId() <= kFacedKindLast) {
    const Vector4 to = ovn::math::subtract(target->getPosition(), position_);
    const float yaw = rotation_.y;
    if (std::sin(yaw) * to.x + std::cos(yaw) * to.z > 0.0f) rotation_.y = std::atan2(to.x, to.z);
  }
  if (!(flags & (kAttackLanded | kAttackRepelled))) return false;

  const GameTask* game = GameTask::getInstance();
  if (game && game->isPlayer(this) && damage.shakeId != 0) startCameraUnitShake(cameraUnit_, damage.shakeId);
  if (damage.hitFloat3 > 0.0f) startHitStop(damage.hitFloat3);
  return false;
}

void Hero::onAttackRepelled(const DamageInfo& damage, std::uint16_t flags) {
  ActorBase* target = damage.target.isAlive() ? damage.target.get<ActorBase>() : nullptr;
  closeHitFlag();
  if (MotionCommandRuntime* motion = getMotionCommand()) {
    motion->setHitTarget(target, reactionKind(damage.reactionId), false);
  }
  if (flags & kAttackRepelled) enterRepelled(1);
}

bool Hero::onAttackHitEffect(const DamageInfo& damage, std::uint16_t flags) {
  if (!damage.target.isAlive()) return false;
  const GameTask* game = GameTask::getInstance();
  if (isPlayerHero() && game && game->isPlayer(this) && damage.shakeId != 0) {
    startCameraUnitShake(cameraUnit_, damage.shakeId);
  }
  if (damage.hitFloat3 > 0.0f) startHitStop(damage.hitFloat3);
  if (flags & kAttackHitWindow) setHitFlagTimer(kHitFlagWindow);
  // The status's gain on a landed hit joins with the hero's gauges.
  flags3_ |= kHitEffectsRan;
  return true;
}

void Hero::gainExperience(std::int32_t amount) {
  if (!isPlayerHero() || NetTask::isOnlineActive()) return;
  const std::int32_t levels = status_.addExp(amount, 0);
  const GameTask* game = GameTask::getInstance();
  const bool scored = game && game->isPlayer(this) && scoreSender_;
  if (scored) scoreSender_->exp.set(status_.getExperience());
  if (levels == 0) return;
  const std::int32_t level = std::min(status_.level() + levels, kMaxLevel);
  status_.setLevel(level);
  // The new level's attack and defence (the damage formulas read them) and
  // hit-point maximum.
  status_.applyLevelStats();
  const float max = status_.getMaxHp();
  status_.setHp(std::min(max, status_.getHp() + kLevelUpHeal * max), 0);
  flags4_ |= kLevelUpShow;
  message::sendMessageWithInt(message::MessageHeader{1 << (kMessageLevelUp / 20000), kMessageLevelUp, -1},
                              message::ROUTE_LOCAL, false, level);
  if (scored) scoreSender_->setMaxHp(max);
}

void Hero::onHitEnemyExperience(ActorBase& enemy, std::uint16_t flags) {
  if (enemy.getTeam() == getTeam()) return;
  std::int32_t amount = 0;
  if (enemy.getClassBits() & (kClassHero | kClassEnemy)) {
    const CharaStatus* status = enemy.getStatus();
    amount = status ? getExpForLevel(status->level()) : 0;
  }
  if (flags & kAttackGivesExperience) gainExperience(amount);
  // Marking the enemy finished by this hero (flag 0x2) joins with the
  // enemies' own finishing record.
}

// ---- Status-effect helpers ---------------------------------------------------------------------

namespace {

bool clearsToPeers(const Hero& hero) {
  const GameTask* game = GameTask::getInstance();
  return game && game->isPlayer(&hero) && NetTask::isOnlineActive();
}

}  // namespace

bool Hero::applyStatusEffectRow(std::int32_t slot, float duration) {
  const std::int32_t skillSlot = actionTable_.currentSlot();
  if (!statusEffects_ || skillSlot < 0) return false;
  // The slot keeps the level as its request's first value (the guardian
  // reads it); the skill id rides along as the source.
  const std::int32_t level = actionTable_.getSlotLevelValue(skillSlot, HeroActionTable::kPower, 0);
  StatusEffectRequest request;
  request.tag = level;
  request.sourceValue = actionTable_.getSlotSkill(skillSlot);
  request.slot = slot;
  request.values[0] = static_cast<float>(level);
  for (std::int32_t i = 1; i < HeroActionTable::kFloatCount; ++i) {
    request.values[i] = actionTable_.getSlotFloat(skillSlot, i);
  }
  request.duration = duration != 0.0f ? duration : actionTable_.getSlotFloat(skillSlot, 0);
  statusEffects_->apply(request, isOnlinePlayer() ? StatusEffectBlock::kBroadcast : 0u);
  return true;
}

void Hero::clearAllStatusEffects() {
  if (!statusEffects_) return;
  const bool toPeers = clearsToPeers(*this);
  for (std::int32_t slot = 0; slot < StatusEffectBlock::kSlotCount; ++slot) statusEffects_->clear(slot, toPeers);
}

void Hero::clearTimedBuffs() {
  if (!statusEffects_) return;
  const bool toPeers = clearsToPeers(*this);
  for (std::int32_t slot = kFirstTimedBuff; slot <= kLastTimedBuff; ++slot) statusEffects_->clear(slot, toPeers);
}

bool Hero::hasStanceEffect() const {
  if (!statusEffects_) return false;
  if (statusEffects_->isActive(kStanceSlot)) return true;
  if (getCharaKind() == 11) return statusEffects_->isActive(18);
  if (getCharaKind() == 21) return statusEffects_->isActive(15);
  return false;
}

void Hero::freezeStatusEffects() {
  if (statusEffects_) statusEffects_->setPaused(true);
}

void Hero::thawStatusEffects() {
  if (statusEffects_ && (flags_ & kActorActive) && !isSuspended()) statusEffects_->setPaused(false);
}

void Hero::applyStatusMotionSpeed() {
  flags3_ &= ~kStatusMotionSpeed;
  if (!statusEffects_) return;
  const float rate = statusEffects_->motionSpeedRate();
  MotionCommandRuntime* motion = getMotionCommand();
  if (rate > 0.0f && motion) motion->setSpeedMultiplier(rate);
}

}  // namespace vask
