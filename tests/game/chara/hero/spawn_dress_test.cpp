// The player's spawn dress kept in the slot record: spawns wear the stored
// one; a slot without one, or with an entry that is not a dress of the item
// database, wears none.
#include "game/chara/hero/spawn_dress.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/item_data.h"
#include "game/save/save_load_process.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

class SpawnDressTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // ovn::test::dressItemTables: dress 40 (charm skill 21 drawn from 1 to
  // 100, bonus skill 7 drawn from 1 to 250) and dress 41 (charm skill 22
  // fixed at 4).
  void loadDresses() {
    addRecordFile(ItemData::kPath, ovn::test::dressItemTables());
    ItemData* data = ItemData::createInstance();
    for (int frame = 0; frame < 1000 && data->isLoading(); ++frame) settle();
    ASSERT_FALSE(data->isLoading());
  }
  const DressInstance& spawn() {
    auto* hero = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    return hero->getPlayerWork()->dress;
  }
};

TEST_F(SpawnDressTest, TheEntryFormKeepsEveryFieldAtItsOffset) {
  DressInstance dress;
  dress.flags = DressInstance::kMade | DressInstance::kBonus;
  dress.dressId = 0x01020304;
  dress.created.year = 2026;
  dress.created.second = 59;
  dress.slots[3].charmSkillId = 21;
  dress.slots[3].level = -2;
  dress.slots[3].randomised = 1;
  dress.bonus[1].skillId = 7;
  dress.bonus[1].level = 250;
  const UserSlotData::DressBytes entry = encodeDressEntry(dress);
  EXPECT_EQ(entry.bytes[0], 3);
  EXPECT_EQ(entry.bytes[4], 0x04);
  EXPECT_EQ(entry.bytes[7], 0x01);
  EXPECT_EQ(entry.bytes[12] | entry.bytes[13] << 8, 2026);
  EXPECT_EQ(entry.bytes[18], 59);
  EXPECT_EQ(entry.bytes[20 + 36], 21);
  EXPECT_EQ(entry.bytes[20 + 36 + 8], 0xFE);
  EXPECT_EQ(entry.bytes[20 + 36 + 9], 0xFF);
  EXPECT_EQ(entry.bytes[68 + 8], 7);
  EXPECT_EQ(entry.bytes[68 + 8 + 6], 250);
  for (int i = 100; i < UserSlotData::kDressBytes; ++i) EXPECT_EQ(entry.bytes[i], 0) << i;
  const DressInstance back = decodeDressEntry(entry);
  EXPECT_EQ(encodeDressEntry(back).bytes[56 + 8], 0xFE);
  EXPECT_EQ(back.slots[3].level, -2);
  EXPECT_EQ(back.bonus[1].level, 250);
  EXPECT_EQ(back.created.year, 2026);
}

TEST_F(SpawnDressTest, ASlotWithoutADressWearsNoneAndDrawsNothing) {
  loadDresses();
  SaveLoadProcess::create(&root_);
  ASSERT_NE(SaveLoadProcess::getInstance(), nullptr);
  UserSlotData& record = SaveLoadProcess::getInstance()->currentSlot();
  ASSERT_EQ(record.selectedDress(0), -1);
  // Making a dress would draw its levels: the battle's later draws (the
  // enemies') would then differ from a battle over a database without dresses.
  const std::uint32_t before = ovn::randomSeed.load();
  auto* hero = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
  EXPECT_EQ(ovn::randomSeed.load(), before);
  EXPECT_EQ(hero->getPlayerWork()->charmSkillId(0), 0);
  EXPECT_EQ(hero->getPlayerWork()->dress.dressId, 0);
  EXPECT_EQ(record.selectedDress(0), -1);
}

TEST_F(SpawnDressTest, TwoSpawnsOfTheHeroWearTheSameDress) {
  loadDresses();
  SaveLoadProcess::create(&root_);
  ASSERT_NE(SaveLoadProcess::getInstance(), nullptr);
  UserSlotData& record = SaveLoadProcess::getInstance()->currentSlot();
  DressInstance made;
  ASSERT_TRUE(ItemData::getInstance()->makeDress(made, 40, false));
  storeRecordDress(record, made);
  ASSERT_EQ(record.selectedDress(0), 0);

  // Levels drawn again would differ from the stored ones in some spawn.
  for (int i = 0; i < 8; ++i) {
    const DressInstance again = spawn();
    EXPECT_EQ(again.dressId, 40);
    EXPECT_EQ(again.flags, made.flags);
    EXPECT_EQ(again.slots[0].charmSkillId, 21);
    EXPECT_EQ(again.slots[0].level, made.slots[0].level);
    EXPECT_EQ(again.bonus[0].level, made.bonus[0].level);
  }
  EXPECT_EQ(decodeDressEntry(record.fetchDress(0, 0)).slots[0].level, made.slots[0].level);
  // The worn dress's charm skill is the hero's active skill.
  auto* hero = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
  EXPECT_EQ(hero->getPlayerWork()->charmSkillId(0), 21);
}

TEST_F(SpawnDressTest, AnEntryThatIsNoDressOfTheDatabaseIsNotWorn) {
  loadDresses();
  SaveLoadProcess::create(&root_);
  UserSlotData& record = SaveLoadProcess::getInstance()->currentSlot();
  DressInstance stored;
  stored.flags = DressInstance::kMade;
  stored.dressId = 41;
  stored.slots[0].charmSkillId = 22;
  stored.slots[0].level = 9;  // a stored level is kept
  stored.slots[0].uses = 1000;  // the database's uses are worn
  record.storeDress(0, 5, encodeDressEntry(stored));
  record.selectDress(0, 5);
  EXPECT_EQ(spawn().slots[0].level, 9);
  EXPECT_EQ(spawn().slots[0].uses, 1);

  struct Case {
    const char* what;
    std::int32_t dressId;
    std::int32_t flags;
    std::int32_t charmSkillId;
    std::int32_t worn;  // the dress the spawn wears (0 none)
    std::int32_t kept;  // the dress the record then holds
  };
  const Case cases[] = {
      {"unknown id", 99, DressInstance::kMade, 22, 0, 99},
      {"not made", 41, 0, 22, 0, 41},
      {"another charm skill", 41, DressInstance::kMade, 21, 41, 41},
  };
  for (const Case& c : cases) {
    stored.dressId = c.dressId;
    stored.flags = c.flags;
    stored.slots[0].charmSkillId = c.charmSkillId;
    record.storeDress(0, 5, encodeDressEntry(stored));
    auto* hero = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    const DressInstance& worn = hero->getPlayerWork()->dress;
    EXPECT_EQ(worn.dressId, c.worn) << c.what;
    EXPECT_EQ(hero->getPlayerWork()->charmSkillId(0), c.worn == 0 ? 0 : 22) << c.what;
    const DressInstance kept = decodeDressEntry(record.fetchDress(0, 5));
    EXPECT_EQ(kept.dressId, c.kept) << c.what;
    if (c.worn != 0) {
      EXPECT_EQ(kept.slots[0].level, worn.slots[0].level) << c.what;
    }
  }
}

TEST_F(SpawnDressTest, WithoutTheSaveProcessOrADressTheSpawnHasNone) {
  const DressInstance none = spawn();
  EXPECT_EQ(none.dressId, 0);
  SaveLoadProcess::create(&root_);
  spawn();  // no dress in the database: nothing made, nothing stored
  EXPECT_EQ(SaveLoadProcess::getInstance()->currentSlot().selectedDress(0), -1);
}

}  // namespace
}  // namespace vask::test
