/*
 * Turns a message script into the harness's byte stream: one byte of battle flags, then one
 * variable-length record per message in script order. Each record's head holds the counts that its
 * value lists are then written by, so head and values must stay in step.
 */
#include "tests/support/hud_message_writer.h"

#include <algorithm>

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeHudMessages(const HudMessageScript& script) {
  ByteWriter out;
  out.u8(static_cast<std::uint8_t>((script.online ? 1 : 0) | (script.overrideSet ? 2 : 0) |
                                 (script.cancelGameOver ? 0x20 : 0) | (script.skillKills ? 0x40 : 0)));
  // A count gets four bits, so 15 is the largest that fits; entries after the fifteenth are
  // dropped.
  auto countOf = [](std::size_t size) { return static_cast<std::uint8_t>(std::min<std::size_t>(size, 15)); };
  for (const HudMessage& m : script.messages) {
    std::uint8_t category = 0;
    std::uint16_t offset = 0;
    for (std::uint8_t i = 0; i < kHudMessageCategoryCount; ++i) {
      const std::int32_t first = kHudMessageFirstCodes[i];
      // The ranges are 20000 codes wide and do not overlap, so at most one index matches. Code
      // 160007 matches index 4 and gives category 8 and offset 7.
      if (m.code >= first && m.code < first + 20000) {
        // Indexes 0 to 3 are stored as numbers in the low two bits; later ones take a bit each
        // above bit 2, which marks a status.
        category = i < 4    ? i
                   : i == 4 ? kHudMessageFifthCategoryBit
                   : i == 5 ? kHudMessageSixthCategoryBit
                   : i == 6 ? kHudMessageSeventhCategoryBit
                            : kHudMessageEighthCategoryBit;
        offset = static_cast<std::uint16_t>(m.code - first);
      }
    }
    const std::uint8_t a = countOf(m.intsA.size());
    const std::uint8_t b = countOf(m.intsB.size());
    const std::uint8_t bools = countOf(m.bools.size());
    const std::uint8_t floats = countOf(m.floats.size());
    // A status of any other length is left out entirely, flag and values alike.
    const bool status = m.status.size() == kHudMessageStatusValues;
    if (status) category |= kHudMessageStatusBit;
    out.u8(m.frames).u8(category).u16(offset).u8(static_cast<std::uint8_t>(a | (b << 4)));
    out.u8(static_cast<std::uint8_t>(bools | (floats << 4)));
    for (std::uint8_t i = 0; i < a; ++i) out.i32(m.intsA[i]);
    for (std::uint8_t i = 0; i < b; ++i) out.i32(m.intsB[i]);
    for (std::uint8_t i = 0; i < bools; ++i) out.u8(m.bools[i]);
    for (std::uint8_t i = 0; i < floats; ++i) out.f32(m.floats[i]);
    if (status) {
      for (float value : m.status) out.f32(value);
    }
  }
  return out.bytes();
}

}  // namespace ovn::test
