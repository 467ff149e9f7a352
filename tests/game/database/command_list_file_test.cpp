// The command list: hero table names, level milestones, level groups, the
// grids filled from a group with their marks, and the view built after a
// level change, over cell tables from the command list writer.

#include "game/database/command_list_file.h"

#include <gtest/gtest.h>

#include "tests/game/database/database_fixture.h"
#include "tests/support/command_list_writer.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::test::commandListTable;
using ovn::test::CommandListRow;

class CommandListTest : public DatabaseFixture {
protected:
  void TearDown() override {
    CommandListFile::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Writes the tables as a cell file, then loads it to the end. The result can be null, so callers
  // assert on it before use. The list stays owned by its singleton and is destroyed in TearDown.
  CommandListFile* loadList(const std::vector<ovn::test::KeyedCellTable>& tables) {
    addFile(CommandListFile::kPath, ovn::test::writeKeyedCellFile(9, tables).bytes);
    CommandListFile* list = CommandListFile::createInstance();
    EXPECT_NE(list, nullptr);
    if (list) {
      EXPECT_TRUE(load(*list));
    }
    return list;
  }
};

// Takes the width from the grid itself, so an expected row must have exactly as many values as the
// grid has columns; -1 stands for an empty cell.
std::vector<std::int32_t> buttonsOfRow(const CommandGrid& grid, std::int32_t row) {
  std::vector<std::int32_t> buttons;
  for (std::int32_t c = 0; c < grid.columns; ++c) buttons.push_back(grid.at(row, c).button);
  return buttons;
}

TEST(CommandListNames, TableNamesAndMilestones) {
  struct NameCase {
    std::int32_t chara, variant;
    const char* name;
  };
  // Variant 1 adds "b" for characters 1 and 2 but not for 3, and variant 2 adds nothing. The
  // number is padded to two digits. The lowest 32-bit value checks the longest name; it is written
  // as a subtraction because 2147483648 does not fit an int.
  for (const NameCase& c : {NameCase{1, 1, "sv01b"}, NameCase{1, 0, "sv01"}, NameCase{2, 1, "sv02b"},
                            NameCase{1, 2, "sv01"}, NameCase{3, 1, "sv03"}, NameCase{12, 0, "sv12"},
                            NameCase{-2147483647 - 1, 1, "sv-2147483648"}}) {
    EXPECT_STREQ(CommandListFile::tableName(c.chara, c.variant).text, c.name) << c.chara << " " << c.variant;
  }
  struct MilestoneCase {
    std::int32_t previous, level, milestone;
  };
  // The answer is the highest milestone above the previous level and up to the new one. 3 to 20
  // passes several and gives 18; 9 to 10 gives 10, but 10 to 13 gives -1 since the start is
  // excluded. A falling level crosses none.
  for (const MilestoneCase& c : {MilestoneCase{3, 20, 18}, MilestoneCase{0, 1, 1}, MilestoneCase{10, 13, -1},
                                 MilestoneCase{-5, 0, -1}, MilestoneCase{1, 3, -1}, MilestoneCase{22, 99, 23},
                                 MilestoneCase{9, 10, 10}, MilestoneCase{20, 3, -1}}) {
    EXPECT_EQ(CommandListFile::milestoneCrossed(c.previous, c.level), c.milestone) << c.previous << " " << c.level;
  }
}

TEST(CommandListNames, FreshViewIsEmptyBesideTheFixedGrid) {
  const CommandListView view;
  const std::int32_t columns[] = {9, 3, 5, 3, 1};
  for (std::int32_t g = 0; g < CommandListView::kGridCount; ++g) {
    const CommandGrid& grid = view.grids[g];
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.columns, columns[g]);
    // The fixed grid starts with one filled row, its single button 3, while the others start with
    // -1 in each cell and no filled rows.
    EXPECT_EQ(grid.filledRows, g == CommandListView::kFixed ? 1 : 0);
    for (std::int32_t r = 0; r < 5; ++r) {
      for (std::int32_t c = 0; c < grid.columns; ++c) {
        const bool fixedButton = g == CommandListView::kFixed && r == 0;
        EXPECT_EQ(grid.at(r, c).button, fixedButton ? 3 : -1);
        EXPECT_EQ(grid.at(r, c).marks, 0);
      }
    }
  }
}

TEST_F(CommandListTest, MissingFileFinishesAndEveryTableMisses) {
  CommandListFile* list = CommandListFile::createInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CommandListFile::getInstance(), list);
  ASSERT_TRUE(load(*list));
  EXPECT_FALSE(list->updateLoading());
  EXPECT_TRUE(ovn::test::hasErrorNotice(std::string("LoadError: ") + CommandListFile::kPath));
  CommandListView view;
  // A button set by hand shows that a failed fill leaves the view untouched rather than clearing
  // it.
  view.grids[CommandListView::kN].at(0, 0).button = 2;
  EXPECT_FALSE(list->fillView(view, "sv01", true, 0));
  EXPECT_EQ(view.grids[CommandListView::kN].at(0, 0).button, 2);  // unchanged
  EXPECT_EQ(list->levelGroupIndex("sv01", 50), -1);
  EXPECT_FALSE(list->groupChanged(1, 0, 1, 50));
  EXPECT_FALSE(list->buildView(view, 1, 1, 50, 0));
  CommandListFile::destroyInstance();
  EXPECT_EQ(CommandListFile::getInstance(), nullptr);
  CommandListFile::destroyInstance();  // nothing left
}

TEST_F(CommandListTest, FileOfTheRecordLayoutHasNoTables) {
  // The list reads cells only: records of the other layout are no grid.
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedRecordFile(10, {{"sv01", {0}, {{}, {}}}});
  addFile(CommandListFile::kPath, file.bytes);
  CommandListFile* list = CommandListFile::createInstance();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(load(*list));
  // The loader accepts the file, so no error is noted; the tables miss only because they hold
  // records where the list expects cells.
  EXPECT_EQ(noticeCount(), 0u);  // the file itself loads
  CommandListView view;
  EXPECT_FALSE(list->fillView(view, "sv01", true, 0));
  EXPECT_EQ(list->levelGroupIndex("sv01", 99), -1);
  EXPECT_FALSE(list->groupChanged(1, 0, 0, 99));
}

TEST_F(CommandListTest, LevelGroupsCountDistinctLevelsReached) {
  // Six rows but three distinct levels, 1, 5 and 10, make groups 0, 1 and 2. A level belongs to
  // the last group it has reached, so 4 is still group 0, and level 0 is below the first and gives
  // -1.
  CommandListFile* list = loadList({commandListTable("sv03", {{1, {}}, {1, {}}, {1, {}}, {5, {}}, {5, {}}, {10, {}}})});
  ASSERT_NE(list, nullptr);
  struct Case {
    std::int32_t level, group;
  };
  for (const Case& c : {Case{0, -1}, Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{9, 1}, Case{10, 2}, Case{99, 2}}) {
    EXPECT_EQ(list->levelGroupIndex("sv03", c.level), c.group) << c.level;
  }
  EXPECT_EQ(list->levelGroupIndex("sv04", 99), -1);
  EXPECT_EQ(list->levelGroupIndex(nullptr, 99), -1);
  // Compares the groups of the old and new level: 4 to 5 goes from group 0 to 1. Going from 0 to 1
  // counts as well, from -1 to 0, while 5 to 9 stays in group 1 and 10 to 99 in group 2.
  EXPECT_TRUE(list->groupChanged(3, 0, 4, 5));
  EXPECT_TRUE(list->groupChanged(3, 1, 0, 1));  // character 3 has one form: sv03
  EXPECT_FALSE(list->groupChanged(3, 0, 5, 9));
  EXPECT_FALSE(list->groupChanged(3, 0, 10, 99));
}

TEST_F(CommandListTest, GroupFillsItsRowsAndMarks) {
  // Levels 1, 4 and 7 form groups of one, three and six rows. In a cell, A is button 1 and B
  // button 2, a doubled letter sets the double mark and a trailing "!" the new mark. The column
  // name gives grid and column: "n9" is column 8 of the n grid.
  CommandListFile* list = loadList({commandListTable(
      "sv03", {{1, {{"n1", "A"}, {"s3", "BB"}}},
               {4, {{"n1", "AA!"}, {"n9", "B!"}, {"jn5", "C"}, {"js1", "BB!"}}},
               {4, {{"jn2", "A"}}},
               {4, {{"s1", "a"}, {"n2", "AA"}}},
               {7, {{"n1", "B"}}}, {7, {{"n1", "B"}}}, {7, {{"n1", "B"}}}, {7, {{"n1", "B"}}}, {7, {{"n1", "B"}}},
               {7, {{"n1", "A"}}}})});
  ASSERT_NE(list, nullptr);

  CommandListView view;
  ASSERT_TRUE(list->fillView(view, "sv03", false, 1));
  const CommandGrid& n = view.grids[CommandListView::kN];
  EXPECT_EQ(n.at(0, 0).button, 1);
  EXPECT_EQ(n.at(0, 0).marks, CommandCell::kDoubleMark);  // "AA!" without new marks
  EXPECT_EQ(n.at(0, 8).button, 2);
  EXPECT_EQ(n.at(0, 8).marks, 0);
  // Rows keep their place within the group: "n2" stands in its third row and lands in grid row 2,
  // though the n grid has nothing in row 1. The count of filled rows skips that gap and is 2.
  EXPECT_EQ(n.at(2, 1).marks, CommandCell::kDoubleMark);
  // The group's three rows fill grid rows 0 to 2; rows 3 and 4 stay empty.
  EXPECT_EQ(n.filledRows, 2);
  // Only the "A" of the group's second row counts, and it stays in row 1 even though row 0 of this
  // grid has no valid command.
  EXPECT_EQ(view.grids[CommandListView::kJn].filledRows, 1);  // "C" is no command
  EXPECT_EQ(view.grids[CommandListView::kJn].at(1, 1).button, 1);
  EXPECT_EQ(view.grids[CommandListView::kS].filledRows, 0);  // "a" is no command
  EXPECT_EQ(view.grids[CommandListView::kS].at(0, 2).button, -1);  // row 0's "BB" is another group's
  for (std::int32_t r = 3; r < 5; ++r) {
    EXPECT_EQ(buttonsOfRow(n, r), std::vector<std::int32_t>(9, -1));
  }
  EXPECT_EQ(view.grids[CommandListView::kFixed].at(0, 0).button, 3);
  EXPECT_EQ(view.grids[CommandListView::kFixed].filledRows, 1);

  // The same group with new marks allowed. The view is refilled in place, so the reference n taken
  // above shows the new cells.
  ASSERT_TRUE(list->fillView(view, "sv03", true, 1));
  EXPECT_EQ(n.at(0, 0).marks, CommandCell::kDoubleMark | CommandCell::kNewMark);
  EXPECT_EQ(view.grids[CommandListView::kJs].at(0, 0).button, 2);
  EXPECT_EQ(view.grids[CommandListView::kJs].at(0, 0).marks, CommandCell::kDoubleMark | CommandCell::kNewMark);

  // A group of six rows shows its first five; a group past the last is the
  // last group.
  ASSERT_TRUE(list->fillView(view, "sv03", true, 7));
  EXPECT_EQ(n.filledRows, 5);
  // The sixth row holds "A", button 1; seeing button 2 in all five grid rows shows that it was the
  // one left out.
  for (std::int32_t r = 0; r < 5; ++r) EXPECT_EQ(n.at(r, 0).button, 2);

  // Group -1 leaves the grids as they were and resets the fixed grid.
  view.grids[CommandListView::kFixed].at(0, 0).button = -1;
  // Level 0 reaches no group, yet the call succeeds because the table exists. Callers must not
  // take true to mean that the grids were refilled: the B from the last fill is still there.
  ASSERT_TRUE(list->fillViewForLevel(view, "sv03", true, 0));
  EXPECT_EQ(n.at(0, 0).button, 2);
  EXPECT_EQ(view.grids[CommandListView::kFixed].at(0, 0).button, 3);
}

TEST_F(CommandListTest, LevelChangeMarksTheMilestoneCommandsNew) {
  CommandListFile* list = loadList({commandListTable("sv01b", {{1, {{"n1", "A"}}},
                                                                {4, {{"n1", "A"}, {"n2", "B!"}}},
                                                                {5, {{"n1", "A!"}, {"n2", "B"}, {"n3", "AA"}}}}),
                                    commandListTable("sv01", {{1, {{"n1", "B"}}}})});
  ASSERT_NE(list, nullptr);
  CommandListView view;
  // 3 -> 5 reaches a new group and crosses milestone 4, whose group marks n2.
  ASSERT_TRUE(list->buildView(view, 1, 3, 5, 1));
  const CommandGrid& n = view.grids[CommandListView::kN];
  // Buttons come from the group of level 5, the table's last: A, B and AA. The milestone's group
  // adds only its new marks to them, not its commands.
  EXPECT_EQ(buttonsOfRow(n, 0), (std::vector<std::int32_t>{1, 2, 1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(n.at(0, 0).marks, CommandCell::kNewMark);  // its own mark kept
  EXPECT_EQ(n.at(0, 1).marks, CommandCell::kNewMark);  // the milestone's
  EXPECT_EQ(n.at(0, 2).marks, CommandCell::kDoubleMark);
  // 5 -> 6 stays in the group: no new marks at all.
  ASSERT_TRUE(list->buildView(view, 1, 5, 6, 1));
  // Without a change of group the fill ignores new marks, so even the "A!" of this group shows
  // none.
  EXPECT_EQ(n.at(0, 0).marks, 0);
  EXPECT_EQ(n.at(0, 1).marks, 0);
  // Variant 0 reads the first form's table.
  ASSERT_TRUE(list->buildView(view, 1, 0, 1, 0));
  // "sv01" has a single command, B in the first column. The cells the other form had filled are
  // back to -1, so a fill leaves nothing of the previous table.
  EXPECT_EQ(buttonsOfRow(n, 0), (std::vector<std::int32_t>{2, -1, -1, -1, -1, -1, -1, -1, -1}));
  // A missing table makes the build fail, with no fallback to another character's or form's table.
  EXPECT_FALSE(list->buildView(view, 2, 0, 1, 1));  // no sv02b
}

}  // namespace
}  // namespace vask::test
