// Ray and sphere-sweep queries: filters (mask against group, owner to skip),
// nearest and all-hits forms, sorting, the radius-0 hand-over, and the
// nearest ray's target lists kept through changes of the world.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/collision/physics/physics_fixture.h"

namespace jux {
namespace {

using ovn::math::Vector4;
using test::point;

// Three unit boxes along +X at x = 2, 5 and 8 (faces at 1.5, 4.5, 7.5),
// static, in group bit 0 (GROUND) except where a test says otherwise.
class PhysicsQueryTest : public test::PhysicsWorld {
protected:
  CollisionObjectBase* boxAt(float x, std::uint32_t group, void* owner = nullptr) {
    CollisionShapeBase* box = shape<CollisionShapeBox>(1.0f, 1.0f, 1.0f);
    // Its own mask accepts everything: queries must not look at it.
    CollisionObjectBase* object = keep(new CollisionObjectStatic(box, {group, 0xFFFFFFFFu, 0}, owner));
    object->setPosition(point(x, 0, 0));
    manager_->addObject(object);
    return object;
  }

  const Vector4 from_ = point(0, 0, 0);
  const Vector4 to_ = point(10, 0, 0);
  CollisionHitList hits_;
};

TEST_F(PhysicsQueryTest, AnOutListIsClearedEvenWhenNothingIsHit) {
  for (int i = 0; i < 10; ++i) hits_.add(CollisionHit{});
  EXPECT_FALSE(manager_->rayTestNearest(from_, to_, 0xFFFF, nullptr, &hits_));
  EXPECT_EQ(hits_.count_, 0u);
  for (int i = 0; i < 10; ++i) hits_.add(CollisionHit{});
  EXPECT_FALSE(manager_->sweepSphereAll(from_, to_, 0xFFFF, 0.5f, nullptr, &hits_));
  EXPECT_EQ(hits_.count_, 0u);
}

TEST_F(PhysicsQueryTest, AllHitsAreSortedNearestFirst) {
  // Added far to near, so Bullet's own order is not the answer.
  CollisionObjectBase* far = boxAt(8, CollisionGroup::GROUND);
  CollisionObjectBase* middle = boxAt(5, CollisionGroup::GROUND);
  CollisionObjectBase* near = boxAt(2, CollisionGroup::GROUND);
  for (int i = 0; i < 10; ++i) hits_.add(CollisionHit{});

  ASSERT_TRUE(manager_->rayTestAll(from_, to_, 0x0001, nullptr, &hits_));
  ASSERT_EQ(hits_.count_, 3u);
  const CollisionObjectBase* order[] = {near, middle, far};
  const float faces[] = {1.5f, 4.5f, 7.5f};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hits_.at(i).object, order[i]) << i;
    EXPECT_NEAR(hits_.at(i).fraction, faces[i] / 10.0f, 1e-4f);
    EXPECT_NEAR(hits_.at(i).position.x, faces[i], 1e-3f);
    EXPECT_NEAR(hits_.at(i).normal.x, -1.0f, 1e-4f);
  }

  ASSERT_TRUE(manager_->sweepSphereAll(from_, to_, 0x0001, 0.5f, nullptr, &hits_));
  ASSERT_EQ(hits_.count_, 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hits_.at(i).object, order[i]) << i;
    EXPECT_NEAR(hits_.at(i).fraction, (faces[i] - 0.5f) / 10.0f, 1e-3f);
  }
}

TEST_F(PhysicsQueryTest, NearestHitIsTheFirstOnTheSegment) {
  boxAt(8, CollisionGroup::GROUND);
  CollisionObjectBase* near = boxAt(5, CollisionGroup::GROUND);
  ASSERT_TRUE(manager_->rayTestNearest(from_, to_, 0x0001, nullptr, &hits_));
  ASSERT_EQ(hits_.count_, 1u);
  EXPECT_EQ(hits_.at(0).object, near);
  EXPECT_NEAR(hits_.at(0).fraction, 0.45f, 1e-4f);
  EXPECT_NEAR(hits_.at(0).position.x, 4.5f, 1e-3f);

  ASSERT_TRUE(manager_->sweepSphereNearest(from_, to_, 0x0001, 1.0f, nullptr, &hits_));
  ASSERT_EQ(hits_.count_, 1u);
  EXPECT_EQ(hits_.at(0).object, near);
  EXPECT_NEAR(hits_.at(0).fraction, 0.35f, 1e-3f);
  EXPECT_NEAR(hits_.at(0).normal.x, -1.0f, 1e-3f);
}

TEST_F(PhysicsQueryTest, MaskOwnerAndMembershipFilterTheHits) {
  int player = 0;
  CollisionObjectBase* wall = boxAt(2, CollisionGroup::PLAYER_BODY, &player);
  CollisionObjectBase* ground = boxAt(5, CollisionGroup::GROUND);
  CollisionObjectBase* high = boxAt(8, 0x10000u);
  struct Case {
    const char* what;
    std::uint16_t mask;
    const void* skipOwner;
    const CollisionObjectBase* nearest;
    std::uint32_t all;
  };
  const Case cases[] = {
      {"GROUND ignores other groups", 0x0001, nullptr, ground, 1},
      {"null skip owner skips nothing", 0x0005, nullptr, wall, 2},
      {"skip owner hides its object", 0x0004, &player, nullptr, 0},
      {"bit 15 reaches groups 16 to 31", 0x8000, nullptr, high, 1},
      {"every bit", 0xFFFF, nullptr, wall, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(manager_->rayTestNearest(from_, to_, c.mask, c.skipOwner, &hits_), c.nearest != nullptr);
    if (c.nearest) {
      EXPECT_EQ(hits_.at(0).object, c.nearest);
    }
    EXPECT_EQ(manager_->rayTestAll(from_, to_, c.mask, c.skipOwner, &hits_), c.all > 0);
    EXPECT_EQ(hits_.count_, c.all);
    EXPECT_EQ(manager_->sweepSphereAll(from_, to_, c.mask, 0.25f, c.skipOwner, &hits_), c.all > 0);
    EXPECT_EQ(hits_.count_, c.all);
  }

  wall->setActive(false);
  ASSERT_TRUE(manager_->rayTestNearest(from_, to_, 0xFFFF, nullptr, &hits_));
  EXPECT_EQ(hits_.at(0).object, ground);
}

// A mask few objects answer is served from its own list of targets: the
// nearest hit follows objects entering and leaving the world and changing
// group, also past the list's limit (the broadphase then) and back.
TEST_F(PhysicsQueryTest, NearestRayFollowsMembershipAndGroupChanges) {
  CollisionObjectBase* ground = boxAt(5, CollisionGroup::GROUND);
  auto nearest = [&]() -> const CollisionObjectBase* {
    return manager_->rayTestNearest(from_, to_, 0x0001, nullptr, &hits_) ? hits_.at(0).object : nullptr;
  };
  EXPECT_EQ(nearest(), ground);
  CollisionObjectBase* wall = boxAt(2, CollisionGroup::PLAYER_BODY);
  EXPECT_EQ(nearest(), ground);
  wall->setGroup(CollisionGroup::GROUND | CollisionGroup::PLAYER_BODY);
  EXPECT_EQ(nearest(), wall);
  wall->setActive(false);
  EXPECT_EQ(nearest(), ground);
  wall->setActive(true);
  EXPECT_EQ(nearest(), wall);
  wall->setGroup(CollisionGroup::PLAYER_BODY);
  EXPECT_EQ(nearest(), ground);
  wall->setGroup(CollisionGroup::GROUND);
  manager_->removeObject(wall);
  EXPECT_EQ(nearest(), ground);

  // More boxes beyond the ground than a list holds, each farther than the
  // one before, then fewer again.
  std::vector<CollisionObjectBase*> far;
  for (std::uint32_t i = 0; i < CollisionManager::kDirectRayTargets + 4; ++i) {
    far.push_back(boxAt(6.0f + 0.1f * static_cast<float>(i), CollisionGroup::GROUND));
  }
  EXPECT_EQ(nearest(), ground);
  manager_->removeObject(ground);
  EXPECT_EQ(nearest(), far.front());
  while (far.size() > 1) {
    manager_->removeObject(far.back());
    far.pop_back();
    ASSERT_EQ(nearest(), far.front()) << far.size();
  }
  manager_->removeObject(far.front());
  EXPECT_EQ(nearest(), nullptr);
  manager_->addObject(wall);
  EXPECT_EQ(nearest(), wall);
}

TEST_F(PhysicsQueryTest, ZeroRadiusSweepsAreRays) {
  boxAt(5, CollisionGroup::GROUND);
  const Vector4 slanted = point(10, 0.3f, 0.2f);
  CollisionHitList ray;
  ASSERT_TRUE(manager_->rayTestNearest(from_, slanted, 0xFFFF, nullptr, &ray));
  for (float radius : {0.0f, -1.0f}) {
    ASSERT_TRUE(manager_->sweepSphereNearest(from_, slanted, 0xFFFF, radius, nullptr, &hits_));
    ASSERT_EQ(hits_.count_, 1u);
    EXPECT_EQ(hits_.at(0).fraction, ray.at(0).fraction);
    EXPECT_EQ(hits_.at(0).position.y, ray.at(0).position.y);
    EXPECT_EQ(hits_.at(0).normal.x, ray.at(0).normal.x);
    EXPECT_EQ(hits_.at(0).object, ray.at(0).object);
    ASSERT_TRUE(manager_->sweepSphereAll(from_, slanted, 0xFFFF, radius, nullptr, &hits_));
    EXPECT_EQ(hits_.at(0).fraction, ray.at(0).fraction);
  }
}

}  // namespace
}  // namespace jux
