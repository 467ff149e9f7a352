#pragma once
// Time and date helpers: the process-wide performance clock, the millisecond
// clock and the packed local calendar time the game stores.
//
// Both clocks read platform/clock, so a test that puts that clock into manual
// mode controls them without sleeping.

#include <cstdint>

namespace ovn {

// ---- Performance clock ------------------------------------------------------
//
// Started once early in the application's construction, before any other
// thread exists, and never restarted; readers on any thread need no lock.

// On the first call records the current counter value as the base and the
// counter's frequency; later calls do nothing.
void startPerformanceClock();

// Counter ticks elapsed since startPerformanceClock (signed 64-bit).
std::int64_t performanceTicks();

// Seconds per counter tick (1 / frequency). Convert ticks to seconds or
// milliseconds with it. Returns 0 before the clock has been started.
double secondsPerTick();

// ---- Millisecond clock --------------------------------------------------------

// Milliseconds since an arbitrary fixed origin, wrapping at 2^32; compare
// readings by unsigned difference. Per-frame time budgets are measured with it.
std::uint32_t timeGetTime();

// ---- Calendar time --------------------------------------------------------------

// A local calendar time packed into one unsigned 64-bit value, from the least
// significant byte: second (bits 0-7, 0-60), minute (8-15), hour (16-23),
// day of the month (24-31, 1-31), month (32-39, 1-12), full year (40-63).
// Comparing two values as unsigned integers orders them by time.
// 0 stands for "no time": the conversion failed.
using DateTime = std::uint64_t;

// The local calendar time of now.
DateTime currentDateTime();

// The local calendar time of `seconds` since 1970-01-01 00:00:00 UTC, or 0
// when the instant cannot be represented (its year does not fit in 24 bits).
DateTime dateTimeFromTime(std::int64_t seconds);

// Stores currentDateTime() converted back to seconds since 1970 UTC, with
// daylight saving taken as off, times 1,000,000 (so during daylight saving it
// is ahead of the true time by the saving). Stores 0 when the conversion
// fails; stores nothing for a null result. Always returns 0.
std::int32_t currentTimeMicroseconds(std::int64_t* result);

}  // namespace ovn
