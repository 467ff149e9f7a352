// The hero AI's data: blank cells of the shared command parameters and
// their conversions, the target-priority settings and the per-character
// command tables, over cell tables and JSON text.

#include "game/database/hero_ai_param.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/database/hero_data.h"
#include "game/database/minion_param.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;

// Builds each input file in memory, registers it under the path the game code asks for, and reads
// the loaded result back through the getters. HeroAiParam is a singleton, so the fixture creates
// it after the files are added and destroys it before the base fixture goes down. HeroCommandParam
// is a plain object: load requests a path, then update is polled with settle in between until it
// reports true. Both finish loading without their files too, which pins down the empty answers.
std::vector<std::string> columnNames(int count) {
  std::vector<std::string> names;
  for (int c = 0; c < count; ++c) names.push_back("c" + std::to_string(c));
  return names;
}

class HeroAi : public DatabaseFixture {
protected:
  void TearDown() override {
    HeroAiParam::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void writeShared(const std::vector<std::vector<KeyedCell>>& rows, const std::vector<KeyedCell>& fixed) {
    addFile(HeroAiParam::kParameterPath,
            ovn::test::writeKeyedCellFile(9, {dbCellTable("SV_CMD_SHARED_PARAM", columnNames(26), rows),
                                              dbCellTable("SV_FIXED_PARAMS", columnNames(5), {fixed})})
                .bytes);
  }
  void writePriorities(const std::string& json) {
    addFile(HeroAiParam::kPriorityPath, std::vector<std::uint8_t>(json.begin(), json.end()));
  }
  // A non-void function cannot use ASSERT, so a null instance is reported and still returned, and
  // each caller has to assert the pointer itself. The && keeps load from dereferencing null.
  HeroAiParam* create() {
    HeroAiParam::createInstance();
    HeroAiParam* param = HeroAiParam::getInstance();
    EXPECT_TRUE(param && load(*param));
    return param;
  }
};

TEST_F(HeroAi, BlankCellsTakeTheirColumnsDefaults) {
  std::vector<KeyedCell> blanks;
  std::vector<KeyedCell> values;
  for (int c = 0; c < 26; ++c) {
    // Columns 0, 1 and 24 are integers and the others floats. Each type has its own blank marker,
    // so a blank cell must use the one of its column.
    const bool integer = c == 0 || c == 1 || c == 24;
    blanks.push_back(integer ? KeyedCell::integer(kEmptyIntCell) : KeyedCell::number(kEmptyFloatCell));
    values.push_back(integer ? KeyedCell::integer(c + 100) : KeyedCell::number(static_cast<float>(c) * 10.0f));
  }
  values[5] = KeyedCell::integer(3);  // a cell of the wrong type reads 0
  std::vector<std::vector<KeyedCell>> rows = {blanks, values};
  // Eight rows with a single cell bring the table to ten, two groups of five. Column 0 holds the
  // row's own number, which shows later which row was found.
  for (int r = 2; r < 10; ++r) rows.push_back({KeyedCell::integer(r)});
  writeShared(rows, {KeyedCell::number(1.0f), KeyedCell::number(2.0f), KeyedCell::number(3.0f),
                     KeyedCell::number(kEmptyFloatCell), KeyedCell::number(5.0f)});
  HeroAiParam* param = create();
  ASSERT_NE(param, nullptr);
  ASSERT_EQ(param->sharedParamCount(), 10u);

  const HeroSharedParam* blank = param->getSharedParam(0, 0);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->intAt(0), -1);
  EXPECT_EQ(blank->intAt(24), 1);
  // 1.2217 is 70 degrees in radians.
  EXPECT_NEAR(blank->floatAt(19), 1.2217f, 1e-4f);
  EXPECT_EQ(blank->floatAt(23), 100.0f);
  EXPECT_EQ(blank->floatAt(25), 10.0f);
  EXPECT_EQ(blank->floatAt(2), 0.0f);
  EXPECT_EQ(blank->floatAt(9), 0.0f);

  const HeroSharedParam* read = param->getSharedParam(0, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->intAt(1), 101);
  // Float cells hold ten times their column number: column 2 stores 20 and reads 0.2, column 9
  // stores 90 and reads half pi, column 23 stores 230 and reads it unchanged.
  EXPECT_FLOAT_EQ(read->floatAt(2), 0.2f);                   // percent
  EXPECT_FLOAT_EQ(read->floatAt(9), 90.0f * 3.14159265f / 180.0f);  // degrees
  EXPECT_EQ(read->floatAt(5), 0.0f);
  EXPECT_EQ(read->floatAt(23), 230.0f);
  // The row is the first argument times five plus the second: 1 * 5 + 4 = 9, the last row.
  EXPECT_EQ(param->getSharedParam(1, 4)->intAt(0), 9);

  EXPECT_EQ(param->getSharedParam(2, 0), nullptr);  // past the rows
  // Row 5 exists, but a second argument of 5 is refused and does not run on into the next group.
  EXPECT_EQ(param->getSharedParam(0, 5), nullptr);
  EXPECT_EQ(param->getSharedParam(-1, 0), nullptr);
  EXPECT_EQ(HeroAiParam::slotOfCommandKind(5), 3);
  EXPECT_EQ(HeroAiParam::slotOfCommandKind(6), 4);
  EXPECT_EQ(HeroAiParam::slotOfCommandKind(9), 0);
  EXPECT_EQ(param->fixedParam(1), 2.0f);
  EXPECT_EQ(param->fixedParam(2), 0.0f);  // never read
  EXPECT_EQ(param->fixedParam(3), 0.0f);  // blank
  EXPECT_EQ(param->fixedParam(4), 5.0f);
}

TEST_F(HeroAi, TargetPrioritySettings) {
  // The 7 is no object and is skipped, while the empty object still counts, so three elements give
  // two settings.
  writePriorities(R"({"target_priority_settings": [
      {"hp_lower_limit": 30, "target_priority": {"zako": 1, "aggressor": 1, "hero_player": 3}},
      7,
      {}]})");
  HeroAiParam* param = create();
  ASSERT_NE(param, nullptr);
  const ovn::SimpleVector<HeroTargetPrioritySetting>& settings = param->prioritySettings();
  ASSERT_EQ(settings.count(), 2u);
  EXPECT_FLOAT_EQ(settings[0].hpLowerLimit, 0.3f);
  // Pairs of priority and category. Names left out of the JSON get no entry, and the two that
  // share priority 1 both stay.
  const std::pair<int, int> expected[] = {{1, 4}, {1, 5}, {3, 0}};
  ASSERT_EQ(settings[0].entries.count(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(settings[0].entries[i].priority, expected[i].first);
    EXPECT_EQ(settings[0].entries[i].category, expected[i].second);
  }
  EXPECT_EQ(settings[1].hpLowerLimit, 0.0f);
  // Without a target_priority object the setting gets eight entries, each with its category as its
  // priority.
  ASSERT_EQ(settings[1].entries.count(), 8u);
  for (std::uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(settings[1].entries[j].priority, static_cast<std::int32_t>(j));
    EXPECT_EQ(settings[1].entries[j].category, static_cast<std::int32_t>(j));
  }
  EXPECT_EQ(param->sharedParamCount(), 0u);  // no parameter file
  EXPECT_EQ(param->getSharedParam(0, 0), nullptr);
  EXPECT_FALSE(param->updateLoading());
}

TEST_F(HeroAi, MissingOrBrokenPriorityFileLeavesNoSettings) {
  // In turn: an empty file, a root that is no object, a value that is no list, and text that
  // breaks off.
  for (const char* json : {"", "[1, 2]", R"({"target_priority_settings": 4})", "{\"target_priority_settings\": [{"}) {
    SCOPED_TRACE(json);
    writePriorities(json);
    HeroAiParam* param = create();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->prioritySettings().count(), 0u);
    // Each pass writes the same path again, so the loader is replaced along with the instance; the
    // old one could still hold the previous file. The fixture's loader_ must then follow the new
    // object.
    HeroAiParam::destroyInstance();
    ovn::Loader::destroy();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
  }
}

TEST_F(HeroAi, CommandTablesOfTheCharactersFile) {
  char path[128];
  ASSERT_TRUE(heroAiFilePath(path, 3));
  addFile(path, ovn::test::writeKeyedCellFile(
                    9, {dbCellTable("SV_COMMAND_DEFINE", {"name", "kind"},
                                    {{KeyedCell::string("dash"), KeyedCell::integer(4)}, {KeyedCell::string("jump")}}),
                        dbCellTable("SV_CMD_PROBABILITY", {"p"}, {{KeyedCell::number(0.5f)}})})
                    .bytes);
  HeroCommandParam command;
  EXPECT_FALSE(command.update());  // nothing requested
  command.load(path);
  EXPECT_STREQ(command.getPath(), path);
  bool ready = false;
  // The limit of 100 frames turns a load that never finishes into a failed assertion.
  for (int frame = 0; frame < 100 && !ready; ++frame) {
    ready = command.update();
    settle();
  }
  ASSERT_TRUE(ready);
  EXPECT_TRUE(command.hasTables());
  EXPECT_EQ(command.rowCount(HeroCommandParam::kCommandDefine), 2);
  // The arguments are table, column and row: "jump" is column 0 of row 1, and the 4 below is
  // column 1 of row 0.
  EXPECT_STREQ(command.getString(0, 0, 1), "jump");
  EXPECT_EQ(command.getStringId(0, 0, 0), ovn::crc32String("dash"));
  EXPECT_EQ(command.getInt(0, 1, 0), 4);
  EXPECT_EQ(command.getFloat(1, 0, 0), 0.5f);
  // The file has no third table and its first has no column 9; numbers then read 0 and strings
  // null.
  EXPECT_EQ(command.getInt(2, 0, 0), 0);
  EXPECT_EQ(command.getString(0, 9, 0), nullptr);

  // Another character without a file: no tables.
  ASSERT_TRUE(heroAiFilePath(path, 4));
  command.load(path);
  ready = false;
  for (int frame = 0; frame < 100 && !ready; ++frame) {
    ready = command.update();
    settle();
  }
  ASSERT_TRUE(ready);
  // Being ready means that the request has ended, not that tables exist. The first character's
  // tables are gone as well.
  EXPECT_FALSE(command.hasTables());
  EXPECT_EQ(command.rowCount(0), 0);
  EXPECT_EQ(command.getString(0, 0, 0), nullptr);

  // A path that does not fit is not requested.
  command.load(std::string(200, 'p').c_str());
  EXPECT_STREQ(command.getPath(), "");
  EXPECT_FALSE(command.update());
}

}  // namespace
}  // namespace vask::test
