// Switching draw execution on and reading what the rasteriser reports.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/raster.h"

namespace platform::d3d11 {
namespace {

// Holds the switches that decide whether draws execute, and hands out the rasteriser's results.
// Process-wide defaults sit in two atomics that an ExecutionScope swaps and restores, while each
// device carries its own flag and thread count. A device's rasteriser is made lazily, by its first
// draw or first request for the pool, and statistics and notices are then read from it under the
// context lock.
std::atomic<bool> gExecute{false};
std::atomic<std::uint32_t> gThreads{0};

// The default pool: OVN_RASTER_THREADS (1 to 8) when set, else four; never
// more than the hardware's threads.
std::uint32_t resolveThreads(std::uint32_t threads) {
  // An explicit count bypasses both the environment and the hardware limit: 100 gives 64, and 12
  // stays 12 on a four-thread processor.
  if (threads != 0) return std::min(threads, 64u);
  // hardware_concurrency may return 0 when the count is unknown; raising it to 1 keeps the result
  // from being 0.
  const std::uint32_t hardware = std::max(std::thread::hardware_concurrency(), 1u);
  std::uint32_t wanted = 4;
  if (const char* text = std::getenv("OVN_RASTER_THREADS"); text != nullptr) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be a number in range, so "6" is taken while "6x", "" and "12" leave
    // four.
    if (end != text && *end == '\0' && value >= 1 && value <= 8) wanted = static_cast<std::uint32_t>(value);
  }
  return std::min(hardware, wanted);
}

}  // namespace

namespace impl {

bool defaultExecution(std::uint32_t* threads) {
  *threads = gThreads.load(std::memory_order_relaxed);
  return gExecute.load(std::memory_order_relaxed);
}

std::uint64_t DeviceImpl::runDraw(const PipelineState& state, const DrawArgs& args, bool passedRead) {
  // The thread count is read only here and in executionPool, when the rasteriser is made; a later
  // setExecution does not resize an existing pool.
  if (!rasterizer) rasterizer = std::make_unique<Rasterizer>(resolveThreads(executeThreads.load(std::memory_order_relaxed)));
  // Set before the draw, which may be held back when nobody reads its passed samples.
  rasterizer->passedRead = passedRead;
  rasterizer->draw(state, args);
  return rasterizer->lastPassed;
}

RasterPool* DeviceImpl::executionPool() {
  if (!execute.load(std::memory_order_relaxed)) return nullptr;
  if (!rasterizer) rasterizer = std::make_unique<Rasterizer>(resolveThreads(executeThreads.load(std::memory_order_relaxed)));
  return &rasterizer->pool();
}

}  // namespace impl

void setExecution(Device* device, bool on, std::uint32_t threads) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return;
  d->executeThreads.store(threads, std::memory_order_relaxed);
  d->execute.store(on, std::memory_order_relaxed);
}

void setKeptTarget(Resource* resource, bool kept) {
  if (resource == nullptr) return;
  impl::ResourceCore* core = impl::coreOf(resource);
  if (core == nullptr || core->dimension == kResourceDimensionBuffer || core->dimension == kResourceDimensionUnknown) return;
  core->keptTarget.store(kept, std::memory_order_relaxed);
}

void drawFrameWhole(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  // Only ever switches execution on, and leaves the thread count alone.
  if (d == nullptr || !d->chosenFrames.load(std::memory_order_relaxed)) return;
  d->execute.store(true, std::memory_order_relaxed);
}

bool executionEnabled(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  return d != nullptr && d->execute.load(std::memory_order_relaxed);
}

// Scopes must end in reverse order of creation, since each puts back the values it found.
ExecutionScope::ExecutionScope(std::uint32_t threads)
    : previousOn_(gExecute.exchange(true)), previousThreads_(gThreads.exchange(threads)) {}

ExecutionScope::~ExecutionScope() {
  gThreads.store(previousThreads_);
  gExecute.store(previousOn_);
}

RasterStats rasterStats(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return RasterStats{};
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  if (!d->rasterizer) return RasterStats{};
  // Draws still waiting have not added their pixels yet, so they run before the counters are
  // copied.
  d->rasterizer->runHeldDraws();
  return d->rasterizer->currentStats();
}

std::vector<RasterNotice> rasterNotices(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return {};
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  return d->rasterizer ? d->rasterizer->notices : std::vector<RasterNotice>{};
}

}  // namespace platform::d3d11
