// Seeds of the level databases target: the sample tree's difficulty rows,
// enemy parameters and bond levels, each whole and cut in half.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/sample_tree.h"

OVN_FUZZ_SEEDS(level_databases) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const ovn::test::SampleFile& file : ovn::test::buildSampleTree()) {
    if (file.path != "resource/common/database/level/difficultycalcdata.bin" &&
        file.path != "resource/common/database/level/enemy_new.bin" &&
        file.path != "resource/common/database/hero/hero_kizunatable.bin") {
      continue;
    }
    seeds.push_back(file.bytes);
    seeds.push_back(ovn::fuzz::Seed(file.bytes.begin(), file.bytes.begin() + file.bytes.size() / 2));
  }
  return seeds;
}
