/*
 * Moves and turns the robot boss while it attacks, charges, jumps, walks or lies down, paced by
 * its motion labels. Motion events reach the current state's listener through
 * dispatchBossRoboMotionEvent; the listener mostly records switches and values, and the state's
 * update turns them into yaw changes and steps added to the enemy's displacement. Each enter sets
 * the phase or step counter back and starts a motion, and the updates move on when that motion's
 * label finishes. The work blocks outlive a single run of a state, so a value that enter doesn't
 * reset carries over to the next run.
 */
#include "game/enemy/state/boss_robo_states.h"
#include "game/enemy/state/enemy_attack_states.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kBossRoboStatesPi = 3.14159265358979f;
// Degrees to radians: a script's 45 becomes about 0.785.
constexpr float kDegrees = 2.0f * kBossRoboStatesPi / 360.0f;
constexpr float kFramesPerSecond = 30.0f;
constexpr std::int32_t kStopMode = 1;
// The move-collision groups a strike may switch off (events 713 and 714).
constexpr std::int32_t kMoveGroupLeft = 2;
constexpr std::int32_t kMoveGroupRight = 3;
// The jump stops moving this near its destination (0.35 units).
constexpr float kJumpArriveSq = 0.1225f;
constexpr const char* kChargeGlow = "xb_ch701_act_205_00";

// The motion command's value of the event; a value that is not a finite
// number counts as 0, so a bad script cannot put the boss out of the world.
std::int32_t eventInt(const Actor_EnemyBase& actor) { return actor.getMotionCommandValueA(); }
float eventFloat(const Actor_EnemyBase& actor) {
  const float value = actor.getMotionCommandValueB();
  return std::isfinite(value) ? value : 0.0f;
}

// The handle is weak, so the target is looked up again on each call and the pointer is not kept
// from one frame to the next. Callers have to check for null.
ActorBase* targetOf(Actor_EnemyBase& e) {
  ovn::WeakHandle handle;
  return e.getTarget(handle) ? handle.get<ActorBase>() : nullptr;
}

// A yaw that is no number (a script's huge rate) leaves the facing as it
// was.
void setYaw(Actor_EnemyBase& e, float yaw) {
  if (!std::isfinite(yaw)) return;
  Vector4 rotation = e.getRotation();
  rotation.y = wrapAngle(yaw);
  e.setRotation(rotation);
}

// Yaw 0 faces +z and a yaw of pi / 2 faces +x, so raising the yaw turns from z toward x.
Vector4 forwardOfYaw(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

// (x, 0, z) of to - from.
Vector4 groundOffset(const Vector4& from, const Vector4& to) { return Vector4{to.x - from.x, 0.0f, to.z - from.z, 0.0f}; }
float lengthOf(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float bossRoboStatesLengthSq(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
Vector4 bossRoboStatesScaled(const Vector4& v, float k) { return Vector4{v.x * k, v.y * k, v.z * k, 0.0f}; }
// v scaled to length 1; zero stays zero.
Vector4 normalised(const Vector4& v) {
  const float length = lengthOf(v);
  return length > 0.0f ? bossRoboStatesScaled(v, 1.0f / length) : Vector4{};
}

// The target inside range on the ground plane and, when angle is given,
// within it either way of the facing.
bool targetWithin(Actor_EnemyBase& e, float range, const float* angle) {
  ActorBase* target = targetOf(e);
  if (!target) return false;
  const Vector4 offset = groundOffset(e.getPosition(), target->getPosition());
  // Compares squares to save the root: a range of 55 tests against 3025. Written as a negated <=,
  // so a distance that is not a number counts as out of range.
  if (!(bossRoboStatesLengthSq(offset) <= range * range)) return false;
  return !angle || std::fabs(signedAngleToTarget(e.getPosition(), e.getRotation().y, target->getPosition())) <= *angle;
}

// The attached effect name under slot, on the current model.
void playSlotEffect(Actor_EnemyBase& e, const char* name, std::int32_t slot) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  // The slot is the effect's key: the second form's charge plays its glow under kSlotCharge and
  // names the same slot again to stop it.
  request.key = static_cast<std::uint32_t>(slot);
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  e.playAttachedEffect(request);
}

}  // namespace

// ---- The listener ---------------------------------------------------------------------------

BossRoboMotionListener::~BossRoboMotionListener() = default;

// Values are only stored here. Offset, limit and frames are read once, when turnStep next sees
// turnInit, so 703 and 704 may follow 702 as long as they arrive before that step; later ones wait
// for the next 702.
void BossRoboMotionListener::onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) {
  switch (event) {
    case kBossEventTurnStart:
      turnActive = 1;
      // A 702 during a running turn starts over from the yaw reached so far, because turnStep
      // takes the start yaw anew.
      turnInit = 1;
      turnFrames = eventInt(actor);
      break;
    case kBossEventTurnOffset: turnOffset = eventFloat(actor) * kDegrees; break;
    case kBossEventTurnLimit: turnLimit = eventFloat(actor) * kDegrees; break;
    case kBossEventTrackRate: trackRate = eventFloat(actor); break;
    case kBossEventTrackOn:
      trackActive = 1;
      trackSign = eventInt(actor);
      break;
    case kBossEventTrackOff: trackActive = 0; break;
    default: break;
  }
}

// Only the switches are cleared. The turn's offset, limit and frames and the tracking's rate and
// side keep their last values unless a listener's restoreDefaults sets them.
void BossRoboMotionListener::resetParams() {
  turnActive = 0;
  turnInit = 0;
  trackActive = 0;
  fixedOrigin = 0;
  restoreDefaults();
}

void BossRoboMotionListener::turnStep(Actor_EnemyBase& actor, float dt) {
  AnimatedModel* model = actor.getModel(-1);
  if (!model) return;
  if (turnInit) {
    turnInit = 0;
    float speed = model->getMotionSpeed(0);
    // The speed divides the duration below, so 0 has to become 1.
    if (speed == 0.0f) speed = 1.0f;
    turnElapsed = 0.0f;
    // 15 frames last 0.5 s at motion speed 1 and 0.25 s at speed 2, which keeps the turn in step
    // with the animation.
    turnDuration = static_cast<float>(turnFrames) / kFramesPerSecond / speed;
    turnStartYaw = actor.getRotation().y;
    ActorBase* target = turnLimit != 0.0f ? targetOf(actor) : nullptr;
    if (target) {
      // The angle is measured from the yaw with the offset already added, then clamped, then the
      // offset is put back. With offset 30 and limit 20 degrees, a target 40 degrees from the
      // start yaw gives 10 + 30 = 40 and is faced exactly; one at 80 gives 50, cut to 20, so the
      // turn is 50.
      const float toTarget = signedAngleToTarget(actor.getPosition(), turnOffset + turnStartYaw, target->getPosition());
      const float limit = std::fabs(turnLimit);
      turnAmount = (toTarget > limit ? limit : (toTarget < -limit ? -limit : toTarget)) + turnOffset;
    } else {
      turnAmount = turnOffset;
    }
  }
  if (!turnActive) return;
  if (turnDuration > 0.0f && turnElapsed <= turnDuration) {
    // The factor (1 - cos) / 2 runs from 0 through 0.5 at half time to 1, so the turn starts and
    // ends gently. The yaw is computed from the start yaw, not added to the current one, so it
    // overwrites yaw changes made by others since the last frame.
    setYaw(actor, turnStartYaw + turnAmount * (1.0f - std::cos(kBossRoboStatesPi * turnElapsed / turnDuration)) / 2.0f);
    turnElapsed += dt;
  } else {
    // The last frame rarely lands on the duration itself: finish the turn
    // where it was meant to end.
    if (turnDuration > 0.0f) setYaw(actor, turnStartYaw + turnAmount);
    // A turn of 0 frames comes straight here and ends without touching the yaw.
    turnActive = 0;
  }
}

void BossRoboMotionListener::trackStep(Actor_EnemyBase& actor) {
  if (!trackActive || !actor.getModel(-1)) return;
  ActorBase* target = targetOf(actor);
  if (!target) return;
  const float yaw = actor.getRotation().y;
  const float d = signedAngleToTarget(actor.getPosition(), yaw, target->getPosition());
  // With rate 0.1 and the target 40 degrees off, the yaw moves 4 degrees, then 3.6 of the
  // remaining 36, so it closes in ever more slowly. With a side given, a target on the other side
  // leaves the yaw alone.
  if (trackSign == 0 || (trackSign > 0) == (d >= 0.0f)) setYaw(actor, yaw + d * trackRate);
}

// ---- What the states share ------------------------------------------------------------------

Actor_BossRobo* BossRoboState::boss() const { return dynamic_cast<Actor_BossRobo*>(&enemy()); }

ActorBase* BossRoboState::target() const { return targetOf(enemy()); }

// On false, returnToIdle has already been called, so the attack's and the charges' enters return
// at once, before they play a motion or reset their work.
bool BossRoboState::enterAttack() {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassAttacking);
  if (target()) return true;
  e.returnToIdle();
  return false;
}

void BossRoboState::exitAttack() {
  stopRuntime();
  Actor_EnemyBase& e = enemy();
  if (e.isInCounterState()) e.endCounterState();
  // A strike can be cut short between its script's switching a group off and on again, so both
  // groups come back on here whatever was switched. A body of another kind, or none, is skipped.
  if (auto* body = dynamic_cast<CharaMoveCollisionMulti*>(e.getMoveCollision())) {
    body->setTagOn(true, kMoveGroupLeft);
    body->setTagOn(true, kMoveGroupRight);
  }
}

float BossRoboState::motionSpeed() const {
  AnimatedModel* model = enemy().getModel(-1);
  const float speed = model ? model->getMotionSpeed(0) : 1.0f;
  // Callers divide by this, so it must not be 0.
  return speed == 0.0f ? 1.0f : speed;
}

// Steps add up in the displacement and the position itself is not written here. The check covers
// position plus all that has gathered so far, but only the new step is dropped.
void BossRoboState::moveBy(const Vector4& step) const {
  Vector4& displacement = enemy().knockDisplacement();
  const Vector4 moved{displacement.x + step.x, displacement.y + step.y, displacement.z + step.z, 0.0f};
  const Vector4& at = enemy().getPosition();
  // A move the numbers cannot hold (a script's huge speed) is dropped.
  if (!std::isfinite(at.x + moved.x) || !std::isfinite(at.y + moved.y) || !std::isfinite(at.z + moved.z)) return;
  displacement = Vector4{moved.x, moved.y, moved.z, displacement.w};
}

bool dispatchBossRoboMotionEvent(Actor_EnemyBase& actor, std::int32_t event) {
  const std::uint32_t id = actor.getCurrentStateId();
  // The range test relies on the ids 64 to 68 being consecutive; a state with an id outside it
  // needs its own term here to receive events. The walk is left out, as it has no listener.
  const bool listens = id == STATE_BOSSROBO_JUMP || id == STATE_BOSSROBO_ATTACK || id == STATE_BOSSROBO_DOWN ||
                       (id >= STATE_BOSSROBO_V1_ATTACK_6 && id <= STATE_BOSSROBO_V2_ATTACK_4);
  if (!listens) return false;
  // The id is only a number, so the cast makes sure that the state really is one of the boss's
  // before its listener is asked for.
  auto* state = dynamic_cast<BossRoboState*>(actor.getCurrentState());
  BossRoboMotionListener* listener = state ? state->getListener() : nullptr;
  if (!listener) return false;
  listener->onMotionEvent(event, actor);
  // True means that a listener was given the event, even if it ignored it, as the plain attack's
  // does with 711.
  return true;
}

// ---- 14: attack -----------------------------------------------------------------------------

State_BossRobo_Attack::State_BossRobo_Attack(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_Attack", STATE_BOSSROBO_ATTACK) {}

void State_BossRobo_Attack::enter(std::int32_t) {
  if (!enterAttack()) return;
  MotionCommandRuntime* commands = runtime();
  // Without a runtime or a playable motion there would be no label to wait for, so the attack is
  // given up at once.
  if (!commands || !commands->playById(enemy().getCurrentAttackId(), kStopMode, true, false)) {
    enemy().returnToIdle();
    return;
  }
  work_.listener.resetParams();
  echoEnemyAttack(enemy());
}

void State_BossRobo_Attack::update(float dt) {
  Actor_EnemyBase& e = enemy();
  work_.listener.turnStep(e, dt);
  // Tracking comes after the turn here, so its change lands on top of the eased yaw for this
  // frame; the next turn step sets the yaw from its start again.
  work_.listener.trackStep(e);
  if (isLabelFinished()) setFinished(true);
}

void State_BossRobo_Attack::exit(std::uint32_t) { exitAttack(); }

// ---- 66: the first form's charge ------------------------------------------------------------

void BossRoboChargeListener::onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) {
  switch (event) {
    case kBossEventLeapStart:
      leapActive = 1;
      // The listener only asks for the leap; direction and speed are worked out in the state's
      // update, once phase 2 is reached. A 705 that arrives during the loops therefore waits,
      // unless 706 cancels it.
      leapInit = 1;
      leapFrames = eventInt(actor);
      break;
    case kBossEventLeapStop: leapActive = 0; break;
    case kBossEventValue: {
      const float value = eventFloat(actor);
      // The meaning goes by order of arrival: 711 with 6, 40 and 30 sets speed 6, range 40 and an
      // angle of 30 degrees (about 0.52). To change only the angle, a script must send all three.
      // The count stops at 3, so further values are ignored.
      if (valueCount == 0) {
        chargeSpeed = value;
      } else if (valueCount == 1) {
        endRange = value;
      } else if (valueCount == 2) {
        endAngle = value * kDegrees;
      }
      if (valueCount < 3) ++valueCount;
      break;
    }
    default: BossRoboMotionListener::onMotionEvent(event, actor); break;
  }
}

void BossRoboChargeListener::restoreDefaults() {
  chargeSpeed = kChargeSpeed;
  leapFrames = kLeapFrames;
  endRange = kEndRange;
  endAngle = kEndAngleDegrees * kDegrees;
  leapActive = 0;
  leapInit = 0;
  valueCount = 0;
}

State_BossRobo_v1_Attack8::State_BossRobo_v1_Attack8(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_v1_Attack8", STATE_BOSSROBO_ATTACK8) {
  // endAngle starts as 0 in the listener; the reset gives it its default of 45 degrees in radians
  // before the first enter.
  work_.listener.resetParams();
}

void State_BossRobo_v1_Attack8::enter(std::int32_t) {
  if (!enterAttack()) return;
  work_.phase = 0;
  work_.loops = ovn::randomRange(1, 2);
  work_.leapSpeed = 0.0f;
  work_.hasGoal = 0;
  if (!playOrWait("ATTACK_8_start")) return;
  work_.listener.resetParams();
}

void State_BossRobo_v1_Attack8::update(float dt) {
  Actor_EnemyBase& e = enemy();
  BossRoboChargeListener& listener = work_.listener;
  listener.trackStep(e);
  // The turn comes after tracking here, so while a turn runs its yaw replaces what tracking did
  // this frame.
  listener.turnStep(e, dt);
  switch (work_.phase) {
    case 0:
      if (isLabelFinished()) {
        play("ATTACK_8_loop");
        work_.phase = 1;
      }
      break;
    case 1:
      // The yaw is read again every frame, so turning or tracking during the loops bends the path
      // of the charge.
      moveBy(bossRoboStatesScaled(forwardOfYaw(e.getRotation().y), listener.chargeSpeed * dt));
      if (isLabelFinished()) endLoops();
      break;
    case 2:
      if (listener.leapActive) {
        if (listener.leapInit) {
          startLeap();
          listener.leapInit = 0;
        }
        moveBy(bossRoboStatesScaled(work_.leapDirection, work_.leapSpeed * dt));
      }
      if (isLabelFinished()) {
        work_.phase = 4;
        setFinished(true);
      }
      break;
    case 3:
      if (isLabelFinished()) {
        work_.phase = 4;
        setFinished(true);
      }
      break;
    default: setFinished(true); break;
  }
}

void State_BossRobo_v1_Attack8::endLoops() {
  // Counts loops that have finished: with 2, the first end leaves 1 and plays the loop again, the
  // second leaves 0 and picks the ending.
  if (--work_.loops > 0) {
    play("ATTACK_8_loop");
    return;
  }
  const BossRoboChargeListener& listener = work_.listener;
  // Range and angle are read at this moment, so a script's 711 values count only if they arrive
  // before the last loop ends.
  if (targetWithin(enemy(), listener.endRange, &listener.endAngle)) {
    play("ATTACK_8_end");
    work_.phase = 2;
  } else {
    play("ATTACK_8_cancel");
    work_.phase = 3;
  }
  if (Actor_BossRobo* b = boss()) b->stopEffectSlot(Actor_BossRobo::kSlotCharge);
}

void State_BossRobo_v1_Attack8::startLeap() {
  Actor_EnemyBase& e = enemy();
  ActorBase* t = target();
  // Without a target nothing is set; a first leap then keeps the speed 0 from enter and stays in
  // place.
  if (!t) return;
  const Vector4 offset = groundOffset(e.getPosition(), t->getPosition());
  const float distance = lengthOf(offset);
  // Direction and length are fixed here, so the leap doesn't follow a target that moves
  // afterwards.
  work_.leapDirection = normalised(offset);
  // The leap goes past the target: at distance 40 and walk speed 5 it is 40 + 9 = 49 units long.
  const float length = distance + 1.8f * e.getWalkSpeed();
  Vector4 end = e.getPosition() + bossRoboStatesScaled(work_.leapDirection, length);
  end.w = 1.0f;
  e.setApproachPoint(end);
  e.addControlFlags(Actor_EnemyBase::kControlApproachPoint);
  work_.goal = end;
  work_.hasGoal = 1;
  work_.listener.leapActive = 1;
  // Keeps the division below away from 0; 46 frames are about 1.53 s at motion speed 1.
  const std::int32_t frames = work_.listener.leapFrames > 0 ? work_.listener.leapFrames : kDefaultLeapFrames;
  // 49 units in 30 frames take 1 s at motion speed 1, so 49 units a second; at speed 2 the time
  // halves and the speed doubles to 98.
  work_.leapSpeed = length / (static_cast<float>(frames) / kFramesPerSecond / motionSpeed());
}

void State_BossRobo_v1_Attack8::exit(std::uint32_t) { exitAttack(); }

// ---- 68: the second form's charge -----------------------------------------------------------

State_BossRobo_v2_Attack_4::State_BossRobo_v2_Attack_4(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_v2_Attack_4", STATE_BOSSROBO_V2_ATTACK_4) {}

void State_BossRobo_v2_Attack_4::enter(std::int32_t) {
  if (!enterAttack()) return;
  work_.phase = 0;
  work_.loops = ovn::randomRange(1, 3);
  if (!playOrWait("ATTACK_4_start")) return;
  // Played only once the start motion is running, so an enter that fails leaves no glow behind.
  playSlotEffect(enemy(), kChargeGlow, Actor_BossRobo::kSlotCharge);
  work_.chargeSpeed = kChargeSpeed;
  work_.listener.resetParams();
}

void State_BossRobo_v2_Attack_4::update(float dt) {
  Actor_EnemyBase& e = enemy();
  work_.listener.trackStep(e);
  work_.listener.turnStep(e, dt);
  switch (work_.phase) {
    case 0:
      if (isLabelFinished()) {
        play("ATTACK_4_loop");
        work_.phase = 1;
      }
      break;
    case 1:
      moveBy(bossRoboStatesScaled(forwardOfYaw(e.getRotation().y), work_.chargeSpeed * dt));
      if (!isLabelFinished()) break;
      if (--work_.loops > 0) {
        play("ATTACK_4_loop");
        break;
      }
      // Stops a turn or tracking begun during the loops, so the last motion holds its facing until
      // its own events ask for more.
      work_.listener.resetParams();
      // No angle is given, so unlike the first form's charge a target behind the boss also brings
      // the end strike. Both endings just play out, so they share phase 2.
      play(targetWithin(e, work_.endRange, nullptr) ? "ATTACK_4_end" : "ATTACK_4_cancel");
      if (Actor_BossRobo* b = boss()) b->stopEffectSlot(Actor_BossRobo::kSlotCharge);
      work_.phase = 2;
      break;
    case 2:
      if (isLabelFinished()) {
        work_.phase = 3;
        setFinished(true);
      }
      break;
    default: setFinished(true); break;
  }
}

void State_BossRobo_v2_Attack_4::exit(std::uint32_t) {
  exitAttack();
  // The loops may be left early, before the stop in update is reached; without this the glow would
  // stay on.
  if (Actor_BossRobo* b = boss()) b->stopEffectSlot(Actor_BossRobo::kSlotCharge);
}

// ---- 6: jump --------------------------------------------------------------------------------

void BossRoboJumpListener::onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) {
  if (event == kBossEventMoveStart) {
    movePhase = 1;
  } else if (event == kBossEventMoveStop) {
    movePhase = 3;
  } else {
    BossRoboMotionListener::onMotionEvent(event, actor);
  }
}

State_BossRobo_Jump::State_BossRobo_Jump(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_Jump", STATE_BOSSROBO_JUMP) {}

void State_BossRobo_Jump::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassMoving);
  work_.listener.resetParams();
  work_.step = 0;
  // resetParams doesn't know movePhase, so it is cleared by hand; a leftover 1 or 2 would move the
  // boss before the script's 700.
  work_.listener.movePhase = 0;
  work_.elapsed = 0.0f;
  if (!playOrWait("JUMP_1")) return;
  const float rise = kRiseSeconds / motionSpeed();
  // The speed is fixed from the distance at entry: 26 units in the 0.867 s rise give 30 units a
  // second. The controller must have set destination and rotationChange before the state is
  // entered.
  work_.speed = lengthOf(work_.destination - e.getPosition()) / rise;
  work_.turnRate = work_.rotationChange.y / rise;
}

void State_BossRobo_Jump::update(float dt) {
  Actor_EnemyBase& e = enemy();
  work_.elapsed += dt;
  const std::int32_t movePhase = work_.listener.movePhase;
  if (movePhase == 1 || movePhase == 2) {
    const Vector4 offset = work_.destination - e.getPosition();
    if (bossRoboStatesLengthSq(offset) > kJumpArriveSq) {
      // Never past the destination.
      const float remaining = lengthOf(offset);
      const float step = work_.speed * dt;
      moveBy(bossRoboStatesScaled(normalised(offset), step < remaining ? step : remaining));
    }
    // The turn sits outside the distance check, so it goes on while the move phase lasts, even
    // when the boss is already close enough to stop moving.
    setYaw(e, e.getRotation().y + work_.turnRate * dt);
  }
  if (work_.step == 0) {
    if (isLabelFinished()) {
      play("JUMP_2");
      // The landing moves even if 701 stopped the rise or 700 never came; another 701 during
      // JUMP_2 stops it again.
      work_.listener.movePhase = 2;
      work_.step = 1;
    }
  } else if (isLabelFinished()) {
    setFinished(true);
  }
}

void State_BossRobo_Jump::exit(std::uint32_t) { stopRuntime(); }

// ---- 4: walk --------------------------------------------------------------------------------

State_BossRobo_Walk::State_BossRobo_Walk(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_Walk", STATE_BOSSROBO_WALK) {}

void State_BossRobo_Walk::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassMoving);
  work_.step = 0;
  work_.speed = e.getMoveSpeed();
  work_.elapsed = 0.0f;
  work_.turnRate = kTurnRate;
  playOrWait("WALK_start");
}

void State_BossRobo_Walk::update(float dt) {
  Actor_EnemyBase& e = enemy();
  // When the target is lost, the goal stays where it was last seen and the walk carries on to that
  // point.
  if (ActorBase* t = target()) work_.goal = t->getPosition();
  if (work_.step == 0 || work_.step == 1) {
    const float angle = signedAngleToTarget(e.getPosition(), e.getRotation().y, work_.goal);
    // At 30 frames a second this is about 0.033 radians, or 1.9 degrees, a frame; a smaller angle
    // is taken whole, so the yaw doesn't swing past the goal.
    const float limit = work_.turnRate * dt;
    setYaw(e, e.getRotation().y + (angle > limit ? limit : (angle < -limit ? -limit : angle)));
  }
  switch (work_.step) {
    case 0:
      if (isLabelFinished()) {
        play("WALK_loop");
        work_.step = 1;
      }
      break;
    case 1: {
      // The step goes straight to the goal, not along the facing, so the boss may drift sideways
      // until it has turned. Height is left out of the step.
      moveBy(bossRoboStatesScaled(normalised(groundOffset(e.getPosition(), work_.goal)), work_.speed * dt));
      work_.elapsed += dt;
      // Height does count in this distance (784 is 28 squared), so a goal far above or below may
      // end the walk only by time. The time covers the loop alone, not WALK_start.
      if (bossRoboStatesLengthSq(work_.goal - e.getPosition()) < kArriveSq || work_.elapsed > kMaxSeconds) {
        play("WALK_end");
        work_.step = 2;
      } else if (isLabelFinished()) {
        play("WALK_loop");
      }
      break;
    }
    case 2:
      if (isLabelFinished()) {
        work_.step = 3;
        setFinished(true);
      }
      break;
    default: setFinished(true); break;
  }
}

void State_BossRobo_Walk::exit(std::uint32_t) { stopRuntime(); }

// ---- 36: down -------------------------------------------------------------------------------

void BossRoboDownListener::onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) {
  if (event == kBossEventArm) {
    armEvent = eventInt(actor);
  } else {
    BossRoboMotionListener::onMotionEvent(event, actor);
  }
}

State_BossRobo_Down::State_BossRobo_Down(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_Down", STATE_BOSSROBO_DOWN) {}

const char* State_BossRobo_Down::motionOf(std::int32_t kind, std::int32_t which) {
  static const char* const kMotions[3][3] = {{"DOWN_L_start", "DOWN_L_loop", "DOWN_L_end"},
                                             {"DOWN_R_start", "DOWN_R_loop", "DOWN_R_end"},
                                             {"DOWN_start", "DOWN_loop", "DOWN_end"}};
  if (kind < 0 || kind > 2 || which < 0 || which > 2) return nullptr;
  return kMotions[kind][which];
}

void State_BossRobo_Down::playMotion(std::int32_t which) {
  // An unknown kind plays nothing, but the phases still move on.
  if (const char* label = motionOf(work_.downKind, which)) play(label);
}

void State_BossRobo_Down::enter(std::int32_t) {
  enemy().setActionMode(kEnemyClassDown);
  work_.listener.resetParams();
  work_.phase = 0;
  work_.timer = 0.0f;
  if (work_.restart) {
    const Progress& saved = work_.saved;
    work_.extendPending = saved.extendPending;
    work_.extendDone = saved.extendDone;
    work_.listener.armEvent = saved.armEvent;
    work_.ended = saved.ended;
    work_.armDetached = saved.armDetached;
    work_.timer = saved.timer;
    // A restarted down goes straight to the lying loop; the fall was already shown.
    playMotion(1);
    // Leaving the state put the first form's arm back on, so the next update is asked to detach it
    // again; for a centre down the request is dropped there.
    work_.listener.armEvent = 1;
    return;
  }
  // A new down: what the last one did is over (its extension, its end and
  // its arm), so this one can be lengthened once in its turn.
  work_.extendPending = 0;
  work_.extendDone = 0;
  work_.ended = 0;
  work_.armDetached = 0;
  // Not covered by resetParams; a leftover event would move an arm at the start of the new down.
  work_.listener.armEvent = 0;
  playMotion(0);
}

void State_BossRobo_Down::detachArm(Actor_BossRobo& b, bool detach) {
  // Anything but 0 counts as the right arm, so callers must rule out the centre kind first.
  const bool left = work_.downKind == 0;
  const std::int32_t arm = left ? Actor_BossRobo::kLeftArm : Actor_BossRobo::kRightArm;
  b.setArmCollision(arm, !detach);
  b.stopEffectSlot(left ? Actor_BossRobo::kSlotLeftArm : Actor_BossRobo::kSlotRightArm);
  b.playPartEffect(left ? (detach ? 6 : 7) : (detach ? 10 : 11));
  // Tells exit whether an arm still has to be put back.
  work_.armDetached = detach ? 1 : 0;
}

void State_BossRobo_Down::update(float dt) {
  Actor_EnemyBase& e = enemy();
  // Without a runtime no label could ever finish, and the boss would lie there for good.
  if (!runtime()) {
    setFinished(true);
    return;
  }
  Actor_BossRobo* b = boss();
  // Taken before the phases, so a script can detach or re-attach in any of them. The event is
  // cleared once handled, so its effects play once.
  if (b && b->isFirstForm() && work_.listener.armEvent != 0) {
    const std::int32_t arm = work_.listener.armEvent;
    if ((work_.downKind == 0 || work_.downKind == 1) && (arm == 1 || arm == 2)) detachArm(*b, arm == 1);
    work_.listener.armEvent = 0;
  }
  switch (work_.phase) {
    case 0:
      // The flag lives from enter to this first update, which skips the wait for a label because
      // the loop is already playing.
      if (work_.restart) {
        work_.restart = 0;
        work_.phase = 1;
      } else if (isLabelFinished()) {
        playMotion(1);
        work_.phase = 1;
      }
      break;
    case 1: {
      if (work_.hpGate) {
        const CharaStatus* status = e.getStatus();
        const float maxHp = status ? status->getMaxHp() : 0.0f;
        const float ratio = maxHp > 0.0f ? status->getHp() / maxHp : 0.0f;
        // With a gate of 0.3 and 1000 health, the timer waits until health is at 300 or less. Once
        // open, the gate stays open even if health rises again. A missing status or a maximum of 0
        // counts as ratio 0.
        if (ratio > work_.hpGateRatio) break;
        work_.hpGate = 0;
      }
      const EnemyManager* enemies = EnemyManager::getInstance();
      // A freeze holds both the timer and a pending extension until it ends.
      if (!enemies || enemies->isFrozen()) break;
      // With a duration of 8 s, an extension taken at 5 s starts the count over, for 13 s in all.
      // extendDone turns down a second one in the same down.
      if (work_.extendPending && !work_.extendDone) {
        work_.timer = 0.0f;
        work_.extendPending = 0;
        work_.extendDone = 1;
      }
      work_.timer += dt;
      if (work_.timer >= work_.duration) {
        work_.phase = 2;
        playMotion(2);
        if (b) b->recover();
        // Set as soon as the boss starts getting up, so leaving during that motion saves no
        // progress to resume.
        work_.ended = 1;
      }
      break;
    }
    case 2:
      if (isLabelFinished()) setFinished(true);
      break;
    default: setFinished(true); break;
  }
}

void State_BossRobo_Down::exit(std::uint32_t) {
  Actor_BossRobo* b = boss();
  if (b && b->isFirstForm()) {
    AnimatedModel* model = b->getModel(-1);
    // Both arms are restored whatever the kind, so the next state starts with both collisions on.
    for (const std::int32_t arm : {Actor_BossRobo::kLeftArm, Actor_BossRobo::kRightArm}) {
      b->setArmCollision(arm, true);
      if (model) {
        model->model().setVisibilitySwitchByName(
            arm == Actor_BossRobo::kLeftArm ? "SET_L_forearm_break" : "SET_R_forearm_break", true);
      }
      // Applies the look the boss already holds once more, after the visibility switch above.
      b->setArmLook(arm, b->armLook(arm));
    }
    if (work_.armDetached && (work_.downKind == 0 || work_.downKind == 1)) detachArm(*b, false);
    work_.armDetached = 0;
  }
  // Runs after the arm is put back, so for the first form the saved armDetached is 0; that is why
  // a restart asks for the detach itself. The timer is kept as it stands: 4 s of 10 leave 6 to go.
  if (!work_.ended) {
    work_.saved = Progress{work_.extendPending, work_.extendDone, work_.listener.armEvent,
                           work_.ended,         work_.armDetached, work_.timer};
  }
}

}  // namespace vask
