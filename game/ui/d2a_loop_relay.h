#pragma once
// D2aLoopRelay: two layouts that take turns playing a loop label, the
// first "loop_A", the second "loop_B", so that a line of light runs from
// one to the other: each starts the other a lead (in frames) before its
// own label ends, and stops on frame 0 once its label has played out.
// A null task does nothing; the relay owns neither task.
//
// Threads: the owner's phases.

#include "engine/text/d2a_task.h"

namespace vask {

class D2aLoopRelay {
public:
  D2aLoopRelay() = default;
  D2aLoopRelay(ovn::D2aTask* first, ovn::D2aTask* second, float lead);

  // The first plays its label from the label's start at speed 1.0 (loop
  // off); the second stops on frame 0.
  void start();
  // Once per frame after the tasks stepped: a playing task at or past its
  // label's end minus the lead starts the other unless that one plays; a
  // task at or past its label's end stops on frame 0.
  void step();
  // Both stop on frame 0.
  void stop();

  ovn::D2aTask* task(int index) const { return index == 0 || index == 1 ? tasks_[index] : nullptr; }
  float lead() const { return lead_; }

private:
  ovn::D2aTask* tasks_[2] = {nullptr, nullptr};
  float lead_ = 0.0f;
};

}  // namespace vask
