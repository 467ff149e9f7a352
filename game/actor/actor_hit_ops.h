#pragma once
// The actor framework's answers to the attack lists and hit resolution
// (HitActorOps): the actor manager installs them while it exists.
//
// Still to join: a hero's invincibility, player index, group ids,
// installed-skill alignment and target refusal (canAttack), an enemy's hit
// lock, the shots' launcher, second actor, flag word and hit phase, and the
// members that drive network enemies: until those classes answer, the
// defaults are not invincible, no player index, no group, no alignment,
// every target accepted, no lock, and a shot without launcher. Net indices
// are the actors' own (getNetIndex); the member that drives index n below 8
// is member n.
//
// Threads: the task tree's thread.

#include "game/chara/damage/hit_actor_ops.h"

namespace vask {

// The installed instance.
const HitActorOps& actorHitOps();

}  // namespace vask
