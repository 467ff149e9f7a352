// Seeds of the profiler threads target (bytes after the first two are dealt
// round the four streams): every stream nesting three named marks and ending
// them; one stream filling its record with bursts; ends given the other
// streams' and the frame thread's ids; names of 0 and 40 characters.
#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed dealt(std::uint8_t mode, std::uint8_t frames, const std::vector<std::vector<std::uint8_t>>& streams) {
  ovn::fuzz::Seed seed{mode, frames};
  std::size_t longest = 0;
  for (const auto& s : streams) longest = s.size() > longest ? s.size() : longest;
  for (std::size_t i = 0; i < longest; ++i)
    for (std::size_t t = 0; t < 4; ++t) seed.push_back(t < streams.size() && i < streams[t].size() ? streams[t][i] : 5);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(profiler_threads) {
  const std::vector<std::uint8_t> nest = {0, 1, 'A', 0, 1, 'B', 2, 0, 1, 'C', 2, 2};
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < 20; ++i) burst.insert(burst.end(), {1, 3, 'x', 'y', 'z', 63});
  std::vector<std::uint8_t> named = {0, 0, 0, 40};
  for (int i = 0; i < 40; ++i) named.push_back(static_cast<std::uint8_t>('a' + i % 26));
  named.insert(named.end(), {2, 2, 4, 0, 4, 1, 4, 4});
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(dealt(0x01, 3, {nest, nest, nest, nest}));
  seeds.push_back(dealt(0xFE, 10, {burst, nest, named, burst}));
  seeds.push_back(dealt(0x06, 1, {named, {4, 2, 4, 3, 2, 2}, nest, {}}));
  return seeds;
}
