#pragma once
// SystemInfo: the application's per-frame timing and memory record.
//
// The frame loop, the MainThread frame function and the RenderThread frame
// function stamp the start and end of their parts of a frame into it; the
// frame loop calls update at the end of every iteration, which turns the
// durations into seconds and samples the heaps.
//
// Times are microseconds of the performance clock (platform/clock, so a test
// in manual clock mode controls them); a duration is the later stamp minus the
// earlier one. Memory figures are MiB.
//
// Threads: each writer stamps only its own fields (frame loop: frame, work,
// swap; MainThread: tree; RenderThread: render). The render thread stamps
// while the frame loop may be reading, so the stamps are relaxed atomics: the
// record is statistics, and a reader may see the previous frame's value.
// update runs on the frame loop's thread.

#include <atomic>
#include <cstdint>

namespace ovn {

class ProfilerCanvas;

class SystemInfo {
public:
  // Total, free and highest used (total - free) of one allocator, in MiB.
  struct MemoryFigures {
    float total = 0.0f;
    float free = 0.0f;
    float peakUsed = 0.0f;
  };

  static constexpr std::int32_t kHeapCount = 5;

  // Nothing when the record exists; otherwise allocates it (tag
  // "SystemInfo") with every field 0 and unitsPerSecond_ 1,000,000.
  static void create();
  static void destroy();
  // The record, or null.
  static SystemInfo* getInstance();

  // Microseconds of the performance clock.
  static std::uint64_t clockMicroseconds();

  // Frame loop, after the pacing: frameInterval_ = now - the previous
  // frame's start; this frame's start is now.
  void stampFrameStart();
  void stampWorkStart() { workStart_.store(clockMicroseconds(), std::memory_order_relaxed); }
  // Also stamps the duration since the work start.
  void stampWorkEnd() { stampEnd(workStart_, workEnd_, workDuration_); }
  void stampSwapStart() { swapStart_.store(clockMicroseconds(), std::memory_order_relaxed); }
  void stampSwapEnd() { stampEnd(swapStart_, swapEnd_, swapDuration_); }
  // MainThread: the task tree's phases, the font update and the overlay.
  void stampTreeStart() { treeStart_.store(clockMicroseconds(), std::memory_order_relaxed); }
  void stampTreeEnd() { stampEnd(treeStart_, treeEnd_, treeDuration_); }
  // RenderThread: the render manager's frame render.
  void stampRenderStart() { renderStart_.store(clockMicroseconds(), std::memory_order_relaxed); }
  void stampRenderEnd() { stampEnd(renderStart_, renderEnd_, renderDuration_); }

  // End of every frame-loop iteration: the six durations in seconds, then the
  // figures of heaps 0 to 4 and of the default allocator, which are the
  // machine's physical and free memory (every heap draws on it), and of the
  // VRAM (as last reported). Peaks only grow.
  void update();
  // The VRAM administration's total and its allocator's free bytes, which the
  // frame loop reports before update (the renderer sits above this record).
  void setVramBytes(std::uint64_t total, std::uint64_t free) {
    vramTotalBytes_ = total;
    vramFreeBytes_ = free;
  }

  // The effect manager's counts for the overlay.
  struct EffectCounts {
    std::int32_t efp = 0;
    std::int32_t emitters = 0;
    std::int32_t sprites = 0;
    std::int32_t models = 0;
    std::int32_t vertices = 0;
  };
  // The overlay (the Config switch "DrawSystemInfo" gates the call): on
  // render layer 32 a translucent panel at (0, 240), 700 x 550, with the frame
  // rate, the heaps' and the VRAM's free/total(peak) in MiB, and, when
  // effects is not null, the effect counts; each line through the debug
  // print sink (the debug font), which must exist or nothing is drawn. The
  // canvas's layer is restored.
  void draw(ProfilerCanvas& canvas, const EffectCounts* effects) const;
  // The overlay's text line n (0: the frame rate) as draw formats it; empty
  // past the lines shown.
  void formatLine(std::int32_t line, const EffectCounts* effects, char* out, std::uint64_t size) const;

  float unitsPerSecond() const { return unitsPerSecond_; }
  std::uint64_t frameStart() const { return frameStart_.load(std::memory_order_relaxed); }
  std::uint64_t frameInterval() const { return frameInterval_.load(std::memory_order_relaxed); }
  std::uint64_t workDuration() const { return workDuration_.load(std::memory_order_relaxed); }
  std::uint64_t treeDuration() const { return treeDuration_.load(std::memory_order_relaxed); }
  std::uint64_t renderDuration() const { return renderDuration_.load(std::memory_order_relaxed); }
  std::uint64_t swapDuration() const { return swapDuration_.load(std::memory_order_relaxed); }

  float frameSeconds() const { return frameSeconds_; }
  float workSeconds() const { return workSeconds_; }
  float treeSeconds() const { return treeSeconds_; }
  float renderSeconds() const { return renderSeconds_; }
  float swapSeconds() const { return swapSeconds_; }
  float spareSeconds() const { return spareSeconds_; }
  const MemoryFigures& heap(std::int32_t index) const { return heaps_[index]; }
  const MemoryFigures& vram() const { return vram_; }
  const MemoryFigures& defaultAllocator() const { return defaultAllocator_; }

private:
  using Stamp = std::atomic<std::uint64_t>;

  SystemInfo() = default;
  ~SystemInfo() = default;
  SystemInfo(const SystemInfo&) = delete;
  SystemInfo& operator=(const SystemInfo&) = delete;

  static void stampEnd(const Stamp& start, Stamp& end, Stamp& duration);

  float unitsPerSecond_ = 1000000.0f;
  Stamp previousFrameStart_{0};
  Stamp frameStart_{0};
  Stamp frameInterval_{0};
  Stamp workStart_{0}, workEnd_{0}, workDuration_{0};
  Stamp treeStart_{0}, treeEnd_{0}, treeDuration_{0};
  Stamp renderStart_{0}, renderEnd_{0}, renderDuration_{0};
  Stamp spareStart_{0}, spareEnd_{0}, spareDuration_{0};  // nobody stamps these
  Stamp swapStart_{0}, swapEnd_{0}, swapDuration_{0};
  float frameSeconds_ = 0.0f;
  float workSeconds_ = 0.0f;
  float treeSeconds_ = 0.0f;
  float renderSeconds_ = 0.0f;
  float swapSeconds_ = 0.0f;
  float spareSeconds_ = 0.0f;
  MemoryFigures heaps_[kHeapCount];
  MemoryFigures vram_;
  MemoryFigures defaultAllocator_;
  std::uint64_t vramTotalBytes_ = 0;
  std::uint64_t vramFreeBytes_ = 0;
};

}  // namespace ovn
