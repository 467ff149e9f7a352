#pragma once
// BondEventPlayer: replays a hero's bond event over the menus: the bond
// talk of (character, level), or variant 0 or 1 of that level (the room
// talk of that version), posted to the 2D-event manager as the home base
// posts its talks ({32, 100012}: the lines' key ids). Nothing in the player
// records that the event was heard: a replay changes no save state.
//
// update, once a frame, follows the talk: finished once the manager has
// taken the talk and ended it. A talk that has no lines, or that no
// manager takes within kStartFrames updates (none runs), counts as
// finished at once, so a page waiting on it never hangs.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class BondEventPlayer {
public:
  enum State : std::int32_t { kIdle = 0, kWaiting = 1, kPlaying = 2, kFinished = 3 };
  static constexpr std::int32_t kStartFrames = 30;

  // Posts the event; false (and finished) when the bond database has no
  // lines for it or the level or variant is out of range (levels 1-5,
  // variants 0-1).
  bool play(std::int32_t chara, std::int32_t level, bool hasVariant, std::int32_t variant);
  void update();
  bool isFinished() const { return state_ == kFinished; }
  std::int32_t state() const { return state_; }

private:
  std::int32_t state_ = kIdle;
  std::int32_t waitFrames_ = 0;
};

}  // namespace vask
