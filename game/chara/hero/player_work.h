#pragma once
// PlayerWork: what the player brought into the battle for the player's hero
// (tag "PLAYERWORK"): the skill record (the installed skills' set, the
// dress's four charm skills as the active skills with their effects and
// remaining uses), the equipped dress, the gauge rate factors and the three
// usage counters. Only the player's hero has one (Hero::getPlayerWork;
// every user tests for null). It lives in memory only; nothing here is
// saved.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/ui/game_counters.h"
#include "game/ui/install_skills.h"

namespace vask {

class PlayerWork {
public:
  static constexpr std::int32_t kCap = 99999999;

  PlayerWork() = default;
  PlayerWork(const PlayerWork&) = delete;
  PlayerWork& operator=(const PlayerWork&) = delete;

  // Allocates under "PLAYERWORK"; null when the allocation fails.
  static PlayerWork* create();
  static void destroy(PlayerWork* work);

  // Clears the active skills, their effects and uses; with hasDress copies
  // the instance, takes its charm skills as the active skills (their
  // levels and uses), gives them their uses and fills their effects.
  void loadDress(const DressInstance& instance, bool hasDress);
  // The slot's charm skill when a dress is equipped, else 0 (0 outside 0-3).
  std::int32_t charmSkillId(std::int32_t slot) const;
  // counters[counter] + 1 (held at 99,999,999) and its achievement check.
  void countUse(std::int32_t counter) { incrementCappedCounter(counters.values, counter); }

  HeroSkillStatus skills;
  DressInstance dress;
  std::int32_t spare2[4] = {};
  std::int32_t cap = kCap;
  std::int32_t reserved = 0;
  std::int64_t reservedLong = 0;
  float ultimateGainRate = 1.0f;
  float ultimateLossRate = 1.0f;
  float driveGainRate = 1.0f;
  float driveLossRate = 1.0f;
  UseCounters counters;
};

}  // namespace vask
