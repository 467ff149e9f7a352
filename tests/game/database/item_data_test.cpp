// The item database: the load protocol over its fifteen table steps, the
// records and grouped rows each step builds, the parts-table choice and the
// gold-drop lookups at their edges, install skills and dresses with their
// per-stage values, and the battle's install-skill pools.

#include "game/database/item_data.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/name_id.h"
#include "game/database/alignment_color_table.h"
#include "game/database/gadget_db.h"
#include "game/database/game_databases.h"
#include "game/database/item_box.h"
#include "game/ui/install_skill_data.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace item_data_test {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;
using ovn::test::KeyedRecordTable;

class ItemDataTest : public DatabaseFixture {
protected:
  void TearDown() override {
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Has to run before loaded(), which creates the instance and waits until it has read the file at
  // this path.
  void writeTables(const std::vector<KeyedRecordTable>& tables) { addRecordFile(ItemData::kPath, tables); }
  // Creating twice must give the same instance. No updateLoading() is called here: asking
  // isLoading() between settle() calls is enough to take the load to its end, and 1000 passes
  // bound the wait.
  ItemData& loaded() {
    ItemData* data = ItemData::createInstance();
    EXPECT_EQ(ItemData::createInstance(), data);
    for (int frame = 0; frame < 1000 && data->isLoading(); ++frame) settle();
    EXPECT_FALSE(data->isLoading());
    return *data;
  }
};

// Column 0 holds the id in the skill and dress tables alike; tests chain further columns onto the
// returned record by byte offset.
DbRecord skillRow(std::int32_t id) { return itemTableRecord("ABCODE").i32(0, id); }
DbRecord dressRow(std::int32_t id) { return itemTableRecord("DRESS").i32(0, id); }

TEST_F(ItemDataTest, MissingFileEndsEveryStepEmpty) {
  ItemData& data = loaded();
  // Step 0 waits for the file and steps 1 to 15 read one table group each, so 16 means all are
  // behind. A missing file still walks through them and leaves the lists empty.
  EXPECT_EQ(data.parseStepIndex(), 16);
  EXPECT_EQ(data.items().count(), 0u);
  EXPECT_EQ(data.findItem(1), nullptr);
  EXPECT_EQ(data.getInstallSkillIndex(1), -1);
  // Lookups over nothing answer by their return type: null for rows, -1 for an index, 0 for a
  // count or value.
  EXPECT_EQ(data.findPartsTable(0, false), nullptr);
  EXPECT_EQ(data.getGoldBaseCount(), 0);
  EXPECT_EQ(data.getGoldValue(0), 0.0f);
  EXPECT_EQ(data.getGoldTierChance(1, 0), 0.0f);
  EXPECT_EQ(data.getBigEnemyGoldCount(5), 0);
  EXPECT_EQ(noticeCount(), 1u);  // the loader's LoadError
}

TEST_F(ItemDataTest, OneReaderPerCallAndDoneAfterTheRelease) {
  std::vector<DbRecord> items;
  // 100 rows are exactly what one call reads, the edge case in which the step cannot yet know that
  // the table is finished.
  for (int i = 0; i < 100; ++i) items.push_back(itemTableRecord("ITEM").i32(0, i));
  writeTables({itemRecordTable("ITEM", items), itemRecordTable("BOOST", {itemTableRecord("BOOST").i32(0, 7)})});
  ItemData* data = ItemData::createInstance();
  int calls = 0;
  // The number of calls spent waiting for the file is not fixed, so the loop watches the step
  // index and gives up after 100 calls.
  while (data->parseStepIndex() == 0 && calls < 100) {
    EXPECT_FALSE(data->updateLoading());
    settle();
    ++calls;
  }
  ASSERT_EQ(data->parseStepIndex(), 1);
  EXPECT_FALSE(data->updateLoading());  // 100 rows
  EXPECT_EQ(data->items().count(), 100u);
  EXPECT_EQ(data->parseStepIndex(), 1);
  EXPECT_FALSE(data->updateLoading());  // no row left: the step ends
  EXPECT_EQ(data->parseStepIndex(), 2);
  // Fourteen steps, one call each, whether the file has their table or not. BOOST has a single
  // row, fewer than a call can read, so its step ends in the call that reads it.
  for (int step = 2; step <= 15; ++step) EXPECT_FALSE(data->updateLoading()) << step;
  EXPECT_EQ(data->parseStepIndex(), 16);
  EXPECT_EQ(data->boostValues().count(), 1u);
  EXPECT_FALSE(data->updateLoading());  // releases the file
  // True means finished here, the reverse of ItemBox::updateLoading(), where true means that work
  // remains.
  EXPECT_TRUE(data->updateLoading());
  EXPECT_FALSE(data->isLoading());
  EXPECT_EQ(data->findItemIndex(99), 99);
}

// The id lookups of all four lists answer what a scan from the front
// finds: the first of repeated ids, 0 and the extreme ids included, -1 for
// an id no record has; a reload forgets the ids of the file before.
TEST_F(ItemDataTest, IdLookupsAnswerTheFirstRecordOfEachId) {
  // These ids are appended after 300 regular rows, so they sit at rows 300 to 309. 7, 0 and 1000
  // appear twice in the list itself, and some also repeat a regular id.
  const std::int32_t kIds[] = {0, 7, -7, INT32_MIN, INT32_MAX, 7, 0, 1000, 9, 1000};
  // Regular ids are i * 3 + shift: 0, 3, ... 897 for shift 0 and 1, 4, ... 898 for shift 1. The
  // two files thus place the same id at different rows, which exposes an index kept from the first
  // file.
  auto tables = [&](std::int32_t shift) {
    std::vector<KeyedRecordTable> out;
    for (const char* name : {"ITEM", "ABCODE", "DRESS", "CHARMSKILL"}) {
      std::vector<DbRecord> rows;
      for (std::int32_t i = 0; i < 300; ++i) rows.push_back(itemTableRecord(name).i32(0, i * 3 + shift));
      for (std::int32_t id : kIds) rows.push_back(itemTableRecord(name).i32(0, id));
      out.push_back(itemRecordTable(name, rows));
    }
    return out;
  };
  // The reference answer: a plain front-to-back search, written generically so that it serves the
  // four record types.
  auto scan = [](const auto& records, std::int32_t id) {
    for (std::uint32_t i = 0; i < records.count(); ++i) {
      if (records[i].id == id) return static_cast<std::int32_t>(i);
    }
    return -1;
  };
  for (std::int32_t shift : {0, 1}) {
    writeTables(tables(shift));
    const ItemData& data = loaded();
    ASSERT_EQ(data.items().count(), 310u);
    ASSERT_EQ(data.charmSkills().count(), 310u);
    // The probes mix ids of one file only (897 and 898), ids in neither (2, 899, 900 and -1),
    // repeated ids and both ends of the integer range.
    for (std::int32_t id : {0, 1, 2, 3, 7, -7, 9, 897, 898, 899, 900, 1000, -1, INT32_MIN, INT32_MAX}) {
      EXPECT_EQ(data.findItemIndex(id), scan(data.items(), id)) << id;
      EXPECT_EQ(data.getInstallSkillIndex(id), scan(data.installSkills(), id)) << id;
      EXPECT_EQ(data.getDressIndex(id), scan(data.dresses(), id)) << id;
      EXPECT_EQ(data.findCharmSkillIndex(id), scan(data.charmSkills(), id)) << id;
      // For an absent id the scan gives -1 and dressAt(-1) is null, so this one comparison also
      // covers the not-found case.
      EXPECT_EQ(data.findDress(id), data.dressAt(scan(data.dresses(), id))) << id;
      EXPECT_EQ(data.findInstallSkill(id), data.installSkillAt(scan(data.installSkills(), id))) << id;
    }
    // Spot values, so that a scan that agreed with a broken index would show.
    EXPECT_EQ(data.findItemIndex(7), shift == 0 ? 301 : 2);
    // With shift 1 the regular ids start at 1, so the first 0 is the one appended at row 300; its
    // repeat at 306 must not win.
    EXPECT_EQ(data.findItemIndex(0), shift == 0 ? 0 : 300);
    EXPECT_EQ(data.findItemIndex(INT32_MIN), 303);
    // 1000 lies beyond the regular ids of both files. Its first appended row is 300 + 7 = 307, and
    // the second, at 309, is ignored.
    EXPECT_EQ(data.findItemIndex(1000), 307);
    EXPECT_EQ(data.findItemIndex(2), -1);
    // Without this the next pass would get the existing instance back from createInstance() and go
    // on seeing the first file's records.
    ItemData::destroyInstance();
  }
}

TEST_F(ItemDataTest, EachStepBuildsItsRows) {
  // Longer than the name field of the boost row, to reach the cut at 63 characters.
  const std::string longName(80, 'n');
  writeTables({
      itemRecordTable("ITEM", {itemTableRecord("ITEM")
                                   .i32(0, 5)
                                   .text(8, "item_name")
                                   .text(16, "")
                                   .i32(24, 3)
                                   .text(32, "HEAL_2")
                                   .f32(40, 12.5f)
                                   .text(64, "SPEED_UP"),
                               itemTableRecord("ITEM").i32(0, 6).text(64, "speed_up"),
                               itemTableRecord("ITEM").i32(0, 5)}),
      itemRecordTable("HEAL_2", {itemTableRecord("HEAL_2").f32(0, 30.0f).f32(12, 0.5f)}),
      itemRecordTable("HEAL_1", {itemTableRecord("HEAL_1").f32(0, 10.0f), itemTableRecord("HEAL_1").f32(0, 20.0f)}),
      itemRecordTable("DRIVE_1_VITA", {itemTableRecord("DRIVE_1_VITA").f32(4, 2.0f).f32(16, 9.0f)}),
      itemRecordTable("GOLD_2", {itemTableRecord("GOLD_2").i32(0, 500).f32(4, 0.25f)}),
      itemRecordTable("ATTACKSPEED", {itemTableRecord("ATTACKSPEED").i32(0, 1).i32(4, -2).text(8, longName).i32(16, 4)}),
      itemRecordTable("CROSS_SAVE_REWARD", {itemTableRecord("CROSS_SAVE_REWARD").i32(0, 11),
                                            itemTableRecord("CROSS_SAVE_REWARD").i32(0, 12)}),
      itemRecordTable("DressSellRate", {itemTableRecord("DressSellRate").text(0, "EX").i32(8, 40),
                                        itemTableRecord("DressSellRate").text(0, "Z").i32(8, 10),
                                        itemTableRecord("DressSellRate").text(0, "EX").i32(8, 99)}),
      itemRecordTable("CHARMSKILL", {itemTableRecord("CHARMSKILL")
                                         .i32(0, 21)
                                         .text(24, "third")
                                         .text(32, "eff_charm")
                                         .i8(40, -3)
                                         .i8(41, 3)
                                         .i32(48, 7)
                                         .f32(52, 1.5f)
                                         .i32(72, 9)
                                         .i32(76, 2)}),
      itemRecordTable("cdtable", {itemTableRecord("cdtable").i32(0, 21).i32(4, 100).i8(44, -1).i8(63, 5).f32(100, 0.5f),
                                  itemTableRecord("cdtable").i32(0, 22),
                                  itemTableRecord("cdtable").i32(0, 21).i32(40, 7)}),
  });
  const ItemData& data = loaded();

  ASSERT_EQ(data.items().count(), 3u);
  const ItemRecord* item = data.findItem(5);
  // Rows 0 and 2 share id 5. Comparing addresses, not contents, tells which of them was found.
  ASSERT_EQ(item, data.itemAt(0));  // the first of two ids wins
  EXPECT_EQ(item->nameTextId, ovn::crc32String("item_name"));
  EXPECT_EQ(item->infoTextId, 0u);
  EXPECT_EQ(item->maxOnField, 3);
  EXPECT_EQ(item->paramTableId, ovn::crc32String("HEAL_2"));
  EXPECT_EQ(item->percent, 12.5f);
  EXPECT_EQ(item->kind, ItemKind::SPEED_UP);
  // The lower-case "speed_up" matches no kind name, and the record ends up as RECOVER.
  EXPECT_EQ(data.itemAt(1)->kind, ItemKind::RECOVER);  // names compare exactly
  EXPECT_EQ(data.itemAt(3), nullptr);
  EXPECT_EQ(data.itemAt(-1), nullptr);

  // Rows are grouped by the table they came from, in order of first use.
  ASSERT_EQ(data.healTables().count(), 2u);
  // The file lists HEAL_2 before HEAL_1, yet HEAL_1 is the first group: the order comes from the
  // loader's reading order, not from the file's.
  EXPECT_EQ(data.healTables()[0].key, ovn::crc32String("HEAL_1"));
  // An item points to its parameter rows by the hash of the table's name, the same hash that keys
  // the groups, so paramTableId can be passed on as it is.
  const auto* heal2 = findNamedRows(data.healTables(), item->paramTableId);
  ASSERT_NE(heal2, nullptr);
  EXPECT_EQ((*heal2)[0].amountPercent, 30.0f);
  EXPECT_EQ((*heal2)[0].dropRate, 0.5f);
  EXPECT_EQ(data.healTables()[0].rows.count(), 2u);
  const auto* drive = findNamedRows(data.driveTables(), ovn::crc32String("DRIVE_1_VITA"));
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ((*drive)[0].secondValue, 2.0f);
  // The drop rate is at offset 16 in this drive table but at 12 in the heal tables; each kind of
  // row has its own layout.
  EXPECT_EQ((*drive)[0].dropRate, 9.0f);
  EXPECT_EQ((*findNamedRows(data.goldTables(), ovn::crc32String("GOLD_2")))[0].amount, 500);
  // A table the file lacks makes no group at all, so callers get null and not an empty list.
  EXPECT_EQ(findNamedRows(data.goldTables(), ovn::crc32String("GOLD_1")), nullptr);

  const BoostStatRow& boost = (*findNamedRows(data.boostStatTables(), ovn::crc32String("ATTACKSPEED")))[0];
  EXPECT_EQ(boost.second, -2);
  EXPECT_EQ(boost.fourth, 4);
  // The name field holds 63 characters and the terminator; the other 17 of the 80 are lost and the
  // string still ends properly.
  EXPECT_EQ(std::string(boost.name), longName.substr(0, 63));  // cut to the field

  EXPECT_EQ(data.crossSaveRewardAt(1), 12);
  // Out of range gives 0 on both sides, so callers cannot tell it from a stored 0.
  EXPECT_EQ(data.crossSaveRewardAt(2), 0);
  EXPECT_EQ(data.crossSaveRewardAt(-1), 0);
  // EX is listed twice, with 40 and then 99, and the first row counts.
  EXPECT_EQ(data.dressSellRate(DressGrade::EX), 40);
  EXPECT_EQ(data.dressSellRate(DressGrade::D), 10);  // an unknown grade reads "D"
  // A grade without a row sells at rate 0.
  EXPECT_EQ(data.dressSellRate(DressGrade::A), 0);

  const CharmSkillRecord* charm = data.findCharmSkill(21);
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(charm->thirdTextId, ovn::crc32String("third"));
  EXPECT_STREQ(charm->effectName, "eff_charm");
  EXPECT_EQ(charm->dialogValue, -3);
  EXPECT_EQ(charm->type, 3);
  EXPECT_EQ(charm->extraValues[1], 7u);
  EXPECT_EQ(charm->castTime, 1.5f);
  // The last of five 4-byte columns that start at 56: 56 + 4 * 4 = 72, where the 9 was written.
  EXPECT_EQ(charm->fiveValues[4], 9u);
  EXPECT_EQ(charm->levelBonus, 2);
  EXPECT_EQ(data.findCharmSkillIndex(22), -1);
  EXPECT_EQ(data.charmSkillAt(1), nullptr);

  // Two level rows of one key make one entry of twenty.
  ASSERT_EQ(data.charmSkillLevels().count(), 2u);
  const auto* levels = findNamedRows(data.charmSkillLevels(), 21);
  // Each level row carries ten levels, so the two rows of key 21 give 2 * 10 = 20, although a row
  // of key 22 stands between them in the file.
  ASSERT_EQ(levels->count(), 20u);
  EXPECT_EQ((*levels)[0].value, 100u);
  EXPECT_EQ((*levels)[0].first, -1);
  EXPECT_EQ((*levels)[9].second, 5);
  EXPECT_EQ((*levels)[9].weight, 0.5f);
  // Level 19 is the tenth level of the second row: its value column is 4 + 9 * 4 = 40, where the 7
  // was written.
  EXPECT_EQ((*levels)[19].value, 7u);
}

TEST_F(ItemDataTest, PartsTableChoiceAndGoldDropEdges) {
  writeTables({
      itemRecordTable("ES_PARTS_TBL", {itemTableRecord("ES_PARTS_TBL").f32(0, 1.0f)}),
      itemRecordTable("VH_PARTS_TBL", {itemTableRecord("VH_PARTS_TBL").f32(0, 3.0f)}),
      itemRecordTable("EX_PARTS_TBL", {itemTableRecord("EX_PARTS_TBL").f32(0, 9.0f)}),
      itemRecordTable("goldDropPrice", {itemTableRecord("goldDropPrice").f32(12, 4.5f).i32(16, 30)}),
      itemRecordTable("goldDropRate", {itemTableRecord("goldDropRate").f32(0, 10.0f).i32(16, 1),
                                       itemTableRecord("goldDropRate").f32(0, 20.0f).f32(12, 7.0f).i32(16, 2)}),
  });
  const ItemData& data = loaded();
  struct Case {
    std::int32_t difficulty;
    bool extra;
    float first;  // 0: no table
  };
  // Difficulties 0 and 2 read the ES table and 3 the VH table. The extra flag selects EX in place
  // of the difficulty, and -1 selects EX even without the flag. 4 and -2 are outside the range on
  // either side and find nothing.
  for (const Case& c : {Case{0, false, 1.0f}, Case{2, false, 1.0f}, Case{3, false, 3.0f}, Case{1, true, 9.0f},
                        Case{-1, false, 9.0f}, Case{4, false, 0.0f}, Case{-2, false, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.difficulty << (c.extra ? " extra" : ""));
    const ovn::SimpleVector<PartsRow>* rows = data.findPartsTable(c.difficulty, c.extra);
    if (c.first == 0.0f) {
      EXPECT_EQ(rows, nullptr);
    } else {
      ASSERT_NE(rows, nullptr);
      EXPECT_EQ((*rows)[0].percent[0], c.first);
    }
  }
  EXPECT_EQ(data.getGoldBaseCount(), 30);
  // The index picks one of four float columns: 3 * 4 = 12, where 4.5 was written. 4 and -1 fall
  // outside and give 0.
  EXPECT_EQ(data.getGoldValue(3), 4.5f);
  EXPECT_EQ(data.getGoldValue(4), 0.0f);
  EXPECT_EQ(data.getGoldValue(-1), 0.0f);
  EXPECT_EQ(data.getGoldTierChance(0, 0), 0.0f);
  // The first argument is a row counted from 1, the second a column counted from 0. Row 0 gives 0,
  // a row past the end is held at the last one, but a column past the end gives 0.
  EXPECT_EQ(data.getGoldTierChance(1, 0), 10.0f);
  EXPECT_EQ(data.getGoldTierChance(9, 3), 7.0f);  // past the rows: the last
  EXPECT_EQ(data.getGoldTierChance(2, 4), 0.0f);
  EXPECT_EQ(data.getBigEnemyGoldCount(0), 0);
  EXPECT_EQ(data.getBigEnemyGoldCount(1), 1);
  // The same rule for rows as the tier chances: 50 is held at the second row, whose count is 2.
  EXPECT_EQ(data.getBigEnemyGoldCount(50), 2);
}

TEST_F(ItemDataTest, InstallSkillRowsAndTheirStageValues) {
  DbRecord skill = skillRow(301);
  skill.text(8, "skill_name").i8(16, 2).i8(17, 1).i32(20, 5).text(32, "DOUBLE").i32(40, 7).i32(44, 0);
  skill.i32(52, -4).i32(60, 6).i8(64, -9).i32(68, 1200).f32(72, 25.0f).i32(80, 3).f32(104, 0.75f);
  // Stage values start at byte 108. st000 has one byte, spread over its four difficulties; st001
  // has four, 109 to 112, one per difficulty; byte 258 is the single value of st118.
  skill.i8(108, -1).i8(109, 0).i8(110, 1).i8(111, 2).i8(112, 3).i8(258, 2);
  writeTables({itemRecordTable("ABCODE", {skill, skillRow(302).text(32, ""), skillRow(301)})});
  const ItemData& data = loaded();

  ASSERT_EQ(data.installSkills().count(), 3u);
  const InstallSkillRecord* record = data.findInstallSkill(301);
  ASSERT_EQ(record, data.installSkillAt(0));
  EXPECT_EQ(record->nameTextId, ovn::crc32String("skill_name"));
  EXPECT_EQ(record->type, 2);
  EXPECT_TRUE(record->unlisted);
  EXPECT_EQ(record->maxLevel, 5);
  EXPECT_EQ(record->category, InstallSkillCategory::DOUBLE);
  // Row 302 has an empty category text and becomes SUPPORT.
  EXPECT_EQ(data.installSkillAt(1)->category, InstallSkillCategory::SUPPORT);
  EXPECT_FALSE(data.installSkillAt(1)->unlisted);
  EXPECT_EQ(record->effectIds[0], 7);
  EXPECT_EQ(record->valuesA[1], -4);
  EXPECT_EQ(record->valuesB[1], 6);
  EXPECT_EQ(record->byteValue, -9);
  EXPECT_EQ(record->price, 1200);
  EXPECT_EQ(record->sellRate, 25.0f);
  EXPECT_EQ(record->valuesC[1], 3);
  // The coefficients are consecutive floats from offset 84, so the sixth is at 84 + 5 * 4 = 104.
  EXPECT_EQ(record->coefficients[5], 0.75f);
  EXPECT_EQ(data.getInstallSkillIndex(302), 1);
  EXPECT_EQ(data.installSkillAt(3), nullptr);

  const ovn::SimpleVector<StageValues>& stages = record->stageValues;
  ASSERT_EQ(stages.count(), ItemData::kStageCount);
  EXPECT_EQ(stages[0].stageNameId, ovn::crc32String("st000"));
  EXPECT_EQ(stages[69].stageNameId, ovn::crc32String("st118"));
  // The position in the list is not the stage number: st004ex is at 30 and st118 at 69. Stages
  // have to be matched by stageNameId.
  EXPECT_EQ(stages[30].stageNameId, ovn::crc32String("st004ex"));
  for (const StageValues& stage : stages) EXPECT_EQ(stage.count, 4u);
  for (std::int32_t v : stages[0].values) EXPECT_EQ(v, -1);  // 0xFF widened with sign
  for (std::int32_t d = 0; d < 4; ++d) EXPECT_EQ(stages[1].values[d], d);
  for (std::int32_t v : stages[69].values) EXPECT_EQ(v, 2);
}

TEST_F(ItemDataTest, DressRowsSlotsAndStageValues) {
  DbRecord dress = dressRow(40);
  dress.text(8, "dress_name").i8(16, 1).text(24, "dress_info").i32(32, 900).i8(36, 1).i8(37, -2).i8(38, 3);
  // Slot columns are stored field by field. Charm slot 1 has its id at 48 + 4 = 52, low at 64 + 1
  // and high at 68 + 1; bonus slot 3 has its id at 72 + 3 * 4 = 84, low at 88 + 3 and high at 92 +
  // 3.
  dress.text(40, "EX").i32(52, 17).i8(65, -1).i8(69, 4).i32(84, 8).i8(91, static_cast<std::int8_t>(200)).i8(95, -1);
  dress.i8(96, 1).i8(97, 5).i8(98, 3).i8(99, -1).i8(100, 10).i8(103, 13).i8(249, 7);
  writeTables({itemRecordTable("DRESS", {dress, dressRow(41).text(40, "E").i8(97, -1), dressRow(40)})});
  const ItemData& data = loaded();

  ASSERT_EQ(data.dresses().count(), 3u);
  const DressRecord* record = data.findDress(40);
  ASSERT_EQ(record, data.dressAt(0));
  EXPECT_EQ(record->infoTextId, ovn::crc32String("dress_info"));
  EXPECT_TRUE(record->unlisted);
  EXPECT_EQ(record->price, 900);
  EXPECT_EQ(record->params[1], -2);
  EXPECT_EQ(record->grade, DressGrade::EX);
  EXPECT_EQ(record->isDefault, 1);
  EXPECT_EQ(record->kizunaChara, 5);
  EXPECT_EQ(record->kizunaLevel, 3);
  ASSERT_EQ(record->charmSkillSlots.count(), 4u);
  EXPECT_EQ(record->charmSkillSlots[1].charmSkillId, 17u);
  EXPECT_EQ(record->charmSkillSlots[1].low, -1);
  EXPECT_EQ(record->charmSkillSlots[1].high, 4);
  ASSERT_EQ(record->bonusSlots.count(), 4u);
  EXPECT_EQ(record->bonusSlots[3].id, 8u);
  // Bonus ranges are read as unsigned bytes, so the stored 200 stays 200 and -1 becomes 255. Charm
  // slot ranges are signed: there -1 stays -1.
  EXPECT_EQ(record->bonusSlots[3].low, 200);
  EXPECT_EQ(record->bonusSlots[3].high, 255);

  const DressRecord* plain = data.dressAt(1);
  // The grade text "E" is not a known grade and falls back to D.
  EXPECT_EQ(plain->grade, DressGrade::D);
  EXPECT_EQ(plain->kizunaChara, -1);
  EXPECT_EQ(plain->charmSkillSlots.count(), 4u);  // empty slots stay
  EXPECT_EQ(data.getDressIndex(41), 1);
  EXPECT_EQ(data.dressAt(3), nullptr);  // index equal to the count
  EXPECT_EQ(data.findDress(99), nullptr);

  ASSERT_EQ(record->stageValues.count(), ItemData::kStageCount);
  // Dress stage values are unsigned, so the byte 0xFF reads 255 here, while the same byte in an
  // install skill's values reads -1.
  for (std::uint8_t v : record->stageValues[0].values) EXPECT_EQ(v, 255);
  EXPECT_EQ(record->stageValues[1].values[0], 10);
  EXPECT_EQ(record->stageValues[1].values[3], 13);
  EXPECT_EQ(record->stageValues[69].values[2], 7);

  // A made dress: slot 1's level drawn from -1..4, the extra entry's level
  // from 200..255; an unknown dress leaves the instance alone.
  DressInstance made;
  ASSERT_TRUE(data.makeDress(made, 40, false));
  EXPECT_EQ(made.flags, DressInstance::kMade);
  EXPECT_EQ(made.dressId, 40);
  // Slot 0 has no charm skill in the row, and the made dress keeps it in place as id 0 so that
  // slot positions match the record's.
  EXPECT_EQ(made.slots[0].charmSkillId, 0);
  EXPECT_EQ(made.slots[1].charmSkillId, 17);
  EXPECT_EQ(made.slots[1].randomised, 1);
  EXPECT_GE(made.slots[1].level, -1);
  // The drawn level stays within the slot's own range because this file has no charm skill 17 that
  // could add a base level.
  EXPECT_LE(made.slots[1].level, 4);
  EXPECT_EQ(made.slots[1].uses, 1);
  EXPECT_EQ(made.bonus[3].skillId, 8);
  EXPECT_GE(made.bonus[3].level, 200);
  EXPECT_NE(made.created.year, 0);
  DressInstance unknown;
  // The false return comes with an untouched instance: flags and dressId still have their initial
  // 0.
  EXPECT_FALSE(data.makeDress(unknown, 99, true));
  EXPECT_EQ(unknown.flags, 0);
  EXPECT_EQ(unknown.dressId, 0);
}

// A slot whose range is one value is not drawn: minimum + 1 with the bonus,
// plus the charm skill's base level.
TEST_F(ItemDataTest, MakeDressFixedRangeWithBonusAddsTheBaseLevel) {
  writeTables({itemRecordTable("DRESS", {dressRow(40).i32(48, 21).i8(64, 2).i8(68, 2)}),
               itemRecordTable("CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 21).i32(76, 5)})});
  const ItemData& data = loaded();
  DressInstance made;
  ASSERT_TRUE(data.makeDress(made, 40, true));
  EXPECT_EQ(made.flags, DressInstance::kMade | DressInstance::kBonus);
  EXPECT_EQ(made.slots[0].charmSkillId, 21);
  // Low and high are both 2, so the level is 2 + 1 for the bonus, plus the 5 that the charm skill
  // stores at offset 76: 8 in all.
  EXPECT_EQ(made.slots[0].level, 3 + 5);
  // The mark is set for a drawn level alone; a range of one value leaves it at 0.
  EXPECT_EQ(made.slots[0].randomised, 0);
}

// The object's accessors over one small file, with their defaults for what
// is missing.
TEST_F(ItemDataTest, AccessorsAnswerFromTheRightListWithTheirDefaults) {
  writeTables({
      itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 18).i32(24, 4).text(64, "GOLD"),
                               itemTableRecord("ITEM").i32(0, 12).text(64, "RECOVER")}),
      itemRecordTable("ABCODE", {skillRow(301).text(8, "skill_name").i8(16, 2).i32(20, 5).text(32, "ATTACK").i32(40, 10020)
                                     .i32(52, 6).i8(64, 3).i32(68, 800).f32(72, 25.0f).f32(84, 2.0f).f32(88, 0.5f),
                                 skillRow(302).i8(17, 1).i32(40, 10001).i32(44, 10002).f32(84, 1.0f).f32(88, 2.0f)
                                     .f32(92, 3.0f).f32(96, 4.0f)}),
      itemRecordTable("DRESS", {dressRow(40).text(8, "dress_name").text(40, "EX").i32(32, 900).i8(37, 7).i8(96, 0)
                                    .i8(97, -1).i32(52, 21),
                                dressRow(41).i8(16, 1).i8(96, 1).i8(97, 5).i8(98, 2)}),
      itemRecordTable("DressSellRate", {itemTableRecord("DressSellRate").text(0, "EX").i32(8, 40)}),
      itemRecordTable("CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 21).text(8, "charm_name").i8(41, 3)
                                         .f32(52, 30.0f).i32(76, 2)}),
      itemRecordTable("cdtable", {itemTableRecord("cdtable").i32(0, 21).i8(44, -4).i8(45, -4).i8(46, -4).i8(47, -4)
                                      .i8(48, -4).i8(49, -4).i8(50, -4).i8(51, -4).i8(52, -4).i8(53, 0)}),
      itemRecordTable("goldDropPrice", {itemTableRecord("goldDropPrice").f32(0, 10.0f).f32(12, 400.0f).i32(16, 30)}),
      itemRecordTable("goldDropRate", {itemTableRecord("goldDropRate").f32(4, 50.0f).i32(16, 3),
                                       itemTableRecord("goldDropRate").f32(4, 70.0f).i32(16, 8)}),
  });
  const ItemData& data = loaded();
  // The kind follows from the list that holds the id: 2 for an install skill, 1 for a dress and 0
  // for other ids. Charm skill 21 gives 0, although getNameTextId() does find its name.
  EXPECT_EQ(data.getItemKind(301), 2);
  EXPECT_EQ(data.getItemKind(40), 1);
  EXPECT_EQ(data.getItemKind(21), 0);
  EXPECT_EQ(data.getNameTextId(301), ovn::crc32String("skill_name"));
  EXPECT_EQ(data.getNameTextId(40), ovn::crc32String("dress_name"));
  EXPECT_EQ(data.getNameTextId(21), ovn::crc32String("charm_name"));
  EXPECT_EQ(data.getNameTextId(7), 0u);
  EXPECT_EQ(data.getCategoryValue(301), 1);
  // The item icons read an install skill's category through the
  // install-skill table; a dress has none there.
  EXPECT_EQ(installSkillData().getIconCategory(301), 1);
  EXPECT_EQ(installSkillData().getIconCategory(40), 0);
  EXPECT_EQ(data.getShopPrice(40), 900);
  // An install skill brings its own rate, the float at offset 72, while a dress takes the rate of
  // its grade from DressSellRate.
  EXPECT_EQ(data.getShopRate(301), 25.0f);
  EXPECT_EQ(data.getShopRate(40), 40.0f);  // the EX sale rate
  EXPECT_EQ(data.getDropLimit(18), 4);
  EXPECT_EQ(data.getDropLimit(99), 0);
  EXPECT_TRUE(data.isMoneyItem(18));
  EXPECT_FALSE(data.isMoneyItem(12));
  EXPECT_TRUE(ItemData::isStagePickKind(31));
  EXPECT_FALSE(ItemData::isStagePickKind(16));
  // Skill 302 is unlisted through byte 17 and is left out of this count, but getInstallSkillIdAt()
  // walks the full list and still returns it at index 1. The listed count is therefore no bound
  // for that index.
  EXPECT_EQ(data.getListedInstallSkillCount(), 1);
  EXPECT_EQ(data.getInstallSkillIdAt(1), 302);
  EXPECT_EQ(data.getInstallSkillIdAt(2), -1);
  EXPECT_EQ(data.getInstallSkillMaxLevel(301), 5);
  EXPECT_EQ(data.getInstallSkillGroup(301), 3);
  // The arguments are the skill id, one of three value lists and the position in it. List 0 has
  // two values, so position 2 gives 0, as does list 3.
  EXPECT_EQ(data.getInstallSkillListValue(301, 0, 1), 6);
  EXPECT_EQ(data.getInstallSkillListValue(301, 0, 2), 0);
  EXPECT_EQ(data.getInstallSkillListValue(301, 3, 0), 0);
  EXPECT_EQ(data.getInstallSkillEffectKind(302, 1), 10002);
  EXPECT_EQ(data.getInstallSkillEffectKind(301, 1), 0);
  float params[8] = {};
  EXPECT_TRUE(data.copyEffectParams(301, params, 2));
  EXPECT_EQ(params[1], 0.5f);
  EXPECT_EQ(params[2], 0.0f);
  EXPECT_FALSE(data.copyEffectParams(99, params, 2));

  // Effect values: 10020 grows with level + 1; others with level.
  float effects[2][4] = {};
  data.getInstallSkillEffects(301, 3, effects);
  EXPECT_EQ(effects[0][0], 10020.0f);
  // The coefficients of 301 are 2 and 0.5. Effect 10020 at level 3 gives 2 * (3 + 1) = 8 and
  // passes the 0.5 through unchanged.
  EXPECT_EQ(effects[0][1], 8.0f);
  EXPECT_EQ(effects[0][2], 0.5f);
  EXPECT_EQ(effects[1][0], 0.0f);
  float plain[2][4] = {};
  data.getInstallSkillEffects(302, 2, plain);
  EXPECT_EQ(plain[1][0], 10002.0f);
  // The usual form is level * coefficient + base, taken from pairs of coefficients: (1, 2) gives 2
  // * 1 + 2 = 4 and (3, 4) gives 2 * 3 + 4 = 10 at level 2.
  EXPECT_EQ(plain[1][1], 2.0f * 1.0f + 2.0f);
  EXPECT_EQ(plain[1][3], 2.0f * 3.0f + 4.0f);

  EXPECT_EQ(data.getListedDressCount(), 1);
  EXPECT_EQ(data.getDressIdAt(1), 41);
  EXPECT_EQ(data.getDressValue(40, 1), 7);
  EXPECT_EQ(data.getDressValue(40, 3), 0);
  // Dress 41 has the default byte at 96 set; being unlisted does not keep it from being the
  // default.
  EXPECT_EQ(data.getDefaultDressId(), 41);
  std::int32_t ids[4] = {9, 9, 9, 9};
  EXPECT_NE(data.getDressCharmSkillIds(40, ids), nullptr);
  EXPECT_EQ(ids[1], 21);
  EXPECT_EQ(data.getDressCharmSkillIds(99, ids), nullptr);
  // An unknown dress returns null but still clears the output: the 21 from the call before is
  // gone.
  EXPECT_EQ(ids[1], 0);
  EXPECT_TRUE(data.dressHasTabledCharmSkill(40));  // the tenth entry is not -4
  std::int32_t hero = 0;
  std::int32_t level = 0;
  // This takes an index, not an id. Dress 40 at index 0 has hero -1, meaning no unlock, so the
  // answer is false.
  EXPECT_FALSE(data.getDressKizunaUnlock(0, hero, level));
  EXPECT_TRUE(data.getDressKizunaUnlock(1, hero, level));
  EXPECT_EQ(hero, 5);
  EXPECT_EQ(level, 2);
  ovn::SimpleVector<std::int32_t> indices;
  ovn::SimpleVector<std::int32_t> levels;
  EXPECT_TRUE(data.collectDressesForHero(5, indices, levels));
  EXPECT_FALSE(data.collectDressesForHero(6, indices, levels));
  // The search for hero 6 found nothing and left both lists as the search for hero 5 had filled
  // them.
  ASSERT_EQ(indices.count(), 1u);
  EXPECT_EQ(levels[0], 2);

  EXPECT_EQ(data.getCharmSkillDuration(21), 30.0f);
  EXPECT_EQ(data.getCharmSkillBaseLevel(21), 2);
  EXPECT_EQ(data.getCharmSkillClass(21), 3);
  EXPECT_EQ(data.getCharmSkillName(21), nullptr);  // no name text
  EXPECT_EQ(data.getCharmSkillIdAt(1), -1);

  // Gold: tier chances and the big enemy's count by row counted from 1.
  EXPECT_EQ(data.getGoldBaseCount(), 30);
  EXPECT_EQ(data.getGoldValue(3), 400.0f);
  EXPECT_EQ(data.getGoldValue(4), 0.0f);
  EXPECT_EQ(data.getGoldTierChance(1, 1), 50.0f);
  EXPECT_EQ(data.getGoldTierChance(9, 1), 70.0f);
  EXPECT_EQ(data.getGoldTierChance(0, 1), 0.0f);
  EXPECT_EQ(data.getGoldTierChance(1, 4), 0.0f);
  EXPECT_EQ(data.getBigEnemyGoldCount(2), 8);
  EXPECT_EQ(data.getBigEnemyGoldCount(0), 0);
}

TEST_F(ItemDataTest, StageDropListsPickUniformlyOrGiveMinusOne) {
  writeTables({itemRecordTable("ABCODE", {skillRow(1).i8(109, 1), skillRow(2).i8(109, 1)})});
  ItemData& data = loaded();
  // Before a stage is selected both lists are empty, and a pick answers -1.
  EXPECT_EQ(data.pickFromListA(), -1);
  data.selectStageDrops(ovn::crc32String("st001"), 0);
  for (int i = 0; i < 20; ++i) {
    const std::int32_t id = data.pickFromListA();
    EXPECT_TRUE(id == 1 || id == 2) << id;
  }
  // The value 1 has the first bit alone, which puts a skill on list A; list B needs the second
  // bit.
  EXPECT_EQ(data.pickFromListB(), -1);
}

TEST_F(ItemDataTest, ARandomRewardComesFromEitherStageDropList) {
  writeTables({itemRecordTable("ABCODE", {skillRow(1).i8(109, 1), skillRow(2).i8(109, 2)})});
  ItemData& data = loaded();
  EXPECT_EQ(data.randomRewardItem(), -1);
  data.selectStageDrops(ovn::crc32String("st001"), 0);
  bool seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    const std::int32_t id = data.randomRewardItem();
    // Has to stop the test on a wrong id, since the id is the index into seen on the next line.
    ASSERT_TRUE(id == 1 || id == 2) << id;
    seen[id] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(ItemDataTest, StagePoolsFollowTheBitsOfTheStageAndDifficulty) {
  // st001: one value per difficulty; st000: one value for all.
  writeTables({itemRecordTable("ABCODE", {skillRow(1).i8(109, 1).i8(110, 2).i8(111, 3).i8(112, 0),
                                          skillRow(2).i8(109, 3).i8(112, 1).i8(108, 2), skillRow(3)})});
  ItemData& data = loaded();
  struct Case {
    const char* stage;
    std::int32_t difficulty;
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
  };
  // The stage value is a pair of bits: 1 puts the skill on the first list, 2 on the second, 3 on
  // both. Skill 1 has 1, 2, 3, 0 over the difficulties of st001 and skill 2 has 3, 0, 0, 1.
  // Difficulty 9 is held at 3 and -5 at 0; an unknown stage leaves both lists empty.
  for (const Case& c : {Case{"st001", 0, {1, 2}, {2}}, Case{"st001", 1, {}, {1}}, Case{"st001", 2, {1}, {1}},
                        Case{"st001", 3, {2}, {}}, Case{"st001", 9, {2}, {}}, Case{"st001", -5, {1, 2}, {2}},
                        Case{"st000", 2, {}, {2}}, Case{"st404", 0, {}, {}}}) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.difficulty);
    // The same instance serves all the cases, so a selection that did not clear the lists first
    // would show ids of the case before.
    data.selectStageDrops(ovn::crc32String(c.stage), c.difficulty);
    EXPECT_EQ(std::vector<std::int32_t>(data.stageDropListA().begin(), data.stageDropListA().end()), c.first);
    EXPECT_EQ(std::vector<std::int32_t>(data.stageDropListB().begin(), data.stageDropListB().end()), c.second);
  }
}

// The shutdown takes the item, gadget and item box databases and the
// alignment file with the others.
TEST_F(DatabaseFixture, ShutdownDestroysTheItemDatabases) {
  // Uses the plain database fixture, whose teardown is not extended to destroy ItemData or
  // ItemBox, so destroyGameDatabases() has to do it. Gadget is fully loaded first; the load of the
  // other two is not waited for.
  ItemData::createInstance();
  Gadget::createInstance();
  ItemBox::createInstance();
  AlignmentColorTable::reset();
  for (int frame = 0; frame < 100 && AlignmentColorTable::updateLoading(); ++frame) settle();
  ASSERT_TRUE(load(*Gadget::getInstance()));
  destroyGameDatabases();
  EXPECT_EQ(ItemData::getInstance(), nullptr);
  EXPECT_EQ(Gadget::getInstance(), nullptr);
  EXPECT_EQ(ItemBox::getInstance(), nullptr);
  EXPECT_TRUE(AlignmentColorTable::updateLoading());  // reset: requests the file again
  // The check above started a new request on static state, which would otherwise last beyond this
  // test.
  AlignmentColorTable::release();
}

}  // namespace item_data_test
}  // namespace vask::test
