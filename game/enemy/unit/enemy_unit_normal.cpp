/*
 * Runs a battle unit as a mode machine around one moving point. The spawn wait turns the behaviour
 * type into an event, and the mode it leads to places the point, orders the members and decides
 * when they attack. Each frame updateMode sets a default goal, lets the current mode move the
 * point or goal_, then steps the point and tests for a wipe-out. Approach asks the enemy manager
 * for an opening before it passes to attack, while guard, hunt and the follow modes order attacks
 * from their own updates. These waits share the mode timer and attackWait_.
 */
#include "game/enemy/unit/enemy_unit_normal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"
#include "game/chara/control/enemy_control.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// The members' mark of the facing still to be handed over (flags3); a
// member is ready once its set-up is done.
constexpr std::uint32_t kUnitNormalFacingPending = 0x100;
// A target that the hunt and follow modes pass over (a gadget), and one
// the attack leaves alone.
constexpr std::uint32_t kTargetPassedOver = ActorBase::kClassGadget;
constexpr std::uint32_t kTargetUntouchable = 0x20;
// The states the unit reads beside the named enemy states: 10 (taken as
// attacking), repelled and down.
constexpr std::uint32_t kStateAttack = 10;
constexpr std::uint32_t kUnitNormalStateRepelled = 12;
constexpr std::uint32_t kUnitNormalStateDown = 13;
// The normal controller's modes the unit switches.
constexpr std::int32_t kUnitNormalControlGuard = 1;
constexpr std::int32_t kUnitNormalControlEngage = 2;
constexpr std::int32_t kControlHold = 3;
constexpr std::int32_t kControlAttack = 4;
constexpr std::int32_t kControlReturn = 5;
constexpr std::int32_t kUnitNormalControlWander = 6;
// A route leg longer than this ends the route.
constexpr float kLegSeconds = 5.0f;

// Leaves out the height and stays squared, so callers compare it with a squared limit: offsets of
// 3 on x and 4 on z give 25, which is inside a radius of 6 (36).
float unitNormalHorizontalSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

float unitNormalDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const ovn::math::Vector4 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool unitNormalIsDefeated(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorDefeated); }

// Gives null for an empty slot and for a member that is not an Actor_EnemyBase, so callers test
// the result before using it.
Actor_EnemyBase* memberAt(const EnemyUnitBase& unit, std::int32_t index) {
  return dynamic_cast<Actor_EnemyBase*>(unit.getMember(index));
}

// The member's enemy controller; null without one.
EnemyControl* unitNormalControlOf(const Actor_EnemyBase& member) { return member.enemyControl(); }

// Only marks the current state as finished; the change to another state is left to others. A
// member without a state is left alone.
void markStateDone(Actor_EnemyBase& member) {
  if (StateBase* state = member.getCurrentState()) state->setFinished(true);
}

// Every member is free for an attack order: none busy, none attacking.
bool allMembersFree(const EnemyUnitBase& unit) {
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    const ActorBase* member = unit.getMember(i);
    if (!member) continue;
    if ((member->getStopFlags() & ActorBase::kStopControllers) || member->getCurrentStateId() == kStateAttack) {
      return false;
    }
  }
  // Empty slots do not count, so a unit without members also passes; the callers' order loops then
  // find nobody.
  return true;
}

bool isAttackStopped() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isAttackStop();
}

}  // namespace

EnemyUnit_Normal::EnemyUnit_Normal(std::int32_t level, ovn::TaskBase* parent) : EnemyUnitBase(level, parent) {
  setMoveType(0);
  wayPoints_.setGrowth(2.0f);
}

void EnemyUnit_Normal::setup() {
  registerModes();
  // The modes must be registered before the machine can start in one, and the base set-up then
  // runs with the spawn wait already current.
  getModeMachine().start(MODE_SPAWN_WAIT);
  EnemyUnitBase::setup();
  // Cleared after the base set-up so that the bit is off whatever that call did to it.
  // findHuntCandidate passes over units that carry it.
  clearStatusBits(kStatusNoEngage);
  setFormationPattern(ovn::randomInt(7));
}

void EnemyUnit_Normal::registerModes() {
  UnitModeMachine& machine = getModeMachine();
  // Wraps a member function in the callback type the machine takes. The callbacks keep a plain
  // this pointer, so they are valid only as long as the unit lives.
  const auto update = [this](void (EnemyUnit_Normal::*step)(float)) {
    return UnitModeMachine::UpdateCallback([this, step](float dt) { (this->*step)(dt); });
  };
  machine.setOnChange([this](MODE, MODE next) { EnemyUnitBase::recordMode(next); });
  machine.registerMode(MODE_SPAWN_WAIT, {}, update(&EnemyUnit_Normal::updateSpawnWait), {});
  machine.registerMode(MODE_HOLD, {}, update(&EnemyUnit_Normal::updateHold), {});
  machine.registerMode(MODE_ROUTE, {}, update(&EnemyUnit_Normal::updateRoute), {});
  // With a wait of 0 the timer test in updateGuard passes at once, so a guard's first attack is
  // held back only by target, range and busy members. Later waits are drawn.
  machine.registerMode(MODE_GUARD, [this] { attackWait_ = 0.0f; }, update(&EnemyUnit_Normal::updateGuard), {});
  machine.registerMode(MODE_AMBUSH, {}, update(&EnemyUnit_Normal::updateAmbush), {});
  machine.registerMode(MODE_DEFEND, {}, update(&EnemyUnit_Normal::updateDefend), {});
  machine.registerMode(MODE_HUNT, {}, update(&EnemyUnit_Normal::updateHunt), {});
  machine.registerMode(MODE_FOLLOW_UNIT, {}, update(&EnemyUnit_Normal::updateFollow), {});
  machine.registerMode(MODE_FOLLOW_PLAYER, {}, update(&EnemyUnit_Normal::updateFollow), {});
  machine.registerMode(MODE_APPROACH, [this] { attackWait_ = drawAttackWait(); },
                       update(&EnemyUnit_Normal::updateApproach), {});
  machine.registerMode(MODE_ATTACK, [this] { enterAttack(); }, update(&EnemyUnit_Normal::updateAttack), {});
  machine.registerMode(MODE_WIPED_OUT, [this] { enterWipedOut(); }, [this](float dt) { updateRespawnCount(dt); },
                       {});
  machine.registerMode(MODE_REARM_WAIT, {}, [this](float dt) { updateRearmWait(dt); }, {});

  struct Edge {
    std::int32_t from, event, to;
  };
  // Guard, hunt and both follow modes have only the wipe-out edge here, which is why their updates
  // order attacks themselves instead of going through MODE_ATTACK. A respawn leads to
  // MODE_SPAWN_WAIT, where the behaviour type is read again; a new behaviour therefore needs an
  // edge from that mode as well as an entry in updateSpawnWait.
  static constexpr Edge kEdges[] = {
      {MODE_SPAWN_WAIT, EVENT_HOLD, MODE_HOLD},
      {MODE_SPAWN_WAIT, EVENT_START_GUARD, MODE_GUARD},
      {MODE_SPAWN_WAIT, EVENT_START_AMBUSH, MODE_AMBUSH},
      {MODE_SPAWN_WAIT, EVENT_DEFEND, MODE_DEFEND},
      {MODE_SPAWN_WAIT, EVENT_START_FOLLOW_UNIT, MODE_FOLLOW_UNIT},
      {MODE_SPAWN_WAIT, EVENT_START_HUNT, MODE_HUNT},
      {MODE_SPAWN_WAIT, EVENT_START_FOLLOW_PLAYER, MODE_FOLLOW_PLAYER},
      {MODE_SPAWN_WAIT, EVENT_ENGAGE, MODE_APPROACH},
      {MODE_GUARD, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_AMBUSH, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_AMBUSH, EVENT_ENGAGE, MODE_APPROACH},
      {MODE_DEFEND, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_DEFEND, EVENT_HOLD, MODE_HOLD},
      {MODE_DEFEND, EVENT_ATTACK, MODE_ATTACK},
      {MODE_FOLLOW_UNIT, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_FOLLOW_PLAYER, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_HOLD, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_HOLD, EVENT_ENGAGE, MODE_APPROACH},
      {MODE_HOLD, EVENT_RESPAWN, MODE_SPAWN_WAIT},
      {MODE_HOLD, EVENT_DEFEND, MODE_DEFEND},
      {MODE_APPROACH, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_APPROACH, EVENT_HOLD, MODE_HOLD},
      {MODE_APPROACH, EVENT_ATTACK, MODE_ATTACK},
      {MODE_APPROACH, EVENT_DEFEND, MODE_DEFEND},
      {MODE_ATTACK, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_ATTACK, EVENT_ENGAGE, MODE_APPROACH},
      {MODE_ATTACK, EVENT_DEFEND, MODE_DEFEND},
      {MODE_WIPED_OUT, EVENT_REARM_WAIT, MODE_REARM_WAIT},
      {MODE_WIPED_OUT, EVENT_RESPAWN, MODE_SPAWN_WAIT},
      {MODE_WIPED_OUT, EVENT_HOLD, MODE_HOLD},
      {MODE_WIPED_OUT, EVENT_START_FOLLOW_UNIT, MODE_FOLLOW_UNIT},
      {MODE_ROUTE, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_ROUTE, EVENT_ENGAGE, MODE_APPROACH},
      {MODE_REARM_WAIT, EVENT_RESPAWN, MODE_SPAWN_WAIT},
      {MODE_HUNT, EVENT_WIPED_OUT, MODE_WIPED_OUT},
  };
  for (const Edge& edge : kEdges) machine.addTransition(edge.from, edge.event, edge.to);
}

void EnemyUnit_Normal::rearmRelocation() { relocateTimer_ = ovn::randomFloatRange(4.0f, 8.0f); }

ovn::math::Vector4 EnemyUnit_Normal::wayPoint(std::int32_t index) const {
  // The range test comes before the cast, which would turn a negative index into a huge unsigned
  // one. Out of range gives a default vector, which a caller cannot tell from a stored point of
  // the same value.
  if (index < 0 || index >= wayPointCount()) return {};
  return wayPoints_[static_cast<std::uint32_t>(index)];
}

void EnemyUnit_Normal::setRouteDestination(const ovn::math::Vector4& destination) {
  routeDestination_ = destination;
  // The progress of the old route has to go before nextRoutePoint is called, since that call
  // navigates with routeState_ towards the destination stored above.
  routeState_ = RouteState{};
  routePoint_ = nextRoutePoint();
  legTimer_ = 0.0f;
}

// Asks the area manager for the next point from the unit's present position, with routeState_
// passed along from leg to leg. Without a manager the route is one straight leg to the
// destination.
ovn::math::Vector4 EnemyUnit_Normal::nextRoutePoint() {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!areas) return routeDestination_;
  NavigationResult step;
  areas->navigate(getAreaId(), step, routeState_, getPosition(), routeDestination_, false);
  return step.position;
}

float EnemyUnit_Normal::drawAttackWait() const {
  return ovn::randomFloatRange(getAttackInterval().low, getAttackInterval().high);
}

ActorBase* EnemyUnit_Normal::liveTarget() const { return getTarget(); }

ovn::math::Vector4 EnemyUnit_Normal::targetPoint(const ActorBase& target) const {
  return EnemyManager::getUnitTargetPosition(*this, target, false);
}

// Puts the point there at once instead of walking it. goal_ is set too, since otherwise the step
// at the end of updateMode would pull the point back towards where the frame began.
void EnemyUnit_Normal::standAt(const ovn::math::Vector4& point) {
  goal_ = point;
  setPrevPosition(point);
  movePosition(point);
}

// Only heroes count as reachable. A held unit that has a leader also needs the target inside its
// own area and sub areas; without a leader that limit is not applied.
bool EnemyUnit_Normal::canReach(const ActorBase& target) const {
  if (!(target.getClassBits() & ActorBase::kClassHero)) return false;
  const Actor_EnemyBase* leader = getLeader();
  if (leader && (getStatusBits() & kStatusHeld)) return target.isInArea(getAreaId(), getSubAreaMask());
  // No attackable marks of the sub areas are read: every sub area may be
  // attacked.
  return true;
}

void EnemyUnit_Normal::updateMode(float dt) {
  if (const EnemyManager* enemies = EnemyManager::getInstance(); enemies && enemies->isFrozen()) return;
  // The default goal is the present position, so a mode that sets no goal leaves the point
  // standing.
  goal_ = getPosition();
  // Type 3 is the one that updateSpawnWait sends to MODE_DEFEND. This block runs before the mode's
  // update and brings the unit back to defending from hold or approach, and from attack once the
  // target leaves the area or the home radius.
  if (getBehaviourType() == 3) {
    const std::int32_t mode = getUnitMode();
    if (mode == MODE_HOLD || mode == MODE_APPROACH) fireEvent(EVENT_DEFEND);
    if (mode == MODE_ATTACK || mode == MODE_DEFEND) {
      ActorBase* target = liveTarget();
      if (!target) return;
      // Measured from the home position, not the present one, because standAt keeps moving the
      // point onto the target. With a radius of 10 the squared limit is 100, and a target at
      // exactly 10 is already outside.
      if (!target->isInArea(getAreaId(), getSubAreaMask()) ||
          unitNormalHorizontalSq(target->getPosition(), getHomePosition()) >= getRadiusSq()) {
        fireEvent(EVENT_DEFEND);
        orderMembers(kUnitNormalControlGuard, true, 1.0f);
      }
    }
  }
  getModeMachine().update(dt);
  // The point steps towards the goal at its own height, at most the
  // leader's speed.
  ovn::math::Vector4 step = goal_ - getPosition();
  step.y = 0.0f;
  step.w = 0.0f;
  const float length = std::sqrt(step.x * step.x + step.z * step.z);
  // The most the point may move this frame. At speed 3 and a dt of 0.1 that is 0.3; with the goal
  // 1.5 away the step is scaled by 0.2, and with the goal 0.2 away it is taken whole.
  const float most = leaderSpeed() * dt;
  if (length > most) {
    const float scale = length > 0.0f ? most / length : 0.0f;
    step.x *= scale;
    step.z *= scale;
  }
  ovn::math::Vector4 next = getPosition();
  next.x += step.x;
  next.z += step.z;
  movePosition(next);
  // Units with this status skip the wipe-out test, so the event is not fired for them from here.
  if (getStatusBits() & kStatusSingleRespawn) return;
  if (isWipedOut()) fireEvent(EVENT_WIPED_OUT);
}

void EnemyUnit_Normal::updateSpawnWait(float /*dt*/) {
  // Option bits 0 and 6 each override a refusal by canSpawn. prepareSpawn stands last so that it
  // is called only when spawning is allowed; if it fails, the next update tries again.
  if (!(canSpawn() || hasOptionBit(0) || hasOptionBit(6)) || !prepareSpawn()) return;
  if (hasOptionBit(2)) {
    spawnInLine(-1.0f);
  } else {
    spawnMembers((getStatusBits() & kStatusSingleRespawn) ? 3.0f : -1.0f);
  }
  if (hasOptionBit(1) || hasOptionBit(2)) setMembersDirection(getDirection());
  EnemyManager* enemies = EnemyManager::getInstance();
  const GameTask* game = GameTask::getInstance();
  ovn::WeakHandle player;
  if (game) game->getPlayerRef(player);
  // When the area already has an engage timer and the player lives, the new members join with the
  // player as their target. Otherwise the engaged bit is cleared, so that a respawned unit does
  // not keep it from its last life.
  if (enemies && enemies->hasEngageTimer(getAreaId(), getSubAreaMask()) && player.isAlive()) {
    assignMemberTargets(player);
    addStatusBits(kStatusEngaged);
    orderMembers(kUnitNormalControlGuard, false, 1.0f);
  } else {
    clearStatusBits(kStatusEngaged);
  }
  spawnPoint_ = getPosition();
  // The leader can be chosen only now that the members are spawned. Without one, guard and hunt
  // order no attacks.
  chooseLeader();
  static constexpr std::int32_t kBehaviourEvents[] = {
      EVENT_HOLD,       EVENT_START_GUARD,       EVENT_START_AMBUSH,       EVENT_DEFEND,
      EVENT_START_HUNT, EVENT_START_FOLLOW_UNIT, EVENT_START_FOLLOW_PLAYER};
  const std::int32_t type = getBehaviourType();
  // The type is the index into the table: 5 fires EVENT_START_FOLLOW_UNIT, while 0, 9 or a
  // negative value fires EVENT_HOLD. The range test also keeps the index inside the seven entries.
  fireEvent(type >= 1 && type <= 6 ? kBehaviourEvents[type] : EVENT_HOLD);
  orderMembers(kControlHold, true, 1.0f);
  // Has to follow the engage timer test, whose other branch would clear the engaged bit again.
  // Option bit 15 counts only together with bit 7.
  if (hasOptionBit(7)) {
    addStatusBits(kStatusEngaged);
    if (EnemyAreaManager* areas = EnemyAreaManager::getInstance()) {
      areas->incrementUnitCount(getAreaId(), getSubAreaMask());
    }
    if (hasOptionBit(15) && enemies) enemies->spawnGuard(this);
  }
}

void EnemyUnit_Normal::updateHold(float dt) {
  if (!(getStatusBits() & kStatusEngaged)) return;
  ActorBase* target = liveTarget();
  if (!target) {
    orderMembers(kUnitNormalControlWander, false, 1.0f);
    return;
  }
  standAt(targetPoint(*target));
  // Runs only while the timer is above 0 and re-arms it on expiry, so a timer that starts at 0
  // stays off here. updateFollow tests for below 0 instead and relocates straight away in that
  // case.
  if (relocateTimer_ > 0.0f) {
    relocateTimer_ -= dt;
    if (relocateTimer_ <= 0.0f) {
      rearmRelocation();
      // The pattern is drawn again only when randomInt(3) gives 0; other expiries keep the
      // formation and just start a new interval.
      if (ovn::randomInt(3) == 0) setFormationPattern(ovn::randomInt(7));
    }
  }
}

void EnemyUnit_Normal::updateApproach(float /*dt*/) {
  ActorBase* target = liveTarget();
  if (!target) {
    // The hold transition as fire takes it, and every member waits.
    fireEvent(EVENT_HOLD);
    changeMembersState(STATE_ENEMY_BASE_WAIT);
    return;
  }
  standAt(targetPoint(*target));
  // No attack is opened while an active member is still on its way back to the unit.
  if (anyActiveMemberControllerModeIs(kControlReturn)) return;
  // These early returns leave the timer running, so once the obstacle is gone the request can go
  // out on the next update instead of after another wait.
  if (!canReach(*target) || getModeTimer() < attackWait_) return;
  // A repelled target is spared unless its status reports aiHoldAny; without a status it is spared
  // too.
  if (target->getCurrentStateId() == kUnitNormalStateRepelled) {
    const CharaStatus* status = target->getStatus();
    if (!status || !status->aiHoldAny()) return;
  }
  // Kind 501 without option bit 9 holds back while the target is itself attacking.
  if (getUnitKind() == 501 && !hasOptionBit(9) && target->getCurrentStateId() == kStateAttack) return;
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (enemies && enemies->hasAttackOpening(getAreaId(), getSubAreaMask(), getUnitKind(), hasOptionBit(9))) {
    fireEvent(EVENT_ATTACK);
  }
  // Restarted whether or not an opening was given. With a wait of 2.5, a refusal is followed by
  // the next request 2.5 later. After a grant it makes the attack phase, measured on the same
  // timer, count from 0.
  setModeTimer(0.0f);
}

void EnemyUnit_Normal::enterAttack() {
  // With no cool-down left, the first update of the phase can order an attack at once. The count
  // starts again at 0 because updateAttack measures it against the burst size.
  setAttackCoolDown(0.0f);
  attackPhaseLength_ = ovn::randomFloatRange(getAttackDuration().low, getAttackDuration().high);
  setAttackPermission(true);
  setAttackCount(0);
}

void EnemyUnit_Normal::updateAttack(float /*dt*/) {
  if (isAttackStopped()) {
    fireEvent(EVENT_ENGAGE);
    return;
  }
  // The handle itself is kept, not just the pointer, because it is handed on below to members that
  // have no target.
  ovn::WeakHandle handle;
  ActorBase* target = getTarget(handle) ? handle.get<ActorBase>() : nullptr;
  if (!target || unitNormalIsDefeated(*target)) {
    orderMembers(kUnitNormalControlEngage, false, 1.0f);
    fireEvent(EVENT_ENGAGE);
    return;
  }
  if (target->hasActorFlag(kTargetUntouchable)) {
    fireEvent(EVENT_ENGAGE);
    return;
  }
  bool permitted = false;
  // Once the cool-down is over, the loop looks for the first member fit for an order: set up,
  // permitted, neither defeated, repelled nor down, and available. If none is fit, permitted stays
  // false and the phase ends early.
  if (getAttackCoolDown() <= 0.0f) {
    for (std::int32_t i = 0; i < getMemberCount(); ++i) {
      Actor_EnemyBase* member = memberAt(*this, i);
      if (!member || (member->getStopFlags() & ActorBase::kStopControllers) || unitNormalIsDefeated(*member)) continue;
      if (!(member->getFlags2() & ActorSimpleModel::kSetupDone) || !(member->getFlags3() & kMemberAttackPermission)) continue;
      const std::uint32_t state = member->getCurrentStateId();
      if (state == kUnitNormalStateRepelled || state == kUnitNormalStateDown || !member->isAvailableForOrders())
        continue;
      permitted = true;
      EnemyControl* control = unitNormalControlOf(*member);
      // A member already attacking keeps the phase alive, since permitted is set above, but gets
      // no second order.
      if (!control || control->getMode() == kControlAttack) continue;
      ovn::WeakHandle own;
      // A member that has a target of its own keeps it.
      if (!member->getTarget(own)) member->setTarget(handle);
      orderMemberAttack(*member);
      setAttackCoolDown(getMemberAttackGap());
      const std::int32_t kind = member->getCharaId();
      // These kinds do not count towards the burst, and the loop goes on, so another member may be
      // ordered in the same update. For other kinds the break below limits it to one order per
      // cool-down.
      if (kind == 503 || kind == 504 || kind == 606) continue;
      setAttackCount(getAttackCount() + 1);
      // With a burst of 2, the first order makes the count 1 and changes nothing more; the second
      // makes it 2 and takes the permission from the members after this one.
      if (getAttackCount() >= getAttackBurst()) {
        for (std::int32_t later = i + 1; later < getMemberCount(); ++later) {
          if (ActorBase* other = getMember(later)) other->removeFlags3(kMemberAttackPermission);
        }
      }
      break;
    }
  } else {
    // During the cool-down no orders go out; it only checks whether some member still has the
    // permission, which keeps the phase open.
    for (std::int32_t i = 0; i < getMemberCount() && !permitted; ++i) {
      const ActorBase* member = getMember(i);
      permitted = member && (member->getFlags3() & kMemberAttackPermission);
    }
  }
  const ovn::math::Vector4 point = targetPoint(*target);
  standAt(point);
  // canReach refuses everything but heroes, so targets of other classes are let through here.
  const bool reach = !(target->getClassBits() & ActorBase::kClassHero) || canReach(*target);
  const bool inPhase = permitted && getModeTimer() < attackPhaseLength_;
  if (reach) {
    if (inPhase) return;
    fireEvent(EVENT_ENGAGE);
    orderMembers(kUnitNormalControlEngage, true, 1.0f);
    return;
  }
  const float keep = 2.0f * getKeepRange();
  if (unitNormalHorizontalSq(point, getPosition()) < keep * keep && inPhase) return;
  fireEvent(EVENT_ENGAGE);
  orderMembers(kUnitNormalControlEngage, false, 1.0f);
}

void EnemyUnit_Normal::updateGuard(float /*dt*/) {
  goal_ = getAnchor();
  if (getFollowActorId() != 0) {
    const ActorManager* actors = ActorManager::getInstance();
    const ActorBase* followed =
        actors ? actors->findHeroOrEnemyByNameHash(static_cast<std::uint32_t>(getFollowActorId()), true) : nullptr;
    if (followed) {
      goal_ = followed->getPosition();
      // The point jumps after the followed actor only when more than 1 away from it, height
      // included, so small movements do not call the members back each frame.
      if (unitNormalDistanceSq(followed->getPosition(), getPosition()) > 1.0f) {
        movePosition(followed->getPosition());
        orderMembers(kControlReturn, true, 1.0f);
      }
    }
  }
  if (!(getStatusBits() & kStatusEngaged) || isAttackStopped()) return;
  ActorBase* target = liveTarget();
  if (!target || target->getCurrentStateId() == kUnitNormalStateRepelled || target->hasActorFlag(kTargetUntouchable))
    return;
  Actor_EnemyBase* leader = getLeader();
  if (!leader || getModeTimer() < attackWait_) return;
  float reach = 0.0f;
  // The longest range among the leader's commands decides. Ranges of 3 and 12 give 12, so the
  // squared distance must be below 144; a target at exactly 12 is too far. Without commands the
  // reach is 0 and no attack is made.
  for (const AttackCommand* command : leader->currentAttackCommands()) {
    reach = std::max({reach, command->shortRange.max, command->longRange.max});
  }
  if (reach * reach <= unitNormalHorizontalSq(leader->getPosition(), target->getPosition())) return;
  // The whole unit attacks together, so one busy or attacking member holds back the order. The
  // timer is not reset then, and the next update tries again.
  if (!allMembersFree(*this)) return;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = memberAt(*this, i);
    if (member && member->isAvailableForOrders()) orderMemberAttack(*member);
  }
  setModeTimer(0.0f);
  attackWait_ = drawAttackWait();
}

void EnemyUnit_Normal::updateAmbush(float /*dt*/) {
  if (!(getStatusBits() & kStatusEngaged)) return;
  const ActorBase* target = liveTarget();
  if (!target || !target->isInArea(getAreaId(), getSubAreaMask())) return;
  // Measured from the unit's own position, which this mode does not move while it lies in wait.
  if (unitNormalHorizontalSq(target->getPosition(), getPosition()) >= getRadiusSq()) return;
  // Triggered once: later wipe-outs and respawns take the default chain.
  setBehaviourType(0);
  fireEvent(EVENT_ENGAGE);
}

void EnemyUnit_Normal::updateDefend(float dt) {
  if (!(getStatusBits() & kStatusEngaged)) return;
  const ActorBase* target = liveTarget();
  if (!target || !target->isInArea(getAreaId(), getSubAreaMask())) return;
  // Inside the home radius the unit behaves as in the approach: updateApproach stands the point at
  // the target and may fire the attack or hold event, and both have edges from MODE_DEFEND.
  if (unitNormalHorizontalSq(target->getPosition(), getHomePosition()) < getRadiusSq()) {
    updateApproach(dt);
    orderMembers(kUnitNormalControlGuard, true, 1.0f);
    return;
  }
  // With the target out of the radius the point walks home at the leader's speed, and members not
  // near the unit are sent back to it.
  goal_ = getHomePosition();
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = memberAt(*this, i);
    if (!member || member->isNearUnit(1.0f)) continue;
    if (EnemyControl* control = unitNormalControlOf(*member)) control->setMode(kControlReturn);
  }
}

// Works in two steps: first the unit whose centre is closest to the reference, then that unit's
// closest member. The result need not be the closest enemy of all, since a stray member of a
// farther unit is not looked at. Null when no unit qualifies.
ActorBase* EnemyUnit_Normal::findHuntCandidate(const ActorBase& reference) const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return nullptr;
  std::vector<EnemyUnitBase*> units;
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) units.push_back(enemies->getBattleUnit(i));
  const EnemyUnitBase* best = nullptr;
  float bestSq = FLT_MAX;
  for (const EnemyUnitBase* unit : units) {
    if (!unit || (unit->getStatusBits() & kStatusNoEngage) || unit->getAreaId() != getAreaId()) continue;
    // The sub areas must share a bit: masks 6 and 4 overlap, 6 and 1 do not.
    if ((unit->getSubAreaMask() & getSubAreaMask()) == 0 || unit->hasOptionBit(7)) continue;
    if (unit->countActiveIfReady() <= 0) continue;
    const float sq = unitNormalDistanceSq(unit->getMemberCentroid(), reference.getPosition());
    if (sq < bestSq) {
      bestSq = sq;
      best = unit;
    }
  }
  if (!best) return nullptr;
  ActorBase* nearest = nullptr;
  bestSq = FLT_MAX;
  for (std::int32_t i = 0; i < best->getMemberCount(); ++i) {
    ActorBase* member = best->getMember(i);
    if (!member) continue;
    const float sq = unitNormalDistanceSq(member->getPosition(), reference.getPosition());
    if (sq < bestSq) {
      bestSq = sq;
      nearest = member;
    }
  }
  return nearest;
}

void EnemyUnit_Normal::updateHunt(float dt) {
  goal_ = getAnchor();
  Actor_EnemyBase* leader = getLeader();
  if (!(getStatusBits() & kStatusEngaged) || !leader) return;
  ovn::WeakHandle focusHandle;
  // The leader's target stands for the whole unit. A gadget or an actor that is not of another
  // team is treated as no target, which forces a new search below.
  ActorBase* focus = leader->getTarget(focusHandle) ? focusHandle.get<ActorBase>() : nullptr;
  if (focus && ((focus->getClassBits() & kTargetPassedOver) || !isOtherTeam(focus->getTeam(), leader->getTeam()))) {
    focus = nullptr;
  }
  setHopTimer(getHopTimer() + dt);
  // With a focus the search runs about once a second and replaces it only at or beyond the engage
  // range. Without one it runs on each update.
  if (getHopTimer() > 1.0f || !focus) {
    setHopTimer(0.0f);
    const float range = getEngageRange();
    if (!focus || unitNormalDistanceSq(focus->getPosition(), getPosition()) >= range * range) {
      if (ActorBase* found = findHuntCandidate(*leader)) assignMemberTargets(found->getSelfHandle());
    }
  }
  // focus still holds the target from before the search, so a newly found one is attacked in a
  // later update at the earliest.
  if (isAttackStopped() || getModeTimer() < attackWait_ || !focus || !allMembersFree(*this)) return;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    // One member on the focus's side calls off the attack for the whole unit.
    const ActorBase* member = getMember(i);
    if (member && !isOtherTeam(member->getTeam(), focus->getTeam())) return;
  }
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = memberAt(*this, i);
    if (member && member->isAvailableForOrders()) orderMemberAttack(*member);
  }
  setModeTimer(0.0f);
  attackWait_ = drawAttackWait();
}

void EnemyUnit_Normal::refillMembers() {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || getMemberCount() >= getMemberCountWanted()) return;
  const std::int32_t queued = enemies->countPendingMembers(getAreaId(), getUnitId());
  const std::int32_t elsewhere = enemies->countEnemiesOfUnit(getAreaId(), getUnitId());
  // Takes off the requests already queued as well as the enemies counted for this unit. With 5
  // wanted, 1 queued and 3 counted, 1 is missing. Because updateFollow calls this each update,
  // leaving out the queued ones would order the same members again and again.
  const std::int32_t missing = getMemberCountWanted() - queued - elsewhere;
  if (missing <= 0) return;
  enemies->queueSpawnRequest(getAreaId(), getSubAreaMask(), getUnitId(), getUnitKind(), missing,
                             getVariant() >= 0 ? getVariant() : getLevel(), -1, getCamp(), true);
  enemies->armSpawnRequests(getAreaId(), static_cast<std::int32_t>(getSubAreaMask()), true);
}

void EnemyUnit_Normal::updateFollow(float dt) {
  const EnemyManager* enemies = EnemyManager::getInstance();
  const EnemyUnitBase* followed = nullptr;
  const ActorBase* player = nullptr;
  if (getUnitMode() == MODE_FOLLOW_UNIT) {
    followed = enemies ? enemies->findBattleUnit(getAreaId(), getFollowUnitId()) : nullptr;
    // A wiped-out unit counts as not there, so this unit neither relocates to it nor refills its
    // members.
    if (followed && followed->getUnitMode() == MODE_WIPED_OUT) followed = nullptr;
  } else if (const GameTask* game = GameTask::getInstance()) {
    ovn::WeakHandle handle;
    game->getPlayerRef(handle);
    player = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  }
  if (followed || player) {
    // Every 4 to 8 seconds the point jumps to the one being followed and the members away from it
    // are called back. Between jumps, members without a live unit target idle below.
    relocateTimer_ -= dt;
    if (relocateTimer_ < 0.0f) {
      rearmRelocation();
      ovn::math::Vector4 point = followed ? followed->getPosition() : player->getPosition();
      float height = 0.0f;
      if (probeGroundHeight(getAreaId(), point, 0.0f, -100.0f, height, false)) point.y = height;
      standAt(point);
      for (std::int32_t i = 0; i < getMemberCount(); ++i) {
        Actor_EnemyBase* member = memberAt(*this, i);
        if (!member || member->isNearUnit(1.0f)) continue;
        EnemyControl* control = unitNormalControlOf(*member);
        // Skipping members already returning keeps markStateDone from ending a state that belongs
        // to that return.
        if (!control || control->getMode() == kControlReturn) continue;
        markStateDone(*member);
        control->setMode(kControlReturn);
      }
    } else if (!liveTarget()) {
      const EnemyUnitBase* leadUnit =
          getFollowUnitId() != -1 && enemies ? enemies->findBattleUnit(getAreaId(), getFollowUnitId()) : nullptr;
      if (const Actor_EnemyBase* lead = leadUnit ? leadUnit->getLeader() : nullptr) movePosition(lead->getPosition());
      for (std::int32_t i = 0; i < getMemberCount(); ++i) {
        Actor_EnemyBase* member = memberAt(*this, i);
        if (!member || member->getCurrentStateId() != STATE_ENEMY_BASE_WAIT) continue;
        // The limits are cumulative and drawn for each waiting member on each update: 0.02 walks,
        // 0.10 relaxes, 0.15 threatens, and 0.50 leaves the member waiting.
        const float r = ovn::randomFloat();
        if (r <= 0.025f) {
          // A new formation slot (chosen by the member's next passes).
          member->requestFormationSlot(0);
          member->removeFlags3(kUnitNormalFacingPending);
          member->changeState(STATE_ENEMY_BASE_WALK, false, 0);
        } else if (r <= 0.13f) {
          member->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
        } else if (r <= 0.17f) {
          member->changeState(STATE_ENEMY_BASE_THREAT, false, 0);
        }
      }
    }
    refillMembers();
  }
  if (isAttackStopped() || !(getStatusBits() & kStatusEngaged) || getModeTimer() < attackWait_) return;
  const float range = getEngageRange();
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = memberAt(*this, i);
    if (!member || member->getCurrentStateId() == kStateAttack) continue;
    ovn::WeakHandle own;
    const ActorBase* target = member->getTarget(own) ? own.get<ActorBase>() : nullptr;
    // Here each member has its own target. One that is missing, on the same team, a gadget,
    // defeated or beyond the engage range is replaced by a candidate near that member, or by an
    // empty handle if none is found.
    if (!target || target->getTeam() == member->getTeam() || (target->getClassBits() & kTargetPassedOver) ||
        unitNormalIsDefeated(*target) ||
        unitNormalDistanceSq(target->getPosition(), member->getPosition()) > range * range) {
      ActorBase* found = findHuntCandidate(*member);
      member->setTarget(found ? found->getSelfHandle() : ovn::WeakHandle{});
    }
    if (!member->isAvailableForOrders()) continue;
    if (EnemyControl* control = unitNormalControlOf(*member)) control->orderAttack();
  }
  setModeTimer(0.0f);
  attackWait_ = drawAttackWait();
}

void EnemyUnit_Normal::updateRoute(float dt) {
  // routePoint_ is read straight away, so setRouteDestination must have chosen the first leg
  // before this mode runs.
  goal_ = routePoint_;
  legTimer_ += dt;
  // The limit holds for one leg, not the route: three legs of 4 seconds each pass, while a single
  // leg over 5 ends the route and engages.
  if (legTimer_ > kLegSeconds) {
    fireEvent(EVENT_ENGAGE);
    return;
  }
  if (unitNormalHorizontalSq(routePoint_, getPosition()) >= 1.0f) return;
  legTimer_ = 0.0f;
  orderMembers(kControlReturn, true, 1.0f);
  // The point just reached is compared with the destination. At 1 or more away another leg is
  // fetched; closer than that the route is done and the unit engages.
  if (unitNormalHorizontalSq(routeDestination_, routePoint_) >= 1.0f) {
    routePoint_ = nextRoutePoint();
  } else {
    fireEvent(EVENT_ENGAGE);
  }
}

}  // namespace vask
