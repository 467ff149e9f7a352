#pragma once
// EnemyManager: the singleton task that runs the stage's enemies. The
// battle scene creates it before the stage's actors and destroys it with
// the stage; every other part of the enemy side reaches it through its
// instance.
//
// Each frame, in the execute phase: the effect lists' upkeep (frozen or
// not), then the set-up budget restarts; while the
// enemies are frozen only the spawn delays of the parked enemies marked to
// run then count down; otherwise the spawn requests, the engage timers
// (each re-decides which units of its sub-area engage, every
// engageInterval), the parked enemies' spawn delays (not while an event
// stops the enemies), the camp mark, the elapsed time, the warp clock, the
// hero units' pursuit of the player, the separation of the enemies near
// the player, the side commanders (while
// frozen the separation's pushes are cleared instead) and then the
// targeting of camp 0 and of camp 1. In the post-execute
// phase the frame is counted (frameCounter) and, every cullingInterval, the
// culling pass runs, then the hero units' bounds check: they suspend, wake,
// warp and deactivate other tasks, so they run there on the tree's thread
// and not in the draw phase, which the root task hands to the distribution
// threads.
//
// It keeps its minion files and tuning values (which the actors' colour
// pulses and damage states read while it exists), the
// battle units (made by minion type, owned through their holders, with
// their saved records) and the members of theirs that the player's
// lock-on may take, the frozen display (its messages set and clear the
// flag), the frame above, and the enemies: their list, the factory by
// kind, the free lists, the pool buckets and the spawn requests (queued,
// gated, dropped and refilled here; the execute step serves at most three
// members a run, and the area resources flush them and wait for an area
// to settle), the engage timers with the engage choice they run, the
// guard and escort units, the common enemy effects with their
// lists, the side commanders, the targeting of both camps and the small
// services (target points, unit motion commands, camera marks, area
// queries), the separation, the hero units and the gradual model-variant
// switch of pooled enemies.
//
// Threads: the task tree's thread; the enemies' draw steps note the
// last-seen frame from the distribution threads (an atomic).

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/keyed_table.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/load/json_core.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_major.h"
#include "game/actor/enemy_side.h"
#include "game/actor/spawn_description.h"
#include "game/chara/control/motion_command_loader_core.h"
#include "game/database/minion_param.h"
#include "game/database/stage_data.h"
#include "game/enemy/manager/enemy_manager_codes.h"
#include "game/enemy/manager/enemy_manager_records.h"
#include "game/enemy/manager/enemy_quad_tree.h"
#include "game/enemy/manager/enemy_unit_param.h"
#include "game/enemy/manager/minion_param_columns.h"
#include "game/enemy/manager/targeting_system.h"
#include "game/enemy/manager/tower_ai_control.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

class TerritoryEnemyLink;

// Frames counted by the enemy manager's post-execute step; enemies read it to
// spread their work over frames.
extern std::uint32_t frameCounter;

class EnemyManager final : public ovn::TaskBase, public EnemyManagerCodes, public EnemyManagerRecords {
public:
  // Nothing when the instance exists; otherwise a new manager (tag
  // "EnemyManager", options 1) under parent. The instance, null without
  // either.
  static EnemyManager* create(ovn::TaskBase* parent);
  // Kills the instance's task and forgets it.
  static void destroy();
  static EnemyManager* getInstance();

  ~EnemyManager() override;

  // ---- Minion databases and tuning ----
  // The six minion files, in the order they are requested.
  enum MinionFile : std::int32_t {
    kModelFile,
    kParameterFile,
    kSectorFile,
    kAttackCommandFile,
    kEqsFile,
    kConfigFile,
    kMinionFileCount
  };
  static const char* const kMinionFilePaths[kMinionFileCount];
  // The ready test: false while a minion file or the unit parameter file
  // still loads; then binds the tables once (bindTables) and answers true.
  // A file that failed to load (the loader reports it) leaves its tables
  // empty rather than holding the stage.
  bool query() override;
  // Starts loading the six minion files (shared loads), in file order; the
  // table views bound to earlier files let go until the ready test binds
  // them again.
  void requestDatabases();
  bool isDatabaseLoading() const;
  // Binds the four table views, fills values 31 to 33, 13, 14 and 149 to
  // 154 from the M_LIMITS row of the play mode (3 online, else 2) and the
  // culling tiers from values 149 to 154, without waiting for the files.
  void bindTables();
  const ovn::LH_Json& getUnitParamJson() const { return unitParamJson_; }
  const EnemyUnitParam& getUnitParam() const { return unitParam_; }
  EnemyUnitParam& getUnitParam() { return unitParam_; }
  const ovn::DbBinaryFile& getMinionFile(MinionFile which) const { return minionFiles_[which]; }
  const ParamTable& getMinionParamTable() const { return minionParamTable_; }
  MinionParamColumns getMinionParams() const { return MinionParamColumns(minionParamTable_); }
  const ParamTable& getAttackCommandTable() const { return attackCommandTable_; }
  AttackCommandColumns getAttackCommandColumns() const { return AttackCommandColumns(attackCommandTable_); }
  const ParamTable& getLimitsTable() const { return limitsTable_; }
  // The file name of a row of the model file's tables; null without the
  // table, for row 0 (none) and outside 1 to the row count - 1.
  const char* getMinionChrFile(std::int32_t row) const;
  const char* getMinionMotionCmdFile(std::int32_t row) const;
  const char* getMinionDamageCollisionFile(std::int32_t row) const;
  const char* getMinionMoveCollisionFile(std::int32_t row) const;
  // The model of the MINION_PARAM row of (the kind's minion type, level);
  // null without such a row.
  const char* getChrFileOfKind(std::int32_t kind, std::int32_t level) const;
  // out at its defaults (values 15 and 16 kept), then, for a row within 1
  // to the MINION_EQS row count - 1, filled from that row; returns out.
  EqsParam& getEqsParam(EqsParam& out, std::int32_t row) const;
  const CullingTier& getCullingTier(std::int32_t tier) const { return cullingTiers_[tier]; }

  // The territory's way to the enemy side: forwards to this manager and the
  // enemy area manager when they exist.
  static TerritoryEnemyLink& territoryLink();
  // The actors' way to the enemy side (installed at start-up): the manager
  // and the area manager while they exist. The manager's actor list is its
  // hero actors (the stage's placed heroes, which the actor loader loads
  // and releases); spawn points and sub-area starts are the area manager's.
  static const EnemySide& actorSide();

  // ---- Battle units ----
  // Every unit is owned through one shared holder (EnemyUnitSp) whose
  // block's deleter is deleteUnitTask; the unit keeps a weak handle to the
  // block. Each unit also has a saved record (UnitRecord) by (area, unit
  // id): a unit re-created for a sector loaded again resumes from it.
  using EnemyUnitSp = ovn::SharedRef;
  // A new unit of area for the minion type equipKind (its level given), a
  // child task of the manager, listed with its holder: type 7 a float unit,
  // 8, 10, 11 and 12 a mid-boss unit, the other types of 1 to 12 a normal
  // unit. Null, creating nothing, for a type outside 1 to 12.
  EnemyUnitBase* createBattleUnit(std::int32_t area, std::int32_t equipKind, std::int32_t level);
  // Removes unit from the list (the others keep their order) and releases
  // its holder, whose deleter kills the unit's task (the tree deletes it;
  // the unit may be the caller). A unit that is not listed still has its
  // holder released when one matches; a null unit is ignored.
  void removeBattleUnit(EnemyUnitBase* unit);
  // Releases every holder in list order with the deleter held back (the
  // tasks go with their parent), then empties the list of units.
  void releaseAllBattleUnits();
  // The units of that engage state (engaged: those the last engage choice
  // took in, the ones around the player) start over: their waiting spawn
  // requests are dropped and their members despawned. A unit left with
  // respawnLimit respawns or fewer (never an endless one, -1) is removed
  // as well; the others stay to spawn again. Last to first, so a removal
  // leaves the units still to visit in place.
  void refreshUnits(std::int32_t respawnLimit, bool engaged);
  // The deleter of every holder's block: while the manager exists and does
  // not release all units, the unit's members leave it and its task is
  // killed; otherwise nothing.
  static void deleteUnitTask(EnemyUnitBase* unit);
  // A unit being destroyed leaves the list and its holder goes without the
  // deleter (called from the unit's destructor).
  void forgetBattleUnit(EnemyUnitBase* unit);
  std::int32_t getUnitHolderCount() const { return static_cast<std::int32_t>(unitHolders_.count()); }
  bool isReleasingUnits() const { return releasingUnits_ != 0; }
  // The first listed unit of area with that id; null when none.
  EnemyUnitBase* findBattleUnit(std::int32_t area, std::int32_t unitId) const;
  // The first listed unit with that name id; null when none.
  EnemyUnitBase* findBattleUnitByName(std::uint32_t nameId) const;
  // Every unit's task has answered its ready step.
  bool areBattleUnitsReady() const;
  // A unit of area whose camp differs from camp has members and its task
  // is not suspended.
  bool hasEnemyCampUnit(std::int32_t area, std::int32_t camp) const;
  // A new unit takes its saved record when one of its (area, unit id)
  // exists (respawns and option bits; with option bit 6 its member count
  // from the living members), else a new record of it; the unit keeps the
  // record's index.
  void registerUnitRecord(EnemyUnitBase* unit);
  // The records of the units of area (of every unit with all) take the
  // units' living and queued members, respawns and option bits.
  void saveUnitRecords(std::int32_t area, bool all);
  // The units of area go (their holders released, so the tree deletes
  // their tasks) with the spawn requests queued for the area. With
  // keepRecords the units' records first take their state and stay: units
  // made again for the area resume from them. Without, the area's records
  // go too and the other units' records stay theirs.
  void removeAreaUnits(std::int32_t area, bool keepRecords);
  std::int32_t getUnitRecordCount() const { return static_cast<std::int32_t>(unitRecords_.count()); }
  // Null outside 0 to count - 1, and for a unit without a record.
  const UnitRecord* getUnitRecord(std::int32_t index) const;
  const UnitRecord* getUnitRecord(const EnemyUnitBase& unit) const {
    return getUnitRecord(unit.getUnitRecordIndex());
  }
  // The unit's members that are not defeated.
  static std::int32_t countLiveMembers(const EnemyUnitBase& unit);
  std::int32_t getBattleUnitCount() const { return static_cast<std::int32_t>(battleUnits_.size()); }
  // Null outside 0 to count - 1.
  EnemyUnitBase* getBattleUnit(std::int32_t index) const {
    return index >= 0 && index < getBattleUnitCount() ? battleUnits_[static_cast<std::size_t>(index)] : nullptr;
  }
  // The battle units in their order (getBattleUnit's), for walks over all.
  std::span<EnemyUnitBase* const> battleUnits() const { return battleUnits_; }
  // Visits, in list order, every member of each active unit of the area
  // whose option bits make its members lock-on candidates (0x8000 or
  // 0x20000); members that are gone are passed over. A visit must not add
  // or remove units.
  void forEachLockOnMember(std::int32_t areaId, void (*visit)(ActorBase* member, void* context),
                           void* context) const;
  // Appends to out the characters of the player's area (the game task's
  // player) that are active and not excluded from targeting: the heroes,
  // then the enemies of the enemy list; those of the player's team only
  // with includeOwnTeam. Nothing without a player.
  void collectOpponents(std::vector<ActorBase*>& out, bool includeOwnTeam) const;
  // Appends to out the members of the battle units of the player's area
  // whose option bits make them lock-on candidates (0x8000 or 0x20000),
  // units of kinds 1 and 12 left out; members that are gone are passed
  // over. Nothing without a player.
  void collectUnitMembers(std::vector<ActorBase*>& out) const;

  // ---- Enemy list, pool and free lists ----
  // Every enemy actor, in order of addition: an enemy adds itself when
  // made and leaves when destroyed (the actor manager owns them).
  bool addEnemy(Actor_EnemyBase* enemy);
  // Removes the first occurrence, the others keeping their order.
  bool removeEnemy(Actor_EnemyBase* enemy);
  // removeEnemy for an enemy that lives, without walking the list where the
  // enemy's count tells the answer: not listed, or listed once and last.
  bool removeLiveEnemy(Actor_EnemyBase& enemy);
  // A destroyed enemy leaves the list, the pool and the free lists.
  void forgetEnemy(Actor_EnemyBase* enemy);
  std::int32_t getEnemyCount() const { return static_cast<std::int32_t>(enemies_.count()); }
  // Null outside 0 to count - 1.
  Actor_EnemyBase* getEnemy(std::int32_t index) const;
  // A warp hole appears at centre in the area: the enemies (whose spawn
  // position follows), the unit actors and the battle units' points of the
  // area are handed to push and the moved actors placed where it put them.
  void clearWarpSpot(std::int32_t areaId, const ovn::math::Vector4& centre,
                     bool (*push)(const ovn::math::Vector4& centre, ovn::math::Vector4& p)) const;
  // Enemies of area whose unit id is unit (any with a negative unit).
  std::int32_t countEnemiesOfUnit(std::int32_t area, std::int32_t unit) const;

  // Enemies of area in play: shown (active), not suspended, their task
  // not yet answering ready or flags3 kEnemyCounted set, and in no unit or
  // a unit without kUnitSingleRespawn.
  std::int32_t countActiveEnemies(std::int32_t area) const;
  // The member at a running index over the units' members in list order;
  // null past the end.
  ActorBase* getMemberByIndex(std::int32_t index) const;
  // Member memberIndex of the unit at unitIndex; null outside the lists.
  ActorBase* getMember(std::int32_t unitIndex, std::int32_t memberIndex) const;
  // The first hero actor with that name id; else member 0 of the first
  // unit with that name id; null when none.
  ActorBase* findActorByName(std::uint32_t nameId) const;

  // The factory: the name of a kind (its allocation tag and actor name),
  // null for a kind outside the table.
  static const char* enemyKindName(std::int32_t kind);
  // A new enemy of kind and level under the actor manager, named by its
  // kind; null for another kind or without the actor manager. A kind
  // without a class of its own is the enemy base with that kind.
  Actor_EnemyBase* createEnemyOfKind(std::int32_t kind, std::int32_t level);
  // The kind's free list slot (0 to 10), -1 for 701 and other kinds; the
  // list's limit is the tuning value of the slot.
  static std::int32_t freeListSlot(std::int32_t kind);
  std::int32_t freeListLimit(std::int32_t slot) const;
  std::int32_t getFreeCount(std::int32_t kind) const;
  // Keeps a released enemy that finished its set-up while its kind's list
  // holds fewer than the limit; whether it did.
  bool releaseToFreeList(Actor_EnemyBase* enemy);
  // The first listed enemy of kind whose model is that of (kind, level),
  // out of the list, resumed, its defeated bit cleared and kEnemyReused
  // set; null when none.
  Actor_EnemyBase* takeFreeEnemy(std::int32_t kind, std::int32_t level);
  // Unless the pool has a bucket of (kind, level): the bucket with count new
  // enemies, each pooled-only and suspended.
  void preparePool(std::int32_t kind, std::int32_t level, std::int32_t count);
  std::int32_t getPoolStep() const { return poolStep_; }
  void setPoolStep(std::int32_t step) { poolStep_ = step < 0 ? 0 : step; }
  bool hasPoolBucket(std::int32_t kind, std::int32_t level) const;
  // An enemy of the bucket that is not in use, not a dying marked one, not
  // spawning (state 1) and suspended, and has none of skipFlags5 in its
  // fifth flag word; null when none.
  Actor_EnemyBase* findUsablePooled(std::int32_t kind, std::int32_t level, std::uint32_t skipFlags5 = 0) const;
  // An enemy for a member of unit (area, unit): from the pool bucket (pool),
  // else from the free list or made new (ordinary kinds only); marked in
  // use, told its area, unit and level, listed, prepared for its spawn and
  // its collisions off. Null when none can be had.
  Actor_EnemyBase* spawnEnemy(std::int32_t area, std::int32_t unit, std::int32_t kind, std::int32_t level,
                              const SpawnPlacement& placement, bool pool);
  // The same for kinds 604, 605 and 701: never pooled, not marked in use,
  // collisions left on.
  Actor_EnemyBase* spawnBossEnemy(std::int32_t area, std::int32_t unit, std::int32_t kind, std::int32_t level,
                                  const SpawnPlacement& placement);

  // ---- What an enemy's spawn and defeat ask of the manager ----
  // While set, a respawning enemy's first preparation parks it (delay 0).
  bool isRespawnHeld() const { return respawnHeld_ != 0; }
  void setRespawnHeld(bool on) { respawnHeld_ = on ? 1 : 0; }
  // The unit (area, unit) exists, option bit 7 is clear, bit 6 set, and
  // bit 4 clear or bit 5 set.
  bool isUnitWaitingToAppear(std::int32_t area, std::int32_t unit) const;
  // Seconds a respawning enemy of area waits: -1 while the area's units
  // hold at most respawnCrowdLow members, rising to respawnDelayMax at
  // respawnCrowdHigh.
  float getRespawnDelay(std::int32_t area) const;
  // False when no unit (area, unit) exists; true when actor is already
  // its member; else whether the unit takes actor as a member (it joins).
  bool canUnitAccept(std::int32_t area, std::int32_t unit, ActorBase* actor) const;
  // Sets the armed byte of every request of area whose mask meets mask
  // (every one with a negative mask); nothing for area -1. Arming wakes
  // an inactive unit outside its spawn wait: status bit 0 and its respawn
  // event.
  void armSpawnRequests(std::int32_t area, std::int32_t mask, bool armed);
  // The spawn and defeat counters: every spawn, every defeat, and the
  // defeats by kind. Each defeat is a step of the game's flow, "defeat: N of
  // M" (echoStep): N the defeats so far, M the stage's enemies
  // (getStageEnemyCount).
  void countSpawn() { ++spawnCount_; }
  std::int32_t getSpawnCount() const { return spawnCount_; }
  void countEnemyDefeat();
  std::int32_t getEnemyDefeatCount() const { return enemyDefeatCount_; }
  // The enemies of the stage's battle units: each unit's wanted members,
  // counted when its saved record is made (registerUnitRecord), so a unit
  // made again from its record, and a guard or escort, which has none, add
  // nothing.
  std::int32_t getStageEnemyCount() const { return stageEnemyCount_; }
  // A running total beside the counters (0 at construction), held within
  // the 32-bit range.
  void addToRunningTotal(std::int32_t value) {
    const std::int64_t total = std::int64_t{runningTotal_} + value;
    runningTotal_ = static_cast<std::int32_t>(total > INT32_MAX ? INT32_MAX : (total < INT32_MIN ? INT32_MIN : total));
  }
  std::int32_t getRunningTotal() const { return runningTotal_; }
  // The defeat counters by kind slot (enemy_manager_commands.cpp): 501,
  // 502, 503, 602, 601, 606, 505, 603, 504, 604, 605 take slots 0 to 10
  // and every hero character id slot 11; other kinds are not counted (-1).
  static std::int32_t defeatSlotOfKind(std::int32_t kind);
  void countDefeat(std::int32_t kind);
  // The count of the kind's slot; 0 for a kind not counted.
  std::int32_t getDefeatCount(std::int32_t kind) const;
  void clearDefeatCounts();
  // Sets the kind's slot; its index, -1 (nothing set) for a kind not counted.
  std::int32_t setDefeatCount(std::int32_t kind, std::int32_t value);
  // Slots 0 to 11: outside them the setter does nothing and the getter
  // answers -1.
  void setDefeatCountAt(std::int32_t slot, std::int32_t value);
  std::int32_t getDefeatCountAt(std::int32_t slot) const;
  // While set (and no event of trigger kind 0 plays) a defeated enemy's
  // effect follows the events (4 under a trigger-1 event, else 7).
  bool isEventEffect() const { return eventEffect_ != 0; }
  void setEventEffect(bool on) { eventEffect_ = on ? 1 : 0; }

  // ---- Spawn requests ----
  // Appends a request, armed, allowed unless the area's main area has
  // owner 3.
  void queueSpawnRequest(std::int32_t area, std::uint32_t mask, std::int32_t unit, std::int32_t charaKind,
                         std::int32_t count, std::int32_t level, std::int32_t point, std::int32_t side,
                         bool mustPlace);
  std::int32_t getSpawnRequestCount() const { return static_cast<std::int32_t>(spawnRequests_.size()); }
  // The allowed byte of every request of area whose mask meets mask (every
  // one with a negative mask).
  void allowSpawnRequests(std::int32_t area, std::int32_t mask, bool allowed);
  // Both bytes of every request of the unit's area and unit id.
  void armUnitRequests(const EnemyUnitBase& unit, bool value);
  // Every request of area (of the unit of area) goes, the others keeping
  // their order.
  void dropAreaRequests(std::int32_t area);
  void dropUnitRequests(std::int32_t area, std::int32_t unit);
  // The members still to place of area's requests of unit (of every unit
  // when unit is negative).
  std::int32_t countPendingMembers(std::int32_t area, std::int32_t unit) const;
  // The area loader's flush: when requests are queued, the processing runs
  // now over all areas with the place flag.
  void flushSpawnRequests(bool placing);
  // True without a territory manager. False while it is not ready, while a
  // hero actor has not finished its set-up, or while a request of area
  // with members to place is armed and allowed; otherwise every unit of
  // area is made active and the answer is true.
  bool isAreaSettled(std::int32_t area);
  // The stage rules bring the sector units of area to their sectors'
  // member targets: a wiped-out unit is called back, a unit whose target
  // is 0 loses its members, and an empty one with a target queues the
  // members it lacks (counting the queued and listed ones) and is woken;
  // then every request of area is armed.
  void refillBattleUnits(std::int32_t area);
  // Every unit of area that is no sector unit and has no single respawn
  // queues the members it lacks of its member count, where its main area's
  // owner lets it refill; where not (offline), its members are taken away.
  void refillBattleUnitsByRule(std::int32_t area);
  // The player enters mask's sub areas of area: each sub area without a
  // timer gets one (engageInterval seconds) and its units are engaged again
  // and re-decided (resetBattleUnit); one with a timer only with restart,
  // its timer's time kept. Then the active units of area that fight target
  // take a new reference to it.
  void startEngageTimers(std::int32_t area, std::uint32_t mask, ActorBase* target, bool restart);
  // The player leaves: the timers of mask's sub areas of area go, and
  // their units lose their engaged mark; a hold unit outside its spawn
  // wait holds.
  void stopEngageTimers(std::int32_t area, std::uint32_t mask);
  // The side value handed to the members a unit's requests place: the
  // battle scene's team for an ally unit (option bit 7), else the other
  // team; 1 without a battle scene.
  static std::int32_t unitSideValue(const EnemyUnitBase& unit);
  // Null outside 0 to count - 1.
  SpawnRequest* getSpawnRequest(std::int32_t index);

  // ---- Area reloads ----
  // Two requests (0 and 1, others ignored) that the enemy area manager's
  // next execute step reloads every area; set from outside enemy
  // management (the debug tools).
  void requestAreaReload(std::int32_t which) {
    if (which >= 0 && which < 2) areaReloadRequests_[which] = 1;
  }
  // Whether either request was set; both are cleared.
  bool takeAreaReloadRequests() {
    const bool any = areaReloadRequests_[0] || areaReloadRequests_[1];
    areaReloadRequests_[0] = areaReloadRequests_[1] = 0;
    return any;
  }
  // At most kSpawnsPerRun members of armed, allowed requests whose units
  // accept them; a request served and not done moves to the end.
  void processSpawnRequests(bool placing);
  Actor_EnemyBase* createMemberForRequest(const SpawnRequest& request, bool placing, bool option);
  // 0 or more accepts.
  std::int32_t acceptsNewMember(const EnemyUnitBase& unit, bool marked, bool owned, bool bossHero) const;

  // ---- Hero actors ----
  // The AI-driven heroes of the stage, in the order they were made (from
  // the hero units below; a tool may add others). The actor manager owns
  // them; the manager has them removed as it goes.
  void addHeroActor(ActorBase* hero);
  // Takes hero out of the list, the others keeping their order, and out of
  // the pool (a hero that is destroyed leaves both); false when it was not
  // listed.
  bool removeHeroActor(const ActorBase* hero);
  std::int32_t getHeroActorCount() const { return static_cast<std::int32_t>(heroActors_.size()); }
  // Null outside 0 to count - 1.
  ActorBase* getHeroActor(std::int32_t index) const;
  // Keeps a released hero for reuse when it finished its set-up (flags2
  // 0x20) and the pool holds fewer than the tuning's hero pool (value 12);
  // whether it did. A hero already pooled is not taken twice.
  bool poolHero(ActorBase* hero);
  std::int32_t getPooledHeroCount() const { return static_cast<std::int32_t>(heroPool_.size()); }
  // Takes the first pooled hero of the character kind out of the pool,
  // resumed, its timed status modifiers ended and kEnemyReused set; null
  // when none.
  ActorBase* takePooledHero(std::int32_t charaKind);
  // The hero unit record of the name id brings a pooled hero of its
  // character into the unit actors: named from the record, its unit index
  // the record's, its AI level and boss flag the record's, without a
  // controller and marked as a hero unit. Null without a record or a
  // pooled hero.
  ActorBase* spawnUnitHero(std::uint32_t nameId);
  // The markers of the actor manager on the members of the first battle
  // unit of the name id: kind 0 the mark of a character of the other
  // side, kinds 1 and 2 the two mission marks (status effects 60, 10000,
  // 10001), shown (on) or taken off; other kinds nothing. False without
  // such a unit.
  bool setUnitMarker(std::uint32_t nameId, std::int32_t kind, bool on) const;

  // ---- Hero units (enemy_manager_heroes.cpp) ----
  static void setHeroUnitHooks(const HeroUnitHooks* hooks);
  static const HeroUnitHooks* getHeroUnitHooks();
  // The stage's set-up: the records and hero actors are emptied (the
  // actors stay with the actor manager) and a record and its hero made
  // for each entry, with the placement and flag byte of the same index
  // (zero when the lists are shorter); a flag byte of 0 creates with 4096.
  void createHeroUnits(std::span<const CharaData> entries, std::span<const SpawnDescription> placements,
                       std::span<const std::uint8_t> flags);
  // A record from the entry (AI level by the difficulty: 1 200, 2 300, 3
  // 400, else 100; placed at creation for character numbers below 10 and
  // 40 to 49; a boss for 20 to 29), registered, and its hero made through
  // the actor manager, named after the unit, its AI set up, out of play
  // (no controller, suspended, inactive, hidden) and listed. The record's
  // index; the hero may be missing (no actor manager or hero class).
  std::int32_t createHeroFromEntry(const CharaData& entry, const SpawnDescription& placement,
                                   std::uint32_t createFlags);
  // Appends a copy; its index.
  std::int32_t registerHeroRecord(const HeroUnitRecord& record);
  // The first record with both, or with the name id; -1 when none.
  std::int32_t findHeroRecord(std::int32_t charaId, std::uint32_t nameId) const;
  std::int32_t findHeroRecordByName(std::uint32_t nameId) const;
  // Null outside 0 to count - 1.
  HeroUnitRecord* getHeroRecord(std::int32_t index);
  std::int32_t getHeroRecordCount() const { return static_cast<std::int32_t>(heroUnits_.size()); }
  void clearHeroRecords() { heroUnits_.clear(); }
  // A listed hero actor of that character kind and name id exists.
  bool findHeroActor(std::int32_t charaKind, std::uint32_t nameId) const;
  // No listed hero has finished its set-up (flags2 0x20); true when none
  // is listed.
  bool isNoHeroActive() const;
  // Puts the record's hero into the area: the units of its old area that
  // dissolve with it (option bit 21) go, the area's sub-areas count no
  // units, the record takes a random spawn point of the area (on the
  // ground, raised 0.2) and the hero of its name is brought into play
  // there with its AI; the area's spawn requests are armed and their units
  // woken. Nothing for an index outside the records; a record without a
  // hero is moved all the same.
  void moveHeroToArea(std::int32_t areaId, std::int32_t recordIndex);
  // The first record of the name leaves play (area -1, zero placement), and
  // the first hero of the name leaves its area, is put at the origin and
  // taken out of play; one that was shown leaves a puff where it stood.
  void removeHeroFromPlay(std::uint32_t nameId);
  // Pursuit of the player by event command: every record of the name
  // pursues from now (its timer at 0; a boss record sets the boss pursuit)
  // or stops.
  void startHeroPursuit(std::uint32_t nameId);
  void stopHeroPursuit(std::uint32_t nameId);
  bool isBossPursuing() const { return bossPursuing_; }
  bool isAnyHeroPursuing() const;
  bool isPursuingInArea(std::int32_t areaId) const;
  // Each frame: a pursuing hero whose timer runs out (tuning 24 seconds)
  // moves into the player's area, once while both stay there; then the
  // area is waited for, then its guardee files, before its spawn requests
  // are armed and shown. Nothing while an event stops the enemies, while
  // the battle scene's ultimate runs or without the local player.
  void updateHeroPursuit(float dt);
  // The pursuit step (0 idle, 1 waiting for the area, 2 for its guardee
  // files) and its area.
  std::int32_t getPursuitStep() const { return pursuitStep_; }
  std::int32_t getPursuitArea() const { return pursuitArea_; }
  // Every 2 seconds: an active hero in an area standing above its top or
  // below its bottom, and a member of a gadget-bound unit so marked, is put
  // back on the area's nearest spawn point in its wait state.
  void recoverOutOfBounds(float dt);
  // The event commands' settings by unit name: the rampage level (set, or
  // raised when adding; records clamped to 0 to 2), the damage lock, the
  // power-up display (with apply, the rampage level becomes 2 shown, else
  // 0), unloading and calling back unloaded heroes.
  void setHeroRampageLevel(std::uint32_t nameId, std::int32_t level, bool add);
  void setHeroDamageLockHp(std::uint32_t nameId, float percentage);
  void setHeroPowerUpRender(std::uint32_t nameId, bool shown, std::int32_t value, bool setDefault, bool apply);
  const PowerUpRender& getPowerUpRender() const { return powerUpRender_; }
  void unloadHeroes(std::uint32_t nameId);
  void callNoLoadHeroes(std::uint32_t nameId);
  // Appends the listed heroes that are active, not defeated, not excluded
  // from targeting, in the local player's area and of another camp than
  // the player (any camp with includeSameCamp). Nothing without a player or
  // while it is suspended.
  void collectHostileHeroes(std::vector<ActorBase*>& out, bool includeSameCamp) const;
  // Switches the hero AI of every active listed hero that is not down (an
  // action kind of 13) on (the hero AI controller) or off (none).
  void setHeroesAiEnabled(bool on);

  // Set while a special skill holds its formation.
  bool isSpecialSkill() const { return specialSkill_ != 0; }
  void setSpecialSkill(bool on) { specialSkill_ = on ? 1 : 0; }

  // The event stop: set while an event has stopped enemy management (the
  // event runtime sets it as an event starts and clears it as it ends);
  // enemies and dropped items are not shown meanwhile. Each change is handed
  // to the event-stop listener (the item drops stop their boxes' effects),
  // which the game installs at start-up (null removes it).
  static void setEventStopListener(EventStopListener listener);
  void setEventStop(bool stopped);
  bool isEventStop() const { return eventStop_ != 0; }
  // The unit members' AI was last switched off (setUnitMembersAi).
  bool isAiOffAll() const { return aiOffAll_ != 0; }

  // While set, the characters' HP markers stay hidden.
  bool isHpMarkerHidden() const { return hpMarkerHidden_ != 0; }
  void setHpMarkerHidden(bool on) { hpMarkerHidden_ = on ? 1 : 0; }

  // The camera marks: every enemy and every hero actor standing in the
  // local player's area gets kCameraMark (flags2); nothing without a
  // player. Clearing takes kCameraMark and kCameraMarkExtra off every
  // enemy and hero actor with the mark, the heroes shown again.
  void markActorsInPlayerArea();
  void clearActorMarks();

  // The culling switches of the motion commands: holding sets the culling
  // timer to 0 and the culling-stopped byte (the periodic culling pass
  // waits while it is set); releasing clears the byte.
  void holdCulling() {
    cullingTimer_ = 0.0f;
    cullingStopped_ = 1;
  }
  void releaseCulling() { cullingStopped_ = 0; }
  bool isCullingStopped() const { return cullingStopped_ != 0; }

  // The last frame (frameCounter) in which an enemy's model was in view:
  // the enemies' draw steps write it from the distribution threads.
  void noteEnemySeen(std::uint32_t frame) { lastSeenFrame_.store(frame, std::memory_order_relaxed); }
  std::uint32_t getLastSeenFrame() const { return lastSeenFrame_.load(std::memory_order_relaxed); }
  float getCullingTimer() const { return cullingTimer_; }
  // ---- Messages ----
  // The frozen enemy display (100046 and 100005). Freezing hides every
  // listed enemy (display bits 0x2 and 0x4) and pauses its effects; while
  // frozen heroes cannot be targeted. Unfreezing, last enemy to first,
  // shows them and their effects again; an enemy that a message spawned
  // (kMessageSpawned) leaves its unit when it was taken from the pool
  // (kMessageTaken), is deactivated and suspended in a unit with option
  // bit 26, else its controller is sent to guard.
  void freezeEnemies();
  void unfreezeEnemies();
  bool isFrozen() const { return frozen_ != 0; }
  // The category mask the manager's handler is registered for.
  std::int32_t getMessageCategories() const { return subscription_.category(); }
  // The manager's handler (categories 0x431). Payload lists: the first
  // integers (area or unit name ids), the second integers (levels, counts,
  // values), the floats, the vectors and the bytes; a missing entry reads
  // as zero. Codes naming a unit, an area or a HUD that does not exist do
  // nothing; other codes are ignored.
  // An area's zone level changes: area id, old and new level. A rise adds
  // the units of each level above the old one up to the highest "zoc"
  // setting of the sector table (a peer may send any level); a fall sends
  // back the units of the levels above the new one.
  void onMessage(const message::messageData& message);
  // The boss gauge of unit name id I0 (gauge 1 for "118_BB1_002", else 0)
  // shown or hidden.
  void showBossGauge(std::uint32_t unitNameId, bool shown);
  // The area outcome (80020) of area for camp: the units that are not
  // gadget-bound send their members back (reported to the player's hero
  // unless won) and stop respawning without option bit 4; the enemies lose
  // a tenth of their hit points' worth of group ratio and are blown off;
  // the camp mark is set for a second and 80021 posted (category 0x10).
  void markAreaOutcome(std::int32_t area, std::int32_t camp, bool won);
  // The zone level change (200104).
  void changeZoneLevel(std::int32_t area, std::int32_t from, std::int32_t to);
  // Every member not dying of every gadget-bound unit of area whose hit
  // points are not below floor of its maximum loses drain of its maximum,
  // never below floor.
  void drainGadgetUnitHp(std::int32_t area, float drain, float floor);
  // count members of unit appear at position (80026): a usable pooled
  // enemy of the unit's kind and level, else a member not yet spawned by a
  // message, else one made through the spawn requests. The count is cut to
  // the unit's member limit (a peer may send any count). A reused member
  // stays hidden with keepHidden.
  void spawnMembersAt(EnemyUnitBase& unit, const ovn::math::Vector4& position, const ovn::math::Vector4& direction,
                      bool noDelay, std::int32_t count, bool keepHidden, float value, std::int32_t intValue);
  // ---- Model variants ----
  // Variant 1 and 2 models of the pairs (kind, level) that have them:
  // kind 501 at levels 100 to 104 and 200 to 204, kind 601 at 300 to 305.
  static bool hasModelVariants(std::int32_t kind, std::int32_t level);
  // The model of the pair in table 1 or 2; -1 for a missing pair or
  // another table.
  static std::int32_t getVariantModel(std::int32_t kind, std::int32_t level, std::int32_t table);
  // Stores variant (0 to 2; others ignored) in the area's record and
  // switches the area's enemies of camp 1 (the pooled ones too when
  // immediate; gradually while the player stands there otherwise).
  void switchModelVariant(std::int32_t area, std::int32_t variant, bool immediate);
  // The enemy takes model slot variant when a local player of another camp
  // exists, its pair has variants and the slot differs.
  void switchEnemyModelVariant(Actor_EnemyBase& enemy, std::int32_t variant);
  bool isKindSwitchPending() const { return kindSwitchPending_ != 0; }
  float getSwitchChance() const { return switchChance_; }
  // Whether the motion commands' hold (setEnemiesHold) was last set.
  bool isEnemyStop() const { return enemyStop_ != 0; }
  // The attack stop: while set, battle units give no attack orders (only
  // the debug tools set it).
  void setAttackStop(bool on) { attackStop_ = on ? 1 : 0; }
  bool isAttackStop() const { return attackStop_ != 0; }
  // The controller stop: while set, no enemy's controller runs (only the
  // debug tools set it).
  void setControllerStop(bool on) { controllerStop_ = on ? 1 : 0; }
  bool isControllerStop() const { return controllerStop_ != 0; }

  // The enemies' motion-command sets, each requested once per name id
  // (the CRC-32 of the path, which is also the id the answers take). A
  // ".bin" set is pooled in the MotionCommandPool; any other is a JSON
  // command file loaded through its handle. A null or empty path requests
  // nothing.
  void requestMotionCommandSet(const char* fileName);
  // 1 pooled, 0 JSON, 255 for an id never requested.
  std::uint8_t isMotionCommandSetPooled(std::uint32_t id) const;
  // Whether the set still loads (its JSON handle, or the pool's container
  // of that id). False for an unknown id, and once a load has failed.
  bool isMotionCommandSetLoading(std::uint32_t id) const;
  // Gives every pooled set's use back to the pool and forgets every set.
  void clearMotionCommandSets();
  // The minion parameter files let go, their tables unbound first (they
  // find no row after it; requestDatabases loads them again). Refused,
  // false and nothing released, while a battle unit is listed: its members
  // read their rows.
  bool releaseParamData();
  // The minions' collision files (JSON), each requested once per name id
  // of its path. Loading is true while the file loads and for an id never
  // requested; find gives the entry's handle, null for an unknown id.
  void requestCollisionData(const char* path);
  bool isCollisionDataLoading(std::uint32_t id) const;
  const ovn::LH_Json* findCollisionData(std::uint32_t id) const;
  void clearCollisionData();
  // The JSON set's handle (for the runtime's list source); null for a
  // pooled or unknown id.
  const LH_MotionCommand* findMotionCommandSet(std::uint32_t id) const;
  // Every enemy whose motion-command file is fileName plays listName on its
  // runtime (restarting it when it runs). The enemies are those the actor
  // manager lists in its enemy category.
  void playMotionCommandOnUnits(const char* fileName, const char* listName);

  // ---- The side commanders of an online battle ----
  // The game's maker (null removes it).
  static void setTowerAiMaker(TowerAiMaker maker);
  // Online only (the net task exists with its session flag) and once per
  // manager: two commanders, camp 0 then camp 1, deciding every 1.5 s, the
  // first 0.1 s and 0.2 s after they are enabled so the two decide in
  // different frames; both start disabled. Nothing without a maker.
  void createTowerAis();
  // Every commander's enabled value.
  void setTowerAisEnabled(bool enabled);
  std::int32_t getTowerAiCount() const { return static_cast<std::int32_t>(towerAis_.size()); }
  // Null outside 0 to count - 1.
  TowerAiControl* getTowerAi(std::int32_t index) const;

  // ---- Commands and queries (enemy_manager_commands.cpp) ----
  // Events, stage rules, controllers and debug pages act on the enemies by
  // unit name (the units whose name id is the text's; no unit for a null
  // or empty text), by area and camp, or on all of them. Hero actors are
  // those of the manager's list, matched by their actor name id.
  //
  // Status bit 4 (armed); with option bit 0, that bit goes and, with
  // status bit 9, the unit's spawn requests are armed.
  void activateUnitsByName(const char* name);
  // The same by name id; extra also sets option bit 23.
  void activateUnitsByNameId(std::uint32_t nameId, bool extra);
  // No respawns left, and option bit 0 set.
  void clearRespawnByName(const char* name);
  void setUnitPositionByName(const char* name, const ovn::math::Vector4& position);
  void setUnitDirectionByName(const char* name, const ovn::math::Vector4& direction);
  // orderMembers with mode, marking, every member taken.
  void setUnitCommandByName(const char* name, std::int32_t mode);
  // defeatMembers with credit, nobody despawned.
  void defeatUnitsByName(const char* name);
  // withdrawMembers without credit.
  void withdrawMembersByName(const char* name);
  // The named units' members at percent of the first member's maximum
  // HP; the hero actors of the name have their maximum HP scaled by
  // percent (their HP gauge refreshed).
  void setHpScaleByName(const char* name, float percent);
  // From the last unit to the first: the named units' members leave
  // (pooled), their spawn requests go and the units are removed; then the
  // hero actors of the name leave the list and are removed (pooled).
  void removeUnitsByName(const char* name);

  // Every unit of area in camp (units with option bit 15 or 17 only with
  // sectorUnits): option bit 19 goes when bit 6 is set too; defeatMembers
  // with despawning and credit; with clearRespawns and option bit 4
  // clear, no respawns left. With heroes, each hero actor of the area and
  // camp under the AI controller (kind 2) takes its HP again and enters
  // state 24.
  void defeatAreaCamp(std::int32_t area, std::int32_t camp, bool credit, bool clearRespawns, bool sectorUnits,
                      bool heroes);
  // Every member of area's units in camp, and every AI-driven hero actor
  // of area and camp: at most ratio of its maximum HP it loses 1 HP,
  // otherwise its HP becomes ratio of its maximum.
  void setGroupHpRatio(std::int32_t area, std::int32_t camp, float ratio);
  // Every unit of area (members leave pooled, the unit goes), every parked
  // enemy of area (it leaves pooled, its entry goes), every enemy of area
  // leaves pooled, area's spawn requests go, and every hero actor of area
  // is removed (pooled).
  void removeAreaEnemies(std::int32_t area);
  void withdrawAreaMembers(std::int32_t area, bool credit);
  // The sector HP scale (at least 0.1) of the units of area bound to a
  // territory sector, when (option bits 15 and 7) or (kind 605 and option
  // bit 7 clear): setMembersHp; hero actors of area bound to a sector get
  // their maximum HP times that scale.
  void applyHpScale(std::int32_t area);
  // Every active unit of area whose target is actor gets
  // onTargetReleased with a new handle to it; every shown, not suspended
  // hero actor of area whose AI (controller kind 2) targets actor has its
  // AI reset (which lets the target go) and restarted.
  void releaseTarget(std::int32_t area, ActorBase* actor);
  // Takes the name out of the targeting for good: no later pass lists a
  // unit or hero of that name id (isTargetRemoved), both camps' passes run
  // again on the next frame, and the units and hero AIs of the area of each
  // hero or enemy of that name let it go as their target (releaseTarget).
  // Nothing for name id 0.
  void removeTargetsByName(std::uint32_t nameId);
  bool isTargetRemoved(std::uint32_t nameId) const;
  // Debug: the units on the player's side (option bit 4 or 6) of one
  // faction are defeated: hostile, those with option bit 7 (no credit, no
  // despawn); otherwise those without it (despawned). Then AI-driven hero
  // actors of the player's area whose camp test disagrees with hostile
  // take their HP again and enter state 34 (flags4 bit 28) or 24.
  void setFactionHostile(std::int32_t camp, bool hostile);

  // The motion commands' hold: stop bit 1 of every enemy and hero actor.
  void setEnemiesHold(bool on);
  // Every enemy not dying gets stop bit 2 and, unless it is in state 2 or
  // its own refusal holds, returns to idle; then its awake bit goes.
  // Clearing only clears stop bit 2. Hero actors get or lose stop bit 2.
  void setEnemiesPaused(bool on);
  // Each member of every active unit outside MODE_SPAWN_WAIT is woken or
  // put to sleep (Actor_EnemyBase::setAwake); faction 1: only units with
  // option bit 7, 2: only units without it, else all.
  void setUnitMembersAi(bool on);
  void setUnitMembersAiByFaction(bool on, std::int32_t faction);
  // Each member of every active unit whose unit type is not 1 is shown or
  // hidden; filter 1: only units with option bit 7, 2: only units without
  // it, else all. Records whether the units are hidden.
  void setUnitsVisible(bool visible, std::int32_t filter);
  bool areUnitsHidden() const { return unitsHidden_ != 0; }
  // The end of the enemies of a stage: every unit's members leave (not
  // pooled) and the units go, every enemy leaves, every hero actor is
  // removed, the actors of the unit lists and the hero pool are removed
  // through the actor manager, and the spawn requests and parked enemies
  // are emptied.
  void removeAllEnemies();
  // Debug: every shown enemy drops from height (state 35), every shown
  // hero actor too (state 6).
  void dropEnemiesToHeight(float height);

  // A ground point in front of position in area for a landing: the
  // direction's heading turned by up to +-0.85 x pi/4 at random, 17 +- 7
  // away; false when the straight line there is blocked, no ground is
  // found under it or it lies near a gate end of the area.
  bool findLandingPoint(std::int32_t area, const ovn::math::Vector4& position, const ovn::math::Vector4& direction,
                        ovn::math::Vector4& out) const;

  // Units of area sharing a bit of mask, in mode, with the name id.
  std::int32_t countUnitsByName(std::int32_t area, std::uint32_t mask, std::int32_t mode, std::uint32_t nameId) const;
  // False once the active units of area with the kind in MODE_ATTACK (with
  // option bit 9 when bit9Only) reach the attacking-unit limit of area's
  // first sub area of mask; true otherwise (and without an area manager or
  // such a sub area).
  bool hasAttackOpening(std::int32_t area, std::uint32_t mask, std::int32_t kind, bool bit9Only) const;
  // Units of area and mask with option bit 4 set, bit 5 clear, in
  // MODE_SPAWN_WAIT: their count, and the unit id of one drawn uniformly
  // (-1 when none).
  std::int32_t countStandbyUnits(std::int32_t area, std::uint32_t mask) const;
  std::int32_t pickRandomStandbyUnit(std::int32_t area, std::uint32_t mask) const;
  // As pickRandomStandbyUnit, drawing only among the standby units that
  // match no entry of excluded, or whose unit id is none of excludedIds.
  std::int32_t pickRandomStandbyUnitExcept(std::int32_t area, std::uint32_t mask,
                                           std::span<const StandbyExclusion> excluded) const;
  std::int32_t pickRandomStandbyUnitExceptIds(std::int32_t area, std::uint32_t mask,
                                              std::span<const std::int32_t> excludedIds) const;
  // Units of area and mask with option bits 4 and 5 both set (standby
  // units already called); with status bit 9 (a single respawn); in
  // MODE_APPROACH outside every sub area of mask, of the move type.
  std::int32_t countUnitsWithOptionBits45(std::int32_t area, std::uint32_t mask) const;
  std::int32_t countSingleRespawnUnits(std::int32_t area, std::uint32_t mask) const;
  std::int32_t countApproachingUnitsOutside(std::int32_t area, std::uint32_t mask, std::int32_t moveType) const;
  // Shown members of the units of area; with subArea 0 or more only of the
  // units whose sub-area mask is that value.
  std::int32_t countShownMembers(std::int32_t area, std::int32_t subArea = -1) const;
  // The members of ally units (option bit 7) that are not dying: their
  // count, and the first of them (null when none).
  std::int32_t countLivingAllyMembers() const;
  ActorBase* getFirstLivingAllyMember() const;
  // out emptied; with a local player: the members of the active units of
  // the player's area whose character kind is one of kinds.
  void collectMembersOfKinds(std::span<const std::int32_t> kinds, std::vector<ActorBase*>& out) const;
  // With a local player: every enemy and every hero actor waiting for a
  // target (flags2 bit 6) is given the player (a hero through its AI).
  void handPlayerToWaitingActors();
  // out emptied; with the local player in a sub area: for each active
  // unit of the player's area with option bit 15 or 17, outside
  // MODE_SPAWN_WAIT and MODE_WIPED_OUT, its first n members, n its shown
  // members.
  void collectBattleEnemies(std::vector<ActorBase*>& out) const;
  // The same over units without option bit 7 of the kind (any with -1);
  // out emptied only with clear.
  void collectBattleEnemiesOfKind(std::int32_t kind, std::vector<ActorBase*>& out, bool clear) const;
  // Tuning value 33 when area holds a boss hero, else 32.
  std::int32_t getMemberBudget(std::int32_t area) const;

  // With an actor manager and a local player: online (the network task's
  // first online flag or its session flag), the net indexes of the heroes
  // of camp standing in area go to every peer as event packet 32 (a 4-byte
  // mask); then every shown enemy and hero actor of area in camp takes a
  // "fakeBlowOff" hit (kind 4, speed 120, tilt 20) where it stands.
  void fakeBlowOff(std::int32_t camp, std::int32_t area);
  // The area's units of kind lose option bit 0 and are armed (status
  // bit 4).
  void releaseNoSpawnByKind(std::int32_t area, std::int32_t kind);
  // Every enemy of area without a unit gets flags4 bit 3 (flag), else
  // bit 2.
  void markUnitlessEnemies(std::int32_t area, bool flag);
  // actor leaves every unit that lists it.
  void removeMemberFromUnits(ActorBase* actor);
  // As isAreaSettled over every area, without the territory: false while
  // a hero actor is not set up or any request is queued; otherwise every
  // unit is made active.
  bool isEverythingSettled();
  // A unit or a hero actor has the name's id.
  bool hasUnitOrHeroNamed(const char* name) const;

  // A hero actor's removal: pooled, through the heroes' own removal
  // (HeroUnitHooks::removeFromBattle); without it or its answer, and when
  // not pooled, the hero leaves the list and the actor manager removes it.
  void removeHero(ActorBase* hero, bool pooled);

  // ---- Targets ----
  // The point enemy aims at on target. For the target enemy remembers
  // (its target-point cache) and force false: the remembered point.
  // Otherwise, for a target with the player flag and force false: the
  // actor manager's active decoy when it stands in enemy's area and
  // sub-area mask; else the target's position.
  static ovn::math::Vector4 getTargetPosition(const Actor_EnemyBase& enemy, const ActorBase& target, bool force);
  // The same for the handle's actor, the handle released after use; a
  // handle that holds no actor gives enemy's own position.
  static ovn::math::Vector4 getTargetPosition(const Actor_EnemyBase& enemy, ovn::WeakHandle& target, bool force);
  // The decoy rule for a unit: its area id and sub-area mask.
  static ovn::math::Vector4 getUnitTargetPosition(const EnemyUnitBase& unit, const ActorBase& target, bool force);
  // Takes the three values when distanceSq is below the stored one (an
  // equal one keeps the earlier report); the stored distance as it was.
  float reportNearestEnemy(float distanceSq, std::int32_t unitId, std::int32_t enemyId);
  const NearestEnemyReport& getNearestEnemyReport() const { return nearestEnemy_; }

  // ---- Event-script commands by unit name ----
  // Each serves every battle unit whose name id is the name's.
  // Every member not dying enters its wait state (state 2, with the
  // untouchable flag held meanwhile); then every member's motion-command
  // runtime plays command (restarting it).
  void playUnitMotionCommand(const char* unitName, const char* command);
  // Every member enters its wait state.
  void stopUnitMotionCommand(const char* unitName);
  // The first member with a motion-command runtime answers whether its
  // set holds command; false when there is none.
  bool hasUnitMotionCommand(const char* unitName, const char* command) const;
  // Some member's runtime plays command.
  bool isUnitMotionCommandPlaying(const char* unitName, const char* command) const;

  // ---- Area queries of the actor manager ----
  // A unit of the area of kPlantLeaderKind without kOptionAlwaysCulled has
  // a first member that is not dying.
  bool hasLivePlantLeader(std::int32_t areaId) const;
  // The local player's actor exists and stands in the area.
  static bool isPlayerInArea(std::int32_t areaId);
  // The first unit of the area of kPlantLeaderKind without
  // kOptionAlwaysCulled that has a first member hands the actor to that
  // member's produced actors; the handle is released in every case.
  void giveToPlantLeader(ovn::WeakHandle& actor, std::int32_t areaId);

  // ---- Enemy effects ----
  // Starts the common effect of kind for actor at position, owned by the
  // manager with the actor's sound banks, or does nothing (-1). Nothing for
  // kind 8, kinds outside 0 to 9 and a null actor; while an event stops
  // the enemies, for kinds other than 2, 3 and 7; when the kind's list is
  // at its limit (tuning 141, 142 or 144) or holds an effect within the
  // kind's spacing (squared, tuning 145, 146 or 148); with a camera on the
  // current screen, when the camera-tested kinds (all but 2, 3 and 7) are
  // farther from its eye than tuning 29 (squared) or a sphere of 1.5 there
  // is outside its view. The rotation is the given one when asked, else
  // the actor's yaw; kinds 1 and 3 play at twice the scale; the actor's
  // effect flags 0x380 with 0x800. An effect the resident containers lack
  // or the effect manager refuses plays nothing; otherwise its serial,
  // which joins the kind's list.
  std::int32_t playEnemyEffect(std::int32_t kind, const ovn::math::Vector4& position, ActorBase* actor,
                               bool useRotation, const ovn::math::Vector4& rotation);
  // The first step of every frame, last entry to first of each list: an
  // entry the effect manager still lists is marked started, except that
  // while an event stops the enemies or they are frozen the effects of
  // kinds other than 2, 3 and 7 are stopped and their entries go; a
  // started entry the effect manager no longer lists goes (the others keep
  // their order); one never started goes after kUnseenEffectSeconds.
  void updateEffectLists(float dt);
  std::int32_t getEffectEntryCount(std::int32_t kind) const;
  // Null outside the kinds and the list.
  const EffectEntry* getEffectEntry(std::int32_t kind, std::int32_t index) const;

  // What the actors read of the tuning record while the instance exists:
  // the colour pulses' full scale, rest scale and colour scale (values 68
  // to 70), and the damage states' ground-slide deceleration (value 39)
  // with the roll wobble's delay, amplitude, swing speed and decay (values
  // 93 to 96). False and zeros without an instance.
  static bool pulseOfTuning(ActorAddEffect::PulseSettings& out);
  static MajorActorTuning majorActorTuning();

  // ---- What the enemy controllers read and set ----
  // The debug enemy test panel's switch.
  bool getTestSwitch() const { return testSwitch_ != 0; }
  void setTestSwitch(bool on) { testSwitch_ = on ? 1 : 0; }
  // The least depth in front of the camera view at which enemies attack.
  float getViewDistance() const { return viewDistance_; }
  void setViewDistance(float distance) { viewDistance_ = distance; }
  // Seconds since an enemy was last warped back to its unit (advanced every
  // frame; the controllers reset it as they warp).
  float getTimeSinceWarp() const { return timeSinceWarp_; }
  void setTimeSinceWarp(float seconds) { timeSinceWarp_ = seconds; }
  // ---- The frame ----
  void execute(float dt) override;
  // The local player's late update when the player is a hero whose checks
  // allow it (ActorBase::lateUpdate), the frame counter, the culling pass
  // and the out-of-bounds recovery.
  void postExecute(float dt) override;
  // Milliseconds the enemies' set-up took in this frame; an enemy set-up
  // waits for a later frame while it exceeds setupBudgetMs.
  void addSetupMs(std::uint32_t ms) { setupMsThisFrame_ += ms; }
  std::uint32_t getSetupMsThisFrame() const { return setupMsThisFrame_; }
  // Seconds the execute step has run for.
  float getElapsedTime() const { return elapsedTime_; }

  // A timer of (area, index) at engageInterval seconds, unless one exists.
  void addEngageTimer(std::int32_t area, std::int32_t subAreaIndex);
  // A timer of area exists whose sub-area bit is in mask.
  bool hasEngageTimer(std::int32_t area, std::uint32_t mask) const;
  std::int32_t getEngageTimerCount() const { return static_cast<std::int32_t>(engageTimers_.size()); }
  // Null outside 0 to count - 1.
  const EngageTimer* getEngageTimer(std::int32_t index) const;
  // The engage choice over the units of area whose sub areas meet mask,
  // made only while the player stands there (EnemyAreaManager::
  // isPlayerInSubAreas, counting sub areas a hero has entered). Each active
  // unit that takes part (status bit 1 clear, not a mid-boss) is marked as
  // considered (kStatusEngaged); of those in battle with behaviour type 0
  // and off their route, idle members guard while the unit has a target.
  // A sector-table unit (option bit 25) engages with a target and holds
  // without one. Every other unit is ranked (unless most of its members are
  // down away from it under a leader) by the squared distance from its
  // members' centre to its target, 0.6 of it in front of the camera and 0
  // while it is picked (kStatusPickedToEngage); at most engageSlots of the
  // smallest scores engage (a later unit within 10 of an earlier one stays
  // behind it), are picked again and their members ordered to engage; the
  // units approaching that were not chosen hold.
  void resetBattleUnit(std::int32_t area, std::uint32_t mask);
  // A unit that wants a guard: every following guard unit (behaviour type
  // 5) of its area follows it, active and shown; without one a new guard
  // unit of guardMembers members (level guardVariant), named
  // "GUARD_<area in hex>_<unit id>", stands at the unit and its members are
  // queued. Nothing for a null unit or an area the area manager lacks.
  void spawnGuard(EnemyUnitBase* unit);
  // The player's escort: every escort unit (behaviour type 6) of the
  // player's area follows the player; without one a new escort unit of
  // escortMembers members (level escortVariant) stands at the player and
  // its members are queued. Nothing without a local player or an area
  // record of the player's area.
  void spawnPlayerEscort();
  // unit gives its members, their timed status modifiers cleared, to the
  // nearest other single-respawn unit (status bit 9) of the player's area
  // and sub areas (the first of equal distances); nothing without one or
  // without a local player.
  void joinNearestUnit(EnemyUnitBase* unit);

  // The parked enemies whose next spawn waits for their spawn delay
  // (Actor_EnemyBase::getRespawnDelay): each frame the delay drops by the
  // frame time and, once it reaches 0, the enemy's spawn is prepared again
  // (prepareSpawn with true, false) and the entry goes. Entries whose enemy
  // is gone are passed over. While frozen only the enemies with
  // kSpawnDelayWhileFrozen in their fifth flag word count down; while an
  // event stops the enemies none does.
  // Appends a copy of handle and releases the caller's.
  void addDelayedSpawn(ovn::WeakHandle& handle);
  std::int32_t getDelayedSpawnCount() const { return static_cast<std::int32_t>(delayedSpawns_.count()); }

  const CampMark& getCampMark() const { return campMark_; }
  void setCampMark(std::int32_t mode, std::int32_t area, float seconds) { campMark_ = {mode, area, seconds}; }

  // The culling pass (run by the post-execute step every cullingInterval
  // unless culling is held): nothing in game mode 6, while an event stops
  // the enemies, without a camera controller or without a hero as the local
  // player. A battle unit outside the player's area (or marked
  // kOptionAlwaysCulled while not frozen) is suspended and its members
  // deactivated and suspended (a dying one defeated first); one inside that
  // was suspended is resumed and its members activated and resumed. Online,
  // units bound to a gadget are never outside. Units that follow the
  // area's member budget (kStatusSingleRespawn) get it as their member
  // limit and shed members over it at random; outside, they withdraw
  // theirs. Each member keeps its model update while forced (the boss
  // flag) or kept (spawn-exit marks, culled time at value 44, action kinds
  // 1, 10, 12, 13, airborne, the size flag), else it is culled, at most ten
  // switched off a pass. Offline and not frozen, the hero units' actors are
  // active in the player's area and inactive elsewhere.
  void culling();
  // The update interval the pass gives enemy (0 unless crowded, i.e. more
  // enemies drawn than value 155): for kind 501 the interval of the first
  // tier whose distance times distanceFactor lies nearer reference than
  // the enemy; an enemy taking damage or down tries only the last tier,
  // its distance stretched 3.5 times.
  std::int32_t cullingUpdateInterval(const Actor_EnemyBase& enemy, const ovn::math::Vector4& reference,
                                     float distanceFactor, bool crowded) const;

  // ---- Separation ----
  // Once a frame (the execute step): keeps the enemies near the player from
  // standing in each other. Nothing in game mode 6, while an event stops
  // the enemies, without the tree, the actor manager, the local player or
  // the area loader's entry of the player's area. The tree is cleared and
  // set to that area's rectangle; every active enemy of the area loses its
  // push count and pushes; of those not defeated, shown and drawn
  // (flags3 kEnemyDrawn), neither update-stopped nor with the model update
  // off, the first two of kind 701 are kept apart, and the unit members
  // within 20 of the player go into the tree as boxes of the larger of
  // their separation radius and eqs value 15 (row 1), their goal point
  // stepped 0.1 away from a defeated player closer than sqrt(3). A member
  // the tree refuses (a full cell) is left out and the walk goes on. Every
  // pair the tree gives gets pushApart, then spaceUnitMembers.
  void separateEnemies(float dt);
  // The overlap rule: the lighter of two enemies gives way (weights: 1 for
  // kind 601 against another camp, 0 for other kinds there, 1 within a
  // camp; 2 for kind 602; 0.5 more while the controller's mode is 4); equal
  // weights share the way. Goal points closer than 0.1 are split by a
  // random horizontal step of 0.1; overlapping radii add half the overlap
  // to the overlap push. Nothing when both units have kStatusSingleRespawn
  // or either enemy has flags4 kSeparationExempt or kOverlapExempt.
  void pushApart(Actor_EnemyBase& a, Actor_EnemyBase& b);
  // The spacing rule of two members of kStatusSingleRespawn units within
  // eqs value 15 of each other: each lockable, walking (action kind 3)
  // member that is not update-stopped and has fewer than kMaxSpacingPushes
  // this frame is pushed away by eqs value 16 (0.6 of it for a flags2
  // kSpacingLight member facing one without it).
  void spaceUnitMembers(Actor_EnemyBase& a, Actor_EnemyBase& b, const EqsParam& eqs, float dt);
  std::uint32_t getSeparationPasses() const { return separationPasses_; }
  // Whether each rival hero (by serial) sees the player unhindered, asked
  // of the collision world at most once a pass.
  using HeroSightSet = std::vector<std::pair<std::uint32_t, bool>>;
  // The sidestep of a member standing in the line between the player and a
  // rival hero: for each active hero of the enemy's area and another camp
  // than the player's, targeting the player or nothing, within 50 of the
  // player and no nearer to it than the enemy's goal point, whose line of
  // sight to the player is clear: when the enemy is within the allowed
  // angle of that line (tuning 18, or 19 for a hero within tuning 20
  // squared of the player), its goal point steps tuning 21 aside, a
  // quarter turn from the line on the enemy's side.
  void sidestepForHeroes(Actor_EnemyBase& enemy, HeroSightSet& sight);

  // The targeting systems of camps 0 and 1, updated in that order by the
  // execute step.
  TargetingSystem& getTargetingSystem(std::int32_t camp) { return targetingSystems_[camp == 1 ? 1 : 0]; }

  // The tree the separation of enemies uses (depth quadTreeDepth); null
  // when it could not be made.
  const EnemyQuadTree* getQuadTree() const { return quadTree_.get(); }
  // position put on the ground of the collision id (an area id) found
  // between 100 above and 100 below it (the ground probe's flag passed on),
  // raised by 0.1; position itself when no ground lies in that span.
  ovn::math::Vector4 probeGroundHeight(std::int32_t collisionId, const ovn::math::Vector4& position, bool flag) const;
  // The engaged list: the sub areas (a mask of sub-area bits) of areas
  // where heroes fight the enemies. No area pass of the manager keeps it:
  // whoever runs the area sets it (a mask of 0 removes the area).
  void setSubAreaEngaged(std::int32_t area, std::uint32_t mask);
  bool isSubAreaEngaged(std::int32_t area, std::uint32_t mask) const;
  // The points enemies claim as destinations (the boss's feelers surface
  // at them): one is free unless a reserved point (only exclusive ones with
  // exclusiveOnly) lies within the squared horizontal distance of
  // EnemyUnitParam::pointReserveRadiusSq.
  bool isPointFree(const ovn::math::Vector4& position, bool exclusiveOnly) const;
  void reservePoint(std::int32_t owner, const ovn::math::Vector4& position, bool exclusive);
  // Removes every point of owner.
  void releasePoints(std::int32_t owner);
  std::int32_t getReservedPointCount() const { return static_cast<std::int32_t>(reservedPoints_.size()); }
  // The minion database's "MINION_EQS" table (rows keyed by kind and
  // variant), bound to the eqs file when the manager becomes ready; a test
  // or tool may bind another file (null unbinds).
  const ParamTable& getMinionEqsTable() const { return minionEqsTable_; }
  void bindMinionEqsTable(const ovn::DbBinaryFile* file) { minionEqsTable_.bind(file); }
  // A ground point near anchor in area for a warp. The manager keeps no
  // warp points: the anchor itself is given.
  bool findWarpPoint(std::int32_t area, const ovn::math::Vector4& anchor, const ActorBase* headingSource,
                     ovn::math::Vector4& out) const;

private:
  struct McomData {
    bool pooled = false;
    std::uint32_t id = 0;
    LH_MotionCommand handle;
  };

  explicit EnemyManager(ovn::TaskBase* parent);
  void runDelayedSpawns(float dt, bool frozenOnly);
  // Told its area and unit; a reused enemy also its level (its motion
  // commands reloaded for a new one) and placement, listed and prepared.
  // The positive member counts of the requests of (area, unit).
  std::int32_t countQueuedMembers(std::int32_t area, std::int32_t unit) const;
  void placeSpawnedEnemy(Actor_EnemyBase& enemy, std::int32_t area, std::int32_t unit, std::int32_t level,
                         const SpawnPlacement& placement);
  // removeLiveEnemy then addEnemy: the enemy goes to the end of the list.
  void relist(Actor_EnemyBase& enemy);
  void runEngageTimers(float dt);
  // The gradual pass of the model-variant switch (each frame while one is
  // pending).
  void runModelVariantSwitch();
  const McomData* findMotionCommandEntry(std::uint32_t id) const;
  const char* minionModelFile(const char* table, const char* column, std::int32_t row) const;

  EnemyUnitParam unitParam_;
  ovn::DbBinaryFile minionFiles_[kMinionFileCount];
  ParamTable minionParamTable_{ParamTable::kMinionParam};
  ParamTable attackCommandTable_{ParamTable::kAttackCommands};
  ParamTable limitsTable_{ParamTable::kLimits};
  ovn::LH_Json unitParamJson_;
  bool tablesBound_ = false;
  CullingTier cullingTiers_[kCullingTierCount] = {{50.0f, 4}, {25.0f, 3}, {14.0f, 2}};

  std::vector<std::unique_ptr<McomData>> motionCommandSets_;
  struct CollisionData {
    std::uint32_t id = 0;
    ovn::LH_Json handle;
  };
  const CollisionData* findCollisionEntry(std::uint32_t id) const;
  std::vector<std::unique_ptr<CollisionData>> collisionData_;
  // Child tasks of the manager: the tree owns them.
  std::vector<EnemyUnitBase*> battleUnits_;
  ovn::SimpleVector<UnitRecord> unitRecords_;
  ovn::SimpleVector<EnemyUnitSp*> unitHolders_;
  std::uint8_t releasingUnits_ = 0;
  // The unit whose destructor drops its holder: the deleter leaves it be.
  const EnemyUnitBase* forgottenUnit_ = nullptr;
  std::vector<std::unique_ptr<TowerAiControl>> towerAis_;
  ovn::SimpleVector<EffectEntry> effectLists_[kEnemyEffectKinds];
  NearestEnemyReport nearestEnemy_;
  std::vector<ActorBase*> heroActors_;
  ovn::SimpleVector<Actor_EnemyBase*> enemies_;
  struct PoolKeyHash {
    std::size_t operator()(std::uint64_t key) const { return std::hash<std::uint64_t>{}(key); }
  };
  std::unordered_map<std::uint64_t, ovn::SimpleVector<Actor_EnemyBase*>, PoolKeyHash> enemyPool_;
  ovn::SimpleVector<Actor_EnemyBase*> freeLists_[kFreeListCount];
  std::vector<SpawnRequest> spawnRequests_;
  std::uint8_t respawnHeld_ = 0;
  std::int32_t poolStep_ = kDefaultPoolStep;
  std::uint8_t eventEffect_ = 0;
  std::int32_t spawnCount_ = 0;
  std::int32_t enemyDefeatCount_ = 0;
  std::int32_t stageEnemyCount_ = 0;
  std::int32_t runningTotal_ = 0;
  std::int32_t defeatCounts_[kDefeatSlotCount] = {};
  std::vector<ActorBase*> heroPool_;
  std::vector<HeroUnitRecord> heroUnits_;
  // The names removeTargetsByName took out of the targeting.
  std::vector<std::uint32_t> removedTargetNames_;
  std::int32_t pursuitStep_ = 0;
  std::int32_t pursuitArea_ = -1;
  bool bossPursuing_ = false;
  PowerUpRender powerUpRender_;
  float boundsTimer_ = 0.0f;

  std::unique_ptr<EnemyQuadTree> quadTree_;
  std::uint32_t separationPasses_ = 0;
  std::uint32_t sidestepPasses_ = 0;
  HeroSightSet heroSight_;
  TargetingSystem targetingSystems_[kTargetingSystemCount];
  std::uint32_t setupMsThisFrame_ = 0;
  float elapsedTime_ = 0.0f;
  std::vector<EngageTimer> engageTimers_;
  ovn::SimpleVector<ovn::WeakHandle> delayedSpawns_;
  CampMark campMark_;
  float cullingTimer_ = 0.0f;
  std::uint8_t cullingStopped_ = 0;
  std::atomic<std::uint32_t> lastSeenFrame_{0};
  std::uint8_t enemyStop_ = 0;
  std::uint8_t frozen_ = 0;
  std::uint8_t kindSwitchPending_ = 0;
  float switchChance_ = 0.0f;
  std::uint8_t attackStop_ = 0;
  std::uint8_t controllerStop_ = 0;
  message::MessageSubscription subscription_{kMessageCategories,
                                              [this](const message::messageData& m) { onMessage(m); }};
  std::uint8_t hpMarkerHidden_ = 0;
  std::uint8_t unitsHidden_ = 0;
  std::uint8_t eventStop_ = 0;
  std::uint8_t aiOffAll_ = 0;
  std::uint8_t areaReloadRequests_[2] = {};
  std::uint8_t specialSkill_ = 0;
  std::uint8_t testSwitch_ = 0;
  float viewDistance_ = 0.0f;
  float timeSinceWarp_ = 0.0f;
  struct EngagedArea {
    std::int32_t area;
    std::uint32_t mask;
  };
  std::vector<EngagedArea> engaged_;
  struct ReservedPoint {
    std::int32_t owner;
    ovn::math::Vector4 position;
    bool exclusive;
  };
  std::vector<ReservedPoint> reservedPoints_;
  ParamTable minionEqsTable_{ParamTable::kMinionEqs};
};

}  // namespace vask
