// The support controller over support records of the hero table writer and
// a small stage of boxes: the placements (the corner spots, the mended
// fall-back to the summoner's spot, the forward offsets and the blocked
// way), the refused action kinds, the guard held for its step time, the
// body brought in under gravity, and an attack whose first input gives no
// command.
#include "game/chara/control/role/controller_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::DbRecord;
using ovn::test::heroRecord;
using ovn::test::heroTable;
using ovn::test::supportRow;

// Support records: placement at 48, action kind at 50.
DbRecord supportOf(std::int32_t id, std::int16_t placement, std::int16_t kind) {
  return supportRow(id, "ch001", 1, "supportUp1Adjust").i16(48, placement).i16(50, kind);
}

class ControllerSupportTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    jux::CollisionManager::create();
    // Attack row 5 starts with input kind 4 ("HA").
    DbRecord heavy = DbRecord(376).i32(0, 5).text(8, "ch001").i8(25, 1).i8(26, 99);
    heavy.text(32, "HA").text(296, "h0");
    std::vector<DbRecord> common(10, DbRecord(4));
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001")}), ovn::test::heroComboTable({heavy}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    addRecordFile(HeroDB::kSupportPath,
                  {heroTable("Support", {supportOf(700, 1, 3), supportOf(701, 2, 3), supportOf(702, 0, 8),
                                         supportOf(703, 0, 2).i32(40, 5).i32(44, 1), supportOf(704, 0, 0)}),
                   heroTable("supportSideAdjust", {heroRecord("supportSideAdjust").i16(0, 0).i16(2, 99).f32(4, 1.5f)})});
    ASSERT_TRUE(loadHeroData());
    ActorManager::createInstance(&root_);
    summoner_ = new ("Hero") Hero(&root_, "SUMMONER", 0, 0, 1, SpawnDescription{});
    summoner_->setActive(true);
    helper_ = new ("Hero") Hero(&root_, "HELPER", 0, 0, 1, SpawnDescription{});
    support_ = new ("Controller_Support") Controller_Support(helper_);
  }
  void TearDown() override {
    delete support_;
    root_.destroyChildren();
    for (auto& block : blocks_) {
      jux::CollisionManager::instance_->removeObject(block.first);
      delete block.first;
      delete block.second;
    }
    jux::CollisionManager::destroy();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  // A box whose top face is centred at top.
  void box(const Vector4& top, float width, float height, float depth) {
    auto* shape = new ("TestStage") jux::CollisionShapeBox(width, height, depth);
    auto* object = new ("TestStage") jux::CollisionObjectStatic(shape, jux::CollisionFilter{1, 0xffff, 0}, nullptr);
    object->setPosition(Vector4{top.x, top.y - height * 0.5f, top.z, 0.0f});
    jux::CollisionManager::instance_->addObject(object);
    blocks_.push_back({object, shape});
    jux::CollisionManager::instance_->step(1.0f / 30.0f);
  }
  bool start(std::int32_t id) { return support_->startSupport(summoner_->getNameHash(), id, Vector4{}); }
  bool guardHeld() const { return support_->getCommandInput().hasButton(kButtonGuard); }

  Hero* summoner_ = nullptr;
  Hero* helper_ = nullptr;
  Controller_Support* support_ = nullptr;
  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> blocks_;
};

TEST_F(ControllerSupportTest, TheCornerPlacementFallsBackToTheSummonersSpotWithoutGround) {
  summoner_->setPosition(Vector4{10.0f, 0.0f, 10.0f, 0.0f});
  ASSERT_TRUE(start(700));
  const Vector4 at = helper_->getPosition();
  EXPECT_FLOAT_EQ(at.x, 10.0f);
  EXPECT_FLOAT_EQ(at.y, 0.0f);
  EXPECT_FLOAT_EQ(at.z, 10.0f);
  // Ground under the spots: the first corner.
  box(Vector4{10.0f, 0.0f, 10.0f, 0.0f}, 10.0f, 0.2f, 10.0f);  // a floor the upward ray meets
  ASSERT_TRUE(start(700));
  EXPECT_NEAR(helper_->getPosition().x, 10.6f, 1e-4f);
  EXPECT_NEAR(helper_->getPosition().z, 10.6f, 1e-4f);
}

TEST_F(ControllerSupportTest, TheForwardPlacementFailsWhenTheWayAheadIsBlocked) {
  box(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 20.0f, 1.0f, 20.0f);
  ASSERT_TRUE(start(701));
  EXPECT_NEAR(helper_->getPosition().z, 1.5f, 1e-4f);
  EXPECT_NEAR(helper_->getPosition().y, 0.004f, 1e-4f);
  // A wall 1.5 ahead of the summoner, within the 2 units looked ahead.
  box(Vector4{0.0f, 3.0f, 1.5f, 0.0f}, 4.0f, 3.0f, 0.2f);
  EXPECT_FALSE(start(701));
}

TEST_F(ControllerSupportTest, UnknownRecordsSummonersAndActionKindsStartNothing) {
  EXPECT_FALSE(start(999));
  EXPECT_FALSE(start(702));  // kind 8
  EXPECT_FALSE(start(704));  // kind 0
  EXPECT_EQ(support_->getPhase(), Controller_Support::kIdle);
  EXPECT_FALSE(support_->startSupport(0x1234u, 700, Vector4{}));
}

ShotLaunchParam gLaunched;
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  gLaunched = request;
  return nullptr;
}

TEST_F(ControllerSupportTest, TheGuardFiresTheGuardShotAgainstTheHerosFoes) {
  ShotLaunchParam::setLauncher(&recordLaunch);
  gLaunched = ShotLaunchParam{};
  summoner_->setPosition(Vector4{3.0f, 0.0f, 4.0f, 0.0f});
  ASSERT_TRUE(start(700));
  ShotLaunchParam::setLauncher(nullptr);
  EXPECT_EQ(gLaunched.shotId, ovn::crc32String("SUPPORT_GUARD"));
  EXPECT_EQ(gLaunched.owner.get<ActorBase>(), helper_);
  EXPECT_EQ(gLaunched.hitMask, helper_->getHostileTeams());
  EXPECT_EQ(gLaunched.extraWord, Controller_Support::kGuardShotCount);
  EXPECT_FLOAT_EQ(gLaunched.position.x, 3.0f);
  gLaunched = ShotLaunchParam{};
}

TEST_F(ControllerSupportTest, TheGuardHoldsForExactlyItsStepTimeThenLeaves) {
  ASSERT_TRUE(start(700));
  EXPECT_EQ(support_->getPhase(), Controller_Support::kStartGuard);
  EXPECT_TRUE(guardHeld());
  constexpr float kStep = 0.125f;
  support_->onUpdate(kStep);  // on the ground: the hold starts
  EXPECT_EQ(support_->getPhase(), Controller_Support::kHoldGuard);
  for (int i = 0; i < 3; ++i) {
    support_->onUpdate(kStep);
    EXPECT_TRUE(guardHeld());
    EXPECT_EQ(support_->getPhase(), Controller_Support::kHoldGuard);
  }
  support_->onUpdate(kStep);  // 0.5 s: the party hero leaves
  EXPECT_EQ(support_->getPhase(), Controller_Support::kIdle);
  support_->onUpdate(kStep);
  EXPECT_FALSE(guardHeld());
}

// A hero waiting off the field holds its body up; brought in, it must stand
// on the ground again, or it reads airborne for good and its guard never
// starts before the limit time.
TEST_F(ControllerSupportTest, TheSupportComesInWithItsBodyUnderGravity) {
  helper_->createCollisions();
  ASSERT_NE(helper_->getMoveCollision(), nullptr);
  helper_->getMoveCollision()->setGravityOn(false);
  ASSERT_TRUE(start(700));
  EXPECT_TRUE(helper_->getMoveCollision()->isGravityOn());
}

TEST_F(ControllerSupportTest, AnAttackWhoseFirstInputGivesNoCommandGoesStraightToActing) {
  ASSERT_TRUE(start(703));
  EXPECT_EQ(support_->getPhase(), Controller_Support::kStartAttack);
  ASSERT_NE(helper_->currentAttackRow(), nullptr);
  EXPECT_EQ(helper_->getComboStep(), 0);
  support_->onUpdate(0.1f);
  EXPECT_EQ(support_->getPhase(), Controller_Support::kActing);
  EXPECT_EQ(support_->getCommandInput().getCommand(), 0);
}

TEST_F(ControllerSupportTest, TheLimitTimeFinishesAStalledAction) {
  ASSERT_TRUE(start(703));
  helper_->addActorFlags(ActorBase::kActorAirborne);  // the attack never starts
  for (int i = 0; i < 199; ++i) support_->onUpdate(0.1f);
  EXPECT_EQ(support_->getPhase(), Controller_Support::kStartAttack);
  support_->onUpdate(0.1f);
  EXPECT_EQ(support_->getPhase(), Controller_Support::kVanishing);
  EXPECT_FALSE(helper_->hasActorFlag(ActorBase::kActorPresent));
}

}  // namespace
}  // namespace vask::test
