// The command base's life-cycle steps, its error reporting and the helpers
// that act on the current task; the scheduling of whole events is in
// event_task_test.cpp.

#include "game/event/command/event_command_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "game/event/actor/event_actor_factory.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_base_test {

// Counts what the steps call and answers as it is told.
class ProbeCommand final : public EventCommandBase {
public:
  // kind is handed back by getCommandKind(), so a test can give each probe a number and recognise
  // it later.
  explicit ProbeCommand(std::int32_t kind = 0) : EventCommandBase(kCategoryDebug), kind_(kind) {}

  std::int32_t getCommandKind() const override { return kind_; }
  bool checkAttachedActors() override {
    ++checks;
    return actorsAnswer;
  }
  void start() override { ++starts; }
  bool canStart(float) override { return startAllowed; }
  bool update(float) override {
    ++updates;
    return done;
  }
  void onEnd() override { ++ends; }
  bool onSkip() override {
    ++skips;
    // The refusal is flagged before the base's onSkip() runs, and skip() reads the flag
    // afterwards. The base step therefore still happens on a refused skip.
    if (refuseSkip) skipRefused_ = true;
    return EventCommandBase::onSkip();
  }
  void onFinalize() override { ++finalizes; }
  void onNotify(EventCommandBase* sender, std::int32_t value) override { notified.push_back({sender, value}); }

  // The defaulted comparison lets a test compare the whole list of notices, including their order
  // and number.
  struct Notice {
    EventCommandBase* sender;
    std::int32_t value;
    bool operator==(const Notice&) const = default;
  };
  bool actorsAnswer = true;
  bool startAllowed = true;
  bool done = false;
  bool refuseSkip = false;
  int checks = 0;
  int starts = 0;
  int updates = 0;
  int ends = 0;
  int skips = 0;
  int finalizes = 0;
  std::vector<Notice> notified;

private:
  std::int32_t kind_;
};

// Larger than the largest free list of commands.
class PaddedCommand final : public EventCommandBase {
public:
  explicit PaddedCommand(char fill) : EventCommandBase(kCategoryDebug) { std::memset(payload, fill, sizeof payload); }
  // Adds the first and last bytes, so damage at either end of the block changes the answer. With
  // fill 49, the highest the test uses, the sum is 98.
  std::int32_t getCommandKind() const override { return payload[0] + payload[sizeof payload - 1]; }
  char payload[1500];
};

TEST(EventCommandBaseSteps, CommandsOfAnySizeKeepBlocksOfTheirOwnWhicheverThreadDeletesThem) {
  std::vector<EventCommandBase*> made;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300; ++i) {
      // Small and large commands alternate, so even indexes of made hold probes and odd ones
      // padded commands, with two entries for each i.
      EventCommandBase* small = new ("ProbeCommand") ProbeCommand(i);
      EventCommandBase* large = new ("PaddedCommand") PaddedCommand(static_cast<char>(i % 50));
      ASSERT_TRUE(small && large);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 16, 0u);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % 16, 0u);
      made.push_back(small);
      made.push_back(large);
    }
    // No block overlaps another: every command still reads what it was made with.
    for (std::size_t i = 0; i < made.size(); i += 2) {
      // Index 60 belongs to i = 30: the probe answers 30 and the padded command 30 + 30 = 60. At
      // index 120, i is 60 and the fill wraps to 10, giving 20.
      EXPECT_EQ(made[i]->getCommandKind(), static_cast<std::int32_t>(i / 2));
      EXPECT_EQ(made[i + 1]->getCommandKind(), 2 * static_cast<std::int32_t>(i / 2 % 50));
    }
    // The first round goes on another thread, the second on this one,
    // which takes back blocks it made.
    if (round == 0) {
      // Joined at once, so all blocks have been given back from the other thread before the second
      // round allocates.
      std::thread([&made] {
        for (EventCommandBase* command : made) delete command;
      }).join();
    } else {
      for (EventCommandBase* command : made) delete command;
    }
    made.clear();
  }
}

TEST(EventCommandBaseSteps, DefaultsBeforeAnyStep) {
  ProbeCommand command;
  EXPECT_EQ(command.state_, EventCommandBase::kStateNew);
  EXPECT_EQ(command.commandId_, -1);
  EXPECT_FLOAT_EQ(command.startTime_, -1.0f);
  EXPECT_FLOAT_EQ(command.endTime_, -1.0f);
  EXPECT_TRUE(command.statusText_.equals("No Check"));
  EXPECT_TRUE(command.eventName_.empty());  // no current task
  EXPECT_TRUE(command.skippable_);
  EXPECT_TRUE(command.keepGameFlag_);
  EXPECT_TRUE(command.timersEnabled_);
  EXPECT_EQ(EventCommandBase::getLastCommand(), nullptr);
  EXPECT_EQ(EventCommandBase::getTheaterCharaPosition(0), (std::array<float, 2>{0.0f, 0.0f}));
  EXPECT_EQ(command.findCommandArgument(), nullptr);
  // The list is empty, so index 0 is already past its end. Both this and a negative index give
  // null.
  EXPECT_EQ(command.getAttachedEntry(0), nullptr);
  EXPECT_EQ(command.getAttachedEntry(-1), nullptr);
}

TEST(EventCommandBaseSteps, ExecuteStartsOnceCanStartAllowsAndUpdatesInTheSameCall) {
  ProbeCommand command;
  command.startAllowed = false;
  // The command enters kStateRunning even though start() was held back, so the state alone does
  // not tell whether it has started; started_ does.
  EXPECT_FALSE(command.execute(0.5f));
  EXPECT_EQ(command.state_, EventCommandBase::kStateRunning);
  EXPECT_EQ(command.starts, 0);
  EXPECT_EQ(command.updates, 0);
  command.startAllowed = true;
  EXPECT_FALSE(command.execute(0.5f));
  EXPECT_EQ(command.starts, 1);
  EXPECT_EQ(command.updates, 1);
  EXPECT_TRUE(command.started_);
  // Two calls of 0.5 have been made, but the timer shows 0.5: the call that was waiting for
  // canStart() is not counted.
  EXPECT_FLOAT_EQ(command.timers().time(1), 0.5f);
  command.startAllowed = false;  // asked no more once started
  command.done = true;
  EXPECT_TRUE(command.execute(0.25f));
  EXPECT_EQ(command.starts, 1);
  // 0.5 from the starting call and 0.25 from this one. Timer 0 leaves out the waiting call as
  // well.
  EXPECT_FLOAT_EQ(command.timers().time(0), 0.75f);
  // Paused, timer 1 stops; resumed, it goes on from where it was.
  command.pause();
  EXPECT_EQ(command.state_, EventCommandBase::kStatePaused);
  EXPECT_FALSE(command.timers().isRunning(1));
  command.resume();
  EXPECT_EQ(command.state_, EventCommandBase::kStateRunning);
  EXPECT_TRUE(command.timers().isRunning(1));
  EXPECT_FLOAT_EQ(command.timers().time(1), 0.75f);
  command.finish();
  EXPECT_EQ(command.state_, EventCommandBase::kStateEnded);
  EXPECT_EQ(command.ends, 1);
  EXPECT_FALSE(command.timers().isRunning(0));
  command.finalize();
  EXPECT_EQ(command.state_, EventCommandBase::kStateFinalized);
  // Finalizing again is harmless: onFinalize() is not called a second time.
  command.finalize();
  EXPECT_EQ(command.finalizes, 1);
}

TEST(EventCommandBaseSteps, DisabledTimersAreLeftAlone) {
  ProbeCommand command;
  command.timersEnabled_ = false;
  // The command runs as usual, but timer 1 is neither started nor advanced.
  command.execute(0.5f);
  EXPECT_FALSE(command.timers().isRunning(1));
  EXPECT_FLOAT_EQ(command.timers().time(1), 0.0f);
}

TEST(EventCommandBaseSteps, FinalizeOnlyFromEndedAbortedOrSkipped) {
  ProbeCommand command;
  command.execute(0.0f);
  // Running and paused commands ignore finalize(): the state stays and onFinalize() is not called.
  // They have to be finished, aborted or skipped first.
  command.finalize();  // state 2
  EXPECT_EQ(command.state_, EventCommandBase::kStateRunning);
  EXPECT_EQ(command.finalizes, 0);
  command.pause();
  command.finalize();
  EXPECT_EQ(command.state_, EventCommandBase::kStatePaused);
  command.abort();  // the base's onAbort ends the command
  EXPECT_EQ(command.state_, EventCommandBase::kStateAborted);
  EXPECT_EQ(command.ends, 1);
  command.finalize();
  EXPECT_EQ(command.state_, EventCommandBase::kStateFinalized);
}

TEST(EventCommandBaseSteps, ARefusedSkipChangesNothingAndClearsTheFlag) {
  ProbeCommand command;
  command.prepare();
  ASSERT_EQ(command.state_, EventCommandBase::kStateValid);
  command.refuseSkip = true;
  EXPECT_FALSE(command.skip());
  EXPECT_EQ(command.state_, EventCommandBase::kStateValid);
  // The flag is cleared after the refusal, so an old refusal cannot block the next skip.
  EXPECT_FALSE(command.skipRefused_);
  EXPECT_EQ(command.starts, 1);  // the base's onSkip starts a command that never started
  command.refuseSkip = false;
  EXPECT_TRUE(command.skip());
  EXPECT_EQ(command.state_, EventCommandBase::kStateSkipped);
  command.finalize();
  EXPECT_EQ(command.state_, EventCommandBase::kStateFinalized);
}

TEST(EventCommandBaseSteps, CheckReadyKeepsOnlyATrueAnswer) {
  ProbeCommand command;
  command.actorsAnswer = false;
  EXPECT_FALSE(command.checkReady());
  EXPECT_FALSE(command.checkReady());
  // A false answer is not remembered, so both calls asked again.
  EXPECT_EQ(command.checks, 2);
  command.actorsAnswer = true;
  EXPECT_TRUE(command.checkReady());
  command.actorsAnswer = false;
  // The earlier true answer is kept and the actors are not asked, which is why the count below
  // stays at 3 although the probe would now say no.
  EXPECT_TRUE(command.checkReady());
  EXPECT_EQ(command.checks, 3);
}

TEST(EventCommandBaseSteps, AnInvalidAttachedActorFailsTheBaseCheck) {
  // ProbeCommand replaces checkAttachedActors(), so a plain command is needed to reach the base's
  // own check.
  struct Plain final : EventCommandBase {
    Plain() : EventCommandBase(kCategoryCamera) {}
    std::int32_t getCommandKind() const override { return 0; }
  } command;
  EXPECT_TRUE(command.checkAttachedActors());
  AttachedActor valid;
  valid.invalid = false;
  valid.actorName.assignCStr("hero");
  command.attachedActors_.push(valid);
  // A default AttachedActor is invalid, with an empty name and the -1 seen in the message. One
  // such entry fails the check even beside a valid one.
  command.attachedActors_.push(AttachedActor{});
  EXPECT_FALSE(command.checkReady());
  EXPECT_TRUE(command.statusText_.equals("Exist Invalid Attached Actor[|-1]"));
  // With no current task the event name is empty, and -1 is the id of a command that has not been
  // given one.
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][|id-1]Exist Invalid Attached Actor[|-1]\n");
  // getAttachedEntry() also returns invalid entries; it gives null only for an index outside the
  // list.
  ASSERT_NE(command.getAttachedEntry(1), nullptr);
  EXPECT_EQ(command.getAttachedEntry(2), nullptr);
}

TEST(EventCommandBaseSteps, MarkEventEndTakesOnlyTheEndName) {
  ProbeCommand command;
  EXPECT_FALSE(command.markEventEnd("ev_next"));
  EXPECT_FALSE(command.markEventEnd(nullptr));
  EXPECT_EQ(command.commandFlags_, 0u);
  EXPECT_TRUE(command.markEventEnd("COMMACRO_EVENT_END"));
  EXPECT_TRUE(command.testCommandFlag(1));
  EXPECT_FALSE(command.testCommandFlag(0));
  // An index of 32 is answered with false like any flag that is not set.
  EXPECT_FALSE(command.testCommandFlag(32));
}

// Commands made while a task is current: its name, its last command, the
// broadcast to listeners and the error line of a long event name.
class EventCommandBaseTaskTest : public EventRuntimeTest {};

TEST_F(EventCommandBaseTaskTest, CommandsTakeTheCurrentTasksNameAndNotifyOnlyOtherListeners) {
  EventTask event("ev_base.luac");
  // The task has to be current before the commands are made, because they take the event's name
  // and its id when constructed. The name is the file name without .luac.
  invoker_->setCurrentTask(&event);
  auto* sender = new ("ProbeCommand") ProbeCommand(1);
  auto* listener = new ("ProbeCommand") ProbeCommand(2);
  auto* deaf = new ("ProbeCommand") ProbeCommand(3);
  auto* second = new ("ProbeCommand") ProbeCommand(4);
  sender->listensToNotify_ = true;
  listener->listensToNotify_ = true;
  second->listensToNotify_ = true;
  // The casts give the braced list a single element type; without them the loop could not deduce
  // one from the different pointers.
  for (EventCommandBase* command : {static_cast<EventCommandBase*>(sender), static_cast<EventCommandBase*>(listener),
                                    static_cast<EventCommandBase*>(deaf), static_cast<EventCommandBase*>(second)}) {
    event.pushCommand(command);
  }
  EXPECT_TRUE(sender->eventName_.equals("ev_base"));
  EXPECT_EQ(sender->eventNameId_, ovn::crc32String("ev_base"));
  EXPECT_TRUE(sender->isSameEvent(*second));
  EXPECT_EQ(EventCommandBase::getLastCommand(), second);
  sender->notifyOthers(7);
  // The sender listens too, yet does not hear its own notice. deaf was pushed like the others but
  // left listensToNotify_ off.
  EXPECT_TRUE(sender->notified.empty());
  EXPECT_TRUE(deaf->notified.empty());
  EXPECT_EQ(listener->notified, (std::vector<ProbeCommand::Notice>{{sender, 7}}));
  EXPECT_EQ(second->notified, (std::vector<ProbeCommand::Notice>{{sender, 7}}));
  // event is a local, so the invoker must let go of it before it is destroyed.
  invoker_->setCurrentTask(nullptr);
}

TEST_F(EventCommandBaseTaskTest, TheErrorLineFitsItsBufferWhateverTheEventName) {
  const std::string name(300, 'e');
  EventTask event((name + ".luac").c_str());
  invoker_->setCurrentTask(&event);
  ProbeCommand command;
  command.commandId_ = 3;
  // The message is stored as plain text: %s stays as it is and is not treated as a format.
  command.reportError("Actor [%s] is not found");
  EXPECT_TRUE(command.statusText_.equals("Actor [%s] is not found"));
  const std::string line = EventCommandBase::lastErrorLine();
  EXPECT_EQ(line.size(), EventCommandBase::kErrorLineSize - 1);
  // The prefix "[error][" takes 8 characters and the terminator 1, which leaves kErrorLineSize - 9
  // for the name. The name fills all of it, so the id and the message are cut off.
  EXPECT_EQ(line, "[error][" + name.substr(0, EventCommandBase::kErrorLineSize - 9));
  invoker_->setCurrentTask(nullptr);
  EventTask shortName("ev_a.luac");
  invoker_->setCurrentTask(&shortName);
  // The line names ev_a although the command was made under the long name, so the name comes from
  // the task current at the time of the report. A null message clears statusText_ but prints
  // UNKNOWN ERROR, and id 3 is padded to 03.
  command.reportError(nullptr);
  EXPECT_TRUE(command.statusText_.empty());
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_a|id03]UNKNOWN ERROR\n");
  invoker_->setCurrentTask(nullptr);
}

// The attached-actor helpers over a free actor of the task, and a copy of
// a command, which registers its actors again.
class EventCommandBaseActorTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    // The actor side is set before the base fixture starts and removed after it has shut down, so
    // it is there for the runtime's whole life.
    setEventActorSide(&EventActorFactory::invokerSide());
    EventRuntimeTest::SetUp();
  }
  void TearDown() override {
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
  }
};

TEST_F(EventCommandBaseActorTest, AttachedHelpersFollowTheActorAndACopyRegistersItAgain) {
  addEvent("ev001", "test_pushCommand(0, 0, 0, 1.0, 0)");
  loadEvents({"ev001"});
  EventTask* ev = task("ev001");
  ASSERT_NE(ev, nullptr);
  invoker_->setCurrentTask(ev);
  EventActor* caller = ev->registerActor(5, "CALLDER", 0, 0);
  ASSERT_NE(caller, nullptr);
  caller->setPosition({1.0f, 2.0f, 3.0f, 0.0f}, 0.0f);
  caller->setRotation({0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f}, true);
  ProbeCommand command;
  // Kind, name and index repeat those given to registerActor(), and getAttachedActor() finds the
  // caller through them.
  AttachedActor entry;
  entry.actorKind = 5;
  entry.actorName.assignCStr("CALLDER");
  entry.actorIndex = 0;
  entry.invalid = false;
  command.attachedActors_.push(entry);
  command.attachedActors_.push(AttachedActor{});
  EXPECT_EQ(command.getAttachedActor(0), caller);
  EXPECT_EQ(command.getAttachedActor(1), nullptr);  // invalid
  EXPECT_EQ(command.getAttachedActor(2), nullptr);
  // The offset forward is turned by the quarter yaw onto +x.
  const ovn::math::Vector4 at = command.getAttachedPosition(0, {0.0f, 0.0f, 1.0f, 0.0f});
  // The turned offset (1, 0, 0) is added to the actor's (1, 2, 3), giving (2, 2, 3).
  EXPECT_NEAR(at.x, 2.0f, 1e-5f);
  EXPECT_NEAR(at.y, 2.0f, 1e-5f);
  EXPECT_NEAR(at.z, 3.0f, 1e-5f);
  const ovn::math::Vector4 turn = command.getAttachedRotation(0, {0.5f, 0.0f, 0.0f, 0.0f});
  // The offset is added to the actor's rotation axis by axis: 0.5 on x beside the actor's own
  // quarter turn on y.
  EXPECT_FLOAT_EQ(turn.x, 0.5f);
  EXPECT_FLOAT_EQ(turn.y, std::numbers::pi_v<float> / 2.0f);
  // Entry 1 is invalid and has no actor, so the offset comes back as it was given.
  const ovn::math::Vector4 unchanged = command.getAttachedPosition(1, {4.0f, 5.0f, 6.0f, 0.0f});
  EXPECT_FLOAT_EQ(unchanged.x, 4.0f);
  EXPECT_FLOAT_EQ(unchanged.z, 6.0f);

  // These fields are moved off their defaults, and the command is run, so that the checks below
  // can tell what a copy takes over from what it resets.
  command.commandId_ = 5;
  command.hold_ = true;
  command.startTime_ = 2.0f;
  command.markEventEnd("COMMACRO_EVENT_END");
  command.execute(0.0f);
  const std::uint32_t logged = ev->actorLogCount();
  ProbeCommand copy(command);
  EXPECT_EQ(ev->actorLogCount(), logged + 1);  // the invalid entry registers nothing
  // The invalid entry is copied with the list even though it was not registered.
  EXPECT_EQ(copy.attachedActors_.count(), 2u);
  EXPECT_EQ(copy.getAttachedActor(0), caller);
  EXPECT_TRUE(copy.hold_);
  EXPECT_TRUE(copy.testCommandFlag(1));
  EXPECT_EQ(copy.category_, EventCommandBase::kCategoryDebug);
  // Id, times and run state start afresh, so the copy can be scheduled as a new command, while
  // hold_, the flags and the category carry over.
  EXPECT_EQ(copy.commandId_, -1);
  EXPECT_FLOAT_EQ(copy.startTime_, -1.0f);
  EXPECT_EQ(copy.state_, EventCommandBase::kStateNew);
  EXPECT_FALSE(copy.started_);
  EXPECT_TRUE(copy.eventName_.equals("ev001"));
  invoker_->setCurrentTask(nullptr);
}

}  // namespace event_command_base_test
}  // namespace vask::test
