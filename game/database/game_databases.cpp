/*
 * Destroys the game's databases and pools in one fixed order, taken from a table of names and
 * functions that destroyGameDatabases walks from top to bottom. It also offers a polling check
 * that tells whether the level databases are loaded.
 */
#include "game/database/game_databases.h"

#include "engine/app/boot_pools.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/chara/kind/command_list.h"
#include "game/database/alignment_color_table.h"
#include "game/database/basecamp.h"
#include "game/database/blink_lip_db.h"
#include "game/database/command_list_file.h"
#include "game/database/difficulty_db.h"
#include "game/database/event_sequence_db.h"
#include "game/database/event_texture_database.h"
#include "game/database/gadget_db.h"
#include "game/database/gallery.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_ai_param.h"
#include "game/database/hero_data.h"
#include "game/database/item_box.h"
#include "game/database/item_data.h"
#include "game/database/motion_table.h"
#include "game/database/myroom.h"
#include "game/database/result_db.h"
#include "game/database/shot_parameter_db.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/database/stage_text_param_record.h"
#include "game/database/tutorial.h"
#include "game/database/user_title_db.h"
#include "game/resource/effect_pool.h"

namespace vask {

// This is more than a query: each call runs updateLevelDatabases, whose true result means it is
// still busy. Calling it repeatedly is therefore a way to wait for the load, and it should be used
// only where running that update is acceptable.
bool areLevelDatabasesLoaded() { return !updateLevelDatabases(); }

namespace {

// The destroy member is a plain function pointer, so a static method, a free function or a lambda
// without captures fits, but nothing that carries state.
struct ShutdownStep {
  const char* name;
  void (*destroy)();
};

// The databases and pools in the order the shutdown destroys them.
const ShutdownStep kShutdownOrder[] = {
    {"MotionCommandPool", &ovn::MotionCommandPool::destroy},
    {"EffectPool", &EffectPool::destroyInstance},
    {"AlignmentColorTable", &AlignmentColorTable::release},
    {"Gadget", &Gadget::destroyInstance},
    {"ItemBox", &ItemBox::destroyInstance},
    {"HeroAiParam", &HeroAiParam::destroyInstance},
    {"Gallery", &Gallery::destroyInstance},
    {"level databases", &destroyLevelDatabases},
    {"ItemData", &ItemData::destroyInstance},
    {"ShotParameterDB", &ShotParameterDB::shutdown},
    {"hero data", &destroyHeroData},
    {"CommandListFile", &CommandListFile::destroyInstance},
    {"CommandList", &CommandList::destroyInstance},
    {"MotionTable", &MotionTable::destroy},
    {"text database",
     [] {
       // Three objects go down as one step, in this order, and the caller is told once under the
       // single name "text database".
       StageTextParamRecord::destroyInstance();
       ovn::TextDatabaseSystem::destroyInstance();
       ovn::TextTagHelper::destroyInstance();
     }},
    {"EventTextureDatabase", &EventTextureDatabase::destroyInstance},
    {"StageSelect", &StageSelect::destroyInstance},
    {"Set", &Set::destroyInstance},
    {"Basecamp", &Basecamp::destroyInstance},
    {"Myroom", &Myroom::destroyInstance},
    {"StageList", &StageList::destroyInstance},
    {"Tutorial", &Tutorial::destroyInstance},
    {"ResultDB", &ResultDB::destroyInstance},
    {"BlinkLipDB", &BlinkLipDB::destroyInstance},
    {"EventSequenceDB", &EventSequenceDB::destroyInstance},
    {"XscaPool", &ovn::XscaPool::destroy},
    {"GameRuleDB", &GameRuleDB::destroyInstance},
    {"SideMissionDatabaseImple", &SideMissionDatabaseImple::destroyInstance},
    {"UserTitleDB", &UserTitleDB::destroyInstance},
};

}  // namespace

void destroyGameDatabases(void (*destroyed)(const char* name)) {
  for (const ShutdownStep& step : kShutdownOrder) {
    // Entries run strictly in table order, so moving one changes what still exists when its
    // neighbours are destroyed. Gadget and Gallery return at once when they have no instance, so
    // their steps also work if they were never created.
    step.destroy();
    // The callback is optional and runs after the step, when the named object is already gone, so
    // it may use the name but not the object. The names are string literals, so the pointer stays
    // valid after the call.
    if (destroyed) destroyed(step.name);
  }
}

}  // namespace vask
