// Seeds of script_binding: each bound global called without arguments, with
// every argument it reads (values in turn from the harness's list) and with
// surplus arguments, its results kept.
#include "fuzz/engine/app/script_binding_calls.h"
#include "fuzz/seeds.h"
#include "tests/support/script_argument_patterns.h"

OVN_FUZZ_SEEDS(script_binding) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (int global = 0; global < ovn::test::kScriptPatternCount; ++global) {
    ovn::fuzz::Seed seed;
    seed.insert(seed.end(), {static_cast<std::uint8_t>(global), 0, 1});
    for (int round = 0; round < 4; ++round) {
      seed.push_back(static_cast<std::uint8_t>(global));
      seed.push_back(9);
      for (int k = 0; k < 9; ++k) {
        seed.push_back(static_cast<std::uint8_t>((global + round * 9 + k) % ovn::fuzz::kValueCount));
      }
      seed.push_back(static_cast<std::uint8_t>(round));
    }
    seeds.push_back(seed);
  }
  return seeds;
}
