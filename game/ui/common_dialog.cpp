#include "game/ui/common_dialog.h"

namespace vask {
namespace {

CommonFrexibleDialog* instances[CommonFrexibleDialog::kInstanceCount] = {};

bool validIndex(std::int32_t index) { return index >= 0 && index < CommonFrexibleDialog::kInstanceCount; }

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

void CommonFrexibleDialog::execute(float) {
  if (state_ == 3) state_ = 2;
  if (state_ == 1) state_ = 0;
}

void resetDialog(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index)) dialog->clearRows();
}

void setDialogMessageId(std::uint32_t textId, std::int32_t index) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  if (!dialog) return;
  dialog->addRow(CommonFrexibleDialog::kRowMessage, 1);
  dialog->setMessageId(textId);
}

void setDialogButtonDecision(std::int32_t index) {
  if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index)) {
    dialog->addRow(CommonFrexibleDialog::kRowButtons, 1);
  }
}

void openDialog(bool cancelAllowed, std::int32_t cursor, bool immediate, std::int32_t index, bool) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(index);
  if (!dialog) return;
  dialog->setCancelAllowed(cancelAllowed);
  dialog->setCursor(cursor);
  dialog->setResult(-1);
  dialog->setState(immediate ? 2 : 3);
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
}

}  // namespace vask
