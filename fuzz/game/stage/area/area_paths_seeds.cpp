// Seeds of the area paths target: a two-box path with every key, a boss
// path of three boxes with a one-point curve, a team path, and a cut copy.
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(area_paths) {
  const std::string full =
      R"([{"path_name": "P1", "event_id": "EV_0010", "is_boss_path": false, "team_id": "Team_1",)"
      R"("curve": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 4, "z": 10}],)"
      R"("collision": [{"position": {"x": 0, "y": 1, "z": 0}, "rotation": {"x": 0, "y": 45, "z": 0},)"
      R"("size": {"x": 2, "y": 2, "z": 4}, "disable_path_effect1": true},)"
      R"({"position": {"x": 0, "y": 1, "z": 10}, "size": {"x": 2, "y": 2, "z": 2}, "end": true,)"
      R"("use_effect_offset": true, "effect_position": {"x": 1, "y": 2, "z": 3},)"
      R"("effect_rotation": {"x": 0, "y": 90, "z": 0}}]},)"
      R"({"path_name": "BOSS", "is_boss_path": true, "curve": [{"x": 1, "y": 1, "z": 1}],)"
      R"("collision": [{}, {"end": true}, {"size": {"x": 1, "y": 1, "z": 1}}]},)"
      R"({"path_name": "T", "team_id": "Team_9", "curve": []}])";
  return {ovn::fuzz::Seed(full.begin(), full.end()), ovn::fuzz::Seed(full.begin(), full.begin() + full.size() / 2)};
}
