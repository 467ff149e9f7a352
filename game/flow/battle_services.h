#pragma once
// What the battle scene asks of the parts of the game that sit above the
// flow: the stage rules, the HUDs, the character and actor tasks and the
// actors themselves. The game's start-up installs them (game_start.h); a
// null entry, or no services at all, skips the call (a creation makes
// nothing, a query answers its neutral value).
//
// Threads: installed on the first thread before the game runs; called on
// the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/kind/chara_map.h"

namespace ovn {
class TaskBase;
}  // namespace ovn

namespace vask {

class PlayerActor;
class StageData;
class UserSlotData;

// A character's record for the stage (the four skill values, the two
// equipment blocks, a value, the optional shared block, experience and bond
// points).
struct StageCharaRecord {
  std::int32_t skills[4] = {};
  std::uint8_t blockA[16] = {};
  std::uint8_t blockB[16] = {};
  std::int32_t value = 0;
  bool hasShared = false;
  std::int32_t shared[3] = {};
  std::int32_t exp = 0;
  std::int32_t bond = 0;
};

// The player HUD's set-up record. The byte after the team is the battle's
// side swap; the HUD hands it to the minimap as its distinct-masters flag.
// The active-skill set-up: charaId, actorId, skills, blockA and blockB read
// as eight 32-bit values, and shared.
struct PlayerHudSetup {
  std::int32_t team = 0;
  bool sideSwap = false;
  std::int32_t charaId = -1;
  std::uint32_t actorId = 0;
  std::int32_t skills[4] = {};
  std::uint8_t blockA[16] = {};
  std::uint8_t blockB[16] = {};
  std::int32_t value = 0;
  bool hasShared = false;
  std::int32_t shared[4] = {};
};

// What the stage's rule manager is created with.
struct MessageControlSetup {
  ovn::TaskBase* parent = nullptr;
  const char* stageName = nullptr;
  const StageData* set = nullptr;
  bool online = false;
  std::int32_t playerCharaId = -1;
  const char* heroName = nullptr;
  std::int32_t team = 0;
  bool sideSwap = false;
  const CharaMap* charaMap = nullptr;
};

// What the battle's territory manager is created with: the scene, its set
// record and stage name, whether a session exists and this machine hosts
// it, the two team indexes and the two teams' member masks.
struct TerritorySetup {
  ovn::TaskBase* parent = nullptr;
  const StageData* set = nullptr;
  const char* stageName = nullptr;
  bool online = false;
  bool isHost = false;
  std::int32_t team = 0;
  std::int32_t otherTeam = 1;
  std::int32_t allyMask = 1;
  std::int32_t enemyMask = 0;
};

// The tasks the battle scene creates as its children, by kind (each a
// single instance).
enum class BattleTask : std::int32_t {
  kPlayerInfoHud,
  kItemDropManager,
  kLockonArrow,
  kIngameHud,
  kMasterEffect,
  kCameraEffect,
  kMagicResidue,
  kWordEffect,
  kSlowEffect,
  kRushManager,
  kGoldDropManager,
  kVaskAttackManager,
  kActionKeyhelp,
  kGetItemMessageManager,
};

struct BattleServices {
  // ---- Tasks ----
  void (*createTask)(BattleTask kind, ovn::TaskBase* parent) = nullptr;
  // D2APlayerHUD::createInstance.
  void (*createPlayerHud)(ovn::TaskBase* parent, const PlayerHudSetup& setup) = nullptr;
  // D2APlayerHUD::isAllReady: every element takes its start state.
  bool (*isPlayerHudAllReady)() = nullptr;
  // D2APlayerHUD::setAllShown: every element of the HUD shown again, or
  // hidden (nothing drawn) until shown.
  void (*showPlayerHuds)(bool show) = nullptr;
  // D2aActionKeyhelp::show / hide on the key-help view (slot 0 or 1).
  void (*showKeyhelp)(std::uint32_t textId, float x, float y, std::int32_t slot) = nullptr;
  void (*hideKeyhelp)(std::int32_t slot) = nullptr;
  // MinimapHud::requestRefresh.
  void (*requestMinimapRefresh)() = nullptr;
  // DamageReactionData::create / isLoading / parse / destroy.
  void (*createDamageReaction)() = nullptr;
  bool (*isDamageReactionLoading)() = nullptr;
  void (*parseDamageReaction)() = nullptr;
  void (*destroyDamageReaction)() = nullptr;

  // ---- Stage rules (MessageControlManager) ----
  void (*createMessageControl)(const MessageControlSetup& setup) = nullptr;
  void (*playReadyStageStartingEvents)() = nullptr;
  void (*interruptUltimate)() = nullptr;
  // True without the manager.
  bool (*isUltimateIdle)() = nullptr;

  // ---- Territory (TerritoryManager) ----
  void (*createTerritory)(const TerritorySetup& setup) = nullptr;
  // The main areas whose id is not in excluded (total) and those of them
  // side 1 holds, the player's area with the owner its invasions predict
  // (held); false (both untouched) without a territory.
  bool (*countTerritoryAreas)(const ovn::SimpleVector<std::uint32_t>& excluded, std::int32_t& held,
                              std::int32_t& total) = nullptr;

  // ---- Actors (ActorManager, heroes) ----
  // The player's hero; its actor id, 0 when none was made.
  std::uint32_t (*spawnPlayer)(std::int32_t charaId, std::int32_t costume, const StageCharaRecord& record,
                               bool sideSwap) = nullptr;
  // The enemy manager's hero units from the set record's characters (the
  // player's own character left out).
  void (*createHeroUnits)(const StageData& set, std::int32_t playerCharaId, bool sideSwap) = nullptr;
  // A support hero of the player's hero (index 0 or 1).
  void (*spawnSupport)(std::int32_t index, std::int32_t charaId, const StageCharaRecord& record) = nullptr;
  // The actor manager's per-character values from a record, and one of them
  // (0 when not listed).
  void (*readCharaValues)(const UserSlotData& record) = nullptr;
  std::int32_t (*charaValue)(std::int32_t charaId) = nullptr;
  // The hero of that actor id reports its charm-skill slots.
  void (*reportCharmSkillSlots)(std::uint32_t actorId) = nullptr;
  // The hero's health; false without that hero.
  bool (*heroHealth)(std::uint32_t actorId, float& current, float& maximum) = nullptr;
  // The hero's name text; null without that hero.
  const char* (*heroName)(std::uint32_t actorId) = nullptr;
  // An actor's character id (-1 for none), a hero's level byte (-1 for an
  // actor that is not a hero).
  std::int32_t (*actorCharaId)(const PlayerActor* actor) = nullptr;
  std::int32_t (*heroLevel)(const PlayerActor* actor) = nullptr;
};

// Null removes them.
void setBattleServices(const BattleServices* services);
// The installed services; an empty set when none are installed.
const BattleServices& battleServices();

}  // namespace vask
