/*
 * Exercises the event effects: packages are recorded under a key, played from the effect pool or
 * from the record's own file, and released, while pool effects are tracked by label. The fixture
 * boots a pool with one resident package, and the tests read the outcome from the effect manager's
 * requests, found by owner and id. A record has three numbers that must not be mixed up: the
 * caller's key, its index in the list, and its serial, which is the id of its play requests. Tests
 * that play packages load and settle them first.
 */
#include "game/event/subtask/event_effect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

using ovn::test::KeyedCell;

class EventEffectTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    // "evt_res" is resident in the pool; "a", "b" and "c" are not.
    writeTables({effectTable("EventCommon", {KeyedCell::string("evt_res.efp")})});
    for (const char* name : {"a", "b", "c", "evt_res"}) addMemoryFile(effectPath(name, "efp"), {'E', 'F', 'P'});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    effects_ = EventEffect::setTask();
    ASSERT_NE(effects_, nullptr);
  }
  void TearDown() override {
    // The serial counter starts again only with a finish.
    if (EventEffect* effects = EventEffect::getInstance()) effects->finish();
    // Comes after finish(), which needs the live instance, and before the pool goes, in the
    // reverse order of SetUp.
    EventEffect::destroyInstance();
    tearDownPool();
  }
  // Loads every record's package to the end.
  void settleAll() {
    settle();
    for (std::uint32_t i = 0; i < effects_->packageCount(); ++i) EXPECT_FALSE(effects_->isLoading(static_cast<std::int32_t>(i)));
  }
  // The core's address serves as the identity of a load: the same address after a second
  // loadPackage() means that nothing was loaded again. The index must be below packageCount(),
  // because the record is dereferenced without a check.
  const ovn::LoadCore* coreOf(std::int32_t index) const { return effects_->package(index)->handle.handle().core(); }

  EventEffect* effects_ = nullptr;
  const ovn::math::Vector4 at_{1.0f, 2.0f, 3.0f, 0.0f};
  const ovn::math::Vector4 turn_{0.0f, 0.5f, 0.0f, 0.0f};
};

TEST_F(EventEffectTest, AKeyKeepsItsRecordAndSerialWhenItsPackageChanges) {
  effects_->loadPackage("a.efp", 3);
  const ovn::LoadCore* first = coreOf(0);
  effects_->loadPackage("a.efp", 3);
  ASSERT_EQ(effects_->packageCount(), 1u);
  EXPECT_EQ(coreOf(0), first);  // not loaded again
  const std::int32_t serial = effects_->package(0)->serial;
  // Set before the package changes, so that the check of keep below shows the flag surviving the
  // change.
  effects_->setKeep(0, true);

  // A known key with another package reuses its record: index, serial and keep flag stay, while
  // the handle and both name hashes follow the new file.
  effects_->loadPackage("b.efp", 3);
  ASSERT_EQ(effects_->packageCount(), 1u);
  const ovn::LoadCore* second = coreOf(0);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(std::strstr(effects_->package(0)->handle.handle().getPath(), "b.efp"), nullptr);
  EXPECT_EQ(effects_->package(0)->nameHash, ovn::crc32String("b.efp"));
  EXPECT_EQ(effects_->package(0)->baseNameHash, ovn::crc32String("b"));
  EXPECT_EQ(effects_->package(0)->serial, serial);
  EXPECT_EQ(effects_->package(0)->keep, 1);
  // The request is compared with the package now held, b, so repeating it leaves the core alone
  // just as the repeat of a did.
  effects_->loadPackage("b.efp", 3);
  EXPECT_EQ(coreOf(0), second);
  EXPECT_EQ(effects_->findIndex(3), 0);
  EXPECT_EQ(effects_->findIndex(4), -1);
  EXPECT_FALSE(effects_->hasKey(4));
}

TEST_F(EventEffectTest, SerialsCountFromOneEachStage) {
  effects_->loadPackage("a.efp", 1);
  effects_->loadPackage("b.efp", 2);
  EXPECT_EQ(effects_->package(0)->serial, 1);
  EXPECT_EQ(effects_->package(1)->serial, 2);
  // Serials 1 and 2 are used up by now. A 1 for the next package shows that the counter was
  // rewound; had it run on, the serial would be 3.
  effects_->finish();
  EXPECT_EQ(effects_->packageCount(), 0u);
  EventEffect::destroyInstance();
  // The old instance is gone, so the fixture's pointer has to be replaced before it is used again.
  effects_ = EventEffect::setTask();
  effects_->loadPackage("c.efp", 9);
  EXPECT_EQ(effects_->package(0)->serial, 1);
}

TEST_F(EventEffectTest, LeavingTheEventModeReleasesThePackagesNotKept) {
  effects_->loadPackage("a.efp", 1);
  effects_->loadPackage("b.efp", 2);
  effects_->loadPackage("c.efp", 3);
  settleAll();
  effects_->setKeep(0, true);
  effects_->play(1, at_, turn_, 1.0f, 0, nullptr);
  ovn::EffectManager* manager = ovn::EffectManager::getInstance();
  // Proves that the play exists first; without this, the null after the release would say nothing.
  ASSERT_NE(manager->findRequest(effects_, 2), nullptr);
  effects_->releaseUnkept();
  ASSERT_EQ(effects_->packageCount(), 1u);
  // Key 1 was kept and stays at index 0; keys 2 and 3, which were never marked, lose their
  // records.
  EXPECT_EQ(effects_->findIndex(1), 0);
  EXPECT_EQ(manager->findRequest(effects_, 2), nullptr);  // stopped at once
}

TEST_F(EventEffectTest, APlayGoesThroughThePoolWhenItHoldsThePackagesBaseName) {
  ovn::EffectManager* manager = ovn::EffectManager::getInstance();
  effects_->loadPackage("evt_res.efp", 1);
  effects_->loadPackage("a.efp", 2);
  settleAll();
  // An index past the two records answers false and is not an error.
  EXPECT_FALSE(effects_->isLoading(7));

  // The draw code of a pool play by layer shows as the request's layer.
  struct Case {
    std::uint32_t layer;
    std::int16_t drawLayer;
  };
  // Through the pool, layers 22 and 0 reach the request unchanged, while 21 arrives as 16. The
  // play from the record's own package further down keeps 21 as it is.
  for (const Case& c : {Case{22, 22}, Case{0, 0}, Case{21, 16}}) {
    SCOPED_TRACE(c.layer);
    effects_->play(0, at_, turn_, 2.0f, c.layer, nullptr);
    const ovn::EffectPlayRequest* request = manager->findRequest(effects_, 1);
    ASSERT_NE(request, nullptr);
    EXPECT_NE(request->package, &effects_->package(0)->handle);  // the resident's package, not the record's
    EXPECT_EQ(request->drawLayer, c.drawLayer);
    EXPECT_EQ(request->scale, 2.0f);
    EXPECT_EQ(request->position[2], 3.0f);
    // Each case has to begin without a request, or the next lookup could find the one from the
    // case before.
    effects_->stop(0, true);
    EXPECT_EQ(manager->findRequest(effects_, 1), nullptr);
  }

  // Not resident: the record's own package, on the layer given.
  effects_->play(1, at_, turn_, 1.0f, 21, nullptr);
  const ovn::EffectPlayRequest* own = manager->findRequest(effects_, 2);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->package, &effects_->package(1)->handle);
  EXPECT_EQ(own->drawLayer, 21);
  // turn_ is used as a position here only because its y of 0.5 differs from the 2.0 of at_, which
  // makes the move visible.
  effects_->setPosition(1, turn_);
  EXPECT_EQ(manager->findRequest(effects_, 2)->position[1], 0.5f);

  // Bad indices do nothing.
  effects_->stopAll();
  effects_->play(-1, at_, turn_, 1.0f, 0, nullptr);
  effects_->play(5, at_, turn_, 1.0f, 0, nullptr);
  effects_->stop(-1, true);
  effects_->setKeep(-1, true);
  EXPECT_EQ(manager->findRequest(effects_, ovn::EffectManager::kAllIds), nullptr);
}

TEST_F(EventEffectTest, PoolEffectsAreStoppedByTheirLabel) {
  ovn::EffectManager* manager = ovn::EffectManager::getInstance();
  EXPECT_TRUE(effects_->hasPoolEffect("evt_res"));
  EXPECT_FALSE(effects_->hasPoolEffect("a"));
  effects_->playPoolEffect("evt_res", "left", at_, turn_, 1, 0.0f);
  effects_->playPoolEffect("evt_res", "right", at_, turn_, 1, 0.0f);
  effects_->playPoolEffect("a", "right", at_, turn_, 1, 0.0f);  // not resident: nothing
  // Two effects of the same package are tracked separately. No loadPackage() is needed, since the
  // package is already resident in the pool.
  ASSERT_EQ(effects_->poolEffectCount(), 2u);
  effects_->pauseAll();
  const ovn::EffectPlayRequest* paused = manager->findRequest(effects_, ovn::EffectManager::kAllIds);
  ASSERT_NE(paused, nullptr);
  EXPECT_EQ(paused->speed, 0.0f);
  effects_->resumeAll();
  EXPECT_EQ(manager->findRequest(effects_, ovn::EffectManager::kAllIds)->speed, 1.0f);
  // The label selects what stops, not the package name: both effects play evt_res, yet only the
  // left one goes.
  effects_->stopPoolEffects("left", false);
  EXPECT_EQ(effects_->poolEffectCount(), 1u);
  effects_->stopPoolEffects("right", false);
  EXPECT_EQ(effects_->poolEffectCount(), 0u);
  EXPECT_EQ(manager->findRequest(effects_, ovn::EffectManager::kAllIds), nullptr);
}

}  // namespace
}  // namespace vask
