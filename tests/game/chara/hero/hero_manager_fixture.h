#pragma once
// Heroes as the actor manager makes them, under a root task with a game
// task, and the creators of their support and AI controllers installed.
#include "engine/app/task_base.h"
#include "engine/core/memory.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/role_controllers.h"

namespace vask::test {

class HeroManagerWorld {
public:
  HeroManagerWorld() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager = ActorManager::createInstance(root);
    ActorManager::setHeroClass(&Hero::kManagerClass);
    game = GameTask::createInstance(root);
    manager->resetForStage();
  }
  ~HeroManagerWorld() {
    ActorManager::setHeroClass(nullptr);
    root->destroyNow();
  }
  HeroManagerWorld(const HeroManagerWorld&) = delete;
  HeroManagerWorld& operator=(const HeroManagerWorld&) = delete;

  // An active hero of the character and camp (not set up).
  Hero* hero(std::int32_t charaId, std::int32_t camp, std::uint32_t flags = 0) {
    auto* made = dynamic_cast<Hero*>(manager->createHeroWithoutSetup(charaId, 0, camp, flags, 0));
    if (made) made->setActive(true);
    return made;
  }

  RoleControllersInstalled roles;
  ovn::TaskBase* root = nullptr;
  ActorManager* manager = nullptr;
  GameTask* game = nullptr;
};

}  // namespace vask::test
