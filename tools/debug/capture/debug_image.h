#pragma once
// saveDebugImage: the capture tools' image writer. Every file goes to
// "work/temp/" under the loader's root (the working directory of the
// program), which is made when it is missing:
// - kind 0, raw: the first width bytes of pixels, no header;
// - kind 1, TGA: an 18-byte header (uncompressed true colour, 32 bits, first
//   row at the top), width x height x 4 bytes as given (B, G, R, A), the
//   26-byte footer ("TRUEVISION-XFILE.");
// - kinds 2 and 3, DDS of 16- or 32-bit float RGBA (FourCC 113 / 116): the
//   128-byte header, then width x height x 8 or 16 bytes;
// - kinds 4 and 5, the same as cube maps (six faces, +X -X +Y -Y +Z -Z, one
//   after the other): width x height x 48 or 96 bytes.
// Sizes are worked out in 64 bits. A kind outside 0..5, a TGA side above
// 65,535 (the header's u16 fields) and a file that cannot be written give a
// notice on the error list and false; after a whole write the notice
// "save %VASK_ROOT%/work/temp/NAME" and true.
//
// Threads: any thread; the notice list is thread-safe. The write blocks.

#include <cstddef>
#include <cstdint>

namespace ovn {

enum DebugImageKind : std::int32_t {
  kDebugImageRaw = 0,
  kDebugImageTga = 1,
  kDebugImageDdsHalf = 2,
  kDebugImageDdsFloat = 3,
  kDebugImageCubeHalf = 4,
  kDebugImageCubeFloat = 5,
};

inline constexpr const char* kDebugImageFolder = "work/temp/";
inline constexpr std::size_t kTgaHeaderSize = 18;
inline constexpr std::size_t kTgaFooterSize = 26;
inline constexpr std::size_t kDdsHeaderSize = 128;

// Bytes of pixels the kind writes for width x height (0 for a bad kind).
std::uint64_t debugImagePixelBytes(std::int32_t kind, std::uint32_t width, std::uint32_t height);
// The headers as the writer puts them before the pixels.
void writeTgaHeader(std::uint8_t out[kTgaHeaderSize], std::uint16_t width, std::uint16_t height);
void writeTgaFooter(std::uint8_t out[kTgaFooterSize]);
// kind 2..5; false (out untouched) for another kind.
bool writeDdsHeader(std::uint8_t out[kDdsHeaderSize], std::int32_t kind, std::uint32_t width, std::uint32_t height);

bool saveDebugImage(const char* fileName, const void* pixels, std::uint32_t width, std::uint32_t height,
                    std::int32_t kind);

}  // namespace ovn
