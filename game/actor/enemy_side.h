#pragma once
// EnemySide: what the actor framework asks of the enemy side (the enemy
// manager, its battle units and the enemy area manager), which sits above
// the actors. The enemy side installs it at start-up; without it, or with a
// member null, the enemy manager counts as absent and every question finds
// nothing.
//
// Threads: install and uninstall at start-up and shutdown; the calls come
// from the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

struct EnemySide {
  // The enemy manager exists.
  bool (*managerExists)();
  // The enemy manager's actor list.
  std::int32_t (*actorCount)();
  ActorBase* (*actorAt)(std::int32_t index);
  // The manager's byte that hides the HP markers.
  bool (*isHpMarkerHidden)();
  // The enemy area manager exists.
  bool (*areaManagerExists)();
  // Spawn point pointId of the area (0: none asked), else the area's
  // default spawn point: its position and area bit. False without either.
  bool (*findSpawnPoint)(std::int32_t areaId, std::int32_t pointId, ovn::math::Vector4& position,
                         std::int32_t& areaBit);
  // The start position of the area's sub-area record with points.
  bool (*findSubAreaStart)(std::int32_t areaId, ovn::math::Vector4& position);
  // The hero unit of the name id leaves (its entry cleared, its actor out
  // of its area).
  void (*withdrawHeroUnit)(std::uint32_t nameHash);
  // The battle-unit entry of the name id gets a pooled hero of its
  // character, set up from the entry and added to the unit actors; null
  // without an entry or a pooled hero.
  ActorBase* (*spawnUnitHero)(std::uint32_t nameHash);
  // The area has a leader unit of kind.
  bool (*hasLeaderUnit)(std::int32_t areaId, std::int32_t kind);
  // The area's leader unit takes the hero.
  void (*attachToLeader)(std::int32_t areaId, const ovn::WeakHandle& hero);
  // The hero's battle unit (character, name id) moves to the area.
  void (*moveHeroUnit)(std::int32_t charaId, std::uint32_t nameHash, std::int32_t areaId);
  // The enemy unit of the name id shows (on) or drops its marker of kind;
  // false without such a unit.
  bool (*setUnitMarker)(std::uint32_t nameHash, std::int32_t kind, bool on);
};

// Installs (null removes) the enemy side.
void setEnemySide(const EnemySide* side);
const EnemySide* getEnemySide();

// The questions with their absent answers.
bool enemyManagerExists();
std::int32_t enemyActorCount();
ActorBase* enemyActorAt(std::int32_t index);

}  // namespace vask
