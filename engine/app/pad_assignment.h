#pragma once
// The pad layer's work table (CPADWork): which pad buttons and keyboard keys
// give which game input, with its defaults. The pad layer resets it at
// creation and when the key-assignment screens restore the defaults; the
// option screens edit it; the user data keeps it whole, so its 260-byte
// layout is a stored format.
//
// Layout 1 serves the languages 13 and 14, layout 0 every other: they
// differ only in menu masks 2 to 4 and 6, where the two face buttons trade
// places.
//
// Threads: the frame thread.

#include <cstdint>

namespace ovn {

class Controller;

struct CPADWork {
  static constexpr std::int32_t kPadMasks = 28;   // normal pad codes 0..27
  static constexpr std::int32_t kMenuMasks = 15;  // menu actions 0..14
  static constexpr std::int32_t kKeys = 40;       // keyboard bindings of the keyboard pad
  static constexpr std::int32_t kWords = 65;      // the table as 32-bit words

  // The sticks of movement and of the camera (0 left, 1 right); the
  // key-assignment screens may exchange them.
  std::uint32_t moveStick = 0;
  std::uint32_t cameraStick = 1;
  std::uint32_t padMasks[kPadMasks] = {};    // device-pad button mask per normal code
  std::uint32_t menuMasks[kMenuMasks] = {};  // device-pad button mask per menu action
  std::uint16_t keys[kKeys] = {};            // key code per keyboard binding index
};
static_assert(sizeof(CPADWork) == 260, "the stored table is 260 bytes");

// Clears the whole table (values the player changed are lost) and fills the
// defaults with the menu masks of layout (2 or more counts as 0).
void resetPadAssignment(CPADWork& table, std::int32_t layout);

// The work of the callback the pad layer installs in the controller: with at
// least one device, the first device pad gets the default pad bindings;
// then the table's 40 key codes become the keyboard pad's bindings.
void reapplyKeyAssignment(Controller& controller, const CPADWork& table);

}  // namespace ovn
