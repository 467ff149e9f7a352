/*
 * Keeps a performance clock measured from a recorded base, and converts calendar time between
 * seconds and a packed 64-bit form. The clock's base and frequency are process-wide atomics that
 * the start call fills and the tick functions read. Calendar calls share no state: they go through
 * the local time conversion and the packer, and the microsecond call unpacks that result again.
 */
#include "engine/core/date_time.h"

#include "platform/clock/clock.h"

#include <atomic>
#include <ctime>

namespace ovn {

namespace {

// Written once by startPerformanceClock; atomics so that a reader on another
// thread is well-defined even if it raced the start.
std::atomic<bool> perfStarted{false};
std::atomic<std::int64_t> perfBase{0};
std::atomic<std::int64_t> perfFrequency{0};

constexpr std::int64_t kMaxYear = 0xFFFFFF;  // the year field's 24 bits
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

DateTime pack(const std::tm& t) {
  const std::int64_t year = static_cast<std::int64_t>(t.tm_year) + 1900;
  if (year < 0 || year > kMaxYear) return 0;
  // Each field is widened to 64 bits before its shift, as the upper ones would not fit an int.
  // 2024-03-05 06:07:08 packs to 0x7E80305060708: year 0x7E8, then one byte each for month, day,
  // hour, minute and second.
  return static_cast<DateTime>(t.tm_sec & 0xFF) | static_cast<DateTime>(t.tm_min & 0xFF) << 8 |
         static_cast<DateTime>(t.tm_hour & 0xFF) << 16 | static_cast<DateTime>(t.tm_mday & 0xFF) << 24 |
         static_cast<DateTime>((t.tm_mon + 1) & 0xFF) << 32 | static_cast<DateTime>(year) << 40;
}

DateTime localDateTime(std::time_t seconds) {
  std::tm t{};
  if (!localtime_r(&seconds, &t)) return 0;
  return pack(t);
}

}  // namespace

void startPerformanceClock() {
  if (perfStarted.exchange(true, std::memory_order_acq_rel)) return;
  perfFrequency.store(platform::clock::frequency(), std::memory_order_release);
  perfBase.store(platform::clock::nowNs(), std::memory_order_release);
}

std::int64_t performanceTicks() {
  // Until the start has stored a base, the base is 0 and this is the raw clock reading.
  return platform::clock::nowNs() - perfBase.load(std::memory_order_acquire);
}

double secondsPerTick() {
  const std::int64_t frequency = perfFrequency.load(std::memory_order_acquire);
  // Before the start there is no frequency to divide by.
  return frequency > 0 ? 1.0 / static_cast<double>(frequency) : 0.0;
}

std::uint32_t timeGetTime() { return platform::clock::timeGetTime(); }

DateTime currentDateTime() { return localDateTime(std::time(nullptr)); }

DateTime dateTimeFromTime(std::int64_t seconds) { return localDateTime(static_cast<std::time_t>(seconds)); }

std::int32_t currentTimeMicroseconds(std::int64_t* result) {
  if (!result) return 0;
  const DateTime now = currentDateTime();
  std::int64_t seconds = -1;
  if (now != 0) {
    std::tm t{};
    t.tm_sec = static_cast<int>(now & 0xFF);
    t.tm_min = static_cast<int>(now >> 8 & 0xFF);
    t.tm_hour = static_cast<int>(now >> 16 & 0xFF);
    t.tm_mday = static_cast<int>(now >> 24 & 0xFF);
    t.tm_mon = static_cast<int>(now >> 32 & 0xFF) - 1;
    t.tm_year = static_cast<int>(now >> 40) - 1900;
    t.tm_isdst = 0;  // the local time is read back as standard time
    seconds = static_cast<std::int64_t>(std::mktime(&t));
  }
  // A failed conversion and an mktime failure both leave -1 here, so they store 0, as does a time
  // before 1970. The upper bound keeps the multiplication from overflowing.
  const bool representable = seconds >= 0 && seconds <= INT64_MAX / kMicrosecondsPerSecond;
  *result = representable ? seconds * kMicrosecondsPerSecond : 0;
  return 0;
}

}  // namespace ovn
