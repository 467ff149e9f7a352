#pragma once
// CommandListFile: commandlist.bin, the heroes' button commands learned by
// level, and the command-list view built from one hero's table: five grids
// of button cells for a level, with "new" marks for the commands reached at
// a level milestone.
//
// The file (cell layout) holds one table per hero and form: "sv%02d" with
// the character number, and "sv%02db" for the second form of characters 1
// and 2. Each row has its level in "lv" (rows listed by non-decreasing
// level, grouped by it) and command texts in the grid columns n1..n9,
// s1..s3, jn1..jn5 and js1..js3. A command text is one of "A", "B", "A!",
// "B!", "AA", "BB", "AA!", "BB!" (button 1 or 2; '!' the new mark, a
// doubled letter the double mark); anything else is an empty cell.
//
// The file is held until destroyInstance: the view reads it in place.
//
// Threads: main thread only (created, loaded, read and destroyed there).

#include <cstdint>

#include "engine/core/keyed_table.h"

namespace vask {

// One button cell: button 1, 2 or 3, -1 for an empty cell; marks low byte 1
// the new mark, high byte 1 the double mark.
struct CommandCell {
  static constexpr std::uint16_t kNewMark = 0x0001;
  static constexpr std::uint16_t kDoubleMark = 0x0100;

  std::int32_t button = -1;
  std::uint16_t marks = 0;
};

// A grid of 5 rows; cells row-major in the first rows x columns slots.
struct CommandGrid {
  static constexpr std::int32_t kRows = 5;
  static constexpr std::int32_t kMaxColumns = 9;

  CommandCell cells[kRows * kMaxColumns];
  std::int32_t rows = kRows;
  std::int32_t columns = 0;
  std::int32_t filledRows = 0;

  // Cell (row, column); row and column must lie in the grid.
  CommandCell& at(std::int32_t row, std::int32_t column) { return cells[row * columns + column]; }
  const CommandCell& at(std::int32_t row, std::int32_t column) const { return cells[row * columns + column]; }
};

// The five grids in order "n" (5 x 9), "s" (5 x 3), "jn" (5 x 5), "js"
// (5 x 3) and the fixed grid (5 x 1). Fresh: every cell empty, no row
// filled, except the fixed grid's one filled row.
struct CommandListView {
  enum Grid : std::int32_t { kN, kS, kJn, kJs, kFixed, kGridCount };
  // The grids filled from a table (all but the fixed one).
  static constexpr std::int32_t kTableGrids = 4;

  CommandListView();

  CommandGrid grids[kGridCount];
};

// A hero table's name: "sv" with the character number and the form suffix.
struct CommandTableName {
  char text[16] = {};
};

class CommandListFile {
public:
  static constexpr const char* kPath = "resource/common/database/commandlist/commandlist.bin";

  // Always creates: allocates (tag "CommandList::instance_", heap 0) and
  // constructs a new instance, which requests the file and registers itself
  // as the instance.
  static CommandListFile* createInstance();
  // Releases the file and deletes the instance; nothing without one.
  static void destroyInstance();
  static CommandListFile* getInstance();

  ~CommandListFile();

  // True until the file has loaded (one call more), false from then on.
  bool updateLoading();

  // "sv%02d" with the number; for characters 1 and 2 followed by "b" for
  // variant 1 (nothing for any other variant).
  static CommandTableName tableName(std::int32_t chara, std::int32_t variant);
  // The greatest milestone m of 1, 4, 7, 10, 14, 18, 23 with
  // previous < m <= level; -1 when none.
  static std::int32_t milestoneCrossed(std::int32_t previous, std::int32_t level);

  // Index (from 0) of the last level group whose "lv" is not above level;
  // -1 when the table is absent or its first row is above the level.
  std::int32_t levelGroupIndex(const char* table, std::int32_t level) const;
  // Fills the four table grids from the rows of level group `group` (a
  // table with fewer groups gives its last group; a group of -1 leaves them
  // as they were) and resets the fixed grid. keepNewMarks false clears the
  // new marks read. False, with the view unchanged, when the table is
  // absent.
  bool fillView(CommandListView& view, const char* table, bool keepNewMarks, std::int32_t group) const;
  bool fillViewForLevel(CommandListView& view, const char* table, bool keepNewMarks, std::int32_t level) const;
  // True when the two levels reach different numbers of level groups; false
  // for an absent table.
  bool groupChanged(std::int32_t chara, std::int32_t variant, std::int32_t previous, std::int32_t level) const;
  // Sets the new mark on every cell of the four table grids whose
  // counterpart in the crossed milestone's group carries it.
  void markMilestoneNew(CommandListView& view, const char* table, std::int32_t previous, std::int32_t level) const;
  // The view shown after a level change: when the group changed, the new
  // level's group with its new marks and the milestone's; otherwise the new
  // level's group without new marks. True when the table exists.
  bool buildView(CommandListView& view, std::int32_t chara, std::int32_t previous, std::int32_t level,
                 std::int32_t variant) const;

private:
  CommandListFile();
  const std::uint8_t* findTable(const char* name) const;

  std::int32_t step_ = 1;
  ovn::DbBinaryFile file_;
};

}  // namespace vask
