/*
 * Steps a tool through opening, open, closing and closed: open() and close() only start a change,
 * and a later update() completes it when the view's hook agrees.
 */
#include "game/ui/menu_overlay_controller.h"

#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {

void MenuOverlayController::update(float) {
  if (state_ == kOpening && isOpenDone()) {
    state_ = kOpen;
  } else if (state_ == kClosing && isCloseDone()) {
    // Set before the hook runs, so that a tool reopened from inside onClosed() keeps its kOpening
    // state.
    state_ = kClosed;
    onClosed();
  }
}

void MenuOverlayController::handleInput() {
  if (state_ != kOpen || !cancelEnabled_ || isAnyDialogOpen()) return;
  if (isMenuKeyTriggered(kMenuKeyCancel)) close();
}

void MenuOverlayController::open() {
  if (isShown()) return;
  state_ = kOpening;
  setKeyHelp();
}

void MenuOverlayController::close() {
  if (state_ == kClosed || state_ == kClosing) return;
  state_ = kClosing;
  restoreKeyHelp();
}

}  // namespace vask
