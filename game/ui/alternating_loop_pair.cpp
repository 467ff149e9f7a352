/*
 * Passes a glow back and forth between two layouts by polling their active flags and frames. Whose
 * turn it is lives in those flags; the pair itself only remembers whether it is playing.
 */
#include "game/ui/alternating_loop_pair.h"

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr const char* kLabelA = "loop_A";
constexpr const char* kLabelB = "loop_B";

bool isActive(const ovn::D2aTask* task) { return task && (task->flags_ & ovn::D2aTask::kFlagActive) != 0; }

void rest(ovn::D2aTask* task) {
  if (!task) return;
  task->flags_ = static_cast<std::uint8_t>(task->flags_ & ~ovn::D2aTask::kFlagActive);
  task->setFrame(0.0f);
}

void start(ovn::D2aTask* task, const char* label) {
  if (!task) return;
  task->flags_ = static_cast<std::uint8_t>(task->flags_ | ovn::D2aTask::kFlagActive);
  task->playLabel(label, false, false, 1.0f, true);
}

}  // namespace

AlternatingLoopPair::AlternatingLoopPair(ovn::D2aTask* a, ovn::D2aTask* b) : a_(a), b_(b) {}

void AlternatingLoopPair::play() {
  playing_ = true;
  rest(b_);
  start(a_, kLabelA);
}

void AlternatingLoopPair::stop() {
  playing_ = false;
  rest(a_);
  rest(b_);
}

void AlternatingLoopPair::update(float) {
  if (!playing_) return;
  // Each layout is looked at once per frame: a hand-over made in the first
  // watch is not watched again until the next frame.
  const bool aActive = isActive(a_);
  const bool bActive = isActive(b_);
  if (aActive) watch(a_, kLabelA, b_, kLabelB);
  if (bActive) watch(b_, kLabelB, a_, kLabelA);
}

void AlternatingLoopPair::watch(ovn::D2aTask* self, const char* label, ovn::D2aTask* other, const char* otherLabel) {
  const float end = self->getLabelEnd(label);
  // With a label end at frame 100 the other layout starts once this one reaches frame 75. The
  // active test keeps the following frames from restarting it.
  if (other && !isActive(other) && self->frame() >= end - kOverlapFrames) start(other, otherLabel);
  // Tested after the hand-over, so a frame step that jumps straight past the end still starts the
  // other layout before this one rests.
  if (isD2aLabelEndReached(self, label)) rest(self);
}

}  // namespace vask
