// The hero AI's target search over the actor manager's 8 heroes and the
// enemy manager's 300 battle units (one member each): the hero rule
// (pickByRule with its hit-point filter) and the unit rule (pickUnit), as
// the search runs them one after the other. Beside it the plain peer: the
// same 308 positions in a flat array, their horizontal squared distances
// computed and the nearest taken with std::nth_element.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/memory.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/hero/hero.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace {

using ovn::math::Vector4;

constexpr int kHeroes = 8;
constexpr int kUnits = 300;

class UnitMember final : public vask::ActorMajor {
public:
  explicit UnitMember(ovn::TaskBase* parent) : ActorMajor(parent, "MEMBER", 0, kCategoryEnemy, 0, nullptr) {}
  void registerStates() override {}
};

Vector4 spread(int i) { return Vector4{static_cast<float>((i * 37) % 200), 0.0f, static_cast<float>((i * 53) % 200), 0.0f}; }

struct World {
  World() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager = vask::ActorManager::createInstance(root);
    vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
    manager->resetForStage();
    enemies = vask::EnemyManager::create(root);
    for (int i = 0; i < kHeroes; ++i) {
      auto* hero = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(9, 0, i == 0 ? 1 : 0, 0, 0));
      hero->addFlags2(vask::ActorSimpleModel::kSetupDone);
      hero->setActive(true);
      hero->setPosition(spread(i));
      hero->changeController(vask::CON_PAD);
      if (i == 0) {
        ai = new (vask::ControllerEnemyHeroAi::kTag) vask::ControllerEnemyHeroAi(hero);
        hero->addController(ai);
      }
      positions.push_back(spread(i));
    }
    for (int i = 0; i < kUnits; ++i) {
      auto* member = new ("MEMBER") UnitMember(root);
      member->setPosition(spread(kHeroes + i));
      // Equip kinds run from 1; kind 1 is a plain minion unit.
      vask::EnemyUnitBase* unit = enemies->createBattleUnit(-1, 1, 1);
      unit->addStatusBits(vask::EnemyUnitBase::kStatusActive | 0x40u);
      unit->addMember(member);
      positions.push_back(spread(kHeroes + i));
    }
  }
  ~World() {
    vask::ActorManager::setHeroClass(nullptr);
    vask::EnemyManager::destroy();
    root->destroyNow();
  }

  ovn::TaskBase* root = nullptr;
  vask::ActorManager* manager = nullptr;
  vask::EnemyManager* enemies = nullptr;
  vask::ControllerEnemyHeroAi* ai = nullptr;
  std::vector<Vector4> positions;
};

void BM_HeroAiSearch(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    bool found = world.ai->pickByRule(2, false, 30.0f, ovn::math::kLargestFloat);
    found = world.ai->pickUnit(false, ovn::math::kLargestFloat) || found;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_HeroAiSearch);

void BM_PlainNthElement(benchmark::State& state) {
  World world;
  const Vector4 origin = world.positions[0];
  std::vector<float> distances(world.positions.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < world.positions.size(); ++i) {
      const float dx = world.positions[i].x - origin.x;
      const float dz = world.positions[i].z - origin.z;
      distances[i] = i == 0 ? ovn::math::kLargestFloat : dx * dx + dz * dz;
    }
    std::nth_element(distances.begin(), distances.begin(), distances.end());
    benchmark::DoNotOptimize(distances[0]);
  }
}
BENCHMARK(BM_PlainNthElement);

}  // namespace

BENCHMARK_MAIN();
