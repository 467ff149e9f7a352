#pragma once
// EnemyUnitBase: a battle unit, a group of enemy actors that appear, move
// and fight together. The enemy manager creates and owns every unit and
// keeps them in its list of battle units.
//
// Built so far: what the player's lock-on reads of a unit: its area id, its
// status bits (bit 0: active), its option bits (0x8000 and 0x20000 make its
// members lock-on candidates) and its members; and what the enemy
// controllers read and set: the anchor and radius of the unit area, the
// unit's target, type, kind and mode (a mode asked for is taken at once),
// its behaviour and state flags, its distances, attack limit and the
// random ranges of its timings; and what its members' spawn and defeat
// read: its camp, spawn point and scatter, name, bound sector, drop table
// and the members it keeps. The unit's task, mode machine, spawning,
// formation and member upkeep, and the parameter records that fill these
// values, come with the battle units.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/enemy/unit/unit_mode_machine.h"

namespace vask {

class ActorBase;
class Actor_EnemyBase;
struct TerritorySector;

class EnemyUnitBase {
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

  explicit EnemyUnitBase(std::int32_t level) : level_(level) {}
  // The living members leave the unit.
  virtual ~EnemyUnitBase();
  EnemyUnitBase(const EnemyUnitBase&) = delete;
  EnemyUnitBase& operator=(const EnemyUnitBase&) = delete;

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
  // A suspended unit (outside the player's area) stands still with its
  // members; the culling pass switches it.
  bool isSuspended() const { return suspended_; }
  void suspend() { suspended_ = true; }
  void resume() { suspended_ = false; }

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

  // A range a timing is drawn from (randomFloatRange).
  struct Range {
    float low = 0.0f;
    float high = 0.0f;
  };

  // The centre of the unit area.
  const ovn::math::Vector4& getAnchor() const { return anchor_; }
  // Moves the anchor to point raised by height.
  void setAnchor(const ovn::math::Vector4& point, float height) {
    anchor_ = point;
    anchor_.y += height;
  }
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
  std::int32_t getUnitMode() const { return unitMode_; }
  // Hands mode to the unit's mode machine (the unit takes it at once).
  void requestUnitMode(std::int32_t mode) { unitMode_ = mode; }
  bool isModeTenOrEleven() const { return unitMode_ == 10 || unitMode_ == 11; }
  std::uint32_t getBehaviourFlags() const { return behaviourFlags_; }
  bool hasBehaviourFlag(std::uint32_t bits) const { return (behaviourFlags_ & bits) != 0; }
  void setBehaviourBit(std::uint32_t bits) { behaviourFlags_ |= bits; }
  void clearBehaviourBit(std::uint32_t bits) { behaviourFlags_ &= ~bits; }
  std::uint32_t getStateFlags() const { return stateFlags_; }
  void addStateFlags(std::uint32_t bits) { stateFlags_ |= bits; }
  void clearStateFlags(std::uint32_t bits) { stateFlags_ &= ~bits; }
  // The unit's target: a copy in out (empty when none or gone); returns
  // whether one lives.
  bool getTarget(ovn::WeakHandle& out) const;
  void setTarget(const ovn::WeakHandle& target) { target_ = target; }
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
  // The unit's id in its area (EnemyManager::findUnit).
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
  // direction (horizontally). The formation comes with the battle units.
  void place(const ovn::math::Vector4& point, const ovn::math::Vector4& direction);
  float randomWait() const;
  float randomAttackTime() const;

  // ---- What an enemy's spawn and defeat read (the spawner sets them) ----
  // Option bits by number (bit n: 1 << n).
  bool hasOptionBit(std::int32_t bit) const { return bit >= 0 && bit < 64 && ((optionBits_ >> bit) & 1u) != 0; }
  void setOptionBit(std::int32_t bit) {
    if (bit >= 0 && bit < 64) optionBits_ |= std::uint64_t{1} << bit;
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
  void setDirection(const ovn::math::Vector4& direction) { direction_ = direction; }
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
  std::int32_t getMemberLimit() const { return memberLimit_; }
  void setMemberLimit(std::int32_t limit) { memberLimit_ = limit; }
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
  // The event fired on the unit last (-1 none) and its active switch; the
  // mode machine that takes the events comes with the battle units.
  bool fireEvent(std::int32_t event) {
    lastEvent_ = event;
    return false;
  }
  std::int32_t getLastEvent() const { return lastEvent_; }
  void setActive(bool on) { on ? addStatusBits(kStatusActive) : clearStatusBits(kStatusActive); }

  // Members are kept by their self handles: a member that is gone reads
  // null. A null actor, one already a member, or an enemy whose set-up
  // found no parameter row is not added. An enemy
  // that joins is told its unit and gets the unit's default controller; one
  // that leaves is told it has none.
  void addMember(ActorBase* actor);
  void removeMember(ActorBase* actor);
  // The first member marked as the leader; null when none.
  Actor_EnemyBase* getLeader() const;
  // Makes the unit kind's controller the member's current one; nothing for
  // the base kind.
  virtual void setDefaultController(Actor_EnemyBase& /*member*/) {}
  std::int32_t getMemberCount() const { return static_cast<std::int32_t>(members_.count()); }
  // The member at index while it lives; null outside 0 to count - 1.
  ActorBase* getMember(std::int32_t index) const;

private:
  std::int32_t areaId_ = 0;
  std::int32_t level_ = 0;
  std::uint32_t placementNameId_ = 0;
  // Inactive at construction, as a unit is until a member joins.
  std::uint32_t statusBits_ = 0x10;
  std::uint64_t optionBits_ = 0;
  std::int32_t moveType_ = -1;
  bool suspended_ = false;
  ovn::SimpleVector<ovn::WeakHandle> members_;
  struct NamedParam {
    std::uint32_t nameId;
    float value;
  };
  ovn::SimpleVector<NamedParam> namedParams_;
  float hoverRadius_ = 0.0f;
  ovn::WeakHandle target_;
  ovn::math::Vector4 anchor_;
  float radius_ = 0.0f;
  float engageDistance_ = 0.0f;
  float gateRange_ = 0.0f;
  float seriesInterval_ = 0.0f;
  std::int32_t attackLimit_ = -1;
  std::int32_t unitType_ = 0;
  std::int32_t unitKind_ = 0;
  std::int32_t unitMode_ = 0;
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
  bool keepsDefeated_ = false;
  std::int32_t lastEvent_ = -1;
};

}  // namespace vask
