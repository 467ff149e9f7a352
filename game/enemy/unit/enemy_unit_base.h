#pragma once
// EnemyUnitBase: a battle unit, a group of enemy actors that appear, move
// and fight together. A unit is a task: the enemy manager creates every unit
// as its child and keeps it in its list of battle units; the tree deletes a
// unit the manager has removed (killed).
//
// The task's ready step runs the set-up once (the kind fills its mode
// machine first): the minion parameters of (kind, level), the armed bit,
// then reset (spawn wait, inactive). While active (status bit 0) the execute
// step releases an empty unit marked to be released, then counts the stuck
// timer, renumbers the members, refreshes the camp and the leader, runs the
// timers and the kind's mode update, keeps the point inside the unit's sub
// area and on the ground, and revives a sector unit's member. The spawn
// wait asks canSpawn and prepareSpawn and then spawns the members, at the
// unit or in a line. The unit reads no sub-area ranges, spawn slots or
// target counts of the area, tests no member for being stuck and keeps no
// query buffer: every point is allowed, a slot is granted and no member is
// found stuck.
//
// Also: what the player's lock-on reads (area id, status and option bits,
// members), what the enemy controllers read and set (anchor, radius,
// target, type, kind, mode, behaviour and state flags, distances, attack
// limit, random timing ranges), and what its members' spawn and defeat read
// (camp, spawn point and scatter, name, bound sector, drop table, kept
// members).
//
// Threads: the task tree's thread. The draw step runs on the distribution
// threads beside other tasks' draw steps: it touches the unit's own counter
// only.

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/enemy/unit/sector_row_values.h"
#include "game/enemy/unit/unit_mode_machine.h"

namespace ovn {
class EqsRingGenerator;
class EqsFreeSpaceFilter;
class EqsDirectionProbe;
}  // namespace ovn

namespace vask {

class EqsParam;
class ActorBase;
class Actor_EnemyBase;
struct TerritorySector;

class EnemyUnitBase : public ovn::TaskBase {
public:
  // The unit's modes (MODE_SPAWN_WAIT ...), shared by every unit kind, and
  // the event numbers (EVENT_ENGAGE ...) the unit, the manager and the
  // controllers fire: the values its mode machine takes.
  using MODE = UnitModeMachine::MODE;
  using enum UnitModeMachine::MODE;
  using enum UnitModeMachine::EVENT;

  // Bits of statusBits.
  static constexpr std::uint32_t kStatusActive = 0x1;
  static constexpr std::uint32_t kStatusNoEngage = 0x2;  // the engage passes leave the unit alone
  static constexpr std::uint32_t kStatusEngaged = 0x8;   // considered by the last engage choice
  // Option bits whose units' members the player's lock-on may take.
  static constexpr std::uint64_t kOptionLockOnA = 0x8000;
  static constexpr std::uint64_t kOptionLockOnB = 0x20000;
  // With one of the lock-on bits: a unit bound to a gadget.
  static constexpr std::uint64_t kOptionGadgetBound = 0x40;
  // The culling pass always suspends the unit.
  static constexpr std::uint64_t kOptionAlwaysCulled = 0x4000000;

  // A range a timing is drawn from (randomFloatRange).
  struct Range {
    float low = 0.0f;
    float high = 0.0f;
  };

  // Bits of statusBits beyond those above.
  static constexpr std::uint32_t kStatusHeld = 0x4;
  static constexpr std::uint32_t kStatusArmed = 0x10;            // the unit may spawn its members
  static constexpr std::uint32_t kStatusFromSectorTable = 0x20;  // made from the sector table or as a guard
  static constexpr std::uint32_t kStatusFixedHeight = 0x40;      // the point keeps the known ground height
  static constexpr std::uint32_t kStatusGroundKnown = 0x80;
  static constexpr std::uint32_t kStatusTargetCounted = 0x100;   // counted in its sub area's target count
  static constexpr std::uint32_t kStatusSectorFirstSpawn = 0x400;
  static constexpr std::uint32_t kStatusPickedToEngage = 0x800;  // cleared 10 s after the manager set it
  static constexpr std::uint32_t kStatusReleaseWhenEmpty = 0x1000;

  // A task under parent (detached without one; tag and name
  // "EnemyUnitBase", the time channel's delta) of the minion level. Its
  // member limit is value 32 of the enemy manager's tuning when one exists.
  explicit EnemyUnitBase(std::int32_t level, ovn::TaskBase* parent = nullptr);
  // The living members leave the unit.
  ~EnemyUnitBase() override;

  // ---- The task's steps ----
  // Runs setup once and answers true.
  bool query() override;
  void execute(float dt) override;
  // Counts the unit's draw steps while it is active and uses its query
  // buffer; the obstacle probe those steps pace is refreshed by the
  // execute step, as the draw step runs beside other tasks' draw steps.
  void draw(float dt) override;

  // ---- What the kinds override ----
  // The base set-up (a kind fills and starts its mode machine first).
  virtual void setup();
  // Back to the unspawned state: spawn wait, inactive, at the home point.
  virtual void reset();
  virtual void drawDebug() {}
  // The mode machine's answer once it has been started; false before.
  virtual bool fireEvent(std::int32_t event);
  // Starts the mode machine in mode; a mode other than the recorded one
  // is recorded and the mode timer starts over.
  virtual void setMode(std::int32_t mode);
  // Records mode (timer to 0) and answers true, false when it is the
  // recorded one; kinds record through their change callback and answer
  // false.
  virtual bool recordMode(std::int32_t mode);
  virtual void rearmRelocation() {}
  // The way-point routes of the kinds that walk them; the base has none.
  virtual void addWayPoint(const ovn::math::Vector4& /*point*/) {}
  virtual std::int32_t wayPointCount() const { return 0; }
  virtual std::int32_t nearestWayPoint(const ovn::math::Vector4& /*point*/) const { return 0; }
  virtual ovn::math::Vector4 wayPoint(std::int32_t /*index*/) const { return {}; }
  virtual void addWayPointGroup(std::int32_t /*groupId*/, std::int32_t /*key*/) {}
  virtual void addWayPointToGroup(std::int32_t /*groupId*/, std::int32_t /*pointId*/) {}
  virtual void chooseWayPointGroup(std::int32_t /*key*/) {}
  virtual std::int32_t chosenGroupKey() const { return 0; }
  virtual void moveTo(const ovn::math::Vector4& /*point*/, float /*height*/) {}
  virtual void stopMove() {}
  virtual void setMoveSpeed(float /*speed*/) {}
  // The spawn delay and attack cool-down count down, the mode timer up,
  // and the engage pick (status bit 11) runs out after 10 s.
  virtual void updateTimers(float dt);
  // The kind's per-frame mode logic; the base has none.
  virtual void updateMode(float /*dt*/) {}
  // Whether the members may appear now: always outside the spawn wait; in
  // it, not while delayed, and only with a live hero of the area (near
  // enough when a "spawn_range" is named); once spawned, with every member
  // back and set up; before, a unit of sub areas when a hero stands in a
  // trigger of them.
  virtual bool canSpawn();
  // False only in the wiped-out mode while a member is still active.
  virtual bool isReadyToRespawn() const;
  virtual void onTargetReset(ovn::WeakHandle& handle) { handle.release(); }
  virtual void onTargetReleased(ovn::WeakHandle& handle) { handle.release(); }

  // ---- Spawning ----
  // Why the last spawn attempt failed: 0 spawned; 3 not armed; 4 no member
  // or one not loaded; 5 the bound sector refused; 6 the area refused a
  // spawn slot.
  static constexpr std::int32_t kSpawnBlockNotArmed = 3;
  static constexpr std::int32_t kSpawnBlockNoMember = 4;
  static constexpr std::int32_t kSpawnBlockSector = 5;
  static constexpr std::int32_t kSpawnBlockSlot = 6;
  std::int32_t getSpawnBlockReason() const { return spawnBlockReason_; }
  void setSpawnBlockReason(std::int32_t reason) { spawnBlockReason_ = reason; }
  // True when the members can be placed now: armed, every member loaded,
  // the sector open; marks the first spawn and arms the manager's spawn
  // requests of the unit's sub areas.
  bool prepareSpawn();
  // Activates the unit and spawns the first spawnCount members (cut to the
  // list) at the unit, each after a random delay up to delay (delay itself
  // when not above 0); then spawnCount is memberCount again and the leader
  // is chosen.
  void spawnMembers(float delay);
  // Spawns the members in a line across the unit's facing, one member's
  // diameter apart: the first at the home point, then one step right, one
  // left, two right, ...
  void spawnInLine(float delay);
  // While the unit spawns its members (a member's own spawn inside the unit
  // then places just that member).
  bool isSpawningMembers() const { return spawningMembers_; }
  // Every member faces direction (its facing-pending mark cleared).
  void setMembersDirection(const ovn::math::Vector4& direction);
  // The named spawn values ("spawn_range": how near a hero must stand for
  // the unit to appear; negative or none: anywhere in the area).
  void addSpawnParam(const char* name, float value);
  const float* findSpawnParam(const char* name) const;
  std::int32_t getMemberCountWanted() const { return memberCount_; }
  void setMemberCountWanted(std::int32_t count) { memberCount_ = count; }
  std::int32_t getSpawnCount() const { return spawnCount_; }
  void setSpawnCount(std::int32_t count) { spawnCount_ = count; }
  // Above 0: the spawn asks the area for a spawn slot of this id.
  std::int32_t getSpawnSlotId() const { return spawnSlotId_; }
  void setSpawnSlotId(std::int32_t id) { spawnSlotId_ = id; }
  // Seconds the unit may not appear while above 0 (-1: none).
  float getSpawnDelay() const { return spawnDelay_; }
  void setSpawnDelay(float seconds) { spawnDelay_ = seconds; }
  float getRespawnDelay() const { return respawnDelay_; }
  void setRespawnDelay(float seconds) { respawnDelay_ = seconds; }
  // Respawns left; -1 without limit.
  std::int32_t getRespawnsLeft() const { return respawnsLeft_; }
  void setRespawnsLeft(std::int32_t count) { respawnsLeft_ = count; }
  // From the spawn record: chooses the kind's first mode after spawning.
  std::int32_t getBehaviourType() const { return behaviourType_; }
  void setBehaviourType(std::int32_t type) { behaviourType_ = type; }
  // The spawn record's level (-1 until the spawner sets it).
  std::int32_t getVariant() const { return variant_; }
  void setVariant(std::int32_t variant) { variant_ = variant; }
  // The two texts of the spawn record every member is given, and its tag;
  // texts are cut to 63 characters.
  static constexpr std::size_t kTextCapacity = 64;
  void setMemberTexts(const char* first, const char* second);
  const char* getMemberText(std::int32_t which) const { return which == 0 ? memberText1_ : memberText2_; }
  std::int32_t getMemberTag() const { return memberTag_; }
  void setMemberTag(std::int32_t tag) { memberTag_ = tag; }
  // The name of a spawn record without one: "<area id in hex>:<record>
  // chara_id:<kind> type<variant>", cut to fit.
  void setDefaultName(std::int32_t recordIndex);

  // ---- The unit's point ----
  // Home, current and previous point take point; each member's spawn point
  // becomes point raised by 1.
  void setPosition(const ovn::math::Vector4& point);
  const ovn::math::Vector4& getPosition() const { return position_; }
  const ovn::math::Vector4& getPrevPosition() const { return prevPosition_; }
  const ovn::math::Vector4& getHomePosition() const { return homePosition_; }
  // The kinds move the point each frame.
  void movePosition(const ovn::math::Vector4& point) { position_ = point; }
  void setPrevPosition(const ovn::math::Vector4& point) { prevPosition_ = point; }
  // Squared 3D distance the point moved in the last frame.
  float getMovedSq() const { return movedSq_; }
  float getGroundHeight() const { return groundHeight_; }
  // Squared engagement radius (625 until the spawner sets one).
  float getRadiusSq() const { return radiusSq_; }
  void setRadiusSq(float radiusSq) { radiusSq_ = radiusSq; }
  // The point goes back to the previous frame's when it left every counting
  // range of the unit's first sub area.
  void keepInSubArea();
  // While the unit has a target: the point on the ground (raised by 0.25)
  // or at its known height; then the moved distance of the frame.
  void followGround();
  // With a target: 12 rays of the buffer's outer radius around it, which
  // the obstacle probe then reads for the candidates.
  void refreshObstacleProbe();
  // Every 3 s of a walking unit: members cut off from the unit's point are
  // sent back to it.
  void checkStuck();
  // The unit's camp from the battle scene's team (0 in the ordinary
  // battle; the camp is 1 without a scene) and its sector, the online
  // territory owner or its ally bit: allies take the scene's team, the
  // others the other one.
  void updateCamp();
  // A sector unit (option bit 15 or 17) finds its territory sector by its
  // name id; then the camp is refreshed.
  void bindSector();

  // ---- Parameters the set-up reads ----
  float getEngageRange() const { return engageRange_; }
  float getKeepRange() const { return keepRange_; }
  float getMemberAttackGap() const { return memberAttackGap_; }
  const Range& getAttackInterval() const { return attackInterval_; }
  const Range& getAttackDuration() const { return attackDuration_; }
  std::int32_t getAttackBudget() const { return attackBudget_; }
  // The kind values: nine ranges, a float and two ranges (kinds 505 and
  // 605), and three floats (kinds 504 and 606).
  static constexpr std::int32_t kKindRangeCount = 9;
  const Range& getKindRange(std::int32_t index) const;
  float getKindScale() const { return kindScale_; }
  const Range& getKindExtraRange(std::int32_t index) const { return kindExtraRanges_[index == 0 ? 0 : 1]; }
  float getKindFloat(std::int32_t index) const { return index >= 0 && index < 3 ? kindFloats_[index] : 0.0f; }
  void setKindFloat(std::int32_t index, float value) {
    if (index >= 0 && index < 3) kindFloats_[index] = value;
  }
  float getSpeedScale() const { return speedScale_; }
  void setSpeedScale(float scale) { speedScale_ = scale; }
  // Seconds in the current mode, since the manager picked the unit, and
  // until the next member may be ordered to attack.
  float getModeTimer() const { return modeTimer_; }
  void setModeTimer(float seconds) { modeTimer_ = seconds; }
  float getEngageTimer() const { return engageTimer_; }
  void setEngageTimer(float seconds) { engageTimer_ = seconds; }
  // The signed angle on the ground from the camera's view to the unit's
  // target (-pi to pi), as the manager's last engage choice measured it.
  float getEngageAngle() const { return engageAngle_; }
  void setEngageAngle(float radians) { engageAngle_ = radians; }
  float getAttackCoolDown() const { return attackCoolDown_; }
  void setAttackCoolDown(float seconds) { attackCoolDown_ = seconds; }
  // Whether the environment query buffer is in use; switching it on makes
  // the buffer.
  bool isQueryEnabled() const { return queryEnabled_; }
  void setQueryEnabled(bool on);
  // An endless unit (members without number) keeps its supply in the
  // environment query buffer: switched on and made ("EQS_BUF").
  void startEndlessSupply();
  // The values the battle scene's stage settings give a unit: its members'
  // attack value (the stage's enemy attack level).
  void applyStageSettings();
  // Makes the query settings (at their defaults), the ring point buffer and
  // the obstacle probe, and passes the settings on; nothing once made.
  void createQueryBuffer();
  // The query buffer's parts (null until it is made). The obstacle probe is
  // the free-space filter; its rays are the direction probe it reads.
  const EqsParam* getQuerySettings() const { return querySettings_.get(); }
  ovn::EqsRingGenerator* getQueryBuffer() const { return queryBuffer_.get(); }
  ovn::EqsFreeSpaceFilter* getObstacleProbe() const { return obstacleProbe_.get(); }
  std::int32_t getDrawCount() const { return drawCount_; }
  // The formation index the members' position choice reads (0 in the base).
  std::int32_t getFormationPattern() const { return formationPattern_; }
  void setFormationPattern(std::int32_t pattern) { formationPattern_ = pattern; }
  // Members that may attack in one attack phase, and the attack orders given
  // in the current one.
  std::int32_t getAttackBurst() const { return attackBurst_; }
  void setAttackBurst(std::int32_t count) { attackBurst_ = count; }
  std::int32_t getAttackCount() const { return attackCount_; }
  void setAttackCount(std::int32_t count) { attackCount_ = count; }
  // The unit id followed in MODE_FOLLOW_UNIT (-1 none) and the id of the
  // actor the guard mode keeps up with (0 none).
  std::int32_t getFollowUnitId() const { return followUnitId_; }
  void setFollowUnitId(std::int32_t id) { followUnitId_ = id; }
  std::int32_t getFollowActorId() const { return followActorId_; }
  void setFollowActorId(std::int32_t id) { followActorId_ = id; }
  // The name ids of the units activated once this one is wiped out, and how
  // many units of this name must be wiped out first.
  void addWipeNotifyId(std::int32_t nameId) { wipeNotifyIds_.push(nameId); }
  const ovn::SimpleVector<std::int32_t>& getWipeNotifyIds() const { return wipeNotifyIds_; }
  std::int32_t getWipeNotifyCount() const { return wipeNotifyCount_; }
  void setWipeNotifyCount(std::int32_t count) { wipeNotifyCount_ = count; }
  // The way-point route search's two values (-1 until it runs).
  std::int32_t getRouteState(std::int32_t which) const { return routeState_[which == 0 ? 0 : 1]; }
  void setRouteState(std::int32_t which, std::int32_t value) { routeState_[which == 0 ? 0 : 1] = value; }
  // Members share one queried point in groups of this size.
  std::int32_t getQueryGroupSize() const { return queryGroupSize_; }
  // The spawn record's kind number (-1 none).
  std::int32_t getSpawnKind() const { return spawnKind_; }
  void setSpawnKind(std::int32_t kind) { spawnKind_ = kind; }
  // The culling pass's last answer for the unit (true at construction) and
  // the targeting system's cool-down of the unit.
  bool getCullFlag() const { return cullFlag_; }
  void setCullFlag(bool on) { cullFlag_ = on; }
  float getTargetCoolDown() const { return targetCoolDown_; }
  void setTargetCoolDown(float seconds) { targetCoolDown_ = seconds; }
  // The hunt mode's one-second timer.
  float getHopTimer() const { return hopTimer_; }
  void setHopTimer(float seconds) { hopTimer_ = seconds; }
  // The mode machine the kinds fill at set-up.
  UnitModeMachine& getModeMachine() { return modeMachine_; }
  const UnitModeMachine& getModeMachine() const { return modeMachine_; }

  std::int32_t getAreaId() const { return areaId_; }
  void setAreaId(std::int32_t areaId) { areaId_ = areaId; }
  std::int32_t getLevel() const { return level_; }
  std::uint32_t getStatusBits() const { return statusBits_; }
  void addStatusBits(std::uint32_t bits) { statusBits_ |= bits; }
  void clearStatusBits(std::uint32_t bits) { statusBits_ &= ~bits; }
  std::uint64_t getOptionBits() const { return optionBits_; }
  void setOptionBits(std::uint64_t bits) { optionBits_ = bits; }
  // How the kind moves: 0 on the ground, 1 floating, 2 a mid-boss; -1 for
  // the base kind.
  std::int32_t getMoveType() const { return moveType_; }
  // The enemy manager's holder of this unit (a weak handle to its block):
  // the manager finds the unit's holder by it. Released on destruction.
  ovn::WeakHandle& getSelfHandle() { return selfHandle_; }
  const ovn::WeakHandle& getSelfHandle() const { return selfHandle_; }
  // The index of the unit's saved record in the enemy manager's records
  // (-1 none): an index, not a pointer, so the record stays the unit's
  // when the record list grows.
  std::int32_t getUnitRecordIndex() const { return unitRecordIndex_; }
  void setUnitRecordIndex(std::int32_t index) { unitRecordIndex_ = index; }
  // A suspended unit (outside the player's area: the task's own suspend)
  // stands still with its members; the culling pass switches it.

  // ---- What the enemy controllers read and set ----
  // Bits of the behaviour flags.
  static constexpr std::uint32_t kBehaviourReserve = 0x10;
  static constexpr std::uint32_t kBehaviourCalled = 0x20;
  static constexpr std::uint32_t kBehaviourGuard = 0x80;
  static constexpr std::uint32_t kBehaviourFormationFacing = 0x400;
  static constexpr std::uint32_t kBehaviourStationary = 0x800;
  static constexpr std::uint32_t kBehaviourFreeAttack = 0x1000;
  // Bits of the state flags.
  static constexpr std::uint32_t kStateGuardAfterReturn = 0x8;

  // The centre of the unit area.
  const ovn::math::Vector4& getAnchor() const { return anchor_; }
  // Moves the anchor to point raised by height.
  void setAnchor(const ovn::math::Vector4& point, float height) {
    anchor_ = point;
    anchor_.y += height;
  }
  // The radius of the unit area around the anchor, within which the
  // members keep: the keep range, from the set-up on.
  float getRadius() const { return radius_; }
  void setRadius(float radius) { radius_ = radius; }
  float getEngageDistance() const { return engageDistance_; }
  void setEngageDistance(float distance) { engageDistance_ = distance; }
  float getGateRange() const { return gateRange_; }
  void setGateRange(float range) { gateRange_ = range; }
  // The attacks a member makes in one series; negative: no limit.
  std::int32_t getAttackLimit() const { return attackLimit_; }
  void setAttackLimit(std::int32_t limit) { attackLimit_ = limit; }
  float getSeriesInterval() const { return seriesInterval_; }
  void setSeriesInterval(float seconds) { seriesInterval_ = seconds; }
  // 0 to 3 (under type 1 the guard behaviour leaves a target alone).
  std::int32_t getUnitType() const { return unitType_; }
  void setUnitType(std::int32_t type) { unitType_ = type; }
  // The enemy kind of the unit (501 ...).
  std::int32_t getUnitKind() const { return unitKind_; }
  void setUnitKind(std::int32_t kind) { unitKind_ = kind; }
  std::uint32_t getSubAreaMask() const { return subAreaMask_; }
  void setSubAreaMask(std::uint32_t mask) { subAreaMask_ = mask; }
  // Name id of the unit's placement name (the boss robot's stage:
  // "st025_BB1_001" ...); 0 when none.
  std::uint32_t getPlacementNameId() const { return placementNameId_; }
  void setPlacementNameId(std::uint32_t id) { placementNameId_ = id; }
  // The sector table row's values of a unit made from one.
  const SectorRowValues& sectorRow() const { return sectorRow_; }
  SectorRowValues& sectorRow() { return sectorRow_; }
  // The mode as last recorded (MODE_SPAWN_WAIT at construction).
  std::int32_t getUnitMode() const { return mode_; }
  bool isModeTenOrEleven() const { return mode_ == MODE_APPROACH || mode_ == MODE_ATTACK; }
  std::uint32_t getBehaviourFlags() const { return behaviourFlags_; }
  bool hasBehaviourFlag(std::uint32_t bits) const { return (behaviourFlags_ & bits) != 0; }
  void setBehaviourBit(std::uint32_t bits) { behaviourFlags_ |= bits; }
  void clearBehaviourBit(std::uint32_t bits) { behaviourFlags_ &= ~bits; }
  std::uint32_t getStateFlags() const { return stateFlags_; }
  void addStateFlags(std::uint32_t bits) { stateFlags_ |= bits; }
  void clearStateFlags(std::uint32_t bits) { stateFlags_ &= ~bits; }
  // The unit's target: a copy in out (empty when none); returns whether
  // one is held. A target no longer active, defeated, paused, of the
  // unit's own camp or kept out of targeting is let go. The boss's unit
  // (kind 701) has its one member's target instead.
  bool getTarget(ovn::WeakHandle& out) const;
  ActorBase* getTarget() const;
  // An empty handle lets the target go and clears the members' targets;
  // otherwise the members fight it too (assignMemberTargets).
  void setTarget(const ovn::WeakHandle& target);
  void clearTarget() { target_.release(); }
  // The ranges of the members' timings, and draws from them.
  Range waitRange;
  Range attackTimeRange;
  // The flying kinds': hover times (flying, and on the ground), the take-off
  // ranges (flying, ground), the time of one flight leg and the flight
  // height.
  Range flyingHoverRange;
  Range groundHoverRange;
  Range flyingTakeOffRange;
  Range groundTakeOffRange;
  Range legTimeRange;
  Range flightHeightRange;
  // The unit's two display values for its members' models.
  std::int32_t displayValues[2] = {2, 3};
  // The flying members' hover radius.
  float getHoverRadius() const { return hoverRadius_; }
  void setHoverRadius(float radius) { hoverRadius_ = radius; }
  // A boss's feelers: the most up at once, the intervals underground and
  // surfaced, the scatter ranges of a surfacing spot around the target on
  // x and z, and the collision id their ground probes use.
  std::int32_t maxFeelers = 0;
  Range undergroundRange;
  Range surfacedRange;
  Range scatterXRange;
  Range scatterZRange;
  std::int32_t collisionId = 0;
  // Named values of the unit ("feeler_begin_pos_marker_id" ...): the value
  // of the first entry with the name's id; null when none has it.
  void addNamedParam(const char* name, float value);
  const float* findNamedParam(const char* name) const;
  // The unit's id in its area (EnemyManager::findBattleUnit).
  std::int32_t getUnitId() const { return unitId_; }
  void setUnitId(std::int32_t id) { unitId_ = id; }
  // Invasion units hold a territory record with its id.
  bool hasTerritory() const { return hasTerritory_; }
  std::int32_t getTerritoryId() const { return territoryId_; }
  void setTerritory(bool held, std::int32_t id) {
    hasTerritory_ = held;
    territoryId_ = id;
  }
  // Moves the anchor to point and every living member onto it, facing along
  // direction (horizontally); the members stand on the anchor itself, in no
  // formation.
  void place(const ovn::math::Vector4& point, const ovn::math::Vector4& direction);
  float randomWait() const;
  float randomAttackTime() const;

  // ---- What an enemy's spawn and defeat read (the spawner sets them) ----
  // Option bits by number (bit n: 1 << n).
  bool hasOptionBit(std::int32_t bit) const { return bit >= 0 && bit < 64 && ((optionBits_ >> bit) & 1u) != 0; }
  void setOptionBit(std::int32_t bit) {
    if (bit >= 0 && bit < 64) optionBits_ |= std::uint64_t{1} << bit;
  }
  void clearOptionBit(std::int32_t bit) {
    if (bit >= 0 && bit < 64) optionBits_ &= ~(std::uint64_t{1} << bit);
  }
  static constexpr std::uint32_t kStatusSingleRespawn = 0x200;
  // The side the unit fights for (0 the player's, 1 the enemies'); a
  // negative camp leaves its members' hostility alone.
  std::int32_t getCamp() const { return camp_; }
  void setCamp(std::int32_t camp) { camp_ = camp; }
  // Where members appear and how they face, and the scatter (plus or minus
  // on x and z) of their points.
  const ovn::math::Vector4& getSpawnPoint() const { return respawnPoint_; }
  const ovn::math::Vector4& getSpawnRotation() const { return spawnRotation_; }
  void setSpawnPoint(const ovn::math::Vector4& point, const ovn::math::Vector4& rotation) {
    respawnPoint_ = point;
    spawnRotation_ = rotation;
  }
  float getSpawnScatter() const { return spawnScatter_; }
  void setSpawnScatter(float scatter) { spawnScatter_ = scatter; }
  // The facing handed to the members.
  const ovn::math::Vector4& getDirection() const { return direction_; }
  // The unit and each member face direction.
  void setDirection(const ovn::math::Vector4& direction);
  // The unit's name ("" until the spawner names it) and its name id.
  void setName(const char* name);
  const char* getName() const { return name_; }
  std::uint32_t getNameId() const { return nameId_; }
  // The territory sector the unit is bound to (the territory manager owns
  // it), or null; a bound sector is also the gadget a gadget-bound unit's
  // members come through while it has durability.
  TerritorySector* getSector() const { return sector_; }
  void setSector(TerritorySector* sector) { sector_ = sector; }
  // The most members the area's budget allows the unit.
  // A limit above the old one re-arms the spawn requests of the unit's
  // whole area first.
  std::int32_t getMemberLimit() const { return memberLimit_; }
  void setMemberLimit(std::int32_t limit);
  // The culling pass sets the member limit of a unit that follows the
  // budget (true at construction) to the area's budget.
  bool followsBudget() const { return followsBudget_ != 0; }
  void setFollowsBudget(bool on) { followsBudget_ = on ? 1 : 0; }
  // Members spawned through the bound gadget since it was bound.
  std::int32_t getGadgetSpawnCount() const { return gadgetSpawnCount_; }
  void countGadgetSpawn() { ++gadgetSpawnCount_; }
  // A unit that keeps its defeated members (they stay members, disengaged).
  bool keepsDefeatedMembers() const { return keepsDefeated_; }
  void setKeepsDefeatedMembers(bool on) { keepsDefeated_ = on; }
  // The drop table its members drop from (below 0: the kind's random drop),
  // the shot value and the armour value its members take.
  std::int32_t dropTableId = -1;
  std::int32_t shotValue = 2;
  std::int32_t armourValue = 3;
  // Whether the unit takes actor as a member (not one whose set-up found no
  // parameter row).
  bool canAccept(const ActorBase* actor) const;
  // Status bit 0: the execute step runs.
  void setActive(bool on) { on ? addStatusBits(kStatusActive) : clearStatusBits(kStatusActive); }

  // Members are kept by their self handles: a member that is gone reads
  // null. A null actor, one already a member, an enemy whose set-up found
  // no parameter row, or a second member of a sector unit (option bit 15
  // or 17, or a bound sector) is not added (false). A member makes the unit
  // active and moves a wiped-out unit on (a sector unit to a new spawn
  // wait, any other through EVENT_HOLD); an enemy that joins is told its
  // unit, its index, the member texts and tag, the area and the unit id,
  // enters the actor lists of the unit and gets the unit's default
  // controller.
  virtual bool addMember(ActorBase* actor);
  // Leaves the unit's actor lists and is told it has no unit (when it was
  // this one's); the later members move down. False when not listed.
  bool removeMember(ActorBase* actor);
  // The first member marked as the leader; null when none.
  Actor_EnemyBase* getLeader() const;
  // Keeps a leader that is active and not defeated; otherwise the first
  // such member becomes the leader and the others lose the mark.
  void chooseLeader();
  // Every member that is the unit's leaves its actor lists and loses its
  // unit; the list is emptied.
  void releaseMembers();
  // Every member's task has finished its set-up.
  bool allMembersSetUp() const;
  // Makes the unit kind's controller the member's current one; nothing for
  // the base kind.
  virtual void setDefaultController(Actor_EnemyBase& /*member*/) {}
  std::int32_t getMemberCount() const { return static_cast<std::int32_t>(members_.count()); }
  // The member at index while it lives; null outside 0 to count - 1.
  ActorBase* getMember(std::int32_t index) const {
    if (index < 0 || index >= getMemberCount()) return nullptr;
    const ovn::WeakHandle& member = members_[static_cast<std::uint32_t>(index)];
    return member.isAlive() ? member.get<ActorBase>() : nullptr;
  }
  // The members in order, in groups of queryGroupSize_ (enemy_unit_groups.cpp):
  // the number of groups (1 when the size is 0); the first member of group k
  // that is active and not defeated; member j of group k. Null outside.
  std::int32_t groupCount() const;
  ActorBase* firstActiveInGroup(std::int32_t k) const;
  ActorBase* memberOfGroup(std::int32_t k, std::int32_t j) const;

  // ---- Member operations (enemy_unit_members.cpp) ----
  // The member flags the unit reads and writes: flags3 0x1000 attack
  // permission, 0x10000 revive request, 0x20000000 the mark that withholds
  // a defeat credit; flags4 0x80 exempt (no unit orders, no shared target,
  // no stuck check), 0x200 taken over from another unit, 0x80000000 held.
  // A member revived in the unit carries the first spawn flag (flags3
  // 0x80000).
  static constexpr std::uint32_t kMemberAttackPermission = 0x1000;
  static constexpr std::uint32_t kMemberNoCredit = 0x20000000;
  static constexpr std::uint32_t kMemberExempt = 0x80;
  static constexpr std::uint32_t kMemberTakenOver = 0x200;
  static constexpr std::uint32_t kMemberHeld = 0x80000000;
  // Each member of other (not null, not this unit) that this unit accepts
  // is marked taken over; then other releases its members.
  void takeMembers(EnemyUnitBase* other);
  // The members are entered in, or taken out of, the actor manager's list
  // bit (0 to 2) now and as they join.
  void enterActorList(std::int32_t bit);
  void leaveActorList(std::int32_t bit);
  std::uint32_t getActorListBits() const { return actorListBits_; }
  // The leader's move speed times the speed scale; 0 without a leader.
  float leaderSpeed() const;
  // Every member not exempt fights the handle's actor, or lets its target
  // go when it is of that actor's team.
  void assignMemberTargets(const ovn::WeakHandle& target);
  // With a target every member fights it; without one each member lets
  // its target go, a controller fighting the unit's target goes back to
  // mode 0, the member relaxes (state 3) and the unit's point goes home.
  void refreshMemberTargets();
  void clearMemberTargets();
  // The unit's point takes point and each member spawns at it (raised by
  // 0.2) facing direction after delay.
  void spawnMembersAt(const ovn::math::Vector4& point, const ovn::math::Vector4& direction, float delay);
  // Each member is put at point.
  void moveMembersTo(const ovn::math::Vector4& point);
  // Each member that is taken (probability p below 1: a draw of at most
  // p), not spawning, repelled or in state 10, not defeated and not exempt,
  // has its enemy controller switched to mode unless it runs mode 5, 6 or
  // mode already; mark ends the member's current state first.
  void orderMembers(std::int32_t mode, bool mark, float probability);
  // Every active member not defeated and not down (state 13) changes to
  // state id.
  void changeMembersState(std::uint32_t id);
  // The member waits (state 2, ended at once) and its controller is
  // ordered to attack.
  void orderMemberAttack(Actor_EnemyBase& member);
  void setAttackPermission(bool on);
  void setAttackPermission(bool on, std::int32_t index);
  // Status bit 2 and every member's held flag together.
  void setHeld(bool on);
  void markMemberControllers();
  void setMemberWait(float seconds);
  void setMemberWaitRandom(float low, float high);
  // Each controller in mode 2 draws a new wait (0.1 to 10 s) with the
  // chance of the manager's tuning value 40 (percent).
  void shuffleMemberWaits();
  // The defeat credit goes to the heroes, which sit above the enemies: the
  // game installs it at start-up (null: nobody is credited).
  using DefeatCredit = void (*)(ActorBase* hero, ActorBase* enemy, std::uint32_t kindBits);
  static void setDefeatCredit(DefeatCredit credit);
  // Members revived in the unit are knocked down (or leave when not in
  // play), the unit's target credited when it is the player's character
  // and credit holds (never in a network session); with
  // despawnUnspawned, unless option bit 0 is set, the others leave and the
  // area's spawn requests are armed again. Then EVENT_WIPED_OUT.
  void defeatMembers(bool despawnUnspawned, bool credit);
  // Members revived in the unit and not defeated (and not spawning, unless
  // the unit respawns singly) withdraw (state 34); credit as above.
  void withdrawMembers(bool credit);
  void despawnMembers();
  void despawnMember(std::int32_t index);
  // Each member revived in the unit, not defeated and not spawning, loses
  // pct percent of its maximum hit points, but keeps at least 1.
  void damageMembersPercent(float pct);
  // Every member's hit points (and HP gauge at once) become the first
  // member's maximum times scale.
  void setMembersHp(float scale);
  // A sector unit with one member, whose target stands in its area in a
  // sub area, posts 200009 with its name id and the member's HP ratio.
  static constexpr std::int32_t kSectorHpMessage = 200009;
  void reportSectorHp();

  // ---- Member queries ----
  std::int32_t countDefeated() const;
  std::int32_t countActive() const;
  std::int32_t countRevived() const;
  std::int32_t countActiveMarked() const;
  // The member count while some member is not ready, else countActive.
  std::int32_t countActiveIfReady() const;
  bool isWipedOut() const;
  bool hasNoActiveMember() const;
  bool anyMemberNotInState(std::uint32_t id) const;
  bool anyActiveMemberControllerModeIs(std::int32_t mode) const;
  bool anyActiveMemberControllerModeIsNot(std::int32_t mode) const;
  std::int32_t countMembersInState(std::uint32_t id) const;
  // The mean point of the active members; the unit's point without one.
  ovn::math::Vector4 getMemberCentroid() const;
  bool isWithinRadius(const ovn::math::Vector4& point) const;
  bool isRayBlocked(const ovn::math::Vector4& from, const ovn::math::Vector4& to) const;
  // Not in modes 0, 1, 12, 13 or 14; fighting: modes 10 and 11.
  bool isInBattle() const;
  bool isFighting() const { return isModeTenOrEleven(); }
  // The values the states pick from: a random one, 1 when there is none.
  void addChoice(float value) { choices_.push(value); }
  float randomChoice() const;
  float randomAttackDuration() const;
  void setFloatStyle(bool on) { on ? addStatusBits(kStatusNoEngage) : clearStatusBits(kStatusNoEngage); }

protected:
  // The kinds set how they move as they are made.
  void setMoveType(std::int32_t type) { moveType_ = type; }
  // The wipe-out every kind enters and the respawn count and re-arm wait it
  // then runs (enemy_unit_respawn.cpp): a counted sector unit leaves its
  // sub area's target count and an ally unit refreshes the live-unit count;
  // once no member is active the unit respawns at home after its respawn
  // delay (or waits to be re-armed under option bit 19), or goes inactive
  // when no respawn is left.
  void enterWipedOut();
  void updateRespawnCount(float dt);
  void updateRearmWait(float dt);

private:
  // Passes the settings on to the point buffer; the group size follows.
  void applyQuerySettings();
  // The member enters, or leaves, the actor manager's lists of
  // actorListBits_.
  void switchActorLists(const ActorBase& member, bool enter) const;

  ovn::WeakHandle selfHandle_;
  std::int32_t unitRecordIndex_ = -1;
  std::int32_t areaId_ = 0;
  std::int32_t level_ = 0;
  std::uint32_t placementNameId_ = 0;
  // Inactive at construction, as a unit is until a member joins.
  std::uint32_t statusBits_ = 0x10;
  std::uint64_t optionBits_ = 0;
  std::int32_t moveType_ = -1;
  ovn::SimpleVector<ovn::WeakHandle> members_;
  struct NamedParam {
    std::uint32_t nameId;
    float value;
  };
  ovn::SimpleVector<NamedParam> namedParams_;
  float hoverRadius_ = 0.0f;
  // Let go by the const target query once it no longer counts.
  mutable ovn::WeakHandle target_;
  ovn::math::Vector4 anchor_;
  float radius_ = 0.0f;
  float engageDistance_ = 0.0f;
  float gateRange_ = 0.0f;
  float seriesInterval_ = 0.0f;
  std::int32_t attackLimit_ = -1;
  std::int32_t unitType_ = 0;
  std::int32_t unitKind_ = 0;
  std::int32_t mode_ = MODE_SPAWN_WAIT;
  std::uint32_t subAreaMask_ = 0;
  std::uint32_t behaviourFlags_ = 0;
  std::uint32_t stateFlags_ = 0;
  std::int32_t unitId_ = 0;
  std::int32_t territoryId_ = 0;
  bool hasTerritory_ = false;
  std::int32_t camp_ = 1;
  ovn::math::Vector4 respawnPoint_;
  ovn::math::Vector4 spawnRotation_;
  ovn::math::Vector4 direction_;
  float spawnScatter_ = 1.0f;
  char name_[64] = {};
  std::uint32_t nameId_ = 0;
  TerritorySector* sector_ = nullptr;
  std::int32_t gadgetSpawnCount_ = 0;
  std::int32_t memberLimit_ = 0;
  std::uint8_t followsBudget_ = 1;
  bool keepsDefeated_ = false;
  std::int32_t variant_ = -1;
  std::int32_t formationPattern_ = 0;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 prevPosition_;
  float movedSq_ = 0.0f;
  ovn::math::Vector4 homePosition_;
  float engageRange_ = 2.0f;
  float memberAttackGap_ = 5.0f;
  float keepRange_ = 6.0f;
  Range attackInterval_;
  Range attackDuration_;
  Range kindRanges_[kKindRangeCount] = {{3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f},
                                        {3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f}};
  float kindScale_ = 0.0f;
  Range kindExtraRanges_[2];
  float resetScale_ = 0.5f;
  std::int32_t attackBudget_ = 0;
  std::int32_t spawnSlotId_ = 0;
  float kindFloats_[3] = {};
  float attackCoolDown_ = 0.0f;
  float engageTimer_ = 0.0f;
  float respawnDelay_ = -1.0f;
  float spawnDelay_ = -1.0f;
  std::int32_t respawnsLeft_ = -1;
  float modeTimer_ = 0.0f;
  ovn::SimpleVector<float> choices_;
  float speedScale_ = 1.0f;
  float radiusSq_ = 625.0f;
  float engageAngle_ = 0.0f;
  float stuckTimer_ = 0.0f;
  std::int32_t behaviourType_ = 0;
  std::int32_t memberTag_ = 0;
  char memberText1_[kTextCapacity] = {};
  char memberText2_[kTextCapacity] = {};
  std::int32_t memberCount_ = 0;
  std::int32_t spawnCount_ = 0;
  ovn::SimpleVector<NamedParam> spawnParams_;
  float groundHeight_ = 0.0f;
  std::int32_t spawnBlockReason_ = 0;
  bool queryEnabled_ = false;
  SectorRowValues sectorRow_;
  std::unique_ptr<EqsParam> querySettings_;
  std::unique_ptr<ovn::EqsRingGenerator> queryBuffer_;
  std::unique_ptr<ovn::EqsFreeSpaceFilter> obstacleProbe_;
  std::unique_ptr<ovn::EqsDirectionProbe> obstacleRays_;
  std::int32_t drawCount_ = 0;
  std::int32_t probedDrawCount_ = 0;  // the draw count at the last probe refresh
  bool setUp_ = false;
  bool spawningMembers_ = false;
  std::int32_t attackBurst_ = 0;
  std::int32_t attackCount_ = 0;
  std::int32_t followUnitId_ = -1;
  std::int32_t followActorId_ = 0;
  ovn::SimpleVector<std::int32_t> wipeNotifyIds_;
  std::int32_t wipeNotifyCount_ = 0;
  std::int32_t routeState_[2] = {-1, -1};
  std::int32_t queryGroupSize_ = 2;
  std::int32_t spawnKind_ = -1;
  bool cullFlag_ = true;
  float targetCoolDown_ = 0.0f;
  float hopTimer_ = 0.0f;
  UnitModeMachine modeMachine_;
  std::uint32_t actorListBits_ = 0;
};

}  // namespace vask
