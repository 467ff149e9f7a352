#pragma once
// Shot_Homing: flies straight for a delay, then turns toward a lock-on point
// of a target character at limited pitch and yaw rates for a limited time
// (without limit when that time is negative), and flies straight again once
// the time is up, the target is lost or the shot has landed a hit. The
// target is the owner's lock-on target when it has one; otherwise the enemy
// point nearest the shot's line of flight, ahead of it, that no other homing
// shot follows. The shot claims the point it follows (the point's claim
// count) and lets it go when it is destroyed. The factory makes it for kind
// code 1.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Homing : public ShotBase {
public:
  static constexpr std::int32_t kType = 9;
  enum HomingState : std::int32_t { kHomingWait = 0, kHomingOn = 1, kHomingStraight = 2 };

  Shot_Homing(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  // Releases the claim on the followed point.
  ~Shot_Homing() override;

  std::int32_t getType() const override { return kType; }
  void onFire() override;
  void move(float dt) override;

  // 0 when point index of target can be followed, 2 when it is taken, -1
  // when the target is out of play, inactive or suspended or the point is not
  // one of its enabled points.
  static std::int32_t pointState(const ActorBase* target, std::int32_t index);
  // Looks for a target point (see the header); false leaves the target as
  // it was.
  bool findTarget();

  std::int32_t getHomingState() const { return homingState_; }
  ActorBase* getHomingTarget() const;
  std::int32_t getTargetPoint() const { return targetPoint_; }

private:
  void steer(float dt);

  std::int32_t homingState_ = kHomingStraight;
  ovn::WeakHandle target_;
  std::int32_t targetPoint_ = 0;
  float homingTimer_ = 0.0f;
  std::uint8_t targetFound_ = 0;
  float pitchRate_ = 0.0f;  // radians per 1/30 s
  float yawRate_ = 0.0f;
  float homingDelay_ = 0.0f;
  float homingTime_ = 0.0f;  // negative: no limit
};

}  // namespace vask
