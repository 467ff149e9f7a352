/*
 * Carries an enemy from construction through set-up to the queries other systems ask of it. The
 * manager's parameter table, looked up by kind and level, feeds most of it: query() first has
 * runSetupStart name and request the row's files, then waits on later calls until they have loaded
 * before ActorMajor finishes. registerStates then copies the row's numbers into the actor, binds
 * the motion commands and adds the states that suit the kind. State changes pass through
 * changeState, which holds them back during a spawn. The remaining methods read or set flags,
 * timers and positions that the states, the unit and the controllers share.
 */
#include "game/enemy/actor/actor_enemy_base.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/timer.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/date_time.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/control/enemy_control.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/enemy/actor/movement_target.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_attack_states.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/state/enemy_move_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

// Both makers are shared by all enemies and start null. Without them runSetupStart creates no
// motion command runtime and useEnemyController can only switch to controllers already added, so
// they have to be set before the first enemy is set up.
Actor_EnemyBase::MotionCommandMaker motionCommandMaker = nullptr;
Actor_EnemyBase::ControllerMaker controllerMaker = nullptr;

// The culled step: the tuning value, and its default without the manager.
constexpr std::int32_t kCulledStepValue = 44;
constexpr float kDefaultCulledStep = 0.2f;

// The raising gadgets: permanent records of data kind 4.
constexpr std::int32_t kRaisingGadgetType = GadgetGroup::kTypeParmanent;
constexpr std::int32_t kRaisingGadgetKind = 4;

// Height is left out: points at (0, 0, 0) and (3, 10, 4) are 5 apart.
float horizontalDistance(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void Actor_EnemyBase::setMotionCommandMaker(MotionCommandMaker make) { motionCommandMaker = make; }
void Actor_EnemyBase::setControllerMaker(ControllerMaker make) { controllerMaker = make; }

Actor_EnemyBase::Actor_EnemyBase(ovn::TaskBase* parent, const char* name, const char* modelFilePath,
                                 std::uint64_t spawnPair)
    : ActorMajor(parent, name, 0, kCategoryEnemy, kModelPhysics, modelFilePath) {
  classBits_ |= kClassEnemy;
  setCharaMask(true);
  // Flag bits 71 to 135 (over the words from the class word on) start clear:
  // the model actor's placement in the post-update among them.
  flags2_ &= 0x7Fu;
  // Counting from bit 64 at the bottom of flags2_, this word holds bits 96 to 127 and the low byte
  // of flags4_ holds 128 to 135. The upper bits of flags4_ and the low seven of flags2_ keep what
  // the base constructor gave them.
  flags3_ = 0;
  flags4_ &= ~0xFFu;
  groundAttackCommands_.setGrowth(2.0f);
  flyAttackCommands_.setGrowth(2.0f);
  children_.setGrowth(2.0f);
  effectSetIds_.setGrowth(2.0f);
  lockonPartNames_.setGrowth(2.0f);
  setSpawnPair(spawnPair);
  moveSpeed_ = 0.1f;
  // Only a starting kind. findParameterRow reads charaId_ and level_ when the set-up starts, so
  // the real pair has to be in place before the first query() that gets past the time budget.
  charaId_ = kBaseKind;
  setActive(false);
  EnemyManager* manager = EnemyManager::getInstance();
  // Paired with forgetEnemy in the destructor; the manager may be absent at either end, so both
  // calls test for it.
  if (manager) manager->addEnemy(this);
  // The enemies of a unit reach the culled step in different frames.
  const float culledStep = manager ? manager->getUnitParam().getFloat(kCulledStepValue) : kDefaultCulledStep;
  culledTime_ = ovn::randomFloatRange(0.0f, culledStep);
  // Online, a peer may drive the enemy; the kinds add their own controllers
  // after it.
  addController(new ("Controller_NETWORK") Controller_NETWORK(this));
}

Actor_EnemyBase::~Actor_EnemyBase() {
  delete statusEffects_;
  statusEffects_ = nullptr;
  if (EffectPool* pool = EffectPool::getInstance()) {
    // The ids come from addResident in runSetupStart, one entry for each call, so one release per
    // entry gives back exactly what this enemy took.
    for (const std::uint32_t id : effectSetIds_) pool->releaseResident(id);
  }
  if (EnemyManager* manager = EnemyManager::getInstance()) manager->forgetEnemy(this);
  // The unit would keep a member that no longer exists.
  if (unit_) unit_->removeMember(this);
  unit_ = nullptr;
  clearAttackCommands();
  clearLockonParts();
  delete moveCollision_;
  moveCollision_ = nullptr;
  delete damageCollision_;
  damageCollision_ = nullptr;
}

// The test keeps a second suspend from running the ActorMajor part again; resume mirrors it, so
// the two stay balanced however often they are called.
void Actor_EnemyBase::suspend() {
  if (!ovn::TaskBase::isSuspended()) ActorMajor::suspend();
}

void Actor_EnemyBase::resume() {
  if (ovn::TaskBase::isSuspended()) ActorMajor::resume();
}

// Gives some kinds a small random size. One factor serves all three axes, so the proportions hold:
// a scale of 2 ends between 1.8 and 2.2. Each call draws again, so calling it twice for the same
// enemy gives two sizes. The varied result has w at 0, while the plain path copies w unchanged.
void Actor_EnemyBase::adjustSlotScale(ovn::math::Vector4& out, const ovn::math::Vector4& scale) {
  constexpr std::uint32_t kNoScaleVariation = 0x8000;
  // Kind 501 varies below level 300, or at any level when it carries the mob class bit; the other
  // four kinds vary at every level.
  bool varied = charaId_ == 502 || charaId_ == 503 || charaId_ == 504 || charaId_ == 606 ||
                (charaId_ == 501 && (level_ < 300 || (classBits_ & kClassMob) != 0));
  // The flag has the last word over kind and level.
  if (flags_ & kNoScaleVariation) varied = false;
  if (!varied) {
    out = scale;
    return;
  }
  const float factor = ovn::randomFloatRange(0.9f, 1.1f);
  out = ovn::math::Vector4{scale.x * factor, scale.y * factor, scale.z * factor, 0.0f};
}

// Attacking, damaged and down enemies are left alone while their motion command still plays, since
// idling would cut it off. Without a runtime, or once it has stopped, they go idle like the rest.
// The change still goes through changeState and can be refused there.
void Actor_EnemyBase::returnToIdleIfFree() {
  if (flags_ & kActorDefeated) return;
  const std::int32_t action = getActionMode();
  if (action == kEnemyClassStanding) return;
  const MotionCommandRuntime* runtime = getMotionCommand();
  if ((action == kEnemyClassAttacking || action == kEnemyClassDamaged || action == kEnemyClassDown) && runtime &&
      runtime->isPlaying()) {
    return;
  }
  returnToIdle();
}

// A unit name is used as it is. Otherwise the name is built: unit 3 and serial 17 give "u3_", the
// kind's name and "_17".
void Actor_EnemyBase::formatSpawnName(char (&out)[kSpawnNameCapacity], const char* unitName,
                                      std::int32_t unitNumber, std::int32_t kind, std::uint32_t serial) {
  // snprintf cuts a name that does not fit and always ends the text.
  if (unitName) {
    std::snprintf(out, sizeof out, "%s", unitName);
  } else {
    std::snprintf(out, sizeof out, "u%d_%s_%u", unitNumber, charaIdName(kind), serial);
  }
}

void Actor_EnemyBase::applySpawnName(const char* unitName) {
  char name[kSpawnNameCapacity];
  formatSpawnName(name, unitName, unitNumber_, charaId_, getSerial());
  setName(name);
}

// Sets the flags that follow from the kind alone. A listed kind has all three written, on or off,
// so a changed kind keeps none of its old flags; an unlisted kind returns early and keeps whatever
// was set.
void Actor_EnemyBase::applyKindFlags() {
  bool big = false;
  bool second = false;
  switch (charaId_) {
    case 501: case 502: case 601: case 602: case 505: break;
    case 503: case 504: case 606: second = true; break;
    case 603: case 604: case 605: case 701: big = true; break;
    default: return;
  }
  setBigEnemy(big);
  second ? addFlags5(kSecondKindFlag) : removeFlags5(kSecondKindFlag);
  setAirborne(charaId_ == 505);
}

// Returns -1 without a manager as well, so a row of 0 or more also proves that the manager
// existed. runSetupStart relies on this when it uses the manager after testing only the row.
std::int32_t Actor_EnemyBase::findParameterRow() const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies ? enemies->getMinionParamTable().findRow(minionEquipmentKind(charaId_), level_) : -1;
}

// Copies the row's values into the actor. It runs at registration and again from
// reloadMotionCommands, so it resets what an earlier pass left behind, and every pass puts HP back
// to the full maximum.
void Actor_EnemyBase::loadMinionParameters() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  const std::int32_t row = findParameterRow();
  // Without a row there is nothing to read: the cells of row -1 are no row's
  // and the set-up has reported the enemy.
  if (!enemies || row < 0) return;
  const MinionParamColumns param = enemies->getMinionParams();
  auto toggle = [this](std::uint32_t bit, bool on) { on ? addFlags4(bit) : removeFlags4(bit); };
  toggle(kColumn27Flag, param.column27Flag(row));
  const DifficultyDB* difficulty = DifficultyDB::getInstance();
  difficultyClassFlags(difficultyClassFlags_);
  // HP comes from the difficulty data rather than the row, and the class flags have to be filled
  // first because the scaling reads them. Without that database the maximum is 0.
  const float maxHp = difficulty ? difficulty->scaledHp(charaId_, difficultyClassFlags_) : 0.0f;
  status_.setOwner(this);
  status_.setMaxHp(maxHp);
  status_.setHp(maxHp, CharaStatus::kHitRevive);
  status_.paramColumn28_ = param.column28(row);
  moveSpeed_ = param.moveSpeed(row);
  unitWalkSpeed_ = param.unitWalkSpeed(row);
  runSpeed_ = param.runSpeed(row);
  walkDistance_ = param.walkDistance(row);
  runDistance_ = param.runDistance(row);
  // The table holds degrees and the field radians: 180 becomes pi.
  turnSpeed_ = param.turnSpeed(row) * ovn::math::kTwoPi / 360.0f;
  baseWalkSpeed_ = walkSpeed_ = param.walkSpeed(row);
  hitWalkSpeed_ = param.hitWalkSpeed(row);
  knockbackScale_ = param.knockbackScale(row);
  // Zero and negative scales become 0.1, while a small positive one such as 0.05 is kept.
  if (knockbackScale_ <= 0.0f) knockbackScale_ = 0.1f;
  paramColumn17_ = param.column17(row);
  toggle(kColumn18Flag, param.column18Flag(row));
  regenEnabled_ = param.regenEnabled(row) ? 1 : 0;
  regenDelay_ = param.regenDelay(row);
  regenTimer_ = 0.0f;
  regenRate_ = param.regenRate(row);
  const std::int32_t group = param.groupBehaviour(row);
  // Only 1 to 6 are group behaviours here; a 7 or a negative cell becomes 0.
  groupBehaviour_ = group >= 1 && group <= 6 ? group : 0;
  // A squared distance cannot be negative, so -1 is never mistaken for a measured one.
  nearCameraDistanceSq_ = -1.0f;
  // A new row starts with neither body collision held off.
  removeFlags5(kOverlapRelease);
  setDamageCollisionHold(false);
  paramColumn21_ = param.fallAccelerationA(row);
  paramColumn22_ = param.fallAccelerationB(row);
  paramColumn23_ = param.fallAccelerationC(row);

  const std::int32_t minionType = minionEquipmentKind(charaId_);
  // These three are reset for every kind before the branches, so a reload does not keep values of
  // an earlier kind. Column 68 has two uses: a push speed for type 4, and the start of the counter
  // timer for types 8 and 10.
  noFlinchPushSpeed_ = 0.0f;
  counterWindow_ = -1.0f;
  counterRatio_ = -1.0f;
  if (minionType == 4) {
    noFlinchPushSpeed_ = param.column68(row);
  } else if (minionType == 8 || minionType == 10) {
    // The column is kept as the running timer's start; the window keeps 0.
    counterWindow_ = 0.0f;
    const GameTask* game = GameTask::getInstance();
    const std::int32_t level = game ? game->getDifficulty() : 0;
    // The table has one percentage for each difficulty from 0 to 3, so 50 becomes 0.5. A
    // difficulty outside that range leaves the ratio at -1, the same value kinds without a counter
    // have.
    counterRatio_ = level >= 0 && level <= 3 ? param.counterRatioPercent(row, level) * 0.01f : -1.0f;
    counterWindowTimer_ = param.column68(row);
  }
  kindParamA_ = minionType == 11 ? param.column91(row) : 0.0f;
  kindParamB_ = minionType == 11 ? param.column92(row) : 0.0f;
  createAttackCommands();
  // createLockonPart fills the name list and the locators together, so both are emptied before the
  // loop; otherwise a reload would add every part a second time.
  clearLockonParts();
  locators_.clear();
  for (std::int32_t index = 0; index < MinionParamColumns::kLockonPartCount; ++index) {
    createLockonPart(param.lockonPartName(row, index));
  }
}

// Adds one lock-on part under a private copy of its name. Empty cells add nothing, so a row may
// fill fewer columns than kLockonPartCount, and a failed allocation drops only that part.
// lockonPartNames_ owns the copy, and clearLockonParts frees it.
void Actor_EnemyBase::createLockonPart(const char* name) {
  if (!name || !*name) return;
  auto* copy = static_cast<char*>(
      ovn::memory::allocateZeroed(1, kLockonPartNameCapacity, "Actor_EnemyBase::createLockonPart", 0));
  if (!copy) return;
  // Cut to the buffer; the lock-on point is that of the name kept.
  std::snprintf(copy, kLockonPartNameCapacity, "%s", name);
  lockonPartNames_.push(copy);
  addLockonPartEntry(locators_, copy, ovn::math::Vector4{});
}

// Frees the copies and then empties the list, so the call the destructor makes after an earlier
// clear finds nothing to free twice.
void Actor_EnemyBase::clearLockonParts() {
  for (char* name : lockonPartNames_) ovn::memory::release(name);
  lockonPartNames_.clear();
}

// Polled until it returns true; false means not ready yet. The first call that gets past the
// budget runs runSetupStart and still returns false. Later calls wait for the requested data and
// then pass on to ActorMajor::query.
bool Actor_EnemyBase::query() {
  if (flags2_ & kSetupDone) return true;
  EnemyManager* enemies = EnemyManager::getInstance();
  // Deterministic frames (a replay) hold no set-up for the clock: the frame
  // an enemy is ready in must not follow how fast the machine runs.
  const ovn::FPSTimer* frames = ovn::FPSTimer::getInstance();
  const bool clockBudget = !(frames && frames->fixedStepMode_);
  // The budget is shared by all enemies in a frame. With 5 ms allowed, an enemy goes on when 5 ms
  // are spent and waits when 6 are. The test comes before the work, so one enemy may overrun the
  // budget and those after it pay for that. Kind 701 never waits.
  if (enemies && setupLimited_ && clockBudget && charaId_ != 701 &&
      static_cast<std::int32_t>(enemies->getSetupMsThisFrame()) > enemies->getUnitParam().setupBudgetMs()) {
    return false;
  }
  const std::uint32_t start = ovn::timeGetTime();
  bool ready = false;
  if (enemySetupStep_ == 0) {
    runSetupStart(enemies);
    enemySetupStep_ = 1;
  } else if (!isSetupDataLoading(enemies)) {
    ready = ActorMajor::query();
  }
  // Time is added even for enemies that skip the budget test, so their work still counts against
  // the others in this frame.
  if (enemies) enemies->addSetupMs(ovn::timeGetTime() - start);
  return ready;
}

// Runs once, as set-up step 0. It looks up the row, names the model, collision, effect and motion
// command files, and requests those that load separately. It does not wait for them:
// isSetupDataLoading does that on later calls.
void Actor_EnemyBase::runSetupStart(EnemyManager* enemies) {
  getAttackSet().endAll(0);
  const std::int32_t row = findParameterRow();
  if (row < 0) {
    // Read on, it would fill the enemy from no row and spawn it with 0 HP.
    setupMissed_ = true;
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
      char text[128];
      std::snprintf(text, sizeof text, "[Enemy Set Miss] no MINION_PARAM row for kind %d level %d", charaId_,
                    level_);
      notices->add(text, false, false);
    }
  }
  if (row >= 0) {
    const MinionParamColumns param = enemies->getMinionParams();
    if (const char* chr = enemies->getMinionChrFile(param.modelRow(row))) {
      // A pair with model variants wears them in slots 1 and 2.
      const bool variants = EnemyManager::hasModelVariants(charaId_, level_);
      // Slot 0 takes the row's own model, so variants need three slots. Models that already exist
      // are kept and only get their files set.
      if (getModelCount() == 0) createModels(variants ? 3 : 1, -1);
      setModelFile(chr, 0);
      for (std::int32_t slot = 1; variants && slot <= 2; ++slot) {
        const char* variant = enemies->getMinionChrFile(EnemyManager::getVariantModel(charaId_, level_, slot));
        if (variant) setModelFile(variant, slot);
      }
    }
    setMotionCommandFile(enemies->getMinionMotionCmdFile(param.motionCommandRow(row)));
    // The collision data the row names; the set-up waits for what it asks.
    const char* damage = enemies->getMinionDamageCollisionFile(param.damageCollisionRow(row));
    const char* move = enemies->getMinionMoveCollisionFile(param.moveCollisionRow(row));
    // An id of 0 stands for no file. The requests below and the waits in isSetupDataLoading both
    // skip it.
    damageCollisionId_ = damage && *damage ? ovn::crc32String(damage) : 0;
    moveCollisionId_ = move && *move ? ovn::crc32String(move) : 0;
    if (damageCollisionId_) enemies->requestCollisionData(damage);
    if (moveCollisionId_) enemies->requestCollisionData(move);
    const char* effects = param.effectContainer(row);
    EffectPool* pool = EffectPool::getInstance();
    // The kept id has two later uses: isSetupDataLoading waits on it and the destructor releases
    // it.
    if (pool && effects && *effects) effectSetIds_.push(pool->addResident(effects, false));
  }
  auto* target = new MovementTarget();
  // Raises the aim point 1.75 units above the target's position.
  target->setAimOffset(ovn::math::Vector4{0.0f, 1.75f, 0.0f, 0.0f});
  target->setValueA(5.0f);
  target->setSpeedFactor(1.0f);
  ovn::makeShared(ActorBase::target_, target);
  // Decided once here and read by the later steps: with no motion command file the enemy neither
  // waits for a set nor binds one.
  noMotionCommands_ = motionCommandFileId_ == 0;
  if (!enemies || noMotionCommands_) return;
  enemies->requestMotionCommandSet(motionCommandFile_);
  if (!motionCommandMaker) return;
  // Only an answer of exactly 1 counts as pooled. bindMotionCommandSet applies the same test
  // before it gives the runtime a container id.
  const bool binary = enemies->isMotionCommandSetPooled(motionCommandFileId_) == 1;
  if (MotionCommandRuntime* runtime = motionCommandMaker(*this, binary)) setMotionCommand(runtime);
}

// True while anything requested in runSetupStart is still loading. Files the row did not name are
// skipped, and without the manager there is nothing to wait for. A missing effect pool counts as
// loaded, so it cannot hold the enemy back forever.
bool Actor_EnemyBase::isSetupDataLoading(const EnemyManager* enemies) const {
  if (!enemies) return false;
  if (!noMotionCommands_ && enemies->isMotionCommandSetLoading(motionCommandFileId_)) return true;
  if (damageCollisionId_ && enemies->isCollisionDataLoading(damageCollisionId_)) return true;
  if (moveCollisionId_ && enemies->isCollisionDataLoading(moveCollisionId_)) return true;
  EffectPool* pool = EffectPool::getInstance();
  for (const std::uint32_t id : effectSetIds_) {
    if (pool && pool->isLoading(id)) return true;
  }
  return false;
}

MovementTarget* Actor_EnemyBase::getMovementTarget() const { return ActorBase::target_.get<MovementTarget>(); }

// A current controller that is not an enemy controller is reported as none, so callers have to
// expect null even while some controller is active.
ControllerBase* Actor_EnemyBase::activeController() const {
  ControllerBase* controller = getController();
  return controller && controller->isEnemyController() ? controller : nullptr;
}

// Each kind of controller is made at most once and reused on later switches. If none can be made,
// the current controller stays in charge.
void Actor_EnemyBase::useEnemyController(std::int32_t kind) {
  if (!findController(kind)) {
    ControllerBase* made = controllerMaker ? controllerMaker(*this, kind) : nullptr;
    if (!made) return;
    addController(made);
  }
  changeController(kind);
}

// The cast gives null for a null controller too, so one test by the caller covers both no
// controller and one of another type.
EnemyControl* Actor_EnemyBase::enemyControl() const { return dynamic_cast<EnemyControl*>(activeController()); }

std::int32_t Actor_EnemyBase::activeControllerMode() const {
  const EnemyControl* control = enemyControl();
  return control ? control->getMode() : 0;
}

// The shared part of registration. The base states come first, then the parameters; the runtime is
// reset before the set is bound, because a reset afterwards would undo the binding. The status
// effect block is made only once, so a repeated registration does not leak it.
void Actor_EnemyBase::prepareRegistration() {
  ActorMajor::registerStates();
  loadMinionParameters();
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->reset();
  bindMotionCommandSet();
  createBodyCollisions();
  if (!statusEffects_) statusEffects_ = new StatusEffectBlock(this, nullptr, nullptr);
}

void Actor_EnemyBase::registerStates() {
  prepareRegistration();
  addState(new ("State_EnemyBase_Spawn") State_EnemyBase_Spawn(this));
  addState(new ("State_EnemyBase_Wait") State_EnemyBase_Wait(this));
  // One class of each pair is added, never both. The big flag is read here, so it has to be set
  // before registration; a later change would not swap the states.
  if (isBigEnemy()) {
    addState(new ("State_EnemyBase_BigEnemyRelax") State_EnemyBase_BigEnemyRelax(this));
  } else {
    addState(new ("State_EnemyBase_Relax") State_EnemyBase_Relax(this));
  }
  // Kind 605 gets the flying walk too, although applyKindFlags marks only 505 as airborne.
  if (charaId_ == 505 || charaId_ == 605) {
    addState(new ("State_EnemyBase_FlyWalk") State_EnemyBase_FlyWalk(this));
  } else {
    addState(new ("State_EnemyBase_Walk") State_EnemyBase_Walk(this));
  }
  addState(new ("State_EnemyBase_Run") State_EnemyBase_Run(this));
  if (charaId_ == 504 || charaId_ == 606) {
    addState(new ("State_EnemySniper_Attack") State_EnemySniper_Attack(this));
  } else {
    addState(new ("State_EnemyBase_Attack") State_EnemyBase_Attack(this));
  }
  addState(new ("State_EnemyBase_Counter") State_EnemyBase_Counter(this));
  addState(new ("State_EnemyBase_JumpAttack") State_EnemyBase_JumpAttack(this));
  addState(new ("State_EnemyBase_HomingAttack") State_EnemyBase_HomingAttack(this));
  registerEnemyDamageStates(*this);
  addState(new ("State_EnemyBase_Withdraw") State_EnemyBase_Withdraw(this));
  addState(new ("State_EnemyBase_Threat") State_EnemyBase_Threat(this));
  addState(new ("State_EnemyBase_WarpToUnit") State_EnemyBase_WarpToUnit(this));
  addState(new ("State_EnemyBase_Turn") State_EnemyBase_Turn(this));
  // The enemy is ready: its first spawn is prepared.
  prepareSpawn(true, true);
}

// While the enemy is in the spawning class every change is refused, a forced one included, unless
// kAllowChangeWhileSpawning is set. Callers that depend on the new state have to check the result.
bool Actor_EnemyBase::changeState(std::uint32_t id, bool force, std::int32_t argument) {
  if (getActionMode() == kEnemyClassSpawning && !(flags3_ & kAllowChangeWhileSpawning)) return false;
  const bool changed = ActorMajor::changeState(id, force, argument);
  // Landing in state 0 also clears the action mode, so no class from the state before, such as
  // attacking, lingers.
  if (currentStateId_ == 0) setActionMode(0);
  return changed;
}

void Actor_EnemyBase::returnToIdle() { changeState(STATE_ENEMY_BASE_WAIT, false, 0); }

void Actor_EnemyBase::setCollisionEnabled(bool on) {
  collisionEnabled_ = on;
  setMoveCollisionEnabled(on);
  setDamageCollisionEnabled(on);
}

// kBehaviourNoHit outranks the request: with it set, switching on leaves the body inactive.
// Removing the flag does not reactivate the body by itself; this has to be called again.
void Actor_EnemyBase::setDamageCollisionEnabled(bool on) {
  if (CharaDamageCollision* body = getDamageCollision()) body->setActive(on && !hasBehaviourFlag(kBehaviourNoHit));
}

// A pinned bar gets only the new time; its marked display is left alone.
void Actor_EnemyBase::setHpBarShowTime(float seconds) {
  MdlEnemyHP* bar = getHpBar();
  if (!bar) return;
  bar->setShowTime(seconds);
  if (!bar->isPinned()) bar->setShowMarked(true);
}

void Actor_EnemyBase::setUpStatus(float maximum, std::int32_t column28) {
  status_.setOwner(this);
  status_.paramColumn28_ = column28;
  setStatusMaximum(maximum);
}

// The maximum goes in first and is read back for the HP, so the enemy ends at exactly the maximum
// the status holds.
void Actor_EnemyBase::setStatusMaximum(float maximum) {
  status_.setMaxHp(maximum);
  status_.setHp(status_.getMaxHp(), CharaStatus::kHitRevive);
}

void Actor_EnemyBase::setStatusModifierActive(std::int32_t k, bool on) {
  status_.setAilmentActive(k, on);
  syncStatusEffectVisuals();
}

// Comparing the two masked bits with the active one alone tests both at once: active has to be set
// and defeated clear. Either freeze flag, or an ultimate running anywhere in the battle, also
// stops the thinking.
bool Actor_EnemyBase::canThink() const {
  if ((flags_ & (kActorActive | kActorDefeated)) != kActorActive) return false;
  if (flags2_ & (kFreezeFirst | kFreezeSecond)) return false;
  const BattleState* battle = BattleState::getInstance();
  return !(battle && battle->isUltimateActive());
}

bool Actor_EnemyBase::isHit() const {
  const std::int32_t actionClass = getActionMode();
  return actionClass == kEnemyClassDamaged || actionClass == kEnemyClassDown;
}

// Chooses between walking and running to the home position. Squared distances are compared, which
// saves the root: with a run distance of 10, a goal 12 away gives 144 against 100 and runs, while
// one exactly 10 away walks. Height counts here. Unit mode 11 runs at any distance, and
// kBehaviourWalkOnly overrides both.
void Actor_EnemyBase::moveToDestination() {
  std::uint32_t state = STATE_ENEMY_BASE_WALK;
  if (!(behaviourFlags_ & kBehaviourWalkOnly)) {
    ovn::math::Vector4 destination;
    getHomePosition(destination);
    const float dx = destination.x - getPosition().x;
    const float dy = destination.y - getPosition().y;
    const float dz = destination.z - getPosition().z;
    if ((unit_ && unit_->getUnitMode() == 11) || dx * dx + dy * dy + dz * dz > runDistance_ * runDistance_) {
      state = STATE_ENEMY_BASE_RUN;
    }
  }
  changeState(state, false, 0);
}

// Shifts whichever goal is in use: the approach point when its control flag is set, otherwise the
// formation offset. An enemy with neither that flag nor a unit is left unchanged. w is carried
// over untouched.
void Actor_EnemyBase::moveGoalPoint(const ovn::math::Vector4& step) {
  const auto moved = [&](const ovn::math::Vector4& v) {
    return ovn::math::Vector4{v.x + step.x, v.y + step.y, v.z + step.z, v.w};
  };
  if (controlFlags_ & kControlApproachPoint) {
    moveOverridePoint_ = moved(moveOverridePoint_);
  } else if (unit_) {
    formationOffset_ = moved(formationOffset_);
  }
}

// FLT_MAX stands for no usable distance, so such an enemy sorts as the farthest instead of the
// nearest. Height is ignored.
float Actor_EnemyBase::playerDistanceSq() const {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player || !isWalkTimed()) return FLT_MAX;
  const float d = horizontalDistance(getPosition(), player->getPosition());
  return d * d;
}

// Only switching on touches kActorAirborne; switching off leaves that flag as it is.
void Actor_EnemyBase::setFlying(bool on) {
  if (on) {
    behaviourFlags_ |= kBehaviourFlying;
    flags_ |= kActorAirborne;
  } else {
    behaviourFlags_ &= ~kBehaviourFlying;
  }
}

// Starts a guard phase. Without a unit only the phase and its flag change, since the time ranges
// belong to the unit. With one, both timers drop to 0 first, so phases other than 1 and 3 run
// without a time.
void Actor_EnemyBase::setGuardPhase(std::int32_t phase) {
  guardPhase_ = phase;
  phaseFlag_ = false;
  if (!unit_) return;
  guardTimer_ = 0.0f;
  guardPhaseTimer_ = 0.0f;
  if (phase == 1) {
    const EnemyManager* enemies = EnemyManager::getInstance();
    guardTimer_ = enemies ? enemies->getUnitParam().getFloat(111) : 0.0f;
    // Drawn from the unit's own range for each enemy, so members entering the phase together do
    // not all leave it together. Phase 3 does the same with the attack range.
    guardPhaseTimer_ = ovn::randomFloatRange(unit_->waitRange.low, unit_->waitRange.high);
    guardHitCount_ = 0;
    guardDamageSum_ = 0.0f;
    guardCounterTimer_ = 0.0f;
  } else if (phase == 3) {
    guardPhaseTimer_ = ovn::randomFloatRange(unit_->attackTimeRange.low, unit_->attackTimeRange.high);
  }
}

std::int32_t Actor_EnemyBase::playKindEffect(std::uint32_t effectId, std::int32_t key, std::int32_t attach) {
  EffectRequest request;
  request.effect = effectId;
  // A key of -1 wraps to 0xFFFFFFFF in the unsigned field.
  request.key = static_cast<std::uint32_t>(key);
  request.attach = attach;
  request.value = 1.0f;
  request.requestFlags = EffectRequest::kRequestPlay;
  return playAttachedEffect(request);
}

// Children are held by weak handles, so this list does not keep them alive. A child without a
// handle block, or one over kChildCapacity, is dropped silently. Dead entries still take up
// capacity until takeChild removes them.
void Actor_EnemyBase::addChild(const ActorBase* child) {
  if (!child || !child->getSelfHandle().block() || children_.count() >= kChildCapacity) return;
  children_.push(child->getSelfHandle());
}

// Hands out the oldest living child and discards dead ones on the way: from dead, A, B it returns
// A and leaves B. Null means that none is left.
ActorBase* Actor_EnemyBase::takeChild() {
  while (children_.count() != 0) {
    // Copied out first, because eraseAt moves the later entries down over this slot.
    ovn::WeakHandle child = children_[0];
    children_.eraseAt(0);
    // The vacated last slot lets go of its copy too.
    children_.data()[children_.count()].release();
    if (child.isAlive()) return child.get<ActorBase>();
  }
  return nullptr;
}

// Counts only the living, so the result can be lower than the number of stored handles.
std::int32_t Actor_EnemyBase::getChildCount() const {
  std::int32_t count = 0;
  for (const ovn::WeakHandle& child : children_) count += child.isAlive() ? 1 : 0;
  return count;
}

// A null text becomes an empty one, and a text too long for its buffer is cut.
void Actor_EnemyBase::setUnitTexts(const char* first, const char* second) {
  std::snprintf(unitText1_, sizeof unitText1_, "%s", first ? first : "");
  std::snprintf(unitText2_, sizeof unitText2_, "%s", second ? second : "");
}

// The old name and id are cleared first, so a rejected name leaves no file instead of the previous
// one. The length test keeps room for the closing zero, and the copy below depends on it: a
// 64-byte buffer would take at most 63 characters.
void Actor_EnemyBase::setMotionCommandFile(const char* fileName) {
  motionCommandFile_[0] = '\0';
  motionCommandFileId_ = 0;
  // A name that does not fit is no file name of the game's: none.
  if (!fileName || !*fileName || std::strlen(fileName) >= sizeof motionCommandFile_) return;
  std::strcpy(motionCommandFile_, fileName);
  motionCommandFileId_ = ovn::crc32String(fileName);
}


bool Actor_EnemyBase::isMotionCommandLoading() const {
  // A set that failed to load ends the wait: the enemy plays no list rather
  // than holding its set-up.
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && getMotionCommand() && motionCommandFileId_ != 0 &&
         enemies->isMotionCommandSetLoading(motionCommandFileId_);
}

// Does nothing when the enemy has no runtime or no motion commands. A set that is neither found
// nor pooled leaves the runtime without a source.
void Actor_EnemyBase::bindMotionCommandSet() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  MotionCommandRuntime* runtime = getMotionCommand();
  if (!enemies || !runtime || noMotionCommands_) return;
  // A JSON set by its load handle, a pooled one by its id.
  if (const LH_MotionCommand* file = enemies->findMotionCommandSet(motionCommandFileId_)) {
    if (file->lists()) runtime->addListSource(0, file, 0);
  } else if (enemies->isMotionCommandSetPooled(motionCommandFileId_) == 1) {
    runtime->setContainerId(motionCommandFileId_);
  }
}

// Looks the row up again for the current kind and level. Without a row everything stays as it was.
// Because it goes through loadMinionParameters it also restores full HP and rebuilds the lock-on
// parts, so it is more than a change of motions.
void Actor_EnemyBase::reloadMotionCommands() {
  EnemyManager* enemies = EnemyManager::getInstance();
  const std::int32_t row = findParameterRow();
  if (!enemies || row < 0) return;
  setMotionCommandFile(enemies->getMinionMotionCmdFile(enemies->getMinionParams().motionCommandRow(row)));
  noMotionCommands_ = motionCommandFileId_ == 0;
  if (!noMotionCommands_) enemies->requestMotionCommandSet(motionCommandFile_);
  loadMinionParameters();
  // The runtime lets go of the old set's lists before it takes the new.
  if (MotionCommandRuntime* runtime = getMotionCommand(); runtime && !noMotionCommands_) {
    runtime->reset();
    bindMotionCommandSet();
  }
}

void Actor_EnemyBase::eventShow() {
  if (!ActorManager::inEventMode()) show();
}

// A defeated enemy loses the event flag but keeps kUntouchable, so showing it after an event does
// not make it a target again.
void Actor_EnemyBase::show() {
  if (!(flags_ & kActorDefeated)) flags_ &= ~kUntouchable;
  flags_ &= ~kEventHidden;
}

void Actor_EnemyBase::hideForEvent() {
  if (flags_ & kActorDefeated) return;
  flags_ |= kEventHidden;
  flags_ &= ~kUntouchable;
}

// Needs the active flag and not one of the bits in kUntouchableFlags.
bool Actor_EnemyBase::isHittable() const {
  return (flags_ & kActorActive) != 0 && (flags_ & kUntouchableFlags) == 0;
}

void Actor_EnemyBase::warpTo(const ovn::math::Vector4& position) {
  ActorMajor::warpTo(position);
  knockOrigin_ = position;
  // The bodies go along: left behind, the move collision would carry the
  // enemy back through the world on its next step.
  if (moveCollision_) moveCollision_->warp(position, true);
  if (damageCollision_) damageCollision_->place(position);
}

// A null name gives false before the model is asked, and the outputs are then left as they were.
bool Actor_EnemyBase::bonePositionByName(const char* node, ovn::math::Vector4& position,
                                         ovn::math::Vector4& angles) {
  return node && getModelNodePosAngles(getModel(-1), node, position, angles);
}

bool Actor_EnemyBase::bonePositionByIndex(std::int32_t node, ovn::math::Vector4& position,
                                          ovn::math::Vector4& angles) {
  return getModelNodePosAngles(getModel(-1), node, position, angles);
}

bool Actor_EnemyBase::isVisibleTarget() const {
  return isAwakeAndEngaged() && (flags_ & kActorControllable) != 0 && fadeValue_ > 0.0f;
}

// Packs the situation into one word in which bit 0x8 is always set. Kind 701 in state 100 on the
// player's team gives 0x8, 0x4, 0x10 and 0x80, together 0x9C; kind 505 in state 300 on another
// team gives 0x28.
void Actor_EnemyBase::situationBits(std::uint16_t& out) const {
  std::uint16_t bits = 0x8;
  const GameTask* game = GameTask::getInstance();
  if (game && game->isPlayerTeam(team_)) bits |= 0x4;
  const std::uint32_t state = getCurrentStateId();
  const std::int32_t kind = getCharaId();
  if (kind == 505 && (state == 300 || state == 301)) bits |= 0x20;
  if (kind == 701) {
    bits |= 0x10;
    if (state == 100) bits |= 0x80;
    if (state == 101) bits |= 0x400;
  }
  out = bits;
}

// The 0.1 is a fixed margin: a home radius of 5 with factor 1 accepts up to 5.1, and a factor of 0
// still accepts 0.1. Height matters only for kind 505, which has to be within 0.3 of its home
// height. Without a placement the answer is false.
bool Actor_EnemyBase::isWithinHome(float factor) const {
  if (!hasPlacement_) return false;
  const ovn::math::Vector4& at = getPosition();
  if (horizontalDistance(at, placement_.home) > factor * placement_.homeRadius + 0.1f) return false;
  return charaId_ != 505 || std::fabs(at.y - placement_.home.y) <= 0.3f;
}

// The map is that of the enemy's own placement, not one searched for under the point. height is to
// be used only when this returns true.
bool Actor_EnemyBase::floorHeightAt(const ovn::math::Vector4& point, float& height) const {
  const AreaLoader* loader = AreaLoader::instance();
  const AreaResourceMap* map = loader && hasPlacement_ ? loader->findMapResource(placement_.mapPartId) : nullptr;
  return map && map->hasHeightMap() && map->queryHeight(point, height);
}

// -1 means no raised ground for this enemy's group. Callers have to test for it before comparing,
// since it would otherwise pass as the shortest distance.
float Actor_EnemyBase::raisedGroundDistance(const ovn::math::Vector4& point, bool fromGadgets) const {
  const GadgetManager* gadgets = GadgetManager::getInstance();
  if (!gadgets) return -1.0f;
  if (!fromGadgets) {
    const GadgetManager::RaisedGround& raised = gadgets->raisedGround();
    return raised.active && raised.groupId == group_ ? horizontalDistance(point, raised.position) : -1.0f;
  }
  const GadgetGroup* group = gadgets->groupAt(static_cast<std::uint32_t>(gadgets->findGroupIndex(group_)));
  if (!group) return -1.0f;
  float d = -1.0f;
  for (GadgetBase* gadget : group->collectGadgetsOfType(kRaisingGadgetType)) {
    if (gadget->getDataKind() == kRaisingGadgetKind && gadget->areaActive_ && gadget->enabled_) {
      d = horizontalDistance(point, gadget->getPosition());
    }
  }
  return d;
}

// Words are numbered from 1, and any other number is ignored. Bits are only added, so clearing one
// needs the matching remove call.
void Actor_EnemyBase::addEnemyFlags(std::int32_t word, std::uint32_t bits) {
  switch (word) {
    case 1: addActorFlags(bits); break;
    case 2: addFlags2(bits); break;
    case 3: addFlags3(bits); break;
    case 4: addFlags4(bits); break;
    case 5: addFlags5(bits); break;
    default: break;
  }
}

// Without a manager nothing holds the controllers.
bool Actor_EnemyBase::areControllersHeld() const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isControllerStop();
}

}  // namespace vask
