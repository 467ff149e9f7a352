// One headless frame of the enemies: 300 spawned enemies (active, awake,
// engaged, waiting) in 30 battle units of 10, each running its phases in
// the task tree's order (execute, the animation pass, post-execute, draw),
// beside the same loop over enemies whose four phases are empty overrides.
// The counters give the time per enemy of both sides, their ratio, and the
// share of a 30 frames-per-second frame (33.3 ms) that the 300 enemies
// take. CPU time of the calling thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/error_message.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace {

using vask::Actor_EnemyBase;

constexpr int kUnits = 30;
constexpr int kMembers = 10;
constexpr int kEnemies = kUnits * kMembers;
constexpr float kFrame = 1.0f / 30.0f;
constexpr double kFrameNs = 1e9 / 30.0;

// The peer: an enemy whose frame phases do nothing.
class EmptyEnemy final : public Actor_EnemyBase {
public:
  explicit EmptyEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "EMPTY") {}
  void execute(float) override {}
  void animate(float) override {}
  void postExecute(float) override {}
  void drawBody(float) override {}
};

struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    ovn::ErrorMessage::create();
    vask::EnemyManager::create(root);
    for (int u = 0; u < kUnits; ++u) {
      units.push_back(std::make_unique<vask::EnemyUnitBase>(1));
      units.back()->place(ovn::math::Vector4{static_cast<float>(u) * 10.0f, 0.0f, 0.0f, 1.0f},
                          ovn::math::Vector4{0.0f, 0.0f, 1.0f, 0.0f});
    }
    for (int i = 0; i < kEnemies; ++i) {
      ours.push_back(spawned(new ("Actor_EnemyBase") Actor_EnemyBase(root, "ENEMY"), i));
      peers.push_back(spawned(new ("EmptyEnemy") EmptyEnemy(root), i));
    }
  }
  ~Scene() {
    // The enemies leave their units as they go.
    vask::EnemyManager::destroy();
    root->destroyNow();
    units.clear();
    ovn::ErrorMessage::destroy();
  }
  Actor_EnemyBase* spawned(Actor_EnemyBase* enemy, int index) {
    units[static_cast<std::size_t>(index / kMembers)]->addMember(enemy);
    enemy->setActive(true);
    enemy->setEngaged(true);
    enemy->setAwake(true);
    enemy->setCollisionEnabled(true);
    enemy->setPosition(ovn::math::Vector4{static_cast<float>(index), 0.0f, 2.0f, 1.0f});
    enemy->changeState(vask::STATE_ENEMY_BASE_WAIT, false, 0);
    return enemy;
  }
  ovn::TaskBase* root = nullptr;
  std::vector<std::unique_ptr<vask::EnemyUnitBase>> units;
  std::vector<Actor_EnemyBase*> ours;
  std::vector<Actor_EnemyBase*> peers;
};

// One frame of the phases over every enemy of the list.
void frame(const std::vector<Actor_EnemyBase*>& enemies) {
  for (Actor_EnemyBase* enemy : enemies) enemy->execute(kFrame);
  for (Actor_EnemyBase* enemy : enemies) enemy->animate(kFrame);
  for (Actor_EnemyBase* enemy : enemies) enemy->postExecute(kFrame);
  for (Actor_EnemyBase* enemy : enemies) enemy->drawBody(0.0f);
  ++vask::frameCounter;
}

void BM_EnemyFrame(benchmark::State& state) {
  Scene scene;
  constexpr int kFrames = 30;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(kFrames, [&scene] { frame(scene.ours); });
    seconds[1] += ovn::bench::perCall(kFrames, [&scene] { frame(scene.peers); });
  }
  const double total = static_cast<double>(state.iterations());
  const double ourNs = seconds[0] * 1e9 / total / kEnemies;
  state.counters["ns per enemy"] = ourNs;
  state.counters["empty ns per enemy"] = seconds[1] * 1e9 / total / kEnemies;
  state.counters["ours/empty"] = seconds[0] / seconds[1];
  state.counters["share of 33.3 ms frame"] = ourNs * kEnemies / kFrameNs;
}
BENCHMARK(BM_EnemyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
