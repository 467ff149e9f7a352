// The packets a battle receives: the bytes are a list of event and one-time
// packets of types 0 to 60 with payloads of 0 to 600 bytes from any sender
// (tests/support/battle_packet_writer.h), handed to the two packet layers'
// dispatch over 60 frames of a fixture battle: a room of eight where this
// machine is member 0 and hosts, the message system, the network task with
// the battle running, the match manager with the heroes of members 0 to 3
// (member 0's driven here, the others' copies driven from the network) and
// what the actor manager and the heroes install. Sync blocks arrive in
// datagrams through the packet manager at the heroes' network players,
// whose receiving streams post them for the actors. Each frame the queued
// packets and sync records are handed on, the messages delivered and the
// heroes' states run.
// Whatever arrives, the heroes stay where a number can say and their hit
// points within 0 and the maximum.
//
// Heavy input: every input makes four heroes with their states, the packet
// manager and both layers, and runs 60 frames of the heroes' states and of
// what the packets post.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "game/actor/state_base.h"
#include "game/chara/control/controller_base.h"
#include "game/actor/actor_sync_apply.h"
#include "game/chara/hero/hero.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/sync_state_queue.h"
#include "game/stage/game_task.h"
#include "tests/support/battle_packet_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/packet_datagram.h"

namespace {

constexpr std::int32_t kFrames = 60;
constexpr std::int32_t kHeroes = 4;
constexpr float kFrameSeconds = 1.0f / 30.0f;

bool finite(const ovn::math::Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

struct Room {
  Room() {
    // Registered in the room: the packet manager takes the members' records.
    session.setInRoom(true, true);
    vask::SyncStateQueue::setApplier(&vask::applySyncRecord);
  }
  ovn::test::MatchingStub session{0, 0, {0, 1, 2, 3, 4, 5, 6, 7}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
  static Room room;
  room.session.activate();
  // The packet manager and both layers, made for each input as the match
  // manager's first step makes them; its destruction takes them away.
  ovn::PacketManager* packets = ovn::PacketManager::createInstance(1024, false);
  ovn::fuzz::require(packets != nullptr);
  for (std::int32_t member = 0; member < 8; ++member) packets->activateMember(member);
  vask::OnetimePacketManager::createInstance();
  vask::EventPacketManager::createInstance();
  ovn::TaskBase* root = base.input();
  vask::message::MessageSystem* messages = base.messages();
  vask::ActorManager* actors = base.actors();
  vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
  vask::GameTask* game = vask::GameTask::createInstance(root);
  vask::NetTask* net = vask::NetTask::create(root);
  net->setHostFlag(true);
  net->setOnlineFlag(0, true);
  net->setSessionFlag(true);
  vask::NetMatching* match = vask::NetMatching::createInstance();
  actors->resetForStage();
  vask::Hero* heroes[kHeroes] = {};
  for (std::int32_t member = 0; member < kHeroes; ++member) {
    auto* hero = dynamic_cast<vask::Hero*>(actors->createHeroWithoutSetup(1 + member, 0, member & 1, 0, 0));
    ovn::fuzz::require(hero != nullptr);
    hero->setActive(true);
    hero->registerStates();
    hero->addActorFlags(vask::ActorBase::kActorNetworkSynced);
    hero->setNetIndices(member, 0);
    if (member != 0) hero->changeController(vask::CON_NETWORK);
    match->attachPlayerActor(hero->getSelfHandle(), member);
    heroes[member] = hero;
  }
  game->setPlayer(heroes[0]);

  ovn::fuzz::ByteReader in(data, size);
  for (std::int32_t frame = 0; frame < kFrames; ++frame) {
    while (in.has(ovn::test::kBattlePacketHeaderBytes)) {
      const std::uint8_t flags = in.byte();
      const auto type = static_cast<std::uint16_t>(in.byte() % 61);
      const auto sender = static_cast<std::int8_t>(in.byte());
      const std::uint16_t wanted = static_cast<std::uint16_t>(in.value<std::uint16_t>() % 601);
      // An exact copy: a read past the payload is a read past the buffer.
      std::vector<std::uint8_t> payload;
      while (payload.size() < wanted && in.has(1)) payload.push_back(in.byte());
      const auto length = static_cast<std::uint32_t>(payload.size());
      const std::uint8_t* bytes = payload.empty() ? nullptr : payload.data();
      if (flags & ovn::test::kBattlePacketSync) {
        const std::vector<std::uint8_t> datagram = ovn::test::Datagram::build(
            {{0, ovn::KIND_SYNC, sender, static_cast<std::uint16_t>(ovn::test::kBattleSyncFirstStream + type), payload}});
        ovn::PacketManager::binaryReceiveCallback(sender, datagram.data(), static_cast<std::uint32_t>(datagram.size()));
      } else if (flags & ovn::test::kBattlePacketOnetime) {
        vask::OnetimePacketManager::dispatch(type, sender, bytes, length);
      } else {
        vask::EventPacketManager::dispatch(type, sender, bytes, length);
      }
      if (flags & ovn::test::kBattlePacketEndsFrame) break;
    }
    vask::EventPacketManager::deliverQueued();
    vask::SyncStateQueue::deliver();
    messages->dispatchImmediate(kFrameSeconds);
    messages->dispatchMain(kFrameSeconds);
    for (vask::Hero* hero : heroes) {
      if (hero->isActorSuspended()) continue;
      if (vask::StateBase* state = hero->getCurrentState()) state->update(kFrameSeconds);
      ovn::fuzz::require(finite(hero->getPosition()) && finite(hero->getRotation()));
      const vask::CharaStatus& status = *hero->getStatus();
      ovn::fuzz::require(std::isfinite(status.getHp()) && status.getHp() >= 0.0f &&
                         status.getHp() <= status.getMaxHp());
    }
  }
  vask::NetMatching::destroyInstance();
  base.endInput();
  vask::ActorManager::setHeroClass(nullptr);
  return 0;
}
