// A command calling another event: the target and priority check, calls
// that wait for the target or are done at once, switches that run the
// target inline, and the guards against an event calling or switching to
// itself or switching twice to one target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/script/command_binding.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/command_argument.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

constexpr float kCallFrame = 0.25f;

std::vector<std::int32_t> gCallResults;

// Calls its target on its first update and is done once the call has
// started (isCallStarted).
class CallProbeCommand final : public EventCommandBase {
public:
  CallProbeCommand(const char* target, bool switchEvent, bool inheritPriority)
      : EventCommandBase(kCategorySystem), target_(target ? target : ""), switch_(switchEvent),
        inherit_(inheritPriority) {}
  std::int32_t getCommandKind() const override { return 1; }
  bool update(float) override {
    if (!called_) {
      called_ = true;
      result_ = callEvent(target_.c_str(), switch_, inherit_, nullptr);
      gCallResults.push_back(result_);
    }
    return isCallStarted(result_, target_.c_str());
  }
  std::int32_t result() const { return result_; }

private:
  ovn::SimpleString target_;
  bool switch_;
  bool inherit_;
  bool called_ = false;
  std::int32_t result_ = -1;
};

// "call_push"(target, switch, inherit priority).
void pushCallProbe(const char* target, bool switchEvent, bool inheritPriority) {
  if (EventTask* task = EventCommandBase::currentTask()) {
    task->pushCommand(new ("CallProbeCommand") CallProbeCommand(target, switchEvent, inheritPriority));
  }
}

class EventCommandCallTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    ovn::script::registerCommand("call_push", &pushCallProbe);
    gCallResults.clear();
  }
  // A call command that runs from 0 with no end time.
  static std::string call(const char* target, bool switchEvent, bool inherit) {
    return std::string("call_push('") + target + "', " + (switchEvent ? "true" : "false") + ", " +
           (inherit ? "true" : "false") + ") EventCommandBase_SetCommonParameter(1, 0.0, 0.0) ";
  }
  static std::string seamlessAt(std::int32_t priority, std::int32_t stackOrder = 0) {
    return "setCoroutineSeamlessFlag() setEventPriorityInfo(" + std::to_string(priority) + ", 0, " +
           std::to_string(stackOrder) + ")";
  }
  // Starts ev_a and runs one frame.
  void startCaller() {
    ASSERT_TRUE(invoker_->startEvent("ev_a", 5, false, 0));
    frame(kCallFrame);
  }
};

TEST_F(EventCommandCallTest, TheTargetCheckNamesWhatIsMissingOrDiffers) {
  const std::string longName(300, 'n');
  addEvent("ev_a", "", seamlessAt(2));
  addEvent("ev_b", "", seamlessAt(3));
  addEvent("ev_c", "", seamlessAt(2));
  addEvent(longName, "");
  loadEvents({"ev_a", "ev_b", "ev_c", longName});
  const EventTask* a = task("ev_a");
  const EventTask* b = task("ev_b");
  const EventTask* c = task("ev_c");
  EventTask* longTask = task(longName.c_str());
  ASSERT_TRUE(a && b && c && longTask);
  longTask->setPriority(4);  // a script of that long a name does not load
  struct Case {
    const EventTask* current;
    const EventTask* target;
    bool compare;
    bool passes;
    std::string message;
  };
  const std::string cut = ("Called Difference Priority[ev_a:2]->[" + longName).substr(0, 127);
  const Case cases[] = {
      {nullptr, b, true, false, "CurrentEvent == NULL"},
      {a, nullptr, true, false, "NextEvent == NULL"},
      {nullptr, nullptr, false, false, "CurrentEvent == NULL"},
      {a, b, false, true, ""},
      {a, c, true, true, ""},
      {a, b, true, false, "Called Difference Priority[ev_a:2]->[ev_b:3]"},
      {a, longTask, true, false, cut},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    ovn::SimpleString message("left over");
    EXPECT_EQ(EventCommandBase::checkCallTarget(k.current, k.target, k.compare, message), k.passes);
    EXPECT_EQ(std::string(message.c_str()), k.message);
  }
}

TEST_F(EventCommandCallTest, ADifferentPriorityFailsUnlessTheCallerHandsItsOwnOn) {
  addEvent("ev_a", call("ev_b", false, false) + call("ev_missing", false, false) + call("ev_b", false, true),
           seamlessAt(2));
  addEvent("ev_b", "", seamlessAt(3));
  loadEvents({"ev_a", "ev_b"});
  startCaller();
  frame(kCallFrame);
  EXPECT_EQ(gCallResults, (std::vector<std::int32_t>{2, 2, 1}));  // the seamless target is done at once
  EXPECT_EQ(task("ev_b")->priority(), 2);
  EXPECT_TRUE(task("ev_b")->calledFlag_);
}

TEST_F(EventCommandCallTest, AnEventCallingItselfStartsOverAndSwitchingToItselfIsRefused) {
  addEvent("ev_a", call("ev_a", false, false), seamlessAt(2));
  addEvent("ev_s", call("ev_s", true, false), seamlessAt(2));
  loadEvents({"ev_a", "ev_s"});
  startCaller();
  EXPECT_EQ(gCallResults, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(task("ev_a")->state(), EventTask::kStateStarting);  // it ended and starts over
  frame(kCallFrame);
  EXPECT_EQ(gCallResults, (std::vector<std::int32_t>{1, 1}));
  invoker_->stopEvent("ev_a");
  frame(kCallFrame);

  gCallResults.clear();
  ovn::test::clearErrorNotices();
  ASSERT_TRUE(invoker_->startEvent("ev_s", 5, false, 0));
  frame(kCallFrame);
  EXPECT_EQ(gCallResults, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(ovn::test::countErrorNotices("Abort Event Skip [Infinity Loop]"), 1);
}

// A switch to an event of the same mode runs its script inline, after the
// switching command and under the target's name; a second switch to it
// from the same run is refused.
TEST_F(EventCommandCallTest, ASwitchRunsTheTargetInlineOnceARun) {
  addEvent("ev_a", call("ev_b", true, false) + "test_pushCommand(5, 6, 0, -1, 0) " + call("ev_b", true, false),
           seamlessAt(2));
  addEvent("ev_b", "test_pushCommand(0, 0, 0, 1.0, 0)", seamlessAt(2));
  loadEvents({"ev_a", "ev_b"});
  ovn::test::clearErrorNotices();
  startCaller();
  EventTask* a = task("ev_a");
  ASSERT_EQ(gCallResults, (std::vector<std::int32_t>{1, 2}));
  ASSERT_EQ(a->commandCount(), 4u);
  EXPECT_EQ(a->commandAt(1)->eventNameId_, ovn::crc32String("ev_b"));
  EXPECT_TRUE(a->commandAt(1)->eventName_.equals("ev_b"));
  EXPECT_EQ(a->commandAt(2)->eventNameId_, ovn::crc32String("ev_a"));
  EXPECT_EQ(task("ev_b")->state(), EventTask::kStateLoaded);  // not started on its own
  EXPECT_TRUE(task("ev_b")->calledFlag_);
  EXPECT_TRUE(manager_->isIdMarked(ovn::crc32String("ev_b")));
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 0u);
}

// A switch to an event of another mode starts it as an event of its own; a
// call hands on the caller's own arguments and trigger kind.
TEST_F(EventCommandCallTest, ASwitchAcrossModesStartsTheTargetWithTheCallersArguments) {
  addEvent("ev_a", call("ev_normal", true, false) + call("ev_b", false, false), seamlessAt(2));
  addEvent("ev_normal", "test_pushCommand(0, 0, 0, 1.0, 0)",
           "setCoroutineNormalFlag() setEventPriorityInfo(2, 0, 0)");
  addEvent("ev_b", "test_pushCommand(0, 0, 0, 1.0, 0)", seamlessAt(2));
  loadEvents({"ev_a", "ev_normal", "ev_b"});
  CommandValueList values;
  values.addInt(41);
  CommandArgumentList arguments;
  arguments.add(3, 9, values);
  ASSERT_TRUE(invoker_->startEventWithArguments("ev_a", arguments, 6, false, 0));
  frame(kCallFrame);
  EXPECT_EQ(gCallResults, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(task("ev_a")->state(), EventTask::kStateFinished);  // nothing ran inline to hold it
  EXPECT_TRUE(manager_->isIdMarked(ovn::crc32String("ev_normal")));
  frame(kCallFrame);
  for (const char* id : {"ev_normal", "ev_b"}) {
    SCOPED_TRACE(id);
    const EventTask* target = task(id);
    EXPECT_TRUE(target->isPlaying());
    EXPECT_EQ(target->triggerKind(), 6);
    const CommandValueList* handed = target->findArgument(3, 9);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->getInt(0), 41);
  }
}

// A call of a normal event waits for it (0) until the frame in which it
// starts running; a seamless one, and one that starts through the event
// stack, are done at once (1).
TEST_F(EventCommandCallTest, ACallWaitsForANormalTargetUntilItRuns) {
  addEvent("ev_a", call("ev_seamless", false, false) + call("ev_stacked", false, false) +
                       call("ev_normal", false, false),
           seamlessAt(2));
  addEvent("ev_seamless", "", seamlessAt(2));
  addEvent("ev_stacked", "", seamlessAt(2, 1));
  addEvent("ev_normal", "test_pushCommand(0, 0, 0, 1.0, 0)",
           "setCoroutineNormalFlag() setEventPriorityInfo(2, 0, 0)");
  loadEvents({"ev_a", "ev_seamless", "ev_stacked", "ev_normal"});
  startCaller();
  EXPECT_EQ(gCallResults, (std::vector<std::int32_t>{1, 1, 0}));
  EventTask* a = task("ev_a");
  const EventTask* normal = task("ev_normal");
  const auto* waiting = static_cast<const CallProbeCommand*>(a->commandAt(2));
  EXPECT_NE(waiting->waitObserverId_, 0);
  bool sawWaiting = false;
  for (int i = 0; i < 20 && normal->state() != EventTask::kStateRunning; ++i) {
    EXPECT_FALSE(waiting->isCallStarted(0, "ev_normal"));
    sawWaiting = true;
    for (const std::int32_t code :
         {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB, EventInvoker::kCodeGadgetAck}) {
      message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    }
    frame(kCallFrame);
  }
  EXPECT_TRUE(sawWaiting);
  ASSERT_EQ(normal->state(), EventTask::kStateRunning);
  EXPECT_TRUE(waiting->isCallStarted(0, "ev_normal"));
  EXPECT_TRUE(waiting->isCallStarted(2, nullptr));
}

}  // namespace
}  // namespace vask::test
