// The hero's dodge over a hero parameter row of the hero table writer and a
// motion runtime whose flags the test sets: the dash's speeds from the
// row's distance and time, the direction around an aim target, the chained
// dodge, the hand-over to the walk and the chain into an attack.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_attack_states.h"
#include "game/chara/hero/state/hero_avoid_state.h"
#include "game/chara/hero/state/hero_ground_states.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::DbRecord;

// One step is a thirtieth of a second, so the 0.5 second dodge time below lasts 15 steps.
constexpr float kAvoidFrame = 1.0f / 30.0f;
// Distance and time fix the dash: deceleration 2 * 4 / 0.25 = 32, starting speed 2 * 4 / 0.5 = 16.
// Check: 16 * 0.5 - 0.5 * 32 * 0.25 = 4, the distance again.
constexpr float kDodgeDistance = 4.0f;
constexpr float kDodgeTime = 0.5f;
constexpr float kAvoidSpeedFactor = 4.0f;  // parameter 1
constexpr float kAvoidRunFactor = 2.0f;    // parameter 81

// A test sets the stick, the command and the motion flags, enters the dodge through changeState
// and then steps it by hand. control moves and slows the dash and takes commands, while update
// runs the dodge time down. A test that calls just one of the two sees only that half of a frame.
class HeroAvoidTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    DbRecord parameters = DbRecord(256).text(0, "ch001");
    parameters.f32(16, 6.0f).f32(20, kAvoidSpeedFactor).f32(32, kAvoidRunFactor);
    parameters.f32(84, kDodgeDistance).f32(88, kDodgeTime);
    // A ground row, its airborne byte left at zero, for levels 1 to 99 with a single step. It
    // gives the chain out of the dodge an attack to find.
    DbRecord light = DbRecord(376).i32(0, 1).text(8, "ch001").i8(25, 1).i8(26, 99);
    light.text(32, "A").text(296, "l0");
    // Ten rows, so that index 9, the jump limit, exists.
    std::vector<DbRecord> common(10, DbRecord(4));
    common[9].f32(0, 2.0f);
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({parameters}), ovn::test::heroComboTable({light}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "AVOID", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    hero_->setActive(true);
    // The dodge and the states the tests leave it for: idle when its time runs out, the walk on a
    // held stick, the attack on a buffered command.
    hero_->addState(new ("State_WAIT") hero::State_WAIT(hero_));
    hero_->addState(new ("State_WALK") hero::State_WALK(hero_));
    hero_->addState(new ("State_ATTACK") State_ATTACK(hero_));
    hero_->addState(new ("State_Avoid") State_Avoid(hero_));
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
  }
  void TearDown() override {
    // The actors go before the hero tables, the reverse of the order in SetUp.
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  InputRecord& input() { return hero_->getController()->getCommandInput(); }
  // The stick towards yaw (0: no stick).
  void stick(float amount, float yaw = 0.0f) {
    // The record keeps these values until they are written again, so a stick set before dodge() is
    // still held in the frames after it.
    input().stickAmount = amount;
    input().stickHeading = Vector4{0.0f, yaw, 0.0f, 0.0f};
  }
  State_Avoid* dodge() {
    hero_->changeState(State_Avoid::kId, true, 0);
    // The cast is unchecked and relies on the change having gone through. The same state object
    // serves a chained dodge, so the pointer stays good across one.
    return static_cast<State_Avoid*>(hero_->getCurrentState());
  }
  // An opponent the aim search can pick: side 1 against the hero's 0, and active, present and
  // controllable. It hangs under root_, so TearDown removes it with the hero.
  Hero* foeAt(float x, float z) {
    auto* foe = new ("Hero") Hero(&root_, "FOE", 1, 0, 1, SpawnDescription{});
    foe->setActive(true);
    foe->setPresent(true);
    foe->setControllable(true);
    foe->setPosition(Vector4{x, 0.0f, z, 0.0f});
    return foe;
  }
  std::uint32_t state() const { return hero_->getCurrentStateId(); }

  Hero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
};

TEST_F(HeroAvoidTest, WithoutATargetEveryDodgeIsAForwardDashTurnedToTheStick) {
  // Yaw 0 looks along +z and a quarter turn along +x, hence the direction's x of 1 further down.
  stick(1.0f, ovn::math::kPi / 2.0f);
  State_Avoid* avoid = dodge();
  EXPECT_EQ(hero_->getActionMode(), 7);
  EXPECT_EQ(avoid->getDirection(), State_Avoid::kForward);
  EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("DODGE"));
  EXPECT_NEAR(hero_->getRotation().y, ovn::math::kPi / 2.0f, 1e-6f);
  EXPECT_NEAR(avoid->getDodgeDirection().x, 1.0f, 1e-6f);
  // Deceleration 2D/T², starting speed that stops after T.
  EXPECT_FLOAT_EQ(avoid->getDeceleration(), 2.0f * kDodgeDistance / (kDodgeTime * kDodgeTime));
  EXPECT_FLOAT_EQ(avoid->getSpeed(), 2.0f * kDodgeDistance / kDodgeTime);
  EXPECT_FLOAT_EQ(avoid->getDodgeTime(), kDodgeTime);
  // The dash moves the hero along it.
  stick(0.0f);
  avoid->control(kAvoidFrame);
  // The first frame moves at the full starting speed, 16 / 30 = 0.533. Slowing before moving would
  // give about 0.498, far outside the tolerance. The stick is already released, so the direction
  // is the one fixed on entry.
  EXPECT_NEAR(hero_->getDirectMove().x, 2.0f * kDodgeDistance / kDodgeTime * kAvoidFrame, 1e-5f);
  // The dodge time runs out: idle.
  for (int i = 0; i < 16 && state() == State_Avoid::kId; ++i) avoid->update(kAvoidFrame);
  // Fifteen updates add up to the 0.5 seconds; the sixteenth allows for rounding, and the bound
  // ends the loop if the state never changes.
  EXPECT_EQ(state(), hero::State_WAIT::kId);
}

TEST_F(HeroAvoidTest, WithItsMoveEnableByteOffTheHeroReadsNoStick) {
  stick(0.8f, 1.0f);
  float amount = 0.0f;
  EXPECT_FLOAT_EQ(hero_->stickVector(&amount).y, 1.0f);
  EXPECT_FLOAT_EQ(amount, 0.8f);
  // The input record still holds 0.8 and yaw 1. Only the reading is cut off, so enabling movement
  // again brings the amount back without a new stick call.
  hero_->setMoveEnabled(false);
  EXPECT_FLOAT_EQ(hero_->stickVector(&amount).y, 0.0f);
  EXPECT_FLOAT_EQ(amount, 0.0f);
  hero_->setMoveEnabled(true);
  hero_->stickVector(&amount);
  EXPECT_FLOAT_EQ(amount, 0.8f);
}

TEST_F(HeroAvoidTest, TheStickAgainstTheTargetChoosesForwardBackOrAroundIt) {
  Hero* foe = foeAt(0.0f, 10.0f);
  struct Case {
    Vector4 foe;
    float yaw;
    std::int32_t direction;
    const char* label;
  };
  // The third position is 10 away, since 5.26782703² + 8.5² = 100, and the stick points along +z.
  // The cosine between them is 8.5 / 10 = 0.85, and the expected side dodge shows that forward
  // needs more than 0.85.
  const Case cases[] = {
      {{0.0f, 0.0f, 10.0f, 0.0f}, 0.0f, State_Avoid::kForward, "DODGE"},
      {{0.0f, 0.0f, 10.0f, 0.0f}, ovn::math::kPi, State_Avoid::kBack, "DODGE"},
      // The target's direction at exactly 0.85 to the stick: around it.
      {{5.26782703f, 0.0f, 8.5f, 0.0f}, 0.0f, State_Avoid::kRight, "DODGE_RIGHT"},
      {{0.0f, 0.0f, 10.0f, 0.0f}, -ovn::math::kPi / 2.0f, State_Avoid::kRight, "DODGE_RIGHT"},
      {{0.0f, 0.0f, 10.0f, 0.0f}, ovn::math::kPi / 2.0f, State_Avoid::kLeft, "DODGE_LEFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    foe->setPosition(c.foe);
    // A back dodge leaves the hero turned by pi. Clearing the rotation before and after the aim
    // search lets each case start its dodge from yaw 0.
    hero_->setRotation(Vector4{});
    ASSERT_TRUE(hero_->acquireAimTarget(1, true, 0, 0.0f, 0.0f));
    hero_->setRotation(Vector4{});
    stick(1.0f, c.yaw);
    State_Avoid* avoid = dodge();
    EXPECT_EQ(avoid->getDirection(), c.direction);
    EXPECT_EQ(motion_->lastLabel(), ovn::crc32String(c.label));
    const Vector4 d = avoid->getDodgeDirection();
    // A back dodge is the forward dash with the hero turned round, which is why it shares the
    // DODGE label. The yaw may come out as pi or -pi, the same facing, so its size is compared.
    if (c.direction == State_Avoid::kBack) {
      EXPECT_NEAR(d.z, -1.0f, 1e-6f);
      EXPECT_NEAR(std::fabs(hero_->getRotation().y), ovn::math::kPi, 1e-5f);  // turned round
    }
    if (c.yaw != 0.0f && c.direction != State_Avoid::kBack) {
      // 45 degrees around the target, to the stick's side: sideways and a
      // little towards it.
      EXPECT_NEAR(d.x * d.x + d.z * d.z, 1.0f, 1e-5f);
      // With the target straight ahead the direction is about 0.707 in z and 0.707 to either side
      // in x: negative for a stick at -90 degrees (kRight), positive at +90 (kLeft). The 0.85 case
      // is skipped because its yaw of 0 has no side to compare.
      EXPECT_EQ(d.x > 0.0f, std::sin(c.yaw) > 0.0f);
      EXPECT_GT(d.z, 0.0f);
    }
    // Leaves the dodge, so that the next case enters it afresh and not from within itself.
    hero_->changeState(0, false, 0);
  }
}

TEST_F(HeroAvoidTest, AChainedDodgeRestartsItsDistanceAndTime) {
  State_Avoid* avoid = dodge();
  for (int i = 0; i < 5; ++i) {
    avoid->control(kAvoidFrame);
    avoid->update(kAvoidFrame);
  }
  // Five frames take 32 * 5 / 30 = 5.33 off the speed, leaving about 10.67, and leave about 0.33
  // seconds. Both differ clearly from the full values expected after the restart.
  EXPECT_LT(avoid->getSpeed(), 2.0f * kDodgeDistance / kDodgeTime);
  EXPECT_LT(avoid->getDodgeTime(), kDodgeTime);
  input().setCommand(28);
  motion_->setFlags({8});
  avoid->control(kAvoidFrame);
  // The command is cleared, so the second dodge can only come from the request buffered under flag
  // 8, let go by flags 6 and 15.
  input().setCommand(0);
  motion_->setFlags({6, 15});
  avoid->control(kAvoidFrame);
  EXPECT_EQ(state(), State_Avoid::kId);
  // The state id is the same before and after a chained dodge; the second label played is what
  // proves the restart.
  EXPECT_EQ(motion_->played.size(), 2u);
  EXPECT_FLOAT_EQ(avoid->getDodgeTime(), kDodgeTime);
  // Exactly the full 16: the control call that starts the new dash does not slow it as well.
  EXPECT_FLOAT_EQ(avoid->getSpeed(), 2.0f * kDodgeDistance / kDodgeTime);
  EXPECT_EQ(hero_->getDodgeChain(), 1);
}

TEST_F(HeroAvoidTest, AnAirDodgeStopsFollowingTheGroundButStillProbesForIt) {
  hero_->createCollisions();
  // Snapping must start off, or finding it on after the air dodge would prove nothing.
  ASSERT_FALSE(hero_->getMoveCollision()->isSnapOn());
  dodge();  // on the ground: the move collision stays as it was
  EXPECT_TRUE(hero_->getMoveCollision()->isGravityOn());
  EXPECT_FALSE(hero_->getMoveCollision()->isSnapOn());
  // Back to idle, so that the second dodge is a new entry and reads the airborne flag set next.
  hero_->changeState(hero::State_WAIT::kId, true, 0);
  hero_->addActorFlags(ActorBase::kActorAirborne);
  dodge();
  EXPECT_FALSE(hero_->getMoveCollision()->isGravityOn());
  EXPECT_TRUE(hero_->getMoveCollision()->isSnapOn());
}

TEST_F(HeroAvoidTest, ASlowedDashWithTheStickHeldHandsOverToTheRunningWalk) {
  stick(1.0f);
  State_Avoid* avoid = dodge();
  // Running speed: factor x run multiplier = 8 per second; the dash starts
  // at 16 and loses 32 per second.
  int frames = 0;
  while (state() == State_Avoid::kId && frames < 30) {
    avoid->control(kAvoidFrame);
    ++frames;
  }
  EXPECT_EQ(state(), hero::State_WALK::kId);
  // Falling from 16 to 8 at 32 per second takes 0.25 seconds, or 7.5 frames, so the eighth frame
  // is the earliest. The upper bound leaves room for the order of slowing and testing.
  EXPECT_GE(frames, 8);
  EXPECT_LE(frames, 10);
  auto* walk = static_cast<hero::State_WALK*>(hero_->getCurrentState());
  EXPECT_FLOAT_EQ(walk->getRunBlend(), 1.0f);  // the walk starts running
  // The mark that tells the walk to start running is used up by the hand-over; left set, it would
  // still be there for a later walk.
  EXPECT_FALSE(hero_->getFlags4() & Hero::kDodgeIntoWalk);
}

TEST_F(HeroAvoidTest, AnAttackPressedInTheWindowChainsIntoTheAttack) {
  State_Avoid* avoid = dodge();
  input().setCommand(7);
  motion_->setFlags({8});
  avoid->control(kAvoidFrame);
  EXPECT_EQ(hero_->getRequestedCommand(), 7);
  // Flag 6 alone lets the attack out. The dodge after a dodge above was given flag 15 as well.
  motion_->setFlags({6});
  avoid->control(kAvoidFrame);
  EXPECT_EQ(state(), State_ATTACK::kId);
  EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("l0"));
  // Only a dodge out of a dodge counts: the chained dodge gave 1, the attack leaves 0.
  EXPECT_EQ(hero_->getDodgeChain(), 0);
}

}  // namespace
}  // namespace vask::test
