// The stage select: its pages (wrapping, skipping, bounded when nothing
// qualifies), the late stages the small map hides until a final stage has a
// result, the keys over the small map and the large view, the start-point
// dialog's answers, the return dialog, the hand-over to the next-sequence
// list and what it writes back into the record.
#include "game/flow/stage_select_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "game/database/stage_select.h"
#include "game/flow/sequence_param.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/ui/d2a_obj_master_locator.h"
#include "game/resource/effect_pool.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_options.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

using NextSequenceInfo = GameSequenceController::NextSequenceInfo;

struct PageStage {
  std::string name;
  std::string page;
  std::string basecamp;
};

std::vector<std::int32_t> kinds(const NextSequenceInfo& info) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < info.count(); ++i) out.push_back(info.at(i)->kind());
  return out;
}

class StageSelectTaskTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    UserDataHooks hooks;
    hooks.stageIndex = &stageIndexHook;
    registerUserDataHooks(hooks, nullptr);
    ovn::Controller::create();
  }
  void TearDown() override {
    root_.destroyChildren();
    StageSelect::destroyInstance();
    registerUserDataHooks(UserDataHooks{}, nullptr);
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  // Stage list rows (name, page, basecamp set; every stage has a battle) and
  // a stage-select row for each but those in unlisted.
  void loadPages(const std::vector<PageStage>& stages, const std::vector<std::string>& unlisted = {}) {
    std::vector<ovn::test::DbRecord> rows;
    std::vector<ovn::test::DbRecord> selectRows;
    for (const PageStage& stage : stages) {
      ovn::test::DbRecord row(StageList::kRecordSize);
      row.text(0, stage.name).text(8, stage.page).text(24, stage.basecamp).text(40, stage.name + "_battle");
      rows.push_back(row);
      bool listed = true;
      for (const std::string& name : unlisted) listed = listed && name != stage.name;
      if (listed) selectRows.push_back(ovn::test::DbRecord(StageSelect::kRecordSize).text(0, stage.name));
    }
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, rows)});
    ASSERT_TRUE(load(*StageList::createInstance()));
    addRecordFile(StageSelect::kPath,
                  {ovn::test::dbRecordTable("StageSelectStruct", StageSelect::kRecordSize,
                                            {0, 8, 24, 32, 40, 48, 56, 64, 72}, selectRows)});
    ASSERT_TRUE(load(*StageSelect::createInstance()));
  }
  // The scene with the record applied, run until its small map takes keys.
  StageSelectTask* openSelect() {
    StageSelectSequenceParam param;
    StageSelectTask* task = StageSelectTask::createInstance(&root_, param);
    task->onApplyUserData(options_, record_);
    task->onLaunched();
    EXPECT_TRUE(runUntil([&] { return task->state() == 4; }));
    return task;
  }
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    frame();
    pad.pressed = 0;
  }
  void unlock(std::initializer_list<const char*> names) {
    for (const char* name : names) record_.unlockStage(nameId(name));
  }
  // The hand-over the scene makes when it ends.
  NextSequenceInfo& handOver(StageSelectTask* task) {
    task->selectNext(info_);
    info_.advance();
    return info_;
  }

  UserOptions options_;
  UserSlotData record_;
  NextSequenceInfo info_;
};

TEST_F(StageSelectTaskTest, PagesWrapSkipAndStopWhenNothingQualifies) {
  loadPages({{"st000", "5", ""}, {"st001", "3", ""}, {"st002", "3", ""}, {"st003", "7", ""}, {"st004", "9", ""}});
  unlock({"st000", "st003"});
  StageSelectTask* task = openSelect();
  // "st000" belongs to page 0 whatever its record says; page 9 is no page.
  EXPECT_EQ(task->pageCount(0), 1);
  EXPECT_EQ(task->pageCount(3), 2);
  EXPECT_EQ(task->pageCount(7), 1);
  EXPECT_EQ(task->pageCount(9), 0);
  EXPECT_EQ(task->pageCount(-1), 0);
  EXPECT_EQ(task->page(), 0);

  task->previousPage(1, true);  // 0 wraps to 7
  EXPECT_EQ(task->page(), 7);
  task->nextPage(1, true);  // 7 wraps to 0
  EXPECT_EQ(task->page(), 0);
  task->nextPage(1, true);  // page 3 has only locked stages
  EXPECT_EQ(task->page(), 7);
  task->nextPage(1, false);
  EXPECT_EQ(task->page(), 0);
  task->nextPage(1, false);
  EXPECT_EQ(task->page(), 3);
  EXPECT_FALSE(task->findSelectionRecord(-1, 0));
  EXPECT_FALSE(task->findSelectionRecord(8, 0));
  EXPECT_FALSE(task->findSelectionRecord(3, 5));
}

TEST_F(StageSelectTaskTest, SearchesEndWhenNoPageOrPositionQualifies) {
  loadPages({{"st001", "2", ""}, {"st002", "2", ""}}, {"st001", "st002"});
  StageSelectTask* task = openSelect();
  // Nothing unlocked, nothing selectable: every search returns.
  task->nextPage(1, true);
  task->previousPage(3, true);
  task->settleSelection();
  task->nextInPage(1);
  task->selectUnlockedOnPage();
  task->focusStage(nameId("st002"));
  EXPECT_EQ(task->page(), 0);
  EXPECT_EQ(task->position(), 0);
  EXPECT_EQ(task->selectedStage(), 0u);
}

TEST_F(StageSelectTaskTest, LateStagesWaitForAFinalStageResult) {
  loadPages({{"st004", "1", ""}, {"st005", "1", ""}, {"st006", "1", ""}, {"st025", "2", ""}});
  unlock({"st004", "st005", "st006"});
  StageSelectTask* task = openSelect();
  task->focusStage(nameId("st004"));
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(task->selectedStage(), nameId("st006"));  // "st005" is skipped
  press(ovn::PAD_KEY_UP);
  EXPECT_EQ(task->selectedStage(), nameId("st004"));
  endTasks();

  record_.recordStageResult(nameId("st025"), 1, 1, 0);
  task = openSelect();
  task->focusStage(nameId("st004"));
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(task->selectedStage(), nameId("st005"));
}

TEST_F(StageSelectTaskTest, RightAndLeftKeepTheMapSlot) {
  loadPages({{"st010", "1", ""}, {"st011", "1", ""}, {"st020", "2", ""}, {"st021", "2", ""}, {"st022", "2", ""}});
  unlock({"st010", "st011", "st020", "st021", "st022"});
  StageSelectTask* task = openSelect();
  task->focusStage(nameId("st011"));  // slot 1 of page 1
  press(ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(task->page(), 2);
  EXPECT_EQ(task->selectedStage(), nameId("st021"));  // slot 1 of page 2
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(task->selectedStage(), nameId("st022"));  // slot 2
  press(ovn::PAD_KEY_LEFT);
  EXPECT_EQ(task->page(), 1);
  // Page 1 has no slot 2: slot 1 (2 - 1) is the nearest.
  EXPECT_EQ(task->selectedStage(), nameId("st011"));
}

TEST_F(StageSelectTaskTest, LockedStageWarnsAndNewStageBecomesSeen) {
  loadPages({{"st001", "1", ""}, {"st002", "1", ""}});
  unlock({"st001"});
  StageSelectTask* task = openSelect();
  task->focusStage(nameId("st002"));
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_FALSE(task->isDecided());
  EXPECT_EQ(task->state(), 4);
  task->focusStage(nameId("st001"));
  EXPECT_TRUE(task->userData().isStageNew(nameId("st001")));
  press(ovn::PAD_KEY_DOWN);  // leaving a new stage marks it seen
  EXPECT_FALSE(task->userData().isStageNew(nameId("st001")));
  EXPECT_TRUE(task->userData().stageFlag(nameId("st001")));
}

// A stage without a result starts from its first step without asking; the
// large view's decide key ends the scene; after an ordinary stage the list
// returns to the stage select, after a final stage to the main menu.
TEST_F(StageSelectTaskTest, DecidedStageIsHandedOverWithTheStepAfterIt) {
  loadPages({{"st001", "1", "st001_camp"}, {"st026", "1", ""}});
  unlock({"st001", "st026"});
  auto& ends = listen(1);
  for (const char* name : {"st001", "st026"}) {
    ends.clear();
    StageSelectTask* task = openSelect();
    task->focusStage(nameId(name));
    press(ovn::PAD_MENU_CIRCLE);
    ASSERT_TRUE(runUntil([&] { return task->state() == 8; }));
    EXPECT_EQ(task->reductionView()->viewState(), D2aStageSelectReduction::kHidden);
    press(ovn::PAD_MENU_CIRCLE);
    deliver();
    ASSERT_TRUE(task->isDecided());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].code, ovn::SequenceController::kCodeFinishUnit);
    NextSequenceInfo& info = handOver(task);
    const bool final = std::string(name) == "st026";
    std::vector<std::int32_t> expected = {kSequenceStageSelect};
    if (!final) expected.push_back(kSequenceBasecamp);
    expected.push_back(kSequenceActionPart);
    expected.push_back(final ? kSequenceMainMenu : kSequenceStageSelect);
    EXPECT_EQ(kinds(info), expected) << name;
    EXPECT_EQ(info.current(), 1) << name;  // the stage's first step
    EXPECT_FALSE(static_cast<const StageSelectSequenceParam*>(info.at(0))->flag);
    UserSlotData written;
    task->onWriteUserData(written);
    EXPECT_EQ(written.lastSmallMapStage(), nameId(name));
    EXPECT_EQ(written.lastLargeViewStage(), nameId(name));
    EXPECT_EQ(written.lastViewWasSmallMap(), 0);
    endTasks();
  }
}

// The screen's effects are one resident list, held while the screen lives;
// each screen mode has its own scene look, switched by a blend from the
// other mode's look and at once from any other, and the screen leaves
// look 1 behind.
TEST_F(StageSelectTaskTest, EffectListAndSceneLooksFollowTheScreenMode) {
  loadPages({{"st001", "1", ""}});
  unlock({"st001"});
  EffectPool::createInstance();
  SceneEffectArea* area = SceneEffectArea::createInstance(&root_);
  ASSERT_NE(area, nullptr);
  StageSelectTask* task = openSelect();
  const EffectPool* pool = EffectPool::getInstance();
  ASSERT_EQ(pool->residentCount(), 1u);
  EXPECT_STREQ(pool->resident(0).name, StageSelectTask::kEffectListName);
  EXPECT_EQ(pool->resident(0).nameId, task->effectListId());
  EXPECT_EQ(area->activeBaseIndex_, StageSelectTask::kLookSmallMap);
  EXPECT_FLOAT_EQ(area->blendDuration_, 1.0f);  // applied at once: it came from look 0
  task->focusStage(nameId("st001"));
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return task->state() == 8; }));
  EXPECT_EQ(area->activeBaseIndex_, StageSelectTask::kLookLargeView);
  EXPECT_FLOAT_EQ(area->blendDuration_, 0.0f);  // a blend (at once while the look task is inactive)
  task->destroyNow();
  EXPECT_EQ(area->activeBaseIndex_, StageSelectTask::kLookAfter);
  EXPECT_EQ(pool->residentCount(), 0u);
  EffectPool::destroyInstance();
}

// A stage with a result asks where it starts: the first step, the basecamp
// (the battle for a stage without one), after the battle, or cancel.
TEST_F(StageSelectTaskTest, StartPointDialogChoosesTheStep) {
  loadPages({{"st001", "1", "st001_camp"}, {"st002", "1", ""}});
  unlock({"st001", "st002"});
  record_.recordStageResult(nameId("st001"), 1, 0, 2);
  record_.recordStageResult(nameId("st002"), 1, 0, 2);
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  struct Case {
    const char* stage;
    std::int32_t button;
    std::int32_t currentKind;  // -1: cancelled
    bool afterBattle;
  };
  const Case cases[] = {{"st001", 2, kSequenceBasecamp, false},
                        {"st002", 2, kSequenceActionPart, false},
                        {"st001", 3, -2, true},
                        {"st001", 1, kSequenceBasecamp, false},
                        {"st001", 0, -1, false}};
  for (const Case& c : cases) {
    StageSelectTask* task = openSelect();
    task->focusStage(nameId(c.stage));
    press(ovn::PAD_MENU_CIRCLE);
    ASSERT_TRUE(isDialogOpen(0));
    EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_1-3-1_dialog_mes_1"));
    dialog->setResult(c.button);
    dialog->setState(0);
    frame();
    if (c.currentKind == -1) {
      EXPECT_FALSE(task->isDecided());
      EXPECT_EQ(task->state(), 4);
      task->destroyNow();
      continue;
    }
    ASSERT_TRUE(runUntil([&] { return task->state() == 8; }));
    press(ovn::PAD_MENU_CIRCLE);
    NextSequenceInfo& info = handOver(task);
    const std::int32_t battle = info.indexOfKind(kSequenceActionPart);
    if (c.afterBattle) {
      EXPECT_EQ(info.current(), battle + 1) << c.stage;
    } else if (c.button == 1) {
      EXPECT_EQ(info.current(), 1) << c.stage;
    } else {
      EXPECT_EQ(info.current(), info.indexOfKind(c.currentKind)) << c.stage << " " << c.button;
    }
    task->destroyNow();
  }
}

TEST_F(StageSelectTaskTest, ReturnDialogLeavesToTheMainMenu) {
  loadPages({{"st001", "1", ""}});
  unlock({"st001"});
  record_.setLastSmallMapStage(nameId("st001"));
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  auto& ends = listen(1);
  StageSelectTask* task = openSelect();
  // The dialog's window posts its cursor on the same category.
  const auto dropCursorMessages = [&ends] {
    std::erase_if(ends, [](const message::messageData& m) {
      return m.code == D2aCommonFrexibleDialog::kCursorMessageCode;
    });
  };
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(dialog->messageId(), nameId("SYS_COMMON_return_mainmenu_dialog"));
  dialog->setResult(2);  // no
  dialog->setState(0);
  frame();
  deliver();
  dropCursorMessages();
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(task->reductionView()->viewState(), D2aStageSelectReduction::kShown);

  press(ovn::PAD_MENU_CROSS);
  dialog->setResult(1);
  dialog->setState(0);
  // The scene ends once the small map has played its "out".
  ASSERT_TRUE(runUntil([&] {
    deliver();
    dropCursorMessages();
    return !ends.empty();
  }));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(task->reductionView()->viewState(), D2aStageSelectReduction::kHidden);
  NextSequenceInfo& info = handOver(task);
  EXPECT_EQ(kinds(info), std::vector<std::int32_t>{kSequenceMainMenu});
  EXPECT_EQ(info.current(), 0);
  UserSlotData written;
  task->onWriteUserData(written);
  EXPECT_EQ(written.lastViewWasSmallMap(), 1);
  EXPECT_EQ(written.lastSmallMapStage(), nameId("st001"));
}

TEST_F(StageSelectTaskTest, MarksShowOnceAndFocusRequestIsTaken) {
  loadPages({{"st001", "1", ""}, {"st002", "1", ""}, {"st003", "2", ""}});
  unlock({"st001", "st002"});
  record_.recordStageResult(nameId("st001"), 1, 0, 1);
  record_.setStageValue(nameId("st001"), 1);
  record_.setFocusStageId(nameId("st003"));
  StageSelectTask* task = openSelect();
  const D2aStageSelectReduction* map = task->reductionView();
  // st001's clearing was celebrated, st002 revealed.
  EXPECT_EQ(map->effectIndex(), stageTreeRowOf(nameId("st001")));
  EXPECT_TRUE(map->isRevealed(stageTreeRowOf(nameId("st002"))));
  EXPECT_EQ(task->userData().stageValue(nameId("st001")), 2);
  EXPECT_EQ(task->userData().stageValue(nameId("st002")), 1);
  EXPECT_EQ(task->selectedStage(), nameId("st003"));
  EXPECT_EQ(task->page(), 2);
  EXPECT_FALSE(map->cursorPending());
  UserSlotData written;
  written.setFocusStageId(nameId("st003"));
  task->onWriteUserData(written);
  EXPECT_EQ(written.focusStageId(), 0u);
  EXPECT_EQ(written.stageValue(nameId("st002")), 1);
}

TEST_F(StageSelectTaskTest, TheSmallMapShowsTheMastersLocator) {
  loadPages({{"st001", "1", ""}});
  unlock({"st001"});
  StageSelectTask* task = openSelect();
  const D2aStageSelectReduction* map = task->reductionView();
  const d2a_obj_master_locator* locator = map->masterIcon();
  ASSERT_NE(locator, nullptr);
  EXPECT_TRUE(locator->task()->flags_ & ovn::D2aTask::kFlagDisplay);
}

}  // namespace
}  // namespace vask::test
