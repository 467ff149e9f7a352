#pragma once
// The pad assignment table of the game's pad layer: which pad buttons and
// keyboard keys give which game input, with its defaults. The pad layer
// resets it at creation and when the key-assignment screens restore the
// defaults; the option screens edit it.
//
// Layout 0 serves every language but US English, layout 1 US English: they
// differ only in input masks 3 to 5 and 7, where the two face buttons trade
// places.
//
// Threads: the frame thread.

#include <cstdint>

namespace ovn {

class Controller;

struct PadAssignmentTable {
  static constexpr std::int32_t kButtonPairs = 14;
  static constexpr std::int32_t kInputMasks = 15;
  static constexpr std::int32_t kKeyPairs = 20;

  std::int32_t first = 0;
  std::int32_t second = 1;
  std::int32_t buttons[kButtonPairs][2] = {};
  std::int32_t inputMasks[kInputMasks] = {};
  std::uint16_t keys[kKeyPairs][2] = {};  // primary, secondary engine key codes
};

// Clears the whole table (values the player changed are lost) and fills the
// defaults with the input masks of layout (2 or more counts as 0).
void resetPadAssignment(PadAssignmentTable& table, std::int32_t layout);

// The work of the callback the pad layer installs in the controller: with at
// least one device, the second pad slot first gets the 16 default button
// remap pairs; then the table's 20 key pairs become the controller's
// keyboard bindings.
void reapplyKeyAssignment(Controller& controller, const PadAssignmentTable& table);

}  // namespace ovn
