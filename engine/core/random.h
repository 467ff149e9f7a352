#pragma once
// The engine's pseudo-random generator.
//
// A 32-bit linear congruential generator with 15-bit output:
//   state = state * 214013 + 2531011 (mod 2^32),  r = (state >> 16) & 0x7FFF.
// Every operation below takes exactly one step, even when its range is empty,
// so the sequence of draws depends only on the number of calls.
//
// The process-wide state (`randomSeed`) is what game code draws from. Each
// draw advances it by one atomic read-modify-write, so threads that draw at
// once each take their own step; which thread gets which value then depends
// on timing. Inside a work item of a distributed phase (the task tree's
// draw, swap and parallel post-execute items, queue_order.h) the first draw
// waits until the items listed before it have ended, so the items take
// their steps in the serial walk's order: an enemy's formation slot drawn in
// the collision item beside the HUD's meters in the HUD item gets the same
// value in every run of the same frames, whichever thread was faster.
// The overloads that take a `std::uint32_t* state` work
// on a state the caller owns and are as thread-safe as that state is; a null
// state yields the low end of the range and changes nothing.
//
// Integer results are exact; float results are single precision, computed in
// the order documented per function so that they repeat bit for bit.

#include <atomic>
#include <cmath>
#include <cstdint>

namespace ovn {

// The process-wide generator state. It starts at 1; the application seeds it
// once at start-up. Read it freely, change it only through setRandomSeed.
extern std::atomic<std::uint32_t> randomSeed;

// Sets the process-wide state to s, or to 0x7FFF when s is larger.
void setRandomSeed(std::uint32_t s);

// Takes the next n steps of the process-wide state at once: returns the
// state before them, from which a caller-owned state draws exactly those n
// values (with the overloads below) in the order single draws would have
// had. One atomic update for a run of draws.
std::uint32_t randomReserve(std::uint32_t n);

// Inside a work item, what its first draw from the process-wide state does
// (waits until the items listed before it have ended); nothing outside the
// items or once done. An item that draws while holding a lock an earlier
// item may take calls it before taking that lock.
void randomTakeItemTurn();
// The largest raw value, 0x7FFF.
std::int32_t randomMax();

// Integer in [0, n] (r mod (n + 1)); 0 when n is negative.
std::int32_t randomInt(std::int32_t n);
// Integer in [a, b] (a + r mod (b - a + 1)); a when b < a.
std::int32_t randomRange(std::int32_t a, std::int32_t b);
// r / 32767: 0.0 and 1.0 are both reachable.
float randomFloat();
// r * max(x, 0) / 32767: in [0, x]; 0 when x is negative.
float randomFloatMax(float x);
// r * max(b - a, 0) / 32767 + a: in [a, b]; a when b < a.
float randomFloatRange(float a, float b);
// With m = |x|: r * (2m) / 32767 - m, in [-m, m].
float randomFloatSigned(float x);
// True with a chance of about p percent: p clamped to [0, 100], then
// p >= r * 100 / 32767. p = 0 is true only when r is 0.
bool randomChance(float p);

// The same operations on a caller-owned state.
// The next raw value, [0, 0x7FFF] (inline: runs of draws take many).
inline std::int32_t randomRaw(std::uint32_t* state) {
  if (!state) return 0;
  *state = *state * 214013u + 2531011u;
  return static_cast<std::int32_t>((*state >> 16) & 0x7FFFu);
}
std::int32_t randomMax(const std::uint32_t* state);
std::int32_t randomInt(std::uint32_t* state, std::int32_t n);
std::int32_t randomRange(std::uint32_t* state, std::int32_t a, std::int32_t b);
float randomFloat(std::uint32_t* state);
float randomFloatMax(std::uint32_t* state, float x);
float randomFloatRange(std::uint32_t* state, float a, float b);
namespace detail {
// With m = |x|: r * (2m) / 32767 - m.
inline float signedOfRaw(std::int32_t r, float x) {
  const float m = std::fabs(x);
  return static_cast<float>(r) * (2.0f * m) / 32767.0f - m;
}
}  // namespace detail
inline float randomFloatSigned(std::uint32_t* state, float x) {
  return state ? detail::signedOfRaw(randomRaw(state), x) : -std::fabs(x);
}
bool randomChance(std::uint32_t* state, float p);

}  // namespace ovn
