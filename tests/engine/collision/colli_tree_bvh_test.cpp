// The nearest hit of a tree through its bounding-volume tree against the
// walk of its octree: on the same files, for segments in every direction and
// of every length, with attribute masks, surface ids and the height limit,
// under a turned and moved tree, both report the very same hit, ties on
// shared edges included.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "engine/collision/colli_overlap.h"
#include "tests/engine/collision/colli_fixture.h"
#include "tests/engine/collision/colli_test_shapes.h"
#include "tests/support/collision_container_writer.h"

namespace ovn {
namespace {

using math::Vector4;
using test::point;

class ColliTreeBvhTest : public test::ColliWorld {};

// A grid of cells x cells over -8..8 facing up, at the rolling height or
// flat at 0, and (with a ceiling) the same grid 3 higher facing down; only
// the first limit triangles. Three triangles in four carry one of three
// attributes.
std::vector<std::uint8_t> terrainFile(int cells, bool flat, bool ceiling, std::size_t limit) {
  const test::TriangleSoup soup = test::rollingTerrain(cells, 8.0f);
  test::ColliTreeWriter w;
  w.names = false;
  const int attributes[3] = {w.addAttribute({1, 0x1, 0}), w.addAttribute({2, 0x2, 0}), w.addAttribute({3, 0x3, 0})};
  for (int layer = 0; layer < (ceiling ? 2 : 1); ++layer) {
    for (std::size_t i = 0; i + 2 < soup.indices.size() && w.triangleCount() < limit; i += 3) {
      test::Point3 v[3];
      for (int k = 0; k < 3; ++k) {
        v[k] = soup.vertices[soup.indices[i + k]];
        if (flat) v[k][1] = 0;
        v[k][1] += 3.0f * static_cast<float>(layer);
      }
      if (layer == 1) std::swap(v[1], v[2]);
      const std::size_t n = w.triangleCount();
      w.addTriangle(v[0], v[1], v[2], n % 4 == 3 ? -1 : attributes[n % 4]);
    }
  }
  w.buildOctree(8);
  return w.bytes();
}

TEST_F(ColliTreeBvhTest, NearestHitsAreTheOctreeWalksOwn) {
  struct Case {
    const char* name;
    int cells;
    bool flat;
    bool ceiling;
    std::size_t limit;
  };
  const Case cases[] = {
      {"one triangle", 4, false, false, 1},
      {"one full leaf", 4, false, false, ColliTreeBvh::kLeafSize},
      {"one more than a leaf", 4, false, false, ColliTreeBvh::kLeafSize + 1},
      {"hills under a ceiling", 24, false, true, 100000},
      {"a flat grid", 16, true, false, 100000},
  };
  struct Query {
    std::int32_t flags;
    std::int32_t id;
    bool heightLimit;
  };
  const Query queries[] = {{0, -1, false}, {0x1, -1, false}, {0x3, -1, true}, {0x2000000, 2, false}, {0, -1, true}};

  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> gridLine(-8, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliTree tree;
    ASSERT_EQ(loadInto(tree, std::string(c.name) + ".hoc", terrainFile(c.cells, c.flat, c.ceiling, c.limit)), 0);
    const ColliTreeBvh* bvh = tree.bvh_;
    ASSERT_NE(bvh, nullptr);
    // Turned and moved, except the flat grid: its segments run exactly along
    // grid lines in tree space.
    if (!c.flat) {
      tree.world_ = math::postTranslate(math::makeRotationY(0.5f), point(5, -2, 3));
      tree.inverse_ = math::matrixInverse(tree.world_);
    }
    tree.flags_ |= ColliBase::kEnabled;
    manager_->update();
    manager_->heightLimit_ = 0.5f;
    // Segments between points around the triangles (tree space).
    const OctcNode& root = *tree.root();
    const auto around = [&] {
      Vector4 p;
      for (int k = 0; k < 3; ++k) (&p.x)[k] = root.spos[k] - 1 + (root.epos[k] - root.spos[k] + 2) * unit(random);
      return p;
    };

    int hits = 0;
    for (int i = 0; i < 1500; ++i) {
      // Anywhere around the triangles to anywhere beyond, or (on the flat
      // grid) straight down through a grid line, where the two triangles of
      // an edge meet the segment at the very same point.
      Vector4 from = around();
      Vector4 to = around();
      to = to + (to - from) * unit(random);
      if (c.flat && i % 2 == 0) {
        from.x = to.x = static_cast<float>(gridLine(random));
        to.z = from.z;
        from.y = 1;
        to.y = -1;
      }
      from = transformPoint(from, tree.world_);
      to = transformPoint(to, tree.world_);
      const Query& q = queries[i % 5];
      manager_->heightLimitOn_ = q.heightLimit;
      ColliResult viaBvh;
      ColliResult viaOctree;
      tree.bvh_ = bvh;
      const bool bvhHit = manager_->rayNearest(&viaBvh, from, to, q.flags, nullptr, q.id);
      tree.bvh_ = nullptr;
      const bool octreeHit = manager_->rayNearest(&viaOctree, from, to, q.flags, nullptr, q.id);
      ASSERT_EQ(bvhHit, octreeHit) << "segment " << i;
      if (!bvhHit) continue;
      ++hits;
      EXPECT_EQ(viaBvh.triangle, viaOctree.triangle) << "segment " << i;
      EXPECT_EQ(viaBvh.attribute, viaOctree.attribute) << "segment " << i;
      EXPECT_EQ(viaBvh.status, viaOctree.status) << "segment " << i;
      EXPECT_EQ(viaBvh.collider, &tree);
      test::expectPointNear(viaBvh.point, viaOctree.point, 0.0f, "contact point");
      test::expectPointNear(viaBvh.faceNormal, viaOctree.faceNormal, 0.0f, "face normal");
    }
    EXPECT_GT(hits, 50);
    tree.bvh_ = bvh;
    manager_->heightLimitOn_ = false;
  }
}

// Triangles whose corners are not numbers, or so far apart that their size
// is not one, never hit anything: the tree leaves them out (they have no box
// to sort by) and still finds the others.
TEST_F(ColliTreeBvhTest, TrianglesWithoutFiniteSizesAreLeftOut) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  test::ColliTreeWriter w;
  w.names = false;
  for (int i = 0; i < 24; ++i) {
    const float x = static_cast<float>(i);
    w.addTriangle({x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0});
    w.addTriangle({3e38f, 0, x}, {-3e38f, 0, x}, {0, 1, x});
    w.addTriangle({kNaN, 0, x}, {x, 0, 1}, {x + 1, 0, 0});
  }
  w.buildOctree(8);
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "odd.hoc", w.bytes()), 0);
  ASSERT_NE(tree.bvh_, nullptr);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();
  for (int i = 0; i < 24; ++i) {
    const float x = static_cast<float>(i) + 0.25f;
    ColliResult out;
    ASSERT_TRUE(manager_->rayNearest(&out, point(x, 1, 0.25f), point(x, -1, 0.25f), 0, nullptr, -1)) << i;
    test::expectPointNear(out.point, point(x, 0, 0.25f), 1e-5f);
  }
}

}  // namespace
}  // namespace ovn
