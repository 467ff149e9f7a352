#include "game/chara/damage/state/state_float_damage.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/chara/status/chara_status.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

// flags4 (the damage code's flagsD_): lying, get-up request, motion frozen.
constexpr std::uint32_t kLying = 0x10000;
constexpr std::uint32_t kGetUpRequest = 0x80000;
constexpr std::uint32_t kMotionLock = 0x40000000 | 0x80000000;
// The character kinds with a rule of their own here.
constexpr std::int32_t kAlwaysRandomKind = 501;  // "ENEMY_A1"
constexpr std::int32_t kGravityOnKind = 505;     // "ENEMY_C1"
constexpr std::int32_t kFollowKind = 13;
constexpr std::int32_t kRandomSubKind = 3;
// The attacker's action kind while it attacks.
constexpr std::int32_t kAttacking = 10;
constexpr float kLaunchLift = 0.2f;
constexpr float kLandLift = 0.1f;
constexpr float kLyingBeforeGetUp = 0.2f;
constexpr float kRandomTurnDegrees = 60.0f;
constexpr float kFollowDistance = 2.0f;
constexpr float kFollowDrop = 1.0f;
constexpr float kGroundProbeDepth = -10.0f;
// Start labels are played with mode 0, the later ones with mode 1.
constexpr std::int32_t kStartMode = 0;
constexpr std::int32_t kLaterMode = 1;

bool isEnemy(const ActorBase& actor) { return (actor.getClassBits() & ActorBase::kClassEnemy) != 0; }
bool isDead(const ActorBase& actor) { return (actor.getActorFlags() & ActorBase::kActorDefeated) != 0; }
bool isAirborne(const ActorBase& actor) { return (actor.getActorFlags() & ActorBase::kActorAirborne) != 0; }

void stopExtraLayers(ActorMajor& chara) {
  if (AnimatedModel* model = chara.getModel(-1)) {
    for (std::int32_t layer = DamageStateBase::kExtraLayerFirst; layer <= DamageStateBase::kExtraLayerLast; ++layer) {
      model->stopMotion(layer);
    }
  }
}

// Pitch and roll to 0, the yaw kept.
void standUpright(ActorMajor& chara) {
  math::Vector4 rotation = chara.getRotation();
  rotation.x = 0.0f;
  rotation.z = 0.0f;
  chara.setRotation(rotation);
}

// A hero's look-at control is off while it floats.
void setSightActive(ActorMajor& chara, bool on) {
  if (!(chara.getClassBits() & ActorBase::kClassHero)) return;
  if (CharaSightControl* sight = chara.getSightControl(-1)) sight->setActive(on);
}

void setSwitches(ActorMajor& chara, bool gravity, bool snap) {
  if (CharaMoveCollision* body = chara.getMoveCollision()) {
    body->setGravityOn(gravity);
    body->setSnapOn(snap);
  }
}

}  // namespace

State_FloatDamage::State_FloatDamage(ActorMajor* owner) : DamageStateBase(owner, "STATE_FLOATDAMAGE", kId) {}

void State_FloatDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  c.addFlags2(kInDamage);
  enterCommon(true);
  c.addFlags2(kAirborneDamage);

  // The launch: scaled, divided by the weight, turned into the world.
  knock_ = scaleKnock(record.knockVelocity);
  if (knock_.x * knock_.x + knock_.y * knock_.y + knock_.z * knock_.z > 0.0f) {
    // A weight the data leaves at zero (or makes no number) launches as
    // weight 1 rather than to infinity.
    const float given = c.getWeight();
    const float weight = given > 0.0f && std::isfinite(given) ? given : 1.0f;
    knock_ = rotateKnock(math::Vector4{knock_.x / weight, knock_.y / weight, knock_.z / weight, 0.0f});
  } else {
    knock_ = math::Vector4{};
  }
  multiHit_.init(record.hitCount - 1);
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};

  bool played = false;
  subKind_ = record.subKind;
  label_ = 0;
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) {
    const FloatLabelChoice choice =
        chooseFloatStartLabel(isEnemy(c), record.subKind, c.getCharaId() == kAlwaysRandomKind);
    subKind_ = choice.subKind;
    label_ = choice.label;
    played = runtime->playById(label_, kStartMode, true, false);
  }
  setSightActive(c, false);

  // The state carries the character through the air itself.
  c.addActorFlags(ActorBase::kActorAirborne);
  gravity_ = c.getDownVector() * c.getDamageGravity();
  gravity_.w = 0.0f;
  setSwitches(c, false, false);
  fallLabelPlayed_ = false;
  hangTime_ = record.hangTime;
  c.startSpin();
  if (record.subKind == kRandomSubKind) {
    math::Vector4 rotation = c.getRotation();
    rotation.y += ovn::randomFloatRange(-kRandomTurnDegrees, kRandomTurnDegrees) * (2.0f * math::kPi / 360.0f);
    c.setRotation(rotation);
  }
  lyingTime_ = 0.0f;
  elapsed_ = 0.0f;
  followAttacker_ = false;
  phase_ = played ? 0 : 3;
  attacker_.release();
  if (record.kind == kFollowKind && record.attacker.isAlive() && record.attacker.object()) {
    followAttacker_ = true;
    attacker_.assign(record.attacker);
  }
}

void State_FloatDamage::exit(std::uint32_t nextId) {
  ActorMajor& c = chara();
  exitCommon(nextId, &multiHit_);
  c.removeFlags2(kInDamage | kAirborneDamage);
  // "ENEMY_C1" always leaves with its gravity on.
  setSwitches(c, c.getCharaId() == kGravityOnKind ? true : savedGravityOn_, false);
  setSightActive(c, true);
}

void State_FloatDamage::update(float dt) {
  ActorMajor& c = chara();
  if (c.getFlags4() & kMotionLock) {
    c.frameMovement() = math::Vector4{};
    return;
  }
  multiHit_.tick(c, label_, dt);
  switch (phase_) {
    case 0:
      c.frameMovement() = knock_.y > 0.0f ? math::Vector4{0.0f, kLaunchLift, 0.0f, 0.0f} : math::Vector4{};
      velocity_ = knock_;
      c.addFlags2(kAirborneDamage);
      fallCheck_.start(c.getPosition().y);
      phase_ = 1;
      break;
    case 1:
      if (!multiHit_.update(c, dt)) {
        fly(dt);
        // A non-enemy that landed this frame starts lying without the
        // frame counting.
        if (phase_ == 2 && !isEnemy(c)) return;
      }
      break;
    case 2:
      lie(dt);
      break;
    default:
      c.resetToIdle(false);
      break;
  }
  elapsed_ += dt;
}

ActorBase* State_FloatDamage::followedAttacker() const {
  ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr;
  if (!attacker || isDead(*attacker) || !attacker->isActorActive() || attacker->isSuspended()) return nullptr;
  if (attacker->getAreaId() != chara().getAreaId() || attacker->getActionMode() != kAttacking) return nullptr;
  return attacker;
}

void State_FloatDamage::fly(float dt) {
  ActorMajor& c = chara();
  math::Vector4 step;
  if (hangTime_ > 0.0f) {
    hangTime_ -= dt;
    step = math::Vector4{velocity_.x, 0.0f, velocity_.z, 0.0f};
    c.stepSpin(dt);
  } else {
    velocity_ = velocity_ + gravity_ * dt;
    step = velocity_;
  }
  math::Vector4 movement = step * dt;
  const math::Vector4 position = c.getPosition();
  if (followAttacker_) {
    const ActorBase* attacker = followedAttacker();
    if (!attacker) {
      followAttacker_ = false;
      attacker_.release();
    } else {
      const math::Vector4 target = attacker->getPosition() + attacker->getForward() * kFollowDistance;
      math::Vector4 d{target.x - (position.x + movement.x), 0.0f, target.z - (position.z + movement.z), 0.0f};
      const float length = std::sqrt(d.x * d.x + d.z * d.z);
      if (length > 0.0f) d = d * (1.0f / length);
      movement.x += d.x * dt;
      movement.z += d.z * dt;
      movement.y = (target.y - kFollowDrop) - (position.y + movement.y);
    }
  }
  movement.w = 0.0f;
  c.frameMovement() = movement;

  const bool enemy = isEnemy(c);
  if (!followAttacker_ && !fallLabelPlayed_ && movement.y < 0.0f) {
    fallLabelPlayed_ = true;
    if (MotionCommandRuntime* runtime = c.getMotionCommand()) {
      runtime->playById(floatDescentLabel(enemy, subKind_), kLaterMode, true, false);
    }
  }
  CharaMoveCollision* body = c.getMoveCollision();
  if (body && !body->isSnapOn() && velocity_.y < 0.0f) {
    // The move collision probes for the ground and lands the character.
    body->setSnapOn(true);
    fallCheck_.start(position.y);
  }
  const bool stuck = fallCheck_.step(velocity_.y, dt, position.y);
  if (followAttacker_) return;
  if (!enemy) {
    if (!isAirborne(c) || stuck) landOther();
    return;
  }
  landEnemy(stuck);
}

void State_FloatDamage::landOther() {
  ActorMajor& c = chara();
  c.onFootEvent(ovn::crc32String("DOWN"), false);
  standUpright(c);
  velocity_.y = 0.0f;
  c.frameMovement() = math::Vector4{0.0f, kLandLift, 0.0f, 0.0f};
  c.setCollisionEnabled(true);
  setSwitches(c, true, false);
  c.removeActorFlags(ActorBase::kActorAirborne);
  phase_ = 2;
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->playByName("DOWN", kLaterMode, true, false);
  stopExtraLayers(c);
}

void State_FloatDamage::landEnemy(bool stuck) {
  ActorMajor& c = chara();
  bool grounded = !isAirborne(c);
  if (!grounded) {
    float height = 0.0f;
    const math::Vector4& position = c.getPosition();
    grounded = probeGroundHeight(c.getAreaId(), position, 0.0f, kGroundProbeDepth, height, false) &&
               position.y - height <= 0.0f;
  }
  if (!grounded && !stuck) return;
  c.onFootEvent(ovn::crc32String("DOWN"), false);
  standUpright(c);
  velocity_.y = 0.0f;
  setSwitches(c, true, false);
  phase_ = 2;
  MotionCommandRuntime* runtime = c.getMotionCommand();
  if (!runtime || !runtime->playByName("FLOATDAMAGE_LANDING", kLaterMode, true, false)) c.resetToIdle(false);
}

void State_FloatDamage::lie(float dt) {
  ActorMajor& c = chara();
  velocity_ = slowLyingVelocity(velocity_, dt);
  c.frameMovement() = velocity_ * dt;
  if (isEnemy(c)) {
    const MotionCommandRuntime* runtime = c.getMotionCommand();
    if (!runtime || runtime->isEnded()) c.changeState(kStateLyingDown, false, 0);
    return;
  }
  lyingTime_ += dt;
  if (lyingTime_ < kLyingBeforeGetUp) return;
  const CharaStatus* status = c.getStatus();
  if (!isDead(c) && !(status && status->isDown())) {
    c.addFlags4(kGetUpRequest);
    c.changeState(kStateGetUp, false, 0);
  } else {
    c.addFlags4(kLying);
    c.onDeadLanding();
  }
}

}  // namespace vask
