/*
 * Combines sets of joints and sets of float channels, four elements at a time, by blending,
 * adding, subtracting, selecting or accumulating weighted inputs. A weight byte per element says
 * how far an input covers it; most kernels turn these bytes into lane masks, compute the candidate
 * results for the group and choose per lane. Accumulation spans several calls: a first step, then
 * continuing steps that take the running sums as input 0, then a normalize call that divides by
 * the summed weights. The state between those calls lives in the caller's arrays, so the same sums
 * must be handed on.
 */
#include "engine/animation/pose_kernels.h"

#include <cstring>

#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_math.h"

namespace jux::animation {

namespace {

using namespace detail;

// The helpers below are always inlined: the kernels keep their groups in
// registers rather than passing them through memory (the optimiser's own
// choice leaves them as calls in the library's build).

constexpr float kInv255 = 0.003921569f;

// A null array has to stay null for later groups too, since an offset added to it would make it
// look like a real array.
const std::uint8_t* at(const std::uint8_t* weights, std::uint32_t i) { return weights ? weights + i : nullptr; }
std::uint8_t* at(std::uint8_t* weights, std::uint32_t i) { return weights ? weights + i : nullptr; }

// A group of four joints in component registers.
struct JointGroup {
  Quat4 rotation;
  Vec4x3 translation;
  Vec4x3 scale;
};

[[gnu::always_inline]] inline JointGroup loadGroup(const JointTransform* j) {
  return {loadRotations(j), loadTranslations(j), loadScales(j)};
}
[[gnu::always_inline]] inline void storeGroup(JointTransform* j, const JointGroup& g) {
  storeRotations(j, g.rotation);
  storeVectors(j, &JointTransform::translation, g.translation);
  storeVectors(j, &JointTransform::scale, g.scale);
}
// Takes whole joints: b's where the mask is set and a's elsewhere, so that one joint never mixes
// parts of both.
[[gnu::always_inline]] inline JointGroup selectGroup(const JointGroup& a, const JointGroup& b, __m128 mask) {
  return {detail::select(a.rotation, b.rotation, mask), detail::select(a.translation, b.translation, mask),
          detail::select(a.scale, b.scale, mask)};
}

// a (1 - t) + b t.
[[gnu::always_inline]] inline __m128 lerp(__m128 a, __m128 b, __m128 t) {
  // This form gives exactly a at t = 0 and exactly b at t = 1 for finite values, which a + (b - a)
  // t does not promise after rounding.
  return _mm_add_ps(_mm_mul_ps(a, _mm_sub_ps(splat(1.0f), t)), _mm_mul_ps(b, t));
}
[[gnu::always_inline]] inline Vec4x3 lerp(const Vec4x3& a, const Vec4x3& b, __m128 t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

[[gnu::always_inline]] inline Quat4 slerp(const Quat4& p, const Quat4& q, __m128 t) {
  __m128 kP, kQ;
  // The weights depend only on the dot product and t, so one pair of factors serves all four
  // components. The sum is not normalised afterwards.
  slerpWeights(dot4(p, q), t, kP, kQ);
  return add(scale(p, kP), scale(q, kQ));
}

// Coverage of one group of the two inputs of a two-input kernel.
struct Coverage {
  __m128 a, b;         // weight bytes as floats 0..255
  __m128 hasA, hasB;   // lanes with weight above 0
  // At most one of these is set in a lane, and none where both bytes are 0. Example: bytes 255,
  // 128, 0, 0 in A and 255, 0, 64, 0 in B set both, onlyA, onlyB and nothing, in lane order.
  __m128 both, onlyA, onlyB;
};
[[gnu::always_inline]] inline Coverage coverage(const std::uint8_t* aWeights, const std::uint8_t* bWeights,
                                                std::uint32_t g) {
  Coverage c;
  c.a = loadWeights(at(aWeights, g));
  c.b = loadWeights(at(bWeights, g));
  c.hasA = _mm_cmpgt_ps(c.a, _mm_setzero_ps());
  c.hasB = _mm_cmpgt_ps(c.b, _mm_setzero_ps());
  c.both = _mm_and_ps(c.hasA, c.hasB);
  c.onlyA = _mm_andnot_ps(c.hasB, c.hasA);
  c.onlyB = _mm_andnot_ps(c.hasA, c.hasB);
  return c;
}

// The blend factor of B where both inputs cover an element, and the
// resulting weight lanes ready for storeWeightBytes.
[[gnu::always_inline]] inline void blendFactor(const Coverage& c, float factor, __m128& t, __m128& weightLanes) {
  // Example: bytes 255 in A and 51 in B give wA = 1 and wB = 0.2, so factor 0.5 yields t = 0.2 x
  // 0.5 / 1 = 0.1. With the bytes exchanged t = (1 - 0.2 + 0.1) / 1 = 0.9. Equal bytes give t =
  // factor.
  const __m128 wA = _mm_mul_ps(c.a, splat(kInv255));
  const __m128 wB = _mm_mul_ps(c.b, splat(kInv255));
  const __m128 f = splat(factor);
  // The more fully covered input sets the divisor: with wA < wB,
  // t = (wB - wA + wA f) / wB, otherwise t = wB f / wA.
  const __m128 numerator = select(_mm_mul_ps(wB, f), _mm_add_ps(_mm_sub_ps(wB, wA), _mm_mul_ps(wA, f)),
                                  _mm_cmplt_ps(wA, wB));
  // Where both bytes are 0 the divisor is 0 and t is meaningless; callers may use t only in lanes
  // of c.both, or when neither input has weights.
  t = _mm_mul_ps(numerator, reciprocal1(_mm_max_ps(wA, wB)));
  // The weights are blended by the same t as the values: in the first example 0.1 x 0.2 + 0.9 x 1
  // = 0.92.
  const __m128 blended = byteUnits(_mm_add_ps(_mm_mul_ps(t, wB), _mm_mul_ps(_mm_sub_ps(splat(1.0f), t), wA)));
  // Later selections override earlier ones: 0 where neither input covers, A's byte where A does,
  // B's where B stands alone, and the blended weight last, because hasA also includes the lanes of
  // both.
  weightLanes = select(select(select(_mm_setzero_ps(), c.a, c.hasA), c.b, c.onlyB), blended, c.both);
}

}  // namespace

// A joint that neither input covers keeps A's values with weight 0. A group is fully loaded before
// it is stored, so dst may be the same array as a or b, though not a shifted overlap of them.
void blendJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a, const std::uint8_t* aWeights,
                 const JointTransform* b, const std::uint8_t* bWeights, float factor, std::uint32_t count) {
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Coverage c = coverage(aWeights, bWeights, g);
    __m128 t, weightLanes;
    blendFactor(c, factor, t, weightLanes);
    const JointGroup ga = loadGroup(a + g);
    const JointGroup gb = loadGroup(b + g);
    const JointGroup blended{slerp(ga.rotation, gb.rotation, t), lerp(ga.translation, gb.translation, t),
                             lerp(ga.scale, gb.scale, t)};
    // Without weight arrays both inputs cover every joint: no case to choose.
    storeGroup(dst + g, (!aWeights && !bWeights) ? blended : selectGroup(selectGroup(ga, gb, c.onlyB), blended, c.both));
    storeWeightBytes(at(dstWeights, g), weightLanes);
  }
}

void blendChannels(float* dst, std::uint8_t* dstWeights, const float* a, const std::uint8_t* aWeights, const float* b,
                   const std::uint8_t* bWeights, const std::uint8_t* channelFlags, float factor, std::uint32_t count) {
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Coverage c = coverage(aWeights, bWeights, g);
    __m128 t, weightLanes;
    blendFactor(c, factor, t, weightLanes);
    const __m128 va = _mm_loadu_ps(a + g);
    const __m128 vb = _mm_loadu_ps(b + g);
    // The AND leaves 0 in lanes that A does not cover alone, so a channel covered by neither input
    // becomes 0, where blendJoints would keep A's value.
    __m128 v = select(_mm_and_ps(va, c.onlyA), vb, c.onlyB);
    v = select(v, lerp(va, vb, t), c.both);
    // The number of channels left goes along with the pointer: 2 for the second group of six.
    const __m128i flags = loadChannelFlags(channelFlags ? channelFlags + g : nullptr, count - g);
    // Clamping comes after the choice of lanes, so it also limits values taken unchanged from one
    // input.
    v = select(v, clamp01(v), flagMask(flags, 1));
    _mm_storeu_ps(dst + g, v);
    storeWeightBytes(at(dstWeights, g), weightLanes);
  }
}

namespace {

// Which inputs of a two-input kernel come with weight arrays.
enum class Weighted { Both, OnlyA, Neither };

// coverage() where bWeights is null (b covers every element), with the same
// lane masks.
[[gnu::always_inline]] inline Coverage coverageOfA(const std::uint8_t* aWeights, std::uint32_t g) {
  Coverage c;
  c.a = loadWeights(at(aWeights, g));
  c.b = splat(255.0f);
  c.hasA = _mm_cmpgt_ps(c.a, _mm_setzero_ps());
  c.hasB = _mm_castsi128_ps(_mm_set1_epi32(-1));
  c.both = c.hasA;
  // B covers every lane here, so A is never alone.
  c.onlyA = _mm_setzero_ps();
  c.onlyB = _mm_andnot_ps(c.hasA, c.hasB);
  return c;
}

// addJoints for one mode and one case of weight arrays: each its own loop,
// so that none carries the others' cases.
template <int kMode, Weighted kWeighted>
void addJointGroups(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a,
                    const std::uint8_t* aWeights, const JointTransform* b, const std::uint8_t* bWeights, float weight,
                    std::uint32_t count) {
  constexpr bool subtract = kMode == SUBTRACT;
  constexpr bool full = kMode == ADD_FULL;
  const __m128 one = splat(1.0f);
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Coverage c = kWeighted == Weighted::OnlyA ? coverageOfA(aWeights, g) : coverage(aWeights, bWeights, g);
    // B's strength in the sum: byte 51 with weight 0.5 gives 0.2 x 0.5 = 0.1. Subtract and full
    // mode use 1 and ignore the weight argument.
    const __m128 f = (subtract || full) ? one : _mm_mul_ps(_mm_mul_ps(c.b, splat(kInv255)), splat(weight));
    const JointGroup ga = loadGroup(a + g);
    const JointGroup gb = loadGroup(b + g);
    JointGroup sum;
    // The operand order makes the two modes inverse for unit rotations. Subtracting gives d =
    // conj(b) x a, and adding d to b gives b x d = a. Swapping the operands in one branch alone
    // would break the round trip; translations and scales keep the same relation.
    const Quat4 p = subtract ? quatMultiply(conjugate(gb.rotation), ga.rotation) : quatMultiply(ga.rotation, gb.rotation);
    // With f = 1 (full and subtract) the interpolation ends on P itself.
    sum.rotation = (subtract || full) ? p : slerp(ga.rotation, p, f);
    sum.translation = subtract ? detail::subtract(ga.translation, gb.translation)
                               : add(ga.translation, scale(gb.translation, f));
    // Subtracting divides the scales, so B's scale must have no zero component.
    const Vec4x3 s = subtract ? Vec4x3{reciprocal1(gb.scale.x), reciprocal1(gb.scale.y), reciprocal1(gb.scale.z)}
                              : gb.scale;
    const __m128 keep = _mm_sub_ps(one, f);
    // The scale factor moves from 1 towards s as f grows: s = 3 with f = 0.5 gives 1.5 + 0.5 = 2,
    // and f = 0 leaves A's scale as it was.
    sum.scale = multiply(ga.scale, {multiplyAdd(f, s.x, keep), multiplyAdd(f, s.y, keep), multiplyAdd(f, s.z, keep)});

    // Weights add up and stop at a full byte: 200 + 100 gives 255. Subtract mode adds them as
    // well.
    __m128 weightLanes = _mm_min_ps(_mm_add_ps(c.a, c.b), splat(255.0f));
    // Without weight arrays both inputs cover every joint: no case to choose.
    if constexpr (kWeighted == Weighted::Neither) {
      storeGroup(dst + g, sum);
      storeWeightBytes(at(dstWeights, g), weightLanes);
    } else {
      // Lanes not covered by both start out with A's joint, and the next line sets their weight to
      // 0 until a later case restores it. In subtract mode a joint covered by A alone thus keeps
      // its values but ends with weight 0.
      JointGroup result = selectGroup(ga, sum, c.both);
      weightLanes = _mm_and_ps(weightLanes, c.both);
      // Only where A alone covers a joint (never when B covers all).
      if constexpr (!subtract && kWeighted == Weighted::Both) weightLanes = select(weightLanes, c.a, c.onlyA);
      // Only full mode lets B stand in where A is absent. In weighted mode such a joint keeps A's
      // values with weight 0.
      if constexpr (full) {
        result = selectGroup(result, gb, c.onlyB);
        weightLanes = select(weightLanes, c.b, c.onlyB);
      }
      storeGroup(dst + g, result);
      storeWeightBytes(at(dstWeights, g), weightLanes);
    }
  }
}

template <int kMode>
void addJointsOfMode(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a,
                     const std::uint8_t* aWeights, const JointTransform* b, const std::uint8_t* bWeights, float weight,
                     std::uint32_t count) {
  // B's array is tested first because Both also handles a null aWeights, while OnlyA does not read
  // B's weights at all.
  if (bWeights) {
    addJointGroups<kMode, Weighted::Both>(dst, dstWeights, a, aWeights, b, bWeights, weight, count);
  } else if (aWeights) {
    addJointGroups<kMode, Weighted::OnlyA>(dst, dstWeights, a, aWeights, b, nullptr, weight, count);
  } else {
    addJointGroups<kMode, Weighted::Neither>(dst, dstWeights, a, nullptr, b, nullptr, weight, count);
  }
}

}  // namespace

void addJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a, const std::uint8_t* aWeights,
               const JointTransform* b, const std::uint8_t* bWeights, float weight, int mode, std::uint32_t count) {
  // The mode is settled once per call, outside the loop. Any value other than SUBTRACT and
  // ADD_FULL runs as ADD_WEIGHTED.
  if (mode == SUBTRACT) {
    addJointsOfMode<SUBTRACT>(dst, dstWeights, a, aWeights, b, bWeights, weight, count);
  } else if (mode == ADD_FULL) {
    addJointsOfMode<ADD_FULL>(dst, dstWeights, a, aWeights, b, bWeights, weight, count);
  } else {
    addJointsOfMode<ADD_WEIGHTED>(dst, dstWeights, a, aWeights, b, bWeights, weight, count);
  }
}

void addChannels(float* dst, std::uint8_t* dstWeights, const float* a, const std::uint8_t* aWeights, const float* b,
                 const std::uint8_t* bWeights, const std::uint8_t* channelFlags, float weight, int mode,
                 std::uint32_t count) {
  const bool subtract = mode == SUBTRACT;
  const bool full = mode == ADD_FULL;
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Coverage c = coverage(aWeights, bWeights, g);
    const __m128 f = (subtract || full) ? splat(1.0f) : _mm_mul_ps(_mm_mul_ps(c.b, splat(kInv255)), splat(weight));
    const __m128 va = _mm_loadu_ps(a + g);
    const __m128 vb = _mm_loadu_ps(b + g);
    const __m128i flags = loadChannelFlags(channelFlags ? channelFlags + g : nullptr, count - g);
    // The weight scales B only, and A enters in full: A = 0.4, B = 0.5 and f = 0.2 give 0.5.
    // Channels with flag 2 replace this sum below by the larger value, or by the smaller when
    // subtracting, without regard to f.
    __m128 sum = subtract ? _mm_sub_ps(va, vb) : multiplyAdd(f, vb, va);
    // By extreme: equal values give B (the second operand wins a tie).
    sum = select(sum, subtract ? _mm_min_ps(va, vb) : _mm_max_ps(va, vb), flagMask(flags, 2));

    // Starts with the lanes that both inputs cover, and the modes then add theirs. When
    // subtracting, a channel covered by A alone therefore becomes 0 with weight 0, unlike a joint,
    // which keeps A's values.
    __m128 v = _mm_and_ps(sum, c.both);
    __m128 weightLanes = _mm_and_ps(_mm_min_ps(_mm_add_ps(c.a, c.b), splat(255.0f)), c.both);
    if (!subtract) {
      v = select(v, va, c.onlyA);
      weightLanes = select(weightLanes, c.a, c.onlyA);
    }
    if (full) {
      v = select(v, vb, c.onlyB);
      weightLanes = select(weightLanes, c.b, c.onlyB);
    }
    // With flag 1 a negative difference ends at 0: 0.2 - 0.5 = -0.3 is stored as 0.
    v = select(v, clamp01(v), flagMask(flags, 1));
    _mm_storeu_ps(dst + g, v);
    storeWeightBytes(at(dstWeights, g), weightLanes);
  }
}

namespace {

// Shared by both select kernels: element by element, whole groups.
template <class T>
void selectElements(T* dst, std::uint8_t* dstWeights, const T* a, const std::uint8_t* aWeights, const T* b,
                    const std::uint8_t* bWeights, bool override, std::uint32_t count) {
  // Rounds up to a whole group, so a count of 5 processes 8 elements, and the arrays need room for
  // them.
  const std::uint32_t end = (count + 3u) & ~3u;
  for (std::uint32_t i = 0; i < end; ++i) {
    const std::uint8_t wa = aWeights ? aWeights[i] : 255;
    const std::uint8_t wb = bWeights ? bWeights[i] : 255;
    // B is taken only if it has weight and A has none, or override is set. Where both weights are
    // 0 the element comes from A and its weight stays 0.
    const bool takeB = wb > 0 && (wa == 0 || override);
    if (takeB) {
      // An element already in place is skipped, since memcpy must not be given overlapping source
      // and destination.
      if (dst + i != b + i) std::memcpy(static_cast<void*>(dst + i), b + i, sizeof(T));
    } else if (dst + i != a + i) {
      std::memcpy(static_cast<void*>(dst + i), a + i, sizeof(T));
    }
    // wa and wb were read before this write, so dstWeights may be the same array as either input's
    // weights.
    if (dstWeights) dstWeights[i] = takeB ? wb : wa;
  }
}

}  // namespace

void selectJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* a, const std::uint8_t* aWeights,
                  const JointTransform* b, const std::uint8_t* bWeights, bool override, std::uint32_t count) {
  selectElements(dst, dstWeights, a, aWeights, b, bWeights, override, count);
}

// No channel flags are taken here, so a selected value is copied without clamping.
void selectChannels(float* dst, std::uint8_t* dstWeights, const float* a, const std::uint8_t* aWeights, const float* b,
                    const std::uint8_t* bWeights, bool override, std::uint32_t count) {
  selectElements(dst, dstWeights, a, aWeights, b, bWeights, override, count);
}

namespace {

// The effective weights of one group of the accumulate kernels: wi times the
// weight byte, 0 where the byte is 0 (such an input contributes nothing,
// whatever its values hold). In a continuing step input 0 is the running sum
// and w0 counts as 0.
struct Contributions {
  __m128 bytes[3];
  // In byte units: w = 0.5 with byte 255 gives 127.5. The division by the summed weight in the
  // normalize kernels removes this factor of 255 again.
  __m128 weight[3];
  __m128 previousW, previousWB;  // sums so far (0 in a first step)
};
[[gnu::always_inline]] inline Contributions contributions(const std::uint8_t* const weights[3], const float w[3],
                                                          const float* sumWB, const float* sumW, bool continuing,
                                                          std::uint32_t g) {
  Contributions c;
  for (int i = 0; i < 3; ++i) {
    c.bytes[i] = loadWeights(at(weights[i], g));
    const float wi = (continuing && i == 0) ? 0.0f : w[i];
    // The mask keeps the product at exactly 0 for a byte of 0, even if the input's weight is not
    // finite.
    c.weight[i] = _mm_and_ps(_mm_mul_ps(splat(wi), c.bytes[i]), _mm_cmpgt_ps(c.bytes[i], _mm_setzero_ps()));
  }
  // The old sums are read only in a continuing step, so a first step may be given uninitialised
  // arrays.
  c.previousW = (continuing && sumW) ? _mm_loadu_ps(sumW + g) : _mm_setzero_ps();
  c.previousWB = (continuing && sumWB) ? _mm_loadu_ps(sumWB + g) : _mm_setzero_ps();
  return c;
}
[[gnu::always_inline]] inline void storeSums(const Contributions& c, float* sumWB, float* sumW, std::uint32_t g) {
  // W sums weight x byte, and WB multiplies by the byte once more, so WB / W is a weighted mean of
  // the bytes. Example: weights of 0.5 on bytes 255 and 51 give W = 127.5 + 25.5 = 153 and WB =
  // 33813, and 33813 / 153 = 221.
  __m128 w = c.previousW;
  __m128 wb = c.previousWB;
  for (int i = 0; i < 3; ++i) {
    w = _mm_add_ps(w, c.weight[i]);
    wb = _mm_add_ps(wb, _mm_mul_ps(c.weight[i], c.bytes[i]));
  }
  if (sumW) _mm_storeu_ps(sumW + g, w);
  if (sumWB) _mm_storeu_ps(sumWB + g, wb);
}

}  // namespace

void accumulateJoints(JointTransform* dst, float* sumWB, float* sumW, const JointTransform* in0,
                      const std::uint8_t* in0Weights, const JointTransform* in1, const std::uint8_t* in1Weights,
                      const JointTransform* in2, const std::uint8_t* in2Weights, float w0, float w1, float w2,
                      bool continuing, std::uint32_t count) {
  const JointTransform* inputs[3] = {in0, in1, in2};
  const std::uint8_t* const weights[3] = {in0Weights, in1Weights, in2Weights};
  const float w[3] = {w0, w1, w2};
  for (std::uint32_t g = 0; g < count; g += 4) {
    // Must come before storeSums, which overwrites the previous sums in the same arrays.
    const Contributions c = contributions(weights, w, sumWB, sumW, continuing, g);
    JointGroup in[3];
    for (int i = 0; i < 3; ++i) in[i] = loadGroup(inputs[i] + g);

    // Reference rotation: the running sum (weight so far) or input 0 first;
    // a later input replaces it only when strictly heavier.
    Quat4 reference = in[0].rotation;
    // If a continuing step has no sumW, the sum so far counts as 0 here, and any later input of
    // positive weight takes over as reference.
    __m128 referenceWeight = continuing ? c.previousW : c.weight[0];
    for (int i = 1; i < 3; ++i) {
      const __m128 heavier = _mm_cmpgt_ps(c.weight[i], referenceWeight);
      reference = detail::select(reference, in[i].rotation, heavier);
      referenceWeight = select(referenceWeight, c.weight[i], heavier);
    }

    // Input 0 of a continuing step is added unchanged.
    const __m128 k0 = continuing ? splat(1.0f) : c.weight[0];
    JointGroup sum;
    // q and -q are the same rotation but would cancel in a sum, so a rotation whose dot product
    // with the reference is negative is negated first. The running sum may be flipped as well,
    // which leaves the rotation it stands for unchanged.
    sum.rotation = scale(negateWhere(in[0].rotation, _mm_and_ps(dot4(in[0].rotation, reference), signBits())), k0);
    sum.translation = scale(in[0].translation, k0);
    sum.scale = scale(in[0].scale, k0);
    for (int i = 1; i < 3; ++i) {
      // A zero weight must not let a non-finite value of an absent joint in.
      const __m128 present = _mm_cmpgt_ps(c.weight[i], _mm_setzero_ps());
      const __m128 flip = _mm_and_ps(dot4(in[i].rotation, reference), signBits());
      const Quat4 q = negateWhere(in[i].rotation, flip);
      sum.rotation = detail::select(sum.rotation, add(sum.rotation, scale(q, c.weight[i])), present);
      sum.translation = detail::select(sum.translation, add(sum.translation, scale(in[i].translation, c.weight[i])),
                                       present);
      sum.scale = detail::select(sum.scale, add(sum.scale, scale(in[i].scale, c.weight[i])), present);
    }
    if (!continuing) {
      const __m128 present0 = _mm_cmpgt_ps(c.weight[0], _mm_setzero_ps());
      sum.rotation = detail::select(Quat4{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()},
                                    sum.rotation, present0);
      sum.translation = detail::select(Vec4x3{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()}, sum.translation,
                                       present0);
      sum.scale = detail::select(Vec4x3{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()}, sum.scale, present0);
    }
    storeGroup(dst + g, sum);
    storeSums(c, sumWB, sumW, g);
  }
}

void accumulateChannels(float* dst, float* sumWB, float* sumW, const float* in0, const std::uint8_t* in0Weights,
                        const float* in1, const std::uint8_t* in1Weights, const float* in2,
                        const std::uint8_t* in2Weights, float w0, float w1, float w2, bool continuing,
                        std::uint32_t count) {
  const float* inputs[3] = {in0, in1, in2};
  const std::uint8_t* const weights[3] = {in0Weights, in1Weights, in2Weights};
  const float w[3] = {w0, w1, w2};
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Contributions c = contributions(weights, w, sumWB, sumW, continuing, g);
    // A continuing step starts from the running sum in in0 and skips index 0 in the loop, so that
    // sum is not weighted again. A first step starts from 0 and treats in0 like the other inputs.
    __m128 sum = continuing ? _mm_loadu_ps(in0 + g) : _mm_setzero_ps();
    for (int i = continuing ? 1 : 0; i < 3; ++i) {
      const __m128 present = _mm_cmpgt_ps(c.weight[i], _mm_setzero_ps());
      // The selection keeps the old sum where the weight is 0, because 0 times an infinite or NaN
      // value would still be NaN.
      sum = select(sum, multiplyAdd(c.weight[i], _mm_loadu_ps(inputs[i] + g), sum), present);
    }
    _mm_storeu_ps(dst + g, sum);
    storeSums(c, sumWB, sumW, g);
  }
}

namespace {

// 1 / W where W is not negligible, and the mask of those lanes.
[[gnu::always_inline]] inline void normalizer(const float* sumW, std::uint32_t g, __m128& inverse,
                                              __m128& significant) {
  // Without sumW the sums are divided by 1, that is, taken as they are.
  const __m128 w = sumW ? _mm_loadu_ps(sumW + g) : splat(1.0f);
  // The inverse is computed in negligible lanes too and may be huge or non-finite there, so
  // callers must apply this mask to what they derive from it.
  significant = _mm_cmpgt_ps(absolute(w), splat(1e-5f));
  inverse = reciprocal1(w);
}
// byte(B / W) where significant; 0 elsewhere; 255 everywhere without B.
[[gnu::always_inline]] inline __m128 normalizedWeightLanes(const float* sumWB, std::uint32_t g, __m128 inverse,
                                                           __m128 significant) {
  if (!sumWB) return splat(255.0f);
  return _mm_and_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(sumWB + g), inverse), splat(0.5f)), significant);
}

}  // namespace

void normalizeJoints(JointTransform* dst, std::uint8_t* dstWeights, const JointTransform* sums, const float* sumWB,
                     const float* sumW, std::uint32_t count) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = splat(1.0f);
  const JointGroup identity{{zero, zero, zero, one}, {zero, zero, zero}, {one, one, one}};
  for (std::uint32_t g = 0; g < count; g += 4) {
    __m128 inverse, significant;
    normalizer(sumW, g, inverse, significant);
    const JointGroup s = loadGroup(sums + g);
    JointGroup r;
    const __m128 length2 = dot4(s.rotation, s.rotation);
    // A sum that cancelled out (or came from all-zero rotations) has no
    // direction: it becomes the identity rather than NaN.
    const __m128 hasLength = _mm_cmpgt_ps(length2, splat(1e-30f));
    // The rotation is divided by its own length instead of W, since a sum of differing unit
    // rotations is shorter than its total weight.
    r.rotation = detail::select(identity.rotation, scale(s.rotation, reciprocalSqrt1(length2)), hasLength);
    // Example: weights 127.5 and 25.5 on translations 10 and 4 sum to 1377, and 1377 / 153 = 9.
    r.translation = scale(s.translation, inverse);
    r.scale = scale(s.scale, inverse);
    // A joint with negligible total weight becomes the identity, which also discards the results
    // of its unusable inverse.
    storeGroup(dst + g, selectGroup(identity, r, significant));
    storeWeightBytes(at(dstWeights, g), normalizedWeightLanes(sumWB, g, inverse, significant));
  }
}

void normalizeChannels(float* dst, std::uint8_t* dstWeights, const float* sums, const float* sumWB, const float* sumW,
                       const std::uint8_t* channelFlags, std::uint32_t count) {
  for (std::uint32_t g = 0; g < count; g += 4) {
    __m128 inverse, significant;
    normalizer(sumW, g, inverse, significant);
    // Channels of negligible weight become 0, and the AND also removes a non-finite product.
    __m128 v = _mm_and_ps(_mm_mul_ps(_mm_loadu_ps(sums + g), inverse), significant);
    const __m128i flags = loadChannelFlags(channelFlags ? channelFlags + g : nullptr, count - g);
    // The accumulate step takes no flags, so the limit applies to the finished average and not to
    // partial sums, which may well exceed 1.
    v = select(v, clamp01(v), flagMask(flags, 1));
    _mm_storeu_ps(dst + g, v);
    storeWeightBytes(at(dstWeights, g), normalizedWeightLanes(sumWB, g, inverse, significant));
  }
}

}  // namespace jux::animation
