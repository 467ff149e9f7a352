// The DrawHelper's batching and its command memory.
//
// - 100,000 drawTexture and drawRect calls a frame, on the main thread
//   alone and on three threads (the main thread first, then the two
//   distribution threads at once on their own slots, as the task tree runs
//   them), against the same quads issued one command per draw
//   (drawTextureMono and drawTriangles, which never batch). A frame ends
//   with the swap step's flush and the memory rotation.
// - Reservations of 16 bytes from one command pool: 4 threads at once
//   against one thread making as many.
// Sides that run threads are timed by the CPU time of all the threads,
// summed (the workers' time counts); the counters name the thread counts.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"

namespace {

using ovn::Draw2DOptions;
using ovn::DrawHelper;
using ovn::LayerManager;
using ovn::RenderManager;

constexpr int kDraws = 100000;

struct Builder {
  Builder() {
    RenderManager::create();
    layers = RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    DrawHelper::create();
    helper = DrawHelper::getInstance();
    helper->init(32 * 1024 * 1024, 32 * 1024 * 1024);
  }
  ~Builder() {
    DrawHelper::destroy();
    RenderManager::destroy();
  }
  void endFrame() {
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }
  LayerManager* layers = nullptr;
  DrawHelper* helper = nullptr;
};

// kind 0: batched drawTexture; 1: batched drawRect; 2: drawTextureMono;
// 3: drawTriangles (two triangles a quad).
void draw(DrawHelper* helper, int kind, int first, int count) {
  const Draw2DOptions options;
  const float uv[6][4] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = first; i < first + count; ++i) {
    const float x = static_cast<float>(i % 1000);
    const float y = static_cast<float>(i / 1000);
    const float key = 1.0f, w = 8.0f, h = 8.0f;
    const std::uint32_t color = 0xFFFFFFFFu;
    switch (kind) {
      case 0:
        helper->drawTexture(x, y, key, w, h, color, nullptr, options, nullptr);
        break;
      case 1:
        helper->drawRect(&x, &y, &key, &w, &h, &color, options, nullptr);
        break;
      case 2:
        helper->drawTextureMono(x, y, key, w, h, 0, 0, 1, 1, color, nullptr, 0, options);
        break;
      default: {
        const float p[6][4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y}, {x, y + h}, {x + w, y + h}};
        const std::uint32_t colors[6] = {color, color, color, color, color, color};
        helper->drawTriangles(p, uv, colors, 6, key, nullptr, 0, options, nullptr);
      }
    }
  }
}

void frame(Builder& b, int kind, int threads) {
  if (threads == 1) {
    draw(b.helper, kind, 0, kDraws);
  } else {
    const int third = kDraws / 3;
    draw(b.helper, kind, 0, third);
    std::thread dist0([&] { draw(b.helper, kind, third, third); });
    std::thread dist1([&] {
      DrawHelper::setThreadSlot(1);
      draw(b.helper, kind, 2 * third, kDraws - 2 * third);
    });
    dist0.join();
    dist1.join();
  }
  b.endFrame();
}

// range(0): 0 drawTexture, 1 drawRect; range(1): threads (1 or 3).
void BM_BatchedAgainstOneCommandPerDraw(benchmark::State& state) {
  Builder b;
  const int kind = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::allThreadsSeconds([&] { frame(b, kind, threads); });
    seconds[1] += ovn::bench::allThreadsSeconds([&] { frame(b, kind + 2, threads); });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["threads"] = threads;
  state.counters["batched CPU ms (summed)"] = seconds[0] * 1000.0 / n;
  state.counters["own command CPU ms (summed)"] = seconds[1] * 1000.0 / n;
  state.counters["batched/own"] = seconds[0] / seconds[1];
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_BatchedAgainstOneCommandPerDraw)
    ->Args({0, 1})
    ->Args({0, 3})
    ->Args({1, 1})
    ->Args({1, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReservationContention(benchmark::State& state) {
  constexpr int kThreads = 4;
  constexpr int kEach = 100000;
  DrawHelper::CommandMemory memory;
  memory.init(kThreads * kEach * 16 + 16, 0);
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::allThreadsSeconds([&] {
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
          for (int i = 0; i < kEach; ++i) benchmark::DoNotOptimize(memory.allocCommand<DrawHelper::ComDrawLine>());
        });
      }
      for (std::thread& t : threads) t.join();
    });
    memory.swap();
    memory.swap();
    memory.swap();
    seconds[1] += ovn::bench::seconds([&] {
      for (int i = 0; i < kThreads * kEach; ++i)
        benchmark::DoNotOptimize(memory.allocCommand<DrawHelper::ComDrawLine>());
    });
    memory.swap();
    memory.swap();
    memory.swap();
  }
  memory.release();
  const auto n = static_cast<double>(state.iterations());
  state.counters["4 threads CPU ms (summed)"] = seconds[0] * 1000.0 / n;
  state.counters["1 thread CPU ms"] = seconds[1] * 1000.0 / n;
  state.counters["4 threads/1 thread CPU"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_ReservationContention)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
