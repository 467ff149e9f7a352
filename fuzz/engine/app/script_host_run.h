#pragma once
// The script host's two ways of running a chunk, for the Lua chunk fuzz
// targets: on the main state (runChunk), then as a script object's
// coroutine resumed a few times, each under an instruction budget that ends
// runaway loops and a memory budget that ends runaway growth (a string
// that doubles its length). Makes and destroys the script system around
// them.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"
#include "fuzz/check.h"

namespace ovn::fuzz {

// The host's allocator, refusing growth past a budget (Lua then raises a
// memory error).
struct ScriptMemoryBudget {
  static constexpr std::size_t kBytes = 64u << 20;
  lua_Alloc inner = nullptr;
  void* innerData = nullptr;
  std::size_t used = 0;

  static void* allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* budget = static_cast<ScriptMemoryBudget*>(data);
    const std::size_t old = block ? oldSize : 0;  // without a block oldSize is a type
    if (newSize > old && budget->used - old + newSize > kBytes) return nullptr;
    void* result = budget->inner(budget->innerData, block, oldSize, newSize);
    if (result || newSize == 0) budget->used = budget->used - old + newSize;
    return result;
  }
};

// runChunk's result for chunk.
inline std::int32_t runThroughScriptHost(const std::string& chunk, bool binary) {
  constexpr int kInstructionBudget = 200000;
  auto stopRunaway = [](lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); };
  ScriptSystem::create(ScriptSystem::kScriptHeap);
  ScriptSystem* system = ScriptSystem::getInstance();
  require(system != nullptr);
  lua_State* L = ScriptSystem::mainState();
  ScriptMemoryBudget budget;
  budget.inner = lua_getallocf(L, &budget.innerData);
  budget.used = static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
  lua_setallocf(L, &ScriptMemoryBudget::allocate, &budget);
  lua_sethook(L, stopRunaway, LUA_MASKCOUNT, kInstructionBudget);

  const std::int32_t length = static_cast<std::int32_t>(chunk.size());
  const std::int32_t result = system->runChunk(chunk.c_str(), &length, "=fuzz", binary);

  ScriptObject* object = system->createScriptObject(nullptr, chunk.c_str(), length, "fuzz", binary);
  if (object) {
    object->load();
    lua_sethook(object->state(), stopRunaway, LUA_MASKCOUNT, kInstructionBudget);
    for (int resume = 0; resume < 3 && lua_resume(object->state(), nullptr, 0) == LUA_YIELD; ++resume) {
    }
    system->destroyScriptObject(object);
  }
  ScriptSystem::destroy();
  return result;
}

}  // namespace ovn::fuzz
