/*
 * Forwards three HUD notifications through one shared table of function pointers, testing both the
 * table and the entry before each call.
 */
#include "game/actor/battle_hud_side.h"

namespace vask {

namespace {

// Held by pointer, not copied: the table must outlive its installation.
const BattleHudSide* installed = nullptr;

}  // namespace

void setBattleHudSide(const BattleHudSide* side) { installed = side; }

void battleHudShowSkillLock(bool shown) {
  if (installed && installed->showSkillLock) installed->showSkillLock(shown);
}

void battleHudShowPlayerInfo(bool shown, bool immediate) {
  if (installed && installed->showPlayerInfo) installed->showPlayerInfo(shown, immediate);
}

void battleHudShowPlayerHud(bool shown, float time) {
  if (installed && installed->showPlayerHud) installed->showPlayerHud(shown, time);
}

}  // namespace vask
