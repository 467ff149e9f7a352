// Seeds of the effect upgrade fuzz target: a small effect written at each
// of the 38 versions that upgrade and at the current one, plus an image too
// short for its header and one of an unlisted version.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/effect_file_writer.h"

OVN_FUZZ_SEEDS(effect_upgrade) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  for (std::uint16_t version : effVersions()) seeds.push_back(sampleEffect(version, 2).bytes());
  std::vector<std::uint8_t> unlisted = sampleEffect(0x37, 1).bytes();
  unlisted[4] = 0x3A;
  seeds.push_back(unlisted);
  std::vector<std::uint8_t> truncated = sampleEffect(0x27, 1).bytes();
  truncated.resize(100);
  seeds.push_back(truncated);
  return seeds;
}
