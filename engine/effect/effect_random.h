#pragma once
// The random draws of the effects' emitters and particles.
//
// A draw is a step of the process-wide generator (ovn::randomSeed), which
// the game's own code draws from too, except while an OwnDrawsScope is open
// on the drawing thread: then it is a step of the effects' own sequence and
// the process-wide one stays where it was. The emitter system opens one
// around the start and the steps of the emitters of one chosen owner
// (EffectManager::setOwnDrawsOwner): a menu's effects between two battles
// then leave the battles' draws as a replay recorded them, however many
// particles they show. The own sequence starts again from kOwnDrawsSeed
// when an owner is chosen, so the menu's particles fall the same way on
// every visit.
//
// Threads: the scope is the thread's own. The effects draw, and the own
// sequence is seeded, under the effect manager's lock, one emitter at a
// time.

#include <cstdint>

namespace ovn::effect {

inline constexpr std::uint32_t kOwnDrawsSeed = 1;

// The own sequence back at kOwnDrawsSeed.
void seedOwnDraws();

// While it lives (and own is true), this thread's effect draws step the own
// sequence. Scopes nest; each restores what it found.
class OwnDrawsScope {
public:
  explicit OwnDrawsScope(bool own);
  ~OwnDrawsScope();
  OwnDrawsScope(const OwnDrawsScope&) = delete;
  OwnDrawsScope& operator=(const OwnDrawsScope&) = delete;

private:
  bool previous_;
};

// The state before the next n steps of the sequence this thread's effects
// draw from, which those n steps then belong to (drawn from it with the
// state overloads of engine/core/random.h, in the order single draws would
// have had).
std::uint32_t reserveDraws(std::uint32_t n);
// One draw each, as randomFloatSigned, randomFloatMax and randomInt.
float drawSigned(float x);
float drawMax(float x);
std::int32_t drawInt(std::int32_t n);

}  // namespace ovn::effect
