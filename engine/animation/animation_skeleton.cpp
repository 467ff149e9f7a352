/*
 * Decides whether a block of binary skeleton data can be read in place by the class's accessors.
 * The header is tested first, then the three optional arrays, then the hierarchy pairs, because
 * each later step uses the size or the counts that an earlier one established.
 */
#include "engine/animation/animation_skeleton.h"

#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_conversion.h"

namespace jux::animation {
namespace {

constexpr std::uint64_t kHeaderBytes = 0x40;

// The self-relative field at offset: absent (true, *at = 0) or a target
// whose count x unit bytes lie inside, at an offset that is a multiple of
// alignment.
bool fieldInside(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t offset, std::uint64_t count,
                 std::uint64_t unit, std::uint64_t alignment) {
  const std::uint32_t relative = ovn::loadLittleEndian32(bytes + offset);
  if (relative == 0) return true;
  const std::uint64_t at = offset + relative;
  // Testing at <= size first keeps size - at from wrapping. With size 100 and at = 96, one 4-byte
  // entry passes and two fail.
  return at % alignment == 0 && at <= size && count * unit <= size - at;
}

}  // namespace

bool AnimationSkeleton::isValid(const void* data, std::uint64_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (!bytes || size < kHeaderBytes || reinterpret_cast<std::uintptr_t>(bytes) % 16 != 0) return false;
  const AnimationSkeleton* skeleton = fromData(data);
  const std::uint64_t joints = skeleton->jointCount();
  const std::uint64_t channels = skeleton->channelCount();
  if (!fieldInside(bytes, size, 0x18, joints, sizeof(JointTransform), 16) ||
      !fieldInside(bytes, size, 0x20, joints, 4, 4) || !fieldInside(bytes, size, 0x2c, channels, 1, 1)) {
    return false;
  }
  const std::uint64_t pairs = skeleton->pairCount();
  // Bounds the count before the loop reads four bytes per pair from 0x40 on.
  if (pairs > (size - kHeaderBytes) / sizeof(HierarchyPair)) return false;
  for (std::uint64_t i = 0; i < pairs; ++i) {
    const std::uint16_t joint = ovn::loadLittleEndian16(bytes + kHeaderBytes + 4 * i);
    const std::uint16_t parent = ovn::loadLittleEndian16(bytes + kHeaderBytes + 4 * i + 2);
    if (joint >= joints) return false;
    // The parent index matters only when the no-parent bit is clear.
    if (!(parent & kPairNoParent) && (parent & kPairParentMask) >= joints) return false;
  }
  return true;
}

}  // namespace jux::animation
