// Bytes as event packet 32, the heroes a peer's stage blows off or
// respawns: the first byte picks the sender, the rest is the payload. A
// payload that reads is written back and reads again to the same values;
// then the receiver takes it. Whatever the bytes, nothing is read past the
// payload and only the member's hero is touched.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "tests/support/actor_packet_writer.h"

namespace {

// Member 1's hero and a hero that belongs to no member.
struct World {
  World() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    hero = new ("Hero") vask::Hero(root, "HERO", 0, 0, 1, vask::SpawnDescription{});
    hero->setActive(true);
    stranger = new ("Hero") vask::Hero(root, "STRANGER", 0, 0, 1, vask::SpawnDescription{});
    stranger->setActive(true);
    vask::NetMatching::createInstance()->attachPlayerActor(hero->getSelfHandle(), 1);
    vask::EventPacketManager::setReceiver(vask::Hero::kEventTypeHeroRespawn, &vask::Hero::receiveRespawnPacket);
  }
  ovn::TaskBase* root = nullptr;
  vask::Hero* hero = nullptr;
  vask::Hero* stranger = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const std::int32_t sender = data[0] & 0x7;
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  const auto length = static_cast<std::uint32_t>(payload.size());

  std::uint32_t mask = 0;
  std::int32_t kind = 0;
  const bool read = vask::Hero::readHeroRespawnPacket(p, length, mask, kind);
  if (read) {
    ovn::fuzz::require(mask <= 0xFFFF && (kind == 0 || kind == 1));
    const std::vector<std::uint8_t> again = ovn::test::writeHeroRespawnPacket(static_cast<std::uint16_t>(mask), kind == 1);
    std::uint32_t maskBack = 0;
    std::int32_t kindBack = 0;
    ovn::fuzz::require(vask::Hero::readHeroRespawnPacket(again.data(), static_cast<std::uint32_t>(again.size()), maskBack,
                                                         kindBack));
    ovn::fuzz::require(maskBack == mask && kindBack == kind);
  }
  world.hero->removeFlags4(vask::Hero::kRespawnPending);
  world.hero->setRespawnDelayKind(2);
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(vask::Hero::kEventTypeHeroRespawn), sender, p, length);
  // Only a whole packet naming member 1 reaches its hero: a respawn marks
  // it for the next frame, a blow-off sets the 3 s wait (its hit may mark
  // the respawn).
  const bool named = read && (mask & 0x2) != 0;
  const bool pending = (world.hero->getFlags4() & vask::Hero::kRespawnPending) != 0;
  ovn::fuzz::require(world.hero->getRespawnDelayKind() == (named ? (kind == 1 ? 1 : 0) : 2));
  ovn::fuzz::require(named || !pending);
  ovn::fuzz::require(!named || kind == 0 || pending);
  ovn::fuzz::require(world.stranger->getRespawnDelayKind() == 0);
  return 0;
}
