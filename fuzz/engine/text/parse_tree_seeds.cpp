#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

}  // namespace

OVN_FUZZ_SEEDS(parse_tree) {
  return {
      text("2+3*4"),          text("(2+3)*4"),        text("10-4-3"),   text("2*-3"),
      text("12/2/3"),         text("MAX(10,2+5)"),    text("MAX(10,(2+5))"), text("MOD(-7,3)"),
      text("INT(-1.5)"),      text("MAX(1,2,3)+MIN(4)"), text("1/0"),   text("5%3"),
      text("MAX(this*2,cursor.y)+INT(gauge/2)"), text("gauge.foo*2"), text("2(3)"), text("POW(2,10)"),
  };
}
