// Seeds of the flash-back fuzz target: the gender byte, then picture lists
// as the event commands give them: two names for a female player, ten and
// more with tabs, a refused short name and one long name.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/flash_back_writer.h"

namespace {

ovn::fuzz::Seed seed(std::uint8_t gender, const std::string& list) {
  ovn::fuzz::Seed out{gender};
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

}  // namespace

OVN_FUZZ_SEEDS(flash_back) {
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("ev_" + std::to_string(i) + "_m");
  return {
      seed(1, ovn::test::flashBackList({"ev_a_m", "ev_b"})),
      seed(0, ovn::test::flashBackList(twelve, '\t')),
      seed(1, ovn::test::flashBackList({"m", "_m", std::string(1030, 'x'), "ev_c"})),
      seed(0, "ev_a\tev_b  ev_c"),
  };
}
