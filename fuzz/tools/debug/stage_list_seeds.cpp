// Seeds of the stage list fuzz target: the main story's category with its
// exclusion over mixed-case names, the old stages' three exclusions, the
// last category, a list that starts with an empty field, and a name longer
// than the 255 bytes matching sees.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed seed(std::uint8_t row, const std::string& exclusions, const std::string& names) {
  ovn::fuzz::Seed out = {row, static_cast<std::uint8_t>(exclusions.size()),
                         static_cast<std::uint8_t>(exclusions.size() >> 8)};
  out.insert(out.end(), exclusions.begin(), exclusions.end());
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

}  // namespace

OVN_FUZZ_SEEDS(stage_list) {
  using namespace std::string_literals;
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(seed(1, "test0", "st0_b\0ST0_A\0st0_demo_test0\0st0_\0field\0"s));
  seeds.push_back(seed(7, "evt,myroom,battlemap", "ch_evt_1\0CH_plain\0ch_battlemap\0chx\0"s));
  seeds.push_back(seed(8, "", "field_meadow\0camp_main\0basecamp_01\0EVT_Old\0\xC3\xA9t\xC3\xA9\0"s));
  seeds.push_back(seed(1, ",test0", "st0_test0\0st0\0"s));
  seeds.push_back(seed(1, "\"te,st\"", "st0_" + std::string(300, 'x') + "te,st\0st0_te,st\0"s));
  return seeds;
}
