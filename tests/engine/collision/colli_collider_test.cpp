// Colliders and the collider manager: registration, the active list and the
// placement grid, loading through the loader, the object's bounding sphere,
// the primitives' set-up and the debug draw.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/colli_primitives.h"
#include "engine/render/draw/draw_helper.h"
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

// Adds nothing to ColliWorld beyond the suite name that TEST_F needs; manager_ in the tests below
// is inherited from it.
class ColliColliderTest : public test::ColliWorld {};

// A tree of one triangle whose root box is low..high, placed at offset.
std::vector<std::uint8_t> boxTree(const test::Point3& low, const test::Point3& high, const test::Point3& offset) {
  // The triangle lies in the plane y = low[1], with its right angle at low and its legs along +z
  // and +x, so (v1 - v0) x (v2 - v0) points up. The box is given before the offset: tree b of the
  // grid test has high x 130 and offset 5 and so ends at 135.
  ColliTreeWriter w;
  w.offset = offset;
  const int root = w.addNode(low, high);
  w.addToNode(root, w.addTriangle(low, {low[0], low[1], high[2]}, {high[0], low[1], low[2]}));
  return w.bytes();
}

// One node whose mesh (centre c, radius r, one triangle) sits under the
// node's transform.
ColliObjectWriter oneMesh(const test::Point3& c, float r, const ColliObjectWriter::Node& transform = {}) {
  ColliObjectWriter w;
  const int attribute = w.addAttribute({1, 0, 0});
  const int mesh = w.addMesh(c, r);
  w.addMeshTriangle(mesh, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, attribute);
  // Works on a copy, so a caller's transform can be reused; a mesh index set in it is overwritten.
  ColliObjectWriter::Node node = transform;
  node.mesh = mesh;
  w.root = w.addNode(node);
  return w;
}

// ---- Registration ----

TEST(ColliManagerLifecycle, CollidersMadeWithoutTheManagerStayUnregistered) {
  // Registration happens in the constructor, so a collider built before create() is not picked up
  // once the manager appears.
  ColliSphere early;
  ColliManager::create();
  ColliManager* manager = ColliManager::get();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->contains(&early));
  {
    ColliSphere late;
    EXPECT_TRUE(manager->contains(&late));
  }
  // early is still alive here, so a count of 0 shows both that late's destructor took it off the
  // list and that early never got on it.
  EXPECT_EQ(manager->registeredCount(), 0u);
  ColliSphere survivor;
  ColliManager::destroy();  // survivor's destructor finds no manager
  EXPECT_EQ(ColliManager::get(), nullptr);
}

TEST_F(ColliColliderTest, The2049thColliderIsNeverActiveAndRemovalKeepsTheOrder) {
  std::vector<std::unique_ptr<ColliSphere>> spheres;
  // The manager takes 2048 colliders, so i = 2048 is the first to be turned away. unique_ptr keeps
  // each sphere at a fixed address while the vector grows, which the pointer comparisons below
  // rely on.
  for (int i = 0; i < 2049; ++i) {
    spheres.push_back(std::make_unique<ColliSphere>());
    spheres.back()->flags_ = ColliBase::kEnabled;
  }
  EXPECT_TRUE(manager_->full());
  EXPECT_FALSE(manager_->contains(spheres.back().get()));
  manager_->update();
  ASSERT_EQ(manager_->activeCount(), 2048u);
  EXPECT_EQ(manager_->active(2047), spheres[2047].get());

  // Destroying the second sphere makes the former index 2 the new spheres[1]. active(1) matching
  // it shows that the gap closes by shifting; moving the last entry into the hole would put
  // another sphere there. The count drops at once, without an update().
  spheres.erase(spheres.begin() + 1);  // unregisters from both lists
  EXPECT_EQ(manager_->activeCount(), 2047u);
  EXPECT_EQ(manager_->active(0), spheres[0].get());
  EXPECT_EQ(manager_->active(1), spheres[1].get());
  // The one left out stays out: registration happened at construction.
  manager_->update();
  EXPECT_EQ(manager_->activeCount(), 2047u);
}

TEST_F(ColliColliderTest, DisabledCollidersWaitForTheNextUpdate) {
  ColliTree tree;
  EXPECT_EQ(tree.kind_, ColliBase::kKindTree);
  // A new tree carries kTree but not kEnabled, and loading does not enable it either, as the
  // active count of 0 after the first update shows.
  EXPECT_EQ(tree.flags_, ColliBase::kTree);
  ASSERT_EQ(loadInto(tree, "a.hoc", boxTree({0, 0, 0}, {10, 1, 10}, {0, 0, 0})), 0);
  manager_->update();
  EXPECT_TRUE(manager_->contains(&tree));
  EXPECT_EQ(manager_->activeCount(), 0u);
  EXPECT_EQ(manager_->grid().firstTree, nullptr);
  // Or-ing keeps kTree set. The flag takes effect when update() rebuilds the active list, so the
  // count stays at 0 until then.
  tree.flags_ |= ColliBase::kEnabled;
  EXPECT_EQ(manager_->activeCount(), 0u);
  manager_->update();
  EXPECT_EQ(manager_->activeCount(), 1u);
  EXPECT_EQ(manager_->grid().firstTree, &tree);
}

// ---- Grid ----

TEST_F(ColliColliderTest, GridSpansTheEnabledTreesAndPlacesTheColliders) {
  ColliSphere sphere;
  sphere.flags_ = ColliBase::kEnabled;
  // With cells of 20 and a grid that starts at 0, x = 45 falls in cell 2 and z = 25 in cell 1.
  sphere.sphere_ = Vector4{45, 0, 25, 5};
  ColliCapsule capsule;
  capsule.flags_ = ColliBase::kEnabled;
  // 1e30f is the radius; even divided by the cell size it is far beyond what an int32 can hold,
  // which is the overflow checked below.
  capsule.setStart(point(0, 0, 0), 1e30f);
  capsule.setEndPoint(point(1, 0, 0));

  // Without an enabled tree every collider is unplaced.
  manager_->update();
  EXPECT_EQ(sphere.cellX_, -1);
  EXPECT_EQ(sphere.cellReach_, -1);

  ColliTree a;
  ColliTree b;
  ASSERT_EQ(loadInto(a, "a.hoc", boxTree({0, 0, 0}, {10, 1, 10}, {0, 0, 0})), 0);
  ASSERT_EQ(loadInto(b, "b.hoc", boxTree({100, 0, 50}, {130, 2, 60}, {5, 0, 0})), 0);
  a.flags_ |= ColliBase::kEnabled;
  b.flags_ |= ColliBase::kEnabled;
  manager_->update();
  const ColliGrid& grid = manager_->grid();
  EXPECT_EQ(grid.firstTree, &a);
  expectPointNear(grid.min, point(0, 0, 0), 0);
  // The span joins both boxes after their offsets: x ends at 130 + 5 = 135, while y and z of b are
  // not shifted.
  expectPointNear(grid.max, point(135, 2, 60), 0);
  EXPECT_FLOAT_EQ(grid.cellSize, 20.0f);
  // 135 / 20 = 6.75, rounded up to 7 cells.
  EXPECT_EQ(grid.cellCountX, 7);  // x only
  EXPECT_EQ(sphere.cellX_, 2);
  EXPECT_EQ(sphere.cellZ_, 1);
  // Both reaches fit radius over cell size, cut to an integer, plus 1: 5 / 20 gives 0 + 1 here,
  // and the capsule's overflowed conversion gives INT32_MIN + 1.
  EXPECT_EQ(sphere.cellReach_, 1);
  // A reach beyond 32 bits becomes -2^31 (and the test then passes it).
  EXPECT_EQ(capsule.cellReach_, INT32_MIN + 1);
  // Trees keep their cells.
  EXPECT_EQ(a.cellX_, -1);

  // Queries skip colliders placed in cells out of their reach: a sphere moved
  // without an update keeps its old cell.
  ColliResult results[4];
  // The new place belongs to cell (6, 2), but the stored cell is still (2, 1), four columns away.
  // A reach of 1 does not bridge that, so an overlapping sphere goes unreported until update()
  // places it again.
  sphere.sphere_ = Vector4{125, 0, 55, 5};
  EXPECT_EQ(manager_->sphereQuery(results, 4, Vector4{125, 0, 55, 1}, 0, nullptr, -1), 0);
  manager_->update();
  // The capsule would touch, but its reach of -2^31 + 1 keeps it out.
  ASSERT_EQ(manager_->sphereQuery(results, 4, Vector4{125, 0, 55, 1}, 0, nullptr, -1), 1);
  // Tree b is enabled too but adds no hit. Measured from its corner (105, 0, 50) the query lies at
  // 20/30 + 5/10 = 1.17 > 1, outside the slanted edge and about 1.58 away from it, more than the
  // query radius of 1.
  EXPECT_EQ(results[0].collider, &sphere);
}

// ---- Loading ----

TEST_F(ColliColliderTest, DamagedFilesFailTheirLoadAndPathsShareOneCore) {
  ColliObjectWriter looped = oneMesh({0, 0, 0}, 1);
  // A node that is its own next sibling would keep a walk along the siblings from ever ending, so
  // the load has to reject it.
  looped.node(looped.root).nextSibling = looped.root;
  ColliObject broken;
  // The 0 does not mean success: a damaged file returns the same value as a good one, and the
  // handle's state tells them apart.
  EXPECT_EQ(loadInto(broken, "broken.hcb", looped.bytes()), 0);
  EXPECT_EQ(broken.handle_.getState(), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: broken.hcb"));
  EXPECT_EQ(broken.payload_, nullptr);
  // A failed object can still be enabled, updated and queried; with its null payload it has to
  // report 0 hits, even for a query of radius 100.
  broken.flags_ = ColliBase::kEnabled;
  broken.updateBound();
  ColliResult results[4];
  EXPECT_EQ(broken.sphereQuery(results, 4, Vector4{0, 0, 0, 100}, 0, -1), 0);

  ColliTree brokenTree;
  std::vector<std::uint8_t> bytes = boxTree({0, 0, 0}, {1, 1, 1}, {0, 0, 0});
  bytes[20] = 0xF0;
  EXPECT_EQ(loadInto(brokenTree, "broken.hoc", bytes), 0);
  EXPECT_EQ(brokenTree.handle_.getState(), LOAD_STATE_FAILED);
  EXPECT_EQ(brokenTree.root(), nullptr);

  ColliObject first;
  ColliObject second;
  ASSERT_EQ(loadInto(first, "shared.hcb", oneMesh({0, 0, 0}, 1).bytes()), 0);
  // No bytes are supplied this time: the path alone leads to the core that first already loaded,
  // and a single poll() finishes the load.
  second.load("shared.hcb");
  EXPECT_EQ(second.poll(), 0);
  EXPECT_EQ(second.handle_.core(), first.handle_.core());
  EXPECT_EQ(second.payload_, first.payload_);
  ASSERT_NE(first.payload_, nullptr);
  // The payload pointer has to go together with the handle's core, or the object would keep
  // pointing into data it no longer holds.
  first.unload();
  EXPECT_EQ(first.payload_, nullptr);
  EXPECT_EQ(first.handle_.core(), nullptr);
}

TEST_F(ColliColliderTest, ObjectBoundingSphereFollowsTheNodeTransforms) {
  struct Case {
    const char* what;
    ColliObjectWriter file;
    // xyz is the centre and w the radius. Each mesh radius is widened by 1 %, hence 2.02 for a
    // radius of 2.
    Vector4 bound;
  };
  ColliObjectWriter::Node moved;
  moved.flags = ColliObjectWriter::kTranslate | ColliObjectWriter::kRotate;
  moved.translation = {0, 0, 5};
  moved.rotation = {0, 1.5707964f, 0};
  ColliObjectWriter::Node scaled;
  scaled.flags = ColliObjectWriter::kScale;
  scaled.scale = {2, 2, 2};
  ColliObjectWriter two = oneMesh({0, 0, 0}, 1);
  ColliObjectWriter::Node sibling;
  sibling.mesh = two.addMesh({10, 0, 0}, 1);
  // Since C++17 the right side of an assignment is evaluated first, so the node reference is taken
  // after addNode() has run and cannot be invalidated by it.
  two.node(two.root).nextSibling = two.addNode(sibling);
  ColliObjectWriter empty;
  // The merged case shows where the margin enters: each sphere is widened to 1.01 before merging,
  // so the radius is 10 / 2 + 1.01 = 6.01. Widening afterwards would give 6 x 1.01 = 6.06.
  const Case cases[] = {
      {"one mesh of radius r", oneMesh({1, 2, 3}, 2), Vector4{1, 2, 3, 2.02f}},
      // Translated first, then turned: (1, 0, 0) -> (1, 0, 5) -> (5, 0, -1).
      {"translated, then turned", oneMesh({1, 0, 0}, 1, moved), Vector4{5, 0, -1, 1.01f}},
      {"scaled by 2", oneMesh({1, 0, 0}, 1, scaled), Vector4{2, 0, 0, 2.02f}},
      {"two meshes merged", two, Vector4{5, 0, 0, 6.01f}},
      {"no object", empty, Vector4{}},
  };
  int n = 0;
  for (const Case& c : cases) {
    ColliObject object;
    // Each case needs its own path, because loading a path already in use would share the earlier
    // case's core.
    ASSERT_EQ(loadInto(object, "bound" + std::to_string(n++) + ".hcb", c.file.bytes()), 0) << c.what;
    const auto* core = object.handle_.object();
    ASSERT_NE(core, nullptr) << c.what;
    expectPointNear(core->bound(), c.bound, 1e-5f, c.what);
    EXPECT_NEAR(core->bound().w, c.bound.w, 1e-5f) << c.what;
  }

  // In the world: the centre under the matrix, the radius times the longest
  // axis row.
  ColliObject object;
  ASSERT_EQ(loadInto(object, "world.hcb", oneMesh({1, 2, 3}, 2).bytes()), 0);
  // Row 1 stretches y by 3, so the centre (1, 2, 3) becomes (1, 6, 3), and row 3 then moves it to
  // (11, 6, 3). Scaling the radius by the longest row keeps the whole stretched mesh covered.
  object.world_.row[1] = point(0, 3, 0);
  object.world_.row[3] = Vector4{10, 0, 0, 1};
  object.updateBound();
  expectPointNear(object.bound_, point(11, 6, 3), 1e-5f);
  EXPECT_NEAR(object.bound_.w, 2.02f * 3, 1e-5f);
}

// ---- Primitives ----

TEST_F(ColliColliderTest, CapsuleEndPointsSetItsAxisAndRotation) {
  ColliCapsule capsule;
  capsule.setStart(point(1, 2, 3), 0.5f);
  // Equal end points leave no direction to normalise, so the axis falls back to +x with length 0
  // and the rotation to the identity.
  capsule.setEndPoint(point(1, 2, 3));
  expectPointNear(capsule.direction_, point(1, 0, 0), 0);
  EXPECT_EQ(capsule.direction_.w, 0.0f);
  EXPECT_EQ(capsule.rotation_.w, 1.0f);

  capsule.setEndPoint(point(1, 6, 3));
  expectPointNear(capsule.direction_, point(0, 1, 0), 1e-6f);
  // direction_ keeps the unit axis in xyz and the length in w, here 6 - 2 = 4.
  EXPECT_FLOAT_EQ(capsule.direction_.w, 4.0f);
  expectPointNear(math::transform3x3(point(1, 0, 0), math::matrixFromQuaternion(capsule.rotation_)), point(0, 1, 0),
                  1e-6f);
  capsule.setEndPoint(point(-3, 2, 3));
  // Turning +x onto -x has no unique axis, since their cross product is zero. The capsule settles
  // on a half turn about y.
  const Vector4 halfTurn{0, 1, 0, 0};
  expectPointNear(capsule.rotation_, halfTurn, 0);
  EXPECT_EQ(capsule.rotation_.w, 0.0f);
}

TEST_F(ColliColliderTest, BoxTrianglesCoverEveryFaceFacingOut) {
  ColliBox box;
  // (1, 2, 3) serves as both the centre and the half extents, so the full edges are 2, 4 and 6.
  box.set(point(1, 2, 3), point(0.3f, 1.1f, -0.4f), point(1, 2, 3));
  const math::Matrix4 frame = math::matrixFromQuaternion(box.rotation_);
  float area = 0;
  for (const ColliTriangle& t : box.triangles_) {
    const Vector4 centroid = (t.v0 + t.v1 + t.v2) * (1.0f / 3.0f);
    // Seen from the box centre, a face's normal must point the same way as its centroid; reversed
    // winding would turn this negative.
    EXPECT_GT(dotXyz(t.normal, centroid - box.center_), 0.0f);
    EXPECT_NEAR(std::sqrt(lengthSq3(t.v0 - t.center)), t.radius, 1e-5f);
    EXPECT_NEAR(std::sqrt(lengthSq3(t.v1 - t.center)), t.radius, 1e-5f);
    area += 0.5f * std::sqrt(lengthSq3(math::cross3(t.v1 - t.v0, t.v2 - t.v0)));
  }
  // The surface is 2 x (8 + 24 + 12) = 88. A missing or extra triangle would shift the sum even if
  // each normal is right.
  EXPECT_NEAR(area, 2 * (2 * 4 + 4 * 6 + 2 * 6), 1e-3f);
  // q = qz qy qx turns like RotX x RotY x RotZ.
  const math::Matrix4 angles = math::matrixFromAngles(Vector4{0.3f, 1.1f, -0.4f, 0});
  for (int i = 0; i < 3; ++i) expectPointNear(frame.row[i], angles.row[i], 1e-5f);
}

// ---- Debug draw ----

TEST_F(ColliColliderTest, DebugDrawWithoutTheRendererOnlyPostsItsNotice) {
  ASSERT_EQ(DrawHelper::getInstance(), nullptr);
  ColliSphere sphere;
  sphere.flags_ = ColliBase::kEnabled;
  sphere.sphere_ = Vector4{1, 0, 0, 2};
  manager_->drawAll(false, false, false, 0, false);
  EXPECT_TRUE(hasNotice(ColliBase::kDrawMissingNotice));
}

// The fill takes a plain function pointer, so the log is static and each test step has to clear it
// first. flush() copies the vertices because the caller's buffer is reused for the next batch.
struct FillLog {
  static inline std::vector<ColliDrawVertex> vertices;
  static inline int flushes = 0;
  static void flush(void*, const ColliDrawVertex* v, std::uint32_t count) {
    ++flushes;
    vertices.insert(vertices.end(), v, v + count);
  }
};

TEST_F(ColliColliderTest, DebugFillWritesEveryTriangleInBatches) {
  ColliTreeWriter w;
  const int red = w.addAttribute({0, 0, 0xFFFF0000u});
  const int root = w.addNode({0, 0, 0}, {4, 1, 4});
  const int child = w.addNode({0, 0, 2}, {4, 1, 4});
  w.setChild(root, 5, child);
  w.addToNode(root, w.addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, red));
  w.addToNode(child, w.addTriangle({0, 0, 2}, {0, 0, 3}, {1, 0, 2}));
  // The same corners as the triangle before, wound the other way, so its normal points down.
  w.addToNode(child, w.addTriangle({0, 0, 2}, {1, 0, 2}, {0, 0, 3}));
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "fill.hoc", w.bytes()), 0);
  tree.world_.row[3] = Vector4{0, 10, 0, 1};
  EXPECT_EQ(tree.debugTriangleCount(), 3u);

  // 7 is deliberately no multiple of 3: a triangle is not split across batches, so 6 slots are
  // used and 3 triangles go out as 6 + 3 vertices.
  ColliDrawVertex buffer[7];
  FillLog::vertices.clear();
  FillLog::flushes = 0;
  tree.fillDrawVertices(buffer, 7, &FillLog::flush, nullptr, false, true);
  EXPECT_EQ(FillLog::flushes, 2);  // two triangles fill a batch of 6
  ASSERT_EQ(FillLog::vertices.size(), 9u);
  EXPECT_EQ(FillLog::vertices[0].color, 0xFF0000FFu);  // red, in vertex byte order
  EXPECT_EQ(FillLog::vertices[3].color, 0xFFFFFFFFu);  // no attribute: white
  EXPECT_EQ(FillLog::vertices[0].y, 10.0f);

  FillLog::vertices.clear();
  tree.fillDrawVertices(buffer, 7, &FillLog::flush, nullptr, true, true);
  // With the first flag set, the normal replaces the attribute colour: each component n becomes n
  // / 2 + 0.5, and 0.5 x 255 = 127.5 is cut to 0x7F.
  EXPECT_EQ(FillLog::vertices[0].color, 0xFF7FFF7Fu);  // up: (0.5, 1, 0.5)
  EXPECT_EQ(FillLog::vertices[6].color, 0xFF7F007Fu);  // down

  ColliObject object;
  ASSERT_EQ(loadInto(object, "fill.hcb", oneMesh({0, 0, 0}, 1).bytes()), 0);
  EXPECT_EQ(object.debugTriangleCount(), 1u);
  FillLog::vertices.clear();
  object.fillDrawVertices(buffer, 7, &FillLog::flush, nullptr);
  ASSERT_EQ(FillLog::vertices.size(), 3u);
  EXPECT_EQ(FillLog::vertices[1].z, 1.0f);
  // The object's triangle has an attribute, yet this fill uses the fixed draw colour.
  EXPECT_EQ(FillLog::vertices[1].color, ColliBase::kDrawColor);
}

}  // namespace
}  // namespace ovn
