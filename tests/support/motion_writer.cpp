/*
 * Encodes a motion spec as a binary file of constant channels and of keyed channels split into
 * blocks. writeMotion lays out a fixed header, then channel lists, descriptors, constant values,
 * weights, root cycle and blocks, patching each offset when its target is reached. Values pass
 * through encodeValue, which picks raw floats, 48-bit quaternions or bit-packed components and
 * adds them to a BitStream. The result holds the bytes together with the positions of the main
 * parts.
 */
#include "tests/support/motion_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// A big-endian bit stream; raw floats are appended as little-endian bytes
// (their formats are whole bytes, so the stream is then byte-aligned).
class BitStream {
public:
  // Writes the low width bits, highest first, and opens a zeroed byte whenever the last one is
  // full. On an empty stream put(5, 3) gives 0xA0, and put(1, 1) after it makes that 0xB0; a width
  // of 0 writes nothing.
  void put(std::uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      const unsigned bit = static_cast<unsigned>((value >> (width - 1 - i)) & 1u);
      if (bits_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | bit << (7 - bits_ % 8));
      ++bits_;
    }
  }
  void putFloat(float f) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) put((u >> (8 * i)) & 0xFFu, 8);
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t bits_ = 0;
};

unsigned width(const PackedComponentSpec& c) { return c.sign + c.exponentBits + c.mantissaBits; }

bool packedKind(const MotionSpec& spec, int kind) {
  switch (kind) {
    case kMotionRotation:
      return spec.rotationFormat == MotionRotationFormat::Packed;
    case kMotionTranslation:
      return spec.packedTranslations;
    case kMotionScale:
      return spec.packedScales;
    default:
      return spec.packedChannels;
  }
}

void encodeValue(BitStream& out, const MotionSpec& spec, int kind, const PackedDescriptorSpec& descriptor,
                 const MotionValue& v) {
  const bool packed = packedKind(spec, kind);
  if (kind == kMotionRotation) {
    if (spec.rotationFormat == MotionRotationFormat::Quat48) {
      for (std::uint8_t b : encodeQuat48(v)) out.put(b, 8);
    } else if (spec.rotationFormat == MotionRotationFormat::Raw) {
      for (float f : v) out.putFloat(f);
    } else {
      // Packed rotations leave out the component their descriptor names, while encodeQuat48
      // chooses one for each value. A quaternion and its negative are the same rotation, so
      // flipping signs to make the left-out component non-negative saves storing its sign.
      const int k = descriptor.omitted & 3;
      const float sign = v[static_cast<std::size_t>(k)] < 0.0f ? -1.0f : 1.0f;
      int c = 0;
      for (int slot = 0; slot < 4; ++slot) {
        if (slot == k) continue;
        const PackedComponentSpec& f = descriptor.components[static_cast<std::size_t>(c++)];
        out.put(encodePackedComponent(sign * v[static_cast<std::size_t>(slot)], f), width(f));
      }
    }
    return;
  }
  const int components = kind == kMotionChannel ? 1 : 3;
  for (int c = 0; c < components; ++c) {
    if (packed) {
      const PackedComponentSpec& f = descriptor.components[static_cast<std::size_t>(c)];
      out.put(encodePackedComponent(v[static_cast<std::size_t>(c)], f), width(f));
    } else {
      out.putFloat(v[static_cast<std::size_t>(c)]);
    }
  }
}

// The key of a block at a frame, or the nearest one when the block has none
// there.
MotionValue keyAt(const std::vector<MotionKey>& keys, std::uint16_t frame) {
  const MotionKey* best = nullptr;
  for (const MotionKey& k : keys) {
    // The comparison is strict, so on a tie the earlier key in the list stays: with keys at 0 and
    // 4, frame 2 takes the key at 0.
    if (!best || std::abs(k.frame - frame) < std::abs(best->frame - frame)) best = &k;
  }
  return best ? best->value : MotionValue{};
}

void append(ByteWriter& w, const std::vector<std::uint8_t>& bytes) { w.raw(bytes.data(), bytes.size()); }

}  // namespace

std::uint32_t PackedDescriptorSpec::word() const {
  std::uint32_t w = 0;
  for (int c = 0; c < 3; ++c) {
    const PackedComponentSpec& f = components[static_cast<std::size_t>(c)];
    // Component 0 takes bits 22-31, 1 takes 12-21 and 2 takes 2-11, each as sign, 4 exponent bits
    // and 5 mantissa bits from the top down. Three signed components with 15 mantissa bits, no
    // exponent and omitted = 3 give 0x83E0F83F.
    const unsigned shift = 22u - 10u * static_cast<unsigned>(c);
    w |= (std::uint32_t{f.sign} & 1u) << (shift + 9) | (std::uint32_t{f.exponentBits} & 15u) << (shift + 5) |
         (std::uint32_t{f.mantissaBits} & 31u) << shift;
  }
  return w | (omitted & 3u);
}

std::array<std::uint8_t, 6> quat48Bytes(std::uint16_t q0, std::uint16_t q1, std::uint16_t q2, std::uint8_t omitted) {
  // Three 15-bit fields and the 2-bit index fill the low 47 bits; bit 47 stays 0. The bytes go out
  // highest first, so 1, 0, 0 with omitted 3 gives 00 01 00 00 00 03.
  const std::uint64_t q = std::uint64_t{q0 & 0x7FFFu} << 32 | std::uint64_t{q1 & 0x7FFFu} << 17 |
                          std::uint64_t{q2 & 0x7FFFu} << 2 | (omitted & 3u);
  std::array<std::uint8_t, 6> b{};
  for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(q >> (40 - 8 * i));
  return b;
}

std::array<std::uint8_t, 6> encodeQuat48(const MotionValue& v) {
  int k = 0;
  for (int i = 1; i < 4; ++i) {
    if (std::abs(v[static_cast<std::size_t>(i)]) > std::abs(v[static_cast<std::size_t>(k)])) k = i;
  }
  const float sign = v[static_cast<std::size_t>(k)] < 0.0f ? -1.0f : 1.0f;
  std::uint16_t q[3];
  int c = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == k) continue;
    const float stored = sign * v[static_cast<std::size_t>(i)];
    // In a unit quaternion no component but the largest exceeds 1/sqrt(2) in size, so that range
    // is spread over 0 to 32767: 0.5 becomes 27968. The clamp catches rounding and input that
    // isn't of unit length.
    const long n = std::lround((stored + 0.707106769f) / 4.31596891e-05f);
    q[c++] = static_cast<std::uint16_t>(std::clamp(n, 0L, 32767L));
  }
  return quat48Bytes(q[0], q[1], q[2], static_cast<std::uint8_t>(k));
}

std::uint32_t encodePackedComponent(float v, const PackedComponentSpec& f) {
  const unsigned e = f.exponentBits;
  const unsigned m = f.mantissaBits;
  // Without exponent bits the value is a fixed-point fraction, 1.0 being 2^m - 1. With a sign bit
  // it is two's complement over m + 1 bits: for m = 4, -0.5 scales to -7.5, rounds to -8 and is
  // stored as 11000. Out-of-range values are clamped, which turns negatives into 0 in unsigned
  // fields.
  if (e == 0) {
    if (m == 0) return f.sign && std::signbit(v) ? 1u : 0u;
    const double scale = std::ldexp(1.0, static_cast<int>(m)) - 1.0;
    long long n = std::llround(static_cast<double>(v) * scale);
    const long long top = (1LL << m) - 1;
    if (!f.sign) return static_cast<std::uint32_t>(std::clamp(n, 0LL, top));
    n = std::clamp(n, -(1LL << m), top);
    return n < 0 ? static_cast<std::uint32_t>((1ULL << m) | static_cast<std::uint64_t>(n + (1LL << m)))
                 : static_cast<std::uint32_t>(n);
  }
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t s = f.sign ? bits >> 31 : 0u;
  // Moves the exponent from the float's bias of 127 to 2^(e-1) - 1; m may be at most 23 here. With
  // e = 5, m = 10 and a sign bit, 1.0 gives 0x3C00 and -2.0 gives 0xC000. Extra mantissa bits are
  // cut off, not rounded; values too small become zero and values too large take the largest code.
  long exponent = static_cast<long>((bits >> 23) & 0xFFu) - 128 + (1L << (e - 1));
  std::uint32_t mantissa = (bits & 0x7FFFFFu) >> (23 - m);
  const long top = (1L << e) - 1;
  if (exponent < 0) {
    exponent = 0;
    mantissa = 0;
  } else if (exponent > top) {
    exponent = top;
    mantissa = (1u << m) - 1u;
  }
  return s << (e + m) | static_cast<std::uint32_t>(exponent) << m | mantissa;
}

WrittenMotion writeMotion(const MotionSpec& spec) {
  WrittenMotion out;
  ByteWriter w;
  const std::uint16_t tableCount = spec.blocks.empty() ? 0 : static_cast<std::uint16_t>(spec.blocks.size() + 1);
  std::uint32_t flags = 0;
  if (spec.rotationFormat == MotionRotationFormat::Packed) flags |= 0x01;
  if (spec.rotationFormat == MotionRotationFormat::Raw) flags |= 0x10;
  if (spec.packedTranslations) flags |= 0x02;
  if (spec.packedScales) flags |= 0x04;
  if (spec.packedChannels) flags |= 0x08;

  w.u32(0x45413038u).f32(spec.duration).f32(spec.sampleRate).fill(6).u16(tableCount).fill(2);
  for (int k = 0; k < 4; ++k) w.u16(static_cast<std::uint16_t>(spec.constants[static_cast<std::size_t>(k)].size()));
  for (int k = 0; k < 4; ++k) w.u16(static_cast<std::uint16_t>(spec.keyed[static_cast<std::size_t>(k)].size()));
  w.fill(2).u16(spec.jointWeightCount).u16(spec.channelWeightCount).u32(flags).u32(0).fill(4);
  w.u32(0).u32(0);                          // 0x38 block offsets, 0x3c block frames
  for (int k = 0; k < 4; ++k) w.u32(0);     // 0x40 constant values
  w.u32(0).fill(8).u32(0);                  // 0x50 descriptors, 0x5c root cycle
  // Stores the distance from the field itself to the current end, not a file offset: data at 0xA0
  // for field 0x50 stores 0x50. It has to be called after aligning and just before the data is
  // written.
  auto pointHere = [&w](std::size_t field) { w.patchU32(field, static_cast<std::uint32_t>(w.size() - field)); };

  // Channel lists.
  for (int l = 0; l < 8; ++l) {
    const int kind = l % 4;
    const std::uint16_t padding = kind == kMotionChannel ? spec.paddingChannelSlot : spec.paddingJointSlot;
    std::vector<std::uint16_t> slots;
    if (l < 4) {
      for (const MotionConstant& c : spec.constants[static_cast<std::size_t>(kind)]) slots.push_back(c.slot);
    } else {
      for (const MotionKeyedChannel& c : spec.keyed[static_cast<std::size_t>(kind)]) slots.push_back(c.slot);
    }
    // The first list is padded to a multiple of 8 and the others to 4, while the header keeps the
    // unpadded counts: five slots take 8 places, and an empty list takes none.
    const std::size_t group = l == 0 ? 8 : 4;
    while (slots.size() % group) slots.push_back(padding);
    for (std::uint16_t s : slots) w.u16(s);
  }

  // Descriptors of the packed kinds: the constants', then one per keyed
  // channel.
  w.align(16);
  bool anyPacked = false;
  for (int k = 0; k < 4; ++k) anyPacked = anyPacked || packedKind(spec, k);
  if (anyPacked) {
    pointHere(0x50);
    out.descriptors = w.size();
    for (int k = 0; k < 4; ++k) {
      if (!packedKind(spec, k)) continue;
      // Written even when the kind has no constants, so the keyed channels' descriptors start one
      // word later in either case.
      w.u32(spec.constDescriptors[static_cast<std::size_t>(k)].word());
      for (const MotionKeyedChannel& c : spec.keyed[static_cast<std::size_t>(k)]) w.u32(c.descriptor.word());
    }
  }

  for (int k = 0; k < 4; ++k) {
    const auto& constants = spec.constants[static_cast<std::size_t>(k)];
    if (constants.empty()) continue;
    w.align(16);
    pointHere(0x40 + 4 * static_cast<std::size_t>(k));
    out.constValues[static_cast<std::size_t>(k)] = w.size();
    BitStream values;
    for (const MotionConstant& c : constants) {
      encodeValue(values, spec, k, spec.constDescriptors[static_cast<std::size_t>(k)], c.value);
    }
    append(w, values.bytes());
  }

  if (spec.jointWeightCount + spec.channelWeightCount > 0) {
    w.align(16);
    out.weights = w.size();
    // Unlike the fields set by pointHere, this one counts from the start of the file.
    w.patchU32(0x30, static_cast<std::uint32_t>(w.size()));
    append(w, spec.weights);
    w.align(16);
  }
  if (spec.hasRootCycle) {
    w.align(16);
    pointHere(0x5c);
    for (float f : spec.rootCycle) w.f32(f);
  }

  if (!spec.blocks.empty()) {
    w.align(4);
    pointHere(0x3c);
    out.blockFrames = w.size();
    for (const MotionBlockSpec& b : spec.blocks) w.u16(b.firstFrame).u16(b.interiorFrames);
    const MotionBlockSpec& last = spec.blocks.back();
    // The extra entry counted in tableCount: it closes the table with the frame after the last
    // block's interior, so first frame 20 with 9 interior frames gives 30.
    w.u16(static_cast<std::uint16_t>(last.firstFrame + last.interiorFrames + 1)).u16(0);
    pointHere(0x38);
    out.blockOffsets = w.size();
    w.fill(8 * spec.blocks.size());

    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
      const std::uint16_t a = spec.blocks[b].interiorFrames;
      BitStream first[4], inner[4], last[4], bitmaps;
      for (int k = 0; k < 4; ++k) {
        for (const MotionKeyedChannel& c : spec.keyed[static_cast<std::size_t>(k)]) {
          const std::vector<MotionKey> keys = b < c.blocks.size() ? c.blocks[b] : std::vector<MotionKey>{};
          // Key frames are relative to the block, 0 and a + 1 being its two ends. The ends get a
          // value in any case, from the nearest key if need be; interior frames get a bit each and
          // a value only where a key exists, so a = 4 with keys at 1 and 3 gives the bits 1010.
          encodeValue(first[k], spec, k, c.descriptor, keyAt(keys, 0));
          encodeValue(last[k], spec, k, c.descriptor, keyAt(keys, static_cast<std::uint16_t>(a + 1)));
          for (std::uint16_t frame = 1; frame <= a; ++frame) {
            auto key = std::find_if(keys.begin(), keys.end(), [frame](const MotionKey& m) { return m.frame == frame; });
            bitmaps.put(key != keys.end() ? 1 : 0, 1);
            if (key != keys.end()) encodeValue(inner[k], spec, k, c.descriptor, key->value);
          }
        }
      }
      w.align(16);
      const std::size_t start = w.size();
      out.blockStarts.push_back(start);
      // Only the second word of the 8-byte entry is set, with the block's offset from the start of
      // the file.
      w.patchU32(out.blockOffsets + 8 * b + 4, static_cast<std::uint32_t>(start));
      // The bitmaps have no size here, as it follows from the channels and interior frames: 3
      // channels of 10 frames need 30 bits, so 4 bytes.
      for (int k = 0; k < 4; ++k) w.u32(static_cast<std::uint32_t>(first[k].bytes().size()));
      for (int k = 0; k < 4; ++k) w.u32(static_cast<std::uint32_t>(inner[k].bytes().size()));
      for (int k = 0; k < 4; ++k) append(w, first[k].bytes());
      append(w, bitmaps.bytes());
      for (int k = 0; k < 4; ++k) {
        // This padding isn't counted in the sizes above, so code that walks the block has to round
        // up here too.
        if (k == 3) {
          while ((w.size() - start) % 4) w.u8(0);
        }
        append(w, inner[k].bytes());
      }
      while ((w.size() - start) % 16) w.u8(0);
      out.secondHeaders.push_back(w.size());
      for (int k = 0; k < 4; ++k) w.u32(static_cast<std::uint32_t>(last[k].bytes().size()));
      w.fill(16);
      for (int k = 0; k < 4; ++k) append(w, last[k].bytes());
    }
  }
  w.align(16);
  out.bytes = w.bytes();
  return out;
}

}  // namespace ovn::test
