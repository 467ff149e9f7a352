#include "game/save/play_time.h"

#include <cmath>

namespace vask {
namespace {

// Seconds of a stored time: bad values (a damaged save) count as 0.
double validSeconds(float seconds) { return std::isfinite(seconds) && seconds >= 0.0f ? seconds : 0.0; }

// Splits value (0 or more) into a remainder below 60 and the carry: by
// division, so a huge value costs one step, not one per minute.
double carry60(double& value) {
  const double remainder = std::fmod(value, 60.0);
  const double carry = std::floor((value - remainder) / 60.0 + 0.5);
  value = remainder;
  return carry;
}

// Carries seconds and minutes into {hours, minutes, seconds}; all three are
// 0 or more.
PlayTime normalised(double hours, double minutes, double seconds) {
  minutes += carry60(seconds);
  hours += carry60(minutes);
  PlayTime time;
  if (hours > PlayTime::kMaxHours) {
    // Past the largest time the fields hold: the clock stops there instead
    // of wrapping.
    time.hours = PlayTime::kMaxHours;
    time.minutes = 59;
    time.seconds = std::nextafter(60.0f, 0.0f);
    return time;
  }
  time.hours = static_cast<std::uint16_t>(hours);
  time.minutes = static_cast<std::uint16_t>(minutes);
  // The float may round up to 60.0 for a value just below it.
  const float s = static_cast<float>(seconds);
  time.seconds = s < 60.0f ? s : std::nextafter(60.0f, 0.0f);
  return time;
}

}  // namespace

double PlayTime::totalSeconds() const {
  return static_cast<double>(hours) * 3600.0 + static_cast<double>(minutes) * 60.0 + validSeconds(seconds);
}

PlayTime& PlayTime::operator+=(const PlayTime& other) {
  *this = normalised(static_cast<double>(hours) + other.hours, static_cast<double>(minutes) + other.minutes,
                     validSeconds(seconds) + validSeconds(other.seconds));
  return *this;
}

void PlayTime::addSeconds(float dt) {
  PlayTime step;
  step.seconds = dt;
  *this += step;
}

PlayTime operator+(PlayTime a, const PlayTime& b) { return a += b; }

bool operator==(const PlayTime& a, const PlayTime& b) {
  return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}

}  // namespace vask
