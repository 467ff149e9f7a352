#pragma once
// Way-point files (".wp") for the tests, the fuzz seeds and the benchmark: a
// JSON array of one object per way point.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct WayPointEntry {
  std::int32_t index = 0;
  std::int32_t type = 0;
  float radiusSq = 1.0f;
  float weight = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::vector<std::int32_t> links;      // "link0", "link1", ...
  std::vector<std::int32_t> jumpLinks;  // "jumplink0", ...
  // Written as they stand after the entry's own keys (e.g. "\"link1\":3" or
  // "\"link0\":null").
  std::string extraMembers;
};

// A way point on y 0 with its number, place and edges (type 0, radius
// squared 1, weight 1).
WayPointEntry wayPointAt(std::int32_t index, float x, float z, std::vector<std::int32_t> links,
                         std::vector<std::int32_t> jumpLinks = {});

std::string writeWayPointFile(const std::vector<WayPointEntry>& entries);

// A grid of columns x rows way points 4 apart on y 0, numbered in file order,
// each linked by walk edges to its four neighbours.
std::vector<WayPointEntry> wayPointGrid(std::int32_t columns, std::int32_t rows);

}  // namespace ovn::test
