// Scene-graph chunk streams from raw bytes: the size pass, then the build
// on an exact-size copy of the stream into a block of exactly the computed
// size (the address sanitizer catches a read past the stream or a write
// past the block). Every record the graph hands out must lie in the block
// and every name must end inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/model/scene_graph.h"
#include "fuzz/check.h"
#include "tests/support/exact_buffer.h"

namespace {

using ovn::fuzz::require;

// Larger graphs are not built: a strings count word alone can ask for
// gigabytes, and building them only repeats the same placement.
constexpr std::uint64_t kMaxGraph = std::uint64_t{16} << 20;

ovn::fuzz::BuiltBlock gBlock;

template <class T>
void array(const T* records, std::uint64_t count) {
  require(records || count == 0);
  if (records) gBlock.inside(records, count * sizeof(T));
}

void checkEffect(const ovn::ShaderEffect* e) {
  if (!e) return;
  gBlock.inside(e, sizeof(*e));
  for (const char* text : {e->name, e->fileName, e->thirdName, e->passName0, e->passName1, e->vertexBindingName,
                           e->pixelBindingName, e->renderStateName}) {
    gBlock.name(text);
  }
  gBlock.inside(e->passState, sizeof(ovn::PassState));
}

void checkMaterial(const ovn::Material* m) {
  if (!m) return;
  gBlock.inside(m, sizeof(*m));
  gBlock.name(m->name);
  gBlock.name(m->secondName);
  checkEffect(m->effect);
  for (const ovn::ConstantSet* set : {m->vertexConstants, m->pixelConstants}) {
    if (!set) continue;
    gBlock.inside(set, sizeof(*set));
    array(set->values, set->count);
    for (std::uint64_t i = 0; i < set->count; ++i) {
      gBlock.name(set->values[i].name);
      gBlock.name(set->values[i].valueName);
    }
  }
  for (const ovn::SamplerSet* set : {m->vertexSamplers, m->pixelSamplers}) {
    if (!set) continue;
    gBlock.inside(set, sizeof(*set));
    array(set->values, set->count);
    for (std::uint64_t i = 0; i < set->count; ++i) {
      gBlock.name(set->values[i].uniformName);
      gBlock.name(set->values[i].textureName);
      gBlock.name(set->values[i].samplerStateName);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::test::ExactBuffer stream(std::vector<std::uint8_t>(data, data + size));
  const std::uint64_t bytes = ovn::SceneGraph::computeSize(stream.data(), stream.size());
  require(bytes >= sizeof(ovn::SceneGraph) && bytes % 16 == 0);
  if (bytes > kMaxGraph) return 0;
  void* memory = std::aligned_alloc(16, bytes);
  if (!memory) return 0;
  const ovn::SceneGraph* graph = ovn::SceneGraph::build(memory, bytes, stream.data(), stream.size());
  require(graph == memory);
  gBlock.set(memory, bytes);
  gBlock.name(graph->name);
  gBlock.name(graph->secondName);
  if (const ovn::BoneTable* bones = graph->boneTable) {
    gBlock.inside(bones, sizeof(*bones));
    gBlock.name(bones->name);
    array(bones->bones, bones->boneCount);
    array(bones->matrices, bones->matrixCount);
    for (std::uint64_t i = 0; i < bones->boneCount; ++i) {
      gBlock.name(bones->bones[i].name);
      gBlock.inside(bones->bones[i].matrix, sizeof(ovn::BoneMatrix));
    }
  }
  array(graph->variations, graph->variationCount);
  for (std::uint64_t v = 0; v < graph->variationCount; ++v) {
    const ovn::Variation& variation = graph->variations[v];
    gBlock.name(variation.name);
    array(variation.primitives, variation.primitiveCount);
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
      const ovn::Primitive& primitive = variation.primitives[p];
      gBlock.name(primitive.name);
      gBlock.name(primitive.secondName);
      gBlock.name(primitive.vertexStreamName);
      require(primitive.resources.empty());
      checkMaterial(primitive.material);
    }
  }
  std::free(memory);
  return 0;
}
