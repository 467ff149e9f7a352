#pragma once
// The HUD test layout "hud_battle_test.d2b" in the binary D2a form: one
// placeholder node (a frame object whose width and height channels hold
// its scale) for each of the 23 HUD elements the test view lists, each at
// its own place of the 1920 x 1080 screen, all shown.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct BattleTestNode {
  const char* name;
  float x;
  float y;
  float scale;
};

// In the view's table order.
extern const BattleTestNode kBattleTestNodes[23];

std::vector<std::uint8_t> writeBattleTestLayout();

}  // namespace ovn::test
