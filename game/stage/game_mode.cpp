/*
 * Holds one plain process-wide value; the setter stores any integer unchecked.
 */
#include "game/stage/game_mode.h"

namespace vask {
namespace {

std::int32_t gameMode = kGameModeMainMenu;

}  // namespace

std::int32_t getGameMode() { return gameMode; }
void setGameMode(std::int32_t mode) { gameMode = mode; }

}  // namespace vask
