#include "engine/render/light/forward_plus_kernels.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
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
    BitRange range;
    for (std::uint32_t py = 0; py < kTile; ++py) {
      const std::uint8_t* row = depth.bytes + (y0 + py) * depth.rowPitch + x0 * 4;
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

// The seven planes a light of a tile is tested against: the near plane,
// the farthest and nearest depth (view space looks down -z: inside the
// near plane is z <= nearZ, inside the farthest depth z >= maxZ, inside
// the nearest z <= minZ) and the tile's four side planes. The depth planes
// are made once a light needs them (depthRead).
struct TilePlanes {
  m::Vector4 nearPlane;
  m::Vector4 maxPlane;
  m::Vector4 minPlane;
  Frustum frustum;
  bool depthRead = false;
};

void readTileDepth(TilePlanes& t, const Globals& g, const d3d::ComputeView& depth, std::uint32_t gx, std::uint32_t gy) {
  std::uint32_t minBits = 0;
  std::uint32_t maxBits = 0;
  tileDepthBits(depth, gx, gy, minBits, maxBits);
  const float minZ = unproject(g.inverseProjection, 0.0f, 0.0f, floatOf(minBits)).z;
  const float maxZ = unproject(g.inverseProjection, 0.0f, 0.0f, floatOf(maxBits)).z;
  t.maxPlane = m::Vector4{0.0f, 0.0f, 1.0f, -maxZ};
  t.minPlane = m::Vector4{0.0f, 0.0f, -1.0f, minZ};
  t.depthRead = true;
}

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
  bool in = !sphereOutside(t.nearPlane, position, r);
  for (const m::Vector4& plane : t.frustum.planes) in = in && !sphereOutside(plane, position, r);
  return in;
}

// The test of sphereOutside on four spheres at once, with the same
// operations in the same order: lanes set where the sphere lies wholly
// behind the plane.
__m128 spheresOutside(const m::Vector4& plane, __m128 x, __m128 y, __m128 z, __m128 negativeRadius) {
  const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(plane.x), x), _mm_mul_ps(_mm_set1_ps(plane.y), y));
  const __m128 d = _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(_mm_set1_ps(plane.z), z)), _mm_set1_ps(plane.w));
  return _mm_cmplt_ps(d, negativeRadius);
}

// pointMayTouch of four point lights (records at record, record + stride,
// ...): bit i for light i.
int fourPointsMayTouch(const std::uint8_t* record, const TilePlanes& t) {
  constexpr std::size_t kStride = sizeof(LightRecord);
  __m128 x = _mm_loadu_ps(reinterpret_cast<const float*>(record + offsetof(LightRecord, Position)));
  __m128 y = _mm_loadu_ps(reinterpret_cast<const float*>(record + kStride + offsetof(LightRecord, Position)));
  __m128 z = _mm_loadu_ps(reinterpret_cast<const float*>(record + 2 * kStride + offsetof(LightRecord, Position)));
  __m128 w = _mm_loadu_ps(reinterpret_cast<const float*>(record + 3 * kStride + offsetof(LightRecord, Position)));
  _MM_TRANSPOSE4_PS(x, y, z, w);
  const __m128 negativeRadius =
      _mm_xor_ps(_mm_setr_ps(rangeAt(record), rangeAt(record + kStride), rangeAt(record + 2 * kStride),
                             rangeAt(record + 3 * kStride)),
                 _mm_set1_ps(-0.0f));
  __m128 outside = spheresOutside(t.nearPlane, x, y, z, negativeRadius);
  for (const m::Vector4& plane : t.frustum.planes) outside = _mm_or_ps(outside, spheresOutside(plane, x, y, z, negativeRadius));
  return ~_mm_movemask_ps(outside) & 0xF;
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
  inTransparent = !coneOutside(t.nearPlane, tip, axis, h, r) && !coneOutside(t.maxPlane, tip, axis, h, r);
  for (const m::Vector4& plane : t.frustum.planes) inTransparent = inTransparent && !coneOutside(plane, tip, axis, h, r);
  inOpaque = inTransparent && !coneOutside(t.minPlane, tip, axis, h, r);
}

bool isSpot(std::int32_t type) { return type == LIGHT_TYPE_SPOT || type == LIGHT_TYPE_SPOT_NO_SHADOW; }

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
  TilePlanes planes;
  if (!load(dispatch.resources[2], (std::uint64_t{groupY} * g.tiles[0] + groupX) * sizeof(Frustum), planes.frustum)) {
    return;
  }

  TileList opaque;
  TileList transparent;
  // No more lights than the bytes of the buffer hold, whatever its view says.
  const std::uint32_t lightCount =
      lights.bytes && lights.elementBytes == sizeof(LightRecord)
          ? static_cast<std::uint32_t>(std::min<std::uint64_t>(lights.width, lights.size / sizeof(LightRecord)))
          : 0;
  bool nearMade = false;
  auto makeNear = [&] {
    if (nearMade) return;
    planes.nearPlane = m::Vector4{0.0f, 0.0f, -1.0f, unproject(g.inverseProjection, 0.0f, 0.0f, 0.0f).z};
    nearMade = true;
  };
  // Lights in chunks of 64: first the ones that may touch the tile (point
  // lights inside the near and side planes, runs of four at once; every
  // spot and directional light), then, in order, those against the tile's
  // depth range, which is read only when such a light is met.
  constexpr std::uint32_t kChunk = 64;
  for (std::uint32_t first = 0; first < lightCount; first += kChunk) {
    const std::uint32_t n = std::min(kChunk, lightCount - first);
    const std::uint8_t* chunk = lights.bytes + std::uint64_t{first} * sizeof(LightRecord);
    std::uint64_t candidates = 0;
    for (std::uint32_t j = 0; j < n;) {
      const std::uint8_t* record = chunk + std::size_t{j} * sizeof(LightRecord);
      if (j + 4 <= n && typeAt(record) == LIGHT_TYPE_POINT && typeAt(record + sizeof(LightRecord)) == LIGHT_TYPE_POINT &&
          typeAt(record + 2 * sizeof(LightRecord)) == LIGHT_TYPE_POINT &&
          typeAt(record + 3 * sizeof(LightRecord)) == LIGHT_TYPE_POINT) {
        makeNear();
        candidates |= static_cast<std::uint64_t>(fourPointsMayTouch(record, planes)) << j;
        j += 4;
        continue;
      }
      const std::int32_t type = typeAt(record);
      if (type == LIGHT_TYPE_POINT || isSpot(type)) makeNear();
      const bool may = type == LIGHT_TYPE_DIRECTIONAL || isSpot(type) ||
                       (type == LIGHT_TYPE_POINT && pointMayTouch(record, planes));
      if (may) candidates |= std::uint64_t{1} << j;
      ++j;
    }
    for (; candidates != 0; candidates &= candidates - 1) {
      const auto j = static_cast<std::uint32_t>(std::countr_zero(candidates));
      const std::uint8_t* record = chunk + std::size_t{j} * sizeof(LightRecord);
      const std::int32_t type = typeAt(record);
      bool inTransparent = true;
      bool inOpaque = true;
      if (type != LIGHT_TYPE_DIRECTIONAL) {
        if (!planes.depthRead) readTileDepth(planes, g, dispatch.resources[1], groupX, groupY);
        if (isSpot(type)) {
          cullSpot(record, planes, inTransparent, inOpaque);
        } else {
          const m::Vector4 position = positionAt(record);
          const float r = rangeAt(record);
          inTransparent = !sphereOutside(planes.maxPlane, position, r);
          inOpaque = inTransparent && !sphereOutside(planes.minPlane, position, r);
        }
      }
      if (inTransparent) transparent.append(first + j);
      if (inOpaque) opaque.append(first + j);
    }
  }

  publishTile(dispatch.unorderedAccess[1], dispatch.unorderedAccess[3], dispatch.unorderedAccess[5], opaque, groupX,
              groupY);
  publishTile(dispatch.unorderedAccess[2], dispatch.unorderedAccess[4], dispatch.unorderedAccess[6], transparent,
              groupX, groupY);
}

void registerKernels() {
  d3d::registerComputeKernel(kFrustumKernelId, &frustumKernel);
  d3d::registerComputeKernel(kCullKernelId, &cullKernel);
}

}  // namespace ovn::forward_plus
