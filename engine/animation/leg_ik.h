#pragma once
// HumanLegIK: after the controller has turned the frame's pose into joint
// world matrices, puts the feet on the collision ground. Each foot moves
// onto the ground under it and tilts to its slope (clamped to 30 degrees),
// the knees are re-solved, the whole body is lowered when a foot cannot
// reach the ground, and a pelvis close to the floor (lying, crawling) is
// placed on and turned to the ground. The ground comes from vertical rays
// against the physics world (CollisionManager::rayTestNearest, filter mask
// 3); without a physics world every ray misses. Corrections blend in and out
// with rate limits per second, in units of the hip height H (the "Hips"
// joint's bind height).
//
// Per frame: update(dt) after the controller's motion update, solve after
// updateMatrices (then the owner's rebuildPalette is not needed: the nodes
// keep the palette in step). Leg 0 is the left leg, leg 1 the right.
//
// The skeleton must hold the eight joints (both thighs, knees and feet,
// "Reference" and "Hips"); without one of them the IK stays uninitialised
// and tries again at the next update.

#include <cstdint>

#include "engine/animation/base_ik.h"
#include "engine/core/vector_math.h"

namespace jux::animation {

class HumanLegIK : public BaseIK {
public:
  // Name ids of the joints the solver uses.
  static constexpr std::uint32_t kLeftThigh = 0x0D49FDC8u;
  static constexpr std::uint32_t kLeftKnee = 0x537589B5u;
  static constexpr std::uint32_t kRightThigh = 0xE41D98C7u;
  static constexpr std::uint32_t kRightKnee = 0x64B63715u;
  static constexpr std::uint16_t kRayMask = 3;

  // Blend states of the feet and the pelvis.
  enum State : std::int32_t { kOff = 0, kBlendingIn = 1, kOn = 2, kBlendingOut = 3 };

  explicit HumanLegIK(AnimationController* controller);

  void update(float dt) override;
  void solve() override;
  void reset() override;

  // The committed state (what the next solve starts from).
  struct LegState {
    ovn::math::Vector4 footOffset[2];
    ovn::math::Vector4 footNormal[2];
    ovn::math::Vector4 pelvisNormal;
    float pelvisOffset = 0.0f;
    std::int32_t footState[2] = {0, 0};
    std::int32_t pelvisState = 0;
  };
  const LegState& saved() const { return saved_; }
  // What the last solve left (committed by the next update).
  const LegState& working() const { return working_; }
  float lowHipsMin() const { return lowHipsMin_; }
  float lowHipsMax() const { return lowHipsMax_; }
  float ankleHeight() const { return ankleHeight_; }

private:
  bool initialise();
  bool castRay(const ovn::math::Vector4& from, const ovn::math::Vector4& to, ovn::math::Vector4& position,
               ovn::math::Vector4& normal) const;

  LegState saved_;
  LegState working_;
  ovn::math::Vector4 thighDirection_[2];
  // Left thigh, knee, foot, right thigh, knee, foot, "Reference", "Hips".
  JointNode* joints_[8] = {};
  float lowHipsMin_ = 0.14f;
  float lowHipsMax_ = 0.154f;
  float ankleHeight_ = 0.11f;
};

}  // namespace jux::animation
