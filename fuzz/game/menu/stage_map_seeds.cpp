// Seeds of the stage map target: a fresh record, the first play's record
// (st000 cleared, st001 opened), a record with the extra route shown and
// every stage open and cleared, and records whose steps name stages off the
// map and map values from damaged save data.
#include "fuzz/seeds.h"

namespace {

// 28 stages of (open, map value, cleared), then the extra-route byte, then
// steps (kind, argument).
ovn::fuzz::Seed record(std::uint8_t open, std::uint8_t value, std::uint8_t cleared, std::uint8_t extra,
                       std::initializer_list<std::uint8_t> steps) {
  ovn::fuzz::Seed seed;
  for (int n = 0; n < 28; ++n) {
    seed.push_back(n == 0 ? 1 : open);
    seed.push_back(value);
    seed.push_back(cleared);
  }
  seed.push_back(extra);
  seed.insert(seed.end(), steps);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(stage_map) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(record(0, 0, 0, 0, {4, 10}));
  ovn::fuzz::Seed firstPlay = record(0, 0, 0, 0, {1, 0, 4, 40, 0, 1, 4, 5, 2, 1, 4, 5});
  firstPlay[2] = 1;   // st000 cleared
  firstPlay[3] = 1;   // st001 open
  seeds.push_back(firstPlay);
  seeds.push_back(record(1, 2, 1, 1, {2, 25, 3, 0, 4, 60, 2, 5, 5, 0, 4, 30}));
  seeds.push_back(record(1, 255, 0, 0, {0, 200, 1, 255, 2, 28, 2, 31, 6, 3, 4, 20}));
  return seeds;
}
