/*
 * Turns a block of pixels into a raw, TGA or DDS file under the capture folder. saveDebugImage
 * checks the kind, name and pixel pointer, builds the header in a stack buffer, creates the file
 * with it and appends the pixels, then a footer for a TGA. debugImagePixelBytes decides how much
 * is read from the caller's memory, so the buffer passed in must hold at least that many bytes for
 * the kind. Nothing here keeps state between calls.
 */
#include "tools/debug/capture/debug_image.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/file_access.h"

namespace ovn {
namespace {

constexpr std::uint32_t kFourCcHalf = 113;
constexpr std::uint32_t kFourCcFloat = 116;
// writeFile takes 32-bit counts: larger images go in pieces.
constexpr std::uint64_t kWritePiece = 1ull << 30;

// Stores the low byte first whatever the host's byte order, as TGA and DDS both expect: 300
// (0x012C) becomes 2C 01.
void putU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void imageNotice(const char* text) {
  if (ErrorMessage* list = ErrorMessage::instance_) list->add(text, false, false);
}

void failed(const std::string& path) {
  if (ErrorMessage* list = ErrorMessage::instance_) list->addFormat("error image save failed: %s", path.c_str());
}

// Appends size bytes of data to the file the first write made.
bool appendAll(const char* path, const std::uint8_t* data, std::uint64_t size) {
  // A size of 0 writes nothing and counts as success. A float cube map with 8192-pixel edges is 6
  // GiB and goes out in six pieces; the first failed piece ends the loop.
  while (size > 0) {
    const std::uint64_t piece = size < kWritePiece ? size : kWritePiece;
    if (!writeFile(path, data, static_cast<std::uint32_t>(piece), true, false, false)) return false;
    data += piece;
    size -= piece;
  }
  return true;
}

bool makeFolder() {
  // The parent first: createDirectory makes one level.
  createDirectory("work");
  return createDirectory("work/temp");
}

}  // namespace

std::uint64_t debugImagePixelBytes(std::int32_t kind, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
  switch (kind) {
    // Raw data has no second dimension: width is the byte count and height is ignored.
    case kDebugImageRaw: return width;
    case kDebugImageTga: return area * 4;
    case kDebugImageDdsHalf: return area * 8;
    case kDebugImageDdsFloat: return area * 16;
    case kDebugImageCubeHalf: return area * 48;
    // Six faces of 16 bytes a pixel: a 256 x 256 cube map takes 65,536 x 96 = 6,291,456 bytes.
    case kDebugImageCubeFloat: return area * 96;
    default: return 0;
  }
}

void writeTgaHeader(std::uint8_t out[kTgaHeaderSize], std::uint16_t width, std::uint16_t height) {
  std::memset(out, 0, kTgaHeaderSize);
  out[2] = 2;
  putU16(out + 12, width);
  putU16(out + 14, height);
  out[16] = 32;
  // Bit 5 of the descriptor puts the origin at the top left. Without it a TGA counts its rows from
  // the bottom and the image would show upside down.
  out[17] = 0x20;
}

void writeTgaFooter(std::uint8_t out[kTgaFooterSize]) {
  std::memset(out, 0, kTgaFooterSize);
  // The eight zero bytes in front are the two offsets of optional areas, meaning none. The text's
  // closing zero comes from the memset: 8 + 17 + 1 = 26 bytes.
  std::memcpy(out + 8, "TRUEVISION-XFILE.", 17);
}

bool writeDdsHeader(std::uint8_t out[kDdsHeaderSize], std::int32_t kind, std::uint32_t width, std::uint32_t height) {
  // This range test and the two flags below rely on the order of the enum's values; a new kind put
  // between them would change their meaning.
  if (kind < kDebugImageDdsHalf || kind > kDebugImageCubeFloat) return false;
  const bool half = kind == kDebugImageDdsHalf || kind == kDebugImageCubeHalf;
  const bool cube = kind >= kDebugImageCubeHalf;
  std::memset(out, 0, kDdsHeaderSize);
  std::memcpy(out, "DDS ", 4);
  // The size field leaves out the four magic bytes: 4 + 124 = 128.
  putU32(out + 4, 124);
  putU32(out + 8, 0x0002000F);
  putU32(out + 12, height);
  putU32(out + 16, width);
  putU32(out + 28, 1);
  putU32(out + 76, 32);
  putU32(out + 80, 4);
  putU32(out + 84, half ? kFourCcHalf : kFourCcFloat);
  putU32(out + 108, cube ? 0x1008 : 0x1000);
  // The cube map bit together with the bits of all six faces; a reader then expects six images
  // after the header.
  putU32(out + 112, cube ? 0xFE00 : 0);
  return true;
}

bool saveDebugImage(const char* fileName, const void* pixels, std::uint32_t width, std::uint32_t height,
                    std::int32_t kind) {
  if (kind < kDebugImageRaw || kind > kDebugImageCubeFloat) {
    imageNotice("error image save failed");
    return false;
  }
  const std::string path = std::string(kDebugImageFolder) + (fileName ? fileName : "");
  // Null pixels pass only when the kind and size need no bytes, such as a 0 x 0 image.
  if (!fileName || !fileName[0] || (!pixels && debugImagePixelBytes(kind, width, height) > 0)) {
    failed(path);
    return false;
  }
  std::uint8_t header[kDdsHeaderSize];
  // Stays 0 for raw, where the first write carries no header and just starts the file.
  std::size_t headerSize = 0;
  if (kind == kDebugImageTga) {
    if (width > 0xFFFF || height > 0xFFFF) {
      if (ErrorMessage* list = ErrorMessage::instance_) {
        list->addFormat("error image save failed: %s is %ux%u, a TGA side is at most 65535", path.c_str(), width,
                        height);
      }
      return false;
    }
    writeTgaHeader(header, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    headerSize = kTgaHeaderSize;
  } else if (kind != kDebugImageRaw) {
    writeDdsHeader(header, kind, width, height);
    headerSize = kDdsHeaderSize;
  }
  makeFolder();
  // The first write creates or truncates the file; the rest append.
  bool written = writeFile(path.c_str(), header, static_cast<std::uint32_t>(headerSize), false, true, true);
  if (written) {
    written = appendAll(path.c_str(), static_cast<const std::uint8_t*>(pixels),
                        debugImagePixelBytes(kind, width, height));
  }
  if (written && kind == kDebugImageTga) {
    std::uint8_t footer[kTgaFooterSize];
    writeTgaFooter(footer);
    written = appendAll(path.c_str(), footer, kTgaFooterSize);
  }
  if (!written) {
    // No half-written image is left for a viewer to choke on.
    deleteFile(path.c_str());
    failed(path);
    return false;
  }
  if (ErrorMessage* list = ErrorMessage::instance_) list->addFormat("save %%VASK_ROOT%%/%s", path.c_str());
  return true;
}

}  // namespace ovn
