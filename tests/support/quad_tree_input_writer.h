#pragma once
// Writes the byte input of the enemy quad tree's fuzz target: u8 depth,
// the bounds as four f32 (minX, maxZ, maxX, minZ), then one record per box:
// u8 operation (bit 0 set: clear the tree before the box; bit 1 set: set
// the bounds again from the box's four floats instead of inserting it),
// four f32 (boxMinX, boxMaxZ, boxMaxX, boxMinZ) and a u16 id. All
// little-endian; any value can be written, NaN included.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct QuadTreeBox {
  float minX;
  float maxZ;
  float maxX;
  float minZ;
  std::uint16_t id;
  std::uint8_t operation = 0;
};

std::vector<std::uint8_t> writeQuadTreeInput(std::uint8_t depth, float minX, float maxZ, float maxX, float minZ,
                                             const std::vector<QuadTreeBox>& boxes);

}  // namespace ovn::test
