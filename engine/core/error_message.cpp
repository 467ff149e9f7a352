/*
 * Keeps a fixed-capacity list of timed on-screen messages behind one optional global instance.
 * Adding calls take the list's mutex, refuse or drop the message when the list is full, and
 * otherwise store a cut copy and tell the listing callback. The update hands the entries to the
 * draw callback, then ages them and removes the expired ones. Load errors also go to an echo
 * function that works without an instance.
 */
#include "engine/core/error_message.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory.h"

namespace ovn {

ErrorMessage* ErrorMessage::instance_ = nullptr;

bool ErrorMessageEntry::equals(const char* other) const {
  std::uint64_t length = std::strlen(text);
  return std::strlen(other) == length && std::memcmp(text, other, length) == 0;
}

void ErrorMessage::create() {
  if (instance_) return;
  void* block = memory::allocateFrom(sizeof(ErrorMessage), "ErrorMessage", memory::getCurrentAllocator());
  if (!block) return;
  // Built in place in a block from the memory module, so destroy must run the destructor and
  // release the block itself instead of using delete. After a failed allocation instance_ stays
  // null and a later call tries again.
  instance_ = new (block) ErrorMessage();
}

void ErrorMessage::destroy() {
  if (!instance_) return;
  instance_->~ErrorMessage();
  memory::release(instance_);
  instance_ = nullptr;
}

// Caller holds mutex_ and has checked that the list is not full.
void ErrorMessage::store(const char* text, float remainingTime, std::uint32_t color) {
  ErrorMessageEntry& entry = entries_[count_];
  std::uint64_t length = std::strlen(text);
  if (length > ErrorMessageEntry::kMaxLength) length = ErrorMessageEntry::kMaxLength;
  std::memcpy(entry.text, text, length);
  entry.text[length] = 0;
  entry.remainingTime = remainingTime;
  entry.color = color;
  ++count_;
  // Runs with mutex_ still held and after the count has grown, so the callback sees a complete
  // entry at index count_ - 1.
  if (listedCallback_) listedCallback_(entry.text, static_cast<std::uint32_t>(count_ - 1), color);
}

bool ErrorMessage::add(const char* text, bool unique, bool permanent) {
  if (!text) return false;
  thread::ScopedLock lock(mutex_);
  if (count_ == kCapacity) return false;
  if (unique) {
    for (std::uint64_t i = 0; i < count_; ++i) {
      if (entries_[i].equals(text)) return false;
    }
  }
  // Permanent only selects another time and colour; update ages every entry alike.
  store(text, permanent ? kPermanentTime : kPlainTime, permanent ? kPermanentColor : kPlainColor);
  return true;
}

void ErrorMessage::addFormatV(float remainingTime, std::uint32_t color, const char* format, std::va_list args) {
  if (!format) return;
  thread::ScopedLock lock(mutex_);
  if (count_ == kCapacity) return;  // drop before formatting
  // vsnprintf cuts a longer result at 255 characters; store cuts it to 254.
  char buffer[256];
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  store(buffer, remainingTime, color);
}

void ErrorMessage::addFormat(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  addFormatV(kFormatTime, kFormatColor, format, args);
  va_end(args);
}

void ErrorMessage::addFormatColored(std::uint32_t color, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  addFormatV(kPermanentTime, color, format, args);
  va_end(args);
}

namespace {

std::atomic<ErrorMessage::LoadErrorEcho> loadErrorEcho{nullptr};

void loadErrorText(char (&buffer)[256], const char* path) {
  std::snprintf(buffer, sizeof(buffer), "LoadError: %s", path && path[0] ? path : "(NULL)");
}

}  // namespace

void ErrorMessage::setLoadErrorEcho(LoadErrorEcho echo) { loadErrorEcho.store(echo); }

void ErrorMessage::echoLoadError(const char* text) {
  // The pointer is loaded once into a local, so a change on another thread cannot slip between the
  // test and the call.
  if (LoadErrorEcho echo = loadErrorEcho.load(); echo && text) echo(text);
}

void ErrorMessage::reportLoadError(const char* path) {
  if (ErrorMessage* list = instance_) {
    list->addLoadError(path);
    return;
  }
  char buffer[256];
  loadErrorText(buffer, path);
  echoLoadError(buffer);
}

void ErrorMessage::addLoadError(const char* path) {
  char buffer[256];
  loadErrorText(buffer, path);
  // Echoed before the add, so a full list does not silence the echo.
  echoLoadError(buffer);
  add(buffer, false, false);
}

void ErrorMessage::update(float dt) {
  thread::ScopedLock lock(mutex_);
  // Drawing comes before ageing, so a message whose time runs out in this call is still drawn once
  // more.
  if (drawCallback_) {
    for (std::uint64_t i = 0; i < count_; ++i) {
      drawCallback_(entries_[i].text, static_cast<std::uint32_t>(i), entries_[i].color);
    }
  }
  std::uint64_t i = 0;
  while (i < count_) {
    entries_[i].remainingTime -= dt;
    if (entries_[i].remainingTime <= 0.0f) {
      // removeAt returns the same position, which now holds the following entry; advancing as well
      // would skip that one.
      i = removeAt(i);
    } else {
      ++i;
    }
  }
}

std::uint64_t ErrorMessage::removeAt(std::uint64_t position) {
  // update already holds mutex_ when it gets here, so this relies on the mutex letting its owner
  // lock it again.
  thread::ScopedLock lock(mutex_);
  if (position >= count_) return position;
  // Closes the gap and keeps the order: with 5 entries and position 1, the 3 behind it move down
  // by one. For the last entry the size is 0.
  std::memmove(&entries_[position], &entries_[position + 1], (count_ - position - 1) * sizeof(ErrorMessageEntry));
  --count_;
  return position;
}

std::uint64_t ErrorMessage::count() const {
  thread::ScopedLock lock(mutex_);
  return count_;
}

const ErrorMessageEntry* ErrorMessage::entry(std::uint64_t i) const {
  thread::ScopedLock lock(mutex_);
  // The pointer leads into the list itself, so after a removal the same address can hold a
  // different message.
  return i < count_ ? &entries_[i] : nullptr;
}

}  // namespace ovn
