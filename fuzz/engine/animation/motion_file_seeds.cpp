// Seeds of the motion file fuzz target: motions made by the motion writer
// (constants only, keyed over two blocks with weights and a root cycle, one
// naming a slot past the skeleton, and a file of another kind), each
// followed by two frame times.
#include <bit>
#include <cmath>

#include "fuzz/seeds.h"
#include "tests/support/motion_writer.h"

namespace {

using ovn::test::MotionKey;
using ovn::test::MotionKeyedChannel;
using ovn::test::MotionSpec;

std::vector<std::uint8_t> withTimes(std::vector<std::uint8_t> bytes, float t0, float t1) {
  for (float t : {t0, t1}) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(t);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  return bytes;
}

MotionKeyedChannel keyedTurns(std::uint16_t slot) {
  MotionKeyedChannel c;
  c.slot = slot;
  for (std::uint16_t a : {6, 3}) {
    std::vector<MotionKey> keys;
    for (std::uint16_t f = 0; f <= a + 1; f += 2) {
      const float x = 0.2f * f + slot;
      keys.push_back({f, {0.0f, std::sin(x / 2), 0.0f, std::cos(x / 2)}});
    }
    if (keys.back().frame != a + 1) keys.push_back({static_cast<std::uint16_t>(a + 1), {0, 0, 0, 1}});
    c.blocks.push_back(keys);
  }
  return c;
}

}  // namespace

OVN_FUZZ_SEEDS(motion_file) {
  std::vector<ovn::fuzz::Seed> seeds;

  MotionSpec constants;
  constants.duration = 2.0f;
  constants.constants[0] = {{3, {0.0f, 0.38268343f, 0.0f, 0.92387953f}}};
  constants.constants[1] = {{1, {1, 2, 3, 1}}, {38, {0, 1, 0, 1}}};
  constants.constants[3] = {{2, {0.5f, 0, 0, 0}}};
  seeds.push_back(withTimes(ovn::test::writeMotion(constants).bytes, 0.5f, 2.5f));

  MotionSpec keyed;
  keyed.blocks = {{0, 6}, {7, 3}};
  keyed.duration = 11.0f / 30.0f;
  keyed.paddingJointSlot = 39;
  keyed.keyed[0] = {keyedTurns(1), keyedTurns(5), keyedTurns(6)};
  keyed.jointWeightCount = 40;
  keyed.weights.assign(40, 200);
  keyed.hasRootCycle = true;
  keyed.rootCycle = {0, 0.3826834f, 0, 0.9238795f, 1, 0, 2, 1};
  seeds.push_back(withTimes(ovn::test::writeMotion(keyed).bytes, 0.1f, -0.4f));

  MotionSpec outside;  // names a slot past a 40-track pose: never sampled
  outside.constants[1] = {{60, {1, 1, 1, 1}}};
  seeds.push_back(withTimes(ovn::test::writeMotion(outside).bytes, 0.2f, 0.2f));

  const char other[] = "MOTBINx86 not a compressed motion";
  seeds.push_back(withTimes(std::vector<std::uint8_t>(other, other + sizeof(other)), 0.0f, 1.0f));
  return seeds;
}
