#pragma once
// Pose conversions: model-space transforms to the parent-relative bind pose,
// local transforms to joint matrices and back, and mirroring of left and
// right joints.
//
// Matrices are ovn::math::Matrix4 in the row-vector convention: rows 0 to 2
// are the joint's axes, each multiplied by that axis's scale, row 3 is
// (translation, 1). Arrays of transforms and matrices have room for whole
// groups of four: the routines read and write ceil(count / 4) * 4 elements.
// Square roots and divisions use refined processor estimates. Pure
// functions of their arguments; nothing allocates.

#include <cstdint>

namespace ovn::math {
struct Matrix4;
}

namespace jux::animation {

struct JointTransform;

// A joint and its parent word, from the animation skeleton: bits 0-13 the
// parent's index, bit 14 no parent (the given root transform serves as the
// parent), bit 15 scale compensation (the parent's own local scale does not
// pass to the child; the parent's pair must come in an earlier group of four).
struct HierarchyPair {
  std::uint16_t joint;
  std::uint16_t parent;
};
inline constexpr std::uint16_t kPairParentMask = 0x3FFF;
inline constexpr std::uint16_t kPairNoParent = 0x4000;
inline constexpr std::uint16_t kPairScaleCompensation = 0x8000;

// Two joints exchanged and reflected by the mirror step. The code describes
// each output component (byte 3 x, byte 2 y, byte 1 z, byte 0 w): bits 0-1
// the source component of the translation and scale, bit 3 negates the
// translation component, bits 4-5 the source component of the rotation,
// bit 7 negates the rotation component. The translation's w is never
// changed; bit 0 of the code says whether scales are permuted too (else they
// are simply exchanged).
struct MirrorPair {
  std::uint16_t a;
  std::uint16_t b;
  std::uint32_t code;
};

// out[j] = world[j] relative to its parent, for each of the pairCount pairs
// in order: rotation conj(parent) x world (normalised), translation turned
// into the parent's frame and divided by its scale, scale divided by the
// parent's (times the parent's local scale with compensation); w = 1.
// The controller passes the identity root.
void worldToLocalJoints(JointTransform* out, const JointTransform* world, const JointTransform& root,
                        const HierarchyPair* pairs, std::uint32_t pairCount);

// Matrices of the local transforms (the rotation is not normalised first).
void jointsToMatrices(ovn::math::Matrix4* out, const JointTransform* joints, std::uint32_t count);

// Transforms of matrices with positive scales: the inverse of
// jointsToMatrices. An axis of zero length gives scale 0 and leaves the
// rotation to the other axes.
void matricesToJoints(JointTransform* out, const ovn::math::Matrix4* matrices, std::uint32_t count);

// Applies count pairs in table order; each pair reads both joints before
// writing (a = b reflects a joint in place). Weight bytes, when given, are
// exchanged with the joints.
void mirrorJoints(JointTransform* joints, std::uint8_t* jointWeights, const MirrorPair* table, std::uint32_t count);

}  // namespace jux::animation
