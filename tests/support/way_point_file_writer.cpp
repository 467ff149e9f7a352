/*
 * Builds way points and writes them as JSON text. Entries come from wayPointAt one at a time or
 * from wayPointGrid as a linked set, and writeWayPointFile joins them in vector order. Link
 * numbers are written as given, without a check that they name an entry.
 */
#include "tests/support/way_point_file_writer.h"

#include <utility>

#include "tests/support/number_text.h"

namespace ovn::test {

namespace {

std::string wayPointFileWriterNumber(float value) { return numberText(value); }

}  // namespace

WayPointEntry wayPointAt(std::int32_t index, float x, float z, std::vector<std::int32_t> links,
                         std::vector<std::int32_t> jumpLinks) {
  WayPointEntry out;
  out.index = index;
  out.x = x;
  out.z = z;
  out.links = std::move(links);
  out.jumpLinks = std::move(jumpLinks);
  return out;
}

std::string writeWayPointFile(const std::vector<WayPointEntry>& entries) {
  std::string out = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const WayPointEntry& entry = entries[i];
    if (i > 0) out += ",";
    out += "{\"index\":" + std::to_string(entry.index) + ",\"type\":" + std::to_string(entry.type) +
           ",\"radiussq\":" + wayPointFileWriterNumber(entry.radiusSq) +
           ",\"weight\":" + wayPointFileWriterNumber(entry.weight) + ",\"x\":" + wayPointFileWriterNumber(entry.x) +
           ",\"y\":" + wayPointFileWriterNumber(entry.y) + ",\"z\":" + wayPointFileWriterNumber(entry.z);
    // The key number is the position in the vector, so links run from link0 without gaps.
    for (std::size_t l = 0; l < entry.links.size(); ++l) {
      out += ",\"link" + std::to_string(l) + "\":" + std::to_string(entry.links[l]);
    }
    for (std::size_t l = 0; l < entry.jumpLinks.size(); ++l) {
      out += ",\"jumplink" + std::to_string(l) + "\":" + std::to_string(entry.jumpLinks[l]);
    }
    // The comma is added here, so the extra text must not begin with one.
    if (!entry.extraMembers.empty()) out += "," + entry.extraMembers;
    out += "}";
  }
  return out + "]";
}

// A column or row count of zero or less gives an empty grid, which is written as "[]".
std::vector<WayPointEntry> wayPointGrid(std::int32_t columns, std::int32_t rows) {
  std::vector<WayPointEntry> out;
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < columns; ++c) {
      WayPointEntry entry;
      // Row by row numbering makes side neighbours differ by 1 and those in the next row by
      // columns. With 3 columns and 2 rows, r 1 and c 1 give index 4 with links 3, 5 and 1; the
      // edge tests leave out the missing fourth.
      entry.index = r * columns + c;
      entry.x = static_cast<float>(c) * 4.0f;
      entry.z = static_cast<float>(r) * 4.0f;
      if (c > 0) entry.links.push_back(entry.index - 1);
      if (c + 1 < columns) entry.links.push_back(entry.index + 1);
      if (r > 0) entry.links.push_back(entry.index - columns);
      if (r + 1 < rows) entry.links.push_back(entry.index + columns);
      out.push_back(entry);
    }
  }
  return out;
}

}  // namespace ovn::test
