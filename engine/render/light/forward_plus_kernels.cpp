#include "engine/render/light/forward_plus_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
  for (std::uint32_t i = 0; i < count; ++i) store(list, (std::uint64_t{offset} + i) * 4, tile.indices[i]);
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
  const d3d::ComputeView& depth = dispatch.resources[1];
  Frustum frustum{};
  if (!load(dispatch.resources[2], (std::uint64_t{groupY} * g.tiles[0] + groupX) * sizeof(Frustum), frustum)) return;

  // The tile's depth range, as the unsigned order of the depth bits.
  // Pixels past the texture read 0, as a shader's load does.
  std::uint32_t minBits = 0xFFFFFFFFu;
  std::uint32_t maxBits = 0;
  for (std::uint32_t py = 0; py < kTile; ++py) {
    const std::uint32_t y = groupY * kTile + py;
    for (std::uint32_t px = 0; px < kTile; ++px) {
      const std::uint32_t x = groupX * kTile + px;
      const std::uint32_t bits = x < depth.width && y < depth.height ? bitsOf(depthAt(depth, x, y)) : 0u;
      if (bits < minBits) minBits = bits;
      if (bits > maxBits) maxBits = bits;
    }
  }
  const float minZ = unproject(g.inverseProjection, 0.0f, 0.0f, floatOf(minBits)).z;
  const float maxZ = unproject(g.inverseProjection, 0.0f, 0.0f, floatOf(maxBits)).z;
  const float nearZ = unproject(g.inverseProjection, 0.0f, 0.0f, 0.0f).z;
  // View space looks down -z: inside the near plane is z <= nearZ, inside
  // the farthest depth z >= maxZ, inside the nearest depth z <= minZ.
  const m::Vector4 nearPlane{0.0f, 0.0f, -1.0f, nearZ};
  const m::Vector4 maxPlane{0.0f, 0.0f, 1.0f, -maxZ};
  const m::Vector4 minPlane{0.0f, 0.0f, -1.0f, minZ};

  TileList opaque;
  TileList transparent;
  // No more lights than the bytes of the buffer hold, whatever its view says.
  const std::uint32_t lightCount =
      lights.elementBytes == sizeof(LightRecord)
          ? static_cast<std::uint32_t>(std::min<std::uint64_t>(lights.width, lights.size / sizeof(LightRecord)))
          : 0;
  for (std::uint32_t i = 0; i < lightCount; ++i) {
    // Only the fields a light's kind needs are read.
    const std::uint64_t at = std::uint64_t{i} * sizeof(LightRecord);
    LightRecord light;
    if (!load(lights, at + offsetof(LightRecord, Type), light.Type)) break;
    if (light.Type != LIGHT_TYPE_DIRECTIONAL) {
      load(lights, at + offsetof(LightRecord, Position), light.Position);
      load(lights, at + offsetof(LightRecord, Direction), light.Direction);
      load(lights, at + offsetof(LightRecord, Falloff), light.Falloff);
      load(lights, at + offsetof(LightRecord, RangeFar), light.RangeFar);
    }
    const m::Vector4 position = m::clearW(light.Position);
    bool inTransparent = false;
    bool inOpaque = false;
    if (light.Type == LIGHT_TYPE_POINT) {
      const float r = light.RangeFar;
      inTransparent = !sphereOutside(nearPlane, position, r) && !sphereOutside(maxPlane, position, r);
      for (const m::Vector4& plane : frustum.planes) inTransparent = inTransparent && !sphereOutside(plane, position, r);
      inOpaque = inTransparent && !sphereOutside(minPlane, position, r);
    } else if (light.Type == LIGHT_TYPE_SPOT || light.Type == LIGHT_TYPE_SPOT_NO_SHADOW) {
      const m::Vector4 axis = m::normalize3(m::clearW(light.Direction));
      const float h = light.RangeFar;
      const float r = std::tan(light.Falloff) * h;
      inTransparent = !coneOutside(nearPlane, position, axis, h, r) && !coneOutside(maxPlane, position, axis, h, r);
      for (const m::Vector4& plane : frustum.planes) {
        inTransparent = inTransparent && !coneOutside(plane, position, axis, h, r);
      }
      inOpaque = inTransparent && !coneOutside(minPlane, position, axis, h, r);
    } else if (light.Type == LIGHT_TYPE_DIRECTIONAL) {
      inTransparent = inOpaque = true;
    }
    if (inTransparent) transparent.append(i);
    if (inOpaque) opaque.append(i);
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
