#pragma once
// The movie frames' colour conversion: one row of Y'CbCr planes (studio
// range, BT.601) into 32-bit pixels (blue, green, red, then 0xFF).
//
// Pixel x of the row reads luma[picX + x] and the chroma samples
// cb[(picX + x) >> xShift] and cr[(picX + x) >> xShift] (xShift 1 for
// chroma at half the width, 0 for full width). With Y' = luma - 16,
// Cb = cb - 128 and Cr = cr - 128, each channel is the integer rule
//   blue  = (298 Y' + 516 Cb + 128) >> 8
//   green = (298 Y' - 100 Cb - 208 Cr + 128) >> 8
//   red   = (298 Y' + 409 Cr + 128) >> 8
// clamped to 0..255; every width and offset gives the same bytes.

#include <cstdint>

namespace platform::movie {

void ycbcrRowToBgra(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint32_t picX,
                    std::uint32_t width, int xShift, std::uint8_t* out);

}  // namespace platform::movie
