#pragma once
// StatusEffectBlock: the timed status effects of one character (heroes and
// enemies own one, reached through ActorBase::getStatusEffectBlock). Its
// owner advances it once per frame.
//
// Least form: the frame step only; the 32 slots, their requests, peers and
// visuals join with the block's own work.
//
// Threads: the owner's (the task tree's).

namespace vask {

class StatusEffectBlock {
public:
  virtual ~StatusEffectBlock() = default;
  // Counts the running slots down by dt and lets them act.
  virtual void update(float /*dt*/) {}
};

}  // namespace vask
