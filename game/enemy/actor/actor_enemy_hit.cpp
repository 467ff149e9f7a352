// An enemy struck by an attack: whether it takes the hit at all, the
// reaction it chooses (big enemies their own knockbacks), its super armour,
// the knock roll, the turn toward the hit, the target it switches to, the
// hit record the damage states read, and the hit's stop, effect and
// display.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/app/frame_loop.h"
#include "engine/core/random.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy_control.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/database/difficulty_db.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/manager/minion_param_columns.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_task.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Shared by all enemies and null until setHeroAttributeAnswer is called. receiveHit reads null as
// answer 0, so neither modifier flag is set.
Actor_EnemyBase::HeroAttributeAnswer gHeroAnswer = nullptr;

constexpr std::int32_t kHitKindBoss = 701;
constexpr std::int32_t kHitKindGenerator = 605;
constexpr std::int32_t kHitKindSoulSword = 604;
constexpr std::int32_t kKindMidBoss = 603;
constexpr std::int32_t kKindHeavy = 602;
constexpr std::int32_t kReactionNone = 9;
constexpr std::int32_t kReactionKnock = 11;
constexpr std::int32_t kEffectHit = 9;
constexpr std::int32_t kGadgetKindHarmless = 27;
constexpr std::int32_t kStaggerHitStopValue = 36;
constexpr std::uint32_t kHitStateHoldDamage = 28;
constexpr std::int32_t kHitOptionAllyUnit = 7;
constexpr std::int32_t kOptionSectorA = 15;
constexpr std::int32_t kOptionSectorB = 17;
// flags: the support character's mark.
constexpr std::uint32_t kSupportCharacter = 0x2000000;

const DamageReaction* findReaction(const char* name) { return DamageReactionData::find(ovn::crc32String(name)); }

// A null actor counts as not a hero, so callers may pass an attacker that is missing.
bool hitIsHeroActor(const ActorBase* actor) { return actor && (actor->getClassBits() & ActorBase::kClassHero) != 0; }

// Kind 602's knock scale under a weak hit: its parameter row's (column 16,
// at least 0.1), 1 without a row.
float rowKnockbackScale(const Actor_EnemyBase& enemy) {
  const EnemyManager* enemies = EnemyManager::getInstance();
  const std::int32_t row = enemy.findParameterRow();
  // Without a manager or a row the scale stays neutral. A column value of zero or below becomes
  // 0.1, while a positive one is returned as it stands.
  if (!enemies || row < 0) return 1.0f;
  const float scale = enemies->getMinionParams().knockbackScale(row);
  return scale <= 0.0f ? 0.1f : scale;
}

// Yaw about the vertical axis, with height ignored: a target straight along +z gives 0 and one
// straight along +x gives a quarter turn.
float horizontalYaw(const Vector4& from, const Vector4& to) { return std::atan2(to.x - from.x, to.z - from.z); }

}  // namespace

void Actor_EnemyBase::setHeroAttributeAnswer(HeroAttributeAnswer answer) { gHeroAnswer = answer; }

// Kinds 605 and 604 get their own knockback only from level 1 up. At level 0, or for 605 when the
// reaction kind is 7, they fall through to the shared name.
const char* Actor_EnemyBase::bigEnemyReactionName(std::int32_t level, std::int32_t reactionKind) const {
  if (charaId_ == kHitKindGenerator && level >= 1 && reactionKind != 7) return "GeneratorKnockback";
  if (charaId_ == kHitKindSoulSword && level > 0) return "SoulSwordKnockback";
  return "otherMiddleEnemyKnockback";
}

// ---- The hit --------------------------------------------------------------------------------

void Actor_EnemyBase::onDamage(const HitInfo& received, HitResult& result) {
  // A working copy, because the steps below and receiveHit change its damage, flags and ailment.
  // The caller's hit stays as it was, and what receiveHit leaves in the copy decides the effect
  // further down.
  HitInfo hit = received;
  // A shot of a gadget whose record is of kind 27 lands without damage.
  const auto* gadget = dynamic_cast<const GadgetBase*>(hit.attacker);
  // Forced hits carry zero damage, yet still count as landed and still play the hit effect, which
  // a zero damage hit otherwise loses.
  const bool forced = hit.shot && gadget && (hit.attacker->getClassBits() & kClassGadget) &&
                      gadget->getDataKind() == kGadgetKindHarmless;
  if (forced) hit.hitFloat4 = 0.0f;
  result.flags = static_cast<std::uint16_t>(result.flags & ~(kResultGuarded | kResultNoReaction));
  if (!isActorActive()) return;
  if ((flags_ & kUntouchable) && !(hit.attackFlags & kRequestThroughUntouchable)) return;
  if (hit.attacker) {
    const Vector4& from = hit.attacker->getPosition();
    const Vector4 facing = getForward();
    // Positive when the enemy faces away from the attacker. With the attacker at the origin and
    // the enemy at z = 5 facing +z, the product is 5, so the hit comes from behind.
    const float dot = (position_.x - from.x) * facing.x + (position_.y - from.y) * facing.y +
                      (position_.z - from.z) * facing.z;
    if (dot > 0.0f) hit.attackFlags |= kRequestFromBehind;
  }

  // Both values must be read before receiveHit, which applies the damage and may start a new
  // state. They tell a killing hit from one on an enemy already dead, and a changed state from an
  // unchanged one.
  const bool wasDead = (status_.getFlags() & CharaStatus::kDead) != 0;
  const std::uint32_t stateBefore = getCurrentStateId();
  // Used here only for the shot the reaction names. receiveHit does its own lookup, and for big
  // enemies replaces the result with a knockback of their own.
  const DamageReaction* reaction =
      DamageReactionData::find(hasActorFlag(kActorAirborne) ? hit.altReactionId : hit.reactionId);
  // receiveHit stands on the left of the || so that it runs for forced hits too. The other way
  // round, a forced hit would skip the whole reaction.
  const bool landed = receiveHit(hit, result) || forced;
  result.flags = static_cast<std::uint16_t>(landed ? result.flags | kResultLanded : result.flags & ~kResultLanded);
  if (status_.getFlags() & CharaStatus::kDead) {
    result.flags |= wasDead ? kResultWasDead : kResultKilled;
    if (hit.attackFlags & kRequestQuiet) addLifeFlags(kLifeQuietDefeat);
  }
  // A reaction that names a shot makes the enemy fire it and carry it
  // (not a big enemy, not kind 602 lying down, and only when the hit
  // changed the state).
  if (reaction && reaction->counterShotId != 0 && !isBigEnemy() &&
      !(charaId_ == kKindHeavy && getActionMode() == kEnemyClassDown) && getCurrentStateId() != stateBefore) {
    launchReactionShot(reaction->counterShotId, position_, rotation_);
  }
  startHitStop(hit.hitFloat3);

  // The damage is tested after receiveHit, which may have set it to zero for a sector unit. Such a
  // hit plays no effect and loses its landed flag below, even though receiveHit answered true.
  if (hit.hitFloat4 > 0.0f || forced) {
    if (EnemyManager* enemies = EnemyManager::getInstance()) {
      if (charaId_ == kHitKindBoss) {
        // directionToAngles works in place, so the normal is copied first and the hit keeps its
        // direction. Kind 701 shows the effect at the point struck, other kinds at their own
        // position.
        Vector4 angles = hit.hitNormal;
        ovn::math::directionToAngles(angles);
        enemies->playEnemyEffect(kEffectHit, hit.hitPoint, this, true, angles);
      } else {
        enemies->playEnemyEffect(kEffectHit, position_, this, false, Vector4{});
      }
    }
  } else {
    result.flags = static_cast<std::uint16_t>(result.flags & ~kResultLanded);
  }

  // The base is 0, 2, 4 or 6 and the modifiers add 8 and 16 on top. An armoured hit with modifier
  // A gives 2 + 8 = 10.
  std::uint32_t display = 0;
  const bool bit6 = (result.flags & 0x40) != 0;
  const bool bit4 = (result.flags & kResultArmoured) != 0;
  if (bit6 && bit4) {
    display = 6;
  } else if (bit6) {
    display = 4;
  } else if (bit4) {
    display = 2;
  }
  if (result.flags & kResultModifierA) display += 8;
  if (result.flags & kResultModifierB) display += 16;
  // A step of the flow as the run prints it, with its frame, so a listener
  // can find each hit's impact sound in the output.
  echoStep("hit: frame %llu, enemy %d", static_cast<unsigned long long>(ovn::currentFrame()),
           static_cast<int>(charaId_));
  if (charaId_ == kHitKindBoss) {
    spawnHitEffectAt(hit, display, hit.hitPoint, rotation_);
  } else {
    spawnHitEffect(hit, display);
  }
}

// Answers false only without a unit, or when the enemy carries an attached shot and the reaction
// names one too. Both happen before any damage. True does not mean a flinch: armoured hits and
// hits on a dead enemy answer true as well. Changes to hit and result are read by onDamage
// afterwards.
bool Actor_EnemyBase::receiveHit(HitInfo& hit, HitResult& result) {
  if (!unit_) return false;
  const std::int32_t armour = getArmorLevel();
  const std::int32_t level = hit.hitByte3;
  ActorBase* attacker = hit.attacker;

  if (isCorpseReady()) {
    if (hit.attackFlags & kRequestRaisesCorpse) {
      setCorpseReady(false);
    } else {
      setQuickRemoval(true);
    }
  }

  // The reaction: big enemies take their own knockbacks.
  const bool airborne = hasActorFlag(kActorAirborne);
  const DamageReaction* reaction = DamageReactionData::find(airborne ? hit.altReactionId : hit.reactionId);
  std::int32_t kind = reaction ? reaction->kind : 0;
  // Kind 9 is tested before the big enemy case, so a big enemy keeps it and is not given a
  // knockback in its place.
  if (kind == kReactionNone) {
    result.flags |= kResultNoReaction;
  } else if (isBigEnemy()) {
    if (flags_ & kActorDefeated) {
      hitMarks_ |= kHitMarkCorpseKnock;
      setCountdown(kCorpseKnockSeconds);
    }
    reaction = findReaction(bigEnemyReactionName(level, kind));
    // A name that finds no reaction leaves kind 0 and a null reaction, which is why the later uses
    // of reaction test it first.
    kind = reaction ? reaction->kind : 0;
  }
  if (hasAttachedShot_ && reaction && reaction->counterShotId != 0) return false;

  // Hits that deal nothing: a sector unit's member struck by a hero or an
  // enemy's kin. (The status effects' damage immunity joins with the status
  // effect block's flags.)
  if (attacker && (unit_->hasOptionBit(kOptionSectorA) || unit_->hasOptionBit(kOptionSectorB))) {
    const std::int32_t attackerKind = attacker->getCharaId();
    // Zero damage also keeps the regeneration timer running and makes onDamage drop the landed
    // flag and the effect. The range includes both ends: 505 is covered, 602 is not.
    if (attackerKind >= 32 && attackerKind <= 505) hit.hitFloat4 = 0.0f;
  }

  // The knock roll: the attack keeps its knock power when the roll is
  // within the chance.
  const DifficultyDB* difficulty = DifficultyDB::getInstance();
  const std::int32_t damageKind = hit.ailment().kind;
  // Resistance is looked up only for ailment kinds 1 to 11. Outside that range, or without the
  // database, it is 0 and the chance is used whole.
  const float resistance =
      damageKind >= 1 && damageKind <= 11 && difficulty ? difficulty->knockResistance(charaId_, damageKind) : 0.0f;
  float chance = 0.0f;
  if (attacker && attacker->hasActorFlag(kActorPlayer)) {
    // In a network session the player's value does not depend on level. Offline it follows the
    // level in the player's status, or 0 without a status.
    const CharaStatus* status = attacker->getStatus();
    chance = NetTask::isSessionActive() ? playerKnockValue() : statusKnockValue(status ? status->level() : 0);
  } else if (attacker && difficulty) {
    const bool keyed = (attacker->getClassBits() & kClassEnemy) != 0 && (attacker->getFlags4() & kColumn27Flag) != 0;
    chance = difficulty->knockChance(attacker->getCharaId(), keyed ? 2 : 0);
  }
  const float given = hit.ailment().chance;
  // A chance carried by the hit itself replaces both the looked up chance and the resistance.
  // Otherwise 0.5 against a resistance of 0.2 leaves 0.3, so a roll of 0.4 cancels the ailment.
  // The floor at 0 keeps a strong resistance from going negative.
  const float used = given > 0.0f ? given : std::fmax(chance - resistance, 0.0f);
  if (ovn::randomFloat() > used) hit.cancelAilment();

  const std::int32_t killed = applyDamage(hit, result.flags, -1.0f);
  // Action and counter state are taken once, before startDamageReaction can change them, so the
  // checks below judge what the enemy was doing when struck.
  const std::int32_t action = getActionMode();
  const bool inCounter = isInCounterState();

  // Super armour: a hit weaker than the armour does not make the enemy
  // flinch, unless it staggers it.
  bool noFlinch = level < armour;
  bool staggered = false;
  if (kind == kReactionNone) {
    // Armour does not hold back kind 9.
    noFlinch = false;
  } else if (damageCollisionId_ != 0 && attacker) {
    if (hit.attackFlags & kRequestStaggers) {
      // A hit marked as staggering breaks through whatever the armour and kind. So does any hit on
      // kinds outside 603 to 605. Kind 605 matches none of the branches and keeps the plain
      // comparison of level and armour.
      staggered = true;
    } else if (charaId_ < kKindMidBoss || charaId_ > kHitKindGenerator) {
      staggered = true;
    } else if (charaId_ == kKindMidBoss || charaId_ == kHitKindSoulSword) {
      // Kinds 603 and 604 need a hit as strong as their armour, or one that kills. Two exceptions
      // follow: certain attack lists of kind 604, and an attacker in the air.
      staggered = level >= armour || killed != 0;
      if (!staggered && charaId_ == kHitKindSoulSword && action == 8) {
        const MotionCommandRuntime* motion = getMotionCommand();
        const char* label = motion ? motion->currentListName() : nullptr;
        staggered = label && (!std::strcmp(label, "ATTACK_1") || !std::strcmp(label, "ATTACK_1_F") ||
                              !std::strcmp(label, "ATTACK_1_I"));
      }
      if (!staggered && !attacker->isOnGround()) {
        Vector4 from = position_;
        Vector4 angles;
        bonePositionByName(charaId_ == kKindMidBoss ? "Spine1" : "Core", from, angles);
        // An attacker off the ground staggers only from the front half, less than a quarter turn
        // to either side: 80 degrees counts, 100 does not. The angle is measured from a body bone
        // rather than the actor's position.
        staggered = std::fabs(signedAngleToTarget(from, rotation_.y, attacker->getPosition())) < ovn::math::kPi * 0.5f;
      }
      if (!staggered) {
        noFlinch = true;
        // onDamage reads this flag and turns it into display 2, or 6 when bit 6 is set too.
        if (charaId_ == kHitKindSoulSword) result.flags |= kResultArmoured;
      }
    }
    if (staggered) noFlinch = false;
    if (staggered && !inCounter && (charaId_ == kKindMidBoss || charaId_ == kHitKindSoulSword)) {
      playActorFlash(this, 27, 1, 0.4f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 2.0f);
    }
  }
  // Placed after the stagger test so that it wins over it: kind 602 lying down is held even by a
  // staggering hit.
  if (charaId_ == kKindHeavy && action == kEnemyClassDown) noFlinch = true;

  // Kind 605 gets this stop on every hit, others only when held and not attacking out of a
  // counter. Without a manager the value is 0.08, and a downed 605 gets 0.08 * 1.5 = 0.12.
  if (charaId_ == kHitKindGenerator || (noFlinch && !(inCounter && action == kEnemyClassAttacking))) {
    const EnemyManager* enemies = EnemyManager::getInstance();
    float stop = enemies ? enemies->getUnitParam().getFloat(kStaggerHitStopValue) : 0.08f;
    if (charaId_ == kHitKindGenerator && action == kEnemyClassDown) stop *= 1.5f;
    startHitStop(stop);
  }

  // Facing the hit.
  float yaw = rotation_.y;
  // The order sets the priority: the reaction's own flag first, then kinds 3 to 5, which look at
  // the attacker, then the attacker's heading. With no attacker and no flag the yaw stays.
  if (reaction && (reaction->flags & DamageReaction::kFaceHitPoint)) {
    yaw = horizontalYaw(position_, hit.attackPosition);
  } else if (attacker && kind >= 3 && kind <= 5) {
    yaw = horizontalYaw(position_, attacker->getPosition());
  } else if (attacker) {
    // Toward whichever of the points 10 before and behind the enemy along
    // the attacker's heading lies nearer its own heading.
    const Vector4 forward = attacker->getForward();
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    const float fx = length > 0.0f ? forward.x / length * 10.0f : 0.0f;
    const float fz = length > 0.0f ? forward.z / length * 10.0f : 0.0f;
    const Vector4 ahead{position_.x + fx, position_.y, position_.z + fz, 1.0f};
    const Vector4 behind{position_.x - fx, position_.y, position_.z - fz, 1.0f};
    const float a = std::fabs(signedAngleToTarget(position_, rotation_.y, ahead));
    const float b = std::fabs(signedAngleToTarget(position_, rotation_.y, behind));
    // The enemy lines up with the blow without turning its back. At yaw 0, struck by an attacker
    // heading along -z, the point behind lies at +z and is nearer, so yaw stays 0. A tie takes the
    // point ahead, and an attacker with no horizontal heading changes nothing.
    if (length > 0.0f) yaw = horizontalYaw(position_, a <= b ? ahead : behind);
  }
  // Armoured big enemies, armoured defeated ones and a downed kind 605 are not turned by hits.
  const bool keepsFacing = (charaId_ == kHitKindGenerator && action == kEnemyClassDown) ||
                           (armour > 0 && (isBigEnemy() || (flags_ & kActorDefeated)));
  if (!keepsFacing) rotation_.y = yaw;

  if (hit.hitFloat4 > 0.0f) regenTimer_ = 0.0f;

  // The target, and the reaction phase.
  const bool dead = (status_.getFlags() & CharaStatus::kDead) != 0;
  ControllerBase* controller = activeController();
  EnemyControl* control = enemyControl();
  // Read before this hit can set the flag, so an enemy already forced onto a target is not pulled
  // to another.
  const bool provoked = hasBehaviourFlag(kBehaviourForcedTarget);
  if (dead) {
    if (charaId_ == kKindHeavy) knockbackScale_ = 1.0f;
  } else {
    if (attacker) {
      if (charaId_ == kKindHeavy) knockbackScale_ = level < 2 ? rowKnockbackScale(*this) : 1.0f;
      const GameTask* game = GameTask::getInstance();
      const bool playerTeam = game && game->isPlayerTeam(attacker->getTeam());
      ovn::WeakHandle unitTarget;
      // Covers members of the player's team other than the player. They draw the enemy only if its
      // unit has no target yet, except that kind 603 turns to them even when it has one.
      if (playerTeam && !attacker->hasActorFlag(kActorPlayer)) {
        if (!provoked && (!unit_->getTarget(unitTarget) || charaId_ == kKindMidBoss)) {
          setTarget(attacker->getSelfHandle());
          addBehaviourFlags(kBehaviourForcedTarget);
          if (control) control->requestAttackMode();
        }
      } else {
        const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(attacker);
        const bool flying = enemy && enemy->isFlying();
        // An enemy in the player's camp turns on a member of its own team that strikes it. For an
        // attacker that is no enemy actor the cast gives null, so it counts as not flying.
        if (attacker->getTeam() == team_ && isPlayerCamp() && !flying) {
          setTarget(attacker->getSelfHandle());
          if (control) control->requestAttackMode();
        }
      }
    }
    if (!noFlinch) {
      setLifePhase(kLifeReacting);
      // The flag is read afresh here, so a target forced by this very hit also keeps the
      // controller from getting the call.
      if (control && controller && control->getMode() == 4 && !hasBehaviourFlag(kBehaviourForcedTarget)) {
        control->onOwnerHit(unit_->hasOptionBit(kHitOptionAllyUnit) ? EnemyControl::kHitInAllyUnit
                                                                    : EnemyControl::kHitInOtherUnit);
      }
      ActorMajor::moveSpeed_ = hitWalkSpeed_;
    }
  }

  // The hit record the damage states read.
  if (reaction) damageRecord_.fill(*reaction, hit, position_);
  const ActorBase* source = hit.shot ? hit.shot : attacker;
  const Vector4 sourcePoint = hit.shot ? hit.attackPosition : (attacker ? attacker->getPosition() : position_);
  if (attacker) {
    if (attacker->hasActorFlag(kActorPlayer)) addLifeFlags(kLifeDefeatedByPlayer);
    if (!(hit.attackFlags & kRequestQuiet)) {
      const GameTask* game = GameTask::getInstance();
      const ActorBase* player = game ? dynamic_cast<const ActorBase*>(game->getPlayer()) : nullptr;
      const bool isPlayer = player && player == attacker;
      const bool support = (attacker->getActorFlags() & kSupportCharacter) || attacker->getControllerKind() == CON_SUPPORT_HERO;
      // An area of -1 on either side rules out the shared team test, though the player and support
      // characters still qualify by the other two.
      const bool playerSide = player && attacker->getTeam() == player->getTeam() && attacker->getAreaId() != -1 &&
                              player->getAreaId() != -1;
      if (isPlayer || support || playerSide) addLifeFlags(kLifeResidue);
    }
  }

  // A held enemy slides away from the source instead of reacting. At x 3, z 4 from a source at the
  // origin the length is 5, the direction 0.6 and 0.8, and a push speed of 2 gives 1.2 and 1.6. On
  // the same spot both parts stay 0 and nothing is divided.
  if (noFlinch && source) {
    float dx = position_.x - sourcePoint.x;
    float dz = position_.z - sourcePoint.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
      dx /= length;
      dz /= length;
    }
    knockBackVelocity_ = Vector4{dx * noFlinchPushSpeed_, 0.0f, dz * noFlinchPushSpeed_, 0.0f};
  }

  // The ailment the roll left the hit: one that takes hold holds the enemy.
  const HitAilment ailment = hit.ailment();
  // Replaces even kind 9, so the hit no longer passes the kind 9 test below and depends on the
  // suppressed and noFlinch tests instead.
  if (applyStatusEffect(ailment.kind, ailment.strength, ailment.interval, ailment.amount)) {
    kind = kReactionKnock;
  }

  bool suppressed = false;
  if (status_.ailment(5).active && getCurrentStateId() == kHitStateHoldDamage) suppressed = true;
  if (inCounter) {
    if (control) control->requestAttackMode();
    suppressed = true;
  }
  // Suppression normally turns into an armoured hit. Only a defeated kind 605 that is down keeps
  // it, and then neither branch below runs unless the kind is 9. As this follows the push, an
  // enemy held only by suppression gets no push from this hit.
  if (suppressed && !(charaId_ == kHitKindGenerator && action == kEnemyClassDown && (flags_ & kActorDefeated))) {
    suppressed = false;
    noFlinch = true;
  }

  if (kind == kReactionNone || (!suppressed && !noFlinch)) {
    setMoveCollisionEnabled(true);
    startDamageReaction(kind, reaction ? reaction->subKind : 0, &hit);
  } else if (noFlinch && !(flags_ & kActorDefeated)) {
    hitMarks_ |= kHitMarkArmourHit;
    // The yellow flash marks armour that held, so staggered hits, which may already have flashed
    // red, are left out.
    if (armour > 0 && !staggered && !(inCounter && action == kEnemyClassAttacking)) {
      playActorFlash(this, 30, 1, 0.4f, Vector4{1.0f, 1.0f, 0.0f, 1.0f}, 2.0f);
    }
  }

  // The model test guards the slot read below. The second flash uses a quarter of the glow, so a
  // channel of 0.8 becomes 0.2.
  if (killed && charaId_ != kKindMidBoss && getModel(-1)) {
    const modelPattern& model = slot(currentSlot_);
    playActorFlash(this, 29, 10, -1.0f, model.tintColour[0], 0.6f);
    const Vector4& glow = model.tintLightA[0];
    playActorFlash(this, 28, 1, -1.0f, Vector4{glow.x * 0.25f, glow.y * 0.25f, glow.z * 0.25f, glow.w * 0.25f}, 3.0f);
  }

  // Needs ailment 3, a hero attacker and the request flag together. onDamage later adds 8 for
  // answer 1 and 16 for answer 2.
  if (status_.ailment(3).active && hitIsHeroActor(attacker) && (hit.attackFlags & kRequestModifierAnswer)) {
    const std::int32_t answer = gHeroAnswer ? gHeroAnswer(hit.attribute) : 0;
    if (answer == 1) result.flags |= kResultModifierA;
    if (answer == 2) result.flags |= kResultModifierB;
  }
  return true;
}

}  // namespace vask
