#pragma once
// The Forward+ compute shaders: their blobs (bindings, "$Globals" layout and
// group sizes) and the C++ kernels that the graphics device stand-in runs
// for them, registered under the blobs' kernel ids.
//
// "$Globals" (80 bytes) of both: InverseProjection (float4x4, rows) at 0,
// ScreenDimensions (float2) at 64, numComputeGrids (uint2) at 72.
// - Frustum shader, groups of 8 x 8 threads, one thread per tile: u0
//   out_Frustums (64-byte Frustum per tile, index y * tilesX + x).
// - Culling shader, one group of 16 x 16 threads per tile: t0 Lights (the
//   view-space LightRecords), t1 DepthTexture, t2 in_Frustums, u1/u2 the
//   opaque/transparent index counters, u3/u4 the index lists, u5/u6 the
//   grid textures (R32G32_UINT: offset, count).
//
// Threads: the kernels keep no state.

#include <cstdint>

#include "engine/core/matrix.h"

namespace platform::d3d11 {
struct ComputeDispatch;
}

namespace ovn::forward_plus {

inline constexpr std::uint32_t kFrustumKernelId = 0x300;
inline constexpr std::uint32_t kCullKernelId = 0x301;

struct Blob {
  const std::uint8_t* data;
  std::uint32_t size;
};
Blob frustumShaderBlob();
Blob cullShaderBlob();

// Four side planes through the eye: xyz the unit normal pointing into the
// tile, w the distance (-0).
struct alignas(16) Frustum {
  math::Vector4 planes[4];
};
static_assert(sizeof(Frustum) == 64, "the shaders' frustum stride");

// The side planes of tile (x, y) of a screen of width x height pixels, from
// the inverse of the projection.
Frustum tileFrustum(const math::Matrix4& inverseProjection, float width, float height, std::uint32_t x,
                    std::uint32_t y);

// The kernels, one thread group per call.
void frustumKernel(const platform::d3d11::ComputeDispatch& dispatch, std::uint32_t groupX, std::uint32_t groupY,
                   std::uint32_t groupZ);
void cullKernel(const platform::d3d11::ComputeDispatch& dispatch, std::uint32_t groupX, std::uint32_t groupY,
                std::uint32_t groupZ);

// Registers both kernels with the stand-in (idempotent).
void registerKernels();

// Whether the culling kernel takes its AVX2 forms where the processor has
// them (the default). Off, it runs the forms every x86-64 runs, as tests
// and benchmarks of those forms need; set it while no dispatch runs.
void allowWideForms(bool allow);

}  // namespace ovn::forward_plus
