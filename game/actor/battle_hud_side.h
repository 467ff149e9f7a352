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
  // The active-skill panel shows (true) or drops the skill input lock.
  void (*showSkillLock)(bool shown) = nullptr;
  // The active-skill panel refreshes its slots (what, value).
  void (*refreshSkills)(std::int32_t what, std::int32_t value) = nullptr;
  // The player panel shows or hides, at once or with its fade.
  void (*showPlayerInfo)(bool shown, bool immediate) = nullptr;
  // The player's own HUD shows or hides over time seconds.
  void (*showPlayerHud)(bool shown, float time) = nullptr;
};

// Installs (null removes) the HUD's side.
void setBattleHudSide(const BattleHudSide* side);

// The calls; nothing without the side or the member.
void battleHudShowSkillLock(bool shown);
void battleHudRefreshSkills(std::int32_t what, std::int32_t value);
void battleHudShowPlayerInfo(bool shown, bool immediate);
void battleHudShowPlayerHud(bool shown, float time);

}  // namespace vask
