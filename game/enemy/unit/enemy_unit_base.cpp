/*
 * Runs a group of enemies as one battle unit that holds weak handles to its members and shares a
 * mode, a position, a target and a set of timers. The first query loads the tuning for the unit's
 * kind, level and difficulty and puts the unit in its waiting mode. canSpawn and prepareSpawn
 * decide whether members may appear, and spawnMembers starts them. From then on execute works
 * through the bookkeeping in a fixed order: stuck members, indices, camp, leader, timers, mode,
 * ground height, then the obstacle probe. It does nothing while the active status bit is off;
 * addMember and spawnMembers set that bit and reset clears it.
 */
#include "game/enemy/unit/enemy_unit_base.h"

#include "game/database/enemy_stage_param.h"

#include <cmath>
#include <cstdio>

#include "engine/app/environment_query.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/enemy_control.h"
#include "game/database/enemy_stage_param.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/manager/enemy_unit_param.h"
#include "game/enemy/state/enemy_states.h"
#include "game/net/net_task.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// Seconds between two stuck checks of a unit.
constexpr float kStuckInterval = 3.0f;
// Seconds a manager's engage pick stands.
constexpr float kEngagePickSeconds = 10.0f;
// Counted in draw steps and not in seconds, so the probe's refresh rate follows the drawing.
constexpr std::int32_t kProbeDrawSteps = 5;
constexpr std::uint32_t kProbeDirections = 12;
// A member's mark of being revived by its sector unit (flags3); a member is
// ready to spawn once its set-up is done.
constexpr std::uint32_t kReviveRequest = 0x10000;
constexpr std::uint32_t kFacingPending = 0x100;  // flags3

}  // namespace

// The kind is no argument here, so it has to be set before the first query: setup picks the
// parameter row by kind and level.
EnemyUnitBase::EnemyUnitBase(std::int32_t level, ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "EnemyUnitBase", kOptionTimeChannel, 0), level_(level) {
  members_.setGrowth(2.0f);
  choices_.setGrowth(2.0f);
  wipeNotifyIds_.setGrowth(2.0f);
  spawnParams_.setGrowth(2.0f);
  namedParams_.setGrowth(2.0f);
  choices_.reserve(8);
  // Without a manager at this moment the limit keeps its initial value until setMemberLimit is
  // called.
  if (const EnemyManager* enemies = EnemyManager::getInstance()) memberLimit_ = enemies->getUnitParam().getInt(32);
}

EnemyUnitBase::~EnemyUnitBase() {
  // The members are held by weak handles and can outlive the unit, so their pointers back to it
  // have to go first.
  releaseMembers();
  // A unit that goes without the manager's removal (its task killed
  // directly) leaves the manager's lists, so no holder outlives it.
  if (EnemyManager* enemies = EnemyManager::getInstance()) enemies->forgetBattleUnit(this);
}

// The flag is raised before the call, so a query reached from inside setup would not start it a
// second time.
bool EnemyUnitBase::query() {
  if (!setUp_) {
    setUp_ = true;
    setup();
  }
  return true;
}

// Later steps build on earlier ones: the table row gives the ranges, the query settings may
// replace them, and the radius is taken from whatever keep range results. Without a row the tuning
// fields keep the values they had.
void EnemyUnitBase::setup() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  const std::int32_t row =
      enemies ? enemies->getMinionParamTable().findRow(minionEquipmentKind(unitKind_), level_) : -1;
  if (row >= 0) {
    const MinionParamColumns param = enemies->getMinionParams();
    engageRange_ = param.engageRange(row);
    keepRange_ = param.keepRange(row);
    // The table gives the scatter as a share of the engage range: 0.5 with a range of 20 gives 10.
    // It is worked out before the query settings can replace engageRange_, so it stays tied to the
    // table's range.
    spawnScatter_ = param.spawnScatter(row) * engageRange_;
    // Any difficulty outside 0 to 3 reads the block of difficulty 1.
    const GameTask* game = GameTask::getInstance();
    // Without a game task the difficulty is 0, which is in range and stays 0; a value such as 7 or
    // -1 becomes 1.
    std::int32_t difficulty = game ? game->getDifficulty() : 0;
    if (difficulty < 0 || difficulty > 3) difficulty = 1;
    memberAttackGap_ = param.memberAttackGap(row, difficulty);
    attackInterval_ = {param.attackIntervalMin(row, difficulty), param.attackIntervalMax(row, difficulty)};
    attackDuration_ = {param.attackDurationMin(row, difficulty), param.attackDurationMax(row, difficulty)};
    attackBudget_ = param.attackBudget(row, difficulty);
    // Reads two neighbouring kind floats as low and high: pair(2) takes floats 2 and 3.
    const auto pair = [&](std::int32_t index) {
      return Range{param.kindFloat(row, index), param.kindFloat(row, index + 1)};
    };
    if (unitKind_ == 505) {
      // This kind fills just two slots of the range array, 4 and 6, from floats 0 to 3; the slot
      // number is not the column number.
      kindRanges_[4] = pair(0);
      kindRanges_[6] = pair(2);
    } else if (unitKind_ == 605) {
      // Range i comes from floats 2i and 2i + 1, so range 3 is floats 6 and 7.
      for (std::int32_t i = 0; i < kKindRangeCount; ++i) kindRanges_[i] = pair(2 * i);
      // The column is a percentage: 150 becomes the factor 1.5.
      kindScale_ = param.kindFloat(row, 18) * 0.01f;
      kindExtraRanges_[0] = pair(19);
      kindExtraRanges_[1] = pair(21);
    } else if (unitKind_ == 504 || unitKind_ == 606) {
      for (std::int32_t i = 0; i < 3; ++i) kindFloats_[i] = param.kindFloat(row, i);
    }
  }
  speedScale_ = 1.0f;
  choices_.clear();
  choices_.reserve(8);
  if (queryEnabled_) {
    // When the buffer is created here it gets the default settings. The manager's values are
    // loaded over them afterwards, which is why applyQuerySettings has to run again below.
    createQueryBuffer();
    if (enemies) enemies->getEqsParam(*querySettings_, 1);
    applyQuerySettings();
    // The ring's two radii double as the unit's ranges, so the values read from the minion table
    // above no longer count for a query unit.
    engageRange_ = querySettings_->getFloat(1);
    keepRange_ = querySettings_->getFloat(0);
  }
  // The members keep within the keep range of the unit's anchor.
  radius_ = keepRange_;
  // Starting at a random point of the interval keeps units that are set up together from casting
  // their sight rays in the same update. The first check therefore comes after at most 3 s of
  // counted time.
  stuckTimer_ = ovn::randomFloatRange(0.0f, kStuckInterval);
  // Bit 0 holds the unit back unless bits 4 and 5 are both set. Bit 0 alone, or bits 0 and 4,
  // start disarmed; bits 0, 4 and 5, or no bit 0, start armed.
  const bool disarmed = hasOptionBit(0) && !(hasOptionBit(4) && hasOptionBit(5));
  disarmed ? clearStatusBits(kStatusArmed) : addStatusBits(kStatusArmed);
  reset();
}

// Brings the unit back to waiting at its home point. The member list and the target are left as
// they are.
void EnemyUnitBase::reset() {
  setMode(MODE_SPAWN_WAIT);
  resetScale_ = 0.5f;
  engageTimer_ = 0.0f;
  modeTimer_ = 0.0f;
  // Negative means no delay is running: canSpawn refuses only while the value is above 0.
  spawnDelay_ = -1.0f;
  position_ = homePosition_;
  // This stops execute at its first line until addMember or spawnMembers sets the bit again.
  clearStatusBits(kStatusActive);
}

// An event on a machine that has not been started is dropped and answered with false.
bool EnemyUnitBase::fireEvent(std::int32_t event) {
  return modeMachine_.isStarted() && modeMachine_.fire(event);
}

// Starts the mode machine anew even when the mode stays the same, but the mode timer goes back to
// 0 only on a real change.
void EnemyUnitBase::setMode(std::int32_t mode) {
  modeMachine_.start(mode);
  if (mode != mode_) {
    mode_ = mode;
    modeTimer_ = 0.0f;
  }
}

// The counterpart to setMode for a change that has already taken place: it notes the mode and
// restarts the timer without touching the machine. The result tells whether the mode was new.
bool EnemyUnitBase::recordMode(std::int32_t mode) {
  if (mode == mode_) return false;
  mode_ = mode;
  modeTimer_ = 0.0f;
  return true;
}

void EnemyUnitBase::execute(float dt) {
  if (!(statusBits_ & kStatusActive)) return;
  // 1. A unit marked to be released goes once it is empty; until then it
  // does nothing else either.
  if (statusBits_ & kStatusReleaseWhenEmpty) {
    if (getMemberCount() == 0) {
      suspend();
      // The manager may let go of the unit in this call, so nothing of the unit is used after it.
      if (EnemyManager* enemies = EnemyManager::getInstance()) enemies->removeBattleUnit(this);
    }
    return;
  }
  // 2. The stuck timer of a walking unit.
  if (mode_ != MODE_SPAWN_WAIT && moveType_ == 0 && !(statusBits_ & kStatusSingleRespawn)) {
    stuckTimer_ += dt;
    if (stuckTimer_ >= kStuckInterval) {
      stuckTimer_ = 0.0f;
      checkStuck();
    }
  }
  // 3. The members' indices follow the list.
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    // Removing a member shifts the ones behind it, so their stored indices are out of date until
    // this loop has run.
    if (auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i))) enemy->setMemberIndex(i);
  }
  // The camp has to be current before followGround runs, because getTarget compares the target's
  // team with it and drops a target of the same camp.
  updateCamp();
  chooseLeader();
  updateTimers(dt);
  updateMode(dt);
  keepInSubArea();
  followGround();
  // The sector revive: a sector unit's paused member comes back while its
  // sector holds out and is open.
  if ((hasOptionBit(15) || hasOptionBit(17)) && mode_ != MODE_SPAWN_WAIT && getMemberCount() > 0) {
    // Looking at the first member is enough, as addMember lets a sector unit hold just one.
    auto* first = dynamic_cast<Actor_EnemyBase*>(getMember(0));
    if (first && first->isSuspended() && sector_ && sector_->hasDurability() && sector_->isOpen()) {
      // The mark goes on before the spawn call, so whatever the spawn runs already finds it.
      first->addFlags3(kReviveRequest);
      first->spawnAtUnit(0.0f);
    }
  }
  // The obstacle probe is refreshed here, not in the draw step that runs
  // beside other tasks' steps, on every fifth draw step counted.
  if (queryBuffer_ && drawCount_ - probedDrawCount_ >= kProbeDrawSteps) {
    // Taking over the current count means that draw steps piled up since the last refresh lead to
    // one refresh, not several. Probed at 12, the next is due at 17.
    probedDrawCount_ = drawCount_;
    refreshObstacleProbe();
  }
}

// Switching off keeps the buffer but stops the draw count, so at most one more probe refresh
// follows.
void EnemyUnitBase::setQueryEnabled(bool on) {
  queryEnabled_ = on;
  if (on) createQueryBuffer();
}

void EnemyUnitBase::startEndlessSupply() {
  sectorRow_.queryBufferUnit = true;
  setQueryEnabled(true);
}

void EnemyUnitBase::applyStageSettings() { sectorRow_.attackValue = getCurrentAtkEnemy(); }

void EnemyUnitBase::createQueryBuffer() {
  // The settings stand for the whole set: they are created together with the ring, the rays and
  // the filter, so one test covers all four.
  if (querySettings_) return;
  querySettings_ = std::make_unique<EqsParam>();
  querySettings_->setDefaults();
  queryBuffer_ = std::make_unique<ovn::EqsRingGenerator>();
  obstacleRays_ = std::make_unique<ovn::EqsDirectionProbe>();
  obstacleProbe_ = std::make_unique<ovn::EqsFreeSpaceFilter>();
  // The filter holds a plain pointer to the rays, so the rays must not be replaced or freed while
  // the filter is in use.
  obstacleProbe_->probe = obstacleRays_.get();
  obstacleProbe_->ownerMeasures = true;
  applyQuerySettings();
}

// Needs createQueryBuffer to have run, since the settings and the ring are used without a test. It
// has to be called again after a change to the settings, because the ring holds its own values.
void EnemyUnitBase::applyQuerySettings() {
  const EqsParam& settings = *querySettings_;
  queryBuffer_->setRingRadii(settings.getFloat(0), settings.getFloat(1));
  queryBuffer_->setSpacing(settings.getFloat(2));
  queryBuffer_->setOuterSpacingFactor(settings.getFloat(3));
  queryBuffer_->setMaxPoints(settings.getInt(4));
  queryGroupSize_ = settings.getInt(11);
}

void EnemyUnitBase::refreshObstacleProbe() {
  if (!obstacleProbe_) return;
  const ActorBase* target = getTarget();
  // Without a target the results of the last probe stay in place.
  if (!target) return;
  // Candidates standing in one of the area's gates are refused.
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const ovn::SimpleVector<GateEnd>* ends = areas ? areas->findAreaGateEnds(areaId_) : nullptr;
  ovn::SimpleVector<ovn::EqsFreeSpaceFilter::Circle>& gates = obstacleProbe_->gateEnds_;
  // An area without gates, or no area manager, gives 0, and the resize below then clears the
  // circles of an earlier area.
  const std::uint32_t count = ends ? ends->count() : 0;
  if (gates.count() != count) gates.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const GateEnd& end = (*ends)[i];
    gates[i].center[0] = end.position.x;
    gates[i].center[1] = end.position.y;
    gates[i].center[2] = end.position.z;
    gates[i].radius = end.radius;
  }
  // The rays are as long as the ring's outer radius, so they cover the distance at which
  // candidates can lie.
  obstacleRays_->rayLength_ = queryBuffer_->outerRadius_;
  obstacleRays_->directionCount_ = kProbeDirections;
  const ovn::math::Vector4& at = target->getPosition();
  const float point[4] = {at.x, at.y, at.z, 0.0f};
  obstacleRays_->probe(point);
}

void EnemyUnitBase::draw(float) {
  // Runs beside other tasks' draw steps: the unit's own counter only.
  if ((statusBits_ & kStatusActive) && queryEnabled_) ++drawCount_;
}

void EnemyUnitBase::updateTimers(float dt) {
  // The timer may end slightly below 0, such as 0.01 less a step of 0.016; the readers test for
  // above 0, so that counts as run out.
  if (spawnDelay_ > 0.0f) spawnDelay_ -= dt;
  if (attackCoolDown_ > 0.0f) attackCoolDown_ -= dt;
  modeTimer_ += dt;
  if (statusBits_ & kStatusPickedToEngage) {
    engageTimer_ += dt;
    if (engageTimer_ >= kEngagePickSeconds) {
      engageTimer_ = 0.0f;
      clearStatusBits(kStatusPickedToEngage);
    }
  }
}

// Only a wiped-out unit is held back, until none of its members is active any more. Handles that
// have expired do not count.
bool EnemyUnitBase::isReadyToRespawn() const {
  if (mode_ != MODE_WIPED_OUT) return true;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    const ActorBase* member = getMember(i);
    if (member && member->isActorActive()) return false;
  }
  return true;
}

void EnemyUnitBase::checkStuck() {
  // A member the unit's point cannot see for three checks while it idles
  // or walks is handed to its controller's way back (mode 5); one whose
  // search found no path then warps to the unit.
  constexpr std::int32_t kModeReturn = 5;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* member = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    // A member skipped here keeps its counter, so its count goes on where it stopped once it can
    // be checked again.
    if (!member || !member->canBeLockedOn() || (member->getFlags4() & kMemberExempt)) continue;
    ovn::math::Vector4 from = position_;
    // The ray starts well above the unit's point and ends just above the member's feet, so low
    // ground between them does not count as a block.
    from.y += 5.0f;
    ovn::math::Vector4 to = member->getPosition();
    to.y += 0.25f;
    if (!isRayBlocked(from, to)) {
      // One clear view starts the count over, so the three blocked checks must follow each other.
      // From the first to the third at least 6 s pass.
      member->setStuckCounter(0);
      continue;
    }
    member->setStuckCounter(member->getStuckCounter() + 1);
    EnemyControl* control = member->enemyControl();
    const bool returning = control && control->getMode() == kModeReturn;
    StateBase* state = member->getCurrentState();
    if (!returning) {
      const std::uint32_t id = member->getCurrentStateId();
      const bool idleOrWalking =
          id == STATE_ENEMY_BASE_WAIT || id == STATE_ENEMY_BASE_RELAX || id == STATE_ENEMY_BASE_WALK;
      if (member->getStuckCounter() >= 3 && idleOrWalking && control) {
        // The running state is marked finished first, so the controller's new mode need not wait
        // for it to end.
        if (state) state->setFinished(true);
        control->setMode(kModeReturn);
      }
    } else if (member->isPathSearchDone() && member->getPathIndex() < 0) {
      // The search is over and the path index is negative, so there is no way to walk and waiting
      // longer would not help.
      if (state) state->setFinished(true);
      member->changeState(STATE_ENEMY_BASE_WARP_TO_UNIT, false, 0);
    }
  }
}

namespace {

bool isOnline() { return NetTask::isOnlineActive(); }

}  // namespace

// Asks whether the unit may appear now. The tests run from cheap to costly, and a unit that has
// left its waiting mode passes at once.
bool EnemyUnitBase::canSpawn() {
  if (mode_ != MODE_SPAWN_WAIT) return true;
  if (spawnDelay_ > 0.0f) return false;
  const NetTask* net = NetTask::getInstance();
  // In such a session a sector unit depends on bit 23 alone; the hero's distance, the members'
  // set-up and the triggers are not looked at.
  if (net && net->getSessionFlag() && (hasOptionBit(15) || hasOptionBit(17))) return hasOptionBit(23);
  // The range test: a live hero of the area, near enough when the unit
  // names a spawn range.
  bool inRange = false;
  if (ActorManager* actors = ActorManager::getInstance()) {
    const ActorBase* hero = actors->findNearestHeroInAreaAny(areaId_, position_);
    if (hero && hero->isActorActive() && !hero->hasActorFlag(ActorBase::kActorDefeated)) {
      const float* range = findSpawnParam("spawn_range");
      const float dx = hero->getPosition().x - position_.x;
      const float dz = hero->getPosition().z - position_.z;
      // No "spawn_range" entry or a negative one means no limit. The distance is flat, without
      // height, and compared squared: a range of 10 with dx 6 and dz 8 gives 100 <= 100, which
      // still counts as near enough.
      inRange = !range || *range < 0.0f || dx * dx + dz * dz <= *range * *range;
    }
  }
  if (hasOptionBit(6)) {
    // Bit 6 is set by the first successful prepareSpawn. A later spawn waits for the full head
    // count, so 3 members of 4 are refused, but it asks for no sub area trigger.
    if (getMemberCount() < memberCount_) return false;
    return allMembersSetUp() && inRange;
  }
  if (!inRange) return false;
  if (subAreaMask_ == 0) return true;
  // A sub area's unit waits for a hero in a trigger of its sub area (the
  // area file gives each trigger bit 0).
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  return areas && areas->isTriggerSet(areaId_, subAreaMask_, 0);
}

// Members whose handle has expired are passed over, and an empty list counts as set up; canSpawn
// therefore compares the head count first.
bool EnemyUnitBase::allMembersSetUp() const {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    const ActorBase* member = getMember(i);
    if (member && !member->hasFlags(ovn::TaskBase::kFlagActive)) return false;
  }
  return true;
}

// Claims what the spawn needs and notes the reason in spawnBlockReason_ when it refuses; 0 there
// means the last call succeeded. It starts no member itself, which is the job of spawnMembers.
bool EnemyUnitBase::prepareSpawn() {
  if (!(statusBits_ & kStatusArmed)) {
    spawnBlockReason_ = kSpawnBlockNotArmed;
    return false;
  }
  // An empty unit is not ready, and one member still in its set-up holds back the whole unit.
  bool ready = getMemberCount() > 0;
  for (std::int32_t i = 0; ready && i < getMemberCount(); ++i) {
    const ActorBase* member = getMember(i);
    if (member && !(member->getFlags2() & ActorSimpleModel::kSetupDone)) ready = false;
  }
  if (!ready) {
    spawnBlockReason_ = kSpawnBlockNoMember;
    return false;
  }
  if (hasOptionBit(0) && hasOptionBit(4)) clearStatusBits(kStatusArmed);
  // A unit that has spawned before needs neither an open sector nor a spawn slot here.
  const bool spawnedOnce = hasOptionBit(6);
  if (!spawnedOnce && sector_ && sector_->isStandingKind()) {
    if (!sector_->isOpen()) {
      spawnBlockReason_ = kSpawnBlockSector;
      return false;
    }
  } else if (!spawnedOnce && spawnSlotId_ > 0) {
    // The area hands out its spawn slots in order (its tracking takes them);
    // an area manager that cannot hand one out refuses.
    EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    if (!areas || areas->requestSpawnSlot(areaId_, subAreaMask_, spawnSlotId_, unitId_, position_) != 1) {
      spawnBlockReason_ = kSpawnBlockSlot;
      return false;
    }
    // With the slot granted, the unit's own requests have to go, or they would stay in the area's
    // queue.
    areas->removeSpawnRequests(areaId_, subAreaMask_, unitId_);
  }
  const bool sectorUnit = hasOptionBit(15) || hasOptionBit(17);
  if (sectorUnit && !hasOptionBit(7) && !(statusBits_ & kStatusTargetCounted)) {
    // The status bit makes the unit count as a target once, however often it spawns again.
    addStatusBits(kStatusTargetCounted);
    if (EnemyAreaManager* areas = EnemyAreaManager::getInstance()) areas->addTargetCount(areaId_, subAreaMask_, 1);
  }
  if (!spawnedOnce) {
    setOptionBit(6);
    if (sector_) {
      clearStatusBits(kStatusSectorFirstSpawn);
      if (!hasOptionBit(15) && !hasOptionBit(16)) sector_->refill(true);
    }
  }
  if (EnemyManager* enemies = EnemyManager::getInstance()) {
    enemies->armSpawnRequests(areaId_, static_cast<std::int32_t>(subAreaMask_), true);
  }
  spawnBlockReason_ = 0;
  return true;
}

void EnemyUnitBase::spawnMembers(float delay) {
  // Starting a member may lead back into this method; the flag makes such a nested call do
  // nothing. spawnInLine shares it.
  if (spawningMembers_) return;
  spawningMembers_ = true;
  addStatusBits(kStatusActive);
  // spawnCount_ limits a single call to the first members of the list, for example 3 of 5. It is
  // set back to the full memberCount_ at the end, so the limit does not carry over.
  if (spawnCount_ > getMemberCount()) spawnCount_ = getMemberCount();
  const bool single = (statusBits_ & kStatusSingleRespawn) || hasOptionBit(24);
  for (std::int32_t i = 0; i < spawnCount_; ++i) {
    auto* member = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (!member) continue;
    // With a delay of 2 each member draws its own wait between 0 and 2 s, so they do not appear
    // together. Zero and negative values are handed on unchanged.
    const float wait = delay > 0.0f ? ovn::randomFloatRange(0.0f, delay) : delay;
    single ? member->spawnInUnit(wait) : member->spawnAtUnit(wait);
  }
  spawningMembers_ = false;
  spawnCount_ = memberCount_;
  // Choosing here gives a unit whose leader has fallen a new one at once, not at the next execute.
  chooseLeader();
}

// Sets the members side by side around the home point. Unlike spawnMembers it takes the whole list
// whatever spawnCount_ says, and gives each the same delay.
void EnemyUnitBase::spawnInLine(float delay) {
  if (spawningMembers_) return;
  spawningMembers_ = true;
  // The unit's local x axis: x turned about y by the facing and a quarter
  // turn.
  const float yaw = direction_.y + ovn::math::kPi * 0.5f;
  // A facing of 0 gives sin 1 and cos 0 for the quarter turn, so the line runs along the world's x
  // axis.
  const float axisX = std::sin(yaw);
  const float axisZ = std::cos(yaw);
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* member = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (!member) continue;
    // 0, then alternately right and left: 1, -1, 2, -2, ...
    const std::int32_t step = i == 0 ? 0 : (i % 2 == 1 ? i / 2 + 1 : -(i / 2));
    // The spacing is twice the member's own walk speed: the third member (step -1) with a speed of
    // 1.5 stands at -3. Members of different speeds are therefore unevenly spaced.
    const float offset = static_cast<float>(step) * 2.0f * member->getBaseWalkSpeed();
    const ovn::math::Vector4 at{homePosition_.x + axisX * offset, homePosition_.y + 1.0f,
                                homePosition_.z + axisZ * offset, homePosition_.w};
    member->spawn(at, direction_, delay, false);
  }
  spawningMembers_ = false;
}

void EnemyUnitBase::setMembersDirection(const ovn::math::Vector4& direction) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (ActorBase* member = getMember(i)) {
      member->removeFlags3(kFacingPending);
      member->setRotation(direction);
    }
  }
}

void EnemyUnitBase::keepInSubArea() {
  // No circle or polygon range of the sub areas is read: every point is
  // allowed.
}

void EnemyUnitBase::followGround() {
  ovn::WeakHandle target;
  // Without a valid target the height is not corrected, and movedSq_ and prevPosition_ keep their
  // last values.
  if (!getTarget(target)) return;
  if (moveType_ != 2) {
    if ((statusBits_ & kStatusFixedHeight) && (statusBits_ & kStatusGroundKnown)) {
      // A fixed-height unit first goes through the probe below; once that has stored a ground
      // height, the unit stays on it wherever it moves.
      position_.y = groundHeight_;
    } else if (!(statusBits_ & kStatusNoEngage)) {  // a Float-style unit keeps its height
      float height = 0.0f;
      if (probeGroundHeight(areaId_, position_, 0.0f, -100.0f, height, false)) {
        // The unit's point is kept a quarter above the ground: ground at 3 gives 3.25, and that
        // raised value is the one stored as groundHeight_.
        position_.y = height + 0.25f;
        if (!(statusBits_ & kStatusGroundKnown)) {
          groundHeight_ = position_.y;
          addStatusBits(kStatusGroundKnown);
        }
      }
    }
  }
  const ovn::math::Vector4 d = position_ - prevPosition_;
  // The squared distance since the last call, height included: a step of 3 in x and 4 in z gives
  // 25.
  movedSq_ = d.x * d.x + d.y * d.y + d.z * d.z;
  prevPosition_ = position_;
}

// Works out the team the unit fights for. Without a battle state it is 1; otherwise a sector
// decides first, then the area's owner online, then option bit 7.
void EnemyUnitBase::updateCamp() {
  std::int32_t camp = 1;
  if (const BattleState* scene = BattleState::getInstance()) {
    const std::int32_t side = scene->getTeam();
    const std::int32_t other = side == 0 ? 1 : 0;
    if (sector_) {
      // Owner 1 stands for the battle state's own team and any other value for the opposite one:
      // with team 1, a sector of owner 2 gives camp 0.
      camp = sector_->owner() == 1 ? side : other;
    } else if (isOnline()) {
      const TerritoryManager* territory = TerritoryManager::instance();
      // A single-respawn unit, or one without a territory manager, is treated as if owner 2 held
      // its area.
      const std::int32_t owner = (statusBits_ & kStatusSingleRespawn) || !territory
                                     ? 2
                                     : territory->getAreaOwner(static_cast<std::uint32_t>(areaId_));
      camp = owner == 1 ? side : (owner == 2 ? other : 1);
    } else {
      camp = hasOptionBit(7) ? side : other;
    }
  }
  if (camp_ != camp) camp_ = camp;
}

void EnemyUnitBase::bindSector() {
  if (TerritoryManager* territory = TerritoryManager::instance()) {
    if (hasOptionBit(15) || hasOptionBit(17)) {
      // The lookup goes by name id, so the name has to be set before. When nothing is found, a
      // sector bound earlier stays.
      if (TerritorySector* sector = territory->findSectorByName(nameId_)) sector_ = sector;
      if (sector_) {
        // setup reads bit 0 to decide whether the unit starts armed, so the sector has to be bound
        // before the first query for this to count there.
        if (hasOptionBit(0) && !sector_->spawnFlag) clearOptionBit(0);
        if (!hasOptionBit(0)) sector_->clearSpawnFlag();
      }
    }
    updateCamp();
  }
}

void EnemyUnitBase::setMemberLimit(std::int32_t limit) {
  if (limit > memberLimit_) {
    // A raised limit makes room, so waiting spawn requests get another chance. Lowering it removes
    // no member.
    if (EnemyManager* enemies = EnemyManager::getInstance()) enemies->armSpawnRequests(areaId_, -1, true);
  }
  memberLimit_ = limit;
}

void EnemyUnitBase::addSpawnParam(const char* name, float value) {
  spawnParams_.push(NamedParam{ovn::crc32String(name ? name : ""), value});
}

const float* EnemyUnitBase::findSpawnParam(const char* name) const {
  const std::uint32_t id = ovn::crc32String(name ? name : "");
  for (const NamedParam& param : spawnParams_) {
    // A name added twice yields its first value, as new entries go to the end. The pointer leads
    // into the list itself, so do not keep it across addSpawnParam.
    if (param.nameId == id) return &param.value;
  }
  return nullptr;
}

void EnemyUnitBase::setMemberTexts(const char* first, const char* second) {
  std::snprintf(memberText1_, sizeof memberText1_, "%s", first ? first : "");
  std::snprintf(memberText2_, sizeof memberText2_, "%s", second ? second : "");
}

// Area, kind and variant have to be set before. The area is written in hex: area 18, record 3,
// kind 505 and variant 1 give "12:3 chara_id:505 type1".
void EnemyUnitBase::setDefaultName(std::int32_t recordIndex) {
  std::snprintf(name_, sizeof name_, "%x:%d chara_id:%d type%d", static_cast<unsigned>(areaId_), recordIndex,
                unitKind_, variant_);
  nameId_ = ovn::crc32String(name_);
}

void EnemyUnitBase::setPosition(const ovn::math::Vector4& point) {
  // The previous position moves along too, so followGround does not take the placement for
  // movement.
  homePosition_ = position_ = prevPosition_ = point;
  ovn::math::Vector4 raised = point;
  raised.y += 1.0f;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i))) enemy->setOwnSpawnPoint(raised, -1.0f);
  }
}

const EnemyUnitBase::Range& EnemyUnitBase::getKindRange(std::int32_t index) const {
  // An index out of range gives range 0 and not an error.
  return kindRanges_[index >= 0 && index < kKindRangeCount ? index : 0];
}

// A living leader keeps the mark. Otherwise the first living member in list order takes it and the
// rest lose it: with A (leader) and B fallen, C leads. If none is alive, no member stays marked.
void EnemyUnitBase::chooseLeader() {
  const auto alive = [](const Actor_EnemyBase& enemy) {
    return enemy.isActorActive() && !enemy.hasActorFlag(ActorBase::kActorDefeated);
  };
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (!enemy || !enemy->isUnitLeader()) continue;
    if (alive(*enemy)) return;
    break;
  }
  bool marked = false;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (!enemy) continue;
    const bool lead = !marked && alive(*enemy);
    enemy->setUnitLeader(lead);
    marked = marked || lead;
  }
}

void EnemyUnitBase::releaseMembers() {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    // A member that has already moved to another unit is left alone, or it would lose its new
    // unit.
    if (!enemy || enemy->getUnit() != this) continue;
    switchActorLists(*enemy, false);
    enemy->setUnit(nullptr);
  }
  members_.clear();
}

bool EnemyUnitBase::canAccept(const ActorBase* actor) const {
  if (!actor) return false;
  // An enemy whose kind and level have no parameter row would fight with
  // nothing read (0 hit points): no unit takes it.
  const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor);
  return !(enemy && enemy->isSetupMissed());
}

void EnemyUnitBase::setName(const char* name) {
  std::snprintf(name_, sizeof name_, "%s", name ? name : "");
  // The id is taken from the stored text, so a name too long for the buffer is hashed as it was
  // cut. An empty name has id 0.
  nameId_ = name_[0] ? ovn::crc32String(name_) : 0;
}

bool EnemyUnitBase::addMember(ActorBase* actor) {
  if (!actor || !actor->getSelfHandle().block() || !canAccept(actor)) return false;
  // A sector unit holds its one member.
  const bool sectorUnit = hasOptionBit(15) || hasOptionBit(17) || sector_;
  if (sectorUnit && getMemberCount() > 0) return false;
  for (const ovn::WeakHandle& member : members_) {
    // Two handles mean the same actor when they share a control block, so a second add of one
    // actor is refused.
    if (member.block() == actor->getSelfHandle().block()) return false;
  }
  // A unit with a member runs its steps; a wiped-out one moves on.
  addStatusBits(kStatusActive);
  if (mode_ == MODE_WIPED_OUT) {
    if (sectorUnit) {
      setMode(MODE_SPAWN_WAIT);
    } else {
      fireEvent(EVENT_HOLD);
    }
  }
  members_.push(actor->getSelfHandle());
  auto* enemy = dynamic_cast<Actor_EnemyBase*>(actor);
  // An actor that is not an enemy is held in the list, but gets no unit pointer, area or
  // controller.
  if (!enemy) return true;
  enemy->setUnit(this);
  enemy->setMemberIndex(getMemberCount() - 1);
  enemy->setUnitTexts(memberText1_, memberText2_);
  enemy->setMemberTag(memberTag_);
  // The member takes the bit of the first sub area of the unit's mask; a
  // unit whose area lists none of them leaves the member its own.
  std::uint32_t bit = enemy->getAreaMask();
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (const EnemySubAreaList* list = areas ? areas->subAreaList(areaId_) : nullptr) {
    for (const EnemySubAreaList::Entry& entry : list->entries()) {
      // The list's order decides, not the lowest bit: mask 6 with entries 0, 2, 1 gives bit 4. The
      // bound of 32 keeps the shift within the mask's width.
      if (entry.index < 32 && (subAreaMask_ & (1u << entry.index))) {
        bit = 1u << entry.index;
        break;
      }
    }
  }
  enemy->setArea(areaId_, bit);
  enemy->setUnitNumber(unitId_);
  switchActorLists(*enemy, true);
  // Comes last, when the member already has its unit, index, area and unit number.
  setDefaultController(*enemy);
  return true;
}

bool EnemyUnitBase::removeMember(ActorBase* actor) {
  if (!actor || !actor->getSelfHandle().block()) return false;
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    if (members_[i].block() != actor->getSelfHandle().block()) continue;
    switchActorLists(*actor, false);
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(actor);
    if (enemy && enemy->getUnit() == this) enemy->setUnit(nullptr);
    members_.eraseAt(i);
    // The vacated last slot lets go of its copy too.
    members_.data()[members_.count()].release();
    return true;
  }
  return false;
}

// A target that has fallen, is suspended, has come over to the unit's camp or may not be targeted
// is not just refused but forgotten, although the method is const. It has to be set again to count
// once more.
bool EnemyUnitBase::getTarget(ovn::WeakHandle& out) const {
  // The boss's unit fights whom its one member fights.
  if (unitKind_ == 701) {
    // The boss's own target is taken as it is, without the tests below.
    auto* boss = getMemberCount() == 1 ? dynamic_cast<Actor_EnemyBase*>(getMember(0)) : nullptr;
    if (boss && boss->getTarget(out)) return true;
    out.release();
    return false;
  }
  const auto* target = target_.isAlive() ? target_.get<ActorBase>() : nullptr;
  if (target && target->isActorActive() && !target->hasActorFlag(ActorBase::kActorDefeated) &&
      !target->isSuspended() && target->getTeam() != camp_ && !target->isExcludedFromTargeting(0)) {
    out = target_;
    return true;
  }
  target_.release();
  out.release();
  return false;
}

void EnemyUnitBase::addNamedParam(const char* name, float value) {
  namedParams_.push(NamedParam{ovn::crc32String(name), value});
}

// These entries are kept apart from the spawn parameters, so a name added to one list is not found
// in the other. Of equal names the first added wins.
const float* EnemyUnitBase::findNamedParam(const char* name) const {
  const std::uint32_t id = ovn::crc32String(name);
  for (const NamedParam& param : namedParams_) {
    if (param.nameId == id) return &param.value;
  }
  return nullptr;
}

float EnemyUnitBase::randomWait() const { return ovn::randomFloatRange(waitRange.low, waitRange.high); }
float EnemyUnitBase::randomAttackTime() const {
  return ovn::randomFloatRange(attackTimeRange.low, attackTimeRange.high);
}

void EnemyUnitBase::place(const ovn::math::Vector4& point, const ovn::math::Vector4& direction) {
  anchor_ = point;
  // A direction without x and z part names no facing, so the members keep their rotation.
  const bool facing = direction.x != 0.0f || direction.z != 0.0f;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    ActorBase* member = getMember(i);
    if (!member) continue;
    member->warpTo(point);
    if (facing) {
      ovn::math::Vector4 rotation = member->getRotation();
      // Only the turn about y is replaced; a direction along +x gives a quarter turn, one along +z
      // gives 0.
      rotation.y = std::atan2(direction.x, direction.z);
      member->setRotation(rotation);
    }
  }
}

// Goes by the mark alone, so it can return a fallen leader until chooseLeader has run again, and
// null when nobody is marked.
Actor_EnemyBase* EnemyUnitBase::getLeader() const {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (enemy && enemy->isUnitLeader()) return enemy;
  }
  return nullptr;
}

}  // namespace vask
