// PNG files from raw bytes: the reader must fail cleanly on anything, and a
// picture it accepts must have the size it reports.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/window/png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::window::Picture picture;
  if (platform::window::readPng(data, size, &picture)) {
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) std::abort();
  } else if (!picture.rgba.empty()) {
    std::abort();
  }
  return 0;
}
