#pragma once
// The enemy manager of the enemy fuzz targets over the minion files the
// caller has put in memory (the others fail to load): the error list, the
// loader, the unit parameters "{}" and the manager under the input's task of
// the battle base (battle_base.h, which keeps the actor manager), waited for
// until ready. Gone, it takes all of them, the input's tasks and actors and
// the memory files with it.

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "fuzz/settle.h"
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
    root = BattleBase::get().input();
    manager = EnemyManager::create(root);
    ovn::fuzz::require(manager != nullptr);
    for (int frame = 0; frame < 100000 && !manager->query(); ++frame) ovn::fuzz::settle(*loader);
    ovn::fuzz::require(manager->query());
  }
  ~MinionWorld() {
    EnemyManager::destroy();
    BattleBase::get().endInput();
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
