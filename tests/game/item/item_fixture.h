#pragma once
// The item rules over small files: the databases' fixture (memory files, the
// loader run between frames), the actor manager and the game task under the
// fixture's root, and a player actor with a status whose hit points the
// tests set. The item database is loaded from the tables a test writes.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "engine/app/message/message_system.h"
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
    messages_ = message::MessageSystem::create(&root_);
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
    for (int query = 0; query < 10 && !player_->query(); ++query) {
    }
    player_->setActive(true);
    game_->setPlayer(player_);
    return player_;
  }
  // Delivers both message queues now.
  void deliver() {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
  }
  // The messages of one category as the message system delivers them.
  std::vector<message::messageData>& listen(std::int32_t category) {
    heard_.emplace_back();
    std::vector<message::messageData>* list = &heard_.back();
    messages_->subscribe(category, [list](const message::messageData& m) { list->push_back(m); });
    return *list;
  }

  message::MessageSystem* messages_ = nullptr;
  std::list<std::vector<message::messageData>> heard_;
  ActorManager* manager_ = nullptr;
  GameTask* game_ = nullptr;
  RecordingActor* player_ = nullptr;
  std::unique_ptr<CharaStatus> status_;
  Log log_;
};

}  // namespace vask::test
