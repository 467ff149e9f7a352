#pragma once
// Builds compressed motions (".mtb": the tag "80AE", one motion per file) as
// the motion reader reads them: the 0x60-byte header, the eight channel
// lists (constant rotations padded to 8 entries, the others to 4, padding
// naming a spare slot), the packed-float descriptors, the constant values,
// the weight bytes, the root cycle, the block frame and offset tables and
// the key blocks (two section-size headers, first keys, key bitmaps, inner
// keys, last keys).
//
// Values are given as floats and encoded in the chosen formats: 48-bit
// smallest-three rotations, raw floats, or packed floats with a descriptor
// per kind (constants) or per keyed channel. Keys are given per block by
// their frame inside the block (0 = the block's first frame, a + 1 = its
// last); a block without a key on frame 0 or a + 1 takes the nearest key
// there. The returned offsets let a test damage a chosen part.

#include <array>
#include <cstdint>
#include <vector>

namespace ovn::test {

// Kinds, in the format's order.
enum MotionKind : int { kMotionRotation = 0, kMotionTranslation = 1, kMotionScale = 2, kMotionChannel = 3 };
enum class MotionRotationFormat { Quat48, Raw, Packed };

// One packed component: sign bit, exponent bits (0 = fixed point), mantissa
// bits.
struct PackedComponentSpec {
  std::uint8_t sign = 1;
  std::uint8_t exponentBits = 0;
  std::uint8_t mantissaBits = 15;
};
struct PackedDescriptorSpec {
  std::array<PackedComponentSpec, 3> components{};
  std::uint8_t omitted = 3;  // rotations: the slot not stored
  std::uint32_t word() const;
};

using MotionValue = std::array<float, 4>;  // rotation x y z w, vector x y z, channel x

struct MotionKey {
  std::uint16_t frame = 0;  // inside the block, 0 to a + 1
  MotionValue value{};
};
struct MotionConstant {
  std::uint16_t slot = 0;
  MotionValue value{};
};
struct MotionKeyedChannel {
  std::uint16_t slot = 0;
  PackedDescriptorSpec descriptor{};     // used when the kind is packed
  std::vector<std::vector<MotionKey>> blocks;  // keys of each block
};
struct MotionBlockSpec {
  std::uint16_t firstFrame = 0;
  std::uint16_t interiorFrames = 0;
};

struct MotionSpec {
  float duration = 1.0f;
  float sampleRate = 30.0f;
  MotionRotationFormat rotationFormat = MotionRotationFormat::Quat48;
  bool packedTranslations = false;
  bool packedScales = false;
  bool packedChannels = false;
  std::array<PackedDescriptorSpec, 4> constDescriptors{};  // per kind, when packed
  std::array<std::vector<MotionConstant>, 4> constants;
  std::array<std::vector<MotionKeyedChannel>, 4> keyed;
  std::vector<MotionBlockSpec> blocks;  // the closing frame-table entry is added
  std::uint16_t jointWeightCount = 0;
  std::uint16_t channelWeightCount = 0;
  std::vector<std::uint8_t> weights;  // jointWeightCount + channelWeightCount bytes
  bool hasRootCycle = false;
  std::array<float, 8> rootCycle{};  // rotation, translation
  std::uint16_t paddingJointSlot = 0;
  std::uint16_t paddingChannelSlot = 0;
};

struct WrittenMotion {
  std::vector<std::uint8_t> bytes;
  std::size_t descriptors = 0;  // 0 without packed kinds
  std::array<std::size_t, 4> constValues{};
  std::size_t weights = 0;
  std::size_t blockFrames = 0;
  std::size_t blockOffsets = 0;
  std::vector<std::size_t> blockStarts;
  std::vector<std::size_t> secondHeaders;  // of each block, from the motion's start
};

WrittenMotion writeMotion(const MotionSpec& spec);

// The 48-bit smallest-three fields of a unit quaternion (largest component
// omitted, made positive), big-endian.
std::array<std::uint8_t, 6> encodeQuat48(const MotionValue& q);
std::array<std::uint8_t, 6> quat48Bytes(std::uint16_t q0, std::uint16_t q1, std::uint16_t q2, std::uint8_t omitted);
// The field bits of v in a packed component format (rounded to nearest).
std::uint32_t encodePackedComponent(float v, const PackedComponentSpec& format);

}  // namespace ovn::test
