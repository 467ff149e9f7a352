#pragma once
// PNG files of 8-bit RGBA pictures (libpng): what the window stand-in writes
// presented frames as, and what tests compare pictures with.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::window {

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // rows of width * 4 bytes, top row first
};

// Writes picture as a PNG file (colour type RGB when opaque is set, the
// alpha channel dropped; RGBA otherwise). False when the picture is
// inconsistent or the file cannot be written.
bool writePng(const std::string& path, const Picture& picture, bool opaque);

// Reads a PNG file of any colour type and bit depth into 8-bit RGBA. False
// (out emptied) for a file that is not a valid PNG, or larger than
// 8192 x 8192.
bool readPng(const std::string& path, Picture* out);
// The same from bytes in memory.
bool readPng(const std::uint8_t* data, std::size_t size, Picture* out);

}  // namespace platform::window
