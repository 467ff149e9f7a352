#pragma once
// The keyword tables' shape: (text, value) rows and an exact,
// case-sensitive whole-string lookup. Internal to the keyword parsers.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vask::keywords {

struct Keyword {
  const char* text;
  std::int32_t value;
};

// The value of the first row whose text equals text; otherwise for no row
// and for a null text.
template <std::size_t N>
std::int32_t lookup(const Keyword (&table)[N], const char* text, std::int32_t otherwise) {
  if (!text) return otherwise;
  for (const Keyword& keyword : table) {
    if (std::strcmp(keyword.text, text) == 0) return keyword.value;
  }
  return otherwise;
}

}  // namespace vask::keywords
