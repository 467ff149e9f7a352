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
  // Pauses the voice, or lets a paused one go on.
  void setPaused(bool paused) { (void)paused; }
  // The voice's 3D position (x, y, z, w).
  void setPosition(const float position[4]) { (void)position; }

  bool isEmpty() const { return core_ == nullptr; }
  // The playback is being prepared or plays.
  bool isActive() const { return false; }

private:
  SoundCore* core_ = nullptr;
};

}  // namespace ovn::sound
