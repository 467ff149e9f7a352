#pragma once
// The event camera units (allocation tag "CameraUnitEVENT" for both).
//
// CameraUnitEVENT (kind 5): the camera event scripts steer through the
// camera fader ("FADER"). Timed moves of the eye, the look-at target, the
// field of view and the roll (channels 0 to 3), each with a caller's id and
// a curve: 0 linear, 1 ease in and out, 2 arc (an eye moving on an arc
// about the crossing of its start and end lines of sight; linear for the
// other channels). A running move can be retargeted while its id matches;
// a move of 0 seconds applies its value at once. Also a shake that swings
// the eye (and the target twice as far) in random directions, and an orbit
// of the eye about an axis. Without moves the unit shows its record as it
// is (a field of view under 10 degrees becomes the default 43; an eye on
// its target moves the target 1 along z).
//
// CameraUnitEVENT2 (kind 7): the pad-walked master's first-person camera
// ("MASTER_FIRST_PERSON"): the eye 0.6 above the master (0.45 for
// character 302), lowered to 0.2 and raised again by pad code 18 along a
// quarter circle in 0.25 s; the camera stick (and the mouse when the options
// allow it) turns it, the pitch within 60 degrees up or down.
//
// Angles are radians, except where a record field holds degrees.
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

class CameraUnitEVENT final : public CameraUnitBase {
public:
  static constexpr std::int32_t kEyeMove = 0;
  static constexpr std::int32_t kTargetMove = 1;
  static constexpr std::int32_t kFovMove = 2;
  static constexpr std::int32_t kRollMove = 3;
  // Added to the error list when an arc's lines of sight never cross.
  static constexpr const char* kNeverCross = "oops! Camera eye is NEVER CROSS!";

  // An idle move has id -1 and every other field 0.
  struct Move {
    std::int32_t id = -1;
    float seconds = 0.0f;  // runs while above 0
    float elapsed = 0.0f;
    std::int32_t kind = 0;
    ovn::math::Vector4 destination;  // a point, or the field of view or roll in x
    ovn::math::Vector4 start;
  };
  struct Shake {
    std::int32_t state = 0;  // 0 choose a direction, 1 swing out, 2 swing back
    float seconds = 0.0f;    // runs while above 0
    float fadeInSeconds = 0.0f;
    float fadeOutSeconds = 0.0f;
    float elapsed = 0.0f;
    float amplitude = 0.0f;
    float currentAmplitude = 0.0f;
    float speed = 1.0f;
    float phase = 1.0f;
    ovn::math::Vector4 direction;
    float angle = 0.0f;  // degrees, accumulated
  };
  struct Orbit {
    float seconds = 0.0f;  // runs while above 0
    float elapsed = 0.0f;
    ovn::math::Vector4 pivot;
    float speed = 0.0f;  // degrees per second
    ovn::math::Vector4 axis;
  };

  explicit CameraUnitEVENT(const char* name) : CameraUnitBase(name, kCameraEvent) {}

  void update(float dt) override;
  void debugDraw() override {}
  bool onActivate(bool switchedOn) override;
  void cancelMove(std::int32_t channel) override;
  void setEyeMoveGoal(const ovn::math::Vector4& goal, std::int32_t tag) override;
  void setTargetMoveGoal(const ovn::math::Vector4& goal, std::int32_t tag) override;
  void startOscillation(float amplitude, float seconds, float speed, float fadeIn, float fadeOut) override;
  void stopOscillation() override { shake_ = Shake{}; }
  void startEyeMove(const ovn::math::Vector4& goal, std::int32_t tag, float seconds, std::int32_t curve) override {
    startMove(kEyeMove, goal, tag, seconds, curve);
  }
  void startTargetMove(const ovn::math::Vector4& goal, std::int32_t tag, float seconds, std::int32_t curve) override {
    startMove(kTargetMove, goal, tag, seconds, curve);
  }
  bool isMoveTagged(std::int32_t channel, std::int32_t tag) const override;
  bool isMoving(std::int32_t channel) const override;
  void startRollChange(float angle, std::int32_t tag, float seconds, std::int32_t curve) override {
    startMove(kRollMove, ovn::math::Vector4{angle, 0.0f, 0.0f, 0.0f}, tag, seconds, curve);
  }
  void startFovChange(float fov, std::int32_t tag, float seconds, std::int32_t curve) override {
    startMove(kFovMove, ovn::math::Vector4{fov, 0.0f, 0.0f, 0.0f}, tag, seconds, curve);
  }

  void startMove(std::int32_t index, const ovn::math::Vector4& value, std::int32_t id, float seconds, std::int32_t kind);
  // Every move, the shake and the orbit idle.
  void resetMoves();
  void retargetFovMove(float radians, std::int32_t id);
  // The eye goes to eye, then turns about axis through pivot at speed
  // degrees per second for seconds; the moves stop.
  void startOrbit(const ovn::math::Vector4& pivot, float speed, float seconds, const ovn::math::Vector4& eye,
                  const ovn::math::Vector4& axis);
  void resetUp() { record().params.up = ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}; }
  float getMoveSeconds(std::int32_t index) const { return validChannel(index) ? moves_[index].seconds : 0.0f; }
  float getMoveElapsed(std::int32_t index) const { return validChannel(index) ? moves_[index].elapsed : 0.0f; }
  void setEye(const ovn::math::Vector4& eye) { startMove(kEyeMove, eye, -1, 0.0f, 0); }
  void setTarget(const ovn::math::Vector4& target) { startMove(kTargetMove, target, -1, 0.0f, 0); }
  void setFov(float radians) { startMove(kFovMove, ovn::math::Vector4{radians, 0.0f, 0.0f, 0.0f}, -1, 0.0f, 0); }
  // The angles of the direction from the record's target to its eye.
  ovn::math::Vector4 getViewAngles() const;

  const Move& move(std::int32_t index) const { return moves_[index]; }
  const Shake& shakeState() const { return shake_; }
  float lastRoll() const { return lastRoll_; }

  // Progress of a move: 1 for 0 seconds; elapsed / seconds for curves 0 and
  // 2; the ease in and out for 1; 0 for any other curve.
  static float progress(float elapsed, float seconds, std::int32_t kind);

private:
  static bool validChannel(std::int32_t channel) { return channel >= 0 && channel < 4; }
  ovn::math::Vector4 vectorValue(std::int32_t index);
  ovn::math::Vector4 arcValue();

  Move moves_[4];
  Shake shake_;
  Orbit orbit_;
  ovn::math::Vector4 lastEye_;
  ovn::math::Vector4 lastTarget_;
  float lastFov_ = 0.0f;
  float lastRoll_ = 0.0f;
  // The running eye move has reported its parallel lines of sight.
  bool neverCrossReported_ = false;
};

class CameraUnitEVENT2 final : public CameraUnitBase {
public:
  static constexpr std::uint32_t kHeightButton = 18;
  static constexpr float kSwingSeconds = 0.25f;

  explicit CameraUnitEVENT2(const char* name) : CameraUnitBase(name, kCameraEvent2) {}

  void update(float dt) override;
  void debugDraw() override {}
  void reset() override;
  float getPitch() const override { return pitch_; }
  float getYaw() const override { return yaw_; }
  bool acceptsPadControl() const override { return true; }

  // The eye above the followed point, swinging between the two heights.
  ovn::math::Vector4 getEyeOffset() const;
  void setPitch(float radians) { pitch_ = radians; }
  void setYaw(float radians) { yaw_ = radians; }
  // Both fields of view of the record, degrees.
  void setFov(float degrees);
  std::int32_t getPadIndex() const { return padIndex(); }
  void setCharacterId(std::int32_t id) { characterId_ = id; }
  bool isLowered() const { return lowered_ != 0; }

private:
  void turnByInput(float dt);

  float pitch_ = 0.0f;
  float yaw_ = 0.0f;
  std::int32_t characterId_ = -1;
  std::uint8_t lowered_ = 0;
  float swingTime_ = 0.0f;
};

}  // namespace vask
