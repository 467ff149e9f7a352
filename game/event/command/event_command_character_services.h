#pragma once
// EventCharacterServices: what the character commands ask of the floors
// above the event runtime (the actor manager, the territory manager and
// the enemy manager). The composition root installs the table; a missing
// table or entry stands for an absent manager: an operation does nothing
// and a question gets its absent answer.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

struct EventCharacterServices {
  // ---- The actor manager ----
  bool (*actorManagerExists)() = nullptr;
  // ---- The player's actor (the game task's) ----
  // An active player actor's special-mode counter goes back to the value
  // the mode starts with; false without one.
  bool (*restartPlayerModeCounter)() = nullptr;
  // The player's hero: one gauge full, its next input step takes the
  // forced action, the battle task hears 1. False (nothing done) without a
  // player hero.
  bool (*forcePlayerAction)() = nullptr;
  // The forced action is still to be taken.
  bool (*isPlayerActionForced)() = nullptr;
  // An active player actor may move (false: its movement input is
  // ignored); false without one.
  bool (*setPlayerMoveEnabled)(bool enabled) = nullptr;
  // Whether an active player actor may move, into out; false (out
  // untouched) without one.
  bool (*isPlayerMoveEnabled)(bool* out) = nullptr;
  // ---- The territory manager ----
  bool (*territoryExists)() = nullptr;
  // The character of that name id is listed in a main area; with
  // presentOnly, present in one (of that owner unless owner is -1).
  bool (*isListedInArea)(std::uint32_t nameId, bool presentOnly, std::int32_t owner) = nullptr;
  // The owner of the main area the player stands in; -1 without one.
  std::int32_t (*playerAreaOwner)() = nullptr;
  // ---- The enemy manager's hero units, by unit name id ----
  bool (*enemyManagerExists)() = nullptr;
  void (*startHeroPursuit)(std::uint32_t nameId) = nullptr;
  void (*setHeroRampageLevel)(std::uint32_t nameId, std::int32_t level, bool add) = nullptr;
  // ratio: the share of the hit points (0.3 for 30 per cent), or a
  // negative value as given.
  void (*setHeroDamageLockHp)(std::uint32_t nameId, float ratio) = nullptr;
  // Enable and value stored; applyNow also as the current state;
  // refreshUnits sets the units' level (2 enabled, 0 disabled).
  void (*setHeroPowerUpRender)(std::uint32_t nameId, bool enable, std::int32_t value, bool applyNow,
                               bool refreshUnits) = nullptr;
  // Held-back units of the name come into the stage.
  void (*callNoLoadHeroes)(std::uint32_t nameId) = nullptr;
};

// Installs (null removes) the table; not owned.
void setEventCharacterServices(const EventCharacterServices* services);
const EventCharacterServices* getEventCharacterServices();

// The entry of the installed table, or null.
template <class Entry>
Entry eventCharacterService(Entry EventCharacterServices::* entry) {
  const EventCharacterServices* services = getEventCharacterServices();
  return services ? services->*entry : nullptr;
}

}  // namespace vask
