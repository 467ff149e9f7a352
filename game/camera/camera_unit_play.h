#pragma once
// CameraUnitPLAY (kind 2): the third-person camera that follows a playable
// character through its TargetPoint. Heroes create one named "HERO", the
// pad-walked master one named "MASTER_THIRD_PERSON".
//
// Two follow styles, chosen every frame by the target's lock-on flag:
// - orbit: the camera stick (and the mouse when the options allow it) turns
//   the eye on a sphere around the target; the look-at point follows the
//   target on a damped spring, the pitch can return to a default and the
//   yaw can trail the target's back;
// - lock-on: the camera stays behind the character and turns until it
//   looks past it toward the look point (the locked target), at a fixed
//   rate or, with a follow frame configured, only while the look point is
//   outside a frame in the middle of the screen; when the look point comes
//   to the camera's side of the character the camera swings around it.
// Both keep the eye at least the scaled camera distance from the look-at
// point. The centring button (pad code 18) turns the camera behind the
// character and posts 180022 (category 512) with the unit's id.
//
// Angles are radians; the direction from the look-at point to the eye is
// (0, 0, 1) turned by (pitch, yaw, 0) as makeRotationFromAngles turns it.
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

class TargetPoint;

class CameraUnitPLAY final : public CameraUnitBase {
public:
  // Code of the message the centring button posts (category 512).
  static constexpr std::int32_t kTurnMessageCode = 180022;
  static constexpr std::int32_t kTurnMessageCategory = 512;
  static constexpr std::uint32_t kCentreButton = 18;

  explicit CameraUnitPLAY(const char* name);

  void update(float dt) override;
  void postUpdate(float dt) override;
  void debugDraw() override {}
  void reset() override;
  void setAngles(float pitch, float yaw) override;
  bool isTurning() const override { return turning_; }
  void resetAngles() override;
  float getPitch() const override { return pitch_; }
  float getYaw() const override { return yaw_; }
  void startTurn(float seconds, bool byButton) override;
  void resetAngle() override { resetAngles(); }
  bool onActivate(bool switchedOn) override;
  void onBlendStart(float seconds) override;
  bool acceptsPadControl() const override { return true; }
  bool acceptsTurnControl() const override { return true; }

  void setPitch(float pitch) { pitch_ = pitch; }
  void setYaw(float yaw) { yaw_ = yaw; }
  void setEye(const ovn::math::Vector4& eye) { eye_ = eye; }
  void setLookAt(const ovn::math::Vector4& lookAt) { lookAt_ = lookAt; }

  // Read by tests and tools.
  const ovn::math::Vector4& lookPoint() const { return lookPoint_; }
  const ovn::math::Vector4& viewDirection() const { return viewDirection_; }
  bool isFrameDisabled() const { return frameDisabled_; }
  std::int32_t turnStyle() const { return turnStyle_; }
  float lookHeight() const { return lookHeight_; }

  // The camera distance d with the user's distance option and the move
  // component's distance offset.
  float scaledDistance(float d) const;

private:
  struct Spring {
    float stiffness = 0.0f;
    float damping = 0.0f;
    ovn::math::Vector4 goal;
    ovn::math::Vector4 current;
    ovn::math::Vector4 velocity;
  };

  void readParameters();
  void buildFrame();
  void switchStyle(bool lockOn);
  bool orbit(const TargetPoint& target, float dt);
  void stepLookSpring(float dt);
  void applyStickInput(float dt);
  void followAngles(const ovn::math::Vector4& rotation, float dt);
  void refreshLookPoint(const TargetPoint& target);
  void followLockOn(const TargetPoint& target, float dt);
  bool isTooClose(const ovn::math::Vector4& goal, bool& cameraSide) const;
  ovn::math::Vector4 chooseFollowRatio(const ovn::math::Vector4& goal, const ovn::math::Vector4& base, float dt);
  bool isInsideFrame(const ovn::math::Vector4& p);
  ovn::math::Vector4 turnDirection(const TargetPoint* target, const ovn::math::Vector4& goal);
  void takeAnglesOfRecord(bool alsoDesired);

  ovn::math::Vector4 eye_;
  ovn::math::Vector4 lookAt_;
  float minPitchDeg_ = 0.0f;
  float maxPitchDeg_ = 0.0f;
  float yawFollowSpeed_ = 0.0f;
  float pitch_ = 0.0f;
  float yaw_ = 0.0f;
  Spring lookSpring_;
  float desiredPitch_ = 0.0f;
  bool turning_ = false;
  float turnElapsed_ = 0.0f;
  float turnDuration_ = 0.0f;
  ovn::math::Vector4 turnStartDirection_{0.0f, 0.0f, 1.0f, 0.0f};
  float turnYaw_ = 0.0f;
  float turnSign_ = 0.0f;
  bool turnByButton_ = true;
  float frameCorners_[4][2] = {};
  bool lastLockOn_ = false;
  ovn::math::Vector4 framePoints_[8];
  float followHold_ = 0.0f;
  float followRatio_ = 0.0f;
  ovn::math::Vector4 lookPoint_;
  float lookReach_ = 0.0f;
  ovn::math::Vector4 viewDirection_;
  bool frameDisabled_ = false;
  std::int32_t turnStyle_ = 0;
  std::int32_t heightState_ = 0;
  float lookHeight_ = 0.0f;
  ovn::math::Vector4 prevEye_;
  ovn::math::Vector4 prevTarget_;
};

// The unit slerp of the lock-on style: through acos while |a.b| < 0.999,
// else the plain weighted sum.
ovn::math::Vector4 slerpUnit(float t, const ovn::math::Vector4& a, const ovn::math::Vector4& b);

}  // namespace vask
