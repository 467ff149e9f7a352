#pragma once
// ovn::sound::SoundHandle: the object through which the game plays, steers
// and watches one sound. A handle refers to at most one voice of the engine
// sound manager's pool; a handle that refers to none is valid and inert:
// every operation on it does nothing and every query answers its neutral
// value. Handles are small values that every play operation returns.
//
// Built so far: the empty handle with its copy and release and the few
// operations the game calls on a played sound. The voice pool (SoundCore)
// comes with the engine sound manager; until then every handle is empty.
//
// Threads: the main thread and the sound managers' per-frame update.

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn::sound {

class SoundCore;

class SoundHandle {
public:
  SoundHandle() = default;
  SoundHandle(const SoundHandle& other) : core_(other.core_) {}
  SoundHandle& operator=(const SoundHandle& other) {
    assign(other);
    return *this;
  }
  virtual ~SoundHandle() { release(); }

  // Refers to other's voice after releasing its own.
  void assign(const SoundHandle& other) {
    if (this == &other) return;
    release();
    core_ = other.core_;
  }
  // Lets go of the voice; the handle becomes empty.
  void release() { core_ = nullptr; }

  // Stops the voice, then releases it unless keep is set.
  void stop(float fadeTime, bool keep) {
    (void)fadeTime;
    if (!keep) release();
  }
  // Pauses the voice (true), or lets a paused one go on (false).
  void pause(bool paused) { (void)paused; }
  // A volume ramp to `to` over duration seconds; from >= 0 first sets the
  // volume to from, a negative from ramps from the current volume.
  void fade(float duration, float from, float to) {
    (void)duration;
    (void)from;
    (void)to;
  }
  // The voice's 3D position (x, y, z, w).
  void setPosition(const float position[4]) { (void)position; }
  // The source positions of a multi-position voice (a line sound's emitter
  // points): the single position becomes the first, or zero for none.
  void setPositions(const SimpleVector<math::Vector4>& positions) { (void)positions; }

  bool isEmpty() const { return core_ == nullptr; }
  // The playback is being prepared or plays.
  bool isActive() const { return false; }

private:
  SoundCore* core_ = nullptr;
};

}  // namespace ovn::sound
