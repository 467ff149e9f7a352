// Pushes arbitrary bytes through the four buffer conversions of
// UnicodeHelper with several capacities, tiny ones included. The input is
// read once as a narrow text (for UTF-8 and code page 932) and once as
// little-endian UTF-16 units; both copies and every destination are exactly
// sized heap blocks, so ASan sees any read past the terminator or write past
// the capacity. Every result must be terminated within the capacity and be
// a prefix of the result with ample room.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/unicode_helper.h"
#include "engine/core/wide_string.h"
#include "fuzz/check.h"

namespace {

constexpr std::uint64_t kCapacities[] = {0, 1, 2, 3, 4, 5, 7, 16};

using ovn::fuzz::require;

// Runs convert with every small capacity and with full, the capacity that
// always holds the whole result, and checks the results against each other.
template <typename Out, typename In, typename Convert>
void exercise(const In* source, std::uint64_t full, Convert convert) {
  std::vector<Out> whole(full);
  std::uint64_t wholeWritten = convert(whole.data(), source, full);
  require(wholeWritten >= 1 && wholeWritten <= full);
  require(whole[wholeWritten - 1] == 0);

  for (std::uint64_t capacity : kCapacities) {
    if (capacity > full) break;
    // At least one slot so that capacity 0 has a real (untouched) block.
    Out* out = static_cast<Out*>(std::malloc((capacity ? capacity : 1) * sizeof(Out)));
    if (!out) return;
    if (capacity == 0) out[0] = static_cast<Out>(0x5A);
    std::uint64_t written = convert(out, source, capacity);
    if (capacity == 0) {
      require(written == 0 && out[0] == static_cast<Out>(0x5A));
    } else {
      require(written >= 1 && written <= capacity && out[written - 1] == 0);
      require(written <= wholeWritten);
      require(std::memcmp(out, whole.data(), (written - 1) * sizeof(Out)) == 0);
    }
    std::free(out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::UnicodeHelper;
  if (!UnicodeHelper::instance_) UnicodeHelper::create();
  const UnicodeHelper* helper = UnicodeHelper::instance_;
  if (!helper) return 0;

  char* narrow = static_cast<char*>(std::malloc(size + 1));
  std::memcpy(narrow, data, size);
  narrow[size] = 0;
  const std::uint64_t narrowLength = std::strlen(narrow);

  const std::size_t unitCount = size / 2;
  auto* wide = static_cast<char16_t*>(std::malloc((unitCount + 1) * sizeof(char16_t)));
  for (std::size_t i = 0; i < unitCount; ++i) {
    wide[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  wide[unitCount] = 0;
  const std::uint64_t wideLength = ovn::wcslenWrapper(wide);

  // No sequence yields more units than it has bytes; a unit takes at most
  // two code page bytes, and at most three UTF-8 bytes (a pair: four for two).
  exercise<char16_t>(narrow, narrowLength + 1, [helper](char16_t* d, const char* s, std::uint64_t c) {
    return helper->utf8ToWide(d, s, c);
  });
  exercise<char16_t>(narrow, narrowLength + 1, [helper](char16_t* d, const char* s, std::uint64_t c) {
    return helper->multiByteToWide(d, s, c);
  });
  exercise<char>(wide, 3 * wideLength + 1, [helper](char* d, const char16_t* s, std::uint64_t c) {
    return helper->wideToUtf8(d, s, c);
  });
  exercise<char>(wide, 2 * wideLength + 1, [helper](char* d, const char16_t* s, std::uint64_t c) {
    return helper->wideToMultiByte(d, s, c);
  });

  std::free(wide);
  std::free(narrow);
  return 0;
}
