/*
 * Appends each packet's fields to a ByteWriter in wire order, so the order of the calls is the
 * layout.
 */
#include "tests/support/status_effect_packet_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

// Keeps the field 32 bytes wide: a 5-byte name gets 27 fill bytes, a longer one is cut.
void statusEffectPacketWriterName(ByteWriter& w, const std::string& text) {
  const std::size_t n = text.size() < 32 ? text.size() : 32;
  w.raw(text.data(), n).fill(32 - n);
}

}  // namespace

std::vector<std::uint8_t> writeStatusEffectStartPacket(const StatusEffectStartPacketFields& f) {
  ByteWriter w;
  w.u8(f.netIndex).u8(f.flags).u16(static_cast<std::uint16_t>(f.slot));
  w.u16(static_cast<std::uint16_t>(f.duration)).u16(static_cast<std::uint16_t>(f.sourceValue));
  // These 24 bytes start at offset 8, so nodeA lands at 32 and the names at 36 and 68.
  for (std::int16_t v : f.values) w.u16(static_cast<std::uint16_t>(v));
  w.u16(static_cast<std::uint16_t>(f.nodeA)).u16(static_cast<std::uint16_t>(f.nodeB));
  statusEffectPacketWriterName(w, f.effectNameA);
  statusEffectPacketWriterName(w, f.effectNameB);
  return w.bytes();
}

std::vector<std::uint8_t> writeStatusEffectEndPacket(std::uint8_t netIndex, std::int16_t slot) {
  ByteWriter w;
  w.u8(netIndex).u8(0).u16(static_cast<std::uint16_t>(slot));
  return w.bytes();
}

}  // namespace ovn::test
