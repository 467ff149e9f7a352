/*
 * Moves counters by the delta unless an installed question reports a hold. The table pointer is
 * published with release and read with acquire, so a reader sees the entries filled in before
 * setHolds().
 */
#include "game/ui/game_timers.h"

#include <atomic>

namespace vask {
namespace {

std::atomic<const GameTimer::Holds*> installedHolds{nullptr};

bool ask(bool (*question)()) { return question && question(); }

}  // namespace

bool GameTimer::isHeld() {
  const Holds* holds = installedHolds.load(std::memory_order_acquire);
  if (!holds) return false;
  if (ask(holds->isBattleStopped)) return true;
  if (holds->isEventPlayingByMode && (holds->isEventPlayingByMode(0) || holds->isEventPlayingByMode(2))) return true;
  return ask(holds->isEvent3dPlaying) || ask(holds->isUltimateActive);
}

float GameTimer::advance(float counter, float delta) {
  if (isHeld()) return counter;
  // The result state stops advance() only; remainingAfter() goes on counting down. The table is
  // loaded again here and may be null.
  const Holds* holds = installedHolds.load(std::memory_order_acquire);
  return holds && ask(holds->isResultSet) ? counter : counter + delta;
}

float GameTimer::remainingAfter(float counter, float delta) { return isHeld() ? counter : counter - delta; }

void GameTimer::setHolds(const Holds* holds) { installedHolds.store(holds, std::memory_order_release); }

}  // namespace vask
