#pragma once
// The save data's lookup hooks and default names.
//
// Several tables of a user record are indexed not by an id but by the index
// a game database gives the id; the save data reaches those databases
// through these hooks, which the game flow binds once while its sequence
// controller starts (the databases sit above the save data). A hook that
// is not bound, or answers an index outside its table, sends the access to
// a dummy.
//
// The four default names are the master's names of a record whose names
// were never set: the first two stand in for a record's names, the last two
// are written by the new-game reset.
//
// Threads: registered and read on the task tree's thread.

#include <cstdint>

namespace vask {

// A row of the hero table as the hero records take it: whether it has a
// record and the record's id.
struct AbilityRow {
  bool hasRecord = false;
  std::int32_t id = 0;
};

struct UserDataHooks {
  // An event's name id to its index in the event database's sequences.
  std::int32_t (*eventIndex)(std::uint32_t eventId) = nullptr;
  // An event set's id to its index in the event database's sets.
  std::int32_t (*eventSetIndex)(std::uint32_t eventSetId) = nullptr;
  // A sound entry's id to its index in the gallery's sound list.
  std::int32_t (*musicIndex)(std::uint32_t soundId) = nullptr;
  // A gallery item's id to its index in the gallery's item list.
  std::int32_t (*encyclopediaIndex)(std::int32_t itemId) = nullptr;
  // A stage's name id to its index in the stage list.
  std::int32_t (*stageIndex)(std::uint32_t stageId) = nullptr;
  // The costume list knows the costume id.
  bool (*isCostumeKnown)(std::uint32_t costumeId) = nullptr;
  // A character's default costume; 0 for none.
  std::uint32_t (*defaultCostume)(std::int32_t charaId) = nullptr;
  // The dress index of the item database's first dress; -1 without one.
  std::int32_t (*firstDressIndex)() = nullptr;
  // The tutorial id of the tutorial database's entry at index; -1 outside
  // or without the database.
  std::int32_t (*tutorialIdAt)(std::int32_t index) = nullptr;
  // The bond level of bond points (0 without the bond-level table).
  std::int32_t (*bondLevel)(std::int32_t points) = nullptr;
  // The character's ability rows of the hero table (filtered by the value
  // 1), in order: at most capacity of them into rows; their count.
  std::int32_t (*abilityRows)(std::int32_t charaId, AbilityRow* rows, std::int32_t capacity) = nullptr;
};

// Binds the hooks and copies the four default names (null reads as empty;
// at most 63 units each are kept).
void registerUserDataHooks(const UserDataHooks& hooks, const char16_t* const names[4]);
const UserDataHooks& userDataHooks();
// Default name i (0 to 3); empty outside.
const char16_t* defaultName(std::int32_t i);

}  // namespace vask
