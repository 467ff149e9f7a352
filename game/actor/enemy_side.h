#pragma once
// EnemySide: what the floors below the enemies (the actor framework, the
// characters, the items) ask of the enemy side (the enemy manager, its
// battle units and the enemy area manager), which sits above them. The
// enemy side installs it at start-up; without it, or with a member null,
// the enemy manager counts as absent and every question finds nothing.
//
// Every member defaults to null, so a partial side (in tests) names only
// what it answers.
//
// Threads: install and uninstall at start-up and shutdown; the calls come
// from the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

struct EnemySide {
  // The enemy manager exists.
  bool (*managerExists)() = nullptr;
  // The enemy manager's actor list.
  std::int32_t (*actorCount)() = nullptr;
  ActorBase* (*actorAt)(std::int32_t index) = nullptr;
  // The manager's byte that hides the HP markers.
  bool (*isHpMarkerHidden)() = nullptr;
  // The enemy area manager exists.
  bool (*areaManagerExists)() = nullptr;
  // Spawn point pointId of the area (0: none asked), else the area's
  // default spawn point: its position and area bit. False without either.
  bool (*findSpawnPoint)(std::int32_t areaId, std::int32_t pointId, ovn::math::Vector4& position,
                         std::int32_t& areaBit) = nullptr;
  // The start position of the area's sub-area record with points.
  bool (*findSubAreaStart)(std::int32_t areaId, ovn::math::Vector4& position) = nullptr;
  // The hero unit of the name id leaves (its entry cleared, its actor out
  // of its area).
  void (*withdrawHeroUnit)(std::uint32_t nameHash) = nullptr;
  // The battle-unit entry of the name id gets a pooled hero of its
  // character, set up from the entry and added to the unit actors; null
  // without an entry or a pooled hero.
  ActorBase* (*spawnUnitHero)(std::uint32_t nameHash) = nullptr;
  // The area has a leader unit of kind.
  bool (*hasLeaderUnit)(std::int32_t areaId, std::int32_t kind) = nullptr;
  // The area's leader unit takes the hero.
  void (*attachToLeader)(std::int32_t areaId, const ovn::WeakHandle& hero) = nullptr;
  // The hero's battle unit (character, name id) moves to the area.
  void (*moveHeroUnit)(std::int32_t charaId, std::uint32_t nameHash, std::int32_t areaId) = nullptr;
  // The enemy unit of the name id shows (on) or drops its marker of kind;
  // false without such a unit.
  bool (*setUnitMarker)(std::uint32_t nameHash, std::int32_t kind, bool on) = nullptr;
  // Visits the members of the area's active battle units whose members the
  // player's lock-on may take, in unit and member order.
  void (*forEachLockOnMember)(std::int32_t areaId, void (*visit)(ActorBase* member, void* context),
                              void* context) = nullptr;
  // The enemy manager's special-skill flag (set while a formation holds).
  void (*setSpecialSkill)(bool on) = nullptr;
  // The enemy's defeat ends, for the reason's name id.
  void (*completeEnemyDeath)(ActorBase* enemy, std::uint32_t reasonId, std::int32_t value) = nullptr;
  // The enemy manager's common effect of kind (0 to 9) for actor at
  // position (EnemyManager::playEnemyEffect, the actor's yaw).
  void (*playEnemyEffect)(std::int32_t kind, const ovn::math::Vector4& position, ActorBase* actor) = nullptr;
  // The character file of an enemy kind at a level (its variant) from the
  // enemy manager's minion tables; null without the manager or a row.
  const char* (*chrFileOfKind)(std::int32_t kind, std::int32_t level) = nullptr;
  // A warp hole appears at centre: every enemy actor, unit actor and
  // battle unit's stored position in the area is handed to push, which
  // moves a point off the spot (true when it moved); moved actors are placed
  // there (an enemy's stored position follows).
  void (*clearSpot)(std::int32_t areaId, const ovn::math::Vector4& centre,
                    bool (*push)(const ovn::math::Vector4& centre, ovn::math::Vector4& p)) = nullptr;
  // The spawn points of the current sub-area within radius of centre,
  // measured in x and z, are blocked.
  void (*blockSpawnPoints)(const ovn::math::Vector4& centre, float radius) = nullptr;
  // The enemy manager's frozen enemy display (messages 100046 and 100005)
  // and its event stop are on.
  bool (*isFrozen)() = nullptr;
  bool (*isEventStop)() = nullptr;
  // The hero leaves the enemy manager's hero list and pool; false when it
  // was not listed.
  bool (*removeHeroActor)(const ActorBase* hero) = nullptr;
  // The enemy manager keeps a released hero for reuse; whether it did.
  bool (*poolHero)(ActorBase* hero) = nullptr;
  // Value index of the enemy manager's unit tuning ("EnemyUnitParam").
  float (*unitParamFloat)(std::int32_t index) = nullptr;
  // The motion commands' culling switches and their hold of every enemy
  // and hero actor.
  void (*holdCulling)() = nullptr;
  void (*releaseCulling)() = nullptr;
  void (*setEnemiesHold)(bool on) = nullptr;
  // The battle units' members the player's lock-on may take, appended to
  // out; nothing without a player.
  void (*collectUnitMembers)(std::vector<ActorBase*>& out) = nullptr;
  // The active characters of the player's area not excluded from
  // targeting, appended to out (those of the player's team only with
  // includeOwnTeam); nothing without a player.
  void (*collectOpponents)(std::vector<ActorBase*>& out, bool includeOwnTeam) = nullptr;
  // The enemy area manager's height range of the area: (-600, 600) for an
  // area without one.
  void (*areaHeightRange)(std::int32_t areaId, float& low, float& high) = nullptr;
  // The area's anchor nearest to position; null when the area has none.
  const ovn::math::Vector4* (*nearestAnchor)(std::int32_t areaId, const ovn::math::Vector4& position) = nullptr;
  // Of an enemy actor: it hides its motion commands' effects; its variant.
  // False for an actor that is no enemy.
  bool (*hidesRuntimeEffects)(const ActorBase* actor) = nullptr;
  bool (*enemyVariant)(const ActorBase* actor, std::int32_t& variant) = nullptr;
};

// Installs (null removes) the enemy side.
void setEnemySide(const EnemySide* side);
const EnemySide* getEnemySide();

// The questions with their absent answers.
bool enemyManagerExists();
std::int32_t enemyActorCount();
ActorBase* enemyActorAt(std::int32_t index);
bool enemyAreaManagerExists();
bool enemyManagerIsFrozen();
bool enemyManagerIsEventStop();
// Nothing, false or absent without the enemy manager:
bool enemyManagerRemoveHero(const ActorBase* hero);
bool enemyManagerPoolHero(ActorBase* hero);
float enemyUnitParamFloat(std::int32_t index, float absent);
void enemyManagerHoldCulling();
void enemyManagerReleaseCulling();
void enemyManagerSetEnemiesHold(bool on);
void enemyManagerCollectUnitMembers(std::vector<ActorBase*>& out);
void enemyManagerCollectOpponents(std::vector<ActorBase*>& out, bool includeOwnTeam);
// False without the enemy area manager.
bool enemyAreaHeightRange(std::int32_t areaId, float& low, float& high);
const ovn::math::Vector4* enemyAreaNearestAnchor(std::int32_t areaId, const ovn::math::Vector4& position);
bool enemyHidesRuntimeEffects(const ActorBase* actor);
bool enemyVariant(const ActorBase* actor, std::int32_t& variant);

}  // namespace vask
