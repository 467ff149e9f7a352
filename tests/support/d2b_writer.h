#pragma once
// Builds D2a layout files in the binary form (".d2b", big-endian, version
// 1400): a header without objects, the table sizes, empty key pools and
// formula block, the named sections, and no tags or user variables.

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

}  // namespace ovn::test
