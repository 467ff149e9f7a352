#pragma once
// Shot_Boomelang: runs along an ellipse laid out around its owner (or
// around the place it was thrown from) for a set number of turns, then
// ends. The ellipse's centre is the owner's position plus the row's launch
// offset turned by the owner's rotation; it moves and turns with the owner
// unless kind parameter 4 pins it where the shot was launched. The shot
// starts at the ellipse's back end (phase pi) and never moves faster than
// its speed, so it may lag behind the ideal point when the owner moves.
// When the owner goes, the shot drifts on along its last direction.
//
// Kind parameters: 0 angular speed (radians per second; the sign sets the
// direction); 1 half-width along the anchor's x axis, or when not positive
// a straight run of -value metres per second along x; 2 the same along z;
// 3 turns before the shot ends; 4 non-zero: the ellipse stays put. The
// row's lifetime is not used: the turns end the shot. The factory makes it
// for kind code 9.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Boomelang : public ShotBase {
public:
  static constexpr std::int32_t kType = 15;

  Shot_Boomelang(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Boomelang() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;

  float getAngleTravelled() const { return angleTravelled_; }
  bool followsOwner() const { return followOwner_ != 0; }

private:
  // The point on the ellipse after a step of t seconds (advances the phase
  // and counts the turns).
  ovn::math::Vector4 ellipsePoint(float t);

  ovn::math::Vector4 anchorPosition_;
  ovn::math::Vector4 anchorRotation_;
  std::uint8_t followOwner_ = 1;
  float phase_ = 0.0f;
  float stepLength_ = 0.0f;
  std::uint8_t ownerLost_ = 0;
  float angleTravelled_ = 0.0f;
  float angleTotal_ = 0.0f;
  ovn::math::Vector4 linearOffset_;
};

}  // namespace vask
