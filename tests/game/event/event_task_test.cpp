// The event task and the invoker over real scripts: loading the script
// lists, starting events, the scheduling of their commands on the event
// clock, requests and priorities, and the Lua globals.
#include <gtest/gtest.h>

#include "game/event/runtime/event_stack.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

// One half is exact in binary, so summed frame times hit the scripts' times without rounding
// error.
constexpr float kDt = 0.5f;

TEST_F(EventRuntimeTest, ListScriptsDeclareTheStagesEvents) {
  // The two loaders differ in how much they state: ev001 gives only its file and gets default
  // values, ev002 passes priority, interrupt kind, skip type and caller name. The alias is mapped
  // twice on purpose, to see which mapping wins.
  addScript("list_a.luac",
            "function loadEventScriptList()\n"
            "  loadEventScript('ev001.luac')\n"
            "  loadEventCoroutine('ev002.luac', 5, 7, 5, 0, 'x')\n"
            "  loadEntryScript('alias', 'ev001')\n"
            "  loadEntryScript('alias', 'ev002')\n"
            "end\n");
  addEvent("ev001", "");
  addEvent("ev002", "");
  ovn::SimpleVector<ovn::SimpleString> lists;
  lists.push(ovn::SimpleString("list_a"));
  lists.push(ovn::SimpleString("list_missing"));  // consumed silently
  // The result is -1 before a list is set, 0 while loading and 1 when done.
  EXPECT_EQ(invoker_->listLoadResult(), -1);
  invoker_->setScriptList(lists, {});
  EXPECT_EQ(invoker_->listLoadResult(), 0);
  // Frames of zero length are enough, as loading moves on by frames and not by the event clock.
  // The cap makes a stuck load fail the next check.
  for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
  EXPECT_EQ(invoker_->listLoadResult(), 1);

  EventTask* ev001 = task("ev001");
  EventTask* ev002 = task("ev002");
  // No list names this event, yet its task exists once the lists are loaded.
  EventTask* play3d = task(EventInvoker::kPlay3dEventName);
  ASSERT_TRUE(ev001 && ev002 && play3d);
  EXPECT_EQ(ev001->priority(), 2);
  EXPECT_EQ(ev001->interruptKind(), 0);
  EXPECT_EQ(ev002->priority(), 5);
  EXPECT_EQ(ev002->interruptKind(), 2);  // 7 becomes 2
  EXPECT_EQ(ev002->skipType(), 0);       // 5 becomes 0
  EXPECT_TRUE(ev002->callerName().equals("x"));
  EXPECT_EQ(play3d->priority(), 10);
  EXPECT_EQ(ev001->state(), EventTask::kStateLoaded);
  EXPECT_EQ(ev001->coroutineMode(), EventTask::kModeSeamless);  // its _SetEventInfo ran
  EXPECT_EQ(play3d->state(), EventTask::kStateFailed);         // no such script here
  // A task whose script failed to load can still be found, but a start is refused.
  EXPECT_FALSE(invoker_->startTask(play3d, 0, false));

  // The first mapping of an entry stays; lookups by file name warn.
  EXPECT_EQ(invoker_->entryScriptId(ovn::crc32String("alias")), ovn::crc32String("ev001"));
  // The count taken here is also the index of the next notice, which is how the entry is read
  // below. The lookup still finds the task and adds exactly one warning.
  const std::uint64_t before = ovn::ErrorMessage::instance_->count();
  EXPECT_EQ(invoker_->findTask("ev001.luac"), ev001);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), before + 1);
  EXPECT_STREQ(ovn::ErrorMessage::instance_->entry(before)->text,
               "[warning][EventInvoker] getEventTask() must process with eventId [ev001.luac]\n");
}

TEST_F(EventRuntimeTest, AnEventWithoutCommandsEndsInItsFirstRunningFrame) {
  addEvent("ev001", "");
  loadEvents({"ev001"});
  EventTask* ev = task("ev001");
  EXPECT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
  // A true result means only that the request was accepted; nothing plays until the next frame
  // applies it.
  EXPECT_FALSE(invoker_->isAnyEventPlaying());
  frame(kDt);  // the start request applies, then the first running frame
  EXPECT_EQ(ev->state(), EventTask::kStateFinished);
  frame(kDt);
  // The end message carries the hash of the event name in the first list and the trigger kind
  // given to startEvent, here 5, in the second. The cast is needed because messages hold signed
  // integers and the hash is unsigned.
  const std::vector<message::messageData> ended = seen(EventTask::kCodeEventEnded);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(static_cast<std::uint32_t>(ended[0].data.intsA.at(0)), ovn::crc32String("ev001"));
  EXPECT_EQ(ended[0].data.intsB.at(0), 5);
  // A finished event starts again.
  EXPECT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
}

TEST_F(EventRuntimeTest, ASecondStartWhilePlayingFails) {
  // A duration of -1 means the command never finishes by itself, which keeps the event running for
  // as long as the test needs.
  addEvent("ev001", "test_pushCommand(0, 0, 0, -1, 0)");
  loadEvents({"ev001"});
  EXPECT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
  frame(kDt);
  EXPECT_EQ(task("ev001")->state(), EventTask::kStateRunning);
  EXPECT_TRUE(invoker_->isAnyEventPlaying());
  EXPECT_TRUE(invoker_->isEventRunning("ev001"));
  EXPECT_FALSE(invoker_->startEvent("ev001", 5, false, 0));
  EXPECT_TRUE(ovn::test::hasErrorNotice("StartEventFailure ev001 is already playing"));
  // A name without a task is refused as well.
  EXPECT_FALSE(invoker_->startEvent("ev_none", 5, false, 0));
}

// Yields are answered at once; an error keeps what was pushed before it;
// a function that never stops yielding fails after the cap.
TEST_F(EventRuntimeTest, TheEventFunctionRunsToItsEndWithinTheStart) {
  // A null notice means that the row must produce no error notice at all.
  struct Case {
    const char* body;
    std::uint32_t commands;
    const char* notice;
  };
  // The first row yields three times, with and without values, and still pushes its three commands
  // within one start. In the second the error comes after two pushes, and both stay. The third
  // pushes one command and then yields until the cap of 64 resumes stops it.
  const Case cases[] = {
      {"test_pushCommand(0,0,0,-1,0) coroutine.yield() test_pushCommand(0,0,0,-1,0) coroutine.yield() "
       "coroutine.yield(1, 2) test_pushCommand(0,0,0,-1,0)",
       3, nullptr},
      {"test_pushCommand(0,0,0,-1,0) test_pushCommand(0,0,0,-1,0) error('broken')", 2,
       "ScriptError: ev001: ev001: test:2: broken"},
      {"test_pushCommand(0,0,0,-1,0) while true do coroutine.yield() end", 1,
       "ScriptError: ev001: ev001: still yielding after 64 resumes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The rows share one event name, so the old tasks and script files must go before the next
    // body is added.
    invoker_->clearAll();
    platform::file::clearMemoryFiles();
    addEvent("ev001", c.body);
    loadEvents({"ev001"});
    // The clearing has to sit between loading and starting: earlier, the load's own notice would
    // break the zero count below; later, it could wipe the notice a row expects.
    ovn::test::clearErrorNotices();  // the 3D event's script is not here
    ASSERT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
    frame(kDt);
    EXPECT_EQ(task("ev001")->commandCount(), c.commands);
    // A script error does not stop the event, which runs on with the commands it already has.
    EXPECT_EQ(task("ev001")->state(), EventTask::kStateRunning);
    if (c.notice) {
      EXPECT_EQ(ovn::test::countErrorNotices(c.notice, true), 1);
    } else {
      EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 0u);
    }
  }
}

// One table of scripts on clock 1 (frames of 0.5 s): each row's commands,
// what the task must show and when.
TEST_F(EventRuntimeTest, CommandsRunByTheirTimesAndFlags) {
  using C = TestEventCommand;
  // The command index follows the order of the pushes in the row's body, starting at 0.
  struct Expect {
    std::size_t command;
    std::int32_t starts;
    float startedAt;  // -1: never
    float finalizedAt;
  };
  struct Case {
    const char* name;
    std::string body;
    float eventEnds;  // the clock of the frame in which the task ends (-1: it runs on past 6)
    std::vector<Expect> expect;
  };
  // Builds one push call from start time, end time, flags and duration; the last argument stays 0
  // in this table.
  auto push = [](float start, float end, int flags, float duration) {
    return "test_pushCommand(" + std::to_string(start) + "," + std::to_string(end) + "," + std::to_string(flags) +
           "," + std::to_string(duration) + ",0) ";
  };
  // In the hold row, command 0 starts at 1.0 and lasts 2.0, so it ends at 3.0; command 1's time of
  // 0.5 counts from there and gives 3.5. In the row with the end below the start, time 1.0 comes
  // before the start at 2.0, so the command is finalized without ever starting. A command done
  // before its end time is still kept until that time: duration 1.0 with end 5.0 is finalized at
  // 5.0.
  const Case cases[] = {
      {"start 2.0 without end", push(2.0f, 0.0f, 0, 0.0f), 2.0f, {{0, 1, 2.0f, 2.0f}}},
      {"end 5.0 never finishing", push(0.0f, 5.0f, 0, -1.0f), 5.0f, {{0, 1, 0.0f, 5.0f}}},
      {"a hold moves later times", push(1.0f, 0.0f, C::kHold, 2.0f) + push(0.5f, 0.0f, 0, 0.0f), 3.5f,
       {{0, 1, 1.0f, 3.0f}, {1, 1, 3.5f, 3.5f}}},
      {"yield after start", push(0.0f, 0.0f, C::kYieldsAfterStart, 0.0f) + push(0.0f, 0.0f, 0, 0.0f), 0.5f,
       {{0, 1, 0.0f, 0.0f}, {1, 1, 0.5f, 0.5f}}},
      {"a background command ends with the event", push(0.0f, 0.0f, C::kBackground, -1.0f) + push(0.0f, 0.0f, 0, 1.0f),
       1.0f, {{0, 1, 0.0f, 1.0f}, {1, 1, 0.0f, 1.0f}}},
      {"the end-the-event bit", push(0.0f, 0.0f, 0, -1.0f) + push(1.0f, 0.0f, C::kEndsEvent, -1.0f), 1.0f,
       {{0, 1, 0.0f, -1.0f}, {1, 1, 1.0f, -1.0f}}},
      {"end below start", push(2.0f, 1.0f, 0, -1.0f), 1.0f, {{0, 0, -1.0f, 1.0f}}},
      {"waiting for the previous", push(0.0f, 0.0f, 0, 1.5f) + push(0.0f, 0.0f, C::kWaitsForPrevious, 0.0f), 1.5f,
       {{0, 1, 0.0f, 1.5f}, {1, 1, 1.5f, 1.5f}}},
      {"times never set", push(-1.0f, -1.0f, 0, 0.0f), 0.0f, {{0, 0, -1.0f, 0.0f}}},
      {"done before its end time", push(0.0f, 5.0f, 0, 1.0f), 5.0f, {{0, 1, 0.0f, 5.0f}}},
      {"an open hold stops the pass", push(0.0f, 0.0f, C::kHold, -1.0f) + push(0.0f, 0.0f, 0, 0.0f), -1.0f,
       {{0, 1, 0.0f, -1.0f}, {1, 0, -1.0f, -1.0f}}},
      // The hold is done in the run it yields in: its stamp still counts.
      {"a hold that yields", push(1.0f, 0.0f, C::kHold | C::kYieldsAfterStart, 0.0f) + push(1.0f, 0.0f, 0, 0.0f),
       2.0f, {{0, 1, 1.0f, 1.0f}, {1, 1, 2.0f, 2.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    invoker_->clearAll();
    // The records must be emptied too, or the command indexes of this row would point at those of
    // the row before.
    testCommandRecords().clear();
    platform::file::clearMemoryFiles();
    addEvent("ev001", c.body);
    loadEvents({"ev001"});
    ASSERT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
    EventTask* ev = task("ev001");
    float endedAt = -1.0f;
    // At most 13 frames run, with clocks from 0 to 6.0. An event still running after that leaves
    // endedAt at -1, which is what the open hold row expects.
    for (int i = 0; i <= 12 && endedAt < 0.0f; ++i) {
      // The clock is read before the frame, because the frame moves it on. A command that starts
      // at 2.0 does so in the fifth frame, which begins with the clock at 2.0.
      const float clock = ev->timer().time(1);
      frame(kDt);
      if (ev->state() == EventTask::kStateFinished) endedAt = clock;
    }
    EXPECT_FLOAT_EQ(endedAt, c.eventEnds);
    // Being finalized depends on how the event ends: the background row finalizes its open command
    // at the event's end, while the row with the end-the-event bit leaves both commands without a
    // finalize time.
    for (const Expect& e : c.expect) {
      SCOPED_TRACE(e.command);
      EXPECT_EQ(record(e.command).starts, e.starts);
      EXPECT_FLOAT_EQ(record(e.command).startedAt, e.startedAt);
      EXPECT_FLOAT_EQ(record(e.command).finalizedAt, e.finalizedAt);
    }
  }
}

// A skip stops at an unskippable command: the task goes back to starting
// and plays on from there with the first two skipped.
TEST_F(EventRuntimeTest, ASkipStopsAtAnUnskippableCommand) {
  // The first two commands never finish by themselves; the third lasts 1 second and carries the
  // flag that forbids skipping.
  addEvent("ev001",
           "test_pushCommand(0,0,0,-1,0) test_pushCommand(0,0,0,-1,0) "
           "test_pushCommand(0,0," + std::to_string(TestEventCommand::kNotSkippable) + ",1,0)");
  loadEvents({"ev001"});
  EventTask* ev = task("ev001");
  ASSERT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
  frame(kDt);
  ASSERT_EQ(ev->state(), EventTask::kStateRunning);
  ev->pushRequestSkip(false);  // seamless: ignored without force
  frame(kDt);
  EXPECT_EQ(ev->state(), EventTask::kStateRunning);
  ev->pushRequestSkip(true);
  frame(kDt);
  EXPECT_EQ(ev->state(), EventTask::kStateStarting);
  EXPECT_EQ(record(0).skips, 1);
  EXPECT_EQ(record(1).skips, 1);
  EXPECT_EQ(record(2).skips, 0);
  // The event can only reach its end if the skip really closed the two endless commands, so
  // finishing within these frames proves more than the skip counts do.
  for (int i = 0; i < 6 && ev->state() != EventTask::kStateFinished; ++i) frame(kDt);
  EXPECT_EQ(ev->state(), EventTask::kStateFinished);
  EXPECT_EQ(record(2).finalizes, 1);
  EXPECT_EQ(record(0).starts, 1);  // not run again after its skip
}

TEST_F(EventRuntimeTest, PausesCountWithinOnePassOnly) {
  addEvent("ev001", "test_pushCommand(0,0,0,-1,0)");
  loadEvents({"ev001"});
  EventTask* ev = task("ev001");
  ASSERT_TRUE(invoker_->startEvent("ev001", 5, false, 0));
  frame(kDt);
  // Within one pass the requests add up: two pauses less one resume leave one, so the task pauses.
  // The command is told of it once, not twice.
  ev->pushRequestPause();
  ev->pushRequestPause();
  ev->pushRequestResume();
  frame(kDt);
  EXPECT_EQ(ev->state(), EventTask::kStatePaused);
  EXPECT_EQ(record(0).pauses, 1);
  const float stopped = ev->timer().time(1);
  // A pause for a task that is already paused is not saved up. The single resume in the next pass
  // is therefore enough, though pauses outnumber resumes over the whole test.
  ev->pushRequestPause();
  frame(kDt);
  EXPECT_FLOAT_EQ(ev->timer().time(1), stopped);  // clock 1 holds still
  ev->pushRequestResume();
  frame(kDt);
  EXPECT_EQ(ev->state(), EventTask::kStateRunning);
  EXPECT_EQ(record(0).resumes, 1);
}

// A priority 10 event started over a running 5 interrupts it in the next
// pass by the 5's interrupt kind (a pause for trigger kinds 0 and 1) and
// resumes it once the 10 has ended.
TEST_F(EventRuntimeTest, AHigherPriorityEventInterruptsALowerOne) {
  // The kind belongs to the low event, the trigger to the start of the high one, and the last
  // field is the state the low event must be in one frame later.
  struct Case {
    std::int32_t kind;
    std::int32_t trigger;
    std::int32_t interrupted;
  };
  // With trigger 5 the kind decides: 0 pauses, 1 and 2 finish. The last two rows repeat kinds 1
  // and 2 with triggers 0 and 1, which turn the finish into a pause.
  const Case cases[] = {
      {0, 5, EventTask::kStatePaused},
      {1, 5, EventTask::kStateFinished},
      {2, 5, EventTask::kStateFinished},
      {1, 0, EventTask::kStatePaused},
      {2, 1, EventTask::kStatePaused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " trigger " << c.trigger);
    invoker_->clearAll();
    platform::file::clearMemoryFiles();
    // The low event has no end of its own, so a finished state can only come from the
    // interruption. The high one ends after 1 second.
    addEvent("low", "test_pushCommand(0,0,0,-1,0)",
             "setCoroutineSeamlessFlag() setEventPriorityInfo(5, " + std::to_string(c.kind) + ", 0)");
    addEvent("high", "test_pushCommand(0,0,0,1,0)", "setCoroutineSeamlessFlag() setEventPriorityInfo(10, 0, 0)");
    loadEvents({"low", "high"});
    ASSERT_TRUE(invoker_->startEvent("low", 5, false, 0));
    frame(kDt);
    frame(kDt);
    ASSERT_EQ(task("low")->state(), EventTask::kStateRunning);
    EXPECT_EQ(invoker_->topPriority(), 5);
    ASSERT_TRUE(invoker_->startEvent("high", c.trigger, false, 0));
    frame(kDt);
    EXPECT_EQ(task("low")->state(), c.interrupted);
    for (int i = 0; i < 6 && task("high")->state() != EventTask::kStateFinished; ++i) frame(kDt);
    ASSERT_EQ(task("high")->state(), EventTask::kStateFinished);
    frame(kDt);
    frame(kDt);
    // Only a paused event has something to resume; in the other rows the low event was ended by
    // the interruption.
    if (c.interrupted == EventTask::kStatePaused) {
      EXPECT_EQ(task("low")->state(), EventTask::kStateRunning);
    }
  }
}

TEST_F(EventRuntimeTest, StartingBelowTheTopStartsPaused) {
  // With a duration of 0 this event would finish in its first running frame, so finding it
  // unstarted shows that it was held back from the beginning.
  addEvent("low", "test_pushCommand(0,0,0,0,0)", "setCoroutineSeamlessFlag() setEventPriorityInfo(5, 0, 0)");
  addEvent("high", "test_pushCommand(0,0,0,1,0)", "setCoroutineSeamlessFlag() setEventPriorityInfo(10, 0, 0)");
  loadEvents({"low", "high"});
  ASSERT_TRUE(invoker_->startEvent("high", 5, false, 0));
  frame(kDt);
  ASSERT_TRUE(invoker_->startEvent("low", 5, false, 0));
  frame(kDt);
  EXPECT_EQ(task("low")->state(), EventTask::kStatePaused);
  // Commands are recorded in the order they are pushed across events. The high event started first
  // and owns record 0, so record 1 is the low one's.
  EXPECT_EQ(record(1).starts, 0);
  // No resume is requested here: the low event has to go on by itself after the high one has
  // ended.
  for (int i = 0; i < 8 && task("low")->state() != EventTask::kStateFinished; ++i) frame(kDt);
  EXPECT_EQ(task("low")->state(), EventTask::kStateFinished);
  EXPECT_EQ(record(1).starts, 1);
}

// The stack starts stacked events only while no other stacked one is
// active; name observers latch.
TEST_F(EventRuntimeTest, StackedStartsAndNameObservers) {
  // The third number orders the stack. The events are started as a, b, c but must play as b, c, a:
  // 3 goes before 1, and equal values keep their order of starting.
  addEvent("a", "test_pushCommand(0,0,0,1,0)", "setCoroutineSeamlessFlag() setEventPriorityInfo(2, 0, 1)");
  addEvent("b", "test_pushCommand(0,0,0,1,0)", "setCoroutineSeamlessFlag() setEventPriorityInfo(2, 0, 3)");
  addEvent("c", "test_pushCommand(0,0,0,1,0)", "setCoroutineSeamlessFlag() setEventPriorityInfo(2, 0, 3)");
  loadEvents({"a", "b", "c"});
  const std::uint32_t id = invoker_->addNameObserver("b");
  // Observing the same name again returns the same id and adds no second entry.
  EXPECT_EQ(invoker_->addNameObserver("b"), id);
  EXPECT_EQ(invoker_->observer()->nameObserverCount(), 1u);
  for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(invoker_->startEvent(name, 5, false, 7));
  // All three starts were accepted, but without a frame in between they only wait on the stack.
  EXPECT_EQ(invoker_->stack()->count(), 3u);
  std::vector<std::string> order;
  for (int i = 0; i < 30 && order.size() < 3; ++i) {
    frame(kDt);
    for (const char* name : {"a", "b", "c"}) {
      // An event plays for several frames, so a name is added only when it differs from the last
      // one noted.
      if (task(name)->isPlaying() && (order.empty() || order.back() != name)) order.push_back(name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_TRUE(invoker_->isNameObserverPlaying(id));  // b ended long ago
  // Event a has played as well, but without an observer for its name the answer is false.
  EXPECT_FALSE(invoker_->isNameObserverPlaying(ovn::crc32String("a")));

  for (const char* name : {"a", "b"}) invoker_->startEvent(name, 5, false, 7);
  invoker_->startEvent("c", 5, false, 9);
  // The last argument of startEvent is what a cancel matches. No entry was started with 0, so
  // nothing goes; 7 removes a and b together, and c stays because it was started with 9.
  invoker_->cancelStackedEvent(0);
  EXPECT_EQ(invoker_->stack()->count(), 3u);
  invoker_->cancelStackedEvent(7);
  ASSERT_EQ(invoker_->stack()->count(), 1u);
  EXPECT_EQ(invoker_->stack()->at(0)->eventNameId, ovn::crc32String("c"));
}

TEST_F(EventRuntimeTest, TheLuaSettersActOnTheirOwnTaskOnly) {
  addScript("list_a.luac",
            "function loadEventScriptList()\n"
            "  loadEventScript('ev001.luac')\n"
            "  loadEventScript('ev002.luac')\n"
            "  EventInvoker_setEventAreaInfo('ev001', 'area_x', 'ev_fallback')\n"  // not the latest: nothing
            "  EventInvoker_setEventAreaInfo('ev002', 'area_y', 'ev_fallback')\n"
            "  loadEventScript(7) loadEntryScript() EventInvoker_setEventAreaInfo({}, 1)\n"  // wrong types
            "end\n");
  // The two scripts call the same setters under different modes, and each sets its mode first. The
  // camera values take effect for the normal event only.
  addEvent("ev001", "", "setCoroutineSeamlessFlag() setCoroutineEndCameraParam(2, 1.5) setEventSkipType(5)");
  addEvent("ev002", "", "setCoroutineNormalFlag() setCoroutineEndCameraParam(7, 1.5) setEventSkipType(2)");
  ovn::SimpleVector<ovn::SimpleString> lists;
  lists.push(ovn::SimpleString("list_a"));
  invoker_->setScriptList(lists, {});
  for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
  EventTask* ev001 = task("ev001");
  EventTask* ev002 = task("ev002");
  ASSERT_TRUE(ev001 && ev002);
  EXPECT_TRUE(ev001->requiredArea().empty());
  EXPECT_TRUE(ev002->requiredArea().equals("area_y"));
  EXPECT_TRUE(ev002->fallbackEvent().equals("ev_fallback"));
  EXPECT_EQ(ev001->endCameraKind(), 0);  // seamless: kept
  EXPECT_FLOAT_EQ(ev001->endCameraTime(), 0.0f);
  // A skip type of 5 ends up as 0, just as when it is passed to loadEventCoroutine.
  EXPECT_EQ(ev001->skipType(), 0);
  // The camera kind is stored as given; unlike the interrupt kind, a 7 is not brought down to 2.
  EXPECT_EQ(ev002->endCameraKind(), 7);
  EXPECT_EQ(ev002->skipType(), 2);
  // Skip type 2 is kept and makes the event unskippable.
  EXPECT_FALSE(ev002->isSkippable());
  ASSERT_NE(task("7"), nullptr);  // a number reads as its text
  // Without a current task the setters do nothing (no crash).
  addScript("loose.luac", "setCoroutineQuickFlag() setEventSkipType(1) setEventPriorityInfo(1,1,1)");
}

}  // namespace
}  // namespace vask::test
