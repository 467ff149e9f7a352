/*
 * Formula texts that cover precedence, grouping, signs, functions and variables, along with
 * doubtful ones such as "2(3)" and "gauge.foo*2".
 */
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed formulaText(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

}  // namespace

OVN_FUZZ_SEEDS(parse_tree) {
  // Grouping shows in the result: 10-4-3 is 3 from the left but 9 from the right.
  return {
      formulaText("2+3*4"),          formulaText("(2+3)*4"),        formulaText("10-4-3"),   formulaText("2*-3"),
      formulaText("12/2/3"),         formulaText("MAX(10,2+5)"),    formulaText("MAX(10,(2+5))"), formulaText("MOD(-7,3)"),
      formulaText("INT(-1.5)"),      formulaText("MAX(1,2,3)+MIN(4)"), formulaText("1/0"),   formulaText("5%3"),
      formulaText("MAX(this*2,cursor.y)+INT(gauge/2)"), formulaText("gauge.foo*2"), formulaText("2(3)"), formulaText("POW(2,10)"),
  };
}
