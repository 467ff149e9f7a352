#pragma once
// NamedText: a text the databases keep (a copy) with its name id beside it.

#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"

namespace vask {

struct NamedText {
  ovn::SimpleString text;
  // crc32String of the text; 0 for an empty text.
  std::uint32_t nameId = 0;

  NamedText() = default;
  explicit NamedText(const char* value) { assign(value); }
  void assign(const char* value) {
    text.assignCStr(value);
    nameId = text.empty() ? 0 : ovn::crc32String(text.c_str());
  }
};

}  // namespace vask
