// The hero's upkeep: the 2-second area check that brings a hero back into
// its area, the landed-hit kinds batched into messages and the return to a
// remembered transform.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test {
namespace hero_upkeep_test {

using ovn::math::Vector4;

constexpr std::int32_t kArea = 7;
const Vector4 kAnchor{10.0f, 0.0f, 10.0f, 1.0f};

class HeroUpkeepTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(world_.root);
    areas_ = EnemyAreaManager::createInstance(world_.root);
    // Spawn points at -10 and 0 give the area the heights -20 to 50.
    areas_->setSubArea(kArea);
    EnemySubArea* subArea = areas_->addSubArea(kArea, 0);
    for (float y : {-10.0f, 0.0f}) {
      EnemySpawnPoint point;
      point.position = Vector4{0.0f, y, 0.0f, 0.0f};
      subArea->spawnPoints.push(point);
    }
    areas_->computeAreaHeightRanges();
    areas_->addAnchor(kArea, Vector4{-30.0f, 0.0f, -30.0f, 1.0f});
    areas_->addAnchor(kArea, kAnchor);
    hero_ = world_.hero(1, 0);
    hero_->registerStates();
    // It stood in the area at the last check.
    hero_->setArea(kArea, 1);
    hero_->setPosition(Vector4{8.0f, 0.0f, 9.0f, 1.0f});
    hero_->checkArea(2.0f);
  }
  // Steps the check by dt for seconds.
  void run(float seconds, float dt = 0.5f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) hero_->checkArea(dt);
  }
  bool atAnchor() const { return hero_->getPosition().x == kAnchor.x && hero_->getPosition().z == kAnchor.z; }

  HeroManagerWorld world_;
  message::MessageSystem* messages_ = nullptr;
  EnemyAreaManager* areas_ = nullptr;
  Hero* hero_ = nullptr;
};

TEST_F(HeroUpkeepTest, AHeroAirborneOutOfEveryAreaComesBackAtTheFirstCheckAfterThreeSeconds) {
  ASSERT_EQ(hero_->getRecordedAreaId(), kArea);
  hero_->setArea(-1, 0);
  hero_->addActorFlags(ActorBase::kActorAirborne);
  hero_->setPosition(Vector4{8.0f, -100.0f, 9.0f, 1.0f});
  // The check at 2 s finds it out for 2 s only.
  run(2.0f);
  EXPECT_FALSE(atAnchor());
  run(1.5f);
  EXPECT_FALSE(atAnchor());
  // The next check, at 4 s.
  run(0.5f);
  EXPECT_TRUE(atAnchor());
}

TEST_F(HeroUpkeepTest, GroundedOrFlyingOutsideTheAreasTheHeroStays) {
  hero_->setArea(-1, 0);
  hero_->setPosition(Vector4{8.0f, -100.0f, 9.0f, 1.0f});
  run(8.0f);
  EXPECT_FALSE(atAnchor());
  hero_->addActorFlags(ActorBase::kActorAirborne);
  hero_->addFlags3(Hero::kMoveFlying);
  run(8.0f);
  EXPECT_FALSE(atAnchor());
  // Flying no more: three more seconds in the air, then back.
  hero_->removeFlags3(Hero::kMoveFlying);
  run(4.0f);
  EXPECT_TRUE(atAnchor());
}

TEST_F(HeroUpkeepTest, AHeroAboveItsAreaIsBroughtBackAtTheNextCheckEvenOnTheGround) {
  hero_->setPosition(Vector4{8.0f, 60.0f, 9.0f, 1.0f});
  run(1.5f);
  EXPECT_FALSE(atAnchor());
  run(0.5f);
  EXPECT_TRUE(atAnchor());
  // Within the bounds nothing moves it.
  hero_->setPosition(Vector4{1.0f, 40.0f, 1.0f, 1.0f});
  run(4.0f);
  EXPECT_EQ(hero_->getPosition().x, 1.0f);
}

TEST_F(HeroUpkeepTest, LandedHitsOfAFrameGiveOneMessagePerKind) {
  struct Seen {
    std::int32_t count;
    std::vector<std::uint8_t> bits;
  };
  std::vector<Seen> seen;
  message::MessageSubscription recorder(0x200, [&](const message::messageData& m) {
    if (m.code != 180046) return;
    seen.push_back({m.data.intsA.at(0), {m.data.bools.at(0), m.data.bools.at(1), m.data.bools.at(2)}});
  });
  messages_->dispatchMain(0.0f);  // the recorder takes effect
  for (const std::int32_t kind : {5, 2, 5, 5, 8, -1}) hero_->pushHitKind(kind);
  hero_->flushHitKinds();
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].count, 1);
  EXPECT_EQ(seen[0].bits, (std::vector<std::uint8_t>{0, 1, 0}));
  EXPECT_EQ(seen[1].count, 3);
  EXPECT_EQ(seen[1].bits, (std::vector<std::uint8_t>{1, 0, 1}));
  // The list is empty afterwards.
  hero_->flushHitKinds();
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(HeroUpkeepTest, TheReturnToTheRememberedTransformOnlyIfBlockedStaysWithAClearLine) {
  hero_->setPosition(Vector4{2.0f, 0.0f, 2.0f, 1.0f});
  hero_->setRotation(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  hero_->rememberTransform();
  hero_->setPosition(Vector4{5.0f, 0.0f, 5.0f, 1.0f});
  hero_->setRotation(Vector4{});
  hero_->returnToTransform(false, true);
  EXPECT_EQ(hero_->getPosition().x, 5.0f);
  hero_->returnToTransform(false, false);
  EXPECT_EQ(hero_->getPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(hero_->getPosition().y, 0.04f);
  EXPECT_EQ(hero_->getRotation().y, 1.0f);
  EXPECT_FALSE(hero_->isAirborne());
  hero_->returnToTransform(true, false);
  EXPECT_TRUE(atAnchor());
  // A clash's start keeps the place it returns to.
  hero_->setPosition(Vector4{7.0f, 0.0f, 7.0f, 1.0f});
  hero_->saveAnchor();
  hero_->setPosition(Vector4{});
  hero_->returnToTransform(false, false);
  EXPECT_EQ(hero_->getPosition().x, 7.0f);
}

}  // namespace hero_upkeep_test
}  // namespace vask::test
