#pragma once
// UserOptions: the part of the save data that belongs to the player rather
// than to one progress slot.
//
// Built so far: the total play time over all slots, the upload value, the
// vibration setting and the first three game options (the battle reads
// them).
// The game, camera, sound and screen options, the key assignment and the
// online record join them with the option pages.
//
// Threads: owned by the game's user data; used on the task tree's thread.

#include <cstdint>

#include "game/save/play_time.h"

namespace vask {

struct UserOptions {
  // The play time over all slots (the block's first 8 bytes).
  PlayTime totalPlayTime;
  // The value the upload and download processes exchange; 1 at first.
  std::uint64_t uploadValue = 1;
  // Controller vibration: 1 on, 0 off.
  std::uint8_t vibration = 1;
  // The first three game options.
  bool gameOptions[3] = {true, true, false};
};

}  // namespace vask
