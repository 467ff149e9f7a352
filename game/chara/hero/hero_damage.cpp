// What a hit does to the hero: the reaction it chooses (guard, guard break,
// damage state), the hit points it loses under the floors, the hit stop,
// the hit forwarded to the other members, the computer-driven floor,
// halving, and a peer's hit kept until the hero is back on the field.
#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_effect.h"
#include "game/actor/effect_request.h"
#include "game/actor/enemy_side.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/status/damage_formula.h"
#include "game/chara/status/word_effect.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

// Hit flags the hero tests.
constexpr std::uint32_t kHitUnblockable = 0x1;
constexpr std::uint32_t kHitGuardCrush = 0x4;
constexpr std::uint32_t kHitForcedReaction = 0x10;
constexpr std::uint32_t kHitNoCounter = 0x80;
constexpr std::uint32_t kHitIgnoresGuard = 0x800;
constexpr std::uint32_t kHitThroughDodge = 0x2000;
constexpr std::uint32_t kHitHeavy = 0x4000;
// The action classes of a hero in its special attack and in a damage state.
constexpr std::int32_t kActionClassSpecial = 11;
constexpr std::int32_t kActionClassDamaged = 12;
// The enemy manager's tuning value of the hit stop of a hit that does not
// move its target, and its default.
constexpr std::int32_t kGuardHitStopValue = 36;
constexpr float kDefaultGuardHitStop = 0.08f;
constexpr std::uint32_t kHitMark4 = 0x10000;
constexpr std::uint32_t kHitFromPeer = 0x40000;
constexpr std::uint32_t kHitNoGroundGuard = 0x400000;
constexpr std::uint32_t kHitFromBehind = 0x800000;
constexpr std::uint32_t kHitKeepOne = 0x2000000;
constexpr std::uint32_t kHitCritical = 0x4000000;
constexpr std::uint32_t kHitAttackGroup = 0x10000000;

// Flag bits of the hero's words that hits read or write.
constexpr std::uint32_t kUntouchable = 0x4 | 0x8 | 0x10;  // flags
constexpr std::uint32_t kCounterFollow = 0x10000;         // flags
constexpr std::uint32_t kHitStopBits = 0x20010;           // flags2
constexpr std::uint32_t kReactionMark = 0x400;            // flags4
constexpr std::uint32_t kHitMark = 0x8000000;             // flags4
constexpr std::uint32_t kNoGroundGuardMark = 0x40000000;  // flags4
constexpr std::uint32_t kNoGuardLogic = 0x200 | 0x800;    // flags5
constexpr std::uint32_t kCriticalWindow = 0x200;          // flags5

constexpr std::uint32_t kStateSkillAttack = 20;
constexpr std::uint32_t kStateGuardBack = 11;
constexpr std::uint32_t kStateAirRecovery = 13;
constexpr std::int32_t kReactionNonPlayerOnly = 10;
constexpr std::int32_t kReactionAlways = 9;
constexpr std::int32_t kReactionHold = 11;
constexpr std::int32_t kCommonBackHitAngle = 13;  // degrees
// Damage kinds handed to the status (its hit flags).
constexpr std::uint32_t kDamageLethal = 1;
constexpr std::uint32_t kDamageKeepOne = 32;
constexpr std::uint32_t kDamageByPlayer = 2;
constexpr std::uint32_t kDamageIgnoredGuard = 0x80;
constexpr std::uint32_t kDamageHeavy = 0x100;
constexpr std::uint32_t kDamageCritical = 0x200;
constexpr std::uint32_t kDamageBoostedAttacker = 0x400;
constexpr std::uint32_t kGuardBreakKey = 432;
constexpr std::int32_t kAllMembers = 8;
constexpr std::int32_t kMessageCounter = 74;
constexpr std::int32_t kMessageFell = 79;
// The word effect's notice of a triggered ward.
constexpr std::int32_t kNoticeWard = 1;
// flags3: the hero leaves or is away from the field.
constexpr std::uint32_t kDamageAwayFromField = 0x20000000 | 0x10000000;

// The class the hit bookkeeping (the hit spark) takes for a result.
std::uint32_t hitClassOf(std::uint16_t result) {
  std::uint32_t c = 0;
  if (result & Hero::kResultGuarded) {
    c = 1;
  } else {
    if (result & Hero::kResultAttackGroup1) c |= 8;
    if (result & Hero::kResultAttackGroup2) c |= 16;
  }
  if (result & Hero::kResultAirRecovery) c += 2;
  if (result & Hero::kResultGuardBroken) c += 4;
  return c;
}

bool damageIsHeroActor(const ActorBase* actor) { return actor && (actor->getClassBits() & ActorBase::kClassHero) != 0; }

// The level factor of a character's ailments at its status's level: the
// rate it inflicts them at, or its resistance to them; online play's fixed
// row online. No character: 0.
float ailmentLevelFactor(ActorBase* actor, bool inflicting) {
  if (!actor) return 0.0f;
  if (NetTask::isOnlineActive()) return inflicting ? getVsModeAttrRate() : getVsModeAttrResist();
  const CharaStatus* status = actor->getStatus();
  const std::int32_t level = status ? status->level() : 1;
  return inflicting ? getAttrRateForLevel(level) : getAttrResistForLevel(level);
}

// Who inflicts a hit's ailment: the attacker, or the owner of a sub-actor
// (class bit 0x4) while it lives.
ActorBase* ailmentSource(ActorBase* attacker) {
  if (!attacker || !(attacker->getClassBits() & ActorBase::kClassShot)) return attacker;
  const ovn::WeakHandle owner = attacker->getOwnerHandle();
  return owner.isAlive() ? owner.get<ActorBase>() : attacker;
}

// Character 21 in its second form strengthens its poison (ailment 3) by
// its normal form's form value, when that is positive.
constexpr std::int32_t kKindPoisonBoost = 21;
constexpr std::int32_t kAilmentPoison = 3;

// The guard slots that counter ailments 1 to 4, and the hit effect kind the
// counter shows.
struct AilmentCounter {
  std::int32_t slot;
  std::uint16_t effectKind;
};
constexpr AilmentCounter kAilmentCounters[] = {{2, 14}, {4, 15}, {5, 17}, {3, 16}};

// The hit stop of a hit that leaves its target standing.
float guardHitStop() {
  return enemyUnitParamFloat(kGuardHitStopValue, kDefaultGuardHitStop);
}

// What a hit of an attack kind adds to the hit meter of a special attack:
// the hero database's count of that kind (its "SpecialWork" rows).
float specialAttackPressure(std::int32_t attackKind) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? static_cast<float>(db->getSpecialWorkCount(attackKind)) : 0.0f;
}

void postMessage(std::int32_t code, const message::appendData& data) {
  message::sendMessage(message::MessageHeader{1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
}

}  // namespace

// ---- The hit ----------------------------------------------------------------------------------

void Hero::onDamage(const HitInfo& received, HitResult& result) {
  HitInfo hit = received;
  if (hit.attackFlags & kHitIgnoresGuard) clearCounterHold();
  if (hit.attackFlags & kHitMark4) flags4_ |= kHitMark;
  if (isAwayFromField()) {
    if (hit.attackFlags & kHitFromPeer) {
      result.flags |= kResultForwarded;
      forwardHitToPeers(hit, result);
    }
    return;
  }
  flags3_ &= ~kMoveBoosted;
  const bool protectedBefore = (status_.protection() & 1) != 0;

  // From behind: the attacker stands within the back-hit angle behind the
  // hero's facing.
  if (hit.attacker && !(hit.attackFlags & kHitIgnoresGuard)) {
    const ovn::math::Vector4& from = hit.attacker->getPosition();
    const float dx = position_.x - from.x;
    const float dz = position_.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
      const ovn::math::Vector4 facing = getForward();
      const float cosine = std::clamp((dx * facing.x + dz * facing.z) / length, -1.0f, 1.0f);
      if (std::acos(cosine) < commonValue(kCommonBackHitAngle) * ovn::math::kPi / 180.0f) {
        hit.attackFlags |= kHitFromBehind;
      }
    }
  }

  bool reacted = false;
  if ((flags5_ & kCounterWindow) && !(hit.attackFlags & (kHitNoCounter | kHitHeavy | kHitIgnoresGuard))) {
    result.flags = static_cast<std::uint16_t>((result.flags | kResultCountered) & ~kResultHandled);
    flags5_ &= ~kCounterWindow;
    // The counter strikes where the hero turns, not at what it aimed at.
    releaseAimTarget();
    if (!NetTask::isSessionActive()) {
      message::appendData data;
      data.pushInt(1);
      data.pushFloat(0.1f);
      data.pushFloat(0.75f);
      postMessage(kMessageCounter, data);
    }
    flags_ |= kCounterFollow;
    flags4_ &= ~kChainStep;
    flags5_ |= kTriggeredSkill;
    changeState(kStateSkillAttack, false, 0);
  } else if ((flags5_ & kWarpSequence) || hit.shot || !rushPair_.tryStart(hit.attacker, RushPair::kKindClash, hit.hitInt2)) {
    // A clash with the attacker takes the hit in place of a reaction.
    reacted = reactToHit(hit, result);
  }

  // A handled hit ends the hero's effects, unless its own AI or an action
  // of class 11 keeps them.
  const ControllerBase* controller = getController();
  if ((result.flags & kResultHandled) && getActionMode() != kActionClassSpecial && !(controller && controller->isAutonomous())) {
    stopEffectGroups(false);
  }
  const float hitStop = result.value > 0.0f ? result.value : hit.hitFloat3;
  startHitStop(hitStop);
  if (reacted) result.flags |= kResultReacted;
  result.flags &= ~kResultProtectedBefore;
  if (status_.protection() & 1) result.flags |= protectedBefore ? kResultProtectedBefore : kResultProtectedNow;
  if (hit.attackFlags & kHitFromPeer) forwardHitToPeers(hit, result);
  spawnHitEffect(hit, hitClassOf(result.flags));
}

bool Hero::reactToHit(HitInfo& hit, HitResult& result) {
  result.flags &= ~(kResultAirRecovery | kResultHandled | kResultReaction9);
  if ((flags_ & kUntouchable) && !(hit.attackFlags & kHitThroughDodge)) return false;
  float d = (flags_ & kActorNoDamage) ? 0.0f : hit.hitFloat4;
  // The installed ward (skill effect 10036) turns every hit away: no
  // damage, no reaction; online the ward's notice shows over the hero, here
  // and on the peers.
  const bool warded = skillHas10036();
  if (warded) {
    d = 0.0f;
    if (NetTask::isOnlineActive()) {
      if (wordEffect* words = wordEffect::getInstance()) words->showNotice(getSelfHandle(), kNoticeWard, true);
    }
  }
  if (!(flags2_ & kHitStopRunning)) {
    hitStopTime_ = 0.0f;
    flags2_ &= ~kHitStopBits;
  }
  const DamageReaction* reaction = DamageReactionData::find(isAirborne() ? hit.altReactionId : hit.reactionId);
  std::int32_t kind = reaction ? reaction->kind : 0;
  if (kind == kReactionAlways) result.flags |= kResultReaction9;
  // The hero AI driving the hero: while its pressure is over the hero
  // ignores hits, and in the air while it recovers against an obstacle.
  auto* ai = dynamic_cast<HeroAiControl*>(aiController());
  if (kind != kReactionAlways && ai && (ai->isPressureOver() || (ai->ignoresAirHits() && isAirborne()))) return false;

  bool play = true;
  bool supportTook = false;
  if (!(flags5_ & kNoGuardLogic) && !(hit.attackFlags & kHitIgnoresGuard)) {
    // Below the hero's resistance the hit does not move it.
    if (isBelowStrengthThreshold(static_cast<std::int32_t>(hit.hitByte3))) {
      result.value = guardHitStop();
      play = false;
    }
    lastAttackKind_ = -1;
    // The AI driving the hero may guard the hit.
    const bool aiGuards = ai && ai->onDamaged();
    if ((flags3_ & kGuarding) || aiGuards) {
      HeroStatus& status = status_;
      if (hit.attackFlags & kHitUnblockable) {
        playGuardBreak();
        result.flags = static_cast<std::uint16_t>((result.flags & ~kResultGuarded) | kResultGuardBroken);
        play = true;
      } else {
        spawnHitEffect(hit, 1);
        float gauge = status.gauge(HeroStatus::kGaugeGuard) - hit.hitFloat6;
        if (gauge <= 0.0f || (hit.attackFlags & kHitGuardCrush)) {
          gauge -= kGuardBreakCost;
          hit.hitFloat3 = kGuardBreakHitStop;
          playGuardBreak();
          result.flags |= kResultGuardBroken;
          play = true;
        } else {
          result.flags |= kResultGuarded;
          play = (hit.attackFlags & kHitForcedReaction) != 0;
          d = 0.0f;
        }
        status.setGauge(HeroStatus::kGaugeGuard, gauge);
      }
    } else if (supportProtects(hit)) {
      // A supporter takes the hit in the hero's place.
      supportTook = true;
      result.flags |= kResultGuarded;
      play = false;
      d = 0.0f;
    }
  }
  const bool guarded = (result.flags & kResultGuarded) != 0;

  // The ailment the hit carries: its roll, the hero's resisting skills, and
  // the guard slots that counter it (the counter takes the whole hit).
  rollAilment(hit);
  const bool countered = counterAilment(hit);
  if (countered) {
    d = 0.0f;
    play = false;
  }

  if (reaction) {
    damageRecord_.fill(*reaction, hit, position_);
    damageRecord_.knockYaw = knockYaw(hit, reaction->knockYawOffset, reaction->knockSpread);
    if (ai) ai->setKnockBack(damageRecord_.knockVelocity);
  }

  const bool wasDown = status_.isDown();
  const std::int32_t hp = applyDamageToHp(hit, result.flags, d);
  if (hp == 2 || supportTook) {
    // The support took it: no reaction; the supporter comes to the hit.
    play = false;
    const ovn::math::Vector4 front = position_ + getForward();
    supportHero_->summonPending(hit.shot       ? hit.shot->getPosition()
                                : hit.attacker ? hit.attacker->getPosition()
                                               : front);
  }
  // In its special attack the hero the AI drives stands its ground: only
  // the hits of a player's own hero fill the attack's hit meter, and only
  // once the meter has broken the attack does a hit move the hero.
  if (getActionMode() == kActionClassSpecial && ai) {
    const bool byPlayer = damageIsHeroActor(hit.attacker) && hit.attacker->hasActorFlag(kActorPlayer) &&
                          hit.attacker->getControllerKind() != CON_AI;
    if (byPlayer && d > 0.0f) ai->addSpecialAttackHits(specialAttackPressure(hit.hitByte3));
    if (!byPlayer || !ai->isSpecialAttackBroken()) {
      result.value = guardHitStop();
      play = false;
    }
  }
  if (hp == 1 || (flags3_ & kLeavingField) || (result.flags & kResultEnded)) {
    status_.resetModifiers();
    const GameTask* game = GameTask::getInstance();
    // Only the hit that fells the hero counts as the player's defeat of it.
    if (hp == 1 && !wasDown && !NetTask::isSessionActive() && hit.attacker && game &&
        game->isPlayer(static_cast<const PlayerActor*>(hit.attacker))) {
      message::appendData data;
      data.pushInt(static_cast<std::int32_t>(nameHash_));
      data.pushInt(hit.hitInt2);
      data.pushFloat(static_cast<float>(hit.attacker->getCharaId()));
      data.pushFloat(1.0f);
      postMessage(kMessageFell, data);
    }
    play = true;
  }
  if (kind == kReactionNonPlayerOnly && isPlayerHero()) play = false;
  if (kind == kReactionAlways) play = true;
  // An ailment that takes hold holds the hero where it stands. Without
  // damage only its strength 0 is asked (a further freeze of a frozen
  // hero still holds); any other hit ends a freeze.
  bool held = false;
  if (hp == 0 && !(flags_ & kActorNoDamage) && !(flags3_ & kLeavingField) && !guarded && !countered) {
    const HitAilment ailment = hit.ailment();
    held = applyStatusEffect(ailment.kind, d > 0.0f ? ailment.strength : 0.0f, ailment.interval, ailment.amount);
    if (held) {
      kind = kReactionHold;
      play = true;
    }
  }
  // A master takes its hits in its wait state.
  if (isMaster() || warded || countered) play = false;
  if (isPlayerHero() && play && d > 0.0f) {
    VibrationControlTask* vibration = VibrationControlTask::getInstance();
    const ControllerBase* controller = getController();
    // Only a hero driven by this machine's pad shakes it: in a session every
    // member's hero carries the player flag.
    if (vibration && controller && controller->getKind() == CON_PAD) {
      const bool light = lastAttackKind_ < 1 || parameterForm_ != 0;
      vibration->requestVibration(controller->getPadIndex(), ovn::crc32String(light ? "DAMAGE_L" : "DAMAGE_H"), 0);
    }
  }

  // Under the status's counter kind a hero's hits of the attack groups
  // show their group.
  if (status_.counterKind() != 0 && damageIsHeroActor(hit.attacker) && (hit.attackFlags & kHitAttackGroup)) {
    const std::int32_t group = damageGroupOf(hit.hitInt2);
    if (group == 1) result.flags |= kResultAttackGroup1;
    if (group == 2) result.flags |= kResultAttackGroup2;
  }

  if (play) {
    if (hit.attackFlags & (kHitCritical | 0x20)) {
      flags4_ |= kReactionMark;
    } else {
      flags4_ &= ~kReactionMark;
    }
    if (hit.attackFlags & kHitNoGroundGuard) flags4_ |= kNoGroundGuardMark;
    // Face the hit (or the attacker), unless an unguarded hit came from
    // behind.
    const bool facePoint = reaction && (reaction->flags & DamageReaction::kFaceHitPoint);
    if (!held && (facePoint || hit.attacker)) {
      const ovn::math::Vector4 at = facePoint || !hit.attacker ? hit.hitPoint : hit.attacker->getPosition();
      const float dx = at.x - position_.x;
      const float dz = at.z - position_.z;
      const float length = std::sqrt(dx * dx + dz * dz);
      const ovn::math::Vector4 facing = getForward();
      const bool behind = length > 0.0f && (dx * facing.x + dz * facing.z) / length < -0.7f;
      if (length > 0.0f && (guarded || !behind)) rotation_.y = std::atan2(dx, dz);
    }
    lastAttackKind_ = hit.hitByte3;
    // The AI remembers who hit the hero (at once at the top for the heavy
    // and unguardable hits).
    if (ai && hp == 0 && !(flags3_ & kLeavingField) && hit.attacker) {
      ovn::WeakHandle attacker = hit.attacker->getSelfHandle();
      ai->addThreat(attacker, (hit.attackFlags & (kHitIgnoresGuard | kHitHeavy)) != 0);
    }
    if (guarded) {
      changeState(kStateGuardBack, false, 0);
      lastAttackKind_ = -1;
      result.flags |= kResultHandled;
      return true;
    }
    startDamageReaction(kind, reaction ? reaction->subKind : 0, &hit);
    result.flags |= kResultHandled;
  } else if ((result.flags & kResultAirRecovery) && isAirborne()) {
    changeState(kStateAirRecovery, false, 0);
    result.flags |= kResultHandled;
    return true;
  }
  return d > 0.0f;
}

bool Hero::supportProtects(const HitInfo& hit) {
  if (!supportHero_) return false;
  // The first granted request settles it: a hero under a status modifier,
  // one hit in the air, a hit from a sub-actor, then a heavy hit.
  if (anyModifierActive() && supportHero_->request(4, true, 0)) return true;
  if (getActionMode() == kActionClassDamaged && supportHero_->request(2, true, 0)) return true;
  if (hit.attacker && (hit.attacker->getClassBits() & ActorBase::kClassShot) && supportHero_->request(3, true, 0)) return true;
  return (hit.attackFlags & kHitHeavy) && supportHero_->request(5, true, 0);
}

void Hero::rollAilment(HitInfo& hit) {
  const HitAilment ailment = hit.ailment();
  if (ailment.kind < 1 || ailment.kind >= CharaStatus::kAilmentCount) return;
  ActorBase* source = ailmentSource(hit.attacker);
  float inflicted = ailmentLevelFactor(source, true);
  if (source && source->getCharaId() == kKindPoisonBoost && source->getParameterForm() != 0 &&
      ailment.kind == kAilmentPoison) {
    const HeroMovementBlock* normal = heroParameterBlock(kKindPoisonBoost, 0);
    if (normal && normal->formValue > 0.0f) inflicted *= normal->formValue;
  }
  const float roll = ovn::randomFloat();
  const float chance = ailment.chance > 0.0f ? ailment.chance : std::max(inflicted - ailmentLevelFactor(this, false), 0.0f);
  if (roll > chance || skillResistsReaction(ailment.kind)) hit.cancelAilment();
}

bool Hero::counterAilment(HitInfo& hit) {
  if (isMaster()) {
    hit.cancelAilment();
    return false;
  }
  const HitAilment ailment = hit.ailment();
  if (!(ailment.strength > 0.0f) || ailment.kind < 1 || ailment.kind > 4 || !statusEffects_) return false;
  const AilmentCounter& counter = kAilmentCounters[ailment.kind - 1];
  if (!statusEffects_->isActive(counter.slot)) return false;
  hit.cancelAilment();
  if (ActorEffect* effects = ActorEffect::getInstance()) {
    HitEffectRequest request;
    request.position = hit.hitPoint;
    request.victim = this;
    request.attacker = hit.attacker ? hit.attacker : this;
    request.effectKind = counter.effectKind;
    request.impactSoundKind = static_cast<std::uint16_t>(hit.hitShort1);
    request.soundsOnPlayer = damageIsHeroActor(hit.attacker) && hit.attacker->hasActorFlag(kActorPlayer) ? 1 : 0;
    effects->addHitEffect(request);
  }
  return true;
}

std::int32_t Hero::applyDamageToHp(const HitInfo& hit, std::uint16_t& resultFlags, float damage) {
  ActorBase* attacker = hit.attacker;
  // Kept for the defeat this hit may bring.
  if (attacker) lastAttacker_.assign(attacker->getSelfHandle());
  applyDefenceBonus(attacker, hit.hitByte3, damage);
  const float maxHp = status_.getMaxHp();
  float amount = damage;
  // The attacker's status turns the hit's power into its damage (the
  // hero's entry passes no attribute).
  if (CharaStatus* attackerStatus = attacker ? attacker->getStatus() : nullptr) {
    DamageQuery query;
    query.power = damage;
    query.target = this;
    query.hitFlags = hit.attackFlags;
    amount = attackerStatus->computeDamage(query, nullptr);
  }
  // A floor (or the lethal-hit protection) that takes the whole hit holds:
  // the one-point least damage below would wear it down a point a hit.
  bool floorHeld = false;
  if (hpFloorRatio_ > 0.0f) {
    const float room = std::max(status_.getHp() - maxHp * hpFloorRatio_, 0.0f);
    floorHeld = amount >= room;
    amount = std::min(amount, room);
  }
  if (!isPlayerHero()) {
    // Other heroes take a quarter from the enemies' side.
    if (attacker && !damageIsHeroActor(attacker) && !isMaster()) amount *= 0.25f;
    if (protectFromLethalDamage(attacker, amount)) floorHeld = true;
    if (aiHpFloorRatio_ > 0.0f) {
      const float room = status_.getHp() - maxHp * aiHpFloorRatio_;
      floorHeld = floorHeld || amount >= room;
      amount = std::min(amount, room);
    }
    if (amount < 0.0f) amount = 0.0f;
  }
  // A support steps in for a hit that would take all hit points.
  if (supportHero_ && amount > 0.0f && amount >= status_.getHp() && supportHero_->request(6, true, 0)) return 2;

  std::uint32_t kind = (hit.attackFlags & kHitKeepOne) ? kDamageKeepOne : kDamageLethal;
  const GameTask* game = GameTask::getInstance();
  if (damageIsHeroActor(attacker) && attacker->hasActorFlag(kActorPlayer) && game &&
      game->isPlayer(static_cast<const PlayerActor*>(attacker))) {
    kind |= kDamageByPlayer;
  }
  if ((flags5_ & kCriticalWindow) && (hit.attackFlags & kHitCritical)) kind |= kDamageCritical;
  if (hit.attackFlags & kHitIgnoresGuard) kind |= kDamageIgnoredGuard;
  if (hit.attackFlags & kHitHeavy) kind |= kDamageHeavy;
  if (damageIsHeroActor(attacker) && attacker->getParameterForm() != 0) kind |= kDamageBoostedAttacker;
  // The attack's gauge value (its third float) fills the damage gauge.
  if (amount > 0.0f) addGaugeFromDamage(hit.hitFloat5);
  // Any hit ends the hold order of the AI driving the hero.
  if (auto* ai = dynamic_cast<HeroAiControl*>(aiController())) ai->cancelHold();

  if (damage > 0.0f && amount <= 0.0f && !floorHeld) amount = 1.0f;
  const float hpBefore = status_.getHp();
  const std::int32_t status = status_.applyDamage(amount, kind);
  // The player's hero tells each hit that took hit points as a step of the
  // flow: what it took and what is left (whole points, rounded).
  if (isPlayerHero() && status_.getHp() < hpBefore) {
    echoStep("hero: damaged %d, hp %d of %d", static_cast<int>(std::lround(hpBefore - status_.getHp())),
             static_cast<int>(std::lround(status_.getHp())), static_cast<int>(std::lround(maxHp)));
  }
  // A hit that took hit points may start a rush with the player's hero.
  std::int32_t outcome = 0;
  if (status == CharaStatus::kAlive && amount > 0.0f && !(flags5_ & kWarpSequence) &&
      !(flags3_ & kDamageAwayFromField) && rushPair_.tryStart(attacker, RushPair::kKindRush, hit.hitInt2)) {
    outcome = 3;
    resultFlags |= kResultEnded;
  }
  if (scoreSender_) scoreSender_->totalDamage.set(status_.damageTaken());
  // A hit on a hero already down finds it fallen all the same.
  if (status == CharaStatus::kDied || status == CharaStatus::kIgnored) {
    outcome = 1;
    resultFlags |= kResultEnded;
  }
  if (status == CharaStatus::kFloorTookOver || isMaster()) resultFlags |= kResultEnded;
  return outcome;
}

void Hero::enterRepelled(std::int32_t mode) {
  repelMode_ = mode;
  changeState(kStateRepelled, false, 0);
}

void Hero::playGuardBreak() {
  EffectRequest request;
  request.effect = ovn::crc32String("xb_common_any_010_20");
  request.attach = EffectRequest::kAttachModel;
  request.key = kGuardBreakKey;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

// ---- The hit to the other members --------------------------------------------------------------

void Hero::forwardHitToPeers(const HitInfo& hit, const HitResult& result) {
  const std::int32_t attackerIndex = hit.attacker ? hit.attacker->getNetIndex() : -1;
  std::uint8_t packet[kHitForwardPacketSize];
  writeHitForwardPacket(packet, getNetIndex(), attackerIndex >= 0 ? attackerIndex : kNoNetIndex, hit,
                        isAirborne() ? hit.altReactionId : hit.reactionId, result);
  EventPacketManager::send(kAllMembers, kEventTypeHitForward, sizeof packet, packet);
}

void Hero::receiveForwardedHit(std::int32_t sender, const void* payload, std::uint32_t length) {
  const HitActorOps* ops = HitActorOps::get();
  std::uint8_t heroIndex = 0;
  std::uint8_t attackerIndex = 0;
  HitInfo hit;
  HitResult result;
  if (!ops ||
      !readHitForwardPacket(static_cast<const std::uint8_t*>(payload), length, heroIndex, attackerIndex, hit, result)) {
    return;
  }
  // Only the member that drives the hero tells how it took a hit.
  if (ops->drivingMember(heroIndex) != sender) return;
  auto* hero = dynamic_cast<Hero*>(ops->actorOfNetIndex(heroIndex));
  if (!hero || !hero->isNetworkDriven()) return;
  hit.target = hero;
  hit.attacker = attackerIndex == kNoNetIndex ? nullptr : ops->actorOfNetIndex(attackerIndex);
  if (hero->isAwayFromField()) {
    hero->storePendingDamage(hit, result);
    return;
  }
  hero->spawnHitEffect(hit, hitClassOf(result.flags));
  hero->startHitStop(result.value);
}

// ---- Floors and halving -------------------------------------------------------------------------

bool Hero::applyHpFloor(float amount, std::uint32_t flags) {
  if ((status_.getFlags() & CharaStatus::kDead) != 0 || !(aiHpFloorRatio_ > 0.0f)) return false;
  const float floor = status_.getMaxHp() * aiHpFloorRatio_;
  // Above the floor nothing is held: lowering the hit points to it would be
  // damage nobody dealt.
  if (status_.getHp() > floor) return false;
  if ((flags & kHpFloorLift) != 0) {
    status_.setHp(floor + 1.0f, 0);
    return false;
  }
  status_.setHp(std::max(floor, 1.0f), 0);
  if (amount > floor && reportHpFloor_ && !hpFloorReported_) hpFloorReported_ = true;
  return true;
}

void Hero::halveHp(std::int32_t mode) {
  if (mode != 0) return;
  status_.setHp(std::max(status_.getHp() * 0.5f, 1.0f), 0);
}

namespace {

void keepHandle(ovn::WeakHandle& handle, const ActorBase* actor) {
  if (actor) {
    handle.assign(actor->getSelfHandle());
  } else {
    handle.release();
  }
}

ActorBase* lookUp(const ovn::WeakHandle& handle) { return handle.isAlive() ? handle.get<ActorBase>() : nullptr; }

}  // namespace

void Hero::storePendingDamage(const HitInfo& hit, const HitResult& result) {
  pendingHit_ = hit;
  keepHandle(pendingAttacker_, hit.attacker);
  keepHandle(pendingTarget_, hit.target);
  keepHandle(pendingShot_, hit.shot);
  pendingHit_.attacker = nullptr;
  pendingHit_.target = nullptr;
  pendingHit_.shot = nullptr;
  pendingResult_ = result;
  hasPendingDamage_ = true;
}

HitInfo Hero::pendingHit() const {
  HitInfo hit = pendingHit_;
  hit.attacker = lookUp(pendingAttacker_);
  hit.target = lookUp(pendingTarget_);
  hit.shot = lookUp(pendingShot_);
  return hit;
}

void Hero::applyPendingDamage() {
  if (hasPendingDamage_) clearCounterHold();
  pendingHit_ = HitInfo{};
  pendingAttacker_.release();
  pendingTarget_.release();
  pendingShot_.release();
  pendingResult_ = HitResult{};
  hasPendingDamage_ = false;
}

}  // namespace vask
