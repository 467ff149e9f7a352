/*
 * Hashes a string by a recurrence over its last two values.
 */
#include "engine/model/resource_name_hash.h"

namespace ovn {

std::uint32_t resourceNameHash(const char* text) {
  std::uint32_t a = 0x12A3FE2Du;
  std::uint32_t b = 0x38ABE8F9u;
  if (!text) return a;
  for (const char* p = text; *p; ++p) {
    // Byte 0xFF counts as -1 even where plain char is unsigned.
    const auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    const std::uint32_t t = ((c * 0x11763u) ^ a) + b;
    b = a;
    a = t < 0x80000000u ? t : t - 0x7FFFFFFFu;
  }
  return a;
}

}  // namespace ovn
