#pragma once
// UnlockFlag: the one-byte unlock state of every flag table of the save
// data: 0 locked, 1 unlocked and not yet seen (new), 2 unlocked and seen.
//
// Threads: a plain value.

#include <cstdint>

namespace vask {

struct UnlockFlag {
  std::uint8_t value = 0;

  void reset() { value = 0; }
  bool isUnlocked() const { return value != 0; }
  bool isNew() const { return value == 1; }
  // 0 becomes 1; other states stay. Returns the state before.
  std::uint8_t unlock() {
    const std::uint8_t before = value;
    if (value == 0) value = 1;
    return before;
  }
  // 1 becomes 2; other states stay. Returns the state before.
  std::uint8_t markSeen() {
    const std::uint8_t before = value;
    if (value == 1) value = 2;
    return before;
  }
};

}  // namespace vask
