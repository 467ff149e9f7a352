/*
 * Writes a credits description in one forward pass, so the order of the writes is the file's
 * layout.
 */
#include "tests/support/staff_roll_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> StaffRollFileSpec::bytes() const {
  ByteWriter w;
  w.f32(left).f32(right).f32(top).f32(bottom).u32(duration).u32(0);
  w.u16(emptyRowHeight).u16(rowGap).u16(columnGap).u16(static_cast<std::uint16_t>(rows.size()));
  for (const std::vector<StaffRollCell>& row : rows) {
    for (std::size_t column = 0; column < 4; ++column) {
      // A short row gains default cells and a fifth cell is dropped, so each row takes 576 bytes.
      const StaffRollCell cell = column < row.size() ? row[column] : StaffRollCell{};
      w.u32(cell.size).u32(cell.color).u32(cell.align).u32(cell.kind);
      // The 64th unit stays zero, so a cut text still ends in a terminator.
      for (std::size_t i = 0; i < 64; ++i) w.u16(i < 63 && i < cell.text.size() ? cell.text[i] : 0);
    }
  }
  w.f32(areaLeft).f32(areaRight).f32(areaTop).f32(areaBottom).u32(static_cast<std::uint32_t>(events.size())).u32(0);
  for (const StaffRollEvent& event : events) {
    w.u32(event.kind).f32(event.time);
    for (std::size_t i = 0; i < 32; ++i) w.u8(i < 31 && i < event.name.size() ? event.name[i] : 0);
  }
  return w.bytes();
}

}  // namespace ovn::test
