/*
 * Converts poses between joint records and matrices, derives parent-relative joints from world
 * ones and mirrors pairs of joints. Apart from mirrorJoints, which works pair by pair on plain
 * floats, the routines transpose four joints at a time into registers that hold one component
 * across four lanes, compute there and transpose back. matricesToJoints undoes the row layout that
 * jointsToMatrices writes, so a change to one needs the matching change in the other.
 * worldToLocalJoints reads back its own earlier output for compensated pairs, which makes the
 * order of its pairs matter.
 */
#include "engine/animation/pose_conversion.h"

#include <utility>

#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_math.h"
#include "engine/core/matrix.h"

namespace jux::animation {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using namespace detail;

namespace {

// Four registers (one per element of a row, lanes = four matrices) written
// as row `row` of the four matrices.
void storeRows(Matrix4* m, int row, __m128 e0, __m128 e1, __m128 e2, __m128 e3) {
  // On entry e1, say, holds element 1 of the row for four matrices; after the transpose it holds
  // the whole row of matrix 1, so one store per matrix is enough.
  _MM_TRANSPOSE4_PS(e0, e1, e2, e3);
  storeVector(m[0].row[row], e0);
  storeVector(m[1].row[row], e1);
  storeVector(m[2].row[row], e2);
  storeVector(m[3].row[row], e3);
}
// Row `row` of four matrices as its elements (lanes = matrices).
void loadRows(const Matrix4* m, int row, __m128& e0, __m128& e1, __m128& e2) {
  __m128 a = loadVector(m[0].row[row]), b = loadVector(m[1].row[row]), c = loadVector(m[2].row[row]),
         d = loadVector(m[3].row[row]);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  e0 = a;
  e1 = b;
  e2 = c;
}

}  // namespace

void jointsToMatrices(Matrix4* out, const JointTransform* joints, std::uint32_t count) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = splat(1.0f);
  const __m128 two = splat(2.0f);
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Quat4 q = loadRotations(joints + g);
    const Vec4x3 t = loadTranslations(joints + g);
    const Vec4x3 s = loadScales(joints + g);
    // These products give a pure rotation only for a unit quaternion. Example: q = (0, 0, 0.7071,
    // 0.7071) has zz = wz = 0.5, so before scaling row 0 is (1 - 2 x 0.5, 2 x 0.5, 0) = (0, 1, 0)
    // and row 1 is (-1, 0, 0), a quarter turn about z.
    const __m128 xx = _mm_mul_ps(q.x, q.x), yy = _mm_mul_ps(q.y, q.y), zz = _mm_mul_ps(q.z, q.z);
    const __m128 xy = _mm_mul_ps(q.x, q.y), xz = _mm_mul_ps(q.x, q.z), yz = _mm_mul_ps(q.y, q.z);
    const __m128 wx = _mm_mul_ps(q.w, q.x), wy = _mm_mul_ps(q.w, q.y), wz = _mm_mul_ps(q.w, q.z);
    auto twice = [two](__m128 v) { return _mm_mul_ps(two, v); };
    Matrix4* m = out + g;
    // The scale multiplies the whole row, so the length of row 0 is the x scale. matricesToJoints
    // relies on this when it reads scales back as row lengths.
    storeRows(m, 0, _mm_mul_ps(s.x, _mm_sub_ps(one, twice(_mm_add_ps(yy, zz)))), _mm_mul_ps(s.x, twice(_mm_add_ps(xy, wz))),
              _mm_mul_ps(s.x, twice(_mm_sub_ps(xz, wy))), zero);
    storeRows(m, 1, _mm_mul_ps(s.y, twice(_mm_sub_ps(xy, wz))), _mm_mul_ps(s.y, _mm_sub_ps(one, twice(_mm_add_ps(xx, zz)))),
              _mm_mul_ps(s.y, twice(_mm_add_ps(yz, wx))), zero);
    storeRows(m, 2, _mm_mul_ps(s.z, twice(_mm_add_ps(xz, wy))), _mm_mul_ps(s.z, twice(_mm_sub_ps(yz, wx))),
              _mm_mul_ps(s.z, _mm_sub_ps(one, twice(_mm_add_ps(xx, yy)))), zero);
    storeRows(m, 3, t.x, t.y, t.z, one);
  }
}

void matricesToJoints(JointTransform* out, const Matrix4* matrices, std::uint32_t count) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = splat(1.0f);
  const __m128 half = splat(0.5f);
  for (std::uint32_t g = 0; g < count; g += 4) {
    const Matrix4* m = matrices + g;
    __m128 e[3][3];
    for (int r = 0; r < 3; ++r) loadRows(m, r, e[r][0], e[r][1], e[r][2]);
    Vec4x3 t;
    loadRows(m, 3, t.x, t.y, t.z);

    // Scales and the normalised axes; an axis of zero length counts as the
    // unit axis so that the rotation stays finite.
    __m128 s[3];
    __m128 n[3][3];
    for (int r = 0; r < 3; ++r) {
      const __m128 length2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(e[r][0], e[r][0]), _mm_mul_ps(e[r][1], e[r][1])),
                                        _mm_mul_ps(e[r][2], e[r][2]));
      // A length that is zero or NaN fails this comparison, and such a lane then takes the
      // fallback values below.
      const __m128 present = _mm_cmpgt_ps(length2, zero);
      // Length as length2 / sqrt(length2): the axis (0, 3, 4) gives 25 x 0.2 = 5. The mask clears
      // whatever the estimate yields for a zero length. The result carries no sign, so a negative
      // scale cannot be recovered.
      s[r] = _mm_and_ps(_mm_mul_ps(length2, reciprocalSqrt1(length2)), present);
      const __m128 inverse = reciprocal1(s[r]);
      for (int c = 0; c < 3; ++c) n[r][c] = select(c == r ? one : zero, _mm_mul_ps(e[r][c], inverse), present);
    }
    const __m128 m00 = n[0][0], m01 = n[0][1], m02 = n[0][2];
    const __m128 m10 = n[1][0], m11 = n[1][1], m12 = n[1][2];
    const __m128 m20 = n[2][0], m21 = n[2][1], m22 = n[2][2];

    // Each case computed in every lane, chosen per lane: r^2 is the radicand,
    // k = 0.5 / r from the refined estimate and r / 2 = k r^2.
    auto root = [half](__m128 r2, __m128& k, __m128& halfR) {
      k = _mm_mul_ps(half, reciprocalSqrt1(r2));
      halfR = _mm_mul_ps(k, r2);
    };
    Quat4 fromTrace, fromX, fromY, fromZ;
    __m128 k, h;
    // The radicand is 4 w^2 here and 4 x^2, 4 y^2 and 4 z^2 in the three cases that follow. The
    // component so found comes from halfR, and the others from sums or differences of mirrored
    // elements times k. A case that does not fit its lane may have a radicand of zero or below and
    // give non-finite values, which the selection drops.
    root(_mm_add_ps(one, _mm_add_ps(_mm_add_ps(m00, m11), m22)), k, h);
    fromTrace = {_mm_mul_ps(_mm_sub_ps(m12, m21), k), _mm_mul_ps(_mm_sub_ps(m20, m02), k),
                 _mm_mul_ps(_mm_sub_ps(m01, m10), k), h};
    root(_mm_sub_ps(_mm_sub_ps(_mm_add_ps(one, m00), m11), m22), k, h);
    fromX = {h, _mm_mul_ps(_mm_add_ps(m01, m10), k), _mm_mul_ps(_mm_add_ps(m20, m02), k),
             _mm_mul_ps(_mm_sub_ps(m12, m21), k)};
    root(_mm_sub_ps(_mm_sub_ps(_mm_add_ps(one, m11), m00), m22), k, h);
    fromY = {_mm_mul_ps(_mm_add_ps(m01, m10), k), h, _mm_mul_ps(_mm_add_ps(m12, m21), k),
             _mm_mul_ps(_mm_sub_ps(m20, m02), k)};
    root(_mm_sub_ps(_mm_sub_ps(_mm_add_ps(one, m22), m00), m11), k, h);
    fromZ = {_mm_mul_ps(_mm_add_ps(m20, m02), k), _mm_mul_ps(_mm_add_ps(m12, m21), k), h,
             _mm_mul_ps(_mm_sub_ps(m01, m10), k)};

    // Ties must still settle on one case. If m11 equals m22 and both exceed m00, z fails its
    // strict test and y wins; if no mask is set, x stays.
    const __m128 zLargest = _mm_and_ps(_mm_cmpgt_ps(m22, m00), _mm_cmpgt_ps(m22, m11));
    const __m128 yLargest = _mm_andnot_ps(zLargest, _mm_and_ps(_mm_cmpgt_ps(m11, m00), _mm_cmpge_ps(m11, m22)));
    Quat4 q = detail::select(fromX, fromY, yLargest);
    q = detail::select(q, fromZ, zLargest);
    // Chosen last, so a non-negative trace overrides the largest diagonal element. For a true
    // rotation the radicand of the chosen case is then at least 1, which keeps k away from a
    // division by nearly zero. A half turn about x has trace -1 and radicand 4 in the x case.
    q = detail::select(q, fromTrace, _mm_cmpge_ps(_mm_add_ps(_mm_add_ps(m00, m11), m22), zero));

    JointTransform* j = out + g;
    storeRotations(j, q);
    storeVectors(j, &JointTransform::translation, t);
    storeVectors(j, &JointTransform::scale, {s[0], s[1], s[2]});
  }
}

namespace {

// Four records gathered by index and transposed.
struct GatheredJoints {
  Quat4 rotation;
  Vec4x3 translation;
  Vec4x3 scale;
};
// Takes pointers because one group can mix the root, world records and output records at unrelated
// indices. The fourth register of translation and scale, their w, is dropped after the transpose.
GatheredJoints gather(const JointTransform* const records[4]) {
  __m128 r[4], t[4], s[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = loadVector(records[i]->rotation);
    t[i] = loadVector(records[i]->translation);
    s[i] = loadVector(records[i]->scale);
  }
  _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
  _MM_TRANSPOSE4_PS(t[0], t[1], t[2], t[3]);
  _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
  return {{r[0], r[1], r[2], r[3]}, {t[0], t[1], t[2]}, {s[0], s[1], s[2]}};
}

}  // namespace

void worldToLocalJoints(JointTransform* out, const JointTransform* world, const JointTransform& root,
                        const HierarchyPair* pairs, std::uint32_t pairCount) {
  // With no pairs the loop never runs, so pairCount - 1 below cannot wrap. The array out must not
  // overlap world: an earlier group would replace a parent's world record before its children read
  // it.
  for (std::uint32_t g = 0; g < pairCount; g += 4) {
    // A last group of fewer than four pairs repeats its last pair.
    HierarchyPair group[4];
    // With six pairs the second group holds pairs 4, 5, 5 and 5.
    for (std::uint32_t i = 0; i < 4; ++i) group[i] = pairs[g + i < pairCount ? g + i : pairCount - 1];

    const JointTransform* parents[4];
    const JointTransform* parentLocal[4];
    const JointTransform* joints[4];
    alignas(16) std::uint32_t compensation[4];
    for (int i = 0; i < 4; ++i) {
      const bool orphan = (group[i].parent & kPairNoParent) != 0;
      const std::uint16_t parent = group[i].parent & kPairParentMask;
      parents[i] = orphan ? &root : &world[parent];
      const bool compensated = (group[i].parent & kPairScaleCompensation) != 0;
      // Only compensated lanes use this record, so the root merely fills the others with something
      // readable. out[parent] must already be stored, and a parent in the same group is not,
      // because the scatter comes after the gathers. Example: the word 0x8003 reads world[3] as
      // parent and out[3] for its local scale.
      parentLocal[i] = (orphan || !compensated) ? &root : &out[parent];
      joints[i] = &world[group[i].joint];
      // All bits set or none, so that the lane serves as a mask once its bits are loaded as a
      // float. The aligned load below needs the alignas(16) on the array.
      compensation[i] = compensated ? 0xFFFFFFFFu : 0u;
    }
    const __m128 compensate = _mm_load_ps(reinterpret_cast<const float*>(compensation));
    const GatheredJoints p = gather(parents);
    const GatheredJoints local = gather(parentLocal);
    const GatheredJoints w = gather(joints);

    // The conjugate is the inverse only for a unit rotation, so the parents' world rotations must
    // be normalised.
    const Quat4 inverseRotation = conjugate(p.rotation);
    const Quat4 q = quatMultiply(inverseRotation, w.rotation);
    const Quat4 rotation = scale(q, reciprocalSqrt1(dot4(q, q)));
    // A parent scale of zero has no finite inverse, so the components must be non-zero.
    const Vec4x3 inverseScale{reciprocal1(p.scale.x), reciprocal1(p.scale.y), reciprocal1(p.scale.z)};
    // Example without rotation: a parent at x = 1 with scale 2 and a joint at x = 5 give (5 - 1) /
    // 2 = 2.
    const Vec4x3 translation =
        multiply(rotateVector(inverseRotation, subtract(w.translation, p.translation)), inverseScale);
    const __m128 one = splat(1.0f);
    const Vec4x3 parentScale = detail::select(Vec4x3{one, one, one}, local.scale, compensate);
    // Example: world scale 6 under a parent of world scale 3 and local scale 3 gives 6 / 3 = 2, or
    // 2 x 3 = 6 with compensation.
    const Vec4x3 scaleOut = multiply(multiply(w.scale, inverseScale), parentScale);

    // Scatter: pairs of one group write in order, so a repeated pair writes
    // the same value twice.
    __m128 r[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    __m128 t[4] = {translation.x, translation.y, translation.z, one};
    __m128 s[4] = {scaleOut.x, scaleOut.y, scaleOut.z, one};
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    _MM_TRANSPOSE4_PS(t[0], t[1], t[2], t[3]);
    _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
    for (int i = 0; i < 4; ++i) {
      JointTransform& o = out[group[i].joint];
      storeVector(o.rotation, r[i]);
      storeVector(o.translation, t[i]);
      storeVector(o.scale, s[i]);
    }
  }
}

void mirrorJoints(JointTransform* joints, std::uint8_t* jointWeights, const MirrorPair* table, std::uint32_t count) {
  for (std::uint32_t p = 0; p < count; ++p) {
    const MirrorPair& pair = table[p];
    // Copies, not references: the writes below go to these same records, and with a = b both
    // copies come from one joint.
    const JointTransform a = joints[pair.a];
    const JointTransform b = joints[pair.b];
    auto lanes = [](const Vector4& v, float out[4]) {
      out[0] = v.x;
      out[1] = v.y;
      out[2] = v.z;
      out[3] = v.w;
    };
    float ar[4], at[4], as[4], br[4], bt[4], bs[4];
    lanes(a.rotation, ar);
    lanes(a.translation, at);
    lanes(a.scale, as);
    lanes(b.rotation, br);
    lanes(b.translation, bt);
    lanes(b.scale, bs);
    const bool permuteScale = (pair.code & 1u) != 0;
    float nar[4], nat[4], nas[4], nbr[4], nbt[4], nbs[4];
    for (int c = 0; c < 4; ++c) {
      // Component 0 is x and takes the top byte. Example: 0x0891A230 negates the x of the
      // translation and the y and z of the rotation, keeps each component in its place and leaves
      // scales unpermuted, which reflects in the yz plane.
      const std::uint32_t byte = (pair.code >> (8 * (3 - c))) & 0xFFu;
      // The w byte always reads its translation from w, unnegated.
      const int vectorSource = c == 3 ? 3 : static_cast<int>(byte & 3u);
      const float vectorSign = (c != 3 && (byte & 0x08u)) ? -1.0f : 1.0f;
      const int rotationSource = static_cast<int>((byte >> 4) & 3u);
      const float rotationSign = (byte & 0x80u) ? -1.0f : 1.0f;
      nar[c] = rotationSign * br[rotationSource];
      nbr[c] = rotationSign * ar[rotationSource];
      nat[c] = vectorSign * bt[vectorSource];
      nbt[c] = vectorSign * at[vectorSource];
      // Scales follow the translation's source component but never its sign, so mirroring does not
      // make a scale negative.
      nas[c] = permuteScale ? bs[vectorSource] : bs[c];
      nbs[c] = permuteScale ? as[vectorSource] : as[c];
    }
    JointTransform& outA = joints[pair.a];
    JointTransform& outB = joints[pair.b];
    // With a = b the two sets of results are equal, so the order of these writes does not matter,
    // and the weight swap below changes nothing.
    outB.rotation = Vector4{nbr[0], nbr[1], nbr[2], nbr[3]};
    outB.translation = Vector4{nbt[0], nbt[1], nbt[2], nbt[3]};
    outB.scale = Vector4{nbs[0], nbs[1], nbs[2], nbs[3]};
    outA.rotation = Vector4{nar[0], nar[1], nar[2], nar[3]};
    outA.translation = Vector4{nat[0], nat[1], nat[2], nat[3]};
    outA.scale = Vector4{nas[0], nas[1], nas[2], nas[3]};
    if (jointWeights) std::swap(jointWeights[pair.a], jointWeights[pair.b]);
  }
}

}  // namespace jux::animation
