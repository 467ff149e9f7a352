#pragma once
// The robot boss's files for tests: its model (a skeleton with the nodes
// its effects and arm shapes name, and a primitive per arm switch, so the
// switches can be read back from the model), its damage shapes (one per
// part group, marks 0 to 6) and its move shapes (the body, groups 1 to 3
// and the forearm, hand and broken-forearm shapes of both arms).
// The actor fixture over these is tests/game/enemy/kind/boss_robo_world.h.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

// The model's joints, "Reference" first, each the child of the one before.
const std::vector<std::string>& bossRoboJoints();
// The arm switches: for each side "SET_<L|R>_" + arm_up, arm, hand,
// forearm_down and forearm_break; each shows a primitive "<switch>_before".
const std::vector<std::string>& bossRoboSwitches();
// The scene: a body primitive and one primitive per arm switch.
std::vector<std::uint8_t> bossRoboScene();
// The ".mdl" pack: the scene over bossRoboJoints().
std::vector<std::uint8_t> bossRoboModel();
// The damage-shape description: one shape per mark 0..6, in mark order.
std::string bossRoboDamageShapes();
// The move-shape description: the body (tag 0), one shape for each of tags
// 1, 2 and 3, then for each arm its forearm, hand and broken-forearm shapes
// (tag 0).
std::string bossRoboMoveShapes();

}  // namespace ovn::test
