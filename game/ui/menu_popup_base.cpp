/*
 * Runs a popup's open and close cycle around one state: open() and close() start a change with its
 * sound and dimming, and update() finishes it when the subclass's hook agrees. A finished close
 * hands the help bar back to the page.
 */
#include "game/ui/menu_popup_base.h"

#include "game/ui/common_dialog.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kMenuPopupBaseSoundSelect = 6;
constexpr std::int32_t kMenuPopupBaseSoundCancel = 7;

}  // namespace

void MenuPopupBase::update() {
  if (state_ == kClosing) {
    if (isCloseDone()) {
      state_ = kClosed;
      onClosed();
    }
  } else if (state_ == kOpening) {
    // With the base's hook, which is true at once, the popup still spends the time until the next
    // update() in kOpening, so handleCancel() ignores a cancel press before then.
    if (isOpenDone()) state_ = kOpen;
  }
}

void MenuPopupBase::handleCancel() {
  if (state_ != kOpen || !inputEnabled_ || isAnyDialogOpen()) return;
  if (isMenuKeyTriggered(kMenuKeyCancel) && cancelEnabled_) close();
}

bool MenuPopupBase::open() {
  playOpenSound();
  // Set before onOpen(), which therefore already sees the popup as opening and busy.
  state_ = kOpening;
  setDimming(true);
  onOpen();
  return onOpenResult();
}

void MenuPopupBase::close() {
  playCloseSound();
  state_ = kClosing;
  if (!isAnyDialogOpen()) setDimming(false);
}

void MenuPopupBase::onClosed() {
  if (restoreKeyHelp_) restoreKeyHelp();
  applyHelpDepth();
}

void MenuPopupBase::restoreKeyHelp() { dialog_services::applyHelpBarPending(kRestoreMask, true); }

void MenuPopupBase::applyHelpDepth() {
  const float depth = getMenuPageHelpDepth(pageId_);
  dialog_services::setHelpBarDepths(depth, depth);
}

void MenuPopupBase::playOpenSound() { playUiSound(kMenuPopupBaseSoundSelect); }

void MenuPopupBase::playCloseSound() { playUiSound(kMenuPopupBaseSoundCancel); }

void MenuPopupBase::setDimming(bool on) { dialog_services::startFilter(on, kFilterKind, dimmingDepth_, dimmingLayer_); }

}  // namespace vask
