/*
 * Lays out the header with its offsets at zero, appends the pairs, pose, hashes and flags behind
 * it, and patches each offset once its block's position is known.
 */
#include "tests/support/animation_skeleton_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeAnimationSkeleton(const AnimationSkeletonSpec& spec) {
  const auto joints = static_cast<std::uint16_t>(spec.defaultPose.size());
  ByteWriter w;
  w.fill(16);
  w.u16(joints).u16(spec.channelCount).u16(0).u16(spec.rootJoint);
  w.u32(0).u32(0).u32(0).fill(8).u32(0).fill(12);
  w.u32(static_cast<std::uint32_t>(spec.pairs.size()));
  for (const auto& pair : spec.pairs) w.u16(pair[0]).u16(pair[1]);
  // The offset counts from the field itself, so this runs right before the block is written:
  // without pairs the pose starts at 0x40 and the field at 0x18 gets 0x28.
  auto pointHere = [&w](std::size_t field) {
    w.patchU32(field, static_cast<std::uint32_t>(w.size() - field));
  };

  w.align(16);
  if (!spec.withoutDefaultPose) pointHere(0x18);
  for (const SkeletonTransform& t : spec.defaultPose) {
    for (float f : t.rotation) w.f32(f);
    for (float f : t.translation) w.f32(f);
    w.f32(1.0f);
    for (float f : t.scale) w.f32(f);
    w.f32(1.0f);
  }
  pointHere(0x20);
  for (std::uint16_t i = 0; i < joints; ++i) w.u32(i < spec.nameHashes.size() ? spec.nameHashes[i] : i);
  pointHere(0x2c);
  for (std::uint16_t i = 0; i < spec.channelCount; ++i) w.u8(i < spec.channelFlags.size() ? spec.channelFlags[i] : 0);
  w.align(16);
  return w.bytes();
}

}  // namespace ovn::test
