/*
 * Loads a rules dialog in steps and passes calls on to it. updateLoading has to be called until it
 * returns true: before that update, draw and refresh do nothing, while fade and setRuleRecord
 * reach the dialog at once.
 */
#include "game/ui/d2a_rule_detail_panel.h"

#include "engine/core/tagged_object.h"
#include "game/ui/d2a_confirm_dialog.h"

namespace vask {

D2aRuleDetailPanel::D2aRuleDetailPanel(ovn::D2aTask* task) {
  if (task) {
    dialog_ = ovn::memory::createTagged<D2aConfirmDialog>("D2aRuleDetailPanel::dialog_", ovn::memory::getHeap(0), task,
                                                          kRowsPerPage);
  }
}

D2aRuleDetailPanel::~D2aRuleDetailPanel() { ovn::memory::destroyTagged(dialog_); }

bool D2aRuleDetailPanel::updateLoading() {
  if (!dialog_) return true;
  switch (loadState_) {
    case 0:
      dialog_->layout(kX, kY);
      dialog_->createItems(true);
      loadState_ = 1;
      return false;
    case 1:
      // The dialog's updateLoading is true while it still loads, the reverse of this method's
      // result, so true here means asking again on the next call.
      if (dialog_->updateLoading()) return false;
      loadState_ = 2;
      return true;
    default:
      return true;
  }
}

void D2aRuleDetailPanel::update(float dt) {
  if (!dialog_ || loadState_ < 2) return;
  dialog_->update(dt);
  dialog_->handleScroll();
}

void D2aRuleDetailPanel::draw() {
  if (dialog_ && loadState_ >= 2) dialog_->draw();
}

void D2aRuleDetailPanel::fade(float alpha) {
  if (dialog_) dialog_->moveTo(kX, alpha);
}

void D2aRuleDetailPanel::refresh() {
  if (dialog_ && loadState_ >= 2) dialog_->refresh();
}

void D2aRuleDetailPanel::setRuleRecord(const RoomRuleRecord& record, const char16_t* caption) {
  if (dialog_) dialog_->setRuleRecord(record, caption);
}

}  // namespace vask
