// The stage and support actor caches: the coming stage's characters cached
// once each in the costume the save slot gives them (masters, shadow heroes
// and record kinds 30 to 39 never), rebuilt on the player's hero, released
// for an unknown stage, still in multiplayer; the save slot's support
// heroes.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_manager.h"
#include "game/database/stage_set.h"
#include "game/flow/network_room_task.h"
#include "game/resource/cache/area_cache_controllers.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/stage_set_writer.h"

namespace vask::test {
namespace {

using Charas = std::vector<std::pair<std::int32_t, std::int32_t>>;  // (record kind, character id)

class ActorCacheTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ASSERT_NE(ActorManager::createInstance(root_), nullptr);
  }
  void TearDown() override {
    root_->destroyNow();
    Set::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Stage sets, each with its character table.
  void writeStages(const std::vector<std::pair<std::string, Charas>>& sets) {
    std::vector<std::string> names;
    for (const auto& [name, charas] : sets) {
      names.push_back(name);
      addFile(ovn::test::stageSetPath(name).c_str(), ovn::test::writeStageSetFile(name, charas));
    }
    addFile(Set::kStagePath, ovn::test::writeStageList(names));
    Set* set = Set::createInstance();
    ASSERT_TRUE(load(*set));
  }
  static std::int32_t stage(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }
  // The (character, costume) pairs the slots hold, in slot order.
  static std::vector<std::pair<std::int32_t, std::int32_t>> held(const ActorSlotCacheController& cache) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t slot = 0; slot < cache.slotCount(); ++slot) {
      if (cache.slotCharaId(slot) != -1) out.emplace_back(cache.slotCharaId(slot), cache.slotVariant(slot));
    }
    return out;
  }
  using Held = std::vector<std::pair<std::int32_t, std::int32_t>>;

  ovn::TaskBase* root_ = nullptr;
};

TEST_F(ActorCacheTest, TheStagesCharactersAreCachedOnceEachInTheirCostumes) {
  // Hero 5 in two records, a master, a shadow hero, a kind-35 record, and
  // slot 5 held by the player's hero 3 before hero 9.
  writeStages({{"s1", {{0, 5}, {1, 5}, {2, 301}, {3, 291}, {35, 7}, {4, 8}, {5, 3}, {5, 9}}}});
  auto* cache = new ("StageActorCacheController") StageActorCacheController(root_);
  UserSlotData user;
  user.selectHero(3);
  user.setHeroCostume(5, 2);
  user.setHeroCostume(8, 1);
  user.setHeroCostume(3, 4);
  cache->updateFromUserData(UserOptions{}, user);
  EXPECT_EQ(cache->playerHeroId(), 3);
  EXPECT_EQ(cache->masterFlag(), 1);
  EXPECT_EQ(cache->variantOf(5), 2);
  EXPECT_EQ(cache->variantOf(17), 0);  // never stored from the save slot
  cache->onStageChanged(stage("s1"));
  EXPECT_EQ(held(*cache), (Held{{5, 2}, {8, 1}, {9, 0}}));
  ActorCacheModel* nine = cache->slotActor(2);
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->getCharaId(), 9);

  // Message 96 with a master: nothing changes, the rebuild keeps every slot.
  cache->setHero(301, 6);
  EXPECT_EQ(cache->playerHeroId(), 3);
  EXPECT_EQ(held(*cache), (Held{{5, 2}, {8, 1}, {9, 0}}));
  EXPECT_FALSE(nine->unloadRequested());

  // Hero 8 in costume 3 becomes the player's: its slot reloads it in the new
  // costume, and slot 5 keeps its first character, 3, instead of 9.
  cache->setHero(8, 3);
  EXPECT_EQ(held(*cache), (Held{{5, 2}, {8, 3}, {3, 4}}));
  EXPECT_EQ(cache->slotActor(1)->getCostume(), 3);
  EXPECT_TRUE(nine->unloadRequested());

  // A stage the sets do not know releases every slot.
  cache->onStageChanged(stage("unknown"));
  EXPECT_TRUE(held(*cache).empty());
}

TEST_F(ActorCacheTest, MultiplayerLeavesTheCachesAndAFemalePlayerGetsTheOtherMaster) {
  writeStages({{"s1", {{0, 4}}}, {"s2", {{0, 6}}}});
  auto* cache = new ("StageActorCacheController") StageActorCacheController(root_);
  auto* support = new ("SupportActorCacheController") SupportActorCacheController(root_);
  UserSlotData user;
  user.setMasterGender(1);
  user.setSupportHeroId(0, 11);
  user.setHeroCostume(11, 2);
  // No hero selected: the support cache takes nothing.
  support->updateFromUserData(UserOptions{}, user);
  EXPECT_TRUE(held(*support).empty());
  user.selectHero(1);
  support->updateFromUserData(UserOptions{}, user);
  EXPECT_EQ(held(*support), (Held{{11, 2}}));
  cache->updateFromUserData(UserOptions{}, user);
  EXPECT_EQ(cache->masterFlag(), 0);
  cache->onStageChanged(stage("s1"));
  EXPECT_EQ(held(*cache), (Held{{4, 0}}));

  NetworkRoomTask* room = NetworkRoomTask::createInstance(root_);
  ASSERT_NE(room, nullptr);
  cache->onStageChanged(stage("s2"));
  user.setSupportHeroId(1, 12);
  support->updateFromUserData(UserOptions{}, user);
  EXPECT_EQ(held(*cache), (Held{{4, 0}}));
  EXPECT_EQ(held(*support), (Held{{11, 2}}));
  room->destroyNow();
  cache->onStageChanged(stage("s2"));
  EXPECT_EQ(held(*cache), (Held{{6, 0}}));
}

TEST_F(ActorCacheTest, TheVariantTableHoldsSixtyFourCharacters) {
  auto* cache = new ("StageActorCacheController") StageActorCacheController(root_);
  for (std::int32_t id = 100; id < 165; ++id) cache->setVariant(id, id - 99);
  EXPECT_EQ(cache->variantCount(), StageActorCacheController::kMaxVariants);
  EXPECT_EQ(cache->variantOf(163), 64);
  EXPECT_EQ(cache->variantOf(164), 0);  // the 65th is not stored
  cache->setVariant(100, 9);            // an id already present is overwritten
  EXPECT_EQ(cache->variantOf(100), 9);
  EXPECT_EQ(cache->variantCount(), StageActorCacheController::kMaxVariants);
}

TEST(UserSlotSupportHeroes, TwoSlotsAndNoneOutside) {
  UserSlotData user;
  EXPECT_EQ(user.supportHeroId(0), -1);
  user.setSupportHeroId(1, 7);
  user.setSupportHeroId(2, 8);
  EXPECT_EQ(user.supportHeroId(1), 7);
  EXPECT_EQ(user.supportHeroId(2), -1);
  EXPECT_EQ(user.supportHeroId(-1), -1);
}

}  // namespace
}  // namespace vask::test
