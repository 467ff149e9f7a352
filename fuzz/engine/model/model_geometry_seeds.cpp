// Seeds of the model geometry fuzz target: a pack of two primitives with
// bounds records and a blend-target graph of one shape on one of them, the
// same pack without the targets, and a pack whose one-stream vertex stream
// record ends its GPU table (combining once read past that record for the
// second stream's entry, which such a record does not hold).
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace {

std::vector<std::uint8_t> floatBytes(const std::vector<float>& values) {
  std::vector<std::uint8_t> out(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) std::memcpy(out.data() + 4 * i, &values[i], 4);
  return out;
}

}  // namespace

OVN_FUZZ_SEEDS(model_geometry) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;

  const auto scene = [](const std::vector<std::pair<const char*, std::uint32_t>>& primitives) {
    SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.names(s("prop"), kNoString);
    w.material(s("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    std::vector<std::vector<std::uint32_t>> list;
    for (const auto& [name, base] : primitives) list.push_back({s(name), kNoString, 0, s("tri"), 0, base});
    w.variation(s("main"), list);
    return w.bytes();
  };

  GpuResourceWriter gpu;
  const std::uint32_t elements = gpu.elementList({{0, 0, 12, 6}});
  const std::uint32_t vertices = gpu.vertexBuffer(floatBytes({0, 0, 0, 1, 0, 0, 0, 1, 0}), 3, 12);
  const std::uint32_t indices = gpu.indexBuffer({0, 0, 1, 0, 2, 0, 0xFF, 0xFF}, 57);
  gpu.vertexStream("tri", 4, 4, indices, {{elements, vertices}});
  std::vector<float> bounds = {0.5f, 0.5f, 0, 1};
  bounds.resize(16, 0.0f);
  for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.1f, 0.0f}) bounds.push_back(f);
  gpu.opaque("VXBO", "tri", floatBytes(bounds));

  const std::uint32_t arm = ovn::crc32String("arm");
  const std::vector<std::uint8_t> main = scene({{"arm", 0}, {"leg", 0}});
  const std::vector<std::uint8_t> targets = scene({{"flex", arm}, {"flex", arm}});
  seeds.push_back(writePackBlocks({main, gpu.bytes(), std::nullopt, std::nullopt, std::nullopt, targets}));
  seeds.push_back(writePackBlocks({main, gpu.bytes()}));

  GpuResourceWriter last;
  const std::uint32_t lastElements = last.elementList({{0, 0, 12, 6}});
  const std::uint32_t lastVertices = last.vertexBuffer(floatBytes({0, 0, 0, 1, 0, 0, 0, 1, 0}), 3, 12);
  const std::uint32_t lastIndices = last.indexBuffer({0, 0, 1, 0, 2, 0}, 57);
  last.vertexStream("tri", 4, 3, lastIndices, {{lastElements, lastVertices}});
  seeds.push_back(writePackBlocks({main, last.bytes()}));
  return seeds;
}
