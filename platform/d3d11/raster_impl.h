#pragma once
// Internal to the device stand-in: the rasteriser behind raster.h.
//
// A draw runs on the caller's thread (the immediate context's, under the
// device's context lock) up to its primitives: input assembly, the vertex
// kernel, assembly, clipping, set-up and binning into tiles of 64 x 64
// pixels. The tiles are then shared by the pool; each takes its primitives
// in order, and no two tiles share a pixel, so the result does not depend on
// which thread takes which tile. The draw returns when every tile is done.

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "platform/d3d11/types.h"

namespace platform::d3d11::codec {
struct TexelPattern;
}

namespace platform::d3d11::impl {

struct PipelineState;
class PendingContents;
class ResourceCore;
struct SubresourceLayout;
struct DrawMemory;
struct Primitives;
struct DrawJob;
struct PixelRect;
struct TileClear;
struct TileStates;
struct TileTable;
struct MadeBytes;
class DeviceImpl;
class SharedBytes;
class ShaderCore;

// A fixed pool of threads: run hands tasks 0 .. count-1 to the pool and the
// calling thread and returns when all are done.
class RasterPool {
public:
  explicit RasterPool(std::uint32_t threads);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;
  std::uint32_t size() const { return static_cast<std::uint32_t>(workers_.size()) + 1; }
  // The runs so far that asked workers (any thread may read it).
  std::uint64_t sharedRuns() const { return generation_.load(std::memory_order_relaxed) >> 8; }
  // fn(task, thread): thread is 0 for the caller, 1.. for the workers.
  // Each thread taking part first takes a share of its own (a contiguous
  // run of task indices), then what is left of the others'.
  void run(std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& fn);
  // As run, but a task's share is that of its place (place(task), e.g. its
  // tile's row in the target): a place is first taken by thread place %
  // size() in every run that thread takes part in, so the bytes one pass
  // writes there are read by the same core in the next. Which thread takes
  // a task remains unknown to it (any may take what another leaves).
  void run(std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& fn,
           const std::function<std::uint32_t(std::uint32_t)>& place);
  // At most n threads (the caller among them) take part in later runs; 0
  // lifts the limit. Any thread may set it; a run reads it once, at its
  // start, so a run under way keeps its threads.
  void limitThreads(std::uint32_t n) { limit_.store(n, std::memory_order_relaxed); }
  std::uint32_t threadLimit() const { return limit_.load(std::memory_order_relaxed); }

private:
  void work(std::uint32_t thread);
  void take(std::uint32_t thread);
  void share(std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& fn,
             const std::function<std::uint32_t(std::uint32_t)>* place);

  // A worker sleeps soon after its last task of a run (the next run comes
  // after the caller's set-up of it); the caller looks for the workers' end
  // a short while before it sleeps. A run of n tasks asks only workers 1 to
  // n - 1 (the caller takes tasks too): the others neither take part nor
  // wake for it. An asked worker takes part only if it enters the run
  // before the caller, its own tasks taken, closes it: the caller waits for
  // the workers inside alone, and one that wakes later leaves the run
  // untouched (its entry names the run, so it cannot enter the next).
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::condition_variable>> wakes_;  // by thread, 0 unused
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  const std::function<void(std::uint32_t, std::uint32_t)>* job_ = nullptr;
  // The shares of the run: share p is positions front .. back - 1 (task
  // indices, or indices into placed_ for a run by place), the front in the
  // low 32 bits of its word and the back in the high; a share a cache line,
  // as each is counted by its own thread. The owner takes from the front,
  // a thread that steals from the back: a stolen task lies past all its
  // owner takes, not between two of them (tiles of one row on two threads
  // each pull the other's lines, of this pass and the next, across cores).
  struct alignas(64) Share {
    std::atomic<std::uint64_t> range{0};
    std::atomic<bool> present{false};  // its worker has entered the run
  };
  // The tasks left of one share, from its front or its back.
  void takeFrom(std::uint32_t thread, Share& share, bool back);
  std::vector<Share> shares_;
  std::uint32_t parts_ = 1;
  bool placed_run_ = false;
  std::vector<std::uint32_t> placed_;  // tasks grouped by share (the caller's to write)
  std::vector<std::uint32_t> starts_;
  // The runs so far (above the low 8 bits) and the workers the last one
  // asked (the low 8 bits): one word, so a worker reads both of one run.
  std::atomic<std::uint64_t> generation_{0};
  // The run workers may enter (its number above the low 16 bits), whether
  // the caller has closed it (bit 15) and the workers inside (bits 0-14):
  // one word, so a worker enters only the run it was asked to, while open.
  std::atomic<std::uint64_t> entry_{0};
  std::atomic<std::uint32_t> sleeping_{0};  // workers asleep on wakes_, or about to be
  std::atomic<bool> waiting_{false};        // the caller asleep on done_, or about to be
  std::atomic<bool> stop_{false};
  std::atomic<std::uint32_t> limit_{0};
};

// How many of the rasteriser's threads paced presents need: a frame that
// leaves most of each refresh unused draws as fast on fewer threads, and
// every thread a run wakes costs the kernel's hand-off and the caller's
// wait for it (the title's menu in a window sleeps over half of each
// refresh on one thread as on four, and costs a fifth less CPU on one).
// The limit comes down one thread after kCalmFrames frames in a row left
// more than kIdleShare of their refresh asleep; a frame that left less
// than kTightShare gets every thread back at once, so a scene that grows
// never waits for the descent to undo itself. A present that
// was not paced (headless, an interval of 0, off the display) lifts the
// limit: unpaced frames draw as fast as the pool allows.
class PacedThreads {
public:
  static constexpr double kIdleShare = 0.35;
  static constexpr double kTightShare = 0.15;
  static constexpr std::uint32_t kCalmFrames = 120;
  explicit PacedThreads(std::uint32_t threads) : threads_(threads < 1 ? 1 : threads), limit_(threads_) {}
  // After a present: sleptNs of periodNs asleep for its refresh (sleptNs
  // below 0 when it was not paced). Returns the limit for the next frame
  // (RasterPool::limitThreads; 0 for none).
  std::uint32_t afterPresent(std::int64_t sleptNs, std::int64_t periodNs);

private:
  std::uint32_t threads_;
  std::uint32_t limit_;
  std::uint32_t calm_ = 0;
};

// Four half-precision floats (the low 16 bits of each 32-bit lane) as
// floats, exactly as codec::floatFromHalf converts them: normal halves by
// moving their bits, zeros and subnormals by one exact subtraction of
// normal floats, infinities and NaNs keeping their payload.
inline __m128 floatsFromHalves(__m128i h) {
  const __m128i exponentMask = _mm_set1_epi32(0x7C00 << 13);
  __m128i bits = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x7FFF)), 13);
  const __m128i exponent = _mm_and_si128(bits, exponentMask);
  bits = _mm_add_epi32(bits, _mm_set1_epi32(112 << 23));
  bits = _mm_add_epi32(bits, _mm_and_si128(_mm_cmpeq_epi32(exponent, exponentMask), _mm_set1_epi32(112 << 23)));
  const __m128i small = _mm_cmpeq_epi32(exponent, _mm_setzero_si128());
  const __m128 subnormal = _mm_sub_ps(_mm_castsi128_ps(_mm_add_epi32(bits, _mm_set1_epi32(1 << 23))),
                                      _mm_castsi128_ps(_mm_set1_epi32(113 << 23)));
  bits = _mm_or_si128(_mm_andnot_si128(small, bits), _mm_and_si128(small, _mm_castps_si128(subnormal)));
  return _mm_castsi128_ps(_mm_or_si128(bits, _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x8000)), 16)));
}

// The four channels of a 16-bit float RGBA texel at p.
inline __m128 halfTexel(const std::uint8_t* p) {
  return floatsFromHalves(
      _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()));
}

// Whether the processor has F16C (and the system saves the AVX registers
// it needs): read once, at start-up.
bool processorHasF16c();
// Whether the processor has AVX2 (and the system saves its registers): read
// once, at start-up.
bool processorHasAvx2();
// Whether the processor has the fused multiply-add of AVX2's time (and
// AVX2 itself): read once, at start-up.
bool processorHasFma();

// The depths of two 24-bit unsigned normalised codes (the two low lanes;
// bits past 24 left out) as the codec decodes them, each code over 2^24 - 1
// rounded from the double quotient to float, in the two low lanes: taken
// as the product with the reciprocal, which rounds to the same float for
// every code at a fraction of a division's cost.
inline __m128 depthsOfCodes(__m128i codes) {
  const __m128d values = _mm_cvtepi32_pd(_mm_and_si128(codes, _mm_set1_epi32(0xFFFFFF)));
  return _mm_cvtpd_ps(_mm_mul_pd(values, _mm_set1_pd(1.0 / 16777215.0)));
}

// A texture of the pixel stage with its sampler, as the kernels read it.
struct TextureSlot {
  const std::uint8_t* bytes = nullptr;  // null: nothing bound (samples 0)
  const ResourceCore* core = nullptr;
  std::uint32_t format = 0;
  std::uint32_t texelBytes = 0;  // block bytes for block-compressed formats
  bool block = false;
  std::uint32_t viewDimension = 0;  // SrvDimension
  std::uint32_t firstMip = 0;
  std::uint32_t mipCount = 1;
  std::uint32_t firstSlice = 0;
  float baseWidth = 1.0f;  // of the most detailed mip of the view
  float baseHeight = 1.0f;
  SamplerDesc sampler;
  // Set by prepareTextureSlot: for a 2D view, the level sampled when no
  // level of detail is given (and for every level of detail when the view
  // has one mip and one filter), and whether it is filtered linearly.
  const SubresourceLayout* top = nullptr;
  bool topAtAnyLod = false;
  bool topLinear = false;
  // Also set by prepareTextureSlot: whether that level is 8-bit RGBA or
  // BGRA filtered linearly, and then its first texel's place in bytes, its
  // size and row pitch (sampleTopTexels).
  bool topTaps = false;
  std::uint64_t topOffset = 0;
  std::uint32_t topColumns = 0;  // 2 or more
  std::uint32_t topRows = 0;
  std::uint32_t topPitch = 0;
  bool topBgra = false;
  // Set by holdUniformValue: every texel of every subresource holds one
  // pattern of finite channels, read without border addressing, so every
  // sample is the one value (a + (a - a) w is a, for each filter and level).
  bool uniform = false;
  alignas(16) float uniformValue[4] = {};
};

// Completes a slot whose other fields are set.
void prepareTextureSlot(TextureSlot& t);
// After prepareTextureSlot, for a slot whose texture holds pattern in
// every texel (null: none): when its samples are all one value, they
// take it without filtering.
void holdUniformValue(TextureSlot& t, const codec::TexelPattern* pattern);

// The filtered value at (u, v, w) and level of detail lod (log2 of texels
// per pixel); lod NaN samples the most detailed mip with the magnification
// filter.
__m128 sampleTexture(const TextureSlot& t, float u, float v, float w, float lod);
// How near a texel's centre (in texels, along one axis of a texture) a
// linear tap's coordinate is taken as on that centre: the filter's weight
// of the neighbour (at most this much) becomes 0. A pass over a target of
// its source's size lands its coordinates up to some hundred-thousandths of
// a texel beside the texels' centres (coordinates in floats, and their
// interpolation's rounding); its taps then come to the texels, which a
// span reads as they are where its texels are finite (a neighbour's
// infinity or NaN still reaches a tap through its weight of 0, as it did
// through a tiny one). A tap moves by at most this fraction of the
// difference between the texels along each axis, a quarter of a half
// float's precision.
inline constexpr float kTexelCentreReach = 1.0f / 8192.0f;

// A linear tap at (u, v) of an 8-bit RGBA (or, bgra, BGRA) level of width
// x height texels (2 or more each way) whose rows of pitch bytes start at
// texels, where its four texels lie inside the level (after a coordinate
// at a texel's centre, kTexelCentreReach, is taken to it): the sampler's
// own operations on the same values (coordinates in doubles, the texels
// weighed as their codes, then scaled), without the address modes' steps.
// False (out untouched) elsewhere, for the sampler's general steps to take.
[[gnu::always_inline]] inline bool tapTexels8(const std::uint8_t* texels, std::uint32_t width, std::uint32_t height,
                                              std::uint32_t pitch, bool bgra, float u, float v, __m128* out) {
  // Both axes at once.
  const __m128d f = _mm_mul_pd(_mm_cvtps_pd(_mm_setr_ps(u, v, 0.0f, 0.0f)),
                               _mm_cvtepi32_pd(_mm_setr_epi32(static_cast<std::int32_t>(width),
                                                              static_cast<std::int32_t>(height), 0, 0)));
  // Where the sampler tames coordinates (not finite, or far outside), it
  // takes them.
  const __m128d inside = _mm_and_pd(_mm_cmpge_pd(f, _mm_set1_pd(-1.0e9)), _mm_cmple_pd(f, _mm_set1_pd(1.0e9)));
  if (_mm_movemask_pd(inside) != 3) return false;
  const __m128d xy = _mm_sub_pd(f, _mm_set1_pd(0.5));
  // floor: the truncation, less 1 where it lies above (the values fit 32 bits).
  __m128i i = _mm_cvttpd_epi32(xy);
  const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(i), xy);
  i = _mm_add_epi32(i, _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 3, 2, 0)));
  auto x0 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(i));
  auto y0 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(i, _MM_SHUFFLE(1, 1, 1, 1))));
  if (x0 >= width - 1 || y0 >= height - 1) return false;
  __m128 fractions = _mm_cvtpd_ps(_mm_sub_pd(xy, _mm_cvtepi32_pd(i)));
  // A coordinate at a texel's centre takes the sampler's steps there: its
  // fraction 0, on the next texel where it lay near 1. Its neighbour's
  // weight is then 0, and inside the level the four texels are those the
  // sampler reads.
  const int up = _mm_movemask_ps(_mm_cmpgt_ps(fractions, _mm_set1_ps(1.0f - kTexelCentreReach))) & 3;
  const int centre = up | (_mm_movemask_ps(_mm_cmplt_ps(fractions, _mm_set1_ps(kTexelCentreReach))) & 3);
  if (centre != 0) {
    x0 += static_cast<std::uint32_t>(up & 1);
    y0 += static_cast<std::uint32_t>(up >> 1);
    if (x0 >= width - 1 || y0 >= height - 1) return false;
    fractions = _mm_andnot_ps(_mm_castsi128_ps(_mm_setr_epi32(-(centre & 1), -(centre >> 1), 0, 0)), fractions);
  }
  const __m128 wx = _mm_shuffle_ps(fractions, fractions, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 wy = _mm_shuffle_ps(fractions, fractions, _MM_SHUFFLE(1, 1, 1, 1));
  const std::uint8_t* p = texels + static_cast<std::uint64_t>(y0) * pitch + static_cast<std::uint64_t>(x0) * 4;
  const __m128i zero = _mm_setzero_si128();
  const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)), zero);
  __m128 a = _mm_cvtepi32_ps(_mm_unpacklo_epi16(upper, zero));
  __m128 b = _mm_cvtepi32_ps(_mm_unpackhi_epi16(upper, zero));
  __m128 c = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lower, zero));
  __m128 d = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lower, zero));
  if (bgra) {
    a = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 1, 2));
    b = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 1, 2));
    c = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 1, 2));
    d = _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 0, 1, 2));
  }
  const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), wx));
  const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), wx));
  *out = _mm_mul_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), wy)), _mm_set1_ps(1.0f / 255.0f));
  return true;
}

// What sampleTexture(t, u, v, w, lod) returns where that comes to a tap of
// the top level of a slot of topTaps (t.topAtAnyLod, or lod NaN): tapTexels8
// there, where it serves.
[[gnu::always_inline]] inline bool sampleTopTexels(const TextureSlot& t, float u, float v, __m128* out) {
  return tapTexels8(t.bytes + t.topOffset, t.topColumns, t.topRows, t.topPitch, t.topBgra, u, v, out);
}

// The one level a slot of topTaps is tapped at for a level of detail,
// where sampleTexture taps one level linearly there (levelTaps): what
// tapTexels8 reads.
struct LevelTaps {
  const std::uint8_t* texels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  bool bgra = false;
};
// False where sampleTexture at lod does otherwise (two levels, point taps,
// a cube, a volume, another format, a uniform slot).
bool levelTaps(const TextureSlot& t, float lod, LevelTaps* taps);
// Whether a 2D slot of topTaps samples the nearest level of its chain,
// linearly both magnified and minified, with no bias and a clamp that
// leaves every level: its level then follows from a quad's differences
// (nearestLevel), and levelTaps there is levelTapsAt that level.
bool takesNearestLevel(const TextureSlot& t);
// levelTaps of a slot that takesNearestLevel at a lod that selects level
// (0 to mipCount - 1): false where that level is smaller than 2 x 2.
bool levelTapsAt(const TextureSlot& t, std::uint32_t level, LevelTaps* taps);
// sampleTexture's linear tap at (u, v) of the level that levelTaps or
// levelTapsAt gave taps for, with the slot's address modes: the texels
// tapTexels8 leaves at the level's edges (a wrap's last column and its
// first, a clamp's last twice, the border's colour), weighed and scaled as
// filterLevel weighs them, so the same bits. False where the sampler tames
// a coordinate (not finite, or far outside).
bool tapLevelEdges8(const TextureSlot& t, const LevelTaps& taps, float u, float v, __m128* out);
// For a slot that takesNearestLevel, the level textureLod(t, ddx, ddy)
// selects where that is certain without the level of detail itself; -1
// elsewhere (differences not finite, nothing, or about a step of the level).
[[gnu::always_inline]] inline std::int32_t nearestLevel(const TextureSlot& t, const float ddx[3], const float ddy[3]) {
  // textureLod's squares, as it makes them: lod = log2(sqrt(q)) = log2(q) / 2,
  // and floor(lod + 0.5) = floor((log2(q) + 1) / 2) steps only where q is an
  // odd power of two (where lod turns positive, both taps are linear at
  // level 0). q = 1.m x 2^e: away from those steps by far more than the
  // logarithm's rounding, the level is (e + 1) / 2 rounded down.
  const float sx = t.baseWidth;
  const float sy = t.baseHeight;
  const float qx = ddx[0] * sx * ddx[0] * sx + ddx[1] * sy * ddx[1] * sy;
  const float qy = ddy[0] * sx * ddy[0] * sx + ddy[1] * sy * ddy[1] * sy;
  if (!(qx >= std::numeric_limits<float>::min() && qx <= std::numeric_limits<float>::max()) ||
      !(qy >= std::numeric_limits<float>::min() && qy <= std::numeric_limits<float>::max())) {
    return -1;
  }
  const auto bits = std::bit_cast<std::uint32_t>(qx < qy ? qy : qx);
  const std::uint32_t mantissa = bits & 0x7FFFFFu;
  const std::int32_t exponent = static_cast<std::int32_t>(bits >> 23) - 127;
  constexpr std::uint32_t kNearStep = 0x7FFFFFu >> 9;  // within 1/512 of the power of two
  const bool odd = (exponent & 1) != 0;
  if ((odd && mantissa < kNearStep) || (!odd && mantissa > 0x7FFFFFu - kNearStep)) return -1;
  return std::clamp<std::int32_t>((exponent + 1) >> 1, 0, static_cast<std::int32_t>(t.mipCount) - 1);
}

// sampleTexture, taking sampleTopTexels where it serves.
[[gnu::always_inline]] inline __m128 sampleTextureInline(const TextureSlot& t, float u, float v, float w, float lod) {
  __m128 texel;
  if (t.topTaps && t.bytes != nullptr && !t.uniform && (t.topAtAnyLod || lod != lod) && sampleTopTexels(t, u, v, &texel)) {
    return texel;
  }
  return sampleTexture(t, u, v, w, lod);
}

// Rows of textures converted to floats for the taps of spans: filled as
// the taps ask, emptied for each tile of a draw (a texture's bytes do not
// change during a draw); once full, a new row takes the place of one that
// the taps in hand do not read, round after round. Per thread.
struct SpanRows {
  static constexpr std::uint32_t kRows = 16;
  static constexpr std::uint32_t kTexels = 320;
  struct Row {
    const std::uint8_t* bytes;  // the row's first texel
    std::int32_t first;         // texels first .. last of it
    std::int32_t last;
  };
  static_assert(kRows <= 32, "rowTexels marks rows in 32 bits");
  Row rows[kRows];
  std::uint32_t used = 0;
  std::uint32_t next = 0;  // once all are used, where a new row looks for a place first
  // By a hash of a row's bytes, the place it was last made in or found at
  // (which rowTexels checks before it looks through them all).
  static constexpr std::uint32_t kPlaceKeys = 64;
  static std::uint32_t placeKey(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(((reinterpret_cast<std::uintptr_t>(bytes) >> 4) * 0x9E3779B97F4A7C15ull) >> 58);
  }
  std::uint8_t places[kPlaceKeys] = {};
  alignas(16) float texels[kRows][kTexels][4];
  // The steps along x of the spans sampled last: for count coordinates u
  // over a texture size texels wide, each one's texel, the one after it
  // and the fraction between (with room past count for the steps' fours).
  // Taps that share their u (a column's taps, a vertical blur's, the
  // corner taps of an edge filter that every row of a column repeats) take
  // them again; they depend on nothing else. The one used longest ago
  // makes room for a new one, so taps that every span repeats stay while
  // those of one span come and go.
  static constexpr std::uint32_t kSteps = 8;
  static_assert((kSteps & (kSteps - 1)) == 0, "steps' places wrap by a mask");
  struct Steps {
    alignas(16) float u[kKernelSpanPixels + 4];
    alignas(16) std::int32_t first[kKernelSpanPixels + 4];
    alignas(16) std::int32_t next[kKernelSpanPixels + 4];
    alignas(16) float fractions[kKernelSpanPixels + 4];
    std::int32_t low = 0;  // the least and the greatest of first and next
    std::int32_t high = 0;
    // Each texel's next one is the texel after it (no coordinate clamped
    // to the row's last texel), and each first one the one after the
    // coordinate before's: what lets a span read a pixel's two texels
    // together, and a pair of pixels' four.
    bool adjacent = false;
    bool consecutive = false;
    // Every fraction is 0 (coordinates at texels' centres): a tap weighs
    // its first texel alone.
    bool centred = false;
  };
  Steps steps[kSteps];
  // What tells steps[k] apart, side by side (a lookup reads one line of
  // them, not one line of each steps): the texture's size, the coordinate
  // count (0: none yet) with the wrap bit (the texels wrap around the row,
  // else they clamp to it), and the first coordinate's bits.
  static constexpr std::uint32_t kWrapBit = 0x80000000u;
  struct StepsKey {
    std::uint32_t size = 0;
    std::uint32_t shape = 0;  // count | kWrapBit where wrapped
    std::uint32_t u0 = 0;
    std::uint32_t unused = 0;
  };
  StepsKey stepsKeys[kSteps];
  std::uint64_t stepsUsedAt[kSteps] = {};  // stepsClock when last made or taken
  std::uint64_t stepsMadeAt[kSteps] = {};  // stepsClock when last made
  std::uint64_t stepsClock = 0;  // counts the lookups of steps
  // The steps taken or made last, and for each place the one taken or made
  // next after it last: a span's taps come in the same order on every row,
  // so the next tap's steps are looked for there first (the places of a
  // row's taps need not lie side by side).
  std::uint32_t stepsTaken = 0;
  std::uint8_t stepsAfter[kSteps] = {1, 2, 3, 4, 5, 6, 7, 0};
  // The addresses of a row's texels last asked for ahead of the spans that
  // read them (from .. to, past the last byte): the taps of one span ask
  // once.
  std::uintptr_t aheadFrom = 0;
  std::uintptr_t aheadTo = 0;
  // The texels of a small 8-bit volume (a colour-grading table), decoded
  // as its linear samples decode them, in entries of two slices and the
  // step along x: a span's pixels each read two entries, one a row.
  // Entry (cz * height + y) * (width + 1) + cx holds the texels (x0, y,
  // z0) and (x0, y, z1), then (x1, y, z0) and (x1, y, z1) less them, for
  // x0 = max(cx - 1, 0), x1 = min(cx, width - 1), and z0, z1 alike from cz
  // (cx and cz 0: what a sample below the volume reads of both texels).
  // Kept from span to span, draw
  // to draw, with the codes they were decoded from (volumeBytes null: none
  // yet), which the first span of a draw's tile compares with the volume's
  // (its texels do not change while the draw lasts).
  static constexpr std::uint32_t kVolumeTexels = 4096;
  static constexpr std::uint32_t kVolumeEntries = 2 * kVolumeTexels;
  const std::uint8_t* volumeBytes = nullptr;  // the volume's first texel
  std::uint32_t volumeFormat = 0;
  std::uint32_t volumeSize[3] = {};
  bool volumeChecked = false;  // compared with the volume in this draw's tile
  alignas(64) float volume[kVolumeEntries][16];
  std::uint8_t volumeCodes[kVolumeTexels * 4];
  // A magnified span's blends along x of its two rows (the top row's and
  // the bottom row's, before the blend between them), by the rows' first
  // texels and the kept steps they were made with (place, and the clock of
  // their making): the rows of a pass below a texel row take the same
  // blends with their own weight between the rows. Kept for one draw's
  // tile (its texels do not change while it runs). format: the texels' (a
  // blend of 8-bit texels holds their codes, not their values).
  static constexpr std::uint32_t kBlends = 12;
  struct Blends {
    const std::uint8_t* up = nullptr;
    const std::uint8_t* down = nullptr;
    std::uint32_t format = 0;
    std::uint32_t steps = 0;
    std::uint64_t stepsMadeAt = 0;
    std::uint64_t usedAt = 0;
    alignas(32) float upper[kKernelSpanPixels + 1][4];
    alignas(32) float lower[kKernelSpanPixels + 1][4];
  };
  Blends blends[kBlends];
  // By placeKey of the top row's bytes, where its blends were last found
  // or made (checked before the others are looked through).
  std::uint8_t blendsPlaces[kPlaceKeys] = {};
  std::uint32_t blendsUsed = 0;
  std::uint64_t blendsClock = 0;
  // Rows' texels from first to last found finite (16-bit float ones) for
  // one draw's tile, the latest in finite[latest]: a pass's span reads the
  // row below it, which the next span reads as its own.
  static constexpr std::uint32_t kFiniteRows = 4;
  struct FiniteRow {
    const std::uint8_t* row = nullptr;
    std::int32_t first = 0;
    std::int32_t last = 0;
  };
  FiniteRow finite[kFiniteRows];
  std::uint32_t finiteLatest = 0;
  // A corner span's rows of 16-bit float texels blended along x with each
  // of its two sets' steps (each set's steps consecutive: a box blur's taps
  // either side of its pixel at a texel a pixel), pixel by pixel, for one
  // texture and two kept steps (their places and the clocks of their
  // making). A span's taps read rows a little above and below its own, so
  // the spans of the rows about one row of texels all blend it: the row is
  // held in place row % kCornerRows and blended once. Kept for one draw's
  // tile (its texels do not change while it runs).
  static constexpr std::uint32_t kCornerRows = 8;
  static_assert((kCornerRows & (kCornerRows - 1)) == 0, "corner rows' places wrap by a mask");
  struct CornerRows {
    const std::uint8_t* base = nullptr;  // the texture's first row (null: none held)
    std::uint64_t pitch = 0;
    std::uint32_t steps[2] = {};
    std::uint64_t stepsMadeAt[2] = {};
    std::int32_t row[kCornerRows] = {};  // the texel row each place holds (-1: none)
    alignas(32) float blends[kCornerRows][2][kKernelSpanPixels][4];
  };
  CornerRows corners;
  // What a tile's draw starts with: no rows of texels nor blends kept (the
  // steps stay, as they depend on the coordinates alone), the volume's
  // codes to be compared again, no rows known finite, no corner rows held.
  void forget() {
    used = 0;
    blendsUsed = 0;
    volumeChecked = false;
    for (FiniteRow& f : finite) f.row = nullptr;
    corners.base = nullptr;
  }
};

// What sampleTexture(t, u[i], v[i], 0, NaN) returns for i < count, into
// out[i]; 2D textures filtered linearly, clamped or wrapped, of 16-bit float
// formats and 8-bit RG, BGRX, RGBA and BGRA ones, through rows.
void sampleTextureSpan(const TextureSlot& t, const float* u, const float* v, std::uint32_t count, KernelFloat4* out,
                       SpanRows& rows);
// How tapCodes8Span writes its taps.
enum class TapWrite : std::uint8_t {
  kReplace,      // every channel the tap's code
  kBlendColour,  // colour: tap x alpha + texel x (1 - alpha), alpha clamped to 0 .. 1 (NaN 0); the texel's alpha kept
};
// The linear taps of a slot of topTaps, clamped or wrapped along each axis,
// at (coordinates[i].x, coordinates[i].y) for i < count (up to
// kKernelSpanPixels; coordinates holds count rounded up to eight entries,
// those past count of any value), all of one y (one row of taps, as over a
// full-screen pass), written into count 8-bit texels from target on
// (RGBA, or BGRA where bgraTarget) as write says, in fixed point: the
// sampler's own steps (texels and weights), the weights and alpha in 15
// bits, the blends in codes x 128, rounded to codes half up. Each channel
// lies within one code of what sampleTextureSpan's tap and the float
// writers give (the fixed-point sum lies within 0.05 of a code of the
// exact one), and is that code where the exact value lies further than
// that from a half. False (nothing written) where the processor lacks
// AVX2, the slot is not such, the y differ or the taps reach more than
// about a thousand texels along the row.
bool tapCodes8Span(const TextureSlot& t, const KernelFloat4* coordinates, std::uint32_t count, TapWrite write,
                   float alpha, std::uint8_t* target, bool bgraTarget);
// What tapCodes8Span writes unblended, for each pixel the mean of four taps
// at a cell's corners instead of one: at the coordinates of corners[k][i]
// (each with tapCodes8Span's room), corners 0 and 2 sharing their x, 1 and
// 3 too, 0 and 1 their y, 2 and 3 too (false otherwise), each pair of taps
// and then the pairs averaged in codes x 128, rounded up: within one code
// of ((((0 + t0) + t1) + t2) + t3) x 0.25 as the float writer writes it.
bool cornerCodes8Span(const TextureSlot& t, const KernelFloat4* const corners[4], std::uint32_t count,
                      std::uint8_t* target, bool bgraTarget);
// tapCodes8Span and cornerCodes8Span over coordinates already apart: u[i]
// the x of pixel i (room for count rounded up to eight and eight more,
// zeros past count), v the row's one y (for each corner).
bool tapCodes8Row(const TextureSlot& t, const float* u, float v, std::uint32_t count, TapWrite write, float alpha,
                  std::uint8_t* target, bool bgraTarget);
bool cornerCodes8Rows(const TextureSlot& t, const float* const u[4], const float v[4], std::uint32_t count,
                      std::uint8_t* target, bool bgraTarget);
// What sampleTextureSpan writes to out[i].x, into out[i], where its taps
// are read one channel alone: count (up to kKernelSpanPixels) taps of a
// 24-bit depth texture clamped along one row, each at its texel's centre
// (a pass over a target of the texture's size), or of a texture of one
// texel value. False (nothing written) elsewhere.
bool sampleTextureSpanFirstChannel(const TextureSlot& t, const float* u, const float* v, std::uint32_t count,
                                   float* out, SpanRows& rows);
// What sampleTextureSpan(*t[k], u, v, count, out[k], rows) writes, for
// k < slots: the taps of several textures at the same coordinates, which
// find once whether v holds one value, and the steps along an axis once
// for the textures of one size.
void sampleTextureSpans(const TextureSlot* const t[], std::uint32_t slots, const float* u, const float* v,
                        std::uint32_t count, KernelFloat4* const out[], SpanRows& rows);
// What KernelTextures::sampleSpanSlotsSum writes, for the textures t[0 ..
// evenCount + oddCount) and count (up to kKernelSpanPixels) pixels: where
// every tap is a one-row span of a magnified 16-bit float level (several
// pixels a texel, read straight from its rows: clamped, or wrapped where
// its texels lie inside the level), each slot's rows are blended along x
// once per tile (as sampleTextureSpan keeps them) and the taps' last
// blends and sums are made in registers. False where a tap is not such
// (nothing written; the rows may keep what it made).
bool sampleTextureSpansSum(const TextureSlot* const t[], std::uint32_t evenCount, std::uint32_t oddCount,
                           float oddWeight, float scale, const float* u, const float* v, std::uint32_t count,
                           KernelFloat4* out, SpanRows& rows);
// The four taps of each of count pixels (a span's) at two sets of
// coordinates along each axis: out[k][i] is what sampleTexture(t,
// u[k & 1][i], v[k >> 1][i], 0, NaN) returns. Where each set of v holds one
// row's, a row of texels is blended along x once for the taps of both rows
// that read it. alike (null: not asked; else 0 on entry): bit i set where
// every texel pixel i's taps read holds one finite value, so its four taps
// are that value (+ 0) and only out[0][i] is written.
void sampleTextureCorners(const TextureSlot& t, const float* const u[2], const float* const v[2], std::uint32_t count,
                          KernelFloat4* const out[4], SpanRows& rows, std::uint64_t* alike = nullptr);
// sampleTextureCorners' four taps of each pixel summed, where it reads
// 16-bit float rows straight with each set's steps consecutive: out[i] =
// ((((0 + t0) + t1) + t2) + t3) * scale, t_k its out[k][i], channel by
// channel in floats. False (nothing written) elsewhere.
bool sampleTextureCornersSum(const TextureSlot& t, const float* const u[2], const float* const v[2], float scale,
                             std::uint32_t count, KernelFloat4* out, SpanRows& rows);
// What sampleTexture(t, u[i], v[i], w[i], NaN) returns for i < count, into
// out[i] (volumes read without a call a texel).
void sampleTextureSpan(const TextureSlot& t, const float* u, const float* v, const float* w, std::uint32_t count,
                       KernelFloat4* out, SpanRows& rows);
// The level of detail of a slot from the coordinate's derivatives along x
// and y (cube textures: the direction's).
float textureLod(const TextureSlot& t, const float ddx[3], const float ddy[3]);
// Whether the rasteriser reads textures of this format.
bool readableTextureFormat(std::uint32_t format);

// The bytes a draw's work made, and what it counted.
struct MadeResult {
  SharedBytes* block = nullptr;
  std::uint64_t pixels = 0;
  std::uint64_t passed = 0;
};

struct DrawArgs {
  DrawKind kind = DrawKind::Draw;
  std::uint32_t count = 0;
  std::uint32_t instances = 1;
  std::uint32_t start = 0;
  std::int32_t baseVertex = 0;
  std::uint32_t startInstance = 0;
};

class Rasterizer {
public:
  explicit Rasterizer(std::uint32_t threads);
  ~Rasterizer();

  // Runs one draw over the bound state (the device's context lock held).
  void draw(const PipelineState& state, const DrawArgs& args);
  // The samples of the last draw that passed the depth and stencil tests
  // (what an occlusion query counts).
  std::uint64_t lastPassed = 0;
  // Whether the caller reads lastPassed after the next draws (an occlusion
  // query is open): while it does not, small blended draws into one target
  // are held to run together (their samples are then never counted).
  bool passedRead = true;

  // Read under the device's context lock.
  RasterStats stats;
  std::vector<RasterNotice> notices;

  // Reports a notice once per kind and object.
  void notice(NoticeKind kind, std::uint64_t objectId, const std::string& message);

  RasterPool& pool() { return pool_; }

  // Runs the draws held to run together, if any wait: their pixels are in
  // the stats from then on.
  void runHeldDraws();
  // The stats with the kept draws dropped so far (those may go on any thread).
  RasterStats currentStats() const {
    RasterStats s = stats;
    s.dropped = dropped_.load(std::memory_order_relaxed);
    s.sharedRuns = pool_.sharedRuns();
    return s;
  }
  // Runs the tiles of a draw whose primitives are set up and whose bytes
  // are in place; the pixels it counts are left out of the stats (a kept
  // draw counted them when it was made). within: per tile, the pixels run
  // there (a tile run whole where its step is planned), null for all.
  void runKeptTiles(const DrawJob& job, const PixelRect* within = nullptr);
  // Runs draws whose primitives are set up and whose bytes are in place,
  // into one target of width x height texels, as if each ran after the one
  // before it: each tile runs its draws in their order (on one thread),
  // after its part of clear where one is given (every tile then). The
  // pixels they count go into the stats. bound: the pixels their
  // primitives may write, which decides whether the pool shares the run.
  void runDrawsInOrder(std::span<DrawJob* const> jobs, std::int32_t width, std::int32_t height, std::uint64_t bound,
                       const TileClear* clear = nullptr);
  void countDropped() { dropped_.fetch_add(1, std::memory_order_relaxed); }
  // Primitives a kept draw that ran gave back (or an empty array): copied
  // over, their arrays' memory serves the next kept draw.
  std::vector<Primitives> takeSpareParts();
  void giveSpareParts(std::vector<Primitives>&& parts);
  // The same for draws held to run together (DrawBatch), of which there
  // are more at a time.
  std::vector<Primitives> takeHeldParts();
  void giveHeldParts(std::vector<Primitives>&& parts);

  // Notes that the draw reads core's tiles; wantsTiles: whether a draw into
  // core finds which of its tiles come out one colour, as it does while
  // draws read them lately (within kTilesReadDraws draws of the last read,
  // or of the first draw into it). A target nothing reads (a window's back
  // buffer under its overlays) is not looked at past that.
  static constexpr std::uint64_t kTilesReadDraws = 2048;
  void noteTilesRead(ResourceCore& core) const;
  bool wantsTiles(ResourceCore& core) const;

  // The tiles of a one-subresource 2D texture as its present contents hold
  // them, null where none is known.
  TileStates* tilesOf(const ResourceCore& core);
  // Takes states as the tiles of core's present contents (forgets them
  // where no tile is known).
  void keepTiles(const ResourceCore& core, TileStates&& states);
  // Takes states as the tiles of the contents of version of the resource
  // of resourceId at core (never read through: it may be gone) where the
  // table holds nothing else for it: the tiles a kept draw's run made known.
  void keepMadeTiles(const ResourceCore* core, std::uint64_t resourceId, std::uint64_t version, TileStates&& states);

  // The bytes a draw's work made before, by the signature that work signs
  // its target with (a block of size bytes, sealed, and the pixels shaded
  // and samples passed then), or a null block. The work of a frame that
  // repeats (a menu's picture under its moving parts) runs twice and is then
  // taken from here.
  MadeResult madeBefore(std::uint64_t signature, std::uint64_t size);
  // A draw's work ran into block: kept (sealed, a reference held) when work
  // of the same signature ran lately, else remembered as run.
  void noteMade(std::uint64_t signature, SharedBytes* block, std::uint64_t pixels, std::uint64_t passed);
  // Whether work of this signature was seen lately (noteMade's or
  // noteSeen's), and a note that it was, for work that does not run yet.
  bool seenLately(std::uint64_t signature) const;
  void noteSeen(std::uint64_t signature);

private:
  // Marks the tiles the draw's primitives touch (DrawMemory::busyTiles);
  // false for none.
  bool markBusyTiles(const DrawJob& job);
  // Reads the textures of a draw whose kernel reads some only where it
  // draws (KernelTraits::drawnSlots) while draws kept for them wait: finds
  // its drawn pixels, runs those kept draws over what they read, and plans
  // job's tiles to shade only around them. *pixels: the pixels that reached
  // the discard kernels. target: its first target's core (may be null);
  // *inPlace: the draw writes its bytes in place though kept draws that
  // read them share them (none of them reads what the draw writes).
  // False (nothing read) for any other draw.
  bool readDrawnSources(DrawJob& job, const ShaderCore* psCore, const codec::TexelPattern* const* sourcePatterns,
                        const ResourceCore* target, std::uint64_t* pixels, bool* inPlace);
  // Draws the marked tiles; clears: targets whose tiles write the clear
  // they wait for, each tile its own part before drawing there (every tile
  // of such a target, marked or not).
  void drawTiles(const DrawJob& job, std::span<const TileClear> clears);

  RasterPool pool_;
  std::mutex spareMutex_;
  std::vector<std::vector<Primitives>> spareParts_;
  std::vector<std::vector<Primitives>> heldParts_;
  std::unique_ptr<DrawMemory> memory_;
  std::set<std::pair<std::uint32_t, std::uint64_t>> noticed_;
  // keepTiles' table step, by key.
  void storeTiles(const ResourceCore* core, TileStates&& states);

  // The draws held to run together lately (their work stays on their
  // target; this only finds it for runHeldDraws).
  std::weak_ptr<PendingContents> heldDraws_;
  std::atomic<std::uint64_t> dropped_{0};
  std::uint64_t drawClock_ = 0;  // counts the draws, the first 1
  std::unique_ptr<TileTable> tiles_;
  std::unique_ptr<MadeBytes> made_;
};

}  // namespace platform::d3d11::impl
