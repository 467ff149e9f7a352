// The system family as event scripts use it: its 101 names, the family's
// wait for the EventSystem, the control commands (player control, fades,
// the background's hide requests, the time scale, the skip stop), event
// flags and waits, the commands that switch or branch to scripts, and the
// 3D event commands with the placeholder names they resolve.
#include "game/event/command/event_command_system.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/script/script_system.h"
#include "engine/app/timer.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_encounter_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "platform/file/file.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace event_command_system_test {

// Four frames make one second, which is how the waiting times in the tests below are counted.
constexpr float kDt = 0.25f;
// A test command that keeps the event playing for 5 s.
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

// Lets a vector be compared as a whole, with all four components printed on a mismatch.
std::vector<float> components(const ovn::math::Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Every value passed to the player control stub, in order, so a test can tell one call from
// several as well as on from off.
std::vector<bool> gControl;
bool gPressed = false;
// The one character the stub reports as alive; -1 matches none of the ids used here.
std::int32_t gAliveChara = -1;

// Plays "ev_sys" with a given script body and inspects the commands it builds. play() serves most
// tests, playWithTargets() adds events to switch to, and playBlocking() gets an event through its
// entry. Some tests build a command directly and call start() or update() by hand, which needs the
// EventSystem and the fade task made in SetUp().
class SystemCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    system_ = EventSystem::setTask();
    ASSERT_NE(system_, nullptr);
    // System commands do not validate until the EventSystem runs. Tests of that rule destroy this
    // one and make their own.
    system_->startNow();
    // Fades are read and advanced through this task, so it exists before any script starts.
    fade_ = ovn::ColorFadeTask::create(&root_);
    ASSERT_NE(fade_, nullptr);
    services_.setPlayerControl = [](bool enable, std::int32_t) {
      gControl.push_back(enable);
      return true;
    };
    services_.isSpecialCharaAlive = [](std::int32_t charaId) { return charaId == gAliveChara; };
    setEventSubTaskServices(&services_);
    // The recorders are globals and would otherwise carry over from the test before.
    gControl.clear();
    gPressed = false;
    gAliveChara = -1;
  }
  void TearDown() override {
    setEventSubTaskServices(nullptr);
    EventSystem::destroyInstance();
    // Only the time scale tests create a timer, so it is looked up first.
    if (ovn::Timer::getInstance()) ovn::Timer::destroy();
    EventRuntimeTest::TearDown();
  }
  // Starts "ev_sys" (of the mode info sets) with body as its function and
  // runs one frame.
  void play(const std::string& body, const std::string& info = "setCoroutineSeamlessFlag()") {
    // The info script decides the event's mode. Seamless is the default, and playBlocking() passes
    // the normal flag instead.
    addEvent("ev_sys", body, info);
    loadEvents({"ev_sys"});
    ASSERT_TRUE(invoker_->startEvent("ev_sys", 0, false, 0));
    frame(kDt);
  }
  // Events "ev_a" and "ev_b" beside "ev_sys", each playing for 5 s.
  void playWithTargets(const std::string& body) {
    // The targets are loaded but not started, so started("ev_a") can become true only when a
    // command switches to it.
    addEvent("ev_a", kHold);
    addEvent("ev_b", kHold);
    addEvent("ev_sys", body);
    loadEvents({"ev_sys", "ev_a", "ev_b"});
    ASSERT_TRUE(invoker_->startEvent("ev_sys", 0, false, 0));
    frame(kDt);
  }
  bool started(const char* id) const { return task(id) && task(id)->isActive(); }
  // The same for a blocking event, whose entry the stage acknowledges.
  void playBlocking(const std::string& body) {
    play(body, "setCoroutineNormalFlag()");
    const std::int32_t acks[] = {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB, EventInvoker::kCodeGadgetAck};
    for (std::int32_t code : acks) {
      // A blocking event waits on entry for two actor acknowledgements and one from the gadgets.
      // No stage answers here, so the test posts all three.
      message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    }
    // Bounded, so an entry that never completes fails the assertion below instead of looping for
    // good.
    for (int i = 0; i < 10 && invoker_->eventMode() != 2; ++i) frame(kDt);
    ASSERT_EQ(invoker_->eventMode(), 2);
  }
  // The command's id and a window from 0 without an end.
  static std::string at(int id) { return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", 0, 0) "; }
  // Counts commands and not calls, so companion calls in the body take no index.
  EventCommandBase* command(std::uint32_t i) const { return task("ev_sys") ? task("ev_sys")->commandAt(i) : nullptr; }

  EventSystem* system_ = nullptr;
  ovn::ColorFadeTask* fade_ = nullptr;
  EventSubTaskServices services_;
};

TEST_F(SystemCommandTest, TheFamilyBindsItsNamesInTheirOrder) {
  ASSERT_EQ(systemCommandCount(), 101);
  // Positions count from 1 and the lookup from 0, hence the - 1 below. Scripts reach these names
  // letter for letter, so "syste_directDeleteAllItem" has to keep its spelling.
  const std::pair<int, const char*> spots[] = {
      {1, "system_setEnableControl"},    {7, "system_startFade"},         {12, "system_startEvent3dTask"},
      {29, "system_stopSkip"},           {41, "system_setDeltaRate"},     {65, "system_waitButtonPushed"},
      {73, "syste_directDeleteAllItem"}, {80, "system_runScriptBase_setWaitFlag"}, {88, "gadget_setShild"},
      {101, "system_SetNextStageId"}};
  for (const auto& [position, name] : spots) EXPECT_STREQ(systemCommandName(position - 1), name) << position;
  // 101 is one past the last index. Both ends answer null instead of reading outside the table.
  EXPECT_EQ(systemCommandName(101), nullptr);
  EXPECT_EQ(systemCommandName(-1), nullptr);
  std::set<std::string> names;
  lua_State* L = ovn::ScriptSystem::mainState();
  ASSERT_NE(L, nullptr);
  for (int i = 0; i < systemCommandCount(); ++i) {
    // A set drops duplicates, so 101 entries at the end prove that no name is bound twice.
    names.insert(systemCommandName(i));
    lua_getglobal(L, systemCommandName(i));
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << systemCommandName(i);
    // Takes the looked-up function off again, so the Lua stack does not grow with each name.
    lua_pop(L, 1);
  }
  EXPECT_EQ(names.size(), 101u);
}

TEST_F(SystemCommandTest, NamesNotActedOnPushACommandOfTheirKindAndCompanionsBuildNone) {
  play("system_stageClear()" + at(1) + "system_setPadVibration('v', true)" + at(2) +
       "system_occurTerritoryRescue_setExParam(true) system_startEvent3dTask_setParam({1, 2, 3})" + kHold);
  ASSERT_NE(task("ev_sys"), nullptr);
  // Of five calls two are companions, and neither follows a command of its kind. The two system
  // commands and the holding one remain.
  ASSERT_EQ(task("ev_sys")->commandCount(), 3u);
  EXPECT_EQ(command(0)->category_, EventCommandBase::kCategorySystem);
  EXPECT_EQ(command(0)->getCommandKind(), 20);
  EXPECT_EQ(command(1)->getCommandKind(), 43);
}

TEST_F(SystemCommandTest, CommandsWaitForTheEventSystemToRunAndFailWithoutIt) {
  // A system that has not started keeps the command from validating.
  EventSystem::destroyInstance();
  // Creates the system without starting it, which is a different case from having none at all.
  EventSystem::setTask();
  play("system_setEnableControl(false)" + at(1));
  ASSERT_NE(command(0), nullptr);
  for (int i = 0; i < 3; ++i) frame(kDt);
  // Still waiting after four frames, and no error has ended it: the command can begin as soon as
  // the system runs.
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateInvalid);
  EXPECT_TRUE(gControl.empty());
  EventSystem::getInstance()->startNow();
  frame(kDt);
  frame(kDt);
  // The request is carried out exactly once, however long the command waited.
  EXPECT_EQ(gControl, std::vector<bool>{false});
}

TEST_F(SystemCommandTest, WithoutTheEventSystemTheCheckReportsIt) {
  EventSystem::destroyInstance();
  play("system_setEnableControl(true)" + at(3));
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_TRUE(gControl.empty());
  // The line names the event and the command id in two digits, so id 3 shows as id03.
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_sys|id03]EventSystem == NULL\n");
}

// Hide requests are counted downwards from 0: two hides give -2 and one show brings it to -1. A
// message goes out when the count leaves 0 and when it returns there, so the second hide and the
// first show stay silent.
TEST_F(SystemCommandTest, BackgroundHidesNestAndOnlyTheLastShowAnnouncesIt) {
  play("system_setShowBackGround(false)" + at(1) + "system_setShowBackGround(false)" + at(2) +
       "system_setShowBackGround(true)" + at(3));
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_EQ(seen(EventSystem::kCodeMapHide).size(), 1u);
  EXPECT_TRUE(seen(EventSystem::kCodeMapShow).empty());
  EXPECT_EQ(system_->mapHideDepth(), -1);
  // Started by hand as the second show, which balances the hides.
  EventCommandSystem_SetShowBackGround show(true);
  show.start();
  frame(kDt);
  EXPECT_EQ(seen(EventSystem::kCodeMapShow).size(), 1u);
  EXPECT_EQ(system_->mapHideDepth(), 0);
}

TEST_F(SystemCommandTest, TheDeltaRateRampsTheTimeScaleDownAndHoldsIt) {
  // The command works on the timer, so that must exist before the event plays.
  ovn::Timer::create(30);
  ovn::Timer* timer = ovn::Timer::getInstance();
  // Needs a blocking event, because the command refuses to run in a seamless one.
  playBlocking("system_setDeltaRate(0.25)" + at(1) + kHold);
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_TRUE(timer->slowDownActive_);
  std::vector<float> scales;
  for (int i = 0; i < 5; ++i) {
    // The ramp moves in the timer's own update. Three updates take the scale from 1 to 0.25, and
    // the two after that show it holding there.
    timer->update();
    scales.push_back(timer->timeScale_);
  }
  EXPECT_EQ(scales, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.25f, 0.25f}));
}

TEST_F(SystemCommandTest, TheDeltaRateRefusesASeamlessEvent) {
  ovn::Timer::create(30);
  play("system_setDeltaRate(0.25)" + at(1), "setCoroutineSeamlessFlag()");
  for (int i = 0; i < 2; ++i) frame(kDt);
  // The refusal leaves the timer untouched as well as reporting the error.
  EXPECT_FALSE(ovn::Timer::getInstance()->slowDownActive_);
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_sys|id01]cannot execute in SEAMLESS event\n");
}

// The first constructor argument is the direction and the second the kind. A command counts as
// done when channel 1 is still, even if the fade it started runs on channel 0.
TEST_F(SystemCommandTest, AFadeWaitsOnChannelOneWhateverItsKind) {
  // Kind 1 fades channel 0 and, channel 1 being still, is done at once.
  EventCommandSystem_StartFade kind1(0, 1, {1.0f, 0.0f, 0.0f, 0.0f}, 2.0f);
  kind1.start();
  EXPECT_TRUE(fade_->isFading(0));
  EXPECT_FALSE(fade_->isFading(1));
  EXPECT_TRUE(kind1.update(kDt));
  // Kind 0 fades channel 1 and waits for it; its skip lands the fade.
  EventCommandSystem_StartFade kind0(1, 0, {0.0f, 0.0f, 0.0f, 0.0f}, 2.0f);
  kind0.start();
  EXPECT_TRUE(fade_->isFading(1));
  EXPECT_FALSE(kind0.update(kDt));
  kind0.onSkip();
  // onSkip() only asks for the end; the fade task applies it in postExecute(), so that has to run
  // before the channel reads as still.
  fade_->postExecute(0.0f);
  EXPECT_FALSE(fade_->isFading(1));
  EXPECT_TRUE(kind0.update(kDt));
  // Kinds and directions outside 0 and 1 fade nothing.
  fade_->stopChannel(0, true);
  // Direction 2 here and kind 2 in the next command. The fade left on channel 0 was stopped first,
  // so any fade found at the end would come from one of these two.
  EventCommandSystem_StartFade odd(2, 0, {}, 1.0f);
  odd.start();
  EventCommandSystem_StartFade other(0, 2, {}, 1.0f);
  other.start();
  EXPECT_FALSE(ovn::ColorFadeTask::isAnyFading());
}

TEST_F(SystemCommandTest, ASkippedFadeBeforeItsStartJumpsToItsEnd) {
  // The window opens at 10 s, so the skip arrives long before the fade would begin.
  play("system_startFade(1, 0, {0, 0, 0}, 5) EventCommandBase_SetCommonParameter(1, 10, 0)" + kHold);
  ASSERT_EQ(task("ev_sys")->commandCount(), 2u);
  EXPECT_FALSE(fade_->isFading(1));
  task("ev_sys")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  fade_->postExecute(0.0f);
  EXPECT_FALSE(fade_->isFading(1));
  // The skip must leave the screen as the finished fade would have, or a scene that counts on
  // being covered would show.
  EXPECT_EQ(fade_->channel(1).cover, 1.0f);  // direction 1 covers
}

TEST_F(SystemCommandTest, StopSkipTrueMakesTheCommandUnskippable) {
  play("system_stopSkip(true)" + at(1) + "system_setEnableEventSkip(true)" + at(2) + "system_stopSkip(false)" +
       at(3) + kHold);
  ASSERT_EQ(task("ev_sys")->commandCount(), 4u);
  // The switch is inverted: stopSkip(true) makes the command a barrier for skips, while
  // stopSkip(false) leaves it skippable.
  EXPECT_FALSE(command(0)->skippable_);
  EXPECT_TRUE(command(2)->skippable_);
  frame(kDt);
  frame(kDt);
  const std::vector<message::messageData> skip = seen(EventSystem::kCodeSkipAllowed);
  // A single message, sent by system_setEnableEventSkip. The two stopSkip commands act through
  // their own skippable flag and post nothing.
  ASSERT_EQ(skip.size(), 1u);
  EXPECT_EQ(skip[0].data.bools.at(0), 1);
}

TEST_F(SystemCommandTest, EventFlagsSetAndClearOneBitOfTheirGroup) {
  play("system_setEventFlag('grp', 3, true)" + at(1) + kHold);
  frame(kDt);
  EXPECT_TRUE(system_->getNamedFlag("grp", 3));
  EXPECT_FALSE(system_->getNamedFlag("grp", 2));
  EventCommandSystem_SetEventFlag clear("grp", 3, false);
  clear.start();
  EXPECT_FALSE(system_->getNamedFlag("grp", 3));
  // Clearing the bit does not remove the group, so a flag that was set and cleared differs from
  // one never touched.
  EXPECT_TRUE(system_->hasNamedFlag("grp"));
}

TEST_F(SystemCommandTest, FlagIdsOutsideTheGroupFailTheCheck) {
  // A group holds 32 flags, numbered 0 to 31. The cases cover the first id past the end, a
  // negative one and both integer limits, none of which may be wrapped into range.
  for (std::int32_t id : {40, 32, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    EventCommandSystem_SetEventFlag command("grp", id, true);
    EXPECT_FALSE(command.checkAttachedActors());
    EXPECT_EQ(std::string(command.statusText_.c_str()), "Flag Id[" + std::to_string(id) + "] is invalid number");
  }
  // Neither building the command nor checking it creates the group; that is left to start().
  EXPECT_FALSE(system_->hasNamedFlag("grp"));
}

// Arguments given at the start of the event take the place of the script's values. The script asks
// to clear bit 3 of "grp", but the arguments carry 31 and true, so bit 31 of the encounter flags
// is set and "grp" is never created.
TEST_F(SystemCommandTest, TheEventsArgumentSendsTheFlagToTheEncounters) {
  addEvent("ev_sys", "system_setEventFlag('grp', 3, false)" + at(1) + kHold);
  loadEvents({"ev_sys"});
  CommandValueList values;
  values.addInt(1);
  values.addInt(31);
  values.addBool(true);
  CommandArgumentList arguments;
  arguments.add(10, EventCommandSystem_SetEventFlag::kKind, values);
  ASSERT_TRUE(invoker_->startEventWithArguments("ev_sys", arguments, 0, false, 0));
  for (int i = 0; i < 3; ++i) frame(kDt);
  ASSERT_NE(EventEncounterManager::getInstance(), nullptr);
  // The unsigned 1u matters, since the shift reaches the top bit.
  EXPECT_EQ(EventEncounterManager::getInstance()->flags(), 1u << 31);
  EXPECT_FALSE(system_->hasNamedFlag("grp"));
}

// A command can wait for an id below its own other than 0. With own id 5, waiting for 5 would be
// waiting for itself and 7 comes later, so both fail, while 3 and even -2 pass.
TEST_F(SystemCommandTest, AWaitNamesAnEarlierCommand) {
  struct Case {
    std::int32_t own;
    std::int32_t waited;
    bool valid;
  };
  for (const Case& c : {Case{5, 5, false}, Case{5, 0, false}, Case{5, 7, false}, Case{5, 3, true}, Case{5, -2, true}}) {
    SCOPED_TRACE(c.waited);
    EventCommandSystem_WaitCommandEnd wait(c.waited);
    // Set by hand, because no script runs EventCommandBase_SetCommonParameter here.
    wait.commandId_ = c.own;
    EXPECT_TRUE(wait.hold_);
    EXPECT_EQ(wait.checkAttachedActors(), c.valid);
    if (!c.valid) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "wait Invalid Command[id = %02d]", c.waited);
      EXPECT_STREQ(wait.statusText_.c_str(), expected);
    }
  }
  // One bad entry rejects the whole list. 3 and 4 are fine for id 5, so the message names the
  // first 0.
  const std::int32_t rejected[5] = {3, 4, 0, 0, 0};
  EventCommandSystem_WaitMultiCommandEnd multi(rejected);
  multi.commandId_ = 5;
  EXPECT_FALSE(multi.checkAttachedActors());
  EXPECT_STREQ(multi.statusText_.c_str(), "wait Invalid Command[id = 00]");
}

TEST_F(SystemCommandTest, AMultipleWaitHoldsTheEventUntilItsCommandsAreFinalized) {
  // Ids 99999 and 100000 in the script mark unused places and are stored as -1. They are not
  // waited for, unlike a 0, which fails the check.
  play("test_pushCommand(0, 0, 0, 0.5, 0)" + at(3) + "test_pushCommand(0, 0, 0, 1.0, 0)" + at(4) +
       "system_waitCommandEnd2(3, 4, 99999, 99999, 100000)" + at(5) + "test_pushCommand(0, 0, 0, 0, 0)" + at(6) +
       kHold);
  auto* wait = dynamic_cast<EventCommandSystem_WaitMultiCommandEnd*>(command(2));
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(wait->waitIds_), std::end(wait->waitIds_)),
            (std::vector<std::int32_t>{3, 4, -1, -1, -1}));
  for (int i = 0; i < 10; ++i) frame(kDt);
  ASSERT_GE(testCommandRecords().size(), 3u);
  // Makes sure the third command really began before its start time is compared.
  ASSERT_GE(record(2).startedAt, 0.0f);
  // The wait sits between the second and third test commands. The third may begin only once both
  // named commands are done, and the slower one takes 1 s.
  EXPECT_GE(record(2).startedAt, record(1).finalizedAt);
  EXPECT_GE(record(1).finalizedAt, 1.0f);
}

// Both waits run side by side: the first has no limit (-1), the second ends after 2 s that are
// counted only while the event is not paused.
TEST_F(SystemCommandTest, AButtonWaitEndsOnTheKeyOrAfterItsLimitOfUnpausedTime) {
  play("system_waitButtonPushed(0, -1)" + at(1) + "system_waitButtonPushed(0, 2)" + at(2) + kHold);
  auto* unlimited = dynamic_cast<EventCommandSystem_WaitButtonPushed*>(command(0));
  auto* limited = dynamic_cast<EventCommandSystem_WaitButtonPushed*>(command(1));
  ASSERT_TRUE(unlimited && limited);
  // Replaces the key query on each command, so no input device is involved and the limited wait
  // can end only by its time.
  unlimited->poll_ = [] { return gPressed; };
  limited->poll_ = [] { return false; };
  EventTask* event = task("ev_sys");
  for (int i = 0; i < 4; ++i) frame(kDt);  // 1 s
  event->pushRequestPause();
  for (int i = 0; i < 12; ++i) frame(kDt);  // 3 s paused
  event->pushRequestResume();
  frame(kDt);
  // About a second had run before the pause. Had the 3 s of pause counted too, the 2 s limit would
  // be long past.
  EXPECT_NE(limited->state_, EventCommandBase::kStateFinalized);
  for (int i = 0; i < 5; ++i) frame(kDt);
  EXPECT_EQ(limited->state_, EventCommandBase::kStateFinalized);
  EXPECT_NE(unlimited->state_, EventCommandBase::kStateFinalized);
  gPressed = true;
  frame(kDt);
  EXPECT_EQ(unlimited->state_, EventCommandBase::kStateFinalized);
}

// Ids outside 0 to 31 read as not set. 33 and -31 would both fall on bit 1 if they were reduced
// modulo 32, and that bit is set, so wrapping would wrongly take "ev_a".
TEST_F(SystemCommandTest, AFlagBranchTakesTheFirstScriptWhenSetAndTheSecondOtherwise) {
  struct Case {
    const char* what;
    std::string setup;
    std::int32_t flagId;
    const char* taken;
  };
  const Case cases[] = {
      {"never set", "", 1, "ev_b"},
      {"set", "system_setEventFlag('grp', 1, true)" + at(1), 1, "ev_a"},
      {"id past the mask", "system_setEventFlag('grp', 1, true)" + at(1), 33, "ev_b"},
      {"negative id", "system_setEventFlag('grp', 1, true)" + at(1), -31, "ev_b"},
      {"lowest id", "system_setEventFlag('grp', 1, true)" + at(1), INT_MIN, "ev_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Flags live in the EventSystem, so each case starts from a new one.
    TearDown();
    SetUp();
    playWithTargets(c.setup + "system_startBranchingScript('grp', " + std::to_string(c.flagId) +
                    ", 'ev_a', 'ev_b')" + at(2) + kHold);
    frame(kDt);
    EXPECT_TRUE(started(c.taken));
    // Checks the other target as well, since a branch that started both scripts would pass the
    // line above.
    EXPECT_FALSE(started(std::string(c.taken) == "ev_a" ? "ev_b" : "ev_a"));
  }
}

// This group name is answered by the territory service, not by stored flags. Setting flag 2 under
// the name has no effect, so id 2 takes the second branch and id 7, the living character, the
// first.
TEST_F(SystemCommandTest, TheCharactersAliveFlagAsksTheTerritoryOnly) {
  gAliveChara = 7;
  playWithTargets("system_setEventFlag('SYSFLAG_CHARA_ALIVE', 2, true)" + at(1) +
                  "system_startBranchingScript('SYSFLAG_CHARA_ALIVE', 2, 'ev_a', 'ev_b')" + at(2) +
                  "system_startBranchingScript('SYSFLAG_CHARA_ALIVE', 7, 'ev_a', 'ev_b')" + at(3) + kHold);
  auto* second = dynamic_cast<EventCommandSystemBranchingBase*>(command(1));
  auto* third = dynamic_cast<EventCommandSystemBranchingBase*>(command(2));
  ASSERT_TRUE(second && third);
  frame(kDt);
  EXPECT_EQ(second->chosenBranch_, 1);
  EXPECT_EQ(third->chosenBranch_, 0);
}

TEST_F(SystemCommandTest, TheEventEndBranchEndsTheEventWithoutASwitch) {
  // Flag 0 was never set, so the second name is chosen. It is a fixed word and not a script: the
  // calling event ends, although its holding command had 5 s to run.
  playWithTargets("system_startBranchingScript('grp', 0, 'ev_a', 'COMMACRO_EVENT_END')" + at(1) + kHold);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_FALSE(started("ev_sys"));
  EXPECT_FALSE(started("ev_a"));
}

// Mode 0 checks the character and the border, with 31 refused as a character and -1 as a border.
// Mode 2 checks neither, so 999 and -5 pass.
TEST_F(SystemCommandTest, TheIntBranchChecksItsValuesAndRunsNoScript) {
  struct Case {
    std::int32_t mode;
    std::int32_t chara;
    std::int32_t border;
    const char* error;
  };
  for (const Case& c : {Case{0, 31, 0, "Invalid Chara ID"}, Case{0, 1, -1, "Invalid Kizuna Border"},
                        Case{0, 295, 0, nullptr}, Case{2, 999, -5, nullptr}}) {
    SCOPED_TRACE(c.chara);
    EventCommandSystem_GeneralBranchingInt command(c.mode, c.chara, c.border, 0, "ev_a", "ev_b");
    EXPECT_EQ(command.checkAttachedActors(), c.error == nullptr);
    if (c.error) {
      EXPECT_STREQ(command.statusText_.c_str(), c.error);
    }
  }
  playWithTargets("system_generalBranchingInt(0, 1, 0, 0, 'ev_a', 'ev_b')" + at(1) + kHold);
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateFinalized);
  EXPECT_FALSE(started("ev_a") || started("ev_b"));
}

// The wait flag applies to the command built just before it. The first flag follows
// system_stopSkip and is lost; the last follows the runner of "ev_b", so that one waits and the
// runner of "ev_a" does not.
TEST_F(SystemCommandTest, AScriptRunnerWaitsForItsEventsEndOnlyWithTheWaitFlag) {
  // The flag after a command of another kind changes nothing.
  playWithTargets("system_stopSkip(false)" + at(1) + "system_runScriptBase_setWaitFlag(true)" +
                  "system_startEventScript('ev_a')" + at(2) + "system_startEventScript('ev_b')" + at(3) +
                  "system_runScriptBase_setWaitFlag(true)" + kHold);
  auto* waits = dynamic_cast<EventCommandSystemScriptBase*>(command(2));
  auto* plain = dynamic_cast<EventCommandSystemScriptBase*>(command(1));
  ASSERT_TRUE(waits && plain);
  EXPECT_FALSE(plain->waitForEnd_);
  EXPECT_TRUE(waits->waitForEnd_);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_TRUE(started("ev_a") && started("ev_b"));
  EXPECT_EQ(plain->state_, EventCommandBase::kStateFinalized);
  EXPECT_EQ(waits->scriptState_, EventCommandSystemScriptBase::kWaitingForEnd);
  // Ends the awaited event early instead of stepping through its 5 s, which also shows that a
  // stopped event counts as ended.
  task("ev_b")->pushRequestStop();
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_EQ(waits->state_, EventCommandBase::kStateFinalized);
}

TEST_F(SystemCommandTest, ASwitchToAMissingScriptIsReported) {
  playWithTargets("system_startEventScript('ev_none')" + at(4) + kHold);
  // The target is looked up when the command runs and not when the script is loaded, so the error
  // appears only now.
  frame(kDt);
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_sys|id04]NextEvent == NULL\n");
}

// Ordinary names, "BP" among them, pass unchanged. A placeholder without an actor, or whose actor
// has no model, fails and keeps its text. With a model but no hero data the name is emptied and
// still counts as unresolved.
TEST_F(SystemCommandTest, PlaceholderNamesTakeTheCharactersModelActor) {
  // Static, so the stub can read it without a capture.
  static bool model = false;
  EventServices services;
  services.findCharacterActor = [](std::int32_t charaId, EventServices::CharacterActor* out) {
    if (charaId != 7) return false;
    out->charaId = 7;
    out->modelActor = model;
    return true;
  };
  setEventServices(&services);
  struct Case {
    const char* name;
    std::int32_t chara;
    bool model;
    bool resolved;
    const char* after;
  };
  for (const Case& c : {Case{"BP", 0, false, true, "BP"}, Case{"ev_x", 0, false, true, "ev_x"},
                        Case{"SP", 0, false, false, "SP"}, Case{"VI", 7, false, false, "VI"},
                        Case{"CH", 7, true, false, ""}}) {
    SCOPED_TRACE(c.name);
    model = c.model;
    ovn::SimpleString name(c.name);
    EXPECT_EQ(resolveEventName(name, c.chara), c.resolved);
    EXPECT_STREQ(name.c_str(), c.after);
  }
  // services is a local of this test, so it is withdrawn before it goes out of scope.
  setEventServices(nullptr);
}

// The first companion follows a command of another kind and is dropped. The later three change the
// 3D event command directly before them and replace the position and angle it was given.
TEST_F(SystemCommandTest, CompanionsChangeOnlyTheLast3dEventCommand) {
  play("system_setEnableControl(true)" + at(1) + "system_startEvent3dTask_setParam({1, 2, 3})" +
       "system_startEvent3dTask('ev3d', {0, 0, 0}, 90)" + at(2) +
       "system_startEvent3dTask_setParam({4, 5, 6}) system_startEvent3dTask_setParamRot(270)"
       " system_startEvent3dTask_setEndCutName('cut_end')" +
       kHold);
  auto* play3d = dynamic_cast<EventCommandSystem_StartEvent3dTask*>(command(1));
  ASSERT_NE(play3d, nullptr);
  EXPECT_EQ(components(play3d->position()), (std::vector<float>{4.0f, 5.0f, 6.0f, 0.0f}));
  // The angle is brought into the half turn on either side of 0, so 270 degrees is kept as -90.
  EXPECT_FLOAT_EQ(play3d->rotation().y, -std::numbers::pi_v<float> / 2.0f);
  EXPECT_STREQ(play3d->endCutName().c_str(), "cut_end");
}

TEST_F(SystemCommandTest, A3dEventCommandNeedsItsManagerAndAResolvedName) {
  play("system_startEvent3dTask('ev3d', {0, 0, 0}, 0)" + at(1) + kHold);
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_sys|id01]Event3dManager == NULL\n");
  TearDown();
  SetUp();
  ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
  // Character 0 has no actor: the placeholder does not resolve.
  play("system_startEvent3dTask('SP', {0, 0, 0}, 0)" + at(2) + "system_resumeEvent3dTask()" + at(3) + kHold);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_STREQ(command(0)->statusText_.c_str(), "Failure Resolve Event Name");
  EXPECT_EQ(command(1)->state_, EventCommandBase::kStateFinalized);  // nothing played: resumed at once
}

// The position comes from the gadget named in the arguments or, when it is not found, is all zero.
// In neither case are the {1, 2, 3} of the script or of the arguments used.
TEST_F(SystemCommandTest, TheArgumentsGadgetPlacesThe3dEventOrTheOriginWithoutIt) {
  ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
  static bool gadgetFound = false;
  EventServices services;
  services.getGadgetPose = [](std::uint32_t id, ovn::math::Vector4* position, ovn::math::Vector4* rotation) {
    if (!gadgetFound || id != 40) return false;
    *position = {7.0f, 8.0f, 9.0f, 1.0f};
    *rotation = {0.0f, 1.0f, 0.0f, 0.0f};
    return true;
  };
  setEventServices(&services);
  // The missing gadget is tried first and the found one second, each with a fresh event and
  // manager.
  for (bool found : {false, true}) {
    SCOPED_TRACE(found);
    gadgetFound = found;
    TearDown();
    SetUp();
    setEventServices(&services);
    ASSERT_NE(Event3dManager::createInstance(&root_), nullptr);
    addEvent("ev_sys", "system_startEvent3dTask('', {1, 2, 3}, 90)" + at(1) + kHold);
    loadEvents({"ev_sys"});
    // The order of the values is fixed. The third, "ev_missing", replaces the empty name in the
    // script, and the fourth, 40, is the gadget id that the stub answers to.
    CommandValueList values;
    values.addInt(13);
    values.addInt(0);
    values.addString("ev_missing");
    values.addInt(40);
    values.addVector({1.0f, 2.0f, 3.0f, 0.0f});
    values.addVector({0.0f, 0.5f, 0.0f, 0.0f});
    CommandArgumentList arguments;
    arguments.add(10, 11, values);
    ASSERT_TRUE(invoker_->startEventWithArguments("ev_sys", arguments, 13, false, 0));
    // The 3D event's load fails: it counts as ready and its play answers at once.
    for (int i = 0; i < 6; ++i) frame(kDt);
    auto* play3d = dynamic_cast<EventCommandSystem_StartEvent3dTask*>(command(0));
    ASSERT_NE(play3d, nullptr);
    EXPECT_STREQ(play3d->playRequest().name.c_str(), "ev_missing");
    EXPECT_EQ(play3d->playRequest().arg, 13);
    EXPECT_EQ(components(play3d->playRequest().position),
              found ? (std::vector<float>{7.0f, 8.0f, 9.0f, 1.0f}) : (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(components(play3d->playRequest().rotation),
              found ? (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}) : (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    // A 3D event that cannot be loaded must not hold the event up, so its command still completes.
    EXPECT_EQ(play3d->state_, EventCommandBase::kStateFinalized);
    EXPECT_FALSE(seen(Event3dManager::kCodeWaitMarker).empty());
  }
  setEventServices(nullptr);
}

// An empty name means the player, just like "PLAYER": the lookup uses the CRC-32 of that word and
// the id is taken from the actor found, here 7.
TEST_F(SystemCommandTest, LoadingA3dEventForNoCharacterTakesThePlayers) {
  EventServices services;
  services.findCharacterActor = [](std::int32_t charaId, EventServices::CharacterActor* out) {
    if (static_cast<std::uint32_t>(charaId) != ovn::crc32String("PLAYER")) return false;
    out->charaId = 7;
    return true;
  };
  setEventServices(&services);
  for (const char* name : {"", "PLAYER"}) {
    EventCommandSystem_LoadEvent3dTask load("ev3d", name);
    EXPECT_EQ(load.charaId_, 7) << name;
  }
  EventCommandSystem_LoadEvent3dTask other("ev3d", "ch002");
  // No actor answers to this name, so the hash itself is kept as the id.
  EXPECT_EQ(other.charaId_, static_cast<std::int32_t>(ovn::crc32String("ch002")));
  // A placeholder without the character's model actor fails the check.
  EventCommandSystem_LoadEvent3dTask placeholder("VI", "");
  // Validation passes and the check fails, so an unresolved placeholder is reported as an error
  // and does not leave the command waiting.
  EXPECT_TRUE(placeholder.validate());
  EXPECT_FALSE(placeholder.checkAttachedActors());
  EXPECT_STREQ(placeholder.statusText_.c_str(), "Failure Resolve Event Name");
  setEventServices(nullptr);
}

// With hero data loaded, a placeholder becomes the character's own event entry without its
// ".event" ending: "ev_sp_ch005.event" gives "ev_sp_ch005".
TEST_F(SystemCommandTest, PlaceholderNamesTakeTheCharactersEventEntries) {
  using ovn::test::DbRecord;
  DbRecord path = DbRecord(760).text(0, "ch005");
  path.text(32, "ch005.chr").text(112, "c05_00").text(192, "Name c05_00");
  // Entries 0, 1 and 2; entry 3 (the alternate form's) comes from a form-1
  // record, which this hero lacks.
  path.text(680, "ev_sp_ch005.event").text(696, "ev_vi_ch005.event").text(712, "ev_en_ch005.event");
  const auto file = ovn::test::writeKeyedRecordFile(
      10, {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch005"), DbRecord(256)}),
           ovn::test::heroComboTable({}), ovn::test::heroPathTable({path})});
  platform::file::addMemoryFile(HeroDB::kParameterPath, file.bytes.data(), file.bytes.size());
  startDatabaseLoad();
  ovn::Loader* loader = ovn::Loader::getInstance();
  // The outer loop lets the databases ask for their files and the inner one drains the loader,
  // since one round of loading can lead to another. Both are bounded, so a stuck load ends in
  // failed expectations.
  for (int i = 0; i < 1000 && loadHeroDatabases(); ++i) {
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  static bool alternate = false;
  EventServices services;
  services.findCharacterActor = [](std::int32_t charaId, EventServices::CharacterActor* out) {
    if (charaId != 5) return false;
    out->charaId = 5;
    out->modelActor = true;
    out->alternateForm = alternate;
    return true;
  };
  setEventServices(&services);
  struct Case {
    const char* name;
    bool alternate;
    const char* after;
  };
  // The alternate form changes "EN" alone, which then reads the empty entry 3 and fails with an
  // emptied name. "VI" gives the same entry in both forms.
  for (const Case& c : {Case{"SP", false, "ev_sp_ch005"}, Case{"VI", false, "ev_vi_ch005"},
                        Case{"EN", false, "ev_en_ch005"}, Case{"EN", true, ""}, Case{"VI", true, "ev_vi_ch005"}}) {
    SCOPED_TRACE(c.name);
    alternate = c.alternate;
    ovn::SimpleString name(c.name);
    EXPECT_EQ(resolveEventName(name, 5), c.after[0] != '\0');
    EXPECT_STREQ(name.c_str(), c.after);
  }
  setEventServices(nullptr);
  // Hero data outlives the fixture's own objects, and other tests here expect placeholders to find
  // none.
  destroyHeroData();
}

}  // namespace event_command_system_test
}  // namespace vask::test
