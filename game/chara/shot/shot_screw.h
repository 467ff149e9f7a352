#pragma once
// Shot_Screw: circles a centre near its owner on a widening spiral. The
// centre is the owner's position (plus the row's launch offset turned by
// the shot's rotation); the shot starts at its launch point, turns about
// the centre at speed_ degrees per second (a negative speed turns the other
// way) and its radius grows by kind parameter 0 over kind parameter 1
// seconds (1.0 when that is not positive). Over its first 0.1 s of motion
// its facing blends from the launch direction to the way it goes. The
// factory makes it for kind code 15.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Screw : public ShotBase {
public:
  static constexpr std::int32_t kType = 25;

  Shot_Screw(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Screw() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;

  const ovn::math::Vector4& getCentre() const { return centre_; }
  float getStartRadius() const { return startRadius_; }

private:
  ovn::math::Vector4 centre_;
  ovn::math::Vector4 radialDirection_;  // unit, y 0; zero at the centre
  float angleDegrees_ = 0.0f;
  float startRadius_ = 0.0f;
  float rampTimer_ = 0.0f;
  float facingTimer_ = 0.0f;
};

}  // namespace vask
