// Seeds of the rule text fuzz target: the time forms and the names.
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(rule_text) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const char* text : {"INFINITY", "90", "45", "1:30", ":30", "2:", "1:05:09", "-5", " 12", "99999999999",
                           "COMBO_COUNT", "DEFEAT_SVT_RUSH", "RESULT_EX", ""}) {
    seeds.push_back(ovn::fuzz::Seed(text, text + std::char_traits<char>::length(text)));
  }
  return seeds;
}
