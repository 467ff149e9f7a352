/*
 * Runs two clocks by index; a bad index changes nothing, and stop and resume keep the elapsed
 * time.
 */
#include "game/event/runtime/event_timer.h"

namespace vask {

void EventTimer::reset() {
  for (std::int32_t i = 0; i < kClocks; ++i) {
    time_[i] = 0.0f;
    running_[i] = false;
    for (float& lap : laps_[i]) lap = -1.0f;
  }
}

void EventTimer::restart(std::int32_t i) {
  if (!valid(i)) return;
  // Oldest first, so no lap is lost: laps 3, 5, 8 at time 2 become 2, 3, 5.
  laps_[i][2] = laps_[i][1];
  laps_[i][1] = laps_[i][0];
  laps_[i][0] = time_[i];
  time_[i] = 0.0f;
  running_[i] = true;
}

void EventTimer::stop(std::int32_t i) {
  if (valid(i)) running_[i] = false;
}

void EventTimer::resume(std::int32_t i) {
  if (valid(i)) running_[i] = true;
}

void EventTimer::zero(std::int32_t i, bool stop) {
  if (!valid(i)) return;
  time_[i] = 0.0f;
  if (stop) running_[i] = false;
}

}  // namespace vask
