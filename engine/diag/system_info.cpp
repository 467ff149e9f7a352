#include "engine/diag/system_info.h"

#include <new>

#include "engine/core/memory.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

std::atomic<SystemInfo*> instance{nullptr};

constexpr float kBytesToMiB = 1.0f / (1024.0f * 1024.0f);

void sample(memory::MemoryAllocator* allocator, SystemInfo::MemoryFigures& figures) {
  if (allocator) {
    figures.total = static_cast<float>(allocator->getTotalSize()) * kBytesToMiB;
    figures.free = static_cast<float>(allocator->getFreeSize()) * kBytesToMiB;
  } else {
    figures.total = 0.0f;
    figures.free = 0.0f;
  }
  const float used = figures.total - figures.free;
  if (used > figures.peakUsed) figures.peakUsed = used;
}

}  // namespace

void SystemInfo::create() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(SystemInfo), "SystemInfo", memory::getCurrentAllocator());
  if (!block) return;
  instance.store(new (block) SystemInfo(), std::memory_order_release);
}

void SystemInfo::destroy() {
  SystemInfo* info = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!info) return;
  info->~SystemInfo();
  memory::release(info);
}

SystemInfo* SystemInfo::getInstance() { return instance.load(std::memory_order_acquire); }

std::uint64_t SystemInfo::clockMicroseconds() {
  const std::int64_t ns = platform::clock::nowNs();
  return ns > 0 ? static_cast<std::uint64_t>(ns / 1000) : 0;
}

void SystemInfo::stampFrameStart() {
  const std::uint64_t now = clockMicroseconds();
  frameStart_.store(now, std::memory_order_relaxed);
  frameInterval_.store(now - previousFrameStart_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  previousFrameStart_.store(clockMicroseconds(), std::memory_order_relaxed);
}

void SystemInfo::stampEnd(const Stamp& start, Stamp& end, Stamp& duration) {
  const std::uint64_t now = clockMicroseconds();
  end.store(now, std::memory_order_relaxed);
  duration.store(now - start.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void SystemInfo::update() {
  const auto seconds = [this](const Stamp& duration) {
    return static_cast<float>(duration.load(std::memory_order_relaxed)) / unitsPerSecond_;
  };
  frameSeconds_ = seconds(frameInterval_);
  workSeconds_ = seconds(workDuration_);
  treeSeconds_ = seconds(treeDuration_);
  renderSeconds_ = seconds(renderDuration_);
  swapSeconds_ = seconds(swapDuration_);
  spareSeconds_ = seconds(spareDuration_);

  const std::uint32_t heapCount = memory::heapCount();
  for (std::int32_t i = 0; i < kHeapCount; ++i) {
    sample(static_cast<std::uint32_t>(i) < heapCount ? memory::getHeap(i) : nullptr, heaps_[i]);
  }
  sample(nullptr, vram_);
  sample(memory::getDefaultAllocator(), defaultAllocator_);
}

}  // namespace ovn
