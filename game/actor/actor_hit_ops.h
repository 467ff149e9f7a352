#pragma once
// The actor framework's answers to the attack lists and hit resolution
// (HitActorOps): the actor manager installs them while it exists.
//
// The defaults, for actors whose classes do not answer them: not
// invincible, no player index, no group, no installed-skill alignment,
// every target accepted (canAttack), no hit lock, and a shot without
// launcher, second actor, flag word or hit phase. Net indices
// are the actors' own (getNetIndex); the member that drives index n below 8
// is member n.
//
// Threads: the task tree's thread.

#include "game/chara/damage/hit_actor_ops.h"

namespace vask {

// The installed instance.
const HitActorOps& actorHitOps();

}  // namespace vask
