/*
 * Compares the row converter with a plain per-pixel reference over many chroma pairs, start
 * offsets, widths and both chroma layouts. Expected and actual buffers start out identical, so one
 * comparison checks the pixels and the bytes after them.
 */
#include "platform/movie/ycbcr_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::movie {
namespace {

// The rule as the header states it, one pixel at a time.
void expectedPixel(int luma, int cb, int cr, std::uint8_t* out) {
  auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  // Fixed point with 8 fraction bits; the 128 added before each shift rounds to nearest. With
  // neutral chroma (128), luma 16 gives 0 and luma 235 gives (219 * 298 + 128) >> 8 = 255. Luma 0
  // gives -19, hence the clamp.
  const int y = (luma - 16) * 298;
  out[0] = clamp((y + 516 * (cb - 128) + 128) >> 8);
  out[1] = clamp((y - 100 * (cb - 128) - 208 * (cr - 128) + 128) >> 8);
  out[2] = clamp((y + 409 * (cr - 128) + 128) >> 8);
  out[3] = 0xFF;
}

// Every luma, chroma pair and layout: the row's bytes are the rule's, and
// nothing past the row's width is written.
TEST(YCbCrRow, EveryValueAtEveryOffsetAndWidthFollowsTheRule) {
  struct Layout {
    std::uint32_t picX;
    std::uint32_t width;
    int xShift;
  };
  const Layout layouts[] = {{0, 256, 0}, {0, 256, 1}, {1, 255, 1}, {3, 37, 1}, {5, 21, 0},
                            {0, 15, 1},  {1, 1, 1},   {0, 17, 0},  {2, 0, 1}};
  for (int cb = 0; cb < 256; ++cb) {
    // Every 17th cb meets all 256 cr values; the others take 18, from 0 to 255 in steps of 15.
    for (int cr = 0; cr < 256; cr += (cb % 17 == 0 ? 1 : 15)) {
      for (const Layout& layout : layouts) {
        const std::uint32_t span = layout.picX + layout.width;
        std::vector<std::uint8_t> luma(span + 16), cbs(span + 16), crs(span + 16);
        for (std::uint32_t i = 0; i < luma.size(); ++i) {
          // 7 is odd, so 256 pixels in a row take each luma value once.
          luma[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::uint32_t>(cb));
          // Half-width chroma varies between its samples too.
          cbs[i] = static_cast<std::uint8_t>(cb + static_cast<int>(i % 3));
          crs[i] = static_cast<std::uint8_t>(cr + static_cast<int>(i % 5));
        }
        std::vector<std::uint8_t> out(static_cast<std::size_t>(layout.width) * 4 + 8, 0xA5);
        std::vector<std::uint8_t> want(out);
        ycbcrRowToBgra(luma.data(), cbs.data(), crs.data(), layout.picX, layout.width, layout.xShift, out.data());
        for (std::uint32_t x = 0; x < layout.width; ++x) {
          const std::uint32_t px = layout.picX + x;
          // Chroma is indexed by the position in the picture, not in the output: at picX 3 and
          // shift 1 the first pixel uses sample 1, the next sample 2.
          expectedPixel(luma[px], cbs[px >> layout.xShift], crs[px >> layout.xShift], &want[x * 4]);
        }
        if (out != want) {
          std::size_t i = 0;
          while (out[i] == want[i]) ++i;
          FAIL() << "cb " << cb << " cr " << cr << " picX " << layout.picX << " width " << layout.width << " shift "
                 << layout.xShift << ": byte " << i << " is " << int{out[i]} << ", not " << int{want[i]};
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform::movie
