/*
 * Drives the unit from a small table of events: a spawn that goes through fires the battle event,
 * the test at the end of an unfrozen update fires the wipe-out event, and the modes after a
 * wipe-out lead back to the spawn wait. MODE_BATTLE and MODE_HOLD get no callbacks here, so
 * leaving them depends on events fired from outside the mode updates.
 */
#include "game/enemy/unit/enemy_unit_mid_boss.h"

#include "game/chara/control/enemy_control.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {

EnemyUnit_Mid_Boss::EnemyUnit_Mid_Boss(std::int32_t level, ovn::TaskBase* parent) : EnemyUnitWayPoints(level, parent) {
  setMoveType(2);
}

void EnemyUnit_Mid_Boss::setup() {
  registerModes();
  getModeMachine().start(MODE_SPAWN_WAIT);
  EnemyUnitBase::setup();
  setFloatStyle(false);
}

void EnemyUnit_Mid_Boss::registerModes() {
  UnitModeMachine& machine = getModeMachine();
  // The qualified call is needed: this class overrides recordMode to return false, so a virtual
  // call would record nothing.
  machine.setOnChange([this](MODE, MODE next) { EnemyUnitBase::recordMode(next); });
  machine.registerMode(MODE_SPAWN_WAIT, {}, [this](float dt) { updateSpawnWait(dt); }, {});
  machine.registerMode(MODE_WIPED_OUT, [this] { enterWipedOut(); }, [this](float dt) { updateRespawnCount(dt); },
                       {});
  machine.registerMode(MODE_REARM_WAIT, {}, [this](float dt) { updateRearmWait(dt); }, {});

  struct Edge {
    std::int32_t from, event, to;
  };
  static constexpr Edge kEdges[] = {
      {MODE_SPAWN_WAIT, EVENT_BATTLE, MODE_BATTLE},      {MODE_REARM_WAIT, EVENT_RESPAWN, MODE_SPAWN_WAIT},
      {MODE_WIPED_OUT, EVENT_RESPAWN, MODE_SPAWN_WAIT},  {MODE_WIPED_OUT, EVENT_REARM_WAIT, MODE_REARM_WAIT},
      {MODE_WIPED_OUT, EVENT_HOLD, MODE_HOLD},           {MODE_BATTLE, EVENT_WIPED_OUT, MODE_WIPED_OUT},
      {MODE_HOLD, EVENT_RESPAWN, MODE_SPAWN_WAIT},
  };
  for (const Edge& edge : kEdges) machine.addTransition(edge.from, edge.event, edge.to);
}

void EnemyUnit_Mid_Boss::reset() {
  EnemyUnitBase::reset();
  getModeMachine().change(MODE_SPAWN_WAIT);
}

void EnemyUnit_Mid_Boss::onTargetReleased(ovn::WeakHandle& handle) {
  if (getUnitKind() == 603) {
    for (std::int32_t i = 0; i < getMemberCount(); ++i) {
      const auto* member = dynamic_cast<const Actor_EnemyBase*>(getMember(i));
      // An empty slot or a member of another class leaves member null and is passed over.
      if (EnemyControl* control = member ? member->enemyControl() : nullptr) control->resetToPost();
    }
  }
  handle.release();
}

void EnemyUnit_Mid_Boss::updateMode(float dt) {
  if (const EnemyManager* enemies = EnemyManager::getInstance(); enemies && enemies->isFrozen()) return;
  if (getUnitKind() != 701) {
    ovn::WeakHandle target;
    if (getTarget(target)) {
      assignMemberTargets(target);
    } else {
      clearMemberTargets();
    }
  }
  getModeMachine().update(dt);
  if (isWipedOut()) fireEvent(EVENT_WIPED_OUT);
}

void EnemyUnit_Mid_Boss::updateSpawnWait(float /*dt*/) {
  // prepareSpawn runs only once spawning is allowed or option bit 0 overrides the refusal. If
  // either test fails, no event is fired and the next update tries again.
  if (!(canSpawn() || hasOptionBit(0)) || !prepareSpawn()) return;
  setSpawnBlockReason(0);
  spawnMembers(-1.0f);
  setMembersDirection(getDirection());
  fireEvent(EVENT_BATTLE);
}

}  // namespace vask
