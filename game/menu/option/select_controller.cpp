#include "game/menu/option/select_controller.h"

#include "game/ui/menu_input.h"

namespace vask {

void SelectController::setItemCount(std::int32_t count) {
  itemCount_ = count < 0 ? 0 : count;
  enabled_.resize(static_cast<std::uint32_t>(itemCount_));
  for (std::uint32_t i = 0; i < enabled_.count(); ++i) enabled_[i] = 1;
  if (cursor_ >= itemCount_ || cursor_ < 0) cursor_ = 0;
}

void SelectController::setEnabled(std::int32_t index, bool enabled) {
  if (index >= 0 && index < itemCount_) enabled_[static_cast<std::uint32_t>(index)] = enabled ? 1 : 0;
}

bool SelectController::isEnabled(std::int32_t index) const {
  return index >= 0 && index < itemCount_ && enabled_[static_cast<std::uint32_t>(index)] != 0;
}

void SelectController::setCursorByValue(std::int32_t value) {
  if (value < 0 || value >= itemCount_) return;
  previousCursor_ = cursor_;
  cursor_ = value;
}

void SelectController::clearFrameFlags() {
  exitDirection_ = kExitNone;
  decided_ = false;
  cancelled_ = false;
  moved_ = false;
}

void SelectController::next() {
  if (itemCount_ <= 0) return;
  if (cursor_ + 1 >= itemCount_) {
    if (exitVertical_) {
      exitDirection_ = kExitDown;
      return;
    }
    previousCursor_ = cursor_;
    cursor_ = 0;
  } else {
    previousCursor_ = cursor_;
    ++cursor_;
  }
  moved_ = true;
  playUiSound(3);
}

void SelectController::previous() {
  if (itemCount_ <= 0) return;
  if (cursor_ <= 0) {
    if (exitVertical_) {
      exitDirection_ = kExitUp;
      return;
    }
    previousCursor_ = cursor_;
    cursor_ = itemCount_ - 1;
  } else {
    previousCursor_ = cursor_;
    --cursor_;
  }
  moved_ = true;
  playUiSound(3);
}

void SelectController::decide() {
  if (isEnabled(cursor_)) decided_ = true;
}

bool SelectController::isUpInput() { return isMenuUp(kMenuRepeat); }

bool SelectController::isDownInput() { return isMenuDown(kMenuRepeat); }

bool SelectController::isDecideTriggered() const { return isMenuKeyTriggered(kMenuKeyDecide); }

bool SelectController::isCancelTriggered() const { return isMenuKeyTriggered(kMenuKeyCancel); }

void SelectController::handleDecideAndCancel() {
  if (isDecideTriggered()) {
    decide();
  } else if (isCancelTriggered()) {
    cancelled_ = true;
  }
}

void SelectController::update() {
  clearFrameFlags();
  if (isDownInput()) {
    next();
  } else if (isUpInput()) {
    previous();
  }
  if (!moved_ && exitDirection_ == kExitNone) handleDecideAndCancel();
}

}  // namespace vask
