#pragma once
// Builds DDS image files as the texture reader reads them: the magic "DDS ",
// the 124-byte header with its pixel-format block, the optional 20-byte
// "DX10" extension header, then the pixel data (for each array slice, each
// mip from the largest down, each level's depth slices in turn). Every field
// is public, so a test can also write a damaged file.
//
// The pixel data of a well-formed file is filled with a counting pattern
// (byte i of the data is (i * 7 + 3) & 0xFF), so a test can compare what a
// device copied with the file's bytes.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct DdsFile {
  std::uint32_t magic = 0x20534444u;
  std::uint32_t headerSize = 124;
  // Caps, height, width and pixel format present (0x1007); 0x20000 (mip
  // count) and 0x800000 (volume) are added by the makers below.
  std::uint32_t flags = 0x1007;
  std::uint32_t height = 0;
  std::uint32_t width = 0;
  std::uint32_t pitchOrLinearSize = 0;
  std::uint32_t depth = 0;
  std::uint32_t mipMapCount = 0;
  std::uint32_t pixelFormatSize = 32;
  std::uint32_t pixelFormatFlags = 0;
  std::uint32_t fourCC = 0;
  std::uint32_t rgbBitCount = 0;
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
  std::uint32_t alphaMask = 0;
  std::uint32_t caps = 0x1000;
  std::uint32_t caps2 = 0;

  // The extension header, written when dx10 is set (the four-character
  // code is then "DX10" with the four-character flag).
  bool dx10 = false;
  std::uint32_t dxgiFormat = 0;
  std::uint32_t resourceDimension = 3;  // 2 = 1D, 3 = 2D, 4 = 3D
  std::uint32_t miscFlag = 0;           // 0x4: cube
  std::uint32_t arraySize = 1;
  std::uint32_t miscFlags2 = 0;

  std::vector<std::uint8_t> pixels;

  // The whole file.
  std::vector<std::uint8_t> bytes() const;
  // Offset of the pixel data in bytes(): 148 with the extension, else 128.
  std::uint32_t dataOffset() const { return dx10 ? 148u : 128u; }
};

constexpr std::uint32_t ddsFourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

// Bytes of one row (of 4 x 4 blocks for the block-compressed formats) and of
// one depth slice of a w x h level, for the formats the makers know: BC1-BC7
// (70-84, 94-99), 8, 16, 32, 64 and 128-bit uncompressed formats. 0 for
// others.
std::uint64_t ddsRowBytes(std::uint32_t width, std::uint32_t format);
std::uint64_t ddsLevelBytes(std::uint32_t width, std::uint32_t height, std::uint32_t format);
// Bytes of the whole pixel data of mips levels of each of slices slices of a
// width x height x depth image.
std::uint64_t ddsPixelBytes(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mips,
                            std::uint32_t slices, std::uint32_t format);
// The counting pattern of count bytes.
std::vector<std::uint8_t> ddsPattern(std::uint64_t count);

// A 2D texture without the extension header, in a format that has a plain
// pixel-format block (28, 49, 56, 61, 65, 71, 74, 77, 80, 83, 85, 86, 87, 88;
// others get an all-zero block), with the full pixel data of mips levels
// (mips 0 is written as the header's mip count and read as one level).
DdsFile makeDds2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format);
// A UI panel of our own in format 28 (RGBA8, one level): a faint dark
// blue fill inside a light frame one texel wide, so that the layouts that
// stretch it show framed boxes their texts stand out on.
DdsFile makeUiPanelDds(std::uint32_t width, std::uint32_t height);
// A screen corner's shade in format 28 (RGBA8, one level, size x size):
// black, most opaque at texel (0, 0) and clear a texture's side away from
// it, so that four mirrored copies darken a screen's corners.
DdsFile makeCornerShadeDds(std::uint32_t size);
// A map picture in format 28 (RGBA8, one level, size x size): clear but
// for its top-right part, width x height of its side (0 to 1), a muted
// field inside a light frame (a 128th of the side thick, one texel at
// least) with a faint grid of eight squares to the side.
DdsFile makeMapCornerDds(std::uint32_t size, float width, float height);
// The same as a cube map without the extension header (caps2 0xFE00, six
// faces of data).
DdsFile makeDdsCube(std::uint32_t size, std::uint32_t mips, std::uint32_t format);
// A volume without the extension header (header flag 0x800000).
DdsFile makeDdsVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mips,
                      std::uint32_t format);
// A file with the extension header: dimension 2 (1D, height 1), 3 (2D; cube
// with the cube flag, arraySize cubes) or 4 (3D), with the full data.
DdsFile makeDdsDx10(std::uint32_t dimension, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                    std::uint32_t mips, std::uint32_t arraySize, std::uint32_t format, bool cube = false);

}  // namespace ovn::test
