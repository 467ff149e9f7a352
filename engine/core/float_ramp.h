#pragma once
// FloatRamp: a value that moves linearly to a target over a time.
//
// Units: seconds. Not thread-safe; owned by one updater.

#include <cstdint>

namespace ovn {

class FloatRamp {
public:
  // Inactive, every value 0.
  FloatRamp() = default;

  // Inactive; start, current and target become value; elapsed and duration 0.
  void init(float value);

  // A duration <= 0 jumps: current becomes the target at once and the ramp
  // is inactive. Otherwise the move starts from the current value.
  void setTarget(float to, float duration);

  // Advances an active ramp by dt seconds. Once the elapsed time exceeds the
  // duration, current is the target and the ramp stops.
  void update(float dt);

  // Copies current into the latched value and returns it.
  float latch();

  bool isActive() const { return active_ != 0; }
  float current() const { return current_; }
  float latched() const { return latched_; }
  float target() const { return to_; }
  float elapsed() const { return elapsed_; }
  float duration() const { return duration_; }

private:
  void stopAt(float value);

  std::uint8_t active_ = 0;
  float from_ = 0.0f;
  float current_ = 0.0f;
  float latched_ = 0.0f;
  float to_ = 0.0f;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
};

}  // namespace ovn
