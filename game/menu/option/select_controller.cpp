/*
 * Turns the menu keys of one orientation into cursor moves, and the decide and cancel keys into
 * flags that last until the next update. Each update clears the previous results, tries a move,
 * and looks at decide and cancel when there was none. A move goes through moveBy to searchFrom,
 * which walks the selectable flags; the enabled flags matter later, when the item under the cursor
 * is decided. Owners therefore set the item count first, since it sizes both arrays and turns
 * every flag on.
 */
#include "game/menu/option/select_controller.h"

#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSelectControllerSoundCursor = 3;
constexpr std::int32_t kSelectControllerSoundSelect = 6;
constexpr std::int32_t kSelectControllerSoundWarn = 8;

bool flagAt(const ovn::SimpleVector<std::uint8_t>& flags, std::int32_t index) {
  // The negative test must precede the cast: -1 as unsigned would be a huge index. The count test
  // then covers an empty array, for which every index reads false.
  return index >= 0 && static_cast<std::uint32_t>(index) < flags.count() && flags[static_cast<std::uint32_t>(index)] != 0;
}

void setFlagAt(ovn::SimpleVector<std::uint8_t>& flags, std::int32_t index, bool on) {
  if (index >= 0 && static_cast<std::uint32_t>(index) < flags.count()) flags[static_cast<std::uint32_t>(index)] = on ? 1 : 0;
}

// Carries the common prefix over (resize), then every entry 1.
void resizeAllOn(ovn::SimpleVector<std::uint8_t>& flags, std::uint32_t count) {
  flags.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) flags[i] = 1;
}

bool directionIn(std::int32_t direction, std::int32_t state) {
  switch (direction) {
    case SelectController::kExitLeft:
      return isMenuLeft(state);
    case SelectController::kExitRight:
      return isMenuRight(state);
    case SelectController::kExitUp:
      return isMenuUp(state);
    case SelectController::kExitDown:
      return isMenuDown(state);
    default:
      return false;
  }
}

// The press is tested before the repeat.
bool pressedOrRepeated(std::int32_t direction) {
  return directionIn(direction, kMenuPressed) || directionIn(direction, kMenuRepeat);
}

}  // namespace

void SelectController::setItemCount(std::int32_t count) {
  itemCount_ = count < 0 ? 0 : count;
  resizeAllOn(enabled_, static_cast<std::uint32_t>(itemCount_));
  resizeAllOn(selectable_, static_cast<std::uint32_t>(itemCount_));
}

void SelectController::setItemEnabled(std::int32_t index, bool enabled) { setFlagAt(enabled_, index, enabled); }

void SelectController::setItemSelectable(std::int32_t index, bool selectable) {
  setFlagAt(selectable_, index, selectable);
}

bool SelectController::isItemEnabled(std::int32_t index) const { return flagAt(enabled_, index); }

bool SelectController::isItemSelectable(std::int32_t index) const { return flagAt(selectable_, index); }

void SelectController::setCursorByValue(std::int32_t value) {
  if (value < 0 || value >= itemCount_) return;
  // The previous cursor is recorded even when value equals the current one; a rejected value
  // changes neither.
  prevCursor_ = cursor_;
  cursor_ = value;
}

bool SelectController::isDirectionInState(Exit direction, std::int32_t state) { return directionIn(direction, state); }

bool SelectController::isUpInput() { return pressedOrRepeated(kExitUp); }
bool SelectController::isDownInput() { return pressedOrRepeated(kExitDown); }
bool SelectController::isLeftInput() { return pressedOrRepeated(kExitLeft); }
bool SelectController::isRightInput() { return pressedOrRepeated(kExitRight); }

namespace {

bool orientationKeyIn(std::int32_t orientation, std::int32_t state) {
  if (orientation == SelectController::kVertical) return isMenuUp(state) || isMenuDown(state);
  if (orientation == SelectController::kHorizontal) return isMenuLeft(state) || isMenuRight(state);
  return false;
}

}  // namespace

bool SelectController::isDirectionTriggered() const { return orientationKeyIn(orientation_, kMenuPressed); }
bool SelectController::isDirectionRepeated() const { return orientationKeyIn(orientation_, kMenuRepeat); }
bool SelectController::isDirectionHeld() const { return orientationKeyIn(orientation_, kMenuHeld); }
bool SelectController::isDirectionReleased() const { return orientationKeyIn(orientation_, kMenuReleased); }

bool SelectController::isDecideTriggered() const { return isMenuKeyTriggered(kMenuKeyDecide); }

bool SelectController::isCancelTriggered() const { return isMenuKeyTriggered(kMenuKeyCancel); }

void SelectController::playSelectSound() { playUiSound(kSelectControllerSoundSelect); }

void SelectController::playWarnSound() { playUiSound(kSelectControllerSoundWarn); }

void SelectController::playDecideSound() {
  if (!isItemEnabled(cursor_)) {
    playWarnSound();
  } else if (decideSound_) {
    playSelectSound();
  }
}

void SelectController::checkDecideCancel() {
  // A decide press on a disabled item still takes this branch, so a cancel pressed in the same
  // frame is not looked at.
  if (isDecideTriggered()) {
    playDecideSound();
    if (isItemEnabled(cursor_)) decided_ = 1;
  } else if (isCancelTriggered()) {
    playCancelSound();
    cancelled_ = 1;
  }
}

void SelectController::clearFrameFlags() {
  moveRunEnded_ = 0;
  exitDirection_ = kExitNone;
  decided_ = 0;
  cancelled_ = 0;
  moved_ = 0;
}

std::int32_t SelectController::searchFrom(std::int32_t step) {
  // No items, or a cursor the list no longer holds: one fruitless pass.
  if (itemCount_ <= 0 || cursor_ < 0 || cursor_ >= itemCount_) return cursor_;
  const bool stopAtEnds = (orientation_ == kVertical && stopAtVerticalEnds_) ||
                          (orientation_ == kHorizontal && stopAtHorizontalEnds_);
  std::int32_t candidate = cursor_;
  // At most one lap: the candidate is back at the cursor after count steps.
  for (std::int32_t tries = 0; tries < itemCount_; ++tries) {
    candidate += step;
    // Past an end the walk either stops or continues from the other end: with 4 items, a step of
    // +1 from 3 gives 4, which becomes 0, and a step of -1 from 0 gives -1, which becomes 3.
    if (candidate >= itemCount_ || candidate < 0) {
      if (stopAtEnds) {
        if (orientation_ == kVertical) {
          exitDirection_ = step > 0 ? kExitDown : kExitUp;
        } else {
          exitDirection_ = step > 0 ? kExitRight : kExitLeft;
        }
        // The cursor stays put even if items were skipped on the way: with 4 items, the cursor at
        // 2 and item 3 not selectable, a step of +1 passes 3, reaches 4 and reports the exit from
        // 2.
        return cursor_;
      }
      candidate = step > 0 ? 0 : itemCount_ - 1;
    }
    // Coming back to the cursor ends the lap without asking whether its own item is selectable, so
    // a list with nothing else to select keeps its cursor.
    if (candidate == cursor_ || isItemSelectable(candidate)) return candidate;
  }
  return cursor_;
}

void SelectController::moveBy(std::int32_t step) {
  playUiSound(kSelectControllerSoundCursor);
  const std::int32_t candidate = searchFrom(step);
  // After a fruitless search both cursors are equal, which tells an owner that the move changed
  // nothing.
  prevCursor_ = cursor_;
  cursor_ = candidate;
}

void SelectController::moveNext() { moveBy(1); }

void SelectController::movePrev() { moveBy(-1); }

void SelectController::update() {
  clearFrameFlags();
  if (orientation_ == kVertical || orientation_ == kHorizontal) {
    const std::int32_t back = orientation_ == kVertical ? kExitUp : kExitLeft;
    const std::int32_t forth = orientation_ == kVertical ? kExitDown : kExitRight;
    bool moved = true;
    // With both directions down, back (up or left) wins.
    if (pressedOrRepeated(back)) {
      movePrev();
    } else if (pressedOrRepeated(forth)) {
      moveNext();
    } else {
      moved = false;
    }
    if (moved) {
      // The count stops at kRapidRun, so the equality test on release recognises a run of any
      // length from five moves on.
      if (moveRun_ != kRapidRun) ++moveRun_;
      // Set for the attempt, not for a changed cursor; compare getCursor with getPrevCursor to
      // tell them apart.
      moved_ = 1;
    } else if (directionIn(back, kMenuReleased) || directionIn(forth, kMenuReleased)) {
      // Tested before the count is reset. After three moves a release just clears the count; after
      // five or more it also reports the end of the run.
      if (moveRun_ == kRapidRun) moveRunEnded_ = 1;
      moveRun_ = 0;
    }
  }
  if (!moved_) checkDecideCancel();
}

}  // namespace vask
