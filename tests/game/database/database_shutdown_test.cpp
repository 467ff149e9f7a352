// The shutdown destroys the boot's databases and pools in its fixed order:
// each step takes exactly the database it names, and the steps come in the
// order listed here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/text/text_database_system.h"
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
#include "game/database/game_databases.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_ai_param.h"
#include "game/database/hero_db.h"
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
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

// What each step must take away (steps without a singleton to ask have no
// entry: the alignment colours, the shot parameters, the motion table).
std::map<std::string, std::function<bool()>> liveness() {
  // Each key repeats a step name letter for letter, because the test looks a step up here to learn
  // what it must take. The entries are queries, not stored answers, so the same table serves
  // before, during and after the shutdown. The text database entry joins two singletons with "or":
  // it counts as gone only once both are.
  return {
      {"MotionCommandPool", [] { return ovn::MotionCommandPool::getInstance() != nullptr; }},
      {"EffectPool", [] { return EffectPool::getInstance() != nullptr; }},
      {"Gadget", [] { return Gadget::getInstance() != nullptr; }},
      {"ItemBox", [] { return ItemBox::getInstance() != nullptr; }},
      {"HeroAiParam", [] { return HeroAiParam::getInstance() != nullptr; }},
      {"Gallery", [] { return Gallery::getInstance() != nullptr; }},
      {"level databases", [] { return DifficultyDB::getInstance() != nullptr; }},
      {"ItemData", [] { return ItemData::getInstance() != nullptr; }},
      {"hero data", [] { return HeroDB::getInstance() != nullptr; }},
      {"CommandListFile", [] { return CommandListFile::getInstance() != nullptr; }},
      {"CommandList", [] { return CommandList::getInstance() != nullptr; }},
      {"text database",
       [] { return ovn::TextDatabaseSystem::instance() != nullptr || StageTextParamRecord::getInstance() != nullptr; }},
      {"EventTextureDatabase", [] { return EventTextureDatabase::getInstance() != nullptr; }},
      {"StageSelect", [] { return StageSelect::getInstance() != nullptr; }},
      {"Set", [] { return Set::getInstance() != nullptr; }},
      {"Basecamp", [] { return Basecamp::getInstance() != nullptr; }},
      {"Myroom", [] { return Myroom::getInstance() != nullptr; }},
      {"StageList", [] { return StageList::getInstance() != nullptr; }},
      {"Tutorial", [] { return Tutorial::getInstance() != nullptr; }},
      {"ResultDB", [] { return ResultDB::getInstance() != nullptr; }},
      {"BlinkLipDB", [] { return BlinkLipDB::getInstance() != nullptr; }},
      {"EventSequenceDB", [] { return EventSequenceDB::getInstance() != nullptr; }},
      {"XscaPool", [] { return ovn::XscaPool::getInstance() != nullptr; }},
      {"GameRuleDB", [] { return GameRuleDB::getInstance() != nullptr; }},
      {"SideMissionDatabaseImple", [] { return SideMissionDatabaseImple::getInstance() != nullptr; }},
      {"UserTitleDB", [] { return UserTitleDB::getInstance() != nullptr; }},
  };
}

// Collects one shutdown run. The test owns it as a local, and recordStep fills it through the
// global pointer.
struct Recorder {
  std::map<std::string, std::function<bool()>> alive = liveness();
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> taken;  // step -> the databases gone in it
  // Databases already charged to a step. A missing key reads as false, so nothing has to be filled
  // in first. Without this map a database destroyed early would be charged again to each later
  // step.
  std::map<std::string, bool> gone;
};
// The shutdown's callback receives just the step name, so the record is reached through this
// pointer. It must be set before the shutdown starts.
Recorder* recorder = nullptr;

// Compares the probes with what was known at the previous call and charges each newly missing
// database to this step. That works only if the callback runs after the step's destruction; run
// before it, a loss would be charged to the following step.
void recordStep(const char* name) {
  recorder->order.push_back(name);
  // Indexing creates an empty list even for a step that takes nothing.
  std::vector<std::string>& taken = recorder->taken[name];
  for (const auto& [database, isAlive] : recorder->alive) {
    if (!recorder->gone[database] && !isAlive()) {
      recorder->gone[database] = true;
      taken.push_back(database);
    }
  }
}

TEST_F(DatabaseFixture, ShutdownDestroysTheDatabasesInItsOrder) {
  // Everything the boot creates (no files: each ends empty).
  ovn::MotionCommandPool::create();
  ovn::XscaPool::create();
  EffectPool::createInstance();
  AlignmentColorTable::reset();
  Gadget::createInstance();
  ItemBox::createInstance();
  HeroAiParam::createInstance();
  Gallery::createInstance();
  createLevelDatabases();
  ItemData::createInstance();
  ShotParameterDB::resetLoadState();
  startDatabaseLoad();
  CommandListFile::createInstance();
  CommandList::createInstance();
  MotionTable::request();
  ovn::TextDatabaseSystem::createInstance();
  // Shares the text database step with the system created just above, so that step has to destroy
  // both before its probe turns false.
  StageTextParamRecord::createInstance();
  EventTextureDatabase::createInstance();
  StageSelect::createInstance();
  Set::createInstance();
  Basecamp::createInstance();
  Myroom::createInstance();
  StageList::createInstance();
  Tutorial::createInstance();
  ResultDB::createInstance();
  BlinkLipDB::createInstance();
  EventSequenceDB::createInstance();
  GameRuleDB::createInstance();
  SideMissionDatabaseImple::createInstance();
  UserTitleDB::createInstance();
  settle();

  Recorder record;
  // A database that was never created would look destroyed at the first step and be charged to it.
  // The assertion ends the test here, before the shutdown runs.
  for (const auto& [database, isAlive] : record.alive) ASSERT_TRUE(isAlive()) << database;
  recorder = &record;
  destroyGameDatabases(&recordStep);
  // The record is a local, so the pointer must not outlive it.
  recorder = nullptr;

  // Not the creation order reversed: XscaPool is created second, yet goes fourth from the end.
  const std::vector<std::string> expected = {
      "MotionCommandPool", "EffectPool", "AlignmentColorTable", "Gadget", "ItemBox", "HeroAiParam", "Gallery",
      "level databases", "ItemData", "ShotParameterDB", "hero data", "CommandListFile", "CommandList", "MotionTable",
      "text database", "EventTextureDatabase", "StageSelect", "Set", "Basecamp", "Myroom", "StageList", "Tutorial",
      "ResultDB", "BlinkLipDB", "EventSequenceDB", "XscaPool", "GameRuleDB", "SideMissionDatabaseImple",
      "UserTitleDB"};
  EXPECT_EQ(record.order, expected);
  for (const std::string& step : record.order) {
    // A step with a probe must take itself and nothing else, so "Gadget" expects {"Gadget"}. A
    // step without one, such as "MotionTable", expects an empty list, which catches it destroying
    // another step's database.
    const std::vector<std::string> own =
        record.alive.count(step) ? std::vector<std::string>{step} : std::vector<std::string>{};
    EXPECT_EQ(record.taken[step], own) << step;
  }
  // recordStep stops asking about a database once it is gone, so one created again by a later step
  // would show up only here.
  for (const auto& [database, isAlive] : record.alive) EXPECT_FALSE(isAlive()) << database;
}

}  // namespace
}  // namespace vask::test
