// The menu framework and the main menu: a page's states (cancel without a
// target, the confirm dialog's answers, leaving the level), page changes at
// the next execute and waiting for a running fade, the save/load aliases,
// then the main menu: its top page's entries and quit dialog, the page it
// comes back to, the tutorials it has seen and where the story leads.
#include "game/flow/menu_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/root_task.h"
#include "engine/core/localisation.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/event/runtime/event_manager.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/flow/action_part_task.h"
#include "game/flow/flow_services.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_another_battle.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_main.h"
#include "game/flow/sequence_param.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/stage_set_writer.h"

namespace vask::test {
namespace {

using NextSequenceInfo = GameSequenceController::NextSequenceInfo;

class TestPage final : public MenuPageBase {
public:
  TestPage(ovn::TaskBase* parent, std::int32_t id, std::int32_t next) : MenuPageBase(parent, "TestPage", 0), next_(next) {
    pageId_ = id;
  }
  std::int32_t getNextPage() override { return next_; }
  bool needsConfirmOnCancel() override { return confirm; }
  void leave(std::int32_t id) { nextPageId_ = id; }

  bool confirm = false;

private:
  std::int32_t next_;
};

class TestMenu final : public MenuTaskBase {
public:
  explicit TestMenu(ovn::TaskBase* parent) : MenuTaskBase(parent, -1) {}
  TestPage* add(std::int32_t id, std::int32_t next) {
    auto* page = new ("TestPage") TestPage(this, id, next);
    addPage(page);
    return page;
  }
};

class MenuTaskTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    frame();
    pad.pressed = 0;
  }
  // Runs page to its active state.
  void activate(MenuTaskBase& menu, std::int32_t id) {
    menu.changePage(id);
    ASSERT_TRUE(runUntil([&] { return menu.currentPageState() == MenuPageBase::kStateActive; }));
  }
  CommonFrexibleDialog* dialog() {
    return CommonFrexibleDialog::getInstance(0);
  }
  void answer(std::int32_t result) {
    dialog()->setResult(result);
    dialog()->setState(0);
  }
};

TEST_F(MenuTaskTest, CancelWithoutTargetOnlyMarksThePage) {
  auto* menu = new ("TestMenu") TestMenu(&root_);
  TestPage* page = menu->add(20, -1);
  activate(*menu, 20);
  press(ovn::PAD_MENU_CROSS);
  EXPECT_TRUE(page->isLeftByCancel());
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  EXPECT_EQ(menu->currentPageId(), 20);
}

std::vector<std::string> actorCalls;

// The actors stand still while a menu loads and run again once it is ready
// (or ends before that); the menu's end resets the actors' stage state.
TEST_F(MenuTaskTest, ActorsStandStillWhileTheMenuLoads) {
  // Static: a menu left by a failed step still reaches the services when
  // the fixture destroys it.
  static FlowServices services;
  services = FlowServices();
  services.setActorContainersEnabled = [](bool enabled) { actorCalls.emplace_back(enabled ? "run" : "stop"); };
  services.resetActorStage = [] { actorCalls.emplace_back("reset"); };
  setFlowServices(&services);
  for (const bool ready : {true, false}) {
    actorCalls.clear();
    auto* menu = new ("TestMenu") TestMenu(&root_);
    EXPECT_EQ(actorCalls, std::vector<std::string>{"stop"});
    if (ready) {
      ASSERT_TRUE(runUntil([&] { return menu->readyState() == 3; }));
    }
    menu->destroyNow();
    EXPECT_EQ(actorCalls, (std::vector<std::string>{"stop", "run", "reset"})) << ready;
  }
}

// A menu that ends while a stage runs (a pause menu mid-battle) leaves the
// actors' stage state and the pause task to the stage sequence.
TEST_F(MenuTaskTest, AMenuEndingDuringAStageLeavesTheActorsAndThePause) {
  static FlowServices services;
  services = FlowServices();
  services.resetActorStage = [] { actorCalls.emplace_back("reset"); };
  setFlowServices(&services);
  ovn::RootTask::create();
  ActionPartTask* stage = ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
  ASSERT_NE(stage, nullptr);
  PauseTask* pause = PauseTask::createInstance(stage);
  ASSERT_NE(pause, nullptr);
  actorCalls.clear();
  (new ("TestMenu") TestMenu(stage))->destroyNow();
  EXPECT_TRUE(actorCalls.empty());
  EXPECT_EQ(PauseTask::getInstance(), pause);

  stage->destroyNow();
  EXPECT_EQ(PauseTask::getInstance(), nullptr);
  actorCalls.clear();
  (new ("TestMenu") TestMenu(&root_))->destroyNow();
  EXPECT_EQ(actorCalls, std::vector<std::string>{"reset"});
  ovn::RootTask::getInstance()->destroyNow();
}

TEST_F(MenuTaskTest, SaveLoadAliasesAndRequestsOutsideTheIds) {
  auto* menu = new ("TestMenu") TestMenu(&root_);
  TestPage* saveLoad = menu->add(51, -1);
  EXPECT_TRUE(menu->hasPage(53));
  EXPECT_EQ(menu->findPage(52), saveLoad);
  menu->changePage(52);
  EXPECT_EQ(menu->currentPageId(), 51);
  EXPECT_TRUE(saveLoad->isRunning());
  menu->changePage(30);  // no such page: nothing changes
  EXPECT_EQ(menu->currentPageId(), 51);
  menu->requestPage(78);
  EXPECT_EQ(menu->requestedPageId(), -1);
  menu->requestPage(77);
  EXPECT_EQ(menu->requestedPageId(), 77);
}

// The confirm dialog (filled once the text database exists): 0 and 2
// return to the page, 1 leaves it by cancel.
TEST_F(MenuTaskTest, ConfirmDialogAnswers) {
  auto* menu = new ("TestMenu") TestMenu(&root_);
  TestPage* page = menu->add(20, 21);
  menu->add(21, -1);
  page->confirm = true;
  activate(*menu, 20);
  dialog();
  for (std::int32_t result : {0, 2}) {
    press(ovn::PAD_MENU_CROSS);
    ASSERT_EQ(page->state(), MenuPageBase::kStateConfirm) << result;
    answer(result);
    frame();
    EXPECT_EQ(page->state(), MenuPageBase::kStateActive) << result;
    EXPECT_FALSE(page->isLeftByCancel());
  }
  press(ovn::PAD_MENU_CROSS);
  answer(1);
  frame();
  EXPECT_TRUE(page->isConfirmAccepted());
  EXPECT_TRUE(page->isLeftByCancel());
  EXPECT_EQ(page->nextPageId(), 21);
}

// A page that leaves requests its target when it has closed; the menu
// changes pages at the start of its next execute (not in the swap phase),
// and the next page waits in state 0 while a fade runs.
TEST_F(MenuTaskTest, PagesChangeInTheNextExecuteAndWaitForFades) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  auto* menu = new ("TestMenu") TestMenu(&root_);
  TestPage* first = menu->add(20, -1);
  TestPage* second = menu->add(21, -1);
  activate(*menu, 20);
  first->leave(21);
  frame();  // closing
  frame();  // closed: requests 21
  EXPECT_EQ(first->state(), MenuPageBase::kStateClosed);
  EXPECT_EQ(menu->requestedPageId(), 21);
  EXPECT_EQ(menu->currentPageId(), 20);
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  fades->startFade(1, false, black, 1.0f, false);
  ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseSwap, 0.0f);
  EXPECT_EQ(menu->currentPageId(), 20);
  EXPECT_FALSE(first->isDead());
  frame();
  EXPECT_EQ(menu->currentPageId(), 21);
  EXPECT_EQ(menu->previousPageId(), 20);
  EXPECT_EQ(second->previousPageId(), 20);
  frame();
  EXPECT_EQ(second->state(), MenuPageBase::kStateWaitOpen);
  // The fade moves in its post-execute step.
  for (int i = 0; i < 60 && second->state() != MenuPageBase::kStateActive; ++i) {
    EXPECT_TRUE(ovn::ColorFadeTask::isAnyFading() || second->state() != MenuPageBase::kStateWaitOpen);
    fades->postExecute(1.0f / 30.0f);
    frame();
  }
  EXPECT_EQ(second->state(), MenuPageBase::kStateActive);
}

// A page that covers the screen as it closes leaves channel 1 idle but
// black; the page opening after it uncovers it before it takes input.
TEST_F(MenuTaskTest, APageOpeningAfterACoveringCloseUncoversTheScreen) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  auto* menu = new ("TestMenu") TestMenu(&root_);
  TestPage* first = menu->add(20, -1);
  TestPage* second = menu->add(21, -1);
  activate(*menu, 20);
  first->setFadeOnClose(true);
  first->leave(21);
  for (int i = 0; i < 60 && second->state() != MenuPageBase::kStateOpening; ++i) {
    fades->postExecute(1.0f / 30.0f);
    frame();
  }
  ASSERT_EQ(second->state(), MenuPageBase::kStateOpening);
  EXPECT_TRUE(fades->isUncovering(1));
  for (int i = 0; i < 60 && second->state() != MenuPageBase::kStateActive; ++i) {
    fades->postExecute(1.0f / 30.0f);
    frame();
  }
  EXPECT_EQ(second->state(), MenuPageBase::kStateActive);
  EXPECT_EQ(fades->channel(1).cover, 0.0f);
}

// A menu that ends hides the help bar with its texts: the scene after it
// (a story scene, which opens the bar for its key help) shows no stale
// message of the menu's last page.
TEST_F(MenuTaskTest, AMenuThatEndsLeavesTheHelpBarHiddenWithoutItsTexts) {
  D2AScrollInfo* help = D2AScrollInfo::createInstance(&root_);
  auto* menu = new ("TestMenu") TestMenu(&root_);
  menu->add(20, -1);
  activate(*menu, 20);
  help->setAllPartsVisible(true);
  help->setMessageText(ovn::SimpleStringWide(u"Enter the master's name"));
  ASSERT_FALSE(help->message().empty());
  menu->destroyNow();
  EXPECT_FALSE(help->areAllPartsVisible());
  EXPECT_TRUE(help->message().empty());
  EXPECT_TRUE(help->isKeyHelpEmpty());
}

TEST_F(MenuTaskTest, LeavingTheLevelFlipsTheBackgroundAndClearsThePage) {
  BackgroundTask* background = BackgroundTask::create(&root_);
  auto* menu = new ("TestMenu") TestMenu(&root_);
  TestPage* page = menu->add(20, -2);
  activate(*menu, 20);
  const std::int32_t front = background->front();
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateClosed; }));
  EXPECT_NE(background->front(), front);
  frame();
  EXPECT_EQ(menu->currentPageId(), -1);
}

class MainMenuTest : public MenuTaskTest {
protected:
  void TearDown() override {
    root_.destroyChildren();
    registerUserDataHooks(UserDataHooks{}, nullptr);
    StageSelect::destroyInstance();
    CostumeManager::destroyInstance();
    MenuTaskTest::TearDown();
  }
  MainMenuSequence* mainMenu(std::int32_t page = 1) {
    MainMenuSequence* sequence = MainMenuSequence::createInstance(&root_, page, 0, 0);
    sequence->onApplyUserData(options_, record_);
    sequence->onLaunched();
    return sequence;
  }
  MenuMain* topPage() { return static_cast<MenuMain*>(MenuTask::getInstance()->findPage(1)); }
  void runToTop() {
    ASSERT_TRUE(runUntil([&] { return topPage() && topPage()->state() == MenuPageBase::kStateActive; }));
  }
  UserOptions options_;
  UserSlotData record_;
};

TEST_F(MainMenuTest, TopPageEntriesFollowTheRecord) {
  record_.setFlagAt(1, 1);  // multiplayer only
  MainMenuSequence* sequence = mainMenu();
  runToTop();
  MenuMain* top = topPage();
  EXPECT_EQ(top->getCursor(), 0);
  EXPECT_FALSE(top->isItemEnabled(1));
  EXPECT_TRUE(top->isItemEnabled(2));
  EXPECT_FALSE(top->isItemEnabled(3));
  EXPECT_TRUE(top->isMaleMaster());
  EXPECT_EQ(std::string(top->masterPicture()), "ui_mainmenu_chara_story_ch301_00_00.dds");
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(top->getCursor(), 2);  // the disabled entry is passed over
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(top->getCursor(), 4);
  press(ovn::PAD_KEY_UP);
  press(ovn::PAD_KEY_UP);
  EXPECT_EQ(top->getCursor(), 0);
  EXPECT_EQ(sequence->nextCode(), MainMenuSequence::kCodeTitle);
}

// Cancel asks first; only the first button leads to the title.
TEST_F(MainMenuTest, CancelAsksBeforeTheTitle) {
  auto& ends = listen(1);
  MainMenuSequence* sequence = mainMenu();
  runToTop();
  dialog();
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(dialog()->messageId(), nameId("SYS_MENU_0-5_dialog_mes_0"));
  answer(2);
  frame();
  EXPECT_EQ(topPage()->state(), MenuPageBase::kStateActive);
  press(ovn::PAD_MENU_CROSS);
  answer(1);
  ASSERT_TRUE(runUntil([&] { return !ends.empty() || (deliver(), false); }));
  NextSequenceInfo info;
  sequence->selectNext(info);
  ASSERT_EQ(info.count(), 1);
  EXPECT_EQ(info.at(0)->kind(), kSequenceTitle);
}

TEST_F(MainMenuTest, ReturningFromOptionsPutsTheCursorOnTheFifthEntry) {
  mainMenu();
  runToTop();
  MenuTask* menu = MenuTask::getInstance();
  auto* options = new ("TestPage") TestPage(menu, 40, -1);
  menu->addPage(options);
  topPage()->setNextPageId(-1);
  menu->requestPage(40);
  ASSERT_TRUE(runUntil([&] { return options->state() == MenuPageBase::kStateActive; }));
  EXPECT_EQ(menu->findPage(1), nullptr);  // the top page went with the change
  options->leave(1);
  frame();  // closing: the top page is made again, from page 40
  ASSERT_NE(topPage(), nullptr);
  runToTop();
  EXPECT_EQ(topPage()->getCursor(), 4);
}

// The root distributes the swap phase over the whole tree, so the page
// change (the old page killed, the next made and started) is the menu
// task's execute's, on the tree's thread: with the swap phase on the two
// distribution threads (meant for the TSan build as well) the old page
// lives through the swap of the frame it asked in and is dead after the
// next execute, round after round.
TEST_F(MainMenuTest, PageChangesWriteNoPageInTheDistributedSwap) {
  struct DistThreads {
    DistThreads() { ovn::startTaskDistThreads(); }
    ~DistThreads() { ovn::releaseTaskDistThreads(); }
  } threads;
  root_.setParallelMask(1u << ovn::TaskBase::kPhaseSwap);
  mainMenu();
  auto distributedFrame = [&] {
    frame();
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseSwap, 0.0f);
  };
  // The old page, asked to leave for next: alive after the swap, dead once
  // the menu task has executed.
  auto change = [&](MenuPageBase* old, std::int32_t next) {
    MenuTask* menu = MenuTask::getInstance();
    old->setNextPageId(-1);
    menu->requestPage(next);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseSwap, 0.0f);
    EXPECT_FALSE(old->isDead());
    EXPECT_EQ(menu->findPage(old->getPageId()), old);
    distributedFrame();
    EXPECT_TRUE(old->isDead());
    EXPECT_EQ(menu->findPage(old->getPageId()), nullptr);
  };
  ASSERT_TRUE(runUntil([&] { return topPage() && topPage()->state() == MenuPageBase::kStateActive; }));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    MenuTask* menu = MenuTask::getInstance();
    auto* options = new ("TestPage") TestPage(menu, 40, -1);
    menu->addPage(options);
    change(topPage(), 40);
    ASSERT_TRUE(runUntil([&] {
      distributedFrame();
      return options->state() == MenuPageBase::kStateActive;
    }));
    menu->preparePage(1);  // the top page, made again
    change(options, 1);
    ASSERT_TRUE(runUntil([&] {
      distributedFrame();
      return topPage() && topPage()->state() == MenuPageBase::kStateActive;
    }));
  }
}

TEST_F(MainMenuTest, SeenTutorialsAreKeptOnce) {
  MainMenuSequence* sequence = mainMenu();
  for (int i = 0; i < 2; ++i) {
    message::postMessageFloatLocal({2048, GameSequenceBase::kCodeTutorialClosed, 0}, 69);
    deliver();
  }
  EXPECT_EQ(sequence->doneTutorials().count(), 1u);
  EXPECT_TRUE(sequence->isTutorialDone(69));
}

// Story: the first play queues the opening stages and then the stage
// select; later plays go to the stage select, or resume a chain.
TEST_F(MainMenuTest, StoryQueuesTheOpeningStagesOnTheFirstPlay) {
  loadStages({{"st000", "", "", "", "b0", "", ""}, {"st001", "", "", "", "b1", "", ""}});
  record_.setProfileRegistered(true);
  auto& ends = listen(1);
  MainMenuSequence* sequence = mainMenu();
  runToTop();
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(topPage()->view()->buttonState(0), MainMenuController::kStateDecided);
  ASSERT_TRUE(runUntil([&] { return !ends.empty() || (deliver(), false); }));
  EXPECT_EQ(sequence->nextCode(), MainMenuSequence::kCodeStory);
  NextSequenceInfo info;
  sequence->selectNext(info);
  std::vector<std::int32_t> kinds;
  for (std::int32_t i = 0; i < info.count(); ++i) kinds.push_back(info.at(i)->kind());
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{kSequenceMainMenu, kSequenceActionPart, kSequenceActionPart,
                                               kSequenceStageSelect}));
  EXPECT_TRUE(static_cast<const StageSelectSequenceParam*>(info.at(3))->flag);
  endTasks();

  record_.setFlagAt(4, 1);
  sequence = mainMenu();
  sequence->setNextCode(MainMenuSequence::kCodeStory);
  NextSequenceInfo later;
  sequence->selectNext(later);
  ASSERT_EQ(later.count(), 1);
  EXPECT_EQ(later.at(0)->kind(), kSequenceStageSelect);
}

// An event replay queues the list's scenes between the gallery and the
// gallery reopened on that event; an unknown list queues none.
TEST_F(MainMenuTest, EventReplayQueuesTheListBetweenGalleryPages) {
  loadEvents({{"ev_gallery", {"a", "b"}}});
  MainMenuSequence* sequence = mainMenu();
  sequence->setNextEventName("ev_gallery");
  sequence->setNextEventValue(3);
  sequence->setNextCode(MainMenuSequence::kCodeEventReplay);
  NextSequenceInfo info;
  sequence->selectNext(info);
  std::vector<std::int32_t> kinds;
  for (std::int32_t i = 0; i < info.count(); ++i) kinds.push_back(info.at(i)->kind());
  ASSERT_EQ(kinds, (std::vector<std::int32_t>{kSequenceMainMenu, kSequenceEvent, kSequenceEvent, kSequenceMainMenu}));
  const auto* first = static_cast<const MainMenuSequenceParam*>(info.at(0));
  const auto* back = static_cast<const MainMenuSequenceParam*>(info.at(3));
  EXPECT_EQ(first->page, 9);
  EXPECT_EQ(first->argument, 0);
  EXPECT_EQ(back->page, 9);
  EXPECT_EQ(back->argument, 3);
  EXPECT_STREQ(static_cast<const EventSequenceParam*>(info.at(1))->setName.c_str(), "a");
  EXPECT_EQ(info.current(), 0);

  sequence->setNextEventName("ev_missing");
  NextSequenceInfo none;
  sequence->selectNext(none);
  EXPECT_EQ(none.count(), 2);

  // A name longer than the sequence holds is cut to 63 bytes, terminated.
  const std::string longName(100, 'e');
  sequence->setNextEventName(longName.c_str());
  EXPECT_EQ(std::string(sequence->nextEventName()), longName.substr(0, MainMenuSequence::kEventNameSize - 1));
  sequence->setNextEventName(nullptr);
  EXPECT_STREQ(sequence->nextEventName(), "");
}

TEST_F(MainMenuTest, StoryWithoutProfileAsksForOne) {
  EXPECT_EQ(MenuMain::storyTarget(true), 2);
  EXPECT_EQ(MenuMain::storyTarget(false), 6);
  for (std::int32_t page : {6, 7}) EXPECT_TRUE(MenuTask::canCreatePage(page)) << page;
}

// Previous save data grant the slot each of the four characters' bonus
// costume it lacks, once: the top page then shows the notice; a slot that
// owns all four shows none. The heroes' costumes reach the event manager.
TEST_F(MainMenuTest, PreviousSaveDataGrantsTheMissingBonusCostumesOnce) {
  CostumeManager* costumes = CostumeManager::createInstance();
  for (std::int32_t chara : MainMenuSequence::kBonusCharas) {
    CostumeEntry entry;
    std::snprintf(entry.idText, sizeof entry.idText, "bonus_%d", chara);
    std::snprintf(entry.unlockKind, sizeof entry.unlockKind, "TARVISDATA");
    costumes->addEntry(chara, entry);
  }
  const std::uint32_t bonus16 = nameId("bonus_16");
  EventManager* events = EventManager::createInstance(&root_);
  GameTask* game = GameTask::createInstance(&root_);
  record_.setHeroCostume(21, 3);
  for (std::int32_t owned : {3, 4}) {
    SCOPED_TRACE(owned);
    for (std::int32_t i = 0; i < owned; ++i) {
      const std::int32_t chara = MainMenuSequence::kBonusCharas[i];
      record_.setHeroItemFlag(chara, nameId(("bonus_" + std::to_string(chara)).c_str()));
    }
    game->setPreviousSaveData(true);
    MainMenuSequence* sequence = mainMenu();
    EXPECT_FALSE(game->hasPreviousSaveData());
    EXPECT_TRUE(record_.heroItemFlag(16, bonus16));
    EXPECT_EQ(sequence->isBenefitsPending(), owned == 3);
    dialog();
    runToTop();
    EXPECT_EQ(isDialogOpen(0) && dialog()->messageId() == nameId("SYS_COMMON_benefits_prev_savedata"), owned == 3);
    EXPECT_FALSE(sequence->isBenefitsPending());
    EXPECT_EQ(events->getEventFlag(21), 3);
    sequence->destroyNow();
    closeAllDialogs();
  }
}

TEST_F(MainMenuTest, PreviousSaveDataWaitsForTheCostumeTable) {
  GameTask* game = GameTask::createInstance(&root_);
  game->setPreviousSaveData(true);
  MainMenuSequence* sequence = mainMenu();
  EXPECT_TRUE(game->hasPreviousSaveData());
  EXPECT_FALSE(sequence->isBenefitsPending());
  sequence->destroyNow();
}

// The copy the pages work on: the another-battle stages (stage-select rows
// whose stage has no lookup index) with the slot's marks, the options and
// a summary per slot; writing back keeps the entries the pages saw, the
// profile and the options.
TEST_F(MainMenuTest, TheCopyHoldsAnotherBattleOptionsAndSlotSummaries) {
  std::vector<ovn::test::DbRecord> rows;
  std::vector<ovn::test::DbRecord> selectRows;
  for (const auto& [name, page] : std::vector<std::pair<std::string, std::string>>{
           {"st001", "1"}, {"ex001", ""}, {"ex002", ""}, {"ex003", ""}}) {
    rows.push_back(ovn::test::DbRecord(StageList::kRecordSize).text(0, name).text(8, page).text(40, name + "_b"));
    selectRows.push_back(ovn::test::DbRecord(StageSelect::kRecordSize).text(0, name));
  }
  addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                            {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, rows)});
  ASSERT_TRUE(load(*StageList::createInstance()));
  addRecordFile(StageSelect::kPath, {ovn::test::dbRecordTable("StageSelectStruct", StageSelect::kRecordSize,
                                                              {0, 8, 24, 32, 40, 48, 56, 64, 72}, selectRows)});
  ASSERT_TRUE(load(*StageSelect::createInstance()));
  UserDataHooks hooks;
  hooks.stageIndex = &stageIndexHook;
  registerUserDataHooks(hooks, nullptr);
  record_.unlockStage(nameId("ex001"));  // new
  record_.unlockStage(nameId("ex002"));
  record_.markStageSeen(nameId("ex002"));
  record_.setStageValue(nameId("ex002"), 2);
  record_.selectHero(7);
  record_.setHeroCostume(7, 2);
  options_.startPointDialog = 0;
  MainMenuSequence* sequence = mainMenu();
  MenuUserDataCache& data = sequence->getMenuData();
  ASSERT_EQ(data.anotherBattle.count(), 3u);
  EXPECT_EQ(data.anotherBattle[0].id, nameId("ex001"));
  EXPECT_EQ(data.anotherBattle[0].unlockState, 1);
  EXPECT_EQ(data.anotherBattle[1].unlockState, 2);
  EXPECT_EQ(data.anotherBattle[1].value, 2);
  EXPECT_EQ(data.anotherBattle[2].unlockState, 0);
  EXPECT_EQ(data.newAnotherBattleCount(), 1);
  EXPECT_EQ(data.options.startPointDialog, 0);
  EXPECT_EQ(data.profile.heroId, 7);
  EXPECT_EQ(data.profile.costume, 2);
  UserSlotData other;
  other.setFirstName(u"Ada");
  sequence->onApplySlot(3, other);
  sequence->onApplySlot(10, other);  // no such slot
  EXPECT_EQ(std::u16string(data.slots[3].firstName), u"Ada");
  // The another-battle page saw the new entry; an options page changed one.
  data.anotherBattle[0].unlockState = 2;
  data.options.startPointDialog = 1;
  data.profileRegistered = true;
  sequence->onWriteUserData(record_);
  UserOptions written;
  written.startPointDialog = 0;
  sequence->onWriteOptions(written);
  EXPECT_FALSE(record_.isStageNew(nameId("ex001")));
  EXPECT_TRUE(record_.isProfileRegistered());
  EXPECT_EQ(written.startPointDialog, 1);
}

// A stage map that records what the another-battle page asks of it.
struct RecordedStageMap final : MenuStageMap {
  static inline RecordedStageMap* last = nullptr;
  RecordedStageMap() { last = this; }
  ~RecordedStageMap() override { last = last == this ? nullptr : last; }
  void setCenter(const float c[2]) override { center[0] = c[0], center[1] = c[1]; }
  void setStage(const StageData* s) override { loaded = s, changed = nullptr; }
  void changeStage(const StageData* s) override { changed = s; }
  void setActive(bool a) override { active = a; }
  bool isActive() const override { return active; }
  void update(float) override { ++updates; }
  void draw(float) override { ++draws; }
  float center[2] = {-1.0f, -1.0f};
  const StageData* loaded = nullptr;
  const StageData* changed = nullptr;
  bool active = true;
  int updates = 0;
  int draws = 0;
};

// The another-battle page, from the top page's entry: a story stage and a
// stage the stage list lacks are not listed, a stage without stage data is
// listed disabled; a locked stage cannot be chosen; choosing an unlocked one
// waits for the press, marks it seen and ends the menu with code 6 on its
// stage (found by id: the table's rows and the list's positions differ),
// and the battle's way back opens page 3 on the same cursor.
TEST_F(MainMenuTest, AnotherBattleListsTheExtraStagesAndStartsTheChosenOne) {
  std::vector<ovn::test::DbRecord> rows;
  for (const auto& [name, page] : std::vector<std::pair<std::string, std::string>>{
           {"st001", "1"}, {"ex001", ""}, {"ex002", ""}, {"ex003", ""}}) {
    rows.push_back(ovn::test::DbRecord(StageList::kRecordSize).text(0, name).text(8, page).text(40, name + "_b"));
  }
  std::vector<ovn::test::DbRecord> selectRows;
  for (const char* name : {"st001", "ex001", "ex009", "ex002", "ex003"}) {
    selectRows.push_back(ovn::test::DbRecord(StageSelect::kRecordSize).text(0, name));
  }
  addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                            {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, rows)});
  ASSERT_TRUE(load(*StageList::createInstance()));
  addRecordFile(StageSelect::kPath, {ovn::test::dbRecordTable("StageSelectStruct", StageSelect::kRecordSize,
                                                              {0, 8, 24, 32, 40, 48, 56, 64, 72}, selectRows)});
  ASSERT_TRUE(load(*StageSelect::createInstance()));
  // ex003 has no stage data.
  for (const char* set : {"ex001_b", "ex002_b"}) {
    addFile(ovn::test::stageSetPath(set).c_str(), ovn::test::writeStageSetFile(set, {{20, 5}, {3, 7}, {25, 9}}));
  }
  addFile(Set::kStagePath, ovn::test::writeStageList({"ex001_b", "ex002_b"}));
  ASSERT_TRUE(load(*Set::createInstance()));
  for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name.c_str(), file.bytes);
  UserDataHooks hooks;
  hooks.stageIndex = &stageIndexHook;
  registerUserDataHooks(hooks, nullptr);
  record_.setFlagAt(5, 1);
  record_.unlockStage(nameId("ex002"));  // new; ex001 stays locked
  record_.unlockStage(nameId("ex003"));
  static FlowServices services;
  services = FlowServices();
  services.makeAnotherBattleMap = []() -> MenuStageMap* { return new RecordedStageMap(); };
  setFlowServices(&services);
  ovn::TextTagHelper::createInstance();
  ovn::TextDatabaseSystem::createInstance();  // the current entry shows with one
  MainMenuSequence* sequence = mainMenu();
  for (AnotherBattleEntry& entry : sequence->getMenuData().anotherBattle) {
    if (entry.id == nameId("ex002")) entry.bestRank = 2;  // cleared
  }
  runToTop();
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_MENU_CIRCLE);
  MenuAnotherBattle* page = nullptr;
  ASSERT_TRUE(runUntil([&] {
    page = MenuAnotherBattle::getInstance();
    return page && page->state() == MenuPageBase::kStateActive;
  }));
  // The clear mark's tag is registered once loaded, and a cleared title
  // carries it; the map of a locked stage is loaded but not shown.
  ASSERT_NE(ovn::TextTagHelper::instance()->findTag(MenuAnotherBattle::kClearTagName), nullptr);
  EXPECT_EQ(std::u16string(page->listItems()[1].text.c_str()).rfind(u"<clear_icon>", 0), 0u);
  EXPECT_NE(std::u16string(page->listItems()[0].text.c_str()).rfind(u"<clear_icon>", 0), 0u);
  RecordedStageMap* map = RecordedStageMap::last;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(page->minimap(), map);
  EXPECT_NE(map->loaded, nullptr);
  EXPECT_FALSE(map->active);
  EXPECT_GT(map->updates, 0);
  press(ovn::PAD_KEY_DOWN);  // onto the unlocked ex002: its map comes in
  EXPECT_TRUE(map->active);
  EXPECT_NE(map->changed, nullptr);
  EXPECT_NE(map->changed, map->loaded);
  press(ovn::PAD_KEY_UP);
  EXPECT_FALSE(map->active);
  ASSERT_EQ(page->listItems().count(), 3u);
  EXPECT_EQ(page->listedRecordAt(1).key.nameId, nameId("ex002"));
  EXPECT_EQ(page->listedRecordAt(3).key.nameId, 0u);
  const std::vector<std::uint8_t> enabled = {0, 1, 0};
  const std::vector<std::uint8_t> fresh = {0, 1, 0};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(page->listItems()[i].isEnabled, enabled[i]) << i;
    EXPECT_EQ(page->listItems()[i].isNew, fresh[i]) << i;
  }
  EXPECT_EQ(page->findEntry(nameId("ex009")).unlockState, 0);
  EXPECT_EQ(page->findEntry(0).bestRank, -1);
  press(ovn::PAD_MENU_CIRCLE);  // locked
  EXPECT_FALSE(page->isDecided());
  auto& ends = listen(1);
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_TRUE(page->isDecided());
  ASSERT_TRUE(runUntil([&] { return !ends.empty() || (deliver(), false); }));
  EXPECT_EQ(sequence->nextCode(), MainMenuSequence::kCodeAnotherBattle);
  EXPECT_EQ(sequence->nextStageId(), nameId("ex002"));
  const MenuUserDataCache& data = sequence->getMenuData();
  EXPECT_EQ(data.anotherBattleCursor, 1);
  EXPECT_EQ(data.anotherBattle[1].unlockState, 2);
  NextSequenceInfo info;
  sequence->selectNext(info);
  // The chain's first step (where a retired battle goes back to) keeps the
  // cursor too.
  ASSERT_GE(info.count(), 2);
  const auto* first = static_cast<const MainMenuSequenceParam*>(info.at(0));
  EXPECT_EQ(first->page, 3);
  EXPECT_EQ(first->argument, 1);
  sequence->destroyNow();
  // Back from the battle on page 3 with the cursor.
  MainMenuSequence* back = MainMenuSequence::createInstance(&root_, 3, 1, 0);
  back->onApplyUserData(options_, record_);
  back->onLaunched();
  ASSERT_TRUE(runUntil([&] {
    page = MenuAnotherBattle::getInstance();
    return page && page->state() == MenuPageBase::kStateActive;
  }));
  EXPECT_EQ(page->getCursor(), 1);
  EXPECT_TRUE(RecordedStageMap::last->active);  // the unlocked stage under the cursor
  back->destroyNow();
  runUntil([] { return MenuAnotherBattle::getInstance() == nullptr; });
  // The page's tag went with it.
  EXPECT_EQ(ovn::TextTagHelper::instance()->findTag(MenuAnotherBattle::kClearTagName), nullptr);
  ovn::TextTagHelper::destroyInstance();
  ovn::TextDatabaseSystem::destroyInstance();
  setFlowServices(nullptr);
  Set::destroyInstance();
  StageList::destroyInstance();
}

// A record written under another language shows the default names; writing
// the copy back keeps the names the player gave (the copy never held them).
TEST_F(MainMenuTest, TheNamesAreWrittenBackOnlyWhenTheCopyHeldTheStoredOnes) {
  const std::int32_t language = ovn::getLanguageIndex();
  for (const bool sameLanguage : {true, false}) {
    record_ = UserSlotData{};
    record_.setFirstName(u"Ada");
    record_.setSecondName(u"Lovelace");
    record_.setLanguageIndex(sameLanguage ? language : (language + 1) % ovn::kLanguageCount);
    MainMenuSequence* sequence = mainMenu();
    MenuProfileSummary& profile = sequence->getMenuData().profile;
    if (sameLanguage) {
      EXPECT_EQ(std::u16string(profile.firstName), u"Ada");
      std::copy_n(u"Bea", 4, profile.firstName);  // the profile page renamed the master
    }
    sequence->onWriteUserData(record_);
    sequence->destroyNow();
    record_.setLanguageIndex(language);
    EXPECT_EQ(std::u16string(record_.firstName()), sameLanguage ? u"Bea" : u"Ada") << sameLanguage;
    EXPECT_EQ(std::u16string(record_.secondName()), u"Lovelace") << sameLanguage;
  }
}

// The top page's view: the buttons get their atlas cells, the cursor's
// state 5 and the others' 3, a disabled one 10 that the cursor passes over;
// the another-battle badge counts the new stages, the gallery's the new
// entries of all its kinds; a move while the key is held makes the entry
// wait for the key's release before it enters.
TEST_F(MainMenuTest, TheViewShowsStatesPicturesBadgesAndDefersEntriesWhileHeld) {
  record_.setFlagAt(5, 1);  // another battle
  record_.setFlagAt(0, 1);  // gallery
  loadGallery({"ev_a", "ev_b"}, {100});
  MainMenuSequence* sequence = mainMenu();
  sequence->getMenuData().anotherBattle.push(AnotherBattleEntry{1, 1, 0});
  sequence->getMenuData().anotherBattle.push(AnotherBattleEntry{2, 2, 0});
  MenuUserData& gallery = sequence->getMenuData().gallery;
  gallery.galleryA.clear();
  gallery.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_a"), 1, true, true});
  gallery.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_b"), 2, true, false});
  gallery.galleryC.clear();
  gallery.galleryC.push(MenuUserData::StateEntry{100, UnlockFlag{1}});
  runToTop();
  MenuMain* top = topPage();
  MainMenu* view = top->view();
  ASSERT_NE(view, nullptr);
  const std::vector<std::int32_t> shown = {5, 3, 10, 3, 3};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(view->buttonState(i), shown[i]) << i;
  EXPECT_TRUE(view->picture(4).bound);
  EXPECT_FLOAT_EQ(view->picture(4).v0, 0.25f);
  EXPECT_FLOAT_EQ(view->picture(3).u1, 1.0f);
  EXPECT_EQ(view->badge(1), 1);
  EXPECT_EQ(view->badge(2), MainMenu::kNoBadge);
  EXPECT_EQ(view->badge(3), 2);  // a new story event and a new encyclopedia term
  EXPECT_EQ(view->headerText(), MainMenu::kHeaderText);
  EXPECT_STREQ(view->masterPicture(), "ui_mainmenu_chara_story_ch301_00_00.dds");

  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  pad.held = ovn::PAD_KEY_DOWN;
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(top->getCursor(), 1);
  EXPECT_EQ(view->entryState(1), 0);  // the first move enters at once
  EXPECT_EQ(view->entryState(0), 2);
  press(ovn::PAD_KEY_DOWN);  // still held: cursor on 3, its entry waits
  EXPECT_EQ(top->getCursor(), 3);
  EXPECT_EQ(view->buttonState(2), 10);
  EXPECT_EQ(view->entryState(3), -1);
  pad.held = 0;
  frame();
  EXPECT_EQ(view->entryState(3), 0);
}

}  // namespace
}  // namespace vask::test
