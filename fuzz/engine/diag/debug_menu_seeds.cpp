// Seeds of the debug-menu fuzz target: a tree of every item kind opened with
// the chord and walked, an edit by pad steps and typed digits committed, and
// a folder deleted while one of its numbers is edited and from a callback,
// and a flag set from text whose callback deletes the flag itself (a fuzz
// find: the item was freed while its text set still ran).
#include "fuzz/seeds.h"

namespace {

using Seed = ovn::fuzz::Seed;

// An update with the chord pressed, then n updates with repeat bits.
void walk(Seed& seed, std::uint8_t repeat, int n) {
  for (int i = 0; i < n; ++i) seed.insert(seed.end(), {14, repeat, 0});
}

}  // namespace

OVN_FUZZ_SEEDS(debug_menu) {
  std::vector<Seed> seeds;
  Seed tree = {0, 0, 0, 1, 1, 10, 2, 1, 3, 3, 1, 1, 4, 1, 2, 5, 1, 3, 6, 0, 1, 7, 1, 6, 8, 1, 0, 0x3E, 0, 0};
  walk(tree, 0x02, 3);   // down
  walk(tree, 0x08, 1);   // right: open
  walk(tree, 0x02, 2);
  walk(tree, 0x00, 1);
  tree.insert(tree.end(), {14, 0, 0x08});  // circle: decide
  walk(tree, 0x01, 3);   // up steps while editing
  tree.insert(tree.end(), {11, 0x03, 8, 14, 0, 0});  // typed digits
  tree.insert(tree.end(), {14, 0, 0x02});  // cross: cancel
  seeds.push_back(tree);
  Seed deleting = {0, 0, 0, 1, 1, 5, 10, 1, 0, 6, 1, 1, 0x3E, 0, 0};
  walk(deleting, 0x02, 2);
  deleting.insert(deleting.end(), {14, 0, 0x08, 9, 0, 0, 14, 0x01, 0, 14, 0, 0x08});
  seeds.push_back(deleting);
  seeds.push_back({0x27, 0xda, 0x01, 0x00, 0x00, 0x0a, 0x0a, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c,
                   0x6c, 0x6c, 0xff, 0x6c, 0x6c, 0xa2, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x01, 0x01,
                   0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x01, 0x01,
                   0x3e, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x01, 0x01, 0x6c, 0x6c, 0x6c,
                   0x6c, 0x6c, 0x6c, 0x6c, 0x6c, 0x01, 0x81, 0x03, 0x6c, 0x02, 0x01});
  return seeds;
}
