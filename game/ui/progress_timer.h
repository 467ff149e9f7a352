#pragma once
// ProgressTimer: a timer that runs from 0 up to its duration and stops
// there; the HUD's and the item banners' animations read elapsed / duration
// as their phase.
//
// Threads: its owner's.

namespace vask {

struct ProgressTimer {
  float elapsed = 0.0f;
  float duration = 1.0f;  // seconds

  void reset() { elapsed = 0.0f; }
  // elapsed += dt, held at duration; nothing for a duration of 0 or less.
  void update(float dt) {
    if (duration <= 0.0f) return;
    elapsed = elapsed + dt < duration ? elapsed + dt : duration;
  }
};

}  // namespace vask
