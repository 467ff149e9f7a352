#pragma once
// Shot_Spear: rises from its launch point along its launch direction for a
// set distance, hangs in the air while its model turns to point at an aim
// point, then dives straight at the aim point at the row's speed and ends
// once it passes it. The aim is the owner's lock-on target, or a point 100
// ahead of the owner, scattered at random in x and z. The spear has no
// lifetime until its hover runs out; then the row's lifetime counts. The
// spear steers its effect rotation (the rotation of its effects and model)
// itself. The factory makes it for kind code 8.
//
// Kind parameters: 0 scatter of the aim point; 1 rising speed; 2 model turn
// rate (degrees per 1/100 s); 3 rising distance; 4 hover time.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Spear : public ShotBase {
public:
  static constexpr std::int32_t kType = 14;
  enum Phase : std::int32_t { kRising = 0, kHovering = 1, kDiving = 2 };

  Shot_Spear(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Spear() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;

  std::int32_t getPhase() const { return spearPhase_; }
  const ovn::math::Vector4& getAimPoint() const { return aimPoint_; }

private:
  // Turns the pitch and yaw of the effect rotation toward the aim seen from
  // p, by the turn rate.
  void steerFrom(const ovn::math::Vector4& p, float dt);
  void takeAim();

  std::uint8_t aimTaken_ = 0;
  ovn::math::Vector4 aimPoint_;
  std::int32_t spearPhase_ = kRising;
  float hoverTimer_ = 0.0f;
  float risen_ = 0.0f;
};

}  // namespace vask
