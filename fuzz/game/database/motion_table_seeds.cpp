// Seeds of the motion table fuzz target: both lists with the event markers,
// a name longer than a slot and a repeated one; markers out of order; lists
// of the wrong kind; a cut file.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed bytes(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

}  // namespace

OVN_FUZZ_SEEDS(motion_table) {
  const std::string full =
      "{\"BASE_MOTION\": [\"IDLE\", \"RUN_FORWARD_LOOP_LONG\", \"EVT_DUMMY_START\", \"E1\", \"EVT_DUMMY_END\", "
      "\"IDLE\"], \"PARTS_MOTION\": [\"open\", \"close\"], \"OTHER\": 1}";
  return {bytes(full), bytes(full.substr(0, full.size() / 2)),
          bytes("{\"BASE_MOTION\": [\"EVT_DUMMY_END\", 7, \"EVT_DUMMY_START\"], \"PARTS_MOTION\": {}}"),
          bytes("[\"BASE_MOTION\"]")};
}
