// The actor manager's message handler with what a script or a peer may
// send: a code (one of the manager's own codes, or any) and the five lists
// of its payload, online or offline, host or client. A few named heroes, a
// player and an enemy side that answers every question stand by, so that
// the messages reach the actors, the tables, the defeat watch and the
// loader; the manager then ages its watches and steps its loader.
//
// Input: flags (bit 0 online, bit 1 host, bit 2 raw code, bit 3 reset the
// stage first), the code (u32: an index into the manager's codes unless
// raw), then for each list a count byte and its values (i32, i32, f32,
// 16-byte vectors, bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_system.h"
#include "fuzz/byte_reader.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace {

class FuzzHero final : public vask::ActorBase {
public:
  FuzzHero(ovn::TaskBase* parent, const char* name, std::int32_t team) : ActorBase(parent, name, kCategoryHero) {
    team_ = team;
    classBits_ |= kClassHero | kClassMajor;
    areaId_ = 1;
    areaMask_ = 1;
  }
  void registerStates() override {}
};

constexpr std::int32_t kCodes[] = {47,     20007,  40027,  40083,  100001, 100005, 100046, 180001, 180002,
                                   180003, 180008, 180010, 180011, 180012, 180013, 180015, 180024, 180025,
                                   180030, 180040, 180042, 180044, 180060, 180064, 180065, 180076, 180082,
                                   180083, 180084, 180096, 180100, 180110, 180114, 180115, 200036, 200037,
                                   200042};

vask::ActorBase* gHeroes[3] = {};

// Reads that give 0 once the input is used up.
struct Input {
  ovn::fuzz::ByteReader reader;
  bool empty() const { return !reader.has(1); }
  std::uint8_t u8() { return reader.has(1) ? reader.byte() : 0; }
  std::uint32_t u32() { return reader.has(4) ? reader.value<std::uint32_t>() : 0; }
  float f32() { return reader.has(4) ? reader.value<float>() : 0.0f; }
};

const vask::EnemySide kSide{
    [] { return true; },
    [] { return std::int32_t{3}; },
    [](std::int32_t i) -> vask::ActorBase* { return i >= 0 && i < 3 ? gHeroes[i] : nullptr; },
    [] { return false; },
    [] { return true; },
    [](std::int32_t area, std::int32_t, ovn::math::Vector4& at, std::int32_t& bit) {
      at = ovn::math::Vector4{1.0f, 0.0f, 1.0f, 0.0f};
      bit = area;  // any number, as a damaged area record might give
      return (area & 1) != 0;
    },
    [](std::int32_t, ovn::math::Vector4& at) {
      at = ovn::math::Vector4{};
      return true;
    },
    [](std::uint32_t) {},
    [](std::uint32_t) -> vask::ActorBase* { return nullptr; },
    [](std::int32_t, std::int32_t) { return true; },
    [](std::int32_t, const ovn::WeakHandle&) {},
    [](std::int32_t, std::uint32_t, std::int32_t) {},
    [](std::uint32_t, std::int32_t, bool) { return false; },
};

struct Setup {
  Setup() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages = vask::message::MessageSystem::create(root);
    net = vask::NetTask::create(root);
    game = vask::GameTask::createInstance(root);
    manager = vask::ActorManager::createInstance(root);
    manager->setLoadHold(1);
    const char* names[3] = {"HERO_A", "HERO_B", "HERO_C"};
    for (int i = 0; i < 3; ++i) gHeroes[i] = new ("FuzzHero") FuzzHero(manager->container(0), names[i], i);
    game->setPlayer(gHeroes[0]);
    vask::setEnemySide(&kSide);
  }
  ovn::TaskBase* root = nullptr;
  vask::message::MessageSystem* messages = nullptr;
  vask::NetTask* net = nullptr;
  vask::GameTask* game = nullptr;
  vask::ActorManager* manager = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  Input in{ovn::fuzz::ByteReader(data, size)};
  const std::uint8_t flags = in.u8();
  setup.net->setOnlineFlag(0, (flags & 1) != 0);
  setup.net->setHostFlag((flags & 2) != 0);
  if (flags & 8) setup.manager->resetForStage();
  const std::uint32_t code = in.u32();
  vask::message::messageData message;
  message.category = 0x200;
  message.code = (flags & 4) ? static_cast<std::int32_t>(code)
                             : kCodes[code % (sizeof(kCodes) / sizeof(kCodes[0]))];
  for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.intsA.push(static_cast<std::int32_t>(in.u32()));
  // Name ids of the heroes now and then, so that named messages find one.
  if (flags & 0x10) message.data.intsA.push(static_cast<std::int32_t>(gHeroes[flags >> 6 & 1]->getNameHash()));
  for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.intsB.push(static_cast<std::int32_t>(in.u32()));
  for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.floats.push(in.f32());
  for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) {
    const float x = in.f32(), y = in.f32(), z = in.f32(), w = in.f32();
    message.data.vectors.push(ovn::math::Vector4{x, y, z, w});
  }
  for (std::uint32_t n = in.u8(); n > 0 && !in.empty(); --n) message.data.bools.push(in.u8());
  setup.manager->onMessage(message);
  setup.manager->onActorDefeated(gHeroes[1], static_cast<std::uint32_t>(flags) << 4 | 0x2);
  for (int frame = 0; frame < 4; ++frame) {
    setup.manager->execute(1.0f);
    setup.manager->postExecute(1.0f);
    setup.messages->dispatchMain(1.0f);
  }
  return 0;
}
