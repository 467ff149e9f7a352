// The rasteriser of the stand-in (raster.h): kernel registry, thread pool,
// and the draw from input assembly to the tiles.

#include "platform/d3d11/raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_draw.h"
#include "platform/d3d11/raster_impl.h"

namespace platform::d3d11 {

namespace {

std::mutex& kernelMutex() {
  static std::mutex mutex;
  return mutex;
}

// By id: the post effects alone register some five hundred kernels and look
// each one up again whenever an effect is made, and every draw looks up its
// kernels.
template <class Kernel>
using KernelTable = std::unordered_map<std::uint32_t, Kernel>;

KernelTable<ShaderKernel>& kernelTable() {
  static KernelTable<ShaderKernel> table;
  return table;
}

KernelTable<ShaderSpanKernel>& spanKernelTable() {
  static KernelTable<ShaderSpanKernel> table;
  return table;
}

KernelTable<KernelTraits>& traitsTable() {
  static KernelTable<KernelTraits> table;
  return table;
}

template <class Kernel>
Kernel replaceIn(KernelTable<Kernel>& table, std::uint32_t kernelId, Kernel kernel) {
  const auto it = table.find(kernelId);
  if (it == table.end()) {
    if (kernel != nullptr) table.emplace(kernelId, kernel);
    return nullptr;
  }
  const Kernel previous = it->second;
  if (kernel != nullptr) {
    it->second = kernel;
  } else {
    table.erase(it);
  }
  return previous;
}

template <class Kernel>
Kernel findIn(const KernelTable<Kernel>& table, std::uint32_t kernelId) {
  const auto it = table.find(kernelId);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

ShaderSpanKernel registerShaderSpanKernel(std::uint32_t kernelId, ShaderSpanKernel kernel) {
  std::lock_guard<std::mutex> lock(kernelMutex());
  return replaceIn(spanKernelTable(), kernelId, kernel);
}

ShaderSpanKernel findShaderSpanKernel(std::uint32_t kernelId) {
  std::lock_guard<std::mutex> lock(kernelMutex());
  return findIn(spanKernelTable(), kernelId);
}

void registerShaderKernelTraits(std::uint32_t kernelId, KernelTraits traits) {
  std::lock_guard<std::mutex> lock(kernelMutex());
  traitsTable()[kernelId] = traits;
}

KernelTraits findShaderKernelTraits(std::uint32_t kernelId) {
  std::lock_guard<std::mutex> lock(kernelMutex());
  const auto it = traitsTable().find(kernelId);
  return it == traitsTable().end() ? KernelTraits{} : it->second;
}

ShaderKernel registerShaderKernel(std::uint32_t kernelId, ShaderKernel kernel) {
  std::lock_guard<std::mutex> lock(kernelMutex());
  return replaceIn(kernelTable(), kernelId, kernel);
}

ShaderKernel findShaderKernel(std::uint32_t kernelId) {
  std::lock_guard<std::mutex> lock(kernelMutex());
  return findIn(kernelTable(), kernelId);
}

namespace impl {

// ---------------------------------------------------------------------------
// Thread pool.

namespace {

// How long the caller looks for the end of a run before it sleeps: it
// waits on the workers' last tasks, and a wake would hold up its draw.
constexpr auto kCallerSpin = std::chrono::microseconds(30);
// How long a worker looks for the next run before it sleeps: only its first
// round of pauses. The caller sets up its next draw (or runs a small one
// alone) for longer than a spin pays for: in a battle frame one spin of
// 30 us in ten found the next run, and each of the others cost 30 us.
constexpr auto kWorkerSpin = std::chrono::microseconds(0);
// How long the caller, its own share taken, leaves the share of a worker
// not yet in the run before it takes that share's tasks itself (from the
// back). Which thread takes a task never changes what it writes; a share
// taken by its own worker keeps its rows' lines on that worker's core.
constexpr auto kOwnerWait = std::chrono::microseconds(40);

// Whether ready() became true within spin (or the first round of pauses).
template <typename Ready>
bool spinFor(const Ready& ready, std::chrono::microseconds spin) {
  const auto until = std::chrono::steady_clock::now() + spin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      _mm_pause();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

}  // namespace

namespace {

constexpr std::uint64_t kAskedBits = 0xFF;
constexpr std::uint64_t kInsideBits = 0x7FFF;
constexpr std::uint64_t kClosed = 0x8000;

// The generation after g, asking workers 1 to asked.
std::uint64_t nextGeneration(std::uint64_t g, std::uint64_t asked) { return ((g | kAskedBits) + 1) | asked; }

// The entry word of generation g's run, open with no worker inside.
std::uint64_t openEntry(std::uint64_t g) { return (g >> 8) << 16; }

}  // namespace

RasterPool::RasterPool(std::uint32_t threads) {
  // At most 255: the generation's low 8 bits count the workers asked.
  const std::uint32_t count = std::clamp(threads, 1u, 255u);
  for (std::uint32_t i = 0; i < count; ++i) wakes_.push_back(std::make_unique<std::condition_variable>());
  // A share for every thread from the start: a run never resizes them.
  shares_ = std::vector<Share>(count);
  for (std::uint32_t i = 1; i < count; ++i) workers_.emplace_back([this, i] { work(i); });
}

RasterPool::~RasterPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    generation_.store(nextGeneration(generation_.load(), kAskedBits));
  }
  for (const auto& wake : wakes_) wake->notify_all();
  for (std::thread& t : workers_) t.join();
}

void RasterPool::takeFrom(std::uint32_t thread, Share& share, bool back) {
  std::uint64_t range = share.range.load(std::memory_order_relaxed);
  for (;;) {
    const auto front = static_cast<std::uint32_t>(range);
    const auto end = static_cast<std::uint32_t>(range >> 32);
    if (front >= end) return;
    const std::uint32_t at = back ? end - 1 : front;
    const std::uint64_t left = back ? (std::uint64_t{at} << 32) | front : (range & ~std::uint64_t{0xFFFFFFFF}) | (front + 1);
    if (!share.range.compare_exchange_weak(range, left, std::memory_order_relaxed)) continue;
    (*job_)(placed_run_ ? placed_[at] : at, thread);
    range = share.range.load(std::memory_order_relaxed);
  }
}

void RasterPool::take(std::uint32_t thread) {
  // Its own share first, then the others' in turn (the caller only those
  // whose worker is in the run).
  const std::uint32_t parts = parts_;
  for (std::uint32_t k = 0; k < parts; ++k) {
    const std::uint32_t part = thread + k < parts ? thread + k : thread + k - parts;
    if (thread == 0 && k != 0 && !shares_[part].present.load(std::memory_order_acquire)) continue;
    takeFrom(thread, shares_[part], k != 0);
  }
  if (thread != 0) return;
  // Then the shares of workers not yet in, once they come or kOwnerWait
  // has passed.
  const auto until = std::chrono::steady_clock::now() + kOwnerWait;
  for (;;) {
    bool waiting = false;
    const bool late = std::chrono::steady_clock::now() >= until;
    for (std::uint32_t part = 1; part < parts; ++part) {
      Share& share = shares_[part];
      const std::uint64_t range = share.range.load(std::memory_order_relaxed);
      if (static_cast<std::uint32_t>(range) >= static_cast<std::uint32_t>(range >> 32)) continue;
      if (late || share.present.load(std::memory_order_acquire)) {
        takeFrom(thread, share, true);
      } else {
        waiting = true;
      }
    }
    if (!waiting) return;
    for (int i = 0; i < 16; ++i) _mm_pause();
  }
}

void RasterPool::work(std::uint32_t thread) {
  std::uint64_t seen = 0;
  const auto asked = [thread](std::uint64_t generation) { return (generation & kAskedBits) >= thread; };
  for (;;) {
    const auto fresh = [&] { return generation_.load(std::memory_order_acquire) != seen; };
    if (!spinFor(fresh, kWorkerSpin)) {
      // A sleeper counts itself before it looks again, and run() publishes
      // before it counts sleepers: one of the two sees the other.
      std::unique_lock<std::mutex> lock(mutex_);
      sleeping_.fetch_add(1);
      wakes_[thread]->wait(lock, [&] {
        const std::uint64_t generation = generation_.load();
        return generation != seen && asked(generation);
      });
      sleeping_.fetch_sub(1);
    }
    if (stop_.load()) return;
    const std::uint64_t generation = generation_.load(std::memory_order_acquire);
    seen = generation;
    // Not asked: the run has fewer tasks than threads.
    if (!asked(generation)) continue;
    // Entered only while its run is open: the caller publishes the entry
    // before the generation, so the word holds this run or a later one. A
    // run cannot end while a worker is inside, so the job it takes is the
    // one published; a worker too late leaves without touching the run.
    const std::uint64_t open = openEntry(generation);
    std::uint64_t entry = entry_.load(std::memory_order_acquire);
    bool inside = false;
    while ((entry & ~kInsideBits) == open) {
      if (entry_.compare_exchange_weak(entry, entry + 1, std::memory_order_acquire)) {
        inside = true;
        break;
      }
    }
    if (!inside) continue;
    shares_[thread].present.store(true, std::memory_order_release);
    take(thread);
    // The same pairing with the caller's waiting_ as above: the caller waits
    // only once it has closed the run.
    // The lock is passed through, not held over the notify: the caller,
    // once asleep, wakes to a free mutex instead of blocking on it again.
    if ((entry_.fetch_sub(1) & kInsideBits) == 1 && waiting_.load()) {
      { std::lock_guard<std::mutex> lock(mutex_); }
      done_.notify_one();
    }
  }
}

void RasterPool::run(std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& fn) {
  share(count, fn, nullptr);
}

void RasterPool::run(std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& fn,
                     const std::function<std::uint32_t(std::uint32_t)>& place) {
  share(count, fn, &place);
}

void RasterPool::share(std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& fn,
                       const std::function<std::uint32_t(std::uint32_t)>* place) {
  if (count == 0) return;
  const std::uint32_t limit = limit_.load(std::memory_order_relaxed);
  const auto workers = static_cast<std::uint32_t>(workers_.size());
  const std::uint32_t usable = limit == 0 ? workers : std::min(workers, limit - 1);
  if (usable == 0 || count == 1) {
    for (std::uint32_t i = 0; i < count; ++i) fn(i, 0);
    return;
  }
  const std::uint32_t asked = std::min(count - 1, usable);
  // No worker is inside a run (the last one was closed, and every worker
  // that entered it has left), so these are the caller's to set; the
  // entry's release publishes them. Only the caller changes the generation.
  job_ = &fn;
  parts_ = asked + 1;
  placed_run_ = place != nullptr;
  const auto setShare = [&](std::uint32_t p, std::uint32_t front, std::uint32_t end) {
    shares_[p].range.store((std::uint64_t{end} << 32) | front, std::memory_order_relaxed);
  };
  for (std::uint32_t p = 0; p < parts_; ++p) shares_[p].present.store(p == 0, std::memory_order_relaxed);
  if (place == nullptr) {
    for (std::uint32_t p = 0; p < parts_; ++p) {
      setShare(p, static_cast<std::uint32_t>(std::uint64_t{count} * p / parts_),
               static_cast<std::uint32_t>(std::uint64_t{count} * (p + 1) / parts_));
    }
  } else {
    // The tasks grouped by their place's thread (a thread not asked gives
    // its places to one that is), in task order within a share.
    const std::uint32_t threads = size();
    starts_.assign(parts_ + 1, 0);
    placed_.resize(count);
    const auto partOf = [&](std::uint32_t task) {
      const std::uint32_t home = (*place)(task) % threads;
      return home < parts_ ? home : home % parts_;
    };
    for (std::uint32_t task = 0; task < count; ++task) ++starts_[partOf(task) + 1];
    for (std::uint32_t p = 0; p < parts_; ++p) starts_[p + 1] += starts_[p];
    for (std::uint32_t p = 0; p < parts_; ++p) setShare(p, starts_[p], starts_[p + 1]);
    for (std::uint32_t task = 0; task < count; ++task) placed_[starts_[partOf(task)]++] = task;
  }
  const std::uint64_t generation = nextGeneration(generation_.load(std::memory_order_relaxed), asked);
  entry_.store(openEntry(generation), std::memory_order_release);
  generation_.store(generation);
  if (sleeping_.load() != 0) {
    // Taking the lock once orders this run after every sleeper's last look
    // (a sleeper counted itself under it, so it is waiting by now); the
    // notifies follow it unheld, so each worker woken finds the mutex free.
    { std::lock_guard<std::mutex> lock(mutex_); }
    for (std::uint32_t t = 1; t <= asked; ++t) wakes_[t]->notify_one();
  }
  take(0);
  // Every task is taken: close the run to the workers still on their way,
  // then wait for the last tasks of those inside.
  if ((entry_.fetch_or(kClosed) & kInsideBits) != 0) {
    const auto finished = [&] { return (entry_.load(std::memory_order_acquire) & kInsideBits) == 0; };
    if (!spinFor(finished, kCallerSpin)) {
      std::unique_lock<std::mutex> lock(mutex_);
      waiting_.store(true);
      done_.wait(lock, [&] { return (entry_.load() & kInsideBits) == 0; });
      waiting_.store(false);
    }
  }
  job_ = nullptr;
}

std::uint32_t PacedThreads::afterPresent(std::int64_t sleptNs, std::int64_t periodNs) {
  if (sleptNs < 0 || periodNs <= 0) {
    limit_ = threads_;
    calm_ = 0;
    return 0;
  }
  const double idle = static_cast<double>(sleptNs) / static_cast<double>(periodNs);
  if (idle < kTightShare) {
    limit_ = threads_;
    calm_ = 0;
  } else if (idle > kIdleShare && limit_ > 1) {
    if (++calm_ >= kCalmFrames) {
      --limit_;
      calm_ = 0;
    }
  } else {
    calm_ = 0;
  }
  return limit_ == threads_ ? 0 : limit_;
}

void copyBytes(RasterPool* pool, std::uint8_t* destination, const std::uint8_t* source, std::uint64_t count) {
  // Below this a copy costs less than waking the workers; the pieces are
  // whole pages.
  constexpr std::uint64_t kShared = std::uint64_t{1} << 20;
  constexpr std::uint64_t kPiece = std::uint64_t{256} << 10;
  if (pool == nullptr || pool->size() < 2 || count < kShared) {
    if (count != 0) std::memcpy(destination, source, static_cast<std::size_t>(count));
    return;
  }
  const auto pieces = static_cast<std::uint32_t>((count + kPiece - 1) / kPiece);
  pool->run(pieces, [&](std::uint32_t piece, std::uint32_t) {
    const std::uint64_t at = static_cast<std::uint64_t>(piece) * kPiece;
    std::memcpy(destination + at, source + at, static_cast<std::size_t>(std::min(kPiece, count - at)));
  });
}

void fillTexels(RasterPool* pool, std::uint8_t* texels, std::uint64_t count, const codec::TexelPattern& pattern) {
  // As copyBytes: below this the workers' wakes cost more than they share.
  constexpr std::uint64_t kShared = std::uint64_t{1} << 20;
  constexpr std::uint64_t kPiece = std::uint64_t{256} << 10;
  const std::uint64_t bytes = count * pattern.bytes;
  if (pool == nullptr || pool->size() < 2 || pattern.bytes == 0 || bytes < kShared) {
    codec::fill(texels, count, pattern);
    return;
  }
  // Whole texels a piece, so each starts on a texel of its own.
  const std::uint64_t perPiece = std::max<std::uint64_t>(kPiece / pattern.bytes, 1);
  const auto pieces = static_cast<std::uint32_t>((count + perPiece - 1) / perPiece);
  pool->run(pieces, [&](std::uint32_t piece, std::uint32_t) {
    const std::uint64_t first = static_cast<std::uint64_t>(piece) * perPiece;
    codec::fill(texels + first * pattern.bytes, std::min(perPiece, count - first), pattern);
  });
}

// ---------------------------------------------------------------------------
// The draw.

void Primitives::reset(std::size_t tiles) {
  triangles.clear();
  lines.clear();
  planes.clear();
  lineValues.clear();
  bins.resize(tiles);
  for (auto& bin : bins) bin.clear();
}

void DrawMemory::trim() {
  // Past this many bytes in one array, a draw's memory is given back.
  constexpr std::size_t kKeep = std::size_t{64} << 20;
  const auto over = [](const auto& v) { return v.capacity() * sizeof(v[0]) > kKeep; };
  if (over(shaded)) std::vector<KernelFloat4>().swap(shaded);
  if (over(order)) std::vector<std::uint32_t>().swap(order);
  if (over(slotIndex)) std::vector<std::int64_t>().swap(slotIndex);
  if (over(drawn)) std::vector<std::uint8_t>().swap(drawn);
  for (Primitives& part : parts) {
    if (over(part.triangles) || over(part.planes) || over(part.lines) || over(part.lineValues)) part = Primitives{};
  }
}

namespace {

constexpr float kGuardPixels = 16384.0f;
constexpr std::uint32_t kCut = 0xFFFFFFFFu;
constexpr std::uint64_t kMaxVertices = std::uint64_t{1} << 22;  // per draw, all instances

using F4 = KernelFloat4;

float component(const F4& v, std::uint32_t c) { return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w; }

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool sameSemantic(const std::string& a, const char* b) {
  if (b == nullptr || a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
bool normalizedFormat(std::uint32_t f) {
  switch (f) {
    case 11: case 13: case 24: case 28: case 29: case 31: case 35: case 37: case 49: case 51: case 56: case 58:
    case 61: case 63: case 65: case 85: case 86: case 87: case 88: case 91: case 93: case 115:
      return true;
    default:
      return false;
  }
}

bool depthFormatKnown(std::uint32_t f) { return f == 40 || f == 45 || f == 55 || f == 20; }

// ---- Vertices ----

struct InputFetch {
  std::uint32_t reg = 0;
  std::uint32_t systemValue = 0;  // vertex or instance id
  const BufferImpl* buffer = nullptr;
  const std::uint8_t* bytes = nullptr;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;  // binding offset + element offset
  std::uint32_t stride = 0;
  std::uint32_t format = 0;
  std::uint32_t formatBytes = 0;
  bool perInstance = false;
  std::uint32_t stepRate = 0;
};

// An 8-bit UNORM code as the codec decodes it (the quotient in double).
constexpr std::array<float, 256> kUnorm8 = [] {
  std::array<float, 256> table{};
  for (std::uint32_t b = 0; b < 256; ++b) table[b] = static_cast<float>(static_cast<double>(b) / 255.0);
  return table;
}();

// A 16-bit float at p (little-endian).
float halfAt(const std::uint8_t* p) { return codec::floatFromHalf(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8)); }

F4 decodeVertex(std::uint32_t format, const std::uint8_t* p) {
  float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The skinned and textured meshes' formats are decoded here channel by
  // channel, as the codec's walk over its channel table decodes them.
  switch (format) {
    case kFormatR32G32B32A32Float: std::memcpy(c, p, 16); break;
    case kFormatR32G32B32Float: std::memcpy(c, p, 12); break;
    case kFormatR32G32Float: std::memcpy(c, p, 8); break;
    case kFormatR32Float: std::memcpy(c, p, 4); break;
    case kFormatR8G8B8A8Unorm:
      for (int i = 0; i < 4; ++i) c[i] = kUnorm8[p[i]];
      break;
    case kFormatR8G8B8A8Uint:
      for (int i = 0; i < 4; ++i) c[i] = static_cast<float>(p[i]);
      break;
    case kFormatR8G8B8A8Snorm:
      for (int i = 0; i < 4; ++i) c[i] = std::fmax(static_cast<float>(static_cast<std::int8_t>(p[i])) / 127.0f, -1.0f);
      break;
    case kFormatR16G16B16A16Float:
      for (int i = 0; i < 4; ++i) c[i] = halfAt(p + 2 * i);
      break;
    case kFormatR16G16Float:
      c[0] = halfAt(p);
      c[1] = halfAt(p + 2);
      break;
    default: codec::decodeColor(format, p, c); break;
  }
  return F4{c[0], c[1], c[2], c[3]};
}

struct VertexStage {
  ShaderKernel kernel = nullptr;
  std::vector<InputFetch> inputs;
  std::uint32_t inputRegisters = 1;
  std::uint32_t outputRegisters = 1;
  std::uint32_t positionRegister = 0;
  std::span<const std::uint8_t> constants;
  std::span<const std::uint8_t> constantSlots[kKernelConstantSlots];
  std::span<const F4> dataBuffer;
  std::vector<F4> dataCopy;
};

// Shades vertex `index` of instance `instance` into out; outside is set
// when an element lay past its buffer (it reads 0).
void shadeVertex(const VertexStage& vs, std::int64_t index, std::uint32_t instance, F4* scratch, F4* out,
                 bool* outside) {
  for (std::uint32_t r = 0; r < vs.inputRegisters; ++r) scratch[r] = F4{};
  for (const InputFetch& f : vs.inputs) {
    if (f.systemValue == kSystemValueVertexId) {
      scratch[f.reg] = F4{static_cast<float>(index), 0.0f, 0.0f, 0.0f};
      continue;
    }
    if (f.systemValue == kSystemValueInstanceId) {
      scratch[f.reg] = F4{static_cast<float>(instance), 0.0f, 0.0f, 0.0f};
      continue;
    }
    if (f.bytes == nullptr || f.formatBytes == 0) continue;
    const std::int64_t element =
        f.perInstance ? static_cast<std::int64_t>(f.stepRate == 0 ? 0 : instance / f.stepRate) : index;
    const std::int64_t at = static_cast<std::int64_t>(f.offset) + element * static_cast<std::int64_t>(f.stride);
    if (element < 0 || at < 0 || static_cast<std::uint64_t>(at) + f.formatBytes > f.size) {
      *outside = true;
      continue;
    }
    scratch[f.reg] = decodeVertex(f.format, f.bytes + at);
  }
  for (std::uint32_t r = 0; r < vs.outputRegisters; ++r) out[r] = F4{};
  KernelIo io;
  io.constants = vs.constants;
  io.constantSlots = vs.constantSlots;
  io.inputs = std::span<const F4>(scratch, vs.inputRegisters);
  io.outputs = std::span<F4>(out, vs.outputRegisters);
  io.dataBuffer = vs.dataBuffer;
  vs.kernel(io);
}

// ---- Assembly, clipping and set-up ----

class Builder {
public:
  Builder(const DrawJob& job, Primitives& out, const VertexStage& vs, const Viewport& vp, const RasterizerDesc& rs)
      : job_(job), out_(out), vs_(vs), vp_(vp), rs_(rs), regs_(vs.outputRegisters) {
    guardX_ = std::max(1.0f, kGuardPixels / std::max(vp.width * 0.5f, 1.0f));
    guardY_ = std::max(1.0f, kGuardPixels / std::max(vp.height * 0.5f, 1.0f));
    pool_.resize(static_cast<std::size_t>(regs_) * 24);
  }

  void triangle(const F4* a, const F4* b, const F4* c) {
    const F4* v[3] = {a, b, c};
    std::uint32_t all = 0x7F;
    std::uint32_t any = 0;
    for (const F4* p : v) {
      const std::uint32_t code = outcode(p[vs_.positionRegister]);
      all &= code;
      any |= code;
    }
    if (all != 0) return;
    if (any == 0) {
      setup(a, b, c);
      return;
    }
    // Sutherland-Hodgman over the planes a vertex is outside of.
    const F4* poly[12] = {a, b, c};
    std::uint32_t n = 3;
    used_ = 0;
    for (std::uint32_t plane = 0; plane < 7 && n >= 3; ++plane) {
      if ((any & (1u << plane)) == 0) continue;
      const F4* next[12];
      std::uint32_t m = 0;
      for (std::uint32_t i = 0; i < n && m < 11; ++i) {
        const F4* p = poly[i];
        const F4* q = poly[(i + 1) % n];
        const float dp = distance(plane, p[vs_.positionRegister]);
        const float dq = distance(plane, q[vs_.positionRegister]);
        if (dp >= 0.0f) next[m++] = p;
        if ((dp >= 0.0f) != (dq >= 0.0f) && m < 11) {
          const F4* made = lerp(p, q, dp / (dp - dq));
          if (made == nullptr) return;
          next[m++] = made;
        }
      }
      std::copy(next, next + m, poly);
      n = m;
    }
    for (std::uint32_t i = 1; i + 1 < n; ++i) setup(poly[0], poly[i], poly[i + 1]);
  }

  void line(const F4* a, const F4* b) {
    float t0 = 0.0f;
    float t1 = 1.0f;
    const F4& pa = a[vs_.positionRegister];
    const F4& pb = b[vs_.positionRegister];
    for (std::uint32_t plane = 0; plane < 7; ++plane) {
      if (!planeActive(plane)) continue;
      const float da = distance(plane, pa);
      const float db = distance(plane, pb);
      if (da < 0.0f && db < 0.0f) return;
      if (da < 0.0f) t0 = std::max(t0, da / (da - db));
      if (db < 0.0f) t1 = std::min(t1, da / (da - db));
    }
    if (t0 >= t1) return;
    used_ = 0;
    const F4* ca = t0 > 0.0f ? lerp(a, b, t0) : a;
    const F4* cb = t1 < 1.0f ? lerp(a, b, t1) : b;
    if (ca == nullptr || cb == nullptr) return;
    setupLine(ca, cb);
  }

private:
  bool planeActive(std::uint32_t plane) const { return plane == 0 || plane > 2 || rs_.depthClipEnable; }

  float distance(std::uint32_t plane, const F4& p) const {
    switch (plane) {
      case 0: return p.w - 1.0e-6f;
      case 1: return p.z;
      case 2: return p.w - p.z;
      case 3: return guardX_ * p.w + p.x;
      case 4: return guardX_ * p.w - p.x;
      case 5: return guardY_ * p.w + p.y;
      default: return guardY_ * p.w - p.y;
    }
  }

  std::uint32_t outcode(const F4& p) const {
    std::uint32_t code = 0;
    for (std::uint32_t plane = 0; plane < 7; ++plane) {
      if (planeActive(plane) && !(distance(plane, p) >= 0.0f)) code |= 1u << plane;
    }
    return code;
  }

  const F4* lerp(const F4* p, const F4* q, float t) {
    if (static_cast<std::size_t>(used_ + 1) * regs_ > pool_.size()) return nullptr;
    F4* out = pool_.data() + static_cast<std::size_t>(used_++) * regs_;
    for (std::uint32_t r = 0; r < regs_; ++r) {
      out[r] = F4{p[r].x + (q[r].x - p[r].x) * t, p[r].y + (q[r].y - p[r].y) * t, p[r].z + (q[r].z - p[r].z) * t,
                  p[r].w + (q[r].w - p[r].w) * t};
    }
    return out;
  }

  struct Screen {
    double x, y, z, invW;
  };

  Screen toScreen(const F4& p) const {
    // (1 / 1 is 1: the division is left out where w is 1, as in 2D drawing.)
    const double invW = p.w == 1.0f ? 1.0 : 1.0 / static_cast<double>(p.w);
    Screen s;
    s.x = vp_.topLeftX + (p.x * invW + 1.0) * 0.5 * vp_.width;
    s.y = vp_.topLeftY + (1.0 - p.y * invW) * 0.5 * vp_.height;
    s.z = vp_.minDepth + p.z * invW * (static_cast<double>(vp_.maxDepth) - vp_.minDepth);
    s.invW = invW;
    return s;
  }

  // std::llrint of a value onScreen keeps within the guard band (times
  // kSub): the conversion it makes, in the current rounding mode, without
  // the library call.
  static std::int64_t roundToInteger(double x) { return _mm_cvtsd_si64(_mm_set_sd(x)); }

  // Within the guard band (with room to spare) and finite.
  static bool onScreen(const Screen& s) {
    constexpr double kLimit = 1 << 20;
    return std::fabs(s.x) < kLimit && std::fabs(s.y) < kLimit && std::isfinite(s.z) && std::isfinite(s.invW);
  }

  void setup(const F4* a, const F4* b, const F4* c) {
    if (rs_.fillMode == kFillWireframe) {
      if (!facing(a, b, c)) return;
      setupLine(a, b);
      setupLine(b, c);
      setupLine(c, a);
      return;
    }
    const F4* v[3] = {a, b, c};
    Screen s[3];
    // (Every member is set below before the triangle is kept.)
    Triangle t;
    for (int k = 0; k < 3; ++k) {
      s[k] = toScreen(v[k][vs_.positionRegister]);
      // Positions a kernel made NaN or infinite (or that clipping could
      // not bring in) draw nothing.
      if (!onScreen(s[k])) return;
      t.x[k] = roundToInteger(s[k].x * kSub);
      t.y[k] = roundToInteger(s[k].y * kSub);
    }
    const std::int64_t area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
    if (area == 0) return;
    // With y down, a positive area winds clockwise on the screen.
    const bool clockwise = area > 0;
    t.front = rs_.frontCounterClockwise ? !clockwise : clockwise;
    if ((rs_.cullMode == kCullBack && !t.front) || (rs_.cullMode == kCullFront && t.front)) return;
    if (!clockwise) {
      std::swap(v[1], v[2]);
      std::swap(s[1], s[2]);
      std::swap(t.x[1], t.x[2]);
      std::swap(t.y[1], t.y[2]);
    }
    for (int k = 0; k < 3; ++k) {
      const int from = (k + 1) % 3;
      const int to = (k + 2) % 3;
      const std::int64_t dy = t.y[to] - t.y[from];
      const std::int64_t dx = t.x[to] - t.x[from];
      t.topLeft[k] = dy < 0 || (dy == 0 && dx > 0);
    }
    const std::int64_t minX = std::min({t.x[0], t.x[1], t.x[2]});
    const std::int64_t maxX = std::max({t.x[0], t.x[1], t.x[2]});
    const std::int64_t minY = std::min({t.y[0], t.y[1], t.y[2]});
    const std::int64_t maxY = std::max({t.y[0], t.y[1], t.y[2]});
    t.minX = static_cast<std::int32_t>(std::max<std::int64_t>(floorDiv(minX - kSub / 2 + kSub - 1, kSub), job_.rectX0));
    t.minY = static_cast<std::int32_t>(std::max<std::int64_t>(floorDiv(minY - kSub / 2 + kSub - 1, kSub), job_.rectY0));
    t.maxX = static_cast<std::int32_t>(std::min<std::int64_t>(floorDiv(maxX - kSub / 2, kSub), job_.rectX1 - 1));
    t.maxY = static_cast<std::int32_t>(std::min<std::int64_t>(floorDiv(maxY - kSub / 2, kSub), job_.rectY1 - 1));
    if (t.minX > t.maxX || t.minY > t.maxY) return;

    // Planes over the snapped positions, from vertex 0.
    const double x0 = static_cast<double>(t.x[0]) / kSub;
    const double y0 = static_cast<double>(t.y[0]) / kSub;
    const double x1 = static_cast<double>(t.x[1]) / kSub - x0;
    const double y1 = static_cast<double>(t.y[1]) / kSub - y0;
    const double x2 = static_cast<double>(t.x[2]) / kSub - x0;
    const double y2 = static_cast<double>(t.y[2]) / kSub - y0;
    const double det = x1 * y2 - x2 * y1;
    // (The two steps' divisions by det in one instruction: each lane is
    // rounded as a division of its own.)
    const __m128d dets = _mm_set1_pd(det);
    const auto plane = [&](double a0, double a1, double a2) {
      const double d1 = a1 - a0;
      const double d2 = a2 - a0;
      const __m128d steps = _mm_div_pd(_mm_set_pd(d2 * x1 - d1 * x2, d1 * y2 - d2 * y1), dets);
      return Plane{static_cast<float>(a0), static_cast<float>(_mm_cvtsd_f64(steps)),
                   static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(steps, steps)))};
    };
    t.refX = static_cast<float>(x0);
    t.refY = static_cast<float>(y0);
    t.z = plane(s[0].z, s[1].z, s[2].z);
    t.bias = depthBias(t.z, s);
    t.planes = static_cast<std::uint32_t>(out_.planes.size());
    out_.planes.resize(out_.planes.size() + planeFloats(job_.inputRegisters.size()));
    float* planes = out_.planes.data() + t.planes;
    const Plane invW = plane(s[0].invW, s[1].invW, s[2].invW);
    planes[0] = invW.a;
    planes[1] = invW.dx;
    planes[2] = invW.dy;
    planes[3] = 0.0f;
    float* p = planes + 4;
    for (const InputRegister& r : job_.inputRegisters) {
      for (int c = 0; c < 4; ++c, ++p) {
        Plane pc{0.0f, 0.0f, 0.0f};
        if (r.source[c] >= 0) {
          const Attribute& at = job_.attributes[static_cast<std::size_t>(r.source[c])];
          const double a0 = component(v[0][at.vsRegister], at.component);
          // The provoking vertex is the first one given.
          pc = at.flat ? Plane{static_cast<float>(a0), 0.0f, 0.0f}
                       : plane(a0 * s[0].invW, component(v[1][at.vsRegister], at.component) * s[1].invW,
                               component(v[2][at.vsRegister], at.component) * s[2].invW);
        }
        p[0] = pc.a;
        p[4] = pc.dx;
        p[8] = pc.dy;
      }
      p += 8;
    }
    const auto index = static_cast<std::uint32_t>(out_.triangles.size());
    out_.triangles.push_back(t);
    bin(index, t.minX, t.minY, t.maxX, t.maxY);
  }

  bool facing(const F4* a, const F4* b, const F4* c) const {
    const Screen sa = toScreen(a[vs_.positionRegister]);
    const Screen sb = toScreen(b[vs_.positionRegister]);
    const Screen sc = toScreen(c[vs_.positionRegister]);
    const double area = (sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y);
    if (area == 0.0) return false;
    const bool front = rs_.frontCounterClockwise ? area < 0.0 : area > 0.0;
    return !((rs_.cullMode == kCullBack && !front) || (rs_.cullMode == kCullFront && front));
  }

  float depthBias(const Plane& z, const Screen* s) const {
    if (job_.depth.base == nullptr || (rs_.depthBias == 0 && rs_.slopeScaledDepthBias == 0.0f)) return 0.0f;
    const double maxZ = std::max({std::fabs(s[0].z), std::fabs(s[1].z), std::fabs(s[2].z)});
    double r = 0.0;
    if (job_.depth.format == 45) {
      r = 1.0 / 16777216.0;
    } else if (job_.depth.format == 55) {
      r = 1.0 / 65536.0;
    } else {
      int exponent = 0;
      std::frexp(maxZ, &exponent);
      r = std::ldexp(1.0, exponent - 24);
    }
    double bias = rs_.depthBias * r +
                  static_cast<double>(rs_.slopeScaledDepthBias) * std::max(std::fabs(z.dx), std::fabs(z.dy));
    if (rs_.depthBiasClamp > 0.0f) bias = std::min(bias, static_cast<double>(rs_.depthBiasClamp));
    if (rs_.depthBiasClamp < 0.0f) bias = std::max(bias, static_cast<double>(rs_.depthBiasClamp));
    return static_cast<float>(bias);
  }

  void setupLine(const F4* a, const F4* b) {
    const Screen sa = toScreen(a[vs_.positionRegister]);
    const Screen sb = toScreen(b[vs_.positionRegister]);
    if (!onScreen(sa) || !onScreen(sb)) return;
    Line ln;
    ln.x0 = static_cast<float>(sa.x);
    ln.y0 = static_cast<float>(sa.y);
    ln.x1 = static_cast<float>(sb.x);
    ln.y1 = static_cast<float>(sb.y);
    if (ln.x0 == ln.x1 && ln.y0 == ln.y1) return;
    ln.z0 = static_cast<float>(sa.z);
    ln.z1 = static_cast<float>(sb.z);
    ln.minX = std::max(job_.rectX0, static_cast<std::int32_t>(std::floor(std::min(ln.x0, ln.x1))) - 1);
    ln.minY = std::max(job_.rectY0, static_cast<std::int32_t>(std::floor(std::min(ln.y0, ln.y1))) - 1);
    ln.maxX = std::min(job_.rectX1 - 1, static_cast<std::int32_t>(std::ceil(std::max(ln.x0, ln.x1))));
    ln.maxY = std::min(job_.rectY1 - 1, static_cast<std::int32_t>(std::ceil(std::max(ln.y0, ln.y1))));
    if (ln.minX > ln.maxX || ln.minY > ln.maxY) return;
    ln.values = static_cast<std::uint32_t>(out_.lineValues.size());
    out_.lineValues.push_back(static_cast<float>(sa.invW));
    out_.lineValues.push_back(static_cast<float>(sb.invW));
    for (const Attribute& at : job_.attributes) {
      const float va = component(a[at.vsRegister], at.component);
      const float vb = component(b[at.vsRegister], at.component);
      out_.lineValues.push_back(at.flat ? va : static_cast<float>(va * sa.invW));
      out_.lineValues.push_back(at.flat ? va : static_cast<float>(vb * sb.invW));
    }
    const auto index = static_cast<std::uint32_t>(out_.lines.size());
    out_.lines.push_back(ln);
    bin(index | kLineBit, ln.minX, ln.minY, ln.maxX, ln.maxY);
  }

  void bin(std::uint32_t entry, std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY) {
    for (std::int32_t ty = minY / kTile; ty <= maxY / kTile; ++ty) {
      for (std::int32_t tx = minX / kTile; tx <= maxX / kTile; ++tx) {
        out_.bins[static_cast<std::size_t>(ty) * job_.tilesX + tx].push_back(entry);
      }
    }
  }

  const DrawJob& job_;
  Primitives& out_;
  const VertexStage& vs_;
  const Viewport vp_;
  const RasterizerDesc rs_;
  const std::uint32_t regs_;
  float guardX_ = 1.0f;
  float guardY_ = 1.0f;
  std::vector<F4> pool_;
  std::uint32_t used_ = 0;
};

std::uint32_t registerCount(const std::vector<ShaderBlob::Parameter>& params) {
  std::uint32_t n = 1;
  for (const auto& p : params) n = std::max(n, std::min(p.registerIndex, kMaxRegisters - 1) + 1);
  return n;
}

// The subresource a target view writes: base pointer and layout.
// Where a view's texels lie in its resource's bytes: false for a view
// without a subresource.
bool targetPlace(ViewCore& view, const SubresourceLayout** layout, std::uint64_t* offset) {
  ResourceCore& c = *view.core;
  if (c.dimension == kResourceDimensionBuffer) return false;
  const bool volume = c.dimension == kResourceDimensionTexture3D;
  const std::uint64_t index = volume ? view.range.firstMip
                                     : view.range.firstMip + static_cast<std::uint64_t>(view.range.firstSlice) * c.mipLevels;
  if (index >= c.layouts.size()) return false;
  *layout = &c.layouts[index];
  *offset = (*layout)->offset + (volume ? static_cast<std::uint64_t>(view.range.firstSlice) * (*layout)->depthPitch : 0);
  return true;
}

// The subresource of a 2D texture whose texels start at offset (a target
// view's place), else the subresource count.
std::uint32_t subresourceAt(const ResourceCore& core, std::uint64_t offset) {
  std::uint32_t i = 0;
  while (i < core.layouts.size() && core.layouts[i].offset != offset) ++i;
  return i;
}

// Where a depth view's texels lie, for a draw: its bytes written for it, or
// (*waiting set) the bytes of a target whose clear the tiles are to write,
// taken once the draw knows it draws anything. Shared bytes are copied on
// pool's threads, as a colour target's are.
std::uint8_t* depthBase(ViewCore& view, const SubresourceLayout** layout, ResourceCore** waiting,
                        std::uint64_t* offset, RasterPool* pool) {
  if (!targetPlace(view, layout, offset)) return nullptr;
  const auto subresource = static_cast<std::uint32_t>(*layout - view.core->layouts.data());
  if (view.core->clearTakeable(subresource)) {
    *waiting = view.core;
    return view.core->block()->data() + *offset;
  }
  std::uint8_t* bytes = view.core->writeSubresource(subresource, pool);
  return bytes == nullptr ? nullptr : bytes + *offset;
}

const bool kFillByAvx2 = processorHasAvx2();

// A pattern of 4, 8 or 16 bytes a texel repeated over a 32-byte register.
[[gnu::target("avx2")]] inline __m256i patternRegister(const codec::TexelPattern& pattern) {
  alignas(32) std::uint8_t bytes[32];
  for (std::uint32_t i = 0; i < 32; ++i) bytes[i] = pattern.value[i % pattern.bytes];
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// fillPart of a whole pattern of 4, 8 or 16 bytes a texel over rows of at
// least 32 bytes (rowBytes, a multiple of the texel's): the pattern's 32
// bytes stored from a register along each row, the last store ending at
// the row's end. (Copying each row from the tile's first, a call a row,
// took longer over a frame's clears of targets too large for the caches.)
[[gnu::target("avx2")]] void fillRowsByAvx2(std::uint8_t* first, std::uint32_t rowBytes, std::uint64_t rowPitch,
                                            std::int32_t rows, const codec::TexelPattern& pattern) {
  const __m256i v = patternRegister(pattern);
  for (std::int32_t y = 0; y < rows; ++y) {
    std::uint8_t* const row = first + static_cast<std::uint64_t>(y) * rowPitch;
    std::uint8_t* const last = row + rowBytes - 32;
    for (std::uint8_t* at = row; at < last; at += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(last), v);
  }
}

// fillRowsByAvx2 with streaming stores, which write whole 64-byte lines
// past the caches without reading them first, for texels the draw under way
// does not touch (a tile it leaves): a large target's clear then costs its
// bytes once, not twice, and leaves the caches to the tiles drawn. Rows of
// at least 128 bytes (each holds a whole line), whose texels start on
// texel boundaries in memory (a store's pattern keeps its phase at any
// such address). The parts of lines at a row's ends take ordinary stores
// within the row (a neighbouring tile may be another thread's), and the
// fence orders the streamed bytes before whatever hands the tile on.
[[gnu::target("avx2")]] void streamRowsByAvx2(std::uint8_t* first, std::uint32_t rowBytes, std::uint64_t rowPitch,
                                              std::int32_t rows, const codec::TexelPattern& pattern) {
  const __m256i v = patternRegister(pattern);
  for (std::int32_t y = 0; y < rows; ++y) {
    std::uint8_t* const row = first + static_cast<std::uint64_t>(y) * rowPitch;
    std::uint8_t* const end = row + rowBytes;
    auto* line = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(row) + 63) & ~std::uintptr_t{63});
    auto* const lastLine = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(end) & ~std::uintptr_t{63});
    if (line != row) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), v);
      if (line - row > 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(line - 32), v);
    }
    for (; line < lastLine; line += 64) {
      _mm256_stream_si256(reinterpret_cast<__m256i*>(line), v);
      _mm256_stream_si256(reinterpret_cast<__m256i*>(line + 32), v);
    }
    if (lastLine != end) {
      if (end - lastLine > 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(lastLine), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), v);
    }
  }
  _mm_sfence();
}

// Whether a clear's tiles that a draw leaves are written past the caches: a
// target of a quarter of a large shared cache or more, which the caches
// would not keep for the draws after this one anyway (a smaller one, kept
// there, serves their reads at hand).
bool streamedClear(const TileClear& c) {
  constexpr std::uint64_t kStreamedClearBytes = std::uint64_t{8} << 20;
  return static_cast<std::uint64_t>(c.width) * static_cast<std::uint64_t>(c.height) * c.texelBytes >= kStreamedClearBytes;
}

// Writes a target's clear over the texels [x0, x1) x [y0, y1) of it; past
// the caches (streamRowsByAvx2) where untouched says the draw under way
// does not touch them.
void fillPart(const TileClear& c, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              bool untouched = false) {
  if (x0 >= x1 || y0 >= y1) return;
  const auto count = static_cast<std::uint64_t>(x1 - x0);
  std::uint8_t* first = c.base + static_cast<std::uint64_t>(y0) * c.rowPitch + static_cast<std::uint64_t>(x0) * c.texelBytes;
  if (kFillByAvx2 && c.whole && (c.texelBytes == 4 || c.texelBytes == 8 || c.texelBytes == 16) &&
      c.pattern.bytes == c.texelBytes && count * c.texelBytes >= 32) {
    // Streamed only along rows of several lines, on texel boundaries.
    if (untouched && count * c.texelBytes >= 128 && reinterpret_cast<std::uintptr_t>(first) % c.texelBytes == 0 &&
        c.rowPitch % c.texelBytes == 0) {
      streamRowsByAvx2(first, static_cast<std::uint32_t>(count * c.texelBytes), c.rowPitch, y1 - y0, c.pattern);
      return;
    }
    fillRowsByAvx2(first, static_cast<std::uint32_t>(count * c.texelBytes), c.rowPitch, y1 - y0, c.pattern);
    return;
  }
  codec::fill(first, count, c.pattern);
  for (std::int32_t y = y0 + 1; y < y1; ++y) {
    std::uint8_t* row = first + static_cast<std::uint64_t>(y - y0) * c.rowPitch;
    if (c.whole) {
      std::memcpy(row, first, count * c.texelBytes);
    } else {
      codec::fill(row, count, c.pattern);
    }
  }
}

// Whether one pattern fills every bit of every texel.
bool wholePattern(const codec::TexelPattern* p, std::uint32_t texelBytes) {
  if (p == nullptr || p->bytes != texelBytes || texelBytes == 0 || texelBytes > sizeof p->value) return false;
  for (std::uint32_t b = 0; b < p->bytes; ++b) {
    if (p->mask[b] != 0xFF) return false;
  }
  return true;
}

// Whether the pixel centre (x + 0.5, y + 0.5) lies inside a triangle by the
// fill rule (sub-pixel steps, as the tiles test it).
bool centreInside(const Triangle& t, std::int32_t x, std::int32_t y) {
  for (int k = 0; k < 3; ++k) {
    const int a = (k + 1) % 3;
    const int b = (k + 2) % 3;
    const std::int64_t ex = t.x[b] - t.x[a];
    const std::int64_t ey = t.y[b] - t.y[a];
    const std::int64_t value = ex * (y * kSub + kSub / 2 - t.y[a]) - ey * (x * kSub + kSub / 2 - t.x[a]);
    if (value < (t.topLeft[k] ? 0 : 1)) return false;
  }
  return true;
}

// Whether the triangles of parts cover every pixel of the rectangle once:
// one triangle holding its four corner pixels (a triangle is convex), or
// two halves of one box around it split along a diagonal.
bool coversRect(std::span<const Primitives> parts, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const Triangle* found[2] = {};
  std::size_t count = 0;
  for (const Primitives& p : parts) {
    if (!p.lines.empty()) return false;
    for (const Triangle& t : p.triangles) {
      if (count == 2) return false;
      found[count++] = &t;
    }
  }
  const auto corners = [&](const Triangle& t) {
    return centreInside(t, x0, y0) && centreInside(t, x1 - 1, y0) && centreInside(t, x0, y1 - 1) &&
           centreInside(t, x1 - 1, y1 - 1);
  };
  if (count == 1) return corners(*found[0]);
  if (count != 2) return false;
  // The box of both triangles' vertices, holding every pixel centre inside.
  std::int64_t lx = found[0]->x[0], hx = lx, ly = found[0]->y[0], hy = ly;
  for (const Triangle* t : found) {
    for (int k = 0; k < 3; ++k) {
      lx = std::min(lx, t->x[k]);
      hx = std::max(hx, t->x[k]);
      ly = std::min(ly, t->y[k]);
      hy = std::max(hy, t->y[k]);
    }
  }
  if (!(lx < x0 * kSub + kSub / 2 && hx > (x1 - 1) * kSub + kSub / 2 && ly < y0 * kSub + kSub / 2 &&
        hy > (y1 - 1) * kSub + kSub / 2)) {
    return false;
  }
  // Each triangle: three different corners of the box; the two leave out
  // opposite corners (corner bits: 1 right, 2 bottom).
  std::uint32_t missing[2] = {};
  for (std::size_t i = 0; i < 2; ++i) {
    std::uint32_t used = 0;
    for (int k = 0; k < 3; ++k) {
      const std::int64_t x = found[i]->x[k];
      const std::int64_t y = found[i]->y[k];
      if ((x != lx && x != hx) || (y != ly && y != hy)) return false;
      used |= 1u << ((x == hx ? 1u : 0u) | (y == hy ? 2u : 0u));
    }
    if (__builtin_popcount(used) != 3) return false;
    missing[i] = static_cast<std::uint32_t>(__builtin_ctz(~used & 15u));
  }
  return (missing[0] ^ missing[1]) == 3u;
}

// Whether the input registers of mask hold one value at every pixel of the
// draw (the position never does): each component flat over triangles
// without perspective, the same in all of them. inputs takes every
// register's value at the first triangle's reference point.
bool constantInputs(const DrawJob& job, std::uint32_t mask, F4* inputs) {
  if (job.positionRegister >= 0 && (mask & (1u << job.positionRegister)) != 0) return false;
  const std::size_t registers = job.inputRegisters.size();
  const float* first = nullptr;
  for (const Primitives& part : job.parts) {
    for (const Triangle& t : part.triangles) {
      const float* p = part.planes.data() + t.planes;
      if (first == nullptr) first = p;
      if (!(p[0] == 1.0f && p[1] == 0.0f && p[2] == 0.0f) && mask != 0) return false;
      for (std::size_t i = 0; i < registers; ++i) {
        if ((mask & (1u << job.inputRegisters[i].psRegister)) == 0) continue;
        const float* r = p + 4 + 12 * i;
        for (int c = 0; c < 4; ++c) {
          if (r[4 + c] != 0.0f || r[8 + c] != 0.0f || std::memcmp(&r[c], &first[4 + 12 * i + c], sizeof(float)) != 0) {
            return false;
          }
        }
      }
    }
  }
  if (first == nullptr) return false;
  for (std::size_t i = 0; i < registers; ++i) {
    const float* r = first + 4 + 12 * i;
    inputs[job.inputRegisters[i].psRegister] = F4{r[0], r[1], r[2], r[3]};
  }
  if (job.positionRegister >= 0) inputs[job.positionRegister] = F4{0.5f, 0.5f, 0.0f, 1.0f};
  return true;
}

// The textures of a draw whose source slots hold one value each: those read
// as that value, the others sampled.
class UniformSources final : public KernelTextures {
public:
  const DrawJob* job = nullptr;
  std::uint32_t sources = 0;
  F4 values[kMaxTextures] = {};

protected:
  void sampleInto(std::uint32_t slot, float u, float v, float w, F4* texel) const override {
    if (slot >= kMaxTextures || job->textures[slot].core == nullptr) {
      *texel = F4{};
    } else if ((sources & (1u << slot)) != 0) {
      *texel = values[slot];
    } else {
      _mm_storeu_ps(&texel->x, sampleTexture(job->textures[slot], u, v, w, std::numeric_limits<float>::quiet_NaN()));
    }
  }
};

// Whether the draw covers every texel of the only subresource of target
// slot's resource, each pixel once, without a depth or coverage test.
bool coversWholeTarget(const DrawJob& job, ResourceCore* const* targetCores, std::uint32_t slot) {
  const ResourceCore* core = targetCores[slot];
  if (core == nullptr || core->dimension != kResourceDimensionTexture2D || core->subresourceCount() != 1) return false;
  if (job.depth.base != nullptr || job.alphaToCoverage) return false;
  if (job.rectX0 != 0 || job.rectY0 != 0 || job.rectX1 != static_cast<std::int32_t>(core->width) ||
      job.rectY1 != static_cast<std::int32_t>(core->height)) {
    return false;
  }
  return coversRect(job.parts, job.rectX0, job.rectY0, job.rectX1, job.rectY1);
}

// What slot's sampler returns wherever every texel its filter reads holds
// pattern (a + (a - a) w is a): a sample of four such texels. False for a
// pattern of part of the texel or of channels that are not finite.
bool patternValue(const TextureSlot& slot, const codec::TexelPattern& pattern, F4* value) {
  if (slot.block || !wholePattern(&pattern, slot.texelBytes)) return false;
  alignas(16) std::uint8_t texels[4 * sizeof pattern.value];
  for (std::uint32_t i = 0; i < 4; ++i) std::memcpy(texels + i * slot.texelBytes, pattern.value, slot.texelBytes);
  SubresourceLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.depth = 1;
  layout.rows = 2;
  layout.rowPitch = 2 * slot.texelBytes;
  layout.depthPitch = 4 * slot.texelBytes;
  layout.bytes = 4 * slot.texelBytes;
  TextureSlot t = slot;
  t.bytes = texels;
  t.top = &layout;
  t.uniform = false;
  alignas(16) float rgba[4];
  _mm_store_ps(rgba, sampleTexture(t, 0.5f, 0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN()));
  for (float c : rgba) {
    if (!std::isfinite(c)) return false;
  }
  *value = F4{rgba[0], rgba[1], rgba[2], rgba[3]};
  return true;
}

// A draw whose kernel computes one colour at every pixel (KernelTraits),
// covering the whole of its one target: that colour, through the target's
// blend over the colour the target holds, becomes a clear of the target.
// False (nothing done) for any other draw.
bool fillTarget(const DrawJob& job, const ShaderCore* psCore, ResourceCore* const* targetCores,
                const codec::TexelPattern* const* sourcePatterns) {
  if (job.ps == nullptr || psCore == nullptr || !psCore->blob || job.targetCount != 1 || job.writesDepth) return false;
  const KernelTraits traits = findShaderKernelTraits(psCore->blob->kernelId);
  if (!traits.uniformOverSources || traits.positionDependent) return false;
  const ColorTarget& t = job.targets[0];
  if (t.outRegister < 0 || t.texelBytes == 0 || t.texelBytes > 16 || !coversWholeTarget(job, targetCores, 0)) return false;
  ResourceCore& target = *targetCores[0];
  const codec::TexelPattern* held = target.heldPattern();
  const bool replaces = !t.blend.blendEnable && (t.blend.renderTargetWriteMask & kColorWriteAll) == kColorWriteAll;
  if (!replaces && !wholePattern(held, t.texelBytes)) return false;
  UniformSources textures;
  textures.job = &job;
  textures.sources = traits.sourceSlots;
  for (std::uint32_t slot = 0; slot < kMaxTextures; ++slot) {
    if ((traits.sourceSlots & (1u << slot)) == 0) continue;
    const TextureSlot& source = job.textures[slot];
    if (source.core == nullptr) continue;  // samples 0
    if (source.block || !wholePattern(sourcePatterns[slot], source.texelBytes)) return false;
    const SamplerDesc& sampler = source.sampler;
    if (sampler.addressU == kAddressBorder || sampler.addressV == kAddressBorder || sampler.addressW == kAddressBorder) {
      return false;
    }
    // The value as the sampler computes it from the texels (8-bit codes
    // weighed, then scaled), which the decoded colour may miss by a bit.
    if (!patternValue(source, *sourcePatterns[slot], &textures.values[slot])) return false;
  }
  // The other textures are sampled as they are.
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    TextureSlot& other = const_cast<TextureSlot&>(job.textures[slot]);
    if (other.core == nullptr || (traits.sourceSlots & (1u << slot)) != 0) continue;
    other.bytes = const_cast<ResourceCore*>(other.core)->read();
    prepareTextureSlot(other);
  }
  F4 inputs[kMaxRegisters] = {};
  F4 outputs[kMaxRegisters] = {};
  if (!constantInputs(job, traits.valueInputs, inputs)) return false;
  KernelIo io;
  io.constants = job.psConstants;
  io.constantSlots = job.psConstantSlots;
  io.inputs = std::span<const F4>(inputs, job.psInputs);
  io.outputs = std::span<F4>(outputs, job.psOutputs);
  io.textures = &textures;
  if (!job.ps(io)) return false;
  std::uint8_t texel[16] = {};
  if (held != nullptr && held->bytes == t.texelBytes) std::memcpy(texel, held->value, t.texelBytes);
  t.write(job, t, texel, outputs[t.outRegister], outputs[t.secondRegister]);
  codec::TexelPattern pattern;
  pattern.bytes = t.texelBytes;
  std::memcpy(pattern.value, texel, t.texelBytes);
  std::memset(pattern.mask, 0xFF, t.texelBytes);
  target.clearWhole(pattern);
  return true;
}

// ---- One-colour tiles ----

// Whether two patterns hold the same texel bytes.
bool samePattern(const codec::TexelPattern& a, const codec::TexelPattern& b) {
  return a.bytes == b.bytes && std::memcmp(a.value, b.value, a.bytes) == 0;
}

// The pattern every texel of a one-subresource texture holds where each of
// its tiles (states, its own grid) is known as that one pattern and written
// nowhere else; null where not.
const codec::TexelPattern* tilesPattern(const ResourceCore& core, const TileStates* states) {
  if (states == nullptr || core.subresourceCount() != 1 || states->tiles.empty() ||
      static_cast<std::int64_t>(states->tiles.size()) !=
          static_cast<std::int64_t>(states->tilesX) * states->tilesY ||
      static_cast<std::int64_t>(states->tilesX) * kTile < core.width ||
      static_cast<std::int64_t>(states->tilesY) * kTile < core.height) {
    return nullptr;
  }
  const codec::TexelPattern& first = states->tiles.front().pattern;
  for (const TileState& s : states->tiles) {
    if (!s.known || !s.written.empty() || !samePattern(s.pattern, first)) return nullptr;
  }
  return &first;
}

// A pattern of every bit of texels of texelBytes.
codec::TexelPattern wholeTexel(const std::uint8_t* texel, std::uint32_t texelBytes) {
  codec::TexelPattern p;
  p.bytes = texelBytes;
  std::memcpy(p.value, texel, texelBytes);
  std::memset(p.mask, 0xFF, texelBytes);
  return p;
}

// The texels of a 2D source a draw's pixels may read (KernelTraits::reachTexels).
struct SourceTiles {
  const TextureSlot* slot = nullptr;
  const TileStates* states = nullptr;         // per tile, or
  const codec::TexelPattern* whole = nullptr;  // one pattern in every texel
  std::int32_t width = 0;
  std::int32_t height = 0;
  double reachX = 0.0;  // in texels
  double reachY = 0.0;
};

// One interpolated coordinate of a triangle: a plane without perspective.
struct CoordinatePlane {
  double a, dx, dy, refX, refY;
  bool v;  // a v coordinate (else u)
};

// The range of the coordinates over the pixel centres of r.
struct CoordinateRange {
  double u0 = std::numeric_limits<double>::infinity();
  double u1 = -std::numeric_limits<double>::infinity();
  double v0 = std::numeric_limits<double>::infinity();
  double v1 = -std::numeric_limits<double>::infinity();
};

CoordinateRange rangeOver(const std::vector<CoordinatePlane>& planes, const PixelRect& r) {
  CoordinateRange out;
  for (const CoordinatePlane& p : planes) {
    const double xs = r.x0 + 0.5 - p.refX;
    const double xe = r.x1 - 0.5 - p.refX;
    const double ys = r.y0 + 0.5 - p.refY;
    const double ye = r.y1 - 0.5 - p.refY;
    const double lo = p.a + std::min(p.dx * xs, p.dx * xe) + std::min(p.dy * ys, p.dy * ye);
    const double hi = p.a + std::max(p.dx * xs, p.dx * xe) + std::max(p.dy * ys, p.dy * ye);
    double& first = p.v ? out.v0 : out.u0;
    double& last = p.v ? out.v1 : out.u1;
    first = std::min(first, lo);
    last = std::max(last, hi);
  }
  return out;
}

// The planes of each axis side by side, two at a time (SSE2 lanes; an odd
// count ends with a plane of NaN, which no range takes in): the ranges over
// a planned draw's tiles and blocks, as rangeOver gives them. Each plane's
// bounds are rangeOver's operations in its order; the least and greatest
// of them are the same values in any order (a bound of NaN is passed over
// either way; only a zero's sign may differ, which no texel read tells).
struct PlaneLanes {
  struct Axis {
    std::vector<double> a, dx, dy, refX, refY;
  };
  Axis u, v;
};

PlaneLanes planeLanes(const std::vector<CoordinatePlane>& planes) {
  PlaneLanes out;
  for (const CoordinatePlane& p : planes) {
    PlaneLanes::Axis& axis = p.v ? out.v : out.u;
    axis.a.push_back(p.a);
    axis.dx.push_back(p.dx);
    axis.dy.push_back(p.dy);
    axis.refX.push_back(p.refX);
    axis.refY.push_back(p.refY);
  }
  for (PlaneLanes::Axis* axis : {&out.u, &out.v}) {
    if (axis->a.size() % 2 == 0) continue;
    axis->a.push_back(std::numeric_limits<double>::quiet_NaN());
    axis->dx.push_back(0.0);
    axis->dy.push_back(0.0);
    axis->refX.push_back(0.0);
    axis->refY.push_back(0.0);
  }
  return out;
}

// rangeOver's least and greatest coordinate of one axis over r.
void axisRange(const PlaneLanes::Axis& axis, const PixelRect& r, double* first, double* last) {
  // (std::min(p, q) is q < p ? q : p, _mm_min_pd(q, p); std::max(p, q) is
  // p < q ? q : p, _mm_max_pd(q, p).)
  const __m128d x0 = _mm_set1_pd(r.x0 + 0.5);
  const __m128d x1 = _mm_set1_pd(r.x1 - 0.5);
  const __m128d y0 = _mm_set1_pd(r.y0 + 0.5);
  const __m128d y1 = _mm_set1_pd(r.y1 - 0.5);
  __m128d lo = _mm_set1_pd(std::numeric_limits<double>::infinity());
  __m128d hi = _mm_set1_pd(-std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < axis.a.size(); i += 2) {
    const __m128d refX = _mm_loadu_pd(&axis.refX[i]);
    const __m128d refY = _mm_loadu_pd(&axis.refY[i]);
    const __m128d dx = _mm_loadu_pd(&axis.dx[i]);
    const __m128d dy = _mm_loadu_pd(&axis.dy[i]);
    const __m128d a = _mm_loadu_pd(&axis.a[i]);
    const __m128d xs = _mm_mul_pd(dx, _mm_sub_pd(x0, refX));
    const __m128d xe = _mm_mul_pd(dx, _mm_sub_pd(x1, refX));
    const __m128d ys = _mm_mul_pd(dy, _mm_sub_pd(y0, refY));
    const __m128d ye = _mm_mul_pd(dy, _mm_sub_pd(y1, refY));
    const __m128d low = _mm_add_pd(_mm_add_pd(a, _mm_min_pd(xe, xs)), _mm_min_pd(ye, ys));
    const __m128d high = _mm_add_pd(_mm_add_pd(a, _mm_max_pd(xe, xs)), _mm_max_pd(ye, ys));
    lo = _mm_min_pd(low, lo);
    hi = _mm_max_pd(high, hi);
  }
  double l[2], h[2];
  _mm_storeu_pd(l, lo);
  _mm_storeu_pd(h, hi);
  *first = std::min(l[0], l[1]);
  *last = std::max(h[0], h[1]);
}

CoordinateRange rangeOver(const PlaneLanes& planes, const PixelRect& r) {
  CoordinateRange out;
  axisRange(planes.u, r, &out.u0, &out.u1);
  axisRange(planes.v, r, &out.v0, &out.v1);
  return out;
}

// The texels [first, last] of a source of size texels that a filter reads
// at coordinates lo to hi, reach texels further each way and one more for
// rounding; false where they leave the texture without clamping (or for
// coordinates that are not numbers).
bool texelsRead(double lo, double hi, std::int32_t size, std::uint32_t address, double reach, std::int32_t* first,
                std::int32_t* last) {
  if (lo > hi) {  // no coordinate of this axis: the kernel reads its sources at none
    lo = 0.0;
    hi = 1.0;
  }
  const double a = lo * size - 0.5 - reach;
  const double b = hi * size - 0.5 + reach;
  if (!(a > -1.0e9 && a < 1.0e9 && b > -1.0e9 && b < 1.0e9)) return false;
  // floor within those bounds, without a call.
  const auto floorOf = [](double x) {
    const auto t = static_cast<std::int64_t>(x);
    return static_cast<double>(t) > x ? t - 1 : t;
  };
  std::int64_t f = floorOf(a) - 1;
  std::int64_t l = floorOf(b) + 2;
  if (address == kAddressClamp) {
    f = std::clamp<std::int64_t>(f, 0, size - 1);
    l = std::clamp<std::int64_t>(l, 0, size - 1);
  } else if (f < 0 || l > size - 1) {
    return false;
  }
  *first = static_cast<std::int32_t>(f);
  *last = static_cast<std::int32_t>(l);
  return true;
}

// Whether every texel the pixels of range read of source holds one
// pattern, *pattern (taken from the first tile seen when null).
bool oneColourRead(const SourceTiles& source, const CoordinateRange& range, const codec::TexelPattern** pattern) {
  const SamplerDesc& sampler = source.slot->sampler;
  std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!texelsRead(range.u0, range.u1, source.width, sampler.addressU, source.reachX, &x0, &x1) ||
      !texelsRead(range.v0, range.v1, source.height, sampler.addressV, source.reachY, &y0, &y1)) {
    return false;
  }
  if (source.whole != nullptr) {
    if (*pattern == nullptr) *pattern = source.whole;
    return samePattern(**pattern, *source.whole);
  }
  // (A source whose tiles are not known holds no pattern anywhere.)
  if (source.states == nullptr) return false;
  const TileStates& states = *source.states;
  for (std::int32_t ty = y0 / kTile; ty <= y1 / kTile; ++ty) {
    for (std::int32_t tx = x0 / kTile; tx <= x1 / kTile; ++tx) {
      if (tx >= states.tilesX || ty >= states.tilesY) return false;
      const TileState& s = states.tiles[static_cast<std::size_t>(ty) * states.tilesX + tx];
      if (!s.known) return false;
      if (*pattern == nullptr) *pattern = &s.pattern;
      if (!samePattern(**pattern, s.pattern)) return false;
      const PixelRect& w = s.written;
      if (!w.empty() && w.x0 <= x1 && x0 < w.x1 && w.y0 <= y1 && y0 < w.y1) return false;
    }
  }
  return true;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool sameRect(const PixelRect& a, const PixelRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// The tile's texels within a target of width x height.
PixelRect tileRect(std::int32_t tx, std::int32_t ty, std::int32_t width, std::int32_t height) {
  return PixelRect{tx * kTile, ty * kTile, std::min(width, (tx + 1) * kTile), std::min(height, (ty + 1) * kTile)};
}

// What a draw's target tile holds before the draw: its states, or the one
// pattern of all its texels.
struct TargetTiles {
  ResourceCore* core = nullptr;
  std::int32_t width = 0;  // the target's texels
  std::int32_t height = 0;
  TileStates* states = nullptr;
  const codec::TexelPattern* whole = nullptr;  // a whole pattern held by every texel
  codec::TexelPattern held;                    // whole's copy (the core's own changes with the draw)
};

const TileState* tileBefore(const TargetTiles& target, std::int32_t tx, std::int32_t ty, TileState* scratch) {
  if (target.whole != nullptr) {
    scratch->known = true;
    scratch->pattern = *target.whole;
    scratch->written = PixelRect{};
    return scratch;
  }
  if (target.states == nullptr || tx >= target.states->tilesX || ty >= target.states->tilesY) return nullptr;
  const TileState& s = target.states->tiles[static_cast<std::size_t>(ty) * target.states->tilesX + tx];
  return s.known ? &s : nullptr;
}

// The tiles of a full-screen pass of a kernel of reach (KernelTraits) over
// one target whose sources' taps reach only one-colour texels: for each,
// the kernel once over those sources' values (and the target's pattern,
// where it blends), written as a fill, and what the one-colour texels do
// not account for (8 x 8 blocks of pixels) shaded; the sources each tile
// reads one colour of held (TileStep::heldSlots). False (steps empty)
// where no tile is one or holds one.
// The coordinates a kernel of reach (KernelTraits) reads its sources at
// over the draw's triangles: every input register but the value inputs and
// the position, through planes without perspective. False where a triangle
// has perspective.
bool coordinatePlanes(const DrawJob& job, const KernelTraits& traits, std::vector<CoordinatePlane>& planes) {
  planes.clear();
  for (const Primitives& part : job.parts) {
    for (const Triangle& tri : part.triangles) {
      const float* p = part.planes.data() + tri.planes;
      if (!(p[0] == 1.0f && p[1] == 0.0f && p[2] == 0.0f)) return false;
      for (std::size_t i = 0; i < job.inputRegisters.size(); ++i) {
        const InputRegister& r = job.inputRegisters[i];
        if ((traits.valueInputs & (1u << r.psRegister)) != 0 || static_cast<std::int32_t>(r.psRegister) == job.positionRegister) continue;
        const float* c = p + 4 + 12 * i;
        for (std::uint32_t k = 0; k < 4; ++k) {
          if (r.source[k] < 0) continue;
          planes.push_back(CoordinatePlane{c[k], c[4 + k], c[8 + k], tri.refX, tri.refY, (k & 1u) != 0});
        }
      }
    }
  }
  return true;
}

bool planTiles(const DrawJob& job, const KernelTraits& traits, const SourceTiles* sources, const TargetTiles& target,
               std::vector<TileStep>& steps, RasterPool* pool) {
  steps.clear();
  const ColorTarget& t = job.targets[0];
  const std::int32_t width = target.width;
  const std::int32_t height = target.height;
  std::vector<CoordinatePlane> coordinates;
  if (!coordinatePlanes(job, traits, coordinates)) return false;
  const PlaneLanes planes = planeLanes(coordinates);
  F4 inputs[kMaxRegisters] = {};
  if (!constantInputs(job, traits.valueInputs, inputs)) return false;
  const RenderTargetBlendDesc& blend = t.blend;
  const bool readsTarget = blend.blendEnable || (blend.renderTargetWriteMask & kColorWriteAll) != kColorWriteAll;
  const PixelRect drawn{job.rectX0, job.rectY0, job.rectX1, job.rectY1};
  steps.resize(static_cast<std::size_t>(job.tilesX) * job.tilesY);
  // The last kernel run of a thread: its sources' patterns and what it
  // wrote. A tile's step is the kernel's result for its patterns alone, so
  // the tiles are planned on any threads in any order alike.
  struct LastRun {
    const codec::TexelPattern* refs[kMaxTextures] = {};
    const codec::TexelPattern* base = nullptr;
    bool valid = false;
    bool fill = false;
    std::uint8_t texel[16] = {};
    // What patternValue gave last for each slot's pattern (from: null,
    // none yet): the tiles of a source cleared whole or drawn one colour
    // all hold the one value.
    const codec::TexelPattern* heldFrom[TileStep::kHeldSlots] = {};
    bool heldKnown[TileStep::kHeldSlots] = {};
    F4 heldValue[TileStep::kHeldSlots] = {};
  };
  const auto sameTexel = [](const codec::TexelPattern& a, const codec::TexelPattern& b) {
    return a.bytes == b.bytes && std::memcmp(a.value, b.value, sizeof a.value) == 0 &&
           std::memcmp(a.mask, b.mask, sizeof a.mask) == 0;
  };
  constexpr std::int32_t kBlock = 8;
  const bool unknown = std::any_of(sources, sources + kMaxTextures, [](const SourceTiles& s) {
    return s.slot != nullptr && s.whole == nullptr && s.states == nullptr;
  });
  const auto planTile = [&](std::int32_t tx, std::int32_t ty, LastRun& last) {
    TileStep& step = steps[static_cast<std::size_t>(ty) * job.tilesX + tx];
    const PixelRect tile = tileRect(tx, ty, width, height);
    if (tile.empty() || !sameRect(intersect(tile, drawn), tile)) return;
    const codec::TexelPattern* refs[kMaxTextures] = {};
    bool clean = true;
    const CoordinateRange whole = rangeOver(planes, tile);
    for (std::uint32_t slot = 0; slot < kMaxTextures; ++slot) {
      if (sources[slot].slot == nullptr) continue;
      if (!oneColourRead(sources[slot], whole, &refs[slot])) {
        clean = false;
      } else if (slot < TileStep::kHeldSlots && refs[slot] != nullptr) {
        if (last.heldFrom[slot] == nullptr || !sameTexel(*refs[slot], *last.heldFrom[slot])) {
          last.heldFrom[slot] = refs[slot];
          last.heldKnown[slot] = patternValue(*sources[slot].slot, *refs[slot], &last.heldValue[slot]);
        }
        if (last.heldKnown[slot]) {
          step.held[slot] = last.heldValue[slot];
          step.heldSlots |= 1u << slot;
        }
      }
    }
    // A source not known reaches other texels from every block: the tile
    // is shaded whole, with the values it holds.
    if (unknown) return;
    // Taps over the whole tile that reach other texels choose no pattern.
    if (!clean) std::fill(refs, refs + kMaxTextures, nullptr);
    // Where the kernel blends over the target, what the target holds
    // there: a tile not known is shaded whole, whatever its sources hold.
    TileState scratch;
    const TileState* before = readsTarget ? tileBefore(target, tx, ty, &scratch) : nullptr;
    if (readsTarget && before == nullptr) return;
    const PixelRect written = before != nullptr ? intersect(before->written, tile) : PixelRect{};
    PixelRect shaded = written;
    if (!clean && !sameRect(shaded, tile)) {
      // Whether the taps over block reach other than one-colour texels
      // (the patterns matched: refs, set where null).
      const auto reachesOther = [&](const PixelRect& block, const codec::TexelPattern** patterns) {
        const CoordinateRange range = rangeOver(planes, block);
        for (std::uint32_t slot = 0; slot < kMaxTextures; ++slot) {
          if (sources[slot].slot != nullptr && !oneColourRead(sources[slot], range, &patterns[slot])) return true;
        }
        return false;
      };
      // Blocks at two opposite corners that reach other texels whatever
      // patterns the blocks before them match (each tried with the
      // patterns matched so far alone) make the whole tile shaded.
      const std::int32_t lastX = tile.x0 + (tile.x1 - tile.x0 - 1) / kBlock * kBlock;
      const std::int32_t lastY = tile.y0 + (tile.y1 - tile.y0 - 1) / kBlock * kBlock;
      const auto cornerReachesOther = [&](std::int32_t bx, std::int32_t by) {
        const codec::TexelPattern* probe[kMaxTextures];
        std::copy(refs, refs + kMaxTextures, probe);
        return reachesOther(PixelRect{bx, by, std::min(bx + kBlock, tile.x1), std::min(by + kBlock, tile.y1)}, probe);
      };
      if (cornerReachesOther(tile.x0, tile.y0) && cornerReachesOther(lastX, lastY)) return;
      // The shaded blocks' bounds: once they cover the tile no block
      // changes them. The patterns are those of the first block whose
      // taps reach one colour (a block reaching others chooses none).
      for (std::int32_t by = tile.y0; by < tile.y1 && !sameRect(shaded, tile); by += kBlock) {
        for (std::int32_t bx = tile.x0; bx < tile.x1; bx += kBlock) {
          const PixelRect block{bx, by, std::min(bx + kBlock, tile.x1), std::min(by + kBlock, tile.y1)};
          const codec::TexelPattern* probe[kMaxTextures];
          std::copy(refs, refs + kMaxTextures, probe);
          if (reachesOther(block, probe)) {
            shaded = unite(shaded, block);
            if (sameRect(shaded, tile)) break;
          } else {
            std::copy(probe, probe + kMaxTextures, refs);
          }
        }
      }
    }
    if (sameRect(shaded, tile)) return;
    const codec::TexelPattern* base = before != nullptr ? &before->pattern : nullptr;
    // The last run is this tile's only where its patterns are the same texels
    // with the same known bytes: a pattern of equal values but another mask
    // may have no value at all (the tile is then shaded whole), so taking
    // the last run for it would make a tile's step depend on which tile its
    // thread planned before.
    bool same = last.valid && (base == nullptr) == (last.base == nullptr) && (base == nullptr || sameTexel(*base, *last.base));
    for (std::uint32_t slot = 0; slot < kMaxTextures && same; ++slot) {
      if ((refs[slot] == nullptr) != (last.refs[slot] == nullptr)) same = false;
      if (same && refs[slot] != nullptr && !sameTexel(*refs[slot], *last.refs[slot])) same = false;
    }
    if (!same) {
      UniformSources textures;
      textures.job = &job;
      bool known = true;
      for (std::uint32_t slot = 0; slot < kMaxTextures && known; ++slot) {
        if (sources[slot].slot == nullptr) continue;
        textures.sources |= 1u << slot;
        known = refs[slot] != nullptr && patternValue(*sources[slot].slot, *refs[slot], &textures.values[slot]);
      }
      if (!known) return;
      F4 in[kMaxRegisters];
      std::copy(inputs, inputs + kMaxRegisters, in);
      F4 outputs[kMaxRegisters] = {};
      KernelIo io;
      io.constants = job.psConstants;
      io.constantSlots = job.psConstantSlots;
      io.inputs = std::span<const F4>(in, job.psInputs);
      io.outputs = std::span<F4>(outputs, job.psOutputs);
      io.textures = &textures;
      last.fill = job.ps(io);
      std::memset(last.texel, 0, sizeof last.texel);
      if (base != nullptr) std::memcpy(last.texel, base->value, t.texelBytes);
      if (last.fill) t.write(job, t, last.texel, outputs[t.outRegister], outputs[t.secondRegister]);
      std::copy(refs, refs + kMaxTextures, last.refs);
      last.base = base;
      last.valid = true;
    }
    step.planned = true;
    step.fill = last.fill;
    step.tile = tile;
    step.shaded = shaded;
    std::memcpy(step.texel, last.texel, sizeof step.texel);
  };
  // Only tiles the drawn rectangle meets can lie within it: the others are
  // left unplanned without a look. Each thread plans tiles of its own; a
  // few tiles are planned here.
  const std::int32_t tx0 = job.rectX0 / kTile;
  const std::int32_t ty0 = job.rectY0 / kTile;
  const std::int32_t rangeX = job.tilesX - tx0;
  const auto tiles = static_cast<std::uint32_t>(rangeX * (job.tilesY - ty0));
  constexpr std::uint32_t kShared = 16;
  const std::uint32_t threads = pool != nullptr && tiles >= kShared ? pool->size() : 1;
  std::vector<LastRun> lasts(threads);
  const auto planAt = [&](std::uint32_t task, std::uint32_t thread) {
    const auto tx = tx0 + static_cast<std::int32_t>(task % static_cast<std::uint32_t>(rangeX));
    const auto ty = ty0 + static_cast<std::int32_t>(task / static_cast<std::uint32_t>(rangeX));
    planTile(tx, ty, lasts[thread]);
  };
  if (threads > 1) {
    pool->run(tiles, planAt, [&](std::uint32_t task) { return static_cast<std::uint32_t>(ty0) + task / static_cast<std::uint32_t>(rangeX); });
  } else {
    for (std::uint32_t task = 0; task < tiles; ++task) planAt(task, 0);
  }
  // held: a tile holds a source's value.
  const bool any = std::any_of(steps.begin(), steps.end(), [](const TileStep& step) { return step.planned; });
  const bool held = std::any_of(steps.begin(), steps.end(), [](const TileStep& step) { return step.heldSlots != 0; });
  if (!any && !held) steps.clear();
  return any || held;
}

// The pixels of tile that the draw's primitives may write (their bounds).
PixelRect drawnIn(const DrawJob& job, std::uint32_t tile, const PixelRect& within) {
  PixelRect r;
  for (const Primitives& part : job.parts) {
    for (const std::uint32_t entry : part.bins[tile]) {
      PixelRect b;
      if ((entry & kLineBit) != 0) {
        const Line& ln = part.lines[entry & ~kLineBit];
        b = PixelRect{ln.minX, ln.minY, ln.maxX + 1, ln.maxY + 1};
      } else {
        const Triangle& tri = part.triangles[entry];
        b = PixelRect{tri.minX, tri.minY, tri.maxX + 1, tri.maxY + 1};
      }
      r = unite(r, intersect(b, within));
      if (sameRect(r, within)) return r;
    }
  }
  return r;
}

// Below this many pixels a draw's tiles cost less on the calling thread
// alone than waking the pool's threads for them: each woken thread pays
// for its wake whether or not a tile is left for it, and those wakes cost
// more CPU than the tiles a smaller draw would hand them.
constexpr std::uint64_t kSharedPixels = 16384;

// Whether the pixels of the tiles that the draw's primitives may write
// (their bounds within each tile and the draw's rectangle), added to
// `pixels`, come to kSharedPixels.
bool worthSharing(const DrawJob& job, std::span<const std::uint32_t> tiles, std::uint64_t pixels = 0) {
  const PixelRect drawn{job.rectX0, job.rectY0, job.rectX1, job.rectY1};
  for (const std::uint32_t tile : tiles) {
    if (pixels >= kSharedPixels) return true;
    const auto tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(job.tilesX));
    const auto ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(job.tilesX));
    const PixelRect r = drawnIn(job, tile, intersect(tileRect(tx, ty, job.rectX1, job.rectY1), drawn));
    if (!r.empty()) pixels += static_cast<std::uint64_t>(r.x1 - r.x0) * static_cast<std::uint64_t>(r.y1 - r.y0);
  }
  return pixels >= kSharedPixels;
}

// The tiles of a target of width x height texels whose every texel holds
// pattern (null: none known).
TileStates freshTiles(std::int32_t width, std::int32_t height, const codec::TexelPattern* pattern) {
  TileStates out;
  out.tilesX = (width + kTile - 1) / kTile;
  out.tilesY = (height + kTile - 1) / kTile;
  TileState s;
  if (pattern != nullptr) {
    s.known = true;
    s.pattern = *pattern;
  }
  out.tiles.assign(static_cast<std::size_t>(out.tilesX) * out.tilesY, s);
  return out;
}

TileStates freshTiles(const ResourceCore& core, const codec::TexelPattern* pattern) {
  return freshTiles(static_cast<std::int32_t>(core.width), static_cast<std::int32_t>(core.height), pattern);
}

// The tiles of a target after a draw into it: each tile the draw's
// primitives touch written there, the planned ones as their steps say; a
// target the draw replaces holds only what its steps say. Tiles of shaded
// (per tile of the draw, null for none) that came out one colour hold it.
void applyDraw(TileStates& states, std::int32_t width, std::int32_t height, const DrawJob& job,
               const std::vector<std::uint8_t>& busy, bool replaced, const TileStep* steps, const TileState* shaded = nullptr) {
  for (std::int32_t ty = 0; ty < std::min(states.tilesY, job.tilesY); ++ty) {
    for (std::int32_t tx = 0; tx < std::min(states.tilesX, job.tilesX); ++tx) {
      TileState& s = states.tiles[static_cast<std::size_t>(ty) * states.tilesX + tx];
      const PixelRect tile = tileRect(tx, ty, width, height);
      const auto index = static_cast<std::uint32_t>(ty * job.tilesX + tx);
      if (steps != nullptr && steps[index].planned) {
        const TileStep& step = steps[index];
        if (step.fill) {
          s.known = true;
          s.pattern = wholeTexel(step.texel, job.targets[0].texelBytes);
          s.written = step.shaded;
        } else {
          s.written = unite(s.written, step.shaded);
        }
      } else if (replaced) {
        s = TileState{};
      } else if (busy[index] != 0 && s.known) {
        s.written = unite(s.written, drawnIn(job, index, tile));
      }
      if (shaded != nullptr && shaded[index].known) s = shaded[index];
      if (s.known && sameRect(intersect(s.written, tile), tile)) s = TileState{};
    }
  }
}

// The pattern every texel of a draw's source holds, for its samples: the
// one it holds whole (held), else the one all its known tiles hold.
const codec::TexelPattern* samplePattern(Rasterizer* raster, const ResourceCore& core, const codec::TexelPattern* held) {
  return held != nullptr ? held : tilesPattern(core, raster->tilesOf(core));
}

// A draw's source read: a whole clear it waits for, written now, leaves
// its tiles known as that clear (the held pattern goes once written).
const std::uint8_t* readSource(Rasterizer* raster, ResourceCore& core) {
  const codec::TexelPattern* clear = core.pendingClear();
  if (clear == nullptr || core.pendingWork() || core.dimension != kResourceDimensionTexture2D ||
      core.subresourceCount() != 1 || !wholePattern(clear, clear->bytes)) {
    return core.read();
  }
  const codec::TexelPattern pattern = *clear;
  const std::uint8_t* bytes = core.read();
  raster->keepTiles(core, freshTiles(core, &pattern));
  return bytes;
}

// Whether a draw's kernel (its traits into *traits) and its one target
// allow planTiles.
bool plannable(const DrawJob& job, const ShaderCore* psCore, ResourceCore* const* targetCores, const TargetTiles& target,
               KernelTraits* traits) {
  if (job.ps == nullptr || psCore == nullptr || !psCore->blob || job.targetCount != 1 || target.core == nullptr ||
      targetCores[0] != target.core) {
    return false;
  }
  *traits = findShaderKernelTraits(psCore->blob->kernelId);
  if (!traits->uniformOverSources || traits->positionDependent || traits->reachTexels < 0) return false;
  const ColorTarget& t = job.targets[0];
  if (t.outRegister < 0 || t.texelBytes == 0 || t.texelBytes > 16 || job.writesDepth || job.depth.base != nullptr ||
      job.alphaToCoverage || job.needsDerivatives ||
      !coversRect(job.parts, job.rectX0, job.rectY0, job.rectX1, job.rectY1)) {
    return false;
  }
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    const TextureSlot& source = job.textures[slot];
    if (source.core == nullptr || (traits->sourceSlots & (1u << slot)) == 0) continue;
    if (source.block || source.viewDimension != kSrvDimensionTexture2D || source.mipCount != 1 ||
        source.core->dimension != kResourceDimensionTexture2D) {
      return false;
    }
  }
  return true;
}

// A plannable draw's source at slot, without what it holds (whole or states).
SourceTiles sourceAt(const DrawJob& job, const KernelTraits& traits, std::uint32_t slot) {
  SourceTiles s;
  const TextureSlot& source = job.textures[slot];
  s.slot = &source;
  s.width = static_cast<std::int32_t>(source.baseWidth);
  s.height = static_cast<std::int32_t>(source.baseHeight);
  s.reachX = traits.reachTexels + static_cast<double>(traits.reachCoordinates) * s.width;
  s.reachY = traits.reachTexels + static_cast<double>(traits.reachCoordinates) * s.height;
  return s;
}

// Whether a plannable draw reads its source at slot at its coordinates.
bool readsAtCoordinates(const DrawJob& job, const KernelTraits& traits, std::uint32_t slot) {
  return job.textures[slot].core != nullptr && (traits.sourceSlots & (1u << slot)) != 0;
}

// planTiles for a draw, where its kernel's traits and its one target allow:
// each source that the kernel reads at its coordinates held whole by one
// pattern or known tile by tile.
bool planTilesOf(Rasterizer* raster, const DrawJob& job, const ShaderCore* psCore, ResourceCore* const* targetCores,
                 const TargetTiles& target, const codec::TexelPattern* const* sourcePatterns,
                 std::vector<TileStep>& steps) {
  KernelTraits traits;
  if (!plannable(job, psCore, targetCores, target, &traits)) return false;
  // A blend over the target plans from what its tiles hold.
  const RenderTargetBlendDesc& blend = job.targets[0].blend;
  if (blend.blendEnable || (blend.renderTargetWriteMask & kColorWriteAll) != kColorWriteAll) raster->noteTilesRead(*target.core);
  SourceTiles sources[kMaxTextures];
  // Sources known whole or tile by tile: with none, no tile is one colour
  // or holds a source. A source not known leaves every tile its taps reach
  // shaded, while the known ones may still hold their values there.
  bool known = false;
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    if (!readsAtCoordinates(job, traits, slot)) continue;
    const TextureSlot& source = job.textures[slot];
    const ResourceCore& core = *source.core;
    SourceTiles& s = sources[slot];
    s = sourceAt(job, traits, slot);
    if (wholePattern(sourcePatterns[slot], source.texelBytes)) {
      s.whole = sourcePatterns[slot];
    } else if (core.subresourceCount() == 1) {
      s.states = raster->tilesOf(core);
    }
    known = known || s.whole != nullptr || s.states != nullptr;
  }
  if (!known) return false;
  // The other textures are sampled as they are.
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    TextureSlot& other = const_cast<TextureSlot&>(job.textures[slot]);
    if (other.core == nullptr || sources[slot].slot != nullptr) continue;
    other.bytes = readSource(raster, *const_cast<ResourceCore*>(other.core));
    prepareTextureSlot(other);
  }
  return planTiles(job, traits, sources, target, steps, &raster->pool());
}

// The first step where every tile of the draw's one target is filled
// whole with one texel, else null.
const TileStep* wholeFill(const DrawJob& job, ResourceCore* const* targetCores, const std::vector<TileStep>& steps) {
  if (steps.empty() || !coversWholeTarget(job, targetCores, 0)) return nullptr;
  const TileStep& first = steps.front();
  for (const TileStep& step : steps) {
    if (!step.planned || !step.fill || !step.shaded.empty() ||
        std::memcmp(step.texel, first.texel, job.targets[0].texelBytes) != 0) {
      return nullptr;
    }
  }
  return &first;
}

// Draws a tile of a draw: a planned one as its step says (its fill around
// the pixels it shades, then those), else every pixel its primitives cover.
void drawStepTile(const DrawJob& job, TileScratch& scratch, std::uint32_t tile) {
  const TileStep* step = job.steps != nullptr && job.steps[tile].planned ? &job.steps[tile] : nullptr;
  if (step == nullptr) {
    drawTile(job, scratch, tile);
    return;
  }
  if (step->fill) {
    const ColorTarget& t = job.targets[0];
    TileClear fill;
    fill.base = t.base;
    fill.rowPitch = t.rowPitch;
    fill.texelBytes = t.texelBytes;
    fill.pattern = wholeTexel(step->texel, t.texelBytes);
    fill.whole = true;
    const PixelRect& r = step->tile;
    const PixelRect& sh = step->shaded;
    if (sh.empty()) {
      fillPart(fill, r.x0, r.y0, r.x1, r.y1);
    } else {
      fillPart(fill, r.x0, r.y0, r.x1, sh.y0);
      fillPart(fill, r.x0, sh.y1, r.x1, r.y1);
      fillPart(fill, r.x0, sh.y0, sh.x0, sh.y1);
      fillPart(fill, sh.x1, sh.y0, r.x1, sh.y1);
    }
  }
  if (!step->shaded.empty()) drawTile(job, scratch, tile, &step->shaded);
}

// Once a tile of job is drawn whole: what target 0's texels there came out
// as, where it records that (DrawJob::shadedTiles).
void recordTile(const DrawJob& job, std::uint32_t tile) {
  if (job.shadedTiles == nullptr) return;
  const TileStep* step = job.steps != nullptr && job.steps[tile].planned ? &job.steps[tile] : nullptr;
  // A tile filled whole is known from its step.
  if (step != nullptr && step->fill && step->shaded.empty()) return;
  const std::int32_t tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(job.tilesX));
  const std::int32_t ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(job.tilesX));
  TileState& out = job.shadedTiles[tile];
  const PixelRect r = tileRect(tx, ty, job.shadedWidth, job.shadedHeight);
  // A tile filled around the pixels it shades holds its fill outside them;
  // a tile the draw only drew into holds what it held outside the
  // rectangle known as written before and its primitives' bounds there.
  bool before = false;
  PixelRect changed;
  if (step != nullptr) {
    before = step->fill;
    changed = step->shaded;
  } else if (job.shadedWholeBefore != nullptr) {
    before = true;
  } else if (const TileStates* states = job.shadedStatesBefore;
             states != nullptr && tx < states->tilesX && ty < states->tilesY) {
    const TileState& s = states->tiles[static_cast<std::size_t>(ty) * states->tilesX + tx];
    before = s.known;
    changed = s.written;
  }
  if (before && step == nullptr) changed = unite(changed, drawnIn(job, tile, r));
  out.known = oneTexelIn(job.targets[0], r, &out.pattern, &out.written, before ? &changed : nullptr);
}

// The writers of a draw's discard kernels (KernelTraits::discards): a byte
// a pixel, 1 where the kernel draws.
void markDrawn(const DrawJob&, const ColorTarget&, std::uint8_t* p, const F4&, const F4&) { *p = 1; }
void markDrawnSpan(const DrawJob&, std::uint8_t* p, const F4*, std::uint32_t count) { std::memset(p, 1, count); }

// Whether a draw's kernel of reach reads the texture of slot only at its
// coordinates, from the one level of a one-subresource 2D texture: what
// its pixels read there can be bounded (sourceTexels).
bool boundedSource(const KernelTraits& traits, const TextureSlot& t) {
  const ResourceCore* core = t.core;
  return traits.uniformOverSources && traits.reachTexels >= 0 && core != nullptr && !t.block &&
         t.viewDimension == kSrvDimensionTexture2D && t.firstMip == 0 && t.mipCount == 1 &&
         core->dimension == kResourceDimensionTexture2D && core->subresourceCount() == 1;
}

// The texels of a bounded source that a draw's pixels of r read through
// planes (the reach of traits and the filter's), false where they are
// not bounded (coordinates far outside or not numbers, addressing other
// than clamping past the edges).
bool sourceTexels(const std::vector<CoordinatePlane>& planes, const KernelTraits& traits, const TextureSlot& t,
                  const PixelRect& r, PendingContents::Rect* out) {
  const auto width = static_cast<std::int32_t>(t.core->width);
  const auto height = static_cast<std::int32_t>(t.core->height);
  const CoordinateRange range = rangeOver(planes, r);
  const double reachX = traits.reachTexels + static_cast<double>(traits.reachCoordinates) * width;
  const double reachY = traits.reachTexels + static_cast<double>(traits.reachCoordinates) * height;
  std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!texelsRead(range.u0, range.u1, width, t.sampler.addressU, reachX, &x0, &x1) ||
      !texelsRead(range.v0, range.v1, height, t.sampler.addressV, reachY, &y0, &y1)) {
    return false;
  }
  *out = PendingContents::Rect{x0, y0, x1 + 1, y1 + 1};
  return true;
}

// Whether a bounded source's one level is 24-bit depth read here
// straight (codeOutside).
bool depthCodesReadable(const TextureSlot& t) {
  return t.format == kFormatR24UnormX8Typeless && t.bytes != nullptr && t.top != nullptr && t.topAtAnyLod &&
         t.top->depth == 1;
}

// The codec's value of a 24-bit depth code (as the sampler converts it).
float depthOfCode(std::uint32_t code) { return static_cast<float>(static_cast<double>(code) / 16777215.0); }

// How far a bilinear blend of depths within [low, high] can round past
// them: each of its three lerps at most half an ulp of the larger, so up
// by less than 2^-16 of high, down by less than 2^-20 (depths are at most
// 1).
float blendedAtMost(float high) { return high + high * 0x1p-16f; }
float blendedAtLeast(float low) { return low - 0x1p-20f; }

// The codes of a kernel's lowSlot over which it draws nothing (0 to
// low) and everything (drawn to 2^24 - 1), each bound taken where the
// kernel's answer holds (so it serves even were the answers not monotone
// in the codes): low or drawn -1 where there is none.
struct CodeBounds {
  std::int64_t low = -1;
  std::int64_t drawn = -1;
};
CodeBounds codeBounds(const KernelTraits& traits, std::span<const std::uint8_t> constants) {
  constexpr std::uint32_t kLast = 0xFFFFFFu;
  CodeBounds b;
  const auto none = [&](std::uint32_t code) { return traits.noneDrawnUpTo(constants, blendedAtMost(depthOfCode(code))); };
  const auto all = [&](std::uint32_t code) {
    return traits.allDrawnWithin(constants, blendedAtLeast(depthOfCode(code)), blendedAtMost(depthOfCode(kLast)));
  };
  // The last code of a run from first where holds(code) (first holding),
  // by halves: lo holds, hi does not (or is past the end).
  const auto bound = [](std::int64_t lo, std::int64_t hi, std::int64_t step, auto holds) {
    while ((hi - lo) * step > 1) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      (holds(static_cast<std::uint32_t>(mid)) ? lo : hi) = mid;
    }
    return lo;
  };
  if (traits.noneDrawnUpTo != nullptr && none(0)) b.low = none(kLast) ? kLast : bound(0, kLast, 1, none);
  if (traits.allDrawnWithin != nullptr && all(kLast)) b.drawn = all(0) ? 0 : bound(kLast, 0, -1, all);
  return b;
}

const bool kCodesByAvx2 = processorHasAvx2();

// Whether a code of the count 24-bit depth texels from row on lies outside
// [lowest, highest], eight at a time.
[[gnu::target("avx2")]] bool codeOutsideByAvx2(const std::uint8_t* row, std::int32_t count, std::uint32_t lowest,
                                               std::uint32_t highest) {
  const __m256i mask = _mm256_set1_epi32(0xFFFFFF);
  const __m256i low = _mm256_set1_epi32(static_cast<std::int32_t>(lowest));
  const __m256i high = _mm256_set1_epi32(static_cast<std::int32_t>(highest));
  __m256i outside = _mm256_setzero_si256();
  std::int32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i codes = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 4)), mask);
    outside = _mm256_or_si256(outside, _mm256_or_si256(_mm256_cmpgt_epi32(codes, high), _mm256_cmpgt_epi32(low, codes)));
  }
  if (!_mm256_testz_si256(outside, outside)) return true;
  for (; x < count; ++x) {
    std::uint32_t texel = 0;
    std::memcpy(&texel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    if ((texel & 0xFFFFFFu) > highest || (texel & 0xFFFFFFu) < lowest) return true;
  }
  return false;
}

// Whether a texel of t (depthCodesReadable) within r holds a code outside
// [lowest, highest]; true where r lies outside its level.
bool codeOutside(const TextureSlot& t, const PendingContents::Rect& r, std::uint32_t lowest, std::uint32_t highest) {
  if (r.x0 < 0 || r.y0 < 0 || r.x1 > static_cast<std::int32_t>(t.top->width) ||
      r.y1 > static_cast<std::int32_t>(t.top->height) || r.x0 >= r.x1 || r.y0 >= r.y1) {
    return true;
  }
  const std::uint8_t* base = t.bytes + t.top->offset;
  for (std::int32_t y = r.y0; y < r.y1; ++y) {
    const std::uint8_t* row = base + static_cast<std::uint64_t>(y) * t.top->rowPitch + static_cast<std::uint64_t>(r.x0) * 4;
    if (kCodesByAvx2) {
      if (codeOutsideByAvx2(row, r.x1 - r.x0, lowest, highest)) return true;
      continue;
    }
    for (std::int32_t x = 0; x < r.x1 - r.x0; ++x) {
      std::uint32_t texel = 0;
      std::memcpy(&texel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      if ((texel & 0xFFFFFFu) > highest || (texel & 0xFFFFFFu) < lowest) return true;
    }
  }
  return false;
}

// A source as a kept draw reads it: a core of no device holding the
// source's bytes (and the work they wait for) as they were at the draw.
class HeldSource final : public ResourceCore {
public:
  Resource* asResource() override { return nullptr; }
};

// Kept draws a kept draw may wait for, itself included: past this a
// source's work runs when the draw is kept, so that a long ping-pong
// nobody reads holds no more than this many draws.
constexpr std::uint32_t kMaxChain = 16;

// A draw that replaces every texel of its one target, set up and counted,
// whose tiles run when the target's contents are first needed: all of
// them, or (runWithin) those a reader of part of them needs, each over the
// part it needs, the rest when something needs more. The tiles are those
// of its target, each shaded over one rectangle that only grows (shaded
// again whole: a draw that replaces its texels writes the same bytes
// twice).
class KeptDraw final : public PendingContents {
public:
  explicit KeptDraw(Rasterizer* raster) : raster_(raster) {}
  ~KeptDraw() override {
    if (!done_ && !partial_) raster_->countDropped();
    if (block_ != nullptr) block_->release();
  }
  KeptDraw(const KeptDraw&) = delete;
  KeptDraw& operator=(const KeptDraw&) = delete;

  // Takes what the tiles of job read: its primitives, its constants and
  // its sources (each as it is now), and target's bytes (rewritten).
  // made: the signature the work signs target with; traits: its kernel's.
  // planned: whether planTiles serves the draw, so that it is planned
  // again when it runs, with what its sources then hold.
  void keep(const DrawJob& job, ResourceCore& target, std::uint32_t slot, std::uint64_t offset,
            const codec::TexelPattern* const* sourcePatterns, std::uint64_t made, const KernelTraits& traits,
            bool planned) {
    made_ = made;
    width_ = static_cast<std::int32_t>(target.width);
    height_ = static_cast<std::int32_t>(target.height);
    planned_ = planned;
    traits_ = traits;
    job_ = job;
    parts_ = raster_->takeSpareParts();
    parts_.assign(job.parts.begin(), job.parts.end());
    job_.parts = parts_;
    if (job.steps != nullptr) {
      steps_.assign(job.steps, job.steps + static_cast<std::size_t>(job.tilesX) * job.tilesY);
      job_.steps = steps_.data();
    }
    for (std::uint32_t c = 0; c < kKernelConstantSlots; ++c) {
      const std::span<const std::uint8_t> bytes = job.psConstantSlots[c];
      constants_[c].assign(bytes.begin(), bytes.end());
      job_.psConstantSlots[c] = constants_[c];
    }
    // The buffer at b0 is "$Globals" and slot 0 alike.
    if (!job.psConstants.empty()) job_.psConstants = constants_[0];
    for (std::uint32_t i = 0; i < job_.textureCount; ++i) {
      TextureSlot& t = job_.textures[i];
      if (t.core == nullptr) continue;
      auto* source = const_cast<ResourceCore*>(t.core);
      // A source's own kept draw stays kept unless the line grows too long;
      // otherwise its bytes (a pending clear written) are taken as they are.
      const std::shared_ptr<PendingContents>& work = source->pendingWork();
      if (!work || work->chain >= kMaxChain) readSource(raster_, *source);
      if (source->pendingWork()) chain = std::max(chain, source->pendingWork()->chain + 1);
      if (planned_ && readsAtCoordinates(job_, traits_, i)) knowSource(i, *source, sourcePatterns[i]);
      sources_[i] = std::make_unique<HeldSource>();
      sources_[i]->holdContentsOf(*source);
      t.core = sources_[i].get();
      t.bytes = sources_[i]->pendingWork() ? nullptr : sources_[i]->read();
      prepareTextureSlot(t);
      holdUniformValue(t, t.bytes != nullptr ? samplePattern(raster_, *source, sourcePatterns[i]) : nullptr);
    }
    // The work writes every texel before anything reads them.
    target.rewrite(true);
    block_ = target.block();
    block_->addRef();
    slot_ = slot;
    offset_ = offset;
    inPart_ = !job.needsDerivatives && job.depth.base == nullptr && job.rectX0 == 0 && job.rectY0 == 0 &&
              coordinatePlanes(job, traits, planes_);
    targetKey_ = &target;
    recordTiles_ = raster_->wantsTiles(target);
    targetId_ = target.resourceId;
    targetVersion_ = target.version();
  }

  // The tiles of its target that its run made known (one colour), null
  // before it ran or where none is.
  const TileStates* madeTiles() const { return madeTiles_.get(); }

  void run() override {
    if (done_) return;
    done_ = true;
    // Sources first: the draws they wait for run into their bytes.
    for (std::uint32_t i = 0; i < job_.textureCount; ++i) {
      if (sources_[i]) job_.textures[i].bytes = sources_[i]->read();
    }
    // A plan made again serves tiles none of which ran yet.
    if (planned_ && !partial_) planAgain();
    job_.targets[slot_].base = block_->data() + offset_;
    // Never a sealed block (a target holding one takes fresh bytes for
    // work): one written over when memory was short is no longer its sealer's.
    block_->breakSeal();
    // What the tiles come out as (each drawn whole by now), where draws
    // read them.
    if (recordTiles_) {
      shaded_.assign(static_cast<std::size_t>(job_.tilesX) * job_.tilesY, TileState{});
      job_.shadedTiles = shaded_.data();
    }
    job_.shadedWidth = width_;
    job_.shadedHeight = height_;
    if (!partial_) {
      raster_->runKeptTiles(job_);
    } else {
      // The tiles not yet shaded whole.
      std::vector<PixelRect> rest(ran_.size());
      for (std::size_t i = 0; i < ran_.size(); ++i) {
        const PixelRect tile = tileOf(i);
        if (!sameRect(ran_[i], tile)) rest[i] = tile;
      }
      raster_->runKeptTiles(job_, rest.data());
    }
    job_.shadedTiles = nullptr;
    finish();
  }

  void runWithin(std::span<const Rect> rects) override {
    if (done_) return;
    if (!inPart_) {
      run();
      return;
    }
    const std::size_t tiles = static_cast<std::size_t>(job_.tilesX) * job_.tilesY;
    if (ran_.empty()) ran_.resize(tiles);
    // Each tile's part of the rectangles, grown by what it ran before; a
    // planned tile (a fill, mostly) is run whole.
    std::vector<PixelRect> want(tiles);
    const PixelRect target{0, 0, job_.rectX1, job_.rectY1};
    bool any = false;
    for (const Rect& r : rects) {
      const PixelRect in = intersect(PixelRect{r.x0, r.y0, r.x1, r.y1}, target);
      if (in.empty()) continue;
      for (std::int32_t ty = in.y0 / kTile; ty <= (in.y1 - 1) / kTile; ++ty) {
        for (std::int32_t tx = in.x0 / kTile; tx <= (in.x1 - 1) / kTile; ++tx) {
          const auto i = static_cast<std::size_t>(ty) * job_.tilesX + tx;
          want[i] = unite(want[i], intersect(in, tileOf(i)));
        }
      }
    }
    for (std::size_t i = 0; i < tiles; ++i) {
      if (want[i].empty()) continue;
      if (job_.steps != nullptr && job_.steps[i].planned) want[i] = tileOf(i);
      const PixelRect grown = unite(want[i], ran_[i]);
      if (sameRect(grown, ran_[i])) {
        want[i] = PixelRect{};
        continue;
      }
      want[i] = grown;
      any = true;
    }
    if (!any) return;
    // What those parts read of each source, which its own kept draw (if it
    // waits) writes first.
    for (std::uint32_t s = 0; s < job_.textureCount; ++s) {
      TextureSlot& t = job_.textures[s];
      if (!sources_[s]) continue;
      const std::shared_ptr<PendingContents> work = sources_[s]->pendingWork();
      bool whole = !boundedSource(traits_, t) || (traits_.sourceSlots & (1u << s)) == 0;
      std::vector<Rect> reads;
      for (std::size_t i = 0; i < tiles && work && !whole; ++i) {
        if (want[i].empty()) continue;
        Rect r;
        if (!sourceTexels(planes_, traits_, t, want[i], &r)) whole = true;
        reads.push_back(r);
      }
      if (!work || whole) {
        t.bytes = sources_[s]->read();
      } else {
        work->runWithin(reads);
        t.bytes = sources_[s]->block()->data();
      }
    }
    job_.targets[slot_].base = block_->data() + offset_;
    block_->breakSeal();
    raster_->runKeptTiles(job_, want.data());
    partial_ = true;
    bool all = true;
    for (std::size_t i = 0; i < tiles; ++i) {
      if (!want[i].empty()) ran_[i] = want[i];
      all = all && sameRect(ran_[i], tileOf(i));
    }
    if (!all) return;
    done_ = true;
    finish();
  }

  bool finishReadersOf(const SharedBytes* block, std::uint64_t texels) override {
    if (done_) return false;
    bool reads = false;
    bool waits = false;
    bool ran = false;
    for (std::uint32_t i = 0; i < job_.textureCount; ++i) {
      if (!sources_[i]) continue;
      reads = reads || sources_[i]->block() == block;
      if (const std::shared_ptr<PendingContents> work = sources_[i]->pendingWork()) {
        ran = work->finishReadersOf(block, texels) || ran;
        waits = waits || sources_[i]->pendingWork() != nullptr;
      }
    }
    const auto area = static_cast<std::uint64_t>(job_.rectX1) * static_cast<std::uint64_t>(job_.rectY1);
    if (!reads || !partial_ || waits || area > texels) return ran;
    run();
    return true;
  }

  bool keepReadsOff(const SharedBytes* block, std::span<const Rect> written, std::vector<const PendingContents*>* seen,
                    std::uint32_t* references) override {
    if (done_ || std::find(seen->begin(), seen->end(), this) != seen->end()) return true;
    seen->push_back(this);
    for (std::uint32_t s = 0; s < job_.textureCount; ++s) {
      if (!sources_[s]) continue;
      if (const std::shared_ptr<PendingContents> work = sources_[s]->pendingWork()) {
        if (!work->keepReadsOff(block, written, seen, references)) return false;
      }
    }
    std::uint32_t readers = 0;
    for (std::uint32_t s = 0; s < job_.textureCount; ++s) {
      if (!sources_[s] || sources_[s]->block() != block) continue;
      if (!inPart_ || !boundedSource(traits_, job_.textures[s]) || (traits_.sourceSlots & (1u << s)) == 0) return false;
      readers |= 1u << s;
    }
    if (readers == 0) return true;
    // The tiles left to run whose reads of block meet written run now,
    // whole: what is left then reads block's texels only outside written.
    const std::size_t tiles = static_cast<std::size_t>(job_.tilesX) * job_.tilesY;
    std::vector<Rect> run;
    for (std::size_t i = 0; i < tiles; ++i) {
      const PixelRect tile = tileOf(i);
      if (!ran_.empty() && sameRect(ran_[i], tile)) continue;
      bool meets = false;
      for (std::uint32_t s = 0; s < job_.textureCount && !meets; ++s) {
        if ((readers & (1u << s)) == 0) continue;
        Rect read;
        if (!sourceTexels(planes_, traits_, job_.textures[s], tile, &read)) return false;
        meets = std::any_of(written.begin(), written.end(), [&](const Rect& w) {
          return w.x0 < read.x1 && read.x0 < w.x1 && w.y0 < read.y1 && read.y0 < w.y1;
        });
      }
      if (meets) run.push_back(Rect{tile.x0, tile.y0, tile.x1, tile.y1});
    }
    if (!run.empty()) runWithin(run);
    for (std::uint32_t s = 0; s < job_.textureCount && !done_; ++s) {
      if (sources_[s] && sources_[s]->block() == block) ++*references;
    }
    return true;
  }

private:
  PixelRect tileOf(std::size_t i) const {
    const auto tx = static_cast<std::int32_t>(i % static_cast<std::size_t>(job_.tilesX));
    const auto ty = static_cast<std::int32_t>(i / static_cast<std::size_t>(job_.tilesX));
    return tileRect(tx, ty, job_.rectX1, job_.rectY1);
  }

  // Every tile ran: the bytes are the work's.
  void finish() {
    // What the tiles made known: for the draws that read the target from
    // now on, and for the kept draws that read it as it was (madeTiles).
    TileStates made = freshTiles(width_, height_, nullptr);
    static const std::vector<std::uint8_t> kNoBusy;
    applyDraw(made, width_, height_, job_, kNoBusy, true, job_.steps, shaded_.empty() ? nullptr : shaded_.data());
    if (std::any_of(made.tiles.begin(), made.tiles.end(), [](const TileState& t) { return t.known; })) {
      madeTiles_ = std::make_unique<TileStates>(made);
      raster_->keepMadeTiles(targetKey_, targetId_, targetVersion_, std::move(made));
    }
    for (SourceKnown& k : known_) k = SourceKnown{};
    shaded_.clear();
    const auto area = static_cast<std::uint64_t>(job_.rectX1 - job_.rectX0) * static_cast<std::uint64_t>(job_.rectY1 - job_.rectY0);
    raster_->noteMade(made_, block_, area, area);
    for (auto& source : sources_) source.reset();
    block_->release();
    block_ = nullptr;
    raster_->giveSpareParts(std::move(parts_));
    parts_.clear();
    steps_.clear();
    ran_.clear();
    planes_.clear();
  }

  // What the plan at the draw's run knows of a source: its one pattern,
  // its tiles as they were at the draw, or what its own kept work makes
  // known when it runs.
  struct SourceKnown {
    bool whole = false;
    codec::TexelPattern pattern;
    std::unique_ptr<TileStates> states;
    std::shared_ptr<KeptDraw> draw;
  };

  void knowSource(std::uint32_t slot, ResourceCore& source, const codec::TexelPattern* held) {
    SourceKnown& k = known_[slot];
    if (wholePattern(held, job_.textures[slot].texelBytes)) {
      k.whole = true;
      k.pattern = *held;
    } else if (const std::shared_ptr<PendingContents>& work = source.pendingWork()) {
      k.draw = std::dynamic_pointer_cast<KeptDraw>(work);
    } else if (source.subresourceCount() == 1) {
      if (const TileStates* states = raster_->tilesOf(source)) k.states = std::make_unique<TileStates>(*states);
    }
  }

  // Plans the tiles again now that its sources ran, where a source's own
  // kept work made tiles known when it ran: the taps reaching only its
  // tiles of one colour are fills too. The new plan is taken where it
  // fills more tiles than the plan at the draw (which knew no more).
  void planAgain() {
    SourceTiles sources[kMaxTextures];
    bool more = false;
    for (std::uint32_t slot = 0; slot < job_.textureCount; ++slot) {
      if (!readsAtCoordinates(job_, traits_, slot)) continue;
      const SourceKnown& k = known_[slot];
      SourceTiles& s = sources[slot];
      s = sourceAt(job_, traits_, slot);
      if (k.whole) {
        s.whole = &k.pattern;
      } else if (k.draw != nullptr && k.draw->madeTiles() != nullptr) {
        s.states = k.draw->madeTiles();
        more = true;
      } else if (k.states != nullptr) {
        s.states = k.states.get();
      }
      // (Else not known: as at the draw, its taps' tiles are shaded.)
    }
    if (!more) return;
    TargetTiles target;
    target.width = width_;
    target.height = height_;
    std::vector<TileStep> steps;
    if (!planTiles(job_, traits_, sources, target, steps, &raster_->pool())) return;
    const auto fills = [](const std::vector<TileStep>& plan) {
      return static_cast<std::uint64_t>(
          std::count_if(plan.begin(), plan.end(), [](const TileStep& step) { return step.planned && step.fill; }));
    };
    const auto holds = [](const std::vector<TileStep>& plan) {
      std::uint64_t n = 0;
      for (const TileStep& step : plan) n += static_cast<std::uint64_t>(std::popcount(step.heldSlots));
      return n;
    };
    const std::uint64_t before = fills(steps_);
    const std::uint64_t now = fills(steps);
    if (now < before || (now == before && holds(steps) <= holds(steps_))) return;
    raster_->stats.filledTiles += now - before;
    steps_ = std::move(steps);
    job_.steps = steps_.data();
  }

  Rasterizer* const raster_;
  DrawJob job_;
  std::vector<Primitives> parts_;
  std::vector<TileStep> steps_;
  std::vector<std::uint8_t> constants_[kKernelConstantSlots];
  std::unique_ptr<HeldSource> sources_[kMaxTextures];
  SharedBytes* block_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t made_ = 0;
  KernelTraits traits_;
  std::vector<CoordinatePlane> planes_;
  bool inPart_ = false;          // its tiles may run in part (runWithin)
  std::vector<PixelRect> ran_;   // per tile, what ran of it
  bool partial_ = false;         // some tiles ran
  bool done_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  const ResourceCore* targetKey_ = nullptr;  // never read through: the table's key
  std::uint64_t targetId_ = 0;
  std::uint64_t targetVersion_ = 0;
  bool planned_ = false;          // planned again when it runs
  SourceKnown known_[kMaxTextures];
  std::vector<TileState> shaded_;  // what its tiles came out as (run)
  std::unique_ptr<TileStates> madeTiles_;
  bool recordTiles_ = false;  // whether its run finds which tiles came out one colour
};


// Draws into one target that blend over what it holds (no depth, no
// planned tiles), set up, counted and signed, whose tiles run together
// when the target's contents are next needed: one run over all their
// tiles instead of a run (or the caller's work alone) for each. Each tile
// runs its draws in their order, so every pixel comes out as the draws one
// after another make it, and a clear the first draw waited for is written
// in each tile before its draws there (every tile of the target). Each held draw keeps its
// primitives, its constants and its sources as they were at the draw. More
// draws join while the target alone holds the work and its bytes.
class DrawBatch final : public PendingContents {
public:
  // block: the target's bytes (written now: the work before the first draw
  // ran), its texels at offset.
  DrawBatch(Rasterizer* raster, SharedBytes* block, std::uint64_t offset, std::int32_t width, std::int32_t height)
      : raster_(raster), block_(block), offset_(offset), width_(width), height_(height) {
    block_->addRef();
  }
  ~DrawBatch() override {
    if (block_ != nullptr) block_->release();
  }
  DrawBatch(const DrawBatch&) = delete;
  DrawBatch& operator=(const DrawBatch&) = delete;

  // Draws held at most: their primitives are memory the run frees.
  static constexpr std::size_t kMaxDraws = 256;

  // Whether a draw of raster into target may join: nothing ran it, the
  // target's bytes are still its block, and none but the target holds the
  // work or the block (no kept draw reads them as they are now).
  bool joinable(const Rasterizer* raster, const ResourceCore& target, long owners) const {
    return !done_ && raster == raster_ && owners == 1 && target.block() == block_ && block_->references() == 2 &&
           draws_.size() < kMaxDraws;
  }

  // Holds job, whose tiles bound may write: takes its primitives (parts,
  // whose first ones job.parts spans), its constants and its sources as
  // they are now (each read, with no work pending).
  void hold(const DrawJob& job, std::vector<Primitives>&& parts, std::uint64_t bound) {
    auto held = std::make_unique<Held>();
    held->job = job;
    DrawJob& j = held->job;
    held->parts = std::move(parts);
    j.parts = std::span<const Primitives>(held->parts.data(), job.parts.size());
    for (std::uint32_t c = 0; c < kKernelConstantSlots; ++c) {
      const std::span<const std::uint8_t> bytes = job.psConstantSlots[c];
      held->constants[c].assign(bytes.begin(), bytes.end());
      j.psConstantSlots[c] = held->constants[c];
    }
    // The buffer at b0 is "$Globals" and slot 0 alike.
    if (!job.psConstants.empty()) {
      held->globals.assign(job.psConstants.begin(), job.psConstants.end());
      j.psConstants = held->globals;
    }
    for (std::uint32_t i = 0; i < j.textureCount; ++i) {
      TextureSlot& t = j.textures[i];
      if (t.core == nullptr) continue;
      // The same block and layouts: a writer of the source copies it first.
      auto source = std::make_unique<HeldSource>();
      source->holdContentsOf(*t.core);
      source->bindFlags = t.core->bindFlags;
      const SubresourceLayout* top = t.top;
      if (top != nullptr) top = &source->layouts[static_cast<std::size_t>(top - t.core->layouts.data())];
      t.core = source.get();
      t.bytes = source->read();
      t.top = top;
      held->sources[i] = std::move(source);
    }
    bound_ += bound;
    draws_.push_back(std::move(held));
  }

  // The clear the first draw took (its base the block's texels), which
  // the run writes tile by tile.
  void holdClear(const TileClear& clear) {
    clear_ = clear;
    cleared_ = true;
  }

  // Its draws' pixels are counted when they run.
  void dropped() override { run(); }

  void run() override {
    if (done_) return;
    done_ = true;
    // Never a sealed block (a target holding one takes fresh bytes for
    // work): one written over when memory was short is no longer its sealer's.
    block_->breakSeal();
    std::vector<DrawJob*> jobs;
    jobs.reserve(draws_.size());
    for (const std::unique_ptr<Held>& held : draws_) {
      held->job.targets[0].base = block_->data() + offset_;
      jobs.push_back(&held->job);
    }
    TileClear clear = clear_;
    clear.base = block_->data() + offset_;
    raster_->runDrawsInOrder(jobs, width_, height_, bound_, cleared_ ? &clear : nullptr);
    for (std::unique_ptr<Held>& held : draws_) raster_->giveHeldParts(std::move(held->parts));
    draws_.clear();
    block_->release();
    block_ = nullptr;
  }

private:
  struct Held {
    DrawJob job;
    std::vector<Primitives> parts;
    std::vector<std::uint8_t> constants[kKernelConstantSlots];
    std::vector<std::uint8_t> globals;
    std::unique_ptr<HeldSource> sources[kMaxTextures];
  };

  Rasterizer* const raster_;
  SharedBytes* block_ = nullptr;
  const std::uint64_t offset_;
  const std::int32_t width_;
  const std::int32_t height_;
  std::uint64_t bound_ = 0;
  bool done_ = false;
  TileClear clear_;
  bool cleared_ = false;
  std::vector<std::unique_ptr<Held>> draws_;
};

// The pixels of the draw's tiles that its primitives may write, whole 2x2
// quads: no fewer than it shades (or counts).
std::uint64_t quadBound(const DrawJob& job, std::span<const std::uint8_t> busy) {
  const PixelRect drawn{job.rectX0, job.rectY0, job.rectX1, job.rectY1};
  std::uint64_t pixels = 0;
  for (std::uint32_t tile = 0; tile < busy.size(); ++tile) {
    if (busy[tile] == 0) continue;
    const auto tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(job.tilesX));
    const auto ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(job.tilesX));
    const PixelRect r = drawnIn(job, tile, intersect(tileRect(tx, ty, job.rectX1, job.rectY1), drawn));
    if (r.empty()) continue;
    const std::int32_t x0 = r.x0 & ~1;
    const std::int32_t y0 = r.y0 & ~1;
    const std::int32_t x1 = (r.x1 + 1) & ~1;
    const std::int32_t y1 = (r.y1 + 1) & ~1;
    pixels += static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
  }
  return pixels;
}

// Whether the span kernel's promise of outputs of alpha not above 0 over
// texels of alpha 0 (KernelTraits::spanClearSlot) can spare spans of the
// draw: every target keeps its texels under such a source, no depth is
// written and the coordinates are an interpolated input
// (DrawJob::clearSpanSlot; the texture's texels are looked at once the
// draw's tiles run, readClearTexels).
void findClearSpans(DrawJob& job, const KernelTraits& traits) {
  job.clearSpanSlot = -1;
  job.clearSpanInput = -1;
  if (!job.spans || traits.spanClearSlot < 0 || static_cast<std::uint32_t>(traits.spanClearSlot) >= job.textureCount ||
      job.earlyDepthWrite || job.spanOutputInput >= 0) {
    return;
  }
  bool written = false;
  for (const ColorTarget& t : job.targets) {
    if (t.texelBytes == 0 || t.outRegister < 0) continue;
    if (t.outRegister != 0 || !keepsTexelsUnderClearSource(t)) return;
    written = true;
  }
  const std::uint32_t input = traits.spanClearCoordinates;
  if (!written || std::none_of(job.inputRegisters.begin(), job.inputRegisters.end(),
                               [&](const InputRegister& r) { return r.psRegister == input; })) {
    return;
  }
  job.clearSpanSlot = traits.spanClearSlot;
  job.clearSpanCoordinates = input;
}

// Whether the kernel's promise of one colour over texels of one value
// (KernelTraits::spanUniformOverTexels), or over no sources at all, can
// spare the kernel's work in spans of the draw: it keeps every pixel, its
// outputs follow neither the position nor anything per pixel but the taps
// of the one texture, and no depth test decides pixel by pixel
// (DrawJob::uniformSpans; the texture's texels are looked at once the
// draw's tiles run, readSpanTexels).
void findUniformSpans(DrawJob& job, const KernelTraits& traits) {
  job.uniformSpans = false;
  job.uniformSpanSlot = -1;
  if (!job.spans || job.earlyDepthTest || !traits.uniformOverSources || !traits.neverDiscards ||
      traits.positionDependent) {
    return;
  }
  if (traits.sourceSlots != 0) {
    const std::int32_t slot = traits.spanClearSlot;
    const std::uint32_t input = traits.spanClearCoordinates;
    if (!traits.spanUniformOverTexels || slot < 0 || static_cast<std::uint32_t>(slot) >= job.textureCount ||
        traits.sourceSlots != (1u << slot) ||
        std::none_of(job.inputRegisters.begin(), job.inputRegisters.end(),
                     [&](const InputRegister& r) { return r.psRegister == input; })) {
      return;
    }
    job.uniformSpanSlot = slot;
    job.uniformSpanCoordinates = input;
  }
  job.uniformValueInputs = traits.valueInputs;
  job.uniformSpans = true;
}


// Whether the kernel's promise of a tap written as output register 0
// (KernelTraits::spanTapSlot) lets spans of the draw tap and write in fixed
// point: every pixel kept, no depth test, one 8-bit RGBA or BGRA target
// taking output 0 whole, unblended where the tap keeps its alpha (and for
// a box of four taps), blending colour by the source's alpha with the
// texel's alpha kept where the kernel gives the alpha, and the coordinates
// interpolated inputs. The
// texture is looked at once the draw's tiles run (readTapTexels).
void findTapSpans(DrawJob& job, const KernelTraits& traits) {
  job.tapSpanSlot = -1;
  job.tapSpans = false;
  if (!job.spans || job.earlyDepthTest || job.spanOutputInput >= 0 || traits.spanTapSlot < 0 ||
      static_cast<std::uint32_t>(traits.spanTapSlot) >= job.textureCount) {
    return;
  }
  std::int32_t target = -1;
  for (std::uint32_t i = 0; i < job.targetCount; ++i) {
    const ColorTarget& t = job.targets[i];
    if (t.texelBytes == 0 || t.outRegister < 0) continue;
    if (target >= 0 || t.outRegister != 0 || t.kind == TexelKind::Other) return;
    target = static_cast<std::int32_t>(i);
  }
  if (target < 0) return;
  const RenderTargetBlendDesc& b = job.targets[target].blend;
  if (b.renderTargetWriteMask != kColorWriteAll) return;
  TapWrite write = TapWrite::kReplace;
  if (b.blendEnable) {
    if (traits.spanTapAlpha < 0 || b.srcBlend != kBlendSrcAlpha || b.destBlend != kBlendInvSrcAlpha ||
        b.blendOp != kBlendOpAdd || b.srcBlendAlpha != kBlendZero || b.destBlendAlpha != kBlendOne ||
        b.blendOpAlpha != kBlendOpAdd) {
      return;
    }
    write = TapWrite::kBlendColour;
  } else if (traits.spanTapAlpha >= 0) {
    return;
  }
  if (traits.spanTapCorners && (write != TapWrite::kReplace || traits.spanTapAlpha >= 0)) return;
  const std::uint32_t input = traits.spanTapCoordinates;
  for (std::uint32_t k = 0; k < (traits.spanTapCorners ? 4u : 1u); ++k) {
    if (input + k >= kMaxRegisters || std::none_of(job.inputRegisters.begin(), job.inputRegisters.end(),
                                                   [&](const InputRegister& r) { return r.psRegister == input + k; })) {
      return;
    }
  }
  float alpha = 0.0f;
  const auto at = static_cast<std::uint64_t>(std::max(traits.spanTapAlpha, 0));
  if (write == TapWrite::kBlendColour && at + 4 <= job.psConstants.size()) {
    std::memcpy(&alpha, job.psConstants.data() + at, 4);
  }
  job.tapSpanSlot = traits.spanTapSlot;
  job.tapSpanCorners = traits.spanTapCorners;
  job.tapSpanCoordinates = input;
  job.tapSpanTarget = static_cast<std::uint32_t>(target);
  job.tapSpanWrite = write;
  job.tapSpanAlpha = alpha;
}

// Whether the draw's spans take their taps in fixed point
// (DrawJob::tapSpans): where findTapSpans found they can, the texture is
// one tapCodes8Span reads (8-bit, linear at its top level, clamped or
// wrapped) and is not the target.
void readTapTexels(DrawJob& job) {
  job.tapSpans = false;
  if (job.tapSpanSlot < 0) return;
  const TextureSlot& t = job.textures[job.tapSpanSlot];
  const ColorTarget& target = job.targets[job.tapSpanTarget];
  if (!t.topTaps || t.uniform || t.bytes == nullptr || t.top == nullptr || target.base == nullptr ||
      (t.sampler.addressU != kAddressClamp && t.sampler.addressU != kAddressWrap) ||
      (t.sampler.addressV != kAddressClamp && t.sampler.addressV != kAddressWrap)) {
    return;
  }
  job.tapSpans = true;
}

// The clear texels of the draw's texture for its spans to find
// (DrawJob::clearSpanRows; clearSpanInput -1 where none are looked for):
// where findClearSpans found the draw can spare spans and the texture is
// an 8-bit one of at most 64 x 64 texels in its top level, its bytes there,
// clamped, filtered by points or linearly, that no draw writes, and that
// holds a clear texel.
void readClearTexels(DrawJob& job) {
  job.clearSpanInput = -1;
  if (job.clearSpanSlot < 0) return;
  const TextureSlot& t = job.textures[job.clearSpanSlot];
  if (t.bytes == nullptr || t.top == nullptr || t.uniform || t.core == nullptr ||
      (t.core->bindFlags & (kBindRenderTarget | kBindUnorderedAccess)) != 0 ||
      (t.format != kFormatR8G8B8A8Unorm && t.format != kFormatB8G8R8A8Unorm) || t.sampler.addressU != kAddressClamp ||
      t.sampler.addressV != kAddressClamp || (t.sampler.filter & ~std::uint32_t{kFilterMinMagMipLinear}) != 0) {
    return;
  }
  const SubresourceLayout& l = *t.top;
  if (l.width == 0 || l.width > 64 || l.height == 0 || l.height > 64 || l.depth != 1) return;
  const std::uint64_t all = l.width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << l.width) - 1;
  job.clearSpanRows.assign(l.height, 0);
  bool clear = false;
  for (std::uint32_t y = 0; y < l.height; ++y) {
    const std::uint8_t* row = t.bytes + l.offset + static_cast<std::uint64_t>(y) * l.rowPitch;
    std::uint64_t opaque = 0;
    for (std::uint32_t x = 0; x < l.width; ++x) opaque |= std::uint64_t{row[x * 4 + 3] != 0} << x;
    job.clearSpanRows[y] = opaque;
    clear = clear || opaque != all;
  }
  if (!clear) return;
  job.clearSpanWidth = l.width;
  job.clearSpanHeight = l.height;
  job.clearSpanInput = static_cast<std::int32_t>(job.clearSpanCoordinates);
}

// The texels of one value of the draw's texture for its spans to find
// (DrawJob::uniformLeft and uniformUp; uniformSpansRead false where none
// are looked for): where findUniformSpans found the draw can take spans of
// one colour, and, for a kernel with a source, its texture is an 8-bit
// one of at most 64 x 64 texels in its top level, its bytes there, clamped
// or wrapped, filtered by points or linearly, that no draw writes.
void readUniformTexels(DrawJob& job) {
  job.uniformSpansRead = false;
  if (!job.uniformSpans) return;
  if (job.uniformSpanSlot < 0) {
    job.uniformSpansRead = true;
    return;
  }
  const TextureSlot& t = job.textures[job.uniformSpanSlot];
  const auto clampedOrWrapped = [](std::uint32_t mode) { return mode == kAddressClamp || mode == kAddressWrap; };
  if (t.bytes == nullptr || t.top == nullptr || t.core == nullptr ||
      (t.core->bindFlags & (kBindRenderTarget | kBindUnorderedAccess)) != 0 ||
      (t.format != kFormatR8G8B8A8Unorm && t.format != kFormatB8G8R8A8Unorm) || !clampedOrWrapped(t.sampler.addressU) ||
      !clampedOrWrapped(t.sampler.addressV) || (t.sampler.filter & ~std::uint32_t{kFilterMinMagMipLinear}) != 0) {
    return;
  }
  const SubresourceLayout& l = *t.top;
  if (l.width == 0 || l.width > 64 || l.height == 0 || l.height > 64 || l.depth != 1) return;
  const auto texel = [&](std::uint32_t x, std::uint32_t y) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, t.bytes + l.offset + static_cast<std::uint64_t>(y) * l.rowPitch + std::uint64_t{x} * 4, 4);
    return bits;
  };
  job.uniformLeft.assign(l.height, 0);
  job.uniformUp.assign(l.height, 0);
  for (std::uint32_t y = 0; y < l.height; ++y) {
    const std::uint32_t above = y == 0 ? l.height - 1 : y - 1;
    std::uint64_t left = 0;
    std::uint64_t up = 0;
    for (std::uint32_t x = 0; x < l.width; ++x) {
      const std::uint32_t here = texel(x, y);
      left |= std::uint64_t{here == texel(x == 0 ? l.width - 1 : x - 1, y)} << x;
      up |= std::uint64_t{here == texel(x, above)} << x;
    }
    job.uniformLeft[y] = left;
    job.uniformUp[y] = up;
  }
  job.uniformTexels = t.bytes + l.offset;
  job.uniformPitch = l.rowPitch;
  job.uniformWidth = l.width;
  job.uniformHeight = l.height;
  job.uniformWrapU = t.sampler.addressU == kAddressWrap;
  job.uniformWrapV = t.sampler.addressV == kAddressWrap;
  job.uniformSpansRead = true;
}

}  // namespace

void readSpanTexels(DrawJob& job) {
  readClearTexels(job);
  readUniformTexels(job);
  readTapTexels(job);
}

// The tiles known of the targets drawn lately, by core; an entry holds
// while the core's contents keep the version it was made at.
struct TileTable {
  std::unordered_map<const ResourceCore*, TileStates> states;
  std::uint64_t clock = 0;
  std::uint64_t drawStart = 0;  // the clock when the draw began: its own entries stay
};

// The bytes of draws' work that ran more than once lately, by the
// signature of the work, each a block this table holds a reference to (so
// that every writer of a target holding it copies it first). Signatures of
// work run once wait in a ring: work seen once (a frame that changes) costs
// nothing but its entry there. Work seen again takes the place of an entry
// only when that entry was not used since the work was last seen: a frame
// that repeats more work than the table holds keeps what it holds (each
// frame's takes), rather than each piece pushing out the next.
struct MadeBytes {
  struct Entry {
    std::uint64_t signature = 0;
    MadeResult made;
    std::uint64_t usedAt = 0;
  };
  // A frame's repeated work over a few targets of the window's size; at
  // most this many blocks and bytes are held.
  static constexpr std::size_t kEntries = 8;
  static constexpr std::uint64_t kBytes = std::uint64_t{96} << 20;
  static constexpr std::size_t kSeen = 32;
  struct Seen {
    std::uint64_t signature = 0;
    std::uint64_t at = 0;  // the clock when last run
  };
  Entry entries[kEntries];
  std::uint64_t bytes = 0;
  std::uint64_t clock = 0;  // counts the takes and the runs noted
  Seen seen[kSeen];
  std::size_t nextSeen = 0;

  ~MadeBytes() {
    for (Entry& e : entries) drop(e);
  }
  void drop(Entry& e) {
    if (e.made.block == nullptr) return;
    bytes -= e.made.block->size();
    e.made.block->breakSeal();
    e.made.block->release();
    e = Entry{};
  }
};

Rasterizer::Rasterizer(std::uint32_t threads)
    : pool_(threads),
      memory_(std::make_unique<DrawMemory>()),
      tiles_(std::make_unique<TileTable>()),
      made_(std::make_unique<MadeBytes>()) {}
Rasterizer::~Rasterizer() = default;

MadeResult Rasterizer::madeBefore(std::uint64_t signature, std::uint64_t size) {
  for (MadeBytes::Entry& e : made_->entries) {
    if (e.made.block == nullptr || e.signature != signature) continue;
    // Written over while memory was short: the bytes are no longer the work's.
    if (!e.made.block->sealed() || e.made.block->size() != size) {
      made_->drop(e);
      return MadeResult{};
    }
    e.usedAt = ++made_->clock;
    return e.made;
  }
  return MadeResult{};
}

void Rasterizer::noteMade(std::uint64_t signature, SharedBytes* block, std::uint64_t pixels, std::uint64_t passed) {
  MadeBytes& made = *made_;
  const std::uint64_t now = ++made.clock;
  MadeBytes::Seen* const seenEnd = made.seen + MadeBytes::kSeen;
  MadeBytes::Seen* const seen =
      std::find_if(made.seen, seenEnd, [&](const MadeBytes::Seen& s) { return s.at != 0 && s.signature == signature; });
  if (seen == seenEnd) {
    made.seen[made.nextSeen] = MadeBytes::Seen{signature, now};
    made.nextSeen = (made.nextSeen + 1) % MadeBytes::kSeen;
    return;
  }
  const std::uint64_t seenAt = seen->at;
  seen->at = now;
  if (block->size() > MadeBytes::kBytes) return;
  // An entry of the signature, or of the block (written over while memory
  // was short, then drawn into again), goes first.
  for (MadeBytes::Entry& e : made.entries) {
    if (e.made.block != nullptr && (e.signature == signature || e.made.block == block)) made.drop(e);
  }
  // Room: the entries used longest ago go, if not used since the work was
  // last seen.
  while (true) {
    MadeBytes::Entry* free = nullptr;
    MadeBytes::Entry* oldest = nullptr;
    for (MadeBytes::Entry& e : made.entries) {
      if (e.made.block == nullptr) {
        free = &e;
      } else if (oldest == nullptr || e.usedAt < oldest->usedAt) {
        oldest = &e;
      }
    }
    if (free != nullptr && made.bytes + block->size() <= MadeBytes::kBytes) {
      block->addRef();
      block->seal();
      *free = MadeBytes::Entry{signature, MadeResult{block, pixels, passed}, now};
      made.bytes += block->size();
      return;
    }
    if (oldest == nullptr || oldest->usedAt > seenAt) return;
    made.drop(*oldest);
  }
}

bool Rasterizer::seenLately(std::uint64_t signature) const {
  return std::any_of(std::begin(made_->seen), std::end(made_->seen),
                     [&](const MadeBytes::Seen& s) { return s.at != 0 && s.signature == signature; });
}

void Rasterizer::noteSeen(std::uint64_t signature) {
  MadeBytes& made = *made_;
  made.seen[made.nextSeen] = MadeBytes::Seen{signature, ++made.clock};
  made.nextSeen = (made.nextSeen + 1) % MadeBytes::kSeen;
}

void Rasterizer::noteTilesRead(ResourceCore& core) const { core.tilesReadAt = drawClock_; }

bool Rasterizer::wantsTiles(ResourceCore& core) const {
  if (core.tilesReadAt == 0) core.tilesReadAt = drawClock_;
  return drawClock_ - core.tilesReadAt <= kTilesReadDraws;
}

TileStates* Rasterizer::tilesOf(const ResourceCore& core) {
  const auto it = tiles_->states.find(&core);
  if (it == tiles_->states.end()) return nullptr;
  // Another resource at the same place, or contents changed since.
  if (it->second.resourceId != core.resourceId || it->second.version != core.version()) {
    tiles_->states.erase(it);
    return nullptr;
  }
  it->second.usedAt = ++tiles_->clock;
  return &it->second;
}

void Rasterizer::keepTiles(const ResourceCore& core, TileStates&& states) {
  states.resourceId = core.resourceId;
  states.version = core.version();
  storeTiles(&core, std::move(states));
}

void Rasterizer::keepMadeTiles(const ResourceCore* core, std::uint64_t resourceId, std::uint64_t version,
                               TileStates&& states) {
  const auto it = tiles_->states.find(core);
  // The table's own entry for those contents (what the draw's plan knew),
  // or none; another entry is of later contents.
  if (it != tiles_->states.end() && (it->second.resourceId != resourceId || it->second.version != version)) return;
  states.resourceId = resourceId;
  states.version = version;
  storeTiles(core, std::move(states));
}

void Rasterizer::storeTiles(const ResourceCore* core, TileStates&& states) {
  auto& table = tiles_->states;
  const bool known = std::any_of(states.tiles.begin(), states.tiles.end(), [](const TileState& t) { return t.known; });
  const auto it = table.find(core);
  if (!known) {
    if (it != table.end()) table.erase(it);
    return;
  }
  states.usedAt = ++tiles_->clock;
  if (it != table.end()) {
    if (&it->second != &states) it->second = std::move(states);
    return;
  }
  // A frame's targets are a few dozen: past that, the one used longest ago
  // (most likely released) goes.
  constexpr std::size_t kMaxTargets = 64;
  if (table.size() >= kMaxTargets) {
    const auto oldest = std::min_element(table.begin(), table.end(),
                                         [](const auto& a, const auto& b) { return a.second.usedAt < b.second.usedAt; });
    // The entries this draw looked at are in use until it ends.
    if (oldest->second.usedAt <= tiles_->drawStart) table.erase(oldest);
  }
  table.emplace(core, std::move(states));
}

void Rasterizer::notice(NoticeKind kind, std::uint64_t objectId, const std::string& message) {
  if (!noticed_.emplace(static_cast<std::uint32_t>(kind), objectId).second) return;
  if (notices.size() < 256) notices.push_back(RasterNotice{kind, message});
}

void Rasterizer::draw(const PipelineState& st, const DrawArgs& args) {
  lastPassed = 0;
  ++drawClock_;
  tiles_->drawStart = tiles_->clock;
  const auto skip = [this] { ++stats.skipped; };
  const std::uint32_t topology = st.topology;
  const bool triangles = topology == kTopologyTriangleList || topology == kTopologyTriangleStrip;
  const bool lines = topology == kTopologyLineList || topology == kTopologyLineStrip;
  if (!triangles && !lines) {
    notice(NoticeKind::UnsupportedTopology, topology, "topology " + std::to_string(topology) + " draws nothing");
    return skip();
  }
  const ShaderCore* vsCore = st.stages[kVs].shaderCore;
  const ShaderCore* psCore = st.stages[kPs].shaderCore;
  if (vsCore == nullptr || !vsCore->blob) return skip();
  VertexStage vs;
  vs.kernel = findShaderKernel(vsCore->blob->kernelId);
  DrawJob job;
  if (psCore != nullptr && psCore->blob) {
    job.ps = findShaderKernel(psCore->blob->kernelId);
    job.psSpan = findShaderSpanKernel(psCore->blob->kernelId);
  }
  bool missing = false;
  if (vs.kernel == nullptr) {
    notice(NoticeKind::ShaderWithoutKernel, vsCore->objectId,
           "vertex shader of kernel id " + std::to_string(vsCore->blob->kernelId) + " has no kernel: draws nothing");
    missing = true;
  }
  if (psCore != nullptr && psCore->blob && job.ps == nullptr) {
    notice(NoticeKind::ShaderWithoutKernel, psCore->objectId,
           "pixel shader of kernel id " + std::to_string(psCore->blob->kernelId) + " has no kernel: draws nothing");
    missing = true;
  }
  if (missing || st.viewportCount == 0) return skip();
  const ShaderBlob& vsBlob = *vsCore->blob;

  // ---- Targets and the rectangle drawn into ----
  std::int32_t width = std::numeric_limits<std::int32_t>::max();
  std::int32_t height = std::numeric_limits<std::int32_t>::max();
  bool anyTarget = false;
  std::uint64_t targetId = 0;
  std::vector<const ResourceCore*> written;
  ResourceCore* targetCores[kMaxRenderTargets] = {};
  std::uint64_t targetOffsets[kMaxRenderTargets] = {};
  const codec::TexelPattern* sourcePatterns[kMaxTextures] = {};
  const BlendDesc blend = st.blend ? st.blend->desc() : BlendDesc{};
  st.renderTargets.forEach([&](std::uint32_t slot, RenderTargetViewImpl* view) {
    const SubresourceLayout* layout = nullptr;
    const std::uint32_t format = view->range.format;
    if (!readableTextureFormat(format) || isBlockCompressed(format)) {
      notice(NoticeKind::UnwritableTarget, view->id(),
             "render target of format " + std::to_string(format) + " cannot be drawn into");
      return;
    }
    std::uint64_t offset = 0;
    if (!targetPlace(*view, &layout, &offset)) return;
    // The bytes are taken once the draw knows how it writes them.
    targetCores[slot] = view->core;
    targetOffsets[slot] = offset;
    ColorTarget& t = job.targets[slot];
    t.rowPitch = layout->rowPitch;
    t.texelBytes = bitsPerPixel(format) / 8u;
    t.format = format;
    t.kind = format == kFormatR8G8B8A8Unorm   ? TexelKind::Rgba8
             : format == kFormatB8G8R8A8Unorm ? TexelKind::Bgra8
                                              : TexelKind::Other;
    t.normalized = normalizedFormat(format);
    t.blend = blend.independentBlendEnable ? blend.renderTarget[slot] : blend.renderTarget[0];
    job.targetCount = std::max(job.targetCount, slot + 1);
    width = std::min(width, static_cast<std::int32_t>(layout->width));
    height = std::min(height, static_cast<std::int32_t>(layout->height));
    anyTarget = true;
    targetId = view->id();
    written.push_back(view->core);
  });
  job.ds = st.depthStencil ? st.depthStencil->desc() : DepthStencilDesc{};
  job.stencilRef = static_cast<std::uint8_t>(st.stencilRef);
  // A depth target whose clear its tiles write, once the draw knows it
  // draws (depthBase).
  ResourceCore* depthCore = nullptr;
  std::uint64_t depthOffset = 0;
  // What a target's tiles hold, taken before the draw changes them.
  const auto tilesBefore = [&](ResourceCore* core, TargetTiles& out) {
    if (core == nullptr || core->dimension != kResourceDimensionTexture2D || core->subresourceCount() != 1) return;
    out.core = core;
    out.width = static_cast<std::int32_t>(core->width);
    out.height = static_cast<std::int32_t>(core->height);
    out.states = tilesOf(*core);
    const codec::TexelPattern* held = core->heldPattern();
    if (held != nullptr && wholePattern(held, held->bytes)) {
      out.held = *held;
      out.whole = &out.held;
    }
  };
  TargetTiles depthTiles;
  // What the depth target holds before the draw (its work's signature).
  std::uint64_t depthPrior = 0;
  if (DepthStencilViewImpl* dsv = st.depthTarget.get(); dsv != nullptr && (job.ds.depthEnable || job.ds.stencilEnable)) {
    depthPrior = dsv->core->signature();
  }
  if (DepthStencilViewImpl* dsv = st.depthTarget.get()) {
    const std::uint32_t format = dsv->range.format;
    const SubresourceLayout* layout = nullptr;
    std::uint64_t offset = 0;
    // With both tests off a depth target takes no part but its size: its
    // bytes are neither read nor written.
    const bool unused = !job.ds.depthEnable && !job.ds.stencilEnable;
    if (!depthFormatKnown(format)) {
      notice(NoticeKind::UnwritableTarget, dsv->id(), "depth target of format " + std::to_string(format) + " is not used");
    } else if (unused && targetPlace(*dsv, &layout, &offset)) {
      width = std::min(width, static_cast<std::int32_t>(layout->width));
      height = std::min(height, static_cast<std::int32_t>(layout->height));
      anyTarget = true;
      targetId = dsv->id();
      written.push_back(dsv->core);
    } else if (std::uint8_t* base = unused ? nullptr : (tilesBefore(dsv->core, depthTiles),
                                                      depthBase(*dsv, &layout, &depthCore, &depthOffset, &pool_))) {
      job.depth.base = base;
      job.depth.rowPitch = layout->rowPitch;
      job.depth.texelBytes = bitsPerPixel(format) / 8u;
      job.depth.format = format;
      job.depth.hasStencil = format == 45 || format == 20;
      job.depth.writeDepth = (dsv->range.flags & kDsvReadOnlyDepth) == 0;
      job.depth.writeStencil = (dsv->range.flags & kDsvReadOnlyStencil) == 0;
      width = std::min(width, static_cast<std::int32_t>(layout->width));
      height = std::min(height, static_cast<std::int32_t>(layout->height));
      anyTarget = true;
      targetId = dsv->id();
      written.push_back(dsv->core);
    }
  }
  if (!anyTarget) return skip();
  const Viewport& vp = st.viewports[0];
  if (!(vp.width > 0.0f) || !(vp.height > 0.0f)) return skip();
  // The runtime's viewport bounds; anything else (NaN included) draws
  // nothing.
  constexpr float kBound = 32768.0f;
  const auto within = [](float v) { return v >= -kBound && v <= kBound; };
  if (!within(vp.topLeftX) || !within(vp.topLeftY) || !within(vp.width) || !within(vp.height) ||
      !within(vp.topLeftX + vp.width) || !within(vp.topLeftY + vp.height) || !(vp.minDepth >= 0.0f) ||
      !(vp.minDepth <= 1.0f) || !(vp.maxDepth >= 0.0f) || !(vp.maxDepth <= 1.0f)) {
    notice(NoticeKind::ViewportOutsideTarget, targetId + 1, "viewport outside the runtime's bounds: draws nothing");
    return skip();
  }
  job.rectX0 = static_cast<std::int32_t>(std::clamp(std::ceil(vp.topLeftX - 0.5f), 0.0f, static_cast<float>(width)));
  job.rectY0 = static_cast<std::int32_t>(std::clamp(std::ceil(vp.topLeftY - 0.5f), 0.0f, static_cast<float>(height)));
  job.rectX1 = static_cast<std::int32_t>(
      std::clamp(std::ceil(vp.topLeftX + vp.width - 0.5f), 0.0f, static_cast<float>(width)));
  job.rectY1 = static_cast<std::int32_t>(
      std::clamp(std::ceil(vp.topLeftY + vp.height - 0.5f), 0.0f, static_cast<float>(height)));
  if (vp.topLeftX < 0.0f || vp.topLeftY < 0.0f || vp.topLeftX + vp.width > static_cast<float>(width) ||
      vp.topLeftY + vp.height > static_cast<float>(height)) {
    notice(NoticeKind::ViewportOutsideTarget, targetId, "viewport larger than the target: clipped to it");
  }
  const RasterizerDesc rs = st.rasterizer ? st.rasterizer->desc() : RasterizerDesc{};
  if (rs.scissorEnable) {
    const Rect& r = st.scissors[0];
    job.rectX0 = std::max(job.rectX0, r.left);
    job.rectY0 = std::max(job.rectY0, r.top);
    job.rectX1 = std::min(job.rectX1, r.right);
    job.rectY1 = std::min(job.rectY1, r.bottom);
  }
  if (job.rectX0 >= job.rectX1 || job.rectY0 >= job.rectY1) return skip();
  job.minDepth = std::min(std::max(std::min(vp.minDepth, vp.maxDepth), 0.0f), 1.0f);
  job.maxDepth = std::min(std::max(std::max(vp.minDepth, vp.maxDepth), 0.0f), 1.0f);
  std::copy(st.blendFactor, st.blendFactor + 4, job.blendFactor);
  job.alphaToCoverage = blend.alphaToCoverageEnable;
  if ((st.sampleMask & 1u) == 0) return skip();

  // ---- The pixel stage ----
  const ShaderBlob* psBlob = psCore != nullptr ? psCore->blob.get() : nullptr;
  if (psBlob != nullptr) {
    job.psInputs = registerCount(psBlob->inputs);
    job.psOutputs = registerCount(psBlob->outputs);
    for (const auto& out : psBlob->outputs) {
      const std::uint32_t reg = std::min(out.registerIndex, kMaxRegisters - 1);
      if (out.systemValue == kSystemValueDepth) job.writesDepth = true;
      if (out.systemValue == kSystemValueTarget && out.semanticIndex < kMaxRenderTargets) {
        job.targets[out.semanticIndex].outRegister = static_cast<std::int32_t>(reg);
      }
    }
    for (const auto& in : psBlob->inputs) {
      const std::uint32_t reg = std::min(in.registerIndex, kMaxRegisters - 1);
      if (in.systemValue == kSystemValuePosition) {
        job.positionRegister = static_cast<std::int32_t>(reg);
        continue;
      }
      for (const auto& out : vsBlob.outputs) {
        if (out.semanticIndex != in.semanticIndex || !sameSemantic(out.semantic, in.semantic.c_str())) continue;
        for (std::uint8_t c = 0; c < 4; ++c) {
          if ((in.mask & (1u << c)) == 0) continue;
          job.attributes.push_back(Attribute{static_cast<std::uint8_t>(std::min(out.registerIndex, kMaxRegisters - 1)),
                                             static_cast<std::uint8_t>(reg), c,
                                             in.componentType == kComponentUint32 ||
                                                 in.componentType == kComponentSint32});
        }
        break;
      }
    }
    // The registers they fill, each written whole (a component no attribute
    // feeds reads 0).
    for (std::size_t i = 0; i < job.attributes.size(); ++i) {
      const Attribute& at = job.attributes[i];
      auto r = std::find_if(job.inputRegisters.begin(), job.inputRegisters.end(),
                            [&](const InputRegister& x) { return x.psRegister == at.psRegister; });
      if (r == job.inputRegisters.end()) {
        r = job.inputRegisters.insert(r, InputRegister{});
        r->psRegister = at.psRegister;
        r->flatMask = 15;
      }
      r->source[at.component] = static_cast<std::int8_t>(i);
      const auto bit = static_cast<std::uint8_t>(1u << at.component);
      r->flatMask = static_cast<std::uint8_t>(at.flat ? (r->flatMask | bit) : (r->flatMask & ~bit));
    }
    const StageState& ps = st.stages[kPs];
    if (BufferImpl* cb = ps.constantBuffers.get(0)) job.psConstants = std::span<const std::uint8_t>(cb->read(), cb->width);
    for (std::uint32_t slot = 0; slot < kKernelConstantSlots; ++slot) {
      if (BufferImpl* cb = ps.constantBuffers.get(slot)) job.psConstantSlots[slot] = std::span<const std::uint8_t>(cb->read(), cb->width);
    }
    ps.resources.forEach([&](std::uint32_t slot, ShaderResourceViewImpl* view) {
      if (slot >= kMaxTextures) return;
      ResourceCore* core = view->core;
      if (core->dimension == kResourceDimensionBuffer) return;
      if (std::find(written.begin(), written.end(), core) != written.end()) {
        notice(NoticeKind::TargetBoundAsTexture, view->id(), "a texture that is also a bound target reads as none");
        return;
      }
      if (!readableTextureFormat(view->range.format)) {
        notice(NoticeKind::UnreadableTexture, view->id(),
               "texture of format " + std::to_string(view->range.format) + " cannot be read: samples 0");
        return;
      }
      TextureSlot& t = job.textures[slot];
      noteTilesRead(*core);
      // The bytes are read once the draw knows it needs them.
      sourcePatterns[slot] = core->heldPattern();
      t.core = core;
      t.format = view->range.format;
      t.block = isBlockCompressed(t.format);
      t.texelBytes = t.block ? rowPitch(t.format, 4) : bitsPerPixel(t.format) / 8u;
      t.viewDimension = view->range.dimension;
      t.firstMip = view->range.firstMip;
      t.mipCount = std::max(1u, view->range.mipCount);
      t.firstSlice = core->dimension == kResourceDimensionTexture3D ? 0 : view->range.firstSlice;
      const SubresourceLayout& l = core->layouts[std::min<std::size_t>(t.firstMip, core->layouts.size() - 1)];
      t.baseWidth = static_cast<float>(l.width);
      t.baseHeight = static_cast<float>(l.height);
      if (SamplerImpl* sampler = ps.samplers.get(slot)) t.sampler = sampler->desc();
      const std::uint32_t f = t.sampler.filter;
      const bool sameFilters = ((f >> 2) & 1u) == ((f >> 4) & 1u);
      if (t.mipCount > 1 || !sameFilters) job.needsDerivatives = true;
      job.textureCount = std::max(job.textureCount, slot + 1);
    });
  }
  const bool stencilOn = job.ds.stencilEnable && job.depth.hasStencil;
  job.earlyDepth = !job.writesDepth && !stencilOn;
  job.earlyDepthTest = job.earlyDepth && job.depth.base != nullptr && job.ds.depthEnable;
  job.earlyDepthWrite = job.earlyDepthTest && job.ds.depthWriteMask == kDepthWriteMaskAll && job.depth.writeDepth;
  job.spans = job.ps != nullptr && job.psSpan != nullptr && !job.needsDerivatives && job.earlyDepth &&
              !job.alphaToCoverage;
  job.quadSpans = job.ps != nullptr && job.psSpan != nullptr && job.needsDerivatives && job.earlyDepth &&
                  !job.alphaToCoverage;
  job.plainQuads = job.ps != nullptr && !job.spans && !job.quadSpans && !job.needsDerivatives && job.earlyDepth &&
                   !job.alphaToCoverage;
  KernelTraits spanTraits;
  if (job.psSpan != nullptr) {
    spanTraits = findShaderKernelTraits(psCore->blob->kernelId);
    job.spanPosition = !spanTraits.spanPositionUnread;
    job.spanZeroOutputs = !spanTraits.spanWritesOutputs;
    // An input the draw lacks reads as zeros in the kernel, not as a row.
    const std::int32_t input = spanTraits.spanOutputIsInput;
    if (input >= 0 && static_cast<std::uint32_t>(input) < job.psInputs &&
        input < static_cast<std::int32_t>(kMaxRegisters)) {
      job.spanOutputInput = input;
    }
  }
  for (ColorTarget& t : job.targets) {
    t.secondRegister = job.targets[1].outRegister >= 0 ? job.targets[1].outRegister : t.outRegister;
    t.write = colorWriteFor(t);
    t.spanWrite = colorSpanWriteFor(t);
    t.quadWrite = colorQuadWriteFor(t);
    t.fillWrite = colorFillWriteFor(t);
  }
  findClearSpans(job, spanTraits);
  findUniformSpans(job, spanTraits);
  findTapSpans(job, spanTraits);

  // ---- The vertex stage ----
  vs.inputRegisters = registerCount(vsBlob.inputs);
  vs.outputRegisters = registerCount(vsBlob.outputs);
  for (const auto& out : vsBlob.outputs) {
    if (out.systemValue == kSystemValuePosition) vs.positionRegister = std::min(out.registerIndex, kMaxRegisters - 1);
  }
  const StageState& vsStage = st.stages[kVs];
  if (BufferImpl* cb = vsStage.constantBuffers.get(0)) vs.constants = std::span<const std::uint8_t>(cb->read(), cb->width);
  for (std::uint32_t slot = 0; slot < kKernelConstantSlots; ++slot) {
    if (BufferImpl* cb = vsStage.constantBuffers.get(slot)) vs.constantSlots[slot] = std::span<const std::uint8_t>(cb->read(), cb->width);
  }
  if (ShaderResourceViewImpl* view = vsStage.resources.get(0)) {
    ResourceCore* core = view->core;
    if (core->dimension == kResourceDimensionBuffer && view->range.elementBytes != 0) {
      const std::uint64_t first = static_cast<std::uint64_t>(view->range.firstElement) * view->range.elementBytes;
      const std::uint64_t bytes = static_cast<std::uint64_t>(view->range.numElements) * view->range.elementBytes;
      const std::uint8_t* data = core->read();
      if (first + bytes <= core->totalBytes) {
        if (view->range.format == kFormatR32G32B32A32Float) {
          vs.dataBuffer = std::span<const F4>(reinterpret_cast<const F4*>(data + first), view->range.numElements);
        } else if (view->range.format != kFormatUnknown) {
          vs.dataCopy.resize(view->range.numElements);
          for (std::uint32_t i = 0; i < view->range.numElements; ++i) {
            vs.dataCopy[i] = decodeVertex(view->range.format, data + first + static_cast<std::uint64_t>(i) * view->range.elementBytes);
          }
          vs.dataBuffer = vs.dataCopy;
        }
      }
    } else if (core->dimension == kResourceDimensionTexture2D && readableTextureFormat(view->range.format) &&
               !isBlockCompressed(view->range.format) && !core->layouts.empty()) {
      // A texture at t0 reaches the vertex kernel as its texels (the view's
      // first mip, row by row), as a vertex shader loads them.
      const SubresourceLayout& l = core->layouts[std::min<std::size_t>(view->range.firstMip, core->layouts.size() - 1)];
      const std::uint32_t texelBytes = bitsPerPixel(view->range.format) / 8u;
      const std::uint8_t* data = core->read();
      const std::uint64_t last = l.offset + (l.height == 0 ? 0 : static_cast<std::uint64_t>(l.height - 1) * l.rowPitch) +
                                 static_cast<std::uint64_t>(l.width) * texelBytes;
      if (data != nullptr && texelBytes != 0 && last <= core->totalBytes) {
        vs.dataCopy.resize(static_cast<std::size_t>(l.width) * l.height);
        for (std::uint32_t y = 0; y < l.height; ++y) {
          for (std::uint32_t x = 0; x < l.width; ++x) {
            vs.dataCopy[static_cast<std::size_t>(y) * l.width + x] =
                decodeVertex(view->range.format, data + l.offset + static_cast<std::uint64_t>(y) * l.rowPitch +
                                                     static_cast<std::uint64_t>(x) * texelBytes);
          }
        }
        vs.dataBuffer = vs.dataCopy;
      }
    }
  }
  std::uint64_t vertexLimit = kMaxVertices;     // vertices any per-vertex element can reach
  std::uint64_t instanceLimit = kMaxVertices;   // instances any per-instance element can reach
  bool perVertexData = false;
  bool perInstanceData = false;
  std::uint64_t vertexReach = 0;
  std::uint64_t instanceReach = 0;
  InputLayoutImpl* layout = st.inputLayout.get();
  for (const auto& in : vsBlob.inputs) {
    InputFetch f;
    f.reg = std::min(in.registerIndex, kMaxRegisters - 1);
    if (in.systemValue == kSystemValueVertexId || in.systemValue == kSystemValueInstanceId) {
      f.systemValue = in.systemValue;
      vs.inputs.push_back(f);
      continue;
    }
    const InputLayoutImpl::Element* element = nullptr;
    if (layout != nullptr) {
      for (const auto& e : layout->elements) {
        if (e.desc.semanticIndex == in.semanticIndex && sameSemantic(in.semantic, e.semantic.c_str())) {
          element = &e;
          break;
        }
      }
    }
    if (element == nullptr) continue;
    const std::uint32_t slot = element->desc.inputSlot;
    BufferImpl* buffer = slot < kInputSlotCount ? st.vertexBuffers.get(slot) : nullptr;
    f.format = element->desc.format;
    f.formatBytes = elementBytes(f.format);
    f.perInstance = element->desc.inputSlotClass == kInputPerInstanceData;
    f.stepRate = element->desc.instanceDataStepRate;
    if (buffer != nullptr && f.formatBytes != 0) {
      f.buffer = buffer;
      f.bytes = buffer->read();
      f.size = buffer->width;
      f.stride = st.strides[slot];
      f.offset = static_cast<std::uint64_t>(st.offsets[slot]) + element->desc.alignedByteOffset;
      // Elements past the buffer read 0; how many elements lie inside it.
      const std::uint64_t inside =
          f.offset + f.formatBytes > f.size ? 0 : (f.stride == 0 ? kMaxVertices : (f.size - f.offset - f.formatBytes) / f.stride + 1);
      if (f.perInstance) {
        perInstanceData = true;
        const std::uint64_t reach = f.stepRate == 0 ? kMaxVertices : inside * f.stepRate;
        instanceReach = std::max(instanceReach, std::min(reach, kMaxVertices));
      } else {
        perVertexData = true;
        vertexReach = std::max(vertexReach, std::min(inside, kMaxVertices));
      }
    }
    vs.inputs.push_back(f);
  }
  if (perVertexData) vertexLimit = vertexReach;
  if (perInstanceData) instanceLimit = instanceReach;

  // ---- Indices ----
  const bool indexed = args.kind == DrawKind::DrawIndexed || args.kind == DrawKind::DrawIndexedInstanced;
  std::uint64_t count = args.count;
  const std::uint32_t indexBytes = st.indexFormat == kFormatR32Uint ? 4 : 2;
  const std::uint8_t* indices = nullptr;
  if (indexed) {
    BufferImpl* ib = st.indexBuffer.get();
    if (ib == nullptr) return skip();
    const std::uint64_t available = st.indexOffset >= ib->width ? 0 : (ib->width - st.indexOffset) / indexBytes;
    if (static_cast<std::uint64_t>(args.start) + count > available) {
      notice(NoticeKind::IndexOutsideBuffer, ib->id(), "index range past the index buffer: cut at its end");
      count = args.start >= available ? 0 : available - args.start;
    }
    indices = ib->read() + st.indexOffset + static_cast<std::uint64_t>(args.start) * indexBytes;
  } else if (static_cast<std::uint64_t>(args.start) + count > vertexLimit) {
    notice(NoticeKind::VertexOutsideBuffer, layout != nullptr ? layout->id() : 0,
           "vertex range past its buffers: cut where every element lies outside");
    count = args.start >= vertexLimit ? 0 : vertexLimit - args.start;
  }
  std::uint64_t instances = args.instances;
  if (static_cast<std::uint64_t>(args.startInstance) + instances > instanceLimit) {
    notice(NoticeKind::VertexOutsideBuffer, layout != nullptr ? layout->id() + 1 : 1,
           "instance range past its buffers: cut where every element lies outside");
    instances = args.startInstance >= instanceLimit ? 0 : instanceLimit - args.startInstance;
  }
  if (count * instances > kMaxVertices) {
    notice(NoticeKind::VertexOutsideBuffer, 2, "draw of more than 4M vertices cut there");
    count = std::min<std::uint64_t>(count, kMaxVertices);
    instances = std::max<std::uint64_t>(1, kMaxVertices / std::max<std::uint64_t>(count, 1));
  }
  if (count == 0 || instances == 0) return skip();

  // The vertices to shade (slots) and the order that uses them.
  DrawMemory& memory = *memory_;
  const bool strip = topology == kTopologyTriangleStrip || topology == kTopologyLineStrip;
  const std::uint32_t cutValue = indexBytes == 4 ? 0xFFFFFFFFu : 0xFFFFu;
  std::vector<std::uint32_t>& order = memory.order;
  std::vector<std::int64_t>& slotIndex = memory.slotIndex;  // the vertex index of each slot
  order.resize(count);
  slotIndex.clear();
  if (indexed) {
    std::vector<std::uint32_t> raw(count);
    std::uint32_t lo = 0xFFFFFFFFu;
    std::uint32_t hi = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint32_t v = 0;
      std::memcpy(&v, indices + i * indexBytes, indexBytes);
      raw[i] = v;
      if (strip && v == cutValue) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const bool table = lo <= hi && static_cast<std::uint64_t>(hi - lo) < 4 * count + 65536;
    std::vector<std::uint32_t> slotOf(table ? hi - lo + 1 : 0, kCut);
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint32_t v = raw[i];
      if (strip && v == cutValue) {
        order[i] = kCut;
        continue;
      }
      if (table) {
        std::uint32_t& slot = slotOf[v - lo];
        if (slot == kCut) {
          slot = static_cast<std::uint32_t>(slotIndex.size());
          slotIndex.push_back(static_cast<std::int64_t>(v) + args.baseVertex);
        }
        order[i] = slot;
      } else {
        order[i] = static_cast<std::uint32_t>(slotIndex.size());
        slotIndex.push_back(static_cast<std::int64_t>(v) + args.baseVertex);
      }
    }
  } else {
    slotIndex.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      order[i] = static_cast<std::uint32_t>(i);
      slotIndex[i] = static_cast<std::int64_t>(args.start) + static_cast<std::int64_t>(i);
    }
  }

  job.tilesX = (job.rectX1 + kTile - 1) / kTile;
  job.tilesY = (job.rectY1 + kTile - 1) / kTile;
  const std::size_t tileCount = static_cast<std::size_t>(job.tilesX) * job.tilesY;
  const std::uint32_t regs = vs.outputRegisters;
  // Every register of every vertex is written by shadeVertex.
  std::vector<F4>& shaded = memory.shaded;
  shaded.resize(slotIndex.size() * regs);
  const std::uint32_t threads = pool_.size();
  // Each thread's vertex inputs, a cache line apart from the next thread's.
  constexpr std::uint32_t kScratchStride = kMaxRegisters + 4;
  std::vector<F4> scratch(static_cast<std::size_t>(threads) * kScratchStride);
  std::vector<std::uint8_t> outside(threads, 0);
  // Lists are set up in chunks across the pool, each into primitives of its
  // own, drawn in order afterwards.
  constexpr std::uint64_t kSetupChunk = 4096;
  const std::uint64_t perPrimitive = triangles ? 3 : 2;
  const std::uint64_t primitiveCount = count / perPrimitive;
  const bool chunked = !strip && threads > 1 && primitiveCount > kSetupChunk;
  const auto setupChunks = static_cast<std::uint32_t>((primitiveCount + kSetupChunk - 1) / kSetupChunk);
  const std::size_t partCount = chunked ? static_cast<std::size_t>(setupChunks) * instances : 1;
  if (memory.parts.size() < partCount) memory.parts.resize(partCount);
  std::optional<Builder> builder;
  if (!chunked) {
    memory.parts[0].reset(tileCount);
    builder.emplace(job, memory.parts[0], vs, vp, rs);
  }
  for (std::uint64_t instance = 0; instance < instances; ++instance) {
    const auto instanceId = static_cast<std::uint32_t>(args.startInstance + instance);
    // Vertices are independent: shaded in chunks across the pool.
    constexpr std::uint32_t kChunk = 1024;
    const auto chunks = static_cast<std::uint32_t>((slotIndex.size() + kChunk - 1) / kChunk);
    pool_.run(chunks, [&](std::uint32_t chunk, std::uint32_t thread) {
      const std::size_t end = std::min<std::size_t>(slotIndex.size(), (static_cast<std::size_t>(chunk) + 1) * kChunk);
      bool out = false;
      for (std::size_t i = static_cast<std::size_t>(chunk) * kChunk; i < end; ++i) {
        shadeVertex(vs, slotIndex[i], instanceId, scratch.data() + thread * kScratchStride, shaded.data() + i * regs, &out);
      }
      if (out) outside[thread] = 1;
    });
    if (chunked) {
      pool_.run(setupChunks, [&](std::uint32_t chunk, std::uint32_t) {
        Primitives& part = memory.parts[instance * setupChunks + chunk];
        part.reset(tileCount);
        Builder local(job, part, vs, vp, rs);
        const std::uint64_t first = chunk * kSetupChunk;
        const std::uint64_t last = std::min(primitiveCount, first + kSetupChunk);
        const auto at = [&](std::uint64_t i) { return shaded.data() + static_cast<std::size_t>(order[i]) * regs; };
        for (std::uint64_t p = first; p < last; ++p) {
          const std::uint64_t i = p * perPrimitive;
          if (triangles) {
            local.triangle(at(i), at(i + 1), at(i + 2));
          } else {
            local.line(at(i), at(i + 1));
          }
        }
      });
      continue;
    }
    const auto vertex = [&](std::uint32_t slot) { return shaded.data() + static_cast<std::size_t>(slot) * regs; };
    if (triangles) {
      if (!strip) {
        for (std::uint64_t i = 0; i + 2 < count; i += 3) builder->triangle(vertex(order[i]), vertex(order[i + 1]), vertex(order[i + 2]));
      } else {
        std::uint32_t run = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
          if (order[i] == kCut) {
            run = 0;
            continue;
          }
          if (++run < 3) continue;
          const std::uint32_t a = order[i - 2];
          const std::uint32_t b = order[i - 1];
          const std::uint32_t c = order[i];
          // Every other triangle of a strip swaps two vertices to keep its winding.
          if ((run % 2) == 1) {
            builder->triangle(vertex(a), vertex(b), vertex(c));
          } else {
            builder->triangle(vertex(b), vertex(a), vertex(c));
          }
        }
      }
    } else if (!strip) {
      for (std::uint64_t i = 0; i + 1 < count; i += 2) builder->line(vertex(order[i]), vertex(order[i + 1]));
    } else {
      for (std::uint64_t i = 1; i < count; ++i) {
        if (order[i] == kCut || order[i - 1] == kCut) continue;
        builder->line(vertex(order[i - 1]), vertex(order[i]));
      }
    }
  }
  builder.reset();
  job.parts = std::span<const Primitives>(memory.parts.data(), partCount);
  if (std::find(outside.begin(), outside.end(), 1) != outside.end()) {
    notice(NoticeKind::VertexOutsideBuffer, layout != nullptr ? layout->id() + 2 : 3,
           "vertex elements past their buffers read as 0");
  }

  // What the colour targets' tiles hold, taken before the draw changes them.
  TargetTiles targetTiles[kMaxRenderTargets];
  for (std::uint32_t slot = 0; slot < job.targetCount; ++slot) tilesBefore(targetCores[slot], targetTiles[slot]);

  // ---- One colour over the whole target ----
  // A draw written as a clear of its target counts every pixel once.
  const auto countFill = [&] {
    ++stats.draws;
    ++stats.fills;
    for (const Primitives& p : job.parts) stats.primitives += p.triangles.size();
    const auto area = static_cast<std::uint64_t>(job.rectX1 - job.rectX0) * static_cast<std::uint64_t>(job.rectY1 - job.rectY0);
    stats.pixels += area;
    lastPassed = area;
    memory.trim();
  };
  if (fillTarget(job, psCore, targetCores, sourcePatterns)) return countFill();
  // A target every pixel of the draw replaces needs neither the clear it
  // waits for nor a copy of bytes it shares; the only target of a draw,
  // replaced so, is drawn when it is first read (and never when it is
  // replaced first).
  const bool wholeCover = job.ps != nullptr && psCore != nullptr && psCore->blob && !job.writesDepth &&
                          findShaderKernelTraits(psCore->blob->kernelId).neverDiscards;
  bool replaced[kMaxRenderTargets] = {};
  std::uint32_t targets = 0;
  std::uint32_t onlySlot = 0;
  for (std::uint32_t slot = 0; slot < job.targetCount; ++slot) {
    if (targetCores[slot] == nullptr) continue;
    ++targets;
    onlySlot = slot;
    const RenderTargetBlendDesc& blend = job.targets[slot].blend;
    replaced[slot] = wholeCover && job.targets[slot].outRegister >= 0 && !blend.blendEnable &&
                     (blend.renderTargetWriteMask & kColorWriteAll) == kColorWriteAll &&
                     coversWholeTarget(job, targetCores, slot);
  }
  // ---- Tiles of one colour ----
  // A full-screen pass whose taps over a tile reach only one-colour texels
  // of its sources writes the tile as a fill.
  std::vector<TileStep>& steps = memory.steps;
  steps.clear();
  std::uint64_t filled = 0;
  // Plans the tiles (steps); true where every tile of the target is one
  // colour, written as a clear of it.
  const auto plan = [&] {
    stats.filledTiles -= filled;
    filled = 0;
    steps.clear();
    job.steps = nullptr;
    if (!planTilesOf(this, job, psCore, targetCores, targetTiles[0], sourcePatterns, steps)) return false;
    job.steps = steps.data();
    for (const TileStep& step : steps) filled += step.planned && step.fill ? 1 : 0;
    stats.filledTiles += filled;
    const TileStep* first = wholeFill(job, targetCores, steps);
    if (first == nullptr) return false;
    targetCores[0]->clearWhole(wholeTexel(first->texel, job.targets[0].texelBytes));
    return true;
  };
  if (plan()) return countFill();
  // Sources whose tiles are known one colour are read tile by tile as
  // fills: that knowledge is part of the work.
  std::uint64_t knownTiles = 0;
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    if (job.textures[slot].core != nullptr && tilesOf(*job.textures[slot].core) != nullptr) knownTiles |= std::uint64_t{1} << slot;
  }
  const std::uint64_t key = SignatureMix(drawKey(st, args)).add(knownTiles).value();
  if (targets == 1 && replaced[onlySlot]) {
    ResourceCore& target = *targetCores[onlySlot];
    const std::uint64_t made = targetSignature(key, onlySlot, 0, 0);
    if (target.signedByWriter() && target.signature() == made) {
      // Its bytes (or the work they wait for) are already what it makes.
      ++stats.unchanged;
    } else if (const MadeResult before = madeBefore(made, target.totalBytes); before.block != nullptr) {
      // The same work ran before into bytes kept since: they are taken
      // (shared, so a writer of the target copies them first).
      target.adopt(before.block);
      target.sign(made);
      ++stats.reused;
    } else {
      auto kept = std::make_shared<KeptDraw>(this);
      KernelTraits planTraits;
      const bool planned = plannable(job, psCore, targetCores, targetTiles[0], &planTraits);
      kept->keep(job, target, onlySlot, targetOffsets[onlySlot], sourcePatterns, made,
                 findShaderKernelTraits(psCore->blob->kernelId), planned);
      target.defer(std::move(kept));
      target.sign(made);
      ++stats.kept;
    }
    ++stats.draws;
    for (const Primitives& p : job.parts) stats.primitives += p.triangles.size() + p.lines.size();
    // Every pixel once, none discarded, no depth or stencil test.
    const auto area = static_cast<std::uint64_t>(job.rectX1 - job.rectX0) * static_cast<std::uint64_t>(job.rectY1 - job.rectY0);
    stats.pixels += area;
    lastPassed = area;
    if (!steps.empty()) {
      TileStates after = freshTiles(*targetCores[onlySlot], nullptr);
      applyDraw(after, static_cast<std::int32_t>(targetCores[onlySlot]->width), static_cast<std::int32_t>(targetCores[onlySlot]->height), job, memory.busyTiles, true, job.steps);
      keepTiles(*targetCores[onlySlot], std::move(after));
    }
    memory.trim();
    return;
  }
  // A draw into one 2D target of one subresource and no depth makes bytes
  // that its work and the target's present contents (their signature) fix:
  // bytes such a draw made before serve, with the samples it counted then.
  const bool oneTarget = targets == 1 && job.depth.base == nullptr && depthCore == nullptr &&
                         targetCores[onlySlot]->dimension == kResourceDimensionTexture2D &&
                         targetCores[onlySlot]->subresourceCount() == 1;
  const auto priorOf = [&](std::uint32_t slot) -> std::uint64_t {
    // A target known to hold one pattern is blended over without its texels.
    return replaced[slot] ? 0 : targetCores[slot]->signature() ^ (targetCores[slot]->heldPattern() != nullptr ? 1 : 0);
  };
  const std::uint64_t oneMade = oneTarget ? targetSignature(key, onlySlot, priorOf(onlySlot), depthPrior) : 0;
  if (oneTarget) {
    ResourceCore& target = *targetCores[onlySlot];
    if (const MadeResult before = madeBefore(oneMade, target.totalBytes); before.block != nullptr) {
      target.adopt(before.block);
      target.sign(oneMade);
      ++stats.reused;
      ++stats.draws;
      for (const Primitives& p : job.parts) stats.primitives += p.triangles.size() + p.lines.size();
      stats.pixels += before.pixels;
      lastPassed = before.passed;
      memory.trim();
      return;
    }
  }
  std::uint64_t drawnPixels = 0;
  bool inPlace = false;
  const bool drawnFirst = readDrawnSources(job, psCore, sourcePatterns, targetCores[0], &drawnPixels, &inPlace);
  // Sources whose kept work runs now may come out one colour where the
  // plan could not know it: once they ran, the draw is planned again.
  if (KernelTraits traits; !drawnFirst && plannable(job, psCore, targetCores, targetTiles[0], &traits)) {
    bool ran = false;
    for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
      if (!readsAtCoordinates(job, traits, slot) || !job.textures[slot].core->pendingWork()) continue;
      const_cast<ResourceCore*>(job.textures[slot].core)->read();
      ran = true;
    }
    if (ran && plan()) return countFill();
  }
  for (std::uint32_t slot = 0; slot < job.textureCount && !drawnFirst; ++slot) {
    TextureSlot& t = job.textures[slot];
    if (t.core == nullptr) continue;
    t.bytes = readSource(this, *const_cast<ResourceCore*>(t.core));
    prepareTextureSlot(t);
    holdUniformValue(t, samplePattern(this, *t.core, sourcePatterns[slot]));
  }
  // A clear a target waits for is written by the tiles, each its own part
  // before it draws there (on its own thread, where its pixels then go),
  // where the draw draws anything.
  const bool drawsAny = markBusyTiles(job);
  TileClear clears[kMaxRenderTargets + 1];
  const ResourceCore* clearCores[kMaxRenderTargets + 1] = {};
  std::uint32_t clearCount = 0;
  const auto take = [&](ResourceCore& core, std::uint64_t offset, std::uint32_t texelBytes) -> std::uint8_t* {
    std::uint8_t* bytes = nullptr;
    TileClear& c = clears[clearCount];
    clearCores[clearCount] = &core;
    const std::uint32_t subresource = subresourceAt(core, offset);
    if (drawsAny && core.takeClear(&c.pattern, &bytes, subresource)) {
      const SubresourceLayout& layout = core.layouts[subresource];
      c.base = bytes + offset;
      c.rowPitch = layout.rowPitch;
      c.texelBytes = texelBytes;
      c.width = static_cast<std::int32_t>(layout.width);
      c.height = static_cast<std::int32_t>(layout.height);
      c.whole = wholePattern(&c.pattern, texelBytes);
      ++clearCount;
      return bytes;
    }
    return core.writeSubresource(subresource, &pool_);
  };
  // A draw that blends over its one target (slot 0) without depth, planned
  // tiles or tiles to find one colour, while nobody reads the samples it
  // passes, is held to run with the draws into the target after it
  // (DrawBatch): those of many draws run together, tile by tile, each
  // tile's texels at hand for each draw there (a clear it waits for
  // written there first). A large one (a quarter of the target or more)
  // is held only where its work was not seen lately: work that repeats
  // runs, so that its bytes are kept for the next repeat (noteMade).
  std::uint64_t heldBound = 0;
  bool held = false;
  bool heldLarge = false;
  DrawBatch* joins = nullptr;
  if (oneTarget && onlySlot == 0 && threads > 1 && !passedRead && drawsAny && !replaced[0] && !drawnFirst && !inPlace &&
      job.steps == nullptr && targetCores[0]->sampleDesc.count <= 1 &&
      !(targetTiles[0].core != nullptr && wantsTiles(*targetTiles[0].core))) {
    ResourceCore& target = *targetCores[0];
    heldBound = quadBound(job, memory.busyTiles);
    heldLarge = heldBound * 4 >= std::uint64_t{target.width} * target.height;
    held = !heldLarge || !seenLately(oneMade);
    if (held) {
      const std::shared_ptr<PendingContents>& work = target.pendingWork();
      auto* batch = dynamic_cast<DrawBatch*>(work.get());
      if (batch != nullptr && batch->joinable(this, target, work.use_count())) joins = batch;
    }
  }
  std::uint64_t made[kMaxRenderTargets] = {};
  for (std::uint32_t slot = 0; slot < job.targetCount; ++slot) {
    if (targetCores[slot] == nullptr) continue;
    made[slot] = oneTarget ? oneMade : targetSignature(key, slot, priorOf(slot), depthPrior);
    if (joins != nullptr) {
      // Its bytes are the batch's to write.
      targetCores[slot]->growPending();
      continue;
    }
    std::uint8_t* bytes = replaced[slot]                ? targetCores[slot]->rewrite(true)
                          : inPlace && slot == 0 ? targetCores[slot]->writeBesideReaders()
                                                 : take(*targetCores[slot], targetOffsets[slot], job.targets[slot].texelBytes);
    job.targets[slot].base = bytes == nullptr ? nullptr : bytes + targetOffsets[slot];
  }
  // (A clear of another target, or bytes short: drawn now.)
  if (held && joins == nullptr &&
      (clearCount > 1 || (clearCount == 1 && clearCores[0] != targetCores[0]) || job.targets[0].base == nullptr)) {
    held = false;
  }
  if (depthCore != nullptr) {
    std::uint8_t* bytes = take(*depthCore, depthOffset, job.depth.texelBytes);
    job.depth.base = bytes == nullptr ? nullptr : bytes + depthOffset;
  }

  // ---- The tiles ----
  // Target 0's tiles that come out one colour are known as that from now on.
  bool anyShaded = false;
  if (targetTiles[0].core != nullptr && job.targets[0].base != nullptr && wantsTiles(*targetTiles[0].core)) {
    memory.shadedTiles.assign(static_cast<std::size_t>(job.tilesX) * job.tilesY, TileState{});
    job.shadedTiles = memory.shadedTiles.data();
    job.shadedWidth = static_cast<std::int32_t>(targetTiles[0].core->width);
    job.shadedHeight = static_cast<std::int32_t>(targetTiles[0].core->height);
    job.shadedStatesBefore = targetTiles[0].states;
    job.shadedWholeBefore = targetTiles[0].whole;
  }
  if (held) {
    ResourceCore& target = *targetCores[0];
    if (joins == nullptr) {
      auto batch = std::make_shared<DrawBatch>(this, target.block(), targetOffsets[0], static_cast<std::int32_t>(target.width),
                                               static_cast<std::int32_t>(target.height));
      joins = batch.get();
      heldDraws_ = batch;
      target.defer(std::move(batch));
      if (clearCount == 1) joins->holdClear(clears[0]);
    }
    if (heldLarge) noteSeen(oneMade);
    joins->hold(job, std::move(memory.parts), heldBound);
    memory.parts = takeHeldParts();
    ++stats.held;
  } else {
    drawTiles(job, std::span<const TileClear>(clears, clearCount));
  }
  if (job.shadedTiles != nullptr) {
    anyShaded = std::any_of(memory.shadedTiles.begin(), memory.shadedTiles.end(), [](const TileState& t) { return t.known; });
  }
  // What the targets' tiles hold now.
  const auto tilesAfter = [&](TargetTiles& before, bool whole, const TileStep* planned, const TileState* shaded) {
    if (before.core == nullptr) return;
    const codec::TexelPattern* cleared = nullptr;
    bool taken = false;
    for (std::uint32_t i = 0; i < clearCount; ++i) {
      if (clearCores[i] != before.core) continue;
      taken = true;
      if (clears[i].whole) cleared = &clears[i].pattern;
    }
    if (taken || whole) {
      TileStates after = freshTiles(*before.core, cleared);
      applyDraw(after, before.width, before.height, job, memory.busyTiles, whole, planned, shaded);
      keepTiles(*before.core, std::move(after));
    } else if (before.states != nullptr) {
      applyDraw(*before.states, before.width, before.height, job, memory.busyTiles, false, planned, shaded);
      keepTiles(*before.core, std::move(*before.states));
    } else if (before.whole != nullptr || planned != nullptr || shaded != nullptr) {
      TileStates after = freshTiles(*before.core, before.whole);
      applyDraw(after, before.width, before.height, job, memory.busyTiles, false, planned, shaded);
      keepTiles(*before.core, std::move(after));
    }
  };
  for (std::uint32_t slot = 0; slot < job.targetCount; ++slot) {
    tilesAfter(targetTiles[slot], replaced[slot], slot == 0 ? job.steps : nullptr,
               slot == 0 && anyShaded ? job.shadedTiles : nullptr);
  }
  if (job.depth.base != nullptr) tilesAfter(depthTiles, false, nullptr, nullptr);
  for (std::uint32_t slot = 0; slot < job.targetCount; ++slot) {
    if (targetCores[slot] != nullptr) targetCores[slot]->sign(made[slot]);
  }
  if (DepthStencilViewImpl* dsv = st.depthTarget.get(); dsv != nullptr && job.depth.base != nullptr) {
    // A depth target the draw only tests holds what it held (its clear
    // written, if the tiles wrote it).
    const bool depthWrites = job.ds.depthEnable && job.ds.depthWriteMask == kDepthWriteMaskAll && job.depth.writeDepth;
    const bool stencilWrites = job.ds.stencilEnable && job.ds.stencilWriteMask != 0 && job.depth.writeStencil;
    dsv->core->sign(depthWrites || stencilWrites ? targetSignature(key, kMaxRenderTargets, depthPrior, depthPrior)
                                                 : depthPrior);
  }
  ++stats.draws;
  for (const Primitives& p : job.parts) stats.primitives += p.triangles.size() + p.lines.size();
  std::uint64_t pixels = 0;
  for (const auto& s : memory.scratch) {
    pixels += takePixels(*s);
    lastPassed += takePassed(*s);
  }
  // The pixels that reached the kernel are those that reached its discard
  // kernels; it shaded only those it draws, and some around them.
  if (drawnFirst) pixels = drawnPixels;
  stats.pixels += pixels;
  // Bytes are kept for work that costs more than the copy a later writer
  // makes of them: a quarter of the target's pixels shaded or more.
  if (oneTarget) {
    const ResourceCore& target = *targetCores[onlySlot];
    if (pixels * 4 >= std::uint64_t{target.width} * target.height) noteMade(oneMade, target.block(), pixels, lastPassed);
  }
  memory.trim();
}

bool Rasterizer::markBusyTiles(const DrawJob& job) {
  const std::size_t tileCount = static_cast<std::size_t>(job.tilesX) * job.tilesY;
  std::vector<std::uint8_t>& busy = memory_->busyTiles;
  busy.assign(tileCount, 0);
  bool any = false;
  for (const Primitives& p : job.parts) {
    for (std::size_t i = 0; i < tileCount; ++i) {
      if (p.bins[i].empty()) continue;
      busy[i] = 1;
      any = true;
    }
  }
  return any;
}

void Rasterizer::drawTiles(const DrawJob& job, std::span<const TileClear> clears) {
  // (The job's own field, set before its tiles run on the pool.)
  readSpanTexels(const_cast<DrawJob&>(job));
  DrawMemory& memory = *memory_;
  const std::uint32_t threads = pool_.size();
  if (memory.scratch.size() != threads) {
    memory.scratch.resize(threads);
    for (auto& s : memory.scratch) s = makeTileScratch();
  }
  const std::vector<std::uint8_t>& busy = memory.busyTiles;
  const auto draw = [&](std::uint32_t tile, TileScratch& scratch) {
    drawStepTile(job, scratch, tile);
    recordTile(job, tile);
  };
  // Tiles go by their row: the passes over a target take each of its rows
  // on one thread.
  const auto tileRow = [&](std::uint32_t task) { return memory.tiles[task] / static_cast<std::uint32_t>(job.tilesX); };
  if (clears.empty()) {
    std::vector<std::uint32_t>& tiles = memory.tiles;
    tiles.clear();
    for (std::uint32_t i = 0; i < busy.size(); ++i) {
      if (busy[i] != 0) tiles.push_back(i);
    }
    if (!worthSharing(job, tiles)) {
      for (const std::uint32_t tile : tiles) draw(tile, *memory.scratch[0]);
      return;
    }
    pool_.run(static_cast<std::uint32_t>(tiles.size()),
              [&](std::uint32_t task, std::uint32_t thread) { draw(tiles[task], *memory.scratch[thread]); }, tileRow);
    return;
  }
  // Every tile of the cleared targets, drawn into or not.
  std::int32_t gridX = job.tilesX;
  std::int32_t gridY = job.tilesY;
  for (const TileClear& c : clears) {
    gridX = std::max(gridX, (c.width + kTile - 1) / kTile);
    gridY = std::max(gridY, (c.height + kTile - 1) / kTile);
  }
  const auto clearAndDraw = [&](std::uint32_t task, std::uint32_t thread) {
    const std::int32_t tx = static_cast<std::int32_t>(task % static_cast<std::uint32_t>(gridX));
    const std::int32_t ty = static_cast<std::int32_t>(task / static_cast<std::uint32_t>(gridX));
    const bool inside = tx < job.tilesX && ty < job.tilesY;
    const auto tile = static_cast<std::uint32_t>(ty * job.tilesX + tx);
    const bool drawn = inside && busy[tile] != 0;
    for (const TileClear& c : clears) {
      fillPart(c, tx * kTile, ty * kTile, std::min(c.width, (tx + 1) * kTile), std::min(c.height, (ty + 1) * kTile),
               !drawn && streamedClear(c));
    }
    if (drawn) draw(tile, *memory.scratch[thread]);
  };
  const auto tasks = static_cast<std::uint32_t>(gridX * gridY);
  // A clear's texel costs about a 64th of a shaded pixel for each of its
  // bytes.
  std::uint64_t clearWork = 0;
  for (const TileClear& c : clears) {
    clearWork += static_cast<std::uint64_t>(c.width) * static_cast<std::uint64_t>(c.height) * c.texelBytes / 64;
  }
  std::vector<std::uint32_t>& tiles = memory.tiles;
  tiles.clear();
  for (std::uint32_t i = 0; i < busy.size() && clearWork < kSharedPixels; ++i) {
    if (busy[i] != 0) tiles.push_back(i);
  }
  if (!worthSharing(job, tiles, clearWork)) {
    for (std::uint32_t task = 0; task < tasks; ++task) clearAndDraw(task, 0);
    return;
  }
  pool_.run(tasks, clearAndDraw, [&](std::uint32_t task) { return task / static_cast<std::uint32_t>(gridX); });
}

namespace {

// The last of spares, taken (an empty array where there is none).
std::vector<Primitives> takeLast(std::vector<std::vector<Primitives>>& spares) {
  if (spares.empty()) return {};
  std::vector<Primitives> parts = std::move(spares.back());
  spares.pop_back();
  return parts;
}

// Whether parts are worth keeping for a later draw: a few arrays of at most
// triangles primitives each (a large draw's memory is given back to the
// system).
bool worthKeeping(const std::vector<Primitives>& parts, std::size_t triangles) {
  constexpr std::size_t kParts = 8;
  if (parts.empty() || parts.size() > kParts) return false;
  return std::all_of(parts.begin(), parts.end(), [&](const Primitives& p) {
    return p.triangles.capacity() <= triangles && p.lines.capacity() <= triangles;
  });
}

}  // namespace

std::vector<Primitives> Rasterizer::takeSpareParts() {
  std::lock_guard<std::mutex> lock(spareMutex_);
  return takeLast(spareParts_);
}

void Rasterizer::giveSpareParts(std::vector<Primitives>&& parts) {
  // A few arrays of a few primitives each (a full-screen pass's).
  constexpr std::size_t kSpares = 8;
  if (!worthKeeping(parts, 256)) return;
  std::lock_guard<std::mutex> lock(spareMutex_);
  if (spareParts_.size() < kSpares) spareParts_.push_back(std::move(parts));
}

std::vector<Primitives> Rasterizer::takeHeldParts() {
  std::lock_guard<std::mutex> lock(spareMutex_);
  return takeLast(heldParts_);
}

void Rasterizer::giveHeldParts(std::vector<Primitives>&& parts) {
  // As many as a batch holds, of a small draw's size each.
  if (!worthKeeping(parts, 4096)) return;
  std::lock_guard<std::mutex> lock(spareMutex_);
  if (heldParts_.size() < DrawBatch::kMaxDraws) heldParts_.push_back(std::move(parts));
}

void Rasterizer::runHeldDraws() {
  if (const std::shared_ptr<PendingContents> work = heldDraws_.lock()) work->run();
}

void Rasterizer::runDrawsInOrder(std::span<DrawJob* const> jobs, std::int32_t width, std::int32_t height,
                                 std::uint64_t bound, const TileClear* clear) {
  DrawMemory& memory = *memory_;
  if (memory.scratch.size() != pool_.size()) {
    memory.scratch.resize(pool_.size());
    for (auto& s : memory.scratch) s = makeTileScratch();
  }
  // The tiles of the target, each with its draws' tiles in draw order
  // (draw, tile of its own grid): counted, then placed.
  const std::int32_t tilesX = (width + kTile - 1) / kTile;
  const std::int32_t tilesY = (height + kTile - 1) / kTile;
  const std::size_t tileCount = static_cast<std::size_t>(tilesX) * tilesY;
  std::vector<std::uint32_t> first(tileCount + 1, 0);
  const auto forEachBusy = [&](const DrawJob& job, const auto& fn) {
    const std::size_t own = static_cast<std::size_t>(job.tilesX) * job.tilesY;
    for (std::uint32_t tile = 0; tile < own; ++tile) {
      const bool busy = std::any_of(job.parts.begin(), job.parts.end(), [&](const Primitives& p) { return !p.bins[tile].empty(); });
      if (!busy) continue;
      const auto tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(job.tilesX));
      const auto ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(job.tilesX));
      if (tx < tilesX && ty < tilesY) fn(static_cast<std::size_t>(ty) * tilesX + tx, tile);
    }
  };
  for (DrawJob* job : jobs) {
    readSpanTexels(*job);
    forEachBusy(*job, [&](std::size_t at, std::uint32_t) { ++first[at + 1]; });
  }
  for (std::size_t i = 0; i < tileCount; ++i) first[i + 1] += first[i];
  struct Entry {
    std::uint32_t draw;
    std::uint32_t tile;
  };
  std::vector<Entry> entries(first[tileCount]);
  std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
  for (std::uint32_t d = 0; d < jobs.size(); ++d) {
    forEachBusy(*jobs[d], [&](std::size_t at, std::uint32_t tile) { entries[next[at]++] = Entry{d, tile}; });
  }
  // (With a clear, every tile: each its clear first.)
  std::vector<std::uint32_t> tiles;
  for (std::uint32_t i = 0; i < tileCount; ++i) {
    if (clear != nullptr || first[i + 1] != first[i]) tiles.push_back(i);
  }
  const auto run = [&](std::uint32_t task, std::uint32_t thread) {
    const std::uint32_t tile = tiles[task];
    TileScratch& scratch = *memory.scratch[thread];
    if (clear != nullptr) {
      const auto tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(tilesX));
      const auto ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(tilesX));
      fillPart(*clear, tx * kTile, ty * kTile, std::min(clear->width, (tx + 1) * kTile),
               std::min(clear->height, (ty + 1) * kTile));
    }
    for (std::uint32_t e = first[tile]; e < first[tile + 1]; ++e) {
      const DrawJob& job = *jobs[entries[e].draw];
      drawStepTile(job, scratch, entries[e].tile);
      recordTile(job, entries[e].tile);
    }
  };
  // A clear's texel costs about a 64th of a shaded pixel for each of its
  // bytes (as drawTiles weighs it).
  const std::uint64_t clearWork =
      clear == nullptr ? 0
                       : static_cast<std::uint64_t>(clear->width) * static_cast<std::uint64_t>(clear->height) *
                             clear->texelBytes / 64;
  if (bound + clearWork < kSharedPixels) {
    for (std::uint32_t task = 0; task < tiles.size(); ++task) run(task, 0);
  } else {
    pool_.run(static_cast<std::uint32_t>(tiles.size()), run,
              [&](std::uint32_t task) { return tiles[task] / static_cast<std::uint32_t>(tilesX); });
  }
  for (const auto& s : memory.scratch) {
    stats.pixels += takePixels(*s);
    takePassed(*s);
  }
}

void Rasterizer::runKeptTiles(const DrawJob& job, const PixelRect* within) {
  markBusyTiles(job);
  if (within == nullptr) {
    drawTiles(job, {});
  } else {
    readSpanTexels(const_cast<DrawJob&>(job));
    DrawMemory& memory = *memory_;
    if (memory.scratch.size() != pool_.size()) {
      memory.scratch.resize(pool_.size());
      for (auto& s : memory.scratch) s = makeTileScratch();
    }
    std::vector<std::uint32_t>& tiles = memory.tiles;
    tiles.clear();
    std::uint64_t pixels = 0;
    for (std::uint32_t i = 0; i < memory.busyTiles.size(); ++i) {
      if (memory.busyTiles[i] == 0 || within[i].empty()) continue;
      tiles.push_back(i);
      pixels += static_cast<std::uint64_t>(within[i].x1 - within[i].x0) * static_cast<std::uint64_t>(within[i].y1 - within[i].y0);
    }
    const auto run = [&](std::uint32_t task, std::uint32_t thread) {
      const std::uint32_t tile = tiles[task];
      TileScratch& scratch = *memory.scratch[thread];
      if (job.steps != nullptr && job.steps[tile].planned) {
        drawStepTile(job, scratch, tile);
      } else {
        drawTile(job, scratch, tile, &within[tile]);
      }
      recordTile(job, tile);
    };
    if (pixels < kSharedPixels) {
      for (std::uint32_t task = 0; task < tiles.size(); ++task) run(task, 0);
    } else {
      pool_.run(static_cast<std::uint32_t>(tiles.size()), run, [&](std::uint32_t task) {
        return tiles[task] / static_cast<std::uint32_t>(job.tilesX);
      });
    }
  }
  for (const auto& s : memory_->scratch) {
    takePixels(*s);
    takePassed(*s);
  }
}

bool Rasterizer::readDrawnSources(DrawJob& job, const ShaderCore* psCore,
                                  const codec::TexelPattern* const* sourcePatterns, const ResourceCore* target,
                                  std::uint64_t* pixels, bool* inPlace) {
  *inPlace = false;
  if (job.ps == nullptr || psCore == nullptr || !psCore->blob) return false;
  const KernelTraits traits = findShaderKernelTraits(psCore->blob->kernelId);
  if (traits.drawnSlots == 0 || traits.discards == nullptr || !traits.uniformOverSources || traits.reachTexels < 0) {
    return false;
  }
  if (job.targetCount != 1 || job.targets[0].outRegister < 0 || job.depth.base != nullptr || job.writesDepth ||
      job.alphaToCoverage || job.needsDerivatives || job.quadSpans) {
    return false;
  }
  // The drawn slots whose kept draws wait: the others are read as they are.
  std::uint32_t waiting = 0;
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    const TextureSlot& t = job.textures[slot];
    if ((traits.drawnSlots & traits.sourceSlots & (1u << slot)) != 0 && boundedSource(traits, t) &&
        t.core->pendingWork()) {
      waiting |= 1u << slot;
    }
  }
  if (waiting == 0) return false;
  std::vector<CoordinatePlane> planes;
  if (!coordinatePlanes(job, traits, planes)) return false;
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    TextureSlot& t = job.textures[slot];
    if (t.core == nullptr || (waiting & (1u << slot)) != 0) continue;
    t.bytes = const_cast<ResourceCore*>(t.core)->read();
    prepareTextureSlot(t);
    holdUniformValue(t, samplePattern(this, *t.core, sourcePatterns[slot]));
  }
  // The drawn pixels: the discard kernels over the draw's tiles (a planned
  // tile's shaded pixels), into a byte a pixel.
  DrawMemory& memory = *memory_;
  if (memory.scratch.size() != pool_.size()) {
    memory.scratch.resize(pool_.size());
    for (auto& s : memory.scratch) s = makeTileScratch();
  }
  markBusyTiles(job);
  const std::size_t tileCount = static_cast<std::size_t>(job.tilesX) * job.tilesY;
  const std::int32_t width = job.rectX1;
  const std::int32_t height = job.rectY1;
  memory.drawn.resize(static_cast<std::size_t>(width) * height);
  memory.drawnBounds.assign(tileCount, PixelRect{});
  DrawJob mask = job;
  mask.ps = traits.discards;
  mask.psSpan = traits.spanDiscards;
  mask.spans = job.spans && mask.psSpan != nullptr;
  // spanPositionUnread and spanWritesOutputs speak of the draw's own span
  // kernel; its discards kernel has a trait of its own.
  mask.spanPosition = !traits.spanDiscardsAtCoordinates;
  mask.spanZeroOutputs = !traits.spanDiscardsAtCoordinates;
  mask.spanOutputInput = -1;
  // (Its spans mark the drawn pixels: every one is run.)
  mask.clearSpanSlot = -1;
  mask.clearSpanInput = -1;
  mask.uniformSpans = false;
  mask.tapSpanSlot = -1;
  mask.tapSpans = false;
  ColorTarget& m = mask.targets[0];
  m.base = memory.drawn.data();
  m.rowPitch = static_cast<std::uint32_t>(width);
  m.texelBytes = 1;
  m.write = &markDrawn;
  m.spanWrite = &markDrawnSpan;
  m.quadWrite = nullptr;
  m.fillWrite = nullptr;
  std::vector<std::uint32_t>& tiles = memory.tiles;
  tiles.clear();
  for (std::uint32_t i = 0; i < tileCount; ++i) {
    if (memory.busyTiles[i] != 0) tiles.push_back(i);
  }
  // A slot whose low texels tell that a tile draws nothing, and whose high
  // ones that it draws every pixel: where the draw covers its rectangle (so
  // a tile's pixels are its rectangle's), a tile whose taps of it reach only
  // such texels is not run, its pixels counted (and all of them drawn).
  const TextureSlot* low = nullptr;
  if ((traits.noneDrawnUpTo != nullptr || traits.allDrawnWithin != nullptr) && traits.lowSlot >= 0 &&
      static_cast<std::uint32_t>(traits.lowSlot) < job.textureCount &&
      (waiting & (1u << traits.lowSlot)) == 0 && boundedSource(traits, job.textures[traits.lowSlot]) &&
      !job.textures[traits.lowSlot].uniform && depthCodesReadable(job.textures[traits.lowSlot]) &&
      coversRect(job.parts, job.rectX0, job.rectY0, job.rectX1, job.rectY1)) {
    low = &job.textures[traits.lowSlot];
  }
  const CodeBounds codes = low != nullptr ? codeBounds(traits, job.psConstants) : CodeBounds{};
  std::vector<std::uint64_t>& lowPixels = memory.lowPixels;
  lowPixels.assign(pool_.size(), 0);
  // 0: the mask is to be found; 1: none drawn; 2: all drawn.
  const auto known = [&](const PixelRect& shaded) {
    PendingContents::Rect read;
    if ((codes.low < 0 && codes.drawn < 0) || !sourceTexels(planes, traits, *low, shaded, &read)) return 0;
    if (codes.low >= 0 && !codeOutside(*low, read, 0, static_cast<std::uint32_t>(codes.low))) return 1;
    if (codes.drawn >= 0 && !codeOutside(*low, read, static_cast<std::uint32_t>(codes.drawn), 0xFFFFFFu)) return 2;
    return 0;
  };
  pool_.run(static_cast<std::uint32_t>(tiles.size()), [&](std::uint32_t task, std::uint32_t thread) {
    const std::uint32_t tile = tiles[task];
    const auto tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(job.tilesX));
    const auto ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(job.tilesX));
    const PixelRect r = intersect(tileRect(tx, ty, width, height), PixelRect{job.rectX0, job.rectY0, width, height});
    if (r.empty()) return;
    for (std::int32_t y = r.y0; y < r.y1; ++y) {
      std::memset(memory.drawn.data() + static_cast<std::size_t>(y) * width + r.x0, 0, static_cast<std::size_t>(r.x1 - r.x0));
    }
    const TileStep* step = job.steps != nullptr && job.steps[tile].planned ? &job.steps[tile] : nullptr;
    const PixelRect shaded = step == nullptr ? r : intersect(step->shaded, r);
    if (const int found = shaded.empty() ? 0 : known(shaded); found != 0) {
      lowPixels[thread] += static_cast<std::uint64_t>(shaded.x1 - shaded.x0) * (shaded.y1 - shaded.y0);
      memory.drawnBounds[tile] = found == 2 ? shaded : PixelRect{};
      return;
    }
    if (step == nullptr) {
      drawTile(mask, *memory.scratch[thread], tile);
    } else if (!step->shaded.empty()) {
      drawTile(mask, *memory.scratch[thread], tile, &step->shaded);
    }
    // Eight bytes at a time past the pixels not drawn, from each end.
    const auto none8 = [](const std::uint8_t* p) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      return word == 0;
    };
    PixelRect bounds;
    for (std::int32_t y = r.y0; y < r.y1; ++y) {
      const std::uint8_t* row = memory.drawn.data() + static_cast<std::size_t>(y) * width;
      std::int32_t x0 = r.x0;
      while (x0 + 8 <= r.x1 && none8(row + x0)) x0 += 8;
      while (x0 < r.x1 && row[x0] == 0) ++x0;
      if (x0 == r.x1) continue;
      std::int32_t x1 = r.x1;
      while (x1 - 8 >= x0 && none8(row + x1 - 8)) x1 -= 8;
      while (row[x1 - 1] == 0) --x1;
      bounds = unite(bounds, PixelRect{x0, y, x1, y + 1});
    }
    memory.drawnBounds[tile] = bounds;
  }, [&](std::uint32_t task) { return tiles[task] / static_cast<std::uint32_t>(job.tilesX); });
  *pixels = 0;
  for (const auto& s : memory.scratch) {
    *pixels += takePixels(*s);
    takePassed(*s);
  }
  for (const std::uint64_t n : lowPixels) *pixels += n;
  // What the drawn pixels read of each waiting source, which its kept draw
  // writes first.
  for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
    if ((waiting & (1u << slot)) == 0) continue;
    TextureSlot& t = job.textures[slot];
    auto* core = const_cast<ResourceCore*>(t.core);
    const std::shared_ptr<PendingContents> work = core->pendingWork();
    std::vector<PendingContents::Rect> reads;
    bool whole = false;
    for (std::size_t i = 0; i < tileCount && !whole; ++i) {
      if (memory.drawnBounds[i].empty()) continue;
      PendingContents::Rect read;
      whole = !sourceTexels(planes, traits, t, memory.drawnBounds[i], &read);
      reads.push_back(read);
    }
    if (whole) {
      t.bytes = core->read();
    } else {
      work->runWithin(reads);
      t.bytes = core->pendingWork() ? core->block()->data() : core->read();
    }
    prepareTextureSlot(t);
    holdUniformValue(t, sourcePatterns[slot]);
  }
  // The tiles shade only around their drawn pixels; a planned one keeps
  // its fill.
  std::vector<TileStep>& steps = memory.drawnSteps;
  steps.assign(tileCount, TileStep{});
  for (std::size_t i = 0; i < tileCount; ++i) {
    TileStep& step = steps[i];
    if (job.steps != nullptr) step = job.steps[i];
    if (!step.planned) {
      // A tile the plan left shaded keeps the sources it holds there.
      step.planned = true;
      step.fill = false;
      const auto tx = static_cast<std::int32_t>(i % static_cast<std::size_t>(job.tilesX));
      const auto ty = static_cast<std::int32_t>(i / static_cast<std::size_t>(job.tilesX));
      step.tile = tileRect(tx, ty, width, height);
    }
    step.shaded = memory.drawnBounds[i];
  }
  job.steps = steps.data();
  // A pass of those draws that read the target's present bytes holds them
  // while this draw writes the target, which would copy them first. Where
  // what the pass has left reads none of the texels this draw writes (once
  // it ran the parts that would) and the pass alone shares them, the draw
  // writes them in place, and what is left of the pass runs only if read.
  // Else, where the pass writes at most half the target's texels, its
  // remaining tiles cost less than the copy and run now.
  if (target != nullptr && target->block() != nullptr && target->block()->shared()) {
    const SharedBytes* block = target->block();
    std::vector<PendingContents::Rect> written;
    for (const TileStep& step : steps) {
      const PixelRect& r = step.fill ? step.tile : step.shaded;
      if (!r.empty()) written.push_back(PendingContents::Rect{r.x0, r.y0, r.x1, r.y1});
    }
    bool kept = target->subresourceCount() == 1 && !target->pendingWork() && target->pendingClear() == nullptr &&
                !block->sealed();
    std::vector<const PendingContents*> seen;
    std::uint32_t references = 1;  // the target's own
    for (std::uint32_t slot = 0; slot < job.textureCount && kept; ++slot) {
      if ((waiting & (1u << slot)) == 0) continue;
      if (const std::shared_ptr<PendingContents> work = job.textures[slot].core->pendingWork()) {
        kept = work->keepReadsOff(block, written, &seen, &references);
      }
    }
    if (kept && block->references() <= references) {
      *inPlace = true;
    } else {
      const std::uint64_t texels = std::uint64_t{target->width} * target->height / 2;
      for (std::uint32_t slot = 0; slot < job.textureCount; ++slot) {
        if ((waiting & (1u << slot)) == 0) continue;
        if (const std::shared_ptr<PendingContents> work = job.textures[slot].core->pendingWork()) {
          work->finishReadersOf(target->block(), texels);
        }
      }
    }
  }
  return true;
}

namespace {

// Where the first 32 bytes from row + at on that differ from pattern
// (sixteen bytes twice) lie: the offset of the first of them, at most
// rowBytes; *at is left where the 16-byte steps go on. Past the end:
// rowBytes.
[[gnu::target("avx2")]] std::uint32_t firstOtherByAvx2(const std::uint8_t* row, std::uint32_t rowBytes, __m128i pattern,
                                                       std::uint32_t bytes, std::uint32_t* at) {
  const __m256i want = _mm256_broadcastsi128_si256(pattern);
  for (; *at + 32 <= rowBytes; *at += 32) {
    const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + *at)), want)));
    if (same != 0xFFFFFFFFu) return *at + static_cast<std::uint32_t>(__builtin_ctz(~same)) / bytes * bytes;
  }
  return rowBytes;
}

const bool kOtherByAvx2 = processorHasAvx2();

// The first and the last of count texels of bytes each from row whose
// bytes differ from want's (want: sixteen bytes of the texel over and
// over); false where none does.
bool otherInRow(const std::uint8_t* row, std::int32_t count, std::uint32_t bytes, const std::uint8_t* want,
                std::int32_t* first, std::int32_t* last) {
  const auto rowBytes = static_cast<std::uint32_t>(count) * bytes;
  const auto differs = [&](std::uint32_t at) { return std::memcmp(row + at, want, bytes) != 0; };
  std::uint32_t lo = rowBytes;
  if (16 % bytes == 0) {
    // Sixteen bytes at a time (whole texels), the last part texel by texel.
    const __m128i pattern = _mm_loadu_si128(reinterpret_cast<const __m128i*>(want));
    std::uint32_t at = 0;
    // Thirty-two bytes at a time first, where the processor has them (a
    // tile that came out one colour is read whole).
    if (kOtherByAvx2) lo = firstOtherByAvx2(row, rowBytes, pattern, bytes, &at);
    for (; lo == rowBytes && at + 16 <= rowBytes; at += 16) {
      const auto same = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), pattern)));
      if (same != 0xFFFF) {
        lo = at + static_cast<std::uint32_t>(__builtin_ctz(~same & 0xFFFF)) / bytes * bytes;
        break;
      }
    }
    for (; lo == rowBytes && at < rowBytes; at += bytes) {
      if (differs(at)) lo = at;
    }
    if (lo == rowBytes) return false;
    std::uint32_t hi = lo;
    std::uint32_t end = rowBytes;
    // From the end back: the part past the last whole sixteen bytes first.
    for (; end % 16 != 0 && end > lo; end -= bytes) {
      if (differs(end - bytes)) {
        hi = end - bytes;
        break;
      }
    }
    if (hi == lo && end % 16 == 0) {
      for (; end >= lo + 16; end -= 16) {
        const auto same = static_cast<std::uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + end - 16)), pattern)));
        if (same != 0xFFFF) {
          hi = end - 16 + static_cast<std::uint32_t>(31 - __builtin_clz(~same & 0xFFFF)) / bytes * bytes;
          break;
        }
      }
      for (; hi == lo && end > lo + bytes; end -= bytes) {
        if (differs(end - bytes)) hi = end - bytes;
      }
    }
    *first = static_cast<std::int32_t>(lo / bytes);
    *last = static_cast<std::int32_t>(hi / bytes);
    return true;
  }
  for (std::uint32_t at = 0; at < rowBytes; at += bytes) {
    if (differs(at)) {
      lo = at;
      break;
    }
  }
  if (lo == rowBytes) return false;
  std::uint32_t hi = rowBytes - bytes;
  while (hi > lo && !differs(hi)) hi -= bytes;
  *first = static_cast<std::int32_t>(lo / bytes);
  *last = static_cast<std::int32_t>(hi / bytes);
  return true;
}

// The bounds of the texels of t in r whose bytes differ from those at
// (x, y) in r; r itself once they reach its four sides.
PixelRect otherTexels(const ColorTarget& t, const PixelRect& r, std::int32_t x, std::int32_t y) {
  const std::uint32_t bytes = t.texelBytes;
  const auto at = [&](std::int32_t px, std::int32_t py) {
    return t.base + static_cast<std::uint64_t>(py) * t.rowPitch + static_cast<std::uint64_t>(px) * bytes;
  };
  std::uint8_t want[16];
  for (std::uint32_t i = 0; i < 16; ++i) want[i] = at(x, y)[i % bytes];
  PixelRect other;
  const std::int32_t rows = r.y1 - r.y0;
  // The first row, the last, then the others: texels differing at both
  // ends of a side reach it at once.
  for (std::int32_t k = 0; k < rows; ++k) {
    const std::int32_t py = k == 0 ? r.y0 : k == 1 ? r.y1 - 1 : r.y0 + k - 1;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    if (!otherInRow(at(r.x0, py), r.x1 - r.x0, bytes, want, &lo, &hi)) continue;
    other = unite(other, PixelRect{r.x0 + lo, py, r.x0 + hi + 1, py + 1});
    if (sameRect(other, r)) break;
  }
  return other;
}

}  // namespace

bool oneTexelIn(const ColorTarget& t, const PixelRect& r, codec::TexelPattern* out, PixelRect* other,
                const PixelRect* changed) {
  const std::uint32_t bytes = t.texelBytes;
  if (t.base == nullptr || r.empty() || bytes == 0 || bytes > sizeof out->value) return false;
  // The texels of a corner, else those of the opposite one.
  std::int32_t x = r.x0;
  std::int32_t y = r.y0;
  // A first corner outside the changed texels holds the bytes of all those
  // outside: the texels differing from it lie within, their bounds there
  // are their bounds in r.
  const PixelRect within = changed != nullptr ? intersect(*changed, r) : r;
  const bool cornerWithin = !within.empty() && within.x0 == x && within.y0 == y;
  PixelRect rest = changed == nullptr || cornerWithin ? otherTexels(t, r, x, y)
                   : within.empty()                  ? PixelRect{}
                                                     : otherTexels(t, within, x, y);
  if (sameRect(rest, r)) {
    x = r.x1 - 1;
    y = r.y1 - 1;
    rest = otherTexels(t, r, x, y);
    if (sameRect(rest, r)) return false;
  }
  *out = wholeTexel(t.base + static_cast<std::uint64_t>(y) * t.rowPitch + static_cast<std::uint64_t>(x) * bytes, bytes);
  *other = rest;
  return true;
}

}  // namespace impl

}  // namespace platform::d3d11
