/*
 * Packs and unpacks the four-byte mirror attack packet; only reading checks the kind, so a writer
 * must pass 1 to 4 itself.
 */
#include "game/net/mirror_packet.h"

#include "engine/core/byte_order.h"

namespace vask {

void writeMirrorPacket(std::uint8_t out[kMirrorPacketSize], std::int32_t netIndex, std::int32_t kind,
                       std::int32_t skill) {
  out[0] = static_cast<std::uint8_t>(netIndex);
  out[1] = static_cast<std::uint8_t>(kind);
  ovn::storeLittleEndian16(out + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(skill)));
}

bool readMirrorPacket(const void* payload, std::uint32_t length, std::int32_t& netIndex, std::int32_t& kind,
                      std::int32_t& skill) {
  if (!payload || length != kMirrorPacketSize) return false;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  if (in[1] < 1 || in[1] > 4) return false;
  netIndex = in[0];
  kind = in[1];
  // Going through int16 restores the sign: a skill of -1 travels as 0xFFFF and is read as -1, not
  // 65535.
  skill = static_cast<std::int16_t>(ovn::loadLittleEndian16(in + 2));
  return true;
}

}  // namespace vask
