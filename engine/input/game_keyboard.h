#pragma once
// GameKeyboard: the per-frame copy of the keyboard's tables that game code
// reads directly, a process-wide singleton.
//
// Game code reads tables_[table][Keyboard::scanCodeOf(key code)] and tests
// bit 0x80; a missing copy reads as no key held. The fifth table stays zero.
//
// Threads: created, refreshed, read and destroyed on the frame thread.

#include <cstdint>

namespace ovn {

class GameKeyboard {
public:
  enum Table : std::int32_t { kHeld = 0, kPressed = 1, kReleased = 2, kRepeat = 3, kTableCount = 5 };

  // Nothing when the copy exists; otherwise allocates it (tag "Keyboard",
  // current allocator), enabled, every table clear. Stays null when the
  // allocation fails.
  static void create();
  static void destroy();
  // The copy, or null.
  static GameKeyboard* getInstance();

  // Copies held, pressed, released and repeat from the Keyboard; nothing
  // when the copy or the Keyboard is missing or the Keyboard is disabled.
  static void refresh();

  std::uint8_t enabled_ = 1;
  std::uint8_t tables_[kTableCount][256] = {};

private:
  GameKeyboard() = default;
  ~GameKeyboard() = default;
  GameKeyboard(const GameKeyboard&) = delete;
  GameKeyboard& operator=(const GameKeyboard&) = delete;
};

}  // namespace ovn
