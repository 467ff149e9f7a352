#pragma once
// AnimationSkeleton: the tracks that compressed motions animate, read in
// place from its binary data (little-endian; a self-relative offset is added
// to the address of its own field, 0 means absent).
//
//   0x10 u16 track count J        0x12 u16 user-channel count C
//   0x16 u16 root track           0x18 default pose (J JointTransform records)
//   0x20 track name hashes (J u32) 0x2c user-channel flags (C bytes)
//   0x3c u32 hierarchy pair count P, then P HierarchyPair records at 0x40
//
// The owners keep the data 16-byte aligned. Every motion played on a skeleton
// is made for it: track order and count are shared by the skeleton, its
// motions and the pose buffers. A pointer to the data is used as a pointer to
// this class; it has no state of its own.
//
// The accessors trust the data: an owner that takes it from a file runs
// isValid on it once (the model loader does for block 4 of a model pack).

#include <cstdint>

#include "engine/core/byte_order.h"

namespace jux::animation {

struct JointTransform;
struct HierarchyPair;

class AnimationSkeleton {
public:
  AnimationSkeleton() = delete;
  AnimationSkeleton(const AnimationSkeleton&) = delete;
  AnimationSkeleton& operator=(const AnimationSkeleton&) = delete;

  static const AnimationSkeleton* fromData(const void* data) { return static_cast<const AnimationSkeleton*>(data); }

  // True when size bytes at data (16-byte aligned) hold a skeleton every
  // accessor may read: the header; the default pose (J records, 16-byte
  // aligned), the name hashes (J words) and the channel flags (C bytes)
  // each absent or inside; the P pairs inside; every pair's track, and its
  // parent unless it has none, below J.
  static bool isValid(const void* data, std::uint64_t size);

  std::uint16_t jointCount() const { return ovn::loadLittleEndian16(bytes() + 0x10); }
  std::uint16_t channelCount() const { return ovn::loadLittleEndian16(bytes() + 0x12); }
  std::uint16_t rootJoint() const { return ovn::loadLittleEndian16(bytes() + 0x16); }
  // J records, or null when the skeleton has none.
  const JointTransform* defaultPose() const { return static_cast<const JointTransform*>(field(0x18)); }
  const std::uint32_t* trackNameHashes() const { return static_cast<const std::uint32_t*>(field(0x20)); }
  // C bytes (bit 0 clamps the channel to [0, 1], bit 1 adds it by maximum),
  // or null.
  const std::uint8_t* channelFlags() const { return static_cast<const std::uint8_t*>(field(0x2c)); }
  std::uint32_t pairCount() const { return ovn::loadLittleEndian32(bytes() + 0x3c); }
  const HierarchyPair* pairs() const { return reinterpret_cast<const HierarchyPair*>(bytes() + 0x40); }

private:
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
  const void* field(unsigned offset) const {
    const std::uint32_t relative = ovn::loadLittleEndian32(bytes() + offset);
    return relative ? bytes() + offset + relative : nullptr;
  }
};

}  // namespace jux::animation
