/*
 * Checks Timer and the FPSTimer it owns on a hand-advanced clock, then the calendar helpers. A
 * frame is an advance of the clock, a wait that closes the frame and measures its length, and an
 * update that turns this length into the game delta and the two channel deltas. Channel 1 is
 * unscaled and channel 0 follows the slow-motion scale. Tests set the timer's public fields
 * directly and read the effect after the next frame. The calendar tests need no timer.
 */
#include "engine/app/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/date_time.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

constexpr std::int64_t kNsPerMs = 1000000;

// A Timer on the manual clock; frames are made by advancing the clock and
// forcing a new frame, as the frame loop does with its 30 fps cap off.
class TimerTest : public ::testing::Test {
protected:
  // Manual mode comes first, so that any start time taken by the performance clock or by
  // Timer::create is a manual one. A failed ASSERT here skips the test body, so tests can use
  // timer_ unchecked.
  void SetUp() override {
    platform::clock::setManual(true);
    startPerformanceClock();
    Timer::create(30);
    timer_ = Timer::getInstance();
    ASSERT_NE(timer_, nullptr);
  }
  // The clock mode is global to the process, so it is put back for the tests that follow.
  void TearDown() override {
    Timer::destroy();
    platform::clock::setManual(false);
  }

  // One frame of ms milliseconds: pacing, then the update.
  void frame(std::int64_t ms) {
    // The clock must move before the wait: wait(true) measures the time since the last frame
    // began, and update only works with that result.
    platform::clock::advanceNs(ms * kNsPerMs);
    timer_->wait(true);
    timer_->update();
  }

  Timer* timer_ = nullptr;
};

// The second create is ignored, rate included: the period stays 1000000 / 30 = 33333 whole
// microseconds. After destroy, getGameDeltaTime can still be called and gives 0.
TEST_F(TimerTest, CreateTwiceKeepsTheFirstAndDestroyClearsBoth) {
  Timer::create(60);
  EXPECT_EQ(Timer::getInstance(), timer_);
  EXPECT_EQ(timer_->fpsTimer_->fps(), 30);
  EXPECT_EQ(timer_->fpsTimer_->periodMicroseconds(), 33333u);
  EXPECT_EQ(FPSTimer::getInstance(), timer_->fpsTimer_);
  Timer::destroy();
  EXPECT_EQ(Timer::getInstance(), nullptr);
  EXPECT_EQ(FPSTimer::getInstance(), nullptr);
  EXPECT_EQ(getGameDeltaTime(), 0.0f);
  Timer::destroy();  // a second destroy does nothing
  Timer::create(30);
  // The fixture's old pointer died with the first timer, so it is fetched again.
  timer_ = Timer::getInstance();
}

TEST_F(TimerTest, WaitReportsTimeLeftUntilThePeriodHasPassed) {
  timer_->wait(true);  // start a frame now
  platform::clock::advanceNs(10 * kNsPerMs);
  EXPECT_EQ(timer_->wait(false), 33333u - 10000u);
  platform::clock::advanceNs(23 * kNsPerMs);
  // 10 + 23 = 33 ms have passed, which leaves 33333 - 33000 = 333 microseconds. A wait that
  // reports time left does not start a new frame, so the elapsed time keeps adding up to the 34 ms
  // read below.
  EXPECT_EQ(timer_->wait(false), 333u);
  platform::clock::advanceNs(1 * kNsPerMs);
  EXPECT_EQ(timer_->wait(false), 0u);
  EXPECT_FLOAT_EQ(timer_->fpsTimer_->delta(), 0.034f);
  // The new frame starts at the tick.
  EXPECT_EQ(timer_->wait(false), 33333u);
  EXPECT_EQ(timer_->wait(true), 0u);
}

// Two caps apply in turn: the measured delta stops at 0.2 s, then the multiplied one at 0.1 s. For
// 30 ms x 5 the product 0.15 is cut to 0.1 while the measured 0.03 stays.
TEST_F(TimerTest, FrameDeltasAreCappedAndMultiplied) {
  struct Case {
    std::int64_t frameMs;
    float multiplier;
    float fpsDelta;
    float gameDelta;
  };
  const Case cases[] = {
      {350, 1.0f, 0.2f, 0.1f},   // measured frame capped at 0.2 s, game delta at 0.1 s
      {30, 2.0f, 0.03f, 0.06f},
      {30, 5.0f, 0.03f, 0.1f},
      {16, 1.0f, 0.016f, 0.016f},
  };
  for (const Case& c : cases) {
    timer_->nextTimeMultiplier_ = c.multiplier;
    frame(c.frameMs);
    EXPECT_FLOAT_EQ(timer_->fpsTimer_->delta(), c.fpsDelta) << c.frameMs << " ms x " << c.multiplier;
    EXPECT_FLOAT_EQ(getGameDeltaTime(), c.gameDelta) << c.frameMs << " ms x " << c.multiplier;
    EXPECT_FLOAT_EQ(timer_->channelDelta(1), c.gameDelta);
    EXPECT_FLOAT_EQ(timer_->channelDelta(0), c.gameDelta);
  }
  // Only channels 0 and 1 exist; another index reads as 0.
  EXPECT_EQ(timer_->channelDelta(2), 0.0f);
}

TEST_F(TimerTest, FixedStepLastsOneFrameAndClampLimitsTheDelta) {
  FPSTimer& fps = *timer_->fpsTimer_;
  // Replaces the measured 5 ms by the period in whole microseconds, hence 0.033333 and not 1/30.
  fps.fixedStep_ = true;
  platform::clock::advanceNs(5 * kNsPerMs);
  // Called on the FPSTimer itself, because Timer::wait would clear the flag.
  fps.wait(true);
  EXPECT_FLOAT_EQ(fps.delta(), 0.033333f);
  frame(5);  // Timer::wait clears the fixed step
  EXPECT_FLOAT_EQ(fps.delta(), 0.005f);

  fps.clamp_ = true;
  fps.maxDelta_ = 0.05f;
  // 0.12 s lies below the general 0.2 s cap, so the 0.05 read next can only come from maxDelta_.
  frame(120);
  EXPECT_FLOAT_EQ(fps.delta(), 0.05f);
  fps.maxDelta_ = 0.0f;  // zero means no limit
  frame(120);
  EXPECT_FLOAT_EQ(fps.delta(), 0.12f);
}

// Unlike fixedStep_, this mode survives Timer::wait and gives exactly 1/30, even for a frame of 0
// ms or one of 400 ms that would otherwise hit the caps.
TEST_F(TimerTest, FixedStepModeGivesEveryFrameThePeriodWhateverTheClock) {
  FPSTimer& fps = *timer_->fpsTimer_;
  fps.fixedStepMode_ = true;
  for (std::int64_t ms : {0, 5, 33, 90, 400}) {
    frame(ms);
    EXPECT_FLOAT_EQ(fps.delta(), 1.0f / 30.0f) << ms << " ms";
    EXPECT_FLOAT_EQ(getGameDeltaTime(), 1.0f / 30.0f) << ms << " ms";
    EXPECT_FLOAT_EQ(timer_->channelDelta(1), 1.0f / 30.0f) << ms << " ms";
  }
  // The rate shown is still the measured one; the pacing still follows the clock.
  frame(50);
  EXPECT_FLOAT_EQ(fps.measuredFps(), 20.0f);
  platform::clock::advanceNs(10 * kNsPerMs);
  EXPECT_EQ(timer_->wait(false), 33333u - 10000u);
}

// The clock stands still between the two waits, so the second frame lasts 0 s and its rate must
// come out as 0 and not as a division by zero.
TEST_F(TimerTest, ZeroLengthFrameReportsNoRate) {
  timer_->wait(true);
  timer_->wait(true);
  EXPECT_EQ(timer_->fpsTimer_->delta(), 0.0f);
  EXPECT_EQ(timer_->fpsTimer_->measuredFps(), 0.0f);
}

TEST_F(TimerTest, FreezeZeroesBothChannelsForItsDuration) {
  // A normal frame first, so that the zeros recorded below come from the freeze.
  frame(30);
  timer_->freezeRequest_ = true;
  std::vector<bool> frozen;
  for (int i = 0; i < 6; ++i) {
    frame(30);
    frozen.push_back(timer_->channelDelta(0) == 0.0f && timer_->channelDelta(1) == 0.0f);
    // The game delta keeps running through a freeze.
    EXPECT_FLOAT_EQ(getGameDeltaTime(), 0.03f);
  }
  // The update that takes the request and the next three (elapsed 0, 0.03,
  // 0.06, 0.09); normal from the fourth after it (elapsed 0.12).
  EXPECT_EQ(frozen, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_FLOAT_EQ(timer_->channelDelta(1), 0.03f);
}

// The scale moves 0.25 per update, whatever the frame length, and is clamped at both ends: 0.25 -
// 0.25 stops at the floor 0.1, and 0.85 + 0.25 stops at 1.
TEST_F(TimerTest, SlowDownRampsToTheFloorAndBack) {
  timer_->slowDownActive_ = true;
  timer_->slowDownFloor_ = 0.1f;
  std::vector<float> scales;
  for (int i = 0; i < 5; ++i) {
    frame(30);
    scales.push_back(timer_->timeScale_);
  }
  timer_->slowDownActive_ = false;  // its owner ends it
  for (int i = 0; i < 5; ++i) {
    frame(30);
    scales.push_back(timer_->timeScale_);
  }
  const float expected[] = {0.75f, 0.5f, 0.25f, 0.1f, 0.1f, 0.35f, 0.6f, 0.85f, 1.0f, 1.0f};
  ASSERT_EQ(scales.size(), std::size(expected));
  for (std::size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], expected[i], 1e-6f) << "update " << i;
  EXPECT_FLOAT_EQ(timer_->channelDelta(0), 0.03f);
}

// The first update already applies the lowered scale: 0.04 x 0.75 = 0.03 on channel 0.
TEST_F(TimerTest, ScaledChannelFollowsTheTimeScale) {
  timer_->slowDownActive_ = true;
  frame(40);
  EXPECT_FLOAT_EQ(timer_->channelDelta(1), 0.04f);
  EXPECT_FLOAT_EQ(timer_->channelDelta(0), 0.04f * 0.75f);
}

// 0.05 - 0.03 leaves 0.02, so the first frame keeps the slow motion; the second brings it to
// -0.01, which clears the flag and stores -1. The scale still drops to 0.5 in that update and
// rises from the next one on.
TEST_F(TimerTest, TimedSlowDownEndsAfterItsTimeAndStillStepsDownThatFrame) {
  timer_->slowDownActive_ = true;
  timer_->slowDownTimeLeft_ = 0.05f;
  frame(30);
  EXPECT_TRUE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->timeScale_, 0.75f);
  frame(30);  // time left reaches 0 or less
  EXPECT_FALSE(timer_->slowDownActive_);
  EXPECT_EQ(timer_->slowDownTimeLeft_, -1.0f);
  EXPECT_FLOAT_EQ(timer_->timeScale_, 0.5f);
  frame(30);
  EXPECT_FLOAT_EQ(timer_->timeScale_, 0.75f);
}

TEST(Calendar, DatesCompareByYearThenMonthThenDay) {
  struct Case {
    CalendarDate date;
    CalendarDate other;
    std::int32_t compare;
  };
  // CalendarDate is {year, day, month}.
  const Case cases[] = {
      {{2017, 1, 3}, {2017, 28, 2}, 1},   // 2017-03-01 after 2017-02-28
      {{2017, 28, 2}, {2017, 1, 3}, -1},
      {{2017, 1, 3}, {2017, 1, 3}, 0},
      {{2018, 1, 1}, {2017, 31, 12}, 1},  // year first
      {{2016, 31, 12}, {2017, 1, 1}, -1},
      {{2017, 5, 6}, {2017, 30, 5}, 1},   // month before day
      {{2017, 30, 5}, {2017, 5, 6}, -1},
      {{2017, 5, 6}, {2017, 4, 6}, 1},
  };
  // The two predicates must agree with the sign of compareDates, so equal dates are neither before
  // nor after.
  for (const Case& c : cases) {
    EXPECT_EQ(compareDates(c.date, c.other), c.compare);
    EXPECT_EQ(isDateAfter(c.date, c.other), c.compare > 0);
    EXPECT_EQ(isDateBefore(c.date, c.other), c.compare < 0);
  }
}

// Only differences are checked, so the day that counts as number zero is left open. The arguments
// run year, month, day here, unlike the fields of CalendarDate.
TEST(Calendar, DayNumbersCountDaysBetweenDates) {
  struct Case {
    std::int32_t y0, m0, d0, y1, m1, d1;
    std::int32_t days;
  };
  const Case cases[] = {
      {2000, 2, 28, 2000, 3, 1, 2},    // leap year
      {1900, 2, 28, 1900, 3, 1, 1},    // century without a leap day
      {2017, 12, 31, 2018, 1, 1, 1},
      {2017, 1, 1, 2018, 1, 1, 365},
      {2020, 1, 1, 2021, 1, 1, 366},
      {2019, 6, 15, 2019, 6, 15, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dayNumber(c.y1, c.m1, c.d1) - dayNumber(c.y0, c.m0, c.d0), c.days)
        << c.y0 << "-" << c.m0 << "-" << c.d0 << " to " << c.y1 << "-" << c.m1 << "-" << c.d1;
  }
}

TEST(Calendar, TodayAndTimeOfDayAreInRange) {
  const CalendarDate today = todayDate();
  EXPECT_GE(today.year, 2000);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
  const CalendarTime now = timeOfDay();
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  // 60 is allowed because the C library's seconds field can hold a leap second.
  EXPECT_LE(now.second, 60);
}

}  // namespace
}  // namespace ovn
