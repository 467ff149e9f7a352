#pragma once
// The world of the mission fuzz targets: the message bus, the error list
// and the loader (made by the first world and kept for the process, as in
// the game; each world's end collects what it loaded and clears the
// notices), a fresh script system, the presentation channels and a
// script host of a script that is not in the tree (so it runs nothing of its
// own and starts the missions its functions made); frames as the game runs
// them. Its end requires the host gone with its tasks and the bus drained.
//
// Threads: the fuzzing thread only.

#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/module_mutex_manager.h"

namespace vask::fuzz {

struct MissionHostWorld {
  static constexpr float kFrame = 1.0f / 30.0f;

  explicit MissionHostWorld(const char* scriptName) {
    sharedMessages();
    if (!ovn::ErrorMessage::instance_) ovn::ErrorMessage::create();
    if (!ovn::Loader::getInstance()) ovn::Loader::create();
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    ModuleMutexManager::create(&root);
    host = MessageControlScriptManager::createInstance(&root, scriptName, "lead", 7, false, false, {});
    ovn::fuzz::require(host != nullptr);
  }
  ~MissionHostWorld() {
    root.destroyChildren();
    ovn::fuzz::require(MessageControlScriptManager::getInstance() == nullptr);
    drainMessages();
    ovn::ScriptSystem::destroy();
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    loader->collect(true);
    loader->collect(true);
    // The list only grows to its capacity; the game draws and expires it.
    while (ovn::ErrorMessage::instance_->count() > 0) ovn::ErrorMessage::instance_->removeAt(0);
  }
  MissionHostWorld(const MissionHostWorld&) = delete;
  MissionHostWorld& operator=(const MissionHostWorld&) = delete;

  void frame() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    runFrame(root, kFrame);
  }

  ovn::TaskBase root{nullptr, "root", 0, 0};
  MessageControlScriptManager* host = nullptr;
};

}  // namespace vask::fuzz
