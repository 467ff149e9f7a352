#pragma once
// Shot_Parabola: a thrown shot. Its position is computed each frame in
// closed form from its launch point, its forward direction, its speed and a
// constant pull (origin + forward x speed x t + gravity x t^2), so it rises
// and falls on a parabola; while it rises (or falls slower than 0.1 a
// frame) floor contacts do not end it. When the row gives a homing time the
// throw turns in the horizontal plane toward the owner's lock-on target
// after the row's delay, for that time (without end when it is negative),
// by at most the row's yaw rate in degrees per second; since the position
// is recomputed from the launch point, a turn swings the whole remaining
// arc. The factory makes it for kind code 3.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Parabola : public ShotBase {
public:
  static constexpr std::int32_t kType = 8;
  enum HomingState : std::int32_t { kThrowStraight = 0, kThrowWaiting = 1, kThrowHoming = 2 };
  // The pull without a positive kind parameter 0.
  static constexpr float kDefaultGravity = -9.8f;

  Shot_Parabola(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Parabola() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;
  void holdStep(float dt) override;

  float getGravity() const override { return gravity_.y; }
  std::int32_t getHomingState() const { return homingState_; }

private:
  void homingStep(float dt);

  ovn::math::Vector4 throwOrigin_;  // the launch position of the request
  ovn::math::Vector4 gravity_;      // (0, g, 0, 0)
  float flightTime_ = 0.0f;
  float homingTimer_ = 0.0f;  // delay or homing seconds left
  std::int32_t homingState_ = kThrowStraight;
  float homingTime_ = 0.0f;
  float maxTurnRate_ = 0.0f;  // radians per second
};

}  // namespace vask
