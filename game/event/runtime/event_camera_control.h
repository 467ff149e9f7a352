#pragma once
// EventCameraControl: what the camera commands ask of the shared event
// camera beyond the EventActor operations (setPosition for the eye,
// cameraSetFov, setup to take the view, finish for one step of handing it
// back, the follow and look-at target records). The camera actor (kind 6,
// game/event/actor) implements it and answers EventActor::cameraControl
// with itself; the commands sit below the actors' floor and reach it only
// through this interface.
//
// Units: radians and seconds. Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class EventCameraControl {
public:

  // The look-at channel's goal over time (0: at once).
  virtual void setTargetPosition(const ovn::math::Vector4& point, float time) = 0;
  virtual void setRoll(float angle, float time) = 0;
  virtual void setHandShake(float a, float b, float c) = 0;
  virtual void clearHandShake() = 0;
  // The interpolation mode of every later channel write.
  virtual void setInterpolation(std::int32_t mode) = 0;
  // How the camera leaves the event (0 to 2) and over how many seconds.
  virtual void setEndCamera(std::int32_t mode, float time) = 0;
  // Any channel (eye, target, field of view, roll) still blends.
  virtual bool isMoving() const = 0;
  // Stops a camera animation and gives the view back to the event unit.
  virtual void stopAnimation() = 0;
  // Posts the cut notice (100052, category 32) when the message system
  // exists.
  virtual void postCameraCut() = 0;
  // Swings the eye with amplitude a at speed b for duration seconds,
  // fading in and out over the two times.
  virtual void setShake(float a, float b, float duration, float fadeIn, float fadeOut) = 0;
  virtual void stopShake() = 0;
  virtual void playMotion(const char* name, float blend) = 0;
  virtual void stopMotion(float blend) = 0;
  // A motion that playMotion started has not ended.
  virtual bool isMotionRunning() const = 0;
  // The frame a camera animation plays in: position and Euler angles.
  virtual void setXscaOrigin(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation) = 0;
  virtual void clearXscaOrigin() = 0;
  virtual void playXsca(const char* name, bool loop, float blend) = 0;
  virtual bool isXscaRunning() const = 0;
  virtual void stopXsca(float blend) = 0;
  virtual void setCollisionFlag(bool on) = 0;
  // View 0 of the camera controller: its eye, target and field of view in
  // degrees; false (outs untouched) without a controller.
  virtual bool getViewRecord(ovn::math::Vector4& eye, ovn::math::Vector4& target, float& fovDegrees) const = 0;
  // The player's actor's controller (0 the event's, 1 the player's); false
  // without a player actor.
  virtual bool setPlayerController(std::int32_t mode) = 0;

protected:
  ~EventCameraControl() = default;
};

}  // namespace vask
