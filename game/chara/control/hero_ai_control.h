#pragma once
// HeroAiControl: what the actor framework hands a hero's AI controller
// (kind 2) from a spawn request: the AI level, which picks the rows of the
// character's AI tables, and the start-in-place value, which keeps the
// first decision from walking to a wait point. The controller itself
// drives heroes through the actor-level classes and sits above the actors;
// ActorMajor reaches it through this interface (applyAiLevel,
// applyStartInPlace).
//
// Threads: the owner's (the task tree's).

#include <cstdint>

namespace vask {

class HeroAiControl {
public:
  virtual void setAiLevel(std::int32_t level) = 0;
  virtual void setStartInPlace(std::int32_t value) = 0;

protected:
  ~HeroAiControl() = default;
};

}  // namespace vask
