#pragma once
// The boot steps and the shutdown of the game's databases that span several
// database classes.
//
// Threads: created by the boot task on MainThread, destroyed by the
// application's shutdown.

namespace vask {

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
// Destroys every database and pool of the boot in the shutdown order: the
// motion command pool, the resident effects, the alignment colours, the
// gadget, item box, hero AI, gallery, level, item, shot, hero, command list
// file, motion table, text, event texture, stage select, set, home base,
// private room, stage list, tutorial, result, blink-lip and event sequence
// databases, the camera animation pool, then the game rules, side missions
// and user titles. destroyed, when given, is called with each one's name
// right after it went.
void destroyGameDatabases(void (*destroyed)(const char* name));
inline void destroyGameDatabases() { destroyGameDatabases(nullptr); }

}  // namespace vask
