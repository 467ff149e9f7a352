#pragma once
// Helpers of the animation tests: transforms and quaternions built with the
// C library, and skeleton and motion bytes held in 16-byte-aligned blocks of
// exactly their size (an overread is caught by the address sanitizer).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/joint_transform.h"
#include "tests/engine/core/vector_expect.h"
#include "tests/support/animation_skeleton_writer.h"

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

// The same rotation: q or -q.
inline void expectSameRotation(const Vector4& actual, const Vector4& expected, float tolerance) {
  const float d = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
  const float s = d < 0.0f ? -1.0f : 1.0f;
  expectVectorNear(actual, Vector4{s * expected.x, s * expected.y, s * expected.z, s * expected.w}, tolerance);
}

// Bytes in a 16-byte-aligned block of exactly their size.
class AlignedBytes {
public:
  explicit AlignedBytes(const std::vector<std::uint8_t>& bytes)
      : size_(bytes.size()), data_(static_cast<std::uint8_t*>(::operator new[](size_ ? size_ : 1, std::align_val_t{16}))) {
    if (size_) std::memcpy(data_, bytes.data(), size_);
  }
  ~AlignedBytes() { ::operator delete[](data_, std::align_val_t{16}); }
  AlignedBytes(const AlignedBytes&) = delete;
  AlignedBytes& operator=(const AlignedBytes&) = delete;

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::uint64_t size() const { return size_; }

private:
  std::uint64_t size_;
  std::uint8_t* data_;
};

class SkeletonData {
public:
  explicit SkeletonData(const ovn::test::AnimationSkeletonSpec& spec) : bytes_(ovn::test::writeAnimationSkeleton(spec)) {}
  const AnimationSkeleton& operator*() const { return *AnimationSkeleton::fromData(bytes_.data()); }
  const AnimationSkeleton* get() const { return AnimationSkeleton::fromData(bytes_.data()); }

private:
  AlignedBytes bytes_;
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
