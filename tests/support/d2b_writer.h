#pragma once
// Builds D2a layout files in the binary form (".d2b", big-endian, version
// 1400): a header without objects, the table sizes, empty key pools and
// formula block, the named sections, and no tags or user variables; and the
// key pools of that form on their own.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct D2bSection {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

std::vector<std::uint8_t> writeD2bLayout(const std::vector<D2bSection>& sections);

// One key of a key pool: its frame, its value (a float, or an integer held
// as a float for the integer pool) and the curve of the segment it begins.
struct D2bKey {
  std::int32_t frame = 0;
  float value = 0.0f;
  std::int32_t curve = 0;
};

// The float key pool ("KeyFloat") as the file stores it: 12 bytes per key,
// big-endian; with intValues the integer pool ("KeyInt"), each value
// truncated to a 32-bit integer word.
std::vector<std::uint8_t> writeD2bKeyPool(const std::vector<D2bKey>& keys, bool intValues);

}  // namespace ovn::test
