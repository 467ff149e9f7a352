#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& json) { return ovn::fuzz::Seed(json.begin(), json.end()); }

// More unique rows than the use counters hold (the 64th row's counter would
// be the 129th).
ovn::fuzz::Seed manyRows() {
  std::string json = "[";
  for (int i = 0; i < 70; ++i) json += std::string(i ? "," : "") + R"({"CUT": 0, "TARGET": 2, "POS": [0, 0, 0]})";
  return text(json + "]");
}

}  // namespace

OVN_FUZZ_SEEDS(formation_rows) {
  return {
      // Boxes and rings of one cut, a unique spot, the facing and centre rows.
      text(R"([{"POS_TYPE": 1, "CUT": 0, "TARGET": 0, "POS": [0, 0, 2], "WIDTH": 2, "HEIGHT": 1},
               {"CUT": 0, "TARGET": 2, "POS": [1, 0, 0], "MIN_RANGE": 1, "MAX_RANGE": 3, "SCALE": 1.5},
               {"CUT": 0, "TARGET": -1, "POS": [0, 0, 9]}, {"CUT": 0, "TARGET": -2, "POS": [0, 4, 0]}])"),
      // The boss groups and a fallback, over two cuts.
      text(R"([{"CUT": 1, "TARGET": 3, "POS": [0, 0, 30]}, {"CUT": 1, "TARGET": 4, "POS": [-5, 0, 30]},
               {"CUT": 1, "TARGET": 5, "POS": [5, 0, 30]}, {"CUT": 2, "TARGET": 1, "POS": [0, 0, 10]}])"),
      // Rows that make no entry, and numbers far out of range.
      text(R"([7, {"CUT": 0}, {"CUT": 1e40, "TARGET": -9e30, "POS": [1e39, -1e39, 0], "MIN_RANGE": 5,
               "MAX_RANGE": 1}, {"CUT": 0, "TARGET": 0, "POS": [0, 0]}])"),
      manyRows(),
      text("[]"),
      text("not json"),
  };
}
