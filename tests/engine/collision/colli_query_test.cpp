// Sphere and segment queries over the collider manager: the broad phase's
// flag rules, masks and ids, the octree walk and the object meshes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/collision/colli_primitives.h"
#include "tests/engine/collision/colli_fixture.h"
#include "tests/engine/collision/colli_test_shapes.h"
#include "tests/support/collision_container_writer.h"

namespace ovn {
namespace {

using math::Vector4;
using test::ColliObjectWriter;
using test::ColliTreeWriter;
using test::expectPointNear;
using test::point;

class ColliQueryTest : public test::ColliWorld {
protected:
  ColliResult results_[16];
  std::vector<ColliBase*> reported(std::int32_t count) const {
    std::vector<ColliBase*> out;
    for (std::int32_t i = 0; i < count; ++i) out.push_back(results_[i].collider);
    return out;
  }
};

// A floor of one triangle per attribute, side by side along x (triangle i
// covers x from 2i to 2i + 2), facing up, in one octree node.
std::vector<std::uint8_t> floorTree(const std::vector<test::ContainerAttribute>& attributes) {
  ColliTreeWriter w;
  const int root = w.addNode({0, 0, -1}, {2.0f * attributes.size(), 0, 3});
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const float x = 2.0f * i;
    w.addToNode(root, w.addTriangle({x, 0, -1}, {x, 0, 3}, {x + 2, 0, -1}, w.addAttribute(attributes[i])));
  }
  return w.bytes();
}

TEST_F(ColliQueryTest, NothingIsTestedForMaxZeroOrTheIgnoredCollider) {
  ColliSphere sphere;
  sphere.flags_ = ColliBase::kEnabled;
  sphere.sphere_ = Vector4{0, 0, 0, 1};
  manager_->update();
  results_[0].kind = 99;
  EXPECT_EQ(manager_->sphereQuery(results_, 0, Vector4{0, 0, 0, 1}, 0, nullptr, -1), 0);
  EXPECT_EQ(results_[0].kind, 99u);
  EXPECT_EQ(manager_->sphereQuery(results_, 16, Vector4{0, 0, 0, 1}, 0, &sphere, -1), 0);
  EXPECT_EQ(manager_->segmentQuery(results_, 16, ColliSegment{point(-5, 0, 0), point(5, 0, 0)}, 0, &sphere, -1), 0);
  // Exactly touching counts.
  ASSERT_EQ(manager_->sphereQuery(results_, 16, Vector4{2, 0, 0, 1}, 0, nullptr, -1), 1);
  EXPECT_EQ(results_[0].collider, &sphere);
  EXPECT_EQ(results_[0].attribute, &sphere.attribute_);
  EXPECT_EQ(results_[0].triangle, nullptr);
  expectPointNear(results_[0].faceNormal, point(1, 0, 0), 1e-6f);
}

TEST_F(ColliQueryTest, FlagRulesSelectColliders) {
  const std::uint32_t kinds[] = {0,
                                 ColliBase::kSelect20,
                                 ColliBase::kSelect10,
                                 ColliBase::kContactCollider,
                                 ColliBase::kContactCollider | ColliBase::kSelect29};
  std::vector<std::unique_ptr<ColliSphere>> spheres;
  for (std::uint32_t flags : kinds) {
    spheres.push_back(std::make_unique<ColliSphere>());
    spheres.back()->flags_ = ColliBase::kEnabled | flags;
    spheres.back()->sphere_ = Vector4{0, 0, 0, 1};
  }
  ColliSphere masked;  // attribute 0x4: skipped by mask 0x5, not by 0x3
  masked.flags_ = ColliBase::kEnabled;
  masked.sphere_ = Vector4{0, 0, 0, 1};
  masked.attribute_.bitFlag = 0x4;
  manager_->update();
  ColliBase* a = spheres[0].get();
  ColliBase* b = spheres[1].get();
  ColliBase* c = spheres[2].get();
  ColliBase* d = spheres[3].get();
  ColliBase* e = spheres[4].get();
  struct Case {
    std::int32_t flags;
    std::vector<ColliBase*> expected;
  };
  const Case cases[] = {
      {0, {a, c, d, e, &masked}},
      {0x4000000, {b}},
      {0x8000000, {c}},
      {0x10000000, {}},
      {0x20000000, {d, e}},
      {0x40000000, {a, e, &masked}},
      {0x5, {a, c, d, e}},
      {0x3, {a, c, d, e, &masked}},
  };
  for (const Case& cs : cases) {
    const std::int32_t n = manager_->sphereQuery(results_, 16, Vector4{0, 0, 0, 0.5f}, cs.flags, nullptr, -1);
    EXPECT_EQ(reported(n), cs.expected) << std::hex << cs.flags;
  }
  // max bounds the sum over colliders.
  EXPECT_EQ(manager_->sphereQuery(results_, 2, Vector4{0, 0, 0, 0.5f}, 0, nullptr, -1), 2);
}

TEST_F(ColliQueryTest, TriangleMasksAndIdsFilter) {
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "floor.hoc", floorTree({{7, 0x3, 0}, {8, 0x1, 0}, {7, 0, 0}})), 0);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();
  const Vector4 over{3, 0.5f, 0.5f, 10};  // touches all three
  struct Case {
    std::int32_t flags;
    std::int32_t id;
    std::vector<std::int32_t> ids;  // of the reported attributes, in order
  };
  const Case cases[] = {
      {0, 7, {7, 8, 7}},                // the id filter is off without bit 25
      {0x1, -1, {7}},                   // 0x3 and 0x1 hold all of 0x1
      {0x3, -1, {8, 7}},                // 0x3 holds 0x3
      {0x5, -1, {7, 8, 7}},             // none holds 0x5
      {0x2000000, 7, {7, 7}},           // id filter
      {0x2000000 | 0x3, 7, {7}},        // both
      {0x2000000, -1, {7, 8, 7}},       // an id of -1 tests every id
  };
  for (const Case& c : cases) {
    const std::int32_t n = manager_->sphereQuery(results_, 16, over, c.flags, nullptr, c.id);
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < n; ++i) ids.push_back(results_[i].attribute ? results_[i].attribute->id : -99);
    EXPECT_EQ(ids, c.ids) << std::hex << c.flags;
  }
  // Segment queries filter the same way and name the triangle.
  ASSERT_EQ(manager_->segmentQuery(results_, 16, ColliSegment{point(3, 1, 0), point(3, -1, 0)}, 0x3, nullptr, -1), 1);
  EXPECT_EQ(results_[0].attribute->id, 8);
  ASSERT_NE(results_[0].triangle, nullptr);
  EXPECT_EQ(results_[0].triangle->v0[0], 2.0f);
}

TEST_F(ColliQueryTest, OctreeWalkSkipsTheLowerHalfForQueriesAboveTheMidPlane) {
  // Child 0's box reaches above the root's mid-plane z = 5; its triangle
  // there is found only by queries that reach below the mid-plane.
  ColliTreeWriter w;
  const int root = w.addNode({0, 0, 0}, {10, 1, 10});
  const int low = w.addNode({0, 0, 0}, {10, 1, 10});
  const int high = w.addNode({0, 0, 5}, {10, 1, 10});
  w.setChild(root, 0, low);
  w.setChild(root, 4, high);
  w.addToNode(low, w.addTriangle({0, 0, 7}, {0, 0, 9}, {2, 0, 7}, w.addAttribute({1, 0, 0})));
  w.addToNode(high, w.addTriangle({0, 0, 7}, {0, 0, 9}, {2, 0, 7}, w.addAttribute({2, 0, 0})));
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "split.hoc", w.bytes()), 0);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();

  std::int32_t n = manager_->sphereQuery(results_, 16, Vector4{0.5f, 0.5f, 7.5f, 1}, 0, nullptr, -1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(results_[0].attribute->id, 2);
  n = manager_->sphereQuery(results_, 16, Vector4{0.5f, 0.5f, 5.5f, 2}, 0, nullptr, -1);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(results_[0].attribute->id, 1);
  EXPECT_EQ(results_[1].attribute->id, 2);
  // Segments: both ends above the mid-plane skip the lower half too.
  n = manager_->segmentQuery(results_, 16, ColliSegment{point(0.5f, 1, 7.5f), point(0.5f, -1, 7.5f)}, 0, nullptr, -1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(results_[0].attribute->id, 2);
}

TEST_F(ColliQueryTest, TreeResultsComeBackInTheWorldWithTreeSpaceNormals) {
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "floor.hoc", floorTree({{1, 0, 0}})), 0);
  tree.flags_ |= ColliBase::kEnabled;
  // A quarter turn about Z, then 100 along x: the floor becomes a wall at
  // x = 100 facing -x.
  tree.world_.row[0] = point(0, 1, 0);
  tree.world_.row[1] = point(-1, 0, 0);
  tree.world_.row[3] = Vector4{100, 0, 0, 1};
  math::matrixInverse(tree.inverse_, tree.world_);
  manager_->update();
  ASSERT_EQ(manager_->sphereQuery(results_, 16, Vector4{99.5f, 1, 0.5f, 1}, 0, nullptr, -1), 1);
  expectPointNear(results_[0].point, point(100, 1, 0.5f), 1e-5f);
  expectPointNear(results_[0].position, point(99, 1, 0.5f), 1e-5f);
  expectPointNear(results_[0].normal, point(0, 1, 0), 1e-6f);
  EXPECT_EQ(results_[0].collider, &tree);
  ASSERT_EQ(manager_->segmentQuery(results_, 16, ColliSegment{point(98, 1, 0.5f), point(102, 1, 0.5f)}, 0, nullptr, -1), 1);
  expectPointNear(results_[0].position, point(100, 1, 0.5f), 1e-5f);
}

TEST_F(ColliQueryTest, ObjectMeshesAnswerByTriangleOrBySphere) {
  ColliObjectWriter w;
  const int attribute = w.addAttribute({5, 0x8, 0});
  const int round = w.addMesh({0, 0, 0}, 1, false);  // no triangles: its sphere
  const int flat = w.addMesh({1, 0, 1}, 2);
  w.addMeshTriangle(flat, {0, 0, 0}, {0, 0, 2}, {2, 0, 0}, attribute);
  ColliObjectWriter::Node first;
  first.mesh = round;
  ColliObjectWriter::Node second;
  second.mesh = flat;
  second.flags = ColliObjectWriter::kTranslate;
  second.translation = {10, 0, 0};
  w.root = w.addNode(first);
  w.node(w.root).firstChild = w.addNode(second);
  ColliObject object;
  ASSERT_EQ(loadInto(object, "o.hcb", w.bytes()), 0);
  object.flags_ = ColliBase::kEnabled;
  object.updateBound();
  manager_->update();

  ASSERT_EQ(manager_->sphereQuery(results_, 16, Vector4{2, 0, 0, 1.5f}, 0, nullptr, -1), 1);
  expectPointNear(results_[0].point, point(1.01f, 0, 0), 1e-5f);
  EXPECT_EQ(results_[0].attribute, nullptr);
  EXPECT_EQ(results_[0].triangle, nullptr);
  expectPointNear(results_[0].faceNormal, point(1, 0, 0), 1e-6f);

  // The child's triangle sits under its node's translation.
  ASSERT_EQ(manager_->sphereQuery(results_, 16, Vector4{10.5f, 0.5f, 0.5f, 1}, 0, nullptr, -1), 1);
  expectPointNear(results_[0].point, point(10.5f, 0, 0.5f), 1e-5f);
  EXPECT_EQ(results_[0].attribute->id, 5);
  EXPECT_NE(results_[0].triangle, nullptr);
  EXPECT_EQ(manager_->sphereQuery(results_, 16, Vector4{10.5f, 0.5f, 0.5f, 1}, 0x8, nullptr, -1), 0);
  ASSERT_EQ(manager_->segmentQuery(results_, 16, ColliSegment{point(10.5f, 1, 0.5f), point(10.5f, -1, 0.5f)}, 0, nullptr, -1), 1);
  expectPointNear(results_[0].position, point(10.5f, 0, 0.5f), 1e-5f);
  EXPECT_EQ(results_[0].triangle, nullptr);  // segment hits on objects name no triangle
  EXPECT_EQ(results_[0].collider, &object);
}

}  // namespace
}  // namespace ovn
