#pragma once
// Whether the battle's effects are hidden: the actor manager's draw switch
// is off (the global actor stop). The screen effects, the residue orbs and
// the floating texts sit below the actors, so the actor manager installs
// the query while it exists.
//
// Threads: the task tree's thread.

namespace vask {

using EffectsHiddenQuery = bool (*)();

// Null removes the query.
void setEffectsHiddenQuery(EffectsHiddenQuery query);
// False without a query.
bool effectsHidden();

}  // namespace vask
