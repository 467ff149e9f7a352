/*
 * Builds a height grid as a flat row-major vector and serialises such a vector behind its header.
 */
#include "tests/support/height_map_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeHeightMap(std::uint32_t width, std::uint32_t depth, float centerX, float centerZ,
                                         const std::vector<float>& heights) {
  ByteWriter out;
  out.fill(16).u32(width).u32(depth).f32(centerX).f32(centerZ);
  for (float h : heights) out.f32(h);
  return out.bytes();
}

std::vector<float> gridHeights(std::uint32_t width, std::uint32_t depth, float base,
                               const std::vector<HeightCell>& cells) {
  std::vector<float> heights(static_cast<std::size_t>(width) * depth, base);
  // In a grid 4 wide, cell {1, 2} is index 2 * 4 + 1 = 9. Cells must lie inside the grid; a
  // repeated one keeps its last height.
  for (const HeightCell& cell : cells) heights[static_cast<std::size_t>(cell.z) * width + cell.x] = cell.height;
  return heights;
}

}  // namespace ovn::test
