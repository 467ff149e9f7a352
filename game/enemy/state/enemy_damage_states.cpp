/*
 * Runs what an enemy does once a hit takes effect: flinching, lying down or dying, falling,
 * getting up and being repelled. registerEnemyDamageStates adds the state objects to an enemy and
 * swaps some classes by its kind. A state starts a labelled motion in enter, polls it in update,
 * then sends the enemy to idle or to a follow-up state and marks itself finished; exit stops the
 * motion. The flinch and the fall move the enemy through its knock displacement, while the
 * repelled state writes the position itself. The fall states share the enemy's fall-down-pending
 * flag and its ground contact switch, so their exit has to run for both to be restored.
 */
#include "game/enemy/state/enemy_damage_states.h"

#include <cfloat>
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/damage_record.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/damage/state/state_combo_damage.h"
#include "game/chara/damage/state/state_down_hold_damage.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "game/chara/damage/state/state_iron_maiden_damage.h"
#include "game/chara/damage/state/state_smash_damage.h"
#include "game/chara/damage/state/state_tornado_damage.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"

namespace vask {
namespace math = ovn::math;
namespace {

constexpr float kDamageStatesPi = 3.14159265358979f;
// 3 degrees in radians, about 0.0524.
constexpr float kKnockTurn = 3.0f * 2.0f * kDamageStatesPi / 360.0f;
// The knock deceleration per second when no enemy manager gives its tuning
// value 39.
constexpr float kDefaultKnockDeceleration = 10.0f;
constexpr std::int32_t kTuningKnockDeceleration = 39;
// The flinch plays from the label's start without blending.
constexpr std::int32_t kFlinchStopMode = 0;
// Registration tests 603 to 605 as one range, so a change to these numbers also changes which
// kinds get the plain event float.
constexpr std::int32_t kKindSpider = 603;
constexpr std::int32_t kDamageStatesKindSoulSword = 604;
constexpr std::int32_t kKindFlyer = 505;
constexpr std::int32_t kKindQueenDrone = 605;
// The ray filter of the ledge probes: the stage's ground and walls.
constexpr std::uint16_t kProbeFilter = 3;
// Height that must be lost between two updates before the enemy counts as falling; it filters out
// float noise while it hangs on a ledge.
constexpr float kNotDescending = 0.00001f;

// (x, 0, z) of v scaled to length 1; zero stays zero.
math::Vector4 damageStatesUnitHorizontal(const math::Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  // Written as a negated comparison so that a NaN length also gives zero instead of spreading
  // through the division.
  if (!(length > 0.0f)) return math::Vector4{};
  return math::Vector4{v.x / length, 0.0f, v.z / length, 0.0f};
}

// Squared and without height, so callers that only compare progress need no square root; compare
// it with a squared range or take the root first.
float damageStatesHorizontalDistanceSq(const math::Vector4& a, const math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// v turned by yaw about the vertical axis (w 0).
math::Vector4 turned(const math::Vector4& v, float yaw) {
  return math::clearW(math::transform3x3(v, math::makeRotationFromAngles(math::Vector4{0.0f, yaw, 0.0f, 0.0f})));
}

bool isDefeated(const Actor_EnemyBase& enemy) { return enemy.hasActorFlag(ActorBase::kActorDefeated); }
bool isAirborne(const Actor_EnemyBase& enemy) { return enemy.hasActorFlag(ActorBase::kActorAirborne); }

// The move collision's ground contact (its gravity switch).
void damageStatesSetGroundContact(Actor_EnemyBase& enemy, bool on) {
  // An enemy without a move collision is left alone, and hasGroundContact then reports false for
  // it.
  if (CharaMoveCollision* body = enemy.getMoveCollision()) body->setGravityOn(on);
}
bool hasGroundContact(const Actor_EnemyBase& enemy) {
  const CharaMoveCollision* body = enemy.getMoveCollision();
  return body && body->isGravityOn();
}

// Ground contact stays off while a fall-down is pending, else it comes back.
void followGround(Actor_EnemyBase& enemy) {
  // Called on every update of a fall, because the pending flag can change while the state runs.
  // Contact is switched back on only when it is off.
  if (enemy.getFlags3() & State_EnemyBase_FallDown::kFallDownPending) {
    damageStatesSetGroundContact(enemy, false);
  } else if (!hasGroundContact(enemy)) {
    damageStatesSetGroundContact(enemy, true);
  }
}

// Leaving a fall: a pending fall-down is over and the ground holds again.
void endPendingFall(Actor_EnemyBase& enemy) {
  // Without a pending fall the switch is left as it is, so leaving the state does not force ground
  // contact on an enemy that had none for another reason.
  if (!(enemy.getFlags3() & State_EnemyBase_FallDown::kFallDownPending)) return;
  enemy.removeFlags3(State_EnemyBase_FallDown::kFallDownPending);
  damageStatesSetGroundContact(enemy, true);
}

// The runtime knows its list by the CRC32 of the label, so the names are compared as hashes. No
// runtime counts as not current, which makes the callers try to start the label.
bool isCurrentLabel(const MotionCommandRuntime* runtime, const char* label) {
  return runtime && runtime->currentListId() == ovn::crc32String(label);
}

float knockDeceleration() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies ? enemies->getUnitParam().getFloat(kTuningKnockDeceleration) : kDefaultKnockDeceleration;
}

bool isEventStop() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isEventStop();
}

// The player actor as a character (null without one).
ActorMajor* playerCharacter() {
  const GameTask* game = GameTask::getInstance();
  if (!game) return nullptr;
  ovn::WeakHandle handle;
  game->getPlayerRef(handle);
  // The cast gives null when the player actor is not an ActorMajor, so callers need just one null
  // test.
  return dynamic_cast<ActorMajor*>(handle.get<ActorBase>());
}

// The state's work ends in the state of id.
void handOver(StateBase& state, Actor_EnemyBase& enemy, std::uint32_t id) {
  // Finishing the state does not choose a successor by itself; the change of state has to be asked
  // for as well.
  enemy.changeState(id, false, 0);
  state.setFinished(true);
}

template <class State>
void damageStatesAdd(Actor_EnemyBase& enemy, const char* tag) {
  // The tag goes to an operator new overload that takes a string, not to the state's constructor.
  enemy.addState(new (tag) State(&enemy));
}

}  // namespace

// ---- Registration -----------------------------------------------------------------------------------

void registerEnemyDamageStates(Actor_EnemyBase& enemy) {
  const std::int32_t kind = enemy.getCharaId();
  damageStatesAdd<State_EnemyBase_Damage>(enemy, "State_EnemyBase_Damage");
  damageStatesAdd<State_ComboDamage>(enemy, "State_ComboDamage");
  damageStatesAdd<State_FloatDamage>(enemy, "State_FloatDamage");
  damageStatesAdd<State_SuctionFloatDamage>(enemy, "State_SuctionFloatDamage");
  damageStatesAdd<State_SmashDamage>(enemy, "State_SmashDamage");
  // Kind 603 uses the down state's class under the down-damage id too, so it owns two separate
  // objects of that class, this one and the one added below under the plain down id.
  if (kind == kKindSpider) {
    enemy.addState(new ("State_EnemyBase_Down") State_EnemyBase_Down(&enemy, STATE_ENEMY_BASE_DOWN_DAMAGE));
  } else {
    damageStatesAdd<State_DOWNDamage>(enemy, "state_ToDown");
  }
  damageStatesAdd<State_HoldDamage>(enemy, "State_HoldDamage");
  damageStatesAdd<State_TornadoDamage>(enemy, "State_TornadoDamage");
  damageStatesAdd<State_HorTornadoDamage>(enemy, "State_HorTornadoDamage");
  enemy.addState(new ("State_EnemyBase_Down") State_EnemyBase_Down(&enemy, STATE_ENEMY_BASE_DOWN));
  if (kind == kKindQueenDrone) {
    damageStatesAdd<State_EnemyGenerator_FallDown>(enemy, "State_EnemyGenerator_FallDown");
  } else {
    damageStatesAdd<State_EnemyBase_FallDown>(enemy, "State_EnemyBase_FallDown");
  }
  damageStatesAdd<State_EnemyBase_Getup>(enemy, "State_EnemyBase_Getup");
  damageStatesAdd<State_EnemyBase_Repelled>(enemy, "State_EnemyBase_Repelled");
  damageStatesAdd<State_IronMaidenDamage>(enemy, "State_IronMaidenDamage");
  damageStatesAdd<State_Event_Damage>(enemy, "State_Event_Damage");
  damageStatesAdd<State_Event_Dead>(enemy, "State_Event_Dead");
  damageStatesAdd<State_Event_Spawn>(enemy, "State_Event_Spawn");
  // The big kinds have no float motion: their event float is the plain one.
  if (kind >= kKindSpider && kind <= kKindQueenDrone) {
    enemy.addState(new ("State_Event_Damage") State_Event_Damage(&enemy, kStateEventFloatDamage));
  } else {
    damageStatesAdd<State_Event_FloatDamage>(enemy, "State_Event_FloatDamage");
  }
  damageStatesAdd<State_Event_TornadoDamage>(enemy, "State_Event_TornadoDamage");
  damageStatesAdd<State_Event_SpiralDamage>(enemy, "State_Event_SpiralDamage");
}

// ---- 22: the flinch -----------------------------------------------------------------------------------

State_EnemyBase_Damage::State_EnemyBase_Damage(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_DAMAGE", STATE_ENEMY_BASE_DAMAGE) {}

// Picks the flinch by where the hit came from. angle is the unsigned angle between the enemy's
// facing and the source, in radians: 100 degrees (1.75) is not below pi/2 (1.57) and gives the
// back motion, while 30 degrees goes on to the sideways test.
const char* State_EnemyBase_Damage::labelFor(float angle, float sideways, float draw) {
  if (!(angle < kDamageStatesPi / 2.0f)) return "NORMAL_DAMAGEB";
  if (sideways > 0.0f) return "NORMAL_DAMAGER";
  if (sideways < 0.0f) return "NORMAL_DAMAGEL";
  // Reached when the hit has no sideways part. The caller draws from 0 to 2, so left and right
  // come up about equally often.
  return draw > 1.0f ? "NORMAL_DAMAGEL" : "NORMAL_DAMAGER";
}

// Order matters here: the label and the knock are both worked out from the damage record, which is
// cleared at the end.
void State_EnemyBase_Damage::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  DamageRecord& record = e.getDamageRecord();
  e.setActionMode(kEnemyClassDamaged);
  // Just the z part, the strength of the knock, is kept. The x part serves to choose the label and
  // the direction comes from the record's yaw.
  knockVelocity_ = record.knockVelocity;
  knockVelocity_.x = 0.0f;
  knockVelocity_.y = 0.0f;

  MotionCommandRuntime* commands = runtime();
  bool playing = false;
  if (commands) {
    // The sign is dropped because labelFor takes left and right from the knock's x value, not from
    // the angle.
    const float angle = std::fabs(signedAngleToTarget(e.getPosition(), e.getRotation().y, record.sourcePosition));
    const char* label = labelFor(angle, record.knockVelocity.x, ovn::randomFloatRange(0.0f, 2.0f));
    playing = commands->playByName(label, kFlinchStopMode, true, false);
  }
  // The rest still runs after a failed start, so the record is emptied in that case too.
  if (!playing) e.returnToIdle();

  // A reaction that holds its x axis knocks a little further round.
  float yaw = record.knockYaw;
  if (record.holdAxes & DamageRecord::kHoldX) yaw += kKnockTurn;
  // Turns the strength along z into a world direction: z 5 with a yaw of 90 degrees becomes a
  // speed of 5 along the x axis.
  knockVelocity_ = turned(math::Vector4{0.0f, 0.0f, knockVelocity_.z, 1.0f}, yaw);
  // The deceleration points along the knock and is subtracted in update. A knock of 5 with a
  // deceleration of 10 and a slide factor of 1 lasts 0.5 seconds; a factor of 2 halves that.
  const float slowing = knockDeceleration() * e.getSlideFactor();
  deceleration_ = damageStatesUnitHorizontal(knockVelocity_) * slowing;
  deceleration_.w = 0.0f;
  // Taken: the next hit brings its own.
  record.knockVelocity = math::Vector4{};
  record.holdOffset = math::Vector4{};
}

void State_EnemyBase_Damage::update(float dt) {
  Actor_EnemyBase& e = enemy();
  if (math::lengthSquared3(knockVelocity_).x != 0.0f) {
    // Moves by the speed from before this update's slowing. The state does not set the position;
    // it leaves the step in the enemy's knock displacement.
    e.knockDisplacement() = math::clearW(knockVelocity_ * dt);
    knockVelocity_ = math::clearW(knockVelocity_ - deceleration_ * dt);
    // Small speeds become exactly zero, which is what the test above looks for to end the slide.
    if (math::lengthSquared3(knockVelocity_).x < kStopSpeedSq) knockVelocity_ = math::Vector4{};
  }
  // The motion decides when the flinch ends, not the slide; a knock that is still moving is cut
  // off here.
  if (!isLabelFinished()) return;
  // A defeated enemy must not go idle: it gets ground contact back and goes down, where its death
  // plays.
  if (isDefeated(e)) {
    damageStatesSetGroundContact(e, true);
    e.changeState(STATE_ENEMY_BASE_DOWN_DAMAGE, false, 0);
  } else {
    e.returnToIdle();
  }
  setFinished(true);
}

void State_EnemyBase_Damage::exit(std::uint32_t) {
  stopRuntime();
  // Done on every way out, including when another hit interrupts the flinch.
  enemy().finishHeldShot();
}

// ---- 36 (and 24 of kind 603): down ------------------------------------------------------------------

State_EnemyBase_Down::State_EnemyBase_Down(Actor_EnemyBase* owner, std::uint32_t id)
    : EnemyState(owner, "STATE_ENEMY_BASE_DOWN", id) {}

void State_EnemyBase_Down::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassDown);
  // Phase 0 draws the death delay, 1 waits for it and 2 follows the playing motion. A living enemy
  // starts in 2 because DOWN_1 is started right here; only a defeated one with a runtime goes back
  // to 0.
  phase_ = 2;
  e.sendNetworkState();
  const bool defeated = isDefeated(e);
  if (!runtime()) {
    e.returnToIdle();
  } else if (defeated) {
    phase_ = 0;
  } else {
    playOrWait("DOWN_1");
  }
  // The flag is removed as well as added, so a living enemy that goes down never keeps one set
  // earlier.
  defeated ? e.addActorFlags(Actor_EnemyBase::kUntouchable) : e.removeActorFlags(Actor_EnemyBase::kUntouchable);
  DamageRecord& record = e.getDamageRecord();
  record.knockVelocity = math::Vector4{};
  record.holdOffset = math::Vector4{};
  // The push circles are laid out around this point and stay there even if the enemy moves while
  // it lies down.
  startPosition_ = e.getPosition();
}

void State_EnemyBase_Down::update(float dt) {
  Actor_EnemyBase& e = enemy();
  // Falls through to phase 1, so the new delay already loses this update's dt.
  if (phase_ == 0) {
    // Each defeated enemy draws its own delay, so several that go down together need not start
    // DEATH in step.
    deathDelay_ = ovn::randomFloatRange(0.0f, kDeathDelayMax);
    phase_ = 1;
  }
  if (phase_ == 1) {
    deathDelay_ -= dt;
    // Neither the end of the label nor the push is looked at while the delay runs.
    if (deathDelay_ > 0.0f) return;
    play("DEATH");
    phase_ = 2;
    // Phase 2 is already set, so this is reached once per stay in the state.
    launchPlantedBomb();
  }
  if (isLabelFinished()) {
    if (isDefeated(e)) {
      // Returning here keeps a defeated enemy from being handed to the get-up state below.
      e.requestRemoval(true);
      e.returnToIdle();
      return;
    }
    // Update goes on after the hand-over, so the player can still be pushed in this last update.
    handOver(*this, e, STATE_ENEMY_BASE_GETUP);
  }
  pushPlayerAway();
}

void State_EnemyBase_Down::launchPlantedBomb() {
  Actor_EnemyBase& e = enemy();
  if (!isDefeated(e) || !e.carriesPlantedBomb()) return;
  ActorMajor* player = playerCharacter();
  // Leaves the bomb planted, since it is cleared only after a launch.
  if (!player) return;
  ShotLaunchParam request;
  request.shotId = ovn::crc32String("AB_BOMB_ENEMY");
  // The shot belongs to the player and uses the player's hostile teams, so it hits what the player
  // could hit, with the dead enemy as its target and starting point.
  request.owner.assign(player->getSelfHandle());
  request.target.assign(e.getSelfHandle());
  request.position = e.getPosition();
  request.rotation = e.getRotation();
  request.hitMask = player->getHostileTeams();
  // The second float and the first integer of the shot-launch values.
  request.hitFloat6 = e.getBombValueA();
  request.hitByte2 = 2;
  request.launch();
  // The created shot does not take the second bomb value: the bomb shot
  // keeps none and no shot reads it.
  e.clearPlantedBomb();
}

void State_EnemyBase_Down::pushPlayerAway() {
  if (isEventStop()) return;
  ActorMajor* player = playerCharacter();
  if (!player) return;
  Actor_EnemyBase& e = enemy();
  AnimatedModel* model = e.getModel(-1);
  // Without a model the frame counts as 0, so only circles that start at frame 0 or earlier are
  // active.
  const float frame = model ? model->getMotionFrame(0) : 0.0f;
  const std::uint32_t count = e.downPositionCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t index = static_cast<std::int32_t>(i);
    // A circle becomes active when the motion reaches its start frame: one with start frame 20 is
    // skipped at frame 12 and tested from 20 on. It has no end frame.
    if (static_cast<float>(e.downStartFrame(index)) > frame) continue;
    // The offsets are stored relative to the enemy's facing, so they are turned by its yaw before
    // being added.
    const math::Vector4 point = startPosition_ + turned(e.downPosition(index), e.getRotation().y);
    const float range = e.downRange(index);
    // Height is ignored, so a player above or below the circle is pushed as well.
    if (std::sqrt(damageStatesHorizontalDistanceSq(player->getPosition(), point)) < range) {
      // The blast is given the enemy's start position, not the centre of the circle that was hit.
      // Returning after the first match gives at most one blast per update, even where circles
      // overlap.
      player->startBlast(startPosition_, kPushSpeed, kPushDeceleration, -1.0f);
      return;
    }
  }
}

void State_EnemyBase_Down::exit(std::uint32_t) { stopRuntime(); }

// ---- 35: fall down ------------------------------------------------------------------------------------

State_EnemyBase_FallDown::State_EnemyBase_FallDown(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_FALLDOWN", STATE_ENEMY_BASE_FALL_DOWN) {}

void State_EnemyBase_FallDown::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassDown);
  damageStatesSetGroundContact(e, true);
  // The largest float makes the first airborne update look like a fall, so no escape is searched
  // before a real height has been stored. The distance below does the same for the first escape
  // step, which then counts as headway and adds no lift.
  lastHeight_ = FLT_MAX;
  lastDistanceSq_ = FLT_MAX;
  escape_ = 0;
  lift_ = 0.0f;
  fallTime_ = 0.0f;
  landed_ = 0;
  playOrWait("FALLDOWN_ST");
}

void State_EnemyBase_FallDown::update(float dt) {
  if (!owner_) return;
  Actor_EnemyBase& e = enemy();
  // Must come before the airborne test, because a pending fall-down needs ground contact off
  // whichever branch follows.
  followGround(e);
  if (isAirborne(e)) {
    if (isDefeated(e)) {
      // A defeated enemy dies by way of the float damage in the air and by way of the down damage
      // on the ground.
      handOver(*this, e, STATE_ENEMY_BASE_FLOAT_DAMAGE);
      return;
    }
    updateAirborne(dt);
    return;
  }
  if (isDefeated(e)) {
    handOver(*this, e, STATE_ENEMY_BASE_DOWN_DAMAGE);
    return;
  }
  // The landing motion starts once per touchdown, and its end is tested from the next update on.
  // updateAirborne clears the mark, so an enemy that leaves the ground again lands anew.
  if (!landed_) {
    landed_ = 1;
    playOrWait("FALLDOWN_ED");
  } else if (isLabelFinished()) {
    e.returnToIdle();
    setFinished(true);
  }
}

void State_EnemyBase_FallDown::updateAirborne(float dt) {
  Actor_EnemyBase& e = enemy();
  landed_ = 0;
  // The label is started only when another one is current, or the motion would restart on every
  // update. If it cannot start, the enemy has been sent back to wait and the rest is skipped.
  if (!isCurrentLabel(runtime(), "FALLDOWN_ST") && !playOrWait("FALLDOWN_ST")) return;
  const float y = e.getPosition().y;
  escapeTimer_ += dt;
  // Compares with the height of the last update: 2.00 to 1.95 is falling, 2.00 to 2.00 is hanging
  // on something.
  const bool falling = lastHeight_ - y > kNotDescending;
  // The ray tests run only while the enemy hangs and has no escape yet. A failed search is
  // repeated on the next update with new random angles.
  if (!falling && !escape_ && findEscape()) {
    escape_ = 1;
    // Fills the timer so that the first escape step is taken in this same update.
    escapeTimer_ = kEscapeInterval;
  }
  // A free fall ends the escape. Once lift has been used it goes on even while descending, as
  // lift_ is cleared only in enter.
  if (falling && lift_ <= 0.0f) escape_ = 0;
  if (escape_ && escapeTimer_ >= kEscapeInterval) {
    escapeTimer_ = 0.0f;
    const float distanceSq = damageStatesHorizontalDistanceSq(escapePoint_, e.getPosition());
    math::Vector4 displacement = damageStatesUnitHorizontal(escapePoint_ - e.getPosition()) * (kEscapeSpeed * dt);
    // No headway on the ledge: climb over what holds the enemy.
    if (!falling && lastDistanceSq_ - distanceSq < 0.01f) {
      lift_ += kLiftRate * dt;
      displacement.y = lift_;
    }
    displacement.w = 0.0f;
    lastDistanceSq_ = distanceSq;
    e.knockDisplacement() = displacement;
  }
  lastHeight_ = y;
  fallTime_ += dt;
  // Counts all airborne time since enter, including earlier hops, as landing does not reset it.
  if (fallTime_ > kStuckSeconds) e.addFlags4(kStuckFalling);
}

// Looks for open space around the enemy: four probe points, one per quarter turn, are kept if they
// have no ground and a clear line from the enemy. The escape point lies in their mean direction.
bool State_EnemyBase_FallDown::findEscape() {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  // Without a stage to test no way off is known: the enemy stays.
  if (!collision) return false;
  Actor_EnemyBase& e = enemy();
  const math::Vector4 position = e.getPosition();
  math::Vector4 eye = position;
  eye.y += 1.5f;
  math::Vector4 sum;
  std::int32_t count = 0;
  jux::CollisionHitList hits;
  for (std::int32_t j = 0; j < 4; ++j) {
    // Each probe varies by up to 45 degrees either way around its quarter, so the four together
    // can reach every direction: for j 1 the angle lies between 45 and 135 degrees.
    const float angle = ovn::randomFloatRange(-kDamageStatesPi / 4.0f, kDamageStatesPi / 4.0f) +
                        static_cast<float>(j) * kDamageStatesPi / 2.0f;
    const math::Vector4 probe = position + turned(math::Vector4{0.0f, 0.0f, kProbeDistance, 0.0f}, angle);
    math::Vector4 above = probe;
    math::Vector4 below = probe;
    above.y += 0.5f;
    below.y -= 0.5f;
    // Off the ground there, and nothing in the way.
    if (collision->rayTestNearest(above, below, kProbeFilter, nullptr, &hits)) continue;
    if (collision->rayTestNearest(eye, probe, kProbeFilter, nullptr, &hits)) continue;
    sum = sum + probe;
    ++count;
  }
  if (count == 0) return false;
  const math::Vector4 mean = sum * (1.0f / static_cast<float>(count));
  // The mean gives only the direction; the distance is always the probe distance. Open probes at 0
  // and 90 degrees lead off at 45 degrees, as far out as a single probe.
  escapePoint_ = math::clearW(position + damageStatesUnitHorizontal(mean - position) * kProbeDistance);
  return true;
}

void State_EnemyBase_FallDown::exit(std::uint32_t) {
  if (!owner_) return;
  stopRuntime();
  endPendingFall(enemy());
}

// ---- 35 of kind 605: the queen drone's fall ---------------------------------------------------------

State_EnemyGenerator_FallDown::State_EnemyGenerator_FallDown(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_GENERATOR_BASE_FALLDOWN", STATE_ENEMY_BASE_FALL_DOWN) {}

// Derived from the kind: 605 gives 605 * 10 + 701 = 6751. The effect is started with this value as
// its key and stopped by it, so both sides must use this method.
std::int32_t State_EnemyGenerator_FallDown::stunEffectId() const { return enemy().getCharaId() * 10 + 701; }

void State_EnemyGenerator_FallDown::stopStunEffect() const {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(enemy().effectOwner(), stunEffectId(), true);
  }
}

void State_EnemyGenerator_FallDown::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassDown);
  damageStatesSetGroundContact(e, true);
  playOrWait("FALLDOWN_ST");
  // Drawn once for each fall.
  const EnemyUnitBase* unit = e.getUnit();
  const EnemyUnitBase::Range stun = unit ? unit->getKindRange(kStunRange) : EnemyUnitBase::Range{};
  stunTime_ = ovn::randomFloatRange(stun.low, stun.high);
  landed_ = 0;
}

void State_EnemyGenerator_FallDown::update(float dt) {
  if (!owner_) return;
  Actor_EnemyBase& e = enemy();
  // An event freezes the whole state, stun time included, and holds the drone where it is.
  // Afterwards followGround switches contact on again unless a fall-down is pending.
  if (isEventStop()) {
    damageStatesSetGroundContact(e, false);
    return;
  }
  followGround(e);
  if (isAirborne(e)) {
    // The next touchdown plays the landing and the stun effect again. The stun time is not drawn
    // anew and goes on from what was left.
    landed_ = 0;
    if (!isCurrentLabel(runtime(), "FALLDOWN_ST")) playOrWait("FALLDOWN_ST");
    return;
  }
  // Tested only on the ground: a drone defeated in the air keeps falling and goes down after it
  // lands.
  if (isDefeated(e)) {
    handOver(*this, e, STATE_ENEMY_BASE_DOWN_DAMAGE);
    return;
  }
  if (!landed_) {
    landed_ = 1;
    // A drone that went back to wait has left the state: no effect for it.
    if (!playOrWait("FALLDOWN_ED")) return;
    EffectRequest request;
    request.effect = ovn::crc32String("xb_ZA0100_act_003_00");
    request.key = static_cast<std::uint32_t>(stunEffectId());
    request.value = 1.0f;
    request.attach = EffectRequest::kAttachModel;
    request.requestFlags = EffectRequest::kRequestPlay;
    e.playAttachedEffect(request);
    return;
  }
  // Runs only on the ground and from the update after the landing.
  stunTime_ -= dt;
  if (stunTime_ > 0.0f) return;
  stopStunEffect();
  handOver(*this, e, STATE_ENEMY_BASE_GETUP);
}

void State_EnemyGenerator_FallDown::exit(std::uint32_t) {
  if (!owner_) return;
  // Also needed here because a hit or a defeat can end the state before the stun time runs out.
  stopStunEffect();
  stopRuntime();
  endPendingFall(enemy());
}

// ---- 37: get up ---------------------------------------------------------------------------------------

State_EnemyBase_Getup::State_EnemyBase_Getup(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_GETUP", STATE_ENEMY_BASE_GETUP) {}

void State_EnemyBase_Getup::enter(std::int32_t) {
  enemy().setActionMode(kEnemyClassDamaged);
  playOrWait("GETUP_1");
}

void State_EnemyBase_Getup::update(float) {
  // Asks for no following state, unlike the other states here; it just reports that it is done.
  if (isLabelFinished()) setFinished(true);
}

void State_EnemyBase_Getup::exit(std::uint32_t) {
  stopRuntime();
  // The flyer takes to the air again.
  if (enemy().getCharaId() == kKindFlyer) damageStatesSetGroundContact(enemy(), false);
}

// ---- 12: repelled -------------------------------------------------------------------------------------

State_EnemyBase_Repelled::State_EnemyBase_Repelled(Actor_EnemyBase* owner)
    : EnemyState(owner, "STATE_ENEMY_BASE_REPELLED", STATE_ENEMY_BASE_REPELLED) {}

// Only kind 604 has a repelled motion for each attack. Its ATTACK_2 gives REPELLED_2, and an
// attack outside the three falls back to the common label.
const char* State_EnemyBase_Repelled::labelFor(std::int32_t kind, std::uint32_t attackId) {
  if (kind != kDamageStatesKindSoulSword) return "REPELLED";
  if (attackId == ovn::crc32String("ATTACK_1")) return "REPELLED_1";
  if (attackId == ovn::crc32String("ATTACK_2")) return "REPELLED_2";
  if (attackId == ovn::crc32String("ATTACK_3")) return "REPELLED_3";
  return "REPELLED";
}

void State_EnemyBase_Repelled::enter(std::int32_t) {
  Actor_EnemyBase& e = enemy();
  e.setActionMode(kEnemyClassDamaged);
  // Held from enter to exit, the time in which this state writes the enemy's position itself.
  e.addActorFlags(ActorSimpleModel::kRootNotGiven);
  position_ = e.getPosition();
  velocity_ = damageStatesUnitHorizontal(e.getForward()) * -kPushSpeed;
  velocity_.w = 0.0f;
  // Slows evenly to a stop in kPushSeconds. With a speed of 4 and 0.5 seconds as sample numbers
  // this is 8 per second, and the enemy slides back about 1 unit.
  deceleration_ = velocity_ * (-1.0f / kPushSeconds);
  playOrWait(labelFor(e.getCharaId(), e.getCurrentAttackId()));
}

void State_EnemyBase_Repelled::update(float dt) {
  Actor_EnemyBase& e = enemy();
  // Works from the state's own copy of the position, so a move made by anything else during the
  // state is overwritten.
  position_ = position_ + math::clearW(velocity_ * dt);
  e.setPosition(position_);
  const math::Vector4 step = math::clearW(deceleration_ * dt);
  // When less speed is left than one step takes away, it becomes zero; adding the step would push
  // the enemy forward again. With 0.1 left and a step of 0.13 it stops.
  if (math::lengthSquared3(velocity_).x < math::lengthSquared3(step).x) {
    velocity_ = math::Vector4{};
  } else {
    velocity_ = velocity_ + step;
  }
  if (!isLabelFinished()) return;
  e.returnToIdle();
  setFinished(true);
}

void State_EnemyBase_Repelled::exit(std::uint32_t) {
  stopRuntime();
  // Must be undone on every way out, or the flag would stay on the enemy in its next state.
  enemy().removeActorFlags(ActorSimpleModel::kRootNotGiven);
}

}  // namespace vask
