// The home base: talk sets with their lines, speakers and briefings, pair
// talks, positions, rooms and motion sets from the two files, the frame
// budget with its table switches, and the miss answers.

#include "game/database/basecamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedRecordTable;

// Builds one 40-byte talk record. A null argument leaves its field unwritten, which lets a test
// give a row without a key or without a set. The number is stored as text too: "12" comes back as
// the line's value 12.
DbRecord talkRow(const char* key, const char* set, const char* text = nullptr, const char* number = nullptr) {
  DbRecord row(40);
  if (key) row.text(0, key);
  if (set) row.text(16, set);
  if (text) row.text(24, text);
  if (number) row.text(32, number);
  return row;
}

// The offsets mark the string fields and must match those talkRow writes, because a text read at
// an unmarked offset makes a record table count as absent.
KeyedRecordTable talkTable(const std::string& name, const std::vector<DbRecord>& rows) {
  return dbRecordTable(name, 40, {0, 16, 24, 32}, rows);
}

// The same 40-byte layout with just key and set, for the briefing and pair talk tables. Fields not
// filled here must not be listed as needed by a test that uses it.
DbRecord keyRow(const char* key, const char* set = nullptr) {
  DbRecord row(40);
  if (key) row.text(0, key);
  if (set) row.text(16, set);
  return row;
}

// String fields of a motion record: the character key, the set name, then two entry names for each
// of the two groups. The second group lies 128 bytes after the first (16 becomes 144, 24 becomes
// 152).
const std::vector<std::uint32_t> kMotionTexts = {0, 8, 16, 24, 144, 152};

std::uint32_t id(const char* text) { return ovn::crc32String(text); }

class BasecampTest : public DatabaseFixture {
protected:
  // The databases go before the base fixture destroys the loader and clears the memory files. Both
  // calls also run in tests that created only one of the two instances or neither.
  void TearDown() override {
    Basecamp::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Add the files before calling this, since the load runs to its end here. The EXPECT does not
  // stop the test, so after a failed load the lookups still run and report their own failures.
  Basecamp& loadAll() {
    Basecamp* db = Basecamp::createInstance();
    EXPECT_TRUE(load(*db));
    return *db;
  }
  // Talk, briefing and pair talk tables belong in this file; positions, rooms and motion sets go
  // into the other one through writeBase.
  void writeText(const std::vector<KeyedRecordTable>& tables) { addRecordFile(Basecamp::kTextPath, tables); }
  void writeBase(const std::vector<KeyedRecordTable>& tables) { addRecordFile(Basecamp::kPath, tables); }
};

TEST_F(BasecampTest, TalkSetsGatherLinesAndSpeakers) {
  // Of these rows st001 keeps four, in table order: the two ch001 lines, the ch003 line and
  // "notoken". The "_f" row is dropped, the row without a key is skipped although it names st003,
  // and the row without a set has nowhere to go.
  writeText({talkTable("BasecampTextList", {talkRow("ch001_talk_01", "st001", "ch001_talk_01_txt", "12"),
                                            talkRow("ch001_talk_02_f", "st002"),
                                            talkRow("ch001_talk_03", "st001"),
                                            talkRow("ch003_ch001_talk", "st001"),
                                            talkRow("notoken", "st001"),
                                            talkRow(nullptr, "st003"),
                                            talkRow("ch004_x", nullptr)}),
             talkTable("BcSidemissionTextList", {talkRow("ch005_sm_01", "sidemission")}),
             dbRecordTable("BcBriefingTextList", 40, {0, 16}, {keyRow("brief_01", "st001"), keyRow("brief_02_f", "st001"),
                                                               keyRow("brief_03", "st009")})});
  const Basecamp& db = loadAll();

  const ovn::SimpleVector<BasecampTalkLine>& lines = db.findTalkLines(id("st001"));
  ASSERT_EQ(lines.count(), 4u);
  EXPECT_STREQ(lines[0].key.c_str(), "ch001_talk_01");
  EXPECT_EQ(lines[0].keyId, id("ch001_talk_01"));
  EXPECT_EQ(lines[0].textId, id("ch001_talk_01_txt"));
  EXPECT_EQ(lines[0].value, 12);
  EXPECT_EQ(lines[1].value, 0);
  EXPECT_EQ(lines[1].textId, 0u);
  EXPECT_STREQ(lines[3].key.c_str(), "notoken");
  const ovn::SimpleVector<std::int32_t>& speakers = db.findSpeakers(id("st001"));
  ASSERT_EQ(speakers.count(), 2u);  // 1 once, then 3; the token-less line adds none
  EXPECT_EQ(speakers[0], 1);
  EXPECT_EQ(speakers[1], 3);

  // A dropped "_f" line still creates its set; a row without a set key
  // creates none.
  const ovn::SimpleVector<BasecampTalkLine>& none = db.findTalkLines(id("absent"));
  EXPECT_EQ(none.count(), 0u);
  EXPECT_EQ(db.findTalkLines(id("st002")).count(), 0u);
  // Both answers have a count of 0, so only the address tells a set that exists but is empty from
  // a miss. Misses share one empty list, which is why st003 compares equal to it.
  EXPECT_NE(&db.findTalkLines(id("st002")), &none);
  EXPECT_EQ(&db.findTalkLines(id("st003")), &none);
  EXPECT_EQ(db.findSidemissionTalkLines().count(), 1u);

  // Briefings drop the "_f" key as the talk lines do, so brief_01 alone is left of the two st001
  // rows.
  ASSERT_EQ(db.findBriefings(id("st001")).count(), 1u);
  EXPECT_EQ(db.findBriefings(id("st001"))[0].nameId, id("brief_01"));
  EXPECT_EQ(db.findBriefings(id("st009")).count(), 1u);
  // Without text records a briefing has no speaker.
  EXPECT_EQ(db.findSpeakers(id("st009")).count(), 0u);
  EXPECT_EQ(db.findSpeakers(id("absent")).count(), 0u);
}

TEST_F(BasecampTest, PairTalksByOrderedPair) {
  // The order of the two characters matters: ch001_ch002 gives pair (1, 2) two keys, ch002_ch001
  // gives (2, 1) one. The "_f" row and the row without a key are left out, and ch001_only names no
  // second character, so asking for (1, -1) does not find it.
  writeText({dbRecordTable("BcSpecialTextList", 40, {0},
                           {keyRow("ch001_ch002_talk"), keyRow("ch002_ch001_talk"), keyRow("ch001_only"),
                            keyRow("ch001_ch002_more"), keyRow("ch001_ch002_x_f"), keyRow(nullptr)})});
  const Basecamp& db = loadAll();
  const ovn::SimpleVector<NamedText>& oneTwo = db.findPairTalkKeys(1, 2);
  ASSERT_EQ(oneTwo.count(), 2u);
  EXPECT_EQ(oneTwo[1].nameId, id("ch001_ch002_more"));
  EXPECT_EQ(db.findPairTalkKeys(2, 1).count(), 1u);
  EXPECT_EQ(db.findPairTalkKeys(1, -1).count(), 0u);
}

TEST_F(BasecampTest, TextSpeakerNeedsTheTextDatabase) {
  // The lookup is static and needs no Basecamp. It answers -1 both without a text database and
  // with one that has no record for the id.
  EXPECT_EQ(Basecamp::getTextSpeaker(id("brief_01")), -1);
  ovn::TextDatabaseSystem::createInstance();
  EXPECT_EQ(Basecamp::getTextSpeaker(id("brief_01")), -1);  // no record
}

TEST_F(BasecampTest, PositionsRoomsAndMotionSets) {
  DbRecord motion(400);
  motion.text(0, "ch005").text(8, "idle_set").text(16, "look");
  // Numbers of group 1, entry 0. The angles are whole degrees, upper and lower limit for each of
  // two axes, and the lower ones are stored as positive numbers.
  motion.i32(32, 3).f32(40, 0.5f).i32(48, 30).i32(56, 20).i32(64, 45).i32(72, 10);
  motion.f32(80, 0.1f).f32(88, 0.2f).f32(96, 0.3f).f32(104, 0.4f).f32(112, 0.7f).f32(120, 0.8f).f32(128, 0.9f);
  motion.f32(136, 1.0f);
  // Within a group, entry 1 has its name 8 bytes and its numbers 4 bytes after those of entry 0.
  // With the group step of 128, the value is at 32 + 128 + 4 = 164 and the upper angle at 48 + 128
  // + 4 = 180.
  motion.text(152, "look_far").i32(164, 8).f32(172, 2.0f).i32(180, 90);  // group 2, entry 1
  DbRecord empty(400);
  // The first entry name is empty and the second is too long, so this one record covers both the
  // skipped entry and the cut names (43 characters for the set, 31 for the entry).
  empty.text(0, "ch006").text(8, std::string(60, 'm')).text(16, "").text(24, std::string(40, 'e'));
  writeBase({dbRecordTable("positionList", 8, {0}, {DbRecord(8).text(0, "pos_a"), DbRecord(8).text(0, ""), DbRecord(8)}),
             dbRecordTable("CharacterRoomData", 16, {0, 8},
                           {DbRecord(16).text(0, "room_a").text(8, "ch003"), DbRecord(16).text(0, "room_b"),
                            DbRecord(16).text(0, "room_c").text(8, "xx"), DbRecord(16).text(0, "room_a").text(8, "ch009")}),
             dbRecordTable("MotionSetData", 400, kMotionTexts, {motion, empty, DbRecord(400).text(0, "ch007")})});
  const Basecamp& db = loadAll();

  ASSERT_EQ(db.positions().count(), 1u);
  EXPECT_EQ(db.positions()[0], id("pos_a"));
  // room_a appears twice and its first row wins, giving 3 and not 9. A room without a character,
  // or with a text like "xx" that holds no character number, answers -1 just like an unknown room.
  EXPECT_EQ(db.findRoomChara(id("room_a")), 3);
  EXPECT_EQ(db.findRoomChara(id("room_b")), -1);
  EXPECT_EQ(db.findRoomChara(id("room_c")), -1);
  EXPECT_EQ(db.findRoomChara(id("room_z")), -1);

  const BasecampMotionSet& set = db.findMotionSet(5);
  EXPECT_STREQ(set.name, "idle_set");
  ASSERT_EQ(set.groupCount, 2u);
  ASSERT_EQ(set.groups[0].entryCount, 1u);
  const BasecampSightEntry& look = set.groups[0].entries[0];
  EXPECT_STREQ(look.name, "look");
  EXPECT_EQ(look.value, 3);
  EXPECT_FLOAT_EQ(look.rate, 0.5f);
  // Degrees become radians and the lower limit changes sign: 30 gives 0.5236, the stored 20 gives
  // -0.3491.
  EXPECT_NEAR(look.maxAngle[0], 0.5236f, 1e-4f);
  EXPECT_NEAR(look.minAngle[0], -0.3491f, 1e-4f);
  EXPECT_NEAR(look.maxAngle[1], 0.7854f, 1e-4f);
  EXPECT_NEAR(look.minAngle[1], -0.1745f, 1e-4f);
  ASSERT_EQ(look.boneCount, 4u);
  // Head, Neck, Spine1, Spine2 (the table lists Spine2 first).
  const struct {
    const char* bone;
    float first;
    float second;
  } bones[] = {{"Head", 0.1f, 0.2f}, {"Neck", 0.3f, 0.4f}, {"Spine1", 0.9f, 1.0f}, {"Spine2", 0.7f, 0.8f}};
  for (std::uint32_t b = 0; b < 4; ++b) {
    SCOPED_TRACE(bones[b].bone);
    EXPECT_EQ(look.bones[b].boneId, id(bones[b].bone));
    EXPECT_FLOAT_EQ(look.bones[b].factor[0], bones[b].first);
    EXPECT_FLOAT_EQ(look.bones[b].factor[1], bones[b].second);
  }
  // Entries are packed: the record filled only entry 1 of this group, yet it is found at index 0.
  ASSERT_EQ(set.groups[1].entryCount, 1u);
  EXPECT_STREQ(set.groups[1].entries[0].name, "look_far");
  EXPECT_EQ(set.groups[1].entries[0].value, 8);
  EXPECT_NEAR(set.groups[1].entries[0].maxAngle[0], 1.5708f, 1e-4f);

  // An empty entry name adds no entry; long names are cut.
  const BasecampMotionSet& other = db.findMotionSet(6);
  EXPECT_EQ(other.groupCount, 2u);
  EXPECT_EQ(other.groups[0].entryCount, 1u);  // entry 1 of group 1
  EXPECT_EQ(std::string(other.name), std::string(43, 'm'));
  EXPECT_EQ(std::string(other.groups[0].entries[0].name), std::string(31, 'e'));
  const BasecampMotionSet& bare = db.findMotionSet(7);
  EXPECT_EQ(bare.groupCount, 2u);
  EXPECT_EQ(bare.groups[0].entryCount + bare.groups[1].entryCount, 0u);

  const BasecampMotionSet& miss = db.findMotionSet(99);
  EXPECT_EQ(miss.chara, -1);
  EXPECT_EQ(miss.groupCount, 0u);
  // A second unknown character returns the same object, so misses share one set whose chara is -1.
  EXPECT_EQ(&db.findMotionSet(98), &miss);
}

TEST_F(BasecampTest, NothingAnswersBeforeReady) {
  writeText({talkTable("BasecampTextList", {talkRow("ch001_a", "st001")})});
  writeBase({dbRecordTable("positionList", 8, {0}, {DbRecord(8).text(0, "pos_a")})});
  Basecamp* db = Basecamp::createInstance();
  // Both files have been read after the first frames, but the answers must stay empty until the
  // load step reports ready. The loop relies on the load needing more than six calls; with fewer,
  // the rows would show up here.
  for (int frame = 0; frame < 6; ++frame) {
    db->updateLoading();
    settle();
    EXPECT_EQ(db->findTalkLines(id("st001")).count(), 0u);
    EXPECT_EQ(db->positions().count(), 0u);
  }
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->findTalkLines(id("st001")).count(), 1u);
  EXPECT_EQ(db->positions().count(), 1u);
  EXPECT_FALSE(db->updateLoading());
  EXPECT_EQ(Basecamp::createInstance(), db);
}

// The talk lists' pass counts opening, closing and the two absent tables
// against the budget of 100 steps a call.
TEST_F(BasecampTest, TalkRowsSpreadOverCalls) {
  // Loads a table of the given length and returns how many calls still reported loading. It then
  // rebuilds the loader and clears the files, so that the next run starts from nothing.
  auto calls = [&](int rows) {
    std::vector<DbRecord> table;
    for (int i = 0; i < rows; ++i) table.push_back(talkRow(("ch001_t" + std::to_string(i)).c_str(), "st001"));
    writeText({talkTable("BasecampTextList", table)});
    Basecamp* db = Basecamp::createInstance();
    int count = 0;
    while (db->updateLoading() && count < 1000) {
      settle();
      ++count;
    }
    EXPECT_EQ(db->findTalkLines(id("st001")).count(), static_cast<std::uint32_t>(rows));
    Basecamp::destroyInstance();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
    ovn::Loader::create();
    // settle() works through this pointer, which would dangle after the old loader was destroyed.
    loader_ = ovn::Loader::getInstance();
    return count;
  };
  // One row fits into a single call's budget, so this run measures the fixed calls of the load,
  // and the subtraction below leaves just those caused by the row count.
  const int base = calls(1);
  struct Case {
    int rows;
    int extraCalls;
  };
  // 195 rows and the 4 other steps make 199, which ends within a second call. 196 rows make 200,
  // which uses up two calls exactly and needs a third; 250 rows make 254 and also end in the
  // third.
  for (const Case& c : {Case{195, 1}, Case{196, 2}, Case{250, 2}}) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(calls(c.rows) - base, c.extraCalls);
  }
}

TEST_F(BasecampTest, MissingFilesLeaveEverythingEmpty) {
  const Basecamp& db = loadAll();
  EXPECT_EQ(db.findTalkLines(id("st001")).count(), 0u);
  EXPECT_EQ(db.findSidemissionTalkLines().count(), 0u);
  EXPECT_EQ(db.findPairTalkKeys(1, 2).count(), 0u);
  // With no room table even the all-ones id has to miss, and the -1 below must give an empty set
  // although a missed set carries -1 as its character.
  EXPECT_EQ(db.findRoomChara(0xFFFFFFFFu), -1);
  EXPECT_EQ(db.findMotionSet(-1).groupCount, 0u);
  EXPECT_GE(noticeCount(), 2u);  // both files reported missing
}

}  // namespace
}  // namespace vask::test
