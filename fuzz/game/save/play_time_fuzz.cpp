// Play-time arithmetic over any bytes: two stored times of 8 bytes each (a
// damaged save holds anything in them) and a frame's seconds. Every sum must
// end (a corrupt save once hung the carry loop), keep minutes below 60 and
// seconds finite in [0, 60), never go below either operand's hours, and stop
// at the largest time instead of wrapping.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/check.h"
#include "game/save/play_time.h"

namespace {

using ovn::fuzz::require;

void valid(const vask::PlayTime& time) {
  require(time.minutes < 60);
  require(std::isfinite(time.seconds) && time.seconds >= 0.0f && time.seconds < 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[20] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  vask::PlayTime a;
  vask::PlayTime b;
  float dt = 0.0f;
  std::memcpy(&a, bytes, 8);
  std::memcpy(&b, bytes + 8, 8);
  std::memcpy(&dt, bytes + 16, 4);

  const vask::PlayTime sum = a + b;
  valid(sum);
  require(sum.hours >= a.hours && sum.hours >= b.hours);
  require((b + a) == sum);
  vask::PlayTime clock = sum;
  clock.addSeconds(dt);
  valid(clock);
  require(clock.hours >= sum.hours);
  require(clock.totalSeconds() >= sum.totalSeconds() || clock.hours == vask::PlayTime::kMaxHours);
  return 0;
}
