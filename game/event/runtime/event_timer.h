#pragma once
// EventTimer: the two clocks of an event task and of every event command,
// in seconds. Clock 0 counts since the start and keeps running through a
// pause; clock 1 is the event clock, stopped while paused. Each clock keeps
// its three previous lap times (-1 while none).
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class EventTimer {
public:
  static constexpr std::int32_t kClocks = 2;
  static constexpr std::int32_t kLaps = 3;

  EventTimer() { reset(); }

  // Times 0, both clocks stopped, laps -1.
  void reset();
  // Every running clock grows by dt (inline: each running command's frame
  // steps its timer).
  void update(float dt) {
    if (running_[0]) time_[0] += dt;
    if (running_[1]) time_[1] += dt;
  }
  // The laps shift down by one, the current time becomes the newest lap,
  // the time becomes 0 and the clock runs. Clock indexes other than 0 and 1
  // are ignored here and below.
  void restart(std::int32_t i);
  void stop(std::int32_t i);
  void resume(std::int32_t i);
  // Time 0; stopped when stop is set.
  void zero(std::int32_t i, bool stop);

  float time(std::int32_t i) const { return valid(i) ? time_[i] : 0.0f; }
  bool isRunning(std::int32_t i) const { return valid(i) && running_[i]; }
  // Lap 0 is the newest.
  float lap(std::int32_t i, std::int32_t n) const { return valid(i) && n >= 0 && n < kLaps ? laps_[i][n] : -1.0f; }

private:
  static bool valid(std::int32_t i) { return i >= 0 && i < kClocks; }
  float time_[kClocks] = {};
  bool running_[kClocks] = {};
  float laps_[kClocks][kLaps] = {};
};

}  // namespace vask
