/*
 * Holds one application-wide record of frame timing and memory use and draws it as a text overlay.
 * Stamps store raw microseconds in relaxed atomics; update reads the finished durations, converts
 * them to seconds and samples memory, and the overlay formats only those converted values. Text
 * therefore shows the state of the last update, not of the moment it is drawn. The record is
 * reached through one atomic pointer, which is null before create and again from the start of
 * destroy.
 */
#include "engine/diag/system_info.h"

#include <unistd.h>

#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/diag/debug_print.h"
#include "engine/diag/profiler.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

std::atomic<SystemInfo*> systemInfoInstance{nullptr};

constexpr float kBytesToMiB = 1.0f / (1024.0f * 1024.0f);

// The peak is built from samples, so a rise and fall between two calls is not seen. With a total
// of 8192 MiB, free 6144 gives a peak of 2048; a later free of 7000 leaves it at 2048.
void sampleBytes(std::uint64_t total, std::uint64_t free, SystemInfo::MemoryFigures& figures) {
  figures.total = static_cast<float>(total) * kBytesToMiB;
  figures.free = static_cast<float>(free) * kBytesToMiB;
  const float used = figures.total - figures.free;
  if (used > figures.peakUsed) figures.peakUsed = used;
}

// Every heap and the default allocator hand out the C runtime's memory and
// keep no free figure of their own (their free-size query reads 0), so
// their figures are the machine's: its physical memory and what of it is
// free now, as POSIX's sysconf gives them (0 where it does not).
void sampleMachine(SystemInfo::MemoryFigures& figures) {
  const long pageSize = sysconf(_SC_PAGESIZE);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long freePages = sysconf(_SC_AVPHYS_PAGES);
  // Without a page size or page count both figures become 0, and a used value of 0 leaves an
  // earlier peak as it was.
  if (pageSize <= 0 || pages <= 0) {
    sampleBytes(0, 0, figures);
    return;
  }
  const auto bytes = [pageSize](long count) {
    // sysconf answers -1 for what it cannot tell, which would turn into a huge number once made
    // unsigned.
    return count > 0 ? static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(pageSize) : 0;
  };
  const std::uint64_t total = bytes(pages);
  const std::uint64_t free = bytes(freePages);
  // Free is capped at the total so that the used figure cannot go below 0.
  sampleBytes(total, free < total ? free : total, figures);
}

// Indexed by overlay line minus 2. Each format takes three doubles in the order free, total, peak,
// which formatLine must keep to.
constexpr const char* kHeapLines[] = {
    "MEM_GLOBAL:    %6.2f/%6.2f(%6.2f)", "MEM_GRAPHICS:  %6.2f/%6.2f(%6.2f)", "MEM_SOUND:     %6.2f/%6.2f(%6.2f)",
    "MEM_COLLISION: %6.2f/%6.2f(%6.2f)", "MEM_SCRIPT:    %6.2f/%6.2f(%6.2f)", "VRAM:          %6.2f/%6.2f(%6.2f)",
};
constexpr const char* kEffectLines[] = {"Eff:Efp    =%d", "Eff:Emitter=%d", "Eff:Sprite =%d", "Eff:Model  =%d",
                                        "Eff:Vertex =%d"};
constexpr std::int32_t kMemoryLines = 8;  // the rate, the heading, five heaps, the VRAM
constexpr float kLineX = 20.0f;
constexpr float kFirstLineY = 240.0f;
constexpr float kLineStep = 32.0f;
constexpr float kTextDepth = -10900.0f;

}  // namespace

void SystemInfo::create() {
  if (systemInfoInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(SystemInfo), "SystemInfo", memory::getCurrentAllocator());
  if (!block) return;
  // The release store pairs with the acquire load in getInstance: a thread that sees the pointer
  // also sees the constructed fields.
  systemInfoInstance.store(new (block) SystemInfo(), std::memory_order_release);
}

void SystemInfo::destroy() {
  // Taking the pointer out first makes a second destroy do nothing. Pointers obtained earlier from
  // getInstance must no longer be used.
  SystemInfo* info = systemInfoInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!info) return;
  info->~SystemInfo();
  memory::release(info);
}

SystemInfo* SystemInfo::getInstance() { return systemInfoInstance.load(std::memory_order_acquire); }

std::uint64_t SystemInfo::clockMicroseconds() {
  const std::int64_t ns = platform::clock::nowNs();
  // Division drops the remainder: 1,999 ns gives 1.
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
    // A stored 20,000 divided by 1,000,000 gives 0.02 seconds.
    return static_cast<float>(duration.load(std::memory_order_relaxed)) / unitsPerSecond_;
  };
  frameSeconds_ = seconds(frameInterval_);
  workSeconds_ = seconds(workDuration_);
  treeSeconds_ = seconds(treeDuration_);
  renderSeconds_ = seconds(renderDuration_);
  swapSeconds_ = seconds(swapDuration_);
  spareSeconds_ = seconds(spareDuration_);

  for (MemoryFigures& heap : heaps_) sampleMachine(heap);
  sampleBytes(vramTotalBytes_, vramFreeBytes_, vram_);
  sampleMachine(defaultAllocator_);
}

}  // namespace ovn

namespace ovn {

void SystemInfo::formatLine(std::int32_t line, const EffectCounts* effects, char* out, std::uint64_t size) const {
  if (size == 0) return;
  out[0] = '\0';
  if (line == 0) {
    // A frame time of 0, as before the first update, prints 0.00FPS instead of dividing by zero;
    // 0.02 seconds prints 50.00FPS.
    std::snprintf(out, size, "%.2fFPS", frameSeconds_ > 0.0f ? 1.0 / static_cast<double>(frameSeconds_) : 0.0);
  } else if (line == 1) {
    std::snprintf(out, size, "free/total(peak)");
  } else if (line < kMemoryLines) {
    const MemoryFigures& figures = line - 2 < kHeapCount ? heaps_[line - 2] : vram_;
    std::snprintf(out, size, kHeapLines[line - 2], static_cast<double>(figures.free), static_cast<double>(figures.total),
                  static_cast<double>(figures.peakUsed));
  } else if (effects && line > kMemoryLines && line <= kMemoryLines + 5) {
    const std::int32_t counts[] = {effects->efp, effects->emitters, effects->sprites, effects->models,
                                   effects->vertices};
    const std::int32_t n = line - kMemoryLines - 1;
    std::snprintf(out, size, kEffectLines[n], counts[n]);
  }
}

void SystemInfo::draw(ProfilerCanvas& canvas, const EffectCounts* effects) const {
  // Tested before the canvas is touched, so no panel appears without text.
  if (!hasDebugPrintSink()) return;
  LayerListElement* saved = canvas.getLayer();
  canvas.setLayerIndex(Profiler::kDebugLayer);
  canvas.drawRect(0.0f, kFirstLineY, 700.0f, 550.0f, 0x80000000u);
  // An empty row between the memory figures and the effect counts.
  const std::int32_t lines = effects ? kMemoryLines + 6 : kMemoryLines;
  for (std::int32_t line = 0; line < lines; ++line) {
    char text[64];
    formatLine(line, effects, text, sizeof text);
    if (text[0] == '\0') continue;
    debugPrint(kLineX, kFirstLineY + static_cast<float>(line) * kLineStep, kTextDepth, 32.0f, 32.0f, text,
               0xFFFFFFFFu);
  }
  canvas.setLayer(saved);
}

}  // namespace ovn
