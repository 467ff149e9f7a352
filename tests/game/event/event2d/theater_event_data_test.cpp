// The theater tables read through the real loader from memory files made by
// the theater table writer.
#include "game/event/event2d/theater_event_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/theater_event_data_writer.h"

namespace vask {
namespace {

using ovn::test::KeyedCell;
using ovn::test::TheaterEventTables;

// Builds table bytes in memory, puts them at the loader's path and checks what TheaterEventData
// answers once the load has settled. The tests follow a file from bytes to lists and then to
// lookups by id, including lookups that find nothing. Missing tables, missing columns, wrongly
// typed cells and a truncated file must all end in neutral values, with the data still ready. The
// effects table is read by a separate walk over an open file. The string mappings are tested
// without the fixture because they need no file.
class TheaterEventDataTest : public test::DatabaseFixture {
protected:
  // The file must be at the path before load() is called. An ASSERT that fails here leaves only
  // this helper, so the calling test goes on with whatever data_ then holds.
  void loadBytes(const std::vector<std::uint8_t>& bytes) {
    addFile(TheaterEventData::kPath, bytes);
    data_.load();
    ASSERT_TRUE(load(data_));
    ASSERT_TRUE(data_.isReady());
  }
  TheaterEventData data_;
};

TEST_F(TheaterEventDataTest, SampleTablesAndLookups) {
  TheaterEventTables tables = ovn::test::sampleTheaterEventTables();
  // The order is speaker id, three x positions, y, priority, three gray bytes and the volume type.
  // The gray bytes are divided by 255 on reading, so {255, 0, 255} becomes 1, 0, 1.
  tables.speakers.push_back({7, {1, 2, 3}, 4, 5, {255, 0, 255}, "Bold", {}});
  tables.speakers.push_back({7, {9, 9, 9}, 9, 9, {9, 9, 9}, "Bold", {}});  // a later duplicate is never found
  loadBytes(ovn::test::writeTheaterEventFile(tables));
  // The list keeps the duplicate row, so two of the five are the rows added above. Only the lookup
  // passes over the second 7.
  ASSERT_EQ(data_.positions().count(), 5u);
  EXPECT_EQ(data_.animations().count(), 8u);
  EXPECT_EQ(data_.doubleSpeakers().count(), 1u);

  const TheaterSpeakerPosition& seven = data_.findPosition(7);
  EXPECT_EQ(seven.speakerId, 7);
  EXPECT_FLOAT_EQ(seven.posX[0], 1.0f);
  EXPECT_FLOAT_EQ(seven.posX[2], 3.0f);
  EXPECT_FLOAT_EQ(seven.posY, 4.0f);
  EXPECT_FLOAT_EQ(seven.pri, 5.0f);
  EXPECT_FLOAT_EQ(seven.gray[0], 1.0f);  // 255: no dimming
  EXPECT_FLOAT_EQ(seven.gray[1], 0.0f);  // 0: black
  EXPECT_FLOAT_EQ(seven.gray[3], 1.0f);
  EXPECT_EQ(seven.isBold, 1);
  EXPECT_EQ(data_.findPosition(2).isBold, 0);

  // An unknown id yields a reference to a zeroed position, so callers need no null check. Its gray
  // is the exception: getGray answers 128 / 255 = 0.50196 with a fourth value of 1, not black.
  const TheaterSpeakerPosition& absent = data_.findPosition(99);
  EXPECT_FLOAT_EQ(absent.posX[1], 0.0f);
  EXPECT_FLOAT_EQ(absent.pri, 0.0f);
  EXPECT_NEAR(data_.getGray(99)[0], 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(data_.getGray(99)[3], 1.0f);

  // A combo plays no section of its own here: it names two other animations by id, 1 and 2.
  const TheaterAnimation& combo = data_.findAnimation(4);
  EXPECT_EQ(combo.animationType, kTheaterAnimCombo);
  EXPECT_EQ(combo.firstId, 1);
  EXPECT_EQ(combo.secondId, 2);
  EXPECT_STREQ(data_.findAnimation(61).sectionName.c_str(), "right_to_center");
  EXPECT_STREQ(data_.findAnimation(1).d2aLinkName.c_str(), "theater_p_act_in_00");
  EXPECT_EQ(data_.findAnimation(60).animationType, kTheaterAnimMove);
  EXPECT_EQ(data_.findAnimation(5).animationType, kTheaterAnimUnknown);
  EXPECT_TRUE(data_.findAnimation(5).sectionName.empty());

  EXPECT_FLOAT_EQ(data_.getOffset().offset[0], -120.0f);
  EXPECT_EQ(data_.getOffset().count, 3u);
  // The first argument is the group's id and the second the speaker looked for in it. An ordinary
  // speaker id such as 1 has no group, so the answer is false.
  EXPECT_TRUE(data_.isDoubleSpeakerMember(900, 2));
  EXPECT_FALSE(data_.isDoubleSpeakerMember(900, 3));
  EXPECT_FALSE(data_.isDoubleSpeakerMember(1, 1));  // not a group
  // Unlike the position and animation lookups, this one returns a pointer, so its caller must test
  // for null.
  EXPECT_EQ(data_.findDoubleSpeaker(901), nullptr);
}

TEST(TheaterEventDataTypes, StringsAreComparedExactly) {
  struct Case {
    const char* text;
    std::int32_t bold;
    std::int32_t type;
  };
  // A changed case or a trailing space is enough to miss, and null is accepted. COMBO maps to -1
  // while an unknown text maps to -2, so a test for "negative" would not tell the two apart.
  const Case cases[] = {{"Bold", 1, -2},  {"bold", 0, -2},  {"Bold ", 0, -2}, {nullptr, 0, -2}, {"IN", 0, 0},
                        {"LOOP", 0, 1},   {"OUT", 0, 2},    {"MOVE", 0, 3},   {"COMBO", 0, -1}, {"Combo", 0, -2},
                        {"", 0, -2},      {"IN ", 0, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(TheaterEventData::volumeTypeOf(c.text), c.bold) << (c.text ? c.text : "null");
    EXPECT_EQ(TheaterEventData::animationTypeOf(c.text), c.type) << (c.text ? c.text : "null");
  }
}

TEST_F(TheaterEventDataTest, MissingTablesLeaveEmptyListsAndAbsentAnswers) {
  TheaterEventTables tables = ovn::test::sampleTheaterEventTables();
  // The file itself is still valid, so this covers a load that succeeds and finds none of the five
  // tables.
  tables.omitSpeakers = tables.omitAnimations = tables.omitOffsets = tables.omitGroups = tables.omitEffects = true;
  loadBytes(ovn::test::writeTheaterEventFile(tables));
  EXPECT_EQ(data_.positions().count(), 0u);
  EXPECT_EQ(data_.animations().count(), 0u);
  EXPECT_EQ(data_.offsets().count(), 0u);
  EXPECT_EQ(data_.doubleSpeakers().count(), 0u);
  // Speaker 1 gets the same half gray as an unknown id, since there is no row to read.
  EXPECT_NEAR(data_.getGray(1)[2], 0.50196f, 1e-5f);
  EXPECT_EQ(data_.findAnimation(1).animationType, kTheaterAnimUnknown);
  EXPECT_FLOAT_EQ(data_.getOffset().offset[1], 0.0f);
  EXPECT_FALSE(data_.isDoubleSpeakerMember(900, 1));
}

TEST_F(TheaterEventDataTest, AbsentOrDamagedFileIsReadyAndEmpty) {
  data_.load();  // no file at the path
  ASSERT_TRUE(load(data_));
  EXPECT_TRUE(data_.isReady());
  EXPECT_EQ(data_.positions().count(), 0u);
  std::vector<std::uint8_t> bytes = ovn::test::writeTheaterEventFile(ovn::test::sampleTheaterEventTables());
  bytes.resize(bytes.size() / 2);  // the layout no longer fits: the load fails
  platform::file::clearMemoryFiles();
  // This is a second load on the same object, and loadBytes still asserts isReady(): damage shows
  // as empty lists, not as an endless wait.
  loadBytes(bytes);
  EXPECT_EQ(data_.animations().count(), 0u);
}

// Missing columns and wrongly typed cells read as 0, 0.0 and no string in
// every row, and never move the reads into another column.
TEST_F(TheaterEventDataTest, MissingColumnsAndWrongCellsReadNeutral) {
  // The first table leaves out most columns and then mixes the cell types. In row one 255.0 under
  // "grayG" reads as 1.0. In row two the float id and the string gray both read as 0, while "Bold"
  // in the last column is still recognised, so one bad cell does not spoil its row.
  addFile(TheaterEventData::kPath,
          ovn::test::writeKeyedCellFile(
              9, {ovn::test::dbCellTable("SpeakerPositionTable", {"speakerId", "grayG", "volumeType"},
                                         {{KeyedCell::integer(5), KeyedCell::number(255.0f), KeyedCell::integer(7)},
                                          {KeyedCell::number(6.0f), KeyedCell::string("x"), KeyedCell::string("Bold")}}),
                  ovn::test::dbCellTable("TheaterAnimationTable", {"animationId", "firstId"},
                                         {{KeyedCell::integer(3), KeyedCell::integer(8)},
                                          {KeyedCell::raw(3, 0xFFFFFFF0u), KeyedCell::raw(2, 9)}})})
              .bytes);
  data_.load();
  ASSERT_TRUE(load(data_));
  ASSERT_EQ(data_.positions().count(), 2u);
  const TheaterSpeakerPosition& first = data_.positions()[0];
  EXPECT_EQ(first.speakerId, 5);
  EXPECT_FLOAT_EQ(first.gray[0], 0.0f);  // "grayR" is missing
  EXPECT_FLOAT_EQ(first.gray[1], 1.0f);
  EXPECT_FLOAT_EQ(first.posX[1], 0.0f);
  EXPECT_EQ(first.isBold, 0);  // an integer where the string belongs
  const TheaterSpeakerPosition& second = data_.positions()[1];
  EXPECT_EQ(second.speakerId, 0);  // a float cell under an integer column
  EXPECT_FLOAT_EQ(second.gray[1], 0.0f);
  EXPECT_EQ(second.isBold, 1);
  ASSERT_EQ(data_.animations().count(), 2u);
  EXPECT_EQ(data_.animations()[0].animationType, kTheaterAnimUnknown);  // "animationType" is missing
  EXPECT_TRUE(data_.animations()[0].d2aLinkName.empty());
  EXPECT_EQ(data_.animations()[0].firstId, 8);
  EXPECT_EQ(data_.animations()[1].animationId, 0);  // a string cell whose record lies outside the file
  EXPECT_EQ(data_.animations()[1].firstId, 9);
}

TEST_F(TheaterEventDataTest, EffectsAreWalkedAndNotKept) {
  TheaterEventTables tables = ovn::test::sampleTheaterEventTables();
  // The second effect has no file name at all, to show that the walk still visits it and counts
  // it.
  tables.effects = {{4, std::string("ef_a")}, {5, std::nullopt}};
  addFile(TheaterEventData::kPath, ovn::test::writeTheaterEventFile(tables));
  ovn::DbBinaryFile file;
  // readEffects needs an open file, so the test loads one itself instead of going through data_.
  file.load(TheaterEventData::kPath);
  settle();
  while (file.isLoading()) settle();
  std::vector<std::pair<std::int32_t, std::string>> seen;
  // The lambda captures nothing, so the list travels through the context pointer and must be cast
  // back to exactly the type that was passed in. An empty name is replaced by "" before c_str() is
  // used.
  auto visit = [](const TheaterEffect& effect, void* context) {
    static_cast<decltype(seen)*>(context)->push_back({effect.effectId, effect.efpFileName.empty() ? "" : effect.efpFileName.c_str()});
  };
  // The return value counts the rows visited, with or without a name.
  EXPECT_EQ(TheaterEventData::readEffects(file, visit, &seen), 2);
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::string>>{{4, "ef_a"}, {5, ""}}));
  // After the release the walk returns 0, and it may be called without a visitor.
  file.release(true);
  EXPECT_EQ(TheaterEventData::readEffects(file), 0);  // no ready file
}

}  // namespace
}  // namespace vask
