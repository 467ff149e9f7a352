// The actors' geometry helpers: angle arithmetic and steering, the polygon
// test, the JSON readers, the merge sort, node queries on a real skeleton,
// the ground probe without ground, and the target search over the manager's
// heroes and enemies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/json.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/chara/status/chara_status.h"
#include "game/ui/pack_color.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/animated_model_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::RecordingActor;

constexpr float kPi = 3.1415927f;

TEST(ActorGeometry, WrapAngleReducesIntoPlusMinusPi) {
  const struct {
    float in, out;
  } cases[] = {{3 * kPi / 2, -kPi / 2}, {-kPi, -kPi}, {0.5f, 0.5f}, {-5 * kPi / 2, -kPi / 2}, {13.0f, 13.0f - 4 * kPi}};
  for (const auto& c : cases) EXPECT_NEAR(wrapAngle(c.in), c.out, 1e-5f) << c.in;
  const Vector4 all = vask::wrapAngles(Vector4{3 * kPi / 2, 0.25f, -3 * kPi / 2, 9.0f});
  EXPECT_NEAR(all.x, -kPi / 2, 1e-5f);
  EXPECT_NEAR(all.z, kPi / 2, 1e-5f);
  EXPECT_EQ(all.w, 0.0f);
}

TEST(ActorGeometry, SignedAnglesAndTurning) {
  // Yaw 0 faces +z; a target on +x is a quarter turn to the positive side.
  EXPECT_NEAR(signedAngleToTarget(Vector4{}, 0.0f, Vector4{5, 3, 0, 0}), kPi / 2, 1e-5f);
  EXPECT_NEAR(signedAngleToTarget(Vector4{}, 0.0f, Vector4{-5, 0, 0, 0}), -kPi / 2, 1e-5f);
  // A target on the position itself reads as a quarter turn.
  EXPECT_NEAR(signedAngleToTarget(Vector4{1, 0, 1, 0}, 0.3f, Vector4{1, 9, 1, 0}), kPi / 2, 1e-5f);
  Vector4 a{0, 0, 2, 0}, b{3, 0, 0, 0};
  EXPECT_NEAR(signedAngleBetween(a, b), kPi / 2, 1e-5f);
  EXPECT_NEAR(a.z, 1.0f, 1e-6f);  // normalised in place
  EXPECT_NEAR(b.x, 1.0f, 1e-6f);

  EXPECT_EQ(turnAngleToward(0.2f, 0.2005f, 0.1f), 0.2f);
  EXPECT_NEAR(turnAngleToward(0.0f, 1.0f, 0.1f), 0.1f, 1e-6f);
  EXPECT_NEAR(turnAngleToward(0.0f, -0.05f, 0.1f), -0.05f, 1e-6f);
  EXPECT_NEAR(turnAngleToward(0.0f, -kPi, 0.1f), -0.1f, 1e-5f);
}

TEST(ActorGeometry, SteeringSlowsInsideTheRadiusAndAcceleratesOutside) {
  const Vector4 fast{0, 0, 100, 0};
  // Inside the radius: proportional to the distance, whatever the velocity.
  Vector4 v = steerVelocity(10.0f, 1.0f, 0.5f, fast, Vector4{0, 0, 2, 0}, 4.0f);
  EXPECT_NEAR(v.z, 5.0f, 1e-5f);
  // Outside it: the current speed grows by acceleration x dt up to the cap.
  v = steerVelocity(10.0f, 2.0f, 0.5f, Vector4{1, 0, 0, 0}, Vector4{0, 0, 20, 0}, 4.0f);
  EXPECT_NEAR(v.z, 2.0f, 1e-5f);
  v = steerVelocity(10.0f, 2.0f, 0.5f, fast, Vector4{0, 0, 20, 0}, 4.0f);
  EXPECT_NEAR(v.z, 10.0f, 1e-5f);
  EXPECT_EQ(steerVelocity(0.0f, 2.0f, 0.5f, fast, Vector4{0, 0, 20, 0}, 4.0f).z, 0.0f);

  const Vector4 clamped = clampLength(Vector4{3, 4, 0, 7}, 2.5f);
  EXPECT_NEAR(clamped.x, 1.5f, 1e-6f);
  EXPECT_EQ(clamped.w, 0.0f);
  EXPECT_EQ(clampLength(Vector4{3, 4, 0, 7}, 6.0f).w, 7.0f);
  const Vector4 circle = randomPointOnCircle(2.0f);
  EXPECT_NEAR(std::hypot(circle.x, circle.z), 2.0f, 1e-5f);
  EXPECT_EQ(circle.y, 0.0f);

  // A quarter turn about y takes +x to -z.
  const float s = std::sqrt(0.5f);
  const Vector4 turned = rotateByQuaternion(Vector4{0, s, 0, s}, Vector4{1, 0, 0, 0});
  EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
}

TEST(ActorGeometry, ConvexPolygonInTheXzPlane) {
  ovn::SimpleVector<Vector4> square;
  EXPECT_TRUE(isPointInConvexPolygonXZ(square, Vector4{99, 0, 99, 0}));  // no vertices: everywhere
  for (const Vector4& v : {Vector4{0, 0, 0, 0}, Vector4{2, 0, 0, 0}, Vector4{2, 0, 2, 0}, Vector4{0, 0, 2, 0}}) {
    square.push(v);
  }
  EXPECT_TRUE(isPointInConvexPolygonXZ(square, Vector4{1, 50, 1, 0}));
  EXPECT_FALSE(isPointInConvexPolygonXZ(square, Vector4{3, 0, 1, 0}));
  // A point on an edge counts as -1 for that edge: inside for this winding,
  // outside for the other.
  EXPECT_TRUE(isPointInConvexPolygonXZ(square, Vector4{1, 0, 0, 0}));
  ovn::SimpleVector<Vector4> reversed;
  for (std::uint32_t i = square.count(); i-- > 0;) reversed.push(square[i]);
  EXPECT_TRUE(isPointInConvexPolygonXZ(reversed, Vector4{1, 0, 1, 0}));
  EXPECT_FALSE(isPointInConvexPolygonXZ(reversed, Vector4{1, 0, 0, 0}));
}

TEST(ActorGeometry, JsonRangesAndVectorsNeedTheExactShape) {
  ovn::JsonDocument document;
  document.parse(R"({"a": [1, 2], "b": {"min": -1, "max": 4.5}, "c": [1, 2, 3],
      "d": {"x": 1, "y": 2, "z": 3}, "e": {"x": 1, "y": 2}, "f": [1, "2", 3], "g": {"min": 1, "max": 2, "x": 0}})");
  ASSERT_FALSE(document.error());
  const ovn::JsonElement* root = document.root();
  const struct {
    const char* key;
    float min, max;
  } ranges[] = {{"a", 1, 2}, {"b", -1, 4.5f}, {"c", 0, 0}, {"g", 0, 0}, {"missing", 0, 0}};
  for (const auto& r : ranges) {
    float min = 9, max = 9;
    readFloatRange(root, r.key, min, max);
    EXPECT_EQ(min, r.min) << r.key;
    EXPECT_EQ(max, r.max) << r.key;
  }
  EXPECT_EQ(readVector3(root, "c").z, 3.0f);
  EXPECT_EQ(readVector3(root, "d").y, 2.0f);
  EXPECT_EQ(readVector3(root, "e").x, 0.0f);
  EXPECT_EQ(readVector3(root, "f").x, 0.0f);
  EXPECT_EQ(readVector3(nullptr, "c").x, 0.0f);
}

TEST(ActorGeometry, MergeSortSortsTheInclusiveRangeOnly) {
  std::vector<float> reference;
  ovn::SimpleVector<float> values;
  std::uint32_t seed = 7;
  for (int i = 0; i < 257; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float v = static_cast<float>((seed >> 16) % 50) - 25.0f;
    values.push(v);
    reference.push_back(v);
  }
  EXPECT_EQ(sortFloatsAscending(values, 3, 250), 0);
  std::sort(reference.begin() + 3, reference.begin() + 251);
  for (std::uint32_t i = 0; i < values.count(); ++i) ASSERT_EQ(values[i], reference[i]) << i;
  // A range outside the vector is left alone.
  const float before = values[0];
  sortFloatsAscending(values, 0, 257);
  sortFloatsAscending(values, -1, 5);
  EXPECT_EQ(values[0], before);
}

// Equal values keep their order: -0 and +0 (equal under <) come out bit
// for bit as a stable sort leaves them, at every length around the short
// runs and the merges.
TEST(ActorGeometry, MergeSortKeepsTheOrderOfEqualValues) {
  std::uint32_t seed = 11;
  for (int length : {2, 3, 15, 16, 17, 33, 64, 257}) {
    std::vector<float> reference;
    ovn::SimpleVector<float> values;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      const std::uint32_t r = (seed >> 16) % 8;
      const float v = r < 3 ? (r == 0 ? -0.0f : 0.0f) : static_cast<float>(r) - 5.0f;
      values.push(v);
      reference.push_back(v);
    }
    sortFloatsAscending(values, 0, length - 1);
    std::stable_sort(reference.begin(), reference.end());
    for (int i = 0; i < length; ++i) {
      ASSERT_EQ(std::signbit(values[i]), std::signbit(reference[i])) << "length " << length << " at " << i;
      ASSERT_EQ(values[i], reference[i]) << "length " << length << " at " << i;
    }
  }
}

TEST(ActorGeometry, ColoursPackRedLowClamped) {
  EXPECT_EQ(packColorRgba8(1.0f, 0.0f, 0.5f, 2.0f), 0xFF8000FFu);
  EXPECT_EQ(packColorRgba8(-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), 0u);
}

class ActorGeometryModelTest : public test::AnimatedModelFixture {};

TEST_F(ActorGeometryModelTest, NodeQueriesOnASkeleton) {
  AnimatedModel& model = hero();
  model.animate(1.0f / 30);
  model.computeJointMatrices();
  const std::uint32_t head = ovn::crc32String("Head");
  Vector4 byHash, byName, angles;
  ASSERT_TRUE(getModelNodePosition(&model, head, byHash));
  ASSERT_TRUE(getModelNodePosAngles(&model, "Head", byName, angles));
  EXPECT_EQ(byHash.y, byName.y);
  EXPECT_EQ(byHash.w, 0.0f);
  EXPECT_TRUE(getModelNodeAngles(&model, head, angles));
  EXPECT_FALSE(getModelNodePosition(&model, ovn::crc32String("Tail"), byHash));
  EXPECT_FALSE(getModelNodePosAnglesByHash(&model, ovn::crc32String("Tail"), byHash, angles));
  EXPECT_FALSE(getModelNodePosition(nullptr, head, byHash));

  // A NaN makes the position false; an infinity does not.
  ovn::math::Matrix4* node = model.controller()->getJointMatrix(model.controller()->findJoint("Head"));
  node->row[3].y = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(getModelNodePosition(&model, head, byHash));
  node->row[3].y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(getModelNodePosition(&model, head, byHash));
}

TEST(ActorGeometry, GroundProbeWithoutGroundKeepsTheHeight) {
  float height = 0.0f;
  EXPECT_FALSE(probeGroundHeight(3, Vector4{1, 7, 2, 0}, 5.1f, -100.0f, height, false));
  EXPECT_EQ(height, 7.0f);
  // An installed area source answers first; -1 falls back to the ray.
  setAreaHeightSource([](std::int32_t area, const Vector4&, float& h) -> std::int32_t {
    if (area != 3) return -1;
    h = 2.5f;
    return 1;
  });
  EXPECT_TRUE(probeGroundHeight(3, Vector4{1, 7, 2, 0}, 5.1f, -100.0f, height, false));
  EXPECT_EQ(height, 2.5f);
  EXPECT_FALSE(probeGroundHeight(3, Vector4{1, 7, 2, 0}, 5.1f, -100.0f, height, true));
  EXPECT_FALSE(probeGroundHeight(4, Vector4{1, 7, 2, 0}, 5.1f, -100.0f, height, false));
  setAreaHeightSource(nullptr);

  GroundTilt tilt;
  Vector4 position{0, 1, 0, 0};
  tilt.start(position, Vector4{0, 0.5f, 0, 0});
  EXPECT_EQ(position.y, 1.1f);
  EXPECT_EQ(tilt.tilting, 0);
  EXPECT_EQ(tilt.step(0.1f).y, 0.5f);
}

class TargetSearchTest : public test::ActorFixture {
protected:
  // A targetable fighter of team at (x, 0, z) with hit points.
  RecordingActor* fighter(std::int32_t category, std::int32_t team, float x, float z, float hp) {
    RecordingActor* actor = makeReady(category, "FIGHTER");
    actor->setTeam(team);
    actor->setPosition(Vector4{x, 0, z, 0});
    actor->addActorFlags(ActorBase::kActorControllable);
    if (category == ActorBase::kCategoryEnemy) {
      actor->setClassBits(ActorBase::kClassEnemy);
      actor->addFlags3(0x80000);
    }
    statuses_.push_back(std::make_unique<CharaStatus>(actor));
    statuses_.back()->setMaxHp(100.0f);
    statuses_.back()->setHp(hp, 0);
    actor->status = statuses_.back().get();
    return actor;
  }
  ActorBase* search(std::int32_t hpRule, bool mark = false, float maxDistance = 0.0f) {
    return searchTarget(searcher_, Vector4{}, Vector4{0, 0, 1, 0}, 0.0f, 1.0f, maxDistance, 3, hpRule, false, mark);
  }
  void SetUp() override {
    ActorFixture::SetUp();
    searcher_ = makeReady(ActorBase::kCategoryHero, "SEARCHER");
    searcher_->setTeam(0);
  }
  RecordingActor* searcher_ = nullptr;
  std::vector<std::unique_ptr<CharaStatus>> statuses_;
};

TEST_F(TargetSearchTest, NearestInFrontWinsAndEnemiesBeatHeroes) {
  RecordingActor* farHero = fighter(ActorBase::kCategoryHero, 1, 0, 8, 50);
  RecordingActor* nearHero = fighter(ActorBase::kCategoryHero, 1, 0, 3, 50);
  fighter(ActorBase::kCategoryHero, 0, 0, 2, 50);    // own team
  fighter(ActorBase::kCategoryHero, 1, 0, -2, 50);   // behind
  fighter(ActorBase::kCategoryHero, 1, 0, 0.5f, 50);  // inside the minimum distance
  EXPECT_EQ(search(0), nearHero);
  // Exactly at the maximum distance still passes.
  EXPECT_EQ(search(0, false, 3.0f), nearHero);
  EXPECT_EQ(search(0, false, 2.9f), nullptr);

  // Both passes share the best values: a farther enemy loses to the hero,
  // a nearer one wins.
  fighter(ActorBase::kCategoryEnemy, 1, 0, 6, 50);
  EXPECT_EQ(search(0), nearHero);
  RecordingActor* enemy = fighter(ActorBase::kCategoryEnemy, 1, 1, 2, 50);
  EXPECT_EQ(search(0), enemy);
  // Without flags3 0x80000 an enemy is not targetable.
  enemy->removeFlags3(0x80000);
  EXPECT_EQ(search(0), nearHero);
  (void)farHero;
}

TEST_F(TargetSearchTest, HitPointRulesAndMarks) {
  RecordingActor* weak = fighter(ActorBase::kCategoryHero, 1, 0, 5, 20);
  RecordingActor* strong = fighter(ActorBase::kCategoryHero, 1, 0, 3, 80);
  // Prefer fewer: starts from 999999, so the first candidate passes and sets
  // the reference; the stronger one is then passed over although nearer.
  EXPECT_EQ(search(2), weak);
  EXPECT_EQ(search(0), strong);
  EXPECT_EQ(search(1), strong);
  // Marking: each winner is marked and passed over next time.
  ActorBase* first = search(0, true);
  ActorBase* second = search(0, true);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(search(0, true), nullptr);
  EXPECT_TRUE(first->hasActorFlag(0x4000));
}

TEST(ActorGeometry, PlayerNamesWithoutASessionAreAI) {
  EXPECT_STREQ(playerNameOf(-1).c_str(), "AI");
  EXPECT_STREQ(playerNameOf(2).c_str(), "AI");
}

}  // namespace
}  // namespace vask
