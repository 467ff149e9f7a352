#include "game/ui/common_dialog.h"

namespace vask {
namespace {

CommonFrexibleDialog* instances[CommonFrexibleDialog::kInstanceCount] = {};

bool validIndex(std::int32_t index) { return index >= 0 && index < CommonFrexibleDialog::kInstanceCount; }

// The instance of an index when it has its view; the building and opening
// calls do nothing otherwise.
CommonFrexibleDialog* withView(std::int32_t index) {
  if (!validIndex(index) || !instances[index] || !instances[index]->getView()) return nullptr;
  return instances[index];
}

}  // namespace

CommonFrexibleDialog* CommonFrexibleDialog::createInstance(ovn::TaskBase* parent, std::int32_t index) {
  if (!validIndex(index)) return nullptr;
  if (!instances[index] && parent) {
    instances[index] = new ("CommonFrexibleDialog::instance__") CommonFrexibleDialog(parent, index);
  }
  return instances[index];
}

CommonFrexibleDialog* CommonFrexibleDialog::getInstance(std::int32_t index) {
  return validIndex(index) ? instances[index] : nullptr;
}

CommonFrexibleDialog::CommonFrexibleDialog(ovn::TaskBase* parent, std::int32_t index)
    : TaskBase(parent, "CommonFrexibleDialog", 0, 0), index_(index) {}

CommonFrexibleDialog::~CommonFrexibleDialog() {
  if (instances[index_] == this) instances[index_] = nullptr;
}

D2aCommonFrexibleDialog* CommonFrexibleDialog::createView() {
  if (!view_) view_ = new ("CommonFrexibleDialog::d2aCommonDialog_") D2aCommonFrexibleDialog(this);
  return view_;
}

bool CommonFrexibleDialog::query() { return !view_ || view_->isActive(); }

void CommonFrexibleDialog::execute(float) {
  if (state_ == 0 || !view_) return;
  if (state_ == 3) {
    if (view_->isOpenLoop()) state_ = 2;
  } else if (state_ == 1 && !view_->isPlaying()) {
    state_ = 0;
  }
}

void resetDialog(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index)) dialog->clearRows();
}

void setDialogMessageId(std::uint32_t textId, std::int32_t index) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  dialog->addRow(CommonFrexibleDialog::kRowMessage, 1);
  dialog->setMessageId(textId);
}

void setDialogButtonDecision(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = withView(index)) {
    dialog->addRow(CommonFrexibleDialog::kRowButtons, 1);
  }
}

void setDialogButtonsDecisionCancel(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = withView(index)) {
    dialog->addRow(CommonFrexibleDialog::kRowButtons, 2);
  }
}

void openDialog(bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index, bool) {
  CommonFrexibleDialog* dialog = withView(index);
  if (!dialog) return;
  dialog->setResult(-1);
  dialog->setCursor(cursor);
  dialog->getView()->open(cursor, immediate);
  dialog->setCancelAllowed(cancelAllowed);
  dialog->setState(3);
}

void openYesNoDialog(std::uint32_t textId, std::uint32_t flags) {
  resetDialog(0);
  setDialogMessageId(textId, 0);
  setDialogButtonsDecisionCancel(0);
  openDialog((flags & 1) != 0, 0, false, 0, true);
}

bool isAnyDialogOpen() {
  for (std::int32_t i = 0; i < CommonFrexibleDialog::kInstanceCount; ++i) {
    if (isDialogOpen(i)) return true;
  }
  return false;
}

bool isDialogOpen(std::int32_t index) {
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  return dialog && dialog->state() != 0;
}

std::int32_t getDialogResult(std::int32_t index) {
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  return dialog ? dialog->result() : 0;
}

void closeDialog(bool immediate, std::int32_t index) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  if (!dialog || (dialog->state() != 2 && dialog->state() != 3)) return;
  dialog->setState(immediate ? 0 : 1);
  dialog->setResult(-1);
  if (D2aCommonFrexibleDialog* view = dialog->getView()) view->close(immediate);
}

void closeAllDialogs() {
  for (std::int32_t i = 0; i < CommonFrexibleDialog::kInstanceCount; ++i) {
    CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(i);
    if (!dialog) continue;
    dialog->setState(0);
    dialog->setResult(-1);
    dialog->setCursor(0);
    dialog->setCancelAllowed(false);
    if (D2aCommonFrexibleDialog* view = dialog->getView()) view->close(true);
  }
}

}  // namespace vask
