/*
 * Builds eight datagrams that start the packet_receive target off with well-formed input. Each is
 * a list of record specs that Datagram::build turns into bytes, and between them they cover bulk
 * transfers, sync copies, events, one-time and acknowledgement records, and system records. Every
 * record names sender 1, the member the target passes to the receive callback, so a new record
 * should keep that number. The payload buffers are filled first because the return list copies
 * them into the specs.
 */
#include <cstring>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "fuzz/seeds.h"
#include "tests/support/bulk_packet.h"
#include "tests/support/packet_datagram.h"

using ovn::test::Datagram;
using ovn::test::RecordSpec;

OVN_FUZZ_SEEDS(packet_receive) {
  constexpr std::uint8_t kReliableSystem = ovn::KIND_SYSTEM | ovn::KIND_ORDERED | ovn::KIND_RELIABLE;
  std::vector<std::uint8_t> option = {3, 0, 0, 0, 'a', 'b', 'c', 0};
  std::vector<std::uint8_t> mark(ovn::Matching::kMarkPayloadSize, 0);
  ovn::MemberInfo info;
  // Only the front of the payload holds the default MemberInfo; the bytes after it stay zero. The
  // copy needs kMarkPayloadSize to be at least sizeof info, or it would write past the vector.
  std::memcpy(mark.data(), &info, sizeof info);
  // A transfer of 10 bytes in blocks of 4 (offer, the blocks, one twice, a
  // cancel) and copies of sync stream 9.
  const auto bulk = ovn::test::bulkPayload;
  using PM = ovn::PacketManager;
  // Sync records carry no reliable flag. Their type is the stream number, so it must stay 9, the
  // stream the target registers with a 16-byte block; one copy below fills that block and the next
  // brings just 8 bytes.
  constexpr std::uint8_t kSync = ovn::KIND_ORDERED | ovn::KIND_SYNC;
  // Ten bytes in blocks of 4 make three blocks of 4, 4 and 2 bytes, sent here as 0, 2, 2, 1. The
  // repeated block has its own sequence number, 0x8004 after 0x8003, so it repeats the data and
  // not the record. The events further down arrive as 0x8001, 0x8003, 0x8002, which leaves a gap
  // that the last one fills.
  return {
      Datagram::build({{.sequence = 0x8001, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_OFFER,
                        .payload = bulk(1, 10, 4, 0, 3, {'o'})},
                       {.sequence = 0x8002, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_BLOCK,
                        .payload = bulk(1, 10, 4, 0, 3, {1, 2, 3, 4})},
                       {.sequence = 0x8003, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_BLOCK,
                        .payload = bulk(1, 10, 4, 2, 3, {9, 10})},
                       {.sequence = 0x8004, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_BLOCK,
                        .payload = bulk(1, 10, 4, 2, 3, {9, 10})},
                       {.sequence = 0x8005, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_BLOCK,
                        .payload = bulk(1, 10, 4, 1, 3, {5, 6, 7, 8})}}),
      Datagram::build({{.sequence = 0x8001, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_OFFER,
                        .payload = bulk(2, 5000, 1000, 0, 5, {})},
                       {.sequence = 0x8002, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_CANCEL,
                        .payload = bulk(2, 5000, 1000, 1, 5, {})},
                       {.sequence = 0x8003, .kind = kReliableSystem, .sender = 1, .type = PM::SYS_BULK_DONE,
                        .payload = bulk(1, 0, 0, 0, 0, {})}}),
      Datagram::build({{.sequence = 0x4001, .kind = kSync, .sender = 1, .type = 9,
                        .payload = std::vector<std::uint8_t>(16, 3)},
                       {.sequence = 0x4002, .kind = kSync, .sender = 1, .type = 9,
                        .payload = std::vector<std::uint8_t>(8, 4)}}),
      Datagram::build({{.sequence = 0x8001, .kind = ovn::kEventPacketKind, .sender = 1, .type = 7, .payload = {1}},
                       {.sequence = 0x8003, .kind = ovn::kEventPacketKind, .sender = 1, .type = 7, .payload = {3}},
                       {.sequence = 0x8002, .kind = ovn::kEventPacketKind, .sender = 1, .type = 7, .payload = {2}}}),
      Datagram::build({{.sequence = 0x4001, .kind = ovn::KIND_ONETIME, .sender = 1, .type = 2, .payload = {9, 9}},
                       {.sequence = 0x8001, .kind = ovn::KIND_ACK, .sender = 1, .type = 0, .payload = {}}}),
      Datagram::build({{.sequence = 0x8001, .kind = kReliableSystem, .sender = 1,
                        .type = ovn::PacketManager::SYS_MATCHING_OPTION, .payload = option},
                       {.sequence = 0x4001, .kind = ovn::KIND_SYSTEM, .sender = 1,
                        .type = ovn::PacketManager::SYS_KEEP_ALIVE, .payload = {0}}}),
      Datagram::build({{.sequence = 0x8001, .kind = kReliableSystem, .sender = 1,
                        .type = ovn::PacketManager::SYS_MEMBER_MARK, .payload = mark}}),
      Datagram::build({{.sequence = 0x8801, .kind = ovn::kEventPacketKind, .sender = 1, .type = 0x8001,
                        .payload = {5}}}),
  };
}
