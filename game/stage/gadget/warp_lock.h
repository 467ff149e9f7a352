#pragma once
// WarpLock: what the warp holes ask of the battle's pause menu, which sits
// above them: a hole does not fire while the warp lock is set, and one that
// asks for a warp sets the warp flag. IngamePauseMenuTask (game/menu) is its
// one implementation and the instance while it exists; without one a hole
// fires freely and marks nothing.
//
// Threads: the task tree's thread.

namespace vask {

class WarpLock {
public:
  // The pause menu, or null.
  static WarpLock* getInstance() { return instance_; }

  virtual bool isWarpLocked() const = 0;
  virtual void setWarpFlag(bool on) = 0;

protected:
  WarpLock() = default;
  ~WarpLock() = default;
  WarpLock(const WarpLock&) = delete;
  WarpLock& operator=(const WarpLock&) = delete;

  // The implementation registers itself once made and withdraws while it
  // is destroyed (only the registered one is withdrawn).
  static void setInstance(WarpLock* lock) { instance_ = lock; }
  static void withdrawInstance(const WarpLock* lock) {
    if (instance_ == lock) instance_ = nullptr;
  }

private:
  inline static WarpLock* instance_ = nullptr;
};

}  // namespace vask
