#pragma once
// The heroes' battle managers, one instance each while a battle runs,
// created by the battle scene as its children when it starts:
// - RushManager (offline battles only; rush_manager.h): the heroes' rush
//   attacks;
// - VaskAttackManager (vask_attack_manager.h): the player's partners.
//
// Threads: the task tree's thread.

#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/vask_attack_manager.h"
