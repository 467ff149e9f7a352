#pragma once
// PoseStack: the pose evaluator's work buffers, a stack of equal-sized pose
// entries in one block of memory that the caller owns, and the three blend
// commands that combine entries near the top.
//
// An entry holds, in order: the joint block (one JointTransform per joint,
// room for one group of four more than ceil(J/4) groups when J is a multiple
// of 4: 4 * (J/4 + 1) records), the channel block (4 * (C/4 + 1) floats),
// the flag block (16 bytes, starting with the entry's flag word), the weight
// block (joint weight bytes, then channel weight bytes from offset
// jointWeightBytes) and userBytes of the caller's. With 16-byte-aligned
// memory and userBytes a multiple of 16 every block is 16-byte aligned.
//
// Places are counted from the top: k = 0 is the top entry. An evaluation
// pushes an entry per sample, runs commands, pops what it used and leaves
// the result on top; the stack ends at the depth it started from.
//
// Owned by one controller and used only by the thread that updates it; no
// locking, no allocation.

#include <cstdint>

namespace jux::animation {

class AnimationSkeleton;
struct JointTransform;

// Pointers into one entry.
struct PoseView {
  JointTransform* joints = nullptr;
  std::uint8_t* jointWeights = nullptr;
  float* channels = nullptr;
  std::uint8_t* channelWeights = nullptr;
  std::int32_t* flags = nullptr;  // the entry's flag word
  void* user = nullptr;
};

// Bits of an entry's flag word.
enum PoseFlag : std::int32_t {
  kPoseJointWeightsValid = 0x1,    // clear: every joint counts as weight 255
  kPoseChannelWeightsValid = 0x2,  // clear: every channel counts as 255
  kPoseCallerMark = 0x4,           // carried from any input to every output
  kPoseJointsWritten = 0x8,
  kPoseChannelsWritten = 0x10,
};

// What blendLayers normalises.
enum BlendParts : std::uint32_t {
  kBlendJoints = 0x3,
  kBlendChannels = 0x10,
};

class PoseStack {
public:
  // Lays out entries for the skeleton's J joints and C channels (none when
  // the skeleton is null) and empties the stack. `memory` should be 16-byte
  // aligned; capacity is size / entrySize.
  void init(void* memory, std::uint32_t size, const AnimationSkeleton* skeleton, std::uint32_t userBytes);
  // depth = 0.
  void reset() { depth_ = 0; }

  // Adds n entries, zero-filled: flag word 0, all-zero joints, weights
  // invalid. False, and nothing changes, when they would pass capacity.
  bool push(std::uint32_t n);
  // push(1), except that the entry's first `joints` joint records (at most
  // its joint count) keep whatever the memory held: for a caller that writes
  // all of them before anything reads the entry.
  bool pushOver(std::uint32_t joints);
  // Removes n entries without clearing them. False, and nothing changes,
  // when fewer than n are in use.
  bool pop(std::uint32_t n);
  // The entry k places below the top; false (all pointers null) when there
  // is no such entry.
  bool view(PoseView& out, std::uint32_t k) const;

  // Combines the entries a and b (places below the top, which may coincide
  // with each other and with dst) into dst by kind: 1, 2 add weighted
  // (weight = layer weight); 3, 4 add full; 5, 6 subtract; 7 select filling
  // gaps; 8 select overriding; any other (0 is used) blends from a toward b
  // by weight. Weight bytes of an input are used only when its flag word says
  // they are valid; dst's are always written. Returns dst's flag word, or
  // null when a place is not on the stack. The depth does not change.
  std::int32_t* combine(std::uint32_t dst, std::uint32_t a, std::uint32_t b, int kind, float weight);

  // The normalised weighted average of the top `count` entries, left on top
  // (count - 1 entries are popped). weights[0] belongs to the deepest of them
  // and weights[count - 1] to the top. `parts` says what is normalised
  // (kBlendJoints, kBlendChannels); channels not normalised keep their
  // weighted sums and stay marked invalid. Nothing happens for a count of 0
  // or above the depth.
  void blendLayers(std::uint32_t count, std::uint32_t parts, const float* weights);

  // Merges the top `count` entries down into one by selection (override:
  // upper entries win wherever they have weight; otherwise they only fill
  // gaps). Nothing happens for a count below 2 or above the depth.
  void mergeLayers(bool override, std::uint32_t count);

  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t depth() const { return depth_; }
  std::uint32_t entrySize() const { return entrySize_; }
  std::uint32_t jointBlockSize() const { return jointBlockSize_; }
  std::uint32_t channelBlockSize() const { return channelBlockSize_; }
  std::uint32_t jointWeightBytes() const { return jointWeightBytes_; }
  std::uint32_t channelWeightBytes() const { return channelWeightBytes_; }
  std::uint32_t weightBlockSize() const { return weightBlockSize_; }
  const AnimationSkeleton* skeleton() const { return skeleton_; }

  // Size in bytes of the weight block of an entry for J joints and C
  // channels (sampling copies a motion's weight bytes over it).
  static std::uint32_t weightBlockSizeFor(std::uint32_t jointCount, std::uint32_t channelCount);

private:
  std::uint8_t* entry(std::uint32_t k) const;
  void viewAt(PoseView& out, std::uint8_t* e) const;

  void* memory_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint8_t* base_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t depth_ = 0;
  std::uint32_t entrySize_ = 0;
  std::uint32_t jointBlockSize_ = 0;
  std::uint32_t channelBlockSize_ = 0;
  std::uint32_t jointWeightBytes_ = 0;
  std::uint32_t channelWeightBytes_ = 0;
  std::uint32_t weightBlockSize_ = 0;
  std::uint32_t flagBlockSize_ = 16;
  std::uint32_t userBytes_ = 0;
  const AnimationSkeleton* skeleton_ = nullptr;
  std::uint32_t jointCount_ = 0;
  std::uint32_t channelCount_ = 0;
};

}  // namespace jux::animation
