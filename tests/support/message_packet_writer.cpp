/*
 * Writes the payload in one fixed sequence: three 32-bit fields, five count bytes, a filler, then
 * five blocks of five slots. Counts and slots are written independently, so a forced count changes
 * its own byte and moves nothing.
 */
#include "tests/support/message_packet_writer.h"


#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// Zero is a forced count too; only a negative value selects the size.
std::uint8_t countByte(std::size_t size, std::int32_t forced) {
  if (forced >= 0) return static_cast<std::uint8_t>(forced);
  return static_cast<std::uint8_t>(size < 255 ? size : 255);
}

// slotBytes must equal what write appends per entry, or a short list would shift every later
// block.
template <class T, class Write>
void slots(ByteWriter& writer, const std::vector<T>& list, std::size_t slotBytes, Write write) {
  for (std::size_t i = 0; i < 5; ++i) {
    if (i < list.size()) {
      write(list[i]);
    } else {
      writer.fill(slotBytes);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> writeMessagePacket(const MessagePacketFields& f) {
  ByteWriter w;
  w.i32(f.category).i32(f.code).i32(f.tag);
  w.u8(countByte(f.intsB.size(), f.forcedCounts[0]));
  w.u8(countByte(f.intsA.size(), f.forcedCounts[1]));
  w.u8(countByte(f.floats.size(), f.forcedCounts[2]));
  w.u8(countByte(f.vectors.size(), f.forcedCounts[3]));
  w.u8(countByte(f.bools.size(), f.forcedCounts[4]));
  // 12 field bytes and 5 counts end at 17; three more start the slots at 20.
  w.fill(3);
  slots(w, f.intsB, 4, [&](std::int32_t v) { w.i32(v); });
  slots(w, f.intsA, 4, [&](std::int32_t v) { w.i32(v); });
  slots(w, f.floats, 4, [&](float v) { w.f32(v); });
  slots(w, f.vectors, 12, [&](const std::array<float, 3>& v) { w.f32(v[0]).f32(v[1]).f32(v[2]); });
  slots(w, f.bools, 4, [&](std::int32_t v) { w.i32(v); });
  return w.bytes();
}

}  // namespace ovn::test
