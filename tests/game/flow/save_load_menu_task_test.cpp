// The save and load page in the save/load menu task over the flow's task
// tree: which rows warn, the questions and their answers, the busy message
// that stays at least 2 s, the save's result read from its byte, the
// cursor's wrap and its start on the game task's last row, the title's load
// without a question, and the save prompt's question (none with the
// options block's autosave off).
#include "game/flow/save_load_menu_task.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/flow/option_save_load.h"
#include "game/menu/option/d2a_save_load_list.h"
#include "game/save/user_slot_data.h"
#include "game/save/user_options.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class SaveLoadPageTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    dialog_ = CommonFrexibleDialog::createInstance(&root_, 0);
    game_ = GameTask::createInstance(&root_);
    flow_ = &listen(1);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }

  // The menu of that kind with slot 1 empty, slots 2 and 3 used (3 under
  // another language) and the game in progress used.
  SaveLoadMenuTask* makeMenu(std::int32_t kind) {
    SaveLoadMenuTask* menu = SaveLoadMenuTask::createInstance(&root_, kind);
    UserSlotData current;
    current.setPlayTime(PlayTime{1, 0, 0.0f});
    menu->importSaveData(UserOptions(), current);
    UserSlotData used;
    used.setPlayTime(PlayTime{2, 30, 0.0f});
    menu->importSlot(1, used);
    used.setLanguageIndex(used.languageIndex() + 1);
    menu->importSlot(2, used);
    return menu;
  }
  // The page opened in its mode and taking keys.
  OptionSaveLoad* openPage(SaveLoadMenuTask* menu, std::int32_t hostKind, std::int32_t mode) {
    OptionSaveLoad* page = menu->createPage(hostKind);
    EXPECT_TRUE(runUntil([&] { return menu->hasFlags(ovn::TaskBase::kFlagActive) && page->hasFlags(ovn::TaskBase::kFlagActive); }));
    menu->changePage(mode);
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }));
    return page;
  }
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    pad.repeat = bits;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // The open dialog answered with button result (1 the first).
  void answer(std::int32_t result) {
    ASSERT_TRUE(isDialogOpen(0));
    dialog_->setResult(result);
    dialog_->setState(0);
    frame();
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }
  std::vector<std::int32_t> codes() const {
    std::vector<std::int32_t> out;
    for (const message::messageData& m : *flow_) {
      if (m.code == 23 || m.code == 29 || m.code == 44) out.push_back(m.code);
    }
    return out;
  }
  std::int32_t lastSlotOf(std::int32_t code) const {
    for (auto it = flow_->rbegin(); it != flow_->rend(); ++it) {
      if (it->code == code) return it->data.intsB.size() > 0 ? it->data.intsB.at(0) : -99;
    }
    return -99;
  }
  void sendSaveResult(bool withByte, std::uint8_t byte, bool withInt, std::int32_t value) {
    message::appendData data;
    if (withByte) data.bools.push(byte);
    if (withInt) data.intsA.push(value);
    message::sendMessage({1, OptionSaveLoad::kCodeSaveResult, 0}, 1, false, data);
  }

  SoundManager* sound_ = nullptr;
  CommonFrexibleDialog* dialog_ = nullptr;
  GameTask* game_ = nullptr;
  std::vector<message::messageData>* flow_ = nullptr;
};

TEST_F(SaveLoadPageTest, DecideWarnsOnTheRowsItCannotTakeAndAsksOnTheOthers) {
  struct Case {
    std::int32_t mode;
    std::int32_t row;
    const char* sound;
    std::int32_t dialog;
  } cases[] = {
      {52, 0, "SYS_WARN", OptionSaveLoad::kNoDialog},           // the game in progress
      {52, 1, "SYS_SELECT", OptionSaveLoad::kSaveQuestion},     // empty
      {52, 2, "SYS_SELECT", OptionSaveLoad::kOverwriteQuestion},
      {53, 1, "SYS_WARN", OptionSaveLoad::kNoDialog},           // empty
      {53, 0, "SYS_SELECT", OptionSaveLoad::kLoadQuestion},     // the game in progress has play time
      {53, 2, "SYS_SELECT", OptionSaveLoad::kLoadQuestion},
      {53, 3, "SYS_SELECT", OptionSaveLoad::kOtherLanguageQuestion},
  };
  SaveLoadMenuTask* menu = makeMenu(53);
  OptionSaveLoad* page = openPage(menu, OptionSaveLoad::kHostMenu, 53);
  for (const Case& c : cases) {
    if (c.mode == 52) page->setSaveMode(); else page->setLoadMode();
    page->setCursor(c.row);
    press(ovn::PAD_MENU_CIRCLE);
    EXPECT_EQ(lastSound(), c.sound) << c.mode << " row " << c.row;
    EXPECT_EQ(page->dialogKind(), c.dialog) << c.mode << " row " << c.row;
    EXPECT_EQ(isDialogOpen(0), c.dialog != 0);
    if (c.dialog != 0) {
      EXPECT_EQ(dialog_->messageId(), nameId(OptionSaveLoad::dialogText(c.dialog)));
      answer(2);  // the second button does nothing
      EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kNoDialog);
    }
  }
  EXPECT_EQ(codes(), std::vector<std::int32_t>{});
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  // A load from a menu: another language asks once more, then the page
  // closes and asks for slot 2 (row 3).
  page->setCursor(3);
  press(ovn::PAD_MENU_CIRCLE);
  answer(1);
  EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kLoadQuestion);
  answer(1);
  EXPECT_TRUE(page->isLoadChosen());
  ASSERT_TRUE(runUntil([&] { return !page->isActive(); }));
  deliver();
  EXPECT_EQ(codes(), std::vector<std::int32_t>{29});
  EXPECT_EQ(lastSlotOf(29), 2);
  EXPECT_EQ(game_->lastSaveSlot(), 3);
}

// The busy message stays 2 s even when the result comes at once; the
// result is the message's byte, its integer only when no byte came.
TEST_F(SaveLoadPageTest, TheBusyMessageStaysTwoSecondsThenTheResultOfTheByte) {
  struct Case {
    bool withByte;
    std::uint8_t byte;
    bool withInt;
    std::int32_t value;
    std::int32_t shows;
  } cases[] = {
      {true, 1, false, 0, OptionSaveLoad::kSaved},
      {true, 0, false, 0, OptionSaveLoad::kSaveFailed},
      {true, 0, true, 1, OptionSaveLoad::kSaveFailed},  // the byte holds
      {false, 0, true, 1, OptionSaveLoad::kSaved},
      {false, 0, false, 0, OptionSaveLoad::kSaveFailed},
  };
  SaveLoadMenuTask* menu = makeMenu(52);
  OptionSaveLoad* page = openPage(menu, OptionSaveLoad::kHostMenu, 52);
  EXPECT_FALSE(page->isLoadMode());
  for (const Case& c : cases) {
    flow_->clear();
    page->setCursor(1);
    press(ovn::PAD_MENU_CIRCLE);
    answer(1);
    ASSERT_EQ(page->dialogKind(), OptionSaveLoad::kBusy);
    EXPECT_EQ(dialog_->messageId(), nameId("SYS_MENU_0-2-1_dialog_mes_15"));
    deliver();
    EXPECT_EQ(codes(), (std::vector<std::int32_t>{44, 23}));
    EXPECT_EQ(lastSlotOf(23), 0);
    sendSaveResult(c.withByte, c.byte, c.withInt, c.value);
    deliver();
    for (int i = 0; i < 55; ++i) frame();  // 1.83 s
    EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kBusy);
    EXPECT_TRUE(isDialogOpen(0));
    // The view's close of the busy message ends it.
    ASSERT_TRUE(runUntil([&] { return page->dialogKind() != OptionSaveLoad::kBusy; }, 60));
    EXPECT_EQ(page->dialogKind(), c.shows);
    EXPECT_EQ(dialog_->messageId(), nameId(OptionSaveLoad::dialogText(c.shows)));
    EXPECT_FALSE(page->isInputReady());
    answer(1);
    EXPECT_TRUE(page->isInputReady());
    EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kNoDialog);
  }
  EXPECT_EQ(OptionSaveLoad::dialogText(OptionSaveLoad::kSaved), std::string("SYS_MENU_0-2-1_dialog_mes_13"));
  EXPECT_EQ(OptionSaveLoad::dialogText(OptionSaveLoad::kSaveFailed), std::string("SYS_MENU_0-2-1_dialog_mes_14"));
  // A result while no save was asked for is not taken.
  sendSaveResult(true, 1, false, 0);
  frame();
  EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kNoDialog);
}

// A save question answered yes saves only for a slot row: on the transfer row
// (11) or the game in progress there is no slot to ask the flow for.
TEST_F(SaveLoadPageTest, ASaveQuestionAnsweredOffTheSlotRowsSavesNothing) {
  SaveLoadMenuTask* menu = makeMenu(52);
  OptionSaveLoad* page = openPage(menu, OptionSaveLoad::kHostMenu, 52);
  for (const std::int32_t row : {OptionSaveLoad::kExtraRow, OptionSaveLoad::kCurrentRow}) {
    flow_->clear();
    page->setCursor(row);
    page->showDialog(OptionSaveLoad::kSaveQuestion);
    answer(1);
    deliver();
    EXPECT_NE(page->dialogKind(), OptionSaveLoad::kBusy) << row;
    EXPECT_EQ(codes(), std::vector<std::int32_t>{}) << row;
  }
  // A decide while a question is open is the dialog's: no load, no save.
  flow_->clear();
  page->setCursor(1);
  page->showDialog(OptionSaveLoad::kUploadQuestion);
  page->decide();
  deliver();
  EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kUploadQuestion);
  EXPECT_EQ(codes(), std::vector<std::int32_t>{});
  answer(0);
  // On slot 9's row the same answer saves into slot 9.
  flow_->clear();
  page->setCursor(OptionSaveLoad::kLastSlotRow);
  page->showDialog(OptionSaveLoad::kSaveQuestion);
  answer(1);
  deliver();
  EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kBusy);
  EXPECT_EQ(lastSlotOf(23), 9);
}

// Settled: no dialog, no transfer and no page change pending. A transfer
// keeps the page unsettled after its connecting notice has gone, until its
// result's dialog is answered; the page opening is not settled, closed
// after a chosen load it is.
TEST_F(SaveLoadPageTest, ThePageIsSettledOnlyWithNoDialogTransferOrPageChangePending) {
  SaveLoadMenuTask* menu = makeMenu(52);
  OptionSaveLoad* page = menu->createPage(OptionSaveLoad::kHostMenu);
  ASSERT_TRUE(runUntil([&] { return menu->hasFlags(ovn::TaskBase::kFlagActive) && page->hasFlags(ovn::TaskBase::kFlagActive); }));
  menu->changePage(52);
  frame();
  ASSERT_NE(page->state(), MenuPageBase::kStateActive);
  EXPECT_FALSE(page->isSettled());  // opening
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }));
  EXPECT_TRUE(page->isSettled());
  page->showDialog(OptionSaveLoad::kUploadQuestion);
  EXPECT_FALSE(page->isSettled());
  answer(1);
  ASSERT_TRUE(page->isWaitingTransfer());
  EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kNoDialog);
  EXPECT_FALSE(page->isSettled());
  answer(0);  // the connecting notice gone, the transfer still running
  EXPECT_FALSE(isDialogOpen(0));
  EXPECT_FALSE(page->isSettled());
  message::appendData result;
  result.intsA.push(1);
  message::sendMessage({1, OptionSaveLoad::kCodeTransferResult, 0}, 1, false, result);
  deliver();
  EXPECT_EQ(page->dialogKind(), OptionSaveLoad::kUploaded);
  EXPECT_FALSE(page->isSettled());
  answer(1);
  EXPECT_TRUE(page->isSettled());

  page->setLoadMode();
  page->setCursor(2);
  press(ovn::PAD_MENU_CIRCLE);
  answer(1);
  ASSERT_TRUE(page->isLoadChosen());
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateClosed; }));
  EXPECT_TRUE(page->isSettled());
}

TEST_F(SaveLoadPageTest, UpAndDownWrapBetweenTheGameInProgressAndSlotTen) {
  SaveLoadMenuTask* menu = makeMenu(53);
  OptionSaveLoad* page = openPage(menu, OptionSaveLoad::kHostMenu, 53);
  page->setCursor(10);
  press(ovn::PAD_LS_DOWN);
  EXPECT_EQ(page->getCursor(), 0);
  press(ovn::PAD_LS_UP);
  EXPECT_EQ(page->getCursor(), 10);
  press(ovn::PAD_LS_UP);
  EXPECT_EQ(page->getCursor(), 9);
}

// The page opens on the game task's last row, held to 0-10; in save mode
// row 0 becomes 1.
TEST_F(SaveLoadPageTest, ThePageOpensOnTheLastRowHeldToTheRows) {
  struct Case {
    std::int32_t last;
    std::int32_t mode;
    std::int32_t opensOn;
  } cases[] = {{7, 53, 7}, {15, 53, 10}, {-3, 53, 0}, {-3, 52, 1}, {0, 52, 1}};
  SaveLoadMenuTask* menu = makeMenu(53);
  OptionSaveLoad* page = openPage(menu, OptionSaveLoad::kHostMenu, 53);
  for (const Case& c : cases) {
    game_->setLastSaveSlot(c.last);
    EXPECT_GE(game_->lastSaveSlot(), 0);
    EXPECT_LE(game_->lastSaveSlot(), 10);
    menu->changePage(c.mode);
    ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }));
    EXPECT_EQ(page->getCursor(), c.opensOn) << c.last << " " << c.mode;
  }
}

// From the title a slot of the current language loads at once; cancel
// closes the whole menu.
TEST_F(SaveLoadPageTest, TheTitleLoadsWithoutAQuestionAndCancelClosesTheMenu) {
  SaveLoadMenuTask* menu = makeMenu(53);
  EXPECT_TRUE(menu->isDone());
  menu->createPage(OptionSaveLoad::kHostTitle);
  ASSERT_TRUE(runUntil([&] { return menu->hasFlags(ovn::TaskBase::kFlagActive); }));
  menu->openAutosaveNotice();
  EXPECT_FALSE(menu->isDone());
  OptionSaveLoad* page = menu->page51();
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }));
  EXPECT_TRUE(page->isLoadMode());
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([&] { return menu->isDone(); }));
  EXPECT_FALSE(menu->isLoadChosen());
  EXPECT_EQ(menu->currentPageId(), MenuTaskBase::kNoPage);
  EXPECT_EQ(codes(), std::vector<std::int32_t>{});

  menu->openAutosaveNotice();
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }));
  page->setCursor(2);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_FALSE(isDialogOpen(0));
  EXPECT_TRUE(menu->isLoadChosen());
  ASSERT_TRUE(runUntil([&] { return menu->isDone(); }));
  deliver();
  EXPECT_EQ(codes(), std::vector<std::int32_t>{29});
  EXPECT_EQ(lastSlotOf(29), 1);
  EXPECT_EQ(game_->lastSaveSlot(), 2);
}

// Autosave follows the options block's game option 5 (on in a new block)
// each time the save data are given; the game page's setting turns it too.
TEST_F(SaveLoadPageTest, TheSavePromptFollowsTheBlocksAutosaveAsksFirstAndShowsNothingWithItOff) {
  SaveLoadMenuTask* menu = makeMenu(52);
  ASSERT_TRUE(runUntil([&] { return menu->hasFlags(ovn::TaskBase::kFlagActive); }));
  EXPECT_TRUE(menu->autosave());
  UserOptions block;
  block.gameOption5 = 0;
  block.vibration = 1;
  UserSlotData current;
  current.setPlayTime(PlayTime{1, 0, 0.0f});
  menu->importSaveData(block, current);
  EXPECT_FALSE(menu->autosave());
  EXPECT_EQ(menu->settings().autosave, 0);
  EXPECT_EQ(menu->settings().vibration, 1);
  menu->openAutosaveNotice();
  EXPECT_TRUE(menu->isDone());
  EXPECT_FALSE(isDialogOpen(0));
  EXPECT_EQ(menu->page51(), nullptr);

  // No: the page goes and the menu is done.
  block.gameOption5 = 1;
  menu->importSaveData(block, current);
  EXPECT_TRUE(menu->autosave());
  menu->openAutosaveNotice();
  EXPECT_FALSE(menu->isDone());
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(dialog_->messageId(), nameId(SaveLoadMenuTask::kNoticeText));
  answer(2);
  EXPECT_TRUE(menu->isDone());
  EXPECT_EQ(menu->page51(), nullptr);

  // Yes: the page shows in save mode; cancel closes the menu.
  menu->openAutosaveNotice();
  answer(1);
  EXPECT_FALSE(menu->isDone());
  OptionSaveLoad* page = menu->page51();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }));
  EXPECT_FALSE(page->isLoadMode());
  EXPECT_EQ(page->hostKind(), OptionSaveLoad::kHostSavePrompt);
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([&] { return menu->isDone(); }));
  EXPECT_EQ(codes(), std::vector<std::int32_t>{});
}

// What a kept menu and page show: the menu's records, the page's and its
// base's, its rows, its view's, whether the common dialog is open (its
// view's phase is its own, kept from its last use) and the flow's
// requests.
std::string lookOf(const SaveLoadMenuTask& menu, OptionSaveLoad& page, const std::vector<message::messageData>& flow) {
  std::string out = "m" + std::to_string(menu.page()) + " d" + std::to_string(menu.isDone()) + " n" +
                    std::to_string(menu.isNoticePending()) + " a" + std::to_string(menu.autosave()) + " c" +
                    std::to_string(menu.currentPageId()) + "/" + std::to_string(menu.previousPageId()) + "/" +
                    std::to_string(menu.requestedPageId()) + " s" + std::to_string(menu.settings().autosave);
  out += " p" + std::to_string(page.state()) + " r" + std::to_string(page.isRunning()) + " l" + std::to_string(page.isLoadMode()) +
         " h" + std::to_string(page.hostKind()) + " k" + std::to_string(page.dialogKind()) + " i" +
         std::to_string(page.isInputReady()) + std::to_string(page.isLoadChosen()) + std::to_string(page.isWaitingTransfer()) +
         std::to_string(page.isLoadFinished()) + std::to_string(page.areSlotsSet()) + " b" + std::to_string(page.busyTime()) + " t" +
         std::to_string(page.transferResult()) + " u" + std::to_string(page.getCursor()) + "/" +
         std::to_string(page.defaultCursor()) + " g" + std::to_string(page.getPageId()) + " x" +
         std::to_string(page.nextPageId()) + "/" + std::to_string(page.previousPageId()) + " f" +
         std::to_string(page.isLeftByCancel()) + std::to_string(page.isLeftByDecide()) + std::to_string(page.isConfirmAccepted()) +
         std::to_string(page.isFadeOnClose()) + std::to_string(page.isTutorialWaiting()) + " e" +
         std::to_string(page.menuView().getCursor()) + std::to_string(page.isDecided());
  for (std::int32_t row = 0; row <= OptionSaveLoad::kExtraRow; ++row) {
    out += " " + std::to_string(page.profileAt(row).playHours) + ":" + std::to_string(page.profileAt(row).playMinutes);
  }
  const D2aSaveLoadList* view = page.view();
  out += " v" + std::to_string(view->state()) + " " + std::to_string(view->row()) + " " + std::to_string(view->iconIndex()) +
         std::to_string(view->iconsPending()) + " " + std::to_string(view->icons().count());
  out += " o" + std::to_string(isDialogOpen(0)) + " q";
  for (const message::messageData& m : flow) {
    out += std::to_string(m.code) + (m.data.intsB.size() > 0 ? ":" + std::to_string(m.data.intsB.at(0)) : "") + ",";
  }
  return out;
}

// A kept menu given back as new (resetToLoaded) with any mode, host and
// record plays frame for frame as a new menu of those does: a save with
// its busy wait and result, a transfer that fails, a load and the page's
// close, each away from a new menu's records.
TEST_F(SaveLoadPageTest, AKeptMenuResetPlaysAsANewOne) {
  struct Case {
    std::int32_t mode;
    std::int32_t host;
    bool played;
  } cases[] = {
      {52, OptionSaveLoad::kHostMenu, true},
      {53, OptionSaveLoad::kHostTitle, false},
      {53, OptionSaveLoad::kHostMenu, true},
      {52, OptionSaveLoad::kHostSavePrompt, false},
  };
  const auto fresh = [&] {
    SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
    EXPECT_TRUE(runUntil([&] { return menu->hasFlags(ovn::TaskBase::kFlagActive) && menu->page51() &&
                                      menu->page51()->hasFlags(ovn::TaskBase::kFlagActive); }));
    flow_->clear();
    return lookOf(*menu, *menu->page51(), *flow_);
  };
  const auto use = [&](const Case& c) {
    SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
    std::vector<std::string> looks;
    const auto step = [&](std::uint64_t keys) {
      if (keys) {
        press(keys);
      } else {
        frame();
      }
      deliver();
      looks.push_back(lookOf(*menu, *menu->page51(), *flow_));
    };
    const auto answerIfOpen = [&](std::int32_t result) {
      if (!isDialogOpen(0)) return;
      dialog_->setResult(result);
      dialog_->setState(0);
      step(0);
    };
    game_->setLastSaveSlot(2);
    UserSlotData current;
    if (c.played) current.setPlayTime(PlayTime{1, 0, 0.0f});
    menu->importSaveData(UserOptions(), current);
    UserSlotData used;
    used.setPlayTime(PlayTime{2, 30, 0.0f});
    menu->importSlot(1, used);
    OptionSaveLoad* page = menu->createPage(c.host);
    menu->changePage(c.mode);
    for (int n = 0; n < 5; ++n) step(0);
    EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
    step(ovn::PAD_LS_DOWN);
    step(ovn::PAD_MENU_CIRCLE);  // row 3: empty
    step(ovn::PAD_LS_UP);
    step(ovn::PAD_MENU_CIRCLE);  // row 2: used
    answerIfOpen(1);
    sendSaveResult(true, 1, false, 0);
    for (int n = 0; n < 70; ++n) step(0);
    answerIfOpen(1);
    if (page->isActive() && page->dialogKind() == OptionSaveLoad::kNoDialog) {
      page->showDialog(OptionSaveLoad::kDownloadQuestion);
      answerIfOpen(1);
      message::appendData result;
      result.intsA.push(3);
      message::sendMessage({1, OptionSaveLoad::kCodeTransferResult, 0}, 1, false, result);
      step(0);
      answerIfOpen(1);
      step(ovn::PAD_MENU_CROSS);
    }
    for (int n = 0; n < 20; ++n) step(0);
    EXPECT_FALSE(page->isRunning());
    EXPECT_FALSE(isDialogOpen(0));
    return looks;
  };

  // Each case's fresh look and play on a new menu.
  std::vector<std::string> fresh0;
  std::vector<std::vector<std::string>> firsts;
  for (const Case& c : cases) {
    SaveLoadMenuTask* menu = SaveLoadMenuTask::createInstance(&root_, c.mode);
    ASSERT_NE(menu, nullptr);
    menu->createPage(c.host);
    fresh0.push_back(fresh());
    firsts.push_back(use(c));
    EXPECT_NE(lookOf(*menu, *menu->page51(), *flow_), fresh0.back()) << c.mode << " " << c.host;
    menu->destroyNow();
    frame();
  }
  EXPECT_NE(firsts[0], firsts[1]);
  EXPECT_NE(firsts[2], firsts[3]);

  // One menu kept through them all, given back as new for each.
  SaveLoadMenuTask* menu = SaveLoadMenuTask::createInstance(&root_, 53);
  OptionSaveLoad* page = menu->createPage(OptionSaveLoad::kHostMenu);
  fresh();
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    ASSERT_TRUE(menu->resetToLoaded(c.mode, c.host)) << n;
    ASSERT_EQ(menu->page51(), page);
    EXPECT_EQ(fresh(), fresh0[n]) << n;
    EXPECT_EQ(use(c), firsts[n]) << n;
  }
  // A second reset right after the first changes nothing more.
  ASSERT_TRUE(menu->resetToLoaded(52, OptionSaveLoad::kHostMenu));
  const std::string once = lookOf(*menu, *page, *flow_);
  ASSERT_TRUE(menu->resetToLoaded(52, OptionSaveLoad::kHostMenu));
  EXPECT_EQ(lookOf(*menu, *page, *flow_), once);
  // A page that runs is not given back.
  menu->changePage(52);
  frame();
  EXPECT_FALSE(page->resetToLoaded(OptionSaveLoad::kHostMenu));
  EXPECT_FALSE(menu->resetToLoaded(53, OptionSaveLoad::kHostMenu));
  EXPECT_TRUE(page->isRunning());
  EXPECT_EQ(menu->page(), 52);
}

}  // namespace
}  // namespace vask::test
