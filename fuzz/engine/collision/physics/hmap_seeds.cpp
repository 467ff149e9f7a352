// Seeds of the height-map fuzz target: small grids with gentle slopes,
// cliffs and holes, off-centre and of odd sizes.
#include "fuzz/seeds.h"
#include "tests/support/height_map_writer.h"

namespace {

using ovn::test::gridHeights;
using ovn::test::writeHeightMap;

}  // namespace

OVN_FUZZ_SEEDS(hmap) {
  return {
      writeHeightMap(4, 4, 0.0f, 0.0f, gridHeights(4, 4, 0.0f, {{2, 2, 1.0f}, {1, 2, 0.6f}, {2, 1, 0.2f}})),
      writeHeightMap(5, 3, 2.5f, -1.0f, gridHeights(5, 3, 3.5f, {{2, 1, 2.0f}, {3, 1, -7.0f}})),
      writeHeightMap(6, 7, -10.0f, 4.0f, gridHeights(6, 7, 0.25f, {{3, 3, -3.4028235e38f}, {2, 4, 0.9f}})),
      writeHeightMap(3, 3, 0.0f, 0.0f, gridHeights(3, 3, 100.0f)),
  };
}
