/*
 * Supplies name texts with plain separators, with mixed blanks, and with separators alone, which
 * must yield no names.
 */
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(accessory_names) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const std::string& text : {std::string("fx_a,fx_b;fx_c"), std::string(" fx a\t,;\n,fx_b;"), std::string(";;")}) {
    seeds.emplace_back(text.begin(), text.end());
  }
  return seeds;
}
