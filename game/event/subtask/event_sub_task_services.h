#pragma once
// EventSubTaskServices: what the enemy and system sub-tasks ask of the
// floors above the event runtime (the enemy manager, the enemy area
// manager, the actor manager and the territory manager). The composition
// root (game/game_start.cpp) installs the table; a missing table or entry
// stands for an absent manager: the operation does nothing and a question
// gets its absent answer (false).
//
// Enemies are named by text (the units whose name id is the text's) or by
// name id where the manager keys them so.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

struct EventSubTaskServices {
  using Vector4 = ovn::math::Vector4;

  // ---- The enemy manager ----
  bool (*enemyManagerExists)() = nullptr;
  // It exists and its task is active.
  bool (*isEnemyManagerActive)() = nullptr;
  void (*spawnUnit)(const char* name) = nullptr;
  // The named units spawn no more.
  void (*stopUnitSpawn)(const char* name) = nullptr;
  // Holds (true) or releases the enemies for an event.
  void (*setEventHold)(bool hold) = nullptr;
  // The active battle units' members shown or hidden: filter 1 only the
  // units of option bit 7, 2 only those without it, else every unit.
  void (*setVisible)(bool on, std::int32_t filter) = nullptr;
  // By area name ("" is area id 0): the area's enemies leave, its units
  // and AI heroes of camp 1 are defeated, its units withdraw.
  void (*deleteGroup)(const char* area) = nullptr;
  void (*deleteUnit)(const char* name) = nullptr;
  void (*killGroup)(const char* area) = nullptr;
  void (*killUnit)(const char* name) = nullptr;
  // Every enemy of the stage leaves.
  void (*deleteAllEnemies)() = nullptr;
  // The waiting spawns of the area of that id are dropped.
  void (*removeReadyEntry)(std::uint32_t areaId) = nullptr;
  // percent of the maximum (100 = full).
  void (*setUnitHp)(const char* name, std::int32_t percent) = nullptr;
  void (*withdrawGroup)(const char* area) = nullptr;
  void (*withdrawUnit)(const char* name) = nullptr;
  void (*setUnitPosition)(const char* name, const Vector4& position) = nullptr;
  void (*setUnitRotation)(const char* name, const Vector4& rotation) = nullptr;
  void (*setUnitControlMode)(const char* name, std::int32_t mode) = nullptr;
  // The player's escort unit follows the player, made when there is none.
  void (*callPlayerGuard)() = nullptr;
  void (*playUnitMotionCommand)(const char* name, const char* command) = nullptr;
  void (*stopUnitMotionCommand)(const char* name) = nullptr;
  bool (*hasUnitMotionCommand)(const char* name, const char* command) = nullptr;
  bool (*isUnitMotionCommandPlaying)(const char* name, const char* command) = nullptr;
  // ---- The enemy area manager ----
  void (*setSubAreaActive)(std::uint32_t areaId, std::uint32_t subAreaId, std::int32_t value) = nullptr;
  void (*setAreaState)(std::uint32_t areaId, std::int32_t value) = nullptr;
  // ---- The actor manager ----
  void (*moveActor)(std::uint32_t nameId, const Vector4& to, float speed, std::int32_t a, std::int32_t b) = nullptr;
  void (*removeActor)(std::uint32_t nameId) = nullptr;
  // The actor manager's reset of its per-stage state (a stage is cleared).
  void (*resetActorsForStage)() = nullptr;
  // The player's actor's control switch; false without a player actor.
  bool (*setPlayerControl)(bool enable, std::int32_t value) = nullptr;
  // ---- The territory manager ----
  // A special character of charaId exists with a positive value; false
  // without a territory manager.
  bool (*isSpecialCharaAlive)(std::int32_t charaId) = nullptr;
  // The main areas' entries of that name id start (suppressed false) or do
  // not start (true) their events by themselves.
  void (*setAutoStartSuppressed)(std::uint32_t nameId, bool suppressed) = nullptr;
  bool (*territoryExists)() = nullptr;
  // The owner (0 to 3) of a main area; 0 for an area it does not hold.
  std::int32_t (*getAreaOwner)(std::uint32_t areaId) = nullptr;
};

// Installs (null removes) the table; not owned.
void setEventSubTaskServices(const EventSubTaskServices* services);
const EventSubTaskServices* getEventSubTaskServices();

// The entry of the installed table, or null.
template <class Entry>
Entry eventSubTaskService(Entry EventSubTaskServices::* entry) {
  const EventSubTaskServices* services = getEventSubTaskServices();
  return services ? services->*entry : nullptr;
}

}  // namespace vask
