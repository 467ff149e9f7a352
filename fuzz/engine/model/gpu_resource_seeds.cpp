// Seeds of the GPU resource fuzz target: a block with every kind of entry
// (textures, shader code, uniform tables, bindings, constants, a vertex
// stream with its buffers and element list, sampler and render states,
// bounds), and damaged ones: a bad header, a record past its area, records
// sharing bytes.
#include <cstring>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/dds_writer.h"
#include "tests/support/gpu_resource_writer.h"

namespace {

ovn::test::GpuResourceWriter wholeBlock() {
  using namespace ovn::test;
  GpuResourceWriter w;
  w.texture("TX2D", "diffuse", makeDds2D(4, 4, 1, 87).bytes());
  w.texture("TX1D", "line", {1, 2, 3});
  const std::uint32_t vs = w.shaderCode("VXSH", "vs_code", {1, 2, 3, 4, 5, 6, 7, 8});
  const std::uint32_t ps = w.shaderCode("PXSH", "ps_code", {9, 10, 11, 12});
  const std::uint32_t constants = w.uniformTable("SHBI", "vs_constants", {{"world", 0, 64}, {"color", 64, 16}});
  const std::uint32_t resources = w.uniformTable("SHMI", "ps_resources", {{"diffuse", 0, 0}});
  w.shaderBinding("VXSB", "vs", vs, constants, kGpuNoOffset);
  w.shaderBinding("PXSB", "ps", ps, kGpuNoOffset, resources);
  w.shaderConstant("color_default", {0, 0, 128, 63, 0, 0, 128, 63});
  const std::uint32_t ib = w.indexBuffer({0, 0, 1, 0, 2, 0}, 0);
  const std::uint32_t vb = w.vertexBuffer(std::vector<std::uint8_t>(3 * 12, 1), 3, 12);
  const std::uint32_t list = w.elementList({{0, 0, 12, 6}});
  w.vertexStream("body", 4, 3, ib, {{list, vb}});
  w.samplerState("linear", {1, 1, 1, 0, 1, 1, 31});
  w.opaque("RDST", "opaque", {1, 2, 3, 4});
  w.opaque("VXBO", "body", std::vector<std::uint8_t>(112, 0));
  return w;
}

}  // namespace

OVN_FUZZ_SEEDS(gpu_resource) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  GpuResourceWriter whole = wholeBlock();
  seeds.push_back(whole.bytes());

  GpuResourceWriter badHeader = wholeBlock();
  badHeader.version = 0x20081002;
  seeds.push_back(badHeader.bytes());

  // An entry whose record lies past the record area, and one whose record
  // is another entry's.
  GpuResourceWriter damaged = wholeBlock();
  damaged.addEntry("SMST", "far", 0x10000);
  const std::uint32_t vb = damaged.vertexBuffer(std::vector<std::uint8_t>(12), 1, 12);
  damaged.addEntry("IXBF", "shared", vb);
  seeds.push_back(damaged.bytes());

  // A table whose entry count runs past its segment.
  std::vector<std::uint8_t> counted = whole.bytes();
  const std::uint32_t huge = 0x00FFFFFF;
  std::memcpy(&counted[whole.tableOffset() + 28], &huge, 4);
  seeds.push_back(counted);
  return seeds;
}
