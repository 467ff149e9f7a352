#include "engine/render/light/forward_plus_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/light/light_record.h"
#include "platform/d3d11/compute.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::forward_plus {

namespace d3d = platform::d3d11;
namespace m = math;

namespace {

constexpr std::uint32_t kTile = 16;
constexpr std::uint32_t kFrustumGroup = 8;
constexpr std::uint32_t kTileCapacity = 256;

// ---- The blobs ----

constexpr d3d::VariableDecl kGlobalVars[] = {d3d::variable("InverseProjection", 0, 64),
                                             d3d::variable("ScreenDimensions", 64, 8),
                                             d3d::variable("numComputeGrids", 72, 8)};
constexpr d3d::ConstantBufferDecl kGlobals[] = {d3d::constantBuffer("$Globals", 80, 0, kGlobalVars)};

constexpr d3d::BindingDecl kFrustumBindings[] = {
    d3d::binding("out_Frustums", d3d::kInputUavRwStructured, 0, d3d::kUavDimensionBuffer, d3d::kReturnMixed, 64)};
constexpr d3d::BindingDecl kCullBindings[] = {
    d3d::structuredBuffer("Lights", 0, sizeof(LightRecord)),
    d3d::texture("DepthTexture", 1),
    d3d::structuredBuffer("in_Frustums", 2, sizeof(Frustum)),
    d3d::binding("o_LightIndexCounter", d3d::kInputUavRwStructured, 1, d3d::kUavDimensionBuffer, d3d::kReturnMixed, 4),
    d3d::binding("t_LightIndexCounter", d3d::kInputUavRwStructured, 2, d3d::kUavDimensionBuffer, d3d::kReturnMixed, 4),
    d3d::binding("o_LightIndexList", d3d::kInputUavRwStructured, 3, d3d::kUavDimensionBuffer, d3d::kReturnMixed, 4),
    d3d::binding("t_LightIndexList", d3d::kInputUavRwStructured, 4, d3d::kUavDimensionBuffer, d3d::kReturnMixed, 4),
    d3d::binding("o_LightGrid", d3d::kInputUavRwTyped, 5, d3d::kUavDimensionTexture2D, d3d::kReturnUint),
    d3d::binding("t_LightGrid", d3d::kInputUavRwTyped, 6, d3d::kUavDimensionTexture2D, d3d::kReturnUint)};

constexpr d3d::ShaderDecl kFrustumDecl =
    d3d::computeShader(kFrustumKernelId, kGlobals, kFrustumBindings, kFrustumGroup, kFrustumGroup, 1);
constexpr d3d::ShaderDecl kCullDecl = d3d::computeShader(kCullKernelId, kGlobals, kCullBindings, kTile, kTile, 1);

template <const d3d::ShaderDecl& Decl>
struct Compiled {
  static constexpr auto kBytes = d3d::compileShaderBlob<Decl>();
};

// ---- Bounds-checked access to the views ----

template <class T>
bool load(const d3d::ComputeView& view, std::uint64_t offset, T& out) {
  if (!view.bytes || offset + sizeof(T) > view.size) return false;
  std::memcpy(&out, view.bytes + offset, sizeof(T));
  return true;
}

template <class T>
void store(const d3d::ComputeView& view, std::uint64_t offset, const T& value) {
  if (view.bytes && offset + sizeof(T) <= view.size) std::memcpy(view.bytes + offset, &value, sizeof(T));
}

struct Globals {
  m::Matrix4 inverseProjection = m::matrixIdentity();
  float screen[2] = {0.0f, 0.0f};
  std::uint32_t tiles[2] = {0, 0};
};

Globals readGlobals(const d3d::ComputeDispatch& dispatch) {
  Globals g;
  const d3d::ComputeConstants& block = dispatch.constants[0];
  if (!block.bytes || block.size < 80) return g;
  std::memcpy(&g.inverseProjection, block.bytes, 64);
  std::memcpy(g.screen, block.bytes + 64, 8);
  std::memcpy(g.tiles, block.bytes + 72, 8);
  return g;
}

// The point (x, y, z, 1) through the inverse projection, divided by w.
m::Vector4 unproject(const m::Matrix4& inverseProjection, float x, float y, float z) {
  const m::Vector4 p = m::transform(m::Vector4{x, y, z, 1.0f}, inverseProjection);
  return p.w != 0.0f ? m::Vector4{p.x / p.w, p.y / p.w, p.z / p.w, 1.0f} : p;
}

// Pixel (px, py) as a direction from the eye into the view (z < 0).
m::Vector4 pixelDirection(const m::Matrix4& inverseProjection, float width, float height, float px, float py) {
  const float u = width > 0.0f ? px / width : 0.0f;
  const float v = height > 0.0f ? py / height : 0.0f;
  m::Vector4 p = m::clearW(unproject(inverseProjection, 2.0f * u - 1.0f, 1.0f - 2.0f * v, -1.0f));
  // Whichever side of the eye the unprojected point lies on, the ray runs
  // along -z.
  if (p.z > 0.0f) p = m::Vector4{-p.x, -p.y, -p.z, 0.0f};
  return p;
}

m::Vector4 planeThrough(const m::Vector4& a, const m::Vector4& b, const m::Vector4& inside) {
  m::Vector4 n = m::normalize3(m::cross3(a, b));
  if (m::dot3Scalar(n, inside) < 0.0f) n = m::Vector4{-n.x, -n.y, -n.z, 0.0f};
  n.w = -0.0f;
  return n;
}

float depthAt(const d3d::ComputeView& depth, std::uint32_t x, std::uint32_t y) {
  if (!depth.bytes || x >= depth.width || y >= depth.height) return 0.0f;
  const std::uint64_t offset = std::uint64_t{y} * depth.rowPitch + std::uint64_t{x} * depth.elementBytes;
  std::uint32_t word = 0;
  if (depth.elementBytes != 4 || !load(depth, offset, word)) return 0.0f;
  if (depth.format == d3d::kFormatR32Float) {
    float value;
    std::memcpy(&value, &word, 4);
    return value;
  }
  return static_cast<float>(word & 0xFFFFFFu) / 16777215.0f;  // 24-bit unorm depth
}

float floatOf(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

float planeDistance(const m::Vector4& plane, const m::Vector4& p) { return m::dot3Scalar(plane, p) + plane.w; }

bool sphereOutside(const m::Vector4& plane, const m::Vector4& centre, float radius) {
  return planeDistance(plane, centre) < -radius;
}

// A cone is outside when its tip and the point of its base rim farthest
// behind the plane both lie behind it.
bool coneOutside(const m::Vector4& plane, const m::Vector4& tip, const m::Vector4& axis, float height, float radius) {
  const m::Vector4 n = m::clearW(plane);
  const m::Vector4 across = n - axis * m::dot3Scalar(n, axis);
  const float length = std::sqrt(m::dot3Scalar(across, across));
  m::Vector4 rim = tip + axis * height;
  if (length > 1e-12f) rim = rim - across * (radius / length);
  return planeDistance(plane, tip) < 0.0f && planeDistance(plane, rim) < 0.0f;
}

struct TileList {
  std::uint32_t count = 0;
  std::uint32_t indices[kTileCapacity];
  void append(std::uint32_t index) {
    if (count < kTileCapacity) indices[count] = index;
    ++count;
  }
  std::uint32_t stored() const { return count < kTileCapacity ? count : kTileCapacity; }
};

// Reserves room in a global list, writes the tile's (offset, count) texel
// and copies the tile list there. The reservation never reaches past the
// list: a tile finding less room than it needs gets a shortened range.
void publishTile(const d3d::ComputeView& counter, const d3d::ComputeView& list, const d3d::ComputeView& grid,
                 const TileList& tile, std::uint32_t gx, std::uint32_t gy) {
  std::uint32_t offset = 0;
  load(counter, 0, offset);
  std::uint32_t count = tile.stored();
  store(counter, 0, offset + count);
  const std::uint32_t capacity = list.elementBytes == 4 ? list.width : 0;
  const std::uint32_t room = capacity > offset ? capacity - offset : 0;
  if (count > room) count = room;
  if (grid.bytes && gx < grid.width && gy < grid.height && grid.elementBytes == 8) {
    const std::uint32_t texel[2] = {offset, count};
    store(grid, std::uint64_t{gy} * grid.rowPitch + std::uint64_t{gx} * 8, texel);
  }
  const std::uint64_t at = std::uint64_t{offset} * 4;
  if (count > 0 && list.bytes && at + std::uint64_t{count} * 4 <= list.size) {
    std::memcpy(list.bytes + at, tile.indices, std::size_t{count} * 4);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) store(list, at + std::uint64_t{i} * 4, tile.indices[i]);
  }
}

// Unsigned minimum and maximum of 32-bit lanes (SSE2 compares signed: the
// sign bits are flipped first).
struct BitRange {
  __m128i low = _mm_set1_epi32(0x7FFFFFFF);   // 0xFFFFFFFF flipped
  __m128i high = _mm_set1_epi32(INT32_MIN);   // 0 flipped
  void add(__m128i bits) {
    const __m128i v = _mm_xor_si128(bits, _mm_set1_epi32(INT32_MIN));
    const __m128i below = _mm_cmplt_epi32(v, low);
    low = _mm_or_si128(_mm_and_si128(below, v), _mm_andnot_si128(below, low));
    const __m128i above = _mm_cmpgt_epi32(v, high);
    high = _mm_or_si128(_mm_and_si128(above, v), _mm_andnot_si128(above, high));
  }
  void result(std::uint32_t& minBits, std::uint32_t& maxBits) const {
    alignas(16) std::uint32_t lo[4], hi[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo), _mm_xor_si128(low, _mm_set1_epi32(INT32_MIN)));
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), _mm_xor_si128(high, _mm_set1_epi32(INT32_MIN)));
    minBits = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
    maxBits = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
  }
};

// Whether to take the AVX2 forms of the hot loops: the build targets every
// x86-64, and they are taken where the processor has AVX2 (unless turned
// off by allowWideForms).
std::atomic<bool> wideAllowed{true};

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && wideAllowed.load(std::memory_order_relaxed);
}

// The unsigned range of the 16 x 16 words from first on (rows rowPitch
// bytes apart), eight at a time.
[[gnu::target("avx2")]] void wordRangeWide(const std::uint8_t* first, std::uint64_t rowPitch, std::uint32_t& minBits,
                                         std::uint32_t& maxBits) {
  __m256i low = _mm256_set1_epi32(-1);
  __m256i high = _mm256_setzero_si256();
  for (std::uint32_t py = 0; py < kTile; ++py) {
    const std::uint8_t* row = first + py * rowPitch;
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32));
    low = _mm256_min_epu32(low, _mm256_min_epu32(a, b));
    high = _mm256_max_epu32(high, _mm256_max_epu32(a, b));
  }
  __m128i lo = _mm_min_epu32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
  __m128i hi = _mm_max_epu32(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
  lo = _mm_min_epu32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
  hi = _mm_max_epu32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
  lo = _mm_min_epu32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
  hi = _mm_max_epu32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
  minBits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(lo));
  maxBits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(hi));
}

// The depth range of tile (gx, gy) as the unsigned order of the depth bits;
// pixels past the texture read 0, as a shader's load does.
void tileDepthBits(const d3d::ComputeView& depth, std::uint32_t gx, std::uint32_t gy, std::uint32_t& minBits,
                   std::uint32_t& maxBits) {
  const std::uint64_t x0 = std::uint64_t{gx} * kTile;
  const std::uint64_t y0 = std::uint64_t{gy} * kTile;
  // A float texture the tile lies wholly inside: its rows straight from
  // the bytes.
  if (depth.bytes && depth.format == d3d::kFormatR32Float && depth.elementBytes == 4 && x0 + kTile <= depth.width &&
      y0 + kTile <= depth.height && (y0 + kTile - 1) * depth.rowPitch + (x0 + kTile) * 4 <= depth.size) {
    const std::uint8_t* first = depth.bytes + y0 * depth.rowPitch + x0 * 4;
    if (hasAvx2()) {
      wordRangeWide(first, depth.rowPitch, minBits, maxBits);
      return;
    }
    BitRange range;
    for (std::uint32_t py = 0; py < kTile; ++py) {
      const std::uint8_t* row = first + py * depth.rowPitch;
      for (std::uint32_t px = 0; px < kTile; px += 4) {
        range.add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + px * 4)));
      }
    }
    range.result(minBits, maxBits);
    return;
  }
  minBits = 0xFFFFFFFFu;
  maxBits = 0;
  for (std::uint32_t py = 0; py < kTile; ++py) {
    const auto y = static_cast<std::uint32_t>(y0 + py);
    for (std::uint32_t px = 0; px < kTile; ++px) {
      const auto x = static_cast<std::uint32_t>(x0 + px);
      const std::uint32_t bits = x < depth.width && y < depth.height ? bitsOf(depthAt(depth, x, y)) : 0u;
      if (bits < minBits) minBits = bits;
      if (bits > maxBits) maxBits = bits;
    }
  }
}

// The view-space z of depth d at the centre of the screen: the z of
// unproject(inverseProjection, 0, 0, d), without dividing x and y.
float viewDepth(const m::Matrix4& inverseProjection, float d) {
  const m::Vector4 p = m::transform(m::Vector4{0.0f, 0.0f, d, 1.0f}, inverseProjection);
  return p.w != 0.0f ? p.z / p.w : p.z;
}

Frustum frustumAt(const std::uint8_t* bytes) {
  Frustum f;
  std::memcpy(&f, bytes, sizeof f);
  return f;
}

// The seven planes a light of a tile is tested against: the near plane,
// the farthest and nearest depth (view space looks down -z: inside the
// near plane is z <= nearZ, inside the farthest depth z >= maxZ, inside
// the nearest z <= minZ) and the tile's four side planes. The near plane
// and the depth planes are made once a light needs them; they are kept as
// their w (their x and y are 0).
struct TilePlanes {
  Frustum frustum;
  float nearW = 0.0f;  // (0, 0, -1, nearZ)
  float maxW = 0.0f;   // (0, 0, 1, -maxZ)
  float minW = 0.0f;   // (0, 0, -1, minZ)
  bool nearMade = false;
  bool depthRead = false;
  // What the depth planes are made from.
  const Globals& globals;
  const d3d::ComputeView& depth;
  std::uint32_t gx;
  std::uint32_t gy;

  TilePlanes(const std::uint8_t* frustumBytes, const Globals& g, const d3d::ComputeView& depthView,
             std::uint32_t groupX, std::uint32_t groupY)
      : frustum(frustumAt(frustumBytes)), globals(g), depth(depthView), gx(groupX), gy(groupY) {}

  m::Vector4 nearPlane() const { return m::Vector4{0.0f, 0.0f, -1.0f, nearW}; }
  m::Vector4 maxPlane() const { return m::Vector4{0.0f, 0.0f, 1.0f, maxW}; }
  m::Vector4 minPlane() const { return m::Vector4{0.0f, 0.0f, -1.0f, minW}; }

  void needNear() {
    if (nearMade) return;
    nearW = viewDepth(globals.inverseProjection, 0.0f);
    nearMade = true;
  }
  void needDepth() {
    if (!depthRead) readDepth();
  }
  void readDepth() {
    std::uint32_t minBits = 0;
    std::uint32_t maxBits = 0;
    tileDepthBits(depth, gx, gy, minBits, maxBits);
    maxW = -viewDepth(globals.inverseProjection, floatOf(maxBits));
    minW = viewDepth(globals.inverseProjection, floatOf(minBits));
    depthRead = true;
  }
};

// The fields of a light record that culling reads (every record lies
// inside the view).
std::int32_t typeAt(const std::uint8_t* record) {
  std::int32_t type;
  std::memcpy(&type, record + offsetof(LightRecord, Type), sizeof type);
  return type;
}
m::Vector4 positionAt(const std::uint8_t* record) {
  m::Vector4 position;
  std::memcpy(&position, record + offsetof(LightRecord, Position), sizeof position);
  return m::clearW(position);
}
float rangeAt(const std::uint8_t* record) {
  float range;
  std::memcpy(&range, record + offsetof(LightRecord, RangeFar), sizeof range);
  return range;
}

// A point light against the planes that do not depend on the depth: the
// near plane and the tile's sides.
bool pointMayTouch(const std::uint8_t* record, const TilePlanes& t) {
  const m::Vector4 position = positionAt(record);
  const float r = rangeAt(record);
  bool in = !sphereOutside(t.nearPlane(), position, r);
  for (const m::Vector4& plane : t.frustum.planes) in = in && !sphereOutside(plane, position, r);
  return in;
}

// Lights of a chunk of up to 64 records, one bit each: those a pass
// tested, those inside the near and side planes (touching), and those it
// lists for transparent and for opaque drawing. A point-light run keeps
// the z and the negated range of its lights for the depth tests, which
// follow once the depth is read.
struct ChunkBits {
  std::uint64_t tested = 0;
  std::uint64_t touching = 0;
  std::uint64_t transparent = 0;
  std::uint64_t opaque = 0;
  alignas(32) float z[64];
  alignas(32) float negativeRadius[64];
};

// The point-light pass over runs of four (eight) records at once, with
// the operations of pointMayTouch and of the depth tests in the same
// order, so that it lists the same lights. The near and depth planes have
// zero x and y: their distances -z + nearZ, z - maxZ and -z + minZ are
// taken as one subtraction or addition, which gives the same floats (the
// zero terms add nothing to a finite position). The side planes'
// components are spread across lanes once per chunk.
struct SideLanes {
  __m128 x[4], y[4], z[4], w[4];
  __m128 nearZ;
  explicit SideLanes(const TilePlanes& t) : nearZ(_mm_set1_ps(t.nearW)) {
    for (int i = 0; i < 4; ++i) {
      x[i] = _mm_set1_ps(t.frustum.planes[i].x);
      y[i] = _mm_set1_ps(t.frustum.planes[i].y);
      z[i] = _mm_set1_ps(t.frustum.planes[i].z);
      w[i] = _mm_set1_ps(t.frustum.planes[i].w);
    }
  }
};

constexpr std::size_t kRecord = sizeof(LightRecord);
constexpr std::size_t kPositionAt = offsetof(LightRecord, Position);
// RangeFar and Type lie side by side: one load reads both.
constexpr std::size_t kRangeTypeAt = offsetof(LightRecord, RangeFar);
static_assert(offsetof(LightRecord, Type) == kRangeTypeAt + 4, "RangeFar and Type adjacent");

// The 16 bytes at offset of record, as four floats.
[[gnu::always_inline]] inline __m128 bytesAt(const std::uint8_t* record, std::size_t offset) {
  return _mm_loadu_ps(reinterpret_cast<const float*>(record + offset));
}

// Records j..j+3 of a chunk, when all four are point lights (else false):
// their touching bits, z and negated ranges into bits.
[[gnu::always_inline]] inline bool fourPoints(const std::uint8_t* chunk, std::uint32_t j, const SideLanes& s,
                                              ChunkBits& bits) {
  const std::uint8_t* record = chunk + std::size_t{j} * kRecord;
  const __m128 rt0 = bytesAt(record, kRangeTypeAt);
  const __m128 rt1 = bytesAt(record + kRecord, kRangeTypeAt);
  const __m128 rt2 = bytesAt(record + 2 * kRecord, kRangeTypeAt);
  const __m128 rt3 = bytesAt(record + 3 * kRecord, kRangeTypeAt);
  const __m128 rt01 = _mm_unpacklo_ps(rt0, rt1);  // r0 r1 t0 t1
  const __m128 rt23 = _mm_unpacklo_ps(rt2, rt3);
  const __m128 types = _mm_movehl_ps(rt23, rt01);
  const __m128i point = _mm_cmpeq_epi32(_mm_castps_si128(types), _mm_set1_epi32(LIGHT_TYPE_POINT));
  if (_mm_movemask_ps(_mm_castsi128_ps(point)) != 0xF) return false;
  const __m128 negativeRadius = _mm_xor_ps(_mm_movelh_ps(rt01, rt23), _mm_set1_ps(-0.0f));
  const __m128 p0 = bytesAt(record, kPositionAt);
  const __m128 p1 = bytesAt(record + kRecord, kPositionAt);
  const __m128 p2 = bytesAt(record + 2 * kRecord, kPositionAt);
  const __m128 p3 = bytesAt(record + 3 * kRecord, kPositionAt);
  const __m128 xy01 = _mm_unpacklo_ps(p0, p1);  // x0 x1 y0 y1
  const __m128 xy23 = _mm_unpacklo_ps(p2, p3);
  const __m128 x = _mm_movelh_ps(xy01, xy23);
  const __m128 y = _mm_movehl_ps(xy23, xy01);
  const __m128 z = _mm_movelh_ps(_mm_unpackhi_ps(p0, p1), _mm_unpackhi_ps(p2, p3));
  __m128 outside = _mm_cmplt_ps(_mm_sub_ps(s.nearZ, z), negativeRadius);
  for (int i = 0; i < 4; ++i) {
    const __m128 xy = _mm_add_ps(_mm_mul_ps(s.x[i], x), _mm_mul_ps(s.y[i], y));
    const __m128 d = _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(s.z[i], z)), s.w[i]);
    outside = _mm_or_ps(outside, _mm_cmplt_ps(d, negativeRadius));
  }
  _mm_store_ps(bits.z + j, z);
  _mm_store_ps(bits.negativeRadius + j, negativeRadius);
  bits.tested |= std::uint64_t{0xF} << j;
  bits.touching |= static_cast<std::uint64_t>(~_mm_movemask_ps(outside) & 0xF) << j;
  return true;
}

// The runs of four of the first n (at most 64) records of a chunk.
void pointRuns(const std::uint8_t* chunk, std::uint32_t n, const TilePlanes& t, ChunkBits& bits) {
  const SideLanes s(t);
  for (std::uint32_t j = 0; j + 4 <= n; j += 4) fourPoints(chunk, j, s, bits);
}

// The 16 bytes at `at` of record low and of record low + 4, in the low and
// high halves.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 pair(const std::uint8_t* low, std::size_t at) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(bytesAt(low, at)), bytesAt(low + 4 * kRecord, at), 1);
}

// The same in runs of eight, for processors with AVX2 (chosen at run time:
// the build targets every x86-64). Plain multiplies and adds, as above.
[[gnu::target("avx2")]] void pointRunsWide(const std::uint8_t* chunk, std::uint32_t n, const TilePlanes& t,
                                         ChunkBits& bits) {
  __m256 px[4], py[4], pz[4], pw[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = _mm256_set1_ps(t.frustum.planes[i].x);
    py[i] = _mm256_set1_ps(t.frustum.planes[i].y);
    pz[i] = _mm256_set1_ps(t.frustum.planes[i].z);
    pw[i] = _mm256_set1_ps(t.frustum.planes[i].w);
  }
  const __m256 nearZ = _mm256_set1_ps(t.nearW);
  for (std::uint32_t j = 0; j + 8 <= n; j += 8) {
    const std::uint8_t* r = chunk + std::size_t{j} * kRecord;
    const __m256 rt0 = pair(r, kRangeTypeAt);
    const __m256 rt1 = pair(r + kRecord, kRangeTypeAt);
    const __m256 rt2 = pair(r + 2 * kRecord, kRangeTypeAt);
    const __m256 rt3 = pair(r + 3 * kRecord, kRangeTypeAt);
    const __m256 rt01 = _mm256_unpacklo_ps(rt0, rt1);
    const __m256 rt23 = _mm256_unpacklo_ps(rt2, rt3);
    const __m256 types = _mm256_shuffle_ps(rt01, rt23, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256i point = _mm256_cmpeq_epi32(_mm256_castps_si256(types), _mm256_set1_epi32(LIGHT_TYPE_POINT));
    if (_mm256_movemask_ps(_mm256_castsi256_ps(point)) != 0xFF) {
      // A run of eight with another kind: its halves as runs of four.
      const SideLanes s(t);
      fourPoints(chunk, j, s, bits);
      fourPoints(chunk, j + 4, s, bits);
      continue;
    }
    const __m256 negativeRadius =
        _mm256_xor_ps(_mm256_shuffle_ps(rt01, rt23, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_set1_ps(-0.0f));
    const __m256 p0 = pair(r, kPositionAt);
    const __m256 p1 = pair(r + kRecord, kPositionAt);
    const __m256 p2 = pair(r + 2 * kRecord, kPositionAt);
    const __m256 p3 = pair(r + 3 * kRecord, kPositionAt);
    const __m256 xy01 = _mm256_unpacklo_ps(p0, p1);
    const __m256 xy23 = _mm256_unpacklo_ps(p2, p3);
    const __m256 x = _mm256_shuffle_ps(xy01, xy23, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 y = _mm256_shuffle_ps(xy01, xy23, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 z =
        _mm256_shuffle_ps(_mm256_unpackhi_ps(p0, p1), _mm256_unpackhi_ps(p2, p3), _MM_SHUFFLE(1, 0, 1, 0));
    __m256 outside = _mm256_cmp_ps(_mm256_sub_ps(nearZ, z), negativeRadius, _CMP_LT_OQ);
    for (int i = 0; i < 4; ++i) {
      const __m256 xy = _mm256_add_ps(_mm256_mul_ps(px[i], x), _mm256_mul_ps(py[i], y));
      const __m256 d = _mm256_add_ps(_mm256_add_ps(xy, _mm256_mul_ps(pz[i], z)), pw[i]);
      outside = _mm256_or_ps(outside, _mm256_cmp_ps(d, negativeRadius, _CMP_LT_OQ));
    }
    // Lanes 0-3 are records j..j+3, lanes 4-7 records j+4..j+7.
    _mm256_store_ps(bits.z + j, z);
    _mm256_store_ps(bits.negativeRadius + j, negativeRadius);
    bits.tested |= std::uint64_t{0xFF} << j;
    bits.touching |= static_cast<std::uint64_t>(~_mm256_movemask_ps(outside) & 0xFF) << j;
  }
  // A last run of four.
  const std::uint32_t done = n & ~7u;
  if (done + 4 <= n) fourPoints(chunk, done, SideLanes(t), bits);
}

// The depth tests of the touching lights of the runs, four at a time.
void runDepthTests(const TilePlanes& t, ChunkBits& bits) {
  const std::uint64_t runs = bits.touching & bits.tested;
  const __m128 maxW = _mm_set1_ps(t.maxW);
  const __m128 minW = _mm_set1_ps(t.minW);
  for (std::uint32_t j = 0; j < 64; j += 4) {
    const auto touching = static_cast<std::uint32_t>(runs >> j) & 0xF;
    if (touching == 0) continue;
    const __m128 z = _mm_load_ps(bits.z + j);
    const __m128 negativeRadius = _mm_load_ps(bits.negativeRadius + j);
    const __m128 beyond = _mm_cmplt_ps(_mm_add_ps(z, maxW), negativeRadius);
    const __m128 before = _mm_cmplt_ps(_mm_sub_ps(minW, z), negativeRadius);
    const std::uint32_t inTransparent = touching & ~static_cast<std::uint32_t>(_mm_movemask_ps(beyond));
    const std::uint32_t inOpaque = inTransparent & ~static_cast<std::uint32_t>(_mm_movemask_ps(before));
    bits.transparent |= std::uint64_t{inTransparent} << j;
    bits.opaque |= std::uint64_t{inOpaque} << j;
  }
}

// A spot light's cone against all seven planes.
void cullSpot(const std::uint8_t* record, const TilePlanes& t, bool& inTransparent, bool& inOpaque) {
  m::Vector4 direction;
  float falloff;
  std::memcpy(&direction, record + offsetof(LightRecord, Direction), sizeof direction);
  std::memcpy(&falloff, record + offsetof(LightRecord, Falloff), sizeof falloff);
  const m::Vector4 tip = positionAt(record);
  const m::Vector4 axis = m::normalize3(m::clearW(direction));
  const float h = rangeAt(record);
  const float r = std::tan(falloff) * h;
  inTransparent = !coneOutside(t.nearPlane(), tip, axis, h, r) && !coneOutside(t.maxPlane(), tip, axis, h, r);
  for (const m::Vector4& plane : t.frustum.planes) inTransparent = inTransparent && !coneOutside(plane, tip, axis, h, r);
  inOpaque = inTransparent && !coneOutside(t.minPlane(), tip, axis, h, r);
}

bool isSpot(std::int32_t type) { return type == LIGHT_TYPE_SPOT || type == LIGHT_TYPE_SPOT_NO_SHADOW; }

// Lists the lights of the tile whose frustum lies at frustum.
void cullTile(const d3d::ComputeDispatch& dispatch, const Globals& g, const std::uint8_t* frustum,
              std::uint32_t lightCount, std::uint32_t groupX, std::uint32_t groupY, TileList& opaque,
              TileList& transparent) {
  const std::uint8_t* records = dispatch.resources[0].bytes;
  TilePlanes planes(frustum, g, dispatch.resources[1], groupX, groupY);
  const bool wide = hasAvx2();
  // Lights in chunks of 64: point lights in runs of four or eight at once,
  // then the others one by one (spot and directional lights, point lights
  // in runs of other kinds), each light's two bits set in the chunk's
  // lists; then the chunk's lights are listed in order. The tile's depth
  // range is read only once a light is inside its near and side planes.
  constexpr std::uint32_t kChunk = 64;
  for (std::uint32_t first = 0; first < lightCount; first += kChunk) {
    const std::uint32_t n = std::min(kChunk, lightCount - first);
    const std::uint8_t* chunk = records + std::uint64_t{first} * sizeof(LightRecord);
    ChunkBits bits;
    if (n >= 4) {
      planes.needNear();
      if (wide) {
        pointRunsWide(chunk, n, planes, bits);
      } else {
        pointRuns(chunk, n, planes, bits);
      }
      if (bits.touching != 0) {
        planes.needDepth();
        runDepthTests(planes, bits);
      }
    }
    const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    for (std::uint64_t rest = all & ~bits.tested; rest != 0; rest &= rest - 1) {
      const auto j = static_cast<std::uint32_t>(std::countr_zero(rest));
      const std::uint8_t* record = chunk + std::size_t{j} * sizeof(LightRecord);
      const std::int32_t type = typeAt(record);
      bool inTransparent = type == LIGHT_TYPE_DIRECTIONAL;
      bool inOpaque = inTransparent;
      if (isSpot(type)) {
        planes.needNear();
        planes.needDepth();
        cullSpot(record, planes, inTransparent, inOpaque);
      } else if (type == LIGHT_TYPE_POINT) {
        planes.needNear();
        if (pointMayTouch(record, planes)) {
          planes.needDepth();
          const m::Vector4 position = positionAt(record);
          const float r = rangeAt(record);
          inTransparent = !sphereOutside(planes.maxPlane(), position, r);
          inOpaque = inTransparent && !sphereOutside(planes.minPlane(), position, r);
        }
      }
      bits.transparent |= std::uint64_t{inTransparent} << j;
      bits.opaque |= std::uint64_t{inOpaque} << j;
    }
    for (std::uint64_t listed = bits.transparent; listed != 0; listed &= listed - 1) {
      transparent.append(first + static_cast<std::uint32_t>(std::countr_zero(listed)));
    }
    for (std::uint64_t listed = bits.opaque; listed != 0; listed &= listed - 1) {
      opaque.append(first + static_cast<std::uint32_t>(std::countr_zero(listed)));
    }
  }
}

}  // namespace

Blob frustumShaderBlob() {
  return Blob{Compiled<kFrustumDecl>::kBytes.data(), static_cast<std::uint32_t>(Compiled<kFrustumDecl>::kBytes.size())};
}

Blob cullShaderBlob() {
  return Blob{Compiled<kCullDecl>::kBytes.data(), static_cast<std::uint32_t>(Compiled<kCullDecl>::kBytes.size())};
}

Frustum tileFrustum(const m::Matrix4& inverseProjection, float width, float height, std::uint32_t x,
                    std::uint32_t y) {
  const auto left = static_cast<float>(x * kTile);
  const auto top = static_cast<float>(y * kTile);
  const float right = left + static_cast<float>(kTile);
  const float bottom = top + static_cast<float>(kTile);
  const m::Vector4 tl = pixelDirection(inverseProjection, width, height, left, top);
  const m::Vector4 tr = pixelDirection(inverseProjection, width, height, right, top);
  const m::Vector4 bl = pixelDirection(inverseProjection, width, height, left, bottom);
  const m::Vector4 br = pixelDirection(inverseProjection, width, height, right, bottom);
  const m::Vector4 centre = pixelDirection(inverseProjection, width, height, left + kTile / 2.0f, top + kTile / 2.0f);
  Frustum f;
  f.planes[0] = planeThrough(bl, tl, centre);  // left
  f.planes[1] = planeThrough(tr, br, centre);  // right
  f.planes[2] = planeThrough(tl, tr, centre);  // top
  f.planes[3] = planeThrough(br, bl, centre);  // bottom
  return f;
}

void frustumKernel(const d3d::ComputeDispatch& dispatch, std::uint32_t groupX, std::uint32_t groupY, std::uint32_t) {
  const Globals g = readGlobals(dispatch);
  const d3d::ComputeView& out = dispatch.unorderedAccess[0];
  for (std::uint32_t ty = 0; ty < kFrustumGroup; ++ty) {
    for (std::uint32_t tx = 0; tx < kFrustumGroup; ++tx) {
      const std::uint32_t x = groupX * kFrustumGroup + tx;
      const std::uint32_t y = groupY * kFrustumGroup + ty;
      if (x >= g.tiles[0] || y >= g.tiles[1]) continue;
      const Frustum f = tileFrustum(g.inverseProjection, g.screen[0], g.screen[1], x, y);
      store(out, (std::uint64_t{y} * g.tiles[0] + x) * sizeof(Frustum), f);
    }
  }
}

void cullKernel(const d3d::ComputeDispatch& dispatch, std::uint32_t groupX, std::uint32_t groupY, std::uint32_t) {
  const Globals g = readGlobals(dispatch);
  if (groupX >= g.tiles[0] || groupY >= g.tiles[1]) return;
  const d3d::ComputeView& lights = dispatch.resources[0];
  const d3d::ComputeView& frustums = dispatch.resources[2];
  const std::uint64_t frustumAt = (std::uint64_t{groupY} * g.tiles[0] + groupX) * sizeof(Frustum);
  if (!frustums.bytes || frustumAt + sizeof(Frustum) > frustums.size) return;

  TileList opaque;
  TileList transparent;
  // No more lights than the bytes of the buffer hold, whatever its view says.
  const std::uint32_t lightCount =
      lights.bytes && lights.elementBytes == sizeof(LightRecord)
          ? static_cast<std::uint32_t>(std::min<std::uint64_t>(lights.width, lights.size / sizeof(LightRecord)))
          : 0;
  // Without lights a tile only publishes its empty lists.
  if (lightCount != 0) {
    cullTile(dispatch, g, frustums.bytes + frustumAt, lightCount, groupX, groupY, opaque, transparent);
  }

  publishTile(dispatch.unorderedAccess[1], dispatch.unorderedAccess[3], dispatch.unorderedAccess[5], opaque, groupX,
              groupY);
  publishTile(dispatch.unorderedAccess[2], dispatch.unorderedAccess[4], dispatch.unorderedAccess[6], transparent,
              groupX, groupY);
}

void allowWideForms(bool allow) { wideAllowed.store(allow, std::memory_order_relaxed); }

void registerKernels() {
  d3d::registerComputeKernel(kFrustumKernelId, &frustumKernel);
  d3d::registerComputeKernel(kCullKernelId, &cullKernel);
}

}  // namespace ovn::forward_plus
