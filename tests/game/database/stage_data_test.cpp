// Set records: a set file read table by table (common data, characters,
// attributes, jamming groups, areas and their links, map pieces, events,
// difficulty settings, challenge missions), the fixed arrays' limits, and
// the accessors and copies a scene takes from a record.

#include "game/database/stage_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/keyed_table.h"
#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;

// Builds set files from typed cells, passes them through the loader and checks the record that
// readStageSetFile fills. Tests describe tables by column names and rows of cells; read() writes
// them to a file, waits for it and returns a reference to record_, which the fixture owns. That
// reference sees later changes to record_, and some copy tests use this to set entries by hand.
// Since read() does not clear the record, tests that read in a loop assign a fresh StageData
// before each round and release the file after it.
KeyedCell str(const std::string& text) { return KeyedCell::string(text); }
KeyedCell num(float value) { return KeyedCell::number(value); }
// The kind of cell matters to the reader: an integer cell in a text column, such as
// minimapTextureName_ below, comes out as an empty text.
KeyedCell integer(std::int32_t value) { return KeyedCell::integer(value); }

class StageDataTest : public DatabaseFixture {
protected:
  void TearDown() override {
    // As a member, file_ is destroyed only after TearDown has run, so it is released by hand while
    // the base fixture's setup still exists.
    file_.release(true);
    DatabaseFixture::TearDown();
  }
  // Reads a set file of these tables as the set database reads "st_test.bin"
  // (each read from a path of its own: the loader shares a path's file).
  const StageData& read(const std::vector<KeyedCellTable>& tables) {
    const std::string path = "resource/common/database/set/st_test" + std::to_string(reads_++) + ".bin";
    addFile(path.c_str(), ovn::test::writeKeyedCellFile(9, tables).bytes);
    file_.load(path.c_str());
    settle();
    while (file_.isLoading()) settle();
    // The names passed in stay "st_test" whatever path was used, which is why the expected names
    // below do not depend on reads_.
    readStageSetFile(file_, fileName_, baseName_, record_);
    return record_;
  }

  ovn::DbBinaryFile file_;
  ovn::SimpleString fileName_{"st_test.bin"};
  ovn::SimpleString baseName_{"st_test"};
  // Carries over from one read() to the next within a test; entries that a second file does not
  // set would keep their old values.
  StageData record_;
  int reads_ = 0;
};

// Writes just the id and slot columns. The other character fields are absent from the table and
// take their defaults.
KeyedCellTable charaTable(const std::vector<std::pair<std::int32_t, std::int32_t>>& idAndSlot) {
  std::vector<std::vector<KeyedCell>> rows;
  for (const auto& [id, slot] : idAndSlot) rows.push_back({integer(id), integer(slot)});
  return dbCellTable("CharaData", {"charaId_", "charaListIndex_"}, rows);
}

TEST_F(StageDataTest, EmptyFileKeepsDefaultsWithItsEventGroup) {
  const StageData& r = read({});
  // The base name is passed in on each read, but name_ is filled only when there is a
  // CommonBaseData table.
  EXPECT_STREQ(r.name_, "");
  EXPECT_EQ(r.kind_, ACTION_PART);
  EXPECT_EQ(r.scriptFileName[0], '\0');
  EXPECT_EQ(r.charaCount(), 0u);
  EXPECT_EQ(r.bgmValues[3], 0.5f);
  EXPECT_TRUE(r.bgmFlag);
  EXPECT_EQ(r.envVolume, 1.0f);
  // The group named after the set is added even without an EventData table.
  ASSERT_EQ(r.eventGroupCount(), 1u);
  EXPECT_STREQ(r.eventGroupAt(0), "st_test_event_group");
  EXPECT_EQ(r.eventGroupAt(1), nullptr);
}

TEST_F(StageDataTest, CommonDataNamesTheScene) {
  const StageData& r = read({dbCellTable(
      "CommonBaseData",
      {"laFileName_", "bgmFileName_", "stageNameId_", "areaLoadGroup_", "initPosX_", "initPosY_", "initPosZ_",
       "initRotX_", "initRotY_", "initRotZ_", "SLAResouceId_", "SLASkyMapFileName_", "minimapTextureName_",
       "openingEvent_"},
      {{str("st_test.la"), str("bgm01"), str("TXT_ST"), integer(3), num(1), num(2), num(3), num(90), num(0), num(-180),
        str("ignored"), str("sky"), integer(5), str("op_ev")}})});
  // These three come from the base name handed to the reader, not from a column.
  EXPECT_STREQ(r.name_, "st_test");
  EXPECT_STREQ(r.scriptFileName, "st_test.luac");
  EXPECT_STREQ(r.ensecFileName, "st_test.ensec");
  EXPECT_STREQ(r.laFileName_, "st_test.la");
  EXPECT_STREQ(r.saFileName_, "");  // absent column
  EXPECT_STREQ(r.bgmFileName_, "bgm01");
  EXPECT_EQ(r.nameHash(), ovn::crc32String("TXT_ST"));
  EXPECT_EQ(r.areaLoadGroup_, 3);
  EXPECT_STREQ(r.openingEvent_, "op_ev");
  EXPECT_STREQ(r.minimapTextureName_, "");  // not a text
  // Set only when all six position and rotation columns are present; the next test leaves out one
  // of them.
  ASSERT_TRUE(r.hasInitTransform);
  EXPECT_EQ(r.initPos[2], 3.0f);
  // The file holds degrees and the record radians: 90 becomes 1.5707964. The value is not wrapped,
  // so -180 stays negative as -3.1415927.
  EXPECT_NEAR(r.initRot[0], 1.5707964f, 1e-6f);
  EXPECT_NEAR(r.initRot[2], -3.1415927f, 1e-6f);
  // With an area file the SLA columns are not read.
  EXPECT_STREQ(r.SLAResouceId_, "");
  EXPECT_EQ(r.slaFileNames.count(), 0u);
}

TEST_F(StageDataTest, WithoutAreaFileTheSlaFilesAndFiveOfSixTransformColumns) {
  const std::string longName(200, 'g');
  const StageData& r = read({dbCellTable(
      "CommonBaseData",
      {"initPosX_", "initPosY_", "initPosZ_", "initRotX_", "initRotY_", "SLAResouceId_", "SLASkyMapFileName_",
       "SLAGroundMapFileName_", "SLAMinionFileName_"},
      {{num(1), num(2), num(3), num(4), num(5), str("sla_id"), str(""), str(longName), str("minion")}})});
  // initRotZ_ is missing, so the other five columns are dropped as well: initPos[0] stays 0
  // although the row says 1.
  EXPECT_FALSE(r.hasInitTransform);
  EXPECT_EQ(r.initPos[0], 0.0f);
  EXPECT_STREQ(r.SLAResouceId_, "sla_id");
  ASSERT_EQ(r.slaFileNames.count(), 2u);  // the empty sky map is left out
  // With the sky map left out, the ground map moves up to index 0, so an index does not tell which
  // column a name came from. Its 200 characters are cut to 127.
  EXPECT_EQ(r.slaFileNames[0].length(), 127u);
  EXPECT_STREQ(r.slaFileNames[1].c_str(), "minion");
}

TEST_F(StageDataTest, CharactersAndAttributes) {
  const std::string longEvent(40, 'e');
  // The later rows are shorter than the column list. Cells missing at the end of a row count as
  // absent, so the third row sets id, slot and time only.
  const StageData& r = read({
      dbCellTable("CharaData",
                  {"charaId_", "charaListIndex_", "defaultFightTime_", "initAreaName_", "initSpawnPointName_",
                   "entryEvent_", "copyCharacterFlag_", "initAppearType_"},
                  {{integer(3), integer(12), num(30), str("area1"), str(""), str(longEvent), integer(1), integer(1)},
                   {integer(500), integer(4), num(10), str("area1"), str("sp"), str("ev_enemy"), integer(2)},
                   {integer(301), integer(0), num(-5)},
                   {integer(0), integer(55)}}),
      dbCellTable("CharaAttributeData", {"attCharaId_", "charaSide_", "hideNameFlag_"},
                  {{integer(0), integer(1)}, {integer(-1)}, {integer(302), integer(2), integer(1)}, {integer(7)}}),
  });
  ASSERT_EQ(r.charaCount(), 4u);
  const CharaData* hero = r.charaAt(0);
  EXPECT_EQ(hero->charaId_, 3);
  EXPECT_EQ(hero->charaListIndex_, 12);
  EXPECT_EQ(hero->defaultFightTime_, 30.0f);
  EXPECT_EQ(hero->initArea, ovn::crc32String("area1"));
  EXPECT_EQ(hero->initSpawnPoint, 0u);
  // The field keeps 31 of the 40 characters; a longer event name is cut, not rejected.
  EXPECT_EQ(std::string(hero->entryEvent_), longEvent.substr(0, 31));
  EXPECT_TRUE(hero->copyCharacterFlag_);
  EXPECT_TRUE(hero->initAppearType_);
  // Id and slot are padded to three digits, so id 3 in slot 12 gives "ch003" and "idx012". The
  // hash is taken over the finished name.
  EXPECT_STREQ(hero->charaName, "chara_ch003_idx012");
  EXPECT_EQ(hero->charaNameId, ovn::crc32String("chara_ch003_idx012"));
  // An enemy kind keeps -1 and slot 0 but has its event and flag.
  const CharaData* enemy = r.charaAt(1);
  EXPECT_EQ(enemy->charaId_, -1);
  EXPECT_EQ(enemy->charaListIndex_, 0);
  EXPECT_STREQ(enemy->entryEvent_, "ev_enemy");
  // The cell holds 2 here and 1 for the hero: both count as set.
  EXPECT_TRUE(enemy->copyCharacterFlag_);
  // The row names "area1", but an enemy kind does not take it over.
  EXPECT_EQ(enemy->initArea, 0u);
  // The file says -5; a negative time is stored as -1.
  EXPECT_EQ(r.charaAt(2)->defaultFightTime_, -1.0f);
  // A character row with id 0 is kept with its slot, unlike an attribute row with id 0.
  EXPECT_EQ(r.charaAt(3)->charaId_, 0);
  EXPECT_EQ(r.charaAt(3)->charaListIndex_, 55);
  EXPECT_EQ(r.charaAt(4)->charaId_, 0);  // the zeroed entry
  // The same entry is returned, not a copy. A miss gives an entry with id 0 instead of null, but
  // id 0 alone does not prove a miss: the row in slot 55 has it too.
  EXPECT_EQ(r.charaByListIndex(12), hero);
  EXPECT_EQ(r.charaByListIndex(13)->charaId_, 0);

  ASSERT_EQ(r.charaAttributeCount(), 2u);  // ids 0 and -1 are skipped
  EXPECT_EQ(r.charaAttributes[0].attCharaId_, 302);
  EXPECT_EQ(r.charaAttributes[0].charaSide_, 2);
  EXPECT_TRUE(r.charaAttributes[0].hideNameFlag_);
  // Row 7 has no side cell and gets 0. The kept rows are packed together, so the fourth row of the
  // file sits at index 1.
  EXPECT_EQ(r.charaAttributes[1].charaSide_, 0);
}

TEST_F(StageDataTest, FortyCharactersKeepThirtyTwoAndMergeZeroedEntries) {
  std::vector<std::pair<std::int32_t, std::int32_t>> rows;
  // Ids run 1 to 30 and then start again at 1, while slots 100 to 139 are all different, so no two
  // of the stored rows compete for a slot.
  for (int i = 0; i < 40; ++i) rows.push_back({1 + i % 30, 100 + i});
  std::vector<std::vector<KeyedCell>> attributes(40, {integer(5)});
  const StageData& r = read({charaTable(rows), dbCellTable("CharaAttributeData", {"attCharaId_"}, attributes)});
  // This count is the number of rows in the file, although only 32 entries are stored. The
  // attribute count below stops at 32, so the two must not be treated alike when looping over the
  // arrays.
  EXPECT_EQ(r.charaCount(), 40u);
  EXPECT_EQ(r.charaAt(31)->charaListIndex_, 131);
  // Rows 32 to 39 are not stored. Reading them gives slot 0, not the 132 to 139 of the file.
  EXPECT_EQ(r.charaAt(32)->charaId_, 0);
  EXPECT_EQ(r.charaAt(39)->charaListIndex_, 0);
  EXPECT_EQ(r.charaAttributeCount(), 32u);
  // Rows past the array read as the zeroed entry (slot 0, id 0): one entry.
  ovn::SimpleVector<CharaData> list;
  r.appendCharaData(list, 1, true);
  // 32 stored rows plus the eight beyond the array, which all claim slot 0 and so collapse into
  // one: 33.
  ASSERT_EQ(list.count(), 33u);
  EXPECT_EQ(list[32].charaId_, 0);
  EXPECT_EQ(list[32].charaListIndex_, 0);
  CharaAttributeList attributeList;
  // The caller's list already holds 10 entries, leaving room for 22 of the 32 attributes.
  attributeList.count = 10;
  r.appendCharaAttributes(attributeList, true);
  EXPECT_EQ(attributeList.count, 32u);  // stops when the caller's list is full
}

TEST_F(StageDataTest, AreasMapsAndLinks) {
  // svtSpawnPoint2 is left out on purpose while svtSpawnPoint3 is present, to show that numbered
  // columns are read up to the first gap.
  const std::vector<std::string> columns = {"resourceName_", "textureName_", "rot_", "width_", "height_", "areaSide_",
                                            "areaRank_", "chargeSpawnBorder_", "svtSpawnPoint0", "svtSpawnPoint1",
                                            "svtSpawnPoint3", "connectArea0", "connectArea1", "neighborArea0"};
  std::vector<std::vector<KeyedCell>> rows;
  // Odd multiples of 90 degrees, in either direction and beyond a full turn, swap width and
  // height. 89.9 is not rounded up to a quarter turn, and NaN must not count as one.
  const float rotations[] = {90, 270, -90, 450, 0, 180, -180, 89.9f, std::nanf("")};
  const bool swapped[] = {true, true, true, true, false, false, false, false, false};
  for (int i = 0; i < 9; ++i) {
    // Each area links to the next in a ring, A8 back to A0. A0 names A1, which comes in a later
    // row, so links can be resolved only once the rows are known.
    rows.push_back({str("A" + std::to_string(i)), str("tex"), num(rotations[i]), num(10), num(20), integer(1 + i % 2),
                    integer(i), integer(-3), str("sp0"), str("sp1"), str("sp3"), str("A" + std::to_string((i + 1) % 9)),
                    str("nowhere"), str("")});
  }
  // The size table has to be there: without it the reader skips the areas, as the next test shows.
  const StageData& r = read({dbCellTable("MapSizeData", {"meterWidth_", "meterHeight_"}, {{num(300), num(200)}}),
                             dbCellTable("JammingTexture", {"jammingAllMaskTextureName_"}, {{str("mask")}}),
                             dbCellTable("StageMapData", columns, rows)});
  EXPECT_EQ(r.meterWidth_, 300.0f);
  EXPECT_EQ(r.jammingAllMaskTextureId, ovn::crc32String("mask"));
  // One StageMapData row gives both a map piece and an area, under the same index.
  ASSERT_EQ(r.mapCount(), 9u);
  ASSERT_EQ(r.areaCount(), 9u);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(rotations[i]);
    EXPECT_EQ(r.mapAt(i)->width, swapped[i] ? 20.0f : 10.0f);
    EXPECT_EQ(r.mapAt(i)->height, swapped[i] ? 10.0f : 20.0f);
  }
  EXPECT_EQ(r.mapAt(9)->resourceName_, nullptr);  // the zeroed entry
  const AreaData* area = r.areaAt(0);
  EXPECT_EQ(area->resourceId, ovn::crc32String("A0"));
  EXPECT_EQ(area->areaSide_, 1);
  EXPECT_EQ(area->chargeSpawnBorder_, -3);
  // The two flags differ in their defaults: an absent column means true for this one and false for
  // the next.
  EXPECT_TRUE(area->areaChangeableSideFlag_);  // absent column
  EXPECT_FALSE(area->ignoreEvaluateResult_);
  // svtSpawnPoint2 is absent: the columns end there.
  EXPECT_EQ(area->svtSpawnPoints[1], ovn::crc32String("sp1"));
  // "sp3" does not move up into the free place; it is simply not read.
  EXPECT_EQ(area->svtSpawnPoints[2], 0u);
  // Links: found areas in order, then -1 where the columns ended.
  EXPECT_EQ(r.areaAt(8)->connections[0], 0);
  EXPECT_EQ(r.areaAt(8)->connections[1], -1);  // "nowhere" is no area
  // Links are stored as indices into the areas, not as hashes: A0 points to index 1, which is A1.
  EXPECT_EQ(r.areaAt(0)->connections[0], 1);
  EXPECT_EQ(r.areaAt(0)->neighbors[0], -1);
  // Entries behind the -1 are left at 0, which is also the index of A0. Code that walks the links
  // has to stop at the first -1.
  EXPECT_EQ(r.areaAt(0)->neighbors[1], 0);
  EXPECT_EQ(r.areaIndexById(ovn::crc32String("A5")), 5);
  EXPECT_EQ(r.areaIndexById(ovn::crc32String("A9")), -1);
  // The range check is against the array's 20 places, not the nine areas read, so a pointer that
  // is not null may still lead to an unused entry. mapAt differs: past the end it returns a zeroed
  // entry.
  EXPECT_NE(r.areaAt(19), nullptr);
  EXPECT_EQ(r.areaAt(20), nullptr);
  EXPECT_EQ(r.areaAt(-1), nullptr);
}

TEST_F(StageDataTest, WithoutMapSizeNoAreasOrJamming) {
  // Both tables have a valid row; the missing MapSizeData alone keeps them from being read.
  const StageData& r = read({dbCellTable("StageMapData", {"resourceName_"}, {{str("A0")}}),
                             dbCellTable("JammingGroupData", {"jammingGroupName_"}, {{str("g")}})});
  EXPECT_EQ(r.areaCount(), 0u);
  EXPECT_EQ(r.jammingGroupCount(), 0u);
}

TEST_F(StageDataTest, JammingGroupsStopAtTenAndTheirSectorsAtTheFirstGap) {
  std::vector<std::vector<KeyedCell>> rows;
  // The third sector is empty, so reading ends there: s0 and s1 are kept, s3 is not.
  for (int i = 0; i < 12; ++i) rows.push_back({str("jg" + std::to_string(i)), str("jt"), str("s0"), str("s1"), str(""), str("s3")});
  const StageData& r = read({dbCellTable("MapSizeData", {"meterWidth_"}, {{num(1)}}),
                             dbCellTable("JammingGroupData",
                                         {"jammingGroupName_", "jammingTexture_", "jammingSector0", "jammingSector1",
                                          "jammingSector2", "jammingSector3"},
                                         rows)});
  EXPECT_EQ(r.jammingGroupCount(), 10u);  // the groups kept, not the rows
  EXPECT_EQ(r.jammingGroupAt(9)->nameId, ovn::crc32String("jg9"));
  // Past the tenth group the zeroed entry comes back, not null.
  EXPECT_EQ(r.jammingGroupAt(10)->nameId, 0u);
  EXPECT_EQ(r.jammingGroupAt(0)->sectorCount, 2u);
  EXPECT_EQ(r.jammingGroupAt(0)->sectorIds[1], ovn::crc32String("s1"));
}

TEST_F(StageDataTest, EventGroupsLeaveRoomForTheStageGroup) {
  struct Case {
    int rows;
    std::uint32_t count;
    bool hasStageGroup;
  };
  // There are 16 places. 15 rows leave one for the stage's own group, 16 rows leave none, and with
  // 20 rows the count still says 20 although four names are not stored.
  for (const Case& c : {Case{0, 1, true}, Case{15, 16, true}, Case{16, 16, false}, Case{20, 20, false}}) {
    SCOPED_TRACE(c.rows);
    std::vector<std::vector<KeyedCell>> rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back({str("ev" + std::to_string(i))});
    // Without a fresh record, groups from the previous case would still be there.
    record_ = StageData();
    const StageData& r = read({dbCellTable("EventData", {"eventName_"}, rows)});
    // The file is released before the checks, so the names read below must be the record's own.
    file_.release(true);
    EXPECT_EQ(r.eventGroupCount(), c.count);
    // The last stored name, not the last counted one: for 20 rows this is index 15.
    const char* last = r.eventGroupAt(std::min<std::uint32_t>(c.count, 16) - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::string(last) == "st_test_event_group", c.hasStageGroup);
    EXPECT_EQ(r.eventGroupAt(16), nullptr);
  }
}

TEST_F(StageDataTest, DifficultySettingsAndChallengeMissions) {
  const StageData& r = read({
      dbCellTable("DifficultyRecommendLevel", {"easyLevel_", "normalLevel_", "hardLevel_", "veryHardLevel_"},
                  {{integer(5), integer(10), integer(20), integer(40)}}),
      dbCellTable("DifficultyItemSetting",
                  {"areaResourceId_", "itemBoxId_", "easyItemList_", "normalItemList_", "hardItemList_", "veryHardItemList_"},
                  {{str("A0"), str("box"), str("e"), str("n"), str("h"), str("vh")}, {str("A0"), str("box"), str("x")}}),
      dbCellTable("DifficultyBlackBox",
                  {"areaResourceId_", "itemBoxId_", "easyGageData_", "normalGageData_", "hardGageData_", "veryHardGageData_"},
                  {{str("A0"), str("bb"), num(1), num(2), num(3), num(4)}}),
      dbCellTable("ChallengeMission",
                  {"missionType_", "missionText_", "targetMission_", "targetCharIndex00_", "targetCharIndex02_",
                   "escortCharIndex_", "hpRate_", "timeLimit_"},
                  {{integer(3), str("TXT_M"), str("target"), integer(4), integer(-1), integer(2), num(0.5f), num(90)},
                   {integer(7), str("TXT_X")},
                   {integer(0), str("TXT_0")}}),
  });
  // Difficulties run from 0, easy, to 3, very hard. Outside that range the result is 0, not the
  // nearest level.
  EXPECT_EQ(r.recommendedLevel(3), 40);
  EXPECT_EQ(r.recommendedLevel(4), 0);
  EXPECT_EQ(r.recommendedLevel(-1), 0);
  const std::uint32_t a0 = ovn::crc32String("A0");
  // Two rows have the same area and box. The first supplies "h" for difficulty 2; the second holds
  // only an easy list.
  EXPECT_EQ(r.itemListId(2, a0, ovn::crc32String("box")), ovn::crc32String("h"));  // the first match
  EXPECT_EQ(r.itemListId(4, a0, ovn::crc32String("box")), 0u);
  // "bb" is listed as a black box only; the two tables are searched separately.
  EXPECT_EQ(r.itemListId(0, a0, ovn::crc32String("bb")), 0u);
  EXPECT_EQ(r.blackBoxGage(1, a0, ovn::crc32String("bb")), 2.0f);
  EXPECT_EQ(r.blackBoxGage(-1, a0, ovn::crc32String("bb")), 0.0f);
  ASSERT_EQ(r.challengeMissions.count(), 3u);
  const ChallengeMission& mission = r.challengeMissions[0];
  EXPECT_EQ(mission.missionType_, 3);
  EXPECT_EQ(mission.missionText_, ovn::crc32String("TXT_M"));
  EXPECT_STREQ(mission.targetMission_, "target");
  ASSERT_EQ(mission.targetCharIndices.count(), 1u);  // -1 is left out
  EXPECT_EQ(mission.targetCharIndices[0], 4);
  // A mission has one escort column, yet the record keeps a list, here with a single entry.
  ASSERT_EQ(mission.escortCharIndices.count(), 1u);
  EXPECT_EQ(mission.timeLimit_, 90.0f);
  // The row is kept despite its unknown type, so the missions keep the positions of their rows.
  EXPECT_EQ(r.challengeMissions[1].missionType_, -1);  // outside 0..6
  EXPECT_EQ(r.challengeMissions[2].missionType_, 0);
  EXPECT_EQ(r.challengeMissions[2].missionText_, 0u);  // type 0 reads nothing more
}

// ---- copies a scene takes ----

class StageDataCopyTest : public StageDataTest {};

TEST_F(StageDataCopyTest, PlayerHeroGivesItsSlotToTheNextHeroListed) {
  struct Case {
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    std::int32_t expected;
  };
  // Slot 3 with the player's hero (5) and another hero (7), in both orders.
  for (const Case& c : {Case{{{5, 3}, {7, 3}}, 7}, Case{{{7, 3}, {5, 3}}, 7}, Case{{{5, 3}, {5, 3}}, 5}}) {
    record_ = StageData();
    const StageData& r = read({charaTable(c.rows)});
    file_.release(true);
    ovn::SimpleVector<CharaData> list;
    r.appendBattleCharaData(list, 5, true);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list[0].charaId_, c.expected);
  }
}

TEST_F(StageDataCopyTest, SlotsFilterAndMastersFollowThePlayer) {
  const StageData& r = read({charaTable({{301, 0}, {2, 30}, {3, 45}, {4, 52}, {302, 61}, {6, 70}})});
  ovn::SimpleVector<CharaData> battle;
  r.appendBattleCharaData(battle, 1, false);
  // Slots 30, 52 and 70 are not copied for battle.
  ASSERT_EQ(battle.count(), 3u);  // slots 0, 45 and 61
  // Listed as 301. The last argument is false, so the master becomes 302.
  EXPECT_EQ(battle[0].charaId_, 302);
  EXPECT_EQ(battle[1].charaListIndex_, 45);
  EXPECT_EQ(battle[2].charaId_, 302);
  ovn::SimpleVector<CharaData> all;
  r.appendCharaData(all, 1, true);
  ASSERT_EQ(all.count(), 6u);
  EXPECT_EQ(all[0].charaId_, 301);
  EXPECT_EQ(all[4].charaId_, 302);  // a master stays as listed when male
  // The merge applies to entries already in the list.
  r.appendCharaData(all, 1, true);
  EXPECT_EQ(all.count(), 6u);
  ovn::SimpleVector<CharaData> events;
  r.appendEventCharaData(events);
  // Only the character in slot 52 counts as an event character; those in slots 30 and 70 are in
  // neither this list nor the battle list.
  ASSERT_EQ(events.count(), 1u);
  EXPECT_EQ(events[0].charaId_, 4);

  // r refers to record_, so entries set here are seen through r. The count has to be raised along
  // with them, or they would not be copied.
  record_.charaAttributes[0].attCharaId_ = 301;
  record_.charaAttributes[1].attCharaId_ = 302;
  record_.charaAttributes[2].attCharaId_ = 9;
  record_.charaAttributeCount_ = 3;
  for (bool male : {true, false}) {
    CharaAttributeList attributes;
    r.appendCharaAttributes(attributes, male);
    ASSERT_EQ(attributes.count, 3u);
    // Here both masters turn into the player's one, in either direction. The character copy above
    // differs: with a male player it leaves 302 as it is. Other ids, such as 9, pass through.
    EXPECT_EQ(attributes.entries[0].attCharaId_, male ? 301 : 302);
    EXPECT_EQ(attributes.entries[1].attCharaId_, male ? 301 : 302);
    EXPECT_EQ(attributes.entries[2].attCharaId_, 9);
  }
}

TEST_F(StageDataCopyTest, AreaCopySwapsSidesOneAndTwo) {
  record_.areaCount_ = 25;  // past the array: only 20 are stored
  // Sides repeat 0, 1, 2, so the first three entries cover both sides that trade places and the
  // neutral value that must not change.
  for (std::uint32_t i = 0; i < StageData::kMaxAreas; ++i) record_.areas[i].areaSide_ = static_cast<std::int32_t>(i % 3);
  for (bool swap : {false, true}) {
    AreaDataList list;
    record_.copyAreaData(list, swap);
    ASSERT_EQ(list.count, 20u);
    EXPECT_EQ(list.entries[0].areaSide_, 0);
    EXPECT_EQ(list.entries[1].areaSide_, swap ? 2 : 1);
    EXPECT_EQ(list.entries[2].areaSide_, swap ? 1 : 2);
  }
}

}  // namespace
}  // namespace vask::test
