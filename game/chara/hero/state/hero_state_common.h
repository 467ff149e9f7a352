#pragma once
// Small tests and steps the hero's states share.
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

namespace vask {

class Hero;

namespace hero {

// The current motion finished (or the hero has no motion player).
bool motionFinished(const Hero& hero);
// An event runs: event mode, an event of mode 0 or 2, or a 3D cut scene.
bool eventRuns();
// Plays the motion-command list label from its start (nothing without a
// motion player).
void playMotion(Hero& hero, const char* label);
// The hero's motion commands have the list label.
bool hasMotion(const Hero& hero, const char* label);
// Plays the effect of that name on the hero's model under the key.
void playModelEffect(Hero& hero, const char* name, std::uint32_t key);

}  // namespace hero
}  // namespace vask
