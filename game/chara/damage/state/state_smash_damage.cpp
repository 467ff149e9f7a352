/*
 * Runs the smash flight as a phase machine. enter() moves the knock out of the DamageRecord, phase
 * 0 turns it into velocity_, and the later phases integrate that velocity and write a displacement
 * into frameMovement(). The flight ends in one of two ways: a landing leads straight to lying,
 * while a slam in testWall() leads through the wall phase and, for heroes, the slide. Phases only
 * move forward, so the timers cleared in enter() serve one pass each. fallCheck_ is shared by the
 * flight and the wall, and savedGravityOn_ has to last until exit().
 */
#include "game/chara/damage/state/state_smash_damage.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {
namespace {

namespace math = ovn::math;

// flags4 (the damage code's flagsD_): lying, get-up request, motion frozen.
constexpr std::uint32_t kSmashLying = 0x10000;
constexpr std::uint32_t kSmashGetUpRequest = 0x80000;
constexpr float kStartStep = 0.2f;
constexpr float kStartLift = 0.22f;
constexpr float kSmashLyingBeforeGetUp = 0.2f;
constexpr float kFlightProbeDepth = -100.0f;
constexpr float kWallProbeDepth = -10.0f;
// For a unit normal, a y of 0.4 means a surface leaning about 24 degrees from the vertical.
constexpr float kWallNormalY = 0.4f;
constexpr float kHeadOn = -0.85f;
constexpr float kRayReach = 1.01f;
constexpr std::uint16_t kStageMask = 0x3;
// Effect ids of the slam: enemies and other characters.
constexpr std::int32_t kEnemySlamId = 114;
constexpr std::int32_t kOtherSlamId = 112;

math::Vector4 flat(const math::Vector4& v) { return math::Vector4{v.x, 0.0f, v.z, 0.0f}; }

// Drops w and returns the zero vector for zero input, so callers can test the result for "no
// direction" and no division by zero occurs.
math::Vector4 normalised(const math::Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? math::Vector4{v.x / length, v.y / length, v.z / length, 0.0f} : math::Vector4{};
}

// The height is removed first, so a tilted wall normal gives the same yaw as an upright one.
float yawTowards(const math::Vector4& direction) {
  math::Vector4 angles = flat(direction);
  math::directionToAngles(angles);
  return angles.y;
}

}  // namespace

State_SmashDamage::State_SmashDamage(ActorMajor* owner) : DamageStateBase(owner, "STATE_SMASHDAMAGE", kId) {}

bool State_SmashDamage::holdsOnWall(const math::Vector4& normal, const math::Vector4& velocity) {
  if (normal.y < -kWallNormalY || normal.y > kWallNormalY) return false;
  // Flattened after normalising and not rescaled, so a steep flight counts as less head-on.
  // Velocity (3, 4, 0) gives (0.6, 0, 0); against normal (-1, 0, 0) the cosine is -0.6 and the
  // wall doesn't hold, though it is met squarely.
  const math::Vector4 flight = flat(normalised(velocity));
  return normal.x * flight.x + normal.y * flight.y + normal.z * flight.z <= kHeadOn;
}

bool State_SmashDamage::isBig() const { return (chara().getFlags5() & kBigEnemy) != 0; }

void State_SmashDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  c.addFlags2(kSmashed | kAirborneDamage);
  enterAirborne(true, multiHit_);

  // The knock has to be read before the record is cleared; from here on knock_ is its only copy in
  // this state.
  knock_ = launchKnock(record.knockVelocity);
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};

  bool played = false;
  label_ = 0;
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) {
    label_ = ovn::crc32String("SMASHDAMAGE");
    played = runtime->playById(label_, kStartMode, true, false);
  }
  gravity_ = takeOff();
  hangTime_ = record.hangTime;
  c.startSpin();
  // Without a motion runtime, or when the start label doesn't play, phase 5 sends the character
  // back to idle from update().
  phase_ = played ? 0 : 5;
  wallTime_ = 0.0f;
  lyingTime_ = 0.0f;
}

void State_SmashDamage::exit(std::uint32_t nextId) {
  // Passes the same flags2 bits that enter() raised; the two sets must stay equal.
  exitAirborne(nextId, multiHit_, kSmashed | kAirborneDamage, savedGravityOn_);
  standUpright(chara());
}

void State_SmashDamage::update(float dt) {
  ActorMajor& c = chara();
  // A held frame skips the whole phase step, so the hang, wall and lying timers stand still with
  // the character.
  if (holdFrame(multiHit_, label_, dt)) return;
  switch (phase_) {
    case 0: {
      startFlight(fallCheck_, true);
      // A fixed distance, not scaled by dt. Knock (3, 4, 0) gives (0.12, 0.16, 0), and because it
      // points up, y becomes 0.22.
      math::Vector4 start = normalised(knock_) * kStartStep;
      if (knock_.y > 0.0f) start.y = kStartLift;
      start.w = 0.0f;
      c.frameMovement() = start;
      velocity_ = knock_;
      phase_ = 1;
      break;
    }
    case 1:
      fly(dt);
      break;
    case 2:
      onWall(dt);
      break;
    case 3:
      slideDown(dt);
      break;
    case 4:
      lie(dt);
      break;
    default:
      c.resetToIdle(false);
      break;
  }
}

void State_SmashDamage::fly(float dt) {
  ActorMajor& c = chara();
  math::Vector4 step;
  // During the hang the character moves only horizontally and gravity waits, but velocity_ keeps
  // its y, so the rise or fall resumes where it stopped.
  if (hangTime_ > 0.0f) {
    hangTime_ -= dt;
    step = flat(velocity_);
    c.stepSpin(dt);
  } else {
    velocity_ = velocity_ + gravity_ * dt;
    step = velocity_;
  }
  math::Vector4 movement = step * dt;
  movement.w = 0.0f;
  c.frameMovement() = movement;

  // The back to the flight.
  math::Vector4 away = normalised(velocity_) * -1.0f;
  if (isBig()) away.y = 0.0f;
  // With no velocity there is no direction to turn to, and the last rotation stays.
  if (away.x != 0.0f || away.y != 0.0f || away.z != 0.0f) {
    math::directionToAngles(away);
    c.setRotation(math::Vector4{away.x, away.y, 0.0f, 0.0f});
  }

  // A fall that the check reports as stuck counts as a landing, so the flight can end without
  // ground being found.
  const bool stuck = fallStep(fallCheck_, velocity_.y, dt);
  if (isEnemy(c)) {
    if (stuck || isGrounded(kFlightProbeDepth)) {
      c.endHeldShot();
      downEnemy(savedGravityOn_);
      velocity_.y = 0.0f;
      phase_ = 4;
      if (!isBig()) playLanding();
      return;
    }
  } else if (stuck || !isAirborne(c)) {
    downOnGround();
    velocity_.y = 0.0f;
    c.addFlags4(kSmashLying);
    phase_ = 4;
    return;
  }
  // Reached only while still in flight, so a landing wins over a wall in the same frame. The
  // result isn't needed: a slam sets phase_ and replaces the frame's movement itself.
  testWall(movement);
}

bool State_SmashDamage::testWall(const math::Vector4& movement) {
  ActorMajor& c = chara();
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  const CharaMoveCollision* body = c.getMoveCollision();
  const math::Vector4 along = flat(movement);
  const math::Vector4 direction = normalised(along);
  // A purely vertical movement has no direction to cast the ray in.
  if (!world || (direction.x == 0.0f && direction.z == 0.0f)) return false;
  const float radius = body ? body->getRadius() : 0.0f;
  const float height = body ? body->getHeight() : 0.0f;
  const math::Vector4 position = c.getPosition();
  const math::Vector4 from{position.x, position.y + height * 0.5f, position.z, 0.0f};
  // Cast at half the body's height, over this frame's horizontal movement plus slightly more than
  // the radius. A movement of 0.3 with radius 0.4 gives 0.3 + 0.404 = 0.704.
  const math::Vector4 to = from + along + direction * (radius * kRayReach);
  jux::CollisionHitList hits;
  if (!world->rayTestNearest(from, to, kStageMask, nullptr, &hits) || hits.count() == 0) return false;
  const jux::CollisionHit& wall = hits.at(0);
  if (!holdsOnWall(wall.normal, velocity_)) return false;

  c.frameMovement() = math::Vector4{};
  velocity_ = math::Vector4{};
  // Facing along the wall's normal puts the character's back to the wall.
  c.setRotation(math::Vector4{0.0f, yawTowards(wall.normal), 0.0f, 0.0f});
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  // The effect is optional: if the pool or the effect isn't found, the slam goes on without it.
  if (pool && pool->find(ovn::crc32String("xb_common_any_009_00"), found) && found.container) {
    const float yaw = yawTowards(position - wall.position);
    const math::Vector4 turned =
        math::transform3x3(math::Vector4{math::kPi * 0.5f, 0.0f, 0.0f, 0.0f}, math::makeRotationY(yaw));
    const float at[4] = {wall.position.x, wall.position.y, wall.position.z, 0.0f};
    const float rotation[4] = {turned.x, turned.y, turned.z, 0.0f};
    found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), &c, c.getModel(-1), at,
                                            rotation, 1.0f, isEnemy(c) ? kEnemySlamId : kOtherSlamId,
                                            static_cast<std::uint32_t>(c.getEffectFlags()), 1.0f);
  }
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) {
    label_ = ovn::crc32String("SMASHWALL");
    if (isEnemy(c)) c.endHeldShot();
    if (!isBig()) runtime->playById(label_, kLaterMode, true, false);
  }
  if (CharaMoveCollision* moving = c.getMoveCollision()) moving->setSnapOn(true);
  phase_ = 2;
  // The stuck check starts again from the slam height, so the flight's fall isn't carried over to
  // the wall.
  fallCheck_.start(position.y);
  return true;
}

void State_SmashDamage::onWall(float dt) {
  ActorMajor& c = chara();
  CharaMoveCollision* body = c.getMoveCollision();
  const math::Vector4 position = c.getPosition();
  wallTime_ += dt;
  const math::Vector4 resolved = body ? *body->getResolvedPosition() : position;
  // Measured from the collision body's resolved position, and before gravity is added below. With
  // dt 0.125 the hold passes 0.3 s in the third frame, which only gains speed; the slide shows in
  // the fourth.
  const math::Vector4 next = resolved + velocity_ * dt;
  if (wallTime_ > kWallHold) velocity_ = velocity_ + gravity_ * dt;
  math::Vector4 movement = next - position;
  movement.w = 0.0f;
  c.frameMovement() = movement;

  MotionCommandRuntime* runtime = c.getMotionCommand();
  // This doesn't wait for kWallHold: if the wall motion ends sooner, the slide starts sooner. A
  // landing found below in the same frame replaces phase 3 with 4.
  if ((c.getClassBits() & ActorBase::kClassHero) && runtime && runtime->isEnded()) {
    label_ = ovn::crc32String("SMASHWALL_LOOP");
    runtime->playById(label_, kLaterMode, true, false);
    phase_ = 3;
  }
  if (velocity_.y < 0.0f && body && !body->isSnapOn()) body->setSnapOn(true);
  const bool stuck = fallCheck_.step(velocity_.y, dt, position.y);
  if (!isEnemy(c)) {
    if (stuck || !isAirborne(c)) landFromWall();
    return;
  }
  if (!stuck && !isGrounded(kWallProbeDepth)) return;
  downEnemy(savedGravityOn_);
  phase_ = 4;
  if (!isBig()) playLanding();
}

void State_SmashDamage::slideDown(float dt) {
  ActorMajor& c = chara();
  CharaMoveCollision* body = c.getMoveCollision();
  const math::Vector4 position = c.getPosition();
  const math::Vector4 resolved = body ? *body->getResolvedPosition() : position;
  // Uses the speed from before this frame's gravity, as onWall() does, so the handover between the
  // two has no jump.
  const math::Vector4 next = resolved + velocity_ * dt;
  velocity_ = velocity_ + gravity_ * dt;
  math::Vector4 movement = next - position;
  movement.w = 0.0f;
  c.frameMovement() = movement;
  if (body && !body->isSnapOn()) body->setSnapOn(true);
  if (isAirborne(c)) return;
  landFromWall();
}

void State_SmashDamage::landFromWall() {
  downOnGround();
  // Cleared after downOnGround(), so the flag is off whatever that call left; lie() raises it
  // again for a dead character.
  chara().removeFlags4(kSmashLying);
  phase_ = 4;
}

void State_SmashDamage::lie(float dt) {
  ActorMajor& c = chara();
  velocity_ = slowLyingVelocity(velocity_, dt);
  c.frameMovement() = velocity_ * dt;
  if (isEnemy(c)) {
    const MotionCommandRuntime* runtime = c.getMotionCommand();
    // An enemy lies until its motion ends; without a runtime there is nothing to wait for.
    if (runtime && !runtime->isEnded()) return;
    velocity_ = math::Vector4{};
    if (!isBig()) {
      c.changeState(kStateLyingDown, false, 0);
    } else if (!isDead(c)) {
      c.resetToIdle(false);
    } else {
      // A dead big enemy sends its death notice before the state changes.
      c.notifyDeathOnline();
      c.changeState(kStateLyingDown, false, 0);
    }
    return;
  }
  lyingTime_ += dt;
  if (lyingTime_ < kSmashLyingBeforeGetUp) return;
  if (isDead(c)) {
    c.addFlags4(kSmashLying);
    c.onDeadLanding();
  } else {
    // Raised before the change, so the flag is already set when the get-up state is entered.
    c.addFlags4(kSmashGetUpRequest);
    c.changeState(kStateGetUp, false, 0);
  }
}

}  // namespace vask
