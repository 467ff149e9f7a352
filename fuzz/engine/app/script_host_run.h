#pragma once
// The script host's two ways of running a chunk, for the Lua chunk fuzz
// targets: on the main state (runChunk), then as a script object's
// coroutine resumed a few times. The host's own budgets end runaway loops,
// copies and growth; they are set small here so that a runaway input costs
// milliseconds, not the seconds the game allows. Makes and destroys the
// script system around them: a chunk may change any global.

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"
#include "fuzz/check.h"

namespace ovn::fuzz {

// runChunk's result for chunk.
inline std::int32_t runThroughScriptHost(const std::string& chunk, bool binary) {
  ScriptSystem::create(ScriptSystem::kScriptHeap);
  ScriptSystem* system = ScriptSystem::getInstance();
  require(system != nullptr);
  ScriptSystem::Budget budget;
  // Enough for every kind of instruction and library call to run many
  // times; a runaway input, which the corpus soon fills with, costs a
  // millisecond or two under the sanitizers.
  budget.instructions = 10'000;
  budget.allocatedBytes = 1u << 20;
  budget.memoryBytes = 4u << 20;
  budget.timeNs = 500'000'000;
  system->setBudget(budget);

  const std::int32_t length = static_cast<std::int32_t>(chunk.size());
  const std::int32_t result = system->runChunk(chunk.c_str(), &length, "=fuzz", binary);
  // Past the budget each instruction fails: what runs after it is the
  // unwinding of nested protected calls, a few hundred at most.
  require(system->lastRun().instructions <= budget.instructions + 2 * ScriptSystem::kHookStep);

  ScriptObject* object = system->createScriptObject(nullptr, chunk.c_str(), length, "fuzz", binary);
  if (object) {
    object->load();
    for (int resume = 0; resume < 3 && object->resume() == LUA_YIELD; ++resume) {
    }
    system->destroyScriptObject(object);
  }
  ScriptSystem::destroy();
  return result;
}

}  // namespace ovn::fuzz
