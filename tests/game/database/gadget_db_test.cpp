// The gadget database: rows read nine a call, the texts that set type,
// kind, shadow, collision and destruction (with the notice of an unknown
// type or kind), cells found by key, the optional parameters and the
// lookups by name, including a name too long for its field.

#include "game/database/gadget_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace gadget_db_test {

using ovn::test::GadgetRow;
using ovn::test::KeyedCell;

// Builds a row whose key and name cell agree and whose type and kind are known texts, so a plain
// row raises no notice. Cells in more override these defaults or are added behind them.
GadgetRow gadgetRow(const std::string& name, std::vector<std::pair<std::string, KeyedCell>> more = {}) {
  GadgetRow row{name, {{"name", KeyedCell::string(name)},
                       {"type", KeyedCell::string("GIMMICK")},
                       {"kind", KeyedCell::string("DOOR")}}};
  for (auto& cell : more) {
    // A cell of a column already present is replaced in place, so a column appears once in the
    // row. Without this, passing a type of "gimmick" would leave a second type cell behind the
    // default one.
    bool replaced = false;
    for (auto& existing : row.cells) {
      if (existing.first == cell.first) {
        existing.second = cell.second;
        replaced = true;
      }
    }
    if (!replaced) row.cells.push_back(cell);
  }
  return row;
}

// The tests write their rows first and create the database afterwards, as loaded() also runs the
// load to its end.
class GadgetTest : public DatabaseFixture {
protected:
  void TearDown() override {
    Gadget::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void writeRows(const std::vector<GadgetRow>& rows) {
    addFile(Gadget::kPath, ovn::test::writeKeyedCellFile(9, {ovn::test::gadgetTable(rows)}).bytes);
  }
  Gadget& loaded() {
    Gadget::createInstance();
    Gadget* gadget = Gadget::getInstance();
    // The function returns a reference, so a fatal ASSERT, which returns nothing, would not
    // compile here.
    EXPECT_TRUE(load(*gadget));
    return *gadget;
  }
};

TEST_F(GadgetTest, MissingFileGivesAnEmptyDatabase) {
  Gadget& gadget = loaded();
  EXPECT_EQ(gadget.count(), 0u);
  // A missing file is a finished load with no rows: lookups by name or index give null and do not
  // fail.
  EXPECT_EQ(gadget.findByName("DOOR_A"), nullptr);
  EXPECT_EQ(gadget.getAt(0), nullptr);
  // Here false means that nothing is left to do. The event picture database answers the other way
  // round, with true once it has finished.
  EXPECT_FALSE(gadget.updateLoading());
}

TEST_F(GadgetTest, NineRowsACall) {
  std::vector<GadgetRow> rows;
  // Twenty rows at nine a call come in as 9, 9 and 2.
  for (int r = 0; r < 20; ++r) rows.push_back(gadgetRow("g" + std::to_string(r)));
  writeRows(rows);
  Gadget::createInstance();
  Gadget* gadget = Gadget::getInstance();
  Gadget::createInstance();
  // A second createInstance must keep the existing database; the rows checked below are read
  // through the first pointer.
  ASSERT_EQ(Gadget::getInstance(), gadget);
  // How many calls pass before the first rows arrive is left open. The loop stops right after the
  // call that brought them, so the exact counts below start from a known point.
  for (int frame = 0; frame < 100 && gadget->count() == 0; ++frame) {
    ASSERT_TRUE(gadget->updateLoading());
    settle();
  }
  EXPECT_EQ(gadget->count(), 9u);
  EXPECT_TRUE(gadget->updateLoading());
  EXPECT_EQ(gadget->count(), 18u);
  EXPECT_TRUE(gadget->updateLoading());  // the last two: done
  EXPECT_EQ(gadget->count(), 20u);
  // The call that read the last rows still answered true, so the end shows one call later and
  // stays that way.
  EXPECT_FALSE(gadget->updateLoading());
  EXPECT_FALSE(gadget->updateLoading());
  // Both lookups lead to the same stored record, not to two copies of it.
  EXPECT_EQ(gadget->getAt(19), gadget->findByName("g19"));
  EXPECT_EQ(gadget->getAt(20), nullptr);
  EXPECT_EQ(noticeCount(), 0u);
}

TEST_F(GadgetTest, TextsThatSetTheFields) {
  struct Case {
    const char* column;
    const char* text;  // null: no cell
    // A pointer to member lets one table of cases check four different fields in the same loop.
    std::int32_t GadgetData::*field;
    std::int32_t expected;
    bool notice;
  };
  // Texts are compared exactly, case included, so "gimmick" is unknown. An unknown or missing type
  // and an unknown kind give -1 and a notice. The collision column falls back to 1 and the
  // destruction column to -1, both silently.
  const Case cases[] = {
      {"type", "ACCESSORIES", &GadgetData::type, 1, false},
      {"type", "PARMANENT", &GadgetData::type, 2, false},
      {"type", "gimmick", &GadgetData::type, -1, true},
      {"type", nullptr, &GadgetData::type, -1, true},
      {"kind", "MARKER", &GadgetData::kind, 101, false},
      {"kind", "VIRUS_WALL", &GadgetData::kind, 30, false},
      {"kind", "WARP", &GadgetData::kind, -1, true},
      {"col_type", "NONE", &GadgetData::col_type, 0, false},
      {"col_type", "CUPSULE", &GadgetData::col_type, 4, false},
      {"col_type", "", &GadgetData::col_type, 1, false},
      {"col_type", nullptr, &GadgetData::col_type, 1, false},
      {"col_type", "box", &GadgetData::col_type, 1, false},
      {"destruction_type", "B-TYPE", &GadgetData::destruction_type, 1, false},
      {"destruction_type", "D-TYPE", &GadgetData::destruction_type, -1, false},
  };
  std::vector<GadgetRow> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Each row needs a key of its own, because cells are found by key and a repeated key would
    // read the first row's cells.
    GadgetRow row = gadgetRow("case" + std::to_string(i));
    if (c.text) {
      row = gadgetRow(row.key, {{c.column, KeyedCell::string(c.text)}});
    } else {
      // gadgetRow has already put in a type and a kind, so for a case without a cell the default
      // has to be taken out again. For col_type there is nothing to remove.
      std::erase_if(row.cells, [&](const auto& cell) { return cell.first == c.column; });
    }
    rows.push_back(row);
  }
  writeRows(rows);
  const Gadget& gadget = loaded();
  ASSERT_EQ(gadget.count(), std::size(cases));
  std::uint64_t notices = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.column << " " << (c.text ? c.text : "(none)"));
    EXPECT_EQ(gadget.getAt(static_cast<std::uint32_t>(i))->*c.field, c.expected);
    if (c.notice) {
      ++notices;
      // An unknown kind is reported with the same words as an unknown type, so WARP is expected
      // behind "Unknown Gadget Type" too.
      EXPECT_TRUE(ovn::test::hasErrorNotice(std::string("[ERROR][db_gadget]Unknown Gadget Type : ") +
                                            (c.text ? c.text : "")));
    }
  }
  // The total has to match as well, three for this table, which shows that the silent fallbacks
  // really report nothing.
  EXPECT_EQ(noticeCount(), notices);
}

TEST_F(GadgetTest, OnlyTrueIsTrue) {
  struct Case {
    const char* text;
    bool expected;
  };
  // The whole text must be TRUE in capitals: a trailing blank or a repetition makes it false. The
  // gallery's flag is looser and looks at the first four letters in any case.
  const Case cases[] = {{"TRUE", true}, {"true", false}, {"TRUE ", false}, {"", false}, {"TRUETRUETRUETRUE", false}};
  std::vector<GadgetRow> rows;
  for (const Case& c : cases) {
    // The prefix keeps the key from being empty in the case with the empty text.
    rows.push_back(gadgetRow(std::string("s_") + c.text, {{"shadow", KeyedCell::string(c.text)},
                                                          {"break_player", KeyedCell::string(c.text)},
                                                          {"break_enemy", KeyedCell::string(c.text)}}));
  }
  writeRows(rows);
  const Gadget& gadget = loaded();
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(gadget.getAt(i)->shadow, cases[i].expected);
    EXPECT_EQ(gadget.getAt(i)->break_player, cases[i].expected);
    EXPECT_EQ(gadget.getAt(i)->break_enemy, cases[i].expected);
  }
}

TEST_F(GadgetTest, TextsNumbersAndParameters) {
  writeRows({
      gadgetRow("CANNON", {{"mdl_name", KeyedCell::string("cannon.mdl")},
                           {"mdl_offset_y", KeyedCell::number(1.5f)},
                           {"col_size_z", KeyedCell::number(3.0f)},
                           {"col_rot_x", KeyedCell::number(90.0f)},
                           {"col_offset_x", KeyedCell::integer(4)},  // not a float: 0
                           {"break_SE", KeyedCell::string("se_break")},
                           {"durable", KeyedCell::number(250.0f)},
                           {"motion_command_list", KeyedCell::string("mcl")},
                           {"damage", KeyedCell::string("2.5")},
                           {"charge_num_ps4", KeyedCell::string("12")},
                           {"unknown_param", KeyedCell::string("x")},
                           {"health", KeyedCell::number(3.0f)}}),
      // The same key again: its cells are the first row's.
      GadgetRow{"CANNON", {{"name", KeyedCell::string("OTHER")}}},
      gadgetRow("PLAIN"),
  });
  const Gadget& gadget = loaded();
  const GadgetData* cannon = gadget.findByName("CANNON");
  ASSERT_NE(cannon, nullptr);
  EXPECT_STREQ(cannon->mdl_name, "cannon.mdl");
  EXPECT_EQ(cannon->mdl_offset[1], 1.5f);
  // The offset has a fourth element, which stays 0 when y is given.
  EXPECT_EQ(cannon->mdl_offset[3], 0.0f);
  EXPECT_EQ(cannon->col_size[2], 3.0f);
  EXPECT_EQ(cannon->col_rot[0], 90.0f);  // stored as read
  EXPECT_EQ(cannon->col_offset[0], 0.0f);
  EXPECT_STREQ(cannon->break_SE, "se_break");
  // An absent text reads as an empty string and not as null.
  EXPECT_STREQ(cannon->wait_SE, "");
  EXPECT_EQ(cannon->durable, 250.0f);
  EXPECT_STREQ(cannon->motion_command_list, "mcl");

  // Parameters in table order; a cell that is not a text adds nothing.
  ASSERT_EQ(cannon->params.count(), 2u);
  // The row lists damage before charge_num_ps4, yet the parameters come out the other way round,
  // so a position in the row says nothing about the position here.
  EXPECT_STREQ(cannon->params[0].name, "charge_num_ps4");
  EXPECT_EQ(cannon->params[0].valueKind, GadgetParamKind::INTEGER);
  EXPECT_EQ(cannon->params[1].valueKind, GadgetParamKind::REAL);
  EXPECT_EQ(cannon->paramInt(ovn::crc32String("charge_num_ps4")), 12);
  EXPECT_EQ(cannon->paramFloat(ovn::crc32String("damage")), 2.5f);
  EXPECT_STREQ(cannon->paramText(ovn::crc32String("damage")), "2.5");
  EXPECT_EQ(cannon->paramInt(ovn::crc32String("health")), 0);

  ASSERT_EQ(gadget.count(), 3u);
  // The second row keeps its place in the count but reads every cell through the key CANNON, which
  // leads to the first row. It therefore repeats the cannon with its two parameters, and its own
  // name cell OTHER is not seen.
  EXPECT_STREQ(gadget.getAt(1)->name, "CANNON");
  EXPECT_EQ(gadget.getAt(1)->params.count(), 2u);
  EXPECT_EQ(gadget.findByName("OTHER"), nullptr);
  const GadgetData* plain = gadget.findByName("PLAIN");
  EXPECT_EQ(plain->params.count(), 0u);
  // For a parameter that is not there findParam gives null, while the typed getters give an empty
  // text or 0.
  EXPECT_EQ(plain->findParam(ovn::crc32String("charge_num_ps4")), nullptr);
  EXPECT_STREQ(plain->paramText(ovn::crc32String("aim_eff")), "");
  EXPECT_EQ(plain->paramFloat(ovn::crc32String("damage")), 0.0f);
}

TEST_F(GadgetTest, NamesByExactMatchAndNeverCut) {
  const std::string longName(140, 'g');
  // The third name is exactly what remains of the second after the cut to 127 characters. A lookup
  // that compared stored texts alone would stop at index 1.
  writeRows({gadgetRow("Door"), gadgetRow(longName), gadgetRow(longName.substr(0, 127)), gadgetRow("Door_2")});
  const Gadget& gadget = loaded();
  ASSERT_EQ(gadget.count(), 4u);
  EXPECT_EQ(gadget.findByName("Door"), gadget.getAt(0));
  EXPECT_EQ(gadget.findByName("DOOR"), nullptr);
  EXPECT_EQ(gadget.findByName(nullptr), nullptr);
  // nameCut marks a record whose stored name is not its whole name. It can be reached by index,
  // but neither the long name nor the shortened one finds it.
  EXPECT_TRUE(gadget.getAt(1)->nameCut);
  EXPECT_EQ(gadget.findByName(longName.c_str()), nullptr);
  // The 127 characters kept are the next gadget's whole name: that one wins.
  EXPECT_EQ(gadget.findByName(longName.substr(0, 127).c_str()), gadget.getAt(2));
}

}  // namespace gadget_db_test
}  // namespace vask::test
