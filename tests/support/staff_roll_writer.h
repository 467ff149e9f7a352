#pragma once
// Builds credits files as the staff roll reads them: the 32-byte head, four
// 144-byte cells per row, the 24-byte picture-area head and 40-byte events.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct StaffRollCell {
  std::uint32_t size = 0;
  std::uint32_t color = 0xFFFFFF;
  std::uint32_t align = 0;
  std::uint32_t kind = 0;  // 1 text, 2 spacer, 3 picture
  std::u16string text;     // cut to 63 units
};

struct StaffRollEvent {
  std::uint32_t kind = 0;  // 0 BGM, 1 show, 2 hide, 3 end
  float time = 0.0f;
  std::string name;  // cut to 31 bytes
};

struct StaffRollFileSpec {
  float left = 100.0f, right = 900.0f, top = 80.0f, bottom = 1000.0f;
  std::uint32_t duration = 10;
  std::uint16_t emptyRowHeight = 24, rowGap = 8, columnGap = 16;
  std::vector<std::vector<StaffRollCell>> rows;  // up to four cells each
  float areaLeft = 1000.0f, areaRight = 1800.0f, areaTop = 100.0f, areaBottom = 900.0f;
  std::vector<StaffRollEvent> events;

  std::vector<std::uint8_t> bytes() const;
};

}  // namespace ovn::test
