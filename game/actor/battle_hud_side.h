#pragma once
// BattleHudSide: how a hero tells the battle's HUD (which sits above the
// characters) that its skill input lock, its player panel or the player's
// own HUD change. The HUD installs it at start-up; without it, or with a
// member null, nothing is told.
//
// Threads: install and uninstall at start-up and shutdown; the calls come
// from the task tree's thread.

#include <cstdint>

namespace vask {

struct BattleHudSide {
  // The active-skill selector shows as the skill input lock starts (true)
  // or hides as it ends.
  void (*showSkillLock)(bool shown) = nullptr;
  // The player panel shows or hides, at once or with its fade.
  void (*showPlayerInfo)(bool shown, bool immediate) = nullptr;
  // The player's own HUD shows or hides over time seconds.
  void (*showPlayerHud)(bool shown, float time) = nullptr;
};

// Installs (null removes) the HUD's side.
void setBattleHudSide(const BattleHudSide* side);

// The calls; nothing without the side or the member.
void battleHudShowSkillLock(bool shown);
void battleHudShowPlayerInfo(bool shown, bool immediate);
void battleHudShowPlayerHud(bool shown, float time);

}  // namespace vask
