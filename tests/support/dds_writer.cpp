/*
 * Builds DDS files in memory: the makers fill a DdsFile's header fields and pixels, and bytes()
 * then writes them out in file order. The size functions build on each other, from row to level to
 * whole image, and the makers use the total to size the pattern data. Most makers start from
 * makeDds2D and then overwrite header fields or pixels, so their changes must come after that
 * call. Nothing checks the fields against each other when the file is written.
 */
#include "tests/support/dds_writer.h"

#include <algorithm>
#include <cmath>

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// Bytes of a 4 x 4 block, 0 for formats that are not block-compressed.
std::uint32_t blockBytes(std::uint32_t format) {
  // The listed ranges leave gaps on purpose of size: a format in neither range returns 0, which
  // callers take as "count texels, not blocks".
  if ((format >= 70 && format <= 72) || (format >= 79 && format <= 81)) return 8;
  if ((format >= 73 && format <= 78) || (format >= 82 && format <= 84) || (format >= 94 && format <= 99)) return 16;
  return 0;
}

// Bytes of one uncompressed texel. An unlisted format gives 0, so its rows, levels and pixel data
// all come out empty.
std::uint32_t texelBytes(std::uint32_t format) {
  if (format >= 1 && format <= 4) return 16;
  if (format >= 9 && format <= 22) return 8;
  if ((format >= 23 && format <= 47) || (format >= 87 && format <= 93)) return 4;
  if ((format >= 48 && format <= 59) || format == 85 || format == 86 || format == 115) return 2;
  if (format >= 60 && format <= 65) return 1;
  return 0;
}

// Describes the format in the header's own pixel-format block, by channel masks or by a
// four-character code. An unlisted format leaves the block's fields as they were.
void setPixelFormat(DdsFile& file, std::uint32_t format) {
  auto rgb = [&](std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    // The alpha flag goes in only with a non-zero alpha mask, which is what tells format 87 from
    // 88 here: their colour masks are the same.
    file.pixelFormatFlags = 0x40 | (a != 0 ? 0x1u : 0u);
    file.rgbBitCount = bits;
    file.redMask = r;
    file.greenMask = g;
    file.blueMask = b;
    file.alphaMask = a;
  };
  auto luminance = [&](std::uint32_t bits, std::uint32_t r, std::uint32_t a) {
    file.pixelFormatFlags = 0x20000 | (a != 0 ? 0x1u : 0u);
    file.rgbBitCount = bits;
    file.redMask = r;
    file.alphaMask = a;
  };
  auto code = [&](std::uint32_t fourCC) {
    file.pixelFormatFlags = 0x4;
    file.fourCC = fourCC;
  };
  switch (format) {
    case 28: rgb(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u); break;
    case 87: rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u); break;
    case 88: rgb(32, 0xFF0000, 0xFF00, 0xFF, 0); break;
    case 85: rgb(16, 0xF800, 0x7E0, 0x1F, 0); break;
    case 86: rgb(16, 0x7C00, 0x3E0, 0x1F, 0x8000); break;
    case 61: luminance(8, 0xFF, 0); break;
    case 56: luminance(16, 0xFFFF, 0); break;
    // The second byte of the texel is carried in the alpha mask, as a luminance block has only the
    // red mask besides.
    case 49: luminance(16, 0xFF, 0xFF00); break;
    case 65:
      file.pixelFormatFlags = 0x2;
      file.rgbBitCount = 8;
      file.alphaMask = 0xFF;
      break;
    case 71: code(ddsFourCC('D', 'X', 'T', '1')); break;
    case 74: code(ddsFourCC('D', 'X', 'T', '3')); break;
    case 77: code(ddsFourCC('D', 'X', 'T', '5')); break;
    case 80: code(ddsFourCC('B', 'C', '4', 'U')); break;
    case 83: code(ddsFourCC('B', 'C', '5', 'U')); break;
    default: break;
  }
}

void setMips(DdsFile& file, std::uint32_t mips) {
  file.mipMapCount = mips;
  // Counts 0 and 1 both leave the mip flag clear, though the count itself is written as given.
  if (mips > 1) file.flags |= 0x20000;
}

}  // namespace

std::vector<std::uint8_t> DdsFile::bytes() const {
  ByteWriter w;
  // These eight values take 32 bytes; with 44 reserved, 32 of pixel format and 20 of caps the
  // pixels start at 128, or at 148 after the extension. dataOffset() relies on these sizes, so the
  // two must change together.
  w.u32(magic).u32(headerSize).u32(flags).u32(height).u32(width).u32(pitchOrLinearSize).u32(depth).u32(mipMapCount);
  w.fill(11 * 4);
  const bool extended = dx10;
  w.u32(pixelFormatSize)
      .u32(extended ? (pixelFormatFlags | 0x4) : pixelFormatFlags)
      .u32(extended ? ddsFourCC('D', 'X', '1', '0') : fourCC)
      .u32(rgbBitCount)
      .u32(redMask)
      .u32(greenMask)
      .u32(blueMask)
      .u32(alphaMask);
  w.u32(caps).u32(caps2).u32(0).u32(0).u32(0);
  if (extended) w.u32(dxgiFormat).u32(resourceDimension).u32(miscFlag).u32(arraySize).u32(miscFlags2);
  w.raw(pixels.data(), pixels.size());
  return w.bytes();
}

std::uint64_t ddsRowBytes(std::uint32_t width, std::uint32_t format) {
  // A partly covered block counts whole: width 5 in format 71 is 2 blocks of 8 bytes, so 16. The
  // 64-bit constant keeps the rounding from wrapping near the largest width.
  if (const std::uint32_t block = blockBytes(format)) return std::max<std::uint64_t>(1, (width + 3ull) / 4) * block;
  return static_cast<std::uint64_t>(width) * texelBytes(format);
}

std::uint64_t ddsLevelBytes(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  // Rows here are rows of blocks for a compressed format: a 5 x 5 level in format 71 has 2 rows of
  // 16 bytes, 32 in all.
  const std::uint64_t rows = blockBytes(format) ? std::max<std::uint64_t>(1, (height + 3ull) / 4) : height;
  return ddsRowBytes(width, format) * rows;
}

// Sums the mip chain of one slice, then multiplies by the slices. A 4 x 4 image in format 28 with
// 3 mips takes 64 + 16 + 4 = 84 bytes a slice, 504 for six. A flat image must pass depth 1, since
// depth 0 would drop its first level.
std::uint64_t ddsPixelBytes(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mips,
                            std::uint32_t slices, std::uint32_t format) {
  std::uint64_t perSlice = 0;
  std::uint32_t w = width, h = height, d = depth;
  for (std::uint32_t mip = 0; mip < std::max(1u, mips); ++mip) {
    perSlice += ddsLevelBytes(w, h, format) * d;
    // Each side stops at 1 by itself, so a long thin image keeps halving its longer side.
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
    d = std::max(1u, d / 2);
  }
  return perSlice * slices;
}

std::vector<std::uint8_t> ddsPattern(std::uint64_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::uint64_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
  return bytes;
}

DdsFile makeDds2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format) {
  DdsFile file;
  file.width = width;
  file.height = height;
  setMips(file, mips);
  setPixelFormat(file, format);
  file.pixels = ddsPattern(ddsPixelBytes(width, height, 1, mips, 1, format));
  return file;
}

DdsFile makeUiPanelDds(std::uint32_t width, std::uint32_t height) {
  DdsFile file = makeDds2D(width, height, 1, 28);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
      static constexpr std::uint8_t kFill[4] = {24, 34, 62, 48};
      static constexpr std::uint8_t kFrame[4] = {150, 175, 220, 230};
      const std::uint8_t* colour = frame ? kFrame : kFill;
      // Four bytes a texel and no row padding, as format 28 with one level lays them out. The
      // std::size_t operand makes the index arithmetic wider than 32 bits on 64-bit platforms.
      std::copy(colour, colour + 4, file.pixels.begin() + 4 * (std::size_t{y} * width + x));
    }
  }
  return file;
}

DdsFile makeCornerShadeDds(std::uint32_t size) {
  DdsFile file = makeDds2D(size, size, 1, 28);
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double d = std::hypot(static_cast<double>(x), static_cast<double>(y)) / static_cast<double>(size);
      // The fall-off is squared and reaches 0 one side away: halfway along an edge the shade is
      // 0.25, an alpha of 43 against 170 at the corner. The far corner lies beyond that distance
      // and stays clear.
      const double shade = d < 1.0 ? (1.0 - d) * (1.0 - d) : 0.0;
      std::uint8_t* texel = file.pixels.data() + 4 * (std::size_t{y} * size + x);
      texel[0] = texel[1] = texel[2] = 0;
      texel[3] = static_cast<std::uint8_t>(std::lround(170.0 * shade));
    }
  }
  return file;
}

DdsFile makeMapCornerDds(std::uint32_t size, float width, float height) {
  DdsFile file = makeDds2D(size, size, 1, 28);
  // Clears the counting pattern first, as the loop below writes only the top-right part.
  std::fill(file.pixels.begin(), file.pixels.end(), std::uint8_t{0});
  const auto span = [size](float part) {
    const long texels = std::lround(std::clamp(part, 0.0f, 1.0f) * static_cast<float>(size));
    // Even a part of 0 keeps two texels, so something of the picture shows.
    return static_cast<std::uint32_t>(std::max(texels, 2L));
  };
  const std::uint32_t w = span(width);
  const std::uint32_t h = span(height);
  // The frame is a 128th of the side thick (one texel at least), the grid
  // an eighth of the side apart.
  const std::uint32_t line = std::max(1u, size / 128);
  const std::uint32_t step = std::max(2u, size / 8);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = size - w; x < size; ++x) {
      // Counted from the part's own left edge, so the grid starts there wherever the part begins.
      // With size 256 and width 0.5, x runs from 128 to 255 and u from 0 to 127, with grid lines
      // two texels thick every 32.
      const std::uint32_t u = x - (size - w);
      const bool frame = y < line || y + line >= h || u < line || x + line >= size;
      const bool grid = u % step < line || y % step < line;
      static constexpr std::uint8_t kField[4] = {70, 110, 90, 200};
      static constexpr std::uint8_t kGrid[4] = {90, 135, 110, 210};
      static constexpr std::uint8_t kFrame[4] = {200, 230, 210, 240};
      const std::uint8_t* colour = frame ? kFrame : grid ? kGrid : kField;
      std::copy(colour, colour + 4, file.pixels.begin() + 4 * (std::size_t{y} * size + x));
    }
  }
  return file;
}

DdsFile makeDdsCube(std::uint32_t size, std::uint32_t mips, std::uint32_t format) {
  DdsFile file = makeDds2D(size, size, mips, format);
  file.caps |= 0x8;
  file.caps2 = 0xFE00;
  // Replaces the single face's data from makeDds2D; the pattern runs on through all six faces
  // without restarting.
  file.pixels = ddsPattern(ddsPixelBytes(size, size, 1, mips, 6, format));
  return file;
}

DdsFile makeDdsVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mips,
                      std::uint32_t format) {
  DdsFile file = makeDds2D(width, height, mips, format);
  file.flags |= 0x800000;
  file.depth = depth;
  file.caps2 = 0x200000;
  // Sized anew with the depth, which halves with each mip like the other sides.
  file.pixels = ddsPattern(ddsPixelBytes(width, height, depth, mips, 1, format));
  return file;
}

DdsFile makeDdsDx10(std::uint32_t dimension, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                    std::uint32_t mips, std::uint32_t arraySize, std::uint32_t format, bool cube) {
  DdsFile file;
  file.dx10 = true;
  file.resourceDimension = dimension;
  file.dxgiFormat = format;
  file.width = width;
  file.height = dimension == 2 ? 1 : height;
  file.depth = dimension == 4 ? depth : 0;
  if (dimension == 4) file.flags |= 0x800000;
  setMips(file, mips);
  file.arraySize = arraySize;
  file.miscFlag = cube ? 0x4 : 0;
  // The header counts whole cubes while the data counts faces: arraySize 2 with cube set writes 2
  // but holds 12 slices.
  const std::uint32_t slices = arraySize * (cube ? 6 : 1);
  // Uses file.height, not the argument, so a 1D texture gets one row whatever height was passed.
  file.pixels = ddsPattern(ddsPixelBytes(width, file.height, dimension == 4 ? depth : 1, mips, slices, format));
  return file;
}

}  // namespace ovn::test
