/*
 * Feeds one level meter per audio bus from the mixing thread and hands the readings to game code
 * in decibels. The constructor creates each meter before attaching its callback, and the
 * destructor detaches before destroying. The callback finds the switch through the atomic instance
 * pointer and its meter through the user pointer.
 */
#include "game/sound/sound_analyzer.h"

#include <atomic>
#include <cmath>

#include "engine/app/environment_query.h"

namespace vask {
namespace {

// Read by the mixing thread's callback.
std::atomic<SoundAnalyzer*> instance{nullptr};

}  // namespace

SoundAnalyzer* SoundAnalyzer::createInstance(ovn::TaskBase* parent) {
  // The pointer is stored after the constructor returns, so a callback that runs during
  // construction finds null and leaves.
  if (!instance.load()) instance.store(new ("SoundAnalyzer", 2) SoundAnalyzer(parent));
  return instance.load();
}

SoundAnalyzer* SoundAnalyzer::getInstance() { return instance.load(); }

SoundAnalyzer::SoundAnalyzer(ovn::TaskBase* parent) : ovn::TaskBase(parent, "SoundAnalyzer", 0, 0) {
  for (std::int32_t i = 0; i < kBuses; ++i) {
    meters_[i].bus = i;
    meters_[i].meter = platform::audio::createLevelMeter(config_);
    if (meters_[i].meter) platform::audio::attachBusFilter(0, i, &busCallback, &meters_[i]);
  }
}

SoundAnalyzer::~SoundAnalyzer() {
  for (Meter& entry : meters_) {
    if (!entry.meter) continue;
    // Waits for a callback that runs on the mixing thread.
    platform::audio::attachBusFilter(0, entry.bus, nullptr, nullptr);
    platform::audio::destroyLevelMeter(entry.meter);
    entry.meter = nullptr;
  }
  // Clears the pointer just when it still names this object.
  SoundAnalyzer* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

void SoundAnalyzer::busCallback(void* user, std::int32_t channels, std::int32_t samples, float* const* buffers) {
  const SoundAnalyzer* analyzer = instance.load();
  if (!analyzer || !analyzer->enabled_.load(std::memory_order_relaxed)) return;
  const Meter* entry = static_cast<const Meter*>(user);
  // A call without channels or samples resets the meter, so an old level does not linger.
  if (channels <= 0 || samples <= 0) {
    platform::audio::resetLevelMeter(entry->meter);
    return;
  }
  platform::audio::feedLevelMeter(entry->meter, channels, samples, buffers);
}

std::int32_t SoundAnalyzer::getLevelsDb(float* out, std::int32_t count, std::int32_t bus) const {
  if (!out || bus < 0 || bus >= kBuses || !meters_[bus].meter || count <= 0) return 0;
  float levels[8];
  const std::int32_t read = platform::audio::readLevelMeter(meters_[bus].meter, count < 8 ? count : 8, levels);
  // Level 1.0 gives 0 dB and 0.1 gives -20 dB.
  for (std::int32_t i = 0; i < read; ++i) out[i] = 20.0f * std::log10(levels[i]);
  return read;
}

// With the member range of -50 to 30, -10 dB gives 40 / 80 = 0.5; the minus infinity of a silent
// channel falls below min and gives 0.
float SoundAnalyzer::normalize(float x, float min, float max) {
  if (x < min) return 0.0f;
  if (x > max) return 1.0f;
  if (ovn::isNearlyZero(max - min)) return 0.0f;
  return (x - min) / (max - min);
}

}  // namespace vask
