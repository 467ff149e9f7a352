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
// Per frame (poll, inside the pad controller's update) the keyboard reads
// the device layer's keyboard state, folds in the mouse buttons handed to
// it, and derives the tables; a held key repeats on its press frame, then
// once repeatDelay_ has passed and every repeatInterval_ after that, in the
// time the caller passes (scaled game time).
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

  // Layout aliases: a held key also sets a second slot (the apostrophe key
  // the colon key's, the left-bracket key the at key's), so a binding on
  // either key of a layout answers.
  struct LayoutAlias {
    std::uint8_t key;
    std::uint8_t alias;
  };
  static constexpr LayoutAlias kLayoutAliases[] = {{0x28, 0x92}, {0x1A, 0x91}};
  // Whether slot s of a raw table is down only because a key that aliases
  // it is down: one key, not a second held key.
  static bool isHeldAlias(const std::uint8_t* raw, std::uint8_t s);

  // Told, during each poll, of every slot that went down in it (a key's
  // scan code, 0xF0 + n for mouse button n), a layout alias's second slot
  // left out; null for none.
  using PressEcho = void (*)(std::uint8_t slot);
  static void setPressEcho(PressEcho echo);

  // Stores mouse button n (0..7) for the next poll.
  void setMouseButton(std::int32_t n, bool down);
  // One frame: dt in seconds.
  void poll(float dt);
  // Bit 0x80 of table (kHeld .. kRepeat) at the key code's slot; false
  // while disabled.
  bool isDown(std::int32_t table, std::uint16_t keyCode) const;
  // This frame's state as the device delivered it.
  const std::uint8_t* getRaw() const { return raw_; }

  void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool isEnabled() const { return enabled_ != 0; }

  enum Table : std::int32_t { kHeld = 0, kPressed = 1, kReleased = 2, kRepeat = 3 };

  float repeatDelay_ = 0.5f;      // seconds from a press to its first repeat
  float repeatInterval_ = 0.05f;  // seconds between later repeats
  std::uint8_t held_[kSlotCount] = {};
  std::uint8_t pressed_[kSlotCount] = {};
  std::uint8_t released_[kSlotCount] = {};
  std::uint8_t repeat_[kSlotCount] = {};
  float timers_[kSlotCount] = {};
  std::uint8_t raw_[kSlotCount] = {};
  std::uint8_t enabled_ = 1;
  std::uint8_t mouseButtons_[8] = {};

private:
  Keyboard() = default;
  ~Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
};

}  // namespace ovn
