#pragma once
// The enemy manager over the asynchronous loader: the error list, the loader
// with its motion-command pool, and the manager, made once mountFiles has
// added the files its databases are to load from.
#include <gtest/gtest.h>

#include "engine/app/boot_pools.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/enemy/manager/enemy_manager.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask::test {

class EnemyLoaderFixture : public ActorFixture {
protected:
  void SetUp() override {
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

}  // namespace vask::test
