#pragma once
// The one implementation behind SimpleString (char) and SimpleStringWide
// (char16_t). Internal to those two classes: each keeps its own public
// interface and calls these templates with its buffer and allocator.
//
// A buffer is null for the empty text, otherwise exactly length + 1 units
// allocated under the tag "SimpleString"; lengths and positions count units.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/memory.h"
#include "engine/core/wide_string.h"

namespace ovn::simple_string_detail {

template <class Char>
std::uint64_t textLength(const Char* text) {
  if constexpr (std::is_same_v<Char, char>) {
    return std::strlen(text);
  } else {
    return wcslenWrapper(text);
  }
}

// Replaces *data with a copy of length units of text (null or 0: empty).
// The old buffer is released only afterwards, so text may point into it.
template <class Char>
void assignText(Char*& data, memory::MemoryAllocatorVirtual* allocator, const Char* text, std::uint64_t length) {
  Char* fresh = nullptr;
  if (text && length > 0) {
    fresh = static_cast<Char*>(memory::allocateOrDie((length + 1) * sizeof(Char), 16, "SimpleString", allocator));
    std::memcpy(fresh, text, length * sizeof(Char));
    fresh[length] = 0;
  }
  memory::release(data);
  data = fresh;
}

template <class Char>
void appendText(Char*& data, memory::MemoryAllocatorVirtual* allocator, const Char* text, std::uint64_t length) {
  if (!data) {
    assignText(data, allocator, text, length);
    return;
  }
  if (!text || length == 0) return;
  const std::uint64_t old = textLength(data);
  auto* fresh =
      static_cast<Char*>(memory::allocateOrDie((old + length + 1) * sizeof(Char), 16, "SimpleString", allocator));
  std::memcpy(fresh, data, old * sizeof(Char));
  std::memcpy(fresh + old, text, length * sizeof(Char));
  fresh[old + length] = 0;
  memory::release(data);
  data = fresh;
}

// own is the string's text as c_str() gives it; data its buffer.
template <class Char>
bool equalsText(const Char* data, const Char* own, const Char* text) {
  if (text == data) return true;
  const std::uint64_t length = textLength(own);
  return textLength(text) == length && std::memcmp(own, text, length * sizeof(Char)) == 0;
}

template <class Char>
std::uint64_t findText(const Char* text, std::uint64_t length, const Char* needle, std::uint64_t position,
                       std::uint64_t needleLength, std::uint64_t npos) {
  if (needleLength == 0) return position <= length ? position : npos;
  if (position >= length || needleLength > length - position) return npos;
  for (std::uint64_t i = position; i + needleLength <= length; ++i) {
    if (std::memcmp(text + i, needle, needleLength * sizeof(Char)) == 0) return i;
  }
  return npos;
}

// Units [begin, end) of the buffer data as a new String; end npos means the
// end of the text.
template <class String, class Char>
String substrText(const Char* data, std::uint64_t begin, std::uint64_t end) {
  String result;
  if (!data) return result;
  if (end == String::npos) end = textLength(data);
  if (begin >= end) return result;
  result.assign(data + begin, end - begin);
  return result;
}

}  // namespace ovn::simple_string_detail
