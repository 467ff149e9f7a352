#include <cstring>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "fuzz/seeds.h"
#include "tests/support/packet_datagram.h"

using ovn::test::Datagram;
using ovn::test::RecordSpec;

OVN_FUZZ_SEEDS(packet_receive) {
  constexpr std::uint8_t kReliableSystem = ovn::KIND_SYSTEM | ovn::KIND_ORDERED | ovn::KIND_RELIABLE;
  std::vector<std::uint8_t> option = {3, 0, 0, 0, 'a', 'b', 'c', 0};
  std::vector<std::uint8_t> mark(ovn::Matching::kMarkPayloadSize, 0);
  ovn::MemberInfo info;
  std::memcpy(mark.data(), &info, sizeof info);
  return {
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
