// Seeds of the SH light file fuzz target: 3D grids of several sizes (the GPU
// variant's block), single probes and 2D grids, files of several blocks, in
// both byte orders, and an empty file.
#include "fuzz/seeds.h"
#include "tests/support/sh_light_image_writer.h"

namespace {

using ovn::test::SHProbeBlockSpec;
using ovn::test::SHVolumeSpec;

SHVolumeSpec volume(std::int16_t kind, std::int32_t nx, std::int32_t ny, std::int32_t nz, float x) {
  SHVolumeSpec v;
  v.centre[0] = x;
  SHProbeBlockSpec block;
  block.kind = kind;
  block.cells[0] = nx;
  block.cells[1] = ny;
  block.cells[2] = nz;
  block.centre[0] = x;
  block.extents[1] = 2.0f;
  for (std::uint64_t i = 0; i < ovn::test::shProbeCount(block); ++i) {
    const std::vector<float> probe = ovn::test::shConstantProbe(0.25f * static_cast<float>(i), 0.5f, 1.0f);
    block.probes.insert(block.probes.end(), probe.begin(), probe.end());
  }
  v.blocks.push_back(block);
  return v;
}

}  // namespace

OVN_FUZZ_SEEDS(sh_light) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (bool bigEndian : {false, true}) {
    seeds.push_back(ovn::test::writeSHLightImage({volume(2, 1, 1, 1, 0.0f)}, bigEndian));
    seeds.push_back(ovn::test::writeSHLightImage({volume(2, 3, 1, 2, 0.0f), volume(0, 0, 0, 0, 4.0f)}, bigEndian));
    SHVolumeSpec mixed = volume(1, 2, 0, 2, -3.0f);
    mixed.blocks.push_back(volume(2, 0, 2, 0, -3.0f).blocks[0]);
    seeds.push_back(ovn::test::writeSHLightImage({mixed, volume(2, 1, 0, 1, 2.0f), volume(2, 0, 0, 0, 8.0f)},
                                                 bigEndian));
  }
  seeds.push_back(ovn::test::writeSHLightImage({}));
  return seeds;
}
