// Seeds of the move-collision file target: a boss-like body of a hip
// capsule with tagged joint shapes, odd values, a file past the 64-shape
// limit, and JSON of records that are not shapes.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/json_fixtures.h"

namespace {

ovn::fuzz::Seed moveText(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

std::string manyMoveShapes(int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    out += std::string(i ? "," : "") + R"({"node_name": "Head", "radius": 0.1, "tag": )" + std::to_string(i % 3) + "}";
  }
  return out + "]";
}

}  // namespace

OVN_FUZZ_SEEDS(move_collision_file) {
  return {moveText(R"([{"node_name": "Hips", "radius": 0.5, "height": 1.5, "offset": {"x": 0, "y": 0.25, "z": 0}},
                   {"node_name": "Head", "radius": 0.3, "height": 0.5, "rot_follow_bone": true,
                    "rot": {"x": 90, "y": 0, "z": 45}, "offset": {"x": 0, "y": 0.2, "z": 0.1}, "tag": 1},
                   {"node_name": "Spine0", "radius": -1, "height": 0, "tag": 2}])"),
          moveText(R"([{"radius": 1e38, "height": 1e38, "offset": {"x": 1e38, "y": -1e38}}, {"node_name": 5}])"),
          moveText(manyMoveShapes(70)), moveText(ovn::test::jsonRecords(400, 5))};
}
