#pragma once
// The pose blend kernels: the per-joint and per-channel arithmetic of the
// pose stack's commands.
//
// Every kernel handles ceil(count / 4) groups of four elements and writes
// whole groups, so arrays (values, weight bytes, sums) have room for whole
// groups. A destination may be the same array as any input: each group is
// read completely before it is written. A null input weight array counts as
// 255 for every element; a null destination weight array is not written.
// Weight bytes are coverage: 0 means the element is absent from that pose.
// Channel flag bytes come from the animation skeleton (exactly count bytes
// are read): bit 0 clamps the channel's result to [0, 1], bit 1 makes the
// add kernels combine it by maximum (minimum when subtracting).
//
// Translations and scales that a kernel computes get w = 1. Divisions and
// square roots use refined processor estimates, so results match exact
// arithmetic to about 1e-6 relative. Nothing allocates; any thread.

#include <cstdint>

namespace jux::animation {

struct JointTransform;

enum AddMode : int {
  ADD_WEIGHTED = 0,  // B scaled by its coverage times the layer weight
  ADD_FULL = 16,     // B added whole; B alone fills A's gaps
  SUBTRACT = 17,     // the delta D for which ADD_FULL of (B, D) gives A back
};

// Blends A toward B by factor (0 keeps A, 1 gives B when both are fully
// covered). Where only one input covers an element, its value and weight
// are taken; where neither does, the weight is 0 and a joint keeps A's
// transform (a channel becomes 0).
void blendJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a, const std::uint8_t* aWeights,
                 const JointTransform* b, const std::uint8_t* bWeights, float factor, std::uint32_t count);
void blendChannels(float* dst, std::uint8_t* dstWeights, const float* a, const std::uint8_t* aWeights, const float* b,
                   const std::uint8_t* bWeights, const std::uint8_t* channelFlags, float factor, std::uint32_t count);

// Adds B onto A (or subtracts B from A) by mode; `weight` is the layer weight
// of ADD_WEIGHTED.
void addJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a, const std::uint8_t* aWeights,
               const JointTransform* b, const std::uint8_t* bWeights, float weight, int mode, std::uint32_t count);
void addChannels(float* dst, std::uint8_t* dstWeights, const float* a, const std::uint8_t* aWeights, const float* b,
                 const std::uint8_t* bWeights, const std::uint8_t* channelFlags, float weight, int mode,
                 std::uint32_t count);

// Takes B's element (value and weight) where B covers it and A does not, or,
// with override, wherever B covers it; keeps A's elsewhere.
void selectJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a, const std::uint8_t* aWeights,
                  const JointTransform* b, const std::uint8_t* bWeights, bool override, std::uint32_t count);
void selectChannels(float* dst, std::uint8_t* dstWeights, const float* a, const std::uint8_t* aWeights, const float* b,
                    const std::uint8_t* bWeights, bool override, std::uint32_t count);

// Weighted sums of up to three inputs into dst, for a later normalize. The
// effective weight of input i is wi times its weight byte (0..255, not
// scaled). In a continuing step input 0 holds the running sums (added
// unchanged, w0 ignored) and sumW / sumWB continue from the arrays; in a
// first step they start at 0. Rotations are summed in the hemisphere of the
// heaviest contributor. sumWB and sumW may be null (not kept).
void accumulateJoints(JointTransform* dst, float* sumWB, float* sumW, const JointTransform* in0,
                      const std::uint8_t* in0Weights, const JointTransform* in1, const std::uint8_t* in1Weights,
                      const JointTransform* in2, const std::uint8_t* in2Weights, float w0, float w1, float w2,
                      bool continuing, std::uint32_t count);
void accumulateChannels(float* dst, float* sumWB, float* sumW, const float* in0, const std::uint8_t* in0Weights,
                        const float* in1, const std::uint8_t* in1Weights, const float* in2,
                        const std::uint8_t* in2Weights, float w0, float w1, float w2, bool continuing,
                        std::uint32_t count);

// Turns the sums into a pose: rotation normalised, translation, scale and
// channel value divided by sumW (1 when null), weight byte sumWB / sumW
// (255 when sumWB is null). Where |sumW| <= 1e-5 the element becomes the
// identity transform (channel 0) with weight 0 (255 without sumWB).
void normalizeJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* sums, const float* sumWB,
                     const float* sumW, std::uint32_t count);
void normalizeChannels(float* dst, std::uint8_t* dstWeights, const float* sums, const float* sumWB, const float* sumW,
                       const std::uint8_t* channelFlags, std::uint32_t count);

}  // namespace jux::animation
