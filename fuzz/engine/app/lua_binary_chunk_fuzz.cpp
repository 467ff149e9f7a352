// Precompiled Lua chunks through the script host: arbitrary bytes loaded as
// a binary chunk on the main state and as a script object's coroutine. The
// host loads only chunks that check well formed (chunk_check.h); whatever
// it loads must run without reading or writing outside its memory. An
// instruction budget ends runaway loops.

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/app/script/chunk_check.h"
#include "engine/app/script/script_system.h"
#include "fuzz/check.h"

namespace {

constexpr int kInstructionBudget = 200000;

void stopRunaway(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x10000) return 0;
  const std::string chunk(reinterpret_cast<const char*>(data), size);
  const bool wellFormed = ovn::isWellFormedBinaryChunk(chunk.data(), chunk.size());
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  ovn::fuzz::require(system != nullptr);
  lua_State* L = ovn::ScriptSystem::mainState();
  lua_sethook(L, &stopRunaway, LUA_MASKCOUNT, kInstructionBudget);

  const std::int32_t length = static_cast<std::int32_t>(chunk.size());
  const std::int32_t result = system->runChunk(chunk.data(), &length, "=fuzz", true);
  // A chunk that fails the check is never run.
  ovn::fuzz::require(result == -1 || (result == 0 && wellFormed));

  ovn::ScriptObject* object = system->createScriptObject(nullptr, chunk.data(), length, "fuzz", true);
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
