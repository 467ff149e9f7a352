#pragma once
// The damage fuzz targets' world, made once for the run: the error list,
// the loader, a physics world, the actor manager (with the shape pool and
// the actors' hit operations) and two fighters, a hero of camp 0 and an
// enemy of camp 1 (net indices 1 and 2), in an online session where the
// hero is the copy of member 1's character.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/net/net_task.h"

namespace vask::fuzz {

class DamageFighter final : public ActorMajor {
public:
  DamageFighter(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::int32_t category,
                std::uint32_t classBit)
      : ActorMajor(parent, name, camp, category, 0, nullptr) {
    classBits_ |= classBit;
    setNetIndices(camp + 1, 0);
  }
  void registerStates() override {}
};

struct DamageWorld {
  DamageWorld() {
    loader = startLoader();
    jux::CollisionManager::create();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ActorManager::createInstance(root);
    hero = new ("DamageFighter") DamageFighter(root, "HERO", 0, ActorBase::kCategoryHero, ActorBase::kClassHero);
    enemy = new ("DamageFighter") DamageFighter(root, "ENEMY", 1, ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
    hero->setActive(true);
    enemy->setActive(true);
    // The hero is a peer's copy (member 1 drives it); the enemy is ours.
    NetTask::create(root)->setSessionFlag(true);
    for (DamageFighter* f : {hero, enemy}) f->addActorFlags(ActorBase::kActorNetworkSynced);
    hero->addController(new ("ControllerBase") ControllerBase(hero, CON_NETWORK));
    hero->changeController(CON_NETWORK);
    ovn::fuzz::require(hero->isNetworkDriven() && !enemy->isNetworkDriven());
    ovn::fuzz::require(jux::CollisionManager::instance_ && ActorManager::getInstance());
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  void step() { jux::CollisionManager::instance_->step(1.0f / 30.0f); }

  ovn::Loader* loader = nullptr;
  ovn::TaskBase* root = nullptr;
  DamageFighter* hero = nullptr;
  DamageFighter* enemy = nullptr;
};

inline DamageWorld& damageWorld() {
  static DamageWorld world;
  return world;
}

}  // namespace vask::fuzz
