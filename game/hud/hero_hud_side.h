#pragma once
// The battle HUD's answers to the heroes (BattleHudSide): the active-skill
// panel, the player panel and the player's own HUD, each when it exists.
// The game's start-up installs it with setBattleHudSide.
//
// Threads: the task tree's thread.

namespace vask {

struct BattleHudSide;

const BattleHudSide& heroHudSide();

}  // namespace vask
