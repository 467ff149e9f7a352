#pragma once
// EventActorCamera: the events' camera (kind 6, name "CAMERA", index -1).
// The event invoker makes the one instance through its actors' table, keeps
// it for its life, answers every lookup of kind 6 with it and updates it
// before the factory's actors; getInstance() gives it while it lives.
//
// It drives the camera through its CameraFader's units in view 0: an event
// unit (entry 0) whose four channels blend the eye (0), the look-at target
// (1), the field of view (2) and the roll (3), every write tagged with owner
// 0 and the interpolation mode the camera commands set in interpolation_,
// and an xsca unit (entry 1) that plays camera animations. The event unit
// looks at target_, a TargetPoint the actor shares with it: the player's
// camera target (follow mode 0), a fixed point (1) or an actor's camera
// target copied once (2) or every frame (3).
//
// States: 0 idle, 1 running (setup took the view), 2 ending (the first
// finish), back to idle by the next finish, which removes the units and
// resets the player's own camera unit; with endMode_ 1 the first finish
// ends at once. Without a camera controller the operations that need it do
// nothing and setup answers false.
//
// Ownership: the fader is the actor's (a task with no parent, so the task
// tree never deletes it under the actor); target_ is shared with the units.
// Units: radians; times seconds. Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "game/camera/camera_unit.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_camera_control.h"

namespace vask {

class CameraFader;
class TargetPoint;

class EventActorCamera final : public EventActor, public EventCameraControl {
public:
  static constexpr std::int32_t kKind = 6;
  static constexpr std::int32_t kCodeCameraCut = 100052;
  static constexpr std::int32_t kCameraCutCategory = 32;

  // The live instance, or null.
  static EventActorCamera* getInstance();
  // Becomes the instance when none lives.
  EventActorCamera();
  ~EventActorCamera() override;

  // ---- EventActor ----
  bool setup() override;
  void update(float dt) override;
  bool finish() override;
  void suspend() override;
  // A camera controller exists.
  bool isValid() const override;
  void setPosition(const Vector4& point, float time) override;
  void lookAt(const Vector4& point) override { setTargetPosition(point, 0.0f); }
  // The eye of view 0; zero when not valid.
  Vector4 getPosition() const override;
  Vector4 getRotation() const override;
  void playMotion(const char* name) override { playMotion(name, 0.0f); }
  void playIdleMotion() override { playIdleMotion(0.0f); }
  void cameraSetFov(float fov, float time) override;
  void cameraActivateDefault(float blend) override;
  // The current unit's remaining blend is dropped (it stands at its own
  // view at once).
  void cancelBlend() override;
  bool cameraIsIdle() const override;
  Vector4 getTargetPosition() const override;
  Vector4 getViewAngles() const override { return getRotation(); }
  // The inverse of view 0's view matrix; identity without a controller.
  Matrix4 getMatrix() const override;
  EventCameraControl* cameraControl() override { return this; }

  // ---- The camera's own operations ----
  void playMotion(const char* name, float blend) override;
  void playIdleMotion(float blend);
  // The fields back to their idle values, then the fader's units go.
  void reset();
  void setRoll(float angle, float time) override;
  bool isEyeActive() const { return isChannelActive(0); }
  bool isRollActive() const { return isChannelActive(3); }
  bool isTargetActive() const { return isChannelActive(1); }
  bool isFovActive() const { return isChannelActive(2); }
  // The player's view turned by (yaw, pitch) about the player's camera
  // target at the current distance; false (outs untouched) without a
  // controller, a player or a positive distance.
  bool computeTrackingView(Vector4& eye, Vector4& target, float yaw, float pitch) const;
  // Plays name (its extension stripped) on the xsca unit.
  void playXsca(const char* name, bool loop, float blend) override;
  void shake(float strength, float period, float time, std::int32_t a, std::int32_t b);
  // The unit's shake and its swing of the eye both stop.
  void stopShake() override;
  void setHandShake(float a, float b, float c) override;
  void clearHandShake() override;
  void activateEventUnit();
  void releaseUnitTarget();

  void setTargetPosition(const Vector4& point, float time) override;
  void setTargetSecondary(const Vector4& vector);
  bool isMotionDone() const { return cameraIsIdle(); }
  void setFixedTarget(const Vector4& point, const Vector4& vector);
  // Looks at the centre of the area named name (the current area for null
  // or empty); an unknown name adds "not find AreaResource by <name>." and
  // changes nothing.
  void setAreaTarget(const char* name);
  // Follows actor's camera target: once, or every frame when continuous;
  // nothing when the actor has none.
  void followActor(const EventActor* actor, bool continuous);
  void clearFollow() { followMode_ = 0; }
  void postCameraCut() override;
  void setCollisionFlag(bool on) override;
  bool getCollisionFlag(bool fromActor) const;
  // The fader's current unit (empty without one).
  const CameraUnitPtr& getUnit() const;
  bool isUnitOff() const;
  bool canSetNewCamera() const { return true; }
  bool canSetNewTarget() const { return true; }
  bool canSetNewFov() const { return true; }

  // ---- EventCameraControl (the other operations are above) ----
  void setInterpolation(std::int32_t mode) override { interpolation_ = mode; }
  void setEndCamera(std::int32_t mode, float time) override {
    endMode_ = mode;
    endTime_ = time;
  }
  bool isMoving() const override;
  // A running camera animation stops; the event unit takes the view again.
  void stopAnimation() override;
  // The current unit's swing of the eye (the event unit's; other units do
  // not swing).
  void setShake(float a, float b, float duration, float fadeIn, float fadeOut) override;
  // Back to the event unit's own view over blend seconds.
  void stopMotion(float blend) override;
  // The event unit plays no motions, so a motion runs only on a unit that
  // reports its end.
  bool isMotionRunning() const override;
  // The shared target holds the frame: a fixed point (follow mode 1) turned
  // by rotation; clearing goes back to following the player.
  void setXscaOrigin(const Vector4& position, const Vector4& rotation) override;
  void clearXscaOrigin() override;
  // The xsca unit has the view and plays.
  bool isXscaRunning() const override;
  void stopXsca(float blend) override;
  bool setPlayerController(std::int32_t mode) override;
  bool getViewRecord(Vector4& eye, Vector4& target, float& fovDegrees) const override;

  std::int32_t state() const { return state_; }
  std::int32_t followMode() const { return followMode_; }
  const ovn::SimpleString& areaName() const { return areaName_; }
  const Vector4& fixedTarget() const { return fixedTarget_; }
  bool handShakeOn() const { return handShakeOn_ != 0; }
  bool trackingOn() const { return trackingOn_ != 0; }
  const CameraFader* fader() const { return fader_; }
  TargetPoint* target() const;

  // How the camera leaves the event (0 to 2; 1 ends in one finish) and over
  // how many seconds; the ending event task hands them over.
  std::int32_t endMode_ = -1;
  float endTime_ = 0.0f;
  // The interpolation mode of every channel write; the camera commands set
  // it before each call.
  std::int32_t interpolation_ = -1;
  // Tracking: while the eye, target and fov channels blend under owner 0,
  // the view is turned by (trackingYaw_, trackingPitch_) every frame.
  std::uint8_t trackingOn_ = 0;
  float trackingYaw_ = 0.0f;
  float trackingPitch_ = 0.0f;

private:
  void resetFields();
  void resetChannels();
  bool isChannelActive(std::int32_t channel) const;
  CameraFader* ensureFader();

  std::int32_t state_ = 0;
  float pairA_[2] = {};
  float pairB_[2] = {};
  std::uint8_t flag_ = 0;
  std::uint8_t handShakeOn_ = 0;
  float handShakeA_ = 0.0f;
  float handShakeB_ = 0.0f;
  float handShakeC_ = 0.0f;
  ovn::WeakHandle followActor_;
  ovn::SimpleString areaName_;
  Vector4 fixedTarget_;
  std::int32_t followMode_ = 0;
  std::uint8_t collision_ = 1;
  // playMotion was accepted and no stop came since.
  bool motionPlaying_ = false;
  CameraFader* fader_ = nullptr;
  ovn::SharedRef target_;
};

}  // namespace vask
