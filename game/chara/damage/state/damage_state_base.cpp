/*
 * Gives the damage states their shared steps and runs the repeated hits of one attack. A state
 * enters through enterCommon or enterAirborne, asks holdFrame each frame whether to stand still,
 * and leaves through exitCommon or exitAirborne. Entering saves the body's gravity switch and a
 * repeated hit saves the motion speeds; leaving puts both back, so each enter needs its exit.
 * Between them, launchKnock, takeOff, startFlight and fallStep serve a flight, and the down and
 * landing helpers end it.
 */
#include "game/chara/damage/state/damage_state_base.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

// The model layers that a repeated hit freezes. savedSpeeds follows positions in this list, not
// layer numbers: savedSpeeds[1] belongs to layer 3.
constexpr std::int32_t kLayers[MultiHitTimer::kLayerCount] = {0, 3, 4, 5, 6};
// flags bit 0x4: held (the hero damage handler sets it for "rushStart").
constexpr std::uint32_t kHeldFlag = 0x4;
constexpr float kLandLift = 0.1f;

// The last hit's spark again, at the hit's height and the body's front.
void replayHitEffect(ActorMajor& chara, ActorBase* attacker) {
  ActorEffect* service = ActorEffect::getInstance();
  if (!service) return;
  const DamageRecord& record = chara.getDamageRecord();
  const math::Vector4 forward = chara.getForward();
  const float reach = chara.getCollisionRadius();
  const math::Vector4& at = chara.getPosition();
  HitEffectRequest request;
  // Moves the spark from the body's centre line to its surface by one collision radius along the
  // forward vector. With radius 0.5, forward (0, 0, 1) and hit height 1.2, it sits 1.2 above and
  // 0.5 in front of the position.
  request.position = math::Vector4{at.x + forward.x * reach, at.y + record.hitHeight + forward.y * reach,
                                   at.z + forward.z * reach, 0.0f};
  request.direction = chara.getRotation();
  request.victim = &chara;
  // When the attacker is gone, the victim stands in, so the request still names an actor.
  request.attacker = attacker ? attacker : &chara;
  request.effectKind = static_cast<std::uint16_t>(record.hitEffectKind);
  request.impactSoundKind = static_cast<std::uint16_t>(record.hitEffectParam);
  request.flags = record.hitFlags;
  request.soundsOnPlayer = attacker && attacker->hasActorFlag(ActorBase::kActorPlayer) ? 1 : 0;
  service->addHitEffect(request);
}

}  // namespace

// ---- Repeated hits ------------------------------------------------------------------------------------

void MultiHitTimer::init(std::int32_t count) {
  // Counts the hits still to come, without the one that started the state; zero or a negative
  // count means none.
  remaining = count;
  interval = kInterval;
  active = false;
  freezeLeft = 0.0f;
  speedsSaved = false;
}

void MultiHitTimer::tick(ActorMajor& chara, std::uint32_t label, float dt) {
  // The countdown rests during a freeze, so the gap between two hits is the interval plus the
  // freeze.
  if (remaining <= 0 || active) return;
  interval -= dt;
  // A frame without time (hit-stop) never deals the hit.
  if (interval > 0.0f || !(dt > 0.0f)) return;
  active = true;
  // Speeds are saved only while no saved set is waiting to be restored; a second save during a
  // freeze would store the zeros that update writes.
  if (!speedsSaved) {
    if (AnimatedModel* model = chara.getModel(-1)) {
      for (std::int32_t i = 0; i < kLayerCount; ++i) savedSpeeds[i] = model->getMotionSpeed(kLayers[i]);
    }
    speedsSaved = true;
  }
  freezeLeft = kFreeze;
  chara.startSpin();
  // Starts from the full interval and drops any overshoot, so one long frame deals one hit, not
  // several.
  interval = kInterval;
  if (label != 0) {
    if (MotionCommandRuntime* runtime = chara.getMotionCommand()) runtime->playById(label, 0, true, false);
  }
  --remaining;
  if (remaining < 0) remaining = 0;
  const DamageRecord& record = chara.getDamageRecord();
  // The record may outlive its attacker, so the handle is tested before use.
  ActorBase* attacker = record.attacker.isAlive() ? record.attacker.get<ActorBase>() : nullptr;
  replayHitEffect(chara, attacker);
  // The attacker counts the repeated hit: a character itself, a shot
  // through the character that launched it.
  if (attacker && (attacker->getClassBits() & ActorBase::kClassShot)) {
    const HitActorOps* ops = HitActorOps::get();
    attacker = ops ? ops->shotLauncher(*attacker) : nullptr;
  }
  if (attacker && (attacker->getClassBits() & ActorBase::kClassMajor)) {
    static_cast<ActorMajor*>(attacker)->countHit(record.hitFlags);
  }
}

bool MultiHitTimer::update(ActorMajor& chara, float dt) {
  if (!active) return false;
  AnimatedModel* model = chara.getModel(-1);
  if (model) {
    // Written on each frozen frame, so that a speed set in between, such as by the motion tick has
    // just started, is overridden.
    for (std::int32_t layer : kLayers) model->setMotionSpeed(layer, 0.0f);
  }
  freezeLeft -= dt;
  // The frame that ends the freeze still returns true; the state's own step resumes on the next
  // one.
  if (freezeLeft <= 0.0f) {
    active = false;
    restore(chara);
  }
  chara.stepSpin(dt);
  chara.frameMovement() = math::Vector4{};
  return true;
}

void MultiHitTimer::restore(ActorMajor& chara) {
  // Makes a second call harmless: update restores at the end of a freeze, and exitCommon calls
  // this again for a state left in the middle of one.
  if (!speedsSaved) return;
  if (AnimatedModel* model = chara.getModel(-1)) {
    for (std::int32_t i = 0; i < kLayerCount; ++i) model->setMotionSpeed(kLayers[i], savedSpeeds[i]);
  }
  speedsSaved = false;
}

// ---- Damage states ------------------------------------------------------------------------------------

DamageStateBase::DamageStateBase(ActorMajor* owner, const char* name, std::uint32_t id) : StateBase(owner, name, id) {}

// The cast is unchecked; it holds because the constructor accepts only an ActorMajor as owner.
ActorMajor& DamageStateBase::chara() const { return *static_cast<ActorMajor*>(owner_); }

// Stricter than a live handle: a paused, inactive, absent or defeated attacker gives null too. The
// answer can change between frames, and the raw pointer keeps nothing alive, so ask again rather
// than store it.
ActorBase* DamageStateBase::validAttacker(const ovn::WeakHandle& attacker) {
  if (!attacker.isAlive()) return nullptr;
  auto* actor = attacker.get<ActorBase>();
  if (!actor || !actor->isActorActive() || actor->isPaused() || !actor->isPresent()) return nullptr;
  if (actor->getActorFlags() & ActorBase::kActorDefeated) return nullptr;
  return actor;
}

bool DamageStateBase::isValidAttacker(const ovn::WeakHandle& attacker) { return validAttacker(attacker) != nullptr; }

void DamageStateBase::enterCommon(bool damageFlag) {
  ActorMajor& c = chara();
  c.setActionMode(kActionKindDamage);
  c.onDamageStateEnter();
  if (damageFlag) c.setDamageFlag();
  const CharaMoveCollision* body = c.getMoveCollision();
  // Has to be read before takeOff or setSwitches changes the switch, or exitCommon would put back
  // the flight's setting. A character without a move collision counts as having gravity on.
  savedGravityOn_ = body ? body->isGravityOn() : true;
}

math::Vector4 DamageStateBase::scaleKnock(const math::Vector4& velocity) const {
  math::Vector4 v = velocity;
  // Changes v in place, so the caller's velocity stays as it was.
  chara().scaleKnockBack(v, chara().getDamageRecord().useCommonScale);
  v.w = 0.0f;
  return v;
}

math::Vector4 DamageStateBase::rotateKnock(const math::Vector4& velocity) const {
  ActorMajor& c = chara();
  const math::Vector4 angles{c.randomYawOffset(), c.getDamageRecord().knockYaw, 0.0f, 0.0f};
  // A pure rotation: the direction changes and the speed stays.
  math::Vector4 v = math::transform3x3(velocity, math::makeRotationFromAngles(angles));
  v.w = 0.0f;
  return v;
}

bool DamageStateBase::isEnemy(const ActorBase& actor) { return (actor.getClassBits() & ActorBase::kClassEnemy) != 0; }

bool DamageStateBase::isDead(const ActorBase& actor) {
  return (actor.getActorFlags() & ActorBase::kActorDefeated) != 0;
}

bool DamageStateBase::isAirborne(const ActorBase& actor) {
  return (actor.getActorFlags() & ActorBase::kActorAirborne) != 0;
}

void DamageStateBase::stopExtraLayers(ActorMajor& chara) {
  if (AnimatedModel* model = chara.getModel(-1)) {
    for (std::int32_t layer = kExtraLayerFirst; layer <= kExtraLayerLast; ++layer) model->stopMotion(layer);
  }
}

bool DamageStateBase::holdForMotionLock(ActorMajor& chara) {
  constexpr std::uint32_t kMotionLock = 0x40000000u | 0x80000000u;
  // Either of the two bits is enough to hold the character.
  if (!(chara.getFlags4() & kMotionLock)) return false;
  chara.frameMovement() = math::Vector4{};
  return true;
}

// Makes the weight usable as a divisor: zero, negative, infinite and not-a-number weights all
// become 1.
float DamageStateBase::weightOf(const ActorMajor& chara) {
  const float given = chara.getWeight();
  return given > 0.0f && std::isfinite(given) ? given : 1.0f;
}

math::Vector4 DamageStateBase::launchKnock(const math::Vector4& velocity) const {
  const math::Vector4 knock = scaleKnock(velocity);
  // The negated comparison also catches a not-a-number length, which fails every comparison. No
  // random offset is drawn for a zero knock.
  if (!(knock.x * knock.x + knock.y * knock.y + knock.z * knock.z > 0.0f)) return math::Vector4{};
  const float weight = weightOf(chara());
  // A scaled knock of (0, 6, 8) with weight 2 becomes (0, 3, 4) before it is turned.
  return rotateKnock(math::Vector4{knock.x / weight, knock.y / weight, knock.z / weight, 0.0f});
}

// Turns the body's own gravity and ground snap off and returns the pull as a vector for the caller
// to apply instead. A down vector of (0, -1, 0) and a damage gravity of 10 give (0, -10, 0). Call
// it after enterCommon, which saves the gravity switch.
math::Vector4 DamageStateBase::takeOff() {
  ActorMajor& c = chara();
  setSightActive(c, false);
  c.addActorFlags(ActorBase::kActorAirborne);
  setSwitches(c, false, false);
  math::Vector4 gravity = c.getDownVector() * c.getDamageGravity();
  gravity.w = 0.0f;
  return gravity;
}

bool DamageStateBase::holdFrame(MultiHitTimer& timer, std::uint32_t label, float dt) {
  ActorMajor& c = chara();
  // Tested first, so a motion lock also stops the countdown to the next hit.
  if (holdForMotionLock(c)) return true;
  timer.tick(c, label, dt);
  // Follows tick in the same frame, so a hit that starts a freeze holds this very frame.
  return timer.update(c, dt);
}

void DamageStateBase::startFlight(FallStuckCheck& check, bool motionAtSpeedOne) {
  ActorMajor& c = chara();
  if (motionAtSpeedOne) {
    if (AnimatedModel* model = c.getModel(-1)) model->setMotionSpeed(0, 1.0f);
  }
  c.addFlags2(kAirborneDamageFlag);
  check.start(c.getPosition().y);
}

bool DamageStateBase::fallStep(FallStuckCheck& check, float velocityY, float dt) {
  ActorMajor& c = chara();
  const float height = c.getPosition().y;
  CharaMoveCollision* body = c.getMoveCollision();
  // True once per fall: snap is still off on the way up and is switched on at the first downward
  // step.
  if (body && !body->isSnapOn() && velocityY < 0.0f) {
    // The move collision probes for the ground and lands the character.
    body->setSnapOn(true);
    // Restarts the check from the height where the fall begins, so the rise doesn't count.
    check.start(height);
  }
  return check.step(velocityY, dt, height);
}

bool DamageStateBase::isGrounded(float depth) const {
  const ActorMajor& c = chara();
  // The flag alone settles it for a character not in the air; no probe is made.
  if (!isAirborne(c)) return true;
  float height = 0.0f;
  const math::Vector4& position = c.getPosition();
  // True when the ground is level with or above the position. At height 1.0, ground at 0.9 is
  // still below and gives false; finding no ground gives false as well.
  return probeGroundHeight(c.getAreaId(), position, 0.0f, depth, height, false) && position.y - height <= 0.0f;
}

void DamageStateBase::downOnGround() {
  ActorMajor& c = chara();
  c.onFootEvent(ovn::crc32String("DOWN"), false);
  standUpright(c);
  // Replaces the movement left from the fall with a small lift.
  c.frameMovement() = math::Vector4{0.0f, kLandLift, 0.0f, 0.0f};
  c.setCollisionEnabled(true);
  setSwitches(c, true, false);
  c.removeActorFlags(ActorBase::kActorAirborne);
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->playByName("DOWN", kLaterMode, true, false);
}

// The lighter form of downOnGround: it leaves the airborne flag, the collision and the frame
// movement alone and starts no motion, so those stay with the caller.
void DamageStateBase::downEnemy(bool gravityOn) {
  ActorMajor& c = chara();
  c.onFootEvent(ovn::crc32String("DOWN"), false);
  standUpright(c);
  setSwitches(c, gravityOn, false);
}

void DamageStateBase::playLanding() {
  ActorMajor& c = chara();
  MotionCommandRuntime* runtime = c.getMotionCommand();
  // Falls back to idle without a runtime or when the landing motion doesn't start, so the
  // character isn't left in the flight motion.
  if (!runtime || !runtime->playByName("FLOATDAMAGE_LANDING", kLaterMode, true, false)) c.resetToIdle(false);
}

void DamageStateBase::enterAirborne(bool damageFlag, MultiHitTimer& timer) {
  enterCommon(damageFlag);
  ActorMajor& c = chara();
  c.addFlags2(kAirborneDamageFlag);
  // The first hit has already landed, so a hit count of 3 leaves 2 repeats, and 0 or 1 leaves
  // none.
  timer.init(c.getDamageRecord().hitCount - 1);
}

void DamageStateBase::exitAirborne(std::uint32_t nextId, MultiHitTimer& timer, std::uint32_t flags2, bool gravityOn) {
  ActorMajor& c = chara();
  // Runs before setSwitches because it puts the saved gravity back; the caller's gravityOn then
  // has the last word.
  exitCommon(nextId, &timer);
  // Only the bits the caller names are cleared, so kAirborneDamageFlag from enterAirborne has to
  // be among them to go.
  c.removeFlags2(flags2);
  setSwitches(c, gravityOn, false);
  setSightActive(c, true);
}

void DamageStateBase::standUpright(ActorMajor& chara) {
  math::Vector4 rotation = chara.getRotation();
  // Clears the tilt and keeps the y angle, so the character still faces the same way.
  rotation.x = 0.0f;
  rotation.z = 0.0f;
  chara.setRotation(rotation);
}

void DamageStateBase::setSightActive(ActorMajor& chara, bool on) {
  // Other characters are left untouched, so callers need not test the class.
  if (!(chara.getClassBits() & ActorBase::kClassHero)) return;
  if (CharaSightControl* sight = chara.getSightControl(-1)) sight->setActive(on);
}

void DamageStateBase::setSwitches(ActorMajor& chara, bool gravity, bool snap) {
  if (CharaMoveCollision* body = chara.getMoveCollision()) {
    body->setGravityOn(gravity);
    body->setSnapOn(snap);
  }
}

void DamageStateBase::exitCommon(std::uint32_t nextId, MultiHitTimer* timer) {
  ActorMajor& c = chara();
  // Ends a freeze cut short by the exit; otherwise the layers would stay at speed 0 in the next
  // state.
  if (timer) timer->restore(c);
  if (carried_) {
    // Asks only whether the attacker still exists, not validAttacker, so a paused or defeated one
    // lets go of the character too.
    if (ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr) {
      attacker->releaseCaughtActor(&c);
    }
    carried_ = false;
  }
  c.clearDamageFlag();
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->stop(kStopMode, false, 0);
  stopExtraLayers(c);
  c.onDamageStateExit(nextId);
  c.removeActorFlags(kHeldFlag);
  // Undoes the flight's gravity switch with the value enterCommon saved.
  if (CharaMoveCollision* body = c.getMoveCollision()) body->setGravityOn(savedGravityOn_);
}

}  // namespace vask
