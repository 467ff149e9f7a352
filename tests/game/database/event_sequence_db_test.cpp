// Event sequences and story events: the step walk, the duplicate-name rules,
// and the index callbacks that answer only once the lists are built.

#include "game/database/event_sequence_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/database/blink_lip_db.h"
#include "game/database/game_databases.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;

// Builds one row with the name at offset 0 and the steps 8 bytes apart from offset 8, so {"a",
// "b", "", "c"} lands at 8, 16, 24 and 32. A 64-byte row has space for seven steps.
DbRecord sequence(const char* name, std::initializer_list<const char*> steps) {
  DbRecord row(EventSequenceDB::kRecordSize);
  if (name) row.text(0, name);
  std::uint32_t offset = 8;
  for (const char* step : steps) {
    if (step) row.text(offset, step);
    // A null step writes nothing but still uses up its slot, which keeps the later steps at their
    // own index.
    offset += 8;
  }
  return row;
}

class EventSequenceTest : public DatabaseFixture {
protected:
  // Both databases go before the base fixture is torn down. BlinkLipDB is included for the derived
  // speaker tests. The calls also run when a test has created neither database or has already
  // destroyed them.
  void TearDown() override {
    EventSequenceDB::destroyInstance();
    BlinkLipDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Event sets are rows 0 "ev_open", 1 without a name and 2 "ev_close". Sequences are rows 0
  // "seq_a", 1 and 2 "seq_dup" and 3 without a name. The tests rely on these positions.
  EventSequenceDB* loadEvents() {
    addRecordFile(EventSequenceDB::kPath,
                  {dbRecordTable("EventSetList", 64, {0},
                                 {DbRecord(64).text(0, "ev_open"), DbRecord(64), DbRecord(64).text(0, "ev_close")}),
                   dbRecordTable("EventSequenceData", 64, {0, 8, 16, 24, 32, 40, 48, 56},
                                 {sequence("seq_a", {"a", "b", "", "c"}), sequence("seq_dup", {"x", nullptr}),
                                  sequence("seq_dup", {"y", "second"}), sequence(nullptr, {"orphan"})})});
    EventSequenceDB::createInstance();
    EventSequenceDB* db = EventSequenceDB::getInstance();
    // "ev_open" is in row 0, but between creation and loading the lookup must still miss.
    EXPECT_EQ(EventSequenceDB::findEventSetIndex(ovn::crc32String("ev_open")), -1);  // not ready
    EXPECT_TRUE(load(*db));
    return db;
  }
};

TEST_F(EventSequenceTest, AbsentDatabaseAndFileAnswerMisses) {
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(0), -1);
  EXPECT_EQ(EventSequenceDB::findSequenceIndex(0), -1);
  EventSequenceDB::createInstance();
  EventSequenceDB* db = EventSequenceDB::getInstance();
  // With no file added the load still completes and leaves empty lists.
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());
  EXPECT_EQ(db->sequenceCount(), 0u);
  EXPECT_FALSE(db->containsEvent(0));
  EXPECT_EQ(db->getStepText(0, 0), nullptr);
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(0), -1);
}

TEST_F(EventSequenceTest, StepsStopAtTheFirstEmptyStep) {
  EventSequenceDB* db = loadEvents();
  const std::uint32_t a = ovn::crc32String("seq_a");
  EXPECT_TRUE(db->containsEvent(a));
  // Slot 2 is empty, so the count ends at "a" and "b", although "c" in slot 3 can still be read by
  // index.
  EXPECT_EQ(db->countSteps(a), 2u);
  EXPECT_EQ(db->countStepsByName("seq_a"), 2u);
  EXPECT_STREQ(db->getStepText(a, 3), "c");
  EXPECT_STREQ(db->getStepText(a, 2), "");
  // The seven steps have indices 0 to 6. An empty slot gives "", while an index past the last
  // gives null.
  EXPECT_EQ(db->getStepText(a, 7), nullptr);
  EXPECT_EQ(db->getStepText(ovn::crc32String("none"), 0), nullptr);
  EXPECT_EQ(db->countSteps(ovn::crc32String("none")), 0u);
  EXPECT_EQ(db->countStepsByName(nullptr), 1u);  // id 0: the row without a name

  ovn::SimpleVector<ovn::SimpleString> steps;
  db->copySteps("seq_a", steps);
  // The copy takes all seven slots, empty ones included, so positions match the step indices;
  // countSteps would give 2 here.
  ASSERT_EQ(steps.count(), 7u);
  EXPECT_STREQ(steps[3].c_str(), "c");
  db->copySteps("none", steps);
  EXPECT_EQ(steps.count(), 7u);  // unchanged
  EXPECT_STREQ(db->getSequenceName(3), "");  // a row without a name still counts
  EXPECT_EQ(db->getSequenceName(4), nullptr);
}

TEST_F(EventSequenceTest, DuplicateNamesFallThroughToTheFirstSetStep) {
  EventSequenceDB* db = loadEvents();
  const std::uint32_t dup = ovn::crc32String("seq_dup");
  // Row 1 has no step 1, and the lookup by id does not go on to row 2.
  EXPECT_EQ(db->getStepText(dup, 1), std::string());  // only the first sequence
  ovn::SimpleString out("kept");
  // The first "seq_dup" row is empty at step 1, so the search moves on to the second and finds
  // "second". At step 0 the first row already has "x", which hides the "y" behind it.
  db->getStepByName(out, "seq_dup", 1);
  EXPECT_STREQ(out.c_str(), "second");
  db->getStepByName(out, "seq_dup", 0);
  EXPECT_STREQ(out.c_str(), "x");
  ovn::SimpleString byId("kept");
  db->getStepById(byId, dup, 1);
  EXPECT_STREQ(byId.c_str(), "second");

  struct Case {
    const char* name;
    std::uint32_t index;
  };
  // The output stays untouched for a null or empty name, an index past the row, a step empty in
  // both rows, and a mere prefix of a name. Null is not taken as id 0 here, unlike in
  // countStepsByName, or the first case would return "orphan".
  for (const Case& c : {Case{nullptr, 0}, Case{"", 0}, Case{"seq_dup", 7}, Case{"seq_dup", 5}, Case{"seq", 0}}) {
    ovn::SimpleString unchanged("kept");
    db->getStepByName(unchanged, c.name, c.index);
    EXPECT_STREQ(unchanged.c_str(), "kept") << (c.name ? c.name : "null") << " " << c.index;
  }
}

TEST_F(EventSequenceTest, IndicesFollowTheFileOrder) {
  EventSequenceDB* db = loadEvents();
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(ovn::crc32String("ev_close")), 2);
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(0), 1);  // the row without a name
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(ovn::crc32String("ev_x")), -1);
  EXPECT_EQ(EventSequenceDB::findSequenceIndex(ovn::crc32String("seq_dup")), 1);
  int records[3] = {10, 11, 12};
  // The index found, 2, is applied to the caller's own array, which therefore needs an element for
  // each event set row, in file order.
  EXPECT_EQ(db->findEventSetEntry(records, ovn::crc32String("ev_close")), &records[2]);
  EXPECT_EQ(db->findEventSetEntry(records, ovn::crc32String("ev_x")), nullptr);
}

// Speaker faces share the boot step and the fixture.
class SpeakerFaceTest : public EventSequenceTest {
protected:
  // Each row must give its cells in the order of the column names below.
  void addSpeakers(const std::vector<std::vector<KeyedCell>>& rows) {
    addFile(BlinkLipDB::kPath,
            ovn::test::writeKeyedCellFile(
                9, {ovn::test::dbCellTable("SpeakerPositionTable",
                                           {"speakerId", "blinkInterval", "blinkRand", "blinkTime", "lipTime",
                                            "probabilityDoubleBlink", "enableDoubleBlink", "selectedFaceId",
                                            "commonMenuOffsetY"},
                                           rows)})
                .bytes);
  }
};

TEST_F(SpeakerFaceTest, ListedSpeakersAndDefaults) {
  auto row = [](std::int32_t id, const char* enable) {
    std::vector<KeyedCell> cells{KeyedCell::integer(id),  KeyedCell::number(3.0f), KeyedCell::number(0.5f),
                                 KeyedCell::number(0.1f), KeyedCell::number(0.2f), KeyedCell::number(40.0f)};
    // A null argument stores the integer 1 in place of text, to show that a number does not enable
    // the double blink.
    cells.push_back(enable ? KeyedCell::string(enable) : KeyedCell::integer(1));
    cells.push_back(KeyedCell::integer(id * 10));
    cells.push_back(KeyedCell::number(-4.0f));
    return cells;
  };
  // Only the exact text "TRUE" enables it: a trailing space, lower case, empty text and a number
  // all fail. Speaker 1 appears twice with opposite values to show which row wins.
  addSpeakers({row(1, "TRUE"), row(2, "TRUE "), row(3, "true"), row(4, ""), row(5, nullptr), row(1, "FALSE")});
  BlinkLipDB* db = BlinkLipDB::createInstance();
  EXPECT_EQ(BlinkLipDB::createInstance(), db);
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());
  // Duplicates are counted, although lookups use the first row of an id.
  ASSERT_EQ(db->count(), 6u);
  EXPECT_TRUE(db->isDoubleBlinkEnabled(1));  // the first of two rows
  EXPECT_EQ(db->getSelectedFaceId(1), 10);
  EXPECT_FLOAT_EQ(db->getBlinkInterval(1), 3.0f);
  EXPECT_FLOAT_EQ(db->getBlinkRand(1), 0.5f);
  EXPECT_FLOAT_EQ(db->getBlinkTime(1), 0.1f);
  EXPECT_FLOAT_EQ(db->getLipTime(1), 0.2f);
  EXPECT_FLOAT_EQ(db->getProbabilityDoubleBlink(1), 40.0f);
  EXPECT_FLOAT_EQ(db->getCommonMenuOffsetY(1), -4.0f);
  for (std::int32_t id : {2, 3, 4, 5}) EXPECT_FALSE(db->isDoubleBlinkEnabled(id)) << id;
  // An absent speaker.
  EXPECT_FLOAT_EQ(db->getProbabilityDoubleBlink(99), 20.0f);
  // An unlisted speaker has double blinking on with probability 20, whereas the listed speakers 2
  // to 5 have it off.
  EXPECT_TRUE(db->isDoubleBlinkEnabled(99));
  EXPECT_EQ(db->getSelectedFaceId(99), 0);
  EXPECT_FLOAT_EQ(db->getBlinkInterval(99), 0.0f);
}

// The table name matches but the rows are fixed records instead of keyed cells. The load succeeds
// with no speakers, so even id 0 gets the default of 20.
TEST_F(SpeakerFaceTest, RecordLayoutFileListsNobody) {
  addRecordFile(BlinkLipDB::kPath, {dbRecordTable("SpeakerPositionTable", 8, {0}, {DbRecord(8).text(0, "x")})});
  BlinkLipDB* db = BlinkLipDB::createInstance();
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->count(), 0u);
  EXPECT_FLOAT_EQ(db->getProbabilityDoubleBlink(0), 20.0f);
}

TEST_F(SpeakerFaceTest, ShutdownDestroysTheEventDatabases) {
  EventSequenceDB::createInstance();
  BlinkLipDB::createInstance();
  // Runs without a step callback, and after this test has created only two of the databases.
  destroyGameDatabases();
  EXPECT_EQ(EventSequenceDB::getInstance(), nullptr);
  EXPECT_EQ(BlinkLipDB::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
