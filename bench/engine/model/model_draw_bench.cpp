// Draw-command building: one frame of 500 models of 20 primitives each,
// queued by Model::draw through ModelDraw into the render layers (the mesh
// command with its per-primitive flags, its depth pre-pass copy, the shadow
// command with its boxes), then the frame's swap (ModelDraw and the layer
// lists). Beside a floor, not a peer: a loop that, per model, copies the
// world matrix, writes the same per-primitive flag bytes and boxes into one
// array and appends three (item, key) entries to a vector, the bare
// bookkeeping of the same frame without the commands, the layers' sorted
// insertion or the swap, so less work than any builder of those commands
// does. Both report models per second; ModelDrawRatio gives ours / floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/model/material_binding.h"
#include "engine/model/model.h"
#include "engine/model/model_draw.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/shadow_vertex_buffer.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/window/desktop.h"
#include "tests/support/gpu_resource_placement.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace {

namespace d3d = platform::d3d11;
using namespace ovn::test;

constexpr std::uint32_t kModels = 500;
constexpr std::uint32_t kPrimitives = 20;

// One scene graph of 20 triangles shared by every model, the renderer's
// layers (without screens) and ModelDraw with the application's buffer.
struct DrawScene {
  DrawScene() {
    platform::window::resetDesktop();
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    ovn::RenderManager::create();
    render = ovn::RenderManager::getInstance();
    render->getLayerManager()->setup(1 << 20);
    ovn::ModelDraw::create(false);
    draw = ovn::ModelDraw::getInstance();
    draw->initCommandBuffer(0x7E8000);

    static constexpr d3d::SignatureDecl kInputs[] = {d3d::parameter("POSITION", 0, 0)};
    static constexpr d3d::SignatureDecl kOutputs[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
    GpuResourceWriter g;
    const std::uint32_t code = g.shaderCode(
        "VXSH", "vs_code", d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, 1, kInputs, kOutputs)));
    g.shaderBinding("VXSB", "vs", code, kGpuNoOffset, kGpuNoOffset);
    const std::uint32_t elements = g.elementList({{0, 0, 12, 6}});
    const std::vector<std::uint8_t> vertices(36, 0);
    const std::vector<std::uint8_t> indices = {0, 0, 1, 0, 2, 0};
    g.vertexStream("tri", 4, 3, g.indexBuffer(indices, 57), {{elements, g.vertexBuffer(vertices, 3, 12)}});
    SceneStreamWriter s;
    s.passState({0, 1, 0, 0, kNoString, 0, 1, 1});
    s.effect(s.str("e"), s.str("e.fx"), kNoString, {kNoString, kNoString, 0, s.str("vs"), kNoString, kNoString});
    s.material(s.str("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    std::vector<std::vector<std::uint32_t>> primitives;
    for (std::uint32_t p = 0; p < kPrimitives; ++p)
      primitives.push_back({s.str("part" + std::to_string(p)), kNoString, 0, s.str("tri"), 0, 0});
    s.variation(s.str("main"), primitives);
    block = g.bytes();
    stream = s.bytes();
    placed = new PlacedGpuResources(block);
    placed->bind(table);
    tables[0] = &table;
    const std::uint64_t size = ovn::SceneGraph::computeSize(stream.data(), stream.size());
    graphMemory = std::aligned_alloc(16, size);
    graph = ovn::SceneGraph::build(graphMemory, size, stream.data(), stream.size());
    if (!graph) return;
    ovn::bindMaterials(*graph, ovn::GpuResourceSearchList(tables, 1));
    for (std::uint32_t p = 0; p < kPrimitives; ++p) ovn::createPrimitiveShaderSets(graph->variations[0].primitives[p]);
    ovn::createShadowVertexBuffers(*graph);
    for (std::uint32_t m = 0; m < kModels; ++m) {
      models.push_back(std::make_unique<ovn::Model>());
      ovn::Model& model = *models.back();
      model.sceneGraph_ = graph;
      model.buildVisibilitySwitches();
      model.scanShadowNames();
      model.setupState_ = 3;
      model.drawShadow_ = true;
      model.alwaysInView_ = true;
      model.worldMatrix_.row[3] = ovn::math::Vector4{static_cast<float>(m), 0.0f, -10.0f, 1.0f};
    }
  }

  bool ready() const { return graph && draw && draw->capacity() > 0 && models.size() == kModels; }

  // One frame: every model queued, then the swap step's rotations.
  void frame() {
    for (std::uint32_t m = 0; m < kModels; ++m) models[m]->draw(static_cast<float>(m));
    render->swapFrame();
    draw->swap();
  }

  ovn::RenderManager* render = nullptr;
  ovn::ModelDraw* draw = nullptr;
  std::vector<std::uint8_t> block, stream;
  PlacedGpuResources* placed = nullptr;
  ovn::GpuResourceTable table;
  const ovn::GpuResourceTable* tables[1] = {};
  void* graphMemory = nullptr;
  ovn::SceneGraph* graph = nullptr;
  std::vector<std::unique_ptr<ovn::Model>> models;
};

// The process keeps the scene (and the device) until it exits.
DrawScene& scene() {
  static DrawScene* made = new DrawScene();
  return *made;
}

// The floor: the bare bookkeeping of the same frame.
struct BookkeepingFloor {
  struct Entry {
    const void* item;
    float key;
  };
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kModels * (64 + kPrimitives * (3 + 32)));
  std::vector<Entry> entries;

  void frame(const DrawScene& s) {
    entries.clear();
    std::uint8_t* out = bytes.data();
    for (std::uint32_t m = 0; m < kModels; ++m) {
      const ovn::Model& model = *s.models[m];
      std::memcpy(out, &model.worldMatrix_, 64);
      out += 64;
      for (std::uint32_t p = 0; p < kPrimitives; ++p) {
        out[0] = model.isPrimitiveShown(p);
        out[1] = 1;
        out[2] = model.isPrimitiveShown(p) && model.isPrimitiveShownInShadow(p);
        ovn::math::AlignedBox box;
        model.primitiveAabb(p, box);
        std::memcpy(out + 3, &box, 32);
        out += 35;
      }
      const float key = static_cast<float>(m);
      entries.push_back({&model, key});
      entries.push_back({&model, key + 1.0f});
      entries.push_back({&model, key});
    }
    benchmark::DoNotOptimize(entries.data());
    benchmark::ClobberMemory();
  }
};

void BM_ModelDrawFrame(benchmark::State& state) {
  DrawScene& s = scene();
  if (!s.ready()) {
    state.SkipWithError("scene not built");
    return;
  }
  for (auto _ : state) s.frame();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kModels);
}

void BM_BookkeepingFloorFrame(benchmark::State& state) {
  DrawScene& s = scene();
  BookkeepingFloor floor;
  for (auto _ : state) floor.frame(s);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kModels);
}

void ModelDrawRatio(benchmark::State& state) {
  DrawScene& s = scene();
  if (!s.ready()) {
    state.SkipWithError("scene not built");
    return;
  }
  BookkeepingFloor floor;
  double ours = 0, bare = 0;
  for (auto _ : state) {
    ours += ovn::bench::seconds([&] { s.frame(); });
    bare += ovn::bench::seconds([&] { floor.frame(s); });
  }
  state.counters["ours/floor"] = ours / bare;
}

BENCHMARK(BM_ModelDrawFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BookkeepingFloorFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModelDrawRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
