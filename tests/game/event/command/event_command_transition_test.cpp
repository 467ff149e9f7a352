// The transition commands as event scripts use them: which channel of the
// colour fade each fade type drives, the wait for the time and its early
// end, the skip that lands fades, and the cross-fade's channel check.
#include "game/event/command/event_command_transition.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/script/script_system.h"
#include "game/event/command/event_command_camera.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_transition_test {

constexpr float kDt = 0.25f;
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

class TransitionCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    fade_ = ovn::ColorFadeTask::create(&root_);
    ASSERT_NE(fade_, nullptr);
  }
  void play(const std::string& body) {
    addEvent("ev_fade", body);
    loadEvents({"ev_fade"});
    ASSERT_TRUE(invoker_->startEvent("ev_fade", 0, false, 0));
    frame(kDt);
  }
  static std::string at(int id, float start = 0.0f) {
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", 0) ";
  }
  EventCommandBase* command(std::uint32_t i) const {
    return task("ev_fade") ? task("ev_fade")->commandAt(i) : nullptr;
  }

  ovn::ColorFadeTask* fade_ = nullptr;
};

TEST_F(TransitionCommandTest, TheFamilyBindsItsNamesInOrder) {
  const char* expected[] = {"transition_immEnd", "transition_fadein",  "transition_fadeout",
                            "transition_wipein", "transition_wipeout", "transition_crossfade"};
  ASSERT_EQ(transitionCommandCount(), 6);
  lua_State* state = ovn::ScriptSystem::getInstance()->mainState();
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(transitionCommandName(i), expected[i]);
    lua_getglobal(state, expected[i]);
    EXPECT_TRUE(lua_iscfunction(state, -1)) << expected[i];
    lua_pop(state, 1);
  }
}

TEST_F(TransitionCommandTest, EachFadeTypeDrivesItsChannel) {
  struct Case {
    std::int32_t type;
    std::int32_t channel;  // -1: no channel moves
    std::int32_t mode;     // the channel's mode for a fade out (covering)
  };
  const Case cases[] = {{0, 1, ovn::ColorFadeTask::kCover},
                        {3, 1, ovn::ColorFadeTask::kCover},
                        {1, 0, ovn::ColorFadeTask::kCover},
                        {2, 0, ovn::ColorFadeTask::kTextureCover},
                        {4, -1, 0},
                        {-1, -1, 0}};
  for (const Case& c : cases) {
    std::int32_t before[ovn::ColorFadeTask::kChannelCount];
    for (std::int32_t ch = 0; ch < ovn::ColorFadeTask::kChannelCount; ++ch) {
      fade_->stopChannel(ch, true);
      before[ch] = fade_->channel(ch).mode;
    }
    EventCommandTransition_FadeOut out({1.0f, 0.5f, 0.0f, 0.0f}, c.type, 0, 2.0f);
    out.start();
    for (std::int32_t ch = 0; ch < ovn::ColorFadeTask::kChannelCount; ++ch) {
      EXPECT_EQ(fade_->channel(ch).mode, ch == c.channel ? c.mode : before[ch]) << c.type << " " << ch;
    }
  }
  // A fade in uncovers; a wipe is a grey fade of channel 0.
  EventCommandTransition_FadeIn in({0.0f, 0.0f, 0.0f, 0.0f}, 0, 0, 1.0f);
  in.start();
  EXPECT_EQ(fade_->channel(1).mode, ovn::ColorFadeTask::kUncover);
  EventCommandTransition_WipeOut wipe(0.25f, 1.0f);
  wipe.start();
  EXPECT_EQ(fade_->channel(0).mode, ovn::ColorFadeTask::kCover);
  EXPECT_EQ(fade_->channelColor(0)[0], 0.25f);
  EXPECT_EQ(fade_->channelColor(0)[2], 0.25f);
}

TEST_F(TransitionCommandTest, AFadeWaitsItsTimeOrEndsEarlyAfterImmEnd) {
  play("transition_fadeout({0, 0, 0}, 4, 0, 1)" + at(1) + "transition_fadeout({0, 0, 0}, 0, 0, 3)" + at(2) +
       "transition_immEnd() transition_fadein({0, 0, 0}, 0, 0, 0)" + at(3, 0.5f) +
       "camera_setFov(30, 9, 0) transition_immEnd()" + kHold);
  // A type-4 fade only waits: not done before 1 s.
  EXPECT_NE(command(0)->state_, EventCommandBase::kStateFinalized);
  EXPECT_EQ(command(1)->state_, EventCommandBase::kStateFinalized);  // ended early
  EXPECT_TRUE(fade_->isCovering(1));                                   // while its fade goes on
  for (int i = 0; i < 2; ++i) frame(kDt);
  // The fade of time 0 is done in the frame it starts.
  EXPECT_EQ(command(2)->state_, EventCommandBase::kStateFinalized);
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateFinalized);
  // "transition_immEnd" after a command of another family changes nothing.
  const auto* fov = static_cast<const EventCommandCamera_SetFov*>(command(3));
  EXPECT_EQ(fov->fov_, 30.0f);
  EXPECT_EQ(fov->time_, 9.0f);
  EXPECT_FALSE(fov->superseded_);
}

TEST_F(TransitionCommandTest, ASkipLandsFadesAndLeavesTheCrossFade) {
  play("transition_fadeout({0, 0, 0}, 1, 0, 4)" + at(1, 1.0f) + "transition_crossfade(4, 2)" + at(2) + kHold);
  EXPECT_TRUE(command(1)->yieldOnFirstRun_);
  fade_->postExecute(0.0f);
  const std::int32_t crossMode = fade_->channel(2).mode;
  EXPECT_NE(crossMode, ovn::ColorFadeTask::kIdle);
  task("ev_fade")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  fade_->postExecute(0.0f);
  EXPECT_EQ(fade_->channel(0).cover, 1.0f);  // the fade out, landed although it never started
  EXPECT_EQ(fade_->channel(2).mode, crossMode);
}

TEST_F(TransitionCommandTest, CrossFadeChannelsOutsideTheFadeTaskAreRefused) {
  for (std::int32_t channel : {-1, 3, 7}) {
    EventCommandTransition_CrossFade cross(1.0f, channel);
    cross.start();
  }
  for (std::int32_t ch = 0; ch < ovn::ColorFadeTask::kChannelCount; ++ch) EXPECT_TRUE(fade_->isChannelIdle(ch));
}

}  // namespace event_command_transition_test
}  // namespace vask::test
