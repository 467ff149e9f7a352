// Seeds of the bridge log target (bytes after the first are dealt round the
// four writers): short lines from every writer; lines past 254 characters;
// a reader that asks for clears while 4 x 100 lines go in.
#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed dealt(std::uint8_t reader, const std::vector<std::vector<std::uint8_t>>& streams) {
  ovn::fuzz::Seed seed{reader};
  std::size_t longest = 0;
  for (const auto& s : streams) longest = s.size() > longest ? s.size() : longest;
  for (std::size_t i = 0; i < longest; ++i)
    for (std::size_t t = 0; t < 4; ++t) seed.push_back(t < streams.size() && i < streams[t].size() ? streams[t][i] : 0);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(imgui_log) {
  const std::vector<std::uint8_t> shortLines = {3, 'a', 'b', 'c', 1, 'x', 0, 2, 'h', 'i'};
  // Length byte 42 -> 294 characters: cut to 254 with the mark.
  std::vector<std::uint8_t> longLine = {42};
  for (int i = 0; i < 294; ++i) longLine.push_back(static_cast<std::uint8_t>('a' + i % 26));
  std::vector<std::uint8_t> many;
  for (int i = 0; i < 100; ++i) many.insert(many.end(), {2, 'o', 'k'});
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(dealt(0x05, {shortLines, shortLines, shortLines, shortLines}));
  seeds.push_back(dealt(0x10, {longLine, shortLines, longLine, {}}));
  seeds.push_back(dealt(0xBF, {many, many, many, many}));
  return seeds;
}
