// The command list over arbitrary bytes with fuzzed levels: the input's
// first 8 bytes are a previous and a new level (two i32), the rest is
// commandlist.bin. The file loads through the loader and its load step;
// then every hero table name is asked for its level groups and views at
// the input's levels and at one of a spread of fixed ones. Every cell holds a
// button of -1 to 3 and only the two marks, filled rows stay within the
// grid, a view without new marks has none, and a build succeeds exactly
// when the hero's table exists.
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/command_list_file.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::CommandCell;
using vask::CommandGrid;
using vask::CommandListFile;
using vask::CommandListView;

constexpr std::int32_t kLevels[] = {INT_MIN, -1, 0, 1, 3, 4, 10, 13, 18, 20, 23, 99, INT_MAX};

using ovn::fuzz::settle;

// Every cell a button or empty, only the two marks, rows within the grid;
// no new mark when they were not kept. The fixed grid is always reset.
OVN_FUZZ_UNTRACED void checkView(const CommandListView& view, bool newMarksAllowed) {
  for (std::int32_t g = 0; g < CommandListView::kGridCount; ++g) {
    const CommandGrid& grid = view.grids[g];
    require(grid.rows == CommandGrid::kRows && grid.columns >= 1 && grid.columns <= CommandGrid::kMaxColumns);
    require(grid.filledRows >= 0 && grid.filledRows <= CommandGrid::kRows);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
      for (std::int32_t c = 0; c < grid.columns; ++c) {
        const CommandCell& cell = grid.at(r, c);
        require(cell.button >= -1 && cell.button <= 3 && cell.button != 0);
        require((cell.marks & ~(CommandCell::kNewMark | CommandCell::kDoubleMark)) == 0);
        if (!newMarksAllowed) require((cell.marks & CommandCell::kNewMark) == 0);
        if (cell.button == -1) require(cell.marks == 0 || newMarksAllowed);
      }
    }
  }
  const CommandGrid& fixed = view.grids[CommandListView::kFixed];
  require(fixed.columns == 1 && fixed.filledRows == 1 && fixed.cells[0].button == 3);
}

// Keeping the new marks changes nothing else.
OVN_FUZZ_UNTRACED void checkSameButDoubleMarks(const CommandListView& plain, const CommandListView& kept) {
  for (std::int32_t g = 0; g < CommandListView::kGridCount; ++g) {
    for (std::int32_t i = 0; i < CommandGrid::kRows * CommandGrid::kMaxColumns; ++i) {
      require(plain.grids[g].cells[i].button == kept.grids[g].cells[i].button);
      require((plain.grids[g].cells[i].marks & CommandCell::kDoubleMark) ==
              (kept.grids[g].cells[i].marks & CommandCell::kDoubleMark));
    }
  }
}

void checkTable(const CommandListFile& list, std::int32_t chara, std::int32_t variant, std::int32_t previous,
                std::int32_t level) {
  const vask::CommandTableName name = CommandListFile::tableName(chara, variant);
  require(std::memchr(name.text, '\0', sizeof name.text) != nullptr);
  const std::int32_t group = list.levelGroupIndex(name.text, level);
  require(group >= -1);
  require(list.levelGroupIndex(name.text, previous) <= group || previous > level);

  CommandListView plain;
  const bool exists = list.fillViewForLevel(plain, name.text, false, level);
  require(exists || group == -1);
  checkView(plain, false);

  CommandListView kept;
  require(list.fillView(kept, name.text, true, group) == exists);
  checkView(kept, true);
  checkSameButDoubleMarks(plain, kept);

  CommandListView built;
  require(list.buildView(built, chara, previous, level, variant) == exists);
  checkView(built, list.groupChanged(chara, variant, previous, level));
  require(!list.groupChanged(chara, variant, level, level));

  const std::int32_t milestone = CommandListFile::milestoneCrossed(previous, level);
  require(milestone == -1 || (previous < milestone && milestone <= level));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t levels[2] = {};
  if (size >= sizeof levels) {
    std::memcpy(levels, data, sizeof levels);
    data += sizeof levels;
    size -= sizeof levels;
  }
  platform::file::addMemoryFile(CommandListFile::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  CommandListFile* list = CommandListFile::createInstance();
  require(list != nullptr);
  bool loading = true;
  for (int frame = 0; loading && frame < 1000; ++frame) {
    loading = list->updateLoading();
    settle(*loader);
  }
  require(!loading && !list->updateLoading());

  // One of the fixed levels beside the input's, picked by the file's size
  // (so that each input asks a dozen views, not a hundred and fifty).
  const std::int32_t fixed = kLevels[size % (sizeof kLevels / sizeof kLevels[0])];
  for (std::int32_t chara : {1, 2, 3, 12, 30, -1}) {
    for (std::int32_t variant : {0, 1}) {
      checkTable(*list, chara, variant, levels[0], levels[1]);
      checkTable(*list, chara, variant, levels[0], fixed);
    }
  }

  CommandListFile::destroyInstance();
  require(CommandListFile::getInstance() == nullptr);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
