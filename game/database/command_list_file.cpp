/*
 * Turns one hero's command table into a view of button cells for a given level. buildView picks
 * the table name, compares how many level groups the old and new level reach, and fills the view
 * through levelGroupIndex and fillView. When the count changed, markMilestoneNew builds a second
 * view for the crossed milestone and copies its new marks over. Cells are read from the loaded
 * file on each call, so updateLoading must have returned false first. Column name ids are hashed
 * once and shared by these steps.
 */
#include "game/database/command_list_file.h"

#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

CommandListFile* commandListFileInstance = nullptr;

struct GridColumns {
  const char* prefix;
  std::int32_t columns;
};
// Indexed by the first four values of CommandListView::Grid, so the order must match that enum. No
// column count may exceed CommandGrid::kMaxColumns.
constexpr GridColumns kGridColumns[CommandListView::kTableGrids] = {{"n", 9}, {"s", 3}, {"jn", 5}, {"js", 3}};

// Name ids of every grid column ("%s%d" of the prefix and the column from
// 1) and of "lv", computed once.
struct ColumnIds {
  std::uint32_t level = 0;
  std::uint32_t grid[CommandListView::kTableGrids][CommandGrid::kMaxColumns] = {};
};

// The static is built on the first call. Prefix "jn" with 5 columns yields the ids of "jn1" to
// "jn5"; the slots beyond a grid's column count stay 0 and are not read.
const ColumnIds& columnIds() {
  static const ColumnIds ids = [] {
    ColumnIds out;
    out.level = ovn::crc32String("lv");
    for (std::int32_t g = 0; g < CommandListView::kTableGrids; ++g) {
      for (std::int32_t c = 0; c < kGridColumns[g].columns; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%d", kGridColumns[g].prefix, c + 1);
        out.grid[g][c] = ovn::crc32String(name);
      }
    }
    return out;
  }();
  return ids;
}

// The eight command texts by name id; anything else is an empty cell.
CommandCell commandOf(std::uint32_t id) {
  struct Command {
    std::uint32_t id;
    CommandCell cell;
  };
  static const Command kCommands[] = {
      {ovn::crc32String("A"), {1, 0}},
      {ovn::crc32String("B"), {2, 0}},
      {ovn::crc32String("A!"), {1, CommandCell::kNewMark}},
      {ovn::crc32String("B!"), {2, CommandCell::kNewMark}},
      {ovn::crc32String("AA"), {1, CommandCell::kDoubleMark}},
      {ovn::crc32String("BB"), {2, CommandCell::kDoubleMark}},
      {ovn::crc32String("AA!"), {1, CommandCell::kDoubleMark | CommandCell::kNewMark}},
      {ovn::crc32String("BB!"), {2, CommandCell::kDoubleMark | CommandCell::kNewMark}},
  };
  // Id 0 is taken as an empty cell without searching.
  if (id == 0) return CommandCell{};
  for (const Command& command : kCommands) {
    if (command.id == id) return command.cell;
  }
  return CommandCell{};
}

void clearGrid(CommandGrid& grid) {
  for (CommandCell& cell : grid.cells) cell = CommandCell{};
  grid.filledRows = 0;
}

void resetFixedGrid(CommandGrid& grid) {
  clearGrid(grid);
  grid.rows = CommandGrid::kRows;
  grid.columns = 1;
  // Button 3 appears in this grid alone; the command texts give 1 or 2.
  grid.cells[0].button = 3;
  grid.filledRows = 1;
}

// Rows reaching a level: rows whose "lv" differs from the row before (the
// first row always does) and is not above the level, over all rows.
std::int32_t groupsReached(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::int32_t level) {
  const std::int32_t column = file.findColumn(table, columnIds().level);
  const std::int32_t rows = file.getRowCount(table);
  std::int32_t count = 0;
  std::int32_t previous = 0;
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t lv = file.getInt(table, column, r);
    // With "lv" 1, 1, 4, 7 and level 5, rows 0 and 2 count, giving 2. The r == 0 test is needed
    // because previous starts at 0 and a first row of level 0 would otherwise be missed.
    if ((r == 0 || lv != previous) && lv <= level) ++count;
    previous = lv;
  }
  return count;
}

}  // namespace

CommandListView::CommandListView() {
  // at() multiplies the row by columns, so a column count left at 0 would make all rows share the
  // same slots.
  for (std::int32_t g = 0; g < kTableGrids; ++g) grids[g].columns = kGridColumns[g].columns;
  resetFixedGrid(grids[kFixed]);
}

CommandListFile* CommandListFile::createInstance() {
  void* block = ovn::memory::allocate(sizeof(CommandListFile), "CommandList::instance_", 0);
  return block ? new (block) CommandListFile() : nullptr;
}

void CommandListFile::destroyInstance() {
  // The local copy is needed because the destructor sets the global pointer to null before the
  // memory is released.
  CommandListFile* list = commandListFileInstance;
  if (!list) return;
  list->~CommandListFile();
  ovn::memory::release(list);
}

CommandListFile* CommandListFile::getInstance() { return commandListFileInstance; }

CommandListFile::CommandListFile() {
  file_.load(kPath, 1);
  // A second instance replaces the first as the one the game reads.
  commandListFileInstance = this;
}

CommandListFile::~CommandListFile() {
  // The test keeps a newer instance registered when an older, replaced one is destroyed.
  if (commandListFileInstance == this) commandListFileInstance = nullptr;
}

bool CommandListFile::updateLoading() {
  switch (step_) {
    case 1:
      if (file_.isLoading()) return true;
      // Finishing takes one more call: this one still returns true, and the next returns false.
      step_ = 2;
      return true;
    case 2:
      return false;
    default:
      return true;
  }
}

CommandTableName CommandListFile::tableName(std::int32_t chara, std::int32_t variant) {
  CommandTableName name;
  // Character 2 with variant 1 gives "sv02b"; character 3 with variant 1 gives "sv03".
  const char* suffix = (chara == 1 || chara == 2) && variant == 1 ? "b" : "";
  std::snprintf(name.text, sizeof name.text, "sv%02d%s", chara, suffix);
  return name;
}

std::int32_t CommandListFile::milestoneCrossed(std::int32_t previous, std::int32_t level) {
  // Listed in descending order so the first match is the greatest. Going from 3 to 12 returns 10,
  // although 4 and 7 were crossed too. An unchanged or falling level matches none.
  static constexpr std::int32_t kMilestones[] = {23, 18, 14, 10, 7, 4, 1};
  for (std::int32_t m : kMilestones) {
    if (previous < m && m <= level) return m;
  }
  return -1;
}

const std::uint8_t* CommandListFile::findTable(const char* name) const {
  // The tables are read cell by cell: a file of the record layout holds
  // none. (Its row counts are not bounded by the file either: records of
  // size 0 fit any count.)
  if (!name || file_.hasRelocations()) return nullptr;
  return file_.findTable(ovn::crc32String(name));
}

std::int32_t CommandListFile::levelGroupIndex(const char* name, std::int32_t level) const {
  const std::uint8_t* table = findTable(name);
  if (!table) return -1;
  const std::int32_t column = file_.findColumn(table, columnIds().level);
  const std::int32_t rows = file_.getRowCount(table);
  std::int32_t group = -1;
  std::int32_t previous = 0;
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t lv = file_.getInt(table, column, r);
    // Stopping here relies on rows sorted by level. With "lv" 1, 1, 4, 7 and level 5, the loop
    // ends at the last row and returns group 1.
    if (lv > level) break;
    if (r == 0 || lv != previous) ++group;
    previous = lv;
  }
  return group;
}

// Works in two passes: find the row range first..last of the group, then decode those rows into
// each table grid. The group number must count as levelGroupIndex does; the two agree when "lv"
// never decreases. A table without rows leaves the table grids untouched but still returns true.
bool CommandListFile::fillView(CommandListView& view, const char* name, bool keepNewMarks, std::int32_t group) const {
  const std::uint8_t* table = findTable(name);
  if (!table) return false;
  const ColumnIds& ids = columnIds();
  const std::int32_t levelColumn = file_.findColumn(table, ids.level);
  const std::int32_t rows = file_.getRowCount(table);

  // Group g starts at the g-th row whose "lv" is above every "lv" before it
  // (the last group when there are fewer) and ends before the next start.
  std::int32_t first = -1;
  std::int32_t last = -1;
  if (group >= 0) {
    std::int32_t starts = 0;
    std::int32_t highest = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::int32_t lv = file_.getInt(table, levelColumn, r);
      if (r == 0 || lv > highest) {
        // starts already counts the wanted group here, so this row opens the next one. With "lv"
        // 1, 1, 4, 4, 7 and group 1, row 2 sets first, row 3 becomes last, and row 4 breaks.
        if (starts > group) break;
        first = r;
        ++starts;
        highest = lv;
      }
      last = r;
    }
  }

  if (first >= 0) {
    for (std::int32_t g = 0; g < CommandListView::kTableGrids; ++g) {
      CommandGrid& grid = view.grids[g];
      grid.rows = CommandGrid::kRows;
      grid.columns = kGridColumns[g].columns;
      // The view may hold an earlier level's commands; rows the new group does not reach must end
      // up empty.
      clearGrid(grid);
      std::int32_t columns[CommandGrid::kMaxColumns];
      for (std::int32_t c = 0; c < grid.columns; ++c) columns[c] = file_.findColumn(table, ids.grid[g][c]);
      // A group longer than 5 rows is cut to the grid's height.
      for (std::int32_t r = 0; r < CommandGrid::kRows && first + r <= last; ++r) {
        bool recognised = false;
        for (std::int32_t c = 0; c < grid.columns; ++c) {
          CommandCell cell = commandOf(file_.getStringId(table, columns[c], first + r));
          // Drops the new mark but keeps the double mark: "AA!" goes from 0x0101 to 0x0100.
          if (!keepNewMarks) cell.marks &= static_cast<std::uint16_t>(~CommandCell::kNewMark);
          recognised = recognised || cell.button != -1;
          grid.at(r, c) = cell;
        }
        // Counts rows with at least one known command. A blank row between two filled ones gives
        // 2, so this is not the index of the last filled row.
        if (recognised) ++grid.filledRows;
      }
    }
  }
  resetFixedGrid(view.grids[CommandListView::kFixed]);
  return true;
}

bool CommandListFile::fillViewForLevel(CommandListView& view, const char* name, bool keepNewMarks,
                                       std::int32_t level) const {
  return fillView(view, name, keepNewMarks, levelGroupIndex(name, level));
}

bool CommandListFile::groupChanged(std::int32_t chara, std::int32_t variant, std::int32_t previous,
                                   std::int32_t level) const {
  const std::uint8_t* table = findTable(tableName(chara, variant).text);
  if (!table) return false;
  // Compares counts, not levels: with groups at 1, 4 and 7, going from 4 to 6 changes nothing,
  // while 6 to 7 does. A falling level can also count as a change.
  return groupsReached(file_, table, previous) != groupsReached(file_, table, level);
}

void CommandListFile::markMilestoneNew(CommandListView& view, const char* name, std::int32_t previous,
                                       std::int32_t level) const {
  const std::int32_t milestone = milestoneCrossed(previous, level);
  if (milestone < 0) return;
  CommandListView reached;
  // New marks must be kept, as they are all that is taken from this view. If the fill fails, the
  // fresh view has no marks and the loop below changes nothing.
  fillViewForLevel(reached, name, true, milestone);
  for (std::int32_t g = 0; g < CommandListView::kTableGrids; ++g) {
    const CommandGrid& from = reached.grids[g];
    CommandGrid& to = view.grids[g];
    // Slots can be compared by flat index because a grid has the same column count in both views.
    for (std::int32_t i = 0; i < CommandGrid::kRows * CommandGrid::kMaxColumns; ++i) {
      if (from.cells[i].marks & CommandCell::kNewMark) to.cells[i].marks |= CommandCell::kNewMark;
    }
  }
}

bool CommandListFile::buildView(CommandListView& view, std::int32_t chara, std::int32_t previous, std::int32_t level,
                                std::int32_t variant) const {
  const CommandTableName name = tableName(chara, variant);
  // An absent table also reports no change; the fill then returns false, so the caller still
  // learns of it.
  if (!groupChanged(chara, variant, previous, level)) return fillViewForLevel(view, name.text, false, level);
  if (!fillViewForLevel(view, name.text, true, level)) return false;
  markMilestoneNew(view, name.text, previous, level);
  return true;
}

}  // namespace vask
