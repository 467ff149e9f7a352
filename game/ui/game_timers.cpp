#include "game/ui/game_timers.h"

#include <atomic>

namespace vask {
namespace {

std::atomic<GamePausedQuery> pausedQuery{nullptr};

bool gamePaused() {
  const GamePausedQuery query = pausedQuery.load(std::memory_order_acquire);
  return query && query();
}

}  // namespace

float advanceTimer(float timer, float dt) { return gamePaused() ? timer : timer + dt; }

float countDownTimer(float timer, float dt) { return gamePaused() ? timer : timer - dt; }

void setGamePausedQuery(GamePausedQuery query) { pausedQuery.store(query, std::memory_order_release); }

}  // namespace vask
