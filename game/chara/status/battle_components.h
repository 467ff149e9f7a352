#pragma once
// The battle scene's character effect tasks, one instance each while a
// battle runs, created by the scene as its children when it starts (beside
// them the lock-on arrow, game/chara/parts/kinds/lockon_arrow.h):
// - CameraEffect (camera_effect.h): the screen effects asked for by message;
// - MagicResidue (magic_residue.h): the orbs defeated enemies leave for the
//   player's hero;
// - wordEffect (word_effect.h): the short texts that float over characters;
// - slowEffect (slow_effect.h): the slow-motion requests sent by message.

//
// Threads: the task tree's thread.

#include "game/chara/status/camera_effect.h"
#include "game/chara/status/magic_residue.h"
#include "game/chara/status/slow_effect.h"
#include "game/chara/status/word_effect.h"
