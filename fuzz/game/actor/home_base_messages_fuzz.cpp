// The home-base NPC's and the pad-driven master's message handlers with
// what the home-base scene (or a damaged script) may send: one of their
// codes and the five lists of its payload. Named messages can carry the
// actor's own name id; a few state records stand in the batch that 180118
// names, so that its reading and the head look run. After each message the
// master takes a frame of its body and movement and the NPC its icon and
// head look.
//
// Input: repeated {flags (bit 0 the master, else the NPC; bit 1 the actor's
// own name id first; bit 2 announce the state batch first), code index, then
// for each list a count byte and its values (i32, i32, f32, 16-byte
// vectors, bytes)}.
#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_system.h"
#include "fuzz/byte_reader.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_npc.h"
#include "game/actor/actor_pad_master.h"
#include "game/actor/send_state_manager.h"
#include "game/stage/game_task.h"

namespace {

constexpr std::int32_t kCodes[] = {180016, 180017, 180018, 180021, 180039, 180051, 180052, 180058, 180118, 180001};

struct Input {
  ovn::fuzz::ByteReader reader;
  bool empty() const { return !reader.has(1); }
  std::uint8_t u8() { return reader.has(1) ? reader.byte() : 0; }
  std::uint32_t u32() { return reader.has(4) ? reader.value<std::uint32_t>() : 0; }
  float f32() { return reader.has(4) ? reader.value<float>() : 0.0f; }
};

struct Setup {
  Setup() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages = vask::message::MessageSystem::create(root);
    game = vask::GameTask::createInstance(root);
    manager = vask::ActorManager::createInstance(root);
    master = new ("AS") vask::ActorMaster(manager->container(0), "BC_NPC_PAD", 301, 0, 0);
    npc = new ("AS") vask::ActorNpc(manager->container(0), "BC_NPC_A", 302, 0, 0, 0);
    game->setPlayer(master);
  }
  ovn::TaskBase* root = nullptr;
  vask::message::MessageSystem* messages = nullptr;
  vask::GameTask* game = nullptr;
  vask::ActorManager* manager = nullptr;
  vask::ActorMaster* master = nullptr;
  vask::ActorNpc* npc = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  Input in{ovn::fuzz::ByteReader(data, size)};
  for (int count = 0; count < 16 && !in.empty(); ++count) {
    const std::uint8_t flags = in.u8();
    vask::message::messageData message;
    message.category = 512;
    message.code = kCodes[in.u8() % (sizeof(kCodes) / sizeof(kCodes[0]))];
    vask::ActorBase* actor = (flags & 1) ? static_cast<vask::ActorBase*>(setup.master) : setup.npc;
    if (flags & 2) message.data.pushId(actor->getNameHash());
    for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.intsA.push(static_cast<std::int32_t>(in.u32()));
    for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.intsB.push(static_cast<std::int32_t>(in.u32()));
    for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.floats.push(in.f32());
    for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) {
      const float x = in.f32(), y = in.f32(), z = in.f32(), w = in.f32();
      message.data.vectors.push(ovn::math::Vector4{x, y, z, w});
    }
    for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.bools.push(in.u8());
    if (flags & 4) {
      for (std::uint32_t i = 0; i < 3; ++i) {
        vask::ActorStateRecord record;
        record.nameHash = i == 0 ? setup.master->getNameHash() : setup.npc->getNameHash() + i;
        record.position = ovn::math::Vector4{static_cast<float>(i), 0.0f, 2.0f, 0.0f};
        record.playerFlag = i == 0 ? 1 : 0;
        setup.manager->postState(record);
      }
      if (vask::sendStateManager* sender = vask::sendStateManager::getInstance()) sender->postExecute(0.0f);
    }
    if (flags & 1) {
      setup.master->onMessage(message);
      setup.master->updateBody(1.0f / 30.0f);
      setup.master->move(1.0f / 30.0f);
    } else {
      setup.npc->onMessage(message);
      setup.npc->execute(1.0f / 30.0f);
    }
  }
  setup.messages->dispatchMain(0.0f);
  return 0;
}
