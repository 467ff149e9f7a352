#pragma once
// Helpers of the animation tests: transforms and quaternions built with the
// C library, and skeleton and motion bytes held in 16-byte-aligned blocks of
// exactly their size (an overread is caught by the address sanitizer).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/joint_transform.h"
#include "tests/engine/core/vector_expect.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/exact_buffer.h"

namespace jux::animation::test {

using ovn::math::Vector4;
using ovn::math::expectVectorNear;

// Unit quaternion of a turn by `angle` radians about a unit axis.
inline Vector4 axisAngle(float x, float y, float z, float angle) {
  const float s = std::sin(angle / 2);
  return Vector4{x * s, y * s, z * s, std::cos(angle / 2)};
}

inline JointTransform transform(const Vector4& rotation, const Vector4& translation, const Vector4& scale) {
  return JointTransform{rotation, {translation.x, translation.y, translation.z, 1.0f}, {scale.x, scale.y, scale.z, 1.0f}};
}

inline void expectTransformNear(const JointTransform& actual, const JointTransform& expected, float tolerance,
                                const char* what = "") {
  expectVectorNear(actual.rotation, expected.rotation, tolerance, what);
  expectVectorNear(actual.translation, expected.translation, tolerance, what);
  expectVectorNear(actual.scale, expected.scale, tolerance, what);
}

// Hamilton product, conjugate and the turn of a vector (w 1), in the C
// library's precision.
inline Vector4 quatMultiply(const Vector4& a, const Vector4& b) {
  return Vector4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Vector4 conjugate(const Vector4& q) { return Vector4{-q.x, -q.y, -q.z, q.w}; }
inline Vector4 rotate(const Vector4& q, const Vector4& v) {
  const Vector4 r = quatMultiply(quatMultiply(q, Vector4{v.x, v.y, v.z, 0}), conjugate(q));
  return Vector4{r.x, r.y, r.z, 1.0f};
}

// The same rotation: q or -q.
inline void expectSameRotation(const Vector4& actual, const Vector4& expected, float tolerance) {
  const float d = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
  const float s = d < 0.0f ? -1.0f : 1.0f;
  expectVectorNear(actual, Vector4{s * expected.x, s * expected.y, s * expected.z, s * expected.w}, tolerance);
}

using ovn::test::ExactBuffer;

class SkeletonData {
public:
  explicit SkeletonData(const ovn::test::AnimationSkeletonSpec& spec) : bytes_(ovn::test::writeAnimationSkeleton(spec)) {}
  const AnimationSkeleton& operator*() const { return *AnimationSkeleton::fromData(bytes_.data()); }
  const AnimationSkeleton* get() const { return AnimationSkeleton::fromData(bytes_.data()); }

private:
  ExactBuffer bytes_;
};

// A skeleton of `joints` tracks whose default pose is distinct per joint
// (translation (i, 2i, 3i), a small turn about x, scale 1), with `channels`
// user channels of the given flags.
inline ovn::test::AnimationSkeletonSpec skeletonSpec(std::uint16_t joints, std::uint16_t channels,
                                                     std::vector<std::uint8_t> channelFlags = {}) {
  ovn::test::AnimationSkeletonSpec spec;
  for (std::uint16_t i = 0; i < joints; ++i) {
    ovn::test::SkeletonTransform t;
    const Vector4 q = axisAngle(1, 0, 0, 0.01f * i);
    t.rotation = {q.x, q.y, q.z, q.w};
    t.translation = {float(i), 2.0f * i, 3.0f * i};
    spec.defaultPose.push_back(t);
  }
  spec.channelCount = channels;
  spec.channelFlags = std::move(channelFlags);
  return spec;
}

}  // namespace jux::animation::test
