// The install-skill inventory: adding up to its 500 entries, merging levels
// into owned copies with the excess as a new copy, the added-item message
// and the maximum-level achievement, and indexes outside the table.
#include "game/ui/item_slot_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/online/steam_achievement.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "game/ui/install_skill_data.h"

namespace vask::test {
namespace {

using jux::userservice::SteamAchievement;

// Skill id -> maximum level; ids 90 and above are composite.
std::map<std::int32_t, std::int32_t> gMaxLevels;

class ItemSlotTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    gMaxLevels = {{11, 10}, {12, 7}, {13, 3}, {90, 5}};
    InstallSkillData data;
    data.isInstallSkill = [](std::int32_t id) { return gMaxLevels.count(id) != 0; };
    data.getMaxLevel = [](std::int32_t id) { return gMaxLevels.count(id) ? gMaxLevels[id] : 0; };
    data.isComposite = [](std::int32_t id) { return id >= 90; };
    setInstallSkillData(&data);
    platform::store::resetUserStats();
    SteamAchievement::createInstance();
    messages_ = message::MessageSystem::create(&root_);
    messages_->subscribe(1, [this](const message::messageData& m) {
      if (m.code == ItemSlotTable::kMessageAdded) added_.push_back(m.data.intsA.at(0));
    });
  }
  void TearDown() override {
    root_.destroyChildren();
    SteamAchievement::destroyInstance();
    setInstallSkillData(nullptr);
  }
  std::vector<std::int32_t> takeAdded() {
    messages_->dispatchMain(0.0f);
    std::vector<std::int32_t> out;
    out.swap(added_);
    return out;
  }
  static std::int32_t copiesOf(const ItemSlotTable& table, std::int32_t id) {
    std::int32_t count = 0;
    for (const ItemSlotTable::Entry& entry : table.entries) count += entry.id == id ? 1 : 0;
    return count;
  }

  ovn::TaskBase root_{nullptr, "Root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<std::int32_t> added_;
  ItemSlotTable table_;
};

TEST_F(ItemSlotTableTest, AddFillsTheFirstEmptyEntryUntilAllFiveHundredAreUsed) {
  EXPECT_EQ(table_.addItem(11, 4), 0);
  EXPECT_EQ(table_.addItem(11, 40), 0);  // held to the maximum
  table_.removeItem(0);
  EXPECT_EQ(table_.addItem(12, 2), 0);  // into the freed entry 0
  EXPECT_EQ(table_.entries[0].id, 12);
  EXPECT_EQ(table_.entries[0].flags, ItemSlotTable::kFlagAdded);
  EXPECT_EQ(table_.entries[1].level, 10);
  // The counter counts before it gives: the copies got serials 2, 3 and 4.
  EXPECT_EQ(table_.entries[1].serial, 3);
  EXPECT_EQ(table_.entries[0].serial, 4);
  // Not an install skill: nothing added, and no failure either.
  EXPECT_EQ(table_.addItem(55, 1), 0);
  EXPECT_EQ(copiesOf(table_, 55), 0);

  for (std::int32_t i = 2; i < ItemSlotTable::kSlotCount; ++i) ASSERT_EQ(table_.addItem(13, -1), 0);
  for (const ItemSlotTable::Entry& entry : table_.entries) {
    if (entry.id == 13) {
      EXPECT_TRUE(entry.level >= 0 && entry.level <= 3) << entry.level;
    }
  }
  const ItemSlotTable full = table_;
  EXPECT_EQ(table_.addItem(11, 1), -1);  // the 501st copy
  EXPECT_EQ(std::memcmp(&full.entries, &table_.entries, sizeof full.entries), 0);
  EXPECT_EQ(table_.serialCounter(), full.serialCounter());

  // After the largest serial the counter starts over at 1, never 0.
  table_.removeItem(7);
  table_.setSerialCounter(0x7FFFFFFF);
  ASSERT_EQ(table_.addItem(11, 0), 0);
  EXPECT_EQ(table_.entries[7].serial, 1);
}

TEST_F(ItemSlotTableTest, MergesGoToTheFirstCopyThatTakesThemAndTheExcessIsANewCopy) {
  struct Case {
    std::int32_t id, owned, merged, expectedResult, expectedLevel;
  } cases[] = {
      {11, 5, 2, 0, 8},   // 5 + 2 + 1 of maximum 10
      {12, 5, 2, 1, 7},   // of maximum 7: capped, one level over
      {12, 5, 7, -1, 5},  // a copy at the maximum merges into nothing
      {90, 1, 1, -1, 1},  // composite
      {11, 5, -4, -1, 5},  // a negative level lowers nothing
  };
  EXPECT_FALSE(SteamAchievement::getInstance()->isHeld(ItemSlotTable::kAchievementMaxLevel));
  for (const Case& c : cases) {
    ItemSlotTable table;
    ASSERT_EQ(table.addItem(c.id, c.owned), 0);
    EXPECT_EQ(table.mergeItem(c.id, c.merged), c.expectedResult) << c.id << " " << c.merged;
    EXPECT_EQ(table.entries[0].level, c.expectedLevel) << c.id;
  }
  // The capped merge reached the maximum (held once the store reported it).
  platform::store::runCallbacks();
  EXPECT_TRUE(SteamAchievement::getInstance()->isHeld(ItemSlotTable::kAchievementMaxLevel));
  EXPECT_EQ(table_.mergeItem(0, 1), -2);
  EXPECT_EQ(table_.mergeItem(11, 1), -1);  // nothing owned

  // A copy marked never to take levels, one at the maximum, then one that
  // takes them.
  table_.addItem(11, 2);
  table_.entries[0].flags |= ItemSlotTable::kFlagNoMerge;
  table_.addItem(11, 10);
  table_.addItem(11, 1);
  EXPECT_EQ(table_.findLevel(11, false), 2);
  EXPECT_EQ(table_.findLevel(11, true), 2);
  table_.entries[0].flags &= ~ItemSlotTable::kFlagNoMerge;
  table_.entries[0].level = 10;
  EXPECT_EQ(table_.findLevel(11, true), 1);
  EXPECT_EQ(table_.mergeItem(11, 3), 0);
  EXPECT_EQ(table_.entries[2].level, 5);
  EXPECT_EQ(table_.entries[2].flags, ItemSlotTable::kFlagAdded | ItemSlotTable::kFlagMerged);
  EXPECT_EQ(table_.mergeItem(11, 4), 0);  // exactly the maximum
  EXPECT_EQ(table_.entries[2].level, 10);
  EXPECT_EQ(table_.findLevel(11, true), -1);
  EXPECT_EQ(table_.findLevel(0, false), -1);
}

TEST_F(ItemSlotTableTest, AddItemsStoresMergesAndExcessAndPostsOnlyWhatItStored) {
  ASSERT_EQ(table_.addItem(12, 5), 0);
  ovn::SimpleVector<ItemSlotTable::Pair> items;
  items.push({12, 2});   // 7 and one level over: a new copy of level 1
  items.push({12, 7});   // at the maximum: a copy of its own
  items.push({55, 1});   // no install skill
  EXPECT_EQ(table_.addItems(items), 0);
  EXPECT_EQ(table_.entries[0].level, 7);
  EXPECT_EQ(table_.entries[1].level, 1);
  EXPECT_EQ(table_.entries[1].flags, ItemSlotTable::kFlagAdded);
  EXPECT_EQ(table_.entries[2].level, 7);
  EXPECT_EQ(takeAdded(), (std::vector<std::int32_t>{12, 12}));

  // A full inventory: a merge still stores, a new copy is dropped and
  // reported, and no message claims it.
  for (std::int32_t i = 3; i < ItemSlotTable::kSlotCount; ++i) ASSERT_EQ(table_.addItem(13, 3), 0);
  items.clear();
  items.push({12, 2});   // merges into the level-1 copy
  items.push({11, 0});   // needs an entry
  items.push({12, 20});  // needs an entry
  EXPECT_EQ(table_.addItems(items), 2);
  EXPECT_EQ(table_.entries[1].level, 4);
  EXPECT_EQ(copiesOf(table_, 11), 0);
  EXPECT_EQ(takeAdded(), (std::vector<std::int32_t>{12}));
}

TEST_F(ItemSlotTableTest, IndexesOutsideTheTableChangeAndReadNothing) {
  table_.addItem(11, 1);
  for (std::int32_t index : {-2, -1, 500, 0x7FFFFFFF}) {
    table_.removeItem(index);
    EXPECT_EQ(table_.entryAt(index).id, 0) << index;
  }
  EXPECT_EQ(table_.entryAt(0).id, 11);
  table_.clear();
  EXPECT_EQ(table_.entryAt(0).id, 0);
  EXPECT_EQ(table_.serialCounter(), 2);  // clear keeps the counter
}

}  // namespace
}  // namespace vask::test
