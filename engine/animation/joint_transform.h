#pragma once
// JointTransform: one joint's local transform, the element of every pose.
//
// Poses are arrays of these with room for whole groups of four (the kernels
// read and write four joints at a time); user channels are one float each;
// weight bytes are one u8 per joint or channel (0 = absent from the pose,
// 255 = fully present).

#include "engine/core/vector_math.h"

namespace jux::animation {

struct alignas(16) JointTransform {
  ovn::math::Vector4 rotation;     // quaternion (x, y, z, w)
  ovn::math::Vector4 translation;  // (x, y, z, 1)
  ovn::math::Vector4 scale;        // (x, y, z, 1)
};
static_assert(sizeof(JointTransform) == 48, "JointTransform is three float4");

inline JointTransform identityJointTransform() {
  return JointTransform{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}

// Slots of a pose with n elements: whole groups of four, plus the spare group
// that padding entries of a motion's channel lists write into.
inline constexpr unsigned poseSlotCapacity(unsigned n) { return 4u * (n / 4u + 1u); }

}  // namespace jux::animation
