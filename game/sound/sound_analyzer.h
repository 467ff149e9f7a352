#pragma once
// vask::SoundAnalyzer: level meters on the audio kit's eight DSP buses, so
// that game code can react to what is heard (the 2D event scenes and the
// contact window read bus 7 and normalise it between -50 and 50 dB). The game
// sound manager makes it its child task; one instance at most.
//
// Threads: the bus callback runs on the kit's mixing thread; getLevelsDb and
// the enabled switch on the game threads. The meters are the kit's, read and
// fed under its lock; enabled_ is atomic. Destruction detaches every bus
// callback first, and the kit's detach waits for a callback that is running,
// so no callback sees a destroyed meter.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"
#include "platform/audio/audio.h"

namespace vask {

class SoundAnalyzer final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kBuses = 8;

  // Creates the analyzer (tag "SoundAnalyzer", heap 2) under parent unless
  // one exists; returns the instance.
  static SoundAnalyzer* createInstance(ovn::TaskBase* parent);
  static SoundAnalyzer* getInstance();
  ~SoundAnalyzer() override;

  // Bus 0..7 (others: nothing written): 20 log10 of the meter's level of
  // each of its first min(count, 8) channels into out, minus infinity for a
  // silent channel. A bus without a meter writes nothing. The number written.
  std::int32_t getLevelsDb(float* out, std::int32_t count, std::int32_t bus) const;
  // 0 below min, 1 above max, 0 when max - min is nearly zero, else the
  // linear position of x between them.
  static float normalize(float x, float min, float max);
  float normalize(float x) const { return normalize(x, minDb_, maxDb_); }

  // Whether the meters are fed; while off they keep their last readings.
  // Set and cleared by the code that needs readings.
  std::atomic<bool> enabled_{false};

private:
  struct Meter {
    std::int32_t bus = -1;
    platform::audio::LevelMeter* meter = nullptr;
  };

  explicit SoundAnalyzer(ovn::TaskBase* parent);
  static void busCallback(void* user, std::int32_t channels, std::int32_t samples, float* const* buffers);

  platform::audio::LevelMeterConfig config_;
  Meter meters_[kBuses];
  float minDb_ = -50.0f;
  float maxDb_ = 30.0f;
};

}  // namespace vask
