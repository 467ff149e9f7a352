// The system family as event scripts use it: its 101 names, the family's
// wait for the EventSystem, and the control commands (player control,
// fades, the background's hide requests, the time scale, the skip stop).
#include "game/event/command/event_command_system.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/script/script_system.h"
#include "engine/app/timer.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_system_test {

constexpr float kDt = 0.25f;
// A test command that keeps the event playing for 5 s.
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

std::vector<bool> gControl;

class SystemCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    system_ = EventSystem::setTask();
    ASSERT_NE(system_, nullptr);
    system_->startNow();
    fade_ = ovn::ColorFadeTask::create(&root_);
    ASSERT_NE(fade_, nullptr);
    services_.setPlayerControl = [](bool enable, std::int32_t) {
      gControl.push_back(enable);
      return true;
    };
    setEventSubTaskServices(&services_);
    gControl.clear();
  }
  void TearDown() override {
    setEventSubTaskServices(nullptr);
    EventSystem::destroyInstance();
    if (ovn::Timer::getInstance()) ovn::Timer::destroy();
    EventRuntimeTest::TearDown();
  }
  // Starts "ev_sys" (of the mode info sets) with body as its function and
  // runs one frame.
  void play(const std::string& body, const std::string& info = "setCoroutineSeamlessFlag()") {
    addEvent("ev_sys", body, info);
    loadEvents({"ev_sys"});
    ASSERT_TRUE(invoker_->startEvent("ev_sys", 0, false, 0));
    frame(kDt);
  }
  // The same for a blocking event, whose entry the stage acknowledges.
  void playBlocking(const std::string& body) {
    play(body, "setCoroutineNormalFlag()");
    for (std::int32_t code : {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB, EventInvoker::kCodeGadgetAck}) {
      message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    }
    for (int i = 0; i < 10 && invoker_->eventMode() != 2; ++i) frame(kDt);
    ASSERT_EQ(invoker_->eventMode(), 2);
  }
  // The command's id and a window from 0 without an end.
  static std::string at(int id) { return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", 0, 0) "; }
  EventCommandBase* command(std::uint32_t i) const { return task("ev_sys") ? task("ev_sys")->commandAt(i) : nullptr; }

  EventSystem* system_ = nullptr;
  ovn::ColorFadeTask* fade_ = nullptr;
  EventSubTaskServices services_;
};

TEST_F(SystemCommandTest, TheFamilyBindsItsNamesInTheirOrder) {
  ASSERT_EQ(systemCommandCount(), 101);
  const std::pair<int, const char*> spots[] = {
      {1, "system_setEnableControl"},    {7, "system_startFade"},         {12, "system_startEvent3dTask"},
      {29, "system_stopSkip"},           {41, "system_setDeltaRate"},     {65, "system_waitButtonPushed"},
      {73, "syste_directDeleteAllItem"}, {80, "system_runScriptBase_setWaitFlag"}, {88, "gadget_setShild"},
      {101, "system_SetNextStageId"}};
  for (const auto& [position, name] : spots) EXPECT_STREQ(systemCommandName(position - 1), name) << position;
  EXPECT_EQ(systemCommandName(101), nullptr);
  EXPECT_EQ(systemCommandName(-1), nullptr);
  std::set<std::string> names;
  lua_State* L = ovn::ScriptSystem::mainState();
  ASSERT_NE(L, nullptr);
  for (int i = 0; i < systemCommandCount(); ++i) {
    names.insert(systemCommandName(i));
    lua_getglobal(L, systemCommandName(i));
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << systemCommandName(i);
    lua_pop(L, 1);
  }
  EXPECT_EQ(names.size(), 101u);
}

TEST_F(SystemCommandTest, NamesNotActedOnPushACommandOfTheirKindAndCompanionsBuildNone) {
  play("system_stageClear()" + at(1) + "system_setPadVibration('v', true)" + at(2) +
       "system_occurTerritoryRescue_setExParam(true) system_startEvent3dTask_setParam({1, 2, 3})" + kHold);
  ASSERT_NE(task("ev_sys"), nullptr);
  ASSERT_EQ(task("ev_sys")->commandCount(), 3u);
  EXPECT_EQ(command(0)->category_, EventCommandBase::kCategorySystem);
  EXPECT_EQ(command(0)->getCommandKind(), 20);
  EXPECT_EQ(command(1)->getCommandKind(), 43);
}

TEST_F(SystemCommandTest, CommandsWaitForTheEventSystemToRunAndFailWithoutIt) {
  // A system that has not started keeps the command from validating.
  EventSystem::destroyInstance();
  EventSystem::setTask();
  play("system_setEnableControl(false)" + at(1));
  ASSERT_NE(command(0), nullptr);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateInvalid);
  EXPECT_TRUE(gControl.empty());
  EventSystem::getInstance()->startNow();
  frame(kDt);
  frame(kDt);
  EXPECT_EQ(gControl, std::vector<bool>{false});
}

TEST_F(SystemCommandTest, WithoutTheEventSystemTheCheckReportsIt) {
  EventSystem::destroyInstance();
  play("system_setEnableControl(true)" + at(3));
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_TRUE(gControl.empty());
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_sys|id03]EventSystem == NULL\n");
}

TEST_F(SystemCommandTest, BackgroundHidesNestAndOnlyTheLastShowAnnouncesIt) {
  play("system_setShowBackGround(false)" + at(1) + "system_setShowBackGround(false)" + at(2) +
       "system_setShowBackGround(true)" + at(3));
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_EQ(seen(EventSystem::kCodeMapHide).size(), 1u);
  EXPECT_TRUE(seen(EventSystem::kCodeMapShow).empty());
  EXPECT_EQ(system_->mapHideDepth(), -1);
  EventCommandSystem_SetShowBackGround show(true);
  show.start();
  frame(kDt);
  EXPECT_EQ(seen(EventSystem::kCodeMapShow).size(), 1u);
  EXPECT_EQ(system_->mapHideDepth(), 0);
}

TEST_F(SystemCommandTest, TheDeltaRateRampsTheTimeScaleDownAndHoldsIt) {
  ovn::Timer::create(30);
  ovn::Timer* timer = ovn::Timer::getInstance();
  playBlocking("system_setDeltaRate(0.25)" + at(1) + kHold);
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_TRUE(timer->slowDownActive_);
  std::vector<float> scales;
  for (int i = 0; i < 5; ++i) {
    timer->update();
    scales.push_back(timer->timeScale_);
  }
  EXPECT_EQ(scales, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.25f, 0.25f}));
}

TEST_F(SystemCommandTest, TheDeltaRateRefusesASeamlessEvent) {
  ovn::Timer::create(30);
  play("system_setDeltaRate(0.25)" + at(1), "setCoroutineSeamlessFlag()");
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_FALSE(ovn::Timer::getInstance()->slowDownActive_);
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_sys|id01]cannot execute in SEAMLESS event\n");
}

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
  fade_->postExecute(0.0f);
  EXPECT_FALSE(fade_->isFading(1));
  EXPECT_TRUE(kind0.update(kDt));
  // Kinds and directions outside 0 and 1 fade nothing.
  fade_->stopChannel(0, true);
  EventCommandSystem_StartFade odd(2, 0, {}, 1.0f);
  odd.start();
  EventCommandSystem_StartFade other(0, 2, {}, 1.0f);
  other.start();
  EXPECT_FALSE(ovn::ColorFadeTask::isAnyFading());
}

TEST_F(SystemCommandTest, ASkippedFadeBeforeItsStartJumpsToItsEnd) {
  play("system_startFade(1, 0, {0, 0, 0}, 5) EventCommandBase_SetCommonParameter(1, 10, 0)" + kHold);
  ASSERT_EQ(task("ev_sys")->commandCount(), 2u);
  EXPECT_FALSE(fade_->isFading(1));
  task("ev_sys")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  fade_->postExecute(0.0f);
  EXPECT_FALSE(fade_->isFading(1));
  EXPECT_EQ(fade_->channel(1).cover, 1.0f);  // direction 1 covers
}

TEST_F(SystemCommandTest, StopSkipTrueMakesTheCommandUnskippable) {
  play("system_stopSkip(true)" + at(1) + "system_setEnableEventSkip(true)" + at(2) + "system_stopSkip(false)" +
       at(3) + kHold);
  ASSERT_EQ(task("ev_sys")->commandCount(), 4u);
  EXPECT_FALSE(command(0)->skippable_);
  EXPECT_TRUE(command(2)->skippable_);
  frame(kDt);
  frame(kDt);
  const std::vector<message::messageData> skip = seen(EventSystem::kCodeSkipAllowed);
  ASSERT_EQ(skip.size(), 1u);
  EXPECT_EQ(skip[0].data.bools.at(0), 1);
}

}  // namespace event_command_system_test
}  // namespace vask::test
