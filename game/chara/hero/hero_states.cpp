// The hero's state table, its registration and the return to idle.
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/state/state_combo_damage.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/damage/state/state_down_hold_damage.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "game/chara/damage/state/state_iron_maiden_damage.h"
#include "game/chara/damage/state/state_smash_damage.h"
#include "game/chara/damage/state/state_tornado_damage.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_area_jump_state.h"
#include "game/chara/hero/state/hero_attack_states.h"
#include "game/chara/hero/state/hero_avoid_state.h"
#include "game/chara/hero/state/hero_down_states.h"
#include "game/chara/hero/state/hero_event_states.h"
#include "game/chara/hero/state/hero_ground_states.h"
#include "game/chara/hero/state/hero_guard_states.h"
#include "game/chara/hero/state/hero_jump_states.h"
#include "game/chara/hero/state/hero_mimic_states.h"
#include "game/chara/hero/state/hero_rush_state.h"
#include "game/chara/hero/state/hero_special_attack_state.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using Row = Hero::StateRow;

// flags4: a mark that going back to idle clears.
constexpr std::uint32_t kIdleBlocked = 0x40000000;

// Each row holds a plain function pointer, so every state class gets its own instantiation of this
// one signature. A class fits the table only if it can be built from a Hero pointer alone.
template <class State>
StateBase* create(Hero& hero, const Row& row) {
  // The tag goes to operator new as an extra argument, so an allocation function that accepts it
  // must be visible for the state class. The constructor gets only the hero.
  return new (row.tag) State(&hero);
}

// The rows in registration order. A row without a creator waits for its
// state class; the state change to its id then runs no state.
constexpr Row kStateTable[] = {
    {3, "State_MasterWait", "STATE_WAIT", Row::kMasterOnly, &create<hero::State_MasterWait>},
    {2, "State_WAIT", "STATE_WAIT", Row::kEveryHero, &create<hero::State_WAIT>},
    {4, "State_WALK", "STATE_WALK", Row::kEveryHero, &create<hero::State_WALK>},
    {5, "State_JUMPSTART", "STATE_JUMPSTART", Row::kEveryHero, &create<hero::State_JUMPSTART>},
    {6, "State_JUMP", "STATE_JUMP", Row::kEveryHero, &create<hero::State_JUMP>},
    {8, "State_AREAJUMP", "STATE_AREAJUMP", Row::kEveryHero, &create<hero::State_AREAJUMP>},
    {14, "State_ATTACK", "STATE_ATTACK", Row::kEveryHero, &create<State_ATTACK>},
    {40, "State_EVENT", "STATE_EVENT", Row::kEveryHero, &create<hero::State_EVENT>},
    {10, "State_GUARD", "STATE_GUARD", Row::kEveryHero, &create<hero::State_GUARD>},
    {11, "State_GUARDBACK", "STATE_GUARDBACK", Row::kEveryHero, &create<hero::State_GUARDBACK>},
    {13, "State_AIR_PASSIVE", "STATE_AIR_PASSIVE", Row::kEveryHero, &create<hero::State_AIR_PASSIVE>},
    {23, "State_COMBODAMAGE", "STATE_COMBODAMAGE", Row::kEveryHero, &create<State_ComboDamage>},
    {25, "State_FLOATDAMAGE", "STATE_FLOATDAMAGE", Row::kEveryHero, &create<State_FloatDamage>},
    {26, "State_SUCTIONFLOATDAMAGE", "STATE_SUCTION_FLOATDAMAGE", Row::kEveryHero, &create<State_SuctionFloatDamage>},
    {27, "State_SMASHDAMAGE", "STATE_SMASHDAMAGE", Row::kEveryHero, &create<State_SmashDamage>},
    {28, "State_HOLDDAMAGE", "STATE_HOLD_DAMAGE", Row::kEveryHero, &create<State_HoldDamage>},
    {30, "State_TornadoDamage", "STATE_TORNADODAMAGE", Row::kEveryHero, &create<State_TornadoDamage>},
    {31, "State_HorTornadoDamage", "STATE_HOR_TORNADODAMAGE", Row::kEveryHero, &create<State_HorTornadoDamage>},
    {24, "State_DOWNDamage", "STATE_DOWNDAMAGE", Row::kEveryHero, &create<State_DOWNDamage>},
    {36, "State_DOWN", "STATE_DOWN", Row::kEveryHero, &create<hero::State_DOWN>},
    {37, "State_GETUP", "STATE_GETUP", Row::kEveryHero, &create<hero::State_GETUP>},
    {7, "State_LANDING", "STATE_LANDING", Row::kEveryHero, &create<hero::State_LANDING>},
    {12, "State_REPELLED", "STATE_REPELLED", Row::kEveryHero, &create<hero::State_REPELLED>},
    {34, "State_WITHDRAW", "STATE_WITHDRAW", Row::kEveryHero, &create<hero::State_WITHDRAW>},
    {45, "State_IronMaidenDamage", "STATE_IRONMAIDEN_DAMAGE", Row::kEveryHero, &create<State_IronMaidenDamage>},
    {46, "State_Event_Damage", "STATE_EVENT_DAMAGE", Row::kEveryHero, &create<State_Event_Damage>},
    {50, "State_Event_Dead", "STATE_EVENT_DEAD", Row::kEveryHero, &create<State_Event_Dead>},
    {47, "State_Event_FloatDamage", "STATE_EVENT_FLOATDAMAGE", Row::kEveryHero, &create<State_Event_FloatDamage>},
    {48, "State_Event_TornadoDamage", "STATE_EVENT_TORNADODAMAGE", Row::kEveryHero, &create<State_Event_TornadoDamage>},
    {49, "State_Event_SpiralDamage", "STATE_EVENT_SPIRALDAMAGE", Row::kEveryHero, &create<State_Event_SpiralDamage>},
    {20, "State_SkillATTACK", "STATE_ATTACK", Row::kEveryHero, &create<State_SkillATTACK>},
    {21, "State_Km_ATTACK", "STATE_KM_ATTACK", Row::kEveryHero, &create<State_Km_ATTACK>},
    {15, "State_Avoid", "STATE_AVOID", Row::kEveryHero, &create<State_Avoid>},
    {42, "State_Respawn", "STATE_RESPAWN", Row::kEveryHero, &create<hero::State_Respawn>},
    {16, "State_SPECIALATTACK", "STATE_SPECIAL_ATTACK", Row::kEveryHero, &create<hero::State_Hero_SpecialAttack>},
    {52, "State_REIJYUWARP", "STATE_LANDING", Row::kPlayerOnly, &create<hero::State_REIJYUWARP>},
    {53, "State_Warp", "STATE_WARP", Row::kEveryHero, &create<hero::State_Warp>},
    {54, "State_RushMode", "STATE_RUSHMODE", Row::kEveryHero, &create<hero::State_RushMode>},
    {56, "State_Mimic", "STATE_MIMIC", Row::kEveryHero, &create<hero::State_Mimic>},
    {57, "State_MimicEnd", "STATE_MIMICEnd", Row::kEveryHero, &create<hero::State_MimicEnd>},
};

// The id of the State_JUMP row. A fall has no row of its own: resetToIdle enters the jump state
// with a jump kind set beforehand.
constexpr std::uint32_t kFallState = 6;

}  // namespace

// The rows are not sorted by id, so an index into the table is not a state id: index 0 holds id 3
// and index 1 holds id 2. Look rows up by their id field. The array is constant and outlives every
// hero.
const Hero::StateRow* Hero::stateTable(std::uint32_t* count) {
  // The count follows the array, so a new row needs no change here. A caller that wants only the
  // pointer may pass null.
  if (count) *count = sizeof kStateTable / sizeof kStateTable[0];
  return kStateTable;
}

// The answer depends on the hero's role at the time of the call, so the role must be settled
// before registerStates runs. A hero that is not the master skips id 3, and one that is not a
// player hero skips id 52.
bool Hero::registersState(const StateRow& row) const {
  switch (row.who) {
    case StateRow::kMasterOnly: return isMaster();
    case StateRow::kPlayerOnly: return isPlayerHero();
    default: return true;
  }
}

// Only the states and the camera unit are guarded against a second call. The face, the status, the
// sound type and the collision switches are set again each time, so calling this on a hero in play
// also restores its hit points.
void Hero::registerStates() {
  // The face starts over; a costume of the alternative parameter set has
  // none.
  faceAnimator_.resetFace();
  // Both the character and the costume id decide this, so they must be set before registration.
  faceAnimator_.setDisabled(heroEntryIsM99(charaId_, static_cast<std::uint32_t>(costumeId_)));
  faceAnimator_.setModelReady(getModel(-1) != nullptr);
  // Once: a second call finds the states registered.
  if (getStateCount() == 0) {
    // The count is tested once, before the base class runs, so states added by the base do not
    // keep the hero's own rows out.
    ActorMajor::registerStates();
    for (const StateRow& row : kStateTable) {
      // The creator is tested before it is called, since a row may leave it null. Skipped rows
      // leave no gap to fill, because states are found by id.
      if (row.create && registersState(row)) addState(row.create(*this, row));
    }
  }

  // The status starts over bound to the hero: level and strength of its
  // experience, full hit points, the gauges' maxima.
  status_.reinitialise(this);

  // The costume's sound type picks the cloth cues of both motion sets.
  if (const CostumeManager* costumes = CostumeManager::getInstance()) {
    // One number serves every extra motion set and the cloth variant, which keeps them in step.
    // Without a costume manager all of them keep their former values.
    const std::int32_t soundType = costumes->getSeType(static_cast<std::uint32_t>(costumeId_));
    for (ExtraMotionSet& set : extraMotionSets_) set.soundType = soundType;
    clothVariant_ = soundType;
  }

  // The player's own hero is drawn over every other player hero's camera.
  constexpr std::int32_t kOwnPriority = 9;
  constexpr std::int32_t kOtherPriority = 10;
  constexpr std::int32_t kInterpolation = 1;
  CameraController* cameras = CameraController::getInstance();
  // The hero database's camera row tunes the follow target first: its
  // distance, the height the camera looks at and the look fraction.
  if (isPlayerHero()) {
    // This stands outside the check for an existing camera unit, so a repeated registration still
    // tunes the follow target again.
    if (const HeroDB* heroes = HeroDB::getInstance()) heroes->applyCamera(charaId_, getTargetRef2(), false);
  }
  // An existing unit is kept, so a second call does not create another camera for the same hero.
  if (isPlayerHero() && cameras && !cameraUnit_) {
    const GameTask* game = GameTask::getInstance();
    // A player hero that is not the game task's player gets 10, and so does any player hero while
    // there is no game task.
    const std::int32_t priority = game && game->isPlayer(this) ? kOwnPriority : kOtherPriority;
    // The follow target and the second handle are set only when the unit was really created.
    if (cameras->createUnit(cameraUnit_, "HERO", kCameraPlay, priority, kInterpolation, 0)) {
      setCameraUnitFollowTarget(cameraUnit_, this);
      ownCameraUnit_ = cameraUnit_;
    }
  }

  // The spawn places the hero and switches its collisions and physics on.
  setCollisionEnabled(false);
  // Not every hero has a move collision at this point, so it is tested first.
  if (moveCollision_) moveCollision_->setGravityOn(false);
  setPhysicsOff(true, -1);
}

// The next state is chosen by rank: network control first, then the caller's wish to wait, then a
// fall, then a pending landing, and otherwise the wait. An airborne hero with a controller and a
// landing pending therefore goes to state 6, not to the landing.
void Hero::resetToIdle(bool toWait) {
  if (ControllerBase* controller = getController()) controller->stopInput(false);
  flags4_ &= ~kIdleBlocked;
  // The manager is only tested for existence here; the base motion is skipped while there is none.
  if (ActorManager::getInstance()) playBaseMotion(nullptr);
  std::uint32_t next = kStateWait;
  if (isNetworkDriven()) {
    // The peer that drives the hero names its next state.
    setActionMode(0);
    // No row of the table has id 0, so none of the hero's own states is picked here.
    next = 0;
  } else if (toWait) {
    // The value is the same as the initial one, but the branch ends the chain: with toWait set,
    // even an airborne hero goes to the wait instead of falling.
    next = kStateWait;
  } else if (isAirborne() && getControllerKind() != CON_NONE) {
    // The jump values are set before the state change below, so the state finds them ready when it
    // starts. A hero without a controller skips this branch even in the air.
    jumpKind_ = 1;
    jumpDirection_ = ovn::math::Vector4{};
    horizontalSetUp(false);
    next = kFallState;
  } else if (flags4_ & kLandingPending) {
    next = kStateLanding;
  }
  // Cleared on every path, not just after a landing was chosen; otherwise an old mark would send a
  // later reset into the landing state.
  flags4_ &= ~kLandingPending;
  changeState(next, false, 0);
}

}  // namespace vask
