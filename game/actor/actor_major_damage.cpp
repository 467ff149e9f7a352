// The helpers the damage code of the heroes and enemies leans on: the damage
// state of a damage kind, the reaction yaw, knock-back scaling, the hit
// spark, the timed status effects of the character status and their
// visuals, and the area effects of field shots.
#include <cmath>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/status/chara_status.h"

namespace vask {

namespace {

namespace math = ovn::math;

// Both tables are kept by address, not copied, so an installed source has to outlive its
// installation. Users test the pointer and then the single function they need, which lets a source
// leave entries null.
const ActorMajor::DamageReactionSource* gReactions = nullptr;
const ActorMajor::FieldShotSource* gFieldShots = nullptr;

// Lengths at or below this count as no direction at all, which keeps the spark code from dividing
// by zero.
constexpr float kTiny = 1.1920929e-07f;
// Slightly under two pi (6.2832), so a full-circle cone that lost a little to rounding still
// counts as full.
constexpr float kFullCone = 6.2799f;
constexpr float kPi = 3.1415f;
// The first added-effect kind that shows status effect 1.
constexpr std::int32_t kVisualKindBase = 9;
// flags3 bits of the area-effect and status rules.
constexpr std::uint32_t kFlags3AreaBlockA = 0x10000000;
constexpr std::uint32_t kFlags3AreaBlockB = 0x20000000;
// Two bits in one mask: either of them alone keeps area effects off the actor.
constexpr std::uint32_t kFlags4AreaBlock = 0x18000000;

// The yaw that turns the forward axis (0, 0, 1) onto d (horizontal).
float yawOf(const math::Vector4& d) { return std::atan2(d.x, d.z); }

}  // namespace

void ActorMajor::setDamageReactionSource(const DamageReactionSource* source) { gReactions = source; }
void ActorMajor::setFieldShotSource(const FieldShotSource* source) { gFieldShots = source; }

// ---- Damage states -----------------------------------------------------------------------------------

std::uint32_t ActorMajor::damageStateOf(std::int32_t kind) {
  // Kinds that share a state, such as 1 and 6, are told apart by the kind startDamageReaction
  // stores before the change, since it passes 0 as the state's argument.
  switch (kind) {
    case 1:
    case 6:
      return 23;  // State_ComboDamage
    case 2:
      return 24;  // State_DOWNDamage
    case 3:
    case 10:
    case 13:
      return 25;  // State_FloatDamage
    case 4:
      return 26;  // State_SuctionFloatDamage
    case 5:
      return 27;  // State_SmashDamage
    case 7:
      return 30;  // State_TornadoDamage
    case 8:
      return 31;  // State_HorTornadoDamage
    case 9:
      return 45;  // State_IronMaidenDamage
    case 11:
      return 28;  // State_HoldDamage
    default:
      return 22;  // the class's own damage state
  }
}

void ActorMajor::startDamageReaction(std::int32_t kind, std::int32_t value, const HitInfo* hit) {
  // The kind and value are stored before the state change so that the entering state can already
  // read them. They narrow to 16 bits, so a larger value would wrap.
  damageKind_ = static_cast<std::uint16_t>(kind);
  damageValue_ = static_cast<std::int16_t>(value);
  damageRecord_.kind = static_cast<std::int16_t>(kind);
  damageRecord_.subKind = static_cast<std::int16_t>(value);
  constexpr std::int32_t kKindDown = 2;
  if (kind == kKindDown) {
    if (CharaMoveCollision* body = getMoveCollision()) body->setGravityOn(true);
  }
  // The iron maiden state (kind 9) takes the hit: a state's argument is a
  // number, so the hit is held for the change (enteringHit).
  const std::uint32_t state = damageStateOf(kind);
  constexpr std::int32_t kKindIronMaiden = 9;
  // The pointer is borrowed from the caller and set just for the changeState call. Clearing it
  // straight afterwards, on success or failure, keeps a later state from reading a hit that no
  // longer exists.
  enteringHit_ = kind == kKindIronMaiden ? hit : nullptr;
  const bool entered = changeState(state, true, 0);
  enteringHit_ = nullptr;
  if (entered) return;
  // A class without the state (the boss robot has no 24, 28, 30, 31 or
  // 45) would be left running no state: it goes back to neutral instead.
  if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
    char text[96];
    std::snprintf(text, sizeof(text), "[WARNING][damage]%s: no damage state %u", getName(), state);
    notices->add(text, true, false);
  }
  // Runs whether or not the notice could be posted; the message is only a report, the reset is
  // what keeps the actor in a state.
  resetToIdle(false);
}

float ActorMajor::computeReactionYaw(const HitInfo& hit, std::int32_t reactionId) const {
  float yawOffset = 0.0f;
  float cone = 0.0f;
  // The 0 is an absolute yaw facing along +z, not a request to keep the current rotation.
  if (!gReactions || !gReactions->findRow || !gReactions->findRow(reactionId, yawOffset, cone)) return 0.0f;
  return knockYaw(hit, yawOffset, cone);
}

// Blends two yaws: the base yaw of whatever struck (plus the offset), and the direction from the
// hit point to the actor. A full cone takes the second, a cone of 0 or less the first, and a cone
// between them decides by the angle between the two.
float ActorMajor::knockYaw(const HitInfo& hit, float yawOffset, float cone) const {
  math::Vector4 source = position_;
  float yaw = rotation_.y;
  // A shot's second position (kinds 6 and 13) joins with the shots.
  if (hit.shot) {
    // The shot is tested before the attacker, so a projectile's own heading counts rather than
    // that of the character who fired it. With neither, source stays at the actor, d stays zero
    // and the actor's own yaw is the base.
    source = hit.hitPoint;
    yaw = hit.shot->getRotation().y;
  } else if (hit.attacker) {
    source = hit.hitPoint;
    yaw = hit.attacker->getRotation().y;
  }
  math::Vector4 d{position_.x - source.x, 0.0f, position_.z - source.z, 0.0f};
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  if (length > 0.0f) {
    d.x /= length;
    d.z /= length;
  }
  yaw += yawOffset;
  if (cone >= kFullCone) return yawOf(d);
  if (cone <= 0.0f) return yaw;
  const math::Vector4 f{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
  float dot = f.x * d.x + f.z * d.z;
  // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would
  // return NaN and spoil the yaw.
  dot = dot < -1.0f ? -1.0f : (dot > 1.0f ? 1.0f : dot);
  const float angle = std::acos(dot);  // 0 to pi
  if (angle <= cone) return yawOf(d);
  // Outside the cone the yaw turns from the base towards d by a share of the cone, not to the
  // cone's edge. With base yaw 0, cone 1.0 and d at an angle of 2.0 towards +x, o is 1.0 * 2.0 /
  // 3.1415, about 0.64. The cross term is then negative, so the result is +0.64, on d's side.
  const float o = cone * angle / kPi;
  return f.x * d.z - f.z * d.x < 0.0f ? yaw + o : yaw - o;
}

void ActorMajor::scaleKnockBack(math::Vector4& vector, bool applyTable) const {
  const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
  if (length > 0.001f) {
    // One factor for all three axes changes the speed but keeps the direction; drawing it per axis
    // would bend the knock-back.
    const float factor = randomSpeedFactor();
    vector.x *= factor;
    vector.y *= factor;
    vector.z *= factor;
  }
  // A defeated actor still gets the random factor above but skips the axis scale.
  if ((flags_ & kActorDefeated) || !applyTable || !gReactions || !gReactions->axisScale) return;
  math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  if (!gReactions->axisScale(*this, scale)) return;
  vector.x *= scale.x;
  vector.y *= scale.y;
  vector.z *= scale.z;
}

// ---- Hit spark ----------------------------------------------------------------------------------------

void ActorMajor::spawnHitEffect(const HitInfo& hit, std::uint32_t hitFlags) {
  spawnHitEffectAt(hit, hitFlags, position_, rotation_);
}

void ActorMajor::spawnHitEffectAt(const HitInfo& hit, std::uint32_t hitFlags, const math::Vector4& position,
                                  const math::Vector4& rotation) {
  math::Vector4 direction = getForward();
  // Later assignments win: the shot's position over the attacker's, and the forward axis only when
  // the hit has neither. The vector points from the struck position towards the source.
  if (hit.attacker) direction = hit.attacker->getPosition() - position;
  if (hit.shot) direction = hit.shot->getPosition() - position;
  direction.w = 0.0f;
  math::Vector4 angles = rotation;
  const float lengthSq = math::lengthSquared3(direction).x;
  if (std::sqrt(lengthSq) > kTiny) {
    // directionToAngles overwrites its argument, so it works on a copy; direction itself is still
    // needed to place the spark. If the source stands exactly on the position, the given rotation
    // is kept.
    math::Vector4 unit = direction;
    math::directionToAngles(unit);
    angles = unit;
  }
  hitHeight_ = hit.hitPoint.y - position.y;
  math::Vector4 spark{position.x, hit.hitPoint.y, position.z, 0.0f};
  const float length = std::sqrt(lengthSq);
  if (length > kTiny) {
    const float step = collisionRadius_ / length;
    // Moves the spark from the actor's axis to its surface on the side of the source. With radius
    // 0.5 and direction (3, 0, 4) the length is 5 and step 0.1, so it shifts by (0.3, 0, 0.4).
    spark.x += direction.x * step;
    spark.y += direction.y * step;
    spark.z += direction.z * step;
  }

  std::uint32_t kind = 0;
  // The order of the tests is the priority. Bits 0x1 and 0x2 shut out the attribute and bits 0x8
  // and 0x10, with 0x2 beating 0x1; 0x10 beats 0x8; 0x4, tested last, beats them all. So hitFlags
  // 0x18 gives 35 and 0x1C gives 20.
  if (hitFlags & 0x3) {
    kind = (hitFlags & 0x2) ? 13 : 12;
  } else {
    if (hit.attackFlags & 0x200000) {
      const std::int32_t chara = getCharaId();
      const bool sparkHero = (classBits_ & kClassHero) && ((chara >= 5 && chara <= 11) || chara == 13 || chara == 14);
      kind = sparkHero ? 19 : 0;
    } else {
      kind = ActorEffect::effectKindForHitType(hit.attribute);
    }
    if (hitFlags & 0x8) kind = 36;
    if (hitFlags & 0x10) kind = 35;
  }
  if (hitFlags & 0x4) kind = 20;
  // Kind 0 means nothing above chose a spark; only hits by enemies get a substitute, picked by the
  // struck character's id.
  if (kind == 0 && hit.attacker && (hit.attacker->getClassBits() & kClassEnemy)) {
    const std::int32_t chara = getCharaId();
    kind = chara == 603 || chara == 604 || chara == 701 ? 22 : 21;
  }
  reactionId_ = static_cast<std::int16_t>(kind);
  // This keeps the attack's own flags, not the hitFlags argument that steered the choice above.
  // These fields are set before the service is looked up, so they are valid even when no spark can
  // be shown.
  hitFlags_ = hit.attackFlags;
  hitKind_ = static_cast<std::int16_t>(hit.hitShort1);
  // The damage states replay it for their repeated hits.
  damageRecord_.hitEffectKind = static_cast<std::int16_t>(kind);
  damageRecord_.hitEffectParam = static_cast<std::int16_t>(hit.hitShort1);

  ActorEffect* service = ActorEffect::getInstance();
  if (!service) return;
  HitEffectRequest request;
  request.position = spark;
  request.direction = angles;
  request.victim = this;
  // A hit without an attacker names the victim itself, so the request never carries a null
  // attacker.
  request.attacker = hit.attacker ? hit.attacker : this;
  request.effectKind = static_cast<std::uint16_t>(kind);
  request.impactSoundKind = static_cast<std::uint16_t>(hit.hitShort1);
  request.soundsOnPlayer = hit.attacker && hit.attacker->hasActorFlag(kActorPlayer) ? 1 : 0;
  request.flags = hit.attackFlags;
  service->addHitEffect(request);
}

// ---- Status effects -------------------------------------------------------------------------------

bool ActorMajor::applyStatusEffect(std::int32_t kind, float duration, float interval, float amount) {
  CharaStatus* status = getStatus();
  if (!status) return false;
  const auto active = [status](std::int32_t k) { return status->ailment(k).active != 0; };
  float a = duration;
  bool apply = true;
  bool result = false;
  if (duration <= 0.0f) {
    a = 0.5f;
    apply = false;
  }
  // While effect 5 runs nothing new starts, and a of 0 also switches off the exclusions in the
  // cases below.
  if (active(5)) {
    a = 0.0f;
    apply = false;
  }
  // A running effect 2 is not prolonged by another request for it, yet the caller is told true.
  if (active(2) && kind == 2) {
    a = 0.0f;
    result = true;
    apply = false;
  }
  bool was[11] = {};
  for (std::int32_t k = 2; k <= 10; ++k) was[k] = active(k);
  // Any other kind breaks a running effect 2, even when that kind itself is refused.
  if (kind != 2 && active(2)) endStatusEffect(2, true);
  // The player suffers kinds 3 and 4 for half the time: a duration of 4 becomes 2.
  if ((flags_ & kActorPlayer) && (kind == 3 || kind == 4)) a *= 0.5f;
  const auto end = [this](std::initializer_list<std::int32_t> kinds) {
    for (std::int32_t k : kinds) endStatusEffect(k, true);
  };
  // The range tests must stay ahead of was[kind], which has entries only up to 10. Renewing a kind
  // that already runs is not fresh and so ends nothing here.
  const bool fresh = a != 0.0f && kind >= 2 && kind <= 10 && !was[kind];
  switch (kind) {
    case 1:
      if (apply) status->setAilment(1, a, interval, amount);
      break;
    case 2:
      if (fresh) end({3, 4, 5});
      if (apply) {
        status->setAilment(2, a, 0.0f, 0.0f);
        result = true;
      }
      break;
    case 3:
      if (fresh) end({4, 5});
      if (apply) status->setAilment(3, a, interval, amount);
      break;
    case 4:
      if (fresh) end({3, 5});
      if (apply) status->setAilment(4, a, 0.0f, 0.0f);
      break;
    case 5:
      if (fresh) end({3, 4});
      if (apply) {
        status->setAilment(5, a, 0.0f, 0.0f);
        result = true;
      }
      break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      // Kinds 6 to 10 leave effect 4 and one another running.
      if (fresh) end({3, 2, 5});
      if (apply) {
        status->setAilment(kind, a, 0.0f, 0.0f);
        result = true;
      }
      break;
    case 11:
      if (apply) status->setAilment(11, a, 0.0f, amount);
      break;
    default:
      break;
  }
  // The enemy's timer of this bit goes with it, in the enemy's own code.
  const bool anyOfFirstFive = active(1) || active(2) || active(3) || active(4) || active(5);
  // Reads the effects as they stand after the change, so one of the first five that was already
  // running clears the bit too. Heroes and mobs keep it.
  if (!(classBits_ & (kClassHero | kClassMob)) && anyOfFirstFive) flags3_ &= ~kFlags3AreaBlockA;
  return result;
}

void ActorMajor::endStatusEffect(std::int32_t kind, bool force) {
  CharaStatus* status = getStatus();
  // The range test guards the ailment lookup, and an effect that is not running is skipped, so
  // callers may pass whole lists of kinds without checking first.
  if (status && kind >= 1 && kind < CharaStatus::kAilmentCount && status->ailment(kind).active) status->endAilment(kind, force);
}

void ActorMajor::clearStatusEffects() {
  if (CharaStatus* status = getStatus()) status->clearAilments();
}

void ActorMajor::holdStatusEffects(bool held) {
  if (CharaStatus* status = getStatus()) status->setAllAilmentsPaused(held ? 1 : 0);
}

void ActorMajor::endEffectsOnHit() {
  for (std::int32_t kind : {2, 5, 6, 7, 8, 9, 10}) endStatusEffect(kind, true);
}

void ActorMajor::syncStatusEffectVisuals() {
  const CharaStatus* status = getStatus();
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!status || !registry) return;
  for (std::int32_t k = 1; k < CharaStatus::kAilmentCount; ++k) {
    // Effect 1 maps to added effect 10 and effect 11 to 20.
    const std::int32_t kind = kVisualKindBase + k;
    if (status->ailment(k).active) {
      // Called repeatedly, so an existing entry must be left as it is; adding without this test
      // would ask for a new one on each call.
      if (registry->has(this, kind, 0)) continue;
      AddEffectRequest request;
      request.kind = kind;
      request.actor = this;
      request.entryFlags = ActorAddEffect::kPlaysEffect;
      registry->add(request);
    } else if (registry->getState(this, kind, 0) & 1) {
      registry->removeFor(this, kind, 0, false);
    }
  }
}

// ---- Area effects -----------------------------------------------------------------------------------

void ActorMajor::applyAreaEffects() {
  // Reset before any early return, so a slow-down lasts only as long as a shot keeps winning on
  // each call.
  timeFactor_ = 1.0f;
  const ActorManager* manager = ActorManager::getInstance();
  // The qualified call reads the task's own suspend flag and bypasses the virtual isSuspended that
  // subclasses may replace.
  if (!manager || TaskBase::isSuspended() || !isActorActive() || !isPresent() || manager->getPauseByte() ||
      (flags_ & kActorDefeated) || isUpdateStopped() || (flags4_ & kFlags4AreaBlock) || isNetworkDriven()) {
    return;
  }
  if ((classBits_ & kClassHero) && (flags3_ & (kFlags3AreaBlockA | kFlags3AreaBlockB))) return;
  if (!gFieldShots || !gFieldShots->collect) return;
  ovn::SimpleVector<FieldShotEntry> shots;
  gFieldShots->collect(*this, shots);
  const FieldShotEntry* winner = nullptr;
  for (const FieldShotEntry& entry : shots) {
    // The highest priority wins; on a tie a later entry takes over only if its value is above 0.
    // Three shots of priority 2 with values 0, 5 and 0 leave the second as winner.
    if (!winner || entry.priority > winner->priority || (entry.priority == winner->priority && entry.value > 0)) {
      winner = &entry;
    }
  }
  if (!winner) return;
  // Only the winner acts. If its effect does not apply to this actor's team, no weaker shot steps
  // in.
  const bool sameTeam = winner->team == team_;
  CharaStatus* status = getStatus();
  const float share = winner->percent * 0.01f;
  switch (winner->effectKind) {
    case 3:
      // The percentage is the speed that remains, not the cut: 30 gives a time factor of 0.3.
      if (!sameTeam) timeFactor_ = share;
      break;
    case 4:
      // Per frame, not per second.
      if (winner->active && !sameTeam && status) status->applyDamage(status->getMaxHp() * share, CharaStatus::kHitLethal);
      break;
    case 5:
      if (winner->active && sameTeam && status) {
        // Healing is negative damage through the same call.
        status->applyDamage(-(status->getMaxHp() * share), CharaStatus::kHitLethal);
      }
      break;
    case 6:
      // The handle is tested first because the shot may have ended since it was collected.
      if (!sameTeam && winner->shot.isAlive() && gFieldShots->clearValue) gFieldShots->clearValue(winner->shot);
      break;
    default:
      break;
  }
}

// ---- Added-effect wrappers -----------------------------------------------------------------------

bool ActorMajor::hasActorAddEffect(const ActorBase* actor, std::int32_t kind, std::int32_t value) {
  const ActorAddEffect* registry = ActorAddEffect::getInstance();
  return registry && registry->has(actor, kind, value);
}

std::int32_t ActorMajor::addActorAddEffect(ActorBase* actor, std::int32_t kind, std::int32_t count, const char* name,
                                           std::int32_t value) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return 0;
  AddEffectRequest request;
  request.kind = kind;
  request.actor = actor;
  request.entryFlags = static_cast<std::uint32_t>(count);
  // The registry gets the name as a CRC-32 hash; a null name becomes id 0.
  request.effectId = name ? ovn::crc32String(name) : 0u;
  request.value = value;
  return registry->add(request);
}

void ActorMajor::removeActorAddEffect(const ActorBase* actor, std::int32_t kind, std::int32_t value, bool immediate) {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->removeFor(actor, kind, value, immediate);
}

}  // namespace vask
