// The alignment effect tables: the effects a character gets per status
// kind (heroes by number, others by the path id of their definition file),
// the copies of each effect, the colours by kind and the file's release.

#include "game/database/alignment_color_table.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace alignment_test {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

// Writes small record files by byte offset, loads them and compares what the lookups return. A
// test that needs a file adds it before loadTables and queries afterwards; the tables are static,
// so TearDown releases them between tests. In an effect row the name to match is at byte 0, the
// first effect's attachment, id and copy count at 8, 16 and 24, and the second effect's id and
// count at 48 and 56. Rows from kindRow have the FIRE layout even when they go into the GRAVITY
// table.
DbRecord kindRow(const std::string& who) { return itemTableRecord("FIRE").text(0, who); }

std::uint32_t pathIdOf(const std::string& text) {
  return ovn::crc32String(("/resource/common/character/" + text + ".chr").c_str());
}

class AlignmentColorTableTest : public DatabaseFixture {
protected:
  void TearDown() override {
    AlignmentColorTable::release();
    DatabaseFixture::TearDown();
  }
  // updateLoading returns true while work is left, and settle runs after each call; 100 rounds
  // bound a load that never ends. One more call after the end must still report false.
  void loadTables() {
    AlignmentColorTable::reset();
    bool loading = true;
    for (int frame = 0; frame < 100 && loading; ++frame) {
      loading = AlignmentColorTable::updateLoading();
      settle();
    }
    EXPECT_FALSE(loading);
    EXPECT_FALSE(AlignmentColorTable::updateLoading());
  }
};

TEST_F(AlignmentColorTableTest, MissingFileFindsNothing) {
  AlignmentColorTable::release();  // before any load: nothing
  loadTables();
  ovn::SimpleVector<AlignmentEffect> list;
  AlignmentColorTable::findForChara(list, pathIdOf("enemy"), 5);
  EXPECT_EQ(list.count(), 0u);
  std::uint32_t color[4] = {1, 2, 3, 4};
  AlignmentColorTable::getColor(color, 1);
  EXPECT_EQ(color[0], 1u);
}

TEST_F(AlignmentColorTableTest, EffectsOfACharacter) {
  // 27 characters of folder, 40 of name and 4 of extension make 71.
  const std::string longText(40, 'e');  // its path does not fit 64 bytes
  DbRecord first = kindRow("ch005_a").text(8, "bone_head").text(16, "eff_fire").i8(24, 3);
  // The 99 at byte 40 must show up in neither checked value: value3 comes from byte 36 and value4
  // from byte 44.
  first.f32(28, 1.0f).f32(32, 2.0f).f32(36, 3.0f).f32(40, 99.0f).f32(44, 4.0f);
  addRecordFile(AlignmentColorTable::kPath,
                {itemRecordTable("FIRE", {first, kindRow("ch006").text(16, "eff_other").i8(24, 1),
                                          kindRow("enemy01").text(16, "eff_enemy").i8(24, 1),
                                          kindRow(longText).text(16, "eff_long").i8(24, 1)}),
                 itemRecordTable("GRAVITY", {kindRow("ch005").text(8, "bone").text(16, "eff_g").i8(24, 0)
                                                 .text(48, "eff_g2").i8(56, 2),
                                             kindRow("enemy01").text(48, "eff_only_second").i8(56, 1)})});
  loadTables();

  ovn::SimpleVector<AlignmentEffect> hero;
  AlignmentColorTable::findForChara(hero, pathIdOf("enemy01"), 5);
  // Three copies from FIRE's ch005_a row and two of the second effect from GRAVITY's ch005 row,
  // whose first effect has count 0. The enemy01 path given along with hero 5 adds nothing.
  ASSERT_EQ(hero.count(), 5u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hero[i].kind, 1);
    EXPECT_EQ(hero[i].effectId, ovn::crc32String("eff_fire"));
    EXPECT_EQ(hero[i].attachId, ovn::crc32String("bone_head"));
    EXPECT_EQ(hero[i].value3, 3.0f);
    EXPECT_EQ(hero[i].value4, 4.0f);
    EXPECT_FALSE(hero[i].second);
  }
  // A first effect without copies reads no attachment.
  EXPECT_EQ(hero[3].kind, 11);
  EXPECT_EQ(hero[3].effectId, ovn::crc32String("eff_g2"));
  EXPECT_EQ(hero[3].attachId, 0u);
  EXPECT_TRUE(hero[4].second);

  ovn::SimpleVector<AlignmentEffect> enemy;
  // 500 is not taken as a hero number, so the path decides: one effect from FIRE, one from
  // GRAVITY.
  AlignmentColorTable::findForChara(enemy, pathIdOf("enemy01"), 500);
  ASSERT_EQ(enemy.count(), 2u);
  EXPECT_EQ(enemy[0].effectId, ovn::crc32String("eff_enemy"));
  const AlignmentEffect& second = enemy[1];
  EXPECT_EQ(second.effectId, ovn::crc32String("eff_only_second"));
  EXPECT_EQ(second.attachId, 0u);
  // The row sets no values of its own, and the effect comes out with 0, 1, 1 and 0.
  EXPECT_EQ(second.value1, 0.0f);
  EXPECT_EQ(second.value2, 1.0f);
  EXPECT_EQ(second.value3, 1.0f);
  EXPECT_EQ(second.value4, 0.0f);
  EXPECT_TRUE(second.second);

  // A hero number never matches by path, a text too long never matches.
  ovn::SimpleVector<AlignmentEffect> none;
  AlignmentColorTable::findForChara(none, pathIdOf("ch006"), 7);
  AlignmentColorTable::findForChara(none, pathIdOf(longText), 500);
  EXPECT_EQ(none.count(), 0u);
}

TEST_F(AlignmentColorTableTest, ColoursByKind) {
  std::vector<DbRecord> rows;
  // Row n holds n at byte 0 and -n at byte 12, so the first and last of the four colour values
  // show which row was read.
  for (std::int32_t n = 1; n <= 11; ++n) rows.push_back(itemTableRecord("AlignmentColorTable").i32(0, n).i32(12, -n));
  addRecordFile(AlignmentColorTable::kPath, {itemRecordTable("AlignmentColorTable", rows)});
  loadTables();
  struct Case {
    std::int32_t kind;
    std::uint32_t first;
  };
  // 1 and 11 are the ends of the range; 0, 12 and -1 lie just outside it and must leave the 77s
  // untouched.
  for (const Case& c : {Case{1, 1}, Case{11, 11}, Case{0, 77}, Case{12, 77}, Case{-1, 77}}) {
    std::uint32_t color[4] = {77, 77, 77, 77};
    AlignmentColorTable::getColor(color, c.kind);
    EXPECT_EQ(color[0], c.first) << c.kind;
    if (c.first != 77) {
      EXPECT_EQ(color[3], static_cast<std::uint32_t>(-c.kind));
    }
  }
  // Released, the tables are gone until the next load.
  AlignmentColorTable::release();
  std::uint32_t color[4] = {77, 77, 77, 77};
  AlignmentColorTable::getColor(color, 3);
  EXPECT_EQ(color[0], 77u);
}

}  // namespace alignment_test
}  // namespace vask::test
