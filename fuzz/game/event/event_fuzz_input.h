#pragma once
// What the event script targets share for each input: the error list, the
// loader and a script system under a budget that ends runaway input text
// (made at the start, gone at the end), and one frame of the event manager
// (the loader's work, the messages posted, the manager's step).
//
// Threads: the fuzzing thread only.

#include <cstdint>

#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/runtime/event_manager.h"
#include "platform/file/file.h"

namespace vask::fuzz {

inline void openScriptInput() {
  sharedMessages();
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  ovn::fuzz::require(system != nullptr);
  ovn::ScriptSystem::Budget budget;
  budget.instructions = 100'000;
  budget.allocatedBytes = 4u << 20;
  budget.memoryBytes = 16u << 20;
  budget.timeNs = 500'000'000;
  system->setBudget(budget);
}

// After the input's tasks are gone.
inline void closeScriptInput() {
  drainMessages();
  ovn::ScriptSystem::destroy();
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
  ovn::ErrorMessage::destroy();
}

inline void eventFrame(EventManager& manager, float dt) {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  sharedMessages()->dispatchImmediate(dt);
  sharedMessages()->dispatchMain(dt);
  manager.execute(dt);
}

}  // namespace vask::fuzz
