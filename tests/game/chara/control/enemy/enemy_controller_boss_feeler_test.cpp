// The boss feeler controller: modes below 8 ignored, surfacing on a free
// point scattered around the target (the player when it has none), the
// feeler cap and the independent feelers, the crowd scale of twelve
// reserved points, a taken point's retry, the attack and the burrow that
// releases the point, and the map marker of the first surfacing.
#include "game/chara/control/enemy/enemy_controller_boss_feeler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/database/gadget_db.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::EnemyWorld;
using FeelerMode = EnemyControllerBossFeeler::FeelerMode;


// Sets up a feeler of team 0 five units below the ground and 20 away from a hero at the origin.
// The hero is not yet its target, so tests can choose between an explicit target and the player.
// Since the hero stands at the origin, a feeler's position after surfacing is also its offset from
// the target.
class FeelerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The height source is global, so TearDown has to clear it again for the tests that follow.
    setAreaHeightSource(&test::flatGround);
    enemies_ = EnemyManager::create(&world_.root());
    ASSERT_NE(enemies_, nullptr);
    world_.unit.maxFeelers = 3;
    // Both ends of each range are equal, which takes the chance out of the drawn values: 2 seconds
    // underground, 3 surfaced, and a scatter of exactly 1 on each axis, with the sign left open.
    world_.unit.undergroundRange = {2.0f, 2.0f};
    world_.unit.surfacedRange = {3.0f, 3.0f};
    world_.unit.scatterXRange = {1.0f, 1.0f};
    world_.unit.scatterZRange = {1.0f, 1.0f};
    hero_ = world_.makeHero(1, {0.0f, 0.0f, 0.0f, 1.0f});
    feeler_ = world_.makeEnemy(0, {0.0f, -5.0f, 20.0f, 1.0f});
    EnemyWorld::giveMotions(feeler_);  // the threat and the relax play motions
    feeler_->setUnit(&world_.unit);
    controller_ = new (EnemyControllerBossFeeler::kTag) EnemyControllerBossFeeler(feeler_);
    feeler_->addController(controller_);
    feeler_->changeController(CON_AI_BOSS_FEELER);
  }
  void TearDown() override {
    // Runs while the world is still alive, because fixture members are destroyed after TearDown.
    EnemyManager::destroy();
    setAreaHeightSource(nullptr);
  }

  // Nothing in the fixture clears this flag again, which is why the case tables below list their
  // independent cases last.
  void setIndependent() { feeler_->addFlags3(Actor_EnemyBase::kIndependent); }
  // count points of other feelers, far from everything.
  void reserveOthers(std::int32_t count, bool exclusive = false) {
    for (std::int32_t i = 0; i < count; ++i) {
      // The owner ids start at 1000 and the points lie 10 apart, so the reservations raise the
      // count without getting in each other's way or taking a spot near the hero.
      enemies_->reservePoint(1000 + i, {100.0f + 10.0f * static_cast<float>(i), 0.0f, 100.0f, 1.0f}, exclusive);
    }
  }
  // Underground with its interval over: the next frame searches.
  void goUnder() {
    feeler_->setTarget(hero_->getSelfHandle());
    controller_->setMode(FeelerMode::kModeUnderground);
    // The timer has to be zeroed after the mode is set, since entering the underground mode loads
    // it with 2.0.
    controller_->setModeTimer(0.0f);
  }

  EnemyWorld world_;
  EnemyManager* enemies_ = nullptr;
  test::WorldHero* hero_ = nullptr;
  Actor_EnemyBase* feeler_ = nullptr;
  EnemyControllerBossFeeler* controller_ = nullptr;
};

TEST_F(FeelerTest, ModesBelowEightAreNeitherSetNorRequested) {
  controller_->setMode(4);
  EXPECT_EQ(controller_->getMode(), 0);
  controller_->requestMode(7);
  EXPECT_FALSE(controller_->isModeRequestPending());
  // 8 is the lowest mode accepted, so 7 and 8 check both sides of the limit.
  controller_->requestMode(8);
  EXPECT_TRUE(controller_->isModeRequestPending());
  controller_->setMode(FeelerMode::kModeUnderground);
  EXPECT_EQ(controller_->getModeTimer(), 2.0f);
  controller_->setMode(FeelerMode::kModeSurfaced);
  EXPECT_EQ(controller_->getModeTimer(), 3.0f);
  controller_->setMode(FeelerMode::kModeAttacking);
  // An attack has no time of its own: its mode ends with the attack state and not with the timer.
  EXPECT_EQ(controller_->getModeTimer(), 0.0f);
}

TEST_F(FeelerTest, AFeelerWithoutATargetSurfacesNearThePlayerOnAFreePoint) {
  // The player is registered with the game task and the feeler is given no target, so the hero can
  // be found by way of the player alone.
  GameTask::createInstance(&world_.root())->setPlayer(hero_);
  controller_->setMode(FeelerMode::kModeUnderground);
  controller_->setModeTimer(0.0f);
  controller_->onUpdate(0.1f);
  ovn::WeakHandle target;
  ASSERT_TRUE(feeler_->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), hero_);
  ASSERT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
  const Vector4 at = feeler_->getPosition();
  // The drawn offset is 1 on each axis but may point either way, hence the absolute values.
  EXPECT_FLOAT_EQ(std::fabs(at.x), 1.0f);
  EXPECT_FLOAT_EQ(std::fabs(at.z), 1.0f);
  // The height comes from the flat ground and not from the feeler's own start at -5.
  EXPECT_FLOAT_EQ(at.y, 0.0f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_THREAT);
  EXPECT_TRUE(feeler_->isCollisionEnabled());
  EXPECT_TRUE(controller_->hasEmergedOnce());
  EXPECT_EQ(enemies_->getReservedPointCount(), 1);
  // The reservation covers the very spot the feeler came up on, which keeps other feelers off it.
  EXPECT_FALSE(enemies_->isPointFree(at, false));
  // Facing the target.
  EXPECT_NEAR(feeler_->getRotation().y, std::atan2(-at.x, -at.z), 1e-5f);
  // The emergence ends in a wait, then the surfaced time runs.
  controller_->onUpdate(0.1f);
  EXPECT_FALSE(feeler_->hasControlFlag(Actor_EnemyBase::kControlFaceTarget));
  // The threat state has to be finished by hand. Until then the feeler does not turn with its
  // target.
  EnemyWorld::finishState(feeler_);
  controller_->onUpdate(0.1f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  controller_->onUpdate(0.1f);
  EXPECT_TRUE(feeler_->hasControlFlag(Actor_EnemyBase::kControlFaceTarget));
  // Just one step of 0.1 has been taken from the 3.0 seconds. The updates during the emergence and
  // the one that began the wait did not count.
  EXPECT_FLOAT_EQ(controller_->getModeTimer(), 2.9f);
}

TEST_F(FeelerTest, AtTheFeelerCapOnlyAnIndependentFeelerSurfaces) {
  // The ordinary feeler comes first because the independent flag stays set once given.
  for (const bool independent : {false, true}) {
    SCOPED_TRACE(independent);
    if (independent) setIndependent();
    // Three points of others equal the unit's limit of 3, so the cap is reached before this feeler
    // takes a point.
    reserveOthers(3);
    goUnder();
    controller_->onUpdate(0.1f);
    if (independent) {
      EXPECT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
    } else {
      EXPECT_EQ(controller_->getMode(), FeelerMode::kModeUnderground);
      // At the cap the feeler waits the whole 2.0 seconds, unlike after finding a taken point,
      // where a fifth of that is enough.
      EXPECT_EQ(controller_->getModeTimer(), 2.0f);  // a full interval
      EXPECT_FALSE(feeler_->isCollisionEnabled());
    }
    for (std::int32_t i = 0; i < 4; ++i) enemies_->releasePoints(1000 + i);
  }
}

TEST_F(FeelerTest, TwelveReservedPointsDoubleTheScatterEnds) {
  // The limit is raised well above twelve so that the crowd changes the scatter without the cap
  // keeping the feeler down.
  world_.unit.maxFeelers = 20;
  struct Case {
    std::int32_t reserved;
    bool independent;
    float maxOffset;
  };
  // With 3 points the offset stays at 1. With 12 it may be anywhere from 1 to 2, and for an
  // independent feeler the same 12 points change nothing.
  for (const Case c : {Case{3, false, 1.0f}, Case{12, false, 2.0f}, Case{12, true, 1.0f}}) {
    SCOPED_TRACE(c.reserved);
    if (c.independent) setIndependent();
    reserveOthers(c.reserved);
    float largest = 0.0f;
    // Twenty emergences with two offsets each give 40 draws, so a largest offset above 1.5 shows
    // that the range has really widened and not merely that its limit holds.
    for (int emergence = 0; emergence < 20; ++emergence) {
      goUnder();
      controller_->onUpdate(0.1f);
      ASSERT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
      const Vector4 at = feeler_->getPosition();
      for (const float offset : {std::fabs(at.x), std::fabs(at.z)}) {
        EXPECT_GE(offset, 1.0f);
        EXPECT_LE(offset, c.maxOffset);
        largest = std::max(largest, offset);
      }
    }
    if (c.maxOffset > 1.0f) {
      EXPECT_GT(largest, 1.5f);
    }
    // Without the release the reservations would add up, and the case of 12 would run with 15.
    for (std::int32_t i = 0; i < c.reserved; ++i) enemies_->releasePoints(1000 + i);
  }
}

TEST_F(FeelerTest, TheBurrowDistanceScalesWithTheCrowdAndIs15ForAnIndependentFeeler) {
  struct Case {
    std::int32_t reserved;
    bool independent;
    float distanceSq;
    bool burrows;
  };
  // The pairs bracket the limits in squared units: about 49 for few feelers (7 units), about 98
  // for twelve (9.9 units) and about 225 for an independent one (15 units). The crowd therefore
  // doubles the squared distance and not the distance itself. The independent limit is the same
  // with 12 reserved points as with none.
  for (const Case c : {Case{3, false, 48.0f, false}, Case{3, false, 50.0f, true}, Case{12, false, 97.0f, false},
                       Case{12, false, 99.0f, true}, Case{12, true, 224.0f, false}, Case{0, true, 226.0f, true}}) {
    SCOPED_TRACE(testing::Message() << c.reserved << " " << c.independent << " " << c.distanceSq);
    if (c.independent) setIndependent();
    reserveOthers(c.reserved);
    feeler_->setTarget(hero_->getSelfHandle());
    // The hero is at the origin, so the square root of the table value along z gives exactly the
    // squared distance wanted.
    feeler_->setPosition({0.0f, 0.0f, std::sqrt(c.distanceSq), 1.0f});
    controller_->setMode(FeelerMode::kModeSurfaced);
    controller_->setModeTimer(0.0f);
    controller_->onUpdate(0.1f);
    // A target within the limit is attacked once the surfaced time is over, so a feeler that does
    // not burrow leaves the surfaced mode too.
    EXPECT_EQ(controller_->getMode(), c.burrows ? FeelerMode::kModeUnderground : FeelerMode::kModeAttacking);
    EXPECT_EQ(feeler_->getCurrentStateId() == STATE_ENEMY_BASE_WITHDRAW, c.burrows);
    for (std::int32_t i = 0; i < c.reserved; ++i) enemies_->releasePoints(1000 + i);
    // Ends the withdraw of a burrowing case, so the next case does not start in the middle of it.
    feeler_->returnToIdle();
  }
}

TEST_F(FeelerTest, ATakenPointIsRetriedAfterAFifthOfAnIntervalOrNextFrameWhenIndependent) {
  world_.unit.scatterXRange = {0.0f, 0.0f};
  world_.unit.scatterZRange = {0.0f, 0.0f};  // always the target's own point
  struct Case {
    bool independent;
    bool exclusivePoint;
    bool surfaces;
    float timer;
  };
  // The timers tell the outcomes apart: 0.4 is a fifth of the 2.0 second interval, 0.0 searches
  // again on the next frame, and 3.0 is the surfaced time of a feeler that came up. An independent
  // feeler is kept down by an exclusive point but shares an ordinary one.
  for (const Case c : {Case{false, false, false, 0.4f}, Case{true, true, false, 0.0f}, Case{true, false, true, 3.0f}}) {
    SCOPED_TRACE(testing::Message() << c.independent << " " << c.exclusivePoint);
    if (c.independent) setIndependent();
    // The other point lies half a unit from the target, close enough to count as the same place.
    enemies_->reservePoint(999, {0.5f, 0.0f, 0.0f, 1.0f}, c.exclusivePoint);
    goUnder();
    controller_->onUpdate(0.1f);
    EXPECT_EQ(controller_->getMode(), c.surfaces ? FeelerMode::kModeSurfaced : FeelerMode::kModeUnderground);
    EXPECT_FLOAT_EQ(controller_->getModeTimer(), c.timer);
    enemies_->releasePoints(999);
  }
}

TEST_F(FeelerTest, AnAttackRunsFromAWaitAndEndsSurfaced) {
  feeler_->setTarget(hero_->getSelfHandle());
  feeler_->setPosition({0.0f, 0.0f, 2.0f, 1.0f});
  controller_->setMode(FeelerMode::kModeAttacking);
  controller_->onUpdate(0.1f);  // no command
  EXPECT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
  // The command covers distances from 0 to 10, and the hero is 2 away, so it can be chosen. The
  // first attempt failed for want of it.
  EnemyWorld::giveBandCommand(feeler_, 5, 0.0f, 10.0f);
  controller_->setMode(FeelerMode::kModeAttacking);
  controller_->onUpdate(0.1f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_ATTACK);
  EXPECT_EQ(controller_->getMode(), FeelerMode::kModeAttacking);
  controller_->onUpdate(0.1f);
  EXPECT_FALSE(feeler_->hasControlFlag(Actor_EnemyBase::kControlFaceTarget));
  EnemyWorld::finishState(feeler_);
  // One update both puts the feeler back into a wait and returns it to the surfaced mode, where
  // its timer governs again.
  controller_->onUpdate(0.1f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  EXPECT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
}

TEST_F(FeelerTest, BurrowingReleasesThePointAndHidesOnceWithdrawn) {
  goUnder();
  controller_->onUpdate(0.1f);
  ASSERT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
  ASSERT_EQ(enemies_->getReservedPointCount(), 1);
  // The feeler came up within 1 of the origin on each axis, so moving the hero to z = 30 puts at
  // least 29 units between them, far past the burrow limit of about 7.
  hero_->setPosition({0.0f, 0.0f, 30.0f, 1.0f});
  // The emergence has to be ended first, because the surfaced timer does not run until the feeler
  // is waiting.
  feeler_->returnToIdle();
  controller_->setModeTimer(0.0f);
  controller_->onUpdate(0.1f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_WITHDRAW);
  EXPECT_EQ(controller_->getMode(), FeelerMode::kModeUnderground);
  // The point is given back as the withdraw begins, so another feeler can take it while this one
  // is still going down.
  EXPECT_EQ(enemies_->getReservedPointCount(), 0);
  // A further update must not cut the withdraw short, even though the mode is already underground.
  controller_->onUpdate(0.1f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_WITHDRAW);
  EnemyWorld::finishState(feeler_);
  controller_->onUpdate(0.1f);
  EXPECT_EQ(feeler_->getCurrentStateId(), STATE_ENEMY_BASE_RELAX);
  // A defeated target sends a surfaced feeler under once its state ends.
  controller_->setMode(FeelerMode::kModeSurfaced);
  // The surfaced time was just reloaded and is not zeroed here, so the defeat and not the timer
  // sends the feeler down.
  hero_->addActorFlags(ActorBase::kActorDefeated);
  EnemyWorld::finishState(feeler_);
  controller_->onUpdate(0.1f);
  EXPECT_EQ(controller_->getMode(), FeelerMode::kModeUnderground);
}

TEST_F(FeelerTest, TheMapMarkerPlacesTheFirstSurfacingOnly) {
  GadgetManager* gadgets = GadgetManager::createInstance(&world_.root());
  ASSERT_NE(gadgets, nullptr);
  GadgetGroup* group = gadgets->addGroup("FEELERS");
  GadgetData marker;
  marker.type = GadgetGroup::kTypeParmanent;
  marker.kind = GadgetGroup::kKindMarker;
  // The copy differs from the marker in its type alone, so it isolates the type check.
  GadgetData gimmick = marker;
  gimmick.type = GadgetGroup::kTypeGimmick;
  auto addGadget = [group](const GadgetData* record, const char* label, const Vector4& at) {
    auto* gadget = new ("Gadget") GadgetBase(group, label, ActorBase::kCategoryGadget, group->id(), 1);
    // The gadget keeps a pointer to the record and not a copy, so both records have to live as
    // long as a search may read them.
    gadget->gadgetData_ = record;
    gadget->label_.assignCStr(label);
    // The label is stored both as text and as its CRC, and the two have to be set together to
    // agree.
    gadget->labelId_ = ovn::crc32String(label);
    gadget->setPosition(at);
  };
  // This one has the right label and is added first, so a search by label alone would stop at it
  // and surface at x = 8.
  addGadget(&gimmick, "7", {8.0f, 3.0f, 8.0f, 1.0f});  // not a permanent gadget
  addGadget(&marker, "6", {6.0f, 3.0f, 6.0f, 1.0f});
  addGadget(&marker, "7", {5.0f, 3.0f, 5.0f, 1.0f});
  // The feeler has to belong to the same group as the gadgets for its marker to be found.
  feeler_->group_ = group->id();
  // The parameter is a number while labels are text: 7.0 leads to the gadget labelled "7".
  world_.unit.addNamedParam(EnemyControllerBossFeeler::kMarkerParam, 7.0f);

  goUnder();
  controller_->onUpdate(0.1f);
  ASSERT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
  // The feeler stands exactly on the marker, with no scatter added.
  EXPECT_FLOAT_EQ(feeler_->getPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(feeler_->getPosition().y, 0.0f);  // on the ground under it
  EXPECT_FLOAT_EQ(feeler_->getPosition().z, 5.0f);
  goUnder();
  controller_->onUpdate(0.1f);
  ASSERT_EQ(controller_->getMode(), FeelerMode::kModeSurfaced);
  // The marker is still there, but the second surfacing goes back to the scatter of 1 around the
  // target.
  EXPECT_FLOAT_EQ(std::fabs(feeler_->getPosition().x), 1.0f);

  // A number no marker has: the scattered search, silently (on the first
  // feeler's spot, were it not released).
  enemies_->releasePoints(static_cast<std::int32_t>(feeler_->getSerial()));
  // A unit of its own keeps the marker number 9 apart from the 7 in the shared unit. The ranges
  // are copied so that the scatter is again exactly 1.
  EnemyUnitBase unmarked{0};
  unmarked.maxFeelers = 3;
  unmarked.undergroundRange = world_.unit.undergroundRange;
  unmarked.scatterXRange = world_.unit.scatterXRange;
  unmarked.scatterZRange = world_.unit.scatterZRange;
  unmarked.addNamedParam(EnemyControllerBossFeeler::kMarkerParam, 9.0f);
  Actor_EnemyBase* second = world_.makeEnemy(0, {0.0f, -5.0f, 20.0f, 1.0f});
  second->setUnit(&unmarked);
  second->group_ = group->id();
  second->setTarget(hero_->getSelfHandle());
  auto* fallback = new (EnemyControllerBossFeeler::kTag) EnemyControllerBossFeeler(second);
  second->addController(fallback);
  fallback->setMode(FeelerMode::kModeUnderground);
  fallback->setModeTimer(0.0f);
  fallback->onUpdate(0.1f);
  ASSERT_EQ(fallback->getMode(), FeelerMode::kModeSurfaced);
  EXPECT_FLOAT_EQ(std::fabs(second->getPosition().x), 1.0f);
  // The unit is a local variable and ends with this test, while the enemy belongs to the world and
  // outlives it, so the link is cut first.
  second->setUnit(nullptr);
}

}  // namespace
}  // namespace vask
