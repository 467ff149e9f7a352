// Nearest hit along a segment and the sphere move: pieces, nearest choice,
// height limit, surface status, steps, pass-through surfaces, floors, slides,
// creases, the snap, and both operations on several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/collision/colli_support.h"
#include "tests/engine/collision/colli_fixture.h"
#include "tests/engine/collision/colli_test_shapes.h"
#include "tests/support/collision_container_writer.h"

namespace ovn {
namespace {

using math::Vector4;
using test::ColliTreeWriter;
using test::expectPointNear;
using test::point;

// A collider that records the queries it is asked and reports a wall facing
// -x at wallX_ to segments that cross it.
class RecordingCollider : public ColliBase {
public:
  RecordingCollider() : ColliBase(kKindSphere) { flags_ = kEnabled; }
  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& s, std::uint32_t,
                            std::int32_t) override {
    segments_.push_back(s);
    if (max <= 0 || std::fmin(s.p0.x, s.p1.x) > wallX_ || std::fmax(s.p0.x, s.p1.x) < wallX_) return 0;
    const float t = (wallX_ - s.p0.x) / (s.p1.x - s.p0.x);
    ColliResult& r = results[0];
    r.kind = kContactFace;
    r.point = r.position = math::clearW(s.p0 + (s.p1 - s.p0) * t);
    r.normal = r.faceNormal = point(-1, 0, 0);
    finishResult(r, nullptr, nullptr, this);
    return 1;
  }
  std::int32_t sphereQuery(ColliResult*, std::int32_t, const Vector4& sphere, std::uint32_t, std::int32_t) override {
    spheres_.push_back(sphere);
    return 0;
  }
  float wallX_ = 1e9f;
  std::vector<ColliSegment> segments_;
  std::vector<Vector4> spheres_;
};

class ColliMoveTest : public test::ColliWorld {
protected:
  // Loads the tree of the writer's triangles (one node) and enables it.
  void loadTree(ColliTree& tree, ColliTreeWriter& w, const char* path) {
    const int root = w.addNode({-50, -50, -50}, {50, 50, 50});
    for (std::size_t i = 0; i < w.triangleCount(); ++i) w.addToNode(root, static_cast<int>(i));
    ASSERT_EQ(loadInto(tree, path, w.bytes()), 0);
    tree.flags_ |= ColliBase::kEnabled;
    manager_->update();
  }
  // A square floor at height y, facing up, of one attribute.
  static void addFloor(ColliTreeWriter& w, float y, int attribute) {
    w.addTriangle({-10, y, -10}, {-10, y, 10}, {10, y, -10}, attribute);
    w.addTriangle({10, y, 10}, {10, y, -10}, {-10, y, 10}, attribute);
  }
};

TEST_F(ColliMoveTest, DegenerateRaysAndSpheresReportNothing) {
  RecordingCollider wall;
  wall.wallX_ = 0;
  manager_->update();
  ColliResult out;
  out.status = 77;
  EXPECT_FALSE(manager_->rayNearest(&out, point(-1e-4f, 0, 0), point(1e-4f, 0, 0), 0, nullptr, -1));
  EXPECT_TRUE(wall.segments_.empty());
  EXPECT_FALSE(manager_->moveSphere(&out, point(0, 0, 0), point(5, 0, 0), 0, 0, nullptr, -1));
  EXPECT_FALSE(manager_->moveSphere(&out, point(0, 0, 0), point(5, 0, 0), -1, 0, nullptr, -1));
  EXPECT_EQ(out.status, 77u);
  Vector4 position{9, 9, 9, 0};
  EXPECT_FALSE(manager_->moveSpherePosition(&position, point(0, 0, 0), point(5, 0, 0), 0, 0, nullptr, -1));
  expectPointNear(position, point(9, 9, 9), 0);
}

TEST_F(ColliMoveTest, LongRaysAreWalkedInPiecesOf200UpTo64) {
  RecordingCollider wall;
  manager_->update();
  EXPECT_FALSE(manager_->rayNearest(nullptr, point(0, 0, 0), point(450, 0, 0), 0, nullptr, -1));
  ASSERT_EQ(wall.segments_.size(), 3u);
  const float lengths[] = {200, 200, 50};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(std::sqrt(lengthSq3(wall.segments_[i].p1 - wall.segments_[i].p0)), lengths[i], 1e-3f);
  }

  wall.segments_.clear();
  wall.wallX_ = 300;
  ColliResult out;
  ASSERT_TRUE(manager_->rayNearest(&out, point(0, 0, 0), point(450, 0, 0), 0, nullptr, -1));
  EXPECT_EQ(wall.segments_.size(), 2u);  // found in the second piece
  expectPointNear(out.point, point(300, 0, 0), 1e-3f);
  EXPECT_EQ(out.status, 0x20u);  // a wall
  EXPECT_EQ(out.collider, &wall);
  Vector4 hit;
  ASSERT_TRUE(manager_->rayNearestPoint(&hit, point(0, 0, 0), point(450, 0, 0), 0, nullptr, -1));
  expectPointNear(hit, point(300, 0, 0), 1e-3f);

  // However long the ray, after 64 pieces the rest is one piece.
  wall.segments_.clear();
  wall.wallX_ = 1e8f;
  ASSERT_TRUE(manager_->rayNearestPoint(&hit, point(0, 0, 0), point(1e18f, 0, 0), 0, nullptr, -1));
  ASSERT_EQ(wall.segments_.size(), 64u);
  EXPECT_NEAR(wall.segments_[63].p0.x, 63 * 200.0f, 1e-2f);
  EXPECT_EQ(wall.segments_[63].p1.x, 1e18f);
  EXPECT_EQ(hit.x, 1e8f);
  // One whose squared length overflows (no direction to step along) too.
  wall.segments_.clear();
  ASSERT_TRUE(manager_->rayNearestPoint(&hit, point(0, 0, 0), point(1e30f, 0, 0), 0, nullptr, -1));
  EXPECT_EQ(wall.segments_.size(), 64u);
  EXPECT_EQ(hit.x, 1e8f);
}

TEST_F(ColliMoveTest, NearestHitAndTheHeightLimit) {
  ColliTreeWriter w;
  addFloor(w, 0, w.addAttribute({0, 0, 0}));
  addFloor(w, 1, w.addAttribute({1, 0, 0}));
  ColliTree tree;
  loadTree(tree, w, "floors.hoc");
  ColliResult out;
  ASSERT_TRUE(manager_->rayNearest(&out, point(0.5f, 5, 0.5f), point(0.5f, -5, 0.5f), 0, nullptr, -1));
  EXPECT_EQ(out.attribute->id, 1);
  expectPointNear(out.point, point(0.5f, 1, 0.5f), 1e-5f);
  EXPECT_EQ(out.status, 0x1u);  // a floor

  manager_->heightLimitOn_ = true;
  manager_->heightLimit_ = 0;
  ASSERT_TRUE(manager_->rayNearest(&out, point(0.5f, 5, 0.5f), point(0.5f, -5, 0.5f), 0, nullptr, -1));
  EXPECT_EQ(out.attribute->id, 0);
}

TEST_F(ColliMoveTest, AttributesGiveTheirStatusBits) {
  struct Case {
    std::uint32_t bitFlag;
    std::uint32_t status;
    bool marks;
  };
  const Case cases[] = {
      {0x100, 0x1 | 0x4 | 0x8, false},  // met head-on from above
      {0x200, 0x1 | 0x10, false},
      {0x1000, 0x1 | 0x40, true},
      {0x2000, 0x1 | 0x80, true},
      {0x4000, 0x1 | 0x200, true},
      {0x8000, 0x1 | 0x400, false},
      {0x40000, 0x1 | 0x800, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    ColliTreeWriter w;
    addFloor(w, 0, w.addAttribute({0, c.bitFlag, 0}));
    ColliTree tree;
    loadTree(tree, w, ("status" + std::to_string(n++) + ".hoc").c_str());
    ColliResult out;
    ASSERT_TRUE(manager_->rayNearest(&out, point(0.5f, 5, 0.5f), point(0.5f, -5, 0.5f), 0, nullptr, -1));
    EXPECT_EQ(out.status, c.status) << std::hex << c.bitFlag;
    expectPointNear(out.marked, c.marks ? point(0.5f, 0, 0.5f) : Vector4{}, 1e-5f);
    tree.flags_ = 0;
  }
  // A collider with kContactCollider reports 0x2 instead of the floor.
  ColliTreeWriter w;
  addFloor(w, 0, w.addAttribute({0, 0, 0}));
  ColliTree tree;
  tree.flags_ |= ColliBase::kContactCollider;
  loadTree(tree, w, "collider.hoc");
  ColliResult out;
  ASSERT_TRUE(manager_->rayNearest(&out, point(0.5f, 5, 0.5f), point(0.5f, -5, 0.5f), 0, nullptr, -1));
  EXPECT_EQ(out.status, 0x2u);
}

TEST_F(ColliMoveTest, StepsAndTheTunnellingCheck) {
  RecordingCollider probe;
  manager_->update();
  // Bit 23, a move of 10 and radius 1: 10 / 0.2 = 50 steps, clamped to 8.
  ColliResult out;
  EXPECT_FALSE(manager_->moveSphere(&out, point(0, 0, 0), point(10, 0, 0), 1, 0x800000, nullptr, -1));
  ASSERT_EQ(probe.spheres_.size(), 8u);
  expectPointNear(probe.spheres_[0], point(1.25f, 0, 0), 1e-5f);
  expectPointNear(out.position, point(10, 0, 0), 1e-5f);
  EXPECT_EQ(probe.segments_.size(), 1u);  // the tunnelling ray, to one radius past the end
  expectPointNear(probe.segments_[0].p1, point(11, 0, 0), 1e-5f);
  // A move shorter than half the radius runs no tunnelling check.
  probe.segments_.clear();
  manager_->moveSphere(&out, point(0, 0, 0), point(0.4f, 0, 0), 1, 0, nullptr, -1);
  EXPECT_TRUE(probe.segments_.empty());
  // The ray stops a move that jumped over a wall: the move touched it.
  probe.wallX_ = 5;
  EXPECT_TRUE(manager_->moveSphere(&out, point(0, 0, 0), point(10, 0, 0), 1, 0, nullptr, -1));
  expectPointNear(out.position, point(4, 0, 0), 1e-5f);
  EXPECT_EQ(out.status, 0x20u);
}

TEST_F(ColliMoveTest, PassThroughSurfacesNeverStopTheSphere) {
  ColliTreeWriter w;
  w.addTriangle({1.2f, -5, -5}, {1.2f, -5, 5}, {1.2f, 5, -5}, w.addAttribute({0, 0x400, 0}));
  ColliTree tree;
  loadTree(tree, w, "mist.hoc");
  ColliResult out;
  EXPECT_FALSE(manager_->moveSphere(&out, point(0, 0, 0), point(0.4f, 0, 0), 1, 0, nullptr, -1));
  expectPointNear(out.position, point(0.4f, 0, 0), 1e-6f);
  EXPECT_EQ(out.status, 0x4u);
}

TEST_F(ColliMoveTest, FloorsLiftStraightUpAndSteepFacesSlide) {
  struct Case {
    const char* what;
    float slope;  // degrees
    bool slides;
  };
  const Case cases[] = {{"flat", 0, false}, {"30 degrees", 30, false}, {"60 degrees less a little", 59, false},
                        {"70 degrees", 70, true}};
  int n = 0;
  for (const Case& c : cases) {
    const float a = c.slope * 3.14159265f / 180;
    // A plane through the origin rising towards -x, normal (sin a, cos a, 0).
    const Vector4 normal = point(std::sin(a), std::cos(a), 0);
    const Vector4 along = point(-std::cos(a), std::sin(a), 0);
    ColliTreeWriter w;
    const auto p = [&](float s, float z) {
      const Vector4 v = along * s;
      return test::Point3{v.x, v.y, z};
    };
    w.addTriangle(p(-20, -20), p(20, -20), p(-20, 20), w.addAttribute({0, 0, 0}));
    w.addTriangle(p(20, 20), p(-20, 20), p(20, -20), 0);
    ColliTree tree;
    loadTree(tree, w, ("slope" + std::to_string(n++) + ".hoc").c_str());
    // Straight down from 1.2 above the plane by 0.6: 0.4 into it.
    const Vector4 start = normal * 1.2f;
    ColliResult out;
    ASSERT_TRUE(manager_->moveSphere(&out, start, point(0, -0.6f / std::cos(a), 0), 1, 0, nullptr, -1)) << c.what;
    const float clearance = dotXyz(out.position, normal);
    if (c.slides) {
      EXPECT_GT(std::fabs(out.position.x - start.x), 0.05f) << c.what;  // pushed out along the normal
      EXPECT_NEAR(clearance, 1.001f, 1e-4f) << c.what;
      EXPECT_EQ(out.status & 0x20u, 0x20u) << c.what;  // a wall
    } else {
      EXPECT_NEAR(out.position.x, start.x, 1e-6f) << c.what;
      EXPECT_GE(clearance, 1.0f - 1e-5f) << c.what;
      EXPECT_LE(clearance, 1.0011f) << c.what;
      EXPECT_EQ(out.status & 0x1u, c.slope < 45 ? 0x1u : 0u) << c.what;
    }
    EXPECT_NEAR(out.position.z, 0, 1e-6f) << c.what;
    tree.flags_ = 0;
  }
}

TEST_F(ColliMoveTest, ASpherePushedIntoAVeeRestsOnTheBisector) {
  // Two vertical walls meeting along the y axis at 90 degrees, opening
  // towards +z; their normals (1, 0, 1) and (-1, 0, 1) face into the vee.
  ColliTreeWriter w;
  const int attribute = w.addAttribute({0, 0, 0});
  w.addTriangle({0, -10, 0}, {0, 10, 0}, {-10, -10, 10}, attribute);
  w.addTriangle({0, -10, 0}, {10, -10, 10}, {0, 10, 0}, attribute);
  ColliTree tree;
  loadTree(tree, w, "vee.hoc");
  ColliResult out;
  ASSERT_TRUE(manager_->moveSphere(&out, point(0, 0, 3), point(0, 0, -2.5f), 1, 0, nullptr, -1));
  // (radius + 0.01) / cos(45 degrees) from the crease.
  expectPointNear(out.position, point(0, 0, 1.01f / std::cos(0.78539816f)), 1e-4f);
  EXPECT_EQ(out.status, 0x20u | 0x1000u);
  EXPECT_EQ(out.collider, &tree);
}

TEST_F(ColliMoveTest, TheSnapRunsTheMoveAgainInStepsAndKeepsTheFirstSurface) {
  ColliTreeWriter w;
  addFloor(w, 0, w.addAttribute({0, 0x200, 0}));
  ColliTree tree;
  loadTree(tree, w, "snap.hoc");
  RecordingCollider probe;  // counts the sphere queries of both runs
  manager_->update();
  // Sliding along the floor (touching it) by 10: the tunnelling check runs,
  // so with bit 24 the same displacement is run again in 8 steps.
  const Vector4 start = point(-5, 1, 0);
  ColliResult plain;
  ASSERT_TRUE(manager_->moveSphere(&plain, start, point(10, 0, 0), 1, 0, nullptr, -1));
  const std::size_t plainQueries = probe.spheres_.size();
  probe.spheres_.clear();
  ColliResult snapped;
  ASSERT_TRUE(manager_->moveSphere(&snapped, start, point(10, 0, 0), 1, 0x1000000, nullptr, -1));
  EXPECT_GE(probe.spheres_.size(), plainQueries + 8);
  expectPointNear(snapped.position, plain.position, 1e-3f);
  EXPECT_EQ(snapped.status, plain.status);
  EXPECT_EQ(snapped.status & 0x10u, 0x10u);
  EXPECT_EQ(snapped.collider, &tree);
  // With bit 23 the move is already stepped: no snap.
  probe.spheres_.clear();
  ASSERT_TRUE(manager_->moveSphere(&snapped, start, point(10, 0, 0), 1, 0x1800000, nullptr, -1));
  const std::size_t steppedQueries = probe.spheres_.size();
  probe.spheres_.clear();
  ASSERT_TRUE(manager_->moveSphere(&snapped, start, point(10, 0, 0), 1, 0x800000, nullptr, -1));
  EXPECT_EQ(probe.spheres_.size(), steppedQueries);
}

TEST_F(ColliMoveTest, NearestHitsAndMovesOnSeveralThreadsGiveTheirOneThreadAnswers) {
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "hills.hoc", test::treeOf(test::rollingTerrain(24, 12.0f), 8).bytes()), 0);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();

  // Each query's answer on this thread first.
  constexpr int kQueries = 64;
  struct Answer {
    bool hit;
    Vector4 at;
  };
  const auto ray = [&](int i, Answer& a) {
    const float x = -10.0f + 0.3f * static_cast<float>(i);
    ColliResult out;
    a.hit = manager_->rayNearest(&out, point(x + 0.13f, 6, 0.5f * x), point(x + 1, -6, 0.5f * x - 0.61f), 0, nullptr,
                                 -1);
    a.at = out.position;
  };
  const auto move = [&](int i, Answer& a) {
    const float x = -10.0f + 0.3f * static_cast<float>(i);
    ColliResult out;
    // Dropped onto the hills with the snap, so the ray lock is taken inside.
    const float z = -0.5f * x;
    a.hit = manager_->moveSphere(&out, point(x, test::rollingHeight(x, z) + 1.2f, z), point(0.3f, -1, 0), 0.5f,
                                 0x1000000, nullptr, -1);
    a.at = out.position;
  };
  Answer rays[kQueries];
  Answer moves[kQueries];
  for (int i = 0; i < kQueries; ++i) {
    ray(i, rays[i]);
    move(i, moves[i]);
  }

  // Two ray threads and two move threads at once; each compares its answers.
  std::atomic<int> differing{0};
  std::atomic<int> done{0};
  const auto same = [](const Answer& a, const Answer& b) {
    return a.hit == b.hit && a.at.x == b.at.x && a.at.y == b.at.y && a.at.z == b.at.z;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < kQueries; ++i) {
          Answer a;
          if (t % 2 == 0) {
            ray(i, a);
            differing += same(a, rays[i]) ? 0 : 1;
          } else {
            move(i, a);
            differing += same(a, moves[i]) ? 0 : 1;
          }
          ++done;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(done.load(), 4 * 4 * kQueries);
  EXPECT_EQ(differing.load(), 0);
  int hits = 0;
  for (int i = 0; i < kQueries; ++i) hits += rays[i].hit + moves[i].hit;
  EXPECT_EQ(hits, 2 * kQueries);  // every query meets the hills
}

}  // namespace
}  // namespace ovn
