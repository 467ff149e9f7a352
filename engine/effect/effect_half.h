#pragma once
// Half floats of four lanes at once, bit for bit what math::floatToHalf
// gives each lane: the colours and texture coordinates of effect vertices.

#include <emmintrin.h>

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn::effect {

// floatToHalf of four lanes, each in the low 16 bits of its 32-bit lane
// (the high 16 bits 0).
[[gnu::always_inline]] inline __m128i halfBits(__m128 x) {
  const __m128i bits = _mm_castps_si128(x);
  const __m128i e = _mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF));
  const __m128i big = _mm_cmpgt_epi32(e, _mm_set1_epi32(143));
  const __m128i clamped = _mm_or_si128(_mm_andnot_si128(big, e), _mm_and_si128(big, _mm_set1_epi32(143)));
  const __m128i exponent = _mm_and_si128(_mm_sub_epi32(clamped, _mm_set1_epi32(112)), _mm_set1_epi32(0x1F));
  __m128i half = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(bits, 16), _mm_set1_epi32(0x8000)),
                              _mm_or_si128(_mm_slli_epi32(exponent, 10),
                                           _mm_and_si128(_mm_srli_epi32(bits, 13), _mm_set1_epi32(0x3FF))));
  return _mm_and_si128(half, _mm_cmpgt_epi32(e, _mm_set1_epi32(111)));
}

// halfBits sign-extended from 16 bits, so that two of them pack exactly.
[[gnu::always_inline]] inline __m128i halfLanes(__m128 x) {
  return _mm_srai_epi32(_mm_slli_epi32(halfBits(x), 16), 16);
}

// The four half floats of v (x, y, z, w) as one 64-bit word, x lowest.
[[gnu::always_inline]] inline std::uint64_t halfWord(const math::Vector4& v) {
  const __m128i packed = _mm_packs_epi32(halfLanes(math::detail::load(v)), _mm_setzero_si128());
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(packed));
}

}  // namespace ovn::effect
