#pragma once
// Key decoders of compressed motions: constants and keys of rotations,
// translations, scales and user channels in their storage formats, the
// packed-float number format, and the key selection inside a block.
//
// Every decoder writes through a channel list (u16 slot numbers): the value
// of channel i goes to slot list[i]. Joint outputs point at the rotation,
// translation or scale member of the first JointTransform of a pose, so slot
// s is written at out[3 * s]; translations and scales are written with
// w = 1. Channel outputs are float arrays indexed by slot. Only `count`
// channels are decoded (the padding entries of a list are skipped).
//
// With `only` set to a channel index, a decoder produces just that channel
// (walking the channels before it for their key positions) and writes it to
// out[0] instead of its listed slot; the list is then not read.
//
// Bit-packed data (key bitmaps, Quat48 values, packed floats) is a big-endian
// bit stream: bit 0 is the most significant bit of the first byte. A packed
// field is read from exactly the bytes it covers. Bitmap runs are read in
// 17-byte windows from the run's first byte: inside a motion the block's
// second section header (32 bytes) always follows the bitmaps; callers that
// pass their own bitmaps leave 16 readable bytes after them.
//
// The decoders trust their inputs: motions are checked once when they are
// loaded (CompressedMotion::validate). No state, no allocation; any number
// of threads may decode the same data.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace jux::animation {

inline constexpr std::uint32_t kAllChannels = 0xFFFFFFFFu;

// A 128-bit word of a bitmap run: hi holds bits 0 to 63 of the run (bit 0 is
// the most significant bit of hi), lo bits 64 to 127.
struct BitMask128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};
// The first n (0 to 128) bit positions set.
BitMask128 bitMask128(std::uint32_t n);
// The run of up to 128 bits at bit position bitPos of the bitmaps.
BitMask128 extractRun(const std::uint8_t* bitmaps, std::uint64_t bitPos);

// Key selection of one keyed channel at frame b + fraction of a block with a
// interior frames, from its bitmap run (masked to a bits): the previous key
// is the first key (before == 0) or inner key before - 1; the next key is the
// last key (before == keyCount) or inner key before; t interpolates them.
struct KeySelection {
  std::uint32_t keyCount = 0;  // set bits of the run
  std::uint32_t before = 0;    // set bits among the first b bits
  float t = 0.0f;
};
KeySelection selectKeys(const BitMask128& run, const BitMask128& maskB, std::uint32_t a, std::uint32_t b, float fraction);

// --- Packed floats -------------------------------------------------------------

// One component's format from a descriptor word: component 0 in bits 31-22,
// 1 in bits 21-12, 2 in bits 11-2 (sign bit, 4 exponent bits, 5 mantissa
// bits each); bits 1-0 name a rotation's omitted component.
struct PackedFormat {
  std::uint32_t sign = 0;
  std::uint32_t exponentBits = 0;
  std::uint32_t mantissaBits = 0;
  std::uint32_t width() const { return sign + exponentBits + mantissaBits; }
  // The floating form is defined for up to 8 exponent and 23 mantissa bits.
  bool defined() const { return exponentBits == 0 || (exponentBits <= 8 && mantissaBits <= 23); }
};
PackedFormat packedFormat(std::uint32_t descriptor, int component);
inline std::uint32_t omittedComponent(std::uint32_t descriptor) { return descriptor & 3u; }
// Sum of the widths of components 0 to n - 1 (3 for vectors and rotations,
// 1 for user channels).
std::uint32_t packedWidth(std::uint32_t descriptor, int components);

// width bits (0 to 32) at bit position bitPos, most significant first.
std::uint32_t readBits(const std::uint8_t* data, std::uint64_t bitPos, std::uint32_t width);
// One packed component from its field bits: fixed point without exponent
// bits (an optional sign makes it two's complement, scaled by 1 / (2^m - 1)),
// otherwise an f32 with a biased exponent and the mantissa's top bits. An
// undefined format decodes to 0.
float decodePackedComponent(std::uint32_t field, const PackedFormat& format);

// A quaternion from three stored components and the omitted slot k, which
// gets sqrt(1 - c0^2 - c1^2 - c2^2) from a refined estimate; the radicand is
// kept at or above the smallest normal float (clampToOne also caps it at 1).
ovn::math::Vector4 rebuildQuaternion(float c0, float c1, float c2, std::uint32_t k, bool clampToOne);
// The 48-bit smallest-three value at p (6 bytes, big-endian).
ovn::math::Vector4 decodeQuat48(const std::uint8_t* p);

// The approximate spherical interpolation of keyed rotations along the
// shorter arc (not renormalised).
ovn::math::Vector4 interpolateQuaternion(const ovn::math::Vector4& p, const ovn::math::Vector4& n, float t);

// --- Translations, scales and user channels --------------------------------------

void decodeConstRawVectors(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list,
                           ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeConstRawChannels(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list, float* out,
                            std::uint32_t only = kAllChannels);
void decodeConstPackedVectors(std::uint32_t count, const std::uint8_t* packed, const std::uint16_t* list,
                              std::uint32_t descriptor, ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeConstPackedChannels(std::uint32_t count, const std::uint8_t* packed, const std::uint16_t* list,
                               std::uint32_t descriptor, float* out, std::uint32_t only = kAllChannels);

// Keyed decoders: channel i's run starts at bit firstBit + i * a of the
// bitmaps; maskA and maskB are bitMask128(a) and bitMask128(b). Packed ones
// take one descriptor word per channel (little-endian u32s).
void decodeKeyedRawVectors(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                           const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                           std::uint32_t firstBit, const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a,
                           std::uint32_t b, float fraction, ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeKeyedRawChannels(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                            const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                            std::uint32_t firstBit, const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a,
                            std::uint32_t b, float fraction, float* out, std::uint32_t only = kAllChannels);
void decodeKeyedPackedVectors(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors,
                              const std::uint8_t* firstKeys, const std::uint8_t* innerKeys,
                              const std::uint8_t* lastKeys, const std::uint8_t* bitmaps, std::uint32_t firstBit,
                              const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                              float fraction, ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeKeyedPackedChannels(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors,
                               const std::uint8_t* firstKeys, const std::uint8_t* innerKeys,
                               const std::uint8_t* lastKeys, const std::uint8_t* bitmaps, std::uint32_t firstBit,
                               const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                               float fraction, float* out, std::uint32_t only = kAllChannels);

// --- Rotations ---------------------------------------------------------------------

// Constant rotations are written as rebuilt (or copied), not normalised.
void decodeConstQuat48(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list,
                       ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeConstRawQuats(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list,
                         ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeConstPackedQuats(std::uint32_t count, const std::uint8_t* packed, const std::uint16_t* list,
                            std::uint32_t descriptor, ovn::math::Vector4* out, std::uint32_t only = kAllChannels);

// Keyed Quat48 rotations read their runs from bit 0 of the bitmaps.
void decodeKeyedQuat48(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                       const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                       const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                       float fraction, ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeKeyedRawQuats(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                         const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                         std::uint32_t firstBit, const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a,
                         std::uint32_t b, float fraction, ovn::math::Vector4* out, std::uint32_t only = kAllChannels);
void decodeKeyedPackedQuats(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors,
                            const std::uint8_t* firstKeys, const std::uint8_t* innerKeys, const std::uint8_t* lastKeys,
                            const std::uint8_t* bitmaps, std::uint32_t firstBit, const BitMask128& maskA,
                            const BitMask128& maskB, std::uint32_t a, std::uint32_t b, float fraction,
                            ovn::math::Vector4* out, std::uint32_t only = kAllChannels);

}  // namespace jux::animation
