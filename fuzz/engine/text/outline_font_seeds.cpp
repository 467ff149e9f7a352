#include <fstream>
#include <iterator>

#include "fuzz/seeds.h"

// The sample tree's outline font (Debian's DejaVu Sans), whole, cut after
// its table directory, and with its directory's first table record zeroed.
OVN_FUZZ_SEEDS(outline_font) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const ovn::fuzz::Seed whole{std::istreambuf_iterator<char>(in), {}};
  if (whole.size() < 64) return {};
  ovn::fuzz::Seed cut(whole.begin(), whole.begin() + 4096);
  ovn::fuzz::Seed zeroed = whole;
  for (std::size_t i = 12; i < 28; ++i) zeroed[i] = 0;
  return {whole, cut, zeroed};
}
