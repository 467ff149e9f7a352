#include "engine/app/timer.h"

#include <atomic>
#include <new>

#include "engine/core/date_time.h"
#include "engine/core/memory.h"

namespace ovn {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

// Written at start-up and shutdown only; atomics keep a late reader on
// another thread well-defined.
std::atomic<Timer*> timerInstance{nullptr};
std::atomic<FPSTimer*> fpsTimerInstance{nullptr};

// Microseconds of the performance clock: counter x 1,000,000 / frequency.
std::uint64_t nowMicroseconds() {
  double secondsPerCount = secondsPerTick();
  if (secondsPerCount <= 0.0) {
    // The application starts the clock first; a timer created without it
    // (tools, tests) starts it itself rather than divide by nothing.
    startPerformanceClock();
    secondsPerCount = secondsPerTick();
  }
  const std::int64_t ticks = performanceTicks();
  if (ticks <= 0 || secondsPerCount <= 0.0) return 0;
  const auto frequency = static_cast<std::int64_t>(1.0 / secondsPerCount + 0.5);
  // 128-bit product: the counter runs at up to a nanosecond resolution.
  const __int128 micro = static_cast<__int128>(ticks) * kMicrosecondsPerSecond / frequency;
  return static_cast<std::uint64_t>(micro);
}

float minFloat(float a, float b) { return a < b ? a : b; }

void* allocateOnHeap0(std::uint64_t size, const char* tag) {
  return memory::allocateOrDie(size, 16, tag, memory::getHeap(0));
}

}  // namespace

// ---- FPSTimer ---------------------------------------------------------------------

FPSTimer::FPSTimer(std::int32_t fps) {
  fps_ = fps > 0 ? fps : 1;
  period_ = static_cast<std::uint64_t>(kMicrosecondsPerSecond / fps_);
  frameStart_ = nowMicroseconds();
}

FPSTimer* FPSTimer::getInstance() { return fpsTimerInstance.load(std::memory_order_acquire); }

std::uint64_t FPSTimer::wait(bool force) {
  const std::uint64_t now = nowMicroseconds();
  const std::uint64_t elapsed = now >= frameStart_ ? now - frameStart_ : 0;
  if (elapsed >= period_ || force) {
    tickAt(now);
    return 0;
  }
  return period_ - elapsed;
}

void FPSTimer::tick() { tickAt(nowMicroseconds()); }

void FPSTimer::tickAt(std::uint64_t now) {
  std::uint64_t elapsed = now >= frameStart_ ? now - frameStart_ : 0;
  frameStart_ = now;
  if (elapsed > static_cast<std::uint64_t>(kMaxFrameMicroseconds)) elapsed = kMaxFrameMicroseconds;
  delta_ = static_cast<float>(elapsed) / static_cast<float>(unitsPerSecond_);
  // A zero-length frame (a forced frame on a clock that has not moved) has
  // no rate to report.
  measuredFps_ = delta_ > 0.0f ? 1.0f / delta_ : 0.0f;
  if (fixedStep_) delta_ = static_cast<float>(period_) / static_cast<float>(unitsPerSecond_);
  // Exactly 1/fps, not the period rounded to microseconds: fps frames make
  // one second of game time.
  if (fixedStepMode_) delta_ = 1.0f / static_cast<float>(fps_);
  if (clamp_ && maxDelta_ != 0.0f && maxDelta_ < delta_) delta_ = maxDelta_;
}

// ---- Timer ----------------------------------------------------------------------------

Timer::Timer(std::int32_t fps) {
  fpsTimer_ = new (allocateOnHeap0(sizeof(FPSTimer), "FPSTimer")) FPSTimer(fps);
  fpsTimerInstance.store(fpsTimer_, std::memory_order_release);
}

Timer::~Timer() {
  if (fpsTimer_) {
    fpsTimerInstance.store(nullptr, std::memory_order_release);
    fpsTimer_->~FPSTimer();
    memory::release(fpsTimer_);
    fpsTimer_ = nullptr;
  }
}

void Timer::create(std::int32_t fps) {
  if (timerInstance.load(std::memory_order_acquire)) return;
  auto* timer = new (allocateOnHeap0(sizeof(Timer), "Timer")) Timer(fps);
  timerInstance.store(timer, std::memory_order_release);
}

void Timer::destroy() {
  Timer* timer = timerInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!timer) return;
  timer->~Timer();
  memory::release(timer);
}

Timer* Timer::getInstance() { return timerInstance.load(std::memory_order_acquire); }

std::uint64_t Timer::wait(bool force) {
  timeMultiplier_ = nextTimeMultiplier_;
  fpsTimer_->fixedStep_ = false;
  return fpsTimer_->wait(force);
}

void Timer::update() {
  const float d = minFloat(fpsTimer_->delta_ * timeMultiplier_, kMaxGameDelta);

  if (frozen_) {
    freezeElapsed_ += d;
    if (!(freezeDuration_ > freezeElapsed_)) frozen_ = false;
  }
  if (freezeRequest_) {
    freezeRequest_ = false;
    frozen_ = true;
    freezeElapsed_ = 0.0f;
  }
  if (!frozen_) {
    if (slowDownActive_) {
      if (slowDownTimeLeft_ > 0.0f) {
        slowDownTimeLeft_ -= d;
        if (slowDownTimeLeft_ <= 0.0f) {
          slowDownTimeLeft_ = -1.0f;
          slowDownActive_ = false;
        }
      }
      // The frame that ends a slow-down still steps down; the climb back
      // starts with the next update.
      timeScale_ -= timeScaleStep_;
      if (timeScale_ < slowDownFloor_) timeScale_ = slowDownFloor_;
    } else if (timeScale_ < 1.0f) {
      timeScale_ += timeScaleStep_;
      if (timeScale_ > 1.0f) timeScale_ = 1.0f;
    }
  }
  unscaledDelta_ = d;
  scaledDelta_ = d * timeScale_;
}

float Timer::channelDelta(std::uint32_t channel) const {
  if (frozen_) return 0.0f;
  if (channel == 0) return scaledDelta_;
  if (channel == 1) return unscaledDelta_;
  return 0.0f;
}

float getGameDeltaTime() {
  const Timer* timer = Timer::getInstance();
  if (!timer || !timer->fpsTimer_) return 0.0f;
  return minFloat(timer->fpsTimer_->delta_ * timer->timeMultiplier_, Timer::kMaxGameDelta);
}

// ---- Calendar helpers ---------------------------------------------------------------

// Both unpack the packed local time, whose "no time" value 0 unpacks to all
// zero fields.
CalendarDate todayDate() {
  const DateTime now = currentDateTime();
  return CalendarDate{static_cast<std::uint16_t>(now >> 40), static_cast<std::uint16_t>(now >> 24 & 0xFF),
                      static_cast<std::uint16_t>(now >> 32 & 0xFF)};
}

CalendarTime timeOfDay() {
  const DateTime now = currentDateTime();
  return CalendarTime{static_cast<std::uint16_t>(now >> 16 & 0xFF), static_cast<std::uint16_t>(now >> 8 & 0xFF),
                      static_cast<std::uint16_t>(now & 0xFF)};
}

std::int32_t compareDates(const CalendarDate& date, const CalendarDate& other) {
  if (date.year != other.year) return date.year > other.year ? 1 : -1;
  if (date.month != other.month) return date.month > other.month ? 1 : -1;
  if (date.day != other.day) return date.day > other.day ? 1 : -1;
  return 0;
}

bool isDateAfter(const CalendarDate& date, const CalendarDate& other) { return compareDates(date, other) > 0; }

bool isDateBefore(const CalendarDate& date, const CalendarDate& other) { return compareDates(date, other) < 0; }

std::int32_t dayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
  std::int32_t y = year;
  std::int32_t m = month;
  if (month <= 2) {
    y = year - 1;
    m = month + 12;
  }
  return y * 365 + y / 4 - y / 100 + y / 400 + (3 * m + 3) / 5 + 30 * m + day - 33;
}

}  // namespace ovn
