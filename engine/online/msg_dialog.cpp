/*
 * Runs a one-object dialog as a small state machine: show lists the text and goes straight to
 * closing, and the next update reaches closed, so callers can poll for the end.
 */
#include "engine/online/msg_dialog.h"

#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/unicode_helper.h"

namespace ovn {
namespace {

MsgDialog* instance = nullptr;

void listText(const char16_t* text) {
  ErrorMessage* notices = ErrorMessage::instance_;
  const UnicodeHelper* unicode = UnicodeHelper::instance_;
  if (!text || !notices || !unicode) return;
  // Zeroed, so the notice text is an empty string if the conversion writes nothing.
  char utf8[ErrorMessageEntry::kMaxLength + 1] = {};
  unicode->wideToUtf8(utf8, text, sizeof(utf8));
  notices->add(utf8, false, false);
}

}  // namespace

void MsgDialog::createInstance() {
  if (instance) return;
  void* block = memory::allocateFrom(sizeof(MsgDialog), "MsgDialog", memory::getCurrentAllocator());
  // A failed allocation leaves instance null, and a later call tries again.
  if (block) instance = new (block) MsgDialog();
}

void MsgDialog::destroyInstance() {
  MsgDialog* dialog = instance;
  // Cleared first, so getInstance already returns null while the destructor runs.
  instance = nullptr;
  if (!dialog) return;
  dialog->~MsgDialog();
  memory::release(dialog);
}

MsgDialog* MsgDialog::getInstance() { return instance; }

bool MsgDialog::show(const MsgDialogRequest& request) {
  if (state_ != kClosed) return false;
  result_ = 0;
  if (request.kind == 2) listText(request.text);
  state_ = kClosing;
  return true;
}

void MsgDialog::update() {
  if (state_ == kOpen) {
    state_ = kClosing;
  } else if (state_ == kClosing) {
    state_ = kClosed;
  }
}

void MsgDialog::cancel() {
  // A dialog that show left closing is unaffected; update closes it.
  if (state_ == kOpen) state_ = kClosed;
}

}  // namespace ovn
