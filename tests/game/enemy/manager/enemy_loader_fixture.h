#pragma once
// The enemy manager over the asynchronous loader: the error list, the loader
// with its motion-command pool, and the manager, made once mountFiles has
// added the files its databases are to load from. SampleTreeEnemyFixture
// runs it over the whole sample tree with the game's path resolver. The
// clock holds still (manual mode): a loader pass is no frame, so an enemy's
// set-up, held once the frame's set-up milliseconds pass their budget, must
// not be held for how fast the machine runs the passes before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "platform/clock/clock.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/sample_tree.h"

namespace vask::test {

class EnemyLoaderFixture : public ActorFixture {
protected:
  void SetUp() override {
    platform::clock::setManual(true);
    ActorFixture::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::MotionCommandPool::create();
    mountFiles();
    enemies_ = EnemyManager::create(root_);
    ASSERT_NE(enemies_, nullptr);
  }
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    ovn::MotionCommandPool::destroy();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    platform::clock::setManual(false);
  }
  virtual void mountFiles() {}
  // Runs the loader until done answers true; false when it never does.
  template <class Done>
  static bool pumpUntil(Done done) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000; ++pass) {
      if (done()) return true;
      loader->update();
    }
    return done();
  }

  EnemyManager* enemies_ = nullptr;
};

class SampleTreeEnemyFixture : public EnemyLoaderFixture {
protected:
  void SetUp() override {
    // Names go where the game's resolver puts them by their extensions.
    ovn::Loader::setPathResolver(&ovn::resolveResourcePath);
    EnemyLoaderFixture::SetUp();
    ASSERT_TRUE(pumpUntil([this] { return enemies_->query(); }));
  }
  void TearDown() override {
    EnemyLoaderFixture::TearDown();
    ovn::Loader::setPathResolver(nullptr);
  }
  void mountFiles() override {
    for (const ovn::test::SampleFile& file : ovn::test::buildSampleTree()) {
      platform::file::addMemoryFile(file.path.c_str(), file.bytes.data(), file.bytes.size());
    }
  }
  // The member the manager makes for a request of one enemy of kind into
  // a new unit of area 1 for (minion type, level); null when none is made.
  Actor_EnemyBase* memberFor(std::int32_t kind, std::int32_t type, std::int32_t level) {
    EnemyUnitBase* unit = enemies_->createBattleUnit(1, type, level);
    if (!unit) return nullptr;
    unit->setUnitId(++units_);
    const std::int32_t before = enemies_->getEnemyCount();
    enemies_->queueSpawnRequest(1, 1, units_, kind, 1, level, -1, 1, true);
    enemies_->processSpawnRequests(false);
    return enemies_->getEnemyCount() == before + 1 ? enemies_->getEnemy(before) : nullptr;
  }
  // The error list's texts (load errors, missing rows).
  static std::vector<std::string> notices() {
    std::vector<std::string> out;
    const ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
    for (std::uint64_t n = 0; n < list->count(); ++n) out.push_back(list->entry(n)->text);
    return out;
  }

  std::int32_t units_ = 0;
};

}  // namespace vask::test
