/*
 * Steps a result dialog's layout through its labels and plays a one-shot ripple effect. Opening or
 * closing a dialog sets its state and starts the matching label; update then watches for the end
 * of that state's label to move on, so state and label have to change together. Dialog and ripple
 * both rest with their layout inactive at frame 0 and share one helper for the active flag.
 */
#include "game/menu/result/result_dialog_base.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr const char* kInLabel = "in";
constexpr const char* kLoopLabel = "loop";
constexpr const char* kOutLabel = "out";

// Touches the active bit alone, so the task's other flags survive.
void resultDialogBaseSetActive(ovn::D2aTask* task, bool active) {
  if (!task) return;
  task->flags_ = static_cast<std::uint8_t>(active ? task->flags_ | ovn::D2aTask::kFlagActive
                                                  : task->flags_ & ~ovn::D2aTask::kFlagActive);
}

}  // namespace

// ---- ResultDialogBase ----

ResultDialogBase::ResultDialogBase(const char* layoutFile)
    : layout_(ovn::memory::createTagged<ovn::D2aTask>("ResultDialogBase", ovn::memory::getHeap(0), layoutFile, 1)) {}

ResultDialogBase::~ResultDialogBase() { ovn::memory::destroyTagged(layout_); }

const char* ResultDialogBase::stateLabel(std::int32_t state) {
  switch (state) {
    case kIn:
      return kInLabel;
    case kLoop:
    case 4:
    case 5:
    case 6:
      return kLoopLabel;
    case kOut:
      return kOutLabel;
    default:
      return nullptr;
  }
}

void ResultDialogBase::playLayoutLabel(const char* label) {
  if (layout_) layout_->playLabel(label, false, false, 1.0f, true);
}

// A state without a label, such as kClosed, never counts as ended, and the null label is not
// passed on.
bool ResultDialogBase::isStateLabelEnded() const {
  const char* label = stateLabel(state_);
  return label && isD2aLabelEndReached(layout_, label);
}

void ResultDialogBase::open() {
  visible_ = true;
  state_ = kIn;
  resultDialogBaseSetActive(layout_, true);
  playLayoutLabel(kInLabel);
}

// visible_ stays true so that "out" is still drawn; update calls onClosed once that label has
// ended.
void ResultDialogBase::close() {
  state_ = kOut;
  playLayoutLabel(kOutLabel);
}

void ResultDialogBase::onClosed() {
  visible_ = false;
  state_ = kClosed;
  resultDialogBaseSetActive(layout_, false);
  if (layout_) layout_->setFrame(0.0f);
}

void ResultDialogBase::update(float dt) {
  if (layout_) layout_->update(dt);
  // At most one transition happens per call: a dialog that goes from 1 to 2 here has its "loop"
  // tested in the next update at the earliest.
  if (state_ == kClosed || !isStateLabelEnded()) return;
  switch (state_) {
    case kIn:
      state_ = kLoop;
      playLayoutLabel(kLoopLabel);
      break;
    case kOut:
      onClosed();
      break;
    // The state stays as it is and "loop" starts over, so states 2 and 4 to 6 last until other
    // code changes them.
    default:
      playLayoutLabel(kLoopLabel);
      break;
  }
}

void ResultDialogBase::draw() {
  if (visible_ && layout_) layout_->draw();
}

bool ResultDialogBase::keepLoadedState() { return layout_ && layout_->keepLoadedState(); }

bool ResultDialogBase::reset() {
  if (!layout_ || !layout_->resetToLoaded()) return false;
  visible_ = false;
  state_ = kClosed;
  return true;
}

bool ResultDialogBase::decide() {
  // A press during "in" or "out" is refused, so deciding twice cannot restart "out".
  if (state_ != kLoop) return false;
  close();
  return true;
}

// ---- ResultRippleEffect ----

ResultRippleEffect::ResultRippleEffect()
    : layout_(ovn::memory::createTagged<ovn::D2aTask>("ResultRippleEffect", ovn::memory::getHeap(0), kLayoutFile, 1)) {
  resultDialogBaseSetActive(layout_, false);
}

ResultRippleEffect::~ResultRippleEffect() { ovn::memory::destroyTagged(layout_); }

bool ResultRippleEffect::isLoaded() { return isD2aTreeLoaded(layout_); }

void ResultRippleEffect::start() {
  active_ = true;
  stepDone_ = false;
  setD2aTreeLayerAndDepth(layout_, ResultDialogBase::kLayer, kDepth);
  if (!layout_) return;
  layout_->playLabel(kInLabel, false, false, 1.0f, true);
  resultDialogBaseSetActive(layout_, true);
}

void ResultRippleEffect::update(float dt) {
  // start sets active_ even without a layout; dropping it here keeps an owner that waits on
  // isActive from waiting forever.
  if (!layout_) {
    active_ = false;
    return;
  }
  layout_->update(dt);
  if (active_ && isD2aLabelEndReached(layout_, kInLabel)) {
    active_ = false;
    resultDialogBaseSetActive(layout_, false);
    layout_->setFrame(0.0f);
  }
}

void ResultRippleEffect::draw() {
  if (active_ && layout_) layout_->draw();
}

void ResultRippleEffect::placeAt(float x, float y) {
  if (!layout_) return;
  layout_->data().root.varPos.channels[0].setValue(0, x);
  layout_->data().root.varPos.channels[1].setValue(0, y);
}

bool ResultRippleEffect::keepLoadedState() { return layout_ && layout_->keepLoadedState(); }

bool ResultRippleEffect::resetToLoaded() {
  if (!layout_ || !layout_->resetToLoaded()) return false;
  active_ = false;
  stepDone_ = false;
  return true;
}

// Needs no recorded state, unlike resetToLoaded, and does not itself write the position set by
// placeAt.
void ResultRippleEffect::reset() {
  active_ = false;
  stepDone_ = false;
  resultDialogBaseSetActive(layout_, false);
  if (layout_) layout_->setFrame(0.0f);
}

}  // namespace vask
