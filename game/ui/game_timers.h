#pragma once
// GameTimer: counters of game time (status durations, cool-downs, life
// times) that stand still while the game is held by an event, a 3D event, a
// special attack or the battle scene.
//
// The holders sit above this library: the composition root installs the
// questions (Holds) over the battle scene, the event manager and the 3D
// event manager. Without a table, or for an entry left null, that hold
// never applies and the counters move by the delta.
//
// Threads: any; the table pointer is read atomically, the questions read
// main-thread state the way actor updates read it during the execute phase.

#include <cstdint>

namespace vask {

class GameTimer {
public:
  struct Holds {
    // The battle scene exists and its stop flag is set.
    bool (*isBattleStopped)() = nullptr;
    // An event of that mode (0 normal, 1 seamless, 2 quick) is playing.
    bool (*isEventPlayingByMode)(std::int32_t mode) = nullptr;
    // Any 3D event is playing.
    bool (*isEvent3dPlaying)() = nullptr;
    // The battle scene reports a special attack in progress.
    bool (*isUltimateActive)() = nullptr;
    // The battle scene exists and its result state is set (not 0).
    bool (*isResultSet)() = nullptr;
  };

  // counter + delta (seconds), or counter unchanged while the game is held
  // or the battle's result state is set.
  static float advance(float counter, float delta);
  // counter - delta (seconds), or counter unchanged while the game is held.
  static float remainingAfter(float counter, float delta);

  // The holds, tested in this order: the battle's stop flag, an event of
  // mode 0 or 2, a 3D event, a special attack. A seamless event (mode 1)
  // does not hold.
  static bool isHeld();

  // Installs the questions (null removes them); not owned.
  static void setHolds(const Holds* holds);
};

}  // namespace vask
