#pragma once
// The item rules over small files: the databases' fixture (memory files, the
// loader run between frames), the actor manager and the game task under the
// fixture's root, and a player actor with a status whose hit points the
// tests set. The item database is loaded from the tables a test writes.

#include <gtest/gtest.h>

#include <vector>

#include "game/actor/actor_manager.h"
#include "game/chara/status/chara_status.h"
#include "game/database/item_data.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {

class ItemFixture : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    manager_ = ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
  }
  void TearDown() override {
    ItemData::destroyInstance();
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }

  ItemData& loadItems(const std::vector<ovn::test::KeyedRecordTable>& tables) {
    addRecordFile(ItemData::kPath, tables);
    ItemData* data = ItemData::createInstance();
    for (int frame = 0; frame < 1000 && data->isLoading(); ++frame) settle();
    EXPECT_FALSE(data->isLoading());
    return *data;
  }
  // The player: a recording actor with a status of hp of maximum maxHp.
  RecordingActor* makePlayer(float hp = 100.0f, float maxHp = 100.0f) {
    player_ = new ("RecordingActor") RecordingActor(&root_, "PLAYER", ActorBase::kCategoryHero, log_);
    status_ = std::make_unique<CharaStatus>(player_);
    status_->setMaxHp(maxHp);
    status_->setHp(hp, 0);
    player_->status = status_.get();
    game_->setPlayer(player_);
    return player_;
  }

  ActorManager* manager_ = nullptr;
  GameTask* game_ = nullptr;
  RecordingActor* player_ = nullptr;
  std::unique_ptr<CharaStatus> status_;
  Log log_;
};

}  // namespace vask::test
