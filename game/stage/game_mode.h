#pragma once
// The game mode: the one value the flow's unit creators set before they
// build their scene, read by the floors below the flow (the enemy
// management culls and separates by it). kGameModeMainMenu until the first
// scene sets it.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

enum GameMode : std::int32_t {
  kGameModeMainMenu = 0,
  kGameModeTitle = 1,
  kGameModeStageSelect = 2,
  kGameModeBattle = 3,
  kGameModeEvent = 4,
  kGameModeBasecamp = 5,
};
std::int32_t getGameMode();
void setGameMode(std::int32_t mode);

}  // namespace vask
