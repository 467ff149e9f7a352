#pragma once
// Event3dActorCamera ("Camera", kind 7): a 3D scene's camera. It steers the
// event runtime's shared event camera (eye, target, field of view) and plays
// the scene's camera animations on a camera unit of its own, the xsca unit
// "EVENT3D" made at the scene's start and removed at its end. An animation
// runs at the cut's play rate x the cut's delta rate x the speed it was
// started with (that speed times the play rate at its start). One scene
// has one camera actor: every "Camera" sequence drives it. Without the
// event camera or the unit the operations on them do nothing.
//
// Threads: as Event3dActor.

#include "game/camera/camera_handles.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dActorCamera : public Event3dActor {
public:
  static constexpr const char* kUnitName = "EVENT3D";

  explicit Event3dActorCamera(Event3dTask* task) : Event3dActor(task, kKindCamera) {}
  ~Event3dActorCamera() override;

  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override {
    return event3dTextEquals(kindWord, "Camera");
  }
  void takeOver() override;
  void giveBack() override;
  void begin(const Vector4& position, const Vector4& rotation) override;
  // Puts back what begin captured whatever restore says.
  void end(bool restore) override;
  void pause(std::uint32_t flags) override;
  void resume(std::uint32_t flags) override;
  // The scene collects the camera animation (the name without extension).
  void addMotion(const char* name, std::int32_t flag) override;
  void update(float dt) override;
  void setPosition(const Vector4& eye) override;
  // Turns the target about the eye (the distance kept): the angles' +z.
  void setRotation(const Vector4& angles) override;
  // Turns the eye about the target (the distance kept).
  void setOrbitRotation(const Vector4& angles) override;
  void setTarget(const Vector4& point) override;
  void setFreeRotation(const Vector4& vector) override;
  void setFov(float radians) override;
  // The unit's shake (mode 3); nothing without the unit.
  void startShake(const float speed[2], float power, float duration, float fadeIn, float fadeOut) override;
  Vector4 getPosition() const override;
  Vector4 getRotation() const override;
  Vector4 getTarget() const override;
  void playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime, float speed,
                  float firstFrame, float lastFrame, bool loop, bool force) override;
  void stopMotion(std::int32_t layer) override;
  void setMotionFrame(std::int32_t layer, float frame) override;
  void setMotionSpeed(std::int32_t layer, float speed) override;
  float getMotionFrame() const override;
  std::int32_t playEffect(const char* effect, const Vector4& position, const Vector4& rotation, float scale,
                          bool oneShot, float firstFrame) override;
  void stopEffect(std::int32_t id, bool atOnce) override;
  void setEffectPaused(std::int32_t id, bool paused) override;

  void setBlendTime(float seconds) { blendTime_ = seconds; }
  float motionSpeed() const { return motionSpeed_; }
  // The playback speed last handed to the unit.
  float unitSpeed() const { return unitSpeed_; }
  const CameraUnitPtr& unit() const { return unit_; }

private:
  void setUnitSpeed(float speed);
  // The current cut's play rate x delta rate (1 without a cut).
  float cutRate(bool withDelta) const;

  float blendTime_ = 0.0f;
  float motionSpeed_ = 1.0f;
  float unitSpeed_ = 0.0f;
  Vector4 savedEye_{};
  Vector4 savedRotation_{};
  CameraUnitPtr unit_;
};

}  // namespace vask
