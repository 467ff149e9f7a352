// Item drops: what a box carries by kind, the per-kind limit, the fall with
// its bounce and its ground, removal by id, the drop burst of message 55,
// and the pick-up offline (180033) and online (40038, then the host's 40040
// answered by 40041).

#include "game/item/item_drop_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/actor/enemy_side.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "tests/game/item/item_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;
using Box = ItemDropManager::ItemBox;

constexpr std::int32_t kArea = 7;
constexpr float kFrame = 0.1f;

class ItemDropTest : public ItemFixture {
protected:
  void SetUp() override {
    ItemFixture::SetUp();
    loadItems({itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 22).i32(24, 2),
                                        itemTableRecord("ITEM").i32(0, 14).i32(24, 5).f32(40, 100.0f)})});
    drops_ = ItemDropManager::createInstance(&root_);
    ASSERT_NE(drops_, nullptr);
    makePlayer();
    player_->setArea(kArea, 1);
  }
  Box* spawn(std::int32_t kind, std::int32_t param = -1, std::int32_t flags = 0, std::int32_t boxId = 0) {
    const std::uint32_t before = drops_->boxes().count();
    drops_->spawnByKind(Vector4{10.0f, 0.0f, 0.0f, 0.0f}, kArea, kind, ItemDropManager::defaultVelocity(), param,
                        flags, boxId, -1);
    return drops_->boxes().count() > before ? drops_->boxes()[drops_->boxes().count() - 1] : nullptr;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      settle();
      drops_->execute(kFrame);
    }
  }
  // The box lies on the ground, as after its fall.
  static void rest(Box& box) {
    box.state_ = ItemDropManager::kResting;
    box.position_.y = box.groundY_;
  }

  ItemDropManager* drops_ = nullptr;
};

TEST_F(ItemDropTest, WhatABoxCarriesFollowsItsKind) {
  EXPECT_EQ(spawn(99), nullptr);  // in no map
  EXPECT_EQ(spawn(17), nullptr);  // the stage's first list is empty
  Box* gold = spawn(18);
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->amount_, 1000);
  EXPECT_EQ(gold->param_, -1);
  EXPECT_EQ(gold->modelIndex_, 14);
  EXPECT_EQ(gold->homingDelay_, 1.0f);
  EXPECT_EQ(spawn(40, 250)->amount_, 250);
  Box* plain = spawn(22, 5);
  EXPECT_EQ(plain->param_, -1);
  EXPECT_EQ(plain->amount_, 0);
  EXPECT_EQ(plain->homingDelay_, 3.0f);
  EXPECT_EQ(plain->position_.y, 1.0f);  // raised by 1
  EXPECT_EQ(plain->groundY_, 0.0f);     // no collision world, no area ground
  EXPECT_NE(plain->effects_[0].nameId, 0u);
  EXPECT_EQ(spawn(22, -1, ItemDropManager::kNoBoxEffects)->effects_[0].nameId, 0u);
}

// The collision world's floor under the drop sets where it rests: its hit
// height plus 1 (half the pick-up radius).
TEST_F(ItemDropTest, TheFloorUnderTheDropSetsTheRestingHeight) {
  jux::CollisionManager::create();
  {
    jux::CollisionShapeBox shape(40.0f, 2.0f, 40.0f);
    jux::CollisionObjectStatic floor(&shape, jux::CollisionFilter{1, 0xFFFFFFFFu, 0}, nullptr);
    floor.setPosition(Vector4{0.0f, -4.0f, 0.0f, 0.0f});
    jux::CollisionManager::instance_->addObject(&floor);
    jux::CollisionManager::instance_->applyPendingChanges();
    Box* box = spawn(22);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->groundY_, -2.0f, 1e-4f);
    jux::CollisionManager::instance_->removeObject(&floor);
  }
  jux::CollisionManager::destroy();
}

TEST_F(ItemDropTest, ABoxWithoutFloorComesToRestAtHeightZero) {
  Box* box = spawn(22);
  frames(40);
  EXPECT_EQ(box->state_, ItemDropManager::kResting);
  EXPECT_EQ(box->position_.y, 0.0f);
}

// A bouncing box landing at -0.3 stops; at -10 it rises again at 4.
TEST_F(ItemDropTest, ABouncingBoxStopsOrRisesByItsLandingSpeed) {
  Box* slow = spawn(22, -1, ItemDropManager::kBouncing);
  Box* fast = spawn(3, -1, ItemDropManager::kBouncing);
  ASSERT_TRUE(slow && fast);
  frames(1);  // loaded (nothing to load): falling
  slow->position_.y = -0.2f;
  slow->velocityY_ = -0.3f + 20.0f * kFrame;
  fast->position_.y = 0.5f;
  fast->velocityY_ = -10.0f + 20.0f * kFrame;
  drops_->execute(kFrame);
  EXPECT_EQ(slow->state_, ItemDropManager::kResting);
  EXPECT_EQ(slow->position_.y, 0.0f);
  EXPECT_EQ(fast->state_, ItemDropManager::kFalling);
  EXPECT_NEAR(fast->velocityY_, 4.0f, 1e-5f);
}

TEST_F(ItemDropTest, AtTheLimitTheOldestRestingBoxOfTheKindVanishes) {
  Box* first = spawn(22);
  Box* second = spawn(22);
  rest(*first);
  rest(*second);
  Box* third = spawn(22);  // limit 2: the first goes
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(first->state_, ItemDropManager::kVanishing);
  EXPECT_EQ(second->state_, ItemDropManager::kResting);
  // Limit 0 (a kind the database lacks): each new box retires the oldest.
  Box* a = spawn(3);
  rest(*a);
  Box* b = spawn(3);
  EXPECT_EQ(a->state_, ItemDropManager::kVanishing);
  EXPECT_EQ(b->state_, ItemDropManager::kLoading);
  frames(10);  // vanished boxes fade out and go
  EXPECT_EQ(drops_->boxes().count(), 3u);
}

// While an event stops the enemies the boxes are neither updated nor shown.
TEST_F(ItemDropTest, AnEventStopOfTheEnemiesHidesTheBoxes) {
  Box* box = spawn(22);
  frames(2);
  EXPECT_EQ(box->shown_, 1);
  EnemyManager* enemies = EnemyManager::create(&root_);
  ASSERT_NE(enemies, nullptr);
  setEnemySide(&EnemyManager::actorSide());
  enemies->setEventStop(true);
  const float y = box->position_.y;
  frames(1);
  EXPECT_EQ(box->shown_, 0);
  EXPECT_EQ(box->position_.y, y);
  enemies->setEventStop(false);
  frames(1);
  EXPECT_EQ(box->shown_, 1);
  setEnemySide(nullptr);
}

TEST_F(ItemDropTest, RemovalByIdTakesOnlyFallingOrRestingBoxes) {
  Box* box = spawn(22, -1, 0, 31);
  EXPECT_FALSE(drops_->removeBox(0));
  EXPECT_FALSE(drops_->removeBox(31));  // still loading
  frames(1);
  EXPECT_TRUE(drops_->removeBox(31));
  EXPECT_EQ(box->state_, ItemDropManager::kVanishing);
  EXPECT_FALSE(drops_->removeBox(31));
}

// Three kind/param pairs with two positions: two boxes, each with its
// flags, at its position.
TEST_F(ItemDropTest, ABurstSpawnsOneBoxPerPairWithAPosition) {
  message::appendData data;
  data.pushInt(kArea);
  data.pushInt(ItemDropManager::kBouncing);
  data.pushInt(0);
  for (std::int32_t value : {18, 40, 3, -1, 5, -1}) data.intsB.push(value);
  data.pushVector(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  data.pushVector(Vector4{4.0f, 5.0f, 6.0f, 0.0f});
  message::sendMessage({1, ItemDropManager::kDropBurst, -1}, message::ROUTE_LOCAL, false, data);
  deliver();
  ASSERT_EQ(drops_->boxes().count(), 2u);
  const Box* gold = drops_->boxes()[0];
  EXPECT_EQ(gold->kind_, 18);
  EXPECT_EQ(gold->amount_, 40);
  EXPECT_EQ(gold->bounce_, 1);
  EXPECT_EQ(gold->areaId_, kArea);
  EXPECT_EQ(drops_->boxes()[1]->position_.x, 4.0f);
  EXPECT_EQ(drops_->boxes()[1]->bounce_, 0);
  // Positions that are no finite points drop nothing.
  message::appendData damaged;
  damaged.pushInt(kArea);
  for (std::int32_t value : {3, -1, 5, -1}) damaged.intsB.push(value);
  damaged.pushVector(Vector4{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f});
  damaged.pushVector(Vector4{1.0f, 0.0f, std::numeric_limits<float>::infinity(), 0.0f});
  message::sendMessage({1, ItemDropManager::kDropBurst, -1}, message::ROUTE_LOCAL, false, damaged);
  deliver();
  EXPECT_EQ(drops_->boxes().count(), 2u);
}

TEST_F(ItemDropTest, OfflineTheTouchedBoxGivesItsItemAndAmount) {
  std::vector<message::messageData>& given = listen(512);
  Box* box = spawn(19, 75);
  frames(1);
  rest(*box);
  player_->setPosition(box->position_);
  drops_->execute(kFrame);
  EXPECT_EQ(box->state_, ItemDropManager::kPicked);
  deliver();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].code, ItemDropManager::kGiveItem);
  EXPECT_EQ(given[0].data.intsB.at(0), 19);
  EXPECT_EQ(given[0].data.intsB.at(1), 75);
  EXPECT_EQ(given[0].data.bools.at(0), 0);
  // The pick-up effect, then six frames of fading, then the box goes.
  frames(8);
  EXPECT_EQ(drops_->boxes().count(), 1u);
  frames(1);
  EXPECT_EQ(drops_->boxes().count(), 0u);
}

// During an event freeze a homing box outside the player's area goes to
// the player at once, auto-collected, without a pick-up effect.
TEST_F(ItemDropTest, AnEventFreezeCollectsHomingBoxes) {
  std::vector<message::messageData>& given = listen(512);
  Box* gold = spawn(19);  // model 15 homes in
  Box* plain = spawn(22);
  frames(1);
  player_->setArea(kArea + 1, 1);
  manager_->setEndOfBattleSwitch(1);
  drops_->execute(kFrame);
  EXPECT_EQ(gold->state_, ItemDropManager::kVanishing);
  EXPECT_EQ(plain->state_, ItemDropManager::kFalling);
  EXPECT_EQ(plain->shown_, 0);
  deliver();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].data.intsB.at(0), 19);
  EXPECT_EQ(given[0].data.bools.at(0), 1);
  manager_->setEndOfBattleSwitch(0);
}

// A defeated character's roll: the first roll that succeeds drops its box;
// extras of characters 501-505 give gold at once when nothing drops;
// nothing online.
TEST_F(ItemDropTest, EnemyRollsDropTheFirstKindThatSucceeds) {
  std::vector<message::messageData>& given = listen(512);
  const ovn::math::Vector4 at{1.0f, 0.0f, 1.0f, 0.0f};
  EXPECT_EQ(drops_->rollEnemyDrop(at, 501, kArea, 1, false, false), 18);
  deliver();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].data.intsB.at(0), 18);
  EXPECT_EQ(given[0].data.intsB.at(1), -1);
  EXPECT_TRUE(drops_->boxes().count() == 0);
  EXPECT_EQ(drops_->rollEnemyDrop(at, 100, kArea, 1, false, true), -1);  // a second roll skips 14
  EXPECT_EQ(drops_->rollEnemyDrop(at, 100, kArea, 1, false, false), 14);
  ASSERT_EQ(drops_->boxes().count(), 1u);
  EXPECT_EQ(drops_->boxes()[0]->modelIndex_, 3);
  NetTask* net = NetTask::create(&root_);
  net->setOnlineFlag(0, true);
  EXPECT_EQ(drops_->rollEnemyDrop(at, 100, kArea, 1, false, false), -1);
  EXPECT_EQ(drops_->boxes().count(), 1u);
  net->setOnlineFlag(0, false);
}

TEST_F(ItemDropTest, OnlineThePickUpWaitsForTheHostsDecision) {
  NetTask* net = NetTask::create(&root_);
  ASSERT_NE(net, nullptr);
  net->setOnlineFlag(0, true);
  std::vector<message::messageData>& gadgets = listen(4);
  std::vector<message::messageData>& given = listen(512);
  Box* box = spawn(22, -1, 0, 12);
  frames(1);
  rest(*box);
  player_->setPosition(box->position_);
  drops_->execute(kFrame);
  EXPECT_EQ(box->state_, ItemDropManager::kWaitingForHost);
  deliver();
  ASSERT_EQ(gadgets.size(), 1u);
  EXPECT_EQ(gadgets[0].code, ItemDropManager::kPickRequest);
  EXPECT_EQ(gadgets[0].data.intsA.at(1), 12);
  EXPECT_EQ(gadgets[0].data.intsB.at(1), kArea);
  EXPECT_EQ(gadgets[0].data.intsB.at(2), 22);
  gadgets.clear();

  message::appendData decision;
  decision.pushVector(box->position_);
  decision.pushId(player_->getNameHash());
  decision.pushInt(12);
  decision.intsB.push(kArea);
  decision.intsB.push(22);
  message::sendMessage({4, ItemDropManager::kPickDecision, 9}, message::ROUTE_LOCAL, false, decision);
  deliver();
  EXPECT_EQ(box->state_, ItemDropManager::kVanishing);
  deliver();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].data.intsB.at(0), 22);
  ASSERT_GE(gadgets.size(), 2u);  // the decision itself, then the acknowledgement
  const message::messageData& ack = gadgets.back();
  EXPECT_EQ(ack.code, ItemDropManager::kPickAck);
  EXPECT_EQ(ack.data.intsB.at(0), 12);
  EXPECT_EQ(ack.data.tag, 9);
}

}  // namespace
}  // namespace vask::test
