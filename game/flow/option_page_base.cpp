#include "game/flow/option_page_base.h"

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/option_top.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

bool sameText(const ovn::SimpleStringWide& a, const ovn::SimpleStringWide& b) {
  const char16_t* text = b.c_str();
  return a.equals(text ? text : u"");
}

}  // namespace

OptionPageBase::OptionPageBase(ovn::TaskBase* parent, const char* name, std::int32_t optionPageId,
                               std::int32_t itemListId, std::int32_t mode)
    // Only the top page has the common menu of buttons.
    : MenuPageBase(parent, name, optionPageId == kOptionTopPage ? 0 : -1),
      mode_(mode), optionPageId_(optionPageId), itemListId_(itemListId) {
  if (const OptionListItemData* table = OptionListItemData::getInstance()) table->buildPageList(entries_, itemListId);
}

OptionTop* OptionPageBase::top() const { return dynamic_cast<OptionTop*>(parent()); }

bool OptionPageBase::valuesChanged() const {
  if (entries_.count() != openingEntries_.count()) return true;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    const OptionListEntry& now = entries_[i];
    const OptionListEntry& then = openingEntries_[i];
    if (now.value != then.value || !(now.number == then.number) || !sameText(now.text, then.text)) return true;
  }
  return false;
}

bool OptionPageBase::isLoaded() {
  // One step a call: a step that is not done holds the load there.
  if (loadStep_ < kLoadSteps) {
    if (extraLoadStep(loadStep_ + 1) && ++loadStep_ == kLoadSteps) onLoaded();
    return false;
  }
  return MenuPageBase::isLoaded();
}

void OptionPageBase::open() {
  MenuPageBase::open();
  openingEntries_ = entries_;
  inputEnabled_ = true;
  leftByKeep_ = false;
  leftByCancel_ = false;
  confirmAccepted_ = false;
  closeStarted_ = false;
  openHook();
}

void OptionPageBase::startClose() {
  closeStarted_ = true;
  inputEnabled_ = false;
  MenuPageBase::startClose();
  if (leftByCancel_) restoreValues();
  startCloseHook();
}

void OptionPageBase::close() {
  // Closed without its closing (forced): what the page applied goes back.
  if (!closeStarted_) {
    leftByCancel_ = true;
    restoreValues();
  }
  closeStarted_ = false;
  // The top page stores this page's values into its record and hands the
  // record to the menu that opened the options, before the save below.
  if (OptionTop* owner = top()) {
    owner->switchSubPage(nextPageId_);
    owner->writeBack();
  }
  const bool saves = mode_ >= 0 && mode_ <= 2 && getPageId() != kNamePage && nextPageId_ != kNamePage &&
                     !leftByCancel_ && !confirmAccepted_;
  // The request the sequence controller reads: slot -1 saves the current
  // data without a numbered slot.
  if (saves) requestSaveSlot(-1);
  MenuPageBase::close();
}

void OptionPageBase::stepConfirm(float) {
  if (isAnyDialogOpen()) return;
  if (getDialogResult(0) == 1) {
    // Discard: the closing restores the values from before the edit.
    confirmAccepted_ = true;
    leftByCancel_ = true;
    nextPageId_ = backPage();
    setState(kStateClosing);
    return;
  }
  // Keep editing.
  inputEnabled_ = true;
  leftByCancel_ = false;
  setState(kStateActive);
}

void OptionPageBase::handleInput() {
  if (!inputEnabled_ || !inputHook()) return;
  pageInput();
}

void OptionPageBase::setLeaving(bool keep) {
  leftByCancel_ = !keep;
  leftByKeep_ = keep;
  inputEnabled_ = false;
}

void OptionPageBase::pageInput() {
  if (isMenuKeyTriggered(kKeepKey)) {
    playUiSound(4);
    setLeaving(true);
  } else if (isMenuKeyTriggered(kCancelKey)) {
    playUiSound(7);
    setLeaving(false);
  } else {
    return;
  }
  leave();
}

void OptionPageBase::leave() {
  readBackValues();
  if (leftByCancel_ && valuesChanged()) {
    setState(kStateConfirm);
    return;
  }
  nextPageId_ = backPage();
  setState(kStateClosing);
}

void OptionPageBase::execute(float dt) {
  MenuPageBase::execute(dt);
  frameHook(dt);
}

// Only while the page is open or closing: a closed top page stays in the
// task tree under the option page it opened, which draws over it.
void OptionPageBase::draw(float dt) {
  if (!isActive()) return;
  MenuPageBase::draw(dt);
  drawHook(dt);
}

}  // namespace vask
