#include "game/ui/d2a_obj_base.h"

namespace vask {

D2aObjBase::D2aObjBase(ovn::D2aTask* task) : task_(task) {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

bool D2aObjBase::isPlaying() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

const char* D2aObjBase::labelName(std::int32_t) const { return ""; }

void D2aObjBase::setState(std::int32_t state, bool reverse, bool force) {
  if (!task_) return;
  if (!force && isPlaying() && state == state_ && (reverse ? 1 : 0) == reverse_) return;
  state_ = state;
  reverse_ = reverse ? 1 : 0;
  finished_ = 0;
  task_->playLabel(labelName(state), false, reverse, reverse ? -1.0f : 1.0f, true);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjBase::update(float) {
  if (!isPlaying() || !task_->isAnimeEnd()) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  finished_ = 1;
  if (reverse_) {
    onFinishedReverse(state_);
  } else {
    onFinished(state_);
  }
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

bool D2aObjBase::isDisplayed() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

void D2aObjBase::stop() {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

const char* D2aObjSimpleInLoopOut2::labelName(std::int32_t state) const {
  switch (state) {
    case kIn:
      return "in";
    case kLoop:
      return "loop";
    case kOut:
      return "out";
    default:
      return "";
  }
}

void D2aObjSimpleInLoopOut2::onFinished(std::int32_t state) {
  if (state == kIn || state == kLoop) setState(kLoop, false, true);
}

void D2aObjSimpleInLoopOut2::stop() {
  D2aObjBase::stop();
  if (task_) task_->playLabel("in", false, false, 1.0f, true);
}

}  // namespace vask
