// The hero's movement over a parameter block of the test's own and the hero
// common table: turning, the capped speed rate, repeated jumps and their
// count, the network-driven hero, pushes, the gravity blend and the rise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/value_packing.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/chara/hero/role_controllers.h"

namespace vask::test {
namespace {

namespace m = ovn::math;
using m::Vector4;

constexpr float kMoveFrame = 1.0f / 30.0f;
constexpr float kJumpCountMax = 3.0f;

// A hero reading the test's parameter block.
class MoveHero final : public Hero {
public:
  explicit MoveHero(ovn::TaskBase* parent) : Hero(parent, "MOVE", 0, 0, 1, SpawnDescription{}) {
    block.jumpSpeed = 6.0f;
    block.jumpRepeatFactor = 0.5f;
    block.jumpTimeScale = 1.0f;
    block.jumpGravity = 9.8f;
    block.move4 = 2.0f;
    block.move9 = 20.0f;
    block.move10 = 0.5f;
    setActive(true);
  }
  const HeroMovementBlock* movementBlock() const override { return &block; }
  HeroMovementBlock block;
};

class HeroMoveTest : public DatabaseFixture {
protected:
  // The hero creates its support and AI controllers through these.
  test::RoleControllersInstalled roles_;

  void SetUp() override {
    DatabaseFixture::SetUp();
    std::vector<ovn::test::DbRecord> common(10, ovn::test::DbRecord(4));
    common[9].f32(0, kJumpCountMax);
    addRecordFile(HeroDB::kParameterPath, {ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    manager_ = ActorManager::createInstance(&root_);
    hero_ = new ("Hero") MoveHero(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }

  ActorManager* manager_ = nullptr;
  MoveHero* hero_ = nullptr;
};

TEST_F(HeroMoveTest, AHalfTurnTakesTwoStepsAtAQuarterTurnEach) {
  hero_->addFlags3(Hero::kMoveWalking);
  hero_->setTurnTarget(Vector4{0.0f, m::kPi, 0.0f, 0.0f});
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getRotation().y, m::kPi / 2.0f, 1e-5f);
  EXPECT_FALSE(hero_->getFlags3() & Hero::kMoveTurnPending);
  hero_->setTurnTarget(Vector4{0.0f, m::kPi, 0.0f, 0.0f});
  hero_->move(kMoveFrame);
  EXPECT_NEAR(std::abs(hero_->getRotation().y), m::kPi, 1e-5f);
  // The walk follows the new facing.
  hero_->setWalkSpeed(3.0f);
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getPosition().z, -3.0f * kMoveFrame, 1e-5f);
  EXPECT_NEAR(hero_->getMoveDelta().z, -3.0f, 1e-5f);
  // On a slope the walk follows the ground: with the ground's up tilted a
  // quarter turn towards +z the ground rises towards -z, and the facing
  // (0, 0, -1) walks straight up; a zero up keeps the world's.
  hero_->setUpVector(Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getMoveDelta().y, 3.0f, 1e-4f);
  hero_->setUpVector(Vector4{});
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getMoveDelta().z, -3.0f, 1e-5f);
}

TEST_F(HeroMoveTest, AnEventStateSwitchesTheHeroToItsDamageMotion) {
  hero_->addState(makeEventState(hero_, 48));
  hero_->addFlags3(Hero::kMoveWalking);
  hero_->velocity() = Vector4{1.0f, 0.0f, 2.0f, 0.0f};
  hero_->changeState(48, true, 0);
  EXPECT_TRUE(hero_->getFlags3() & Hero::kMoveDirect);
  EXPECT_FALSE(hero_->getFlags3() & Hero::kMoveWalking);
  EXPECT_EQ(hero_->velocity().x, 0.0f);
  EXPECT_EQ(hero_->velocity().z, 0.0f);
}

TEST_F(HeroMoveTest, TheDamageStatesSwitchTheMotionModeAndOnlyALastDamageStateSwitchesItBack) {
  hero_->addFlags3(Hero::kMoveWalking);
  hero_->velocity() = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  hero_->onDamageStateEnter();
  EXPECT_TRUE(hero_->getFlags3() & Hero::kMoveDirect);
  EXPECT_FALSE(hero_->getFlags3() & Hero::kMoveWalking);
  EXPECT_EQ(hero_->velocity().x, 0.0f);
  // On to another damage state: the damage-mode bit stays.
  hero_->addFlags4(0x1000u | 0x400u);
  hero_->addFlags5(0x80u);
  hero_->onDamageStateExit(25);
  EXPECT_FALSE(hero_->getFlags3() & Hero::kMoveDirect);
  EXPECT_EQ(hero_->getFlags4() & (0x1000u | 0x400u), 0x400u);
  EXPECT_EQ(hero_->getFlags5() & 0x80u, 0u);
  // Out of the damage states: it goes too.
  hero_->onDamageStateExit(2);
  EXPECT_EQ(hero_->getFlags4() & 0x400u, 0u);
}

TEST_F(HeroMoveTest, TheSpeedRateIsCappedAndOneWhileDamagedOrFrozen) {
  hero_->addFlags3(Hero::kMoveVelocity);
  hero_->velocity() = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  hero_->setSpeedRate(2.0f);
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getPosition().x, 1.45f * kMoveFrame, 1e-6f);
  // The end-of-battle freeze (message 100001 to 100005) plays it at 1 too.
  manager_->setEndOfBattleSwitch(1);
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getPosition().x, 2.45f * kMoveFrame, 1e-6f);
  manager_->setEndOfBattleSwitch(0);
  hero_->setActionMode(12);
  hero_->move(kMoveFrame);
  EXPECT_NEAR(hero_->getPosition().x, 3.45f * kMoveFrame, 1e-6f);
  // Raw mode adds the velocity unscaled.
  hero_->removeFlags3(Hero::kMoveVelocity);
  hero_->setDirectMove(Vector4{0.0f, 0.0f, 0.5f, 0.0f});
  hero_->addFlags3(Hero::kMoveDirect);
  hero_->move(kMoveFrame);
  EXPECT_FLOAT_EQ(hero_->getPosition().z, 0.5f);
}

TEST_F(HeroMoveTest, ANetworkDrivenHeroDoesNotMoveItself) {
  hero_->addFlags3(Hero::kMoveVelocity);
  hero_->velocity() = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  hero_->changeController(CON_NETWORK);
  ASSERT_EQ(hero_->getControllerKind(), CON_NETWORK);
  hero_->move(kMoveFrame);
  EXPECT_EQ(hero_->getPosition().x, 0.0f);
  hero_->changeController(CON_AI);
  hero_->move(kMoveFrame);
  EXPECT_GT(hero_->getPosition().x, 0.0f);
}

TEST_F(HeroMoveTest, RepeatedJumpsScaleTheSpeedAndTheCountStops) {
  hero_->startJump(0, true, false);
  EXPECT_EQ(hero_->getJumpCount(), 1);
  EXPECT_FLOAT_EQ(hero_->getJumpSpeed(), 6.0f);
  EXPECT_TRUE(hero_->getFlags3() & Hero::kMoveJumping);
  EXPECT_TRUE(hero_->isRising());
  const float expected[] = {3.0f, 1.5f, 1.5f};  // the count stops at 3
  for (float speed : expected) {
    hero_->startJump(0, false, false);
    EXPECT_FLOAT_EQ(hero_->getJumpSpeed(), speed);
  }
  EXPECT_EQ(hero_->getJumpCount(), 3);
  // A high jump from the ground starts the count at 0; an area jump flies
  // at speed 10 with full forward.
  hero_->startJump(1, true, false);
  EXPECT_EQ(hero_->getJumpCount(), 0);
  hero_->startJump(2, true, false);
  EXPECT_FLOAT_EQ(hero_->getJumpSpeed(), 15.0f);
  EXPECT_FLOAT_EQ(hero_->getAirSpeed(), 10.0f);
  EXPECT_FLOAT_EQ(hero_->getAirForward(), 1.0f);
  hero_->resetJump();
  EXPECT_EQ(hero_->getJumpCount(), 0);
  EXPECT_FLOAT_EQ(hero_->getJumpSpeed(), 6.0f);
  EXPECT_FALSE(hero_->isRising());

  // A scripted jump restarts the count only from the ground (flags bit 0x1
  // clear: the hero's own sense of the bit).
  hero_->startJump(0, true, false);
  hero_->addActorFlags(Hero::kActorAirborne);
  hero_->startScriptedJump(9.8f, 1.0f, 0.0f, 4.0f, false);
  EXPECT_EQ(hero_->getJumpCount(), 1);
  EXPECT_FALSE(hero_->isJumpGroundAtApex());
  hero_->removeActorFlags(Hero::kActorAirborne);
  hero_->startScriptedJump(9.8f, 1.0f, 0.0f, 4.0f, true);
  EXPECT_EQ(hero_->getJumpCount(), 0);
  EXPECT_FLOAT_EQ(hero_->getJumpSpeed(), 4.0f);
}

TEST_F(HeroMoveTest, ARunCarriedIntoAJumpFliesAtTheRunSpeedMultiplier) {
  hero_->block.extra2 = 1.5f;
  // Without a run the air speed is the block's minimum.
  hero_->startJump(0, true, false);
  EXPECT_FLOAT_EQ(hero_->getAirSpeed(), 2.0f);
  hero_->setRunCarryOver(Hero::kRunCarryOverTime);
  hero_->startJump(0, true, false);
  EXPECT_FLOAT_EQ(hero_->getAirSpeed(), 3.0f);
  // An area jump keeps its own speed; a block without the multiplier keeps 1.
  hero_->startJump(2, true, false);
  EXPECT_FLOAT_EQ(hero_->getAirSpeed(), 10.0f);
  hero_->block.extra2 = 0.0f;
  hero_->startJump(0, true, false);
  EXPECT_FLOAT_EQ(hero_->getAirSpeed(), 2.0f);
}

TEST_F(HeroMoveTest, DirectionsToAPoint) {
  hero_->setPosition(Vector4{1.0f, 0.0f, 1.0f, 0.0f});
  Vector4 out;
  hero_->directionTo(Vector4{2.0f, 0.0f, 1.0f, 0.0f}, out, true);
  EXPECT_NEAR(out.y, m::kPi / 2.0f, 1e-5f);
  EXPECT_EQ(out.x, 0.0f);
  hero_->directionTo(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, out, false);
  EXPECT_NEAR(std::abs(out.y), m::kPi, 1e-5f);
  hero_->directionTo(hero_->getPosition(), out, false);  // no direction: zero angles
  EXPECT_EQ(out.y, 0.0f);
}

TEST_F(HeroMoveTest, TheRiseEndsAtItsTopAndTheFallGravityBlendsBack) {
  hero_->createCollisions();
  hero_->startJump(0, true, false);
  EXPECT_FALSE(hero_->getMoveCollision()->isGravityOn());
  EXPECT_TRUE(hero_->isAirborne());
  float top = 0.0f;
  for (int frame = 0; frame < 60 && (hero_->getFlags3() & Hero::kMoveJumping); ++frame) {
    hero_->move(kMoveFrame);
    top = std::max(top, hero_->getPosition().y);
  }
  // v^2 / 2g, give or take the frame steps.
  EXPECT_NEAR(top, 36.0f / (2.0f * 9.8f), 0.15f);
  EXPECT_FALSE(hero_->isRising());
  EXPECT_TRUE(hero_->getFlags3() & Hero::kMoveFalling);
  EXPECT_TRUE(hero_->getMoveCollision()->isGravityOn());
  // The fall gravity blends from parameter 9 back to 9.8 over parameter 10's
  // half second, from the frame the rise ended.
  EXPECT_NEAR(hero_->getGravity(), 20.0f - 10.2f * kMoveFrame / 0.5f, 1e-4f);
  for (int frame = 0; frame < 16; ++frame) hero_->move(kMoveFrame);
  EXPECT_FLOAT_EQ(hero_->getGravity(), 9.8f);
  EXPECT_FALSE(hero_->getFlags3() & Hero::kMoveGravityBlend);
}

TEST_F(HeroMoveTest, APushAgainstTheFramesMovementStopsAtOnce) {
  hero_->startPush(Vector4{0.5f, 0.0f, 0.0f, 0.0f}, 0.0f);
  hero_->move(kMoveFrame);
  EXPECT_TRUE(hero_->isPushActive());
  EXPECT_FLOAT_EQ(hero_->getPosition().x, 0.5f);
  // Walking the other way this frame.
  hero_->addFlags3(Hero::kMoveWalking);
  hero_->setRotation(Vector4{0.0f, -m::kPi / 2.0f, 0.0f, 0.0f});
  hero_->setWalkSpeed(1.0f);
  hero_->move(kMoveFrame);
  EXPECT_FALSE(hero_->isPushActive());
  EXPECT_NEAR(hero_->getPosition().x, 0.5f - kMoveFrame, 1e-5f);
}

TEST_F(HeroMoveTest, MotionMovesFadeOutAfterTheirStart) {
  hero_->startMotionMove(3.0f, 1.0f, 0.5f, true, nullptr, false);
  EXPECT_TRUE(hero_->getFlags2() & Hero::kMotionMoveRunning);
  float previous = 0.0f;
  float lastStep = 3.0f;
  for (int frame = 0; frame < 40; ++frame) {
    hero_->move(kMoveFrame);
    const float step = hero_->getPosition().z - previous;
    EXPECT_LE(step, lastStep + 1e-6f);
    lastStep = step;
    previous = hero_->getPosition().z;
  }
  EXPECT_FALSE(hero_->getFlags2() & Hero::kMotionMoveRunning);
  // Half a second at full speed, then a linear fade: 1.5 + 0.75.
  EXPECT_NEAR(hero_->getPosition().z, 2.25f, 0.1f);
}

TEST_F(HeroMoveTest, ABlastPushesAwayFromItsCentreUntilItsSpeedIsSpent) {
  // An enemy's self-destruct: speed 7, deceleration 14, no range.
  hero_->setPosition(Vector4{0.0f, 0.0f, 2.0f, 0.0f});
  hero_->startBlast(Vector4{}, 7.0f, 14.0f, 0.0f);
  float pushed = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    hero_->updateBody(kMoveFrame);
    hero_->move(kMoveFrame);
    pushed = hero_->getPosition().z - 2.0f;
  }
  // 7 t - 7 t^2 over half a second.
  EXPECT_NEAR(pushed, 1.75f, 0.15f);
  EXPECT_EQ(hero_->getPosition().x, 0.0f);
  hero_->updateBody(kMoveFrame);
  EXPECT_FALSE(hero_->isBlastActive());
  // With a range, a hero outside it is not pushed.
  hero_->startBlast(Vector4{}, 7.0f, 14.0f, 1.0f);
  hero_->stepBlast(kMoveFrame);
  EXPECT_FALSE(hero_->isBlastActive());
}

TEST_F(HeroMoveTest, AnAreaJumpFliesAheadAtFullForward) {
  hero_->setRotation(Vector4{0.0f, m::kPi / 2.0f, 0.0f, 0.0f});
  hero_->startJump(2, true, false);
  hero_->updateAirControl(kMoveFrame);
  EXPECT_NEAR(hero_->velocity().x, 10.0f, 1e-4f);
  EXPECT_NEAR(hero_->velocity().z, 0.0f, 1e-4f);
  EXPECT_TRUE(hero_->getFlags3() & Hero::kMoveVelocity);
  EXPECT_EQ(hero_->getWalkSpeed(), 0.0f);
}

// The common table is outside data: its jump-count limit is truncated and held
// in the 32-bit range, so a huge or NaN value is no undefined conversion.
class HeroJumpCountLimitTest : public DatabaseFixture {};

TEST_F(HeroJumpCountLimitTest, TheTablesLimitIsTruncatedAndHeldInTheIntegerRange) {
  struct Case {
    float value;
    std::int32_t limit;
  };
  const Case cases[] = {{3.7f, 3}, {-2.5f, -2}, {3e33f, INT32_MAX}, {-2.6e33f, INT32_MIN}, {std::nanf(""), 0}};
  for (const Case& c : cases) {
    std::vector<ovn::test::DbRecord> common(10, ovn::test::DbRecord(4));
    common[9].f32(0, c.value);
    addRecordFile(HeroDB::kParameterPath, {ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    EXPECT_EQ(Hero::jumpCountMax(), c.limit) << c.value;
    HeroDB::destroyInstance();
  }
}

}  // namespace
}  // namespace vask::test
