// The graphics device stand-in's per-call cost, side by side with an empty
// call through the same interface (DeviceContext::flush, which does
// nothing): a draw with typical state with recording off and with full
// recording, the renderer's usual map-and-draw, a deferred discard map of a
// large ring beside a small one, four threads recording
// deferred contexts of 5,000 draws each executed in order, and a long run of
// 100,000 frames at 1920 x 1080 with its resident memory growth, and the
// raster pool's runs of a few tasks.
//
// Each benchmark reports "x_empty_call": its time per call over the empty
// call's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/ratio_clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster_impl.h"
#include "tests/support/d3d11_scene.h"

namespace {

namespace d3d = platform::d3d11;
using Clock = std::chrono::steady_clock;
using ovn::test::residentBytes;

// A device with the typical scene bound on its immediate context.
struct Bench {
  explicit Bench(d3d::RecordLevel level, std::uint32_t width = 256, std::uint32_t height = 256) {
    d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device, nullptr, &immediate);
    d3d::setRecordLevel(device, level);
    ready = scene.create(device, immediate, width, height);
    if (!ready) return;
    scene.bind(immediate);
    if (level == d3d::RecordLevel::Full) {
      // Measure the steady state of a long recording: the log has reached
      // its budget once and reuses its memory from then on (first touches
      // of fresh pages are a one-time cost, and a costly one on some hosts).
      d3d::setLogBudget(device, 4u << 20);
      while (d3d::drawLogStats(immediate).dropped == 0) immediate->drawIndexed(6, 0, 0);
    }
  }
  ~Bench() {
    scene.release();
    immediate->clearState();
    immediate->release();
    device->release();
  }
  d3d::Device* device = nullptr;
  d3d::DeviceContext* immediate = nullptr;
  ovn::test::TypicalScene scene;
  bool ready = false;
};

double emptyCallNs(d3d::DeviceContext* context) {
  constexpr int kCalls = 10'000'000;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCalls; ++i) {
    context->flush();
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
}

// Runs body once per iteration and reports its time per call against the
// empty call.
template <class Body>
void timed(benchmark::State& state, d3d::DeviceContext* context, std::uint64_t callsPerIteration, Body body) {
  const Clock::time_point start = Clock::now();
  for (auto _ : state) body();
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  const double perCall = ns / static_cast<double>(state.iterations() * callsPerIteration);
  state.counters["ns_per_call"] = perCall;
  state.counters["x_empty_call"] = perCall / emptyCallNs(context);
}

void BM_EmptyCall(benchmark::State& state) {
  Bench bench(d3d::RecordLevel::Off);
  timed(state, bench.immediate, 1, [&] {
    bench.immediate->flush();
    benchmark::ClobberMemory();
  });
}

void BM_Draw(benchmark::State& state) {
  Bench bench(static_cast<d3d::RecordLevel>(state.range(0)));
  if (!bench.ready) {
    state.SkipWithError("scene not made");
    return;
  }
  timed(state, bench.immediate, 1, [&] { bench.immediate->drawIndexed(6, 0, 0); });
}

// The renderer's usual draw: new constants through a discard map, then the
// draw.
void BM_MapAndDraw(benchmark::State& state) {
  Bench bench(static_cast<d3d::RecordLevel>(state.range(0)));
  if (!bench.ready) {
    state.SkipWithError("scene not made");
    return;
  }
  std::uint32_t i = 0;
  timed(state, bench.immediate, 1, [&] { bench.scene.draw(bench.immediate, i++); });
}

// Four layer threads each record 5,000 typical draws into their deferred
// context; the lists run in order on the immediate context.
void BM_FourThreadsRecordingDeferred(benchmark::State& state) {
  constexpr int kThreads = 4;
  constexpr std::uint32_t kDraws = 5000;
  Bench bench(d3d::RecordLevel::Off);
  if (!bench.ready) {
    state.SkipWithError("scene not made");
    return;
  }
  std::vector<d3d::DeviceContext*> deferred(kThreads, nullptr);
  for (d3d::DeviceContext*& context : deferred) bench.device->createDeferredContext(0, &context);
  std::vector<d3d::CommandList*> lists(kThreads, nullptr);
  timed(state, bench.immediate, kThreads * kDraws, [&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        bench.scene.bind(deferred[t]);
        for (std::uint32_t i = 0; i < kDraws; ++i) bench.scene.draw(deferred[t], i);
        deferred[t]->finishCommandList(false, &lists[t]);
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (d3d::CommandList*& list : lists) {
      bench.immediate->executeCommandList(list, false);
      d3d::releaseAndNull(list);
    }
  });
  for (d3d::DeviceContext* context : deferred) context->release();
}

// A deferred context's discard map of a 16 MiB dynamic ring whose caller
// writes 1 KiB (the draw helper's vertex ring), recorded, finished and run,
// side by side with the same over a ring of 1 KiB: a discard costs the
// bytes written, not the buffer's size, when the ratio stays near 1. CPU
// time of the calling thread, the only one working.
void BM_DeferredDiscardOfALargeRing(benchmark::State& state) {
  constexpr std::uint32_t kWritten = 1024;
  Bench bench(d3d::RecordLevel::Off);
  d3d::DeviceContext* deferred = nullptr;
  bench.device->createDeferredContext(0, &deferred);
  d3d::Buffer* rings[2] = {};
  const std::uint32_t sizes[2] = {16u << 20, kWritten};
  for (int i = 0; i < 2; ++i) {
    d3d::BufferDesc desc;
    desc.byteWidth = sizes[i];
    desc.usage = d3d::kUsageDynamic;
    desc.bindFlags = d3d::kBindVertexBuffer;
    desc.cpuAccessFlags = d3d::kCpuAccessWrite;
    bench.device->createBuffer(desc, nullptr, &rings[i]);
  }
  std::vector<std::uint8_t> vertices(kWritten, 0x5A);
  auto frame = [&](d3d::Buffer* ring) {
    d3d::MappedSubresource mapped;
    if (deferred->map(ring, 0, d3d::kMapWriteDiscard, 0, &mapped) == d3d::kOk) {
      std::memcpy(mapped.data, vertices.data(), kWritten);
      deferred->unmap(ring, 0);
    }
    d3d::CommandList* list = nullptr;
    deferred->finishCommandList(false, &list);
    bench.immediate->executeCommandList(list, false);
    d3d::releaseAndNull(list);
  };
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) seconds[i] += ovn::bench::perCall(20, [&] { frame(rings[i]); });
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["16 MiB ring us"] = seconds[0] * 1e6 / iterations;
  state.counters["1 KiB ring us"] = seconds[1] * 1e6 / iterations;
  state.counters["16 MiB/1 KiB"] = seconds[0] / seconds[1];
  for (d3d::Buffer* ring : rings) d3d::releaseAndNull(ring);
  deferred->release();
}

// Busy for d on the calling thread.
void spinFor(std::chrono::nanoseconds d) {
  const auto until = Clock::now() + d;
  while (Clock::now() < until) {
  }
}

// A raster pool's run of a few tasks of 10 us each, as a small draw shares
// its tiles: between runs the caller works alone for 100 us (a draw's
// set-up), so the workers have gone to sleep when the run wakes them. The
// time is the caller's wall for the run alone; "tail_us" is what it spends
// past its own share of the tasks' work; the CPU time is every thread's,
// the caller's 100 us alone included.
void BM_PoolRunOfFewTasks(benchmark::State& state) {
  const auto tasks = static_cast<std::uint32_t>(state.range(0));
  constexpr auto kTask = std::chrono::microseconds(10);
  platform::d3d11::impl::RasterPool pool(4);
  const auto task = [&](std::uint32_t, std::uint32_t) { spinFor(kTask); };
  double total = 0;
  for (auto _ : state) {
    spinFor(std::chrono::microseconds(100));
    const auto start = Clock::now();
    pool.run(tasks, task);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  // The caller's share when every asked thread takes part at once.
  const double share = std::chrono::duration<double>(kTask).count() * ((tasks + 3) / 4);
  state.counters["tail_us"] = (total / static_cast<double>(state.iterations()) - share) * 1e6;
}

// 100,000 frames at 1920 x 1080 (clear, 50 draws, present) with recording
// off; "growth_MiB" is the resident memory added from frame 1,000 on.
void BM_LongRun100000Frames(benchmark::State& state) {
  constexpr std::uint32_t kFrames = 100000;
  for (auto _ : state) {
    Bench bench(d3d::RecordLevel::Off, 1920, 1080);
    if (!bench.ready) {
      state.SkipWithError("scene not made");
      return;
    }
    std::uint64_t atFrame1000 = 0;
    for (std::uint32_t frame = 1; frame <= kFrames; ++frame) {
      bench.scene.frame(50);
      if (frame == 1000) atFrame1000 = residentBytes();
    }
    const std::uint64_t atEnd = residentBytes();
    state.counters["growth_MiB"] =
        (static_cast<double>(atEnd) - static_cast<double>(atFrame1000)) / (1024.0 * 1024.0);
    state.counters["resident_MiB"] = static_cast<double>(atEnd) / (1024.0 * 1024.0);
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_EmptyCall);
BENCHMARK(BM_Draw)->Arg(static_cast<int>(d3d::RecordLevel::Off))->Arg(static_cast<int>(d3d::RecordLevel::Full));
BENCHMARK(BM_MapAndDraw)->Arg(static_cast<int>(d3d::RecordLevel::Off))->Arg(static_cast<int>(d3d::RecordLevel::Full));
BENCHMARK(BM_DeferredDiscardOfALargeRing);
BENCHMARK(BM_FourThreadsRecordingDeferred)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolRunOfFewTasks)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->Arg(32)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongRun100000Frames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
