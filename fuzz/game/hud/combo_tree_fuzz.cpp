// The command list's trees over any combo rows: the input is a list of
// rows (a kind byte, then per step a byte: 0 no step, else the step's
// first letter), laid into the grid by every mode and shown on the tree.
// Every placed cell lies in the grid, the rows used stay within it, and
// each visible sprite shows a placed cell.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/hud/d2a_command_list.h"

namespace {

using ovn::fuzz::require;

struct FuzzComboRow {
  std::uint8_t bytes[vask::kComboRowStepsOffset + 8 * vask::kComboRowSteps] = {};
  char texts[vask::kComboRowSteps][2] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  std::vector<FuzzComboRow> rows(size / 9 + 1);
  std::size_t count = 0;
  while (in.has(1 + vask::kComboRowSteps) && count < rows.size()) {
    FuzzComboRow& row = rows[count++];
    row.bytes[vask::kComboRowKindOffset] = in.byte() % 3;  // kinds 0 and 1, and one neither shows
    for (std::int32_t s = 0; s < vask::kComboRowSteps; ++s) {
      const std::uint8_t letter = in.byte();
      const char* text = nullptr;
      if (letter != 0) {
        row.texts[s][0] = static_cast<char>(letter % 4 == 0 ? 'A' : letter % 4 == 1 ? 'B' : letter);
        text = row.texts[s];
      }
      std::memcpy(row.bytes + vask::kComboRowStepsOffset + 8 * s, &text, sizeof(text));
    }
  }
  std::vector<const std::uint8_t*> records;
  for (std::size_t i = 0; i < count; ++i) records.push_back(rows[i].bytes);
  if (count > 0 && (data[0] & 1)) records.push_back(nullptr);

  for (std::int32_t mode = 0; mode < 4; ++mode) {
    vask::ComboCell grid[vask::kComboGridCells];
    std::int32_t rowsUsed = 1;
    vask::buildComboGrid(grid, records.data(), static_cast<std::int32_t>(records.size()), mode, rowsUsed);
    require(rowsUsed >= 1 && rowsUsed <= vask::kComboGridRows);
    for (const vask::ComboCell& cell : grid) require(cell.kind == -1 || cell.kind == 1 || cell.kind == 2);
    vask::D2aObjComboTree tree;
    tree.fillTree(grid, true, vask::kComboGridRows, vask::kComboGridColumns, 0, vask::kComboGridRows);
    for (std::int32_t j = 0; j < vask::kComboGridRows; ++j) {
      for (std::int32_t k = 0; k < vask::kComboGridColumns; ++k) {
        const bool visible = tree.sprite(j * 8 + k).flags & vask::D2aComboButtonSprite::kVisible;
        if (visible) require(j + k < vask::kComboGridColumns && grid[k + j * 9].kind != -1);
      }
    }
  }
  return 0;
}
