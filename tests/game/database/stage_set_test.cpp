// The stage set database: which set files it reads (stage list names, game
// rule stages, the event map, each once), the order of its records, the read
// budget per call, the home-base and event lists with their base records,
// and the lookups by name.

#include "game/database/stage_set.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/database/event_sequence_db.h"
#include "game/database/game_rule_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbCellTable;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;

const std::vector<std::uint32_t> kListTextOffsets = {0, 8, 16, 24, 32, 40};

std::string setPath(const std::string& name) { return "resource/common/database/set/" + name + ".bin"; }

DbRecord basecampRow(const std::string& name) {
  DbRecord row(BasecampSetStructBinParser::kRecordSize);
  if (!name.empty()) row.text(0, name);
  return row;
}

DbRecord eventRow(const std::string& name, const std::string& base = "") {
  DbRecord row(EventSetStructBinParser::kRecordSize);
  if (!name.empty()) row.text(0, name);
  if (!base.empty()) row.text(8, base);
  return row;
}

class StageSetTest : public DatabaseFixture {
protected:
  void TearDown() override {
    Set::destroyInstance();
    EventSequenceDB::destroyInstance();
    GameRuleDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void writeStageList(const std::vector<std::string>& setNames) {
    std::vector<DbRecord> rows;
    for (const std::string& name : setNames) {
      DbRecord row(288);
      row.text(0, "st").text(40, name);
      rows.push_back(row);
    }
    rows.push_back(DbRecord(288));  // a null set name counts as the empty name
    std::vector<std::uint32_t> texts;
    for (std::uint32_t at = 0; at <= 72; at += 8) texts.push_back(at);
    addRecordFile(Set::kStagePath, {dbRecordTable("StageDataStruct", 288, texts, rows)});
  }
  void writeSetFile(const std::string& name, std::vector<KeyedCellTable> tables) {
    tables.push_back(dbCellTable("CommonBaseData", {"laFileName_", "bgmFileName_"},
                                 {{KeyedCell::string("la_" + name), KeyedCell::string("bgm_" + name)}}));
    addFile(setPath(name).c_str(), ovn::test::writeKeyedCellFile(9, tables).bytes);
  }
  void writeBasecamp(const std::vector<DbRecord>& rows) {
    addRecordFile(Set::kBasecampPath,
                  {dbRecordTable("BasecampSetList", BasecampSetStructBinParser::kRecordSize, kListTextOffsets, rows)});
  }
  void writeEvents(const std::vector<DbRecord>& rows) {
    addRecordFile(Set::kEventPath,
                  {dbRecordTable("EventSetList", EventSetStructBinParser::kRecordSize, kListTextOffsets, rows)});
  }
  std::vector<std::string> names(const Set& set) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < set.count(); ++i) out.push_back(set.recordAt(i)->name_);
    return out;
  }
};

TEST_F(StageSetTest, EachSetNameIsReadOnceInListOrder) {
  writeStageList({"setA", "setB", "setA"});
  addRecordFile(GameRuleDB::kPath,
                {dbRecordTable("stageData", 64, {0, 8, 16, 24, 32, 40, 48, 56},
                               {DbRecord(64).text(0, "setB"), DbRecord(64).text(0, "setC")})});
  GameRuleDB* rules = GameRuleDB::createInstance();
  ASSERT_TRUE(load(*rules));
  writeSetFile("setA", {});
  writeSetFile("setC", {});
  writeSetFile(Set::kEventMapName, {});
  writeBasecamp({basecampRow("bc1"), basecampRow("bc2")});
  writeEvents({eventRow("ev1")});
  Set* set = Set::createInstance();
  EXPECT_EQ(Set::createInstance(), set);
  ASSERT_TRUE(load(*set));
  // setB and the empty name have no file: their records keep the empty name.
  EXPECT_EQ(names(*set), (std::vector<std::string>{"bc1", "bc2", "setA", "", "", "setC", Set::kEventMapName, "ev1"}));
  EXPECT_EQ(set->recordAt(0)->kind_, BASECAMP_PART);
  EXPECT_EQ(set->recordAt(2)->kind_, ACTION_PART);
  EXPECT_EQ(set->recordAt(7)->kind_, EVENT_PART);
  EXPECT_EQ(set->recordAt(8), nullptr);

  EXPECT_EQ(set->findStageData("setC"), set->recordAt(5));
  EXPECT_EQ(set->findStageData("set"), nullptr);  // a prefix does not match
  EXPECT_EQ(set->findStageData("setC2"), nullptr);
  EXPECT_EQ(set->findStageData(""), set->recordAt(3));
  EXPECT_EQ(set->findStageData(nullptr), nullptr);
  EXPECT_EQ(set->findStageDataById(ovn::crc32String("setA")), set->recordAt(2));
  EXPECT_STREQ(set->findStageData("setA")->laFileName_, "la_setA");
  EXPECT_FALSE(set->updateLoading());
}

TEST_F(StageSetTest, WithoutAnyFileTheEventMapStillGivesARecord) {
  Set* set = Set::createInstance();
  ASSERT_TRUE(load(*set));
  ASSERT_EQ(set->count(), 1u);
  EXPECT_STREQ(set->recordAt(0)->name_, "");
  EXPECT_EQ(set->recordAt(0)->eventGroupCount(), 1u);
  EXPECT_STREQ(set->recordAt(0)->eventGroupAt(0), "stage_2d-event_map_event_group");
}

// The boot reads set/event.bin once: the event database holds the file it
// read until the set's event list has shared it. The file changed on disk
// in between shows which read the set took its rows from.
TEST_F(StageSetTest, TheEventListSharesTheEventDatabasesReadOfTheFile) {
  writeEvents({eventRow("ev_first")});
  EventSequenceDB::createInstance();
  ASSERT_NE(EventSequenceDB::getInstance(), nullptr);
  ASSERT_TRUE(load(*EventSequenceDB::getInstance()));
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(ovn::crc32String("ev_first")), 0);
  writeEvents({eventRow("ev_second")});
  Set* set = Set::createInstance();
  ASSERT_TRUE(load(*set));
  EXPECT_NE(set->findStageData("ev_first"), nullptr);
  EXPECT_EQ(set->findStageData("ev_second"), nullptr);
  // Once shared, the hold is let go: a later load reads the file afresh.
  Set::destroyInstance();
  settle();
  set = Set::createInstance();
  ASSERT_TRUE(load(*set));
  EXPECT_NE(set->findStageData("ev_second"), nullptr);
  EventSequenceDB::destroyInstance();
}

TEST_F(StageSetTest, ReadsAtMostOneHundredAttemptsACall) {
  std::vector<DbRecord> basecamp;
  for (int i = 0; i < 200; ++i) basecamp.push_back(basecampRow(i == 7 ? "" : "bc" + std::to_string(i)));
  std::vector<DbRecord> events;
  for (int i = 0; i < 49; ++i) events.push_back(eventRow("ev" + std::to_string(i)));
  writeBasecamp(basecamp);
  writeEvents(events);
  writeSetFile(Set::kEventMapName, {});
  Set* set = Set::createInstance();
  // 200 + 1 + 49 attempts: three calls of the read step.
  bool more = true;
  for (int frame = 0; frame < 100 && more && set->count() == 0; ++frame) {
    more = set->updateLoading();
    settle();
  }
  EXPECT_TRUE(more);
  EXPECT_EQ(set->count(), 99u);  // the unnamed row is an attempt without a record
  EXPECT_EQ(set->findStageData(Set::kEventMapName), nullptr);  // its reader has not run
  EXPECT_TRUE(set->updateLoading());
  EXPECT_EQ(set->count(), 199u);
  EXPECT_FALSE(set->updateLoading());
  EXPECT_EQ(set->count(), 249u);
  EXPECT_NE(set->findStageData(Set::kEventMapName), nullptr);
  EXPECT_STREQ(set->recordAt(248)->name_, "ev48");
}

TEST_F(StageSetTest, ListRowsAndEventsBasedOnEarlierRecords) {
  DbRecord camp = basecampRow("bc1");
  camp.text(8, "bc_la").text(24, "bc_bgm").text(32, "mm").text(40, "maptex").f32(48, 100.0f).f32(52, 50.0f);
  writeBasecamp({camp, basecampRow("bc2").text(40, "")});
  writeStageList({"setA"});
  writeSetFile("setA", {dbCellTable("CharaData", {"charaId_", "charaListIndex_", "entryEvent_"},
                                    {{KeyedCell::integer(1), KeyedCell::integer(0)},
                                     {KeyedCell::integer(2), KeyedCell::integer(4), KeyedCell::string("in_a")},
                                     {KeyedCell::integer(3), KeyedCell::integer(5), KeyedCell::string("in_b")}})});
  DbRecord ev1 = eventRow("ev1", "setA");
  ev1.text(32, "NONE").text(40, "7").f32(48, 1.0f).f32(56, 3.0f);
  DbRecord ev2 = eventRow("ev2", "missing");
  ev2.text(16, "ev_la").text(24, "ev_sa").text(32, "ev_bgm");
  writeEvents({ev1, ev2, eventRow("ev3", "bc1"), eventRow("", "setA")});
  Set* set = Set::createInstance();
  ASSERT_TRUE(load(*set));
  ASSERT_EQ(names(*set), (std::vector<std::string>{"bc1", "bc2", "setA", "", "", "ev1", "ev2", "ev3"}));

  const StageData* bc1 = set->findStageData("bc1");
  EXPECT_STREQ(bc1->laFileName_, "bc_la");
  EXPECT_STREQ(bc1->saFileName_, "");
  EXPECT_STREQ(bc1->bgmFileName_, "bc_bgm");
  EXPECT_STREQ(bc1->minimapTextureName_, "mm");
  ASSERT_EQ(bc1->mapCount(), 1u);
  EXPECT_STREQ(bc1->mapAt(0)->textureName_, "maptex");
  EXPECT_EQ(bc1->meterWidth_, 100.0f);
  EXPECT_EQ(bc1->meterHeight_, 50.0f);
  EXPECT_EQ(set->findStageData("bc2")->mapCount(), 0u);

  const StageData* ev1Record = set->findStageData("ev1");
  EXPECT_STREQ(ev1Record->laFileName_, "la_setA");
  EXPECT_STREQ(ev1Record->bgmFileName_, "");  // "NONE" clears the base's music
  EXPECT_STREQ(ev1Record->ensecFileName, "setA.ensec");
  EXPECT_EQ(ev1Record->areaLoadGroup_, 7);
  EXPECT_EQ(ev1Record->eventVector[0], 1.0f);
  EXPECT_EQ(ev1Record->eventVector[2], 3.0f);
  ASSERT_EQ(ev1Record->charaCount(), 2u);  // those with an entry event, renumbered
  EXPECT_EQ(ev1Record->charaAt(0)->charaId_, 2);
  EXPECT_EQ(ev1Record->charaAt(1)->charaId_, 3);

  const StageData* ev2Record = set->findStageData("ev2");
  EXPECT_STREQ(ev2Record->laFileName_, "ev_la");
  EXPECT_STREQ(ev2Record->saFileName_, "ev_sa");
  EXPECT_STREQ(ev2Record->bgmFileName_, "ev_bgm");
  EXPECT_EQ(ev2Record->charaCount(), 0u);
  EXPECT_STREQ(set->findStageData("ev3")->laFileName_, "bc_la");  // a home-base record serves as base
}

// A set no list names is read only when asked for, after start-up: its
// record joins the lookups (not the start-up list, whose records stay where
// the scenes hold them), once; a name that names no file, a start-up name
// and a file that does not load add nothing.
TEST_F(StageSetTest, ALateSetIsReadOnceWhenAskedForAfterStartUp) {
  writeStageList({"setA"});
  writeSetFile("setA", {});
  writeSetFile("debug", {});
  Set* set = Set::createInstance();
  EXPECT_FALSE(set->updateLateSet("debug"));  // start-up has not read its records
  ASSERT_TRUE(load(*set));
  const StageData* setA = set->findStageData("setA");
  const std::uint32_t count = set->count();
  ASSERT_NE(setA, nullptr);
  EXPECT_EQ(set->findStageData("debug"), nullptr);

  int calls = 0;
  while (set->updateLateSet("debug") && calls < 100) {
    settle();
    ++calls;
  }
  EXPECT_GE(calls, 1);  // its file is requested, then read
  const StageData* debug = set->findStageData("debug");
  ASSERT_NE(debug, nullptr);
  EXPECT_STREQ(debug->laFileName_, "la_debug");
  EXPECT_EQ(debug->kind_, ACTION_PART);
  EXPECT_EQ(set->findStageDataById(ovn::crc32String("debug")), debug);
  EXPECT_EQ(set->count(), count);
  EXPECT_EQ(set->findStageData("setA"), setA);
  EXPECT_FALSE(set->updateLateSet("debug"));
  EXPECT_EQ(set->findStageData("debug"), debug);

  const std::uint64_t notices = noticeCount();
  for (const char* name : {"setA", "sub/debug", "", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(set->updateLateSet(name)) << (name ? name : "null");
  }
  EXPECT_EQ(noticeCount(), notices);
  // A missing file: reported by the loader, no record (not even under the
  // empty name, which the start-up list's defaults answer).
  const StageData* empty = set->findStageData("");
  calls = 0;
  while (set->updateLateSet("missing") && calls < 100) {
    settle();
    ++calls;
  }
  EXPECT_EQ(set->findStageData("missing"), nullptr);
  EXPECT_EQ(set->findStageData(""), empty);
  EXPECT_GT(noticeCount(), notices);
}

TEST_F(StageSetTest, SetNameWithAPathSeparatorNamesNoFile) {
  writeStageList({"sub/inner"});
  writeSetFile("sub/inner", {});
  Set* set = Set::createInstance();
  ASSERT_TRUE(load(*set));
  ASSERT_EQ(set->count(), 3u);  // "sub/inner", the empty name, the event map
  EXPECT_STREQ(set->recordAt(0)->name_, "");
  EXPECT_EQ(set->findStageData("inner"), nullptr);
}

}  // namespace
}  // namespace vask::test
