#include "engine/animation/pose_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/matrix.h"
#include "tests/engine/animation/animation_test_util.h"

namespace jux::animation::test {
namespace {

using ovn::math::Matrix4;

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
  for (int r = 0; r < 4; ++r) expectVectorNear(actual.row[r], expected.row[r], tolerance, "row");
}

// Transforms that reach every case of the matrix-to-quaternion choice
// (trace, and each largest diagonal element), with unequal scales.
std::vector<JointTransform> sampleTransforms() {
  return {
      identityJointTransform(),
      transform(axisAngle(0.6f, 0.0f, 0.8f, 0.7f), {1, 2, 3, 1}, {2, 0.5f, 1.5f, 1}),
      transform(axisAngle(1, 0, 0, 3.0f), {-4, 0, 1, 1}, {1, 1, 3, 1}),
      transform(axisAngle(0, 1, 0, 2.9f), {0, 0, 0, 1}, {0.25f, 4, 1, 1}),
      transform(axisAngle(0, 0, 1, -3.1f), {5, 5, 5, 1}, {1, 2, 3, 1}),
      transform(axisAngle(0.48f, 0.6f, 0.64f, 2.6f), {0.5f, -1, 2, 1}, {3, 3, 3, 1}),
      transform(axisAngle(0.0f, 0.6f, 0.8f, -2.2f), {9, -9, 0, 1}, {1, 0.75f, 0.5f, 1}),
      transform(axisAngle(0.8f, 0.0f, -0.6f, 1.9f), {0, 1, 0, 1}, {2, 2, 0.5f, 1}),
  };
}

TEST(PoseConversion, MatricesOfTransforms) {
  std::vector<JointTransform> joints = sampleTransforms();
  std::vector<Matrix4> matrices(joints.size());
  jointsToMatrices(matrices.data(), joints.data(), static_cast<std::uint32_t>(joints.size()));
  expectMatrixNear(matrices[0], ovn::math::matrixIdentity(), 0.0f);
  for (std::size_t i = 1; i < joints.size(); ++i) {
    // Rotation rows of the engine's quaternion matrix, scaled per axis, and
    // the translation row.
    Matrix4 expected = ovn::math::matrixFromQuaternion(joints[i].rotation);
    const float s[3] = {joints[i].scale.x, joints[i].scale.y, joints[i].scale.z};
    for (int r = 0; r < 3; ++r) expected.row[r] = expected.row[r] * s[r];
    expected.row[3] = joints[i].translation;
    expectMatrixNear(matrices[i], expected, 1e-5f);
  }
}

TEST(PoseConversion, MatricesBackToTransforms) {
  // 180 degrees about y: m00 = m22 = -1 picks the m11 case.
  Matrix4 halfTurn = ovn::math::matrixIdentity();
  halfTurn.row[0] = ovn::math::Vector4{-1, 0, 0, 0};
  halfTurn.row[2] = ovn::math::Vector4{0, 0, -1, 0};
  std::vector<Matrix4> one(4, halfTurn);
  std::vector<JointTransform> out(4);
  matricesToJoints(out.data(), one.data(), 1);
  expectVectorNear(out[0].rotation, Vector4{0, 1, 0, 0}, 1e-6f);
  expectVectorNear(out[0].scale, Vector4{1, 1, 1, 1}, 1e-6f);

  // The inverse of jointsToMatrices for positive scales, whatever case.
  std::vector<JointTransform> joints = sampleTransforms();
  std::vector<Matrix4> matrices(joints.size());
  jointsToMatrices(matrices.data(), joints.data(), static_cast<std::uint32_t>(joints.size()));
  std::vector<JointTransform> back(joints.size());
  matricesToJoints(back.data(), matrices.data(), static_cast<std::uint32_t>(joints.size()));
  for (std::size_t i = 0; i < joints.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "transform " << i);
    expectSameRotation(back[i].rotation, joints[i].rotation, 1e-5f);
    expectVectorNear(back[i].translation, joints[i].translation, 0.0f);
    expectVectorNear(back[i].scale, joints[i].scale, 1e-5f);
  }

  // A collapsed axis gives scale 0 and a finite rotation.
  Matrix4 flat = ovn::math::matrixIdentity();
  flat.row[1] = ovn::math::Vector4{0, 0, 0, 0};
  one.assign(4, flat);
  matricesToJoints(out.data(), one.data(), 1);
  EXPECT_EQ(out[0].scale.y, 0.0f);
  expectVectorNear(out[0].rotation, Vector4{0, 0, 0, 1}, 1e-6f);
}

TEST(PoseConversion, WorldToLocalUndoesTheHierarchy) {
  // A chain 0 -> 1 -> 2 and a joint 3 without parent; joint 2 compensates
  // its parent's scale. Local transforms make the world ones.
  const std::vector<JointTransform> local = {
      transform(axisAngle(0, 0, 1, 0.5f), {1, 0, 0, 1}, {2, 2, 2, 1}),
      transform(axisAngle(1, 0, 0, -0.4f), {0, 3, 0, 1}, {1, 3, 1, 1}),
      transform(axisAngle(0, 1, 0, 1.2f), {0, 0, 2, 1}, {0.5f, 1, 2, 1}),
      transform(Vector4{0, 0, 0, 2}, {4, 4, 4, 1}, {1, 1, 1, 1}),  // unnormalised rotation
  };
  // World = parent world after local: rotation parent x local, translation
  // parent.t + rotate(parent, local.t * parent.s), scale local.s * parent.s
  // (divided by the parent's local scale where compensated).
  auto compose = [](const JointTransform& parent, const JointTransform& child, const Vector4& parentLocalScale,
                    bool compensate) {
    const Vector4 scaled{child.translation.x * parent.scale.x, child.translation.y * parent.scale.y,
                         child.translation.z * parent.scale.z, 0};
    const Vector4 turned = rotate(parent.rotation, scaled);
    Vector4 s{child.scale.x * parent.scale.x, child.scale.y * parent.scale.y, child.scale.z * parent.scale.z, 1};
    if (compensate) s = Vector4{s.x / parentLocalScale.x, s.y / parentLocalScale.y, s.z / parentLocalScale.z, 1};
    return transform(quatMultiply(parent.rotation, child.rotation),
                     {parent.translation.x + turned.x, parent.translation.y + turned.y, parent.translation.z + turned.z, 1},
                     s);
  };
  std::vector<JointTransform> world(4);
  world[0] = local[0];
  world[1] = compose(world[0], local[1], local[0].scale, false);
  world[2] = compose(world[1], local[2], local[1].scale, true);
  world[3] = local[3];
  const std::vector<HierarchyPair> pairs = {
      {0, kPairNoParent}, {1, 0}, {3, kPairNoParent}, {0, kPairNoParent},  // a first group of four
      {2, static_cast<std::uint16_t>(1 | kPairScaleCompensation)},          // a group of one
  };
  std::vector<JointTransform> out(8, identityJointTransform());
  worldToLocalJoints(out.data(), world.data(), identityJointTransform(), pairs.data(), 5);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "joint " << i);
    expectSameRotation(out[i].rotation, local[i].rotation, 1e-5f);
    expectVectorNear(out[i].translation, local[i].translation, 1e-4f);
    expectVectorNear(out[i].scale, local[i].scale, 1e-5f);
  }
  // Without a parent, under the identity root: unchanged but normalised.
  expectTransformNear(out[3], transform(Vector4{0, 0, 0, 1}, {4, 4, 4, 1}, {1, 1, 1, 1}), 1e-6f);
}

TEST(PoseConversion, MirrorExchangesAndReflects) {
  // Code of a reflection across the yz plane: rotation y and z negated,
  // translation x negated; w reads w; bit 0 set permutes the scales too.
  const std::uint32_t reflectX = 0x08u << 24 | 0x91u << 16 | 0xA2u << 8 | 0x31u;
  std::vector<JointTransform> joints = {
      transform(axisAngle(0.48f, 0.6f, 0.64f, 1.0f), {1, 2, 3, 1}, {1, 2, 3, 1}),
      transform(axisAngle(0, 1, 0, 0.3f), {-5, 6, 7, 1}, {4, 5, 6, 1}),
      transform(axisAngle(1, 0, 0, 0.9f), {8, 9, 10, 1}, {7, 8, 9, 1}),
      identityJointTransform(),
  };
  const std::vector<JointTransform> original = joints;
  std::vector<std::uint8_t> weights = {10, 20, 30, 40};
  const MirrorPair table[2] = {{0, 0, reflectX}, {1, 2, reflectX}};

  mirrorJoints(joints.data(), weights.data(), table, 1);
  const Vector4 q = original[0].rotation;
  expectVectorNear(joints[0].rotation, Vector4{q.x, -q.y, -q.z, q.w}, 0.0f);
  expectVectorNear(joints[0].translation, Vector4{-1, 2, 3, 1}, 0.0f);
  expectVectorNear(joints[0].scale, original[0].scale, 0.0f);

  // A pair exchanges the two joints (and their weights), each reflected.
  mirrorJoints(joints.data(), weights.data(), table + 1, 1);
  expectVectorNear(joints[1].translation, Vector4{-8, 9, 10, 1}, 0.0f);
  expectVectorNear(joints[2].translation, Vector4{5, 6, 7, 1}, 0.0f);
  expectVectorNear(joints[1].scale, original[2].scale, 0.0f);
  EXPECT_EQ(weights, (std::vector<std::uint8_t>{10, 30, 20, 40}));

  // A permutation of the components: x and y exchanged in rotation and
  // translation, scales exchanged between the joints unpermuted (bit 0
  // clear).
  const std::uint32_t swapXY = 0x11u << 24 | 0x00u << 16 | 0x22u << 8 | 0x30u;
  const MirrorPair swap{1, 2, swapXY};
  const JointTransform before1 = joints[1];
  const JointTransform before2 = joints[2];
  mirrorJoints(joints.data(), nullptr, &swap, 1);
  expectVectorNear(joints[1].translation, Vector4{before2.translation.y, before2.translation.x, before2.translation.z, 1},
                   0.0f);
  expectVectorNear(joints[2].rotation, Vector4{before1.rotation.y, before1.rotation.x, before1.rotation.z,
                                               before1.rotation.w},
                   0.0f);
  expectVectorNear(joints[1].scale, before2.scale, 0.0f);
  mirrorJoints(joints.data(), nullptr, &swap, 1);

  // Applying the table again restores the pose: the codes are their own
  // inverses.
  mirrorJoints(joints.data(), weights.data(), table, 2);
  for (int i = 0; i < 4; ++i) expectTransformNear(joints[i], original[i], 0.0f);
  EXPECT_EQ(weights, (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

}  // namespace
}  // namespace jux::animation::test
