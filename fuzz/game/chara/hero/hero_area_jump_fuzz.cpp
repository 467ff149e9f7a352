// Bytes as event packet 31 (a member's hero leaving the field or coming
// back at a place): the first byte picks the sender (-1 to 6, bits 0-2),
// the rest is the payload, which waits in the queue until the task thread
// takes it. Whatever the bytes, only the sender's own copy ever changes,
// only for a whole packet, and never to a place that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/game/chara/hero/online_hero_stage.h"
#include "game/chara/damage/chara_collision.h"
#include "game/net/event_packet_manager.h"

namespace {

// This machine is member 0 with its hero; members 1 and 2 have copies here.
struct World : ovn::fuzz::OnlineHeroStage {
  World() {
    vask::Hero::setPresenceReceivers(true);
    for (std::int32_t member = 0; member < 3; ++member) {
      heroes[member] = activeHero(1, member == 0 ? 0 : 1, member);
      heroes[member]->createCollisions();
    }
  }
  vask::Hero* heroes[3] = {};
};

struct Seen {
  ovn::math::Vector4 position;
  bool moving;
  bool same(const vask::Hero* hero) const {
    const ovn::math::Vector4 now = hero->getPosition();
    return now.x == position.x && now.y == position.y && now.z == position.z &&
           hero->getMoveCollision()->isActive() == moving;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const std::int32_t sender = static_cast<std::int32_t>(data[0] & 0x7) - 1;
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  const auto length = static_cast<std::uint32_t>(payload.size());

  Seen before[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = {world.heroes[i]->getPosition(), world.heroes[i]->getMoveCollision()->isActive()};
  }
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(vask::Hero::kEventTypeAreaJump), sender, p, length);
  vask::EventPacketManager::deliverQueued();

  for (int i = 0; i < 3; ++i) {
    const vask::Hero* hero = world.heroes[i];
    const bool changed = !before[i].same(hero);
    ovn::fuzz::require(!changed || (i != 0 && i == sender && length == vask::Hero::kAreaJumpPacketSize &&
                                    payload[0] == sender));
    const ovn::math::Vector4 at = hero->getPosition();
    ovn::fuzz::require(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  }
  return 0;
}
