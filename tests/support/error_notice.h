#pragma once
// Whether the engine's error list holds a notice of exactly this text (false
// without a list).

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

}  // namespace ovn::test
