// Effect file set-up on raw bytes, in an 8-byte aligned copy as the loader
// holds it: a refused image must be left as it was; a set-up one must hand
// out tables, point lists and names that lie inside the image, and its
// graphs, durations and gradient keys must read without leaving it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/effect/effect_file.h"
#include "engine/effect/effect_graph.h"
#include "engine/effect/grad_buffer.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

void checkGraph(const ovn::fuzz::BuiltBlock& block, const ovn::EFF_GRAPH& graph) {
  block.inside(graph.points(), std::uint64_t{graph.pointCount} * sizeof(ovn::GRAPH_POINT));
  volatile float sink = ovn::effect::readGraph(graph, 0.5f) + ovn::effect::graphTime(graph, 3.0f, 10.0f);
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint64_t> words(size / 8 + 1);
  auto* image = reinterpret_cast<std::uint8_t*>(words.data());
  std::memcpy(image, data, size);
  ovn::EffectData effect;
  if (!ovn::buildEffectData(image, size, effect, "fuzz.eff")) {
    require(std::memcmp(image, data, size) == 0);
    return 0;
  }
  ovn::fuzz::BuiltBlock block;
  block.set(image, size);
  block.inside(effect.images, std::uint64_t{effect.imageCount} * sizeof(ovn::NB_IMAGE));
  block.inside(effect.epms, std::uint64_t{effect.epmCount} * sizeof(ovn::NB_EPM));
  block.inside(effect.curveFlags, 4 * std::uint64_t{effect.epmCount});
  block.inside(effect.graphs, std::uint64_t{effect.epmCount} * sizeof(ovn::EPM_GRAPH_POINT));
  block.inside(effect.epmEnabled, 4 * std::uint64_t{effect.epmCount});
  block.inside(effect.epmExtra, 4 * std::uint64_t{effect.epmCount});
  block.inside(effect.imageSlots, std::uint64_t{effect.imageCount} * sizeof(ovn::EffImageSlot));
  block.inside(effect.nodeOffsets, std::uint64_t{effect.nodeOffsetCount} * sizeof(ovn::NB_NODE_OFFSET));
  block.inside(effect.nodeGraphs, std::uint64_t{effect.nodeGraphCount} * sizeof(ovn::NB_NODE_GRAPH));
  for (std::uint32_t i = 0; i < effect.imageCount; ++i) {
    block.name(effect.images[i].name);
    block.name(effect.images[i].modelName);
  }
  for (std::uint32_t i = 0; i < effect.epmCount; ++i) {
    block.name(effect.epms[i].Name);
    require(effect.epms[i].imageIndex < effect.imageCount);
    require(effect.epmEnabled[i] == 0 || effect.epmEnabled[i] == 1);
    for (const ovn::EFF_GRAPH& graph : effect.graphs[i].graph) checkGraph(block, graph);
    // Without a device no gradient texture exists; the texels still compute.
    if (effect.epms[i].flag1Bit(55)) {
      std::vector<std::uint8_t> texels(effect.gradBuffers[i].byteSize());
      require(texels.size() == 128 || texels.size() == 4096);
      effect.gradBuffers[i].computeTexels(i, effect, texels.data());
    }
  }
  for (std::uint32_t i = 0; i < effect.nodeGraphCount; ++i) {
    for (const ovn::EFF_GRAPH& graph : effect.nodeGraphs[i].graph) checkGraph(block, graph);
  }
  volatile std::uint32_t duration = effect.getDuration(0) + effect.getDuration(7) + effect.durationFrames;
  (void)duration;
  ovn::releaseEffectData(effect);
  return 0;
}
