// The smash, down and hold damage states: which surfaces hold a smashed
// character, the head-on wall slam with its label, hold and slide, big
// enemies never playing the slam; the down slide stopping without
// reversing and the enemy's random label speed, a downed hero's landing;
// the hold's release on the ground, its air bounce and the stun ailment
// keeping it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/state/state_down_hold_damage.h"
#include "game/chara/damage/state/state_smash_damage.h"
#include "game/chara/status/chara_status.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Limits given in seconds are met by counting updates of this length, so 0.3 s is nine updates and
// 0.4 s is twelve.
constexpr float kGroundFrame = 1.0f / 30.0f;

// Carries the three damage states under test, with outcomes counted instead of acted on. No frame
// loop drives it: a test updates a state directly, moves the actor by hand and sets or drops the
// airborne flag where the ground matters.
class Grounded final : public ActorMajor {
public:
  Grounded(ovn::TaskBase* parent, std::uint32_t classBits)
      : ActorMajor(parent, "GROUNDED", 1, classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
    runtime = new FakeMotionRuntime();
    // The raw pointer stays in a member so that a test can read the last label and mark it ended
    // or halted.
    setMotionCommand(runtime);
  }
  // The body is owned here; it stays null in tests that never call addBody, and deleting null does
  // nothing.
  ~Grounded() override { delete body; }
  void registerStates() override {
    smash = new ("State_SmashDamage") State_SmashDamage(this);
    addState(smash);
    down = new ("State_DOWNDamage") State_DOWNDamage(this);
    addState(down);
    hold = new ("State_HoldDamage") State_HoldDamage(this);
    addState(hold);
    // Plain states under the two ids give the damage states something to change to, so the current
    // state id can be checked afterwards.
    addState(new ("State_DOWN") StateBase(this, "STATE_DOWN", kStateLyingDown));
    addState(new ("State_GETUP") StateBase(this, "STATE_GETUP", kStateGetUp));
  }
  // Only counts: the damage state stays current after a reset, so a test may go on reading its
  // phase.
  void resetToIdle(bool) override { ++neutral; }
  void onDeadLanding() override { ++deadLandings; }
  CharaMoveCollision* getMoveCollision() const override { return body; }
  // Null unless the test fills status in, as the stun test does.
  CharaStatus* getStatus() override { return status.get(); }

  FakeMotionRuntime* runtime = nullptr;
  State_SmashDamage* smash = nullptr;
  State_DOWNDamage* down = nullptr;
  State_HoldDamage* hold = nullptr;
  CharaMoveCollisionNormal* body = nullptr;
  std::unique_ptr<CharaStatus> status;
  int neutral = 0;
  int deadLandings = 0;
};

class GroundStatesTest : public DamageStateFixture {
protected:
  // Each object leaves the collision manager before it is deleted, and goes before the shape it
  // was built on. The base teardown comes last, since the loop still uses the manager.
  void TearDown() override {
    for (auto& block : blocks_) {
      jux::CollisionManager::instance_->removeObject(block.first);
      delete block.first;
      delete block.second;
    }
    blocks_.clear();
    DamageStateFixture::TearDown();
  }
  Grounded* grounded(std::uint32_t classBits, const Vector4& at = Vector4{}) {
    auto* g = new ("Grounded") Grounded(root_, classBits);
    g->setPosition(at);
    g->setActive(true);
    g->registerStates();
    return g;
  }
  // The sizes are full extents: a depth of 0.2 centred on z = 3 puts the near face at 2.9. Object
  // and shape are both kept, because TearDown frees them separately.
  void wall(const Vector4& centre, float width, float height, float depth) {
    auto* shape = new ("TestStage") jux::CollisionShapeBox(width, height, depth);
    auto* object = new ("TestStage") jux::CollisionObjectStatic(shape, jux::CollisionFilter{1, 0xffff, 0}, nullptr);
    object->setPosition(centre);
    jux::CollisionManager::instance_->addObject(object);
    blocks_.push_back({object, shape});
  }
  // Gives the actor a body for meeting walls; the tests without a wall leave it out. With a radius
  // of 0.4, contact with a face at z = 2.9 comes when the centre is near z = 2.5.
  static void addBody(Grounded* g) {
    CollisionDesc desc;
    desc.radius = 0.4f;
    desc.height = 2.0f;
    g->body = new ("moveCollision") CharaMoveCollisionNormal(g, desc);
  }

  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> blocks_;
};

TEST(SmashWallTest, OnlyAWallMetNearlyHeadOnHoldsTheCharacter) {
  // The length is 5, not 1, so the expected results hold only if the flight is normalised first;
  // the cosine is then simply the normal's z. The steep fall below has length 5.39 and gives -2 /
  // 5.39 = -0.37, far from head-on.
  const Vector4 flight{0.0f, 0.0f, 5.0f, 0.0f};  // along +z
  struct Case {
    Vector4 normal;
    bool holds;
  };
  const float c = 0.85f;
  const float s = std::sqrt(1.0f - c * c);
  // The limit on the cosine lies between -0.8 and -0.85. The slope and the overhang have -0.91,
  // which is head-on enough, so they are refused for their vertical part alone.
  const Case cases[] = {
      {Vector4{0.0f, 0.0f, -1.0f, 0.0f}, true},          // head-on
      {Vector4{s, 0.0f, -c, 0.0f}, true},               // cosine -0.85
      {Vector4{0.6f, 0.0f, -0.8f, 0.0f}, false},         // glancing: -0.8
      {Vector4{0.0f, 0.41f, -0.91f, 0.0f}, false},       // too steep a slope to be a wall
      {Vector4{0.0f, -0.41f, -0.91f, 0.0f}, false},      // an overhang
      {Vector4{0.0f, 1.0f, 0.0f, 0.0f}, false},          // a floor
  };
  // The flight's direction keeps its vertical share: a steep fall meets a
  // wall less head-on.
  EXPECT_FALSE(State_SmashDamage::holdsOnWall(Vector4{0.0f, 0.0f, -1.0f, 0.0f}, Vector4{0.0f, -5.0f, 2.0f, 0.0f}));
  for (const Case& k : cases) {
    EXPECT_EQ(State_SmashDamage::holdsOnWall(k.normal, flight), k.holds) << k.normal.x << " " << k.normal.y;
  }
}

TEST_F(GroundStatesTest, AHeadOnWallSlamsAHeroThatHangsThenSlides) {
  wall(Vector4{0.0f, 1.0f, 3.0f, 0.0f}, 10.0f, 10.0f, 0.2f);  // a wall across +z at z = 2.9
  Grounded* g = grounded(ActorBase::kClassHero, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  addBody(g);
  // At 1/30 s a frame, 30 a second is about one unit a frame, so the wall is reached in a few
  // steps, well inside the loop's limit of ten.
  g->getDamageRecord().knockVelocity = Vector4{0.0f, 0.0f, 30.0f, 0.0f};
  g->getDamageRecord().hangTime = 1.0f;
  g->startDamageReaction(5, 0, nullptr);
  ASSERT_EQ(g->getCurrentStateId(), State_SmashDamage::kId);
  EXPECT_EQ(g->runtime->lastLabel(), ovn::crc32String("SMASHDAMAGE"));
  EXPECT_TRUE(g->getFlags2() & State_SmashDamage::kSmashed);
  // The loop below runs only in phase 1, so this update has to bring the state there; otherwise
  // the loop ends at once and the check for phase 2 fails.
  g->smash->update(kGroundFrame);
  for (int i = 0; i < 10 && g->smash->phase() == 1; ++i) {
    // The step is applied before the update, so the state looks for the wall from where the last
    // movement brought the actor.
    g->setPosition(g->getPosition() + g->frameMovement());
    g->smash->update(kGroundFrame);
  }
  ASSERT_EQ(g->smash->phase(), 2);
  EXPECT_EQ(g->runtime->lastLabel(), ovn::crc32String("SMASHWALL"));
  EXPECT_EQ(g->frameMovement().z, 0.0f);
  // Held for 0.3 s, then sliding down.
  for (int i = 0; i < 8; ++i) g->smash->update(kGroundFrame);
  // Eight updates are 0.267 s, short of the hold; the three below make 0.367 s, past it. Rounding
  // in the summed time therefore cannot upset either check.
  EXPECT_EQ(g->smash->velocity().y, 0.0f);
  for (int i = 0; i < 3; ++i) g->smash->update(kGroundFrame);
  EXPECT_LT(g->smash->velocity().y, 0.0f);
  g->runtime->markEnded();  // "SMASHWALL" ended: the loop
  g->smash->update(kGroundFrame);
  EXPECT_EQ(g->smash->phase(), 3);
  EXPECT_EQ(g->runtime->lastLabel(), ovn::crc32String("SMASHWALL_LOOP"));
  // Dropping the flag stands for touching the ground, which ends the wall loop in phase 4.
  g->removeActorFlags(ActorBase::kActorAirborne);
  g->smash->update(kGroundFrame);
  EXPECT_EQ(g->smash->phase(), 4);
  EXPECT_FALSE(g->getFlags4() & 0x10000);  // down from the wall: not lying
  // The smashed flag, set since the reaction began, must be gone once another state takes over.
  g->changeState(kStateGetUp, true, 0);
  EXPECT_FALSE(g->getFlags2() & State_SmashDamage::kSmashed);
}

// The wall and the knock are those of the hero's test, so the differences come from the enemy
// class and the big enemy flag.
TEST_F(GroundStatesTest, ABigEnemyNeverPlaysTheSlamAndStandsUpUnlessDead) {
  wall(Vector4{0.0f, 1.0f, 3.0f, 0.0f}, 10.0f, 10.0f, 0.2f);
  Grounded* g = grounded(ActorBase::kClassEnemy, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  addBody(g);
  g->addFlags5(State_SmashDamage::kBigEnemy);
  g->getDamageRecord().knockVelocity = Vector4{0.0f, 0.0f, 30.0f, 0.0f};
  g->getDamageRecord().hangTime = 1.0f;
  g->startDamageReaction(5, 0, nullptr);
  // The condition is below 2, not equal to 1, so the loop also covers the first update and the
  // rotation is checked from the start.
  for (int i = 0; i < 10 && g->smash->phase() < 2; ++i) {
    g->setPosition(g->getPosition() + g->frameMovement());
    g->smash->update(kGroundFrame);
    EXPECT_EQ(g->getRotation().x, 0.0f);  // turns about the vertical axis only
  }
  ASSERT_EQ(g->smash->phase(), 2);
  // Phase 2 is reached as for the hero; only the slam's label is left out.
  EXPECT_NE(g->runtime->lastLabel(), ovn::crc32String("SMASHWALL"));
  g->removeActorFlags(ActorBase::kActorAirborne);
  g->smash->update(kGroundFrame);
  ASSERT_EQ(g->smash->phase(), 4);
  g->runtime->markEnded();
  g->smash->update(kGroundFrame);
  // The actor is alive, so the end of the landing label resets it to idle once.
  EXPECT_EQ(g->neutral, 1);
}

TEST_F(GroundStatesTest, ADownSlideStopsWithoutReversingAndTheEnemyLiesDownAtSpeedOne) {
  Grounded* g = grounded(ActorBase::kClassEnemy);
  g->getDamageRecord().knockVelocity = Vector4{0.0f, 3.0f, 15.0f, 0.0f};
  g->startDamageReaction(2, 0, nullptr);
  ASSERT_EQ(g->getCurrentStateId(), State_DOWNDamage::kId);
  EXPECT_EQ(g->runtime->lastLabel(), ovn::crc32String("DOWNDAMAGE_1"));
  // The upward 3 of the knock is dropped: this slide stays on the ground.
  EXPECT_EQ(g->down->knock().y, 0.0f);
  EXPECT_NEAR(g->down->deceleration().z, 10.0f, 1e-4f);
  int sliding = 0;
  for (int i = 0; i < 40; ++i) {
    g->frameMovement() = Vector4{};  // the actor's movement step takes it each frame
    g->down->update(kGroundFrame);
    EXPECT_GE(g->frameMovement().z, 0.0f);
    // Below the deceleration's size the slide stops at once.
    const float left = g->down->knock().z;
    EXPECT_TRUE(left == 0.0f || left >= 10.0f) << left;
    // The movement was cleared at the top of the pass, so a positive z is this frame's own step
    // and frames after the stop are not counted.
    if (g->frameMovement().z > 0.0f) ++sliding;
  }
  EXPECT_EQ(g->down->knock().z, 0.0f);
  // Losing 10 a second is a third a frame, so 15 falls to 10 in about 15 frames, between the two
  // bounds. Taken per frame instead of per second, it would end the slide almost at once and fail
  // here.
  EXPECT_GT(sliding, 5);
  EXPECT_LT(sliding, 30);
  g->runtime->markEnded();
  g->down->update(kGroundFrame);
  EXPECT_EQ(g->getCurrentStateId(), kStateLyingDown);
}

TEST_F(GroundStatesTest, ADownedHeroLandsDeadOnceItsLabelEndsOrHaltsAtItsStop) {
  Grounded* g = grounded(ActorBase::kClassHero);
  g->startDamageReaction(2, 0, nullptr);
  ASSERT_EQ(g->getCurrentStateId(), State_DOWNDamage::kId);
  EXPECT_EQ(g->runtime->lastLabel(), ovn::crc32String("DIE"));
  // The label is neither halted nor ended yet, so nothing has landed.
  g->down->update(kGroundFrame);
  EXPECT_EQ(g->deadLandings, 0);
  // Halted at its STOP command: lying, landed.
  g->runtime->halted = true;
  g->down->update(kGroundFrame);
  EXPECT_EQ(g->deadLandings, 1);
  EXPECT_TRUE(g->getFlags4() & 0x10000u);
  // The label ended: landed, no longer lying.
  g->runtime->markEnded();
  g->down->update(kGroundFrame);
  // The landing is reported again when the label ends, so an onDeadLanding override has to bear
  // more than one call.
  EXPECT_EQ(g->deadLandings, 2);
  EXPECT_FALSE(g->getFlags4() & 0x10000u);
}

TEST_F(GroundStatesTest, AGroundedHoldLetsGoAfterItsTimeUnlessAStunHoldsIt) {
  for (const bool stunned : {false, true}) {
    Grounded* g = grounded(ActorBase::kClassHero);
    g->status = std::make_unique<CharaStatus>(g);
    if (stunned) g->status->setAilment(6, 5.0f, 0.0f, 0.0f);
    g->startDamageReaction(11, 0, nullptr);
    ASSERT_EQ(g->getCurrentStateId(), State_HoldDamage::kId);
    // Without the airborne flag the hold starts in phase 2, skipping the air phase 1.
    EXPECT_EQ(g->hold->phase(), 2);
    EXPECT_GE(g->hold->holdTime(), 0.4f);
    EXPECT_LE(g->hold->holdTime(), 0.7f);
    g->hold->update(kGroundFrame);
    g->hold->update(kGroundFrame);
    EXPECT_EQ(g->hold->motionSpeed(), 0.0f);  // frozen within two frames
    int frames = 2;
    // The cap of 60 frames is 2 s, far past the longest hold of 0.7 s, so a stunned actor still
    // not reset by then is being kept by the ailment.
    while (g->neutral == 0 && frames < 60) {
      g->hold->update(kGroundFrame);
      ++frames;
    }
    if (stunned) {
      EXPECT_EQ(g->neutral, 0);
      // Phase 3 is the step that lets go; the stun keeps the actor waiting in it.
      EXPECT_EQ(g->hold->phase(), 3);
    } else {
      EXPECT_GE(frames * kGroundFrame, 0.4f);
      EXPECT_LE(frames * kGroundFrame, 0.7f + 2.0f * kGroundFrame);
    }
  }
}

TEST_F(GroundStatesTest, AnAirborneHoldRisesAtFiveAtMostAndBouncesOnce) {
  Grounded* g = grounded(ActorBase::kClassEnemy, Vector4{0.0f, 3.0f, 0.0f, 0.0f});
  // Set before the reaction starts, because the starting phase depends on it.
  g->addActorFlags(ActorBase::kActorAirborne);
  g->getDamageRecord().knockVelocity = Vector4{0.0f, 8.0f, 0.0f, 0.0f};
  g->startDamageReaction(11, 0, nullptr);
  ASSERT_EQ(g->hold->phase(), 1);
  EXPECT_EQ(g->hold->velocity().y, 5.0f);
  for (int i = 0; i < 40; ++i) g->hold->update(kGroundFrame);
  // The fall has to be faster than 5, or the bounce's limit of 5 below would prove nothing.
  ASSERT_LT(g->hold->velocity().y, -5.0f);
  g->removeActorFlags(ActorBase::kActorAirborne);  // touched down
  g->hold->update(kGroundFrame);
  EXPECT_EQ(g->hold->bounceStep(), 1);
  EXPECT_LE(g->hold->velocity().y, 5.0f);
  EXPECT_GT(g->hold->velocity().y, 4.0f);
  // A single bounce is allowed: the next phase is 3, not another rise.
  for (int i = 0; i < 40 && g->hold->phase() == 1; ++i) g->hold->update(kGroundFrame);
  EXPECT_EQ(g->hold->phase(), 3);
  g->hold->update(kGroundFrame);
  EXPECT_EQ(g->neutral, 1);
}

}  // namespace
}  // namespace vask::test
