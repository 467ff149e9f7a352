/*
 * Reads compressed motions in place: checks the binary data, finds the block and frame for a time,
 * and decodes joint transforms and user channels. validate and fitsSkeleton establish the bounds
 * that decoding later relies on without testing them again. A sample runs from locate to
 * decodeMotionPose or decodeMotionChannel; prepare gathers formats, section positions and masks
 * into a Sample, and the per-kind functions pick a decoder by format. Slots that the motion does
 * not list are not decoded, so the samplers fill in defaults first. sampleRootMotion builds on
 * samplePose and carries the previous root between calls through its arguments.
 */
#include "engine/animation/compressed_motion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/motion_decoders.h"
#include "engine/animation/pose_math.h"
#include "engine/animation/pose_stack.h"

namespace jux::animation {

using ovn::math::Vector4;

namespace {

constexpr unsigned kListsOffset = 0x60;
constexpr unsigned kDescriptorsField = 0x50;
constexpr unsigned kConstValuesField = 0x40;  // + 4 per kind
constexpr unsigned kBlockOffsetsField = 0x38;
constexpr unsigned kBlockFramesField = 0x3c;
constexpr unsigned kRootCycleField = 0x5c;
constexpr int kKinds = 4;  // rotation, translation, scale, user channel

constexpr std::uint64_t roundUp(std::uint64_t n, std::uint64_t multiple) { return (n + multiple - 1) / multiple * multiple; }

enum class RotationFormat { Quat48, Raw, Packed };

struct Formats {
  RotationFormat rotation;
  bool packed[kKinds];
};
// The packed flag wins when both rotation flags are set; with neither, rotations are Quat48.
// packed[0] repeats that choice so that later code can treat the four kinds alike.
Formats formatsOf(std::uint32_t flags) {
  Formats f;
  f.rotation = (flags & CompressedMotion::kPackedRotations) ? RotationFormat::Packed
               : (flags & CompressedMotion::kRawRotations)  ? RotationFormat::Raw
                                                            : RotationFormat::Quat48;
  f.packed[0] = f.rotation == RotationFormat::Packed;
  f.packed[1] = (flags & CompressedMotion::kPackedTranslations) != 0;
  f.packed[2] = (flags & CompressedMotion::kPackedScales) != 0;
  f.packed[3] = (flags & CompressedMotion::kPackedChannels) != 0;
  return f;
}

// Entries of channel list l (padding included).
std::uint64_t listEntries(const CompressedMotion& m, int l) {
  // Lists 0 to 3 name the constant channels and 4 to 7 the keyed ones. Only list 0 is padded to
  // eight entries: 9 constant rotations occupy 16, while 9 keyed ones occupy 12.
  const std::uint16_t n = l < kKinds ? m.constCount(l) : m.keyedCount(l - kKinds);
  return roundUp(n, l == 0 ? 8 : 4);
}

// Header offset that the self-relative field at `field` points to; 0 when
// absent.
std::uint64_t selfRelative(const std::uint8_t* header, unsigned field) {
  // The stored value counts from the field itself, so 0x30 stored at 0x40 leads to header offset
  // 0x70.
  const std::uint32_t v = ovn::loadLittleEndian32(header + field);
  return v ? std::uint64_t{field} + v : 0;
}

// Index of the first descriptor word of each kind (its constants'), and the
// total number of words: a packed kind has one for its constants and one per
// keyed channel.
struct DescriptorIndex {
  std::uint64_t first[kKinds];
  std::uint64_t total;
};
// With 3 keyed rotations and 2 keyed scales packed and the other kinds not, first becomes 0, 4, 4,
// 7 and total 7. The entry of a kind that is not packed must not be used, since that kind owns no
// word.
DescriptorIndex descriptorIndex(const CompressedMotion& m, const Formats& f) {
  DescriptorIndex d{};
  std::uint64_t next = 0;
  for (int k = 0; k < kKinds; ++k) {
    d.first[k] = next;
    if (f.packed[k]) next += std::uint64_t{m.keyedCount(k)} + 1;
  }
  d.total = next;
  return d;
}

// Key width in bits of a kind's values under the motion's formats (packed
// ones from their descriptor).
std::uint32_t keyWidth(int kind, const Formats& f, std::uint32_t descriptor) {
  if (f.packed[kind]) return packedWidth(descriptor, kind == 3 ? 1 : 3);
  if (kind == 0) return f.rotation == RotationFormat::Raw ? 128 : 48;
  return kind == 3 ? 32 : 96;
}

// Positions of a block's key sections, in bytes from the block's start.
struct BlockLayout {
  // The order in a block is header, first keys, bitmaps, interior keys, second header, last keys.
  // The interior user-channel keys start on a multiple of 4 and the second header on a multiple of
  // 16.
  std::uint64_t first[kKinds];
  std::uint64_t inner[kKinds];
  std::uint64_t last[kKinds];
  std::uint64_t bitmaps;
  std::uint64_t secondHeader;
  std::uint32_t firstSize[kKinds];
  std::uint32_t innerSize[kKinds];
  std::uint32_t lastSize[3];  // the user channels' last keys have no size
};
// Reads the two section-size headers; `available` bytes from the block's
// start may be read (the layout is refused when a header is not inside).
bool layoutBlock(const std::uint8_t* block, std::uint64_t available, std::uint32_t a, std::uint32_t keyedTotal,
                 BlockLayout& out) {
  if (available < 32) return false;
  // First sizes 12, 24, 0, 4 put the bitmaps at 72. With a = 10 and 5 keyed channels they take 50
  // bits, so 7 bytes, and the interior keys begin at 79. Interior sizes 6, 0, 0, 4 then put the
  // user-channel keys at 88, the second header at 96 and the last keys at 128. The 64-bit position
  // cannot wrap on these 32-bit sizes.
  std::uint64_t p = 32;
  for (int k = 0; k < kKinds; ++k) {
    out.firstSize[k] = ovn::loadLittleEndian32(block + 4 * k);
    out.innerSize[k] = ovn::loadLittleEndian32(block + 16 + 4 * k);
    out.first[k] = p;
    p += out.firstSize[k];
  }
  out.bitmaps = p;
  p += (std::uint64_t{a} * keyedTotal + 7) / 8;
  for (int k = 0; k < kKinds; ++k) {
    if (k == 3) p = roundUp(p, 4);
    out.inner[k] = p;
    p += out.innerSize[k];
  }
  p = roundUp(p, 16);
  out.secondHeader = p;
  // The second header must be inside before its sizes are read below; whether the last keys fit is
  // left to the caller.
  if (p + 32 > available) return false;
  p += 32;
  for (int k = 0; k < kKinds; ++k) {
    out.last[k] = p;
    if (k < 3) {
      out.lastSize[k] = ovn::loadLittleEndian32(block + out.secondHeader + 4 * k);
      p += out.lastSize[k];
    }
  }
  return true;
}

// Everything both decode drivers need of one sample.
struct Sample {
  const CompressedMotion* motion;
  Formats formats;
  const std::uint8_t* descriptors;  // the table, or null
  DescriptorIndex descriptorIndex;
  bool keyed;  // the block's sections are located
  const std::uint8_t* block;
  BlockLayout layout;
  BitMask128 maskA;
  BitMask128 maskB;
  // The number of interior frames in the block; b is the frame within it, from 0 to a.
  std::uint32_t a;
  std::uint32_t b;
  float fraction;
  std::uint32_t runStart[kKinds];  // first bitmap bit of each kind
};

Sample prepare(const CompressedMotion* motion, const std::uint8_t* block, std::uint32_t a, std::uint32_t b,
               float fraction) {
  Sample s{};
  const auto* header = reinterpret_cast<const std::uint8_t*>(motion);
  s.motion = motion;
  s.formats = formatsOf(motion->formatFlags());
  const std::uint64_t table = selfRelative(header, kDescriptorsField);
  s.descriptors = table ? header + table : nullptr;
  s.descriptorIndex = descriptorIndex(*motion, s.formats);
  std::uint32_t keyedTotal = 0;
  for (int k = 0; k < kKinds; ++k) {
    // Each keyed channel owns a bits of the bitmaps, in kind order. With a = 10, 3 keyed rotations
    // and 2 keyed translations, the first three kinds start at bits 0, 30 and 50.
    s.runStart[k] = a * keyedTotal;
    keyedTotal += motion->keyedCount(k);
  }
  s.block = block;
  // Without a block or any keyed channel, only constants are decoded and the layout stays zero.
  s.keyed = motion->blockTableCount() >= 2 && block && keyedTotal > 0;
  // The unlimited size makes the layout accept whatever the block states, so the block must belong
  // to a motion that passed validate.
  if (s.keyed) s.keyed = layoutBlock(block, ~std::uint64_t{0}, a, keyedTotal, s.layout);
  s.a = a;
  s.b = std::min(b, a);
  s.fraction = fraction;
  s.maskA = bitMask128(a);
  s.maskB = bitMask128(s.b);
  return s;
}

std::uint32_t descriptorWord(const Sample& s, std::uint64_t index) {
  return s.descriptors ? ovn::loadLittleEndian32(s.descriptors + 4 * index) : 0;
}

// Which channels of a kind to decode: all of them into their listed slots,
// or one constant or one keyed channel into out[0].
struct Selection {
  // An index of kAllChannels means no restriction while the flag before it is set. findSlot
  // returns the same value for a slot it cannot find, so selectionFor has to clear the flag in
  // that case.
  bool constants = true;
  std::uint32_t constOnly = kAllChannels;
  bool keys = true;
  std::uint32_t keyedOnly = kAllChannels;
};

// out is this kind's member in the first record, and listed slots count whole JointTransform
// records from there. Constants need no block; keyed values are skipped unless prepare located the
// sections.
void decodeJointKind(const Sample& s, int kind, Vector4* out, const Selection& which) {
  const CompressedMotion& m = *s.motion;
  const auto* header = reinterpret_cast<const std::uint8_t*>(s.motion);
  const std::uint32_t constCount = m.constCount(kind);
  const std::uint32_t keyedCount = m.keyedCount(kind);
  const std::uint64_t d = s.descriptorIndex.first[kind];
  // Word d belongs to the constants, so the words of the keyed channels start at d + 1.
  const std::uint8_t* keyedDescriptors = s.descriptors ? s.descriptors + 4 * (d + 1) : nullptr;
  if (which.constants && constCount > 0) {
    // Not tested for absence: validate requires the values wherever the constant count is above
    // zero.
    const std::uint8_t* values = header + selfRelative(header, kConstValuesField + 4 * kind);
    const std::uint16_t* list = m.channelList(kind);
    if (kind == 0) {
      switch (s.formats.rotation) {
        case RotationFormat::Quat48:
          decodeConstQuat48(constCount, values, list, out, which.constOnly);
          break;
        case RotationFormat::Raw:
          decodeConstRawQuats(constCount, values, list, out, which.constOnly);
          break;
        case RotationFormat::Packed:
          decodeConstPackedQuats(constCount, values, list, descriptorWord(s, d), out, which.constOnly);
          break;
      }
    } else if (s.formats.packed[kind]) {
      decodeConstPackedVectors(constCount, values, list, descriptorWord(s, d), out, which.constOnly);
    } else {
      decodeConstRawVectors(constCount, values, list, out, which.constOnly);
    }
  }
  if (which.keys && keyedCount > 0 && s.keyed) {
    const std::uint8_t* first = s.block + s.layout.first[kind];
    const std::uint8_t* inner = s.block + s.layout.inner[kind];
    const std::uint8_t* last = s.block + s.layout.last[kind];
    const std::uint8_t* bitmaps = s.block + s.layout.bitmaps;
    const std::uint16_t* list = m.channelList(kKinds + kind);
    if (kind == 0) {
      switch (s.formats.rotation) {
        // Takes no run start: rotations come first in the bitmaps, so theirs is bit 0.
        case RotationFormat::Quat48:
          decodeKeyedQuat48(keyedCount, list, first, inner, last, bitmaps, s.maskA, s.maskB, s.a, s.b, s.fraction, out,
                            which.keyedOnly);
          break;
        case RotationFormat::Raw:
          decodeKeyedRawQuats(keyedCount, list, first, inner, last, bitmaps, s.runStart[0], s.maskA, s.maskB, s.a, s.b,
                              s.fraction, out, which.keyedOnly);
          break;
        case RotationFormat::Packed:
          decodeKeyedPackedQuats(keyedCount, list, keyedDescriptors, first, inner, last, bitmaps, s.runStart[0],
                                 s.maskA, s.maskB, s.a, s.b, s.fraction, out, which.keyedOnly);
          break;
      }
    } else if (s.formats.packed[kind]) {
      decodeKeyedPackedVectors(keyedCount, list, keyedDescriptors, first, inner, last, bitmaps, s.runStart[kind],
                               s.maskA, s.maskB, s.a, s.b, s.fraction, out, which.keyedOnly);
    } else {
      decodeKeyedRawVectors(keyedCount, list, first, inner, last, bitmaps, s.runStart[kind], s.maskA, s.maskB, s.a,
                            s.b, s.fraction, out, which.keyedOnly);
    }
  }
}

void decodeChannelKind(const Sample& s, float* out, const Selection& which) {
  const CompressedMotion& m = *s.motion;
  const auto* header = reinterpret_cast<const std::uint8_t*>(s.motion);
  const std::uint32_t constCount = m.constCount(3);
  const std::uint32_t keyedCount = m.keyedCount(3);
  const std::uint64_t d = s.descriptorIndex.first[3];
  const bool packed = s.formats.packed[3];
  if (which.constants && constCount > 0) {
    const std::uint8_t* values = header + selfRelative(header, kConstValuesField + 12);
    const std::uint16_t* list = m.channelList(3);
    if (packed) {
      decodeConstPackedChannels(constCount, values, list, descriptorWord(s, d), out, which.constOnly);
    } else {
      decodeConstRawChannels(constCount, values, list, out, which.constOnly);
    }
  }
  if (which.keys && keyedCount > 0 && s.keyed) {
    const std::uint8_t* first = s.block + s.layout.first[3];
    const std::uint8_t* inner = s.block + s.layout.inner[3];
    const std::uint8_t* last = s.block + s.layout.last[3];
    const std::uint8_t* bitmaps = s.block + s.layout.bitmaps;
    const std::uint16_t* list = m.channelList(7);
    if (packed) {
      decodeKeyedPackedChannels(keyedCount, list, s.descriptors ? s.descriptors + 4 * (d + 1) : nullptr, first, inner,
                                last, bitmaps, s.runStart[3], s.maskA, s.maskB, s.a, s.b, s.fraction, out,
                                which.keyedOnly);
    } else {
      decodeKeyedRawChannels(keyedCount, list, first, inner, last, bitmaps, s.runStart[3], s.maskA, s.maskB, s.a, s.b,
                             s.fraction, out, which.keyedOnly);
    }
  }
}

Vector4* memberOf(JointTransform* joints, int kind) {
  return kind == 0 ? &joints->rotation : kind == 1 ? &joints->translation : &joints->scale;
}

// Position of the first entry naming `slot` among the first `count` of a
// list, or kAllChannels.
std::uint32_t findSlot(const std::uint16_t* list, std::uint32_t count, std::uint16_t slot) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (list[i] == slot) return i;
  }
  return kAllChannels;
}

// Chooses the one channel of a kind that stores `slot`: its constant, else
// its key; nothing when neither list names it.
Selection selectionFor(const CompressedMotion& m, int kind, std::uint16_t slot, bool keyed) {
  Selection which;
  which.constOnly = findSlot(m.channelList(kind), m.constCount(kind), slot);
  which.constants = which.constOnly != kAllChannels;
  // The keyed list is not searched once a constant is found, or when the sample has no located
  // sections.
  which.keyedOnly = (which.constants || !keyed) ? kAllChannels : findSlot(m.channelList(kKinds + kind), m.keyedCount(kind), slot);
  which.keys = !which.constants && which.keyedOnly != kAllChannels;
  return which;
}

}  // namespace

// Lists have no stored positions, so the padded lengths of the earlier ones are added up. With 9
// constant rotations and 5 constant translations, list 1 starts at 0x60 + 32 = 0x80 and list 2 at
// 0x80 + 16 = 0x90.
const std::uint16_t* CompressedMotion::channelList(int l) const {
  std::uint64_t offset = kListsOffset;
  for (int i = 0; i < l; ++i) offset += 2 * listEntries(*this, i);
  return reinterpret_cast<const std::uint16_t*>(bytes() + offset);
}

bool CompressedMotion::rootCycle(Vector4& rotation, Vector4& translation) const {
  // The offset need not keep the vectors 16-byte aligned: copy them out.
  const std::uint64_t offset = selfRelative(bytes(), kRootCycleField);
  if (!offset) return false;
  std::memcpy(&rotation, bytes() + offset, sizeof(Vector4));
  std::memcpy(&translation, bytes() + offset + sizeof(Vector4), sizeof(Vector4));
  return true;
}

float CompressedMotion::f32(unsigned offset) const { return std::bit_cast<float>(u32(offset)); }

// Joints and user channels are independent: a null output skips its part.
void decodeMotionPose(JointTransform* jointOut, float* channelOut, const CompressedMotion* motion,
                      const std::uint8_t* block, std::uint32_t a, std::uint32_t b, float fraction) {
  const Sample s = prepare(motion, block, a, b, fraction);
  const Selection all;
  if (jointOut) {
    for (int kind = 0; kind < 3; ++kind) decodeJointKind(s, kind, memberOf(jointOut, kind), all);
  }
  if (channelOut) decodeChannelKind(s, channelOut, all);
}

// The result goes into the first record or float, whatever the joint or channel number. A kind
// whose lists do not name it keeps the value the caller put there.
void decodeMotionChannel(JointTransform* jointOut, float* channelOut, std::uint16_t joint, std::uint16_t channel,
                         const CompressedMotion* motion, const std::uint8_t* block, std::uint32_t a, std::uint32_t b,
                         float fraction) {
  const Sample s = prepare(motion, block, a, b, fraction);
  if (jointOut) {
    for (int kind = 0; kind < 3; ++kind) {
      const Selection which = selectionFor(*motion, kind, joint, s.keyed);
      if (which.constants || which.keys) decodeJointKind(s, kind, memberOf(jointOut, kind), which);
    }
  }
  if (channelOut) {
    const Selection which = selectionFor(*motion, 3, channel, s.keyed);
    if (which.constants || which.keys) decodeChannelKind(s, channelOut, which);
  }
}

// --- Validation --------------------------------------------------------------------

namespace {

// Subtracting after the first test avoids offset + length, which could wrap for large values.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Key widths in bits of the constants and of each keyed channel of the
// kinds, read from the descriptors (checked before) where packed.
struct Widths {
  const std::uint8_t* descriptors;
  DescriptorIndex index;
  Formats formats;

  // i = 0 is the word for the constants and i = c + 1 that of keyed channel c. A kind that is not
  // packed gives 0 without touching the table, which may then be null.
  std::uint32_t descriptor(int kind, std::uint64_t i) const {
    return formats.packed[kind] ? ovn::loadLittleEndian32(descriptors + 4 * (index.first[kind] + i)) : 0;
  }
  std::uint32_t constant(int kind) const { return keyWidth(kind, formats, descriptor(kind, 0)); }
  std::uint32_t keyed(int kind, std::uint32_t channel) const {
    return keyWidth(kind, formats, descriptor(kind, std::uint64_t{channel} + 1));
  }
};

// Checks one block against the `size` bytes of the motion; edgeBytes are the
// bytes that each kind's first and last keys take (the same in every block).
// On success `end` is the header offset just past the block.
bool validateBlock(const CompressedMotion& m, const Widths& widths, const std::uint64_t edgeBytes[kKinds],
                   std::uint64_t blockOffset, std::uint32_t a, std::uint64_t size, std::uint64_t& end) {
  const auto* header = reinterpret_cast<const std::uint8_t*>(&m);
  if (blockOffset % 16 != 0 || blockOffset >= size) return false;
  const std::uint8_t* block = header + blockOffset;
  const std::uint64_t available = size - blockOffset;
  std::uint32_t keyedTotal = 0;
  for (int k = 0; k < kKinds; ++k) keyedTotal += m.keyedCount(k);
  BlockLayout layout;
  if (!layoutBlock(block, available, a, keyedTotal, layout)) return false;
  // The user channels' last keys close the block and carry no size of their own, so the computed
  // size is used. Their start lies at or after the end of every other section, so this test bounds
  // those as well.
  if (!inside(layout.last[3], edgeBytes[3], available)) return false;
  end = blockOffset + layout.last[3] + edgeBytes[3];
  for (int k = 0; k < kKinds; ++k) {
    // Stored sizes may be larger than needed but not smaller: 3 keyed 48-bit rotations need 144
    // bits, or 18 bytes, in both the first and the last section.
    if (edgeBytes[k] > layout.firstSize[k] || (k < 3 && edgeBytes[k] > layout.lastSize[k])) return false;
  }
  if (a == 0) return true;  // no interior keys

  // Walk every keyed channel's bitmap run (readable: the second header
  // follows the bitmaps) and total the bits the inner sections must hold.
  // The bitmaps take a bit per channel and interior frame, so this costs no
  // more than the block's own size.
  const BitMask128 maskA = bitMask128(a);
  std::uint64_t runBit = 0;
  for (int k = 0; k < kKinds; ++k) {
    std::uint64_t innerBits = 0;
    for (std::uint32_t i = 0; i < m.keyedCount(k); ++i, runBit += a) {
      const BitMask128 run = extractRun(block + layout.bitmaps, runBit);
      // A set bit stands for one stored interior key. maskA drops the bits past the channel's own
      // a frames, which belong to whatever follows its run. Five keys of a 48-bit channel add 240
      // bits, or 30 bytes.
      const auto keys = static_cast<std::uint64_t>(std::popcount(run.hi & maskA.hi) + std::popcount(run.lo & maskA.lo));
      innerBits += keys * widths.keyed(k, i);
    }
    if ((innerBits + 7) / 8 > layout.innerSize[k]) return false;
  }
  return true;
}

}  // namespace

// The checks build on each other: header, lists, descriptors, then whatever needs a key width,
// then the blocks. Moving one ahead of those it depends on would read data not yet known to be
// inside. The result points at the given data, not at a copy, so the data must outlive it.
const CompressedMotion* CompressedMotion::validate(const void* data, std::uint64_t size) {
  if (!data || size < kListsOffset || reinterpret_cast<std::uintptr_t>(data) % 16 != 0) return nullptr;
  const auto* header = static_cast<const std::uint8_t*>(data);
  const auto& m = *static_cast<const CompressedMotion*>(data);
  if (m.tag() != kTag) return nullptr;
  const float duration = m.duration();
  const float rate = m.sampleRate();
  if (!std::isfinite(duration) || duration < 0.0f || !std::isfinite(rate) || !(rate > 0.0f)) return nullptr;

  std::uint64_t listEnd = kListsOffset;
  for (int l = 0; l < 2 * kKinds; ++l) listEnd += 2 * listEntries(m, l);
  if (listEnd > size) return nullptr;

  const Formats f = formatsOf(m.formatFlags());
  std::uint32_t keyedTotal = 0;
  for (int k = 0; k < kKinds; ++k) keyedTotal += m.keyedCount(k);
  const std::uint32_t tableCount = m.blockTableCount();
  // n table entries describe n - 1 blocks, so keyed channels need at least two entries.
  if (keyedTotal > 0 && tableCount < 2) return nullptr;

  // Packed descriptors: present for every packed kind, every component in
  // use of a defined format (at most 32 bits wide).
  const DescriptorIndex d = descriptorIndex(m, f);
  const std::uint64_t table = selfRelative(header, kDescriptorsField);
  if (d.total > 0 && (!table || !inside(table, 4 * d.total, size))) return nullptr;
  const Widths widths{table ? header + table : nullptr, d, f};
  for (int k = 0; k < kKinds; ++k) {
    if (!f.packed[k]) continue;
    const int components = k == 3 ? 1 : 3;
    for (std::uint32_t i = 0; i <= m.keyedCount(k); ++i) {
      const std::uint32_t descriptor = widths.descriptor(k, i);
      for (int c = 0; c < components; ++c) {
        // The size checks below multiply by widths taken from these descriptors, so an undefined
        // format has to be refused first.
        if (!packedFormat(descriptor, c).defined()) return nullptr;
      }
    }
  }

  for (int k = 0; k < kKinds; ++k) {
    const std::uint32_t count = m.constCount(k);
    if (!count) continue;
    const std::uint64_t values = selfRelative(header, kConstValuesField + 4 * k);
    // Only the total is rounded up to bytes: 3 constants of 48 bits need 18 bytes.
    if (!values || !inside(values, (std::uint64_t{count} * widths.constant(k) + 7) / 8, size)) return nullptr;
  }
  const std::uint32_t weightBytes = std::uint32_t{m.jointWeightCount()} + m.channelWeightCount();
  // Rounded to 16 because samplePose copies the mask in that rounded length.
  if (weightBytes > 0 && !inside(m.weightMask(), roundUp(weightBytes, 16), size)) return nullptr;
  const std::uint64_t cycle = selfRelative(header, kRootCycleField);
  if (cycle && !inside(cycle, 2 * sizeof(Vector4), size)) return nullptr;

  if (tableCount >= 2) {
    const std::uint64_t frames = selfRelative(header, kBlockFramesField);
    const std::uint64_t offsets = selfRelative(header, kBlockOffsetsField);
    // There is one entry more than there are blocks; the last one supplies just the frame that
    // ends the last block.
    if (!frames || !inside(frames, 4 * std::uint64_t{tableCount}, size)) return nullptr;
    if (!offsets || !inside(offsets, 8 * std::uint64_t{tableCount - 1}, size)) return nullptr;
    // Each keyed channel has one first and one last key per block, so these sizes hold for every
    // block and are computed once.
    std::uint64_t edgeBytes[kKinds];
    for (int k = 0; k < kKinds; ++k) {
      std::uint64_t bits = 0;
      for (std::uint32_t i = 0; i < m.keyedCount(k); ++i) bits += widths.keyed(k, i);
      edgeBytes[k] = (bits + 7) / 8;
    }
    // Blocks follow each other: frames strictly increasing, and each block
    // starting at or after the end of the one before.
    std::uint64_t previousEnd = 0;
    for (std::uint32_t k = 0; k + 1 < tableCount; ++k) {
      const std::uint16_t first = ovn::loadLittleEndian16(header + frames + 4 * k);
      const std::uint16_t interior = ovn::loadLittleEndian16(header + frames + 4 * k + 2);
      const std::uint16_t next = ovn::loadLittleEndian16(header + frames + 4 * (k + 1));
      // The search in locate needs increasing first frames, and a channel's run has to fit the
      // 128-bit masks.
      if (interior > kMaxInteriorFrames || next <= first) return nullptr;
      const std::uint32_t blockOffset = ovn::loadLittleEndian32(header + offsets + 8 * k + 4);
      // Because blocks cannot overlap, the bitmap walks in validateBlock add up to work in
      // proportion to the size of the data.
      if (blockOffset < previousEnd) return nullptr;
      if (!validateBlock(m, widths, edgeBytes, blockOffset, interior, size, previousEnd)) return nullptr;
    }
  }
  return &m;
}

bool CompressedMotion::fitsSkeleton(const AnimationSkeleton& skeleton) const {
  const std::uint32_t joints = skeleton.jointCount();
  const std::uint32_t channels = skeleton.channelCount();
  // samplePose and sampleJoint start from the default pose, so a skeleton with joints must have
  // one.
  if (joints > 0 && !skeleton.defaultPose()) return false;
  for (int l = 0; l < 2 * kKinds; ++l) {
    const int kind = l % kKinds;
    // The limit is the capacity of the pose buffer, not the joint count: slots come in whole
    // groups of four, so a list may name a padding slot.
    const std::uint32_t capacity = poseSlotCapacity(kind == 3 ? channels : joints);
    const std::uint32_t count = l < kKinds ? constCount(kind) : keyedCount(kind);
    const std::uint16_t* list = channelList(l);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (list[i] >= capacity) return false;
    }
  }
  const std::uint32_t weightBytes = std::uint32_t{jointWeightCount()} + channelWeightCount();
  // samplePose copies the rounded length, so that is what has to fit.
  return roundUp(weightBytes, 16) <= PoseStack::weightBlockSizeFor(joints, channels);
}

// --- Sampling -------------------------------------------------------------------------

CompressedMotion::SamplePosition CompressedMotion::locate(float time) const {
  SamplePosition p;
  const std::uint32_t tableCount = blockTableCount();
  // Without blocks the default position is enough, because only constants are decoded then.
  if (tableCount < 2) return p;
  // Frames past every block hold the last key; the clamp keeps the
  // conversion to an integer defined for any time (NaN is frame 0).
  constexpr float kLastFrame = 1048576.0f;
  float t = time * sampleRate();
  if (!(t > 0.0f)) t = 0.0f;
  // First frames are 16-bit, so this limit lies beyond the start of every block.
  if (t > kLastFrame) t = kLastFrame;
  const std::uint32_t f = static_cast<std::uint32_t>(t);
  const std::uint8_t* frames = bytes() + selfRelative(bytes(), kBlockFramesField);
  auto firstFrame = [frames](std::uint32_t k) { return ovn::loadLittleEndian16(frames + 4 * std::size_t{k}); };
  std::uint32_t lo = 0;
  std::uint32_t hi = tableCount - 1;
  // Finds the last block that starts at or before f. lo stays below tableCount - 1, so times past
  // the end remain in the last block. With first frames 0, 20, 35 and f = 25, mid = 1 moves lo to
  // 1 and the search ends.
  while (lo + 1 < hi) {
    const std::uint32_t mid = (lo + hi) / 2;
    if (f < firstFrame(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  float u = t - static_cast<float>(firstFrame(lo));
  if (u < 0.0f) u = 0.0f;
  p.interiorFrames = ovn::loadLittleEndian16(frames + 4 * std::size_t{lo} + 2);
  p.frame = static_cast<std::uint32_t>(u);
  p.fraction = u - static_cast<float>(p.frame);
  // The last interior frame with fraction 1 is the block's last key. With 14 interior frames, u =
  // 14.5 lies halfway between the last interior frame and the last key, while u = 16.2 becomes
  // frame 14 with fraction 1.
  if (p.frame > p.interiorFrames) {
    p.frame = p.interiorFrames;
    p.fraction = 1.0f;
  }
  const std::uint8_t* offsets = bytes() + selfRelative(bytes(), kBlockOffsetsField);
  p.block = bytes() + ovn::loadLittleEndian32(offsets + 8 * std::size_t{lo} + 4);
  return p;
}

void CompressedMotion::samplePose(const AnimationSkeleton& skeleton, const PoseView& view, float time) const {
  const SamplePosition p = locate(time);
  std::int32_t flags = 0;
  const std::uint32_t weightBytes = std::uint32_t{jointWeightCount()} + channelWeightCount();
  if (weightBytes > 0 && view.jointWeights) {
    flags |= kPoseJointWeightsValid | kPoseChannelWeightsValid;
    // One copy fills joint and channel weights together, which is why both flags are set.
    std::memcpy(view.jointWeights, bytes() + weightMask(), roundUp(weightBytes, 16));
  }
  if (view.joints) {
    const JointTransform* defaults = skeleton.defaultPose();
    // Must come before the decoding, which then replaces the slots that the motion stores.
    if (defaults) std::memcpy(static_cast<void*>(view.joints), defaults, sizeof(JointTransform) * skeleton.jointCount());
    flags |= kPoseJointsWritten;
  }
  if (view.channels) {
    // A user channel that the motion does not store reads as 0. Whole groups of four are cleared:
    // 5 channels clear 8 floats.
    std::memset(view.channels, 0, sizeof(float) * roundUp(skeleton.channelCount(), 4));
    flags |= kPoseChannelsWritten;
  }
  if (view.flags) *view.flags |= flags;
  decodeMotionPose(view.joints, view.channels, this, p.block, p.interiorFrames, p.frame, p.fraction);
}

void CompressedMotion::sampleJoint(JointTransform& out, const AnimationSkeleton& skeleton, std::uint16_t joint,
                                   float time) const {
  const JointTransform* defaults = skeleton.defaultPose();
  if (joint >= skeleton.jointCount() || !defaults) {
    out = identityJointTransform();
    return;
  }
  const SamplePosition p = locate(time);
  std::memcpy(static_cast<void*>(&out), defaults + joint, sizeof(JointTransform));
  decodeMotionChannel(&out, nullptr, joint, 0, this, p.block, p.interiorFrames, p.frame, p.fraction);
}

float CompressedMotion::sampleChannel(std::uint16_t channel, float time) const {
  const SamplePosition p = locate(time);
  float value = 0.0f;
  decodeMotionChannel(nullptr, &value, 0, channel, this, p.block, p.interiorFrames, p.frame, p.fraction);
  return value;
}

// Samples the pose and can then turn the root joint into movement since the previous call.
// previousRotation and previousTranslation are state held by the caller: a call that gets past the
// root check replaces them, so each playing motion needs its own pair. restart ignores what they
// held, as a first call needs.
void CompressedMotion::sampleRootMotion(const AnimationSkeleton& skeleton, const PoseView& view, float time,
                                        Vector4& previousRotation, Vector4& previousTranslation, int cycles,
                                        bool restart, bool clearRoot, bool writeDelta) const {
  samplePose(skeleton, view, time);
  const std::uint16_t r = skeleton.rootJoint();
  if (!view.joints || r >= skeleton.jointCount()) return;
  using namespace detail;
  JointTransform& root = view.joints[r];
  const __m128 one = splat(1.0f);
  // _mm_set_epi32 takes the highest lane first, so the lane that is set is w.
  const __m128 wOne = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));  // w lane
  const __m128 currentRotation = loadVector(root.rotation);
  const __m128 currentTranslation = select(loadVector(root.translation), one, wOne);
  // Loaded before the stores below overwrite the caller's values. With restart the prior root is
  // the current one, so a jump from an unrelated position is not counted as movement.
  const __m128 priorRotation = restart ? currentRotation : loadVector(previousRotation);
  const __m128 priorTranslation = restart ? currentTranslation : loadVector(previousTranslation);
  // The sampled root is stored before it is cleared or converted, so the next call compares two
  // sampled values.
  storeVector(previousRotation, currentRotation);
  storeVector(previousTranslation, currentTranslation);
  if (clearRoot) {
    root.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    root.translation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  }
  if (!writeDelta) return;
  __m128 q = loadVector(root.rotation);
  __m128 p = loadVector(root.translation);
  Vector4 cycleRotation, cycleTranslation;
  // Each wrap of the motion since the previous sample adds the movement of one whole cycle.
  // Without rotation and with clearRoot off, a cycle of 2 along x, a prior x of 1.9 and a current
  // x of 0.1 give 0.1 + 2 - 1.9 = 0.2 for cycles = 1, where the plain difference would be -1.8.
  if (cycles != 0 && rootCycle(cycleRotation, cycleTranslation)) {
    const __m128 c = loadVector(cycleRotation);
    const __m128 u = loadVector(cycleTranslation);
    if (cycles > 0) {
      for (int i = 0; i < cycles; ++i) {
        p = _mm_add_ps(rotateVector(c, p), u);
        q = quatMultiply(q, c);
      }
    } else {
      // Negated in 64 bits because the lowest 32-bit integer has no positive counterpart.
      for (std::int64_t i = 0; i < -std::int64_t{cycles}; ++i) {
        // For the position this is the inverse of the forward step: take off u, then turn back by
        // c. Going from x = 0.1 back to 1.9 with a cycle of 2 gives 1.9 - 2 - 0.1 = -0.2.
        p = rotateVector(conjugate(c), _mm_sub_ps(p, u));
        q = quatMultiply(conjugate(c), q);
      }
    }
  }
  storeVector(root.rotation, normalize4(quatMultiply(q, conjugate(priorRotation))));
  // Turning by the inverse of the prior rotation expresses the movement in the root's own earlier
  // frame instead of the motion's space. w is set to 1 again.
  storeVector(root.translation, select(rotateVector(conjugate(priorRotation), _mm_sub_ps(p, priorTranslation)), one, wOne));
}

}  // namespace jux::animation
