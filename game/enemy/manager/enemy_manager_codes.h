#pragma once
// EnemyManagerCodes: the enemy manager's codes, one table for the manager
// and its callers: the bits it sets on the enemies' flag words, the message
// codes it handles, the event packet types it sends, its table sizes and
// its tuning values (times in seconds). EnemyManager derives from it, so
// every code is read as EnemyManager::kName. Constants only: no state, no
// threads.

#include <cstdint>

namespace vask {

struct EnemyManagerCodes {

  // ---- Minion databases and tuning
  static constexpr const char* kUnitParamPath = "resource/common/parameter/unit/param.json";
  static constexpr std::int32_t kCullingTierCount = 3;

  // ---- Enemy list, pool and free lists
  static constexpr std::uint32_t kEnemyCounted = 0x80000;
  // Bits the pool and the spawn requests set on an enemy: the in-use and
  // dying marks and the placed-once mark of flags4, the pooled-only mark of
  // flags5, the reused mark of the actor flags, and flags3's marks of a
  // placed member and of a unit's option.
  static constexpr std::uint32_t kEnemyInUse = 0x1000000;
  static constexpr std::uint32_t kEnemyDyingMark = 0x2000000;
  static constexpr std::uint32_t kEnemyMustPlace = 0x2;
  static constexpr std::uint32_t kEnemyPooledOnly = 0x20;
  static constexpr std::uint32_t kEnemyReused = 0x8000;
  static constexpr std::uint32_t kEnemyPlaced = 0x4000;
  static constexpr std::uint32_t kEnemyUnitOption = 0x800000;
  static constexpr std::int32_t kFreeListCount = 11;
  // The pooled actors each sector row of pooled members (a "minion_count"
  // of 0 or less) adds to its kind's pool at stage set-up.
  static constexpr std::int32_t kDefaultPoolStep = 10;

  // ---- What an enemy's spawn and defeat ask of the manager
  static constexpr std::int32_t kDefeatSlotCount = 12;

  // ---- Area reloads
  static constexpr std::int32_t kSpawnsPerRun = 3;

  // ---- Hero actors
  static constexpr std::int32_t kUnitMarkerEnemy = 60;
  static constexpr std::int32_t kUnitMarkerFirst = 10000;
  static constexpr std::int32_t kUnitMarkerSecond = 10001;

  // ---- Hero units (enemy_manager_heroes.cpp)
  static constexpr float kBoundsCheckSeconds = 2.0f;
  static constexpr std::uint32_t kCameraMark = 0x400;
  static constexpr std::uint32_t kCameraMarkExtra = 0x800;

  // ---- Messages
  static constexpr std::uint32_t kMessageSpawned = 0x40;  // flags5
  static constexpr std::uint32_t kMessageTaken = 0x80;    // flags5
  static constexpr std::uint8_t kDisplayFrozen = 0x2;
  static constexpr std::uint8_t kDisplayHeld = 0x4;
  static constexpr std::int32_t kMessageCategories = 0x431;
  static constexpr std::int32_t kMessagePlayerEntered = 4;
  static constexpr std::int32_t kMessageDrainGadgetUnits = 80019;
  static constexpr std::int32_t kMessageAreaOutcome = 80020;
  static constexpr std::int32_t kMessageOutcomeMarked = 80021;
  static constexpr std::int32_t kMessageRemoveUnit = 80022;
  static constexpr std::int32_t kMessageWakeUnit = 80023;
  static constexpr std::int32_t kMessageModelVariant = 80025;
  static constexpr std::int32_t kMessageSpawnMembers = 80026;
  static constexpr std::int32_t kMessageHideUnit = 80027;
  static constexpr std::int32_t kMessageUnitRespawns = 80028;
  static constexpr std::int32_t kMessageBossGauge = 80030;
  static constexpr std::int32_t kMessageFreeze = 100046;
  static constexpr std::int32_t kMessageUnfreeze = 100005;
  static constexpr std::int32_t kMessageZoneLevel = 200104;
  static constexpr std::int32_t kMessageAreaVariant = 200112;

  // ---- Commands and queries (enemy_manager_commands.cpp)
  static constexpr std::int32_t kFakeBlowOffPacket = 32;

  // ---- Area queries of the actor manager
  // The kind of the leader units that take produced actors.
  static constexpr std::int32_t kPlantLeaderKind = 605;

  // ---- Enemy effects
  static constexpr std::int32_t kEnemyEffectKinds = 10;
  // An entry whose effect the upkeep never finds (it ended or was dropped
  // before the first upkeep) goes after this long rather than holding its
  // slot and its spacing for ever.
  static constexpr float kUnseenEffectSeconds = 1.0f;

  // ---- The frame
  static constexpr std::uint32_t kSpawnDelayWhileFrozen = 0x40;

  // ---- Separation
  static constexpr std::uint32_t kEnemyDrawn = 0x2000000;
  static constexpr std::uint32_t kSeparationExempt = 0x20000000;
  static constexpr std::uint32_t kOverlapExempt = 0x4000000;
  static constexpr std::int32_t kMaxSpacingPushes = 10;
  static constexpr std::uint32_t kSpacingLight = 0x1000000;
  static constexpr std::int32_t kTargetingSystemCount = 2;
};

}  // namespace vask
