/*
 * Hands play back and forth between two tasks: start sets the first going and halts the second,
 * then each step compares a playing task's frame with its label end, wakes the idle one early and
 * halts the finished one.
 */
#include "game/ui/d2a_loop_relay.h"

namespace vask {
namespace {

constexpr const char* kLabels[2] = {"loop_A", "loop_B"};

bool playing(const ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

void halt(ovn::D2aTask* task) {
  if (!task) return;
  task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task->setFrame(0.0f);
}

void loopRelayPlay(ovn::D2aTask* task, const char* label) {
  if (!task) return;
  task->setFrame(task->getLabelStart(label));
  task->speed_ = 1.0f;
  task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

}  // namespace

D2aLoopRelay::D2aLoopRelay(ovn::D2aTask* first, ovn::D2aTask* second, float lead)
    : tasks_{first, second}, lead_(lead) {}

void D2aLoopRelay::start() {
  loopRelayPlay(tasks_[0], kLabels[0]);
  halt(tasks_[1]);
}

void D2aLoopRelay::step() {
  for (int i = 0; i < 2; ++i) {
    ovn::D2aTask* own = tasks_[i];
    if (!own || !playing(own)) continue;
    ovn::D2aTask* other = tasks_[1 - i];
    const float end = own->getLabelEnd(kLabels[i]);
    // With an end of 60 and a lead of 10, the other starts at frame 50 and both play until 60. The
    // playing check keeps the steps in between from rewinding it.
    if (other && !playing(other) && own->frame() >= end - lead_) loopRelayPlay(other, kLabels[1 - i]);
    if (own->frame() >= end) halt(own);
  }
}

void D2aLoopRelay::stop() {
  halt(tasks_[0]);
  halt(tasks_[1]);
}

}  // namespace vask
