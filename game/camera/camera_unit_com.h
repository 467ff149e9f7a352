#pragma once
// CameraUnitCOM (kind 4): a camera driven by a camera command program
// (camera_command_list.h) relative to the object its record follows. Each
// frame it runs commands until one waits (PLAY, SPLINE_PLAY, SPLINE_KEEP)
// and places the camera:
// - orbit placement: six channels (field of view, length, target offset,
//   and pitch, yaw and roll offsets on top of the followed rotation);
// - spline placement: the eye along a natural cubic spline through points
//   given in the followed object's yaw frame, around its look-at point.
// Channel changes are immediate (FOV ...), additive (ADD_...), or eased over
// the next PLAY (MOVE_..., ADD_MOVE_...) with the unit's current ease curve,
// which is read at every placement step. Other commands lock the base
// direction, freeze the eye or the whole camera, smooth the motion with
// per-step delay factors, abort the run when a collision sweep hits, and
// switch the culling of the player's group of enemies.
//
// Runs: a unit is finished (holds still) until it is switched on; switching
// it on takes the channels from its record, keeping its framing (the
// orbit's forward runs from the eye to the look-at point), and starts its
// program from the first word. END and a sweep that hits end
// the run (the camera holds where the last placement left it) until the
// unit is switched on again. Setting a program restarts the run; on an
// active unit that has finished it also starts it again from the channels
// it has. Without a program, or past its last complete command, a run ends.
//
// Units: thousandths of the program divided by 1000; degrees converted with
// 2 pi / 360; the channels hold radians.
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/spline.h"
#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

struct CameraCommand;

struct CameraCommandChannels {
  float fov = 0.0f;  // radians
  float length = 0.0f;
  ovn::math::Vector4 targetOffset;  // w 0
  float rotX = 0.0f;                // radians
  float rotY = 0.0f;
  float rotZ = 0.0f;
};

// The command unit's ease curves: (start a, end b, progress t, duration d).
using CameraCommandEase = float (*)(float a, float b, float t, float d);
// a + (b - a) t (2d - t + 1) / (d (d + 1)).
float easeDefault(float a, float b, float t, float d);
float easeQuartInOut(float a, float b, float t, float d);
float easeQuartOut(float a, float b, float t, float d);
float easeQuintInOut(float a, float b, float t, float d);
// Fast at the start, slowing to the end: a + (b - a) u (2 - u).
float easeQuadIn(float a, float b, float t, float d);

class CameraUnitCOM final : public CameraUnitBase {
public:
  // Move flags, one per channel.
  enum Channel : std::int32_t { kFov, kLength, kTargetOffset, kRotX, kRotY, kRotZ, kChannelCount };

  // The culling of the enemies of the player's group (on) and its release
  // (off), which ENEMYCULLING asks for; installed by the game while an enemy
  // manager may exist (null: the command does nothing). cull must outlive
  // its installation.
  static void setEnemyCulling(void (*cull)(bool on));

  explicit CameraUnitCOM(const char* name);
  ~CameraUnitCOM() override = default;

  void update(float dt) override;
  // The program's comment, the record, the channels and the followed-frame
  // eye and target as debug text, with 3D markers and the spline.
  void debugDraw() override;
  bool isFinished() const override { return finished_; }
  bool onActivate(bool switchedOn) override;
  // Ends the run: the unit holds until it is switched on again.
  void stop() override { finished_ = true; }

  // The controller's program of nameId; nothing when it has none.
  void selectCommand(std::uint32_t nameId);
  // command (not owned; it must outlive its use) and resetRun.
  void setCommand(const CameraCommand* command);
  // Word 0, locks, waits, move flags, spline, keep, position freeze and
  // z-roll type back to their start; channels, move targets, delays, the
  // freeze and the ease curve stay.
  void resetRun();
  void clearPlay();
  // The seconds of the program's PLAY commands (SPLINE_PLAY and SPLINE_KEEP
  // not counted), up to END or the program's end.
  float getPlaySeconds() const;
  // Eye and target into the record; rotX, rotY and length from them (the
  // angles of target-to-eye relative to the followed rotation); every move
  // target to its channel's value.
  void setEyeAndTarget(const ovn::math::Vector4& eye, const ovn::math::Vector4& target);
  // The followed object's rotation (radians), zero without one.
  ovn::math::Vector4 getFollowedRotation() const;
  // Eye and look-at point of an orbit placement with the followed object as
  // it is now and the move targets of target offset, rotX, rotY and length.
  void getMoveEndPlacement(ovn::math::Vector4& eye, ovn::math::Vector4& lookAt) const;

  // Runs commands from the program counter until one waits (true) or the
  // run ends (false: END, a sweep that hit, no further command).
  bool runCommands(float dt);
  // One placement step.
  void applyPlacement(float dt);

  // ---- State (tests and tools) ---------------------------------------------------------------
  const CameraCommand* command() const { return command_; }
  std::int32_t programCounter() const { return programCounter_; }
  const CameraCommandChannels& channels() const { return channels_; }
  const CameraCommandChannels& moveTargets() const { return moveTargets_; }
  bool isChannelMoving(Channel channel) const { return moveFlags_[channel] != 0; }
  bool isSplineMode() const { return splineMode_ != 0; }
  std::uint32_t splinePointCount() const { return splinePoints_.count(); }
  float playElapsed() const { return playElapsed_; }
  float playSeconds() const { return playSeconds_; }
  float keepSeconds() const { return keepSeconds_; }
  float eyeDelay() const { return eyeDelay_; }
  float targetDelay() const { return targetDelay_; }
  bool isFrozen() const { return frozen_ != 0; }
  std::int32_t zRotType() const { return zRotType_; }
  CameraCommandEase currentEase() const { return currentEase_; }
  const ovn::math::Vector4& lastEye() const { return lastEye_; }
  const ovn::math::Vector4& lastTarget() const { return lastTarget_; }
  const ovn::math::Vector4& lastUp() const { return lastUp_; }

private:
  // One command at the program counter; the run goes on (0), waits (1) or
  // ends (-1).
  std::int32_t execute(std::int32_t opcode, const std::int32_t* args, float dt);
  bool sweepHits(const std::int32_t* args) const;
  // value, or its ease toward the move target at t (and the move target
  // itself from t > 0.999 on, which then becomes the value).
  float easeChannel(Channel channel, float& value, float target, float t);
  ovn::math::Vector4 easedTargetOffset(float t);
  void placeOrbit(ovn::math::Vector4& eye, ovn::math::Vector4& lookAt, ovn::math::Vector4& up, float t);
  void placeSpline(ovn::math::Vector4& eye, ovn::math::Vector4& lookAt, ovn::math::Vector4& up, float t);
  ovn::math::Vector4 baseRotation() const;
  void startMove(Channel channel) { moveFlags_[channel] = 1; }

  float playElapsed_ = 0.0f;
  float playSeconds_ = 0.0f;
  float progressSeconds_ = 0.0f;
  std::int32_t programCounter_ = 0;
  std::uint8_t dirLocked_ = 0;
  ovn::math::Vector4 lockedRotation_{0.0f, 0.0f, 1.0f, 0.0f};
  std::uint8_t splineMode_ = 0;
  const CameraCommand* command_ = nullptr;
  ovn::math::Vector4 liveLookAt_;
  std::uint8_t frozen_ = 0;
  std::uint8_t skipSmoothingOnce_ = 0;
  ovn::math::Vector4 smoothedTarget_;
  ovn::math::Vector4 smoothedEye_;
  float targetDelay_ = 0.0f;
  float eyeDelay_ = 0.0f;
  CameraCommandChannels channels_;
  CameraCommandChannels moveTargets_;
  std::uint8_t moveFlags_[kChannelCount] = {};
  ovn::SimpleVector<ovn::math::Vector4> splinePoints_;
  ovn::math::CubicSpline spline_;
  float keepSeconds_ = 0.0f;
  float keepElapsed_ = 0.0f;
  float lastProgress_ = 0.0f;
  ovn::math::Vector4 heldEye_;
  std::uint8_t positionFreeze_ = 0;
  ovn::math::Vector4 followedRotation_;
  ovn::math::Vector4 followedPosition_;
  ovn::math::Vector4 lastEye_;
  ovn::math::Vector4 lastTarget_;
  ovn::math::Vector4 lastUp_;
  std::int32_t zRotType_ = 0;
  // Kept per unit: two command units would otherwise switch each other's
  // curve.
  CameraCommandEase currentEase_ = &easeDefault;
  bool finished_ = true;
};

}  // namespace vask
