#pragma once
// Writes height-map files: 16 header bytes (zeros), u32 width, u32 depth,
// f32 centre x and z, then the heights row by row as given (their count is
// not checked, so a file of the wrong size can be written).

#include <cstdint>
#include <vector>

namespace ovn::test {

std::vector<std::uint8_t> writeHeightMap(std::uint32_t width, std::uint32_t depth, float centerX, float centerZ,
                                         const std::vector<float>& heights);

// A width x depth grid of the height base, with the given cells changed:
// each {x, z, height}.
struct HeightCell {
  std::uint32_t x;
  std::uint32_t z;
  float height;
};
std::vector<float> gridHeights(std::uint32_t width, std::uint32_t depth, float base,
                               const std::vector<HeightCell>& cells = {});

}  // namespace ovn::test
