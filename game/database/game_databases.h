#pragma once
// The game's database singletons, as the boot creates and the shutdown
// destroys them.
//
// Each is one class with the singleton's creator, destroyer, instance and
// loaded test. Their tables and readers belong to the databases' own
// subsystems and are not built yet: creating one starts no load and it
// counts as loaded at once; the first creation of any of them leaves one
// notice on the error list, so a run without them says so.
//
// Threads: created by the boot task on MainThread, destroyed by the
// application's shutdown.

#include "engine/core/error_message.h"

namespace vask {

namespace detail {
void noteDatabasesWithoutReaders();
}  // namespace detail

template <class T>
class GameDatabase {
public:
  static void createInstance() {
    if (instance_) return;
    instance_ = new T();
    detail::noteDatabasesWithoutReaders();
  }
  static void destroyInstance() {
    delete instance_;
    instance_ = nullptr;
  }
  static T* getInstance() { return instance_; }
  // Loaded once created (no file is read yet).
  static bool isLoaded() { return instance_ != nullptr; }

protected:
  GameDatabase() = default;

private:
  static inline T* instance_ = nullptr;
};


// The hero databases (boot step 7): startDatabaseLoad creates the costume
// manager, HeroDB and VoiceDataDB; loadHeroDatabases runs the two load steps
// in that order, then builds the hero data; true while loading
// (hero_data.cpp).
void startDatabaseLoad();
bool loadHeroDatabases();
bool areHeroDatabasesLoaded();
// The level databases (boot step 14): createLevelDatabases creates
// DifficultyDB and kizunaLevelDB; updateLevelDatabases loads the difficulty
// rows, the enemy file and the bond levels in that order, true until all
// are ready; areLevelDatabasesLoaded is its negation; destroyLevelDatabases
// frees whatever exists (enemy_stage_param.cpp).
void createLevelDatabases();
bool updateLevelDatabases();
bool areLevelDatabasesLoaded();
void destroyLevelDatabases();
// Destroys every database above, the hero, level and stage list databases
// among them, in the shutdown order.
void destroyGameDatabases();

}  // namespace vask
