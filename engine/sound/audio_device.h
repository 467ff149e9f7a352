#pragma once
// ovn::sound::AudioDevice: starts and stops the audio kit, owns its voice
// pools, streaming buffers, 3D listener and audio configuration, makes the
// engine's fixed set of voices and turns mix requests into kit calls. The
// base's operations are inert; AudioDeviceCri (the only device the engine
// makes) works over the kit (platform/audio).
//
// Ownership: the engine sound manager makes the device once at boot and
// destroys it, after its voices, at shutdown.
//
// Threads: made on the main thread; update runs inside the sound manager's
// update on a distribution thread; the kit's memory callbacks may run on
// the kit's threads and go to the engine heaps.

#include <cstdint>

#include "engine/core/load/load_handle.h"

namespace platform::audio {
struct Listener;
struct VoicePool;
}  // namespace platform::audio

namespace ovn::sound {

class SoundCore;
class SoundData;

struct AudioDeviceConfig {
  std::int32_t voiceCount = 128;
  float serverFrequency = 60.0f;
  char acfName[32] = {};
  char busSettingName[32] = {};
  float kitScale = 1.0f;
  std::int32_t streamCount = -1;
  std::int32_t streamChannels = -1;
  std::int32_t limitA = 16;
  std::int32_t limitB = 4;   // used as at most 16
  std::int32_t limitC = -1;  // negative means 8
  std::int32_t limitD = 0;   // 1024 is added
  std::int32_t maxSamplingRate = -1;  // negative means none
  std::int32_t limitE = 16;
};

class AudioDevice {
public:
  explicit AudioDevice(const AudioDeviceConfig& config);
  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  virtual void update() {}
  virtual void onPause(bool paused) { (void)paused; }
  virtual void onResume() {}
  virtual void onSuspend() {}
  virtual void onRestore() {}
  // count voices in an array (tag "snd core list"); count 0 gives none.
  virtual SoundCore** createVoices(std::int32_t count);
  // Deletes every voice and the array; the voice count becomes 0.
  virtual void destroyVoices(SoundCore** voices);
  virtual void setMasterVolume(float volume) { (void)volume; }
  virtual float getMasterVolume() const { return 1.0f; }
  virtual void setCategoryVolume(std::int32_t category, float volume) {
    (void)category;
    (void)volume;
  }
  virtual void setCategoryFlag(std::int32_t category, bool on) {
    (void)category;
    (void)on;
  }
  virtual float drawDebug(float x, float y, float scale) {
    (void)x;
    (void)y;
    (void)scale;
    return 0.0f;
  }
  virtual std::uint32_t getClockFrequency() const { return 0; }
  virtual std::uint64_t getClockPosition() const { return 0; }
  virtual void applyBusSnapshot(const char* name, float seconds) {
    (void)name;
    (void)seconds;
  }
  virtual void clearBusSnapshot(float seconds) { (void)seconds; }
  virtual void setCategoryAisacByName(std::int32_t category, const char* control, float value) {
    (void)category;
    (void)control;
    (void)value;
  }
  virtual void setCategoryAisac(std::int32_t category, std::int32_t control, float value) {
    (void)category;
    (void)control;
    (void)value;
  }
  virtual void applyBusSnapshotMs(const char* name, std::int32_t milliseconds) {
    (void)name;
    (void)milliseconds;
  }
  virtual std::int32_t getCueCount(const SoundData* sheet) const {
    (void)sheet;
    return 0;
  }
  // The cue id of entry index; 0 when there is none.
  virtual std::int32_t getCueEntry(const SoundData* sheet, std::int32_t index) const {
    (void)sheet;
    (void)index;
    return 0;
  }
  // The kit's 3D listener; null for the base.
  virtual platform::audio::Listener* getListener() const { return nullptr; }

  const AudioDeviceConfig& config() const { return config_; }
  std::int32_t voiceCount() const { return voiceCount_; }

protected:
  virtual SoundCore* createVoice();

  AudioDeviceConfig config_;
  std::int32_t voiceCount_ = 0;
};

class AudioDeviceCri final : public AudioDevice {
public:
  // What the kit's memory callbacks allocate from.
  struct KitHeap {
    const char* tag;
    std::int32_t heap;  // -1: the current allocator
  };
  static const KitHeap kSoundHeap;       // "cri snd", heap 2 "Sound"
  static const KitHeap kFileSystemHeap;  // "cri fs", the current heap
  // The largest audio configuration read: a larger file is refused unread.
  static constexpr std::uint64_t kMaxAcfSize = 1u << 20;

  explicit AudioDeviceCri(const AudioDeviceConfig& config);
  ~AudioDeviceCri() override;

  void update() override;
  void setCategoryVolume(std::int32_t category, float volume) override;
  void setCategoryFlag(std::int32_t category, bool on) override;
  std::uint32_t getClockFrequency() const override { return static_cast<std::uint32_t>(clockFrequency_); }
  std::uint64_t getClockPosition() const override;
  void applyBusSnapshot(const char* name, float seconds) override;
  void clearBusSnapshot(float seconds) override;
  void setCategoryAisacByName(std::int32_t category, const char* control, float value) override;
  void setCategoryAisac(std::int32_t category, std::int32_t control, float value) override;
  void applyBusSnapshotMs(const char* name, std::int32_t milliseconds) override;
  std::int32_t getCueCount(const SoundData* sheet) const override;
  std::int32_t getCueEntry(const SoundData* sheet, std::int32_t index) const override;
  platform::audio::Listener* getListener() const override { return listener_; }

  bool kitInitialized() const { return kitInitialized_; }
  std::uint32_t blockAlign() const { return blockAlign_; }

protected:
  SoundCore* createVoice() override;

private:
  LH_Binary acfHandle_{kMaxAcfSize};
  std::int32_t streamingId_ = -1;
  platform::audio::VoicePool* memoryPool_ = nullptr;
  platform::audio::VoicePool* streamingPool_ = nullptr;
  platform::audio::Listener* listener_ = nullptr;
  bool clock_ = false;
  std::uint64_t clockFrequency_ = 0;
  std::uint32_t blockAlign_ = 0;
  bool kitInitialized_ = false;
};

}  // namespace ovn::sound
