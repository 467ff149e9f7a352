#pragma once
// "minimap_data.bin", the minimap's icon rows (table "IconData"), for tests,
// fuzz seeds and the sample tree: the cell layout (version 9: columns
// "identifier", "drawPri", "listPri", "nameCrc") or the record layout
// (version 10: 24-byte records, identifier text at 0, f32 drawPri at 8, i32
// listPri at 12, nameCrc text at 16).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct MinimapIconRow {
  std::string identifier;
  float drawPri = 0.0f;
  std::int32_t listPri = 0;
  std::string nameCrc;
};

std::vector<std::uint8_t> writeMinimapDataFile(std::int8_t version, const std::vector<MinimapIconRow>& rows);

// One row for each of the 27 icon kinds, in kind order: drawPri the kind
// index, listPri the index too except -1 for "ICON_MAP_BASE", nameCrc
// "MINIMAP_<identifier>".
std::vector<MinimapIconRow> sampleMinimapRows();

}  // namespace ovn::test
