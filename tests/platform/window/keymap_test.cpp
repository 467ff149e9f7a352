// The one table from the display's key symbols to the keyboard's scan codes
// and virtual keys.
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include "platform/window/keymap.h"

namespace platform::window {
namespace {

TEST(Keymap, SymbolsNameTheKeysTheEngineReads) {
  struct Case {
    std::uint32_t keysym;
    std::uint8_t scanCode;
    std::uint8_t virtualKey;
  };
  const Case cases[] = {
      // Both letter cases name one key.
      {XK_a, 0x1E, 'A'},
      {XK_A, 0x1E, 'A'},
      {XK_w, 0x11, 'W'},
      {XK_0, 0x0B, '0'},
      {XK_space, 0x39, 0x20},
      {XK_Return, 0x1C, 0x0D},
      {XK_Escape, 0x01, 0x1B},
      // Extended keys carry bit 0x80.
      {XK_Control_R, 0x9D, 0x11},
      {XK_Up, 0xC8, 0x26},
      {XK_Delete, 0xD3, 0x2E},
      {XK_KP_Enter, 0x9C, 0x0D},
      // The keypad's keys with Num Lock on and off.
      {XK_KP_7, 0x47, 0x67},
      {XK_KP_Home, 0x47, 0x67},
      {XK_KP_Decimal, 0x53, 0x6E},
      {XK_KP_Delete, 0x53, 0x6E},
      {XK_F11, 0x57, 0x7A},
      // Symbols of no key here.
      {XK_VoidSymbol, 0, 0},
      {XK_eacute, 0, 0},
  };
  for (const Case& c : cases) {
    const KeyCodes codes = keyOfSymbol(c.keysym);
    EXPECT_EQ(codes.scanCode, c.scanCode) << std::hex << c.keysym;
    EXPECT_EQ(codes.virtualKey, c.virtualKey) << std::hex << c.keysym;
  }
}

}  // namespace
}  // namespace platform::window
