// The flying and the mid-boss battle units: the flying unit's spawn, the
// scouts that never hold, where an ordered flight starts, how a flight
// arrives or gives up, the
// mid-boss unit's straight way into battle and its deaf ear to engagement,
// its hand-over of the target, its wipe-out and reset, the gate keepers'
// posts, and the way points both keep.
#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy_control.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_float.h"
#include "game/enemy/unit/enemy_unit_mid_boss.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_unit_float_mid_boss_test {

using ovn::math::Vector4;
using Unit = EnemyUnitBase;

// An enemy controller that counts the returns to its post.
class PostControl final : public ControllerBase, public EnemyControl {
public:
  // Passed to the ControllerBase constructor and again to changeController in Member, so the
  // controller is chosen by the same number it was added under.
  static constexpr std::int32_t kKind = 11;
  // The base constructor only receives the kind number, so the enemy bit of the kind mask has to
  // be added here.
  explicit PostControl(Actor_EnemyBase* owner) : ControllerBase(owner, kKind) { kindMask_ |= kMaskEnemy; }
  std::int32_t getMode() const override { return 0; }
  void requestMode(std::int32_t) override {}
  void requestGuardMode() override {}
  void requestEngageMode() override {}
  void requestAttackMode() override {}
  void requestHoldMode() override {}
  // The one order that leaves a trace. The gate keeper test reads the counter to tell whether the
  // unit really sent its members back.
  void resetToPost() override { ++postReturns; }
  void setMode(std::int32_t) override {}
  std::int32_t postReturns = 0;
};

// A set-up, active enemy of the enemies' team with a move speed and an
// enemy controller.
class Member final : public Actor_EnemyBase {
public:
  // The kind is stored before applyKindFlags, which takes no argument and so has nothing else to
  // go by. The controller is first added and then made current by its kind. Team 1 stands against
  // the team 0 that hero() uses, so a hero counts as an opponent of these members.
  Member(ovn::TaskBase* parent, std::int32_t kind, float speed) : Actor_EnemyBase(parent, "MEMBER") {
    charaId_ = kind;
    applyKindFlags();
    addFlags2(kSetupDone);
    addActorFlags(kActorActive);
    setArea(1, 1);
    setTeam(1);
    setMoveSpeed(speed);
    control = new ("PostControl") PostControl(this);
    addController(control);
    changeController(PostControl::kKind);
  }
  PostControl* control = nullptr;
};

// The helpers build on one another: unit() places a battle unit in area 1, member() fills it with
// an enemy of the unit's own kind, and hero() puts an opponent into that same area. Tests then
// drive the unit by hand through updateMode, so no time passes except the dt they hand in.
class EnemyUnitFloatMidBossTest : public EnemyManagerFixture {
protected:
  // A set-up unit of minion type minionType in sub area 0 of area 1.
  template <class Kind>
  Kind* unit(std::int32_t kind, std::int32_t variant = -1) {
    // The cast makes the manager's choice of class part of the check, since a unit of another
    // class gives null here.
    auto* made = dynamic_cast<Kind*>(manager->createBattleUnit(1, minionEquipmentKind(kind), 1));
    EXPECT_NE(made, nullptr);
    // Kind, variant, area and sub area mask are all in place before query() sets the unit up. Mask
    // 1 is the bit of sub area 0.
    made->setUnitKind(kind);
    made->setVariant(variant);
    made->setAreaId(1);
    made->setSubAreaMask(1);
    made->query();
    return made;
  }
  // The speed matters to the flight tests, because the unit takes its move speed from its members.
  // The leader is chosen after the join, when the new member is already in the list.
  Member* member(Unit& owner, float speed = 10.0f) {
    auto* made = new ("Member") Member(manager_->container(0), owner.getUnitKind(), speed);
    EXPECT_TRUE(owner.addMember(made));
    owner.chooseLeader();
    return made;
  }
  // Team 0 is hostile to the members' team 1. The area mask 0x1 and the trigger for area 1, sub
  // area 0 agree with the place unit() gives its units.
  ActorBase* hero() {
    RecordingActor* made = makeReady(ActorBase::kCategoryHero, "HERO");
    made->setTeam(0);
    made->setArea(1, 0x1);
    made->addActorFlags(ActorBase::kActorActive | ActorBase::kActorPresent);
    standInTrigger(root_, 1, 0);
    return made;
  }
  // Mode updates of dt until the unit leaves mode or seconds have passed;
  // the seconds run.
  static float runWhileIn(Unit& made, std::int32_t mode, float seconds, float dt = 0.1f) {
    float elapsed = 0.0f;
    while (made.getUnitMode() == mode && elapsed < seconds) {
      made.updateMode(dt);
      elapsed += dt;
    }
    return elapsed;
  }
};

TEST_F(EnemyUnitFloatMidBossTest, TheManagerMakesTheFlyingAndMidBossKindsByMinionType) {
  EXPECT_NE(unit<EnemyUnit_Float>(505), nullptr);
  for (const std::int32_t kind : {603, 604, 605, 701}) EXPECT_NE(unit<EnemyUnit_Mid_Boss>(kind), nullptr) << kind;
}

// The pass without an engagement has to run first: the timer added for area 1 stays in the
// manager, and both units live in that area.
TEST_F(EnemyUnitFloatMidBossTest, AFlyingUnitSpawnsThenHoldsAndItsMembersJoinARunningEngagement) {
  ActorBase* target = hero();
  for (const bool engaging : {false, true}) {
    SCOPED_TRACE(engaging);
    if (engaging) manager->addEngageTimer(1, 0);
    auto* made = unit<EnemyUnit_Float>(505);
    Member* only = member(*made);
    made->setTarget(target->getSelfHandle());
    // Giving the unit a target also gives it to the members. Clearing the member's copy means that
    // a target found after the update can only have come from joining the engagement.
    only->clearTarget();
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), Unit::MODE_HOLD);
    EXPECT_EQ((made->getStatusBits() & Unit::kStatusEngaged) != 0, engaging);
    ovn::WeakHandle got;
    EXPECT_EQ(only->getTarget(got), engaging);
  }
}

// Variants 300 and 301 are scouts and 302, the next number, is not, which pins the upper end of
// the range.
TEST_F(EnemyUnitFloatMidBossTest, AScoutUnitNeverStaysInHoldAndDoesNotFly) {
  struct Case {
    std::int32_t variant;
    bool scout;
  };
  for (const Case c : {Case{300, true}, Case{301, true}, Case{302, false}}) {
    SCOPED_TRACE(c.variant);
    auto* made = unit<EnemyUnit_Float>(505, c.variant);
    member(*made);
    EXPECT_EQ(made->hasOptionBit(25), c.scout);  // its members are not locked on
    // One update is enough to push a scout out of hold, while the ordinary flying unit stays
    // there.
    made->setMode(Unit::MODE_HOLD);
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), c.scout ? Unit::MODE_APPROACH : Unit::MODE_HOLD);
    // At speed 10 a frame of 0.1 covers 1 unit, so five frames give up to 5 units of travel. That
    // passes x 1 even with the climb to height 3, while a scout in approach makes no such flight.
    made->moveTo({20.0f, 0.0f, 0.0f, 1.0f}, 3.0f);
    for (int frame = 0; frame < 5; ++frame) made->updateMode(0.1f);
    EXPECT_EQ(made->getPosition().x > 1.0f, !c.scout);
  }
}

// No update runs in this test, so a change of mode can only come from moveTo itself.
TEST_F(EnemyUnitFloatMidBossTest, AnOrderedFlightStartsOnlyFromTheModesThatEngage) {
  struct Case {
    std::int32_t from;
    std::int32_t to;
  };
  const Case cases[] = {{Unit::MODE_SPAWN_WAIT, Unit::MODE_APPROACH},
                        {Unit::MODE_HOLD, Unit::MODE_APPROACH},
                        {Unit::MODE_WIPED_OUT, Unit::MODE_WIPED_OUT},
                        {Unit::MODE_REARM_WAIT, Unit::MODE_REARM_WAIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    auto* made = unit<EnemyUnit_Float>(505);
    made->setMode(c.from);
    made->moveTo({7.0f, 1.0f, 2.0f, 1.0f}, 4.0f);
    EXPECT_EQ(made->getUnitMode(), c.to);
    // Destination and height are stored in all four cases, even where the mode refuses to start
    // the flight.
    EXPECT_FLOAT_EQ(made->getDestination().x, 7.0f);
    EXPECT_FLOAT_EQ(made->getHoverHeight(), 4.0f);
  }
}

TEST_F(EnemyUnitFloatMidBossTest, AFlightHoversAtItsHeightAndHoldsOnArrival) {
  auto* made = unit<EnemyUnit_Float>(505);
  // Speed 5 over frames of 0.1 gives the step of 0.5 that the arrival limits below rely on.
  member(*made, 5.0f);
  EXPECT_FLOAT_EQ(made->getMoveSpeed(), 5.0f);  // from the member that joined
  made->setMode(Unit::MODE_HOLD);
  made->moveTo({10.0f, 0.0f, 0.0f, 1.0f}, 3.0f);
  // Without this stop, runWhileIn would return at once for a unit still in hold, and the hold
  // check after it would prove nothing.
  ASSERT_EQ(made->getUnitMode(), Unit::MODE_APPROACH);
  // 0.5 a frame, climbing to the height first: the flight ends in the frame
  // whose goal comes within one step of the end.
  runWhileIn(*made, Unit::MODE_APPROACH, 5.0f);
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_HOLD);
  // The two limits together say that the flight ends within the last stretch before the
  // destination and does not overshoot it.
  EXPECT_GT(made->getPosition().x, 9.0f);
  EXPECT_LE(made->getPosition().x, 10.0f);
  EXPECT_NEAR(made->getPosition().y, 3.0f, 1e-4f);  // no ground found: the height over 0
  // Stopping a unit that has already arrived must leave it in hold.
  made->stopMove();
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_HOLD);
}

TEST_F(EnemyUnitFloatMidBossTest, AFlightThatHardlyMovesForOneAndAHalfSecondsHolds) {
  // The fly step is 1 a frame; the point moves at the leader's speed: 0.05
  // a frame is below a tenth of the step, 1 is not. The unit has no target
  // either way.
  struct Case {
    float speedScale;
    bool stalls;
  };
  for (const Case c : {Case{0.05f, true}, Case{1.0f, false}}) {
    SCOPED_TRACE(c.speedScale);
    auto* made = unit<EnemyUnit_Float>(505);
    member(*made, 10.0f);
    // The scale slows the point but not the fly step it is measured against. With 0.05 the point
    // covers 10 * 0.05 * 0.1 = 0.05 a frame, under the limit of 0.1; with 1 it covers 1.
    made->setSpeedScale(c.speedScale);
    made->moveTo({100.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // Three seconds is twice the stall time, yet at 1 unit a frame it covers only about 30 of the
    // 100 units. The faster flight therefore can neither stall nor arrive within it.
    const float seconds = runWhileIn(*made, Unit::MODE_APPROACH, 3.0f);
    if (c.stalls) {
      EXPECT_EQ(made->getUnitMode(), Unit::MODE_HOLD);
      // The window above 1.5 leaves room for a couple of 0.1 frames, since the timer is only
      // looked at once per update.
      EXPECT_GE(seconds, 1.5f);
      EXPECT_LE(seconds, 1.75f);
      // The timer must be back at zero, or the next flight would begin with part of its stall time
      // used up.
      EXPECT_EQ(made->getStallTimer(), 0.0f);
    } else {
      EXPECT_EQ(made->getUnitMode(), Unit::MODE_APPROACH);
    }
  }
}

TEST_F(EnemyUnitFloatMidBossTest, AMidBossUnitGoesStraightIntoBattleAndIgnoresEngageAndHold) {
  hero();
  auto* made = unit<EnemyUnit_Mid_Boss>(603);
  member(*made);
  ASSERT_EQ(made->getUnitMode(), Unit::MODE_SPAWN_WAIT);
  made->updateMode(0.1f);
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_BATTLE);
  EXPECT_EQ(made->getSpawnBlockReason(), 0);
  // A refused event returns false, and the update that follows shows that it left nothing pending
  // either.
  EXPECT_FALSE(made->fireEvent(Unit::EVENT_ENGAGE));
  EXPECT_FALSE(made->fireEvent(Unit::EVENT_HOLD));
  made->updateMode(0.1f);
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_BATTLE);
  EXPECT_EQ(made->getPosition().x, 0.0f);
  // reset records the spawn wait through the change callback.
  made->reset();
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_SPAWN_WAIT);
  // The unit's own record and the mode machine are read separately, because a reset that changed
  // only one of them would leave the two in disagreement.
  EXPECT_EQ(made->getModeMachine().getCurrent(), Unit::MODE_SPAWN_WAIT);
}

TEST_F(EnemyUnitFloatMidBossTest, AMidBossUnitHandsItsTargetToItsMembersButTheBossKeepsItsOwn) {
  for (const std::int32_t kind : {603, 701}) {
    SCOPED_TRACE(kind);
    auto* made = unit<EnemyUnit_Mid_Boss>(kind);
    Member* only = member(*made);
    // Setting the mode directly skips the spawn wait, so the single update below is a battle
    // update.
    made->setMode(Unit::MODE_BATTLE);
    ActorBase* target = hero();
    ovn::WeakHandle handle = target->getSelfHandle();
    made->setTarget(handle);
    // The member loses the copy it got through setTarget, so only the hand-over in updateMode can
    // give it a target again. Kind 701 leaves it without one.
    only->clearTarget();
    made->updateMode(0.1f);
    ovn::WeakHandle got;
    EXPECT_EQ(only->getTarget(got), kind != 701);
  }
}

TEST_F(EnemyUnitFloatMidBossTest, AWipedOutMidBossUnitJoinedAgainHoldsUntilItRespawns) {
  auto* made = unit<EnemyUnit_Mid_Boss>(604);
  Member* first = member(*made);
  made->setMode(Unit::MODE_BATTLE);
  // The member is marked defeated but keeps its active flag, which is enough for a wipe-out and
  // not enough for a respawn.
  first->addActorFlags(ActorBase::kActorDefeated);
  made->updateMode(0.1f);
  ASSERT_EQ(made->getUnitMode(), Unit::MODE_WIPED_OUT);
  made->updateMode(0.1f);  // the defeated member is still active: no respawn yet
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_WIPED_OUT);
  // The join itself moves the unit from wiped out to hold, with no update in between.
  member(*made);
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_HOLD);
  made->updateMode(0.1f);
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_HOLD);
  // Updates leave the unit in hold, so it takes the respawn event to bring it back to the spawn
  // wait.
  EXPECT_TRUE(made->fireEvent(Unit::EVENT_RESPAWN));
  EXPECT_EQ(made->getUnitMode(), Unit::MODE_SPAWN_WAIT);

  // With every member gone the respawn count takes the unit home.
  auto* alone = unit<EnemyUnit_Mid_Boss>(604);
  alone->setRespawnsLeft(2);
  alone->setMode(Unit::MODE_BATTLE);
  // movePosition shifts the current point and leaves the home point at the origin, which is where
  // the respawn must bring the unit back to.
  alone->movePosition({5.0f, 0.0f, 0.0f, 1.0f});
  alone->updateMode(0.1f);
  // A unit without members counts as wiped out. With nobody left active, the next update respawns
  // it and lowers the count from 2 to 1.
  ASSERT_EQ(alone->getUnitMode(), Unit::MODE_WIPED_OUT);
  alone->updateMode(0.1f);
  EXPECT_EQ(alone->getUnitMode(), Unit::MODE_SPAWN_WAIT);
  EXPECT_EQ(alone->getRespawnsLeft(), 1);
  EXPECT_EQ(alone->getPosition().x, 0.0f);
}

TEST_F(EnemyUnitFloatMidBossTest, AGateKeeperUnitSendsItsMembersToTheirPostsWhenItsTargetIsReleased) {
  for (const std::int32_t kind : {603, 604}) {
    SCOPED_TRACE(kind);
    auto* made = unit<EnemyUnit_Mid_Boss>(kind);
    Member* only = member(*made);
    ovn::WeakHandle handle = hero()->getSelfHandle();
    made->onTargetReleased(handle);
    // The hero still exists, so the handle is dead only because onTargetReleased cleared the
    // caller's own handle.
    EXPECT_FALSE(handle.isAlive());
    // Of the two kinds only 603 sends its member back to its post, and it does so exactly once.
    EXPECT_EQ(only->control->postReturns, kind == 603 ? 1 : 0);
  }
}

TEST_F(EnemyUnitFloatMidBossTest, WayPointsAnswerTheNearestAndZeroOutsideTheList) {
  auto* made = unit<EnemyUnit_Mid_Boss>(603);
  // An empty list answers 0, the same as a real hit on the first point, so callers need
  // wayPointCount to tell them apart.
  EXPECT_EQ(made->nearestWayPoint({1.0f, 0.0f, 0.0f, 1.0f}), 0);  // none yet
  made->addWayPoint({0.0f, 0.0f, 5.0f, 1.0f});
  made->addWayPoint({0.0f, 4.0f, 0.0f, 1.0f});
  made->addWayPoint({4.0f, 0.0f, 0.0f, 1.0f});
  made->addWayPoint({0.0f, -4.0f, 0.0f, 1.0f});
  EXPECT_EQ(made->wayPointCount(), 4);
  // From the origin the distances are 5, 4, 4 and 4, and a tie goes to the lowest index.
  EXPECT_EQ(made->nearestWayPoint({0.0f, 0.0f, 0.0f, 1.0f}), 1);  // the first of two at 4
  // Point 2 is 1 away from here, while points 1 and 3 are 5 away and point 0 is farther still.
  EXPECT_EQ(made->nearestWayPoint({3.0f, 0.0f, 0.0f, 1.0f}), 2);
  EXPECT_FLOAT_EQ(made->wayPoint(2).x, 4.0f);
  // The values are one below the first index, the count itself, and one far beyond the list.
  for (const std::int32_t outside : {-1, 4, 1000}) {
    const Vector4 point = made->wayPoint(outside);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
  }
}

TEST_F(EnemyUnitFloatMidBossTest, ChoosingAWayPointGroupAddsTheGadgetsFoundInTheUnitsArea) {
  GadgetManager* gadgets = GadgetManager::createInstance(root_);
  ASSERT_NE(gadgets, nullptr);
  GadgetGroup* group = gadgets->addGroup("AREA");
  for (const std::int32_t number : {11, 12}) {
    char label[8];
    std::snprintf(label, sizeof label, "%d", number);
    auto* gadget = new ("Gadget") GadgetBase(group, label, ActorBase::kCategoryGadget, group->id(), 1);
    // The label and its checksum are written by hand so that the gadget can be found by its number
    // in text form.
    gadget->label_.assignCStr(label);
    gadget->labelId_ = ovn::crc32String(label);
    // The number doubles as the x coordinate, so a way point's position tells which gadget it came
    // from.
    gadget->setPosition({static_cast<float>(number), 0.0f, 0.0f, 1.0f});
  }
  for (const bool flying : {false, true}) {
    SCOPED_TRACE(flying);
    Unit* made = flying ? static_cast<Unit*>(unit<EnemyUnit_Float>(505)) : unit<EnemyUnit_Mid_Boss>(603);
    // The gadgets were created under the group's id, so the unit must carry that id as its area
    // for the search to reach them.
    made->setAreaId(static_cast<std::int32_t>(group->id()));
    // Points are added under the group number 1, but the group is chosen by its key 7.
    made->addWayPointGroup(1, 7);
    made->addWayPointToGroup(1, 12);
    made->addWayPointToGroup(1, 99);  // no such gadget
    made->addWayPointToGroup(1, 11);
    made->addWayPointToGroup(5, 11);  // no such group
    // An unknown key leaves both the chosen key and the way point list empty.
    made->chooseWayPointGroup(8);
    EXPECT_EQ(made->chosenGroupKey(), 0);
    EXPECT_EQ(made->wayPointCount(), 0);
    made->chooseWayPointGroup(7);
    EXPECT_EQ(made->chosenGroupKey(), 7);
    ASSERT_EQ(made->wayPointCount(), 2);
    // The points keep the order in which they were added, 12 before 11. The missing gadget 99 is
    // skipped and leaves no gap.
    EXPECT_FLOAT_EQ(made->wayPoint(0).x, 12.0f);
    EXPECT_FLOAT_EQ(made->wayPoint(1).x, 11.0f);
  }
}

}  // namespace vask::test::enemy_unit_float_mid_boss_test
