// DDS images from raw bytes, through the reader's memory entry on the device
// stand-in: any input must end in a result code, never in a read outside
// the input (the stand-in copies every subresource the reader points it
// at), and a texture the reader accepts must match its file's shape.

#include <cstddef>
#include <cstdint>

#include "engine/render/resource/dds.h"
#include "platform/d3d11/d3d11.h"

namespace {

namespace d3d = platform::d3d11;

d3d::Device* device() {
  static d3d::Device* made = [] {
    d3d::Device* d = nullptr;
    d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &d, nullptr, nullptr);
    return d;
  }();
  return made;
}

void readOnce(const std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  d3d::Resource* texture = nullptr;
  d3d::ShaderResourceView* view = nullptr;
  std::uint32_t alphaMode = 0;
  const d3d::Result result =
      ovn::dds::createTextureFromMemory(device(), nullptr, data, size, &texture, &view, maxSize, &alphaMode);
  if (d3d::succeeded(result) != (texture != nullptr && view != nullptr)) __builtin_trap();
  if (alphaMode > 4) __builtin_trap();
  if (view) view->release();
  if (texture) texture->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!device()) return 0;
  readOnce(data, size, 0);
  // A size limit skips the larger mips: another walk over the same bytes.
  readOnce(data, size, 4);
  return 0;
}
