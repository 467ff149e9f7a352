#include "platform/movie/ycbcr_row.h"

#include <emmintrin.h>

#include <cstddef>

namespace platform::movie {

namespace {

std::uint8_t clampByte(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

void convertPixel(int luma, int cb, int cr, std::uint8_t* out) {
  const int y = (luma - 16) * 298;
  const int u = cb - 128;
  const int v = cr - 128;
  out[0] = clampByte((y + 516 * u + 128) >> 8);
  out[1] = clampByte((y - 100 * u - 208 * v + 128) >> 8);
  out[2] = clampByte((y + 409 * v + 128) >> 8);
  out[3] = 0xFF;
}

// Weights for _mm_madd_epi16 over pairs (a, b): a * first + b * second.
inline __m128i pairWeights(short first, short second) {
  return _mm_set_epi16(second, first, second, first, second, first, second, first);
}

// (madd(pairs, weights) + add) >> 8 for four pixels. Every term and weight
// fits 16 bits and every sum 32, so this is the scalar rule before its
// clamp, which the byte pack does.
inline __m128i channel4(__m128i pairs, __m128i weights, __m128i add) {
  return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), add), 8);
}

struct Channels {
  __m128i blue, green, red;  // eight 16-bit values each
};

// Eight pixels from their 16-bit Y', Cb and Cr.
inline Channels convert8(__m128i y, __m128i u, __m128i v) {
  const __m128i round = _mm_set1_epi32(128);
  const __m128i blueWeights = pairWeights(298, 516);
  const __m128i redWeights = pairWeights(298, 409);
  const __m128i greenWeights = pairWeights(298, -100);
  // Cr paired with 1, whose weight is the rounding.
  const __m128i greenCrWeights = pairWeights(-208, 128);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i yuLo = _mm_unpacklo_epi16(y, u);
  const __m128i yuHi = _mm_unpackhi_epi16(y, u);
  const __m128i yvLo = _mm_unpacklo_epi16(y, v);
  const __m128i yvHi = _mm_unpackhi_epi16(y, v);
  const __m128i crLo = _mm_madd_epi16(_mm_unpacklo_epi16(v, one), greenCrWeights);
  const __m128i crHi = _mm_madd_epi16(_mm_unpackhi_epi16(v, one), greenCrWeights);
  Channels c;
  c.blue = _mm_packs_epi32(channel4(yuLo, blueWeights, round), channel4(yuHi, blueWeights, round));
  c.red = _mm_packs_epi32(channel4(yvLo, redWeights, round), channel4(yvHi, redWeights, round));
  c.green = _mm_packs_epi32(channel4(yuLo, greenWeights, crLo), channel4(yuHi, greenWeights, crHi));
  return c;
}

// Sixteen pixels of blue, green and red bytes written as 64 bytes.
inline void store16(__m128i blue, __m128i green, __m128i red, std::uint8_t* out) {
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i bgLo = _mm_unpacklo_epi8(blue, green);
  const __m128i bgHi = _mm_unpackhi_epi8(blue, green);
  const __m128i raLo = _mm_unpacklo_epi8(red, alpha);
  const __m128i raHi = _mm_unpackhi_epi8(red, alpha);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bgLo, raLo));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bgLo, raLo));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(bgHi, raHi));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(bgHi, raHi));
}

}  // namespace

void ycbcrRowToBgra(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint32_t picX,
                    std::uint32_t width, int xShift, std::uint8_t* out) {
  std::uint32_t x = 0;
  // Half-width chroma starts its pairs at an even luma column.
  if (xShift && (picX & 1) && x < width) {
    convertPixel(luma[picX], cb[picX >> 1], cr[picX >> 1], out);
    ++x;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i lumaBias = _mm_set1_epi16(16);
  const __m128i chromaBias = _mm_set1_epi16(128);
  for (; x + 16 <= width; x += 16) {
    const std::uint32_t px = picX + x;
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + px));
    __m128i u, v;
    if (xShift) {
      // Eight chroma samples, each doubled over its two columns.
      u = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + (px >> 1)));
      v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + (px >> 1)));
      u = _mm_unpacklo_epi8(u, u);
      v = _mm_unpacklo_epi8(v, v);
    } else {
      u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + px));
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + px));
    }
    const Channels lo = convert8(_mm_sub_epi16(_mm_unpacklo_epi8(l, zero), lumaBias),
                                 _mm_sub_epi16(_mm_unpacklo_epi8(u, zero), chromaBias),
                                 _mm_sub_epi16(_mm_unpacklo_epi8(v, zero), chromaBias));
    const Channels hi = convert8(_mm_sub_epi16(_mm_unpackhi_epi8(l, zero), lumaBias),
                                 _mm_sub_epi16(_mm_unpackhi_epi8(u, zero), chromaBias),
                                 _mm_sub_epi16(_mm_unpackhi_epi8(v, zero), chromaBias));
    store16(_mm_packus_epi16(lo.blue, hi.blue), _mm_packus_epi16(lo.green, hi.green),
            _mm_packus_epi16(lo.red, hi.red), out + static_cast<std::size_t>(x) * 4);
  }
  for (; x < width; ++x) {
    const std::uint32_t px = picX + x;
    convertPixel(luma[px], cb[px >> xShift], cr[px >> xShift], out + static_cast<std::size_t>(x) * 4);
  }
}

}  // namespace platform::movie
