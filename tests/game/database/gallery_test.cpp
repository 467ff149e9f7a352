// Gallery: the profile lines that move up, the flag rule, the budget of 100
// units a call, and the index lookups the save data makes.

#include "game/database/gallery.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/database/game_databases.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedRecordTable;

// Gives the places of the text columns, eight bytes apart with both ends included: offsets(0, 32)
// gives 0, 8, 16, 24 and 32. A number column must stay out of the list, which is why the
// encyclopedia table starts at 8, behind its integer at 0.
std::vector<std::uint32_t> offsets(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t o = from; o <= to; o += 8) out.push_back(o);
  return out;
}

KeyedRecordTable bgmTable(const std::vector<DbRecord>& rows) {
  return dbRecordTable("DB_SoundGalleryData", 40, offsets(0, 32), rows);
}

// The key goes to offset 8 and the open flag to 32. A null open leaves the cell unset, which is
// not the same as an empty text.
DbRecord bgm(const std::string& key, const char* open) {
  DbRecord row(40);
  row.text(8, key);
  if (open) row.text(32, open);
  return row;
}

class GalleryTest : public DatabaseFixture {
protected:
  void TearDown() override {
    Gallery::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Runs load steps until ready; the number of calls.
  int loadCounting(Gallery& db) {
    int calls = 0;
    while (db.updateLoading() && calls < 10000) {
      settle();
      ++calls;
    }
    return calls;
  }
};

TEST(GalleryFlag, FirstFourLettersInAnyCase) {
  struct Case {
    const char* text;
    bool flag;
  };
  // What follows the fourth letter does not count, so "TRUEx" is a flag. Leading blanks are not
  // skipped, and a text that is too short or null is false.
  for (const Case& c : {Case{"TRUE", true}, Case{"true", true}, Case{"TrUe", true}, Case{"TRUEx", true},
                        Case{"TRU", false}, Case{"YES", false}, Case{"", false}, Case{nullptr, false},
                        Case{"FALSE", false}, Case{" TRUE", false}}) {
    EXPECT_EQ(Gallery::flagOf(c.text), c.flag) << (c.text ? c.text : "null");
  }
}

TEST_F(GalleryTest, LookupsMissWithoutADatabase) {
  // The index lookups are static and can be called with no gallery at all; -1 is then the same
  // answer as for an unknown entry.
  EXPECT_EQ(Gallery::findBgmIndex(0), -1);
  EXPECT_EQ(Gallery::findItemIndex(0), -1);
  Gallery* db = Gallery::createInstance();
  EXPECT_EQ(Gallery::createInstance(), db);
  ASSERT_TRUE(load(*db));  // no file: every list empty
  EXPECT_FALSE(db->updateLoading());
  EXPECT_EQ(db->profiles.count() + db->bgms.count() + db->items.count(), 0u);
  EXPECT_EQ(Gallery::findBgmIndex(0), -1);
}

TEST_F(GalleryTest, RowsBecomeEntries) {
  std::vector<std::uint32_t> all = offsets(0, 248);
  DbRecord profile(256);
  profile.text(0, "ch003").text(8, "A").text(16, "B").text(240, "C").text(248, "D");
  // Short lines 0 and 2 are whole; line 1 misses its third text.
  for (std::uint32_t i : {0u, 1u, 2u}) profile.text(24 + 8 * i, "s1_" + std::to_string(i));
  for (std::uint32_t i : {0u, 1u, 2u}) profile.text(48 + 8 * i, "s2_" + std::to_string(i));
  for (std::uint32_t i : {0u, 2u}) profile.text(72 + 8 * i, "s3_" + std::to_string(i));
  // The long lines are laid out the same way with 48 bytes between the parts, so these three texts
  // make up the first long line.
  profile.text(96, "l1").text(144, "l2").text(192, "l3");
  addRecordFile(
      Gallery::kPath,
      {dbRecordTable("DB_GalleryHeroParsonalData", 256, all, {profile}),
       dbRecordTable("DB_VoiceGalleryData", 24, {0, 8, 16},
                     {DbRecord(24).text(0, "v_ch03_1").text(8, "cue").text(16, "title")}),
       dbRecordTable("DB_ActionGalleryData", 24, {0, 8, 16}, {DbRecord(24).text(16, "motion")}),
       dbRecordTable("DB_EventGalleryData", 24, {0, 8, 16},
                     {DbRecord(24).text(0, "ev").text(16, "ch021"), DbRecord(24).text(0, "ev2")}),
       dbRecordTable("DB_KizunaEventGalleryData", 8, {0}, {DbRecord(8).text(0, "ch002"), DbRecord(8).text(0, "ch099")}),
       bgmTable({bgm("bgm_a", "true"), bgm("bgm_b", "TRU"), bgm("bgm_a", nullptr)}),
       dbRecordTable("DB_GalleryEncyclopediaData", 40, offsets(8, 32),
                     {DbRecord(40).i32(0, 42).text(8, "f").text(24, "cond").text(32, "ch001")})});
  Gallery* db = Gallery::createInstance();
  EXPECT_EQ(Gallery::findBgmIndex(ovn::crc32String("bgm_a")), -1);  // not ready: a miss that loads nothing
  ASSERT_TRUE(load(*db));

  ASSERT_EQ(db->profiles.count(), 1u);
  const GalleryProfile& p = db->profiles[0];
  // The digits of "ch003" give the number 3. A missing text gives -1, as the second event row
  // shows.
  EXPECT_EQ(p.charaId, 3);
  EXPECT_EQ(p.textA.nameId, ovn::crc32String("A"));
  EXPECT_STREQ(p.textD.text.c_str(), "D");
  ASSERT_EQ(p.shortLines.count(), 2u);
  EXPECT_STREQ(p.shortLines[1].third.text.c_str(), "s3_2");  // line 2 moved up
  ASSERT_EQ(p.longLines.count(), 1u);
  EXPECT_STREQ(p.longLines[0].second.text.c_str(), "l2");

  ASSERT_EQ(db->voices.count(), 1u);
  EXPECT_STREQ(db->voices[0].cue.c_str(), "cue");
  // The row is kept although its key is missing, and the id of the missing text is 0.
  EXPECT_EQ(db->actions[0].key.nameId, 0u);  // missing text
  EXPECT_EQ(db->actions[0].motion.nameId, ovn::crc32String("motion"));
  ASSERT_EQ(db->events.count(), 2u);
  EXPECT_EQ(db->events[0].charaId, 21);
  EXPECT_EQ(db->events[1].charaId, -1);
  ASSERT_EQ(db->kizunaCharas.count(), 2u);
  // ch099 gives no character, but its row stays in the list as -1, so later rows do not move up.
  EXPECT_EQ(db->kizunaCharas[1], -1);

  const std::uint32_t a = ovn::crc32String("bgm_a");
  // bgm_a stands at rows 0 and 2 and the first one wins, so the flag is read from row 0 as well
  // and the unset one in row 2 has no effect.
  EXPECT_EQ(Gallery::findBgmIndex(a), 0);
  EXPECT_TRUE(db->isBgmOpenFromStart(a));  // the first of two entries
  EXPECT_FALSE(db->isBgmOpenFromStart(ovn::crc32String("bgm_b")));
  EXPECT_FALSE(db->isBgmOpenFromStart(ovn::crc32String("none")));
  EXPECT_EQ(Gallery::findBgmIndex(ovn::crc32String("none")), -1);
  // Items are found by their number, not by a hashed name.
  EXPECT_EQ(Gallery::findItemIndex(42), 0);
  EXPECT_EQ(db->items[0].charaId, 1);
  EXPECT_EQ(db->items[0].condition.nameId, ovn::crc32String("cond"));
  EXPECT_EQ(Gallery::findItemIndex(7), -1);
}

// 150 rows: the first call opens the table and reads 99 rows, the second the
// rest. Entries past the save data's 256 places have no index.
TEST_F(GalleryTest, LargeTablesSpreadOverCallsAndIndicesFitTheSaveData) {
  std::vector<DbRecord> items;
  for (std::int32_t i = 0; i < 150; ++i) items.push_back(DbRecord(40).i32(0, i));
  std::vector<DbRecord> bgms;
  for (std::int32_t i = 0; i < 300; ++i) bgms.push_back(bgm("bgm" + std::to_string(i), nullptr));
  addRecordFile(Gallery::kPath,
                {bgmTable(bgms), dbRecordTable("DB_GalleryEncyclopediaData", 40, offsets(8, 32), items)});
  Gallery* db = Gallery::createInstance();
  settle();
  // updateLoading runs before the count is tested, so the loop ends on the very call that read row
  // 300. The checks after it depend on the encyclopedia being untouched at that point.
  for (int calls = 0; db->updateLoading() && db->bgms.count() < 300; ++calls) {
    ASSERT_LT(calls, 10000);
    settle();
  }
  // The call that read the last BGM row finished that table: next comes the
  // encyclopedia.
  ASSERT_TRUE(db->updateLoading());
  // Opening the table takes one of the 100 units of the call, which leaves 99 for rows.
  EXPECT_EQ(db->items.count(), 99u);
  ASSERT_TRUE(db->updateLoading());
  // The remaining 51 rows fit in one call, which still answers true; the end is reported by the
  // next one.
  EXPECT_EQ(db->items.count(), 150u);
  EXPECT_FALSE(db->updateLoading());
  EXPECT_EQ(Gallery::findItemIndex(149), 149);
  EXPECT_EQ(Gallery::findBgmIndex(ovn::crc32String("bgm255")), 255);
  // All 300 entries are loaded, but index 255 is the last that the lookup gives out, so bgm256
  // misses although it is in the list.
  EXPECT_EQ(Gallery::findBgmIndex(ovn::crc32String("bgm256")), -1);
}

TEST_F(GalleryTest, ShutdownDestroysTheGallery) {
  Gallery::createInstance();
  // The common shutdown has to include the gallery. TearDown then calls destroyInstance again with
  // none left.
  destroyGameDatabases();
  EXPECT_EQ(Gallery::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
