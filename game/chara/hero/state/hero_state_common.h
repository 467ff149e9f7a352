#pragma once
// Small tests the hero's states share.
//
// Threads: the task tree's thread (the hero's update).

namespace vask {

class Hero;

namespace hero {

// The current motion finished (or the hero has no motion player).
bool motionFinished(const Hero& hero);
// An event runs: event mode, an event of mode 0 or 2, or a 3D cut scene.
bool eventRuns();

}  // namespace hero
}  // namespace vask
