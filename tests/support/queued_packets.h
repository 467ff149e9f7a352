#pragma once
// The records waiting in the packet manager's send queue, read back for
// tests: what a sender queued, as the addressee would receive it. Header-
// only, for test programs that link ovn_online.

#include <cstdint>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"

namespace ovn::test {

struct QueuedPacket {
  std::uint32_t mask;
  std::uint8_t kind;
  std::uint16_t type;
  // The payload with the record's padding to a multiple of 4 bytes (the
  // sizes the actors send, 4, 16, 20 and 48, need none).
  std::vector<std::uint8_t> payload;
};

// Every queued record in queue order; empty without a packet manager.
inline std::vector<QueuedPacket> queuedPackets() {
  std::vector<QueuedPacket> out;
  const PacketManager* manager = PacketManager::getInstance();
  for (const PacketManager::QueueEntry* e = manager ? manager->queueHead() : nullptr; e; e = e->next()) {
    const std::uint8_t* r = e->record();
    out.push_back({e->mask(), packet_record::kind(r), packet_record::type(r),
                   std::vector<std::uint8_t>(packet_record::payload(r), r + packet_record::size(r))});
  }
  return out;
}

}  // namespace ovn::test
