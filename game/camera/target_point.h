#pragma once
// TargetPoint: the point others aim at on an actor, and what the actor
// shares with its cameras (heroes, enemies, mobs and the pad-driven master
// create one, tag "target"). The actor writes its position and rotation into
// it whenever it publishes its transform; other code holds weak references to
// it (ActorBase::getTargetRef). The hero database fills the camera values per
// character through HeroCameraFollow.
//
// The camera reads it as its follow target: the follow point getPoint(t) is
// the position plus the height vector times t; the camera distance, the look
// fraction, the look point and the lock-on flag tune the play camera. The
// lock-on aims at the position plus the height vector times the look
// fraction.
//
// Threads: the owner's update writes it; readers on the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/database/hero_camera_follow.h"

namespace vask {

class TargetPoint : public HeroCameraFollow {
public:
  TargetPoint() = default;
  ~TargetPoint() override = default;

  // Called once per camera unit frame that follows this point; the base does
  // nothing.
  virtual void tick(float dt) { (void)dt; }
  // position + height vector x t (x, y, z), w of the position.
  virtual ovn::math::Vector4 getPoint(float t) const {
    return ovn::math::Vector4{position.x + lockOnOffset.x * t, position.y + lockOnOffset.y * t,
                              position.z + lockOnOffset.z * t, position.w};
  }
  virtual float getCameraDistance() const { return range; }
  virtual void setCameraDistance(float distance) { range = distance; }
  virtual const ovn::math::Vector4& getHeightVector() const { return lockOnOffset; }
  virtual void setHeightVector(const ovn::math::Vector4& height) { lockOnOffset = height; }
  virtual float getLookFraction() const { return lockOnScale; }
  virtual void setLookFraction(float fraction) { lockOnScale = fraction; }
  virtual const ovn::math::Vector4& getLookPoint() const { return extra; }
  virtual void setLookPoint(const ovn::math::Vector4& point) { extra = point; }
  virtual bool isLockOn() const { return flag != 0; }
  virtual void setLockOn(bool on) { flag = on ? 1 : 0; }

  // Copies the position, the rotation, the camera distance and the height
  // vector of the point behind reference, when it is still alive.
  void copyFrom(const ovn::WeakHandle& reference);

  // HeroCameraFollow: the hero database's camera row.
  void setTargetOffset(float x, float y, float z) override { setHeightVector(ovn::math::Vector4{x, y, z, 0.0f}); }
  void setValueB(float value) override { setCameraDistance(value); }
  void setValueC(float value) override { setLookFraction(value); }

  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;      // Euler angles in radians; y is the yaw
  ovn::math::Vector4 lockOnOffset;  // the height vector
  float lockOnScale = 1.0f;         // the look fraction
  float range = 5.9f;               // the camera distance
  ovn::math::Vector4 extra;         // the look point (the locked target's position)
  std::uint8_t flag = 0;            // the lock-on flag
  float weight = 1.0f;
};

}  // namespace vask
