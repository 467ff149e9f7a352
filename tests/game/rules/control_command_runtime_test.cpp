// How a control command runs its script steps frame by frame: the start
// delay, what holds a phase, a restarted request, and the mission's abort
// sign.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_data.h"
#include "game/rules/control_command_template.h"
#include "game/rules/message_control_script_work.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace control_command_runtime_test {

using Post = ControlCommandTemplate<4, 40081, -1, std::int32_t>;
using Ask = ControlCommandTemplate<1024, 200072, 200073, std::int32_t>;

// Updates the command first and delivers afterwards, so what an evaluation posts can be checked as
// soon as evaluate returns. An answer posted by a test needs its own deliver before the next
// evaluate, or that evaluation will not see it.
class ControlCommandRuntimeTest : public RulesTest {
protected:
  // One evaluation of the command at dt, then what it posted is delivered.
  void evaluate(ControlCommandBase& command, float dt = 0.125f) {
    command.update(dt);
    deliver();
  }
  // 200073 is the code Ask listens for, and the tag must equal the scope key its step was built
  // with.
  static void answer(std::int32_t tag) { post(1024, 200073, tag); }
};

TEST_F(ControlCommandRuntimeTest, ADelayOfHalfASecondAtAnEighthStartsInTheFifthEvaluation) {
  ProbeCommand command(1024, -1);
  auto* ask = new ("ControlCommandSimple") Ask(4, 1);
  // 0.5 / 0.125 is 4, so evaluations 1 to 4 use up the delay and the fifth posts. Both numbers are
  // exact in binary, so no rounding can move the start by one evaluation.
  ask->delay = 0.5f;
  command.addTriggerInNewPhase(ask);
  command.start(messageData());
  for (int i = 1; i <= 4; ++i) {
    evaluate(command);
    EXPECT_TRUE(seen(200072).empty()) << i;
  }
  evaluate(command);
  EXPECT_EQ(seen(200072).size(), 1u);
}

TEST_F(ControlCommandRuntimeTest, APhaseOfPostingStepsEndsInItsFirstEvaluation) {
  ProbeCommand command(4, -1);
  command.addTriggerInNewPhase(new ("ControlCommandSimple") Post(0, 1));
  command.addTriggerInSamePhase(new ("ControlCommandSimple") Post(0, 2));
  // The request keeps phase 1 open, so the command is still running and its phase index can be
  // read after the two posts.
  command.addTriggerInNewPhase(new ("ControlCommandSimple") Ask(0, 3));
  command.start(messageData());
  evaluate(command);
  EXPECT_EQ(seen(40081).size(), 2u);
  EXPECT_EQ(command.phaseIndex(), 1);
  EXPECT_TRUE(command.trigger(0)->isComplete());
  EXPECT_TRUE(command.answered.empty());  // a posting step never reaches the hook
}

TEST_F(ControlCommandRuntimeTest, BesideARequestAPostingStepRunsUntilTheAnswerEndsThePhase) {
  ProbeCommand command(1024, -1);
  command.addTriggerInNewPhase(new ("ControlCommandSimple") Post(0, 1));
  // The returned index is kept because the answer hook reports triggers by index.
  const std::int32_t ask = command.addTriggerInSamePhase(new ("ControlCommandSimple") Ask(6, 2));
  command.start(messageData());
  evaluate(command);
  evaluate(command);
  // The second evaluation finds the posting step still running and does not post again.
  EXPECT_EQ(seen(40081).size(), 1u);
  EXPECT_TRUE(command.trigger(0)->isRunning());
  EXPECT_EQ(command.phaseIndex(), 0);
  answer(6);
  deliver();
  evaluate(command);
  // Only the request reaches the hook, although both steps end in this evaluation.
  EXPECT_EQ(command.answered, std::vector<std::int32_t>{ask});
  EXPECT_TRUE(command.trigger(0)->isComplete());
  // The end of the phase completes the posting step with the answered result, though no message
  // ever answered it.
  EXPECT_EQ(command.trigger(0)->result(), MessageControlTrigger::kResultAnswered);
  EXPECT_FALSE(command.isRunning());
  EXPECT_EQ(seen(40081).size(), 1u);
}

TEST_F(ControlCommandRuntimeTest, ARestartedRequestAsksAgainInTheNextEvaluationWithoutItsDelay) {
  ProbeCommand command(1024, -1);
  command.answerVerdict = ControlCommandBase::kVerdictRestart;
  auto* ask = new ("ControlCommandSimple") Ask(8, 5);
  ask->delay = 0.25f;
  command.addTriggerInNewPhase(ask);
  command.start(messageData());
  // The delay of 0.25 s takes two evaluations, and the third one asks.
  for (int i = 0; i < 3; ++i) evaluate(command);
  ASSERT_EQ(seen(200072).size(), 1u);
  answer(8);
  deliver();
  evaluate(command);  // answered, restarted
  EXPECT_EQ(command.answered.size(), 1u);
  // The restart only makes the step ready; the second question waits for the next evaluation.
  EXPECT_EQ(seen(200072).size(), 1u);
  evaluate(command);
  // One evaluation is enough here, whereas a delay counted afresh would have held the question
  // back for two more.
  ASSERT_EQ(seen(200072).size(), 2u);
  EXPECT_TRUE(seen(200072)[1].data.equals(ask->payload));
  EXPECT_TRUE(command.isRunning());
}

TEST_F(ControlCommandRuntimeTest, TheAbortSignTakesOnlyA93WithScopeKey0AndItsKeyFirst) {
  // The key that the sign is built with has to come as the first id in the message's payload.
  const std::uint32_t key = missionKey("M");
  auto first = [](std::uint32_t id) {
    appendData data;
    data.pushId(id);
    return data;
  };
  const struct {
    std::int32_t code;
    std::int32_t tag;
    appendData data;
    bool fires;
  } cases[] = {
      {93, 0, first(key), true},
      {93, 3, first(key), false},
      {93, 0, first(key + 1), false},
      {93, 0, appendData(), false},
      {94, 0, first(key), false},
  };
  for (const auto& c : cases) {
    // A new command for each row keeps a sign that has already fired from affecting the next one.
    ProbeCommand command(1, -1);
    command.addTriggerInNewPhase(new ("ControlCommandAbortSign") ControlCommandAbortSign(key));
    command.start(messageData());
    // The sign has to be started before the message is posted, as this evaluation does.
    evaluate(command);
    post(1, c.code, c.tag, c.data);
    deliver();
    evaluate(command);
    EXPECT_EQ(command.answered.size(), c.fires ? 1u : 0u) << c.code << " " << c.tag;
    EXPECT_TRUE(seen(c.code).size() > 0);
  }
}

}  // namespace control_command_runtime_test
}  // namespace vask::test
