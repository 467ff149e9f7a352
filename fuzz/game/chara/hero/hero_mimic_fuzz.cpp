// Bytes as event packet 40, a peer's mimic form change: the first byte picks
// the sender, the rest is the payload. Whatever the bytes, only a whole
// packet from member 1, whose hero is the mimic, touches it, and the mimic
// of no member is never touched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"

namespace {

// Member 1's mimic (the copy of a peer's hero) and a mimic of no member.
struct World {
  World() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    vask::NetTask* net = vask::NetTask::create(root);
    net->setOnlineFlag(0, true);
    net->setSessionFlag(true);
    mimic = make("MIMIC");
    mimic->addActorFlags(vask::ActorBase::kActorNetworkSynced);
    mimic->setNetIndices(1, 0);
    mimic->changeController(vask::CON_NETWORK);
    stranger = make("STRANGER");
    vask::EventPacketManager::setReceiver(vask::Hero::kEventTypeMimic, &vask::Hero::receiveMimicPacket);
  }
  vask::Hero* make(const char* name) {
    auto* hero = new ("Hero") vask::Hero(root, name, 0, 0, vask::Hero::kMimicChara, vask::SpawnDescription{});
    hero->setActive(true);
    return hero;
  }
  ovn::TaskBase* root = nullptr;
  vask::Hero* mimic = nullptr;
  vask::Hero* stranger = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const std::int32_t sender = data[0] & 0x7;
  const std::uint8_t* payload = size > 1 ? data + 1 : nullptr;
  const auto length = static_cast<std::uint32_t>(size - 1);
  world.mimic->startMimic(0, false, 0);  // target 0
  world.mimic->removeFlags5(vask::Hero::kMimicStartRequest | vask::Hero::kMimicEndRequest);
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(vask::Hero::kEventTypeMimic), sender, payload, length);
  std::int32_t words[2] = {-1, 0};
  if (length == vask::Hero::kMimicPacketSize) std::memcpy(words, payload, sizeof words);
  const bool heard = sender == 1 && length == vask::Hero::kMimicPacketSize;
  // Only a target choice of member 1 changes the target (the mimic shows
  // slot 0: ends do nothing).
  const std::uint32_t expected = heard && words[0] == 0 ? static_cast<std::uint32_t>(words[1]) : 0u;
  ovn::fuzz::require(world.mimic->getMimicTarget() == expected);
  ovn::fuzz::require(((world.mimic->getFlags5() & vask::Hero::kMimicStartRequest) != 0) == (heard && words[0] == 0));
  ovn::fuzz::require(world.stranger->getMimicTarget() == 0 && world.stranger->getFlags5() == 0);
  return 0;
}
