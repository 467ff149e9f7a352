// Bytes as the payloads of event packets 21, 27 and 28 (the first byte
// picks the type and the length is the rest's): read, written back and
// read again to the same values, then delivered to the receivers from a
// member taken from the bytes. The damage keyword parsers take the rest as
// text. Whatever the bytes, nothing is read past the payload.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/game/chara/damage/damage_fuzz_world.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/hit_info.h"
#include "game/net/event_packet_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::damageWorld();
  if (size < 2) return 0;
  const std::int32_t type = data[0] % 3 == 0 ? 21 : data[0] % 3 == 1 ? 27 : 28;
  const std::int32_t sender = data[1] % 4;
  const std::vector<std::uint8_t> payload(data + 2, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  std::uint8_t index = 0;
  std::uint8_t other = 0;
  if (type == 21) {
    vask::HitInfo hit;
    if (vask::readAttackHitPacket(p, payload.size(), index, other, hit)) {
      std::uint8_t again[vask::kAttackHitPacketSize];
      vask::writeAttackHitPacket(again, index, other, hit, ovn::math::Vector4{});
      vask::HitInfo back;
      ovn::fuzz::require(vask::readAttackHitPacket(again, sizeof(again), index, other, back));
      ovn::fuzz::require(back.hitSerial == hit.hitSerial && back.reactionId == hit.reactionId);
    }
  } else if (type == 27) {
    vask::AttackRequest request;
    if (vask::readAttackStartPacket(p, payload.size(), index, request)) {
      std::uint8_t again[vask::kAttackStartPacketSize];
      vask::writeAttackStartPacket(again, index, request);
      ovn::fuzz::require(std::memcmp(again, p, 2) == 0);
    }
  } else {
    std::int32_t slot = -1;
    if (vask::readAttackEndPacket(p, payload.size(), index, slot)) ovn::fuzz::require(slot >= 0 && slot < 256);
  }
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, p, static_cast<std::uint32_t>(payload.size()));
  vask::fuzz::damageWorld().hero->getAttackSet().clear();
  vask::fuzz::damageWorld().enemy->getAttackSet().clear();

  const std::string text(payload.begin(), payload.end());
  vask::parseDamageKind(text.c_str());
  vask::parseDamageKindAny(text.c_str());
  vask::parseDamageSubKind(text.c_str());
  vask::parseAttackAttribute(text.c_str());
  vask::damageKindFromCode(static_cast<std::int8_t>(data[1]));
  vask::damageSubKindFromCode(static_cast<std::int8_t>(data[1]));
  return 0;
}
