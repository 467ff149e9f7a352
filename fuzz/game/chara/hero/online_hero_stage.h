#pragma once
// The stage the hero packet targets run on: a root task with the actor
// manager (making heroes), the game task and a network session, and the
// heroes they make there: active, and a member's copy (member 0 to 7)
// driven from the network.
#include <cstdint>

#include "engine/app/task_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace ovn::fuzz {

struct OnlineHeroStage {
  OnlineHeroStage() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager = vask::ActorManager::createInstance(root);
    vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
    vask::GameTask::createInstance(root);
    manager->resetForStage();
    vask::NetTask::create(root)->setSessionFlag(true);
  }
  // An active hero of the character and camp; with a member index it is
  // that member's (network index), a copy unless it is member 0's here.
  vask::Hero* activeHero(std::int32_t charaId, std::int32_t camp, std::int32_t member = -1) {
    auto* made = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(charaId, 0, camp, 0, 0));
    made->setActive(true);
    if (member >= 0) {
      made->addActorFlags(vask::ActorBase::kActorNetworkSynced);
      made->setNetIndices(member, 0);
      if (member != 0) made->changeController(vask::CON_NETWORK);
    }
    return made;
  }
  ovn::TaskBase* root = nullptr;
  vask::ActorManager* manager = nullptr;
};

}  // namespace ovn::fuzz
