// The hero data built at start-up: the jump simulation, the costume lists
// and flags, event paths, motion-command file choice, movement blocks, combo
// entries and special positions, over hero tables made by the record writer
// and a special-position file written as text.

#include "game/database/hero_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_databases.h"
#include "game/database/hero_db.h"
#include "game/database/special_position.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/chr_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Checks the free helpers directly and the rest through a boot of the hero databases. A fixture
// test registers its tables and JSON first, then boot() starts the load and steps it frame by
// frame, and after that the global lookups are asked by character number. The boot fills shared
// state, namely the hero records, the costume manager and the special positions, so files have to
// be added before it and destroyHeroData runs after each test. Expected values come from the byte
// offsets written in writeTables.
TEST(HeroJump, FramesOfTheSimulatedJump) {
  const HeroJump jump = simulateJump(1.0f, 9.8f, 4.9f);
  // The exact formula peaks at 4.9 / 9.8 = 0.5 s and a height of 1.225. The simulation moves in
  // steps, 30 frames of 0.0167 s, and ends at 0.501 s and 1.184, so a closed formula would fail
  // here.
  EXPECT_EQ(jump.apexFrames, 30);
  EXPECT_NEAR(jump.apexTime, 0.501f, 1e-5f);
  EXPECT_NEAR(jump.apexHeight, 1.184f, 1e-3f);
  EXPECT_EQ(jump.jumpFrames, 59);
  struct Case {
    float s, g, v;
  };
  // No time scale, and jumps that never come down (no or negative gravity).
  for (const Case& c : {Case{0.0f, 9.8f, 4.9f}, Case{-1.0f, 9.8f, 4.9f}, Case{1.0f, 0.0f, 4.9f},
                        Case{1.0f, -2.0f, 4.9f}, Case{1.0f, 0.0f, 0.0f}, Case{NAN, 9.8f, 4.9f}}) {
    SCOPED_TRACE(testing::Message() << c.s << " " << c.g << " " << c.v);
    // NaN makes every ordered comparison false, so a check such as s <= 0 alone would let the last
    // case through.
    const HeroJump none = simulateJump(c.s, c.g, c.v);
    EXPECT_EQ(none.apexFrames, 0);
    EXPECT_EQ(none.jumpFrames, 0);
    EXPECT_EQ(none.apexTime, 0.0f);
    EXPECT_EQ(none.apexHeight, 0.0f);
  }
}

TEST(HeroDataText, ListsAndPaths) {
  ovn::SimpleVector<std::int32_t> values;
  // Empty pieces between commas are dropped and do not become zeros.
  parseCostumeValues(",3,,15,", values);
  ASSERT_EQ(values.count(), 2u);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[1], 15);
  // A null text empties the list, so the two values from the call before must not survive.
  parseCostumeValues(nullptr, values);
  EXPECT_EQ(values.count(), 0u);

  struct Case {
    const char* text;
    std::string path;
  };
  const std::string long125(125, 'e');
  // A dot counts as an extension when text follows it, so "ev." still gets the suffix. The long
  // name needs 125 + 6 = 131 characters, too many for 128 bytes, and gives an empty path.
  const Case cases[] = {
      {"ev_ch001_01", "ev_ch001_01.event"}, {"ev_ch001_01.lua", "ev_ch001_01.lua"}, {"ev.", "ev..event"},
      {"", ""}, {nullptr, ""}, {long125.c_str(), ""},  // would be cut
  };
  for (const Case& c : cases) {
    char field[128];
    // Filled with 'x' so that a field left untouched or without its terminator cannot pass for the
    // expected text, least of all for the empty one.
    std::memset(field, 'x', sizeof field);
    normalizeEventPath(field, c.text);
    EXPECT_EQ(std::string(field), c.path);
  }

  char buffer[128];
  ASSERT_TRUE(heroAiFilePath(buffer, 7));
  EXPECT_STREQ(buffer, "resource/common/database/hero/svai_ch007.bin");
  EXPECT_EQ(gravity(), 9.8f);
}

// The folder is 30 characters: a 64-byte buffer takes a name of 33.
TEST(HeroDataText, AMotionCommandPathThatWouldBeCutIsRefusedWithTheOwnersNotice) {
  // The refusal is reported through ErrorMessage, and this test has no fixture, so it creates and
  // destroys that object itself.
  ovn::ErrorMessage::create();
  char path[64];
  const std::string fits(33, 'm');
  ASSERT_TRUE(heroMotionCommandPath(path, sizeof path, fits.c_str(), "Actor_Master"));
  EXPECT_EQ(std::string(path), "resource/common/database/hero/" + fits);
  const std::string tooLong(34, 'm');
  EXPECT_FALSE(heroMotionCommandPath(path, sizeof path, tooLong.c_str(), "Actor_Master"));
  EXPECT_STREQ(path, "");
  EXPECT_TRUE(ovn::test::hasErrorNotice("[Actor_Master]motion command file name too long: " + tooLong + "..."));
  ovn::ErrorMessage::destroy();
}

class HeroDataFixture : public DatabaseFixture {
protected:
  // Runs after a failed ASSERT too, and after the shutdown test, which has called destroyHeroData
  // already; a second call must therefore find nothing left to do.
  void TearDown() override {
    destroyHeroData();
    DatabaseFixture::TearDown();
  }

  static DbRecord path(const char* name) { return DbRecord(760).text(0, name); }
  // Slot j lies in parallel arrays of 8-byte text fields: for j = 2 the model is at 48, the id at
  // 128, the name at 208 and the source at 448. A null source leaves its field unset, unlike an
  // empty text.
  static DbRecord& costume(DbRecord& row, std::uint32_t j, const char* model, const char* id, const char* source) {
    row.text(32 + 8 * j, model).text(112 + 8 * j, id).text(192 + 8 * j, std::string("Name ") + id);
    if (source) row.text(432 + 8 * j, source);
    return row;
  }

  // Two characters: ch001 with two forms, three costumes, events, motion
  // files and combos; ch007 with one form and no path row.
  void writeTables() {
    // Parameter rows come in pairs, form 0 and then form 1. The 9.8, 1.0 and 4.9 are the numbers
    // of the HeroJump test, so this row's jump has the same 59 frames.
    DbRecord first = DbRecord(256).text(0, "ch001");
    first.f32(16, 1.5f).f32(24, 180.0f).f32(64, 9.8f).f32(76, 1.0f).f32(80, 4.9f).f32(188, 5.0f).f32(112, 8.0f);
    first.i8(9, -3).i8(15, 7);
    DbRecord second = DbRecord(256).text(0, "ch001_f").f32(76, 0.0f);
    DbRecord seventh = DbRecord(256).text(0, "ch007").f32(188, 6.0f);

    DbRecord p = path("ch001").text(8, "cue_a").text(16, "cue_b");
    costume(p, 0, "ch001.chr", "c01_00", nullptr);
    costume(p, 1, "ch001_m99_a.chr", "c01_01", "DLC1");
    // costume() has already written a name at 192 + 16; the 40-letter text replaces it to overflow
    // the name field. 352 + 16 is the voice list of the same slot.
    costume(p, 2, "ch001_b.chr", "c01_02", "DL").text(352 + 16, ",3,,15,").text(192 + 16, std::string(40, 'n'));
    costume(p, 4, "ch001_x.chr", "c01_04", "");  // after the null slot 3: not a costume
    // Motion files are pairs from 616 on, 16 bytes per kind, with the "_m99" variant 8 bytes after
    // the normal name. Kind 1 has no variant and kind 2 an empty one, to test both fallbacks.
    p.text(616, "mot_0").text(624, "mot_0_m99").text(632, "mot_1").text(648, "mot_2").text(656, "").text(664, "mot_3");
    // Event paths use the same pairs from 680 on: 696 is kind 1 and 712 is kind 2. Kind 3 is read
    // from the form-1 row, at 712 and 720.
    p.text(680, "ev_ch001_00").text(688, "ev_ch001_00_m99").text(696, "ev_k1.lua").text(712, "ev_k2");
    DbRecord q = path("ch001_f").text(712, "ev_k3").text(720, "ev_k3_m99");

    auto combo = [](std::int32_t id, const char* owner, std::int8_t forms) {
      return DbRecord(376).i32(0, id).text(8, owner).i8(16, forms).i32(20, 77).i8(24, 2).i8(25, -1).i8(26, 4);
    };
    DbRecord c1 = combo(1, "ch001", 0);
    // Step k has its button at 32 + 8k and its motion name at 296 + 8k. 0x1FF does not fit a byte,
    // which shows that the low eight bits are kept.
    c1.text(32, "A").text(296, "atk_a").i8(112, 11).i32(124, 12).i16(254, -13).i16(274, 0x1FF);
    c1.text(40, "HB").text(304, "atk_hb").text(48, "Z").text(312, "atk_z").text(56, "B").text(320, "atk_b");
    DbRecord c2 = combo(2, "ch001", 2).text(32, "C");  // no motion name: no step
    // The blank fourth row completes the pair of ch007, which has no named second form.
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({first, second, seventh, DbRecord(256)}),
                   ovn::test::heroComboTable({c1, c2}), ovn::test::heroPathTable({p, q})});
  }
  void writePositions(const std::string& json) {
    addFile("resource/common/parameter/hero/sp_position.json", std::vector<std::uint8_t>(json.begin(), json.end()));
  }
  bool boot() {
    startDatabaseLoad();
    // loadHeroDatabases returns false once there is no more to do, and that alone is not success,
    // hence the second question. After 1000 frames the boot counts as failed.
    for (int frame = 0; frame < 1000; ++frame) {
      if (!loadHeroDatabases()) return areHeroDatabasesLoaded();
      settle();
    }
    return false;
  }
};

TEST_F(HeroDataFixture, CostumesAreRegisteredUpToTheFirstNullModel) {
  writeTables();
  const std::string chr = ovn::test::writeTabLines({{"MODEL", "model/ch001.mdl"}});
  addFile("resource/common/character/ch001.chr", std::vector<std::uint8_t>(chr.begin(), chr.end()));
  ASSERT_TRUE(boot());
  const CostumeManager* costumes = CostumeManager::getInstance();
  ASSERT_NE(costumes, nullptr);
  ASSERT_EQ(costumes->getCostumeCount(), 3u);
  struct Case {
    std::uint32_t flags;
    const char* chrPath;
  };
  // A source of "DL" leaves 0x10000 set just as no source does, while "DLC1" comes without it.
  const Case cases[] = {{0x10001, "resource/common/character/ch001.chr"},
                        {0x10, "resource/common/character/ch001_m99_a.chr"},
                        {0x10000, "resource/common/character/ch001_b.chr"}};
  for (std::int32_t i = 0; i < 3; ++i) {
    const CostumeEntry* record = costumes->findEntry(costumes->getCostumeIdAt(i));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, cases[i].flags) << i;
    EXPECT_STREQ(record->chrPath, cases[i].chrPath);
    EXPECT_EQ(record->charaId, 1);
  }
  EXPECT_EQ(costumes->findEntry(ovn::crc32String("c01_02"))->voiceNumbers.count(), 2u);
  // The boot's model-name scan read the one definition that exists.
  const CostumeEntry* first = costumes->findEntry(ovn::crc32String("c01_00"));
  ASSERT_EQ(first->modelNames.count(), 1u);
  EXPECT_STREQ(first->modelNames[0].name, "ch001.mdl");
  EXPECT_EQ(costumes->findEntry(ovn::crc32String("c01_01"))->modelNames.count(), 0u);
  // A name longer than its field is cut, with a notice.
  EXPECT_EQ(std::string(costumes->getCostumeName(ovn::crc32String("c01_02"))), std::string(31, 'n'));
  EXPECT_TRUE(ovn::test::hasErrorNotice("[HeroDB]costume name cut: " + std::string(40, 'n')));
  EXPECT_EQ(costumes->getCostumeCharaId(ovn::crc32String("c01_01")), 1);
  EXPECT_STREQ(costumes->getCostumeIdText(ovn::crc32String("c01_02")), "c01_02");
  EXPECT_EQ(costumes->getCostumeCharaId(0), -1);
  // A costume id registered already is not added again.
  CostumeEntry again;
  std::snprintf(again.idText, sizeof again.idText, "c01_00");
  CostumeManager::getInstance()->addEntry(9, again);
  EXPECT_EQ(costumes->getCostumeCount(), 3u);
  EXPECT_EQ(costumes->getCostumeCharaId(ovn::crc32String("c01_00")), 1);
}

TEST_F(HeroDataFixture, RecordsHoldCueSheetsEventsAndMotionFiles) {
  writeTables();
  ASSERT_TRUE(boot());
  ASSERT_EQ(heroDataCount(), 2);
  const HeroData* first = findHeroData(1);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->firstCueSheet, "cue_a");
  EXPECT_STREQ(first->secondCueSheet, "cue_b");
  EXPECT_EQ(findHeroData(7)->charaNumber, 7);
  // An unknown number or an index out of range answers record 0, not null, so a caller may hold
  // another character's data.
  EXPECT_EQ(findHeroData(99), heroDataAt(0));
  EXPECT_EQ(heroDataAt(-1), heroDataAt(0));
  EXPECT_EQ(heroDataAt(2), heroDataAt(0));

  // The id of slot 1, whose model name contains "_m99_"; passing it selects the variant files.
  const std::uint32_t m99 = ovn::crc32String("c01_01");
  struct Case {
    std::uint32_t costume;
    std::int32_t kind;
    const char* event;
  };
  const Case events[] = {
      {0, 0, "ev_ch001_00.event"},   {m99, 0, "ev_ch001_00_m99.event"},
      {m99, 1, "ev_k1.lua"},         // no "_m99_" path: the normal one
      {0, 3, "ev_k3.event"},         {m99, 3, "ev_k3_m99.event"},  // kind 3 from the form-1 row
      {0, 2, "ev_k2.event"},         {0, 6, ""},
      {ovn::crc32String("c01_04"), 0, ""},  // past the null model: no such costume
  };
  for (const Case& c : events) {
    EXPECT_STREQ(heroEntryName(1, c.costume, c.kind), c.event) << c.costume << "/" << c.kind;
  }
  EXPECT_STREQ(heroEntryName(7, 0, 0), "");  // no path row

  EXPECT_STREQ(heroMotionFile(1, 0, 0), "mot_0");
  EXPECT_STREQ(heroMotionFile(1, m99, 0), "mot_0_m99");
  EXPECT_STREQ(heroMotionFile(1, m99, 1), "mot_1");  // no "_m99_" text
  EXPECT_STREQ(heroMotionFile(1, m99, 2), "mot_2");  // an empty one
  EXPECT_STREQ(heroMotionFile(1, 0, 4), "");
  // Here the model text itself decides, so it need not belong to a registered costume.
  EXPECT_STREQ(heroMotionFileForModel(1, "x_m99_y.chr", 0), "mot_0_m99");
  EXPECT_TRUE(heroEntryIsM99(1, m99));
  EXPECT_FALSE(heroEntryIsM99(1, 0));
  EXPECT_FALSE(heroEntryIsM99(1, 12345));  // unknown: model 0
  char buffer[128];
  ASSERT_TRUE(heroViewerMotionFile(buffer, 1, 0));
  // The viewer's file takes no kind; it is the name stored at 664, in the fourth pair.
  EXPECT_STREQ(buffer, "mot_3");
}

TEST_F(HeroDataFixture, MovementBlocksAndCombos) {
  writeTables();
  ASSERT_TRUE(boot());
  const HeroMovementBlock* block = heroParameterBlock(1, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->move0, 1.5f);
  EXPECT_NEAR(block->angle1, 3.14159f, 1e-5f);
  EXPECT_EQ(block->smallValues[0], -3);
  EXPECT_EQ(block->smallValues[6], 7);
  EXPECT_EQ(block->pairedValues[7], 8.0f);
  // The row of ch001 does hold 5.0 at offset 188, yet the block leaves it out.
  EXPECT_EQ(block->formValue, 0.0f);  // only characters 7 and 21
  EXPECT_EQ(heroParameterBlock(7, 0)->formValue, 6.0f);
  EXPECT_EQ(block->jump.jumpFrames, 59);
  EXPECT_EQ(block->jumpRepeatFactor, 1.0f);
  EXPECT_EQ(block->constant14[1], 14.0f);
  EXPECT_STREQ(block->levelUpTextKey, "BTP_CH001_levelup");
  EXPECT_EQ(block->hasSecondForm, 1);
  EXPECT_EQ(heroParameterBlock(7, 0)->hasSecondForm, 0);
  EXPECT_EQ(heroParameterBlock(1, 1)->jump.jumpFrames, 0);
  // Forms other than 0 and 1 fall back to the form-0 block.
  EXPECT_EQ(heroParameterBlock(1, 5), block);
  EXPECT_EQ(heroParameterBlock(1, -1), block);

  const ovn::SimpleVector<HeroComboEntry>* form0 = heroParameterBlock2(1, 0);
  const ovn::SimpleVector<HeroComboEntry>* form1 = heroParameterBlock2(1, 1);
  ASSERT_TRUE(form0 && form1);
  // Combo 1 has form value 0 and is listed for both forms; combo 2 has 2 and is listed for form 1
  // alone.
  ASSERT_EQ(form0->count(), 1u);
  ASSERT_EQ(form1->count(), 2u);
  const HeroComboEntry& entry = (*form0)[0];
  EXPECT_EQ(entry.comboId, 1);
  EXPECT_EQ(entry.comboValue, 77);
  EXPECT_EQ(entry.flags[0], 0);
  EXPECT_EQ(entry.flags[1], 1);
  // The stored byte is -1 and is read unsigned.
  EXPECT_EQ(entry.lowestLevel, 255);
  EXPECT_EQ(entry.highestLevel, 4);
  EXPECT_EQ(entry.steps[0].button, 1);
  EXPECT_STREQ(entry.steps[0].motionName, "atk_a");
  EXPECT_EQ(entry.steps[0].motionNameId, ovn::crc32String("atk_a"));
  EXPECT_EQ(entry.steps[0].dashFlag, 11);
  EXPECT_EQ(entry.steps[0].attackValueB, 12);
  EXPECT_EQ(entry.steps[0].hitReaction, -13);
  EXPECT_EQ(entry.steps[0].attackValueD, 0xFF);
  EXPECT_EQ(entry.steps[1].button, 5);
  EXPECT_EQ(entry.steps[2].button, 0);  // "Z" ends the steps
  EXPECT_EQ(entry.steps[3].button, 0);
  EXPECT_EQ((*form1)[1].steps[0].button, 0);  // a button without motion name
}

TEST_F(HeroDataFixture, SpecialPositionsPerCharacter) {
  writeTables();
  // Three of the six elements of ch001 are kept: the fourth has no TARGET, the fifth is no object
  // and the sixth has a POS of two numbers. ch007 holds an object where a list is needed and gets
  // none.
  writePositions(R"({"ch001": [
      {"POS_TYPE": 1, "CUT": 3, "TARGET": -2, "POS": [1, 2, 3], "WIDTH": 4, "HEIGHT": 2},
      {"CUT": 1, "TARGET": 0, "POS": [0, 0, 0], "MIN_RANGE": 3, "MAX_RANGE": 3, "SCALE": 2.5},
      {"POS_TYPE": 2, "CUT": 1, "TARGET": 2, "POS": [5, 0, 5]},
      {"CUT": 1, "POS": [0, 0, 0]},
      "not an object",
      {"CUT": 1, "TARGET": 1, "POS": [0, 0]}],
    "ch007": {"CUT": 1}})");
  ASSERT_TRUE(boot());
  ASSERT_EQ(getSpecialPositionCount(1), 3);
  EXPECT_EQ(getSpecialPositionCount(7), 0);
  EXPECT_EQ(getSpecialPositionAt(1, 3), nullptr);
  EXPECT_EQ(getSpecialPositionAt(1, -1), nullptr);
  const SpecialPosition* rect = getSpecialPositionAt(1, 0);
  const SpecialPosition* ring = getSpecialPositionAt(1, 1);
  const SpecialPosition* third = getSpecialPositionAt(1, 2);
  ASSERT_TRUE(rect && ring && third);
  EXPECT_TRUE(rect->isRect());
  EXPECT_FALSE(ring->isRect());
  EXPECT_FALSE(third->isRect());
  EXPECT_EQ(rect->cut, 3);
  EXPECT_EQ(rect->target, -2);
  EXPECT_EQ(rect->scale, 1.0f);
  EXPECT_EQ(ring->scale, 2.5f);
  EXPECT_EQ(third->slotNumber, 4);
  // The points are drawn from the global random seed; it is put back at the end so that these 400
  // calls do not shift the numbers of later tests.
  const std::uint32_t seed = ovn::randomSeed;
  for (int i = 0; i < 200; ++i) {
    ovn::math::Vector4 point;
    rect->computePoint(point);
    // WIDTH 4 and HEIGHT 2 are full sizes around POS (1, 2, 3): x stays within 2 of 1 and z within
    // 1 of 3, while y is not varied.
    EXPECT_LE(std::fabs(point.x - 1.0f), 2.0f);
    EXPECT_EQ(point.y, 2.0f);
    EXPECT_LE(std::fabs(point.z - 3.0f), 1.0f);
    ring->computePoint(point);
    // Equal MIN_RANGE and MAX_RANGE leave just the angle free, so the distance is exactly 3 up to
    // rounding.
    EXPECT_NEAR(std::hypot(point.x, point.z), 3.0f, 1e-4f);
    EXPECT_EQ(point.w, 0.0f);
  }
  ovn::randomSeed = seed;
}

TEST_F(HeroDataFixture, WithoutFilesTheRecordsAreEmpty) {
  ASSERT_TRUE(boot());
  // The hero count is at least one even without rows, which leaves a single record without a
  // character number.
  EXPECT_EQ(heroDataCount(), 1);
  EXPECT_EQ(heroDataAt(0)->charaNumber, -1);
  EXPECT_EQ(getSpecialPositionCount(1), 0);
  EXPECT_STREQ(heroEntryName(1, 0, 0), "");
  EXPECT_EQ(CostumeManager::getInstance()->getCostumeCount(), 0u);
}

TEST_F(HeroDataFixture, ShutdownDuringTheBootFreesWhatExists) {
  writeTables();
  writePositions(R"({"ch001": [{"CUT": 1, "TARGET": 0, "POS": [0, 0, 0]}]})");
  startDatabaseLoad();
  // Stop once the records exist and the position file is requested.
  for (int frame = 0; frame < 100 && heroDataCount() == 0; ++frame) {
    loadHeroDatabases();
    settle();
  }
  ASSERT_GT(heroDataCount(), 0);
  // Makes sure the boot is still under way; otherwise this would be an ordinary shutdown.
  EXPECT_FALSE(areHeroDatabasesLoaded());
  destroyHeroData();
  EXPECT_EQ(HeroDB::getInstance(), nullptr);
  EXPECT_EQ(CostumeManager::getInstance(), nullptr);
  EXPECT_EQ(heroDataCount(), 0);
  // With no records left there is no record 0 to fall back on, so the lookup answers null.
  EXPECT_EQ(findHeroData(1), nullptr);
}

}  // namespace
}  // namespace vask::test
