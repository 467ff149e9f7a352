// The multiplayer room sequence over a plain task tree: the network kind's
// dialog and its cancel, the top page's quick match with the disconnect
// notice, a failed quick search back to the top page, the monitor's sign-out
// path and the hand-over to the network battle.
#include "game/flow/network_room_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/system_services.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"
#include "game/database/game_rule_db.h"
#include "tests/support/matching_stub.h"
#include "tests/support/room_packet_writer.h"
#include "tests/support/text_database_writer.h"
#include "game/ui/d2a_common_frexible_dialog.h"
#include "engine/text/text_database_system.h"

namespace vask::test {
namespace {

using NextSequenceInfo = GameSequenceController::NextSequenceInfo;

// Fixture that plays the part of the player and the network: tests launch the room task under
// root_, write pad bits or dialog results straight into the input and dialog objects, and run
// frames until the task reaches the state they wait for.
class NetworkRoomTaskTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    jux::userservice::QdrSystem::createInstance();
    dialog_ = CommonFrexibleDialog::createInstance(&root_, 0);
    net_ = NetTask::create(&root_);
    // The creator is set through a static call, so it is not tied to net_. TearDown sets it back
    // to null so that it does not carry over into the next test.
    NetTask::setOnlineGameCreator([](NetTask* parent) { MultiGameTask::createInstance(parent); });
    SetUpTexts();
  }
  // The tasks under root_ go first, while the text database, matching, user service and controller
  // they may use still exist. dialog_ and net_ were created under root_, so neither may be used
  // after destroyChildren.
  void TearDown() override {
    NetTask::setOnlineGameCreator(nullptr);
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    NetMatching::destroyInstance();
    room_.reset();
    jux::userservice::QdrSystem::destroyInstance();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  // The bits are set for exactly one frame on the slot of the current pad. Clearing them
  // afterwards keeps the frames of a following runUntil from seeing the same press again.
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    frame();
    pad.pressed = 0;
  }
  // Only writes the result and the state; no frame runs here, so a caller has to call frame()
  // before the task can react. The tests use 0 for cancel and count the choices from 1.
  void answer(std::int32_t result) {
    dialog_->setResult(result);
    dialog_->setState(0);
  }
  void SetUpTexts() {
    ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{"SYS_COMMON_net_internet", u"Internet"}, {"SYS_COMMON_net_local", u"Local"},
         {"SYS_COMMON_net_mode_select", u"Which network?"}, {"SYS_MENU_DIALOG_BUTTON_DECISION", u"OK"}});
    // A failed ASSERT returns only from this helper, but as a fatal failure within SetUp it also
    // makes gtest skip the test body; TearDown still runs.
    ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  }
  NetworkRoomTask* launch() {
    NetworkRoomTask* task = NetworkRoomTask::createInstance(&root_);
    task->onLaunched();
    return task;
  }
  // The kind dialog answered with the internet, the session over a room of
  // one member that is up: the top page is shown in state 3.
  NetworkRoomTask* toTopMenu() {
    room_.emplace(0, 0, std::initializer_list<std::int32_t>{0});
    NetworkRoomTask* task = launch();
    // EXPECT is used throughout this helper because ASSERT needs a function returning void. A
    // failure here therefore does not stop the helper or the calling test.
    EXPECT_TRUE(runUntil([] { return isDialogOpen(0); }));
    answer(2);  // the internet, the second of the two kinds
    frame();
    EXPECT_EQ(task->phase(), 2);
    // The room comes up only after the task has reached phase 2, so the sequence goes through its
    // wait for the connection.
    room_->setConnected(true);
    EXPECT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomTopMenu; }));
    NetworkMenuTask* menu = NetworkMenuTask::getInstance();
    // The task's state alone is not enough: the page must also be current and active before a test
    // sends it a key press.
    EXPECT_TRUE(runUntil([&] {
      return menu->currentPageId() == NetworkMenuTask::kTopPage && menu->currentPageState() == MenuPageBase::kStateActive;
    }));
    return task;
  }

  CommonFrexibleDialog* dialog_ = nullptr;
  NetTask* net_ = nullptr;
  // Empty until a test needs a room, since tests differ in the members they want; the two that
  // only answer the kind dialog never fill it.
  std::optional<ovn::test::MatchingStub> room_;
};

TEST_F(NetworkRoomTaskTest, KindThreeOffersTheLocalNetworkAndTheInternetAndItsCancelLeavesForTheMainMenuAsHost) {
  auto& ends = listen(1);
  // Starts as false so that the true found after selectNext proves that leaving sets the flag.
  net_->setHostFlag(false);
  NetworkRoomTask* task = launch();
  EXPECT_EQ(task->networkKind(), 3);
  EXPECT_EQ(task->phase(), 0);
  ASSERT_TRUE(runUntil([] { return isDialogOpen(0); }));
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_mode_select"));
  ASSERT_NE(dialog_->getView(), nullptr);
  EXPECT_EQ(dialog_->getView()->columnCount(), 2);
  EXPECT_EQ(task->phase(), 1);
  answer(0);
  frame();
  frame();
  deliver();
  EXPECT_TRUE(task->leaveToMainMenu());
  EXPECT_EQ(task->phase(), 4);
  // Exactly one message with code 6 may arrive although two frames ran after the cancel; other
  // codes on the channel are ignored.
  ASSERT_EQ(std::count_if(ends.begin(), ends.end(), [](const message::messageData& m) { return m.code == 6; }), 1);
  NextSequenceInfo info;
  task->selectNext(info);
  ASSERT_EQ(info.count(), 1);
  EXPECT_EQ(info.at(0)->kind(), kSequenceMainMenu);
  EXPECT_TRUE(net_->hostFlag());
}

TEST_F(NetworkRoomTaskTest, TheLocalNetworkIsTheFirstKindAndStartsASessionOfItsOwn) {
  NetworkRoomTask* task = launch();
  ASSERT_TRUE(runUntil([] { return isDialogOpen(0); }));
  answer(1);
  frame();
  EXPECT_EQ(task->online(), 0);
  EXPECT_EQ(task->phase(), 2);
  // The answer is taken in the first frame, which sets the kind and phase 2; the session's mode is
  // checked only after one more.
  frame();
  EXPECT_EQ(net_->mode(), NetTask::kModeLan);
}

TEST_F(NetworkRoomTaskTest, TheInternetStartsTheSessionAndTheTopPageTakesInputOnlyInTheTopStates) {
  NetworkRoomTask* task = toTopMenu();
  EXPECT_EQ(net_->mode(), NetTask::kModeSteam);
  ASSERT_NE(MultiGameTask::getInstance(), nullptr);
  EXPECT_NE(NetMatching::getInstance(), nullptr);
  EXPECT_TRUE(task->isInputAllowed(NetworkMenuTask::kTopPage));
  EXPECT_FALSE(isDialogOpen(0));  // the connecting message closed
}

TEST_F(NetworkRoomTaskTest, AQuickMatchAfterALostMemberShowsTheDisconnectNoticeFirst) {
  NetworkRoomTask* task = toTopMenu();
  // Set only once the top page is up, so that it is the quick match entry that finds the notice
  // pending.
  net_->setDisconnectNotice(true);
  press(ovn::PAD_MENU_CIRCLE);  // the first entry: quick match
  ASSERT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomNoticeThenTop; }));
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_notice_disconnect"));
  // Showing the notice uses the flag up, so one lost member gives one notice.
  EXPECT_FALSE(net_->disconnectNotice());
  EXPECT_FALSE(task->isInputAllowed(NetworkMenuTask::kTopPage));
  answer(1);
  frame();
  // Answering the notice continues straight into the quick match with no second key press; the
  // same dialog now holds the matching message.
  EXPECT_TRUE(net_->quickMatch());
  EXPECT_FALSE(net_->hostFlag());
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_matching"));
  ASSERT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomSessionStarted; }));
  EXPECT_TRUE(MultiGameTask::getInstance()->roomChosen);
  EXPECT_EQ(NetMatching::getInstance()->ownRecord().version, NetworkRoomTask::kRecordVersion);
}

TEST_F(NetworkRoomTaskTest, MakingACustomRoomAsksForTheRulePresetThenStartsTheMatchingAsHost) {
  NetworkRoomTask* task = toTopMenu();
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_MENU_CIRCLE);  // the second entry: custom match
  ASSERT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomCustomMenu; }));
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_type_select"));
  answer(1);  // make a room
  // The rule question reuses dialog 0 and the task stays in kRoomCustomMenu, so only the message
  // id tells the two questions apart.
  frame();
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_multirule_dialog_mes"));
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomCustomMenu);
  answer(1);
  ASSERT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomSessionStarted; }));
  // The reverse of a quick match, which leaves the host flag false and the quick match flag true.
  EXPECT_TRUE(net_->hostFlag());
  EXPECT_FALSE(net_->quickMatch());
}

TEST_F(NetworkRoomTaskTest, ABlockedQuickSearchShowsItsNoticeThenTheTopPageWithTheErrorWordCleared) {
  NetworkRoomTask* task = toTopMenu();
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomSessionStarted; }));
  room_->start(false);
  // The error is raised only once the search is waiting, as this is the state whose error handling
  // is tested.
  ASSERT_TRUE(runUntil([&] { return task->state() == NetworkRoomTask::kRoomQuickWait; }));
  room_->raiseError(0x100 | 0x20);
  frame();
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomNoticeClosePage);
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_COMMON_net_blocked_join"));
  // The request to leave is made as soon as the notice opens, before the player answers it.
  EXPECT_TRUE(NetMatching::getInstance()->leaveRequest());
  EXPECT_EQ(room_->errorFlags(), 0x120u);  // only 0x40000 is cleared when taken
  answer(1);
  frame();
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomResetToTop);
  frame();
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomTopMenu);
  // The bits 0x120 stayed set while the notice was up and are gone once kRoomResetToTop has led
  // back to the top page, so the next search does not start with the old error.
  EXPECT_EQ(room_->errorFlags(), 0u);
  EXPECT_EQ(NetworkMenuTask::getInstance()->currentPageId(), NetworkMenuTask::kTopPage);
}

TEST_F(NetworkRoomTaskTest, OfflineHoldsUntilTheMonitorsNoticeEndsThenShutsTheSessionDown) {
  NetworkRoomTask* task = toTopMenu();
  NetMonitorTask* monitor = NetMonitorTask::getInstance();
  ASSERT_NE(monitor, nullptr);
  // The monitor's notice is up while its message dialog task lives, that
  // is while the system message box shows it.
  ovn::MsgDialog::createInstance();
  ASSERT_NE(MsgDialogTask::createWithText(&root_, u"offline", 0, 0), nullptr);
  monitor->setUnavailable(NetMonitorTask::kOffline);
  // Several frames rather than one, to show that the task stays in kRoomDisconnected with the
  // session still in phase 2 while the notice is up.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(task->state(), NetworkRoomTask::kRoomDisconnected);
  EXPECT_EQ(task->phase(), 2);
  // The box closes (the frame loop's dialog pump, which this tree lacks).
  while (!ovn::MsgDialog::getInstance()->isClosed()) ovn::MsgDialog::getInstance()->update();
  // Records a state only when it differs from the last one, so a state held for many frames
  // appears once. The push comes before the phase check, so the state at the moment phase 0 is
  // reached is included too.
  std::vector<std::int32_t> states;
  ASSERT_TRUE(runUntil([&] {
    if (states.empty() || states.back() != task->state()) states.push_back(task->state());
    return task->phase() == 0;
  }));
  EXPECT_EQ(states, (std::vector<std::int32_t>{NetworkRoomTask::kRoomDisconnected, NetworkRoomTask::kRoomShutdown,
                                               NetworkRoomTask::kRoomWaitShutdown}));
  EXPECT_EQ(NetMatching::getInstance(), nullptr);
  // This test created the message box itself and TearDown does not destroy it.
  ovn::MsgDialog::destroyInstance();
}

TEST_F(NetworkRoomTaskTest, AGuestHandsTheBattleTimeLimitZeroAndTheRoomUnitFollowsTheBattle) {
  addRecordFile(GameRuleDB::kPath, {ovn::test::dbRecordTable("stageData", 64, {0, 8, 16, 24, 32, 40, 48, 56},
                                                             {ovn::test::DbRecord(64).text(0, "st100"),
                                                              ovn::test::DbRecord(64).text(0, "st101")})});
  // The rule database has to be loaded before launch, because the stage count checked below comes
  // from its two records.
  ASSERT_TRUE(load(*GameRuleDB::createInstance()));
  room_.emplace(1, 0, std::initializer_list<std::int32_t>{0, 1});
  NetworkRoomTask* task = launch();
  EXPECT_EQ(task->stageNameCount(), 2);
  // No dialog is answered and no frame runs in this test: the matching object, the player's own
  // record and the room packet are set up by hand, and selectNext is called directly on them.
  NetMatching* match = NetMatching::createInstance();
  match->ownRecord().heroIndex = 3;
  match->ownRecord().onlineCostume = 2;
  const std::vector<std::uint8_t> room = ovn::test::writeRoomPacket({8, 1, 0, 600, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, false);
  ASSERT_TRUE(match->receiveRoom(room.data(), static_cast<std::uint32_t>(room.size())));
  NextSequenceInfo info;
  task->selectNext(info);
  // The battle sits between two kSequenceMultiPlay entries, so the sequence passes through the
  // room unit before it and returns there afterwards.
  ASSERT_EQ(info.count(), 3);
  EXPECT_EQ(info.at(0)->kind(), kSequenceMultiPlay);
  EXPECT_EQ(info.at(2)->kind(), kSequenceMultiPlay);
  ASSERT_EQ(info.at(1)->kind(), kSequenceNetworkActionPart);
  // The cast relies on the ASSERT on the entry's kind just above, which ends the test if the entry
  // is of another type.
  const auto* battle = static_cast<const NetworkActionPartSequenceParam*>(info.at(1));
  // Counting from 0, the second of the two loaded stages has index 1, which gives st101 and not
  // st100.
  EXPECT_STREQ(battle->stageName.c_str(), "st101");
  // The rule stage is its own set: the battle loads it by the same name.
  EXPECT_STREQ(battle->setName.c_str(), "st101");
  // Hero index 3 from the own record is turned into a character kind by heroKindAt, while costume
  // 2 is passed on unchanged.
  EXPECT_EQ(battle->characterKind, NetTask::heroKindAt(3));
  EXPECT_EQ(battle->costume, 2);
  EXPECT_EQ(battle->secondValue, 0);  // the guest's time limit
  GameRuleDB::destroyInstance();
}

}  // namespace
}  // namespace vask::test
