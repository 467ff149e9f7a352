#pragma once
// Tables of area names "<region>_01" to "<region>_10", region by region, as
// name ids fixed when the program is built. A lookup gives the region index
// of the first entry whose id equals the name's id; a null, empty or unknown
// name gives 0.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/name_id.h"

namespace vask {

struct AreaNameEntry {
  std::uint32_t nameId = 0;
  std::int32_t region = 0;
};

inline constexpr std::int32_t kAreasPerRegion = 10;

template <std::size_t Regions>
constexpr std::array<AreaNameEntry, Regions * kAreasPerRegion> makeAreaNameTable(
    const char* const (&regions)[Regions]) {
  std::array<AreaNameEntry, Regions * kAreasPerRegion> table{};
  for (std::size_t region = 0; region < Regions; ++region) {
    for (std::int32_t number = 1; number <= kAreasPerRegion; ++number) {
      char name[32] = {};
      std::size_t length = 0;
      for (const char* c = regions[region]; *c != '\0' && length < sizeof name - 4; ++c) name[length++] = *c;
      name[length++] = '_';
      name[length++] = static_cast<char>('0' + number / 10);
      name[length++] = static_cast<char>('0' + number % 10);
      table[region * kAreasPerRegion + static_cast<std::size_t>(number - 1)] = {ovn::crc32Constant(name),
                                                                              static_cast<std::int32_t>(region)};
    }
  }
  return table;
}

template <std::size_t N>
std::int32_t findAreaRegion(const std::array<AreaNameEntry, N>& table, const char* name) {
  if (!name || name[0] == '\0') return 0;
  const std::uint32_t id = ovn::crc32String(name);
  for (const AreaNameEntry& entry : table) {
    if (entry.nameId == id) return entry.region;
  }
  return 0;
}

}  // namespace vask
