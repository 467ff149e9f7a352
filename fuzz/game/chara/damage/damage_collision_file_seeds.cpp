/*
 * Starting texts for the collision description: an array of two shapes, a lone object, and an
 * array mixing a number, an empty array and an object.
 */
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

}  // namespace

OVN_FUZZ_SEEDS(damage_collision_file) {
  // Head's radius of -1 and height of 0 try sizes that must still come out finite.
  return {text(R"([{"node_name": "Hips", "radius": 0.5, "height": 1.5, "rot_follow_bone": true, "damage_lv": 2,
                    "mark": 1, "rot": {"x": 90, "y": 0, "z": 0}, "offset": {"x": 0, "y": 0.5, "z": 0}, "tag": 0},
                   {"node_name": "Head", "radius": -1, "height": 0, "damage_lv": -1}])"),
          text(R"({"radius": 1})"), text("[1, [], {\"mark\": 3}]")};
}
