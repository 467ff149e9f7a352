// What a hit does to an enemy's hit points: the per-frame damage cap, the
// damage with its flags and residue marks, the counter that damage builds
// up, the enemy's own attacks landing and clashing, the knock movement of
// the frame, the forced kill, the lock-on answers and the down packet.
#include <cmath>
#include <cstdint>

#include "game/actor/actor_effect_helpers.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_states.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// The damage flags the status takes.
constexpr std::uint32_t kDamageLethal = 0x1;
constexpr std::uint32_t kDamageByPlayer = 0x2;
constexpr std::uint32_t kDamageMark19 = 0x8;
constexpr std::uint32_t kDamageStaggering = 0x80;
constexpr std::uint32_t kDamageResidue4 = 0x100;
constexpr std::uint32_t kDamageAlternative = 0x400;
constexpr std::int32_t kKindBoss = 701;
constexpr std::int32_t kKindSoulSword = 604;
// The queen drone, whose guard a guard-breaking hit breaks.
constexpr std::int32_t kKindGenerator = 605;
constexpr std::uint32_t kGuardBreaking = 0x4000;
constexpr float kCounterSeconds = 5.0f;
// The states a forced kill knocks the enemy into.
constexpr std::uint32_t kStateRepelled = 12;
constexpr std::uint32_t kStateClassDamage = 22;
constexpr std::uint32_t kDamageStateDownDamage = 24;
constexpr std::uint32_t kStateSoulSwordDown = 36;
constexpr std::int32_t kAllMembers = 8;

bool isHeroActor(const ActorBase* actor) { return actor && (actor->getClassBits() & ActorBase::kClassHero) != 0; }

// The local player's own character.
bool isPlayerActor(const ActorBase* actor) {
  const GameTask* game = GameTask::getInstance();
  return actor && actor->hasActorFlag(ActorBase::kActorPlayer) && game &&
         game->isPlayer(static_cast<const PlayerActor*>(actor));
}

}  // namespace

// ---- Damage ---------------------------------------------------------------------------------

float Actor_EnemyBase::modifyDamage(const HitInfo& hit, float value) {
  float d = value >= 0.0f ? value : hit.hitFloat4;
  // Several attacks of one frame count as the strongest of them.
  if (!frameDamageSeen_) {
    frameDamageSeen_ = 1;
    frameDamageTotal_ = d;
  } else if (d > frameDamageTotal_) {
    const float excess = d - frameDamageTotal_;
    frameDamageTotal_ = d;
    d = excess;
  } else {
    d = 0.0f;
  }
  if (CharaStatus* attackerStatus = hit.attacker ? hit.attacker->getStatus() : nullptr) {
    DamageQuery query;
    query.power = d;
    query.target = this;
    query.hitFlags = hit.attackFlags;
    query.attribute = hit.attribute;
    d = attackerStatus->computeDamage(query, nullptr);
  }
  return d;
}

std::int32_t Actor_EnemyBase::applyDamage(const HitInfo& hit, std::uint16_t& /*result*/, float value) {
  ActorBase* attacker = hit.attacker;
  float d = modifyDamage(hit, value);
  if (charaId_ == kKindGenerator && (hit.attackFlags & kGuardBreaking)) onGuardBreakingDamage();
  if (!absorbsHit(attacker, d)) accumulateCounterDamage(d);

  const bool byPlayer = isPlayerActor(attacker);
  std::uint32_t flags = byPlayer ? kDamageLethal | kDamageByPlayer : kDamageLethal;
  if (hit.attackFlags & kRequestMark19) flags |= kDamageMark19;
  if (hit.attackFlags & kRequestStaggers) flags |= kDamageStaggering;
  if (hit.attackFlags & kRequestResidue4) flags |= kDamageResidue4;
  if (isHeroActor(attacker) && attacker->getParameterForm() != 0) flags |= kDamageAlternative;

  // The boss falls only to the player's own hit.
  if (charaId_ == kKindBoss && !(flags & kDamageByPlayer) && status_.getHp() - d <= 0.0f) return 0;

  BattleState* battle = BattleState::getInstance();
  if (battle && byPlayer) battle->setDeadCameraArmed(true);
  const std::int32_t answer = applyHpDamage(d, flags);
  if (battle && byPlayer) battle->setDeadCameraArmed(false);
  if (answer != CharaStatus::kDied || !(d > 0.0f)) return 0;

  if (!(hit.attackFlags & kRequestQuiet)) {
    // A killing hit earns the drops the defeat leaves; a forced kill and a
    // quiet hit earn none.
    addLifeFlags(kLifeDropsItems);
    setLastAttackerId(0);
    clearLifeFlags(kLifeLargeResidue);
    if (attacker && attacker->getParameterForm() != 0) addLifeFlags(kLifeLargeResidue);
    if (isHeroActor(attacker)) setLastAttackerId(attacker->getCharaId());
    if (hit.attackFlags & kRequestResidue2) addLifeFlags(kLifeResidueKind4);
    if (hit.attackFlags & kRequestStaggers) {
      addLifeFlags(kLifeResidueKind1);
    } else if (hit.attackFlags & kRequestResidue4) {
      addLifeFlags(kLifeResidueKind2);
    } else if (hit.attackFlags & kRequestResidue3) {
      addLifeFlags(kLifeResidueKind3);
    }
  }
  addActorFlags(kActorDefeated);
  clearUpdateFlags(kUpdateCounterState);
  return 1;
}

void Actor_EnemyBase::accumulateCounterDamage(float damage) {
  if (flags_ & kActorDefeated) {
    clearUpdateFlags(kUpdateCounterState);
    return;
  }
  if (isInCounterState() || !(damage > 0.0f)) return;
  for (std::int32_t k = 1; k <= 5; ++k) {
    if (status_.ailment(k).active) return;
  }
  counterDamage_ += damage;
  if (counterRatio_ > 0.0f && counterDamage_ > status_.getMaxHp() * counterRatio_) {
    addUpdateFlags(kUpdateCounterState);
    counterTimer_ = kCounterSeconds;
    setLifePhase(kLifeNormal);
    counterWindowTimer_ = 0.0f;
  }
}

// ---- The enemy's own attacks ------------------------------------------------------------------

bool Actor_EnemyBase::onHit(const DamageInfo& damage, HitResult& result) {
  // Each report is one landed hit; the struck side's guard list is not
  // handed on, so a guarded attack always repels.
  markLandedHit();
  if (!isBigEnemy() && (result.flags & kResultGuarded)) {
    if (StateBase* state = getCurrentState()) state->setFinished(true);
    changeState(kStateRepelled, false, 0);
  }
  startHitStop(damage.hitFloat3);
  return true;
}

bool Actor_EnemyBase::onImpact(const DamageInfo& damage, HitResult& result) {
  AttackClash clash;
  clash.point = damage.hitPoint;
  clash.value = static_cast<std::uint16_t>(damage.hitShort1);
  clash.attackerFlags = damage.attackFlags;
  const ActorBase* struck = damage.target.isAlive() ? damage.target.get<ActorBase>() : nullptr;
  clash.defenderFlags = struck ? struck->getActorFlags() : 0u;
  return onAttackClashed(clash, result);
}

bool Actor_EnemyBase::onAttackClashed(const AttackClash& clash, HitResult& result) {
  if (SoundManager* sound = SoundManager::getInstance()) {
    sound->playCueByName(SoundManager::kActionSheet, "ACT_IMP_SLASH_S", &clash.point.x, 0, 1.0f);
  }
  markLandedHit();
  if (result.flags & kResultLanded) {
    ClashSpark spark;
    spark.owner = this;
    spark.position = clash.point;
    spark.sparkKind = (result.flags & kResultArmoured) ? 13 : 0;
    spark.impactSound = clash.value;
    spark.hitFlags = clash.attackerFlags;
    spark.soundsOnPlayer = (clash.defenderFlags & 0x1000000) != 0;
    spawnClashSpark(spark);
  }
  return true;
}

// ---- Movement -----------------------------------------------------------------------------

void Actor_EnemyBase::move(float dt) { applyMovement(dt); }

void Actor_EnemyBase::applyMovement(float dt) {
  if (!isActorActive() || isNetworkDriven()) return;
  ovn::math::Vector4 next = position_;
  const bool held = (flags2_ & (kFreezeFirst | kFreezeSecond | kHitStopRequest)) != 0;
  if (!held) {
    next.x += knockDisplacement_.x;
    next.y += knockDisplacement_.y;
    next.z += knockDisplacement_.z;
  }
  const ovn::math::Vector4& v = knockBackVelocity_;
  next.x += spacingPush_.x + overlapPush_.x + v.x * dt;
  next.y += spacingPush_.y + overlapPush_.y + v.y * dt;
  next.z += spacingPush_.z + overlapPush_.z + v.z * dt;
  // (The model's tilt matrix of the frame comes later.) The motion move
  // is given time already scaled by the actor's time scale.
  stepMotionMove(next, dt);
  setPosition(next);
  knockDisplacement_ = ovn::math::Vector4{};
  tiltVector_ = ovn::math::Vector4{};
  moveHeldShot(next);
}

// ---- Forced kill ----------------------------------------------------------------------------

void Actor_EnemyBase::forceKill() {
  if (getActionMode() == kEnemyClassSpawning) {
    addUpdateFlags(kUpdatePendingKill | kUpdateKillAfterDown);
    return;
  }
  if (!hasUpdateFlag(kUpdateKillAfterDown)) {
    std::uint32_t down = kDamageStateDownDamage;
    if (charaId_ == kKindSoulSword) {
      down = kStateSoulSwordDown;
    } else if (isFlying() && hasActorFlag(kActorAirborne)) {
      down = kStateClassDamage;
    }
    // A class without that down drains at once: waiting for a state it
    // never has would keep the enemy in play for good.
    if (findState(down) && !changeState(down, false, 0)) {
      addUpdateFlags(kUpdatePendingKill);
      return;
    }
  }
  BattleState* battle = BattleState::getInstance();
  if (!battle) {
    addUpdateFlags(kUpdatePendingKill);
    return;
  }
  clearUpdateFlags(kUpdatePendingKill);
  // A forced kill is nobody's hit: the player-hit flag is off during the
  // drain and back as it was afterwards.
  const bool armed = battle->isDeadCameraArmed();
  battle->setDeadCameraArmed(false);
  applyHpDamage(status_.getHp(), kDamageLethal);
  battle->setDeadCameraArmed(armed);
  if (hasUpdateFlag(kUpdateKillAfterDown)) {
    clearUpdateFlags(kUpdateKillAfterDown);
    requestRemoval(true);
  }
}

// ---- Lock-on and the down packet ------------------------------------------------------------

bool Actor_EnemyBase::isAttackable() const {
  if (!isActorActive() || (flags_ & kActorDefeated) || (flags2_ & (kFreezeFirst | kFreezeSecond))) return false;
  const BattleState* battle = BattleState::getInstance();
  if (battle && battle->isUltimateActive()) return false;
  return lifePhase_ != kLifeReacting && lifePhase_ != kLifeDefeated;
}

bool Actor_EnemyBase::isLockOnBlocked() const {
  const GameTask* game = GameTask::getInstance();
  if (game && game->isSpecialModeSet()) return true;
  // Online nothing blocks it; offline the player has no lock block of its
  // own.
  return false;
}

bool Actor_EnemyBase::isAiHalted() const {
  const GameTask* game = GameTask::getInstance();
  return game && game->isSpecialModeSet() && !NetTask::isSessionActive();
}

void Actor_EnemyBase::sendNetworkState() {
  if (!NetTask::isSessionActive() || isNetworkDriven()) return;
  const std::int32_t netIndex = getNetIndex();
  if (netIndex == -1) return;
  const std::uint8_t packet[4] = {static_cast<std::uint8_t>(netIndex), 0, 0, 0};
  EventPacketManager::send(kAllMembers, kDownPacket, sizeof packet, packet);
}

}  // namespace vask
