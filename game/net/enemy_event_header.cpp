/*
 * Stamps an enemy's network index and one value of the caller's onto the front of a packet, with
 * all checks made before the first write.
 */
#include "game/net/enemy_event_header.h"

#include "game/net/net_matching.h"

namespace vask {

bool writeEnemyEventHeader(std::uint8_t* buffer, std::size_t size, const ActorBase* actor, std::uint8_t value) {
  if (!buffer || size < kEnemyEventHeaderSize) return false;
  const std::int32_t netIndex = NetMatching::netIndexOf(actor);
  if (netIndex < 0 || netIndex > 0xFF) return false;
  buffer[0] = static_cast<std::uint8_t>(netIndex);
  buffer[1] = value;
  return true;
}

}  // namespace vask
