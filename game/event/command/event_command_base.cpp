#include "game/event/command/event_command_base.h"

namespace vask {

EventCommandBase::EventCommandBase(std::int32_t value) : value_(value) {}

bool EventCommandBase::prepare() {
  const bool valid = validate();
  state_ = valid ? kStateValidated : kStateInvalid;
  return valid;
}

bool EventCommandBase::checkReady() {
  if (!actorsReady_) actorsReady_ = checkAttachedActors();
  attachedActorsValid_ = actorsReady_;
  return actorsReady_;
}

bool EventCommandBase::begin() {
  if (!canStart()) return false;
  started_ = true;
  timer_.restart(0);
  timer_.restart(1);
  onStart();
  return true;
}

void EventCommandBase::finish() {
  onEnd();
  state_ = kStateEnded;
}

bool EventCommandBase::skip() {
  if (!onSkip()) return false;
  state_ = kStateSkipped;
  return true;
}

void EventCommandBase::abort() {
  onAbort();
  state_ = kStateAborted;
}

void EventCommandBase::pause() {
  onPause();
  timer_.stop(1);
  state_ = kStatePaused;
}

void EventCommandBase::resume() {
  onResume();
  timer_.resume(1);
  state_ = kStateRunning;
}

void EventCommandBase::finalize() {
  if (state_ < kStateEnded || state_ > kStateSkipped) return;
  onFinalize();
  state_ = kStateFinalized;
}

}  // namespace vask
