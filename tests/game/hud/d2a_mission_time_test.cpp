// The mission timer over its layouts: the digits a time shows, the red last
// minute with its ticks and the final sound, the closing answer 220049,
// refused starts (with their notices), and the count standing still while
// an event hides the HUD.
#include "game/hud/d2a_mission_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/event/runtime/event_manager.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/mission_time_layout_writer.h"

namespace vask {
namespace {

// The timer runs over real layout data in steps of 1/30 second, started either by a direct call or
// by a posted message. Each frame executes the timer and then delivers the messages, so a finished
// answer is counted in the frame that sends it. A run goes from appearing through counting and
// closing back to idle, and a new start is accepted only from idle. The tests read the digits, the
// colour, the phase and the sounds along the way.
constexpr float kTimerFrame = 1.0f / 30.0f;

class MissionTimeTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    // Created without a parent, so destroying the root's children leaves it alive and TearDown
    // destroys it separately.
    system_ = message::MessageSystem::create(nullptr);
    for (const ovn::test::MissionTimeLayoutFile& file : ovn::test::missionTimeLayoutFiles()) addFile(file.name, file.bytes);
    timer_ = D2AMissionTime::createInstance(root_);
    ASSERT_NE(timer_, nullptr);
    EXPECT_EQ(D2AMissionTime::createInstance(root_), timer_);
    // The layouts load through the loader, so it is pumped until the timer reports ready, for at
    // most 100 passes.
    for (int pass = 0; pass < 100 && !timer_->query(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(timer_->query());
    ASSERT_NE(timer_->digits().task(), nullptr);
    answers_ = new message::MessageSubscription(D2AMissionTime::kCategory, [this](const message::messageData& m) {
      if (m.code == D2AMissionTime::kCodeFinished) ++finished_;
    });
  }
  void TearDown() override {
    // The subscription and then the timer go while the message system still exists; the system
    // follows them.
    delete answers_;
    root_->destroyChildren();
    EXPECT_EQ(D2AMissionTime::getInstance(), nullptr);
    system_->destroyNow();
    D2aLayoutFiles::TearDown();
  }
  // One frame; the cue names of the menu sounds it played.
  std::vector<std::string> frame(float dt = kTimerFrame) {
    timer_->execute(dt);
    system_->dispatchMain(dt);
    const Played sounds = played();
    // Only the number of sounds and the last name are known, so a frame with two sounds returns
    // the last name twice.
    return sounds.count == 0 ? std::vector<std::string>{} : std::vector<std::string>(sounds.count, sounds.last);
  }
  std::string digits() const {
    std::string out;
    // Slots 1 and 0 hold the tens and units of the minutes, 3 and 2 those of the seconds. For 90
    // seconds they hold 0, 1, 3 and 0, read as "0130".
    for (std::int32_t slot : {1, 0, 3, 2}) out += static_cast<char>('0' + timer_->shownDigit(slot));
    return out;
  }
  void post(float seconds) {
    message::appendData data;
    data.pushFloat(seconds);
    message::sendMessage({D2AMissionTime::kCategory, D2AMissionTime::kCodeStart, 0}, message::ROUTE_LOCAL, false, data);
    // Delivers the start at once without advancing the timer.
    system_->dispatchMain(0.0f);
  }

  message::MessageSystem* system_ = nullptr;
  D2AMissionTime* timer_ = nullptr;
  message::MessageSubscription* answers_ = nullptr;
  std::int32_t finished_ = 0;
};

TEST_F(MissionTimeTest, TheDigitsShowTheTimeRoundedUpAndClampedTo99Minutes59) {
  const struct {
    float seconds;
    const char* shown;
  } cases[] = {{90.0f, "0130"}, {6000.0f, "9959"}, {0.4f, "0001"}, {1e30f, "9959"}, {125.7f, "0206"}};
  // 125.7 rounds up to 126 seconds, shown as 0206; 6000 would be 100 minutes and is held at 9959.
  for (const auto& c : cases) {
    ASSERT_TRUE(timer_->start(c.seconds)) << c.seconds;
    // A frame of no length refreshes the digits without using up any time.
    frame(0.0f);
    EXPECT_EQ(digits(), c.shown) << c.seconds;
    EXPECT_TRUE(timer_->stop());
    // The close has to play to its end before the next case can start the timer.
    for (int i = 0; i < 60 && timer_->phase() != D2AMissionTime::kIdle; ++i) frame();
    ASSERT_EQ(timer_->phase(), D2AMissionTime::kIdle) << c.seconds;
  }
}

TEST_F(MissionTimeTest, NinetySecondsTurnRedAtSixtyTickEachSecondAndAnswerAfterTheOut) {
  post(90.0f);
  EXPECT_TRUE(timer_->isRunning());
  EXPECT_TRUE(timer_->isShown());
  EXPECT_FALSE(timer_->isRed());
  EXPECT_EQ(timer_->digits().state(), D2aObjMissionDigits::kWhite);
  std::int32_t ticks = 0;
  std::int32_t zeros = 0;
  float redAt = -1.0f;
  // 2700 frames cover the 90 seconds, and 60 more leave room for the layout's in and out.
  for (int i = 0; i < 90 * 30 + 60 && finished_ == 0; ++i) {
    for (const std::string& sound : frame()) {
      EXPECT_TRUE(timer_->isRed()) << "a tick before the last minute";
      if (sound == "SYS_COUNTDOWN") ++ticks;
      if (sound == "SYS_COUNTDOWN_ZERO") ++zeros;
    }
    // Keeps the time left on the first red frame; -1 means not red yet. It must lie at most two
    // frames below 60, so above about 59.93.
    if (redAt < 0.0f && timer_->isRed()) redAt = timer_->remaining();
    if (timer_->phase() == D2AMissionTime::kCounting) {
      EXPECT_TRUE(timer_->isRunning());
    }
  }
  EXPECT_LE(redAt, 60.0f);
  EXPECT_GT(redAt, 60.0f - 2 * kTimerFrame);
  EXPECT_FALSE(timer_->digits().isPlaying());  // stopped when it finished
  EXPECT_EQ(ticks, 60);
  EXPECT_EQ(zeros, 1);
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(timer_->phase(), D2AMissionTime::kIdle);
  EXPECT_FALSE(timer_->isShown());
  EXPECT_FALSE(timer_->isRunning());
  EXPECT_TRUE(timer_->start(5.0f));  // the timer can run again
}

TEST_F(MissionTimeTest, FortyFiveSecondsAreRedFromTheStart) {
  ASSERT_TRUE(timer_->start(45.0f));
  // No frame has run yet: the start itself must choose red for a time under a minute.
  EXPECT_TRUE(timer_->isRed());
  EXPECT_EQ(timer_->digits().state(), D2aObjMissionDigits::kRed);
}

TEST_F(MissionTimeTest, RefusedStartsChangeNothingAndLeaveANotice) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float seconds : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
    const std::uint64_t notices = ovn::ErrorMessage::instance_->count();
    EXPECT_FALSE(timer_->start(seconds)) << seconds;
    EXPECT_FALSE(timer_->isRunning());
    EXPECT_EQ(timer_->phase(), D2AMissionTime::kIdle);
    frame();
    EXPECT_FALSE(timer_->isShown());
    // The first refusal must bring the count to at least 1; after that it must not fall.
    EXPECT_GE(ovn::ErrorMessage::instance_->count(), notices == 0 ? 1u : notices) << seconds;
  }
  // A message without a time is a start of 0.
  message::sendMessageData({D2AMissionTime::kCategory, D2AMissionTime::kCodeStart, 0}, message::ROUTE_LOCAL, false);
  system_->dispatchMain(0.0f);
  EXPECT_FALSE(timer_->isRunning());
  ASSERT_TRUE(timer_->start(30.0f));
  // A start during a run is refused and leaves the 30 seconds as they were.
  EXPECT_FALSE(timer_->start(20.0f));
  EXPECT_FLOAT_EQ(timer_->remaining(), 30.0f);
  // The second stop is called only if the first succeeded, and must then be refused.
  EXPECT_FALSE(timer_->stop() && timer_->stop());
}

TEST_F(MissionTimeTest, AnEventHidingTheHudHoldsTheCountButNotTheClose) {
  // An event manager that has not run yet allows no HUD.
  EventManager* events = EventManager::createInstance(root_);
  ASSERT_NE(events, nullptr);
  ASSERT_FALSE(events->isHudAllowed());
  ASSERT_TRUE(timer_->start(10.0f));
  // One second of frames passes, yet the time left and the appearing phase stay as they were.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FLOAT_EQ(timer_->remaining(), 10.0f);
  EXPECT_EQ(timer_->phase(), D2AMissionTime::kAppearing);
  ASSERT_TRUE(timer_->stop());
  // The HUD is still not allowed here, so the answer shows that closing does not wait for it.
  for (int i = 0; i < 60 && finished_ == 0; ++i) frame();
  EXPECT_EQ(finished_, 1);
}

}  // namespace
}  // namespace vask
