/*
 * Creates, shares and frees the device objects behind shader-readable buffers and constant
 * buffers. GpuBuffer::create makes the buffer first and the view on it second, and undoes the
 * first when the second fails, so the object holds both or neither. Copying adds references and
 * copies no contents, so an update through one copy shows in the others. DataBufferParam records
 * count and format, leaves creation to its GpuBuffer, and binds whichever view the caller passes.
 */
#include "engine/render/resource/gpu_buffer.h"

#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/dds.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
GpuBuffer::GpuBuffer(const GpuBuffer& other)
    : buffer_(d3d::addRefTo(other.buffer_)), view_(d3d::addRefTo(other.view_)) {}

GpuBuffer& GpuBuffer::operator=(const GpuBuffer& other) {
  // Reference the other's objects first: they may be ours.
  d3d::Buffer* buffer = d3d::addRefTo(other.buffer_);
  d3d::ShaderResourceView* view = d3d::addRefTo(other.view_);
  release();
  buffer_ = buffer;
  view_ = view;
  return *this;
}

GpuBuffer::~GpuBuffer() { release(); }

void GpuBuffer::release() {
  d3d::releaseAndNull(view_);
  d3d::releaseAndNull(buffer_);
}

bool GpuBuffer::create(std::uint32_t count, std::uint32_t elementSize, std::uint32_t format, const void* initialData) {
  release();
  d3d::Device* device = GraphicsContext::currentDevice();
  // Multiplied in 64 bits so that an oversized request is refused instead of wrapping: 0x10000
  // elements of 0x10000 bytes would come out as 0 in 32 bits.
  const std::uint64_t byteWidth = std::uint64_t{count} * elementSize;
  if (!device || byteWidth > 0xFFFFFFFFu) return false;

  d3d::BufferDesc desc;
  desc.byteWidth = static_cast<std::uint32_t>(byteWidth);
  desc.usage = d3d::kUsageDefault;
  desc.bindFlags = d3d::kBindShaderResource;
  // Format 0 selects a structured buffer, whose element size the device must be told: 100 elements
  // of 48 bytes give byteWidth 4800 and stride 48. A typed buffer leaves the stride 0, as its
  // view's format defines the element.
  desc.miscFlags = format == 0 ? std::uint32_t{d3d::kMiscBufferStructured} : 0u;
  desc.structureByteStride = format == 0 ? elementSize : 0;
  d3d::SubresourceData init;
  init.sysMem = initialData;
  if (d3d::failed(device->createBuffer(desc, initialData ? &init : nullptr, &buffer_))) {
    buffer_ = nullptr;
    return false;
  }

  d3d::ShaderResourceViewDesc view;
  view.format = format;
  view.viewDimension = d3d::kSrvDimensionBuffer;
  view.firstElement = 0;
  view.numElements = count;
  if (d3d::failed(device->createShaderResourceView(buffer_, &view, &view_))) {
    view_ = nullptr;
    d3d::releaseAndNull(buffer_);
    return false;
  }
  return true;
}

void GpuBuffer::update(RenderContext& context, const void* data) {
  if (!buffer_ || !data) return;
  // A null box means the whole buffer, so data must cover count x elementSize bytes; nothing here
  // checks its length.
  context.getContext()->updateSubresource(buffer_, 0, nullptr, data, 0, 0);
}

d3d::Buffer* createConstantBuffer(std::uint32_t size, const void* immutableData) {
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return nullptr;
  d3d::BufferDesc desc;
  desc.byteWidth = size;
  // An immutable buffer cannot be written after creation, so that usage is chosen only when
  // contents are at hand.
  desc.usage = immutableData ? d3d::kUsageImmutable : d3d::kUsageDefault;
  desc.bindFlags = d3d::kBindConstantBuffer;
  d3d::SubresourceData init;
  init.sysMem = immutableData;
  d3d::Buffer* buffer = nullptr;
  if (d3d::failed(device->createBuffer(desc, immutableData ? &init : nullptr, &buffer))) return nullptr;
  return buffer;
}

DataBufferParam::DataBufferParam(const char* name, std::uint32_t stage) : nameId_(crc32String(name)), stage_(stage) {}

bool DataBufferParam::createTyped(std::uint32_t count, std::uint32_t format) {
  count_ = count;
  format_ = format;
  return buffer_.create(count, dds::bitsPerPixel(format) / 8, format, nullptr);
}

bool DataBufferParam::createStructured(std::uint32_t count, std::uint32_t stride) {
  count_ = count;
  format_ = 0;
  return buffer_.create(count, stride, 0, nullptr);
}

void DataBufferParam::bind(RenderContext& context, d3d::ShaderResourceView* view) const {
  if (bindPoint_ < 0 || !view) return;
  // Converted only after the sign test: the unassigned -1 would otherwise become slot 0xFFFFFFFF.
  const auto slot = static_cast<std::uint32_t>(bindPoint_);
  if (stage_ == kStagePixel) {
    context.getContext()->psSetShaderResources(slot, 1, &view);
  } else {
    context.getContext()->vsSetShaderResources(slot, 1, &view);
  }
}

}  // namespace ovn
