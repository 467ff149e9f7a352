#pragma once
// Compute execution of the stand-in: a dispatch on the immediate context (a
// deferred context's dispatch when its command list is executed) runs the
// C++ kernel registered under its compute shader's kernel id, group by
// group, over the constant buffers, shader-resource views and
// unordered-access views bound to the compute stage. Without a registered
// kernel a dispatch is only validated and recorded, as before.
//
// The engine registers the kernels of its own compute shaders (the blobs'
// kernel ids); a kernel sees each view as the bytes it covers, with the
// view's format and shape, and must keep its reads and writes inside them
// (every size is given).
//
// Threads: registration takes a lock and may run on any thread; kernels run
// under the device's context lock, on the thread that executes on the
// immediate context, group after group in order; a kernel registered with
// independent groups runs them at once on that thread and the rasteriser's
// pool (raster.h) while the device executes its draws. Such a kernel keeps
// no state of its own, reads nothing a group of the same dispatch writes and
// writes only its own group's bytes, so the result does not depend on the
// order the groups run in.

#include <cstdint>

#include "platform/d3d11/types.h"

namespace platform::d3d11 {

// One bound view as a kernel sees it; bytes null when nothing is bound.
struct ComputeView {
  std::uint8_t* bytes = nullptr;  // the first byte the view covers
  std::uint64_t size = 0;         // bytes the view covers
  std::uint32_t format = 0;       // the view's format (kFormatUnknown for structured buffers)
  std::uint32_t elementBytes = 0; // buffers: bytes per element; textures: bytes per texel
  std::uint32_t width = 0;        // buffers: elements; textures: texels per row
  std::uint32_t height = 0;       // textures: rows (buffers 1)
  std::uint32_t rowPitch = 0;     // textures: bytes from one row to the next
};

struct ComputeConstants {
  const std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
};

struct ComputeDispatch {
  std::uint32_t groups[3] = {0, 0, 0};
  ComputeConstants constants[kConstantBufferSlots];
  ComputeView resources[kShaderResourceSlots];        // read only
  ComputeView unorderedAccess[kUnorderedAccessSlots];  // read and write
};

// Runs one thread group (x, y, z) of a dispatch.
using ComputeKernel = void (*)(const ComputeDispatch& dispatch, std::uint32_t groupX, std::uint32_t groupY,
                               std::uint32_t groupZ);

// How the groups of a kernel's dispatch may run.
enum class ComputeGroups : std::uint8_t {
  InOrder,      // one after another (groups that share a counter or a list)
  Independent,  // at once on the pool (see Threads above)
};

// Registers kernel under kernelId (replacing any earlier one, and how its
// groups run); null removes it. Returns the kernel registered before.
ComputeKernel registerComputeKernel(std::uint32_t kernelId, ComputeKernel kernel,
                                    ComputeGroups groups = ComputeGroups::InOrder);
// The kernel registered under kernelId, null for none.
ComputeKernel findComputeKernel(std::uint32_t kernelId);
// How the groups of the kernel under kernelId run (InOrder for none).
ComputeGroups findComputeGroups(std::uint32_t kernelId);

}  // namespace platform::d3d11
