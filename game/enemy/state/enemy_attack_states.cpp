/*
 * Moves enemies through their attacks: a plain attack, a counter, a jump, a homing rush and a
 * sniper's aimed shot. Each enter sets the attacking mode and starts a motion; update waits for
 * that motion's end and, in the longer attacks, walks a phase counter whose next motions come from
 * the attack's COMMAND parameters. A follow-up motion that cannot play sends the enemy back to
 * idle. Each exit stops the motion and, where the state changed collision switches, the look or
 * the sight effect, puts them back, because an attack can be left in any phase.
 */
#include "game/enemy/state/enemy_attack_states.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/kind/actor_sniper.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace math = ovn::math;
using math::Vector4;
namespace {

constexpr float kAttackStatesPi = 3.14159265358979f;
constexpr float kDegree = kAttackStatesPi / 180.0f;
constexpr std::int32_t kAttackStatesStopMode = 1;
// The homing rush takes the wanted direction at once beyond this angle.
const float kHomingBlendCos = std::cos(10.0f * kDegree);
// The sniper snaps to its wanted yaw within 2 degrees, keeps its turning
// side beyond 40, and limits its shot to 10 degrees around its head's pitch.
const float kSnapCos = std::cos(2.0f * kDegree);
const float kKeepSideCos = std::cos(40.0f * kDegree);
constexpr float kPitchLimit = 10.0f * kDegree;
// Within 8 of its target (or of its leader) a sniper faces the target (or
// faces as its leader does).
constexpr float kNearSq = 64.0f;
constexpr float kMuzzleAhead = 0.5f;
constexpr float kMuzzleHeight = 1.75f;
// The head looks this far above the aim point.
constexpr float kLookRaise = 1.2f;
constexpr float kSightReleaseSeconds = 0.5f;
// The unit's sniper values.
constexpr std::int32_t kSightDelay = 0;
constexpr std::int32_t kFireTime = 1;
// An index like the two above; the value behind it is in degrees, which aim turns into radians and
// multiplies by dt.
constexpr std::int32_t kTurnRate = 2;
// The unit option that holds the snipers' aim.
constexpr std::int32_t kOptionHoldAim = 11;
// flags4: set by the sniper's motion event while it must not turn.
constexpr std::uint32_t kAimLocked = 0x1;
// The effect flag that hides an effect.
constexpr std::uint32_t kAttackStatesEffectHidden = 0x4;
// The element for which sniperShotName gives the poison shot; showSight picks a separate sight
// effect for it.
constexpr std::int32_t kPoisonElement = 3;

std::uint32_t key(const char* name) { return ovn::crc32String(name); }

// False without a runtime as well as for an id that does not play, so callers have a single
// failure to handle.
bool playId(MotionCommandRuntime* commands, std::uint32_t id) {
  return commands && commands->playById(id, kAttackStatesStopMode, true, false);
}

// The sequence the current attack's integer parameter names (id 0 when it
// has none, which a set rarely holds).
std::uint32_t sequenceOf(const Actor_EnemyBase& e, const char* name) {
  return static_cast<std::uint32_t>(e.getAttackIntParam(key(name)));
}

bool hasTarget(Actor_EnemyBase& e) {
  ovn::WeakHandle target;
  return e.getTarget(target);
}

// The enemy's valid own target and the point the targeting aims at.
bool targetPoint(Actor_EnemyBase& e, Vector4& point) {
  ovn::WeakHandle target;
  // On failure the point stays as it was, so callers must test the result before they use it.
  if (!e.getTarget(target)) return false;
  point = EnemyManager::getTargetPosition(e, target, false);
  return true;
}

// (x, 0, z) of v scaled to length 1; zero stays zero.
Vector4 unitHorizontal(const Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  // Negated so that a NaN length gives zero as well.
  if (!(length > 0.0f)) return Vector4{};
  return Vector4{v.x / length, 0.0f, v.z / length, 0.0f};
}

Vector4 attackStatesForwardOfYaw(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }
// The inverse of attackStatesForwardOfYaw: (0, 0, 1) gives 0 and (1, 0, 0) gives 90 degrees.
float yawOf(const Vector4& v) { return std::atan2(v.x, v.z); }
// The pitch of v as the rotation angles count it (positive looks down).
float pitchOf(const Vector4& v) {
  Vector4 d{v.x, v.y, v.z, 0.0f};
  // A zero vector has no direction to convert and counts as level.
  if (!(v.x * v.x + v.y * v.y + v.z * v.z > 0.0f)) return 0.0f;
  math::directionToAngles(d);
  return d.x;
}

void attackStatesSetYaw(Actor_EnemyBase& e, float yaw) {
  Vector4 rotation = e.getRotation();
  // Wrapped because aim adds a step on each update and the angle would otherwise keep growing.
  rotation.y = wrapAngle(yaw);
  e.setRotation(rotation);
}

// The move collision's ground contact (its gravity) and landing check (its
// ground snap).
void setGroundContact(Actor_EnemyBase& e, bool on) {
  if (CharaMoveCollision* body = e.getMoveCollision()) body->setGravityOn(on);
}
bool isLandingCheckOn(const Actor_EnemyBase& e) {
  const CharaMoveCollision* body = e.getMoveCollision();
  return body && body->isSnapOn();
}
// Where the move collision has the enemy; the enemy's position without one.
Vector4 bodyPosition(const Actor_EnemyBase& e) {
  const CharaMoveCollision* body = e.getMoveCollision();
  const Vector4* resolved = body ? body->getResolvedPosition() : nullptr;
  return resolved ? *resolved : e.getPosition();
}

ovn::EffectManager* effects() { return ovn::EffectManager::getInstance(); }


}  // namespace

void echoEnemyAttack(const Actor_EnemyBase& e) {
  // A dash stands for an unknown command, a missing unit or an empty name. The loop has no break,
  // so the last command with the current id gives the name.
  const char* command = "-";
  for (const AttackCommand* candidate : e.currentAttackCommands()) {
    if (candidate && candidate->id == e.getCurrentAttackId()) command = candidate->name;
  }
  const EnemyUnitBase* unit = e.getUnit();
  const char* name = unit && unit->getName() && unit->getName()[0] ? unit->getName() : "-";
  echoStep("enemy: %s attacks, %s", name, command);
}

// ---- 14: attack -------------------------------------------------------------------------------------

State_EnemyBase_Attack::State_EnemyBase_Attack(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_ATTACK", STATE_ENEMY_BASE_ATTACK) {}

void State_EnemyBase_Attack::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassAttacking);
  // Needs a target as well as a playable motion; if either is lacking, no attack is echoed.
  if (!hasTarget(e) || !playId(runtime(), e.getCurrentAttackId())) {
    e.returnToIdle();
    return;
  }
  echoEnemyAttack(e);
}

void State_EnemyBase_Attack::update(float) {
  if (isLabelFinished()) setFinished(true);
}

void State_EnemyBase_Attack::exit(std::uint32_t) {
  stopRuntime();
  Actor_EnemyBase& e = enemy();
  // A counter state still on when the attack is cut short would otherwise outlast it.
  if (e.isInCounterState()) e.endCounterState();
}

// ---- 17: counter ------------------------------------------------------------------------------------

State_EnemyBase_Counter::State_EnemyBase_Counter(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_COUNTER", STATE_ENEMY_BASE_COUNTER) {}

// Plays by sequence name, so it asks for neither a target nor the current attack's id.
void State_EnemyBase_Counter::enter(std::int32_t) {
  enemy().setActionMode(kEnemyClassAttacking);
  playOrWait("COUNTER_ATTACK");
}

void State_EnemyBase_Counter::update(float) {
  if (isLabelFinished()) setFinished(true);
}

void State_EnemyBase_Counter::exit(std::uint32_t) { stopRuntime(); }

// ---- 18: jump attack --------------------------------------------------------------------------------

State_EnemyBase_JumpAttack::State_EnemyBase_JumpAttack(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_ATTACK", STATE_ENEMY_BASE_JUMP_ATTACK) {}

// Phase 0 is the opening motion, 1 the rise, 2 the fall and 3 the landing motion. Direction and
// speed are fixed here, so the leap does not follow a target that moves.
void State_EnemyBase_JumpAttack::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassAttacking);
  e.addActorFlags(Actor_EnemyBase::kMovingFlag);
  position_ = e.getPosition();
  phase_ = 0;
  const Vector4 forward = e.getForward();
  const float advance = e.getAttackFloatParam(key("ADV_SPEED"));
  // ADV_SPEED goes along the facing, UP_SPEED straight up. With 10 up against a gravity of 20 the
  // rise would last 0.5 and reach a height of about 2.5.
  velocity_ = Vector4{forward.x * advance, e.getAttackFloatParam(key("UP_SPEED")), forward.z * advance, 0.0f};
  // The fall pulls along the actor's gravity, straight down.
  fall_ = Vector4{0.0f, -e.getFallGravity(), 0.0f, 0.0f};
  if (!playId(runtime(), e.getCurrentAttackId())) {
    e.returnToIdle();
    return;
  }
  echoEnemyAttack(e);
}

// Sets finished on failure, so the state still ends where update ignores the result, at COMMAND3
// and COMMAND4.
bool State_EnemyBase_JumpAttack::playNext(const char* name) {
  Actor_EnemyBase& e = enemy();
  if (playId(runtime(), sequenceOf(e, name))) return true;
  e.returnToIdle();
  setFinished(true);
  return false;
}

void State_EnemyBase_JumpAttack::update(float dt) {
  Actor_EnemyBase& e = enemy();
  if (phase_ == 0) {
    // Once COMMAND2 plays, the code runs on into the flight step, so the enemy leaves the ground
    // in this same update.
    if (!isLabelFinished() || !playNext("COMMAND2")) return;
    // The collision body's own gravity would otherwise pull against the arc computed below.
    setGroundContact(e, false);
    phase_ = 1;
  }
  if (phase_ == 3) {
    if (isLabelFinished()) setFinished(true);
    return;
  }
  // The flight: across from where the body stands, up along the arc.
  const Vector4 body = bodyPosition(e);
  // x and z start from where collision left the body, so a wall holds the leap back sideways,
  // while y follows the arc alone. Position moves before the velocity changes: at 10 up, gravity
  // 20 and dt 0.1, y gains 1.0 and the speed then drops to 8.
  position_ = Vector4{body.x + velocity_.x * dt, position_.y + velocity_.y * dt, body.z + velocity_.z * dt, 0.0f};
  e.setPosition(position_);
  velocity_ = velocity_ + fall_ * dt;
  if (phase_ == 1) {
    // The landing check waits for the top of the arc; switched on during the rise, it could hold
    // the enemy to the ground it is leaving.
    if (velocity_.y > 0.0f) return;
    if (!isLandingCheckOn(e)) e.setMoveCollisionSwitch(true);
    phase_ = 2;
    playNext("COMMAND3");
  } else if (!e.hasActorFlag(ActorBase::kActorAirborne)) {
    // Reached at the earliest one update after the top of the arc, so the landing check has been
    // on before the airborne flag is believed.
    e.setMoveCollisionSwitch(false);
    setGroundContact(e, true);
    phase_ = 3;
    playNext("COMMAND4");
  }
}

void State_EnemyBase_JumpAttack::exit(std::uint32_t) {
  stopRuntime();
  Actor_EnemyBase& e = enemy();
  // After a normal landing both calls have been made already. They matter when the state is left
  // in mid-air, where gravity would otherwise stay off.
  e.setMoveCollisionSwitch(false);
  setGroundContact(e, true);
  e.removeActorFlags(Actor_EnemyBase::kMovingFlag);
}

// ---- 19: homing attack ------------------------------------------------------------------------------

State_EnemyBase_HomingAttack::State_EnemyBase_HomingAttack(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_HOMING_ATTACK", STATE_ENEMY_BASE_HOMING_ATTACK) {}

// Phase 0 lines up with the target, 1 is the rush and 2 the closing motion.
void State_EnemyBase_HomingAttack::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassAttacking);
  phase_ = 0;
  moveTime_ = 0.0f;
  direction_ = e.getForward();
  if (!hasTarget(e) || !playId(runtime(), e.getCurrentAttackId())) {
    e.returnToIdle();
    return;
  }
  echoEnemyAttack(e);
}

void State_EnemyBase_HomingAttack::update(float dt) {
  Actor_EnemyBase& e = enemy();
  if (phase_ == 0) {
    ovn::WeakHandle target;
    if (e.getTarget(target)) {
      const ActorBase* actor = target.get<ActorBase>();
      // Refreshed until the opening motion ends, so the rush starts toward the target's latest
      // place. The length does not matter, as home scales it to 1.
      direction_ = actor->getPosition() - e.getPosition();
    } else {
      direction_ = e.getForward();
    }
    if (!isLabelFinished()) return;
    if (!playId(runtime(), sequenceOf(e, "COMMAND2"))) {
      e.returnToIdle();
      return;
    }
    moveTime_ = e.getAttackFloatParam(key("MOVE_TIME"));
    phase_ = 1;
  } else if (phase_ == 1) {
    home(dt);
    if (!isLabelFinished()) return;
    // The time is tested only when the rush motion ends, so the rush lasts whole loops: a
    // MOVE_TIME of 1.0 with a motion of 0.4 ends at about 1.2.
    if (moveTime_ <= 0.0f) {
      if (!playId(runtime(), sequenceOf(e, "COMMAND3"))) {
        e.returnToIdle();
        return;
      }
      phase_ = 2;
    } else if (!playId(runtime(), sequenceOf(e, "COMMAND2"))) {
      e.returnToIdle();
    }
  } else if (isLabelFinished()) {
    setFinished(true);
  }
}

void State_EnemyBase_HomingAttack::home(float dt) {
  Actor_EnemyBase& e = enemy();
  // The rush lasts its time whether or not the target is still there (a
  // rush that lost its target would otherwise loop for ever).
  moveTime_ -= dt;
  Vector4 aim;
  if (!targetPoint(e, aim)) return;
  const float rate = e.getAttackFloatParam(key("HOMING_RATE"));
  // In this mode the enemy is only turned; direction_ and the displacement are left alone.
  if (e.getAttackFlagParam(key("HOMING_BY_ANGLE"))) {
    e.turnTowards(dt, aim, rate);
    return;
  }
  const Vector4 wanted = unitHorizontal(aim - e.getPosition());
  const Vector4 current = unitHorizontal(direction_);
  const float dot = wanted.x * current.x + wanted.z * current.z;
  // Beyond 10 degrees the wanted direction replaces the old one; within, a share of it is mixed
  // in. At 8 degrees apart and a rate of 0.5 the direction turns by about 2.7 degrees. A target
  // straight above gives zero, and so no displacement in this update.
  const Vector4 turned = dot < kHomingBlendCos ? wanted : unitHorizontal(current + wanted * rate);
  direction_ = turned * e.getRunSpeed();
  // direction_ now has the run speed as its length and a y of 0, so the rush stays level.
  e.knockDisplacement() = Vector4{direction_.x * dt, direction_.y * dt, direction_.z * dt, 0.0f};
}

void State_EnemyBase_HomingAttack::exit(std::uint32_t) { stopRuntime(); }

// ---- 14 of the snipers: aimed shot ------------------------------------------------------------------

const char* sniperShotName(std::int32_t shotElement) {
  switch (shotElement) {
    case 1: return "enemy_SNIPER_SHOT_FIRE";
    case 2: return "enemy_SNIPER_SHOT_ICE";
    case 3: return "enemy_SNIPER_SHOT_POISON";
    case 4: return "enemy_SNIPER_SHOT_THUNDER";
    case 5: return "enemy_SNIPER_SHOT_STONE";
    case 6: case 7: case 8: case 9: case 10: return "enemy_SNIPER_SHOT_STUN";
    default: return "enemy_SNIPER_SHOT_NORMAL";
  }
}

namespace {

std::int32_t shotElementOf(const Actor_EnemyBase& e) {
  // An enemy that is not an Actor_Sniper counts as element 0 and fires the normal shot.
  const auto* sniper = dynamic_cast<const Actor_Sniper*>(&e);
  return sniper ? sniper->getShotElement() : 0;
}

}  // namespace

State_EnemySniper_Attack::State_EnemySniper_Attack(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_SNIPER_ATTACK", STATE_ENEMY_BASE_ATTACK) {}

void State_EnemySniper_Attack::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassAttacking);
  phase_ = 0;
  aimTime_ = 0.0f;
  turnSide_ = -1;
  ovn::WeakHandle target;
  // Asks for the unit's target, whereas update needs the enemy's own and gives up without it.
  if (!e.getUnitTarget(target) || !playId(runtime(), e.getCurrentAttackId())) e.returnToIdle();
}

void State_EnemySniper_Attack::giveUp() {
  enemy().returnToIdle();
  setFinished(true);
}

// Phase 0 plays the opening motion, 1 aims until the fire time, 2 starts the firing motion and
// shoots in a single update, and 3 waits for that motion to end.
void State_EnemySniper_Attack::update(float dt) {
  Actor_EnemyBase& e = enemy();
  const EnemyUnitBase* unit = e.getUnit();
  if (!unit) return;
  if (sightEffect_ != 0) {
    if (ovn::EffectManager* manager = effects()) {
      const std::int32_t id = static_cast<std::int32_t>(sightEffect_);
      // The sight is hidden rather than stopped while the sniper is not awake and engaged, so it
      // can reappear without being started again.
      if (e.isAwakeAndEngaged() && e.isEngaged()) {
        manager->clearFlags(e.effectOwner(), id, kAttackStatesEffectHidden);
      } else {
        manager->setFlags(e.effectOwner(), id, kAttackStatesEffectHidden);
      }
    }
  }
  if (!hasTarget(e)) {
    giveUp();
    return;
  }
  // With the option set the sniper neither turns nor moves its head, yet it still fires on time.
  const bool aiming = !unit->hasOptionBit(kOptionHoldAim);
  if (phase_ == 0) {
    if (aiming) aim(dt);
    if (!isLabelFinished()) return;
    if (!playId(runtime(), sequenceOf(e, "COMMAND2"))) {
      giveUp();
      return;
    }
    aimTime_ = 0.0f;
    phase_ = 1;
  } else if (phase_ == 1) {
    if (aiming) aim(dt);
    aimTime_ += dt;
    // A failed showSight leaves sightEffect_ at 0, so it is tried again on the next update. With a
    // delay of 0.5 and a fire time of 2 the sight shows for about 1.5.
    if (aimTime_ > unit->getKindFloat(kSightDelay) && sightEffect_ == 0) showSight();
    if (aimTime_ > unit->getKindFloat(kFireTime)) {
      stopSight();
      phase_ = 2;
    }
  } else if (phase_ == 2) {
    if (aiming) aim(dt);
    if (!playId(runtime(), sequenceOf(e, "COMMAND3"))) {
      giveUp();
      return;
    }
    fire();
    phase_ = 3;
    e.releaseLookAt(kSightReleaseSeconds);
    looking_ = 0;
  } else if (isLabelFinished()) {
    setFinished(true);
  }
}

void State_EnemySniper_Attack::aim(float dt) {
  Actor_EnemyBase& e = enemy();
  if (e.getFlags4() & kAimLocked) return;
  Vector4 point;
  if (!targetPoint(e, point)) return;
  const Vector4 a = point - e.getPosition();
  const float yaw = e.getRotation().y;
  float wanted = yaw;
  const Actor_EnemyBase* leader = e.getUnit() ? e.getUnit()->getLeader() : nullptr;
  // A leader, or a sniper close to its target, faces the target. Of the others, one near its
  // leader copies the leader's yaw and one farther off faces the target; without a leader the yaw
  // stays as it is.
  if (a.x * a.x + a.y * a.y + a.z * a.z < kNearSq || e.isUnitLeader()) {
    wanted = yawOf(a);
  } else if (leader) {
    const Vector4 apart = leader->getPosition() - e.getPosition();
    wanted = apart.x * apart.x + apart.y * apart.y + apart.z * apart.z < kNearSq ? leader->getRotation().y : yawOf(a);
  }

  const Vector4 current = attackStatesForwardOfYaw(yaw);
  const Vector4 toward = attackStatesForwardOfYaw(wanted);
  const float dot = current.x * toward.x + current.z * toward.z;
  // Setting the yaw outright this close ends the turn exactly on the goal instead of stepping back
  // and forth over it.
  if (dot > kSnapCos) {
    attackStatesSetYaw(e, wanted);
  } else {
    // The unit exists here because update returns early without one. A rate of 90 with a dt of
    // 1/60 gives a step of 1.5 degrees.
    const float step = e.getUnit()->getKindFloat(kTurnRate) * kDegree * dt;
    // The side is chosen anew while the sniper is within 40 degrees of its
    // wanted facing; beyond, it keeps turning the way it began.
    if (dot > kKeepSideCos || turnSide_ == -1) {
      // This is the sine of yaw minus wanted yaw. At yaw 30 and wanted 0 degrees it is 0.5, so
      // side 0 is chosen and the yaw falls.
      const float crossY = toward.z * current.x - toward.x * current.z;
      turnSide_ = crossY > 0.0f ? 0 : 1;
    }
    attackStatesSetYaw(e, turnSide_ == 0 ? yaw - step : yaw + step);
  }

  // The head follows only a steep target. That also shifts what fire can reach, as the shot's
  // pitch is limited around the head's.
  if (std::fabs(pitchOf(a)) > kPitchLimit) {
    if (CharaSightControl* sight = e.getSightControl(-1)) {
      e.startLookAtPosition(sight->followRate_, ActorSimpleModel::kLookPosition,
                            Vector4{point.x, point.y + kLookRaise, point.z, 0.0f}, 0);
    }
    if (!looking_) {
      ovn::WeakHandle target;
      e.getTarget(target);
      // Handed over once per look, while the look position above is renewed on each call;
      // releasing the look clears looking_ again.
      if (auto* sniper = dynamic_cast<Actor_Sniper*>(&e)) sniper->lookAtTarget(target);
      looking_ = 1;
    }
  } else {
    e.releaseLookAt(kSightReleaseSeconds);
    looking_ = 0;
  }
}

void State_EnemySniper_Attack::showSight() {
  Actor_EnemyBase& e = enemy();
  if (ovn::EffectManager* manager = effects()) manager->stop(e.effectOwner(), 0, false);
  const char* name = shotElementOf(e) == kPoisonElement ? kPoisonSightEffect : kSightEffect;
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(name, found) || !found.container) return;
  const std::int32_t id = found.container->playForActor(static_cast<std::uint32_t>(found.index), &e, e.getModel(-1),
                                                        0, static_cast<std::uint32_t>(e.getEffectFlags()), 1.0f);
  // 0 stands for no effect throughout this state, so an id of 0 or less is stored as 0.
  sightEffect_ = id > 0 ? static_cast<std::uint32_t>(id) : 0u;
}

void State_EnemySniper_Attack::stopSight() {
  // Runs at the fire time and again from exit, so a second call must do nothing.
  if (sightEffect_ == 0) return;
  if (ovn::EffectManager* manager = effects()) {
    manager->stop(enemy().effectOwner(), static_cast<std::int32_t>(sightEffect_), false);
  }
  sightEffect_ = 0;
}

void State_EnemySniper_Attack::fire() {
  Actor_EnemyBase& e = enemy();
  const float yaw = e.getRotation().y;
  muzzle_ = e.getPosition() + attackStatesForwardOfYaw(yaw) * kMuzzleAhead;
  ovn::WeakHandle target;
  // The result needs no test, as update found a target earlier in the same call.
  e.getTarget(target);
  const Vector4 point = EnemyManager::getTargetPosition(e, target, false);
  // Up or down toward the aim point, along the sniper's own facing, and no
  // steeper than 10 degrees from where its head looks.
  float pitch = pitchOf(point - muzzle_);
  float reference = 0.0f;
  if (const CharaSightControl* sight = e.getSightControl(-1)) reference = sight->getAngles().x;
  // With the head at 12 degrees, a target at 25 is shot at with 22. Without a sight control the
  // range is -10 to 10.
  if (pitch > reference + kPitchLimit) pitch = reference + kPitchLimit;
  if (pitch < reference - kPitchLimit) pitch = reference - kPitchLimit;
  const Vector4 angles{pitch, yaw, 0.0f, 0.0f};
  // The shot's direction is the z axis turned by the same angles the launch gets, so the two
  // agree.
  shotDirection_ = math::clearW(math::transform3x3(math::vectorUnitZ(), math::makeRotationFromAngles(angles)));

  ShotLaunchParam request;
  request.shotId = ovn::crc32String(sniperShotName(shotElementOf(e)));
  request.owner.assign(e.getSelfHandle());
  request.hitMask = e.getHostileTeams();
  // The height is added for the launch only; muzzle_ keeps the sniper's own height, and the pitch
  // was measured from there.
  request.position = Vector4{muzzle_.x, muzzle_.y + kMuzzleHeight, muzzle_.z, muzzle_.w};
  request.rotation = angles;
  // The current attack's four shot-launch values.
  request.hitFloat4 = e.getFloat154();
  request.hitFloat6 = e.getFloat152();
  request.hitByte2 = static_cast<std::int8_t>(e.getValue158());
  request.alignmentId = static_cast<std::int16_t>(e.getValue160());
  request.launch();
}

void State_EnemySniper_Attack::exit(std::uint32_t) {
  stopRuntime();
  Actor_EnemyBase& e = enemy();
  // The head looks ahead again, also when the attack ends early.
  e.releaseLookAt(kSightReleaseSeconds);
  looking_ = 0;
  stopSight();
  // A lock left by an interrupted motion would make aim return at once in the next attack.
  e.removeFlags4(kAimLocked);
  turnSide_ = -1;
}

}  // namespace vask
