#pragma once
// Keyboard: the keyboard as 256 slots of per-frame state, a process-wide
// singleton, and the translation of the game's key codes into those slots.
//
// Slots are the keyboard's scan codes; slots 0xF0 to 0xF7 hold the eight
// mouse buttons. Each table has one byte per slot: held (bit 0x80 = down
// this frame), pressed (the slot's raw byte on the frame it went down, else
// 0), released (0x80 on the frame it went up, else 0) and repeat (the raw
// byte on the press frame and on every repeat tick, else 0).
//
// Key codes (16 bits) name a key in bindings and queries:
// - any code with all four bits of 0x0F00 set names the slot in its low
//   byte: 0x0F00 + scan code, and 0x0FF0 + n for mouse button n;
// - 'A' to 'Z' and 'a' to 'z' name that letter's key, '0' to '9' that
//   digit's, and ',' '-' '.' '/' ':' ';' '@' '\\' their keys;
// - anything else names slot 0xFF, which is never set.
//
// Threads: created, updated, read and destroyed on the frame thread.

#include <cstdint>

namespace ovn {

class Keyboard {
public:
  static constexpr std::int32_t kSlotCount = 256;
  // The slot no key code reaches but the unknown ones.
  static constexpr std::uint8_t kUnusedSlot = 0xFF;

  // Nothing when the keyboard exists; otherwise allocates it (tag
  // "Keyboard", current allocator): repeat delay 0.5 s, repeat interval
  // 0.05 s, enabled, every table clear. Stays null when allocation fails.
  static void create();
  static void destroy();
  // The keyboard, or null.
  static Keyboard* getInstance();

  // The slot (0..255) of a key code.
  static std::uint8_t scanCodeOf(std::uint16_t keyCode);

  void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool isEnabled() const { return enabled_ != 0; }

  float repeatDelay_ = 0.5f;      // seconds from a press to its first repeat
  float repeatInterval_ = 0.05f;  // seconds between later repeats
  std::uint8_t held_[kSlotCount] = {};
  std::uint8_t pressed_[kSlotCount] = {};
  std::uint8_t released_[kSlotCount] = {};
  std::uint8_t repeat_[kSlotCount] = {};
  std::uint8_t enabled_ = 1;

private:
  Keyboard() = default;
  ~Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
};

}  // namespace ovn
