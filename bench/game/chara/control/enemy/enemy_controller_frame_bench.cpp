// One frame of the enemy side's thinking: 300 soldiers (30 units of 10,
// each driven by its EnemyControllerNormal, half in the attack mode against
// the heroes and half engaging) and 8 heroes played by their hero AI
// controllers, on the least enemies and units. Beside it the same loop over
// 308 controllers whose onUpdate does nothing: what remains is the
// controllers' own work. The counters give the time per actor and the
// share of the 33.3 ms frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/enemy/enemy_controller_maker.h"
#include "game/chara/control/enemy/enemy_controller_normal.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/hero/hero.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_normal.h"

namespace {

using ovn::math::Vector4;

constexpr int kHeroes = 8;
constexpr int kUnits = 30;
constexpr int kMembers = 10;
// 8 + 30 * 10 = 308. World fills both of its controller lists to this count, and report() divides
// by it, so a change to who gets a controller has to keep the three in step.
constexpr int kActors = kHeroes + kUnits * kMembers;
constexpr float kFrame = 1.0f / 30.0f;
constexpr double kFrameBudget = 1.0 / 30.0;

// Scatters actors over a 200 by 200 square without drawing random numbers, so each run has the
// same layout. Index 8, the first soldier, lands at x = 296 % 200 = 96 and z = 424 % 200 = 24. The
// pattern repeats after 200 indices, so actor 200 stands exactly where actor 0 does.
Vector4 spread(int i) {
  return Vector4{static_cast<float>((i * 37) % 200), 0.0f, static_cast<float>((i * 53) % 200), 1.0f};
}

struct World {
  World() {
    // A fixed seed at the start of each World keeps the controllers' random draws the same from
    // run to run.
    ovn::setRandomSeed(1);
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager = vask::ActorManager::createInstance(root);
    vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
    manager->resetForStage();
    vask::EnemyManager::create(root);
    vask::EnemyAreaManager* areas = vask::EnemyAreaManager::createInstance(root);
    areas->setSubArea(1);
    areas->addSubArea(1, 0)->attackable = true;
    // The maker has to be in place before the soldiers are built, since the loop below takes the
    // controller it expects from each of them.
    vask::Actor_EnemyBase::setControllerMaker(&vask::makeEnemyController);
    for (int i = 0; i < kHeroes; ++i) {
      auto* hero = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(9, 0, 0, 0, 0));
      // The heroes are created without their setup, so the flag that marks it as done is set by
      // hand.
      hero->addFlags2(vask::ActorSimpleModel::kSetupDone);
      hero->setActive(true);
      hero->setTeam(1);
      hero->setArea(1, 1);
      hero->setPosition(spread(i));
      auto* ai = new (vask::ControllerEnemyHeroAi::kTag) vask::ControllerEnemyHeroAi(hero);
      hero->addController(ai);
      hero->changeController(vask::CON_AI);
      controllers.push_back(ai);
      heroes.push_back(hero);
    }
    // One command serves all 300 soldiers. Its ranges end at 3, inside the unit's engage distance
    // of 6 and radius of 8.
    vask::AttackCommand command;
    command.id = 1;
    command.shortRange = {0.0f, 3.0f};
    command.longRange = {0.0f, 3.0f};
    command.probability = 1.0f;
    command.hpMax = 1.0f;
    for (int u = 0; u < kUnits; ++u) {
      auto* unit = new vask::EnemyUnit_Normal(1);
      unit->setAreaId(1);
      unit->setSubAreaMask(1);
      unit->setRadius(8.0f);
      unit->setEngageDistance(6.0f);
      unit->setAttackLimit(3);
      unit->setMode(10);
      unit->setAnchor(spread(kHeroes + u * kMembers), 0.0f);
      // Units share the heroes round robin: unit 8 aims at hero 0 again.
      unit->setTarget(heroes[static_cast<std::size_t>(u % kHeroes)]->getSelfHandle());
      unit->setBehaviourBit(vask::EnemyUnitBase::kBehaviourFreeAttack);
      units.push_back(unit);
      for (int m = 0; m < kMembers; ++m) {
        auto* enemy = new ("Actor_EnemyBase") vask::Actor_EnemyBase(root, "EN");
        enemy->registerStates();
        enemy->addFlags2(vask::ActorSimpleModel::kSetupDone);
        enemy->setActive(true);
        enemy->setArea(1, 1);
        enemy->setPosition(spread(kHeroes + u * kMembers + m));
        enemy->addAttackCommand(command, false);
        enemy->changeState(vask::STATE_ENEMY_BASE_WAIT, false, 0);
        unit->addMember(enemy);
        // The cast is unchecked. It holds only while the maker gives a soldier of this unit an
        // EnemyControllerNormal, so it is taken after the soldier has joined the unit.
        auto* controller = static_cast<vask::EnemyControllerNormal*>(enemy->getController());
        enemy->setTarget(heroes[static_cast<std::size_t>(m % kHeroes)]->getSelfHandle());
        // Odd members attack and even ones engage, five of each in a unit and 150 of each in all.
        controller->setMode(m % 2 ? vask::EnemyControllerBase::kModeAttack : vask::EnemyControllerBase::kModeEngage);
        controllers.push_back(controller);
        // Their empty peers.
        auto* idle = new ("ControllerBase") vask::ControllerBase(enemy, vask::CON_CHECK);
        enemy->addController(idle);
        idles.push_back(idle);
      }
    }
    // The heroes' idle controllers come last here but their AI controllers come first in the other
    // list. The order differs, the count of 308 does not.
    for (vask::ActorBase* hero : heroes) {
      auto* idle = new ("ControllerBase") vask::ControllerBase(hero, vask::CON_CHECK);
      hero->addController(idle);
      idles.push_back(idle);
    }
  }
  // The maker and the hero class are static and would outlive this World, so they are reset first.
  // The units come from plain new and belong to World; they are deleted after the root has taken
  // the actors down, so a unit still exists while its members go.
  ~World() {
    vask::Actor_EnemyBase::setControllerMaker(nullptr);
    vask::ActorManager::setHeroClass(nullptr);
    root->destroyNow();
    for (vask::EnemyUnitBase* unit : units) delete unit;
    vask::EnemyManager::destroy();
  }

  ovn::TaskBase* root = nullptr;
  vask::ActorManager* manager = nullptr;
  std::vector<vask::ActorBase*> heroes;
  std::vector<vask::EnemyUnitBase*> units;
  std::vector<vask::ControllerBase*> controllers;
  std::vector<vask::ControllerBase*> idles;
};

// An inverted rate is time divided by value and iterations. A frame of 0.308 ms gives 1
// microsecond per actor, and one of 3.33 ms gives a frame share of 0.1.
void report(benchmark::State& state) {
  state.counters["per_actor"] =
      benchmark::Counter(kActors, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["frame_share"] = benchmark::Counter(kFrameBudget,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_EnemyControllerFrame(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    // The loop calls the controllers alone and never the actors' own updates. The World is built
    // once, so what the controllers change carries over into the next iteration as it would into
    // the next frame.
    for (vask::ControllerBase* controller : world.controllers) controller->onUpdate(kFrame);
  }
  report(state);
}
BENCHMARK(BM_EnemyControllerFrame);

void BM_EmptyOnUpdateFrame(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    for (vask::ControllerBase* controller : world.idles) controller->onUpdate(kFrame);
    // The empty calls leave no result to read. The barrier makes the compiler assume memory was
    // touched, which helps to keep the loop in the measurement.
    benchmark::ClobberMemory();
  }
  report(state);
}
BENCHMARK(BM_EmptyOnUpdateFrame);

}  // namespace

BENCHMARK_MAIN();
