#pragma once
// GPU buffers that shaders read as data (joint tables, light lists):
// GpuBuffer holds a buffer and its shader-resource view; DataBufferParam
// names one for a stage, to be assigned to the data-buffer slot of the same
// name of a shader (ShaderProgram::applyParams).
//
// Ownership: each non-null pointer holds one device reference; copies share
// the objects (one more reference each), replacing or destroying releases.
//
// Threads: created and updated by their owner; the render threads only bind
// them.

#include <cstdint>

namespace platform::d3d11 {
class Buffer;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderContext;

// A constant buffer of size bytes: immutable and filled from immutableData
// when given, else default usage without contents (written whole with
// UpdateSubresource). Null when the device refuses it or no graphics
// context exists; the caller owns the one reference.
platform::d3d11::Buffer* createConstantBuffer(std::uint32_t size, const void* immutableData);

class GpuBuffer {
public:
  GpuBuffer() = default;
  GpuBuffer(const GpuBuffer& other);
  GpuBuffer& operator=(const GpuBuffer& other);
  ~GpuBuffer();

  // Releases both, then makes a buffer of count x elementSize bytes
  // (default usage, shader resource, no CPU access; structured with that
  // stride when format is 0) with initialData when given, and a buffer view
  // of count elements in format. False with both null when either fails or
  // the size does not fit the device's 32 bits.
  bool create(std::uint32_t count, std::uint32_t elementSize, std::uint32_t format, const void* initialData);
  // UpdateSubresource of the whole buffer from data (at least its byte
  // width); nothing without a buffer or data.
  void update(RenderContext& context, const void* data);
  void release();

  platform::d3d11::Buffer* buffer_ = nullptr;
  platform::d3d11::ShaderResourceView* view_ = nullptr;
};

class DataBufferParam {
public:
  static constexpr std::uint32_t kStageVertex = 0;
  static constexpr std::uint32_t kStagePixel = 1;

  // The name id of name (the slot it is assigned to), no buffer yet.
  DataBufferParam(const char* name, std::uint32_t stage);

  // count elements of format (its bits per pixel / 8 bytes each).
  bool createTyped(std::uint32_t count, std::uint32_t format);
  // count structured elements of stride bytes.
  bool createStructured(std::uint32_t count, std::uint32_t stride);
  // Binds view at bindPoint_ of the pixel stage (stage 1) or the vertex
  // stage; nothing while bindPoint_ is -1 or for a null view.
  void bind(RenderContext& context, platform::d3d11::ShaderResourceView* view) const;

  std::uint32_t nameId_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t stage_ = kStageVertex;
  std::int32_t bindPoint_ = -1;
  std::uint32_t format_ = 0;  // 0: structured
  GpuBuffer buffer_;
};

}  // namespace ovn
