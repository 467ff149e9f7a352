// Bytes as what a peer sends about its hero, taken by the hero's copy here
// (network controller current). The first byte picks the reader: bit 0
// clear, the sync status record (the rest, whatever its length); set, a
// received position and rotation (six floats, then the snap byte; missing
// bytes read as 0) followed by a few steps of the controller, with the match
// running while bit 1 is set. Whatever the bytes: hit points stay finite
// within 0 and a finite maximum above 0, and the copy's position and
// rotation stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/hero/hero.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace {

struct World {
  World() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager* manager = vask::ActorManager::createInstance(root);
    vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
    vask::GameTask::createInstance(root);
    manager->resetForStage();
    net = vask::NetTask::create(root);
    copy = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(1, 0, 1, 0, 0));
    copy->setActive(true);
    copy->addActorFlags(vask::ActorBase::kActorNetworkSynced | vask::ActorBase::kActorControllable);
    copy->setNetIndices(1, 0);
    copy->changeController(vask::CON_NETWORK);
    copy->getHeroStatus().setMaxHp(100.0f);
    copy->getHeroStatus().setHp(100.0f, 0);
  }
  ovn::TaskBase* root = nullptr;
  vask::NetTask* net = nullptr;
  vask::Hero* copy = nullptr;
};

bool finite(const ovn::math::Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  if ((data[0] & 0x1) == 0) {
    world.copy->readSyncStatus(payload.empty() ? nullptr : payload.data(), payload.size());
    const vask::HeroStatus& status = world.copy->getHeroStatus();
    ovn::fuzz::require(std::isfinite(status.getMaxHp()) && status.getMaxHp() > 0.0f);
    ovn::fuzz::require(status.getHp() >= 0.0f && status.getHp() <= status.getMaxHp());
    return 0;
  }
  world.net->setSessionFlag((data[0] & 0x2) != 0);
  float values[6] = {};
  if (!payload.empty()) std::memcpy(values, payload.data(), payload.size() < sizeof values ? payload.size() : sizeof values);
  const bool snap = payload.size() > sizeof values && payload[sizeof values] != 0;
  auto* network = static_cast<vask::Controller_NETWORK*>(world.copy->getController());
  network->receiveState(ovn::math::Vector4{values[0], values[1], values[2], 0.0f},
                       ovn::math::Vector4{values[3], values[4], values[5], 0.0f}, snap);
  for (int i = 0; i < 4; ++i) network->update(1.0f / 30.0f);
  ovn::fuzz::require(finite(world.copy->getPosition()) && finite(world.copy->getRotation()));
  return 0;
}
