// The hero's state machine against a switch over the state id: 8 heroes,
// each frame a forced change to the next of its registered attack states
// (exit, enter) and that state's control and update steps, through
// ActorBase::changeState and the current state's virtual steps, beside a
// switch over the id that calls the same bodies directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_attack_states.h"

namespace {

constexpr int kHeroes = 8;
constexpr float kDt = 1.0f / 30.0f;
constexpr std::uint32_t kIds[3] = {vask::State_ATTACK::kId, vask::State_SkillATTACK::kId, vask::State_Km_ATTACK::kId};

struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    for (int i = 0; i < kHeroes; ++i) {
      auto* hero = new ("Hero") vask::Hero(root, "BENCH", 0, 0, 1, vask::SpawnDescription{});
      hero->registerStates();
      hero->setActive(true);
      heroes.push_back(hero);
      attack.push_back(new ("State_ATTACK") vask::State_ATTACK(hero));
      skill.push_back(new ("State_SkillATTACK") vask::State_SkillATTACK(hero));
      maneuver.push_back(new ("State_Km_ATTACK") vask::State_Km_ATTACK(hero));
    }
  }
  ~Scene() {
    for (int i = 0; i < kHeroes; ++i) {
      delete attack[i];
      delete skill[i];
      delete maneuver[i];
    }
    root->destroyNow();
  }
  ovn::TaskBase* root = nullptr;
  std::vector<vask::Hero*> heroes;
  // The switch's own copies of the bodies.
  std::vector<vask::State_ATTACK*> attack;
  std::vector<vask::State_SkillATTACK*> skill;
  std::vector<vask::State_Km_ATTACK*> maneuver;
};

void BM_StateMachine(benchmark::State& state) {
  Scene scene;
  std::uint32_t turn = 0;
  for (auto _ : state) {
    const std::uint32_t id = kIds[turn++ % 3];
    for (vask::Hero* hero : scene.heroes) {
      hero->changeState(id, true, 0);
      if (vask::StateBase* current = hero->getCurrentState()) {
        current->control(kDt);
        current->update(kDt);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kHeroes);
}

template <class S>
void leave(S* s, std::uint32_t next) {
  s->S::exit(next);
}

template <class S>
void run(S* s) {
  s->setFinished(false);
  s->S::enter(0);
  s->S::control(kDt);
  s->S::update(kDt);
}

void BM_SwitchOverId(benchmark::State& state) {
  Scene scene;
  std::uint32_t turn = 0;
  std::uint32_t current[kHeroes] = {};
  for (auto _ : state) {
    const std::uint32_t id = kIds[turn++ % 3];
    for (int i = 0; i < kHeroes; ++i) {
      switch (current[i]) {
        case vask::State_ATTACK::kId: leave(scene.attack[i], id); break;
        case vask::State_SkillATTACK::kId: leave(scene.skill[i], id); break;
        case vask::State_Km_ATTACK::kId: leave(scene.maneuver[i], id); break;
        default: break;
      }
      switch (id) {
        case vask::State_ATTACK::kId: run(scene.attack[i]); break;
        case vask::State_SkillATTACK::kId: run(scene.skill[i]); break;
        case vask::State_Km_ATTACK::kId: run(scene.maneuver[i]); break;
        default: break;
      }
      current[i] = id;
    }
  }
  state.SetItemsProcessed(state.iterations() * kHeroes);
}

}  // namespace

BENCHMARK(BM_StateMachine);
BENCHMARK(BM_SwitchOverId);
