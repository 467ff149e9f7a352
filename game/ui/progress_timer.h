#pragma once
// ProgressTimer: a timer that runs from 0 up to its duration and stops
// there; the HUD's and the item banners' animations read elapsed / duration
// as their phase.
//
// Threads: its owner's.

namespace vask {

struct ProgressTimer {
  // Owners give a running timer a new duration by writing the member and
  // restart it with reset.
  float elapsed = 0.0f;
  float duration = 1.0f;  // seconds; 0 or less stops the clock

  ProgressTimer() = default;
  explicit ProgressTimer(float seconds) : duration(seconds) {}

  void reset() { elapsed = 0.0f; }
  // elapsed += dt, held at duration; nothing for a duration of 0 or less.
  void update(float dt) {
    if (duration <= 0.0f) return;
    elapsed = elapsed + dt < duration ? elapsed + dt : duration;
  }
  // elapsed / duration; 1 for a duration nearly zero (|d| < 1e-6).
  float getRate() const { return isNearlyZeroDuration() ? 1.0f : elapsed / duration; }
  // 1 - getRate(); 0 for a duration nearly zero.
  float getReverseRate() const { return isNearlyZeroDuration() ? 0.0f : 1.0f - elapsed / duration; }
  // elapsed has reached the duration (within 1.1920929e-7).
  bool isEnd() const { return duration - elapsed <= 1.1920929e-7f; }

private:
  bool isNearlyZeroDuration() const { return duration < 1e-6f && duration > -1e-6f; }
};

}  // namespace vask
