// Model pack load throughput: a generated pack of 200 primitives (each its
// own mesh of 600 vertices and 1,800 indices, one lit material, GPU
// resources, scene conditions and an animation skeleton, about 4.6 MB) loaded
// through LH_Model in all its steps (block table, scene graph, resource
// placement and bind, conditions, skeleton check, joint palette, material
// binding with vertex and index buffers on the device stand-in, the shader
// pack request) and released, against a plain memcpy of the same bytes. Both report bytes per
// second; PackLoadRatio gives load time / copy time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/model/model_pack.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/resource/shader_manager.h"
#include "platform/file/file.h"
#include "platform/window/desktop.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace {

using namespace ovn::test;

// A complete model pack is generated in memory, registered as the file bench.mdl and loaded
// repeatedly through the loader. Scene holds the pack and the singletons for the whole process,
// and scene() must have run before loadOnce(), which takes the loader instance for granted.
// loadOnce() covers one load and its release, copyOnce() the plain copy; the benchmarks time them
// separately or, in PackLoadRatio, in turn. Mesh data dominates the size: 200 * (600 * 32 + 1800 *
// 2) = 4.56 MB.
constexpr std::uint32_t kPrimitives = 200;
constexpr std::uint32_t kVertices = 600;
constexpr std::uint32_t kStride = 32;
constexpr std::uint32_t kIndices = 1800;

std::vector<std::uint8_t> makePack() {
  SceneStreamWriter s;
  const auto str = [&s](const std::string& text) { return s.str(text); };
  s.names(str("bench"), kNoString);
  s.passState({0, 1, 0, 1, str("Normal"), 0, 1, 1});
  s.effect(str("lit"), str("lit.fx"), kNoString, {kNoString, kNoString, 0, str("vs"), str("ps"), kNoString});
  s.material(str("skin"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
  GpuResourceWriter g;
  const std::vector<std::uint8_t> code(64, 0x5A);
  g.shaderBinding("VXSB", "vs", g.shaderCode("VXSH", "vs_code", code), kGpuNoOffset, kGpuNoOffset);
  g.shaderBinding("PXSB", "ps", g.shaderCode("PXSH", "ps_code", code), kGpuNoOffset, kGpuNoOffset);
  const std::uint32_t list = g.elementList({{0, 0, 12, 6}, {12, 0, 12, 6}, {24, 0, 8, 16}});
  std::vector<std::uint8_t> indices(kIndices * 2);
  for (std::uint32_t i = 0; i < kIndices; ++i) {
    // Indices reach 599, which needs two bytes, so the whole 16-bit value is copied; i = 1799
    // gives 1799 % 600 = 599.
    const std::uint16_t index = static_cast<std::uint16_t>(i % kVertices);
    std::memcpy(indices.data() + 2 * i, &index, 2);
  }
  std::vector<std::vector<std::uint32_t>> primitives;
  // This writer keeps its own strings, so names used in the conditions must come from
  // conditions.str and not from the str helper, which adds to s.
  SceneStreamWriter conditions;
  conditions.openNode(kNoNode, kNoNode, conditions.str("root"));
  conditions.body.open("INST").open("MESC").words({0, conditions.str("main")});
  for (std::uint32_t p = 0; p < kPrimitives; ++p) {
    const std::string name = "mesh" + std::to_string(p);
    // Every byte of a mesh is its primitive number, so no two meshes have equal vertices; 199, the
    // highest, still fits a byte.
    std::vector<std::uint8_t> vertices(kVertices * kStride, static_cast<std::uint8_t>(p));
    const std::uint32_t vb = g.vertexBuffer(vertices, kVertices, kStride);
    const std::uint32_t ib = g.indexBuffer(indices, 57);
    g.vertexStream(name.c_str(), 4, kIndices, ib, {{list, vb}});
    primitives.push_back({str(name), kNoString, 0, str(name), 0, 0});
    conditions.body.chunk("CLUS", {0, conditions.str(name), p});
  }
  // Closes MESC, INST and the node, in that order; the CLUS chunks have to be written before this.
  conditions.body.close().close().close();
  s.variation(str("main"), primitives);
  AnimationSkeletonSpec skeleton;
  skeleton.defaultPose.resize(64);
  // The pairs form a single chain: 5 is paired with 4, 4 with 3. Entry 0 has no predecessor and
  // takes 0x4000, as 0 - 1 would wrap to 65535.
  for (std::uint16_t j = 0; j < 64; ++j) skeleton.pairs.push_back({j, static_cast<std::uint16_t>(j ? j - 1 : 0x4000)});
  // The blocks are told apart by position here, so their order must stay: scene graph, GPU
  // resources, conditions, the 256-byte block, skeleton.
  return writePackBlocks({s.bytes(), g.bytes(), conditions.bytes(), std::vector<std::uint8_t>(256, 1),
                          writeAnimationSkeleton(skeleton)});
}

// The device, loader and pack of the process (kept until it exits).
struct Scene {
  // The pack is built in the initializer list, so its bytes are final before addMemoryFile
  // receives their address.
  Scene() : pack(makePack()) {
    platform::window::resetDesktop();
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    ovn::ShaderManager::create();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    platform::file::addMemoryFile("bench.mdl", pack.data(), pack.size());
  }
  std::vector<std::uint8_t> pack;
};

Scene& scene() {
  // Allocated and never deleted, so the pack bytes outlive every load and no destructor runs at
  // exit.
  static Scene* made = new Scene();
  return *made;
}

bool loadOnce() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  ovn::LH_Model model;
  model.loadShared("bench.mdl", false, false, false);
  // Drives the load by hand until no work is active. The cap of 1000 passes ends a load that never
  // finishes, which then shows as not ready.
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  // The state has to be read before the release gives the model up.
  const bool ready = model.getState() == ovn::LOAD_STATE_READY;
  model.release(true);
  // Collecting after the release clears out the finished load, so the next call does the full work
  // again; both steps count towards the load time.
  loader->collect(true);
  return ready;
}

void copyOnce(std::vector<std::uint8_t>& to) {
  std::memcpy(to.data(), scene().pack.data(), to.size());
  benchmark::ClobberMemory();
}

void BM_ModelPackLoad(benchmark::State& state) {
  Scene& s = scene();
  // An untimed trial load reports a broken pack as an error and keeps first-time costs out of the
  // loop.
  if (!loadOnce()) {
    state.SkipWithError("pack did not load");
    return;
  }
  for (auto _ : state) loadOnce();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.pack.size()));
  state.counters["MB"] = static_cast<double>(s.pack.size()) / 1e6;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> to(scene().pack.size());
  for (auto _ : state) copyOnce(to);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * to.size()));
}

void PackLoadRatio(benchmark::State& state) {
  std::vector<std::uint8_t> to(scene().pack.size());
  double load = 0, copy = 0;
  // Load and copy alternate, so a change in machine speed affects both sums. The result is a ratio
  // of totals: loads of 10 and 14 ms against copies of 1 and 2 ms give 24 / 3 = 8.
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    loadOnce();
    load += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    begin = std::chrono::steady_clock::now();
    copyOnce(to);
    copy += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["load/copy"] = load / copy;
}

BENCHMARK(BM_ModelPackLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(PackLoadRatio)->Unit(benchmark::kMillisecond);

}  // namespace
