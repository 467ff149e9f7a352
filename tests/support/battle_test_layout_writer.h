#pragma once
// The HUD test layout "hud_battle_test.d2b" in the binary D2a form: one
// placeholder node for each of the 23 HUD elements the test view lists,
// each at its own place of the 1920 x 1080 screen, all shown. A node is a
// group (a reference object without a file) whose width and height
// channels hold its scale; its children, which follow its place, scale and
// visibility, are a translucent box of the element's size and the
// element's label in its top-left corner.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct BattleTestNode {
  const char* name;
  float x;
  float y;
  float scale;
  // The box: the element's size on the screen, and its label.
  float width;
  float height;
  const char16_t* label;
};

// In the view's table order.
extern const BattleTestNode kBattleTestNodes[23];

std::vector<std::uint8_t> writeBattleTestLayout();

}  // namespace ovn::test
