// The system commands of a stage's flow (clear, game over, the result
// screen, the requests without effect) and of the game-wide switches
// (pauses, stop, fast forward, live stream, vibration, voice effects), as
// the stage's prepared events run them.
#include "game/event/command/event_command_system_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/input/controller.h"
#include "game/event/command/event_command_system_switches.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace event_command_system_flow_test {

constexpr float kDt = 0.25f;
// Keeps "ev_sys" running after its other commands are done. Without it the task could end and
// state() would have no command left to read.
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";
// Global because the service that counts here is a lambda without captures; SetUp puts it back to
// 0 for each test.
std::int32_t gStageResets = 0;

// Runs one event through the stage's own preparation instead of loading it directly, because some
// commands depend on the stage flag and on the EventSystem sub-task.
class SystemFlowTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    services_.resetActorsForStage = [] { ++gStageResets; };
    setEventSubTaskServices(&services_);
    gStageResets = 0;
  }
  void TearDown() override {
    // Withdrawn before the base teardown, as services_ is a member of the fixture.
    setEventSubTaskServices(nullptr);
    EventRuntimeTest::TearDown();
  }
  // The stage's events (stage flag flag) with "ev_sys" running body, its
  // sub-tasks started, after one frame.
  void play(const std::string& body, std::uint8_t flag = 0) {
    // prepareStage loads over several frames, so up to 20 frames of 0 s are run until the result
    // is 1; no event time passes meanwhile. The sub-task has to be started before the event, whose
    // commands work through it. The frame at the end means the commands have run once on return.
    addEvent("ev_sys", body);
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("ev_sys.luac"));
    manager_->prepareStage(nullptr, {}, events, flag);
    for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
    ASSERT_EQ(invoker_->listLoadResult(), 1);
    ASSERT_NE(EventSystem::getInstance(), nullptr);
    EventSystem::getInstance()->startNow();
    ASSERT_TRUE(invoker_->startEvent("ev_sys", 0, false, 0));
    frame(kDt);
  }
  static std::string at(int id) { return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", 0, 0) "; }
  EventCommandBase* command(std::uint32_t i) const { return task("ev_sys") ? task("ev_sys")->commandAt(i) : nullptr; }
  // -99 stands for a command that is gone, so a comparison with a real state fails instead of
  // reading through null.
  std::int32_t state(std::uint32_t i) const { return command(i) ? command(i)->state_ : -99; }

  EventSubTaskServices services_;
};

TEST_F(SystemFlowTest, GameOverKindsPostTheirCodesOnTheStageMask) {
  // Four commands lead to four posts under three codes, one each of 1 and 3 and two of 0, so two
  // of the kinds share a code. The negative kind is accepted like the others and also finishes.
  play("system_stageGameOver(0)" + at(1) + "system_stageGameOver(1)" + at(2) + "system_stageGameOver(2)" + at(3) +
       "system_stageGameOver(-7)" + at(4) + kHold);
  frame(kDt);
  struct Case {
    std::int32_t code;
    std::size_t count;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{0, 2}}) {
    const std::vector<message::messageData> posted = seen(c.code);
    // The count is asserted before the first element is read, so a missing post ends the test
    // here.
    ASSERT_EQ(posted.size(), c.count) << c.code;
    EXPECT_EQ(posted[0].category, 1);
    if (c.code == 1) {
      EXPECT_EQ(posted[0].data.intsB.size(), 1u);
      EXPECT_EQ(posted[0].data.intsB.at(0), 2);
      EXPECT_EQ(posted[0].data.intsA.size(), 0u);
    } else {
      EXPECT_EQ(posted[0].data.intsB.size(), 0u);
    }
  }
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
}

TEST_F(SystemFlowTest, StageClearResetsTheActorsPostsSixAndNeverCompletes) {
  // No hold command is needed: the stage clear itself never finishes and so keeps the event
  // active.
  play("system_stageClear()" + at(1) + "system_returnSupportHero()" + at(2) +
       "system_startMission('m') system_abortMission('m') system_startSubMission(3) system_endSubMission(3) "
       "system_changeStage('st002') system_changeSequence('seq') system_sendMissionKey(4) "
       "system_setPauseMissionTimer(true) system_startStageClearEffect('fx')");
  for (int i = 0; i < 8; ++i) frame(kDt);
  // Nine frames have run with the command still running, so a count of 1 shows that the reset
  // belongs to its start and not to its update.
  EXPECT_EQ(gStageResets, 1);
  const std::vector<message::messageData> cleared = seen(EventSystem::kCodeStageClear);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].category, 1);
  ASSERT_EQ(cleared[0].data.intsA.size(), 1u);
  EXPECT_EQ(cleared[0].data.intsA.at(0), 0);
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
  EXPECT_TRUE(task("ev_sys")->isActive());
  EXPECT_TRUE(ovn::test::hasErrorNotice(EventCommandSystem_ReturnHero::kNotice));
  // The requests without effect keep their values and are done.
  ASSERT_EQ(task("ev_sys")->commandCount(), 11u);
  // Command 0 is the stage clear and 1 the support hero, so the nine requests have indices 2 to
  // 10: the stage change is 6 and the mission key 8.
  EXPECT_STREQ(static_cast<EventCommandSystem_ChangeStage*>(command(6))->value_.c_str(), "st002");
  EXPECT_EQ(static_cast<EventCommandSystem_SendMissionKey*>(command(8))->value_, 4);
  for (std::uint32_t i = 1; i < 11; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
  EXPECT_EQ(command(10)->getCommandKind(), EventCommandSystem_StartStageClearEffect::kKind);
}

TEST_F(SystemFlowTest, PlayResultAsksForTheResultAndWaitsForTheStageFlag) {
  // The stage flag is left at 0, so the command keeps waiting however many frames run.
  play("system_playResult()" + at(1) + "test_pushCommand(0, 0, 0, 0, 0)");
  for (int i = 0; i < 4; ++i) frame(kDt);
  ASSERT_EQ(seen(EventCommandSystem_playResult::kCodeResult).size(), 1u);
  EXPECT_EQ(seen(EventCommandSystem_playResult::kCodeResult)[0].category, 32);
  // Not skippable, so the skip request below cannot pass it and neither the command nor the event
  // ends.
  EXPECT_FALSE(command(0)->skippable_);
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
  // A skip of the event stops at it.
  task("ev_sys")->pushRequestSkip(true);
  for (int i = 0; i < 4; ++i) frame(kDt);
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
  EXPECT_TRUE(task("ev_sys")->isActive());
}

TEST_F(SystemFlowTest, PlayResultWithTheStageFlagSetPostsNothingAndIsDone) {
  // The 1 is the stage flag given to prepareStage. It is already set when the command starts, so
  // there is nothing to ask for or wait on.
  play("system_playResult()" + at(1) + kHold, 1);
  frame(kDt);
  EXPECT_TRUE(seen(EventCommandSystem_playResult::kCodeResult).empty());
  EXPECT_EQ(state(0), EventCommandBase::kStateFinalized);
}

// Adds the objects the switches act on. The pause task hangs under a root tree of its own, the
// vibration and game tasks under the fixture's root_.
class SystemSwitchTest : public SystemFlowTest {
protected:
  void SetUp() override {
    SystemFlowTest::SetUp();
    ovn::Controller::create();
    tree_ = ovn::RootTask::create();
    ASSERT_NE(tree_, nullptr);
    pause_ = PauseTask::createInstance(tree_);
    ASSERT_NE(pause_, nullptr);
    vibration_ = VibrationControlTask::createInstance(&root_);
    ASSERT_NE(vibration_, nullptr);
    game_ = GameTask::createInstance(&root_);
    ASSERT_NE(game_, nullptr);
  }
  // The events end first, while the pause task and the controller they may use still exist. The
  // tree is then looked up again, not taken from tree_, and destroyed only if there still is one.
  void TearDown() override {
    SystemFlowTest::TearDown();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
  }
  ovn::RootTask* tree_ = nullptr;
  PauseTask* pause_ = nullptr;
  VibrationControlTask* vibration_ = nullptr;
  GameTask* game_ = nullptr;
};

TEST_F(SystemSwitchTest, PauseStopFastForwardAndLiveStreamActOnceAtTheirStart) {
  // Sets a neighbouring bit beforehand, to show that the live stream switch changes only its own.
  game_->setHoldBit(3);
  // The last two commands, with ids 5 and 6, start at 1 s. The two frames run before the first
  // checks reach only 0.5 s, so pause and stream are then still requested.
  play("system_RequestPause(32, true)" + at(1) + "system_setEnableFastForward(true)" + at(2) +
       "system_setEnableLiveStream(true)" + at(3) + "system_stopGame()" + at(4) +
       "system_RequestPause(32, false) EventCommandBase_SetCommonParameter(5, 1, 0) system_setEnableLiveStream(false) "
       "EventCommandBase_SetCommonParameter(6, 1, 0)" + kHold);
  frame(kDt);
  EXPECT_TRUE(pause_->isPauseRequested(32));
  EXPECT_FALSE(pause_->isResumeRequested(32));
  const std::vector<message::messageData> fast = seen(EventCommandSystem_SetEnableFastForward_Imple::kCodeFastForward);
  ASSERT_EQ(fast.size(), 1u);
  EXPECT_EQ(fast[0].category, 32);
  ASSERT_EQ(fast[0].data.bools.size(), 1u);
  EXPECT_EQ(fast[0].data.bools.at(0), 1);
  // Bit 3 was there before and the live stream adds bit 0: 8 + 1 = 9. After the release the mask
  // must be 8 again, not 0.
  EXPECT_EQ(game_->getHoldMask(), (1u << 3) | 1u);
  ASSERT_EQ(seen(EventCommandSystem_StopGame::kCodeStop).size(), 1u);
  EXPECT_EQ(seen(EventCommandSystem_StopGame::kCodeStop)[0].category, 1);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;

  // Released one second later.
  for (int i = 0; i < 4; ++i) frame(kDt);
  EXPECT_TRUE(pause_->isResumeRequested(32));
  EXPECT_EQ(game_->getHoldMask(), 1u << 3);
}

TEST_F(SystemSwitchTest, VibrationStartsOnTheCurrentPadAndStopsEveryPad) {
  ASSERT_NE(ovn::Controller::getInstance(), nullptr);
  // One character on each side of the limit: 64 is refused and 63 is the longest name accepted.
  const std::string longName(64, 'v');
  const std::string fitting(63, 'w');
  play("system_setPadVibration('VIB_EVENT', true)" + at(1) + "system_setPadVibration('" + longName + "', true)" +
       at(2) + "system_setPadVibration('" + fitting + "', true)" + at(3) + kHold);
  frame(kDt);
  const auto pad = static_cast<std::int32_t>(ovn::Controller::getInstance()->getCurrentPad());
  // The over-long name is refused whole: the last request is the fitting one.
  EXPECT_EQ(vibration_->requestedRow(pad), ovn::crc32String(fitting.c_str()));
  EXPECT_TRUE(static_cast<EventCommandSystem_SetPadVibration*>(command(1))->nameRefused_);
  // The refused name is left empty, not cut to fit, as a shortened name would have a different
  // hash and ask for another vibration.
  EXPECT_STREQ(static_cast<EventCommandSystem_SetPadVibration*>(command(1))->vibrationName_, "");
  EXPECT_TRUE(ovn::test::hasErrorNotice(EventCommandSystem_SetPadVibration::kLongNameNotice));

  // Gives a second pad a request as well. Otherwise a command that cleared only the current pad
  // would pass the loop below.
  vibration_->requestVibration((pad + 1) % VibrationControlTask::kPadSlots, 77, 0);
  EventCommandSystem_SetPadVibration off("any", false);
  off.start();
  for (std::int32_t slot = 0; slot < VibrationControlTask::kPadSlots; ++slot) {
    EXPECT_EQ(vibration_->requestedRow(slot), 0u) << slot;
  }
}

TEST_F(SystemSwitchTest, VoiceEffectsSetPerVoiceWordsOrTheMaskOfAllVoices) {
  play("system_setVoiceEffect(3, 4, false)" + at(1) + kHold);
  frame(kDt);
  EventSystem* system = EventSystem::getInstance();
  // Clearing a bit that was never set leaves the word at 0.
  EXPECT_EQ(system->getIdBits(3), 0);
  EXPECT_FALSE(system->testIdBits(3, 0xFFFF));
  EventCommandSystem_SetVoiceEffect(3, 4, true).start();
  EXPECT_EQ(system->getIdBits(3), 4);
  // 65537 is 0x10001. Only the low 16 bits are kept, so the word becomes 1.
  EventCommandSystem_SetVoiceEffect(5, 65537, true).start();
  EXPECT_EQ(system->getIdBits(5), 1);
  EventCommandSystem_SetVoiceEffect(-1, 1, true).start();
  // Id -1 goes to the mask for all voices and not to a voice's word. As the next check shows,
  // testIdBits for a single voice does not include that mask.
  EXPECT_EQ(system->globalVoiceEffectBits(), 1);
  EXPECT_FALSE(system->testIdBits(7, 1));
  // Switching off clears every bit given: the mask 1 with bits 3 removed is 0, although only one
  // of the two bits was set.
  EventCommandSystem_SetVoiceEffect(-1, 3, false).start();
  EXPECT_EQ(system->globalVoiceEffectBits(), 0);
  EventCommandSystem_SetVoiceEffect(3, 4, false).start();
  EXPECT_EQ(system->getIdBits(3), 0);
}

TEST_F(SystemSwitchTest, ASkippedEventStillAppliesItsSwitches) {
  // The pause and the voice effect would start at 30 s, far beyond the frames run here, so only
  // the skip can apply them.
  play("system_RequestPause(8, true) EventCommandBase_SetCommonParameter(1, 30, 0) "
       "system_setVoiceEffect(2, 2, true) EventCommandBase_SetCommonParameter(2, 30, 0) system_directGetItem(12) system_directDeleteItem(12) "
       "syste_directDeleteAllItem() system_unlockCharmSkill() system_registerWarSituationProgress(1, 'x', true, "
       "false, 2)" +
       kHold);
  // Confirms that the pause has not been requested before the skip, so the check after it proves
  // the skip's effect.
  EXPECT_FALSE(pause_->isPauseRequested(8));
  task("ev_sys")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_TRUE(pause_->isPauseRequested(8));
  EXPECT_EQ(EventSystem::getInstance()->getIdBits(2), 2);
}

}  // namespace event_command_system_flow_test
}  // namespace vask::test
