// The stage list: story groups and scene kinds of the rows, the per-hero
// values, the lookups before and after the load ends, and names that do not
// fit their field.

#include "game/database/stage_list.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Writes stage rows into a file in memory, loads it through the StageList instance and checks
// records and lookups, both after the load and in the middle of it. Rows start in stageRow, get
// further fields by offset, and reach the file through writeStages, which has to run before the
// list is loaded. Tests then either let load() run to the end or call updateLoading themselves to
// see the states in between. The offsets here mark the text fields of a row.
const std::vector<std::uint32_t> kTexts = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72};

// The default group "0" parses to a valid story index. A null group leaves the field unwritten,
// which is not the same as an empty text.
DbRecord stageRow(const std::string& name, const char* group = "0") {
  DbRecord row(StageList::kRecordSize);
  row.text(0, name);
  if (group) row.text(8, group);
  return row;
}

class StageListTest : public DatabaseFixture {
protected:
  void TearDown() override {
    // The list is shared by the whole process; left alive, it would hand its stages to the next
    // test.
    StageList::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void writeStages(const std::vector<DbRecord>& rows) {
    addRecordFile(StageList::kPath, {dbRecordTable("StageDataStruct", StageList::kRecordSize, kTexts, rows)});
  }
};

TEST(StageListText, StoryGroupsAndSceneKinds) {
  struct Group {
    const char* text;
    std::int32_t value;
  };
  // The whole text must be a number with an optional minus: "3a", "-" and "+1" are refused, and so
  // is a number too large for 32 bits. Failure gives -1, which cannot be told apart from the text
  // "-1".
  for (const Group& c : {Group{"3", 3}, Group{"-2", -2}, Group{"", -1}, Group{"3a", -1}, Group{"-", -1},
                         Group{nullptr, -1}, Group{"99999999999", -1}, Group{"+1", -1}}) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(parseStoryGroup(c.text), c.value);
  }
  struct Kind {
    const char* text;
    StageSceneKind kind;
  };
  // Text that is not recognised, including a different case or null, becomes TITLE.
  for (const Kind& c : {Kind{"BASECAMP", BASECAMP}, Kind{"STAGE_SELECT", STAGE_SELECT}, Kind{"TITLE", TITLE},
                        Kind{"basecamp", TITLE}, Kind{nullptr, TITLE}}) {
    EXPECT_EQ(stageSceneKindOf(c.text), c.kind);
  }
}

TEST_F(StageListTest, RowsBecomeRecords) {
  DbRecord first = stageRow("st001", "3");
  first.text(16, "ev_a").text(24, "bc_set").text(40, "st001_set").text(56, "ev_alt").text(64, "BASECAMP");
  first.i32(80, 0).i32(80 + 4 * 16, 1).i32(80 + 4 * 23, 1).i32(184 + 4 * 2, 5);
  // The second row has no name at all and is dropped. The third has an empty one and is kept, so
  // the records are the file's rows 0, 2 and 3.
  writeStages({first, DbRecord(StageList::kRecordSize), stageRow(""), stageRow("st001", "-2")});
  StageList* list = StageList::createInstance();
  ASSERT_TRUE(load(*list));
  ASSERT_EQ(list->count(), 3u);  // the row without a name is skipped
  const StageRecord* record = list->findByName("st001");
  ASSERT_EQ(record, list->recordAt(0));  // the first of two wins
  // This is the story group parsed from "3", not the position, which is 0.
  EXPECT_EQ(record->index, 3);
  EXPECT_EQ(record->eventBeforeBasecampId, ovn::crc32String("ev_a"));
  EXPECT_EQ(record->eventBeforeBattleId, 0u);
  EXPECT_STREQ(record->basecampSetName, "bc_set");
  EXPECT_EQ(record->battleSetNameId, ovn::crc32String("st001_set"));
  EXPECT_STREQ(record->eventAfterBattleAlt, "ev_alt");
  EXPECT_EQ(record->sceneKind2, BASECAMP);
  EXPECT_EQ(record->sceneKind1, TITLE);  // null
  EXPECT_EQ(record->fixedValueOf(21), 1);  // position 16 is hero kind 21
  // Positions 16 and 23 are both set; the earlier one decides.
  EXPECT_EQ(record->firstFixedHero(), 21);
  // The value was written at position 2, which belongs to hero kind 3.
  EXPECT_EQ(record->valueOf(3), 5);
  EXPECT_EQ(record->valueOf(17), 0);  // not a listed kind
  EXPECT_EQ(list->recordAt(1)->id, 0u);  // empty name
  EXPECT_EQ(list->indexOf(ovn::crc32String("st001")), 0);
  EXPECT_EQ(list->idAt(2), ovn::crc32String("st001"));
  EXPECT_EQ(list->idAt(3), 0u);
  EXPECT_FALSE(list->hasNoIndexByName("st001"));
  // An unknown stage gives false as well, so false does not show that the stage exists.
  EXPECT_FALSE(list->hasNoIndexByName("st404"));
  EXPECT_EQ(stageIndexHook(ovn::crc32String("st001")), 0);
}

TEST_F(StageListTest, NoFixedHeroGivesMinusOne) {
  writeStages({stageRow("st002", "-1")});
  StageList* list = StageList::createInstance();
  ASSERT_TRUE(load(*list));
  EXPECT_EQ(list->recordAt(0)->firstFixedHero(), -1);
  // The group "-1" gives index -1, which is what counts as having no index.
  EXPECT_TRUE(list->hasNoIndexByName("st002"));
}

TEST_F(StageListTest, LookupsBeforeTheLoadEnds) {
  std::vector<DbRecord> rows;
  // The number in each name equals its position, so "st5" must be found at 5.
  for (int r = 0; r < 150; ++r) rows.push_back(stageRow("st" + std::to_string(r)));
  writeStages(rows);
  StageList* list = StageList::createInstance();
  settle();
  EXPECT_TRUE(list->updateLoading());  // the file has finished: one more call
  EXPECT_TRUE(list->updateLoading());
  EXPECT_TRUE(list->updateLoading());  // first 100 rows
  const std::uint32_t id = ovn::crc32String("st5");
  // Rows can be found by id as soon as they are parsed, while count, indexOf and idAt act as if
  // the list were empty until the load ends.
  ASSERT_NE(list->findById(id), nullptr);
  EXPECT_EQ(list->count(), 0u);
  EXPECT_EQ(list->indexOf(id), -1);
  EXPECT_EQ(list->idAt(0), 0u);
  // The remaining 50 rows fit into this call, which also ends the load.
  EXPECT_FALSE(list->updateLoading());
  EXPECT_EQ(list->count(), 150u);
  EXPECT_EQ(list->indexOf(id), 5);
  EXPECT_EQ(stageIndexHook(id), 5);
}

TEST_F(StageListTest, ARepeatedNameAnswersItsFirstRecord) {
  writeStages({stageRow("st001", "1"), stageRow("st002", "2"), stageRow("st001", "3")});
  StageList* list = StageList::createInstance();
  ASSERT_TRUE(load(*list));
  const std::uint32_t id = ovn::crc32String("st001");
  EXPECT_EQ(list->findById(id), list->recordAt(0));
  EXPECT_EQ(list->indexOf(id), 0);
  // The repeated name keeps a record of its own, so the positions still follow the rows.
  EXPECT_EQ(list->indexOf(ovn::crc32String("st002")), 1);
  EXPECT_EQ(list->findByName("st003"), nullptr);
}

TEST_F(StageListTest, NameThatDoesNotFitNeverMatches) {
  const std::string longName(300, 's');
  // The second name is exactly what remains of the first after cutting, so comparing the stored
  // texts alone would pick the wrong record.
  writeStages({stageRow(longName), stageRow(longName.substr(0, 255))});
  StageList* list = StageList::createInstance();
  ASSERT_TRUE(load(*list));
  ASSERT_EQ(list->count(), 2u);
  EXPECT_TRUE(list->recordAt(0)->nameCut);
  EXPECT_EQ(list->findByName(longName.c_str()), nullptr);
  // The 255 characters kept are the second stage's name, which wins.
  EXPECT_EQ(list->findByName(longName.substr(0, 255).c_str()), list->recordAt(1));
  // Id 0 is no valid key: idAt returns it for a position past the end, and looking it up must not
  // lead to a stage.
  EXPECT_EQ(list->indexOf(0), -1);
}

}  // namespace
}  // namespace vask::test
