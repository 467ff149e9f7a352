// Seeds of the IBL texture name fuzz target: names with extensions of one
// to five letters, none, a bare dot, dotted folders of both separators and
// an empty name.
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(event3d_ibl_name) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const char* name : {"ibl_ev_ch004_spe.dds", "b.abcd", "c.x", "c.", "noext", "a.b.tgaxy", "dir.v2/file",
                           "dir.v2\\tex.dds", "/.dds", ""}) {
    const std::string text = name;
    seeds.emplace_back(text.begin(), text.end());
  }
  return seeds;
}
