#pragma once
// The one table from the display's key symbols (X keysyms) to the keys the
// engine knows: the keyboard's scan code (as the engine's key codes carry
// it: 0x0F00 + scan code, extended keys with bit 0x80) and the virtual-key
// code of the key messages.
//
// The keyboard's state follows the key a symbol names, not the text it
// types: both letter cases name the same key, the keypad's digits and its
// navigation symbols name the same keypad key, and the windows of the
// display look a key up by its unshifted symbol first, then by its shifted
// one (so the digit row of a layout whose first level is punctuation still
// drives the digit keys).

#include <cstdint>

namespace platform::window {

struct KeyCodes {
  std::uint8_t scanCode = 0;    // 0: the symbol names no key here
  std::uint8_t virtualKey = 0;  // the key messages' WParam
};

KeyCodes keyOfSymbol(std::uint32_t keysym);

}  // namespace platform::window
