// The enemy manager's common enemy effects: which kinds play, the running
// list of each kind with its limit and spacing, the camera tests, the event
// stop and the per-frame upkeep that drops the entries of ended effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask::test::enemy_effect_lists_test {

using ovn::math::Vector4;
using ovn::test::KeyedCell;

class EnemyEffectTest : public ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    // The sparks (kinds 0 and 1), the event spawn (2 and 3) and the burst
    // (4 and 7); the others are missing from the containers.
    writeTables({effectTable("EnemyFx", {KeyedCell::string("xb_common_enm_002_01.efp"),
                                         KeyedCell::string("xe_common_evt_200_20.efp"),
                                         KeyedCell::string("xb_common_enm_003_00.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "EnemyFx");
    manager_ = EnemyManager::create(root_);
    enemy_ = makeReady(ActorBase::kCategoryEnemy, "ENEMY");
  }
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    tearDownPool();
  }
  static ovn::EffectManager& effects() { return *ovn::EffectManager::getInstance(); }
  std::uint32_t requests() const { return effects().requestCount(); }
  std::int32_t play(std::int32_t kind, const Vector4& at) {
    return manager_->playEnemyEffect(kind, at, enemy_, false, Vector4{});
  }
  // Positions far enough apart for every kind's spacing.
  static Vector4 spread(std::int32_t i) { return Vector4{2.0f * static_cast<float>(i), 0.0f, 0.0f, 0.0f}; }
  // The one entry of a kind's list that holds serial, or null.
  const EnemyManager::EffectEntry* entryOf(std::int32_t kind, std::int32_t serial) const {
    for (std::int32_t i = 0; i < manager_->getEffectEntryCount(kind); ++i) {
      if (manager_->getEffectEntry(kind, i)->serial == serial) return manager_->getEffectEntry(kind, i);
    }
    return nullptr;
  }

  EnemyManager* manager_ = nullptr;
  RecordingActor* enemy_ = nullptr;
};

TEST_F(EnemyEffectTest, AKindPlaysItsEffectAndKindsWithoutOneOrOutsidePlayNothing) {
  const Vector4 at{1.0f, 0.0f, 2.0f, 0.0f};
  const std::uint32_t before = requests();
  enemy_->setRotation(Vector4{0.3f, 1.25f, 0.4f, 0.0f});
  // Kind 3 plays the event spawn at twice the scale, turned by the
  // enemy's yaw only; the actor side reaches kind 7.
  const std::int32_t serial = play(3, at);
  ASSERT_GT(serial, 0);
  EXPECT_EQ(requests(), before + 1);
  const ovn::EffectPlayRequest* request = effects().findRequest(manager_, ovn::EffectManager::kAllIds);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->serial(), static_cast<std::uint32_t>(serial));
  EXPECT_EQ(request->scale, 2.0f);
  EXPECT_EQ(request->position[0], 1.0f);
  EXPECT_EQ(request->position[2], 2.0f);
  EXPECT_EQ(request->rotation[0], 0.0f);
  EXPECT_EQ(request->rotation[1], 1.25f);
  EXPECT_EQ(request->rotation[2], 0.0f);
  ASSERT_NE(entryOf(3, serial), nullptr);
  EXPECT_FALSE(entryOf(3, serial)->started);
  EnemyManager::actorSide().playEnemyEffect(7, at, enemy_);
  EXPECT_EQ(requests(), before + 2);
  EXPECT_EQ(manager_->getEffectEntryCount(7), 1);
  // The given rotation when asked.
  const std::int32_t turned = manager_->playEnemyEffect(1, at, enemy_, true, Vector4{0.5f, 0.0f, 0.25f, 0.0f});
  ASSERT_GT(turned, 0);
  EXPECT_EQ(requests(), before + 3);
  // Kind 8 never plays, 9 has an effect the containers lack; outside, or
  // without an actor, nothing.
  for (const std::int32_t kind : {8, 9, 10, -1, 1000}) {
    EXPECT_EQ(play(kind, spread(5)), -1) << kind;
    EXPECT_EQ(manager_->getEffectEntryCount(kind), 0) << kind;
  }
  EXPECT_EQ(manager_->playEnemyEffect(7, spread(5), nullptr, false, Vector4{}), -1);
  EXPECT_EQ(requests(), before + 3);
  // Without the manager the actor side plays nothing.
  EnemyManager::destroy();
  EnemyManager::actorSide().playEnemyEffect(7, spread(5), enemy_);
  EXPECT_EQ(requests(), before + 3);
}

// Kind 0's list holds 25 (value 141): the 26th waits until one has ended
// and the next upkeep has dropped its entry.
TEST_F(EnemyEffectTest, AFullListRefusesUntilTheUpkeepDropsAnEndedEffect) {
  std::vector<std::int32_t> serials;
  for (std::int32_t i = 0; i < 25; ++i) {
    serials.push_back(play(0, spread(i)));
    ASSERT_GT(serials.back(), 0) << i;
  }
  EXPECT_EQ(play(0, spread(25)), -1);
  manager_->execute(1.0f / 30.0f);
  EXPECT_TRUE(entryOf(0, serials[3])->started);
  // Another kind has its own list.
  EXPECT_GT(play(2, spread(25)), 0);

  effects().stopRequest(static_cast<std::uint32_t>(serials[3]), false);  // it ends
  EXPECT_EQ(play(0, spread(25)), -1);
  manager_->execute(1.0f / 30.0f);
  EXPECT_EQ(manager_->getEffectEntryCount(0), 24);
  EXPECT_EQ(entryOf(0, serials[3]), nullptr);
  // The others keep their order.
  EXPECT_EQ(manager_->getEffectEntry(0, 3)->serial, serials[4]);
  EXPECT_GT(play(0, spread(25)), 0);
  EXPECT_EQ(manager_->getEffectEntryCount(0), 25);
}

// Kind 4 keeps a squared spacing of 1.4 (value 146) to its running effects.
TEST_F(EnemyEffectTest, AnEffectTooCloseToARunningOneOfItsKindIsRefused) {
  ASSERT_GT(play(4, Vector4{}), 0);
  const struct {
    Vector4 at;
    bool plays;
  } cases[] = {
      {Vector4{1.0f, 0.0f, 0.0f, 0.0f}, false},   // 1.0
      {Vector4{0.0f, -1.1f, 0.3f, 0.0f}, false},  // 1.30: the height counts
      {Vector4{1.3f, 0.0f, 0.0f, 0.0f}, true},    // 1.69
  };
  for (const auto& c : cases) {
    const std::uint32_t before = requests();
    EXPECT_EQ(play(4, c.at) > 0, c.plays) << c.at.x << " " << c.at.y;
    EXPECT_EQ(requests(), before + (c.plays ? 1u : 0u));
  }
  // Kind 7 plays the same effect in a list of its own.
  EXPECT_GT(play(7, Vector4{}), 0);
}

TEST_F(EnemyEffectTest, DuringAnEventStopOnlyTheEventKindsPlayAndTheOthersStop) {
  const std::int32_t spark = play(0, spread(0));
  const std::int32_t spawn = play(2, spread(0));
  ASSERT_GT(spark, 0);
  ASSERT_GT(spawn, 0);
  manager_->setEventStop(true);
  EXPECT_EQ(play(0, spread(1)), -1);
  EXPECT_EQ(play(4, spread(1)), -1);
  EXPECT_GT(play(2, spread(1)), 0);
  EXPECT_GT(play(7, spread(1)), 0);
  // The running spark stops at the next upkeep; the event kinds run on.
  EXPECT_TRUE(effects().hasRequest(static_cast<std::uint32_t>(spark)));
  manager_->execute(1.0f / 30.0f);
  EXPECT_FALSE(effects().hasRequest(static_cast<std::uint32_t>(spark)));
  EXPECT_EQ(manager_->getEffectEntryCount(0), 0);
  EXPECT_TRUE(effects().hasRequest(static_cast<std::uint32_t>(spawn)));
  EXPECT_TRUE(entryOf(2, spawn)->started);
  manager_->setEventStop(false);

  // The frozen display stops them the same way, though they may start.
  const std::int32_t frozenSpark = play(0, spread(2));
  ASSERT_GT(frozenSpark, 0);
  manager_->freezeEnemies();
  manager_->execute(1.0f / 30.0f);
  EXPECT_FALSE(effects().hasRequest(static_cast<std::uint32_t>(frozenSpark)));
  EXPECT_EQ(manager_->getEffectEntryCount(0), 0);
  EXPECT_EQ(manager_->getEffectEntryCount(2), 2);
}

// An effect that ends before any upkeep has seen it must not hold its slot
// and its spacing for ever.
TEST_F(EnemyEffectTest, AnEntryNeverSeenRunningExpires) {
  const std::int32_t serial = play(4, Vector4{});
  ASSERT_GT(serial, 0);
  effects().stopRequest(static_cast<std::uint32_t>(serial), false);
  manager_->updateEffectLists(0.6f);
  EXPECT_EQ(manager_->getEffectEntryCount(4), 1);
  EXPECT_EQ(play(4, Vector4{}), -1);  // its spacing still holds
  manager_->updateEffectLists(0.4f);
  EXPECT_EQ(manager_->getEffectEntryCount(4), 0);
  EXPECT_GT(play(4, Vector4{}), 0);
}

// With a camera on the current screen (the default one at (1, 1, 1)
// looking at the origin): the camera-tested kinds only within 45 units of
// its eye (value 29, squared), every kind only inside its view.
TEST_F(EnemyEffectTest, TheCameraCullsFarAndUnseenEffects) {
  ovn::RenderManager::create();
  {
    ovn::Screen screen;
    ovn::RenderManager::setCurrentScreen(&screen);
    const Vector4 near{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 far{-40.0f, -40.0f, -40.0f, 0.0f};  // 71 units away, in view
    const Vector4 behind{30.0f, 30.0f, 30.0f, 0.0f};
    const struct {
      std::int32_t kind;
      Vector4 at;
      bool plays;
    } cases[] = {
        {0, near, true}, {0, far, false}, {0, behind, false},
        {2, near, true}, {2, far, true},  {2, behind, false},
        {7, far, true},  {4, far, false},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(play(c.kind, c.at) > 0, c.plays) << c.kind << " " << c.at.x;
      manager_->updateEffectLists(0.0f);
      effects().clearAll(true);  // no spacing between the cases
      manager_->updateEffectLists(0.0f);
    }
    ovn::RenderManager::setCurrentScreen(nullptr);
  }
  ovn::RenderManager::destroy();
}

}  // namespace vask::test::enemy_effect_lists_test
