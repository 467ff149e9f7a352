#pragma once
// CameraUnitXSCA (kind 3): plays camera 0 of one camera animation, found by
// name or name id in the XscaPool's lists, in the local space of its target
// (turned by the target's rotation, placed at its top point). Owners:
// "SUPPORT", "RUSH", "AREAJUMP", "EVENT3D", "NowLoading", the camera fader,
// and the dead camera (which selects no animation and places the unit
// itself).
//
// Switching the unit on while it does not play restarts the animation from
// time 0 with default settings (no loop, speed 1, no start or stop time);
// set those after switching it on. Times are in the file's frames.
//
// The unit holds a use of the pool entry its animation comes from, so the
// list (and the file it reads) stays while the unit may read it.
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace ovn {
class XSCAObject;
namespace xsca {
class XSCameraAnimation;
}
}  // namespace ovn

namespace vask {

class CameraUnitXSCA final : public CameraUnitBase {
public:
  static constexpr std::uint32_t kAnimationNameCapacity = 64;

  explicit CameraUnitXSCA(const char* name);
  // Releases the pool use of its list.
  ~CameraUnitXSCA() override;

  // Stop playing; select the animation (true when a registered list knows
  // it; its file may not have loaded yet, which the next update answers by
  // stopping).
  bool setAnimationById(std::uint32_t nameId) override;
  bool setAnimation(const char* name) override;
  void update(float dt) override;
  void debugDraw() override {}
  bool isFinished() const override { return !playing_; }
  void setLoop(bool on) override { loop_ = on; }
  bool onActivate(bool switchedOn) override;
  void stop() override { playing_ = false; }
  // A negative start or stop time means none.
  void setStartTime(float time) override { startRequest_ = time; }
  float getTime() const override { return time_; }
  void setStopTime(float time) override { stopTime_ = time; }
  // 0 holds the time; a negative speed runs backwards (the end test still
  // looks only at the end and stop times, so it never ends by itself).
  void setSpeed(float speed) override { speed_ = speed; }
  float getPlayTime() const override { return getTime(); }

  // Camera 0's length, start and end times; 0 without an animation.
  float getLength() const;
  float getStartTime() const;
  float getEndTime() const;
  bool isPlaying() const { return playing_; }
  bool isLooping() const { return loop_; }
  const char* animationName() const { return animationName_; }

private:
  ovn::xsca::XSCameraAnimation* camera() const;
  void releaseList();

  bool playing_ = false;
  bool loop_ = false;
  char animationName_[kAnimationNameCapacity] = {};
  float time_ = 0.0f;
  float stopTime_ = -1.0f;
  float startRequest_ = -1.0f;
  ovn::XSCAObject* animation_ = nullptr;
  float speed_ = 1.0f;
  ovn::math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  std::uint32_t listId_ = 0;  // the pool entry held (0: none)
};

}  // namespace vask
