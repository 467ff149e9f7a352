// Seeds of the motion fuzz target: motions of every storage format made by
// the motion writer (constants only; keys in one, two and 128-frame blocks;
// packed widths of fixed and floating forms; weights and a root cycle),
// each followed by two sample times.
#include <bit>
#include <cmath>

#include "fuzz/seeds.h"
#include "tests/support/motion_writer.h"

namespace {

using ovn::test::MotionKey;
using ovn::test::MotionKeyedChannel;
using ovn::test::MotionRotationFormat;
using ovn::test::MotionSpec;
using ovn::test::PackedDescriptorSpec;

// A unit quaternion for a turn of angle radians about the y axis; the half angles keep its length
// at 1.
ovn::test::MotionValue turn(float angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }

// A keyed channel of a kind over the given blocks (interior frame counts),
// with a key on every third interior frame.
MotionKeyedChannel keyed(int kind, std::uint16_t slot, const std::vector<std::uint16_t>& interior,
                         const PackedDescriptorSpec& descriptor = {}) {
  MotionKeyedChannel c;
  c.slot = slot;
  c.descriptor = descriptor;
  // Frames covered by the blocks before this one. Each block advances it by a + 1, so a block's
  // end key and the next block's key 0 get the same x and the curve has no jump at the seam. With
  // {6, 3}, frame 7 of the first block and frame 0 of the second both give 0.7 + slot.
  float frame = 0;
  for (std::uint16_t a : interior) {
    std::vector<MotionKey> keys;
    for (std::uint16_t f = 0; f <= a + 1; ++f) {
      // Both end frames are kept whatever their remainder: 6 interior frames give keys 0, 3, 6 and
      // 7, and 0 interior frames still give keys 0 and 1.
      if (f != 0 && f != a + 1 && f % 3) continue;
      const float x = 0.1f * (frame + f) + slot;
      keys.push_back({f, kind == 0 ? turn(x) : ovn::test::MotionValue{x, -x, 0.5f * x, 1}});
    }
    c.blocks.push_back(keys);
    frame += a + 1;
  }
  return c;
}

// Lays the blocks end to end, a + 1 frames apart: {6, 3} becomes {0, 6} and {7, 3}, and the
// duration covers 11 frames.
MotionSpec withBlocks(const std::vector<std::uint16_t>& interior) {
  MotionSpec spec;
  std::uint16_t first = 0;
  for (std::uint16_t a : interior) {
    spec.blocks.push_back({first, a});
    first = static_cast<std::uint16_t>(first + a + 1);
  }
  spec.duration = first / spec.sampleRate;
  spec.paddingJointSlot = 39;
  spec.paddingChannelSlot = 9;
  return spec;
}

// The two times go last, low byte first, because the target takes the input's final 8 bytes as
// floats and validates only what precedes them.
std::vector<std::uint8_t> seed(const MotionSpec& spec, float t0, float t1) {
  std::vector<std::uint8_t> bytes = ovn::test::writeMotion(spec).bytes;
  for (float t : {t0, t1}) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(t);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(motion) {
  std::vector<ovn::fuzz::Seed> seeds;

  MotionSpec constants;
  constants.constants[0] = {{0, turn(0.3f)}, {3, turn(1.0f)}};
  constants.constants[1] = {{1, {1, 2, 3, 1}}};
  constants.constants[3] = {{2, {0.5f, 0, 0, 0}}};
  seeds.push_back(seed(constants, 0.0f, 1.0f));

  for (MotionRotationFormat format : {MotionRotationFormat::Quat48, MotionRotationFormat::Raw}) {
    // Every keyed channel repeats this interior list, since it holds one key list per block.
    MotionSpec two = withBlocks({6, 3});
    two.rotationFormat = format;
    two.constants[2] = {{0, {1, 1, 1, 1}}};
    two.keyed[0] = {keyed(0, 1, {6, 3}), keyed(0, 2, {6, 3})};
    two.keyed[1] = {keyed(1, 1, {6, 3})};
    two.keyed[3] = {keyed(3, 4, {6, 3})};
    seeds.push_back(seed(two, 0.2f, 0.35f));
  }

  // The middle block has no interior frame, so its channels hold just the two end keys there.
  MotionSpec packed = withBlocks({10, 0, 5});
  packed.rotationFormat = MotionRotationFormat::Packed;
  packed.packedTranslations = packed.packedScales = packed.packedChannels = true;
  const PackedDescriptorSpec fixed{{{{1, 0, 15}, {1, 0, 14}, {1, 0, 13}}}, 3};
  const PackedDescriptorSpec floating{{{{1, 8, 23}, {1, 5, 10}, {0, 4, 3}}}, 0};
  // Constants take one descriptor per kind, while each keyed channel carries its own; kind 2 is
  // therefore floating here but fixed in its keys.
  packed.constDescriptors = {fixed, floating, floating, floating};
  packed.constants[0] = {{5, turn(0.4f)}};
  packed.constants[1] = {{5, {2, 3, 4, 1}}};
  packed.keyed[0] = {keyed(0, 1, {10, 0, 5}, fixed), keyed(0, 2, {10, 0, 5}, {{{{1, 0, 12}, {1, 0, 11}, {1, 0, 10}}}, 1})};
  packed.keyed[1] = {keyed(1, 3, {10, 0, 5}, floating)};
  packed.keyed[2] = {keyed(2, 3, {10, 0, 5}, fixed)};
  packed.keyed[3] = {keyed(3, 1, {10, 0, 5}, floating), keyed(3, 8, {10, 0, 5}, fixed)};
  seeds.push_back(seed(packed, 0.5f, 3.0f));

  MotionSpec wide = withBlocks({128, 128});
  wide.keyed[0] = {keyed(0, 0, {128, 128})};
  wide.keyed[1] = {keyed(1, 0, {128, 128})};
  wide.keyed[2] = {keyed(2, 0, {128, 128})};
  wide.keyed[3] = {keyed(3, 0, {128, 128})};
  wide.jointWeightCount = 40;
  wide.channelWeightCount = 8;
  // One weight for each of the 40 joints and 8 channels counted above.
  wide.weights.assign(48, 255);
  wide.hasRootCycle = true;
  wide.rootCycle = {0, 0.3826834f, 0, 0.9238795f, 1, 0, 2, 1};
  // The second time is negative, so sampling is also asked for before the start.
  seeds.push_back(seed(wide, 4.3f, -2.0f));
  return seeds;
}
