/*
 * Keeps poses as equal-sized entries in one block of memory and folds them together with the pose
 * kernels. init must come first: it fixes the entry layout and the capacity within which push,
 * pushOver and pop move depth_. The folding methods turn entries into views, read each flag word
 * to decide whether its weight bytes or a null (full coverage) go to the kernels, and treat joints
 * and channels separately. combine leaves the depth alone, while blendLayers and mergeLayers
 * gather the top entries into the deepest of them, which then becomes the top.
 */
#include "engine/animation/pose_stack.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_kernels.h"

namespace jux::animation {

namespace {

// Relies on truncating division, so any nonzero multiple works, not just powers of two: 5 rounded
// to 4 is 8 / 4 * 4 = 8, and 8 stays 11 / 4 * 4 = 8.
constexpr std::uint32_t poseStackRoundUp(std::uint32_t n, std::uint32_t multiple) {
  return (n + multiple - 1) / multiple * multiple;
}

// blendLayers runs its whole sequence of steps on slices of this many
// elements at a time, so that its scratch sums live in a fixed stack frame
// whatever the joint count (elements are independent of each other).
constexpr std::uint32_t kBlendSlice = 256;

}  // namespace

// Joint and channel bytes are rounded to four separately because the kernels write whole groups
// into each array. For 5 joints and 3 channels that is 8 + 4 = 12, padded to 16.
std::uint32_t PoseStack::weightBlockSizeFor(std::uint32_t jointCount, std::uint32_t channelCount) {
  return poseStackRoundUp(poseStackRoundUp(jointCount, 4) + poseStackRoundUp(channelCount, 4), 16);
}

// Sets members only; the memory is first written by a push. A null skeleton gives zero joints and
// channels, so the kernels are skipped while flag words and user bytes still work. Calling it
// again drops the entries on the stack.
void PoseStack::init(void* memory, std::uint32_t size, const AnimationSkeleton* skeleton, std::uint32_t userBytes) {
  skeleton_ = skeleton;
  jointCount_ = skeleton ? skeleton->jointCount() : 0;
  channelCount_ = skeleton ? skeleton->channelCount() : 0;
  memory_ = memory;
  size_ = size;
  base_ = static_cast<std::uint8_t*>(memory);
  jointBlockSize_ = static_cast<std::uint32_t>(sizeof(JointTransform)) * poseSlotCapacity(jointCount_);
  channelBlockSize_ = static_cast<std::uint32_t>(sizeof(float)) * poseSlotCapacity(channelCount_);
  jointWeightBytes_ = poseStackRoundUp(jointCount_, 4);
  channelWeightBytes_ = poseStackRoundUp(channelCount_, 4);
  weightBlockSize_ = weightBlockSizeFor(jointCount_, channelCount_);
  flagBlockSize_ = 16;
  userBytes_ = userBytes;
  // At most 65535 joints and channels: the sum stays far below 2^32 unless
  // userBytes is absurd, which leaves the stack without capacity.
  const std::uint64_t entry = std::uint64_t{jointBlockSize_} + channelBlockSize_ + flagBlockSize_ + weightBlockSize_ +
                              userBytes_;
  // The 16 flag bytes keep the sum above 0, so 0 here can only mean overflow, and the next line
  // tests for it before dividing. With 1000 bytes and entries of 304, capacity_ is 3 and the last
  // 88 bytes go unused.
  entrySize_ = entry <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(entry) : 0;
  capacity_ = (memory && entrySize_) ? size / entrySize_ : 0;
  depth_ = 0;
}

// depth_ never exceeds capacity_, so the subtraction cannot wrap, and a request that does not fit
// changes nothing. Zeroing also clears the flag word: the new entry has no valid weight bytes and
// therefore counts as fully covered, not as absent.
bool PoseStack::push(std::uint32_t n) {
  if (n > capacity_ - depth_) return false;
  std::memset(base_ + std::size_t{depth_} * entrySize_, 0, std::size_t{n} * entrySize_);
  depth_ += n;
  return true;
}

// Pushes one entry but keeps the first `joints` transforms already lying in that slot, such as
// those of an entry just popped. Everything after them is zeroed, flag word included, so old
// weight bytes are not taken as valid.
bool PoseStack::pushOver(std::uint32_t joints) {
  if (capacity_ == depth_) return false;
  const std::size_t kept = sizeof(JointTransform) * std::size_t{std::min(joints, jointCount_)};
  std::memset(base_ + std::size_t{depth_} * entrySize_ + kept, 0, entrySize_ - kept);
  ++depth_;
  return true;
}

// Only the depth moves; the bytes stay until a later push clears them, which is what pushOver
// builds on.
bool PoseStack::pop(std::uint32_t n) {
  if (n > depth_) return false;
  depth_ -= n;
  return true;
}

// k counts down from the top entry, 0. Callers check k < depth_ first, since the unsigned
// subtraction would wrap otherwise.
std::uint8_t* PoseStack::entry(std::uint32_t k) const { return base_ + std::size_t{depth_ - k - 1} * entrySize_; }

// The order and sizes here must match the sum that init puts in entrySize_. Channel weights follow
// the rounded joint weights directly; the padding to 16 comes after them, before the user bytes.
void PoseStack::viewAt(PoseView& out, std::uint8_t* e) const {
  out.joints = reinterpret_cast<JointTransform*>(e);
  out.channels = reinterpret_cast<float*>(e + jointBlockSize_);
  std::uint8_t* flags = e + jointBlockSize_ + channelBlockSize_;
  out.flags = reinterpret_cast<std::int32_t*>(flags);
  out.jointWeights = flags + flagBlockSize_;
  out.channelWeights = out.jointWeights + jointWeightBytes_;
  out.user = out.jointWeights + weightBlockSize_;
}

bool PoseStack::view(PoseView& out, std::uint32_t k) const {
  if (k >= depth_) {
    out = PoseView{};
    return false;
  }
  viewAt(out, entry(k));
  return true;
}

// Indices count from the top. Returns the destination's flag word, or null with nothing changed if
// an index is out of range. The destination keeps its own flag bits and gains both weight-valid
// bits, since the kernels write its weight bytes, plus the caller mark of either input.
std::int32_t* PoseStack::combine(std::uint32_t dst, std::uint32_t a, std::uint32_t b, int kind, float weight) {
  if (dst >= depth_ || a >= depth_ || b >= depth_) return nullptr;
  PoseView d, va, vb;
  viewAt(d, entry(dst));
  viewAt(va, entry(a));
  viewAt(vb, entry(b));
  // dst may be a or b: read the input flags before anything is written.
  const std::int32_t flagsA = *va.flags;
  const std::int32_t flagsB = *vb.flags;
  const std::uint8_t* aJoint = (flagsA & kPoseJointWeightsValid) ? va.jointWeights : nullptr;
  const std::uint8_t* bJoint = (flagsB & kPoseJointWeightsValid) ? vb.jointWeights : nullptr;
  const std::uint8_t* aChannel = (flagsA & kPoseChannelWeightsValid) ? va.channelWeights : nullptr;
  const std::uint8_t* bChannel = (flagsB & kPoseChannelWeightsValid) ? vb.channelWeights : nullptr;
  const std::uint8_t* channelFlags = skeleton_ ? skeleton_->channelFlags() : nullptr;
  const std::uint32_t J = jointCount_;
  const std::uint32_t C = channelCount_;

  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      // Kinds 1 and 2 add by weight, 3 and 4 add in full, 5 and 6 subtract; the two kinds of a
      // pair act alike here.
      const int mode = kind <= 2 ? ADD_WEIGHTED : kind <= 4 ? ADD_FULL : SUBTRACT;
      if (J) addJoints(d.joints, d.jointWeights, va.joints, aJoint, vb.joints, bJoint, weight, mode, J);
      if (C) {
        addChannels(d.channels, d.channelWeights, va.channels, aChannel, vb.channels, bChannel, channelFlags, weight,
                    mode, C);
      }
      break;
    }
    // Kind 7 only fills A's gaps from B, while kind 8 lets B win wherever it has coverage. weight
    // is not used.
    case 7:
    case 8:
      if (J) selectJoints(d.joints, d.jointWeights, va.joints, aJoint, vb.joints, bJoint, kind == 8, J);
      if (C) selectChannels(d.channels, d.channelWeights, va.channels, aChannel, vb.channels, bChannel, kind == 8, C);
      break;
    // Every other kind, 0 included, blends A toward B with weight as the factor.
    default:
      if (J) blendJoints(d.joints, d.jointWeights, va.joints, aJoint, vb.joints, bJoint, weight, J);
      if (C) {
        blendChannels(d.channels, d.channelWeights, va.channels, aChannel, vb.channels, bChannel, channelFlags, weight,
                      C);
      }
      break;
  }
  *d.flags |= kPoseJointWeightsValid | kPoseChannelWeightsValid | ((flagsA | flagsB) & kPoseCallerMark);
  return d.flags;
}

namespace {

// One accumulate step of blendLayers: three inputs and a destination, as
// entry indices counted from the base of the stack.
struct BlendStep {
  // A step that needs fewer than three inputs repeats a valid entry with weight 0, so the kernel
  // still gets readable pointers.
  std::uint32_t input[3];
  float weight[3];
  // The deepest entry the step reads, so no entry still waiting for its turn is overwritten.
  std::uint32_t dst;
  bool continuing;
};

// Calls f for every step that folds the top `count` entries (top index
// `top`) into the deepest of them: a first step over up to three entries,
// then continuing steps that add one or two more to the partial result.
template <class F>
void forEachBlendStep(std::uint32_t top, std::uint32_t count, const float* weights, F&& f) {
  // Entry k places below the top, with its own weight.
  auto place = [top](std::uint32_t k) { return top - k; };
  // Weights are listed from the deepest entry up: weights[0] belongs to the deepest and
  // weights[count - 1] to the top.
  auto weightOf = [count, weights](std::uint32_t k) { return weights[count - 1 - k]; };
  BlendStep first{};
  first.continuing = false;
  first.input[0] = place(0);
  first.weight[0] = weightOf(0);
  first.input[1] = place(count >= 2 ? 1 : 0);
  first.weight[1] = count >= 2 ? weightOf(1) : 0.0f;
  first.input[2] = place(count >= 3 ? 2 : count == 2 ? 1 : 0);
  first.weight[2] = count >= 3 ? weightOf(2) : 0.0f;
  const std::uint32_t used = std::min<std::uint32_t>(count, 3);
  first.dst = place(used - 1);
  f(first);
  // With top = 6 and count = 5, the first step reads entries 6, 5, 4 into 4; this loop then runs
  // once, adding 3 and 2 to the sums in 4 and writing to 2.
  for (std::uint32_t consumed = used; consumed < count;) {
    BlendStep next{};
    next.continuing = true;
    next.input[0] = place(consumed - 1);  // the partial result
    next.weight[0] = 0.0f;
    next.input[1] = place(consumed);
    next.weight[1] = weightOf(consumed);
    if (consumed + 1 < count) {
      next.input[2] = place(consumed + 1);
      next.weight[2] = weightOf(consumed + 1);
      next.dst = place(consumed + 1);
      consumed += 2;
    } else {
      next.input[2] = place(consumed);
      next.weight[2] = 0.0f;
      next.dst = place(consumed);
      consumed += 1;
    }
    f(next);
  }
}

}  // namespace

// `parts` chooses only what is normalised. Joints and channels are both accumulated regardless, so
// a part left out ends as raw weighted sums without valid weight bytes.
void PoseStack::blendLayers(std::uint32_t count, std::uint32_t parts, const float* weights) {
  if (count == 0 || count > depth_ || !weights) return;
  const std::uint32_t J = jointCount_;
  const std::uint32_t C = channelCount_;
  const bool normalizeJointsToo = (parts & kBlendJoints) != 0 && J > 0;
  const bool normalizeChannelsToo = (parts & kBlendChannels) != 0 && C > 0;
  const std::uint8_t* channelFlags = skeleton_ ? skeleton_->channelFlags() : nullptr;
  const std::uint32_t top = depth_ - 1;

  // Views of the entries taking part, by index from the base.
  auto viewOf = [this](std::uint32_t index) {
    PoseView v;
    viewAt(v, base_ + std::size_t{index} * entrySize_);
    return v;
  };
  std::int32_t mark = 0;
  for (std::uint32_t k = 0; k < count; ++k) mark |= *viewOf(top - k).flags & kPoseCallerMark;

  // The weight bytes of each input, decided from the entries' flag words
  // before any of them is overwritten.
  auto jointWeightsOf = [&](const PoseView& v, bool skip) {
    // In a continuing step input 0 holds running sums, so the weight bytes of the entry they were
    // stored in no longer apply.
    return (!skip && (*v.flags & kPoseJointWeightsValid)) ? v.jointWeights : nullptr;
  };
  auto channelWeightsOf = [&](const PoseView& v, bool skip) {
    return (!skip && (*v.flags & kPoseChannelWeightsValid)) ? v.channelWeights : nullptr;
  };

  alignas(16) float sumW[kBlendSlice];
  alignas(16) float sumWB[kBlendSlice];
  // Each slice runs all steps and its normalize before the next one starts, because sumW and sumWB
  // are reused. 600 joints give slices of 256, 256 and 88; starts are multiples of four, so
  // whole-group writes do not reach into a later slice's elements.
  for (std::uint32_t start = 0; start < J; start += kBlendSlice) {
    const std::uint32_t n = std::min(kBlendSlice, J - start);
    forEachBlendStep(top, count, weights, [&](const BlendStep& s) {
      PoseView in[3];
      for (int i = 0; i < 3; ++i) in[i] = viewOf(s.input[i]);
      const PoseView d = viewOf(s.dst);
      auto w = [&](int i) {
        const std::uint8_t* bytes = jointWeightsOf(in[i], s.continuing && i == 0);
        return bytes ? bytes + start : nullptr;
      };
      accumulateJoints(d.joints + start, normalizeJointsToo ? sumWB : nullptr, normalizeJointsToo ? sumW : nullptr,
                       in[0].joints + start, w(0), in[1].joints + start, w(1), in[2].joints + start, w(2), s.weight[0],
                       s.weight[1], s.weight[2], s.continuing, n);
    });
    if (normalizeJointsToo) {
      const PoseView d = viewOf(top - (count - 1));
      normalizeJoints(d.joints + start, d.jointWeights + start, d.joints + start, sumWB, sumW, n);
    }
  }
  for (std::uint32_t start = 0; start < C; start += kBlendSlice) {
    const std::uint32_t n = std::min(kBlendSlice, C - start);
    forEachBlendStep(top, count, weights, [&](const BlendStep& s) {
      PoseView in[3];
      for (int i = 0; i < 3; ++i) in[i] = viewOf(s.input[i]);
      const PoseView d = viewOf(s.dst);
      auto w = [&](int i) {
        const std::uint8_t* bytes = channelWeightsOf(in[i], s.continuing && i == 0);
        return bytes ? bytes + start : nullptr;
      };
      accumulateChannels(d.channels + start, normalizeChannelsToo ? sumWB : nullptr,
                         normalizeChannelsToo ? sumW : nullptr, in[0].channels + start, w(0), in[1].channels + start,
                         w(1), in[2].channels + start, w(2), s.weight[0], s.weight[1], s.weight[2], s.continuing, n);
    });
    if (normalizeChannelsToo) {
      const PoseView d = viewOf(top - (count - 1));
      normalizeChannels(d.channels + start, d.channelWeights + start, d.channels + start, sumWB, sumW,
                        channelFlags ? channelFlags + start : nullptr, n);
    }
  }

  const PoseView result = viewOf(top - (count - 1));
  // Assigned, not merged into the old word, so a weight-valid bit the entry had before does not
  // survive for a part that was not normalised.
  std::int32_t flags = mark;
  if (J) flags |= kPoseJointsWritten;
  if (C) flags |= kPoseChannelsWritten;
  if (normalizeJointsToo) flags |= kPoseJointWeightsValid;
  if (normalizeChannelsToo) flags |= kPoseChannelWeightsValid;
  *result.flags = flags;
  depth_ -= count - 1;
}

// Folds the top entry into the one below, count - 1 times. With override the highest covering
// entry wins, without it the deepest. An entry without valid weight bytes covers everything, so it
// hides all below it with override and all above it without.
void PoseStack::mergeLayers(bool override, std::uint32_t count) {
  if (count < 2 || count > depth_) return;
  const std::uint32_t J = jointCount_;
  const std::uint32_t C = channelCount_;
  for (std::uint32_t i = 1; i < count; ++i) {
    PoseView lower, upper;
    viewAt(lower, entry(1));
    viewAt(upper, entry(0));
    const std::int32_t flagsLower = *lower.flags;
    const std::int32_t flagsUpper = *upper.flags;
    if (J) {
      selectJoints(lower.joints, lower.jointWeights, lower.joints,
                   (flagsLower & kPoseJointWeightsValid) ? lower.jointWeights : nullptr, upper.joints,
                   (flagsUpper & kPoseJointWeightsValid) ? upper.jointWeights : nullptr, override, J);
    }
    if (C) {
      selectChannels(lower.channels, lower.channelWeights, lower.channels,
                     (flagsLower & kPoseChannelWeightsValid) ? lower.channelWeights : nullptr, upper.channels,
                     (flagsUpper & kPoseChannelWeightsValid) ? upper.channelWeights : nullptr, override, C);
    }
    // Marking the weights valid makes the next round read the merged coverage instead of assuming
    // full coverage.
    std::int32_t flags = (flagsLower | flagsUpper) & kPoseCallerMark;
    if (J) flags |= kPoseJointWeightsValid | kPoseJointsWritten;
    if (C) flags |= kPoseChannelWeightsValid | kPoseChannelsWritten;
    *lower.flags |= flags;
    --depth_;
  }
}

}  // namespace jux::animation
