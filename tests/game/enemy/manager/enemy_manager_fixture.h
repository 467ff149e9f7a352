#pragma once
// The enemy manager of a stage over the actor fixture, with the error list
// its data checks write to.
#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask::test {

class EnemyManagerFixture : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::ErrorMessage::create();
    manager = EnemyManager::create(root_);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    ovn::ErrorMessage::destroy();
  }

  EnemyManager* manager = nullptr;
};

}  // namespace vask::test
