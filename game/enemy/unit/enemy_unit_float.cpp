/*
 * Steers the single point of a flying unit through a mode machine, while its members spawn, fight
 * and fall around that point. Each frame updateMode sets goal_ to the present position, lets the
 * current mode's update shift it, then moves the point towards goal_ no faster than the leader and
 * tests for a wipe-out. A flight begins with moveTo, which stores the destination and the first
 * route point; updateFly then works from route point to route point until the destination is
 * within a step or the point stalls. The event table in registerModes decides which of the fired
 * events have an effect in which mode.
 */
#include "game/enemy/unit/enemy_unit_float.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/draw/draw_helper.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

namespace {

// The normal controller's guard mode, which members take when they spawn
// into a running engagement.
constexpr std::int32_t kUnitFloatControlGuard = 1;
// Seconds between two ground probes of a flight, and how long a flight may
// hardly move before it gives up.
constexpr float kProbeInterval = 0.3f;
constexpr float kStallSeconds = 1.5f;
// Scout members may not be locked on.
constexpr std::int32_t kOptionNoLockOn = 25;

// Height is left out, so a point hovering far above its destination can still arrive. The result
// stays squared, and callers must compare it with a squared length.
float unitFloatHorizontalSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

bool isFrozen() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isFrozen();
}

}  // namespace

EnemyUnit_Float::EnemyUnit_Float(std::int32_t level, ovn::TaskBase* parent) : EnemyUnitWayPoints(level, parent) {
  setMoveType(1);
}

bool EnemyUnit_Float::isScoutUnit() const {
  return getUnitKind() == 505 && (getVariant() == 300 || getVariant() == 301);
}

void EnemyUnit_Float::setup() {
  // The modes must be registered before start names one of them.
  registerModes();
  getModeMachine().start(MODE_SPAWN_WAIT);
  EnemyUnitBase::setup();
  setFloatStyle(true);
  if (isScoutUnit()) setOptionBit(kOptionNoLockOn);
}

void EnemyUnit_Float::registerModes() {
  UnitModeMachine& machine = getModeMachine();
  // The base's version is called by its qualified name because this class overrides recordMode
  // with one that only returns false; an unqualified call would record nothing.
  machine.setOnChange([this](MODE, MODE next) { EnemyUnitBase::recordMode(next); });
  machine.registerMode(MODE_SPAWN_WAIT, {}, [this](float dt) { updateSpawnWait(dt); }, {});
  machine.registerMode(MODE_HOLD, {}, [this](float dt) { updateHold(dt); }, {});
  machine.registerMode(MODE_APPROACH, [this] { enterFly(); }, [this](float dt) { updateFly(dt); }, {});
  machine.registerMode(MODE_WIPED_OUT, [this] { enterWipedOut(); }, [this](float dt) { updateRespawnCount(dt); },
                       {});
  machine.registerMode(MODE_REARM_WAIT, {}, [this](float dt) { updateRearmWait(dt); }, {});

  struct Edge {
    std::int32_t from, event, to;
  };
  // MODE_APPROACH has no edge for EVENT_ENGAGE, so a moveTo during a flight changes the
  // destination without entering the mode again. MODE_SPAWN_WAIT has none for EVENT_WIPED_OUT,
  // which matters because updateMode fires that event while no member is alive yet.
  static constexpr Edge kEdges[] = {
      {MODE_SPAWN_WAIT, EVENT_HOLD, MODE_HOLD},       {MODE_SPAWN_WAIT, EVENT_ENGAGE, MODE_APPROACH},
      {MODE_HOLD, EVENT_WIPED_OUT, MODE_WIPED_OUT},   {MODE_HOLD, EVENT_ATTACK, MODE_ATTACK},
      {MODE_HOLD, EVENT_ENGAGE, MODE_APPROACH},       {MODE_HOLD, EVENT_RESPAWN, MODE_SPAWN_WAIT},
      {MODE_ATTACK, EVENT_WIPED_OUT, MODE_WIPED_OUT}, {MODE_ATTACK, EVENT_HOLD, MODE_HOLD},
      {MODE_ATTACK, EVENT_ENGAGE, MODE_APPROACH},     {MODE_APPROACH, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_APPROACH, EVENT_HOLD, MODE_HOLD},         {MODE_APPROACH, EVENT_ATTACK, MODE_ATTACK},
      {MODE_WIPED_OUT, EVENT_REARM_WAIT, MODE_REARM_WAIT}, {MODE_WIPED_OUT, EVENT_RESPAWN, MODE_SPAWN_WAIT},
      {MODE_WIPED_OUT, EVENT_HOLD, MODE_HOLD},        {MODE_REARM_WAIT, EVENT_RESPAWN, MODE_SPAWN_WAIT},
  };
  for (const Edge& edge : kEdges) machine.addTransition(edge.from, edge.event, edge.to);
}

void EnemyUnit_Float::drawDebug() {
  if (getUnitMode() != MODE_APPROACH) return;
  // The helper's lines have no thickness.
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawLine3D(getPosition(), destination_, 0.0f, 0xFFFFFFFFu);
  }
}

bool EnemyUnit_Float::addMember(ActorBase* actor) {
  if (!EnemyUnitBase::addMember(actor)) return false;
  // The speed of the enemy that joined last counts. An actor of another type leaves the former
  // speed in place.
  if (const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor)) moveSpeed_ = enemy->getMoveSpeed();
  return true;
}

void EnemyUnit_Float::moveTo(const ovn::math::Vector4& point, float height) {
  hoverHeight_ = height;
  flightGround_ = 0.0f;
  // A timer at zero makes the first flying update probe the ground at once. Until a probe succeeds
  // the ground counts as 0, so the goal's height is hoverHeight_ alone.
  probeTimer_ = 0.0f;
  fireEvent(EVENT_ENGAGE);
  // The destination has to be stored before the route query, since nextRoutePoint reads it.
  destination_ = point;
  routePoint_ = nextRoutePoint(getPosition());
}

ovn::math::Vector4 EnemyUnit_Float::nextRoutePoint(const ovn::math::Vector4& from) {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!areas) return destination_;
  NavigationResult step;
  areas->navigate(getAreaId(), step, routeState_, from, destination_, false);
  return step.position;
}

void EnemyUnit_Float::updateMode(float dt) {
  if (isFrozen()) return;
  // Modes that leave goal_ alone thus produce a step of zero, and the point stays put.
  goal_ = getPosition();
  getModeMachine().update(dt);
  ovn::math::Vector4 step = goal_ - getPosition();
  step.w = 0.0f;
  const float length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
  // The offset is scaled down to this length as a whole, keeping its direction: at speed 3 and dt
  // 0.1 the limit is 0.3, so an offset of length 1.2 is scaled by 0.25. Without a leader the limit
  // is 0.
  const float most = leaderSpeed() * dt;
  if (length > most) {
    const float scale = length > 0.0f ? most / length : 0.0f;
    step.x *= scale;
    step.y *= scale;
    step.z *= scale;
  }
  movePosition(getPosition() + step);
  if (isWipedOut()) fireEvent(EVENT_WIPED_OUT);
}

void EnemyUnit_Float::updateSpawnWait(float /*dt*/) {
  // prepareSpawn is called only once spawning is allowed. If either test fails the mode is kept,
  // so both are tried again on the next update.
  if (!(canSpawn() || hasOptionBit(0)) || !prepareSpawn()) return;
  spawnMembers(-1.0f);
  if (hasOptionBit(1) || hasOptionBit(2)) setMembersDirection(getDirection());
  const EnemyManager* enemies = EnemyManager::getInstance();
  ovn::WeakHandle target;
  if (enemies && enemies->hasEngageTimer(getAreaId(), getSubAreaMask()) && getTarget(target)) {
    assignMemberTargets(target);
    addStatusBits(kStatusEngaged);
    orderMembers(kUnitFloatControlGuard, false, 1.0f);
  } else {
    clearStatusBits(kStatusEngaged);
  }
  fireEvent(EVENT_HOLD);
}

void EnemyUnit_Float::updateHold(float /*dt*/) {
  // Scouts fly themselves: their unit is always engaged.
  if (isScoutUnit()) fireEvent(EVENT_ENGAGE);
}

void EnemyUnit_Float::enterFly() {
  attackWait_ = ovn::randomFloatRange(getAttackInterval().low, getAttackInterval().high);
  // A new flight's stall test starts here, not with a former flight's time.
  lastPosition_ = getPosition();
  stallTimer_ = 0.0f;
}

void EnemyUnit_Float::updateFly(float dt) {
  // Returning early leaves goal_ at the present position, so the point waits until no active
  // member is in the spawn state.
  if (isScoutUnit() || countMembersInState(STATE_ENEMY_BASE_SPAWN) > 0) return;
  const ovn::math::Vector4 position = getPosition();
  // The whole last frame's move, kept in sub area included; measured here
  // since the base measures it only while the unit has a target.
  const ovn::math::Vector4 moved = position - lastPosition_;
  const float movedSq = moved.x * moved.x + moved.y * moved.y + moved.z * moved.z;
  lastPosition_ = position;

  const float step = moveSpeed_ * dt;
  ovn::math::Vector4 heading = routePoint_ - position;
  heading.y = 0.0f;
  heading.w = 0.0f;
  const float headingLength = std::sqrt(heading.x * heading.x + heading.z * heading.z);
  ovn::math::Vector4 next = position;
  // The test avoids a division by zero when the point is right at the route point. With a heading
  // of (3, 4) and a step of 1, x grows by 0.6 and z by 0.8.
  if (headingLength > 0.0f) {
    next.x += heading.x / headingLength * step;
    next.z += heading.z / headingLength * step;
  }
  probeTimer_ -= dt;
  if (probeTimer_ <= 0.0f) {
    probeTimer_ = kProbeInterval;
    float ground = 0.0f;
    // The probe is taken at the next position, not the present one. A failed probe keeps the last
    // known ground and also waits a full interval before the next try.
    if (probeGroundHeight(getAreaId(), next, 0.5f, -100.0f, ground, false)) flightGround_ = ground;
  }
  goal_ = {next.x, flightGround_ + hoverHeight_, next.z, next.w};

  const float stepSq = step * step;
  if (stepSq > unitFloatHorizontalSq(destination_, goal_)) {
    fireEvent(EVENT_HOLD);
  } else if (stepSq > unitFloatHorizontalSq(routePoint_, goal_)) {
    // The route continues from the point just reached, not from where the unit hovers.
    routePoint_ = nextRoutePoint(routePoint_);
  }
  // Less than a tenth of the expected step counts as standing still, the factor being squared: for
  // a step of 0.1 that is a move under 0.01. A single faster frame clears the timer, so the stall
  // has to be unbroken.
  if (movedSq < stepSq * 0.01f) {
    stallTimer_ += dt;
    if (stallTimer_ >= kStallSeconds) {
      stallTimer_ = 0.0f;
      fireEvent(EVENT_HOLD);
    }
  } else {
    stallTimer_ = 0.0f;
  }
}

}  // namespace vask
