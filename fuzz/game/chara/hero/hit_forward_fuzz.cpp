// Bytes as event packet 22, a hit on a hero forwarded by the member that
// drives it: the first byte picks the sender and whether the hero's copy is
// away from the field, the rest is the payload. The payload is read,
// written back and read again to the same values, then delivered to the
// receiver, which may keep it as the copy's pending hit. Whatever the
// bytes, nothing is read past the payload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/hero/hero.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"

namespace {

// A hero that is the copy of member 1's character (net index 1).
struct World {
  World() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    vask::NetTask::create(root)->setSessionFlag(true);
    hero = new ("Hero") vask::Hero(root, "HERO", 0, 0, 1, vask::SpawnDescription{});
    hero->setActive(true);
    hero->addActorFlags(vask::ActorBase::kActorNetworkSynced);
    hero->setNetIndices(1, 0);
    hero->changeController(vask::CON_NETWORK);
    ovn::fuzz::require(hero->isNetworkDriven());
    vask::EventPacketManager::setReceiver(vask::kEventTypeHitForward, &vask::Hero::receiveForwardedHit);
  }
  ovn::TaskBase* root = nullptr;
  vask::Hero* hero = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const std::int32_t sender = data[0] & 0x3;
  if (data[0] & 0x4) {
    world.hero->addFlags3(vask::Hero::kWithdrawing);
  } else {
    world.hero->removeFlags3(vask::Hero::kWithdrawing);
  }
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();

  std::uint8_t heroIndex = 0;
  std::uint8_t attackerIndex = 0;
  vask::HitInfo hit;
  vask::HitResult result;
  if (vask::readHitForwardPacket(p, payload.size(), heroIndex, attackerIndex, hit, result)) {
    std::uint8_t again[vask::kHitForwardPacketSize];
    vask::writeHitForwardPacket(again, heroIndex, attackerIndex, hit, hit.reactionId, result);
    std::uint8_t heroBack = 0;
    std::uint8_t attackerBack = 0;
    vask::HitInfo back;
    vask::HitResult resultBack;
    ovn::fuzz::require(vask::readHitForwardPacket(again, sizeof again, heroBack, attackerBack, back, resultBack));
    ovn::fuzz::require(heroBack == heroIndex && attackerBack == attackerIndex && back.hitSerial == hit.hitSerial &&
                       back.attackFlags == hit.attackFlags && resultBack.flags == result.flags);
  }
  vask::EventPacketManager::dispatch(vask::kEventTypeHitForward, sender, p, static_cast<std::uint32_t>(payload.size()));
  // Only a whole packet from the hero's own member may leave a pending hit.
  if (world.hero->hasPendingDamage()) {
    ovn::fuzz::require(sender == 1 && payload.size() == vask::kHitForwardPacketSize);
    world.hero->applyPendingDamage();
  }
  return 0;
}
