// The private room: bond and room talks by character and level from the
// keys, the flags of the last row, the counts without the additional
// character, and the availability by situation and the master's gender.

#include "game/database/myroom.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Flags by source: situation 1, 2, 3 and the female-only flag.
struct TalkFlags {
  // The fields follow the situation numbers, not the order in the record, where the second and
  // third flags come before the first.
  bool first = false;
  bool second = false;
  bool third = false;
  bool femaleOnly = false;
};

// Writes 2 for a set second flag and -1 for an unset third one, so the rows do not hold just 0 and
// 1. The 2 must count as set.
DbRecord myroomRow(const char* key, std::int32_t level, TalkFlags flags = {}) {
  DbRecord row(Myroom::kRecordSize);
  // Without a key the name stays unset, which gives the test a row that cannot be filed under any
  // talk.
  if (key) row.text(0, key);
  row.i32(16, level).i32(32, flags.first ? 1 : 0).i32(24, flags.second ? 2 : 0).i32(28, flags.third ? 1 : -1);
  row.i32(36, flags.femaleOnly ? 1 : 0);
  return row;
}

std::uint32_t nameIdOf(const char* text) { return ovn::crc32String(text); }

class MyroomTest : public DatabaseFixture {
protected:
  // The game task hangs under the fixture's root, so it is deleted before the fixture tears down.
  // Tests that create no game task delete a null pointer, which does nothing.
  void TearDown() override {
    Myroom::destroyInstance();
    delete game_;
    DatabaseFixture::TearDown();
  }
  // The file is registered before loading starts. Call this once per test, since the database is a
  // single shared instance that TearDown() destroys.
  Myroom& loadRows(const std::vector<DbRecord>& rows) {
    addRecordFile(Myroom::kPath, {dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0}, rows)});
    Myroom* db = Myroom::createInstance();
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // here and the test goes on.
    EXPECT_TRUE(load(*db));
    return *db;
  }

  GameTask* game_ = nullptr;
};

// The character and the kind of talk come from the key text, while the level comes from the row:
// "ch004_ch001_kzn" with level 3 is the bond talk of character 4 at level 3.
TEST_F(MyroomTest, RowsFileIntoTalksByKey) {
  const Myroom& db = loadRows({
      myroomRow("ch001_kzn_01", 1, {true, false, false, false}),
      myroomRow("ch001_kzn_02", 1, {false, true, false, false}),  // same talk, its flags win
      myroomRow("ch002_room_ver01", 2),
      myroomRow("ch017_kzn_01", 1),                               // the additional character
      myroomRow("ch003_kzn_01_f", 1),                             // dropped
      myroomRow("ch004_ch001_kzn", 3),                            // the first character token
      myroomRow("nochar_kzn", 1),                                 // stored under -1
      myroomRow("ch005_kzn_ver01", 1),                            // "kzn" wins
      myroomRow(nullptr, 1),
      myroomRow("ch002_room_b", 2),
      myroomRow("ch006_room_ver01", 4),                           // version 1 stays empty
  });
  // Two rows with the same character and level share one talk, which keeps both keys in file
  // order.
  const ovn::SimpleVector<NamedText>& bond = db.findKizunaTalkKeys(1, 1);
  ASSERT_EQ(bond.count(), 2u);
  EXPECT_EQ(bond[1].nameId, nameIdOf("ch001_kzn_02"));
  EXPECT_TRUE(db.talkFlag(1, 1));
  EXPECT_FALSE(db.talkFlag(1, 2));
  EXPECT_FALSE(db.talkFlag(3, 1));
  EXPECT_TRUE(db.talkFlag(4, 3));
  EXPECT_TRUE(db.talkFlag(-1, 1));
  EXPECT_TRUE(db.talkFlag(5, 1));

  // For room talks "ver01" is version 0, and the key without it, "ch002_room_b", goes to version
  // 1.
  EXPECT_EQ(db.findRoomTalkKeys(2, 2, 0).count(), 1u);
  EXPECT_EQ(db.findRoomTalkKeys(2, 2, 1).count(), 1u);
  EXPECT_TRUE(db.talkLineFlag(6, 4, 0));
  EXPECT_FALSE(db.talkLineFlag(6, 4, 1));
  // Versions other than 0 and 1 must answer with an empty list instead of indexing outside the two
  // slots.
  for (std::int32_t version : {2, -1}) EXPECT_EQ(db.findRoomTalkKeys(2, 2, version).count(), 0u);
  EXPECT_FALSE(db.talkLineFlag(2, 2, 2));

  // Talks are counted, not rows: the two rows of character 1 count once.
  EXPECT_EQ(db.countKizunaTalks(), 4);  // 1, 4, -1 and 5; not 17
  // Character 2 has two versions and character 6 has one, and each filled version counts.
  EXPECT_EQ(db.countRoomTalks(), 3);

  // Starting from -9 makes it visible whether the search wrote its results.
  std::int32_t level = -9;
  std::int32_t version = -9;
  EXPECT_TRUE(db.findRoomTalkByKey(nameIdOf("ch002_room_b"), level, version));
  EXPECT_EQ(level, 2);
  EXPECT_EQ(version, 1);
  // The key exists, but as a bond talk, so the room search must miss and leave both outputs as
  // they were.
  EXPECT_FALSE(db.findRoomTalkByKey(nameIdOf("ch001_kzn_01"), level, version));
  EXPECT_EQ(version, 1);  // untouched
}

// A talk is available when the flag for the situation is set and the gender rule allows it.
// Character 2 has every flag set, so each refusal there comes from the female-only rule.
TEST_F(MyroomTest, AvailabilityBySituationAndGender) {
  const Myroom& db = loadRows({myroomRow("ch001_kzn", 1, {true, false, true, false}),
                               myroomRow("ch002_kzn", 1, {true, true, true, true}),
                               myroomRow("ch003_room_ver01", 1, {false, true, false, false})});
  // The gender is read from the game task, so without one the answer is no, even though this row
  // has the flag for situation 1.
  EXPECT_FALSE(db.isKizunaTalkAvailable(1, 1, 1));  // no game task
  EXPECT_FALSE(db.isKizunaTalkAvailableFirst(1, 1));
  game_ = GameTask::createInstance(&root_);
  ASSERT_NE(game_, nullptr);
  struct Case {
    std::int32_t chara;
    std::int32_t gender;
    std::int32_t situation;
    bool available;
  };
  const Case cases[] = {
      {1, 0, 1, true},  {1, 0, 2, false}, {1, 0, 3, true}, {1, 1, 1, true},
      {2, 0, 1, false}, {2, 0, 2, false}, {2, 0, 3, false},  // female-only, master male
      {2, 1, 1, false}, {2, 1, 2, true},  {2, 1, 3, true},   // never in situation 1
      {9, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chara) + " gender " + std::to_string(c.gender) + " situation " +
                 std::to_string(c.situation));
    game_->setGender(c.gender);
    EXPECT_EQ(db.isKizunaTalkAvailable(c.chara, 1, c.situation), c.available);
  }
  // Set explicitly so that the checks below do not depend on which case happens to come last in
  // the table.
  game_->setGender(1);
  EXPECT_TRUE(db.isKizunaTalkAvailableFirst(1, 1));
  // The short form gives the same answers as situation 1: a female-only talk is refused there even
  // for a female master.
  EXPECT_FALSE(db.isKizunaTalkAvailableFirst(2, 1));
  EXPECT_TRUE(db.isRoomTalkAvailable(3, 1, 0, 2));
  EXPECT_FALSE(db.isRoomTalkAvailable(3, 1, 1, 2));  // empty version: no flags
  EXPECT_FALSE(db.isRoomTalkAvailable(3, 1, 2, 2));
  // This row sets only the flag for situation 2, so the first situation is refused.
  EXPECT_FALSE(db.isRoomTalkAvailableFirst(3, 1, 0));
}

// Queries must be harmless at both stages: before loading has started, and after a load that found
// no file. The latter still counts as finished, with all lists empty.
TEST_F(MyroomTest, NothingBeforeReadyAndWithoutFile) {
  Myroom* db = Myroom::createInstance();
  EXPECT_FALSE(db->talkFlag(1, 1));
  EXPECT_EQ(db->countKizunaTalks(), 0);
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->findKizunaTalkKeys(1, 1).count(), 0u);
  EXPECT_EQ(db->countRoomTalks(), 0);
  // Nothing is left pending after the load without a file, so a boot loop polling this would end.
  EXPECT_FALSE(db->updateLoading());
}

}  // namespace
}  // namespace vask::test
