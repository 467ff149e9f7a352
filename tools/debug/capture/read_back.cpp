/*
 * Copies a texture into a CPU-readable staging texture and keeps it mapped, so that row and
 * copyRows can read its pixels until the next map or the destructor.
 */
#include "tools/debug/capture/read_back.h"

#include <cstring>

#include "engine/render/device/graphics_context.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;

TextureReadBack::~TextureReadBack() { unmap(); }

// A non-null data_ marks an open mapping, which has to be closed before the staging texture is
// released.
void TextureReadBack::unmap() {
  if (data_) {
    if (GraphicsContext* context = GraphicsContext::getInstance()) {
      if (d3d::DeviceContext* immediate = context->getImmediateContext()) immediate->unmap(staging_.resource_, 0);
    }
  }
  data_ = nullptr;
  staging_.release();
}

bool TextureReadBack::map(const TextureSurface& source) {
  unmap();
  GraphicsContext* context = GraphicsContext::getInstance();
  d3d::DeviceContext* immediate = context ? context->getImmediateContext() : nullptr;
  if (!immediate || !source.resource_) return false;
  const std::uint32_t width = source.getWidth();
  const std::uint32_t height = source.getHeight();
  if (width == 0 || height == 0) return false;
  if (!staging_.createStaging(width, height, source.getFormat())) return false;
  immediate->copyResource(staging_.resource_, source.resource_);
  d3d::MappedSubresource mapped;
  if (!d3d::succeeded(immediate->map(staging_.resource_, 0, d3d::kMapRead, 0, &mapped)) || !mapped.data) {
    staging_.release();
    return false;
  }
  data_ = static_cast<const std::uint8_t*>(mapped.data);
  width_ = width;
  height_ = height;
  rowPitch_ = mapped.rowPitch;
  return true;
}

// The mapped rows may be padded, so they are copied one by one: at width 100 and 4 bytes per
// pixel, 400 bytes are taken from each row even when the pitch is 512.
bool TextureReadBack::copyRows(std::uint8_t* out, std::uint32_t bytesPerPixel) const {
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width_) * bytesPerPixel;
  if (!data_ || !out || rowBytes > rowPitch_) return false;
  for (std::uint32_t y = 0; y < height_; ++y) std::memcpy(out + y * rowBytes, row(y), rowBytes);
  return true;
}

}  // namespace ovn
