/*
 * Describes each pixel format by its number in a table built at compile time, and derives sizes,
 * compatibility and texel conversion from it. Lookups go through info, which gives null for 0 and
 * for numbers past the table, so the callers turn an unknown format into 0 or false. To clear a
 * texture, encodeColor or encodeDepthStencil packs the channels of one texel into a pattern of
 * value and mask bits, and fill spreads that pattern over the texels. decodeColor goes the other
 * way, from packed bits to four floats. The table is constant and is the one thing the functions
 * share, so they need no lock.
 */
#include "platform/d3d11/format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/d3d11/format_codec.h"

namespace platform::d3d11 {
namespace {

enum FormatFlag : std::uint8_t {
  kTypeless = 1,
  kDepth = 2,
  kSrgb = 4,
  kBlock = 8,
  kVideo = 16,
  kNoCodec = 32,  // no channel layout the clears can write
};

// One channel of a texel, from the lowest bit up.
enum Component : std::uint8_t { kR, kG, kB, kA, kX, kD, kS };
// kRaw marks bits without a numeric meaning, as in typeless formats and padding: encoding takes
// the raw integer and ignores the float, and decoding gives 0.
enum Kind : std::uint8_t { kUnorm, kSnorm, kUint, kSint, kFloat, kSrgbUnorm, kRaw };

struct Channel {
  std::uint8_t component = kX;
  std::uint8_t bits = 0;
  std::uint8_t kind = kRaw;
};

// Channels are stored from the lowest bit up and their offsets are not stored; users add up the
// widths as they walk the list. Padding therefore has to be listed wherever a later channel
// follows it.
struct FormatInfo {
  std::uint8_t bits = 0;      // bits per pixel
  std::uint8_t family = 0;    // the typeless format of its family, or itself
  std::uint8_t flags = 0;
  std::uint8_t channelCount = 0;
  Channel channels[4];
};

// The one kind applies to all channels except padding, which becomes kRaw. Formats that mix kinds
// are patched after the call in buildTable. The table is evaluated at compile time, so a layout
// with a fifth channel would not compile.
constexpr FormatInfo make(std::uint8_t bits, std::uint8_t family, std::uint8_t flags, std::uint8_t kind,
                          std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> layout) {
  FormatInfo f;
  f.bits = bits;
  f.family = family;
  f.flags = flags;
  for (const auto& [component, width] : layout) {
    Channel& c = f.channels[f.channelCount++];
    c.component = component;
    c.bits = width;
    c.kind = component == kX ? static_cast<std::uint8_t>(kRaw) : kind;
  }
  return f;
}

// Four equal channels RGBA of `width` bits.
constexpr FormatInfo rgba(std::uint8_t width, std::uint8_t family, std::uint8_t flags, std::uint8_t kind) {
  return make(static_cast<std::uint8_t>(width * 4), family, flags, kind, {{kR, width}, {kG, width}, {kB, width}, {kA, width}});
}
constexpr FormatInfo rgb(std::uint8_t width, std::uint8_t family, std::uint8_t flags, std::uint8_t kind) {
  return make(static_cast<std::uint8_t>(width * 3), family, flags, kind, {{kR, width}, {kG, width}, {kB, width}});
}
constexpr FormatInfo rg(std::uint8_t width, std::uint8_t family, std::uint8_t flags, std::uint8_t kind) {
  return make(static_cast<std::uint8_t>(width * 2), family, flags, kind, {{kR, width}, {kG, width}});
}
constexpr FormatInfo r(std::uint8_t width, std::uint8_t family, std::uint8_t flags, std::uint8_t kind) {
  return make(width, family, flags, kind, {{kR, width}});
}
// For formats whose texels are not split into channels here. Size and family queries still work,
// while kNoCodec makes encodeColor and decodeColor return false.
constexpr FormatInfo opaque(std::uint8_t bits, std::uint8_t family, std::uint8_t flags) {
  FormatInfo f;
  f.bits = bits;
  f.family = family;
  f.flags = static_cast<std::uint8_t>(flags | kNoCodec);
  return f;
}

// One more than the highest format number, 115, so a format number is its own index. Entry 0 stays
// empty and info refuses it.
constexpr std::uint32_t kTableSize = 116;

struct FormatTable {
  FormatInfo entries[kTableSize];
};

constexpr FormatTable buildTable() {
  FormatTable t;
  FormatInfo* f = t.entries;
  f[1] = rgba(32, 1, kTypeless, kRaw);
  f[2] = rgba(32, 1, 0, kFloat);
  f[3] = rgba(32, 1, 0, kUint);
  f[4] = rgba(32, 1, 0, kSint);
  f[5] = rgb(32, 5, kTypeless, kRaw);
  f[6] = rgb(32, 5, 0, kFloat);
  f[7] = rgb(32, 5, 0, kUint);
  f[8] = rgb(32, 5, 0, kSint);
  f[9] = rgba(16, 9, kTypeless, kRaw);
  f[10] = rgba(16, 9, 0, kFloat);
  f[11] = rgba(16, 9, 0, kUnorm);
  f[12] = rgba(16, 9, 0, kUint);
  f[13] = rgba(16, 9, 0, kSnorm);
  f[14] = rgba(16, 9, 0, kSint);
  f[15] = rg(32, 15, kTypeless, kRaw);
  f[16] = rg(32, 15, 0, kFloat);
  f[17] = rg(32, 15, 0, kUint);
  f[18] = rg(32, 15, 0, kSint);
  f[19] = make(64, 19, kTypeless, kRaw, {{kR, 32}, {kG, 8}, {kX, 24}});
  f[20] = make(64, 19, kDepth, kFloat, {{kD, 32}, {kS, 8}, {kX, 24}});
  // make gave the stencil channel the depth channel's float kind; stencil is an integer, so its
  // kind is replaced here. Entry 45 needs the same.
  f[20].channels[1].kind = kUint;
  f[21] = make(64, 19, 0, kFloat, {{kR, 32}, {kX, 32}});
  // The leading padding matters: it moves kG to bit 32, where entry 20 keeps its stencil, so this
  // format reads the stencil bits of the same texel.
  f[22] = make(64, 19, 0, kUint, {{kX, 32}, {kG, 8}, {kX, 24}});
  f[23] = make(32, 23, kTypeless, kRaw, {{kR, 10}, {kG, 10}, {kB, 10}, {kA, 2}});
  f[24] = make(32, 23, 0, kUnorm, {{kR, 10}, {kG, 10}, {kB, 10}, {kA, 2}});
  f[25] = make(32, 23, 0, kUint, {{kR, 10}, {kG, 10}, {kB, 10}, {kA, 2}});
  f[26] = make(32, 26, 0, kFloat, {{kR, 11}, {kG, 11}, {kB, 10}});
  f[27] = rgba(8, 27, kTypeless, kRaw);
  f[28] = rgba(8, 27, 0, kUnorm);
  f[29] = rgba(8, 27, kSrgb, kSrgbUnorm);
  // Alpha is stored linearly in sRGB formats, so it must not go through the sRGB curve.
  f[29].channels[3].kind = kUnorm;
  f[30] = rgba(8, 27, 0, kUint);
  f[31] = rgba(8, 27, 0, kSnorm);
  f[32] = rgba(8, 27, 0, kSint);
  f[33] = rg(16, 33, kTypeless, kRaw);
  f[34] = rg(16, 33, 0, kFloat);
  f[35] = rg(16, 33, 0, kUnorm);
  f[36] = rg(16, 33, 0, kUint);
  f[37] = rg(16, 33, 0, kSnorm);
  f[38] = rg(16, 33, 0, kSint);
  f[39] = r(32, 39, kTypeless, kRaw);
  f[40] = make(32, 39, kDepth, kFloat, {{kD, 32}});
  f[41] = r(32, 39, 0, kFloat);
  f[42] = r(32, 39, 0, kUint);
  f[43] = r(32, 39, 0, kSint);
  f[44] = make(32, 44, kTypeless, kRaw, {{kR, 24}, {kG, 8}});
  f[45] = make(32, 44, kDepth, kUnorm, {{kD, 24}, {kS, 8}});
  f[45].channels[1].kind = kUint;
  f[46] = make(32, 44, 0, kUnorm, {{kR, 24}, {kX, 8}});
  f[47] = make(32, 44, 0, kUint, {{kX, 24}, {kG, 8}});
  f[48] = rg(8, 48, kTypeless, kRaw);
  f[49] = rg(8, 48, 0, kUnorm);
  f[50] = rg(8, 48, 0, kUint);
  f[51] = rg(8, 48, 0, kSnorm);
  f[52] = rg(8, 48, 0, kSint);
  f[53] = r(16, 53, kTypeless, kRaw);
  f[54] = r(16, 53, 0, kFloat);
  f[55] = make(16, 53, kDepth, kUnorm, {{kD, 16}});
  f[56] = r(16, 53, 0, kUnorm);
  f[57] = r(16, 53, 0, kUint);
  f[58] = r(16, 53, 0, kSnorm);
  f[59] = r(16, 53, 0, kSint);
  f[60] = r(8, 60, kTypeless, kRaw);
  f[61] = r(8, 60, 0, kUnorm);
  f[62] = r(8, 60, 0, kUint);
  f[63] = r(8, 60, 0, kSnorm);
  f[64] = r(8, 60, 0, kSint);
  f[65] = make(8, 65, 0, kUnorm, {{kA, 8}});
  f[66] = opaque(1, 66, 0);
  f[67] = opaque(32, 67, 0);
  f[68] = opaque(16, 68, 0);
  f[69] = opaque(16, 69, 0);
  // In these loops the first number of each group is the typeless format and also the family of
  // the whole group.
  for (std::uint8_t i = 70; i <= 72; ++i) f[i] = opaque(4, 70, static_cast<std::uint8_t>(kBlock | (i == 70 ? kTypeless : 0)));
  for (std::uint8_t i = 73; i <= 75; ++i) f[i] = opaque(8, 73, static_cast<std::uint8_t>(kBlock | (i == 73 ? kTypeless : 0)));
  for (std::uint8_t i = 76; i <= 78; ++i) f[i] = opaque(8, 76, static_cast<std::uint8_t>(kBlock | (i == 76 ? kTypeless : 0)));
  for (std::uint8_t i = 79; i <= 81; ++i) f[i] = opaque(4, 79, static_cast<std::uint8_t>(kBlock | (i == 79 ? kTypeless : 0)));
  for (std::uint8_t i = 82; i <= 84; ++i) f[i] = opaque(8, 82, static_cast<std::uint8_t>(kBlock | (i == 82 ? kTypeless : 0)));
  // These additions must follow the loops, which assign whole entries and would wipe out a flag
  // set earlier.
  f[72].flags |= kSrgb;
  f[75].flags |= kSrgb;
  f[78].flags |= kSrgb;
  f[85] = make(16, 85, 0, kUnorm, {{kB, 5}, {kG, 6}, {kR, 5}});
  f[86] = make(16, 86, 0, kUnorm, {{kB, 5}, {kG, 5}, {kR, 5}, {kA, 1}});
  // The family here is a higher number, 90, and not the first of a run. Entries 87, 90 and 91 can
  // thus be copied to one another, while 88 belongs with 92 and 93.
  f[87] = make(32, 90, 0, kUnorm, {{kB, 8}, {kG, 8}, {kR, 8}, {kA, 8}});
  f[88] = make(32, 92, 0, kUnorm, {{kB, 8}, {kG, 8}, {kR, 8}, {kX, 8}});
  f[89] = opaque(32, 89, 0);
  f[90] = make(32, 90, kTypeless, kRaw, {{kB, 8}, {kG, 8}, {kR, 8}, {kA, 8}});
  f[91] = make(32, 90, kSrgb, kSrgbUnorm, {{kB, 8}, {kG, 8}, {kR, 8}, {kA, 8}});
  f[91].channels[3].kind = kUnorm;
  f[92] = make(32, 92, kTypeless, kRaw, {{kB, 8}, {kG, 8}, {kR, 8}, {kX, 8}});
  f[93] = make(32, 92, kSrgb, kSrgbUnorm, {{kB, 8}, {kG, 8}, {kR, 8}, {kX, 8}});
  for (std::uint8_t i = 94; i <= 96; ++i) f[i] = opaque(8, 94, static_cast<std::uint8_t>(kBlock | (i == 94 ? kTypeless : 0)));
  for (std::uint8_t i = 97; i <= 99; ++i) f[i] = opaque(8, 97, static_cast<std::uint8_t>(kBlock | (i == 97 ? kTypeless : 0)));
  f[99].flags |= kSrgb;
  // Video formats: sizes only (the texture reader's table), never resources.
  const std::uint8_t videoBits[15] = {32, 32, 64, 12, 24, 24, 12, 32, 64, 64, 12, 8, 8, 8, 16};
  for (std::uint8_t i = 100; i <= 114; ++i) f[i] = opaque(videoBits[i - 100], i, kVideo);
  f[115] = make(16, 115, 0, kUnorm, {{kB, 4}, {kG, 4}, {kR, 4}, {kA, 4}});
  return t;
}

constexpr FormatTable kFormats = buildTable();

const FormatInfo* info(std::uint32_t format) {
  if (format == 0 || format >= kTableSize) return nullptr;
  return &kFormats.entries[format];
}

bool has(std::uint32_t format, std::uint8_t flag) {
  const FormatInfo* f = info(format);
  return f != nullptr && (f->flags & flag) != 0;
}

// --- Value conversion ------------------------------------------------------

using codec::halfFromFloat;

// Unsigned small floats of the 11/11/10 format: 5 exponent bits, no sign.
std::uint32_t smallFloat(float value, std::uint32_t mantissaBits) {
  // An exponent of all ones with a nonzero mantissa is NaN; the same exponent with a zero
  // mantissa, used below, is infinity.
  if (std::isnan(value)) return (0x1Fu << mantissaBits) | 1u;
  if (value <= 0.0f) return 0;
  const std::uint32_t half = halfFromFloat(value);  // 5-bit exponent, 10-bit mantissa
  if ((half & 0x7C00u) == 0x7C00u) return 0x1Fu << mantissaBits;
  // The low mantissa bits are cut off, not rounded. For 1.0 the half is 0x3C00; with 6 mantissa
  // bits the shift is 4 and the result 0x3C0, with 5 it is 0x1E0.
  const std::uint32_t shift = 10 - mantissaBits;
  return (half & 0x7FFFu) >> shift;
}

// Packs one channel into its low c.bits bits. With useRaw the integer is masked to the channel's
// width, whatever the kind; otherwise the float is clamped to the channel's range and converted,
// with NaN becoming 0 except in float channels.
std::uint64_t encodeChannel(const Channel& c, float value, std::uint32_t raw, bool useRaw) {
  // Shifting a 64-bit value by 64 is undefined in C++, hence the separate case for full width.
  const std::uint64_t mask = c.bits >= 64 ? ~0ull : ((1ull << c.bits) - 1);
  if (useRaw || c.kind == kRaw) return raw & mask;
  switch (c.kind) {
    case kUnorm:
    case kSrgbUnorm: {
      float v = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 1.0f);
      // The curve is applied before scaling to integers. For 8 bits, linear 0.5 becomes about
      // 0.735 and is stored as 188, whereas a plain kUnorm channel stores 128.
      if (c.kind == kSrgbUnorm) v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
      return static_cast<std::uint64_t>(std::lrint(static_cast<double>(v) * static_cast<double>(mask)));
    }
    case kSnorm: {
      // The scale is the largest positive value, 127 for 8 bits, so -1.0 becomes -127 and is
      // stored as 0x81. The code 0x80 is not produced from floats.
      const double scale = static_cast<double>(mask >> 1);
      const float v = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, -1.0f), 1.0f);
      const std::int64_t s = std::llrint(static_cast<double>(v) * scale);
      return static_cast<std::uint64_t>(s) & mask;
    }
    case kUint: {
      // Float clears of integer formats convert the value (as the runtime's
      // render-target clear does).
      if (std::isnan(value) || value <= 0.0f) return 0;
      const double v = std::floor(static_cast<double>(value));
      // Values that are too large saturate instead of wrapping: in 8 bits 3.7 gives 3 and 300
      // gives 255.
      return v >= static_cast<double>(mask) ? mask : static_cast<std::uint64_t>(v);
    }
    case kSint: {
      const double top = static_cast<double>(mask >> 1);
      double v = std::isnan(value) ? 0.0 : std::trunc(static_cast<double>(value));
      // The range is that of two's complement, one wider below zero than above. In 8 bits -200
      // becomes -128, and the mask then trims the sign extension to 0x80.
      v = std::fmin(std::fmax(v, -top - 1.0), top);
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) & mask;
    }
    case kFloat:
      if (c.bits == 32) return std::bit_cast<std::uint32_t>(value);
      if (c.bits == 16) return halfFromFloat(value);
      // The exponent takes 5 bits, which leaves 6 mantissa bits for an 11-bit channel and 5 for a
      // 10-bit one.
      return smallFloat(value, c.bits - 5u);
    default:
      return 0;
  }
}

using codec::floatFromHalf;

// The unsigned small floats of the 11/11/10 format back to floats.
float floatFromSmall(std::uint32_t v, std::uint32_t mantissaBits) {
  // Moves the bits back to where a half keeps its exponent and mantissa. The sign bit stays clear,
  // so finite results are not negative.
  return floatFromHalf(v << (10 - mantissaBits));
}

float srgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

float decodeChannel(const Channel& c, std::uint64_t bits) {
  const std::uint64_t mask = c.bits >= 64 ? ~0ull : ((1ull << c.bits) - 1);
  switch (c.kind) {
    case kUnorm: return static_cast<float>(static_cast<double>(bits) / static_cast<double>(mask));
    case kSrgbUnorm: return srgbToLinear(static_cast<float>(static_cast<double>(bits) / static_cast<double>(mask)));
    case kSnorm: {
      const std::uint64_t signBit = 1ull << (c.bits - 1);
      // Flipping the sign bit and then subtracting it extends the sign from any width. For 8 bits,
      // 0x81 becomes 0x01 - 0x80 = -127, which decodes to -1.0.
      const std::int64_t s = static_cast<std::int64_t>(bits ^ signBit) - static_cast<std::int64_t>(signBit);
      // The lowest code has no positive counterpart: 0x80 would give -128 / 127, just under -1, so
      // it is raised to -1.0.
      return std::fmax(static_cast<float>(s) / static_cast<float>(mask >> 1), -1.0f);
    }
    case kUint: return static_cast<float>(bits);
    case kSint: {
      const std::uint64_t signBit = 1ull << (c.bits - 1);
      return static_cast<float>(static_cast<std::int64_t>(bits ^ signBit) - static_cast<std::int64_t>(signBit));
    }
    case kFloat:
      if (c.bits == 32) return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      if (c.bits == 16) return floatFromHalf(static_cast<std::uint32_t>(bits));
      return floatFromSmall(static_cast<std::uint32_t>(bits), c.bits - 5u);
    default: return 0.0f;
  }
}

// Reads a field of up to 64 bits from a texel of at most 16 bytes. Copying into zeroed words keeps
// the read inside the texel, even for a one-byte format.
std::uint64_t getBits(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t bitOffset, std::uint32_t bits) {
  std::uint64_t words[3] = {0, 0, 0};
  std::memcpy(words, bytes, std::min<std::uint32_t>(count, 16));
  const std::uint32_t word = bitOffset / 64;
  const std::uint32_t shift = bitOffset % 64;
  std::uint64_t v = words[word] >> shift;
  // Joins the part of a field that runs into the next word. With shift 0 nothing can spill over,
  // and the shift by 64 would be undefined.
  if (shift != 0 && shift + bits > 64) v |= words[word + 1] << (64 - shift);
  return bits >= 64 ? v : v & ((1ull << bits) - 1);
}

// Sets bits by OR and clears none, so out must start as zeros; the encoders reset the pattern
// first. Bit 0 is the lowest bit of byte 0: the 6-bit green of format 85, at offset 5, fills bits
// 5 to 7 of byte 0 and bits 0 to 2 of byte 1.
void putBits(std::uint8_t* out, std::uint32_t bitOffset, std::uint32_t bits, std::uint64_t value) {
  for (std::uint32_t i = 0; i < bits; ++i) {
    const std::uint32_t bit = bitOffset + i;
    if ((value >> i) & 1u) out[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
}

}  // namespace

bool isResourceFormat(std::uint32_t format) {
  // Formats 100 to 114 are in the table and have sizes, but are refused here, as are 0 and numbers
  // above 115.
  return (format >= 1 && format <= 99) || format == 115;
}
bool isBlockCompressed(std::uint32_t format) { return has(format, kBlock); }
bool isTypeless(std::uint32_t format) { return has(format, kTypeless); }
bool isDepthFormat(std::uint32_t format) { return has(format, kDepth); }
bool isSrgb(std::uint32_t format) { return has(format, kSrgb); }

std::uint32_t bitsPerPixel(std::uint32_t format) {
  const FormatInfo* f = info(format);
  return f == nullptr ? 0 : f->bits;
}

std::uint32_t rowPitch(std::uint32_t format, std::uint32_t width) {
  // Computed in 64 bits because width times bits per pixel can exceed 32 bits; a pitch that still
  // does not fit is capped at the end.
  const std::uint64_t w = width;
  std::uint64_t bytes = 0;
  if (format == 70 || format == 71 || format == 72 || format == 79 || format == 80 || format == 81) {
    // Four pixels of width share a block of 8 bytes, and a partial block counts as whole: width 5
    // takes 2 blocks, 16 bytes. The other block formats use 16 bytes per block, so 32.
    bytes = w == 0 ? 0 : (w + 3) / 4 * 8;
  } else if (isBlockCompressed(format)) {
    bytes = w == 0 ? 0 : (w + 3) / 4 * 16;
  } else if (format == 68 || format == 69 || format == 107) {
    // Pixels are stored in pairs of 4 bytes, so an odd width is rounded up: width 5 gives 3 pairs,
    // 12 bytes.
    bytes = (w + 1) / 2 * 4;
  } else {
    // Rounds up to whole bytes, which matters below 8 bits per pixel: 9 pixels of 1 bit take 2
    // bytes. An unknown format has 0 bits and gives 0.
    bytes = (w * bitsPerPixel(format) + 7) / 8;
  }
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

std::uint32_t rowCount(std::uint32_t format, std::uint32_t height) {
  // Counts rows of blocks, not of pixels: height 5 gives 2. It pairs with rowPitch, which gives
  // the bytes of one such row.
  if (isBlockCompressed(format)) return height == 0 ? 0 : (height + 3) / 4;
  return height;
}

std::uint32_t elementBytes(std::uint32_t format) {
  const FormatInfo* f = info(format);
  // Returns 0 where a pixel has no bytes of its own: blocks, video formats, formats under 8 bits
  // and the paired pixels of 68 and 69.
  if (f == nullptr || (f->flags & (kBlock | kVideo)) != 0 || f->bits < 8 || format == 68 || format == 69) return 0;
  return f->bits / 8u;
}

bool viewFormatCompatible(std::uint32_t resourceFormat, std::uint32_t viewFormat) {
  if (resourceFormat == viewFormat) return true;
  const FormatInfo* r = info(resourceFormat);
  const FormatInfo* v = info(viewFormat);
  // A differing view format is accepted just for a typeless resource of the same family: 27 can be
  // viewed as 28 or 29, but 28 cannot be viewed as 29.
  return r != nullptr && v != nullptr && (r->flags & kTypeless) != 0 && v->family == resourceFormat;
}

bool copyCompatible(std::uint32_t a, std::uint32_t b) {
  const FormatInfo* x = info(a);
  const FormatInfo* y = info(b);
  // Wider than the view rule, since neither side has to be typeless: 28 and 29 share family 27 and
  // are compatible.
  return x != nullptr && y != nullptr && x->family == y->family;
}

namespace codec {

// Builds the pattern for one texel. A non-null raw takes precedence over rgba for all channels,
// and with both null the channels are encoded from 0. When false is returned, for depth formats
// among others, *out is untouched.
bool encodeColor(std::uint32_t format, const float rgba[4], const std::uint32_t* raw, TexelPattern* out) {
  const FormatInfo* f = info(format);
  if (f == nullptr || (f->flags & kNoCodec) != 0 || (f->flags & kDepth) != 0 || f->channelCount == 0) return false;
  *out = TexelPattern{};
  out->bytes = f->bits / 8u;
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < f->channelCount; ++i) {
    const Channel& c = f->channels[i];
    // kR to kA are 0 to 3 and so index rgba and raw directly; changing their order in Component
    // would swap colours. Padding is left out here but still enters the mask, so it is
    // overwritten.
    if (c.component <= kA) {
      const std::uint64_t v = encodeChannel(c, rgba != nullptr ? rgba[c.component] : 0.0f,
                                             raw != nullptr ? raw[c.component] : 0u, raw != nullptr);
      putBits(out->value, offset, c.bits, v);
    }
    // Padding channels are written as zeros.
    putBits(out->mask, offset, c.bits, c.bits >= 64 ? ~0ull : ((1ull << c.bits) - 1));
    offset += c.bits;
  }
  return true;
}


bool decodeColor(std::uint32_t format, const std::uint8_t* texel, float out[4]) {
  // Set before the format is checked, so a channel the format lacks, and a refused format too,
  // reads as 0 for colour and 1 for alpha.
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  const FormatInfo* f = info(format);
  // Typeless formats are refused because their bits have no kind to decode by. Depth formats are
  // accepted, unlike in encodeColor.
  if (f == nullptr || (f->flags & (kNoCodec | kTypeless)) != 0 || f->channelCount == 0) return false;
  const std::uint32_t bytes = f->bits / 8u;
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < f->channelCount; ++i) {
    const Channel& c = f->channels[i];
    if (c.component != kX) {
      const float v = decodeChannel(c, getBits(texel, bytes, offset, c.bits));
      // Depth reads as red, stencil as green (what views of them show).
      const std::uint32_t to = c.component == kD ? 0u : (c.component == kS ? 1u : c.component);
      out[to] = v;
    }
    offset += c.bits;
  }
  return true;
}

// Puts into the mask just the parts to be written, so that fill keeps the rest. For format 45 with
// depth alone, mask bytes 0 to 2 are 0xFF and byte 3 is 0, which preserves the stencil. Asking for
// stencil in a format without it has no effect.
bool encodeDepthStencil(std::uint32_t format, bool writeDepth, float depth, bool writeStencil, std::uint8_t stencil,
                        TexelPattern* out) {
  const FormatInfo* f = info(format);
  if (f == nullptr || (f->flags & kDepth) == 0) return false;
  *out = TexelPattern{};
  out->bytes = f->bits / 8u;
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < f->channelCount; ++i) {
    const Channel& c = f->channels[i];
    const std::uint64_t full = (1ull << c.bits) - 1;
    if (c.component == kD && writeDepth) {
      putBits(out->value, offset, c.bits, encodeChannel(c, depth, 0, false));
      putBits(out->mask, offset, c.bits, full);
    } else if (c.component == kS && writeStencil) {
      putBits(out->value, offset, c.bits, stencil);
      putBits(out->mask, offset, c.bits, full);
    }
    offset += c.bits;
  }
  return true;
}

// texels must have room for count times pattern.bytes bytes, stored without gaps, so padded rows
// need one call each.
void fill(std::uint8_t* texels, std::uint64_t count, const TexelPattern& pattern) {
  if (count == 0 || pattern.bytes == 0) return;
  bool whole = true;
  for (std::uint32_t b = 0; b < pattern.bytes; ++b) whole = whole && pattern.mask[b] == 0xFF;
  if (whole) {
    // Every bit is replaced: write one texel, then copy what is written
    // onto the rest in doubling steps.
    const std::uint64_t total = count * pattern.bytes;
    std::memcpy(texels, pattern.value, pattern.bytes);
    std::uint64_t done = pattern.bytes;
    while (done < total) {
      // The step is at most what is already written, so source and target do not overlap, as
      // memcpy requires. For 5 texels of 4 bytes the steps are 4, 8 and 4 bytes.
      const std::uint64_t step = std::min(done, total - done);
      std::memcpy(texels + done, texels, step);
      done += step;
    }
    return;
  }
  for (std::uint64_t t = 0; t < count; ++t) {
    std::uint8_t* p = texels + t * pattern.bytes;
    for (std::uint32_t b = 0; b < pattern.bytes; ++b) {
      // Merges bit by bit: an old byte 0xAB with mask 0x0F and value 0x05 becomes 0xA5.
      p[b] = static_cast<std::uint8_t>((p[b] & ~pattern.mask[b]) | (pattern.value[b] & pattern.mask[b]));
    }
  }
}

}  // namespace codec
}  // namespace platform::d3d11
