#include "engine/core/date_time.h"

#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace ovn {
namespace {

DateTime packed(std::uint64_t year, std::uint64_t month, std::uint64_t day, std::uint64_t hour,
                std::uint64_t minute, std::uint64_t second) {
  return second | minute << 8 | hour << 16 | day << 24 | month << 32 | year << 40;
}

// Runs each test in a time zone it chooses, then restores the process's own.
class TimeZone : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (tz) savedTz_ = tz;
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

private:
  bool hadTz_ = false;
  std::string savedTz_;
};

// Holds the engine clock still so that tests move it by hand.
class ManualClock : public ::testing::Test {
protected:
  void SetUp() override {
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override { platform::clock::setManual(wasManual_); }

private:
  bool wasManual_ = false;
};

constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(TimeZone, UnrepresentableInstantsGiveZero) {
  use("UTC0");
  EXPECT_EQ(dateTimeFromTime(std::numeric_limits<std::int64_t>::max()), 0u);
  EXPECT_EQ(dateTimeFromTime(std::numeric_limits<std::int64_t>::min()), 0u);
  // Year 31,690 BC and AD 31,690,000: the year field holds neither.
  EXPECT_EQ(dateTimeFromTime(-1000000000000LL), 0u);
  EXPECT_EQ(dateTimeFromTime(1000000000000000LL), 0u);
}

TEST_F(TimeZone, DateTimeFromTimePacksLocalTime) {
  struct Case {
    const char* zone;
    std::int64_t seconds;
    DateTime expected;
  } cases[] = {
      {"UTC0", 0, packed(1970, 1, 1, 0, 0, 0)},
      {"EST5", 0, packed(1969, 12, 31, 19, 0, 0)},  // west of UTC: the day before
      {"JST-9", 0, packed(1970, 1, 1, 9, 0, 0)},
      {"UTC0", 951782400, packed(2000, 2, 29, 0, 0, 0)},
      {"EST5", 951782400, packed(2000, 2, 28, 19, 0, 0)},
      {"UTC0", 1435708799, packed(2015, 6, 30, 23, 59, 59)},
      {kCentralEurope, 1435708799, packed(2015, 7, 1, 1, 59, 59)},  // summer: UTC+2
      {kCentralEurope, 946684799, packed(2000, 1, 1, 0, 59, 59)},   // winter: UTC+1
  };
  for (const Case& c : cases) {
    use(c.zone);
    EXPECT_EQ(dateTimeFromTime(c.seconds), c.expected) << c.zone << " " << c.seconds;
  }
}

TEST_F(TimeZone, PackedValuesOrderByTime) {
  use("UTC0");
  // Steps across a second, a minute, an hour, a day, a month and a year.
  const std::int64_t instants[] = {0, 59, 3599, 86399, 2678399, 946684799, 951868799, 1435708799};
  for (std::int64_t t : instants) {
    EXPECT_LT(dateTimeFromTime(t), dateTimeFromTime(t + 1)) << t;
  }
}

TEST_F(TimeZone, CurrentDateTimeIsNow) {
  use("JST-9");
  const std::time_t before = std::time(nullptr);
  const DateTime now = currentDateTime();
  const std::time_t after = std::time(nullptr);
  EXPECT_GE(now, dateTimeFromTime(before));
  EXPECT_LE(now, dateTimeFromTime(after));
}

TEST_F(TimeZone, CurrentTimeMicrosecondsWithoutSavingIsTheTrueTime) {
  EXPECT_EQ(currentTimeMicroseconds(nullptr), 0);
  use("JST-9");
  std::int64_t micros = -1;
  const std::int64_t before = std::time(nullptr);
  EXPECT_EQ(currentTimeMicroseconds(&micros), 0);
  const std::int64_t after = std::time(nullptr);
  EXPECT_EQ(micros % 1000000, 0);
  EXPECT_GE(micros / 1000000, before);
  EXPECT_LE(micros / 1000000, after);
}

TEST_F(TimeZone, CurrentTimeMicrosecondsIsAheadDuringDaylightSaving) {
  // Daylight saving all year (from day 0 at 0:00 to past the end of day
  // 365), an hour ahead of the standard offset 0: the result does not hang
  // on today's date.
  use("STD0DST,0/0,J365/25");
  std::int64_t micros = 0;
  const std::int64_t before = std::time(nullptr);
  currentTimeMicroseconds(&micros);
  const std::int64_t after = std::time(nullptr);
  EXPECT_EQ(micros % 1000000, 0);
  EXPECT_GE(micros / 1000000, before + 3600);
  EXPECT_LE(micros / 1000000, after + 3600);
}

TEST_F(ManualClock, MillisecondClockFollowsTheEngineClock) {
  const std::uint32_t start = timeGetTime();
  platform::clock::advanceNs(1500 * 1000000LL);
  EXPECT_EQ(timeGetTime() - start, 1500u);
  platform::clock::sleepNs(20 * 1000000LL);
  EXPECT_EQ(timeGetTime() - start, 1520u);
}

TEST_F(ManualClock, PerformanceClockKeepsItsFirstBase) {
  startPerformanceClock();
  EXPECT_DOUBLE_EQ(secondsPerTick(), 1.0 / static_cast<double>(platform::clock::frequency()));
  const std::int64_t first = performanceTicks();
  EXPECT_GE(first, 0);
  platform::clock::advanceNs(2500000);
  const std::int64_t second = performanceTicks();
  EXPECT_EQ(second - first, 2500000);
  EXPECT_NEAR(static_cast<double>(second - first) * secondsPerTick(), 0.0025, 1e-12);
  // Starting again must not move the base: the reading stays where it was.
  startPerformanceClock();
  EXPECT_EQ(performanceTicks(), second);
}

}  // namespace
}  // namespace ovn
