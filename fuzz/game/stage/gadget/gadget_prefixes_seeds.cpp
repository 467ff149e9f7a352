/*
 * Supplies paths with single, repeated and out-of-order prefixes, and one too long for a group.
 */
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(gadget_prefixes) {
  std::vector<ovn::fuzz::Seed> seeds;
  // The last path has 260 + 6 = 266 characters: more than the 255 a group takes, within the 300
  // the fuzzer reads.
  for (const std::string& path : {std::string("resource/common/gadget/a/ACS_b"), std::string("x/GIM_y/SND_z"),
                                  std::string("/ACS_p/ACS_q"), std::string("a/PRM_b/ACS_c/GIM_d/SND_e"),
                                  std::string("/ACS_"), std::string(260, 'x') + "/SND_a"}) {
    seeds.emplace_back(path.begin(), path.end());
  }
  return seeds;
}
