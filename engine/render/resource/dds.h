#pragma once
// The DDS reader: validates a DDS image held in memory, computes where every
// subresource (each mip of each array slice) lies in it and with which
// pitches, and creates the texture and its shader-resource view on the
// graphics device. The subresource records point into the caller's bytes:
// nothing is copied and no format is converted on the CPU; the device copies
// the pixels while it creates the texture, so the bytes may be freed once a
// creation call returns.
//
// File layout (little-endian 32-bit words): the magic "DDS " at 0, the
// 124-byte header at 4, with the four-character code "DX10" a 20-byte
// extension header at 128, then the pixel data (from 148 or 128): for each
// array slice in turn, each mip level from the largest down, each level's
// depth slices one after another.
//
// Results are the device's result codes (platform/d3d11/types.h) plus the
// ones below; nothing is printed. Every size is computed in 64 bits and every
// subresource is checked against the bytes that remain before it is used,
// so a damaged or hostile file yields an error code, never a read outside
// the given bytes.
//
// Threads: the functions keep no state; they may run on any thread (the
// device is free-threaded). The context argument is accepted and not used:
// no mips are generated.

#include <cstddef>
#include <cstdint>

#include "platform/d3d11/types.h"

namespace platform::d3d11 {
class Device;
class DeviceContext;
class Resource;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn::dds {

using Result = platform::d3d11::Result;

// Result codes of the reader besides the device's own (kFail, kInvalidArg,
// kOutOfMemory).
inline constexpr Result kPointer = static_cast<Result>(0x80004003u);       // a required pointer is null
inline constexpr Result kInvalidData = static_cast<Result>(0x8007000Du);   // contradictory header fields
inline constexpr Result kEndOfFile = static_cast<Result>(0x80070026u);     // pixel data shorter than stated
inline constexpr Result kNotSupported = static_cast<Result>(0x80070032u);  // format or shape not supported

inline constexpr std::uint32_t kMagic = 0x20534444u;  // "DDS "
inline constexpr std::uint32_t kHeaderSize = 124;
inline constexpr std::uint32_t kPixelFormatSize = 32;
inline constexpr std::uint32_t kHeaderDx10Size = 20;
// Offsets of the pixel data without and with the extension header.
inline constexpr std::uint32_t kDataOffset = 4 + kHeaderSize;                      // 128
inline constexpr std::uint32_t kDataOffsetDx10 = 4 + kHeaderSize + kHeaderDx10Size;  // 148

// Header flags.
inline constexpr std::uint32_t kHeaderFlagHeight = 0x2;
inline constexpr std::uint32_t kHeaderFlagVolume = 0x800000;
// Pixel-format flags.
inline constexpr std::uint32_t kPixelFormatAlpha = 0x2;
inline constexpr std::uint32_t kPixelFormatFourCC = 0x4;
inline constexpr std::uint32_t kPixelFormatRgb = 0x40;
inline constexpr std::uint32_t kPixelFormatLuminance = 0x20000;
// caps2 bits.
inline constexpr std::uint32_t kCaps2Cubemap = 0x200;
inline constexpr std::uint32_t kCaps2AllFaces = 0xFE00;  // the cube bit and all six face bits
// Extension header: resource misc flag of a cube.
inline constexpr std::uint32_t kMiscTextureCube = 0x4;

// Limits of the shapes the reader accepts (those of feature level 11).
inline constexpr std::uint32_t kMaxMipLevels = 15;
inline constexpr std::uint32_t kMaxArraySize = 2048;
inline constexpr std::uint32_t kMaxDimension1D2D = 16384;
inline constexpr std::uint32_t kMaxDimension3D = 2048;

constexpr std::uint32_t makeFourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

// The pixel-format block of the header (offset 76 of the file).
struct PixelFormat {
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
  std::uint32_t fourCC = 0;
  std::uint32_t rgbBitCount = 0;
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
  std::uint32_t alphaMask = 0;
};

// The header after the magic (offset 4 of the file).
struct Header {
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
  std::uint32_t height = 0;
  std::uint32_t width = 0;
  std::uint32_t pitchOrLinearSize = 0;
  std::uint32_t depth = 0;
  std::uint32_t mipMapCount = 0;
  std::uint32_t reserved1[11] = {};
  PixelFormat pixelFormat;
  std::uint32_t caps = 0;
  std::uint32_t caps2 = 0;
  std::uint32_t caps3 = 0;
  std::uint32_t caps4 = 0;
  std::uint32_t reserved2 = 0;
};

// The extension header (offset 128 of the file).
struct HeaderDx10 {
  std::uint32_t dxgiFormat = 0;
  std::uint32_t resourceDimension = 0;  // 2 = 1D, 3 = 2D, 4 = 3D
  std::uint32_t miscFlag = 0;           // kMiscTextureCube
  std::uint32_t arraySize = 0;
  std::uint32_t miscFlags2 = 0;  // low three bits: alpha mode
};

// The header and, when it announces one, the extension header of a file of
// size bytes: false when the bytes are too short for them or the magic,
// header size or pixel-format size is wrong (the reader's kFail cases).
// *hasDx10 tells whether dx10 was filled; *dataOffset is 128 or 148.
bool readHeaders(const std::uint8_t* data, std::size_t size, Header* header, HeaderDx10* dx10, bool* hasDx10,
                 std::uint32_t* dataOffset);

// createTextureFromMemoryEx with usage default, bind shader resource, no CPU
// access, no misc flags and no sRGB forcing.
Result createTextureFromMemory(platform::d3d11::Device* device, platform::d3d11::DeviceContext* context,
                               const std::uint8_t* data, std::size_t size, platform::d3d11::Resource** texture,
                               platform::d3d11::ShaderResourceView** view, std::size_t maxSize = 0,
                               std::uint32_t* alphaMode = nullptr);

// Validates the image and creates the texture and its view. The outputs are
// cleared first; either of texture and view may be null (not both). On
// success each requested output holds one reference for the caller.
// maxSize 0 means no limit; otherwise mips larger than maxSize in any
// dimension are skipped (when the file has more than one mip).
//   kInvalidArg: no device, no data, or neither output requested;
//   kFail: shorter than the header, wrong magic, header size or
//          pixel-format size;
//   then the results of createFromHeader.
Result createTextureFromMemoryEx(platform::d3d11::Device* device, platform::d3d11::DeviceContext* context,
                                 const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                 std::uint32_t usage, std::uint32_t bindFlags, std::uint32_t cpuAccessFlags,
                                 std::uint32_t miscFlags, bool forceSrgb, platform::d3d11::Resource** texture,
                                 platform::d3d11::ShaderResourceView** view, std::uint32_t* alphaMode);

// The shape checks and the creation from a parsed header (dx10 null when
// the file has no extension header) and its pixelSize bytes of pixel data:
//   kInvalidData: extension array size 0; a 1D texture with the height flag
//                 and a height other than 1; a 3D texture without the
//                 volume flag;
//   kNotSupported: an unknown or unsupported format (24-bit RGB included),
//                 a dimension other than 1D/2D/3D, a cube without all six
//                 faces, a 3D array, more than 15 mips or more mips than the
//                 full chain, a zero width, height or depth, sizes or array
//                 sizes (cube faces counted) above the limits;
//   kOutOfMemory: the subresource records cannot be allocated;
//   then the results of fillSubresources and createResources. When the
//   device refuses a texture of several mips and maxSize was 0, the
//   largest mips are dropped to fit the feature level's limit once.
Result createFromHeader(platform::d3d11::Device* device, const Header& header, const HeaderDx10* dx10,
                        const std::uint8_t* pixels, std::size_t pixelSize, std::size_t maxSize, std::uint32_t usage,
                        std::uint32_t bindFlags, std::uint32_t cpuAccessFlags, std::uint32_t miscFlags,
                        bool forceSrgb, platform::d3d11::Resource** texture,
                        platform::d3d11::ShaderResourceView** view);

// Points records (recordCount of them, at least mipCount x arraySize) at the
// subresources inside pixels. A level is kept when mipCount <= 1, maxSize is
// 0 or all its dimensions are at most maxSize; skipped levels of the first
// slice are counted in *skipMip, and the first kept level gives *keptWidth,
// *keptHeight, *keptDepth.
//   kPointer: no pixels, no records or a null output;
//   kEndOfFile: a subresource reaches past pixelSize;
//   kNotSupported: a record would not fit the device's 32-bit pitches, or
//                  recordCount is too small;
//   kFail: no level kept.
Result fillSubresources(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount,
                        std::uint32_t arraySize, std::uint32_t format, std::size_t maxSize, std::size_t pixelSize,
                        const std::uint8_t* pixels, std::uint32_t* keptWidth, std::uint32_t* keptHeight,
                        std::uint32_t* keptDepth, std::uint32_t* skipMip, platform::d3d11::SubresourceData* records,
                        std::size_t recordCount);

// Creates the texture of the dimension (2 = 1D, 3 = 2D, 4 = 3D) from the
// records and its view (the texture's format, mip 0 up, all its mips and
// slices: TEXTURECUBE or TEXTURECUBEARRAY for a cube, the array forms for
// arrays). kPointer without a device, kFail for another dimension, else the
// device's result. The outputs are written only on success.
Result createResources(platform::d3d11::Device* device, std::uint32_t dimension, std::uint32_t width,
                       std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount, std::uint32_t arraySize,
                       std::uint32_t format, std::uint32_t usage, std::uint32_t bindFlags,
                       std::uint32_t cpuAccessFlags, std::uint32_t miscFlags, bool forceSrgb, bool isCube,
                       const platform::d3d11::SubresourceData* records, platform::d3d11::Resource** texture,
                       platform::d3d11::ShaderResourceView** view);

// The format of a file without the extension header; 0 when unsupported.
std::uint32_t formatFromPixelFormat(const PixelFormat& pixelFormat);
// Bits per pixel of a format (block-compressed: per pixel of a 4 x 4 block);
// 0 for 0 and unknown formats.
std::uint32_t bitsPerPixel(std::uint32_t format);
// Size of one 2D level: its bytes, the bytes of one row (a row of blocks for
// block-compressed formats) and its number of rows. Any output may be null.
void surfaceInfo(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint64_t* byteSize,
                 std::uint64_t* rowBytes, std::uint64_t* rowCount);
// The row bytes of surfaceInfo alone (width 5 in BC1: 16; in B8G8R8A8: 20).
std::uint32_t rowPitch(std::uint32_t width, std::uint32_t format);
// The sRGB twin of a format, or the format itself.
std::uint32_t srgbFormat(std::uint32_t format);
// 0 unknown, 1 straight, 2 premultiplied, 3 opaque, 4 custom.
std::uint32_t alphaMode(const Header& header, const HeaderDx10* dx10);

}  // namespace ovn::dds
