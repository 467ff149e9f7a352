// The robot boss's own body: its making with its controller, the parts its
// spawn prepares by form, the arm looks and arm shapes, the motion events
// that switch its move-collision groups, the rate its damage passes at and
// what leaving its unit stops.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/name_id.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/chara/damage/hit_info.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/enemy/kind/boss_robo_world.h"

namespace vask::test::boss_robo_actor_test {

using Robo = Actor_BossRobo;

// Checks the robot through what its body leaves behind: the part records, the forced states of the
// damage shapes, the on and forced flags of the move shapes, and the recorded effect requests and
// stopped slots. The helpers below read these from the fixture's robot.
class BossRoboActorTest : public BossRoboFixture {
protected:
  // Whether the damage shape of group (its mark) was switched on (1), off
  // (2) or left alone (0).
  static std::int32_t damageGroupState(TestBossRobo& robo, std::int32_t group) {
    // Gives -1 when the body has no multi-shape damage collision, so a missing body can't be
    // mistaken for a group left alone (0).
    auto* body = dynamic_cast<CharaDamageCollisionMulti*>(robo.getDamageCollision());
    return body ? body->entry(static_cast<std::uint32_t>(group)).forcedState : -1;
  }
  // Null when the move collision is of another type. moveShape() dereferences the result
  // unchecked, so use it only with a robot made with its shapes.
  static CharaMoveCollisionMulti* moveBody(TestBossRobo& robo) {
    return dynamic_cast<CharaMoveCollisionMulti*>(robo.getMoveCollision());
  }
  // The move shape of index: on, and forced.
  static std::pair<bool, bool> moveShape(TestBossRobo& robo, std::uint32_t index) {
    const MoveShapeEntry& e = moveBody(robo)->entry(index);
    return {e.on != 0, e.forced != 0};
  }
  static bool played(const TestBossRobo& robo, const char* name, std::uint32_t slot) {
    // Both the name's hash and the slot must match, so the right effect under a wrong slot counts
    // as not played.
    for (const EffectRequest& e : robo.effects) {
      if (e.effect == ovn::crc32String(name) && e.key == slot) return true;
    }
    return false;
  }
};

// Move shapes of the fixture: the tagged ones, then each arm's forearm,
// hand and broken forearm.
constexpr std::uint32_t kTagShape[4] = {0, 1, 2, 3};
// Indexed by the arm constant, each value being the first of three shapes in a row: 4, 5 and 6 for
// one arm, 7, 8 and 9 for the other. The tests reach the opposite arm with 1 - arm, which needs
// the two constants to be 0 and 1.
constexpr std::uint32_t kArmShapes[2] = {4, 7};

TEST_F(BossRoboActorTest, TheFactoryMakesTheRobotWithItsControllerAndStates) {
  // The factory returns the enemy base, so the cast proves that the kind number led to the robot's
  // own class and not merely to some enemy.
  Actor_EnemyBase* made = enemies_->createEnemyOfKind(Robo::kKind, Robo::kSecondForm);
  auto* robo = dynamic_cast<Robo*>(made);
  ASSERT_NE(robo, nullptr);
  EXPECT_EQ(robo->getLevel(), Robo::kSecondForm);
  EXPECT_FALSE(robo->isFirstForm());
  EXPECT_TRUE(robo->isBigEnemy());
  EXPECT_NE(robo->bossControl(), nullptr);

  TestBossRobo* ready = makeRobo(Robo::kFirstForm);
  EXPECT_NE(ready->getFlags2() & 0x40000000u, 0u);
  EXPECT_NE(ready->bossControl(), nullptr);
  // Only the presence of each state is checked; the id is streamed so that a failure tells which
  // one is absent.
  for (const std::uint32_t id : {1u, 2u, 3u, 22u, 23u, 25u, 26u, 27u, 49u, 36u, 14u, 64u, 65u, 66u, 67u, 68u, 6u, 4u}) {
    EXPECT_NE(ready->findState(id), nullptr) << id;
  }
  EXPECT_EQ(ready->armLook(Robo::kLeftArm), 0);
  EXPECT_EQ(ready->armLook(Robo::kRightArm), 0);
}

// The spawn gives a part its hit points, damage rate and collision according to the form. The
// rates 0.1 to 0.5 of the first form all differ, so a value that lands on the wrong part fails.
TEST_F(BossRoboActorTest, TheSpawnPreparesThePartsOfEachForm) {
  TestBossRobo* first = makeRobo(Robo::kFirstForm);
  const struct {
    std::int32_t part;
    bool ownHp;
    float hp;
    float rate;
    bool collision;
  } firstParts[] = {
      {Robo::kPartArmour, false, 0.0f, 1.0f, false},
      {Robo::kPartHeadCore, false, 0.0f, 0.1f, false},
      {Robo::kPartRightArm, true, kArmHp, 0.2f, true},
      {Robo::kPartRightForearm, true, kForearmHp, 0.3f, true},
      {Robo::kPartLeftArm, true, kArmHp, 0.4f, true},
      {Robo::kPartLeftForearm, true, kForearmHp, 0.5f, true},
      {Robo::kPartBeltCore, false, 0.0f, 1.0f, false},
  };
  for (const auto& c : firstParts) {
    const BossRoboPart& part = first->part(c.part);
    EXPECT_EQ(part.hasOwnHp, c.ownHp) << c.part;
    EXPECT_FLOAT_EQ(part.hp, c.hp) << c.part;
    // The full value is compared with the same number as the current one, since a part starts
    // undamaged. Parts without hit points of their own keep 0 in both.
    EXPECT_FLOAT_EQ(part.maxHp, c.hp) << c.part;
    EXPECT_FLOAT_EQ(part.damageRate, c.rate) << c.part;
    EXPECT_EQ(part.collisionOn, c.collision) << c.part;
  }
  // Groups 1 to 4 (the arms) on, the belt core's 5 off, the head core's
  // (the armour's group in this form) untouched.
  for (std::int32_t group = 1; group <= 4; ++group) EXPECT_EQ(damageGroupState(*first, group), 1) << group;
  EXPECT_EQ(damageGroupState(*first, 5), 2);
  EXPECT_EQ(damageGroupState(*first, 0), 0);
  // An intact arm has its forearm and hand shapes on without force, while its broken forearm is
  // forced off.
  for (const std::uint32_t arm : kArmShapes) {
    EXPECT_EQ(moveShape(*first, arm), std::make_pair(true, false));
    EXPECT_EQ(moveShape(*first, arm + 1), std::make_pair(true, false));
    EXPECT_EQ(moveShape(*first, arm + 2), std::make_pair(false, true));
  }
  EXPECT_TRUE(first->effects.empty());
  EXPECT_EQ(first->hudGauge(), 0);
  EXPECT_EQ(first->getHudState(), 1);

  // The unit gets its name before the robot is made, so the name is already in place during the
  // spawn. This name belongs to the second-gauge stages, and the one ending in 001 does not.
  unit_.setName("118_BB1_002");
  TestBossRobo* second = makeRobo(Robo::kSecondForm);
  const BossRoboPart& armour = second->part(Robo::kPartArmour);
  EXPECT_TRUE(armour.hasOwnHp);
  EXPECT_FLOAT_EQ(armour.hp, kArmourHp);
  EXPECT_FLOAT_EQ(armour.maxHp, kArmourHp);
  EXPECT_FLOAT_EQ(armour.damageRate, 0.6f);
  EXPECT_TRUE(armour.collisionOn);
  // The head core starts closed behind the open armour. Its group in this form is 6, forced off
  // (2), while the armour's group 0 is forced on (1).
  EXPECT_FALSE(second->part(Robo::kPartHeadCore).collisionOn);
  EXPECT_FALSE(second->part(Robo::kPartRightArm).hasOwnHp);
  EXPECT_EQ(damageGroupState(*second, 0), 1);
  EXPECT_EQ(damageGroupState(*second, 6), 2);
  EXPECT_EQ(damageGroupState(*second, 2), 0);  // no arm groups in this form
  EXPECT_TRUE(played(*second, "xb_ch701_act_000_00", Robo::kSlotFormAura));
  EXPECT_TRUE(played(*second, "xb_ch701_act_000_01", Robo::kSlotFormAura2));
  EXPECT_EQ(second->hudGauge(), 1);
  EXPECT_TRUE(Robo::isSecondGaugeStage(ovn::crc32String("118_BB1_002")));
  EXPECT_FALSE(Robo::isSecondGaugeStage(ovn::crc32String("118_BB1_001")));
}

TEST_F(BossRoboActorTest, WithoutTheShapesTheSwitchesChangeOnlyThePartFlags) {
  // The second argument leaves the robot without its multi-shape bodies. Each switch must still
  // set the part's flag, because lock-on, aim and gauges go by that flag and not by the shapes.
  TestBossRobo* robo = makeRobo(Robo::kFirstForm, false);
  ASSERT_EQ(dynamic_cast<CharaDamageCollisionMulti*>(robo->getDamageCollision()), nullptr);
  EXPECT_TRUE(robo->part(Robo::kPartLeftArm).collisionOn);
  robo->setPartCollision(Robo::kPartBeltCore, true);
  EXPECT_TRUE(robo->part(Robo::kPartBeltCore).collisionOn);
  robo->setArmCollision(Robo::kLeftArm, false);
  robo->setPartCollision(Robo::kPartCount, true);  // out of range: nothing
  // The second argument of partGroup() tells whether it is the first form. The belt core has group
  // 5 there and none (-1) in the second form, where the head core has group 6.
  EXPECT_EQ(Robo::partGroup(Robo::kPartBeltCore, true), 5);
  EXPECT_EQ(Robo::partGroup(Robo::kPartBeltCore, false), -1);
  EXPECT_EQ(Robo::partGroup(Robo::kPartHeadCore, false), 6);
}

// Look 0 shows the whole arm with its hanging forearm, 1 only the hanging forearm, and 2 and 3
// neither. Look 0 comes last in the table so that the first arm is whole again when the second
// one's turn checks that the other arm kept its meshes.
TEST_F(BossRoboActorTest, ArmLooksSwitchTheArmMeshesAndArmCollisionsTheArmShapes) {
  TestBossRobo* robo = makeRobo(Robo::kFirstForm);
  const struct {
    std::int32_t look;
    bool whole;
    bool hanging;
  } looks[] = {{1, false, true}, {2, false, false}, {3, false, false}, {0, true, true}};
  for (const std::int32_t arm : {Robo::kLeftArm, Robo::kRightArm}) {
    const std::string side = arm == Robo::kLeftArm ? "SET_L_" : "SET_R_";
    const std::string other = arm == Robo::kLeftArm ? "SET_R_" : "SET_L_";
    for (const auto& c : looks) {
      robo->setArmLook(arm, c.look);
      EXPECT_EQ(robo->armLook(arm), c.look);
      for (const char* name : {"arm_up", "arm", "hand"}) {
        EXPECT_EQ(robo->switchOn((side + name).c_str()), c.whole) << side << name << " look " << c.look;
      }
      EXPECT_EQ(robo->switchOn((side + "forearm_down").c_str()), c.hanging) << side << c.look;
      EXPECT_TRUE(robo->switchOn((other + "arm").c_str()));  // the other arm keeps its look
      EXPECT_TRUE(robo->switchOn((side + "forearm_break").c_str()));  // never switched here
    }
  }

  for (const std::int32_t arm : {Robo::kLeftArm, Robo::kRightArm}) {
    // Switching an arm off swaps its shapes. For the arm that starts at 4, shapes 4 and 5 go off
    // and the broken forearm 6 is forced on; switching it on again reverses this, and shapes 7 to
    // 9 don't change.
    const std::uint32_t shapes = kArmShapes[arm];
    const std::uint32_t otherShapes = kArmShapes[1 - arm];
    robo->setArmCollision(arm, false);
    EXPECT_EQ(moveShape(*robo, shapes), std::make_pair(false, false));
    EXPECT_EQ(moveShape(*robo, shapes + 1), std::make_pair(false, false));
    EXPECT_EQ(moveShape(*robo, shapes + 2), std::make_pair(true, true));
    EXPECT_EQ(moveShape(*robo, otherShapes), std::make_pair(true, false));
    robo->setArmCollision(arm, true);
    EXPECT_EQ(moveShape(*robo, shapes), std::make_pair(true, false));
    EXPECT_EQ(moveShape(*robo, shapes + 2), std::make_pair(false, true));
  }
}

TEST_F(BossRoboActorTest, MotionEventsSwitchTheMoveCollisionGroupsByTheirArgument) {
  TestBossRobo* robo = makeRobo(Robo::kSecondForm);
  // Stands in for the motion that is playing. Its valueInt is the argument the robot reads when an
  // event arrives, so it has to be set before each onActorEvent() call.
  auto* runtime = new FakeMotionRuntime();
  robo->setMotionCommand(runtime);
  // Event 713 drives group 2, 714 group 3 and 715 group 1. The rows of each event end with
  // argument 1, which leaves all three groups on for the check of the other events.
  const struct {
    std::int32_t event;
    std::int32_t argument;
    std::int32_t group;
    bool on;
  } cases[] = {
      {713, 0, 2, false}, {713, 1, 2, true}, {714, 0, 3, false}, {714, 1, 3, true},
      {715, 0, 1, false}, {715, 2, 1, false},  // only 1 switches on
      {715, 1, 1, true},
  };
  for (const auto& c : cases) {
    runtime->valueInt = c.argument;
    EXPECT_TRUE(robo->onActorEvent(c.event));
    EXPECT_EQ(moveShape(*robo, kTagShape[c.group]).first, c.on) << c.event << " " << c.argument;
  }
  // Other events change no group and are handled all the same.
  runtime->valueInt = 0;
  // The argument is 0 here, which would switch a group off, so an event wrongly taken for one of
  // the three would show. 712 and 716 lie just outside their range.
  for (const std::int32_t event : {700, 712, 716, -1}) {
    EXPECT_TRUE(robo->onActorEvent(event));
    for (const std::uint32_t tag : {1u, 2u, 3u}) EXPECT_TRUE(moveShape(*robo, kTagShape[tag]).first) << event;
  }
  EXPECT_TRUE(moveShape(*robo, kArmShapes[0]).first);
}

// The active rate scales one damage and then returns to 1. The robot starts with 1000 hit points,
// so the first hit leaves 1000 - 100 x 0.25 = 975, while lastRawDamage() keeps the 100 from before
// the rate.
TEST_F(BossRoboActorTest, DamageReachesTheHitPointsAtThePartsRateOnce) {
  TestBossRobo* robo = makeRobo(Robo::kFirstForm);
  // A hit's damage reaches the status through the rate.
  robo->setActiveRate(0.25f);
  HitInfo hit;
  std::uint16_t result = 0;
  EXPECT_EQ(robo->applyDamage(hit, result, 100.0f), 0);
  EXPECT_FLOAT_EQ(robo->lastRawDamage(), 100.0f);
  EXPECT_FLOAT_EQ(robo->getStatus()->getHp(), 975.0f);
  EXPECT_FLOAT_EQ(robo->activeRate(), 1.0f);  // spent by that damage

  // The hit points run on from row to row: 975 - 30 x 0.5 = 960, then 960 - 40 = 920. A rate of 0
  // lets nothing through but is spent all the same.
  const struct {
    float rate;
    float damage;
    float hpAfter;
  } cases[] = {{0.0f, 100.0f, 975.0f}, {0.5f, 30.0f, 960.0f}, {1.0f, 40.0f, 920.0f}};
  for (const auto& c : cases) {
    robo->setActiveRate(c.rate);
    robo->applyHpDamage(c.damage, 0);
    EXPECT_FLOAT_EQ(robo->lastRawDamage(), c.damage) << c.rate;
    EXPECT_FLOAT_EQ(robo->getStatus()->getHp(), c.hpAfter) << c.rate;
    EXPECT_FLOAT_EQ(robo->activeRate(), 1.0f);
  }
  // A damage no part hit set a rate for is whole.
  robo->applyHpDamage(20.0f, 0);
  EXPECT_FLOAT_EQ(robo->getStatus()->getHp(), 900.0f);
  EXPECT_FLOAT_EQ(robo->healthRatio(), 0.9f);
}

TEST_F(BossRoboActorTest, PartEffectsPlayUnderTheirSlotsAndLeavingStopsThem) {
  TestBossRobo* robo = makeRobo(Robo::kFirstForm);
  // Indices 0 to 3 share one effect and one slot and differ in the joint, with the hands' effects
  // 1.2 lower. The rows without a node are attached to the model as a whole.
  const struct {
    std::int32_t index;
    const char* name;
    std::uint32_t slot;
    const char* node;
    float drop;
  } cases[] = {
      {0, "xb_ch701_act_010_00", 672, "HeadCore", 0.0f},  {1, "xb_ch701_act_010_00", 672, "BeltCore", 0.0f},
      {2, "xb_ch701_act_010_00", 672, "LeftHand", -1.2f}, {3, "xb_ch701_act_010_00", 672, "RightHand", -1.2f},
      {4, "xb_ch701_act_020_01", 673, nullptr, 0.0f},     {7, "xb_ch701_act_060_00", 674, nullptr, 0.0f},
      {9, "xb_ch701_act_040_01", 675, nullptr, 0.0f},     {12, "xb_ch701_act_090_00", 678, nullptr, 0.0f},
  };
  for (const auto& c : cases) {
    robo->effects.clear();
    robo->playPartEffect(c.index);
    ASSERT_EQ(robo->effects.size(), 1u) << c.index;
    const EffectRequest& e = robo->effects[0];
    EXPECT_EQ(e.effect, ovn::crc32String(c.name)) << c.index;
    EXPECT_EQ(e.key, c.slot) << c.index;
    if (c.node) {
      EXPECT_EQ(e.attach, EffectRequest::kAttachJoint) << c.index;
      EXPECT_EQ(e.joint, ovn::crc32String(c.node)) << c.index;
      EXPECT_FLOAT_EQ(e.offset.y, c.drop) << c.index;
    } else {
      EXPECT_EQ(e.attach, EffectRequest::kAttachModel) << c.index;
    }
  }
  robo->effects.clear();
  // The valid indices end at 12, so -1 and 13 are the nearest ones outside and must play nothing.
  robo->playPartEffect(-1);
  robo->playPartEffect(13);
  EXPECT_TRUE(robo->effects.empty());

  // Cleared so that only the stops made by leaveUnit() count. The whole range 672 to 678 must
  // stop, including the slots 676 and 677 that no row above plays.
  robo->stopped.clear();
  robo->leaveUnit(true);
  for (std::int32_t slot = 672; slot <= 678; ++slot) EXPECT_TRUE(robo->stoppedSlot(slot)) << slot;
}

}  // namespace vask::test::boss_robo_actor_test
