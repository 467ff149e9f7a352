// Blend-shape mixing throughput: mixBlendShapes of a 20,000-vertex base
// (POSITION, NORMAL, TEXCOORD; 32 bytes) with four targets into a slot of
// its BlendVertexBuffer on the graphics device stand-in (map, copy, mix,
// renormalise, unmap), against a plain scalar loop doing the same
// arithmetic over the same vertex bytes into a CPU array. Both report
// vertices per second; BlendMixRatio gives ours / plain.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/model/blend_shape_mixing.h"
#include "engine/model/gpu_resource_table.h"
#include "engine/model/material_binding.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/shader_manager.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/window/desktop.h"
#include "tests/support/gpu_resource_placement.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace {

namespace d3d = platform::d3d11;
using namespace ovn::test;

// Vertices per shape. Each holds 8 floats, so a shape is 20,000 * 32 = 640,000 bytes, and a mixed
// result needs a float array of kVertices * 8.
constexpr std::uint32_t kVertices = 20000;
constexpr std::uint32_t kTargets = 4;
// Must stay equal to 8 floats: shapeVertices writes that many per vertex and mixPlain steps by v *
// 8.
constexpr std::uint32_t kStride = 32;
// Entry t weighs target t, which is shape t + 1. The values are exact in binary floating point.
constexpr float kWeights[kTargets] = {0.25f, 0.5f, 0.125f, 0.0625f};

std::vector<std::uint8_t> shapeVertices(std::uint32_t shape) {
  std::vector<float> floats;
  floats.reserve(kVertices * 8);
  for (std::uint32_t v = 0; v < kVertices; ++v) {
    const float a = static_cast<float>(v) * 0.001f + static_cast<float>(shape);
    // Three floats of position, three of normal, two of texcoord. The normal's squared length is 1
    // + 0.25 = 1.25, so it is not unit length and renormalising always has work to do. Adding the
    // shape number to a makes every target differ from the base.
    floats.insert(floats.end(), {std::sin(a), std::cos(a), a, std::cos(a), std::sin(a), 0.5f, a, 1.0f - a});
  }
  std::vector<std::uint8_t> bytes(floats.size() * 4);
  std::memcpy(bytes.data(), floats.data(), bytes.size());
  return bytes;
}

// The base and its targets as one bound model, on a started device.
struct MixScene {
  MixScene() {
    platform::window::resetDesktop();
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    ovn::ShaderManager::create();
    context = new ovn::RenderContext(ovn::GraphicsContext::getInstance()->getImmediateContext(), nullptr);

    static constexpr d3d::SignatureDecl kInputs[] = {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1),
                                                     d3d::parameter("TEXCOORD", 0, 2)};
    static constexpr d3d::SignatureDecl kOutputs[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
    GpuResourceWriter g;
    const std::uint32_t code = g.shaderCode(
        "VXSH", "vs_code", d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, 1, kInputs, kOutputs)));
    g.shaderBinding("VXSB", "vs", code, kGpuNoOffset, kGpuNoOffset);
    // The three elements start at 0, 12 and 24 and take 12 + 12 + 8 bytes, which fills kStride.
    const std::uint32_t elements = g.elementList({{0, 0, 12, 6}, {12, 0, 12, 6}, {24, 0, 8, 16}});
    SceneStreamWriter s;
    s.effect(s.str("e"), s.str("e.fx"), kNoString, {kNoString, kNoString, 0, s.str("vs"), kNoString, kNoString});
    s.material(s.str("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    std::vector<std::vector<std::uint32_t>> primitives;
    // Runs to kTargets inclusive: shape 0 is the base and shapes 1 to 4 are the targets, so five
    // streams and five primitives are made. The stream and its primitive are given the same name.
    for (std::uint32_t shape = 0; shape <= kTargets; ++shape) {
      const std::string name = "shape" + std::to_string(shape);
      // The bytes are also kept here, so that mixPlain reads the same input as the vertex buffers
      // were written from.
      vertices.push_back(shapeVertices(shape));
      const std::uint32_t vb = g.vertexBuffer(vertices.back(), kVertices, kStride);
      g.vertexStream(name.c_str(), 4, 0, kGpuNoOffset, {{elements, vb}});
      primitives.push_back({s.str(name), kNoString, 0, s.str(name), 0, 0});
    }
    s.variation(s.str("main"), primitives);
    block = g.bytes();
    stream = s.bytes();
    placed = new PlacedGpuResources(block);
    placed->bind(table);
    // The search list handed to bindMaterials reads this array, so the entry is set first.
    tables[0] = &table;
    graphMemory = std::aligned_alloc(16, ovn::SceneGraph::computeSize(stream.data(), stream.size()));
    graph = ovn::SceneGraph::build(graphMemory, ovn::SceneGraph::computeSize(stream.data(), stream.size()),
                                   stream.data(), stream.size());
    ovn::bindMaterials(*graph, ovn::GpuResourceSearchList(tables, 1));
    for (std::uint32_t p = 0; p <= kTargets; ++p) ovn::createPrimitiveShaderSets(graph->variations[0].primitives[p]);
    blend.create(graph->variations[0].primitives[0]);
    // Skips primitive 0, the base, which keeps targets[t] in step with kWeights[t] and with
    // shapes[t + 1] in mixPlain.
    for (std::uint32_t t = 0; t < kTargets; ++t) targets[t] = &graph->variations[0].primitives[t + 1];
  }

  // The graph test comes first because the last term dereferences graph.
  bool ready() const {
    return graph && blend.isComplete() &&
           ovn::vertexShaderOf(graph->variations[0].primitives[0].material->effect->vertexCode);
  }

  std::vector<std::vector<std::uint8_t>> vertices;
  std::vector<std::uint8_t> block, stream;
  PlacedGpuResources* placed = nullptr;
  ovn::GpuResourceTable table;
  const ovn::GpuResourceTable* tables[1] = {};
  void* graphMemory = nullptr;
  ovn::SceneGraph* graph = nullptr;
  ovn::BlendVertexBuffer blend;
  const ovn::Primitive* targets[kTargets] = {};
  ovn::RenderContext* context = nullptr;
};

// The process keeps the scene (and the device) until it exits.
MixScene& scene() {
  // Built on the first call and shared by later benchmarks. Each one calls scene() before its
  // loop, so the set-up is not timed.
  static MixScene* made = new MixScene();
  return *made;
}

void mixOurs(MixScene& s) {
  ovn::mixBlendShapes(s.blend, *s.context, s.graph->variations[0].primitives[0], s.targets, kWeights, kTargets);
}

// The same arithmetic as plain loops over the same bytes.
void mixPlain(const std::vector<std::vector<std::uint8_t>>& shapes, std::vector<float>& out) {
  // Starts again from the base on every call, so repeated calls do not accumulate. The texcoords
  // keep these copied values. out must hold at least as many bytes as shape 0.
  std::memcpy(out.data(), shapes[0].data(), shapes[0].size());
  const auto* base = reinterpret_cast<const float*>(shapes[0].data());
  for (std::uint32_t t = 0; t < kTargets; ++t) {
    const auto* target = reinterpret_cast<const float*>(shapes[t + 1].data());
    for (std::uint32_t v = 0; v < kVertices; ++v) {
      // Floats 0 to 5 are position and normal. The difference is taken from the base, not from the
      // running sum, so each target adds its own share. For vertex 0 the position's z is 0 in the
      // base and 1, 2, 3, 4 in the targets: 0.25 + 1 + 0.375 + 0.25 = 1.875.
      for (std::uint32_t k = 0; k < 6; ++k) out[v * 8 + k] += (target[v * 8 + k] - base[v * 8 + k]) * kWeights[t];
    }
  }
  for (std::uint32_t v = 0; v < kVertices; ++v) {
    float* n = &out[v * 8 + 3];
    const float s = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // A normal that mixes to zero is left as it is, which avoids dividing by zero.
    if (s > 0.0f) {
      const float e = 1.0f / std::sqrt(s);
      n[0] *= e;
      n[1] *= e;
      n[2] *= e;
    }
  }
}

void BM_MixBlendShapes(benchmark::State& state) {
  MixScene& s = scene();
  if (!s.ready()) {
    state.SkipWithError("scene not built");
    return;
  }
  for (auto _ : state) mixOurs(s);
  // A vertex counts once per mix, not once per target.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kVertices);
}

void BM_MixPlainLoop(benchmark::State& state) {
  MixScene& s = scene();
  // Allocated before the loop, so only the mixing is timed.
  std::vector<float> out(kVertices * 8);
  for (auto _ : state) {
    mixPlain(s.vertices, out);
    // Makes the compiler treat memory as read here, so that the stores into out are not optimised
    // away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kVertices);
}

void BlendMixRatio(benchmark::State& state) {
  MixScene& s = scene();
  if (!s.ready()) {
    state.SkipWithError("scene not built");
    return;
  }
  std::vector<float> out(kVertices * 8);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    // Both sides run in every iteration, so a change in machine speed during the run falls on
    // both.
    ours += ovn::bench::seconds([&] { mixOurs(s); });
    plain += ovn::bench::seconds([&] {
      mixPlain(s.vertices, out);
      benchmark::ClobberMemory();
    });
  }
  // A ratio of summed times, not a mean of ratios; above 1 means mixBlendShapes took longer than
  // the plain loop.
  state.counters["ours/plain"] = ours / plain;
}

BENCHMARK(BM_MixBlendShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixPlainLoop)->Unit(benchmark::kMicrosecond);
// The time shown for this one covers both sides together; the counter holds the comparison.
BENCHMARK(BlendMixRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
