// What the robot boss's states do to its body: the down's arm events detach
// and re-attach an arm (its shapes and effects), its exit restores the arms'
// looks and shapes, its end recovers the boss; the attacks' exit switches
// the move-collision groups back on and the second form's charge keeps its
// glow under its slot only while it charges.
#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/enemy/state/boss_robo_states.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/enemy/kind/boss_robo_world.h"

namespace vask::test::boss_robo_state_body_test {

using Robo = Actor_BossRobo;
using ovn::math::Vector4;

// The fixture's move shapes: tags 0 to 3, then each arm's forearm, hand and
// broken forearm.
constexpr std::uint32_t kArmShapes[2] = {4, 7};

class BossRoboStateBodyTest : public BossRoboFixture {
protected:
  TestBossRobo* make(std::int32_t form) {
    robo_ = makeRobo(form);
    runtime_ = EnemyWorld::giveMotions(robo_);
    return robo_;
  }
  void event(std::int32_t code, std::int32_t value) {
    runtime_->valueInt = value;
    robo_->onActorEvent(code);
  }
  void update(float dt = 1.0f / 30.0f) { robo_->getCurrentState()->update(dt); }
  bool moveShapeOn(std::uint32_t index) const {
    return dynamic_cast<CharaMoveCollisionMulti*>(robo_->getMoveCollision())->entry(index).on != 0;
  }
  std::size_t playedCount(const char* name, std::uint32_t slot) const {
    std::size_t n = 0;
    for (const EffectRequest& e : robo_->effects) n += e.effect == ovn::crc32String(name) && e.key == slot;
    return n;
  }
  // Enters the down of kind and lies in its loop.
  State_BossRobo_Down& lieDown(std::int32_t kind) {
    auto& down = *static_cast<State_BossRobo_Down*>(robo_->findState(STATE_BOSSROBO_DOWN));
    down.work().downKind = kind;
    down.work().duration = 5.0f;
    down.work().hpGate = 0;
    robo_->changeState(STATE_BOSSROBO_DOWN, true, 0);
    runtime_->setFlag(0, true);
    update();
    return down;
  }

  TestBossRobo* robo_ = nullptr;
  FakeMotionRuntime* runtime_ = nullptr;
};

TEST_F(BossRoboStateBodyTest, TheDownsArmEventsDetachAndReattachTheArmOfItsSide) {
  struct Side {
    std::int32_t kind;
    std::int32_t arm;
    std::int32_t slot;
    const char* detach;
    const char* attach;
  };
  for (const Side& s : {Side{0, Robo::kLeftArm, 674, "xb_ch701_act_050_00", "xb_ch701_act_060_00"},
                        Side{1, Robo::kRightArm, 675, "xb_ch701_act_050_01", "xb_ch701_act_060_01"}}) {
    SCOPED_TRACE(s.kind);
    make(Robo::kFirstForm);
    State_BossRobo_Down& down = lieDown(s.kind);
    event(kBossEventArm, 1);
    update();
    EXPECT_FALSE(moveShapeOn(kArmShapes[s.arm]));
    EXPECT_TRUE(moveShapeOn(kArmShapes[s.arm] + 2));  // the broken forearm
    EXPECT_TRUE(moveShapeOn(kArmShapes[1 - s.arm]));
    EXPECT_TRUE(robo_->stoppedSlot(s.slot));
    EXPECT_EQ(playedCount(s.detach, s.slot), 1u);
    EXPECT_TRUE(down.work().armDetached);
    event(kBossEventArm, 2);
    update();
    EXPECT_TRUE(moveShapeOn(kArmShapes[s.arm]));
    EXPECT_EQ(playedCount(s.attach, s.slot), 1u);

    // Leaving detached re-attaches it, with the arms' looks and the broken
    // forearms shown again.
    event(kBossEventArm, 1);
    update();
    robo_->setArmLook(s.arm, 1);
    robo_->getModel(-1)->model().setVisibilitySwitchByName("SET_L_forearm_break", false);
    robo_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    EXPECT_TRUE(moveShapeOn(kArmShapes[s.arm]));
    EXPECT_EQ(playedCount(s.attach, s.slot), 2u);
    EXPECT_TRUE(robo_->switchOn("SET_L_forearm_break"));
    const std::string side = s.arm == Robo::kLeftArm ? "SET_L_" : "SET_R_";
    EXPECT_FALSE(robo_->switchOn((side + "arm").c_str()));
    EXPECT_TRUE(robo_->switchOn((side + "forearm_down").c_str()));
    EXPECT_FALSE(down.work().armDetached);
    robo_->setActive(false);
  }
}

TEST_F(BossRoboStateBodyTest, TheSecondFormsDownTakesNoArmEventsAndItsEndRecovers) {
  make(Robo::kSecondForm);
  robo_->breakArmour();
  ASSERT_TRUE(robo_->isDown());
  State_BossRobo_Down& down = lieDown(2);
  const std::size_t effects = robo_->effects.size();
  event(kBossEventArm, 1);
  update();
  EXPECT_FALSE(down.work().armDetached);
  EXPECT_EQ(robo_->effects.size(), effects);
  update(5.0f);
  EXPECT_EQ(down.work().phase, 2);
  EXPECT_FALSE(robo_->isDown());
  EXPECT_TRUE(robo_->part(Robo::kPartArmour).collisionOn);
}

TEST_F(BossRoboStateBodyTest, TheAttacksExitSwitchesTheArmGroupsBackOnAndTheChargeItsGlowOff) {
  make(Robo::kSecondForm);
  auto* hero = new ("WorldHero") WorldHero(root_);
  hero->setActive(true);
  hero->setTeam(1);
  hero->setPosition(Vector4{0.0f, 0.0f, 30.0f, 1.0f});
  robo_->setTarget(hero->getSelfHandle());
  for (const std::uint32_t id : {STATE_BOSSROBO_ATTACK, STATE_BOSSROBO_V2_ATTACK_4}) {
    SCOPED_TRACE(id);
    robo_->effects.clear();
    robo_->stopped.clear();
    robo_->changeState(id, true, 0);
    ASSERT_EQ(robo_->getCurrentStateId(), id);
    event(713, 0);
    event(714, 0);
    event(715, 0);
    EXPECT_FALSE(moveShapeOn(2));
    EXPECT_FALSE(moveShapeOn(3));
    robo_->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    EXPECT_TRUE(moveShapeOn(2));
    EXPECT_TRUE(moveShapeOn(3));
    EXPECT_FALSE(moveShapeOn(1));  // not one of the exit's
    event(715, 1);
    const bool charge = id == STATE_BOSSROBO_V2_ATTACK_4;
    EXPECT_EQ(playedCount("xb_ch701_act_205_00", Robo::kSlotCharge), charge ? 1u : 0u);
    EXPECT_EQ(robo_->stoppedSlot(Robo::kSlotCharge), charge);
  }
}

}  // namespace vask::test::boss_robo_state_body_test
