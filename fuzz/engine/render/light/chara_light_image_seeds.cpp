// Seeds of the SH light image fuzz target: images with single probes, 2D and
// 3D grids and several volumes, in both byte orders.
#include "fuzz/seeds.h"
#include "tests/support/sh_light_image_writer.h"

namespace {

using ovn::test::SHProbeBlockSpec;
using ovn::test::SHVolumeSpec;

// Builds a volume with one block, both centred at x, with n cells on every axis. Kind and cells
// must be set before the probes are counted, since the count is taken from the block.
SHVolumeSpec grid(std::int16_t kind, std::int32_t n, float x) {
  SHVolumeSpec volume;
  volume.centre[0] = x;
  SHProbeBlockSpec block;
  block.kind = kind;
  for (std::int32_t& c : block.cells) c = n;
  block.centre[0] = x;
  for (std::uint64_t i = 0; i < ovn::test::shProbeCount(block); ++i) {
    // The first value grows with the index, so neighbouring probes differ: probe 3 gets about 0.3.
    const std::vector<float> probe = ovn::test::shConstantProbe(0.1f * static_cast<float>(i), 0.5f, 1.0f);
    block.probes.insert(block.probes.end(), probe.begin(), probe.end());
  }
  volume.blocks.push_back(block);
  return volume;
}

}  // namespace

OVN_FUZZ_SEEDS(chara_light_image) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (bool bigEndian : {false, true}) {
    seeds.push_back(ovn::test::writeSHLightImage({grid(0, 0, 0.0f)}, bigEndian));
    seeds.push_back(ovn::test::writeSHLightImage({grid(1, 3, 0.0f), grid(2, 2, 1.5f)}, bigEndian));
    SHVolumeSpec twoBlocks = grid(1, 1, -2.0f);
    // Borrows the only block of a second grid, giving one volume with two blocks of different
    // kinds.
    twoBlocks.blocks.push_back(grid(2, 1, -2.0f).blocks[0]);
    seeds.push_back(ovn::test::writeSHLightImage({twoBlocks, grid(0, 0, 4.0f)}, bigEndian));
  }
  // An image without any volume.
  seeds.push_back(ovn::test::writeSHLightImage({}));
  return seeds;
}
