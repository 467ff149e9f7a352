#pragma once
// OnlineGame: what the floors below the flow read of the online play
// period: the points of each battle-scene player, which the heroes publish.
// MultiGameTask (game/flow) is its one implementation and the instance
// while it exists.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class OnlineGame {
public:
  // The online play period, or null.
  static OnlineGame* getInstance();

  // The points of a battle-scene player (0 to 7); 0 for another index.
  virtual float points(std::int32_t player) const = 0;
  // The online result has its records: the battle has reached its result.
  virtual void markResultReached() {}

protected:
  OnlineGame() = default;
  ~OnlineGame() = default;
  OnlineGame(const OnlineGame&) = delete;
  OnlineGame& operator=(const OnlineGame&) = delete;

  // The implementation registers itself once made and withdraws while it
  // is destroyed (only the registered period is withdrawn).
  static void setInstance(OnlineGame* game);
  static void withdrawInstance(const OnlineGame* game);
};

}  // namespace vask
