// Seeds of the quad-tree target: a depth-5 tree over a 64 x 64 rectangle
// with boxes in deepest cells, across the centre lines, on the far edges,
// one outside and one with a NaN corner; bounds of zero and NaN size; a
// cell filled past its 120 ids; depth 0 and depth 11; new bounds and a
// clear in the middle.
#include <cmath>
#include <limits>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/quad_tree_input_writer.h"

namespace vask::fuzz::quad_tree_seeds {

using ovn::test::QuadTreeBox;

std::vector<QuadTreeBox> mixedBoxes() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {{-31.0f, 31.0f, -30.5f, 30.5f, 1},  {-0.5f, 2.0f, 0.5f, 1.0f, 2},   {31.0f, -31.0f, 32.0f, -32.0f, 3},
          {-1.0f, 1.0f, 1.0f, -1.0f, 4},      {-40.0f, 0.0f, -39.0f, -1.0f, 5}, {nan, 1.0f, 2.0f, 0.0f, 6},
          {-30.8f, 30.8f, -30.2f, 30.2f, 7},  {-31.0f, 31.0f, -30.5f, 30.5f, 1}, {10.0f, 12.0f, 14.0f, 8.0f, 8}};
}

}  // namespace vask::fuzz::quad_tree_seeds

OVN_FUZZ_SEEDS(quad_tree) {
  namespace seeds = vask::fuzz::quad_tree_seeds;
  using ovn::test::QuadTreeBox;
  using ovn::test::writeQuadTreeInput;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<ovn::fuzz::Seed> out;
  out.push_back(writeQuadTreeInput(5, -32.0f, 32.0f, 32.0f, -32.0f, seeds::mixedBoxes()));
  out.push_back(writeQuadTreeInput(5, 0.0f, 32.0f, 0.0f, -32.0f, seeds::mixedBoxes()));
  out.push_back(writeQuadTreeInput(5, nan, 32.0f, 32.0f, nan, seeds::mixedBoxes()));
  out.push_back(writeQuadTreeInput(0, -32.0f, 32.0f, 32.0f, -32.0f, seeds::mixedBoxes()));
  out.push_back(writeQuadTreeInput(11, -32.0f, 32.0f, 32.0f, -32.0f, seeds::mixedBoxes()));
  std::vector<QuadTreeBox> full;
  for (std::uint16_t id = 0; id < 125; ++id) full.push_back({-31.0f, 31.0f, -30.5f, 30.5f, id});
  out.push_back(writeQuadTreeInput(5, -32.0f, 32.0f, 32.0f, -32.0f, full));
  std::vector<QuadTreeBox> moved = seeds::mixedBoxes();
  moved.push_back({-8.0f, 8.0f, 8.0f, -8.0f, 0, 2});
  moved.push_back({-7.0f, 7.0f, -6.0f, 6.0f, 20, 0});
  moved.push_back({0.0f, 0.0f, 0.0f, 0.0f, 0, 2});
  moved.push_back({1.0f, 2.0f, 2.0f, 1.0f, 21, 1});
  out.push_back(writeQuadTreeInput(5, -32.0f, 32.0f, 32.0f, -32.0f, moved));
  return out;
}
