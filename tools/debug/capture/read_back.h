#pragma once
// TextureReadBack: a texture's pixels brought back to the CPU through the
// immediate device context: a staging copy of the same width, height and
// format (one level, one slice, CPU read), the texture copied into it and
// mapped for reading. The rows stay readable until the object goes, which
// unmaps and releases the copy.
//
// Threads: the swap phase (the render thread has finished its frame and
// does not use the immediate context until it is woken again).

#include <cstdint>

#include "engine/render/resource/texture_surface.h"

namespace ovn {

class TextureReadBack {
public:
  TextureReadBack() = default;
  ~TextureReadBack();
  TextureReadBack(const TextureReadBack&) = delete;
  TextureReadBack& operator=(const TextureReadBack&) = delete;

  // False without a graphics context, a resource or a mapping.
  bool map(const TextureSurface& source);
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t rowPitch() const { return rowPitch_; }
  // Row y of the mapped copy (y below height()).
  const std::uint8_t* row(std::uint32_t y) const { return data_ + static_cast<std::uint64_t>(y) * rowPitch_; }
  // Copies every row's first width x bytesPerPixel bytes into out, tightly
  // packed (out holds width x height x bytesPerPixel bytes); false when the
  // row pitch is shorter than that.
  bool copyRows(std::uint8_t* out, std::uint32_t bytesPerPixel) const;

private:
  void unmap();

  TextureSurface staging_;
  const std::uint8_t* data_ = nullptr;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t rowPitch_ = 0;
};

}  // namespace ovn
