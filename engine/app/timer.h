#pragma once
// Frame timer and calendar helpers.
//
// FPSTimer measures the frame time and paces the frame loop; Timer turns the
// measured delta into the game's delta: capped, multiplied by the time
// multiplier and by a time scale that other subsystems ramp down for slow
// motion, or frozen for a short hit-stop. Tasks read the result through two
// channels: 0, the scaled game delta, and 1, the unscaled one.
//
// Time comes from the engine's performance clock (engine/core/date_time.h),
// so a test that puts platform/clock into manual mode drives the timer.
//
// Threads: Timer::wait and Timer::update run on AppRunThread between frames
// while MainThread waits; the channels are read by task code on MainThread
// and the distribution threads and written only by the update, so no locking
// is needed. Other subsystems write the freeze, slow-down and multiplier
// fields from task code.

#include <cstdint>

namespace ovn {

class FPSTimer {
public:
  // Longest measured frame, in microseconds.
  static constexpr std::int64_t kMaxFrameMicroseconds = 200000;

  // fps above 0; a value of 0 or less is taken as 1.
  explicit FPSTimer(std::int32_t fps);
  FPSTimer(const FPSTimer&) = delete;
  FPSTimer& operator=(const FPSTimer&) = delete;

  // The process-wide instance (the one Timer created), or null.
  static FPSTimer* getInstance();

  // With E = now - frame start: when E has reached the period or force is
  // set, starts a new frame (tick) and returns 0; otherwise returns the
  // microseconds left in the period.
  std::uint64_t wait(bool force);
  // Starts a new frame now and measures the delta of the one that ended.
  void tick();

  // Seconds of the last frame: at most 0.2, the period when the fixed-step
  // switch is on, 1 / fps in the fixed-step mode, at most maxDelta_ when the
  // clamp switch is on and maxDelta_ is non-zero.
  float delta() const { return delta_; }
  std::uint64_t periodMicroseconds() const { return period_; }
  std::int32_t fps() const { return fps_; }
  float measuredFps() const { return measuredFps_; }

  std::uint64_t period_ = 0;      // microseconds: 1,000,000 / fps
  std::uint64_t frameStart_ = 0;  // microseconds of the performance clock
  std::int32_t fps_ = 0;
  float measuredFps_ = 0.0f;      // 1 / delta (0 after a zero-length frame)
  std::uint32_t unitsPerSecond_ = 1000000;
  float delta_ = 0.0f;            // seconds
  float maxDelta_ = 0.0f;         // seconds; used when clamp_ is on
  bool fixedStep_ = false;        // delta is the period instead of the measured time (this frame)
  bool clamp_ = false;
  // Every frame lasts 1 / fps seconds, whatever the clock measured, while
  // set (deterministic runs: a replay gives the same game on a fast or a
  // slow machine). The pacing and the measured rate still follow the clock.
  bool fixedStepMode_ = false;

private:
  void tickAt(std::uint64_t now);
};

class Timer {
public:
  // Largest game delta in seconds.
  static constexpr float kMaxGameDelta = 0.1f;

  // Creates the singleton with its FPSTimer once; a second call does nothing.
  static void create(std::int32_t fps);
  // Deletes the FPSTimer (clearing its process-wide pointer) and the Timer.
  static void destroy();
  static Timer* getInstance();

  // Copies the next-frame multiplier into the multiplier in force, clears the
  // fixed-step switch and returns FPSTimer::wait(force): 0 when a new frame
  // started, else the microseconds left in the period.
  std::uint64_t wait(bool force);
  // The per-frame update of the freeze, the slow-down ramp and the channels;
  // once per frame after the pacing.
  void update();
  // Channel 0: the scaled game delta; 1: the unscaled one; both 0 while
  // frozen. Seconds. 0 for any other channel.
  float channelDelta(std::uint32_t channel) const;

  FPSTimer* fpsTimer_ = nullptr;
  float scaledDelta_ = 0.0f;    // channel 0
  float unscaledDelta_ = 0.0f;  // channel 1
  bool freezeRequest_ = false;
  bool frozen_ = false;
  float freezeDuration_ = 0.1f;  // seconds of capped, multiplied frame time
  float freezeElapsed_ = 0.0f;
  bool slowDownActive_ = false;
  float slowDownFloor_ = 0.1f;         // lowest time scale of the current slow-down
  float defaultSlowDownFloor_ = 0.1f;  // copied back into the floor when a slow-down ends
  float timeScale_ = 1.0f;
  float timeScaleStep_ = 0.25f;        // per frame
  float slowDownTimeLeft_ = -1.0f;     // seconds; -1 lasts until its owner ends it
  std::uint32_t slowDownWord0_ = 0;    // cleared with the slow-down by the subsystems that end one
  std::uint32_t slowDownWord1_ = 0;
  float timeMultiplier_ = 1.0f;        // in force this frame
  float nextTimeMultiplier_ = 1.0f;    // taken over by the next wait

private:
  explicit Timer(std::int32_t fps);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
};

// min(FPSTimer delta x multiplier in force, 0.1) seconds: the delta the frame
// loop hands to the threads. 0 while no Timer exists.
float getGameDeltaTime();

// ---- Calendar helpers ----------------------------------------------------------

struct CalendarDate {
  std::uint16_t year;
  std::uint16_t day;    // 1 to 31
  std::uint16_t month;  // 1 to 12
};

struct CalendarTime {
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
};

// Today's local date; all zero when the local time cannot be read.
CalendarDate todayDate();
// The local time of day; all zero when it cannot be read.
CalendarTime timeOfDay();
// Order by year, then month, then day; equal dates are neither after nor
// before each other.
bool isDateAfter(const CalendarDate& date, const CalendarDate& other);
bool isDateBefore(const CalendarDate& date, const CalendarDate& other);
// 1 when date is after other, -1 when before, 0 when equal.
std::int32_t compareDates(const CalendarDate& date, const CalendarDate& other);
// A day count whose difference between two dates is the number of days
// between them.
std::int32_t dayNumber(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace ovn
