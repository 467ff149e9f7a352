/*
 * Holds one unowned pointer to the current game; withdrawing compares first, so a late destruction
 * cannot clear a successor's registration.
 */
#include "game/net/online_game.h"

namespace vask {
namespace {

OnlineGame* onlineInstance = nullptr;

}  // namespace

OnlineGame* OnlineGame::getInstance() { return onlineInstance; }

void OnlineGame::setInstance(OnlineGame* game) { onlineInstance = game; }

void OnlineGame::withdrawInstance(const OnlineGame* game) {
  if (onlineInstance == game) onlineInstance = nullptr;
}

}  // namespace vask
