/*
 * Decodes the channels of a compressed motion at one frame: constant channels are written out as
 * stored, keyed ones are interpolated between the two keys around the frame. A keyed channel has a
 * first key, a last key and, marked by its run of bits, inner keys on some frames between them.
 * Where a channel's inner keys begin follows from the bit counts of the channels before it, so the
 * walk goes in list order even when one channel is wanted. Key structs give the shared templates a
 * width and a fetch per storage format; rotations are blended four at a time.
 */
#include "engine/animation/motion_decoders.h"

#include <bit>
#include <cstring>

#include "engine/animation/pose_math.h"
#include "engine/core/byte_order.h"

namespace jux::animation {

using ovn::math::Vector4;

// Sets the first n bits, counted from the top bit of hi down and on into lo. For n = 70, hi is
// full and lo is shifted left by 58, which leaves its top six bits. Zero returns early because a
// shift by 64 is undefined, and n above 128 is treated as 128.
BitMask128 bitMask128(std::uint32_t n) {
  BitMask128 m;
  if (n == 0) return m;
  if (n <= 64) {
    m.hi = ~std::uint64_t{0} << (64 - n);
    return m;
  }
  m.hi = ~std::uint64_t{0};
  m.lo = n >= 128 ? ~std::uint64_t{0} : ~std::uint64_t{0} << (128 - n);
  return m;
}

namespace {

// The key walks below are compiled twice, for processors with and without
// a popcount instruction (the build targets every x86-64), and the one the
// processor can run is chosen once (hasPopcount). Their helpers are always
// inlined, so that the popcounts take the caller's instruction set.

bool hasPopcount() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}

[[gnu::always_inline]] inline BitMask128 both(const BitMask128& x, const BitMask128& y) {
  return {x.hi & y.hi, x.lo & y.lo};
}
[[gnu::always_inline]] inline std::uint32_t bitCount(const BitMask128& x) {
  return static_cast<std::uint32_t>(std::popcount(x.hi) + std::popcount(x.lo));
}

// Returns the 128 bits from bitPos on, whatever the length of the run, so the caller has to mask
// off the bits of the runs behind it. It reads sixteen bytes, and a seventeenth when bitPos is not
// on a byte boundary; the bitmaps must be readable that far.
[[gnu::always_inline]] inline BitMask128 runAt(const std::uint8_t* bitmaps, std::uint64_t bitPos) {
  const std::uint8_t* p = bitmaps + (bitPos >> 3);
  const unsigned shift = static_cast<unsigned>(bitPos & 7);
  BitMask128 r{ovn::loadBigEndian64(p), ovn::loadBigEndian64(p + 8)};
  // For bitPos 13 the load starts at byte 1 with a shift of 5, and the low five bits of lo come
  // from the top of the seventeenth byte. A shift of 0 has to skip this, since it would shift lo
  // by 64.
  if (shift) {
    r.hi = r.hi << shift | r.lo >> (64 - shift);
    r.lo = r.lo << shift | std::uint64_t{p[16]} >> (8 - shift);
  }
  return r;
}

// The key counts of a selection and the frames of its two keys, t not yet
// divided out: t = (b + fraction - previousFrame) / (nextFrame - previousFrame).
struct KeyFrames {
  // Inner keys of the whole run, without the channel's first and last key.
  std::uint32_t keyCount;
  // Inner keys on frames 1 to b; a key exactly on frame b counts as before and becomes the
  // previous key.
  std::uint32_t before;
  std::uint32_t previousFrame;
  std::uint32_t nextFrame;
};

// Expects run already masked to its a bits and maskB to hold the first b bits. With a = 5, b = 2
// and keys on frames 2 and 4, bits 1 and 3 are set: keyCount is 2, before is 1, previousFrame is 2
// and nextFrame is 4. A fraction of 0.5 then gives t = (2.5 - 2) / 2 = 0.25.
[[gnu::always_inline]] inline KeyFrames keyFrames(const BitMask128& run, const BitMask128& maskB, std::uint32_t a) {
  KeyFrames f;
  f.keyCount = bitCount(run);
  const BitMask128 early = both(run, maskB);
  const BitMask128 late{run.hi & ~maskB.hi, run.lo & ~maskB.lo};
  f.before = bitCount(early);
  // Interior frame j + 1 has its key in bit j: the previous key is on the
  // last set bit among the first b, the next one on the first set bit from b.
  f.previousFrame = 0;
  // lo holds the later frames, so it is searched first for the last early key. With neither half
  // set the previous key is the channel's first one, on frame 0.
  if (early.lo) {
    f.previousFrame = 64 + 63 - static_cast<std::uint32_t>(std::countr_zero(early.lo)) + 1;
  } else if (early.hi) {
    f.previousFrame = 63 - static_cast<std::uint32_t>(std::countr_zero(early.hi)) + 1;
  }
  // Without an inner key from bit b on, the next key is the channel's last one, which lies one
  // frame behind the a interior frames. Here hi is searched first, as it holds the earlier frames.
  f.nextFrame = a + 1;
  if (late.hi) {
    f.nextFrame = static_cast<std::uint32_t>(std::countl_zero(late.hi)) + 1;
  } else if (late.lo) {
    f.nextFrame = 64 + static_cast<std::uint32_t>(std::countl_zero(late.lo)) + 1;
  }
  return f;
}

// keyFrames of a run that has no bits past 64 (maskB as its first 64 bits).
[[gnu::always_inline]] inline KeyFrames keyFrames64(std::uint64_t run, std::uint64_t maskB, std::uint32_t a) {
  KeyFrames f;
  f.keyCount = static_cast<std::uint32_t>(std::popcount(run));
  const std::uint64_t early = run & maskB;
  const std::uint64_t late = run & ~maskB;
  f.before = static_cast<std::uint32_t>(std::popcount(early));
  f.previousFrame = early ? 63 - static_cast<std::uint32_t>(std::countr_zero(early)) + 1 : 0;
  // With late empty countl_zero would return 64 and the sum would be 65 for any a, so the last
  // key's frame is chosen explicitly.
  f.nextFrame = late ? static_cast<std::uint32_t>(std::countl_zero(late)) + 1 : a + 1;
  return f;
}

// The selection of the keys at frame b + fraction.
[[gnu::always_inline]] inline KeySelection selectionAt(const KeyFrames& f, std::uint32_t b, float fraction) {
  KeySelection s;
  s.keyCount = f.keyCount;
  s.before = f.before;
  // The divisor is at least 1 while b <= a: the previous key lies on frame b or earlier and the
  // next one on b + 1 or later. For a fraction in [0, 1) t therefore starts at 0 on the previous
  // key and stays below the next.
  s.t = (static_cast<float>(b) + fraction - static_cast<float>(f.previousFrame)) /
        static_cast<float>(f.nextFrame - f.previousFrame);
  return s;
}

[[gnu::always_inline]] inline KeySelection keySelection(const BitMask128& run, const BitMask128& maskB,
                                                        std::uint32_t a, std::uint32_t b, float fraction) {
  return selectionAt(keyFrames(run, maskB, a), b, fraction);
}

// keySelection of a run that has no bits past 64.
[[gnu::always_inline]] inline KeySelection shortKeySelection(std::uint64_t run, std::uint64_t maskB, std::uint32_t a,
                                                             std::uint32_t b, float fraction) {
  return selectionAt(keyFrames64(run, maskB, a), b, fraction);
}

}  // namespace

KeySelection selectKeys(const BitMask128& run, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                        float fraction) {
  return keySelection(run, maskB, a, b, fraction);
}

BitMask128 extractRun(const std::uint8_t* bitmaps, std::uint64_t bitPos) { return runAt(bitmaps, bitPos); }

// Each component takes ten bits of the descriptor, from the top down: one sign flag, four bits of
// exponent width, five of mantissa width. Component 1 has shift 12, so its flag is bit 21, the
// exponent width bits 20-17 and the mantissa width bits 16-12. The component must be 0 to 2; bits
// 1-0 belong to none of them.
PackedFormat packedFormat(std::uint32_t descriptor, int component) {
  const unsigned shift = 22u - 10u * static_cast<unsigned>(component);
  PackedFormat f;
  f.sign = (descriptor >> (shift + 9)) & 1u;
  f.exponentBits = (descriptor >> (shift + 5)) & 15u;
  f.mantissaBits = (descriptor >> shift) & 31u;
  return f;
}

// Bits that one key takes with its components back to back, the same layout readPackedComponents
// steps through. The two must agree, because the keyed walk uses this sum to find the following
// keys.
std::uint32_t packedWidth(std::uint32_t descriptor, int components) {
  std::uint32_t w = 0;
  for (int c = 0; c < components; ++c) w += packedFormat(descriptor, c).width();
  return w;
}

// Reads a field of up to 32 bits, most significant bit first, touching just the bytes that hold
// it. For bitPos 13 and width 6 it starts at byte 1 with offset 5, joins two bytes, shifts right
// by 16 - 5 - 6 = 5 and keeps six bits.
std::uint32_t readBits(const std::uint8_t* data, std::uint64_t bitPos, std::uint32_t width) {
  // An absent component has no bits, so nothing is read, even when the position is at the end of
  // the data.
  if (width == 0) return 0;
  const std::uint8_t* p = data + (bitPos >> 3);
  const unsigned offset = static_cast<unsigned>(bitPos & 7);
  const unsigned bytes = (offset + width + 7) / 8;  // at most 5
  std::uint64_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) v = v << 8 | p[i];
  v >>= bytes * 8 - offset - width;
  return static_cast<std::uint32_t>(v & ((std::uint64_t{1} << width) - 1));
}

// Turns one field into a float in one of two ways: without exponent bits it is a scaled integer,
// with them a small floating-point number that is widened to 32 bits. A format that is not defined
// gives 0.
float decodePackedComponent(std::uint32_t field, const PackedFormat& f) {
  if (!f.defined()) return 0.0f;
  const std::uint32_t m = f.mantissaBits;
  const std::uint32_t e = f.exponentBits;
  const std::uint32_t s = f.sign ? (field >> (e + m)) & 1u : 0u;
  const std::uint64_t mantissa = field & ((std::uint64_t{1} << m) - 1);
  if (e == 0) {
    // A field of at most a sign carries no magnitude; leaving here also keeps the scale below from
    // dividing by zero.
    if (m == 0) return s ? -0.0f : 0.0f;
    // With a sign bit the field is an (m + 1)-bit two's-complement number.
    const std::int64_t v = s ? static_cast<std::int64_t>(mantissa) - (std::int64_t{1} << m)
                             : static_cast<std::int64_t>(mantissa);
    // The largest positive field maps to exactly 1. With a sign and m = 4 the scale is 1/15: the
    // field 01111 gives 1, and 11000 has mantissa 8, so v = 8 - 16 = -8 and the result is about
    // -0.533. The lowest field, 10000, gives -16/15, a little below -1.
    const float scale = 1.0f / static_cast<float>((std::uint64_t{1} << m) - 1);
    return static_cast<float>(v) * scale;
  }
  const std::uint32_t exponent = (field >> m) & ((1u << e) - 1u);
  // Moves the exponent from the bias of an e-bit field, 2^(e-1) - 1, to the float's 127. With e =
  // 5, a stored 15 becomes 15 + 128 - 16 = 127, which is a factor of 1. Such a narrow field has no
  // reserved exponents: a stored 0 becomes 112, a factor of 2^-15.
  const std::uint32_t biased = exponent + 128u - (1u << (e - 1));
  // The mantissa is aligned to the top of the float's 23 bits, so m must not exceed 23.
  const std::uint32_t bits = s << 31 | biased << 23 | static_cast<std::uint32_t>(mantissa) << (23 - m);
  return std::bit_cast<float>(bits);
}

// Restores the component left out of a unit quaternion as the square root of what the other three
// leave of 1, never negative. Slot k receives it and c0 to c2 fill the remaining slots in order.
// Three components of 0.5 leave x = 0.25, and the result is 0.5.
Vector4 rebuildQuaternion(float c0, float c1, float c2, std::uint32_t k, bool clampToOne) {
  float x = 1.0f - c0 * c0 - c1 * c1 - c2 * c2;
  // The smallest normal keeps the estimate finite: a zero radicand would make
  // the refinement 0 * inf.
  constexpr float kSmallestNormal = 1.17549435e-38f;
  // Rounding can push the remainder to zero or below. The comparison is written negated so that a
  // NaN, for which every ordered comparison is false, is replaced too.
  if (!(x >= kSmallestNormal)) x = kSmallestNormal;
  if (clampToOne && x > 1.0f) x = 1.0f;
  // The instruction gives a rough 1/sqrt(x); the next line sharpens it with one Newton step and
  // multiplies by x to get sqrt(x). For x = 0.25 and y = 2 that is 0.25 * (0.5 * 2 * (3 - 1)) =
  // 0.5.
  const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
  const float r = x * (0.5f * y * (3.0f - x * y * y));
  switch (k & 3u) {
    case 0:
      return Vector4{r, c0, c1, c2};
    case 1:
      return Vector4{c0, r, c1, c2};
    case 2:
      return Vector4{c0, c1, r, c2};
    default:
      return Vector4{c0, c1, c2, r};
  }
}

// Six big-endian bytes hold three 15-bit fields, in bits 46-32, 31-17 and 16-2, and the omitted
// slot in bits 1-0; bit 47 is not used. decodeQuat48x4 is the four-lane counterpart, so a change
// of layout or constants has to be made in both.
Vector4 decodeQuat48(const std::uint8_t* p) {
  const std::uint64_t q = std::uint64_t{p[0]} << 40 | std::uint64_t{p[1]} << 32 | std::uint64_t{p[2]} << 24 |
                          std::uint64_t{p[3]} << 16 | std::uint64_t{p[4]} << 8 | p[5];
  // sqrt(2) / 32767 and -1 / sqrt(2), rounded to float.
  auto component = [](std::uint64_t bits) { return static_cast<float>(bits & 0x7FFF) * 4.31596891e-05f - 0.707106769f; };
  return rebuildQuaternion(component(q >> 32), component(q >> 17), component(q >> 2), static_cast<std::uint32_t>(q & 3),
                           false);
}

// Weights both keys by slerpWeights of their dot product and adds them; the sum is not normalised
// again here. RotationBatch does the same for four pairs at once.
Vector4 interpolateQuaternion(const Vector4& p, const Vector4& n, float t) {
  const __m128 vp = detail::loadVector(p);
  const __m128 vn = detail::loadVector(n);
  __m128 kP, kQ;
  detail::slerpWeights(detail::dot4(vp, vn), _mm_set1_ps(t), kP, kQ);
  Vector4 r;
  detail::storeVector(r, _mm_add_ps(_mm_mul_ps(kP, vp), _mm_mul_ps(kQ, vn)));
  return r;
}

namespace {

using detail::splat;

// Decides how a value is blended and stored: rotations go through RotationBatch, the other two
// kinds are interpolated linearly, and channels keep just their x.
enum class Kind { Rotation, Vector, Channel };

Vector4 loadFloats(const std::uint8_t* p, int n) {
  float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // memcpy accepts any alignment. The bytes are taken as the processor's own floats, which fits
  // the little-endian x86 target, and lanes from n on keep their defaults.
  std::memcpy(f, p, static_cast<std::size_t>(n) * 4);
  return Vector4{f[0], f[1], f[2], f[3]};
}

// The first n components of a packed value at a bit position, decoded with
// the descriptor's formats, back to back; the other lanes 0 and w 1.
Vector4 readPackedComponents(const std::uint8_t* section, std::uint64_t bit, std::uint32_t descriptor, int n) {
  float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < n; ++i) {
    const PackedFormat f = packedFormat(descriptor, i);
    c[i] = decodePackedComponent(readBits(section, bit, f.width()), f);
    // Widths can differ between components, so the position moves by the width just read.
    bit += f.width();
  }
  return Vector4{c[0], c[1], c[2], c[3]};
}

// Key formats: the width of one key in bits (from the channel's descriptor
// for the packed ones) and the value of the key at a bit position.
struct Quat48Keys {
  static constexpr Kind kind = Kind::Rotation;
  static constexpr bool packed = false;
  static std::uint32_t width(std::uint32_t) { return 48; }
  static Vector4 fetch(const std::uint8_t* section, std::uint64_t bit, std::uint32_t) {
    // Keys of this format are 48 bits wide and start on whole bytes, so the division loses
    // nothing.
    return decodeQuat48(section + bit / 8);
  }
};
// Raw keys: little-endian floats (rotations 4, vectors 3, channels 1).
template <Kind K, int Components>
struct RawKeys {
  static constexpr Kind kind = K;
  static constexpr bool packed = false;
  static std::uint32_t width(std::uint32_t) { return 32 * Components; }
  static Vector4 fetch(const std::uint8_t* section, std::uint64_t bit, std::uint32_t) {
    // Raw keys are multiples of 32 bits, so their bit positions are whole bytes as well.
    return loadFloats(section + bit / 8, Components);
  }
};
// Packed keys: components in the formats of the channel's descriptor.
template <Kind K, int Components>
struct PackedKeys {
  static constexpr Kind kind = K;
  static constexpr bool packed = true;
  static std::uint32_t width(std::uint32_t d) { return packedWidth(d, Components); }
  static Vector4 fetch(const std::uint8_t* section, std::uint64_t bit, std::uint32_t d) {
    return readPackedComponents(section, bit, d, Components);
  }
};
// Packed rotations store three components; the omitted one is rebuilt.
struct PackedQuatKeys : PackedKeys<Kind::Rotation, 3> {
  // Hides the inherited fetch; the decoders name the key struct as a template argument, so the
  // choice is made at compile time. The inherited width stays right because the rebuilt component
  // takes no bits in the data.
  static Vector4 fetch(const std::uint8_t* section, std::uint64_t bit, std::uint32_t d) {
    const Vector4 c = PackedKeys::fetch(section, bit, d);
    return rebuildQuaternion(c.x, c.y, c.z, omittedComponent(d), true);
  }
};
using RawQuatKeys = RawKeys<Kind::Rotation, 4>;
using RawVectorKeys = RawKeys<Kind::Vector, 3>;
using PackedVectorKeys = PackedKeys<Kind::Vector, 3>;
using RawChannelKeys = RawKeys<Kind::Channel, 1>;
using PackedChannelKeys = PackedKeys<Kind::Channel, 1>;

// Output element of a kind: rotations and vectors are members of
// consecutive JointTransforms (three vectors apart), channels floats.
void writeValue(Vector4* out, std::uint32_t slot, const Vector4& v, Kind kind) {
  // out points at the wanted member of the first joint's transform, so slot 2 is out[6], the same
  // member two joints on.
  Vector4& dst = out[3 * std::size_t{slot}];
  dst = v;
  // Interpolating 1 with 1 can round to a neighbouring value, so w is set again.
  if (kind == Kind::Vector) dst.w = 1.0f;
}
void writeValue(float* out, std::uint32_t slot, const Vector4& v, Kind) { out[slot] = v.x; }

// Constant channels have one value each and share one descriptor, so value i lies at i * width and
// can be read directly. With all channels asked for, the values go to the slots in list. A single
// channel goes to slot 0 without reading list, and an index past count writes nothing.
template <class Keys, class Out>
void decodeConst(std::uint32_t count, const std::uint8_t* data, const std::uint16_t* list, std::uint32_t descriptor,
                 Out* out, std::uint32_t only) {
  const std::uint64_t width = Keys::width(descriptor);
  if (only != kAllChannels) {
    if (only < count) writeValue(out, 0, Keys::fetch(data, only * width, descriptor), Keys::kind);
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) writeValue(out, list[i], Keys::fetch(data, i * width, descriptor), Keys::kind);
}

// The four rotations p slerped toward n by t (all transposed: one lane per
// rotation), the first `count` stored through dst.
[[gnu::always_inline]] inline void storeInterpolated(const detail::Quat4& p, const detail::Quat4& n, __m128 t,
                                                     Vector4* const* dst, std::uint32_t count) {
  __m128 kP, kQ;
  detail::slerpWeights(detail::dot4(p, n), t, kP, kQ);
  detail::Quat4 r = detail::add(detail::scale(p, kP), detail::scale(n, kQ));
  // Turns the result back from one component per register to one rotation per register, ready to
  // store.
  _MM_TRANSPOSE4_PS(r.x, r.y, r.z, r.w);
  const __m128 rows[4] = {r.x, r.y, r.z, r.w};
  // Entries of dst from count on are not read, so a partly filled group may leave them unset.
  for (std::uint32_t i = 0; i < count; ++i) detail::storeVector(*dst[i], rows[i]);
}

// Keyed rotations are interpolated four channels at a time.
class RotationBatch {
public:
  void add(const Vector4& p, const Vector4& n, float t, Vector4* dst) {
    p_[count_] = p;
    n_[count_] = n;
    t_[count_] = t;
    dst_[count_] = dst;
    if (++count_ == 4) flush();
  }
  void flush() {
    if (!count_) return;
    // Fills the spare lanes with the first pair, so that the four-lane arithmetic runs on real
    // keys instead of leftovers of an earlier group. Their results are dropped, as count_ limits
    // the store.
    for (int i = count_; i < 4; ++i) {
      p_[i] = p_[0];
      n_[i] = n_[0];
      t_[i] = t_[0];
    }
    storeInterpolated(transpose(p_), transpose(n_), _mm_loadu_ps(t_), dst_, static_cast<std::uint32_t>(count_));
    count_ = 0;
  }

private:
  static detail::Quat4 transpose(const Vector4* v) {
    __m128 a = detail::loadVector(v[0]), b = detail::loadVector(v[1]), c = detail::loadVector(v[2]),
           d = detail::loadVector(v[3]);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    return {a, b, c, d};
  }
  Vector4 p_[4];
  Vector4 n_[4];
  float t_[4] = {};
  Vector4* dst_[4] = {};
  int count_ = 0;
};

// What the channels of one keyed group share. first and last hold one key per channel, inner the
// inner keys of one channel after another, and bitmaps one run of a bits per channel. The masks
// are references, so they have to outlive the walk.
struct KeySections {
  const std::uint8_t* first;
  const std::uint8_t* inner;
  const std::uint8_t* last;
  const std::uint8_t* bitmaps;
  // Bit where the first channel's run starts; the following runs are a bits apart, without padding
  // to bytes.
  std::uint32_t firstBit;
  // The first a bits: cuts the neighbouring runs off what was loaded.
  const BitMask128& maskA;
  // The first b bits: divides a run into keys up to frame b and keys after it.
  const BitMask128& maskB;
  // Number of interior frames, and so the length of each run; the last key is on frame a + 1.
  std::uint32_t a;
  std::uint32_t b;
  float fraction;
};

// Walks the keyed channels in list order, keeping the running bit positions
// of their first/last keys (sum of the widths before) and inner keys (sum of
// key count x width before), and interpolates the channels asked for.
// kShortRuns: a is at most 57 (see quat48Lane).
template <class Keys, bool kShortRuns, class Out>
[[gnu::always_inline]] inline void decodeKeyedRuns(std::uint32_t count, const std::uint16_t* list,
                                                   const std::uint8_t* descriptors, const KeySections& k, Out* out,
                                                   std::uint32_t only) {
  // A single channel needs the sums of the channels before it and nothing behind it: only = 3
  // walks channels 0 to 3. An index past count gives 0, so nothing is read or written.
  const std::uint32_t end = only == kAllChannels ? count : (only < count ? only + 1 : 0);
  std::uint64_t edgeBit = 0;
  std::uint64_t innerBit = 0;
  std::uint64_t runBit = k.firstBit;
  RotationBatch batch;
  for (std::uint32_t i = 0; i < end; ++i, runBit += k.a) {
    // Raw and 48-bit formats are called with a null descriptors pointer, so it may be read for
    // packed keys alone.
    const std::uint32_t descriptor = Keys::packed ? ovn::loadLittleEndian32(descriptors + 4 * std::size_t{i}) : 0;
    const std::uint64_t width = Keys::width(descriptor);
    BitMask128 run;
    if constexpr (kShortRuns) {
      // A run starts at most seven bits into its first byte, and 7 + 57 = 64, so one eight-byte
      // load holds all of it. The shift drops the bits before the run and maskA those behind it;
      // lo stays zero.
      run.hi = (ovn::loadBigEndian64(k.bitmaps + (runBit >> 3)) << (runBit & 7)) & k.maskA.hi;
    } else if (k.a) {
      run = both(runAt(k.bitmaps, runBit), k.maskA);
    }
    // A channel that is not wanted still has to be counted, since its width and key count move the
    // positions of the channels behind it.
    if (only != kAllChannels && i != only) {
      edgeBit += width;
      innerBit += bitCount(run) * width;
      continue;
    }
    const KeySelection s = kShortRuns ? shortKeySelection(run.hi, k.maskB.hi, k.a, k.b, k.fraction)
                                      : keySelection(run, k.maskB, k.a, k.b, k.fraction);
    // The inner keys count from 0, so the previous one has index before - 1 and the next one index
    // before. With two inner keys, before = 1 takes inner keys 0 and 1, and before = 2 takes inner
    // key 1 and the last key. If 48-bit channels ahead hold five inner keys, innerBit is 240, and
    // for before = 2 the previous key is at bit 288.
    const Vector4 previous = s.before == 0 ? Keys::fetch(k.first, edgeBit, descriptor)
                                           : Keys::fetch(k.inner, innerBit + (s.before - 1) * width, descriptor);
    const Vector4 next = s.before == s.keyCount ? Keys::fetch(k.last, edgeBit, descriptor)
                                                : Keys::fetch(k.inner, innerBit + s.before * width, descriptor);
    const std::uint32_t slot = only == kAllChannels ? list[i] : 0;
    if constexpr (Keys::kind == Kind::Rotation) {
      // The value appears in out when its batch is flushed, possibly several channels later.
      batch.add(previous, next, s.t, &out[3 * std::size_t{slot}]);
    } else {
      const __m128 t = splat(s.t);
      Vector4 v;
      // At t = 0 the weights are 1 and 0, so a frame that lies on a key reproduces that key.
      detail::storeVector(v, _mm_add_ps(_mm_mul_ps(detail::loadVector(previous), _mm_sub_ps(splat(1.0f), t)),
                                        _mm_mul_ps(detail::loadVector(next), t)));
      writeValue(out, slot, v, Keys::kind);
    }
    edgeBit += width;
    // Adds the key count of the whole run, not before, because the next channel's keys follow this
    // channel's last inner key.
    innerBit += s.keyCount * width;
  }
  // Writes the one to three rotations left over when the count is not a multiple of four; for
  // vectors and channels the batch is empty and this does nothing.
  batch.flush();
}

template <class Keys, class Out>
[[gnu::always_inline]] inline void decodeKeyed(std::uint32_t count, const std::uint16_t* list,
                                               const std::uint8_t* descriptors, const KeySections& k, Out* out,
                                               std::uint32_t only) {
  // Makes the choice once for the group, so the loop over the channels has no test of the run
  // length. Zero takes the general walk, which leaves the bitmaps unread in that case.
  if (k.a > 0 && k.a <= 57) {
    decodeKeyedRuns<Keys, true>(count, list, descriptors, k, out, only);
  } else {
    decodeKeyedRuns<Keys, false>(count, list, descriptors, k, out, only);
  }
}

// A 48-bit rotation (decodeQuat48) as its first four bytes and its last
// two, big-endian, read from exactly those six bytes.
struct Quat48Words {
  // Bits 47-16 of the value; low takes bits 15-0.
  std::uint32_t high;
  std::uint32_t low;
};
[[gnu::always_inline]] inline Quat48Words quat48Words(const std::uint8_t* p) {
  // An eight-byte load would be simpler but would read two bytes past the key, which may be the
  // last one in its section.
  return {ovn::loadBigEndian32(p), ovn::loadBigEndian16(p + 4)};
}

// decodeQuat48 and rebuildQuaternion (without the clamp to one) of four
// 48-bit values at once, with the same operations in the same order; high
// and low hold the values' words (Quat48Words), one lane each. Of the value
// high << 16 | low, component i sits at bit 32 - 15 i and the omitted slot in
// bits 1-0.
[[gnu::always_inline]] inline detail::Quat4 decodeQuat48x4(__m128i high, __m128i low) {
  const __m128i fieldMask = _mm_set1_epi32(0x7FFF);
  // The first two components lie inside high, at its bits 30-16 and 15-1. The third straddles the
  // words: the lowest bit of high becomes bit 14 of the field, and bits 15-2 of low fill the rest.
  const __m128i fields[3] = {
      _mm_and_si128(_mm_srli_epi32(high, 16), fieldMask),
      _mm_and_si128(_mm_srli_epi32(high, 1), fieldMask),
      _mm_and_si128(_mm_or_si128(_mm_slli_epi32(high, 14), _mm_srli_epi32(low, 2)), fieldMask),
  };
  __m128 c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(fields[i]), splat(4.31596891e-05f)), splat(0.707106769f));
  }
  __m128 x = _mm_sub_ps(_mm_sub_ps(_mm_sub_ps(splat(1.0f), _mm_mul_ps(c[0], c[0])), _mm_mul_ps(c[1], c[1])),
                        _mm_mul_ps(c[2], c[2]));
  const __m128 smallest = splat(1.17549435e-38f);
  // Keeps x where the comparison holds and takes the smallest normal elsewhere. A NaN fails the
  // comparison and is replaced, as in rebuildQuaternion.
  x = detail::select(smallest, x, _mm_cmpge_ps(x, smallest));
  const __m128 y = _mm_rsqrt_ps(x);
  const __m128 r =
      _mm_mul_ps(x, _mm_mul_ps(_mm_mul_ps(splat(0.5f), y), _mm_sub_ps(splat(3.0f), _mm_mul_ps(_mm_mul_ps(x, y), y))));
  const __m128i k = _mm_and_si128(low, _mm_set1_epi32(3));
  const __m128 k0 = _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_setzero_si128()));
  const __m128 k1 = _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_set1_epi32(1)));
  const __m128 k2 = _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_set1_epi32(2)));
  const __m128 k3 = _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_set1_epi32(3)));
  detail::Quat4 out;
  // Does the switch of rebuildQuaternion without branches, since each lane can have another k. A
  // component moves up one slot when the omitted slot is at or before its own: k = 1 gives c0, r,
  // c1, c2, and k = 3 leaves c0 to c2 in place with r in w.
  out.x = detail::select(c[0], r, k0);
  out.y = detail::select(detail::select(c[1], r, k1), c[0], k0);
  out.z = detail::select(detail::select(c[2], r, k2), c[1], _mm_or_ps(k0, k1));
  out.w = detail::select(c[2], r, k3);
  return out;
}

// The keys of four channels of decodeQuat48Channels, one lane each.
struct Quat48Keys4 {
  std::uint32_t previousHigh[4], previousLow[4], nextHigh[4], nextLow[4];
  // Signed, because the SSE conversion to float takes signed integers.
  std::int32_t previousFrame[4], nextFrame[4];
  Vector4* dst[4];
};
// Finds one channel's keys for its lane; edge and inner (bytes) and runBit
// move on to the next channel.
// kShortRuns: a is at most 57, so that a run lies inside the eight bytes
// from its first and has no bits past 64.
template <bool kShortRuns>
[[gnu::always_inline]] inline void quat48Lane(Quat48Keys4& g, std::uint32_t lane, const KeySections& k,
                                              Vector4* target, std::uint64_t& edge, std::uint64_t& inner,
                                              std::uint64_t& runBit) {
  // Finds the keys as decodeKeyedRuns does, but collects their raw words instead of decoding them.
  // The lanes must be filled in list order, as each call moves the shared positions on for the
  // next.
  BitMask128 run;
  if constexpr (kShortRuns) {
    run.hi = (ovn::loadBigEndian64(k.bitmaps + (runBit >> 3)) << (runBit & 7)) & k.maskA.hi;
  } else {
    run = both(runAt(k.bitmaps, runBit), k.maskA);
  }
  const KeyFrames f = kShortRuns ? keyFrames64(run.hi, k.maskB.hi, k.a) : keyFrames(run, k.maskB, k.a);
  // Address of the inner key behind frame b. When no such key is left it points just past this
  // channel's inner keys, and the selection below takes the last key instead of reading it.
  const std::uint8_t* innerNext = k.inner + inner + 6 * std::uint64_t{f.before};
  const Quat48Words previous = quat48Words(f.before == 0 ? k.first + edge : innerNext - 6);
  const Quat48Words next = quat48Words(f.before == f.keyCount ? k.last + edge : innerNext);
  g.previousHigh[lane] = previous.high;
  g.previousLow[lane] = previous.low;
  g.nextHigh[lane] = next.high;
  g.nextLow[lane] = next.low;
  g.previousFrame[lane] = static_cast<std::int32_t>(f.previousFrame);
  g.nextFrame[lane] = static_cast<std::int32_t>(f.nextFrame);
  g.dst[lane] = target;
  // Each channel has exactly one first and one last key, so a single edge position serves both
  // sections.
  edge += 6;
  inner += 6 * std::uint64_t{f.keyCount};
  runBit += k.a;
}

[[gnu::always_inline]] inline __m128i lanes4(const std::uint32_t* v) {
  return _mm_setr_epi32(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
}
[[gnu::always_inline]] inline __m128i lanes4(const std::int32_t* v) { return _mm_setr_epi32(v[0], v[1], v[2], v[3]); }

// decodeKeyed of every Quat48 rotation, four channels at a time: their keys
// are found one by one, then decoded and interpolated together. Each t is
// the quotient keySelection gives (frames are small integers, exact as
// floats; a division is correctly rounded in any lane).
template <bool kShortRuns>
[[gnu::always_inline]] inline void decodeQuat48Runs(std::uint32_t count, const std::uint16_t* list,
                                                    const KeySections& k, Vector4* out) {
  std::uint64_t edge = 0;   // bytes
  std::uint64_t inner = 0;  // bytes
  std::uint64_t runBit = k.firstBit;
  // The frame is the same for the whole group; only the key frames differ between lanes.
  const __m128 position = splat(static_cast<float>(k.b) + k.fraction);
  for (std::uint32_t group = 0; group < count; group += 4) {
    // Ten channels make groups of 4, 4 and 2.
    const std::uint32_t lanes = count - group < 4 ? count - group : 4;
    Quat48Keys4 g;
    if (lanes == 4) {
#pragma GCC unroll 4
      // A full group runs a loop of fixed length that can be unrolled; the last, shorter group
      // takes the branch below.
      for (std::uint32_t lane = 0; lane < 4; ++lane) {
        quat48Lane<kShortRuns>(g, lane, k, &out[3 * std::size_t{list[group + lane]}], edge, inner, runBit);
      }
    } else {
      for (std::uint32_t lane = 0; lane < lanes; ++lane) {
        quat48Lane<kShortRuns>(g, lane, k, &out[3 * std::size_t{list[group + lane]}], edge, inner, runBit);
      }
      // Spare lanes repeat the first; nothing is stored from them.
      for (std::uint32_t lane = lanes; lane < 4; ++lane) {
        // Nothing has set the spare lanes of g yet. The key frames are copied along with the words
        // so that the division for t also gets a proper divisor there.
        g.previousHigh[lane] = g.previousHigh[0];
        g.previousLow[lane] = g.previousLow[0];
        g.nextHigh[lane] = g.nextHigh[0];
        g.nextLow[lane] = g.nextLow[0];
        g.previousFrame[lane] = g.previousFrame[0];
        g.nextFrame[lane] = g.nextFrame[0];
      }
    }
    const __m128i previousFrame = lanes4(g.previousFrame);
    // Subtracts the frames as integers before converting; the next key's frame is the larger one,
    // so no lane divides by zero.
    const __m128 t = _mm_div_ps(_mm_sub_ps(position, _mm_cvtepi32_ps(previousFrame)),
                                _mm_cvtepi32_ps(_mm_sub_epi32(lanes4(g.nextFrame), previousFrame)));
    storeInterpolated(decodeQuat48x4(lanes4(g.previousHigh), lanes4(g.previousLow)),
                      decodeQuat48x4(lanes4(g.nextHigh), lanes4(g.nextLow)), t, g.dst, lanes);
  }
}

[[gnu::always_inline]] inline void decodeQuat48Channels(std::uint32_t count, const std::uint16_t* list,
                                                        const KeySections& k, Vector4* out) {
  if (k.a <= 57) {
    decodeQuat48Runs<true>(count, list, k, out);
  } else {
    decodeQuat48Runs<false>(count, list, k, out);
  }
}

// The key walks for processors with a popcount instruction.
template <class Keys, class Out>
[[gnu::target("popcnt")]] void decodeKeyedCounting(std::uint32_t count, const std::uint16_t* list,
                                                    const std::uint8_t* descriptors, const KeySections& k, Out* out,
                                                    std::uint32_t only) {
  decodeKeyed<Keys>(count, list, descriptors, k, out, only);
}
// The attribute holds for this function, and the walk inlined into it is compiled with it; it may
// be called only after hasPopcount has returned true.
[[gnu::target("popcnt")]] void decodeQuat48ChannelsCounting(std::uint32_t count, const std::uint16_t* list,
                                                             const KeySections& k, Vector4* out) {
  decodeQuat48Channels(count, list, k, out);
}

template <class Keys, class Out>
void walkKeys(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors, const KeySections& k,
              Out* out, std::uint32_t only) {
  // Running the counting version on a processor without the instruction would end in an illegal
  // instruction, so every call goes through this test.
  if (hasPopcount()) {
    decodeKeyedCounting<Keys>(count, list, descriptors, k, out, only);
  } else {
    decodeKeyed<Keys>(count, list, descriptors, k, out, only);
  }
}

}  // namespace

void decodeConstRawVectors(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list, Vector4* out,
                           std::uint32_t only) {
  // The descriptor of 0 is a filler: raw keys have a fixed width and ignore it.
  decodeConst<RawVectorKeys>(count, values, list, 0, out, only);
}
void decodeConstRawChannels(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list, float* out,
                            std::uint32_t only) {
  decodeConst<RawChannelKeys>(count, values, list, 0, out, only);
}
void decodeConstPackedVectors(std::uint32_t count, const std::uint8_t* packed, const std::uint16_t* list,
                              std::uint32_t descriptor, Vector4* out, std::uint32_t only) {
  // A single descriptor serves the whole constant group, unlike the keyed packed decoders, which
  // read one per channel.
  decodeConst<PackedVectorKeys>(count, packed, list, descriptor, out, only);
}
void decodeConstPackedChannels(std::uint32_t count, const std::uint8_t* packed, const std::uint16_t* list,
                               std::uint32_t descriptor, float* out, std::uint32_t only) {
  decodeConst<PackedChannelKeys>(count, packed, list, descriptor, out, only);
}
void decodeConstQuat48(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list, Vector4* out,
                       std::uint32_t only) {
  // The values are packed six bytes apart, so channel i starts at byte 6 * i.
  decodeConst<Quat48Keys>(count, values, list, 0, out, only);
}
void decodeConstRawQuats(std::uint32_t count, const std::uint8_t* values, const std::uint16_t* list, Vector4* out,
                         std::uint32_t only) {
  decodeConst<RawQuatKeys>(count, values, list, 0, out, only);
}
void decodeConstPackedQuats(std::uint32_t count, const std::uint8_t* packed, const std::uint16_t* list,
                            std::uint32_t descriptor, Vector4* out, std::uint32_t only) {
  // Each value stores three components and gets its fourth rebuilt, with the omitted slot taken
  // from the shared descriptor.
  decodeConst<PackedQuatKeys>(count, packed, list, descriptor, out, only);
}

void decodeKeyedRawVectors(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                           const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                           std::uint32_t firstBit, const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a,
                           std::uint32_t b, float fraction, Vector4* out, std::uint32_t only) {
  // The braces build a KeySections that lives until the call returns, long enough for the walk.
  walkKeys<RawVectorKeys>(count, list, nullptr,
                             {firstKeys, innerKeys, lastKeys, bitmaps, firstBit, maskA, maskB, a, b, fraction}, out, only);
}
void decodeKeyedRawChannels(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                            const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                            std::uint32_t firstBit, const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a,
                            std::uint32_t b, float fraction, float* out, std::uint32_t only) {
  walkKeys<RawChannelKeys>(count, list, nullptr,
                              {firstKeys, innerKeys, lastKeys, bitmaps, firstBit, maskA, maskB, a, b, fraction}, out,
                              only);
}
// descriptors holds four little-endian bytes per channel, in list order. Key widths can therefore
// change from one channel to the next, and the walk has to sum them to find its keys.
void decodeKeyedPackedVectors(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors,
                              const std::uint8_t* firstKeys, const std::uint8_t* innerKeys,
                              const std::uint8_t* lastKeys, const std::uint8_t* bitmaps, std::uint32_t firstBit,
                              const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                              float fraction, Vector4* out, std::uint32_t only) {
  walkKeys<PackedVectorKeys>(count, list, descriptors,
                                {firstKeys, innerKeys, lastKeys, bitmaps, firstBit, maskA, maskB, a, b, fraction}, out,
                                only);
}
void decodeKeyedPackedChannels(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors,
                               const std::uint8_t* firstKeys, const std::uint8_t* innerKeys,
                               const std::uint8_t* lastKeys, const std::uint8_t* bitmaps, std::uint32_t firstBit,
                               const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                               float fraction, float* out, std::uint32_t only) {
  walkKeys<PackedChannelKeys>(count, list, descriptors,
                                 {firstKeys, innerKeys, lastKeys, bitmaps, firstBit, maskA, maskB, a, b, fraction}, out,
                                 only);
}
// Has no firstBit parameter and passes 0, so the runs of this group start at the first bit of
// bitmaps.
void decodeKeyedQuat48(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                       const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                       const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a, std::uint32_t b,
                       float fraction, Vector4* out, std::uint32_t only) {
  const KeySections k{firstKeys, innerKeys, lastKeys, bitmaps, 0, maskA, maskB, a, b, fraction};
  // The four-lane path decodes the whole list, so a single channel goes through the general walk,
  // which steps over the others and writes its result to out[0].
  if (only != kAllChannels) {
    walkKeys<Quat48Keys>(count, list, nullptr, k, out, only);
  } else if (hasPopcount()) {
    decodeQuat48ChannelsCounting(count, list, k, out);
  } else {
    decodeQuat48Channels(count, list, k, out);
  }
}
void decodeKeyedRawQuats(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* firstKeys,
                         const std::uint8_t* innerKeys, const std::uint8_t* lastKeys, const std::uint8_t* bitmaps,
                         std::uint32_t firstBit, const BitMask128& maskA, const BitMask128& maskB, std::uint32_t a,
                         std::uint32_t b, float fraction, Vector4* out, std::uint32_t only) {
  // Raw rotations store all four components, so nothing is rebuilt; they are blended in batches
  // like the other rotations.
  walkKeys<RawQuatKeys>(count, list, nullptr,
                           {firstKeys, innerKeys, lastKeys, bitmaps, firstBit, maskA, maskB, a, b, fraction}, out, only);
}
void decodeKeyedPackedQuats(std::uint32_t count, const std::uint16_t* list, const std::uint8_t* descriptors,
                            const std::uint8_t* firstKeys, const std::uint8_t* innerKeys, const std::uint8_t* lastKeys,
                            const std::uint8_t* bitmaps, std::uint32_t firstBit, const BitMask128& maskA,
                            const BitMask128& maskB, std::uint32_t a, std::uint32_t b, float fraction, Vector4* out,
                            std::uint32_t only) {
  // The two keys are rebuilt to full rotations before blending; both use the channel's one
  // descriptor and so the same omitted slot.
  walkKeys<PackedQuatKeys>(count, list, descriptors,
                              {firstKeys, innerKeys, lastKeys, bitmaps, firstBit, maskA, maskB, a, b, fraction}, out,
                              only);
}

}  // namespace jux::animation
