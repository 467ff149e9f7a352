#pragma once
// Launching shots: launchShot (what ShotLaunchParam::launch runs once the
// game installs it) looks the request's shot up in the shot table and
// either fires all its shots at once, spread in a fan or a line, or hands a
// burst to a ShotLauncher task that fires them one by one at the row's
// interval. createShot is the factory: the class of a row's kind code.
// Shots and launchers go under the actor manager's shot container.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/shot_launch_param.h"

namespace vask {

class ShotBase;

// The spread of a volley: the yaw (fan, radians) or side offset (line,
// metres) of the next shot. Order 0 alternates outwards from the centre
// (odd counts 0, -s, +s, -2s ...; even -s/2, +s/2, -3s/2 ...), order 1
// sweeps from +h steps down, order 2 from -h steps up (h = (count-1)/2).
class ShotSpread {
public:
  ShotSpread() = default;
  ShotSpread(std::int32_t count, float step, std::int32_t order);
  float value() const { return value_; }
  void advance();

private:
  float value_ = 0.0f;
  float step_ = 0.0f;
  float sign_ = 0.0f;
  float accum_ = 0.0f;
  std::int32_t order_ = 0;
};

// The shot of kind code under parent, not started; null for a kind without
// class.
ShotBase* createShot(std::int32_t kind, ovn::TaskBase* parent, const ShotLaunchParam& request);

// The launch of request (ShotLaunchParam::launch once installed).
ShotBase* launchShot(const ShotLaunchParam& request);

class ShotLauncher final : public ovn::TaskBase {
public:
  ShotLauncher(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request);
  // Releases the request's handles.
  ~ShotLauncher() override;

  // One frame: the next shot when its interval has run; the launcher ends
  // with its last shot or its owner.
  void execute(float dt) override;

  std::int32_t remaining() const { return remaining_; }
  float interval() const { return interval_; }
  // The spread of the next shot (yaw in radians, or the line offset).
  float fanAngle() const { return fan_.value(); }
  float lineOffset() const { return line_.value(); }
  const ShotLaunchParam& request() const { return request_; }

private:
  ShotLaunchParam request_;
  std::int32_t rowIndex_ = -1;
  float interval_ = 0.0f;
  std::int32_t remaining_ = 0;
  ShotSpread fan_;
  ShotSpread line_;
  ovn::math::Vector4 launchAngles_;
  ovn::math::Vector4 launchOffset_;
  ovn::math::Vector4 side_;
  std::int32_t modelSlot_ = -1;
  std::uint32_t nodeId_ = 0;
};

}  // namespace vask
