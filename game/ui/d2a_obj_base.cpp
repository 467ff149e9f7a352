/*
 * Plays numbered animation states on a D2a task by moving its frame to a label, giving its speed a
 * sign and setting its playing flag. For D2aObjBase the owner starts a state, steps the task, then
 * calls update, which compares the frame with the label's bounds and runs a finish rule that may
 * start the next state. D2aObjPlainBase has no such rules: its kinds test isStateOver in update
 * and choose the next state themselves. Frame, speed and flags live in the task, so objects or
 * copies bound to one task act on the same playback, while the state number belongs to the object.
 */
#include "game/ui/d2a_obj_base.h"

#include <cstring>

#include "engine/render/draw/draw_helper.h"
#include "game/ui/d2a_tree.h"

namespace vask {

namespace {

// Animation clocks meet their ends within this tolerance.
constexpr float kObjBaseFrameTolerance = 1.1920929e-7f;

void clearPlaying(ovn::D2aTask* task) { task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying); }

}  // namespace

D2aObjBase::D2aObjBase(ovn::D2aTask* task) : task_(task) {
  if (!task_) return;
  clearPlaying(task_);
  task_->setFrame(0.0f);
}

bool D2aObjBase::isPlaying() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

const char* D2aObjBase::labelName(std::int32_t) const { return ""; }

void D2aObjBase::formatLabelName(std::int32_t, char*, std::uint32_t) const {}

// Dereferences the task unchecked, so callers test it first. Not const because the lookup takes
// labelHint_ along.
const ovn::D2aSection* D2aObjBase::findLabelSection(const char* label) {
  return task_->getSections().find(label, labelHint_);
}

// A missing label has both bounds at 0, so a state on it starts at frame 0 and the next forwards
// update from there already finds it over.
float D2aObjBase::cachedLabelStart(const char* label) {
  const ovn::D2aSection* found = findLabelSection(label);
  return found ? static_cast<float>(found->start) : 0.0f;
}

float D2aObjBase::cachedLabelEnd(const char* label) {
  const ovn::D2aSection* found = findLabelSection(label);
  return found ? static_cast<float>(found->end) : 0.0f;
}

// The label bound is chosen by direction and the speed is negated only when its sign disagrees:
// 1.5 becomes -1.5 for reverse and stays 1.5 forwards. A speed of 0 stays 0, so the frame jumps
// but gains no motion from here.
void D2aObjBase::startLabel(const char* label, bool reverse) {
  task_->setFrame(reverse ? cachedLabelEnd(label) : cachedLabelStart(label));
  const float speed = task_->speed_;
  if (reverse ? speed > 0.0f : speed < 0.0f) task_->speed_ = -speed;
}

void D2aObjBase::setState(std::int32_t state, bool reverse, bool force) {
  if (!task_) return;
  // Without force, asking again for the running state must not rewind it, so owners can repeat the
  // call every frame. A rule that replays its own state has to pass force, since the task is still
  // playing that state in that direction and the call would stop here.
  if (!force && isPlaying() && state == state_ && (reverse ? task_->speed_ < 0.0f : task_->speed_ >= 0.0f)) return;
  state_ = state;
  finished_ = false;
  ended_ = false;
  startLabel(labelName(state), reverse);
  // Repetition comes from the finish rules, which start the state again, and not from the task's
  // loop flag.
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjBase::setStateFormatted(std::int32_t state, bool reverse) {
  if (!task_) return;
  char label[kFormattedLabelSize];
  // A formatLabelName that writes nothing leaves an empty label, and the last byte is set
  // afterwards so that a full buffer still ends in a terminator.
  std::memset(label, 0, sizeof(label));
  formatLabelName(state, label, kFormattedLabelSize);
  label[kFormattedLabelSize - 1] = '\0';
  state_ = state;
  finished_ = false;
  startLabel(label, reverse);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjBase::update(float) {
  if (!isPlaying()) return;
  const char* label = labelName(state_);
  if (task_->speed_ > 0.0f) {
    if (task_->frame() + kObjBaseFrameTolerance < cachedLabelEnd(label)) return;
    onFinished(state_);
  } else {
    if (task_->frame() > cachedLabelStart(label) + kObjBaseFrameTolerance) return;
    onFinishedReverse(state_);
  }
  // Set after the rule because a rule that calls setState clears it. When "in" hands over to
  // "loop", finished_ is therefore true while "loop" is already playing, until the next setState.
  finished_ = true;
}

void D2aObjBase::updateFormatted(float) {
  if (!isPlaying()) return;
  char label[kFormattedLabelSize];
  std::memset(label, 0, sizeof(label));
  formatLabelName(state_, label, kFormattedLabelSize);
  label[kFormattedLabelSize - 1] = '\0';
  if (task_->speed_ > 0.0f) {
    // With a label ending at 30, a frame of exactly 30 is not over here, though it is in update;
    // 30.5 is over in both.
    if (!(task_->frame() > cachedLabelEnd(label) + kObjBaseFrameTolerance)) return;
    onFinished(state_);
  } else {
    if (!(task_->frame() + kObjBaseFrameTolerance < cachedLabelStart(label))) return;
    onFinishedReverse(state_);
  }
  finished_ = true;
}

void D2aObjBase::onFinished(std::int32_t) {}

void D2aObjBase::onFinishedReverse(std::int32_t) {}

void D2aObjBase::setDisplay(bool display) {
  if (!task_) return;
  if (display) {
    task_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

void D2aObjBase::setObjectVisible(const char* name, bool visible) {
  if (task_) task_->setObjectVisible(name, visible);
}

bool D2aObjBase::isDisplayed() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

// state_, finished_ and ended_ keep their values; isState turns false because the task no longer
// plays, and an unforced setState of the same state starts it afresh.
void D2aObjBase::stop() {
  if (!task_) return;
  clearPlaying(task_);
  task_->setFrame(0.0f);
}

void D2aObjBase::pause() {
  if (task_) clearPlaying(task_);
}

void D2aObjBase::setSpeed(float speed) {
  if (task_) task_->speed_ = speed;
}

float D2aObjBase::getSpeed() const { return task_ ? task_->speed_ : 0.0f; }

float D2aObjBase::getFrame() const { return task_ ? task_->frame() : 0.0f; }

void D2aObjBase::setFrame(float frame) {
  if (task_) task_->setFrame(frame);
}

float D2aObjBase::getStateLength(std::int32_t state) const {
  if (!task_) return 0.0f;
  const char* label = labelName(state);
  // Asks the task directly because the hinted lookups are not const. The result is in frames,
  // whatever the speed.
  return task_->getLabelEnd(label) - task_->getLabelStart(label);
}

void D2aObjBase::setTexture(const char* objectName, const ovn::Texture& texture) {
  if (task_) task_->setTextureObject(objectName, texture);
}

void D2aObjBase::setTextureUv(std::uint32_t objectNameId, float u0, float v0, float u1, float v1) {
  if (!task_) return;
  const float uv[4] = {u0, v0, u1, v1};
  task_->setTextureUvByHash(objectNameId, uv, 0);
}

void D2aObjBase::setRootPosition(float x, float y) {
  if (!task_) return;
  task_->setObjectPos("_root_", x, 0, 0);
  task_->setObjectPos("_root_", y, 1, 0);
}

void D2aObjBase::setRootScale(float x, float y) {
  if (!task_) return;
  task_->setObjectPos("_root_", x, 2, 0);
  task_->setObjectPos("_root_", y, 3, 0);
}

void D2aObjBase::setClipRect(const ovn::ClipRect& clip) {
  if (task_) task_->setClipRect(clip);
}

void D2aObjBase::setLayerAndDepth(std::int32_t layerIndex, float depth) {
  if (task_) setD2aTreeLayerAndDepth(task_, layerIndex, depth);
}

void D2aObjBase::close(std::int32_t state) {
  holdEnd(state);
  ended_ = true;
}

// Needs a task. Finish rules meet this, as update runs them only while a task plays; clearing the
// flag then keeps later updates from running the rule again.
void D2aObjBase::holdEnd(std::int32_t state) {
  task_->setFrame(cachedLabelEnd(labelName(state)));
  clearPlaying(task_);
}

// ---- State classes with rules beyond their tables ----

void D2aObjSimpleInLoop::onFinishedReverse(std::int32_t state) {
  if (state == kIn) {
    stop();
    // Must follow stop, which puts the frame at 0, because "in" may start elsewhere. With "in" at
    // 10 to 20 and "loop" at 20 to 60, a reversed loop reaching 20 plays "in" from 20 down to 10
    // and rests there.
    setFrame(task_->getLabelStart("in"));
  } else if (state == kLoop) {
    setState(kIn, true, true);
  }
}

void D2aObjSimpleInLoopOut2::stop() {
  if (!task_) return;
  task_->setFrame(task_->getLabelStart("in"));
  clearPlaying(task_);
}

void D2aObjLoopVariant::onFinished(std::int32_t state) {
  // Counts forwards passes only, before the table's rule restarts the loop; setState does not
  // reset the count.
  if (state == 0) ++loopCount_;
  D2aObjStateTable::onFinished(state);
}

void D2aObjFullButton::onFinished(std::int32_t state) {
  if (state == 4 && returnToActive_) {
    // Returning early skips the table's hold rule for state 4, which would pause the task just
    // restarted in "loop_active".
    setState(2, false, true);
    return;
  }
  D2aObjStateTable::onFinished(state);
}

// ---- D2aObjPlainBase ----

D2aObjPlainBase::D2aObjPlainBase(ovn::D2aTask* task) : task_(task) {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

bool D2aObjPlainBase::isPlaying() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

void D2aObjPlainBase::play(std::int32_t state, bool fromEnd) {
  state_ = state;
  if (!task_) return;
  const bool loop = (task_->flags_ & ovn::D2aTask::kFlagLoop) != 0;
  const float speed = task_->speed_;
  // The task's own loop flag and speed are handed back to it, so starting a state changes neither.
  task_->playLabel(labelName(state), loop, fromEnd, speed, true);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjPlainBase::playState(std::int32_t state) { play(state, false); }

void D2aObjPlainBase::playFromStart(std::int32_t state, bool reverse) {
  // The sign is turned before play, which reads the speed from the task and passes it on.
  if (task_ && (reverse ? task_->speed_ > 0.0f : task_->speed_ < 0.0f)) task_->speed_ = -task_->speed_;
  play(state, false);
}

void D2aObjPlainBase::playFromEnd(std::int32_t state, bool reverse) {
  if (task_ && (reverse ? task_->speed_ > 0.0f : task_->speed_ < 0.0f)) task_->speed_ = -task_->speed_;
  play(state, true);
}

void D2aObjPlainBase::setObjectVisible(const char* name, bool visible) {
  if (task_) task_->setObjectVisible(name, visible);
}

void D2aObjPlainBase::setDisplay(bool display) {
  if (!task_) return;
  if (display) {
    task_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

void D2aObjPlainBase::setTexture(const char* objectName, const ovn::Texture& texture) {
  if (task_) task_->setTextureObject(objectName, texture);
}

void D2aObjPlainBase::stop() {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

void D2aObjPlainBase::pause() {
  if (task_) task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void D2aObjPlainBase::setSpeed(float speed) {
  if (task_) task_->speed_ = speed;
}

float D2aObjPlainBase::getSpeed() const { return task_ ? task_->speed_ : 0.0f; }
float D2aObjPlainBase::getFrame() const { return task_ ? task_->frame() : 0.0f; }

// False once the task is paused or held, so an "out" or "input" held at its end is handled a
// single time.
bool D2aObjPlainBase::isStateOver() const { return isPlaying() && isD2aLabelEndReached(task_, labelName(state_)); }

void D2aObjPlainBase::holdAtEnd(const char* label) {
  task_->setFrame(task_->getLabelEnd(label));
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void D2aObjPlainLoop::update(float) {
  // Whatever state was playing, its end leads to state 0, and playState puts the frame back at the
  // start of "loop".
  if (isStateOver()) playState(0);
}

void D2aObjPlainInLoop::update(float) {
  if (isStateOver() && (state_ == kIn || state_ == kLoop)) playState(kLoop);
}

const char* D2aObjPlainInLoopOut::labelName(std::int32_t state) const {
  switch (state) {
    case kIn: return "in";
    case kLoop: return "loop";
    case kOut: return "out";
    default: return "";
  }
}

void D2aObjPlainInLoopOut::update(float) {
  if (!isStateOver()) return;
  if (state_ == kIn || state_ == kLoop) {
    playState(kLoop);
  } else if (state_ == kOut) {
    holdAtEnd("out");
  }
}

const char* D2aObjPlainInLoopInput::labelName(std::int32_t state) const {
  switch (state) {
    case kIn: return "in";
    case kLoop: return "loop";
    case kInput: return "input";
    default: return "";
  }
}

void D2aObjPlainInLoopInput::update(float) {
  if (!isStateOver()) return;
  if (state_ == kIn || state_ == kLoop) {
    playState(kLoop);
  } else if (state_ == kInput) {
    holdAtEnd("input");
  }
}

}  // namespace vask
