#pragma once
// EnemyManagerRecords: the records the enemy manager keeps and hands out
// (values, copied freely; the manager owns the lists they sit in), and the
// service tables the layers above the enemies (the heroes, the item drops,
// the side commanders) install at start-up through its setters.
// EnemyManager derives from it, so each is named EnemyManager::Name. No
// state of its own, no threads.

#include <cfloat>
#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
class TowerAiControl;

struct EnemyManagerRecords {
  // The culling pass's tiers (0 to 2): a distance and the value the tier
  // gives; (50, 4), (25, 3), (14, 2) until the tables are bound.
  struct CullingTier {
    float distance;
    std::int32_t value;
  };

  // A unit's saved record by (area, unit id): a unit re-created for a
  // sector loaded again resumes from it.
  struct UnitRecord {
    std::int32_t area = 0;
    std::int32_t unit = 0;
    std::int32_t liveMembers = 0;  // living members plus members still queued
    std::int32_t respawns = 0;
    std::uint64_t optionBits = 0;
  };

  // Where the placement of a spawned member comes from.
  struct SpawnPlacement {
    std::int32_t spawnPoint = -1;
    bool usePoint = false;
  };

  struct SpawnRequest {
    std::uint8_t armed = 0;
    std::uint8_t allowed = 0;
    std::int32_t area = 0;
    std::uint32_t subAreaMask = 0;
    std::int32_t placeMode = 0;  // 0: the members must be placed
    std::int32_t unit = 0;
    std::int32_t charaKind = 0;
    std::int32_t level = 0;
    std::int32_t spawnPoint = -1;
    std::uint32_t usePoint = 0;
    std::int32_t side = 0;
    std::int32_t count = 0;  // members still to place; negative: from the pool
  };

  // The AI-driven heroes of a stage (rivals, bosses, helpers loaded later):
  // one record per hero unit, each with the hero actor made from it.
  struct HeroUnitRecord {
    std::int32_t areaId = -1;  // -1 out of play
    std::int32_t subAreaIndex = -1;
    std::uint32_t nameId = 0;
    std::uint32_t dressId = 0;  // valid with hasDress
    std::int32_t charaId = 0;
    char unitName[32] = {};
    std::int32_t createFlags = 0;  // handed to the actor manager (4096 or 0)
    ovn::math::Vector4 position;
    ovn::math::Vector4 rotation;
    std::int32_t aiLevel = 100;
    std::int32_t commandIndex = 0;
    std::int32_t missionKey = 0;
    bool hasMissionKey = false;
    bool fastAttack = true;
    bool timing1 = false;
    bool spawnNow = false;  // placed at creation
    bool initialAppear = false;
    bool isBoss = false;
    bool hasDress = false;
    char hpTextId[64] = {};
    char hpTextId2[64] = {};
    bool pursuing = false;
    float pursuitTimer = 0.0f;   // seconds to the next pursuit step
    std::int32_t rampageLevel = 0;  // 0 to 2
    float damageLockHp = -1.0f;  // HP percentage below which no damage is taken; -1 none
    bool pursuitArrived = false;
    bool notLoaded = false;  // unloaded, waiting to be called
  };

  struct PowerUpRender {
    bool shown = false;
    bool defaultShown = false;
    std::int32_t value = 0;
  };

  // A unit a standby draw passes over: its character kind, its level and
  // the level its members are made at (the spawn record's, else its own).
  struct StandbyExclusion {
    std::int32_t kind = 0;
    std::int32_t level = 0;
    std::int32_t memberLevel = 0;
  };

  // The nearest enemy to the player that some enemies report from their
  // update: the smallest squared distance and who reported it.
  struct NearestEnemyReport {
    float distanceSq = FLT_MAX;
    std::int32_t unitId = -1;
    std::int32_t enemyId = 0;
  };

  // The common enemy effects (hit sparks, guard flashes, dust, bursts) go
  // through the manager, which keeps one list of running effects per kind
  // so that their number and cost stay bounded.
  struct EffectEntry {
    bool started = false;  // the effect manager has listed it at an upkeep
    ovn::math::Vector4 position;
    std::int32_t serial = 0;
    float unseenSeconds = 0.0f;  // upkeep time while not yet started
  };

  // The engage timers: one per area and sub-area index, each counting
  // engageInterval seconds down and then re-deciding which of that
  // sub-area's units engage (resetBattleUnit with the sub-area's bit). A
  // timer whose index has no bit (outside 0 to 31) is dropped with a notice
  // when it runs out.
  struct EngageTimer {
    std::int32_t area;
    std::int32_t subAreaIndex;
    float seconds;
  };

  // The camp mark of an area outcome: for its seconds the enemies of the
  // area mark themselves under mode (1 or 2); cleared when they run out.
  struct CampMark {
    std::int32_t mode = 0;
    std::int32_t area = 0;
    float seconds = 0.0f;
  };

  // ---- Service tables
  // What the manager asks of a hero actor that only the heroes answer
  // (they sit above the enemy side); the game installs them at start-up.
  // A null member is passed over.
  struct HeroUnitHooks {
    void (*setRampageLevel)(ActorBase& hero, std::int32_t level) = nullptr;
    std::int32_t (*getRampageLevel)(const ActorBase& hero) = nullptr;
    void (*setDamageLockHp)(ActorBase& hero, float percentage) = nullptr;
    // The hero leaves the battle as heroes do (kept for reuse where it
    // can be); false when it is no hero of theirs.
    bool (*removeFromBattle)(ActorBase& hero) = nullptr;
  };
  // The item drops' listener of the event stop (setEventStopListener).
  using EventStopListener = void (*)(bool stopped);
  // Makes a commander of camp with its decision interval and first
  // countdown (seconds); null when none can be made (setTowerAiMaker).
  using TowerAiMaker = TowerAiControl* (*)(std::int32_t camp, float interval, float timer);
};

}  // namespace vask
