// The frame's layer recording and its command lists.
//
// - Recording 10,000 queued commands over the three bands of layer
//   positions: the scene screen's three layer sub-threads against one
//   unthreaded screen recording the same bands in turn on its own context
//   (both execute their command lists on the immediate context, as a frame
//   does). Both sides record on threads of their screens: each is timed by
//   the CPU time of all the threads, summed. Reports the time of each and
//   their ratio.
// - Queueing 1,280 commands with equal keys into one layer (the sorted
//   insertion of the command lists, the frame buffer's full load) against
//   std::stable_sort of the same 1,280 items by descending key.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>
#include <cstdint>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/irender.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"

namespace {

namespace d3d = platform::d3d11;
using ovn::LayerManager;
using ovn::RenderManager;
using ovn::Screen;

constexpr int kRecordedCommands = 10000;
constexpr int kListCommands = 1280;

// Records a draw of three vertices, as a small draw command does.
class DrawItem final : public ovn::IRender {
public:
  void Render(ovn::RenderContext& context) override {
    context.setPrimitiveTopology(d3d::kTopologyTriangleList);
    context.applyState();
    context.getContext()->draw(3, 0);
  }
};

// The renderer set up as the application does, with a frame of
// kRecordedCommands items spread over layers of all three bands submitted
// and left in place, so each kick records the same frame again.
struct RecordingSetup {
  RecordingSetup() {
    ovn::GraphicsSettings settings;
    settings.renderWidth = 64;
    settings.renderHeight = 36;
    settings.displayWidth = 64;
    settings.displayHeight = 36;
    ovn::GraphicsDevice::create();
    ok = ovn::GraphicsDevice::getInstance()->initialize(settings);
    if (!ok) return;
    RenderManager::create();
    manager = RenderManager::getInstance();
    manager->setup(RenderManager::SetupParams{kRecordedCommands * ovn::kRenderCommandSize}, "", -1);
    items.resize(kRecordedCommands);
    // Band 0: precompute and depth; band 1: 3D object and alpha; band 2:
    // the 2D rows.
    const std::int32_t layers[6] = {0, 7, 11, 13, 27, 30};
    for (int i = 0; i < kRecordedCommands; ++i) {
      manager->getLayerManager()->addCommand(&items[i], layers[i % 6], static_cast<float>(i % 97), 0xFF);
    }
    manager->waitForRenderIdle();
    manager->swapFrame();
    manager->update(0.0f);
    manager->submitFrame();
    // Set up after the swap's placement of the screens' quads, which would
    // hide a third screen in single-screen mode.
    single = new Screen();
    single->setup(64, 36, 64, 36, false, true);
  }
  ~RecordingSetup() {
    if (single) {
      single->shutdown();
      delete single;
    }
    // Hand the submitted frame over as drawn before the manager goes.
    if (manager) manager->Render();
    RenderManager::destroy();
    ovn::GraphicsDevice::destroy();
  }

  bool ok = false;
  RenderManager* manager = nullptr;
  Screen* single = nullptr;
  std::vector<DrawItem> items;
};

void kickAndWait(Screen* screen) {
  screen->kick();
  screen->waitFinished();
}

void BM_RecordLayers(benchmark::State& state) {
  RecordingSetup setup;
  if (!setup.ok) {
    state.SkipWithError("no graphics device");
    return;
  }
  Screen* threaded = setup.manager->getSceneScreen();
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::allThreadsSeconds([&] { kickAndWait(threaded); });
    seconds[1] += ovn::bench::allThreadsSeconds([&] { kickAndWait(setup.single); });
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["3 threads CPU ms (summed)"] = seconds[0] * 1000.0 / iterations;
  state.counters["1 thread CPU ms"] = seconds[1] * 1000.0 / iterations;
  state.counters["3 threads/1 thread CPU"] = seconds[0] / seconds[1];
  state.SetItemsProcessed(state.iterations() * 2 * kRecordedCommands);
}
BENCHMARK(BM_RecordLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

struct SortItem {
  float key;
  ovn::IRender* item;
};

void BM_EqualKeyInserts(benchmark::State& state) {
  LayerManager layers;
  layers.setup(kListCommands * ovn::kRenderCommandSize);
  DrawItem item;
  std::vector<SortItem> sortable(kListCommands);
  for (SortItem& s : sortable) s = SortItem{1.0f, &item};
  std::uint32_t slot = layers.listSlot();
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    slot = (slot + 1) % LayerManager::kFrameSlots;
    layers.rotateFrame(slot);
    seconds[0] += ovn::bench::seconds([&] {
      for (int i = 0; i < kListCommands; ++i) layers.addCommand(&item, LayerManager::k2DObject, 1.0f, 0xFF);
    });
    std::vector<SortItem> copy = sortable;
    seconds[1] += ovn::bench::seconds([&] {
      std::stable_sort(copy.begin(), copy.end(), [](const SortItem& a, const SortItem& b) { return a.key > b.key; });
    });
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(layers.getCommandList(slot, layers.getPosition(LayerManager::k2DObject)));
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["inserts us"] = seconds[0] * 1e6 / iterations;
  state.counters["stable_sort us"] = seconds[1] * 1e6 / iterations;
  state.counters["inserts/stable_sort"] = seconds[0] / seconds[1];
  state.SetItemsProcessed(state.iterations() * kListCommands);
}
BENCHMARK(BM_EqualKeyInserts)->Unit(benchmark::kMicrosecond);

}  // namespace
