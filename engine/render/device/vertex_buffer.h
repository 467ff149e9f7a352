#pragma once
// VertexBufferDX11: up to two vertex buffers with their strides, made by the
// graphics device's buffer helpers (GraphicsDevice::createVertexBuffers and
// its kin in graphics_device.h) and bound together from input slot 0.
//
// Ownership: the record (allocated from the "Graphics" heap under the tag
// "VertexBufferDX11") holds one reference on each of its buffers;
// GraphicsDevice::destroyVertexBuffer releases them and frees the record.
// Threads: made on any thread (the device is free-threaded), bound on the
// thread that owns the render context.

#include <cstdint>

namespace platform::d3d11 {
class Buffer;
}

namespace ovn {

struct VertexBufferDX11 {
  static constexpr std::uint32_t kMaxStreams = 2;

  platform::d3d11::Buffer* buffers[kMaxStreams];
  std::uint32_t strides[kMaxStreams];  // bytes
  std::uint32_t streamCount;           // 0 to kMaxStreams
};

}  // namespace ovn
