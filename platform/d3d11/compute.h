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
// on the thread that executes on the immediate context, under the device's
// context lock.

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

// Registers kernel under kernelId (replacing any earlier one); null removes
// it. Returns the kernel registered before.
ComputeKernel registerComputeKernel(std::uint32_t kernelId, ComputeKernel kernel);
// The kernel registered under kernelId, null for none.
ComputeKernel findComputeKernel(std::uint32_t kernelId);

}  // namespace platform::d3d11
