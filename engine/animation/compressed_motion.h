#pragma once
// CompressedMotion: one motion (a ".mtb" file) read in place, and its
// sampling into pose entries.
//
// A motion stores, for the joints and user channels it animates, each
// rotation, translation, scale and channel value either as a constant or as
// keys. Keyed channels are cut into blocks of up to 130 frames (first frame,
// up to 128 interior frames, last frame); inside a block a channel has keys
// on the first and last frame and on the interior frames its bitmap marks.
// Header fields and offsets are little-endian; self-relative offsets are
// added to the address of their own field (0 = absent); bitmaps and packed
// values are big-endian bit streams (motion_decoders.h).
//
// A pointer to the motion's bytes is used as a pointer to this class; it has
// no state of its own. Motions come from files: validate() checks one once,
// when it is loaded, and the sampling functions then trust it. A motion is
// only played on a skeleton for which fitsSkeleton() holds (its channel
// lists name slots inside that skeleton's poses).
//
// Sampling reads the motion and the skeleton and writes only the caller's
// pose or slots: any number of threads may sample one motion at once.
// Nothing allocates.

#include <cstdint>

#include "engine/core/byte_order.h"
#include "engine/core/vector_math.h"

namespace jux::animation {

class AnimationSkeleton;
struct JointTransform;
struct PoseView;

class CompressedMotion {
public:
  // The first word: the bytes "80AE".
  static constexpr std::uint32_t kTag = 0x45413038u;

  // formatFlags bits.
  static constexpr std::uint32_t kPackedRotations = 0x01;  // else see kRawRotations
  static constexpr std::uint32_t kPackedTranslations = 0x02;
  static constexpr std::uint32_t kPackedScales = 0x04;
  static constexpr std::uint32_t kPackedChannels = 0x08;
  static constexpr std::uint32_t kRawRotations = 0x10;  // without both: 48-bit rotations

  static constexpr std::uint32_t kMaxInteriorFrames = 128;

  CompressedMotion() = delete;
  CompressedMotion(const CompressedMotion&) = delete;
  CompressedMotion& operator=(const CompressedMotion&) = delete;

  // The motion in `data` when every count, offset, table, block and key
  // section it holds lies inside its `size` bytes and is well-formed (tag,
  // finite duration of 0 or more, finite sample rate above 0, block frames
  // strictly increasing with at most 128 interior frames each, blocks on
  // 16-byte boundaries, keyed channels only with a block table of at least
  // 2 entries, packed formats at most 32 bits wide with floating forms of
  // at most 8 exponent and 23 mantissa bits); null otherwise. The data must
  // be 16-byte aligned.
  static const CompressedMotion* validate(const void* data, std::uint64_t size);

  // Whether the motion can be sampled into poses of the skeleton: every
  // slot its channel lists name is inside the pose (the skeleton's joints or
  // channels rounded up to groups of four, plus the spare group), its weight
  // bytes fit the pose's weight block, and the skeleton has a default pose.
  bool fitsSkeleton(const AnimationSkeleton& skeleton) const;

  // --- Header -------------------------------------------------------------
  std::uint32_t tag() const { return u32(0x00); }
  float duration() const { return f32(0x04); }
  float sampleRate() const { return f32(0x08); }
  std::uint16_t blockTableCount() const { return u16(0x12); }
  // Channel counts by kind: 0 rotations, 1 translations, 2 scales, 3 user
  // channels.
  std::uint16_t constCount(int kind) const { return u16(0x16 + 2 * kind); }
  std::uint16_t keyedCount(int kind) const { return u16(0x1e + 2 * kind); }
  std::uint16_t jointWeightCount() const { return u16(0x28); }
  std::uint16_t channelWeightCount() const { return u16(0x2a); }
  std::uint32_t formatFlags() const { return u32(0x2c); }
  std::uint32_t weightMask() const { return u32(0x30); }
  // Channel list l (0-3 constant, 4-7 keyed, kinds in order), padded to
  // groups of 8 (constant rotations) or 4.
  const std::uint16_t* channelList(int l) const;
  // The root's motion over one cycle (rotation, then translation); false
  // when the motion has none.
  bool rootCycle(ovn::math::Vector4& rotation, ovn::math::Vector4& translation) const;

  // --- Sampling ----------------------------------------------------------
  // Fills the viewed pose entry at `time` seconds: the motion's weight bytes
  // (flags 0x1 | 0x2, when it has any), the skeleton's default pose under
  // the joints it animates (flag 0x8) and zeroed channels under the channels
  // it animates (flag 0x10). A null joints or channels pointer skips that
  // part. Negative times sample frame 0; times past the end hold the last key.
  void samplePose(const AnimationSkeleton& skeleton, const PoseView& view, float time) const;
  // One joint (the default transform under what the motion animates);
  // the identity for a joint outside the skeleton.
  void sampleJoint(JointTransform& out, const AnimationSkeleton& skeleton, std::uint16_t joint, float time) const;
  // One user channel; 0 when the motion does not animate it.
  float sampleChannel(std::uint16_t channel, float time) const;
  // samplePose, then the root joint's transform replaced by the root's motion
  // since the previous call (the caller keeps the previous rotation and
  // translation; restart starts over from this sample). cycles whole loops
  // of rootCycle are added (negative: taken off) between the two samples.
  // clearRoot leaves the root at the identity; writeDelta (after it) writes
  // the delta into the root.
  void sampleRootMotion(const AnimationSkeleton& skeleton, const PoseView& view, float time,
                        ovn::math::Vector4& previousRotation, ovn::math::Vector4& previousTranslation, int cycles,
                        bool restart, bool clearRoot, bool writeDelta) const;

  // The block holding frame `time` x sampleRate, the frame b inside it and
  // the fraction towards b + 1 (b = a and fraction 1 past the block's end).
  // A motion without blocks gives a null block at frame 0.
  struct SamplePosition {
    const std::uint8_t* block = nullptr;
    std::uint32_t interiorFrames = 0;
    std::uint32_t frame = 0;
    float fraction = 0.0f;
  };
  SamplePosition locate(float time) const;

private:
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
  std::uint16_t u16(unsigned offset) const { return ovn::loadLittleEndian16(bytes() + offset); }
  std::uint32_t u32(unsigned offset) const { return ovn::loadLittleEndian32(bytes() + offset); }
  float f32(unsigned offset) const;
};

// Writes every channel the motion stores into the pose at frame b + fraction
// of the block (b <= a, fraction in [0, 1]; b = a with fraction 1 is the
// block's last frame). jointOut (rotation, translation and scale) or
// channelOut may be null to skip them. Slots the motion does not name keep
// their values: callers fill them first. `block` is not read when the
// motion has no blocks.
void decodeMotionPose(JointTransform* jointOut, float* channelOut, const CompressedMotion* motion,
                      const std::uint8_t* block, std::uint32_t a, std::uint32_t b, float fraction);
// The same for slot `joint` into *jointOut and slot `channel` into
// *channelOut (either may be null): each kind the motion stores for the slot
// overwrites its value; a slot named twice takes its first entry, a constant
// before a key.
void decodeMotionChannel(JointTransform* jointOut, float* channelOut, std::uint16_t joint, std::uint16_t channel,
                         const CompressedMotion* motion, const std::uint8_t* block, std::uint32_t a, std::uint32_t b,
                         float fraction);

}  // namespace jux::animation
