// What a peer's bytes make an online enemy's mirror do: the first byte
// picks the reader (its value modulo 3) and for a motion event the sending
// member (its value / 3 modulo 4, less 1: -1 to 2; member 0 hosts), the
// rest is the reader's input. 0: a motion event (event packet 47) of any
// length, handed on by network index as the receiver does and then to the
// mirror itself; 1: an animation record, applied when it is whole
// (78 bytes); 2: a status record of any length. The mirror (network index
// 17) plays motion 0 or 1 of a built model; the enemy driven here (16)
// takes nothing.
//
// Whatever the bytes: events of another length and records of another
// size change nothing, layer 0 only ever plays a motion the model has at a
// finite frame and speed, and a taken status word is what the modifiers
// show.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_sync_apply.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/online_enemy_table.h"
#include "game/resource/animated_model.h"
#include "tests/support/matching_stub.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kHost = 0;
constexpr std::int32_t kLocalIndex = 16;
constexpr std::int32_t kMirrorIndex = 17;

class Enemy final : public vask::Actor_EnemyBase {
public:
  Enemy(ovn::TaskBase* parent, std::int32_t netIndex, bool driven) : Actor_EnemyBase(parent, "ENEMY") {
    model.loadModel("hero.mdl", 0);
    model.loadMotion(0, "walk.mtb", false);
    model.loadMotion(1, "walk.mtb", false);
    setActive(true);
    setAwake(true);
    addActorFlags(kActorNetworkSynced);
    setNetIndices(netIndex, 0);
    if (driven) changeController(vask::CON_NETWORK);
    if (vask::NetMatching* match = vask::NetMatching::getInstance()) {
      while (match->enemyCount() <= netIndex - vask::NetMatching::kFirstEnemyIndex) {
        if (!match->addNetEnemy(match->enemyCount(), match->enemyCount(), false)) break;
      }
    }
    vask::OnlineEnemyTable::registerEnemy(getSelfHandle(), netIndex);
  }
  vask::AnimatedModel* getModel(std::int32_t) override { return &model; }
  // Back on motion 0 at frame 0 and speed 1.
  void rewind() {
    model.changeMotion(0, 0, 1.0f, true, true);
    model.setMotionSpeed(0, 1.0f);
  }
  vask::AnimatedModel model{vask::AnimatedModel::kFlagNoDebugItems};
};

struct Layer {
  std::int32_t motion;
  float frame;
  float speed;
  bool operator==(const Layer&) const = default;
};
Layer layerOf(const vask::AnimatedModel& model) {
  return {model.getMotionId(0), model.getMotionFrame(0), model.getMotionSpeed(0)};
}

struct Status {
  bool regenerating;
  bool healing;
  std::uint32_t modifiers;
  bool operator==(const Status&) const = default;
};
Status statusOf(const Enemy& enemy) {
  std::uint32_t modifiers = 0;
  for (std::int32_t k = 1; k < vask::CharaStatus::kAilmentCount; ++k) {
    if (enemy.getEnemyStatus().ailment(k).active) modifiers |= 1u << (1 + k);
  }
  return {enemy.isRegenerating(), enemy.isHealing(), modifiers};
}

struct World {
  // This machine is member 1 of a room that member 0 hosts.
  ovn::test::MatchingStub room{1, kHost, {0, 1}};
  World() {
    ovn::Loader* loader = vask::fuzz::startLoader();
    vask::fuzz::addHeroFiles("hero.mdl", "walk.mtb");
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    vask::NetTask::create(root)->setOnlineFlag(0, true);
    vask::NetMatching::createInstance();
    local = new ("Enemy") Enemy(root, kLocalIndex, false);
    mirror = new ("Enemy") Enemy(root, kMirrorIndex, true);
    for (Enemy* enemy : {local, mirror}) {
      bool busy = true;
      for (int pass = 0; pass < 1000 && busy; ++pass) {
        busy = enemy->model.update();
        loader->update();
      }
      require(!busy && enemy->model.hasMotion(0) && enemy->model.hasMotion(1));
    }
    require(local->isNetworkLocal() && mirror->isNetworkDriven());
  }
  ovn::TaskBase* root = nullptr;
  Enemy* local = nullptr;
  Enemy* mirror = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  // A copy of its own size, so that any read past the input is caught.
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  const std::size_t length = payload.size();
  world.local->rewind();
  world.mirror->rewind();
  const Layer localBefore = layerOf(world.local->model);
  const Layer mirrorBefore = layerOf(world.mirror->model);
  const Status statusBefore = statusOf(*world.mirror);

  switch (data[0] % 3) {
    case 0: {
      const std::int32_t sender = static_cast<std::int32_t>((data[0] / 3) % 4) - 1;
      vask::applyEnemyMotionEvent(sender, p, static_cast<std::uint32_t>(length));
      if (sender != kHost || length != vask::kPartsMotionRecordSize) {
        require(layerOf(world.mirror->model) == mirrorBefore);
      }
      world.mirror->applyMotionEvent(p, length);
      if (length != vask::kPartsMotionRecordSize) require(layerOf(world.mirror->model) == mirrorBefore);
      break;
    }
    case 1:
      if (length == vask::ActorBase::kSyncMotionSize) world.mirror->applyMotionState(p);
      break;
    default: {
      world.mirror->applyStatusBits(p, length);
      const Status after = statusOf(*world.mirror);
      if (length != vask::ActorBase::kSyncStatusSize) {
        require(after == statusBefore);
      } else {
        const std::uint32_t word = static_cast<std::uint32_t>(p[4]) | static_cast<std::uint32_t>(p[5]) << 8 |
                                   static_cast<std::uint32_t>(p[6]) << 16 | static_cast<std::uint32_t>(p[7]) << 24;
        require(after.regenerating == ((word & 1u) != 0));
        require(after.modifiers == (word & 0x1FFCu));
      }
      break;
    }
  }
  require(layerOf(world.local->model) == localBefore);
  const Layer layer = layerOf(world.mirror->model);
  require(world.mirror->model.hasMotion(layer.motion));
  require(std::isfinite(layer.frame) && std::isfinite(layer.speed));
  return 0;
}
