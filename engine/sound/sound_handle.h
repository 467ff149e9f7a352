#pragma once
// ovn::sound::SoundHandle: the object through which the game plays, steers
// and watches one sound. A handle refers to at most one voice (SoundCore) of
// the engine sound manager's pool and keeps it out of the pool's free voices
// while it holds it (the voice's use count). A handle that refers to none is
// valid and inert: every operation on it does nothing and every query
// answers its neutral value (a priority of 50). Handles are small values
// that every play operation returns.
//
// A handle does not own its voice: destroying the last handle does not stop
// the sound, which plays on until it ends and is then reused. A voice may be
// stolen for a play of higher priority while handles hold it; they then
// steer the new sound, and their releases may drive the count below 0,
// which the pool also treats as free.
//
// Threads: the main thread and the sound managers' per-frame update on a
// distribution thread. Every operation runs under soundMutex(), so a copy or
// release never races the pool's search for a free voice.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn::sound {

class SoundCore;

class SoundHandle {
public:
  SoundHandle() = default;
  SoundHandle(const SoundHandle& other) { copy(other); }
  SoundHandle& operator=(const SoundHandle& other) {
    assign(other);
    return *this;
  }
  virtual ~SoundHandle() { release(); }

  // Refers to other's voice (its use count + 1).
  void copy(const SoundHandle& other);
  // Releases the current voice, then refers to other's.
  void assign(const SoundHandle& other);
  // Releases the current voice, then refers to voice (null leaves it empty).
  void attach(SoundCore* voice);
  // Use count - 1; the handle becomes empty.
  void release();

  // Stops the voice (the kit voice at once, whatever fadeTime), then
  // releases it unless keep is set. A fading stop is a fade to 0.
  void stop(float fadeTime, bool keep);
  void pause(bool paused);
  // A volume ramp to `to` over duration seconds; from >= 0 first sets the
  // volume to from, a negative from ramps from the current volume.
  void fade(float duration, float from, float to);
  // duration <= 0 sets the volume at once.
  void fadeTo(float to, float duration);
  // angle in turns (1.0 a full circle), distance the interior distance.
  void setPan3d(float angle, float distance);
  // A frequency ratio (1.0 unchanged).
  void setPitch(float ratio);
  void setFilter(std::int32_t type, float frequency, float value);
  void setAisacById(std::int32_t id, float value);
  void setAisacByName(const char* name, float value);
  // The voice's 3D position (x, y, z, w).
  void setPosition(const float position[4]);
  // The source positions of a multi-position voice: the single position
  // becomes the first, or zero for none.
  void setPositions(const SimpleVector<math::Vector4>& positions);
  // Keeps the first 31 characters; null changes nothing.
  void setName(const char* name);
  void setPriority(std::uint8_t priority);
  void setUserValue(std::uint64_t value);
  // The playback kind (0 none) a hold of that kind reaches
  // (SoundManager::setKindHeld).
  void setKind(std::int32_t kind);
  void setIgnoreVolume();
  void setIgnorePan();
  void setIgnoreDoppler();
  void commit();
  void setOption(std::int32_t option);

  bool isEmpty() const { return core_ == nullptr; }
  bool isActive() const;
  bool isPlaying() const;
  bool isPaused() const;
  bool isLoop() const;
  bool isStream() const;
  bool isLoopOrStream() const { return isLoop() || isStream(); }
  bool isFading() const;
  bool isFadingIn() const;
  bool isFadingOut() const;
  bool isPositioned() const;
  bool hasIgnoreVolume() const;
  bool hasIgnorePan() const;
  bool hasIgnoreDoppler() const;
  float getVolume() const;
  float getFadeVolume() const;
  float getPan3dAngle() const;
  float getPitch() const;
  // Seconds.
  double getTime() const;
  bool hasAisac(std::int32_t id) const;
  // Null when empty or the name is empty.
  const char* getName() const;
  std::uint8_t getPriority() const;
  std::uint64_t getUserValue() const;
  const math::Vector4& getPosition() const;
  const SimpleVector<math::Vector4>& getPositions() const;

  SoundCore* core() const { return core_; }

private:
  SoundCore* core_ = nullptr;
};

}  // namespace ovn::sound
