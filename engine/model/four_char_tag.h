#pragma once
// The four-character tags of the model data (chunk tags, resource entry
// tags): four ASCII letters in reading order, compared as the little-endian
// u32 of their bytes ("NODE" is 0x45444F4E).

#include <cstdint>

namespace ovn {

constexpr std::uint32_t fourCharTag(const char (&letters)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[3])) << 24;
}

}  // namespace ovn
