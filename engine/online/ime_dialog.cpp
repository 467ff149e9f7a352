/*
 * Keeps one global dialog record and moves it between states on its users' calls. open resets the
 * result and text, while close and abort only step the state onward, so a waiting dialog needs two
 * close calls to become idle.
 */
#include "engine/online/ime_dialog.h"

#include <new>

#include "engine/core/memory.h"

namespace jux {
namespace {

ImeDialog* instance = nullptr;

}  // namespace

void ImeDialog::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocateFrom(sizeof(ImeDialog), "ImeDialog", ovn::memory::getCurrentAllocator());
  if (block) instance = new (block) ImeDialog();
}

void ImeDialog::destroyInstance() {
  ImeDialog* dialog = instance;
  // The global is cleared before destruction, so getInstance never returns a destroyed dialog.
  instance = nullptr;
  if (!dialog) return;
  dialog->~ImeDialog();
  ovn::memory::release(dialog);
}

ImeDialog* ImeDialog::getInstance() { return instance; }

void ImeDialog::open() {
  state_ = kOpen;
  result_ = 0;
  text_[0] = u'\0';
}

void ImeDialog::close() {
  if (state_ == kOpen || state_ == kWaiting) {
    state_ = kClosing;
  } else if (state_ == kClosing) {
    state_ = kIdle;
  }
}

void ImeDialog::abort() {
  if (state_ == kOpen) {
    state_ = kClosing;
  } else if (state_ == kWaiting) {
    result_ = kResultCancelled;
    state_ = kCancelled;
  }
}

}  // namespace jux
