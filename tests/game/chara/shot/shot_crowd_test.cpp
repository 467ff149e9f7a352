// Many shots through the real task tree: 500 shots of a written row (25
// fans of 20) against 60 enemies for 300 frames, the draw phase on the
// distribution threads. Every hit reaches its victim once and counts the
// shot down, and every parent's end launches its child. Meant for the ASan
// and TSan builds; it takes about a second, the size the crowd needs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/shot/shot_base.h"
#include "game/chara/shot/shot_launcher.h"
#include "game/database/shot_parameter_db.h"
#include "tests/engine/app/task_frame.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/shot_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

constexpr float kDt = 1.0f / 30.0f;
constexpr int kVolleys = 25;
constexpr int kFanCount = 20;
constexpr int kEnemies = 60;
constexpr int kFrames = 300;

const std::uint32_t kKidId = ovn::crc32String("KID");
int kidLaunches = 0;

// The game's launch, counting the children.
ShotBase* countingLaunch(const ShotLaunchParam& request) {
  if (request.shotId == kKidId) ++kidLaunches;
  return launchShot(request);
}

class ShotCrowdTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    writeTables({effectTable("ShotFx", {ovn::test::KeyedCell::string("fx_flight.efp"),
                                        ovn::test::KeyedCell::string("fx_hit.efp"),
                                        ovn::test::KeyedCell::string("fx_end.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "ShotFx");
    jux::CollisionManager::create();
    reactions_ = std::make_unique<LoadedDamageReactions>(std::vector<ovn::test::DbRecord>{
        ovn::test::damageReactionRow("HIT", 1), ovn::test::damageReactionRow("HIT_AIR", 5)});
    ShotRowFields fan{.name = "FAN", .childShot = "KID", .count = kFanCount, .spread = 18.0f, .speed = 6.0f,
                      .lifetime = 2.0f, .hitCount = 2, .radiusStart = 0.4f, .radiusEnd = 0.4f,
                      .flightEffect = "fx_flight", .endEffect = "fx_end", .hitEffect = "fx_hit"};
    ShotRowFields kid{.name = "KID", .speed = 2.0f, .lifetime = 0.2f, .hitCount = 1, .radiusStart = 0.3f,
                      .radiusEnd = 0.3f, .endEffect = "fx_end"};
    fan.reaction = kid.reaction = "HIT";
    addMemoryFile(ShotParameterDB::kPath,
                  ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable({ovn::test::shotRow(fan),
                                                                             ovn::test::shotRow(kid)})})
                      .bytes);
    ShotParameterDB::resetLoadState();
    for (int frame = 0; frame < 1000 && ShotParameterDB::updateLoading(); ++frame) settle();
    ASSERT_EQ(ShotParameterDB::instance().rowCount(), 2);
    kidLaunches = 0;
    ShotLaunchParam::setLauncher(&countingLaunch);
    // The actors' time channel: a fixed frame, driven by the test.
    ovn::Timer::create(30);
    ovn::Timer::getInstance()->scaledDelta_ = kDt;
    ovn::startTaskDistThreads();
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    ovn::Timer::destroy();
    reactions_.reset();
    jux::CollisionManager::destroy();
    ShotParameterDB::shutdown();
    ShotParameterDB::resetLoadState();
    tearDownPool();
  }

  std::unique_ptr<LoadedDamageReactions> reactions_;
};

TEST_F(ShotCrowdTest, FiveHundredShotsAgainstSixtyEnemiesHitOnceEachAndLaunchTheirChildren) {
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  ActorManager* manager = ActorManager::createInstance(root);
  ASSERT_NE(manager, nullptr);
  manager->enableContainers();
  auto* owner = new ("Fighter") Fighter(manager->container(0), "OWNER", 0, ActorBase::kCategoryHero);
  owner->setActive(true);
  // Each hit as its victim takes it: the shot's serial and its hits left.
  std::map<std::uint32_t, std::vector<std::int32_t>> hitsLeftAtHit;
  std::map<std::uint32_t, std::int32_t> hitCountOf;
  std::vector<Fighter*> enemies;
  for (int i = 0; i < kEnemies; ++i) {
    // Twelve columns of five: a shot along a column meets several.
    const float angle = 6.2831853f * static_cast<float>(i % 12) / 12.0f;
    const float distance = 3.0f + 1.5f * static_cast<float>(i / 12);
    // Hit records are kept by name: each enemy has its own.
    const std::string name = "ENEMY" + std::to_string(i);
    auto* enemy = new ("Fighter") Fighter(manager->container(0), name.c_str(), 1, ActorBase::kCategoryEnemy);
    enemy->setPosition(Vector4{distance * std::sin(angle), 0.0f, distance * std::cos(angle), 0.0f});
    enemy->setActive(true);
    enemy->addBody(0.6f, 0.5f);
    enemy->onTaken = [&](const HitInfo& hit) {
      const auto* shot = dynamic_cast<const ShotBase*>(hit.shot);
      ASSERT_NE(shot, nullptr);
      hitsLeftAtHit[shot->getSerial()].push_back(shot->getHitsLeft());
      hitCountOf[shot->getSerial()] = shotParameter(shot->getRowIndex()).hitCount();
    };
    enemies.push_back(enemy);
  }

  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame < kVolleys) {
      ShotLaunchParam volley;
      volley.shotId = ovn::crc32String("FAN");
      volley.owner = owner->getSelfHandle();
      volley.position = Vector4{0.0f, 0.5f, 0.0f, 0.0f};
      volley.rotation = Vector4{0.0f, 0.25f * static_cast<float>(frame), 0.0f, 0.0f};
      volley.hitMask = owner->getHostileTeams();
      volley.hitFloat4 = 1.0f;
      volley.launch();
    }
    ovn::test::runTaskFrame(*root, kDt);
    jux::CollisionManager::instance_->step(kDt);
    ovn::EffectManager::getInstance()->update(kDt);
  }

  std::size_t damage = 0;
  for (const Fighter* enemy : enemies) damage += enemy->taken.size();
  ASSERT_GT(damage, 0u);
  std::size_t hits = 0;
  int usedUp = 0;
  for (const auto& [serial, values] : hitsLeftAtHit) {
    // One onDamage per hit, before the shot counts it: its hits left step
    // down from its hit count, and nothing hits after the last.
    const std::int32_t count = hitCountOf[serial];
    ASSERT_LE(values.size(), static_cast<std::size_t>(count)) << serial;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], count - static_cast<std::int32_t>(i));
    if (count == 2 && values.size() == 2) ++usedUp;
    hits += values.size();
  }
  EXPECT_EQ(hits, damage);
  EXPECT_GT(usedUp, 0);
  // Every parent ended (used up or expired) and launched its child.
  EXPECT_EQ(kidLaunches, kVolleys * kFanCount);
  EXPECT_EQ(manager->getActorCount(ActorBase::kCategoryShot), 0);
}

}  // namespace
}  // namespace vask::test
