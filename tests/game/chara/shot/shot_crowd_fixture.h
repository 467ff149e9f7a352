#pragma once
// A crowd battle for shots through the real task tree: the effect pool with
// a resident "ShotFx" of the named effects, the collision world, the damage
// reactions "HIT" and "HIT_AIR", the shot table of written rows, the
// actors' fixed frame and the task tree's distribution threads (the draw
// phase runs there). makeCrowd builds the root task, the actor manager, an
// owner hero at the origin and enemies in twelve columns around it;
// runFrame runs one frame of the tree, a physics step and the effects.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/collision/physics/collision_manager.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/database/shot_parameter_db.h"
#include "tests/engine/app/task_frame.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/shot_table_writer.h"

namespace vask::test {

class ShotCrowdFixture : public ::testing::Test, protected EffectPoolFixture {
protected:
  static constexpr float kCrowdDt = 1.0f / 30.0f;

  // The pool with effects (names without ".efp"), the collision world and
  // the reactions.
  void startWorld(const std::vector<std::string>& effects) {
    setUpPool();
    std::vector<ovn::test::KeyedCell> cells;
    for (const std::string& name : effects) cells.push_back(ovn::test::KeyedCell::string(name + ".efp"));
    writeTables({effectTable("ShotFx", cells)});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "ShotFx");
    jux::CollisionManager::create();
    reactions_ = std::make_unique<LoadedDamageReactions>(std::vector<ovn::test::DbRecord>{
        ovn::test::damageReactionRow("HIT", 1), ovn::test::damageReactionRow("HIT_AIR", 5)});
  }
  // The shot table of rows (with the pool's models), then the launcher,
  // the frame and the threads.
  void startShots(const std::vector<ovn::test::DbRecord>& rows, ShotLaunchParam::Launcher launcher) {
    addMemoryFile(ShotParameterDB::kPath, ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable(rows)}).bytes);
    ShotParameterDB::resetLoadState();
    for (int frame = 0; frame < 10000 && ShotParameterDB::updateLoading(); ++frame) settle();
    ASSERT_EQ(ShotParameterDB::instance().rowCount(), static_cast<std::int32_t>(rows.size()));
    ShotLaunchParam::setLauncher(launcher);
    // The actors' time channel: a fixed frame, driven by the test.
    ovn::Timer::create(30);
    ovn::Timer::getInstance()->scaledDelta_ = kCrowdDt;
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

  // The root, the manager, the owner and enemies: twelve columns of them
  // from 3 out, 1.5 apart, so that a shot along a column meets several.
  void makeCrowd(int enemies) {
    root_ = ovn::RootTask::create();
    ASSERT_NE(root_, nullptr);
    manager_ = ActorManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
    manager_->enableContainers();
    owner_ = new ("Fighter") Fighter(manager_->container(0), "OWNER", 0, ActorBase::kCategoryHero);
    owner_->setActive(true);
    for (int i = 0; i < enemies; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i % 12) / 12.0f;
      const float distance = 3.0f + 1.5f * static_cast<float>(i / 12);
      // Hit records are kept by name: each enemy has its own.
      const std::string name = "ENEMY" + std::to_string(i);
      auto* enemy = new ("Fighter") Fighter(manager_->container(0), name.c_str(), 1, ActorBase::kCategoryEnemy);
      enemy->setPosition(ovn::math::Vector4{distance * std::sin(angle), 0.0f, distance * std::cos(angle), 0.0f});
      enemy->setActive(true);
      enemy->addBody(0.6f, 0.5f);
      enemies_.push_back(enemy);
    }
  }
  // The owner's launch of the shot named name, turned by yaw.
  void launch(const char* name, float yaw) const {
    ShotLaunchParam r;
    r.shotId = ovn::crc32String(name);
    r.owner = owner_->getSelfHandle();
    r.position = ovn::math::Vector4{0.0f, 0.5f, 0.0f, 0.0f};
    r.rotation = ovn::math::Vector4{0.0f, yaw, 0.0f, 0.0f};
    r.hitMask = owner_->getHostileTeams();
    r.hitFloat4 = 1.0f;
    r.launch();
  }
  void runFrame() {
    ovn::test::runTaskFrame(*root_, kCrowdDt);
    jux::CollisionManager::instance_->step(kCrowdDt);
    ovn::EffectManager::getInstance()->update(kCrowdDt);
  }
  std::size_t damageTaken() const {
    std::size_t damage = 0;
    for (const Fighter* enemy : enemies_) damage += enemy->taken.size();
    return damage;
  }

  std::unique_ptr<LoadedDamageReactions> reactions_;
  ovn::RootTask* root_ = nullptr;
  ActorManager* manager_ = nullptr;
  Fighter* owner_ = nullptr;
  std::vector<Fighter*> enemies_;
};

}  // namespace vask::test
