// Lua text chunks through the script host: arbitrary bytes run as a text
// chunk on the main state and as a script object's coroutine. Text mode must
// refuse bytecode, also through the base library's loaders, and nothing may
// read or write outside its memory. An instruction budget ends runaway
// loops. Binary chunks are the game's own files and are not fuzzed.

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"
#include "fuzz/check.h"

namespace {

constexpr int kInstructionBudget = 200000;

void stopRunaway(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x10000) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  ovn::fuzz::require(system != nullptr);
  lua_State* L = ovn::ScriptSystem::mainState();
  lua_sethook(L, &stopRunaway, LUA_MASKCOUNT, kInstructionBudget);

  const std::int32_t length = static_cast<std::int32_t>(text.size());
  const std::int32_t result = system->runChunk(text.c_str(), &length, "=fuzz", false);
  ovn::fuzz::require(result == 0 || result == -1);

  ovn::ScriptObject* object = system->createScriptObject(nullptr, text.c_str(), length, "fuzz", false);
  if (object) {
    object->load();
    lua_sethook(object->state(), &stopRunaway, LUA_MASKCOUNT, kInstructionBudget);
    for (int resume = 0; resume < 3 && lua_resume(object->state(), nullptr, 0) == LUA_YIELD; ++resume) {
    }
    system->destroyScriptObject(object);
  }
  ovn::ScriptSystem::destroy();
  return 0;
}
