// The debug scenes over a plain task tree, their screens read through the
// debug text recorder: the sequence debug menu (its list, its saved cursor,
// the code it sends the flow to and the new game's record it gives the
// scenes past the title), the debug list's drawing (slide-in,
// growing cursor row, scroll window), and the stage test launcher (its
// categories, record lists, start line, refusals and what it hands the
// flow).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "game/database/stage_data.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/save/save_load_process.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "tools/debug/test/debug_list_sequence.h"
#include "tools/debug/test/debug_text.h"
#include "tools/debug/test/sequence_debug_menu.h"
#include "tools/debug/test/stage_test_task.h"

namespace ovn {
namespace {

std::vector<DebugTextLine> lines;
void recordLine(const DebugTextLine& line) { lines.push_back(line); }

const DebugTextLine* lineWith(const std::string& text) {
  for (const DebugTextLine& line : lines) {
    if (line.text == text) return &line;
  }
  return nullptr;
}

class DebugScenes : public ::testing::Test {
protected:
  void SetUp() override {
    lines.clear();
    setDebugTextRecorder(&recordLine);
    SequenceDebugMenu::resetSaved();
    StageTestTask::resetRemembered();
    ErrorMessage::create();
  }
  void TearDown() override {
    root_.destroyChildren();
    setDebugTextRecorder(nullptr);
    StageTestTask::setRecordSource(nullptr);
    ErrorMessage::destroy();
  }
  static std::int32_t nextKind(vask::GameSequenceBase& scene) {
    vask::GameSequenceController::NextSequenceInfo info;
    scene.selectNext(info);
    return info.at(0) ? info.at(0)->kind() : -1;
  }
  std::vector<std::string> drawn(TaskBase& scene, float dt = 0.0f) {
    lines.clear();
    scene.draw(dt);
    std::vector<std::string> texts;
    for (const DebugTextLine& line : lines) texts.push_back(line.text);
    return texts;
  }

  TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(DebugScenes, SequenceMenuListsMainAndSendsTheFlowToTheModuleUnderItsCursor) {
  SequenceDebugMenu* first = SequenceDebugMenu::create(&root_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SequenceDebugMenu::create(nullptr), nullptr);
  // Nothing before the scene starts (the group is not read yet).
  EXPECT_TRUE(drawn(*first).empty());
  first->start();
  const std::vector<std::string> texts = drawn(*first);
  EXPECT_NE(lineWith("--- SELECT SEQUENCE MODULE <Main> ---"), nullptr);
  const char* rows[] = {"00 : Title\n", "01 : Main Menu\n", "02 : Stage Select\n", "03 : Multiplay\n"};
  for (int i = 0; i < 4; ++i) {
    const DebugTextLine* row = lineWith(rows[i]);
    ASSERT_NE(row, nullptr) << rows[i];
    EXPECT_EQ(row->x, 510.0f);
    EXPECT_EQ(row->y, 272.0f + 34.0f * static_cast<float>(i));
    EXPECT_EQ(row->color, i == 0 ? 0xFFA0FFA0u : 0xFFC0C0C0u);
  }
  std::vector<float> dashes;
  for (const DebugTextLine& line : lines) {
    if (line.text == "- - - - - - - - - - - - - - -") dashes.push_back(line.y);
  }
  EXPECT_EQ(dashes, (std::vector<float>{204.0f, 884.0f}));
  ASSERT_NE(lineWith("->"), nullptr);
  EXPECT_EQ(lineWith("->")->y, 272.0f);
  EXPECT_EQ(nextKind(*first), 1);

  // Up from the first row wraps to the last; two downs from there reach
  // "Main Menu", one more "Stage Select"; the next menu starts there.
  EXPECT_EQ(first->cursorUp(), 3);
  first->cursorDown();
  first->cursorDown();
  EXPECT_EQ(first->cursorDown(), 2);
  EXPECT_EQ(nextKind(*first), 8);
  first->destroyNow();
  SequenceDebugMenu* second = SequenceDebugMenu::create(&root_);
  second->start();
  EXPECT_EQ(second->cursor(), 2);
  EXPECT_EQ(nextKind(*second), 8);
  second->destroyNow();

  // Group 1 is empty: no rows, no arrow, code 0.
  SequenceDebugMenu* empty = SequenceDebugMenu::create(&root_, 1);
  empty->start();
  EXPECT_EQ(empty->count(), 0);
  drawn(*empty);
  EXPECT_EQ(lineWith("->"), nullptr);
  EXPECT_EQ(lineWith("00 : Title\n"), nullptr);
  EXPECT_EQ(nextKind(*empty), 0);
}

class TestList final : public DebugListSequence {
public:
  explicit TestList(TaskBase* parent) : DebugListSequence(parent, "TestList") {}
  void draw(float dt) override {
    drawTitle("TITLE");
    drawList(dt);
  }
};

// A scene past the title meets a new game's record when the first boot
// found no save (its names and presets there, as the title's New Game
// makes them); the title keeps the record it finds, and a record a game
// has made is kept whatever the choice.
TEST_F(DebugScenes, SequenceMenuGivesTheScenesPastTheTitleANewGamesRecord) {
  vask::SaveLoadProcess* saves = vask::SaveLoadProcess::create(&root_);
  ASSERT_NE(saves, nullptr);
  vask::UserSlotData& record = saves->currentSlot();
  ASSERT_FALSE(record.isInitialised());
  SequenceDebugMenu* menu = SequenceDebugMenu::create(&root_);
  menu->start();
  EXPECT_EQ(nextKind(*menu), vask::kSequenceTitle);
  EXPECT_FALSE(record.isInitialised());
  menu->cursorUp();  // "Multiplay"
  EXPECT_EQ(nextKind(*menu), vask::kSequenceMultiPlay);
  EXPECT_TRUE(record.isInitialised());
  EXPECT_EQ(record.difficulty(), 1);  // a new game's
  record.setDifficulty(3);
  EXPECT_EQ(nextKind(*menu), vask::kSequenceMultiPlay);
  EXPECT_EQ(record.difficulty(), 3);
  menu->destroyNow();
}

TEST_F(DebugScenes, DebugListSlidesInGrowsItsCursorRowAndKeepsTheCursorInItsWindow) {
  auto* list = new ("TestList") TestList(&root_);
  list->resetCursor();
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_EQ(drawn(*list), std::vector<std::string>{"TITLE"});

  for (int i = 0; i < 41; ++i) list->addItem(("row " + std::to_string(i)).c_str(), 0xFF112233u);
  list->resetCursor();
  EXPECT_EQ(list->rowCount(), 41);
  // Right after construction the cursor row is drawn at 25, 50 below its
  // arrow, at the start of the slide (x 400, the arrow at 320).
  drawn(*list);
  const DebugTextLine* arrow = lineWith("->");
  const DebugTextLine* row0 = lineWith("row 0");
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(row0, nullptr);
  EXPECT_EQ(arrow->x, 320.0f);
  EXPECT_EQ(row0->x, 400.0f);
  EXPECT_EQ(row0->width, 25.0f);
  EXPECT_EQ(row0->y, arrow->y + 50.0f);
  EXPECT_EQ(lineWith("row 1")->color, 0xFF112233u);
  // Half the slide: x 250; after it x 100 with the arrow at 20.
  EXPECT_FALSE(list->stepSlideIn(0.05f));
  drawn(*list);
  EXPECT_FLOAT_EQ(lineWith("row 0")->x, 250.0f);
  EXPECT_TRUE(list->stepSlideIn(0.06f));
  EXPECT_TRUE(list->stepSlideIn(0.0f));
  drawn(*list, 1.0f);
  EXPECT_EQ(lineWith("row 0")->x, 100.0f);
  EXPECT_EQ(lineWith("->")->x, 20.0f);
  // Grown to 50 (capped), on the arrow's line.
  EXPECT_EQ(lineWith("row 0")->width, 50.0f);
  EXPECT_EQ(lineWith("row 0")->y, lineWith("->")->y);
  // The cursor at row 40 shows rows 13 to 40.
  list->setCursor(40);
  drawn(*list);
  EXPECT_EQ(list->firstVisibleRow(), 13);
  EXPECT_EQ(lineWith("row 12"), nullptr);
  EXPECT_NE(lineWith("row 13"), nullptr);
  EXPECT_NE(lineWith("row 40"), nullptr);
  EXPECT_EQ(lines.size(), 1u + 1u + 28u);  // title, arrow, 28 rows
}

TEST_F(DebugScenes, StageListsTakeTheirPrefixLessTheExclusionsSortedByBytes) {
  const std::string longName = "st0_" + std::string(300, 'x') + "test0";
  const std::vector<const char*> names = {"st0_b",         "ST0_A",      "st0_demo_test0", "st0_",
                                          longName.c_str(), "EVT_Old",    "ch_evt_room",    "ch_battlemap1",
                                          "ch_plain",       "field_meadow", "camp_main",    "st0_a\xC3",
                                          "basecamp_01"};
  struct Case {
    const char* prefix;
    const char* exclusions;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Lower-cased to match, listed as written; a name before a longer one
      // it begins; bytes above 0x7F after the letters. The exclusion past
      // the first 255 bytes of the long name is not seen.
      {"st0", "test0", {"ST0_A", "st0_", "st0_a\xC3", "st0_b", longName}},
      {"st0", "", {"ST0_A", "st0_", "st0_a\xC3", "st0_b", "st0_demo_test0", longName}},
      // The first empty field ends the list: ",test0" excludes nothing.
      {"st0", ",test0", {"ST0_A", "st0_", "st0_a\xC3", "st0_b", "st0_demo_test0", longName}},
      {"evt", "", {"EVT_Old"}},
      {"ch", "evt,myroom,battlemap", {"ch_plain"}},
      // No prefix: what no category begins.
      {nullptr, "", {"camp_main", "field_meadow"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StageTestTask::collectStages(c.prefix, c.exclusions, names), c.expected)
        << (c.prefix ? c.prefix : "(none)") << " / " << c.exclusions;
  }
  EXPECT_EQ(StageTestTask::categoryOf("st0_demo_test0"), 1);
  EXPECT_EQ(StageTestTask::categoryOf("EVT_Old"), 5);
  EXPECT_EQ(StageTestTask::categoryOf("eventa"), 4);
  EXPECT_EQ(StageTestTask::categoryOf("field"), 8);
}

TEST_F(DebugScenes, StageLauncherWalksCategoryStageAndStartAndHandsItsChoiceOn) {
  const std::vector<StageTestRecord> records = {
      {"st0_demo_test0", vask::ACTION_PART}, {"st0_b", vask::ACTION_PART}, {"st0_a", vask::ACTION_PART},
      {"EVT_Old", vask::EVENT_PART},          {"myroom_1", vask::MY_ROOM_NEXT_BATTLE}};
  StageTestTask::setRecordSource(&records);
  StageTestTask* task = StageTestTask::create(&root_);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(StageTestTask::create(nullptr), nullptr);
  task->start();
  EXPECT_EQ(task->state(), StageTestTask::kCategories);
  const StageTestCategory* rows = StageTestTask::categories();
  EXPECT_EQ(rows[1].count, 3);  // st0_demo_test0 counts, though it is not listed
  EXPECT_EQ(rows[5].count, 1);
  EXPECT_EQ(rows[6].count, 1);
  EXPECT_EQ(rows[8].count, 0);
  ASSERT_EQ(task->items().size(), 10u);
  EXPECT_EQ(task->items()[1].color, 0xFFC0C0C0u);
  EXPECT_EQ(task->items()[0].color, 0xFF808080u);
  EXPECT_EQ(toUtf8(task->items()[9].text.c_str()), "<-デバッグメニューへ");
  // An empty category does not open.
  task->setCursor(0);
  task->onCategoryChosen(false);
  EXPECT_EQ(task->state(), StageTestTask::kCategories);

  task->setCursor(1);
  task->onCategoryChosen(false);
  ASSERT_EQ(task->state(), StageTestTask::kStages);
  ASSERT_EQ(task->items().size(), 3u);
  EXPECT_EQ(toUtf8(task->items()[0].text.c_str()), "st0_a");
  EXPECT_EQ(toUtf8(task->items()[1].text.c_str()), "st0_b");
  // Back to the categories and into the same one: the stage row stays.
  task->setCursor(1);
  task->onStageChosen(true);
  EXPECT_EQ(task->state(), StageTestTask::kCategories);
  EXPECT_EQ(task->cursor(), 1);
  task->onCategoryChosen(false);
  EXPECT_EQ(task->cursor(), 1);
  task->onStageChosen(false);
  ASSERT_EQ(task->state(), StageTestTask::kStart);
  EXPECT_EQ(task->chosenSetName(), "st0_b");
  // The start line names hero -1 until the user data is read.
  EXPECT_EQ(toUtf8(task->items()[0].text.c_str()), "現在のキャラで開始(プレイヤー=SV-1)");
  vask::UserOptions options;
  vask::UserSlotData record;
  // A record that has selected no hero yet starts the hero a new game
  // selects: a battle without a player shows no hero and no HUD.
  task->onApplyUserData(options, record);
  EXPECT_EQ(toUtf8(task->items()[0].text.c_str()), "現在のキャラで開始(プレイヤー=SV24)");
  record.selectHero(5);
  task->onApplyUserData(options, record);
  EXPECT_EQ(toUtf8(task->items()[0].text.c_str()), "現在のキャラで開始(プレイヤー=SV05)");
  // The title and the rows are drawn as texts.
  const std::vector<std::string> texts = drawn(*task);
  EXPECT_EQ(texts.front(), "--- SELECT STATE ---");
  task->setCursor(0);
  task->onStartChosen(false);
  EXPECT_EQ(task->state(), StageTestTask::kLeaving);
  EXPECT_EQ(task->startMode(), 2);
  EXPECT_FALSE(task->endRequested());
  task->updateScene(0.0f);
  EXPECT_TRUE(task->endRequested());
  vask::GameSequenceController::NextSequenceInfo info;
  task->selectNext(info);
  const auto* battle = dynamic_cast<const vask::ActionPartSequenceParam*>(info.at(0));
  ASSERT_NE(battle, nullptr);
  EXPECT_STREQ(battle->setName.c_str(), "st0_b");
  // The start line's hero is the battle's, kept through the record's prepare.
  EXPECT_TRUE(battle->characterFixed);
  EXPECT_EQ(battle->characterKind, 5);
  EXPECT_TRUE(drawn(*task).empty());
  task->destroyNow();
}

TEST_F(DebugScenes, StageLauncherRefusesRoomsAndGoesBackToTheSequenceMenu) {
  const std::vector<StageTestRecord> records = {{"EVT_Old", vask::EVENT_PART},
                                                {"myroom_1", vask::MY_ROOM_NEXT_REST}};
  StageTestTask::setRecordSource(&records);
  struct Case {
    std::int32_t category;
    bool refused;
  };
  for (const Case c : {Case{6, true}, Case{5, false}}) {
    StageTestTask::resetRemembered();
    StageTestTask* task = StageTestTask::create(&root_);
    task->start();
    task->setCursor(c.category);
    task->onCategoryChosen(false);
    task->setCursor(0);
    task->onStageChosen(false);
    task->setCursor(0);
    task->onStartChosen(false);
    vask::GameSequenceController::NextSequenceInfo info;
    task->selectNext(info);
    if (c.refused) {
      EXPECT_TRUE(task->returnRequested());
      EXPECT_TRUE(task->endRequested());
      const auto* back = dynamic_cast<const vask::UnitSequenceParam*>(info.at(0));
      ASSERT_NE(back, nullptr);
      EXPECT_STREQ(back->unitName.c_str(), "SequenceDebugMenu");
      ASSERT_GE(ErrorMessage::instance_->count(), 1u);
      EXPECT_STREQ(ErrorMessage::instance_->entry(0)->text, "Myroom cannot open");
    } else {
      EXPECT_EQ(task->eventName(), "EVT_Old");
      EXPECT_EQ(task->state(), StageTestTask::kLeaving);
      ASSERT_NE(dynamic_cast<const vask::EventSequenceParam*>(info.at(0)), nullptr);
    }
    task->destroyNow();
  }
  // The way back from the category list.
  StageTestTask* task = StageTestTask::create(&root_);
  task->start();
  task->setCursor(9);
  task->onCategoryChosen(false);
  EXPECT_TRUE(task->returnRequested());
  EXPECT_TRUE(task->endRequested());
}

}  // namespace
}  // namespace ovn
