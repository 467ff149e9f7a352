#pragma once
// A small world for the enemy controller tests: an actor manager under a
// root task, enemies with their states registered and set up, a battle unit
// that is not the enemy manager's, and a fixed random seed (the one found is
// put back, as other tests draw on from it).

#include "engine/app/task_base.h"
#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {

// The ground at height 0 everywhere (an area height source), so an
// enemy's height above it is its y.
inline std::int32_t flatGround(std::int32_t, const ovn::math::Vector4&, float& height) {
  height = 0.0f;
  return 1;
}

// A hero-class actor in the heroes' list, for the enemies to target.
class WorldHero final : public ActorSimpleModel {
public:
  explicit WorldHero(ovn::TaskBase* parent) : ActorSimpleModel(parent, "HERO", kCategoryHero, 0, nullptr) {
    classBits_ |= kClassHero;
  }
  void registerStates() override {}
};

class EnemyWorld {
public:
  EnemyWorld() {
    // The unit fights for team 0, the enemies' team here.
    unit.setCamp(0);
    manager_ = ActorManager::createInstance(&root_);
    ovn::setRandomSeed(1234);
  }
  ~EnemyWorld() {
    root_.destroyChildren();
    ovn::randomSeed.store(seed_);
  }
  EnemyWorld(const EnemyWorld&) = delete;
  EnemyWorld& operator=(const EnemyWorld&) = delete;

  ActorManager* manager() const { return manager_; }
  ovn::TaskBase& root() { return root_; }

  // An active, set-up enemy of team at position, waiting (state 2).
  Actor_EnemyBase* makeEnemy(std::int32_t team, const ovn::math::Vector4& position) {
    return prepare(new ("Actor_EnemyBase") Actor_EnemyBase(&root_, "EN"), team, position);
  }
  // The same for an enemy of a test kind made under root().
  template <class Enemy>
  static Enemy* prepare(Enemy* enemy, std::int32_t team, const ovn::math::Vector4& position) {
    enemy->registerStates();
    enemy->addFlags2(ActorSimpleModel::kSetupDone);
    enemy->setActive(true);
    enemy->setTeam(team);
    enemy->setPosition(position);
    enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
    return enemy;
  }

  // An active hero of team at position, in area 1 (sub area 1).
  WorldHero* makeHero(std::int32_t team, const ovn::math::Vector4& position) {
    auto* hero = new ("WorldHero") WorldHero(&root_);
    hero->setActive(true);
    hero->setTeam(team);
    hero->setPosition(position);
    hero->setArea(1, 1);
    return hero;
  }

  // A motion-command runtime that plays every label, for the states that
  // go back to wait without one; the enemy owns it.
  static FakeMotionRuntime* giveMotions(Actor_EnemyBase* enemy) {
    auto* runtime = new FakeMotionRuntime();
    enemy->setMotionCommand(runtime);
    return runtime;
  }

  // Gives the enemy a ground command of id whose long and short ranges are
  // both [min, max], usable at any HP: picked whenever the target stands in
  // the band, and (with its short range) whenever it is farther than min.
  static void giveBandCommand(Actor_EnemyBase* enemy, std::uint32_t id, float min, float max) {
    AttackCommand command;
    command.id = id;
    command.shortRange = {min, max};
    command.longRange = {min, max};
    command.probability = 1.0f;
    command.hpMax = 1.0f;
    enemy->addAttackCommand(command, false);
  }

  // Ends the enemy's current state (as its motion would).
  static void finishState(ActorBase* actor) {
    if (StateBase* state = actor->getCurrentState()) state->setFinished(true);
  }

  EnemyUnitBase unit{0};

private:
  std::uint32_t seed_ = ovn::randomSeed.load();
  ovn::TaskBase root_{nullptr, "Root", 0, 0};
  ActorManager* manager_ = nullptr;
};

}  // namespace vask::test
