#include "game/net/online_game.h"

namespace vask {
namespace {

OnlineGame* instance = nullptr;

}  // namespace

OnlineGame* OnlineGame::getInstance() { return instance; }

void OnlineGame::setInstance(OnlineGame* game) { instance = game; }

void OnlineGame::withdrawInstance(const OnlineGame* game) {
  if (instance == game) instance = nullptr;
}

}  // namespace vask
