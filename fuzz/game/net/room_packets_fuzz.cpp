// The room packets a member's machine takes from its peers: the first byte
// picks the reader (its value modulo 6) and, for "Member", the sending
// member (its value / 6 modulo 9, 8 naming none); the rest is the payload.
// 0 "Room", 1 "Member", 2 "Team", 3 "RoomCount", 4 "RoomForceStart", 5 a
// "Member" whose record is then sent on (the answer path). This machine is
// guest member 1 of a room hosted by member 0.
//
// Whatever the bytes: a payload shorter than its type changes nothing, the
// slot count stays within 0 to 8 and every slot names a member 0 to 7 or
// none with side 0, 1 (or -1 while unset), a stored online id ends within
// its field, and a countdown stays a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/online/packet_manager.h"
#include "fuzz/check.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "tests/support/matching_stub.h"

namespace {

using ovn::fuzz::require;

struct Setup {
  Setup() : session(1, 0, {0, 1, 2}) {
    ovn::PacketManager::createInstance(1024, false);
    vask::EventPacketManager::createInstance();
    match = vask::NetMatching::createInstance();
  }
  ovn::test::MatchingStub session;
  vask::NetMatching* match = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size == 0) return 0;
  vask::NetMatching& match = *setup.match;
  const std::uint8_t selector = data[0];
  const std::uint8_t* payload = data + 1;
  const auto length = static_cast<std::uint32_t>(size - 1 > 0xFFFFu ? 0xFFFFu : size - 1);
  const std::int32_t sender = (selector / 6) % 9;
  switch (selector % 6) {
    case 0: match.receiveRoom(payload, length); break;
    case 1: match.receiveMember(sender, payload, length); break;
    case 2: match.receiveSlotOrder(payload, length); break;
    case 3: match.receiveCountdown(payload, length); break;
    case 4: match.receiveStartSelection(payload, length); break;
    default:
      match.receiveMember(sender, payload, length);
      match.sendOwnRecord(false);
      break;
  }
  require(match.slotCount() >= 0 && match.slotCount() <= vask::NetMatching::kPlayerSlots);
  for (std::int32_t i = 0; i < vask::NetMatching::kPlayerSlots; ++i) {
    const vask::NetMatching::Slot* slot = match.getSlot(i);
    require(slot && slot->member >= -1 && slot->member < vask::NetMatching::kPlayerSlots);
    require(slot->side >= -1 && slot->side <= 1);
    const vask::MemberRecord* record = match.memberRecord(i);
    require(std::memchr(record->onlineId, 0, sizeof record->onlineId) != nullptr);
  }
  require(std::isfinite(match.countdownSeconds()));
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();
  return 0;
}
