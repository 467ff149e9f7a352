#pragma once
// Monotonic clock with a manual mode for tests.
//
// Every engine clock (performance counter, millisecond timer, sleeps) reads
// this one source, so a test that switches it to manual mode controls time for
// the whole engine without sleeping. Safe to call from any thread.

#include <cstdint>

namespace platform::clock {

// Nanoseconds since an arbitrary fixed origin; never goes backwards.
std::int64_t nowNs();

// Counts per second of nowNs (always 1e9).
std::int64_t frequency();

// Milliseconds since the origin, wrapping at 2^32 like the system timer.
std::uint32_t timeGetTime();

// Manual mode: the clock holds still at its current reading and moves only
// through advanceNs or sleepNs. Turning it off resumes the real clock (which
// may then read less than the manual clock did; only tests switch modes).
void setManual(bool manual);
bool isManual();
void advanceNs(std::int64_t ns);

// Sleeps for ns nanoseconds of real time, or advances the manual clock by ns
// and returns at once. ns <= 0 yields the processor and returns.
void sleepNs(std::int64_t ns);

}  // namespace platform::clock
