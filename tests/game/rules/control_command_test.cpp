// Commands running their triggers phase by phase: phase bits, verdicts,
// time limits, tags, skipped phases, send-only triggers, and the commands
// and triggers that hold presentation channels.
#include "game/rules/control_command_base.h"

#include <gtest/gtest.h>

#include "game/rules/module_mutex_manager.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace {

// Most checks here depend on the order within a step. A message posted before a step is seen by
// that step's update, while one posted by the update is seen only after the next delivery.
class ControlCommandTest : public RulesTest {
protected:
  // The bus delivers, then the command updates.
  void step(ControlCommandBase& command, float dt = kFrame) {
    deliver();
    command.update(dt);
  }
  // Starts with an empty start message and passes on the result: 0 when the command started, 2
  // when it was refused.
  std::int32_t start(ControlCommandBase& command) { return command.start(messageData()); }
  // The reply byte of the last reply (-1 when none).
  std::int32_t lastReply(std::int32_t code = 99) const {
    // The reply byte is 1 for true and 0 for false, so -1 cannot be mistaken for a reply.
    const auto replies = seen(code);
    return replies.empty() ? -1 : replies.back().data.bools.at(0);
  }
};

// ------------------------------------------------------------ invalid input

TEST_F(ControlCommandTest, RefusedTriggersAndIndexesOutOfRangeLeaveNoTrace) {
  ProbeCommand command;
  // A null trigger takes no index, so the first real trigger below still gets 0.
  EXPECT_EQ(command.addTrigger(nullptr, 1), -1);
  EXPECT_EQ(command.addTriggerInNewPhase(nullptr), -1);
  EXPECT_EQ(command.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 10, 11), 0x80000000u), 0);
  // Every bit up to 31 is below the mask's top: a new phase has no bit left.
  // The refusal must not read as index 0, and nobody would own the trigger.
  bool deleted = false;
  EXPECT_EQ(command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11, &deleted)), -1);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(command.triggerCount(), 1);
  // The command holds one trigger, so 1 is the first index past the end. Restarting or passing
  // data to a bad index has to be a quiet no-op.
  for (std::int32_t index : {-1, 1, 99}) {
    EXPECT_EQ(command.triggerPhaseBits(index), 0u);
    EXPECT_EQ(command.trigger(index), nullptr);
    command.restartTrigger(index);
    command.passTriggerData(index, appendData());
  }
}

// ------------------------------------------------------------ phases

TEST_F(ControlCommandTest, SamePhaseOnAnEmptyCommandIsPhaseZeroAndANewPhaseTheNext) {
  ProbeCommand command;
  EXPECT_EQ(command.addTriggerInSamePhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11)), 0);
  EXPECT_EQ(command.addTriggerInSamePhase(new ("MessageControlClass") AskTrigger(1, 0, 12, 13)), 1);
  EXPECT_EQ(command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 14, 15)), 2);
  EXPECT_EQ(command.triggerPhaseBits(0), 1u);
  EXPECT_EQ(command.triggerPhaseBits(1), 1u);
  EXPECT_EQ(command.triggerPhaseBits(2), 2u);
  EXPECT_EQ(command.phaseMask(), 3u);
  // The lowest bit above the mask, not the lowest free one.
  command.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 16, 17), 8);
  // The mask is 1 + 2 + 8 = 11, so the new phase gets 16. Bit 4 is free but lies below the top,
  // and using it would put the new phase before an existing one.
  EXPECT_EQ(command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 18, 19)), 4);
  EXPECT_EQ(command.triggerPhaseBits(4), 16u);
}

TEST_F(ControlCommandTest, PhasesRunInTurnAndRunningOutOfThemRepliesFalse) {
  ProbeCommand command;
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11));
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 12, 13));
  deliver();  // the queries' subscriptions take effect
  EXPECT_EQ(start(command), 0);
  EXPECT_EQ(command.starts, 1);
  // The first step posts question 10 and the second delivers it to the recording listener.
  step(command);
  step(command);
  EXPECT_EQ(seen(10).size(), 1u);
  EXPECT_TRUE(seen(12).empty());  // phase 1 waits for phase 0
  post(1, 11);
  // One step is enough to deliver the answer, call the hook and move the phase index on, but the
  // next phase's trigger is not started yet.
  step(command);
  EXPECT_EQ(command.answered, std::vector<std::int32_t>{0});
  EXPECT_EQ(command.phaseIndex(), 1);
  step(command);  // phase 1 is entered on the next update
  step(command);
  EXPECT_EQ(seen(12).size(), 1u);
  post(1, 13);
  step(command);
  EXPECT_FALSE(command.isRunning());
  // The reply was posted in the update that ended the command, so it takes one more delivery to be
  // seen.
  deliver();
  EXPECT_EQ(lastReply(), 0);
  // The finish hook gets the same value as the reply: false when the phases simply ran out.
  EXPECT_EQ(command.finished, std::vector<bool>{false});
}

TEST_F(ControlCommandTest, VerdictOneEndsTheCommandWithReplyTrue) {
  ProbeCommand command;
  command.answerVerdict = ControlCommandBase::kVerdictEnd;
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11));
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 12, 13));
  deliver();
  start(command);
  step(command);
  post(1, 11);
  step(command);
  EXPECT_FALSE(command.isRunning());
  // Delivers the reply and also gives phase 1 a chance to start, which it must not take.
  step(command);
  EXPECT_TRUE(seen(12).empty());
  EXPECT_EQ(lastReply(), 1);
}

TEST_F(ControlCommandTest, VerdictTwoRestartsTheTriggerAndKeepsItsPhaseOpen) {
  ProbeCommand command;
  command.answerVerdict = ControlCommandBase::kVerdictRestart;
  auto* ask = new ("MessageControlClass") AskTrigger(1, 0, 10, 11);
  command.addTriggerInNewPhase(ask);
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 12, 13));
  deliver();
  start(command);
  step(command);
  post(1, 11);
  step(command);  // answered, restarted
  // A restart puts the trigger back to idle; the next update arms it, so the question goes out one
  // update later.
  EXPECT_TRUE(ask->isIdle());
  step(command);  // started again
  EXPECT_EQ(ask->arms, 2);
  EXPECT_EQ(command.phaseIndex(), 0);
  EXPECT_TRUE(command.isRunning());
  // Another verdict leaves it complete: asked again at every evaluation,
  // the phase no longer held by it.
  command.answerVerdict = 7;
  post(1, 11);
  step(command);
  // The second update after the answer shows that the finished trigger stays complete and is not
  // armed a third time.
  step(command);
  EXPECT_TRUE(ask->isComplete());
  EXPECT_EQ(command.phaseIndex(), 1);
}

TEST_F(ControlCommandTest, RefusedStartStaysIdleAndSkippedPhasesStartNothing) {
  ProbeCommand command;
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11));
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(1, 0, 12, 13));
  command.preStartAnswer = 3;
  // An answer of 3 before the start refuses it: the result is 2, the command stays idle and the
  // start hook is not called.
  EXPECT_EQ(start(command), 2);
  EXPECT_FALSE(command.isRunning());
  EXPECT_EQ(command.starts, 0);
  command.preStartAnswer = 1;  // starts without onStart
  // A bit mask like the trigger's phase bits: 1 skips phase 0.
  command.skipPhases = 1;
  EXPECT_EQ(start(command), 0);
  EXPECT_EQ(command.starts, 0);
  step(command);
  // The first step passes over phase 0 and asks 12; this one delivers it.
  step(command);
  EXPECT_TRUE(seen(10).empty());
  EXPECT_EQ(seen(12).size(), 1u);
  // A skipped last phase finishes in the same update.
  command.skipPhases = 2;
  command.preStartAnswer = 0;
  // The command is still waiting in phase 1 from the run before, and starting it again takes it
  // back to phase 0.
  start(command);
  step(command);
  post(1, 11);
  step(command);
  // The answer to phase 0 moves the index to phase 1, but its skip bit is looked at only in the
  // next update.
  EXPECT_TRUE(command.isRunning());
  step(command);
  EXPECT_FALSE(command.isRunning());
  deliver();
  EXPECT_EQ(lastReply(), 0);
}

TEST_F(ControlCommandTest, EmptyCommandAndPhase31FinishAfterTheirLastPhase) {
  ProbeCommand empty;
  start(empty);
  // With no phases to enter, the first update finishes the command instead of leaving it running
  // for good.
  step(empty);
  EXPECT_FALSE(empty.isRunning());
  EXPECT_EQ(empty.finished, std::vector<bool>{false});

  ProbeCommand last;
  last.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 10, 11), 0x80000000u);
  deliver();
  start(last);
  // Phases 0 to 30 have no triggers and still have to be passed. The bound of 40 keeps a command
  // that gets stuck from hanging the test.
  for (int i = 0; i < 40 && last.phaseIndex() < 31; ++i) step(last);
  EXPECT_EQ(last.phaseIndex(), 31);
  step(last);
  deliver();
  EXPECT_EQ(seen(10).size(), 1u);
  post(1, 11);
  // There is no bit above 31, so the command has to end here and not go on to look for another
  // phase.
  step(last);
  EXPECT_FALSE(last.isRunning());
}

TEST_F(ControlCommandTest, SendOnlyTriggersNeitherHoldTheirPhaseNorOutliveIt) {
  ProbeCommand command;
  auto* sender = new ("MessageControlClass") SendOnlyTrigger();
  command.addTriggerInNewPhase(sender);
  command.addTriggerInSamePhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11));
  // Spans phases 0 and 1: not stopped when phase 0 ends, and not holding it.
  auto* spanning = new ("MessageControlClass") AskTrigger(1, 0, 20, 21);
  // The value 3 is bits 0 and 1.
  command.addTrigger(spanning, 3);
  command.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 12, 13), 2);
  deliver();
  start(command);
  for (int i = 0; i < 5; ++i) step(command);
  // Question 10 is still open, so the phase stays open and the sender is left running.
  EXPECT_TRUE(sender->isRunning());
  EXPECT_EQ(sender->forced, 0);
  post(1, 11);
  step(command);
  EXPECT_EQ(command.phaseIndex(), 1);
  // Leaving the phase ends the sender by force, once, and counts it as answered.
  EXPECT_EQ(sender->forced, 1);
  EXPECT_TRUE(sender->isComplete());
  EXPECT_EQ(sender->result(), MessageControlTrigger::kResultAnswered);
  EXPECT_TRUE(spanning->isRunning());
  step(command);  // phase 1 asks 12
  post(1, 13);
  step(command);
  step(command);
  EXPECT_TRUE(command.isRunning());  // the spanning trigger holds phase 1
  post(1, 21);
  step(command);
  EXPECT_FALSE(command.isRunning());
  // Entering phase 1 does not arm a trigger that is already running, so its question went out only
  // once.
  EXPECT_EQ(spanning->arms, 1);
}

// ------------------------------------------------------------ time and tags

TEST_F(ControlCommandTest, TimeLimitZeroTimesOutInTheStartingUpdateAndMinusOneNever) {
  ProbeCommand command;
  auto* zero = new ("MessageControlClass") AskTrigger(1, 0, 10, 11);
  // A limit of 0 is a real limit that has run out at once; a trigger with no limit set, like the
  // next one, waits for ever.
  zero->setTimeLimit(0.0f);
  auto* never = new ("MessageControlClass") AskTrigger(1, 0, 12, 13);
  command.addTriggerInNewPhase(zero);
  command.addTriggerInSamePhase(never);
  deliver();
  start(command);
  step(command);
  // One update both starts the trigger and times it out, and it is reported to the timeout hook by
  // its index.
  EXPECT_EQ(command.timedOut, std::vector<std::int32_t>{0});
  EXPECT_TRUE(zero->isStopped());
  EXPECT_EQ(zero->result(), MessageControlTrigger::kResultTimedOut);
  for (int i = 0; i < 100; ++i) step(command, 1.0f);
  EXPECT_TRUE(never->isRunning());
  // 100 steps of 1 s alone would give 100. The value is greater because the starting update's own
  // time counts too.
  EXPECT_GT(never->elapsed(), 100.0f);
  // A trigger that timed out does not end the command; the other one still holds the phase.
  EXPECT_TRUE(command.isRunning());
}

TEST_F(ControlCommandTest, AnAnswerCountsOnlyWithTheQueriesCodeTagAndCategory) {
  ProbeCommand command(1024);
  auto* ask = new ("MessageControlClass") AskTrigger(1024, 4, 200022, 200023);
  command.addTriggerInNewPhase(ask);
  deliver();
  start(command);
  step(command);
  // The question was posted by the update, so it needs this delivery before it can be looked at.
  deliver();
  const auto asked = seen(200022);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].category, 1024);
  EXPECT_EQ(asked[0].data.tag, 4);
  // Each of these three is wrong in one part only, with the other two parts right.
  post(1024, 200023, 5);  // another tag
  post(1024, 200022, 4);  // the question itself
  post(2048, 200023, 4);  // another category
  step(command);
  // The second step makes sure that a late reaction would show before the check.
  step(command);
  EXPECT_TRUE(ask->isRunning());
  post(1024, 200023, 4);
  step(command);
  EXPECT_EQ(command.answered, std::vector<std::int32_t>{0});
  EXPECT_FALSE(command.isRunning());
}

TEST_F(ControlCommandTest, StartNoticeAndReplyCarryTheReplyTagAndRoutingOfTheMachine) {
  // The arguments are the category, the reply code and the reply tag; the tag 6 must appear on
  // both the notice and the reply.
  ProbeCommand command(32, 100004, 6);
  command.setStartNoticeCode(18);
  start(command);
  // A command without phases starts and finishes in this one update, so a single delivery brings
  // both messages.
  step(command);
  deliver();
  ASSERT_EQ(seen(18).size(), 1u);
  EXPECT_EQ(seen(18)[0].category, 32);
  EXPECT_EQ(seen(18)[0].data.tag, 6);
  ASSERT_EQ(seen(100004).size(), 1u);
  EXPECT_EQ(seen(100004)[0].data.tag, 6);
  EXPECT_EQ(seen(100004)[0].data.routing, message::ROUTE_LOCAL);
  EXPECT_EQ(seen(100004)[0].data.bools.at(0), 0);

  ProbeCommand silent(1, -1);  // no reply code: no reply
  start(silent);
  step(silent);
  deliver();
  // The count covers everything recorded in the test. It is still the notice and the reply of the
  // first command, so the silent one added nothing.
  EXPECT_EQ(seen_.size(), 2u);
}

// ------------------------------------------------------------ channels

class ChannelCommandTest : public ControlCommandTest {
protected:
  // The manager is made under the fixture's root, so a test can take it away by destroying the
  // root's children.
  void SetUp() override {
    ControlCommandTest::SetUp();
    ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  }
  ModuleMutexManager& manager() { return *ModuleMutexManager::getInstance(); }
  // The manager arbitrates, then the command updates.
  void arbitratedStep(ControlCommandBase& command) {
    // The manager goes first, so a grant is seen by the same step's update. A request filed by
    // that update has to wait for the next step's arbitration.
    manager().execute(kFrame);
    step(command);
  }
};

TEST_F(ChannelCommandTest, MutexCommandHoldsItsChannelThroughItsChannelPhases) {
  // The command uses channel 12, and the last argument is a mask of the phases that need it: 3 is
  // phases 0 and 1.
  ModuleMutexCommand command(512, 180003, 180004, 0, 12, 2, 0, 0.0f, 0, 3);
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(512, 0, 180010, 180011));
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(512, 0, 180012, 180013));
  command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(512, 0, 180014, 180015));
  deliver();
  start(command);
  // No arbitration runs in this step, so the request can only be filed and question 10 must not go
  // out.
  step(command);  // phase 0 files and waits
  EXPECT_TRUE(seen(180010).empty());
  // This step brings the grant and posts the question; the next one delivers it.
  arbitratedStep(command);
  arbitratedStep(command);
  EXPECT_EQ(seen(180010).size(), 1u);
  post(512, 180011);
  arbitratedStep(command);
  arbitratedStep(command);
  arbitratedStep(command);
  // A single entry shows that phase 1 reuses the grant. Filing again would leave a second entry
  // that could take the channel later.
  ASSERT_EQ(manager().entries(12).count(), 1u);  // held on into phase 1, filed once
  EXPECT_EQ(manager().entries(12)[0].state, ModuleMutexManager::kGranted);
  post(512, 180013);
  arbitratedStep(command);  // phase 2 does not need it
  // The channel is given back in the same update that ends phase 1, not when the whole command
  // ends.
  EXPECT_EQ(manager().entries(12).count(), 0u);
  arbitratedStep(command);
  arbitratedStep(command);
  post(512, 180015);
  arbitratedStep(command);
  EXPECT_FALSE(command.isRunning());
  deliver();
  EXPECT_EQ(lastReply(180004), 0);
}

TEST(ChannelCommandAbsent, MutexCommandWithoutAManagerEndsWithReplyTrue) {
  // Without the fixture the test owns the bus and has to create, run and destroy it itself.
  MessageSystem* system = MessageSystem::create(nullptr);
  std::vector<std::int32_t> replies;
  message::MessageSubscription listener(512, [&replies](const messageData& m) {
    if (m.code == 180004) replies.push_back(m.data.bools.at(0));
  });
  {
    // The command lives in an inner block so that it is gone before the bus is destroyed.
    ModuleMutexCommand command(512, 180003, 180004, 0, 12, 2, 0, 0.0f, 0, 0);
    command.addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(512, 0, 180010, 180011));
    command.start(messageData());
    command.update(kFrame);
    EXPECT_FALSE(command.isRunning());
    // Delivers the reply, which the command's single update has already posted.
    system->dispatchMain(kFrame);
  }
  // With no manager a grant can never come, so the command ends in its first update instead of
  // waiting, and replies true.
  EXPECT_EQ(replies, std::vector<std::int32_t>{1});
  system->destroyNow();
}

TEST_F(ChannelCommandTest, MutexTriggerStartsWhenGrantedAndGivesTheChannelBack) {
  ProbeCommand command;
  // Spans phases 0 and 1: entering phase 1 while it waits must not file a
  // second entry, which would take the channel later and keep it.
  auto* notice = new ("MessageControlClass") AskTrigger(1, 0, 10, 11);
  struct MutexAsk : ModuleMutexTrigger {
    // The third argument is the channel, 3, the same one the holder below takes.
    MutexAsk() : ModuleMutexTrigger(1, 0, 3, 0, 0, 0.0f, 0) {}
    void arm(MessageQuery& query) override { query.setQuery(30, 31, appendData()); }
  };
  auto* mutexAsk = new ("MessageControlClass") MutexAsk();
  command.addTrigger(notice, 1);
  command.addTrigger(mutexAsk, 3);
  command.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 12, 13), 2);
  ModuleMutexRequest holder(3, 5, 0, 0.0f, 0);
  holder.request(0);
  // The holder is granted before the command starts, so the trigger is sure to find the channel
  // taken.
  manager().execute(kFrame);  // the holder takes channel 3
  deliver();
  start(command);
  arbitratedStep(command);
  arbitratedStep(command);
  // While it waits for the grant the trigger stays idle: it is not armed and question 30 has not
  // been sent.
  EXPECT_TRUE(mutexAsk->isIdle());
  post(1, 11);
  arbitratedStep(command);
  arbitratedStep(command);
  arbitratedStep(command);
  EXPECT_EQ(command.phaseIndex(), 1);
  // One entry is the holder's and one the trigger's; a third would mean that phase 1 filed again.
  EXPECT_EQ(manager().entries(3).count(), 2u);
  holder.release(0);
  // The released channel is granted to the trigger, which posts question 30; the next step
  // delivers it.
  arbitratedStep(command);
  arbitratedStep(command);
  EXPECT_EQ(seen(30).size(), 1u);
  post(1, 31);
  post(1, 13);
  arbitratedStep(command);
  arbitratedStep(command);
  EXPECT_FALSE(command.isRunning());
  // The answer gives the channel back, and the holder has released its own entry, so none are
  // left.
  EXPECT_EQ(manager().entries(3).count(), 0u);
  // Started again without a manager's grant being possible: a failed
  // request completes the trigger without arming it.
  root_.destroyChildren();
  // Destroying the root's children took the manager away, so the request of this second run must
  // fail.
  start(command);
  step(command);
  step(command);
  // The count is still the one from the first run.
  EXPECT_EQ(seen(30).size(), 1u);
  EXPECT_TRUE(mutexAsk->isStopped());
}

TEST_F(ChannelCommandTest, MutexTriggerDoneInItsFirstPhaseAsksForNothingInItsSecond) {
  struct MutexAsk : ModuleMutexTrigger {
    MutexAsk() : ModuleMutexTrigger(1, 0, 3, 0, 0, 0.0f, 0) {}
    void arm(MessageQuery& query) override { query.setQuery(30, 31, appendData()); }
  };
  ProbeCommand command;
  command.addTrigger(new ("MessageControlClass") MutexAsk(), 3);
  // Holds phase 0 open, so the mutex trigger is finished well before the phase ends.
  command.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 10, 11), 1);
  command.addTrigger(new ("MessageControlClass") AskTrigger(1, 0, 12, 13), 2);
  deliver();
  start(command);
  // The first step files the request, the second gets the grant and posts question 30, and the
  // third delivers it.
  arbitratedStep(command);
  arbitratedStep(command);
  arbitratedStep(command);
  ASSERT_EQ(seen(30).size(), 1u);
  post(1, 31);
  arbitratedStep(command);
  // The channel is free as soon as the answer is taken, while phase 0 is still open.
  EXPECT_EQ(manager().entries(3).count(), 0u);
  post(1, 11);
  // Enough steps for a wrong entry to be filed in phase 1 and granted, so the checks below would
  // catch it.
  arbitratedStep(command);
  arbitratedStep(command);
  arbitratedStep(command);
  EXPECT_EQ(command.phaseIndex(), 1);
  // An entry filed now would be granted and never given back.
  EXPECT_EQ(manager().entries(3).count(), 0u);
  EXPECT_EQ(seen(30).size(), 1u);
}

}  // namespace
}  // namespace vask::test
