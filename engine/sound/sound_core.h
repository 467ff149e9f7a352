#pragma once
// ovn::sound::SoundCore: one voice of the engine's fixed voice pool. It plays
// one cue of a loaded cue sheet, keeps the cue's name, its 3D position and
// its volume ramp, and answers questions about the playback. The base's
// operations are inert defaults; SoundCoreCri plays through the audio kit
// (platform/audio).
//
// Ownership: the audio device makes every voice at start-up and deletes
// them at shutdown; the engine sound manager hands them out; sound handles
// hold them (useCount_).
//
// Threads: voices are played and steered from the main thread and from the
// sound update on a distribution thread. The pool's search for a free voice
// and every change of useCount_ run under soundMutex(): a play from the
// collision update must not take a voice a handle is taking on another
// thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/core/vector_math.h"

namespace platform::audio {
struct Player;
struct Source;
struct Listener;
}  // namespace platform::audio

namespace ovn::sound {

class AudioDevice;
class SoundData;

// The one lock of the voice pool: acquisition and use counts. Re-entrant.
thread::Mutex& soundMutex();

// A volume ramp over seconds.
struct ValueRamp {
  float elapsed = 0.0f;
  float duration = 0.0f;
  float rate = 1.0f;
  bool active = false;
  float from = 0.0f;
  float to = 0.0f;
  float current = 0.0f;
  float lastDelta = 0.0f;

  // Advances by dt seconds (times rate).
  void advance(float dt);
};

class SoundCore {
public:
  // flags_ bits.
  static constexpr std::uint32_t kFlagPositioned = 2;
  static constexpr std::uint32_t kFlagIgnoreVolume = 4;
  static constexpr std::uint32_t kFlagIgnorePan = 8;
  static constexpr std::uint32_t kFlagIgnoreDoppler = 16;
  static constexpr std::uint32_t kNameCapacity = 32;
  static constexpr std::uint8_t kDefaultPriority = 50;

  explicit SoundCore(AudioDevice* device) : device_(device) {}
  virtual ~SoundCore();
  SoundCore(const SoundCore&) = delete;
  SoundCore& operator=(const SoundCore&) = delete;

  // Advances the volume ramp by dt seconds (kept while paused) and applies
  // its value.
  virtual void update(float dt);
  virtual void commit() {}
  virtual void stop(float fadeTime, bool force) {
    (void)fadeTime;
    (void)force;
  }
  virtual void pause(bool paused) { (void)paused; }
  virtual float getVolume() const { return 1.0f; }
  // angle in turns, distance the interior distance.
  virtual void setPan3d(float angle, float distance) {
    (void)angle;
    (void)distance;
  }
  virtual float getPan3dAngle() const { return 0.0f; }
  // ratio: a frequency ratio (1.0 unchanged).
  virtual void setPitch(float ratio) { (void)ratio; }
  virtual float getPitch() const { return 0.0f; }
  virtual bool hasAisac(std::int32_t id) const {
    (void)id;
    return false;
  }
  // Seconds.
  virtual double getTime() const { return 0.0; }
  virtual void setFilter(std::int32_t type, float frequency, float value) {
    (void)type;
    (void)frequency;
    (void)value;
  }
  virtual bool isValid() const { return false; }
  virtual bool isActive() const { return false; }
  virtual bool isPaused() const { return false; }
  virtual bool isPlaying() const { return true; }
  virtual bool isLoop() const { return false; }
  virtual bool isStream() const { return false; }
  virtual void setAisacByName(const char* name, float value) {
    (void)name;
    (void)value;
  }
  virtual void setAisacById(std::int32_t id, float value) {
    (void)id;
    (void)value;
  }
  virtual void setOption(std::int32_t option) { (void)option; }
  // startTime in seconds; startNow false prepares the playback paused.
  virtual bool playByName(const SoundData* sheet, const char* cue, double startTime, bool startNow, bool use3d,
                          bool spareFlag);
  virtual bool playById(const SoundData* sheet, std::int32_t cue, double startTime, bool startNow, bool use3d,
                        bool spareFlag);
  virtual bool playMultiByName(const SoundData* sheet, const char* cue, double startTime, bool startNow,
                               std::int32_t count);
  virtual bool playMultiById(const SoundData* sheet, std::int32_t cue, double startTime, bool startNow,
                             std::int32_t count);
  virtual void updatePositions() {}
  virtual void setVolume(float volume) { (void)volume; }
  virtual const char* getCueName() const { return nullptr; }

  bool playById2D(const SoundData* sheet, std::int32_t cue, double startTime, bool startNow, bool spareFlag) {
    return playById(sheet, cue, startTime, startNow, false, spareFlag);
  }
  bool playByName2D(const SoundData* sheet, const char* cue, double startTime, bool startNow, bool spareFlag) {
    return playByName(sheet, cue, startTime, startNow, false, spareFlag);
  }
  bool playByIdAt(const SoundData* sheet, std::int32_t cue, const math::Vector4& position, double startTime,
                  bool startNow, bool spareFlag);
  bool playByNameAt(const SoundData* sheet, const char* cue, const math::Vector4& position, double startTime,
                    bool startNow, bool spareFlag);
  bool playMultiByIdAt(const SoundData* sheet, std::int32_t cue, const SimpleVector<math::Vector4>& positions,
                       double startTime, bool startNow);
  bool playMultiByNameAt(const SoundData* sheet, const char* cue, const SimpleVector<math::Vector4>& positions,
                         double startTime, bool startNow);

  // A ramp from `from` (when >= 0; else from the current value) to `to`.
  void fade(float duration, float from, float to);
  // duration <= 0 sets the volume at once.
  void fadeTo(float to, float duration);
  float getFadeVolume() const { return volumeRamp_.current; }
  bool isFading() const { return isValid() && volumeRamp_.active; }
  bool isFadingIn() const { return isFading() && volumeRamp_.to > volumeRamp_.from; }
  bool isFadingOut() const { return isFading() && volumeRamp_.from > volumeRamp_.to; }
  // No handle holds the voice and it does not play. Under soundMutex().
  bool isFree() const { return useCount_ > 0 ? false : !isActive(); }
  // The pool's reset when it hands the voice out.
  void reset();
  // The hold on (a playing voice pauses) or off (what the hold paused
  // plays on).
  void setHeld(bool held);
  // Keeps at most 31 characters; null changes nothing.
  void setName(const char* name);
  const char* name() const { return name_; }

  AudioDevice* device_ = nullptr;
  // Handles holding the voice; under soundMutex().
  std::int32_t useCount_ = 0;
  std::uint32_t flags_ = 0;
  char name_[kNameCapacity] = {};
  math::Vector4 position_{};
  SimpleVector<math::Vector4> positions_;
  ValueRamp volumeRamp_;
  float spare_[3] = {0.0f, -1.0f, 0.0f};
  std::uint8_t priority_ = kDefaultPriority;
  std::uint64_t userValue_ = 0;
  // The caller's kind of the playback (0 none); a hold (SoundManager::
  // setKindHeld) keeps a held playback paused, and resumes only what the
  // hold itself paused.
  std::int32_t kind_ = 0;
  bool held_ = false;
  bool pausedByHold_ = false;
};

class SoundCoreCri final : public SoundCore {
public:
  static constexpr std::int32_t kMultiSources = 8;

  explicit SoundCoreCri(AudioDevice* device);
  ~SoundCoreCri() override;

  void update(float dt) override;
  void stop(float fadeTime, bool force) override;
  void pause(bool paused) override;
  float getVolume() const override;
  void setPan3d(float angle, float distance) override;
  float getPan3dAngle() const override;
  void setPitch(float ratio) override;
  float getPitch() const override;
  bool hasAisac(std::int32_t id) const override;
  double getTime() const override;
  void setFilter(std::int32_t type, float frequency, float value) override;
  bool isValid() const override { return playbackId_ != -1; }
  bool isActive() const override;
  bool isPaused() const override;
  bool isPlaying() const override;
  bool isLoop() const override;
  bool isStream() const override { return isValid() && streamed_; }
  void setAisacByName(const char* name, float value) override;
  void setAisacById(std::int32_t id, float value) override;
  bool playByName(const SoundData* sheet, const char* cue, double startTime, bool startNow, bool use3d,
                  bool spareFlag) override;
  bool playById(const SoundData* sheet, std::int32_t cue, double startTime, bool startNow, bool use3d,
                bool spareFlag) override;
  bool playMultiByName(const SoundData* sheet, const char* cue, double startTime, bool startNow,
                       std::int32_t count) override;
  bool playMultiById(const SoundData* sheet, std::int32_t cue, double startTime, bool startNow,
                     std::int32_t count) override;
  void updatePositions() override;
  void setVolume(float volume) override;
  const char* getCueName() const override;

  std::int32_t playbackId() const { return playbackId_; }
  const platform::audio::Player* player() const { return player_; }

private:
  bool play(const SoundData* sheet, const char* cueName, std::int32_t cueId, double startTime, bool startNow,
            bool use3d);
  void apply();

  bool multi_ = false;
  std::int32_t multiCount_ = kMultiSources;
  // The kit's 3D source list and its eight sources: never made here, so
  // multi-position plays fail.
  void* sourceList_ = nullptr;
  platform::audio::Source* multiSources_[kMultiSources] = {};
  std::int32_t playbackId_ = -1;
  platform::audio::Player* player_ = nullptr;
  platform::audio::Source* source_ = nullptr;
  bool streamed_ = false;
};

}  // namespace ovn::sound
