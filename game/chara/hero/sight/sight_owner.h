#pragma once
// SightOwner: what a look-at control reads of the model actor that owns it.
// The model actor implements it (the actor framework sits above the
// control).
//
// Threads: the owner's phases.

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class AnimatedModel;

class SightOwner {
public:
  // The owner's current engine model (null without one).
  virtual AnimatedModel* sightOwnerModel() = 0;
  // The owner's rotation (pitch, yaw, roll, 0).
  virtual ovn::math::Vector4 sightOwnerRotation() const = 0;
  // The position of the actor behind target, into out; false when it is
  // gone (or the handle holds no actor).
  virtual bool sightTargetPosition(const ovn::WeakHandle& target, ovn::math::Vector4& out) const = 0;

protected:
  ~SightOwner() = default;
};

}  // namespace vask
