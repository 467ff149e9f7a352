#pragma once
// Whether the engine's error list holds a notice of exactly this text (false
// without a list), how many it holds, and emptying it.

#include <string>

#include "engine/core/error_message.h"

namespace ovn::test {

inline bool hasErrorNotice(const std::string& text) {
  ErrorMessage* list = ErrorMessage::instance_;
  for (std::uint64_t i = 0; list && i < list->count(); ++i) {
    if (text == list->entry(i)->text) return true;
  }
  return false;
}

// Notices of exactly this text (whole) or beginning with it (prefix).
inline int countErrorNotices(const std::string& text, bool prefix = false) {
  ErrorMessage* list = ErrorMessage::instance_;
  int count = 0;
  for (std::uint64_t i = 0; list && i < list->count(); ++i) {
    const std::string entry = list->entry(i)->text;
    if (prefix ? entry.rfind(text, 0) == 0 : entry == text) ++count;
  }
  return count;
}

inline void clearErrorNotices() {
  ErrorMessage* list = ErrorMessage::instance_;
  while (list && list->count() > 0) list->removeAt(0);
}

}  // namespace ovn::test
