/*
 * Runs the controller options page by handing display and editing to a separate screen object and
 * keeping only the accepted values itself. Values go to that screen when the page loads, and are
 * read back when it closes without a cancel, or earlier to see whether anything changed. Opening
 * and closing wait for the screen's own show and hide to finish. The screen may be missing, so
 * uses of it are guarded and the page then falls back on the base behaviour.
 */
#include "game/flow/option_controller.h"

#include <cstring>
#include <new>

#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "game/menu/option/d2a_other_option_controller.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_setting_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/key_help_glyphs.h"
#include "game/ui/menu_input.h"

namespace vask {

namespace ov = option_values;

OptionController::OptionController(ovn::TaskBase* parent, std::int32_t mode)
    : OptionPageBase(parent, "OptionController", kPageId, kPageId, mode) {
  pageId_ = kPageId;
  // Gives the page entries from the default values until loadValues() supplies the record's.
  ov::loadControllerEntries(entries(), values_);
}

OptionController::~OptionController() { delete screen_; }

// Called repeatedly, it does one stage per call and returns false until the last. Stages 1 and 2
// repeat until the screen and the picture are ready. The screen gets the picture only in stage 3,
// when both are.
bool OptionController::extraLoadStep(std::int32_t step) {
  // The screen and the key-help picture load within the first step.
  if (step != 1) return true;
  switch (loadStep_) {
    case 0:
      // A failed allocation gives null, and stage 1 then passes straight on.
      screen_ = new (std::nothrow) D2aOtherOptionController(D2aOptionMenuList::getInstance());
      keyHelpTexture_.load(getKeyHelpTextureName());
      loadStep_ = 1;
      return false;
    case 1:
      if (!screen_ || screen_->stepLoad()) loadStep_ = 2;
      return false;
    case 2:
      if (!keyHelpTexture_.updateWhenLoaded()) loadStep_ = 3;
      return false;
    case 3:
      if (screen_) screen_->onPageTextureReady(&keyHelpTexture_);
      loadStep_ = kLoadDone;
      return true;
    default:
      return true;
  }
}

void OptionController::loadValues(const OptionSettingData& record) {
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  // The window's current setting wins over the record, which counts only when there are no window
  // settings.
  const bool background = settings ? settings->getEnableBackgroundInput() : record.backgroundInput != 0;
  values_ = ov::loadControllerValues(record, background);
  if (screen_) screen_->loadOptions(ov::screenRecordOf(values_));
  ov::loadControllerEntries(entries(), values_);
}

void OptionController::storeValues(OptionSettingData& record) {
  if (isLeftByKeep() || leftByCancel_) {
    ov::storeControllerValues(values_, record);
    ov::applyBackgroundInput(values_.backgroundInput != 0);
  }
  // Runs for a discarded edit too, with the record as it stands.
  ov::applyControllerValues(record);
}

ov::ControllerValues OptionController::screenValues() const {
  if (!screen_) return values_;
  // A fresh record with the page's key table, filled by the screen.
  ov::ControllerValues fresh;
  // The key table is carried over before the screen fills the record; fields the screen does not
  // write keep their defaults, not the page's current values.
  std::memcpy(fresh.keyTable, values_.keyTable, sizeof fresh.keyTable);
  ControllerOptionRecord record = ov::screenRecordOf(fresh);
  screen_->storeOptions(record);
  return ov::valuesOfScreen(record);
}

bool OptionController::isChanged() const { return screen_ && ov::controllerChanged(values_, screenValues()); }

void OptionController::openHook() {
  shown_ = false;
  screenOpen_ = screen_ != nullptr;
  if (screen_) screen_->onShow();
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    ovn::SimpleStringWide message;
    getText("SYS_MENU_9-3_INFO_1", message);
    help->setMessageText(message);
    help->setKeyHelpByName("SYS_MENU_9-3_INFO");
  }
}

bool OptionController::canActivate() {
  // Once the screen reports that it is shown, the answer is kept and finishShow() is not asked
  // again until the next opening.
  if (!shown_) shown_ = !screen_ || screen_->finishShow();
  return shown_;
}

void OptionController::startCloseHook() {
  // After a cancel values_ keeps what it had on opening, so storeValues() writes those values and
  // not the edited ones.
  if (!leftByCancel_ && screen_) {
    values_ = screenValues();
    ov::loadControllerEntries(entries(), values_);
  }
  if (screen_) screen_->onHide();
}

void OptionController::stepWaitClose(float dt) {
  // The base's closing starts only after the hide has finished. Until then screenOpen_ stays true,
  // so the screen goes on being updated and drawn.
  if (screen_ && screenOpen_ && !screen_->finishHide()) return;
  screenOpen_ = false;
  OptionPageBase::stepWaitClose(dt);
}

void OptionController::frameHook(float dt) {
  if (screen_ && screenOpen_) screen_->update(dt);
}

void OptionController::drawHook(float) {
  if (screen_ && screenOpen_) screen_->draw();
}

void OptionController::pageInput() {
  if (!screen_) {
    OptionPageBase::pageInput();
    return;
  }
  // An open dialog takes the input, so the same key press does not also act on the page.
  if (isAnyDialogOpen() || screen_->isResetDialogOpen()) return;
  const bool top = screen_->mode() == OptionSubViewBase::kModePage;
  if (top && isMenuKeyTriggered(kKeepKey)) {
    playUiSound(4);
    setLeaving(true);
    leave();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    screen_->onDecide();
  } else if (isMenuKeyTriggered(kMenuKeyCancel)) {
    playUiSound(7);
    // Cancel leaves the page only from its top view; in a sub view it goes to the screen instead.
    if (top) {
      setLeaving(false);
      leave();
      return;
    }
    screen_->onCancel();
  }
  screen_->dispatchInput();
}

void OptionController::leave() {
  // Only a cancel that would lose changes asks for confirmation. The next page is not set yet, so
  // the page can still stay open.
  if (leftByCancel_ && isChanged()) {
    setState(kStateConfirm);
    return;
  }
  nextPageId_ = backPage();
  setState(kStateClosing);
}

}  // namespace vask
