// Any bytes as UTF-16 message text: every position of every line start is
// asked whether a line may break there, in both modes, and each new line's
// start is skipped past its blanks; none may read outside the text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/text/d2a_line_break.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t units = size / 2;
  if (units > 4096) return 0;
  // An exact copy with its terminator, so that reading past it is seen.
  auto* text = static_cast<char16_t*>(
      ovn::memory::allocateFrom((units + 1) * 2, "fuzz", ovn::memory::getCurrentAllocator()));
  if (!text) return 0;
  std::memcpy(text, data, units * 2);
  text[units] = 0;
  std::size_t length = 0;
  while (text[length]) ++length;
  const std::size_t starts = length < 8 ? length : 8;
  for (std::size_t start = 0; start <= starts; ++start) {
    for (std::size_t at = start; at <= length; ++at) {
      (void)ovn::canBreakBefore(text + at, text + start, true);
      (void)ovn::canBreakBefore(text + at, text + start, false);
    }
    const char16_t* next = ovn::skipLineStartBlanks(text + start);
    ovn::fuzz::require(next >= text + start && next <= text + length);
  }
  ovn::memory::release(text);
  return 0;
}
