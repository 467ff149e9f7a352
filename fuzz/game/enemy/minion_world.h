#pragma once
// The enemy manager of the enemy fuzz targets over the minion files the
// caller has put in memory (the others fail to load): the error list, the
// loader, a root task with the actor manager, the unit parameters "{}" and
// the manager waited for until ready. Gone, it takes all of them and the
// memory files with it.

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "platform/file/file.h"

namespace vask::fuzz {

class MinionWorld {
public:
  MinionWorld() {
    static const char json[] = "{}";
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, json, sizeof json - 1);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Loader* loader = ovn::Loader::getInstance();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ActorManager::createInstance(root);
    manager = EnemyManager::create(root);
    ovn::fuzz::require(manager != nullptr);
    for (int frame = 0; frame < 100000 && !manager->query(); ++frame) ovn::fuzz::settle(*loader);
    ovn::fuzz::require(manager->query());
  }
  ~MinionWorld() {
    EnemyManager::destroy();
    root->destroyNow();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  MinionWorld(const MinionWorld&) = delete;
  MinionWorld& operator=(const MinionWorld&) = delete;

  ovn::TaskBase* root = nullptr;
  EnemyManager* manager = nullptr;
};

}  // namespace vask::fuzz
