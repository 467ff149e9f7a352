#pragma once
// Shot_Follow: circles at a fixed radius (kind parameter 0) around a point
// that moves with its owner: the owner's position plus the offset the shot
// was launched at. It turns at speed_ radians per second in the plane the
// row's launch angles give, and lands on its orbit point every frame (no
// speed limit). Without an owner it circles its own position, so the
// centre drifts with it. The factory makes it for kind code 2.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Follow : public ShotBase {
public:
  static constexpr std::int32_t kType = 10;

  Shot_Follow(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Follow() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;

  const ovn::math::Vector4& getCentreOffset() const { return centreOffset_; }

private:
  ovn::math::Vector4 orbitRotation_;  // radians
  ovn::math::Vector4 centreOffset_;
  float orbitAngle_ = 0.0f;
};

}  // namespace vask
