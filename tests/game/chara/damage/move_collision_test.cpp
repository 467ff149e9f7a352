// Move collisions in a real physics world: the capsule standing on its
// owner's feet, landing by the thresholds (and the airborne bit with it),
// a fall from a height ending in one landing call, the fall lock, a wall a
// fast body would pass through, an enemy whose ground is gone starting its
// fall, no ground step for a paused owner, and deletion at the world's safe
// point.
#include <gtest/gtest.h>

#include <memory>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/chara/damage/chara_collision.h"
#include "tests/game/chara/damage/attack_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The expected speeds depend on this step: one frame of gravity is 9.80665 / 30 = 0.3269.
constexpr float kBodyFrame = 1.0f / 30.0f;

// Stands in for a character: it counts the landing calls and registers no states, so the tests
// look at the state id alone.
class Lander final : public ActorMajor {
public:
  Lander(ovn::TaskBase* parent, std::uint32_t classBits)
      : ActorMajor(parent, "LANDER", 0, classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
  }
  void registerStates() override {}
  void onLanded() override { ++landings; }
  // Stores the mode directly, without the base class's handling.
  void setActionMode(std::int32_t mode) override { actionMode_ = mode; }
  int landings = 0;
};

class MoveCollisionTest : public AttackFixture {
protected:
  // The order matters: the body goes first, then each block leaves the manager before it is
  // deleted, and its shape is deleted after the object that uses it. The base TearDown comes last
  // because the loop still needs the manager.
  void TearDown() override {
    body_.reset();
    for (auto& block : blocks_) {
      jux::CollisionManager::instance_->removeObject(block.first);
      delete block.first;
      delete block.second;
    }
    blocks_.clear();
    AttackFixture::TearDown();
  }
  // A static box of the stage (group 1) with its top face centre at top.
  void stage(const Vector4& top, float width, float height, float depth) {
    auto* shape = new ("TestStage") jux::CollisionShapeBox(width, height, depth);
    // The filter's 7 is what the fall test expects back as the ground attribute.
    auto* object = new ("TestStage") jux::CollisionObjectStatic(shape, jux::CollisionFilter{1, 0xffff, 7}, nullptr);
    // The box is placed by its centre, half a height below the top: a floor 1 high with its top at
    // 0 is centred at -0.5, and the wall 3 high with its top at 3 spans 0 to 3.
    object->setPosition(Vector4{top.x, top.y - height * 0.5f, top.z, 0.0f});
    jux::CollisionManager::instance_->addObject(object);
    blocks_.push_back({object, shape});
  }
  // An active owner at feet with a hero's body (radius 0.4, height 2).
  Lander* owner(const Vector4& feet, std::uint32_t classBits = ActorBase::kClassHero) {
    auto* actor = new ("Lander") Lander(root_, classBits);
    actor->setPosition(feet);
    actor->setActive(true);
    // Separate from setActive: clearing this flag alone is enough to stop the ground step.
    actor->setFlags(ovn::TaskBase::kFlagActive);
    return actor;
  }
  CharaMoveCollisionNormal& body(Lander* actor, float offset = 0.0f) {
    CollisionDesc desc;
    desc.filterGroup = 4;
    // 15 includes 1, the stage's group, and the stage's 0xffff includes this body's 4, so the two
    // can meet.
    desc.filterMask = 15;
    desc.ownerRef = const_cast<CollisionOwnerRef*>(&actor->getAttackOwner());
    desc.offset = Vector4{0.0f, offset, 0.0f, 0.0f};
    desc.radius = 0.4f;
    desc.height = 2.0f;
    desc.probeRadius = 0.001f;
    // The new body is built before reset destroys the old one, so a test that needs a second body
    // calls body_.reset() first to keep both from being in the world together. References returned
    // earlier dangle after this.
    body_.reset(new ("moveCollision") CharaMoveCollisionNormal(actor, desc));
    return *body_;
  }
  // One frame: the body asked to stand at target, the physics step.
  void frame(CharaMoveCollision& b, const Vector4& target) {
    // The target is an absolute feet position. To let a fall progress, the caller passes the last
    // resolved position back in.
    b.update(kBodyFrame, kBodyFrame, target);
    jux::CollisionManager::instance_->step(kBodyFrame);
  }
  // The height of the capsule's centre, not of the feet: 1.0 higher for this body.
  static float centreY(const CharaMoveCollisionNormal& b) {
    Vector4 at;
    b.object()->getPosition(at);
    return at.y;
  }

  std::unique_ptr<CharaMoveCollisionNormal> body_;
  // Raw pointers owned by the fixture and freed in TearDown.
  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> blocks_;
};

TEST_F(MoveCollisionTest, TheCapsuleStandsItsCentreHeightAboveTheFeet) {
  Lander* actor = owner(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  CharaMoveCollisionNormal& b = body(actor);
  // 2.0 less two caps of 0.4 leaves 1.2; half of that plus one cap puts the centre 1.0 above the
  // feet.
  EXPECT_FLOAT_EQ(b.shape()->getHeight(), 1.2f);
  EXPECT_FLOAT_EQ(b.centreHeight(), 1.0f);
  EXPECT_FLOAT_EQ(centreY(b), 3.0f);
  EXPECT_TRUE(b.object()->deferred_);
  EXPECT_TRUE(b.isGravityOn());
  EXPECT_FALSE(b.isOnGround());
  b.warp(Vector4{0.0f, 5.0f, 0.0f, 0.0f}, false);  // the flag is not looked at
  EXPECT_FLOAT_EQ(centreY(b), 6.0f);
  // The resolved position is that of the feet, and a warp sets it without a physics step.
  EXPECT_FLOAT_EQ(b.getResolvedPosition()->y, 5.0f);
}

TEST_F(MoveCollisionTest, AStandingHeroLandsWithinAQuarterAnAirborneOneWithinAHundredth) {
  stage(Vector4{}, 20.0f, 1.0f, 20.0f);
  struct Case {
    float height;
    bool airborne;
    bool lands;
  };
  const Case cases[] = {{0.2f, false, true}, {0.2f, true, false}, {0.005f, true, true}, {0.3f, false, false}};
  for (const Case& c : cases) {
    Lander* actor = owner(Vector4{0.0f, c.height, 0.0f, 0.0f});
    if (c.airborne) actor->addActorFlags(ActorBase::kActorAirborne);
    CharaMoveCollisionNormal& b = body(actor);
    // Without gravity the body does not sink between the frames, so the threshold alone decides:
    // an airborne body at 0.2 cannot drift down to within 0.01.
    b.setGravityOn(false);
    b.setSnapOn(true);
    frame(b, actor->getPosition());
    frame(b, actor->getPosition());
    EXPECT_EQ(b.isOnGround(), c.lands) << c.height << " " << c.airborne;
    EXPECT_EQ(actor->isOnGround(), c.lands) << c.height;
    // Two frames ran, so a count of 1 also shows that staying on the ground does not land again.
    EXPECT_EQ(actor->landings, c.lands ? 1 : 0);
    if (c.lands) {
      // Landing puts the feet on the surface, even from 0.2 above it.
      EXPECT_NEAR(b.getResolvedPosition()->y, 0.0f, 1e-4f);
    }
    body_.reset();
  }
}

TEST_F(MoveCollisionTest, AFallFromAHeightLandsOnce) {
  stage(Vector4{}, 20.0f, 1.0f, 20.0f);
  Lander* actor = owner(Vector4{0.0f, 3.0f, 0.0f, 0.0f});
  CharaMoveCollisionNormal& b = body(actor);
  Vector4 feet = actor->getPosition();
  frame(b, feet);  // from rest
  EXPECT_TRUE(actor->getActorFlags() & ActorBase::kActorAirborne);
  EXPECT_EQ(b.velocity(), 0.0f);
  EXPECT_NEAR(b.accel(), -9.80665f, 1e-5f);
  frame(b, feet);
  EXPECT_NEAR(b.velocity(), -0.3269f, 1e-4f);
  EXPECT_NEAR(b.getResolvedPosition()->y, 3.0f, 1e-4f);  // not moved yet
  // A free fall of 3 units takes about 0.78 s, some 24 frames, so 60 leaves room and still ends
  // the loop if the body never lands.
  for (int i = 0; i < 60 && !b.isOnGround(); ++i) {
    feet = *b.getResolvedPosition();
    frame(b, feet);
  }
  ASSERT_TRUE(b.isOnGround());
  EXPECT_EQ(actor->landings, 1);
  EXPECT_FALSE(actor->getActorFlags() & ActorBase::kActorAirborne);
  EXPECT_NEAR(b.getResolvedPosition()->y, 0.0f, 1e-4f);
  EXPECT_EQ(b.velocity(), 0.0f);  // the landing stops the fall
  EXPECT_EQ(b.groundAttribute(), 7);
  frame(b, *b.getResolvedPosition());
  EXPECT_EQ(actor->landings, 1);
}

TEST_F(MoveCollisionTest, TheFallLockHoldsTheCharacterOnGroundAnywhere) {
  // No stage is built here, so there is nothing below to land on.
  Lander* actor = owner(Vector4{0.0f, 10.0f, 0.0f, 0.0f});
  actor->addActorFlags(ActorBase::kActorAirborne);
  CharaMoveCollisionNormal& b = body(actor);
  b.setFallLock(true);
  for (int i = 0; i < 5; ++i) frame(b, actor->getPosition());
  EXPECT_TRUE(b.isOnGround());
  EXPECT_FALSE(actor->getActorFlags() & ActorBase::kActorAirborne);
  EXPECT_NEAR(b.getResolvedPosition()->y, 10.0f, 1e-4f);
  // Five frames add no speed, where an unlocked body already has -0.3269 after two.
  EXPECT_EQ(b.velocity(), 0.0f);
}

TEST_F(MoveCollisionTest, AFastBodyStopsAtAThinWall) {
  stage(Vector4{}, 40.0f, 1.0f, 40.0f);
  stage(Vector4{2.0f, 3.0f, 0.0f, 0.0f}, 0.05f, 3.0f, 10.0f);  // a thin wall at x = 2
  Lander* actor = owner(Vector4{});
  CharaMoveCollisionNormal& b = body(actor);
  frame(b, Vector4{});
  ASSERT_TRUE(b.isOnGround());
  // One frame from x = 0 to x = 6: the body is clear of the wall at both ends, so testing the end
  // position alone would miss it.
  frame(b, Vector4{6.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(b.hitWall());
  EXPECT_LT(b.getResolvedPosition()->x, 2.0f);
  EXPECT_GT(b.getResolvedPosition()->x, 1.0f);
  EXPECT_NEAR(b.wallNormal().x, 1.0f, 1e-3f);  // the movement's direction
  // The wall hit belongs to a single frame: standing still at the stop clears it.
  frame(b, *b.getResolvedPosition());
  EXPECT_FALSE(b.hitWall());
}

TEST_F(MoveCollisionTest, AnEnemyWalkingOffALedgeStartsItsFallOnTheSecondAirFrame) {
  // The floor reaches from x = -1 to 1, so the move to x = 5 leaves nothing below.
  stage(Vector4{}, 2.0f, 1.0f, 2.0f);
  Lander* enemy = owner(Vector4{}, ActorBase::kClassEnemy);
  enemy->setActionMode(2);
  CharaMoveCollisionNormal& b = body(enemy);
  frame(b, Vector4{});
  ASSERT_TRUE(b.isOnGround());
  frame(b, Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_FALSE(b.isOnGround());
  EXPECT_EQ(b.airTime(), 0.0f);  // the first airborne frame does not count
  EXPECT_EQ(enemy->getCurrentStateId(), 0u);
  frame(b, *b.getResolvedPosition());
  EXPECT_FLOAT_EQ(b.airTime(), kBodyFrame);
  EXPECT_EQ(enemy->getCurrentStateId(), 35u);
  // A hero's body does not start a fall.
  body_.reset();
  Lander* hero = owner(Vector4{0.0f, 5.0f, 0.0f, 0.0f});
  // The same mode as the enemy's, so the class makes the difference; three frames go past the
  // second one, where the enemy started its fall.
  hero->setActionMode(2);
  CharaMoveCollisionNormal& h = body(hero);
  for (int i = 0; i < 3; ++i) frame(h, hero->getPosition());
  EXPECT_GT(h.airTime(), 0.0f);
  EXPECT_EQ(hero->getCurrentStateId(), 0u);
}

TEST_F(MoveCollisionTest, APausedOrInactiveOwnerGetsNoGroundStep) {
  stage(Vector4{}, 20.0f, 1.0f, 20.0f);
  // 0.1 is within the standing threshold of 0.25, so the body lands as soon as the ground step
  // runs, and a miss comes from the flags.
  Lander* actor = owner(Vector4{0.0f, 0.1f, 0.0f, 0.0f});
  actor->setFlags(ovn::TaskBase::kFlagPauseMirror);
  CharaMoveCollisionNormal& b = body(actor);
  frame(b, actor->getPosition());
  EXPECT_FALSE(b.isOnGround());
  // Ends the pause but takes the active flag away too, so this frame tests inactivity by itself.
  actor->clearFlags(ovn::TaskBase::kFlagPauseMirror | ovn::TaskBase::kFlagActive);
  frame(b, actor->getPosition());
  EXPECT_FALSE(b.isOnGround());
  actor->setFlags(ovn::TaskBase::kFlagActive);
  frame(b, actor->getPosition());
  EXPECT_TRUE(b.isOnGround());
}

TEST_F(MoveCollisionTest, DestructionLeavesTheBodyToTheWorldsSafePoint) {
  Lander* actor = owner(Vector4{});
  jux::CollisionManager& world = *jux::CollisionManager::instance_;
  // A baseline, so that other kinematic bodies already in the world do not matter.
  const std::uint32_t before = world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count();
  body(actor);
  world.step(kBodyFrame);
  EXPECT_EQ(world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count(), before + 1);
  body_.reset();
  // Still listed until the next step, which must not call back into it.
  EXPECT_EQ(world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count(), before + 1);
  // This step is what takes the destroyed body off the list.
  world.step(kBodyFrame);
  EXPECT_EQ(world.objectsOfKind(jux::CollisionObjectBase::kKinematic)->count(), before);
}

}  // namespace
}  // namespace vask::test
