#include "engine/app/script/script_sandbox.h"

#include <lua.hpp>

#include "engine/app/script/script_system.h"

namespace ovn {
namespace {

ScriptSandbox* innermost = nullptr;

// Instructions between two calls of the count hook.
constexpr std::uint64_t kHookStep = 1000;
// Calls too: the host's time budget is checked before each library call,
// whose cost may grow with its data (see ScriptSystem).
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;

// The pure functions a data script may call: nothing that loads code, reads
// files, touches metatables, the collector or other threads. No xpcall: Lua
// runs a message handler inside the hook that raised the error, where hooks
// are off, so a handler could loop without limit.
constexpr const char* kBaseFunctions[] = {"assert", "error",  "ipairs",   "next",     "pairs",  "pcall",  "rawequal",
                                          "rawget", "rawlen", "rawset",   "select",   "tonumber", "tostring", "type"};
constexpr const char* kLibraries[] = {"table", "bit32"};

// Copies field name of the table at from into the table at to when it is a
// C function (a script may have replaced a shared global by its own code).
void copyCFunction(lua_State* L, int from, int to, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, from);
  if (lua_iscfunction(L, -1)) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, to);
  } else {
    lua_pop(L, 1);
  }
}

// Builds the environment (fresh copies of the library tables, so a script
// cannot change the shared ones) and returns a registry reference to it.
// Raw accesses only; runs under protection.
int buildEnvironment(lua_State* L) {
  lua_settop(L, 0);
  lua_newtable(L);                                      // 1: environment
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);  // 2: shared globals
  for (const char* name : kBaseFunctions) copyCFunction(L, 2, 1, name);
  for (const char* library : kLibraries) {
    lua_pushstring(L, library);
    lua_rawget(L, 2);  // 3: the shared library table
    if (lua_istable(L, 3)) {
      lua_newtable(L);  // 4: its copy
      lua_pushnil(L);
      while (lua_next(L, 3)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
          lua_pushvalue(L, -2);
          lua_insert(L, -2);
          lua_rawset(L, 4);
        } else {
          lua_pop(L, 1);
        }
      }
      lua_pushstring(L, library);
      lua_pushvalue(L, 4);
      lua_rawset(L, 1);
    }
    lua_settop(L, 2);
  }
  lua_pushstring(L, "_G");
  lua_pushvalue(L, 1);
  lua_rawset(L, 1);
  lua_settop(L, 1);
  lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
  return 1;
}

}  // namespace

ScriptSandbox::ScriptSandbox(std::uint64_t instructionLimit, std::uint64_t memoryLimit)
    : previous_(innermost),
      main_(ScriptSystem::mainState()),
      instructionLimit_(instructionLimit ? instructionLimit : 1),
      memoryLimit_(memoryLimit) {
  innermost = this;
  if (!main_) return;
  hostPause_ = lua_gc(main_, LUA_GCSETPAUSE, kCollectorPause);
  const int top = lua_gettop(main_);
  lua_pushcfunction(main_, &buildEnvironment);
  if (lua_pcall(main_, 0, 1, 0) == LUA_OK) environmentRef_ = static_cast<int>(lua_tointeger(main_, -1));
  lua_settop(main_, top);
}

ScriptSandbox::~ScriptSandbox() {
  innermost = previous_;
  if (!main_ || main_ != ScriptSystem::mainState()) return;
  if (environmentRef_ >= 0) luaL_unref(main_, LUA_REGISTRYINDEX, environmentRef_);
  lua_gc(main_, LUA_GCSETPAUSE, hostPause_);
}

ScriptSandbox* ScriptSandbox::active() { return innermost; }

void ScriptSandbox::adopt(lua_State* L) {
  if (environmentRef_ >= 0 && lua_isfunction(L, -1)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, environmentRef_);
    // A main chunk's one upvalue is its _ENV.
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
  }
  // Without an environment the count hook stops the chunk at once.
  std::uint64_t step = instructionLimit_ < kHookStep ? instructionLimit_ : kHookStep;
  if (environmentRef_ < 0) step = 1;
  lua_sethook(L, &ScriptSandbox::countHook, kHookMask, static_cast<int>(step));
}

int ScriptSandbox::referenceEnvironment(lua_State* L) const {
  if (environmentRef_ < 0) return LUA_NOREF;
  // Host bookkeeping: exempt from the memory limit (a refusal here could
  // not be caught).
  ScriptSandbox* self = const_cast<ScriptSandbox*>(this);
  const std::uint64_t limit = self->memoryLimit_;
  self->memoryLimit_ = UINT64_MAX;
  lua_rawgeti(L, LUA_REGISTRYINDEX, environmentRef_);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  self->memoryLimit_ = limit;
  return ref;
}

void ScriptSandbox::finish(lua_State* L, int status) {
  lua_sethook(L, nullptr, 0, 0);
  if (status == LUA_OK) return;
  noteFailure(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "script error");
}

bool ScriptSandbox::allowGrowth(std::uint64_t bytes) {
  if (memoryLimit_ == UINT64_MAX) return true;
  const std::int64_t held = growth_ > 0 ? growth_ : 0;
  if (static_cast<std::uint64_t>(held) <= memoryLimit_ && bytes <= memoryLimit_ - static_cast<std::uint64_t>(held)) {
    return true;
  }
  memoryLimitReached_ = true;
  return false;
}

void ScriptSandbox::noteFailure(const char* message) {
  if (!failed_) firstError_.assignCStr(message);
  failed_ = true;
}

void ScriptSandbox::countHook(lua_State* L, lua_Debug* debug) {
  ScriptSandbox* sandbox = innermost;
  if (!sandbox) {
    luaL_error(L, "script sandbox has ended");
    return;
  }
  // The host's other budgets hold under the sandbox too.
  ScriptSystem::checkRunBudget(L);
  if (debug->event != LUA_HOOKCOUNT && !sandbox->instructionLimitReached_) return;
  if (!sandbox->instructionLimitReached_ && sandbox->environmentRef_ >= 0) {
    sandbox->instructions_ += static_cast<std::uint64_t>(lua_gethookcount(L));
    if (sandbox->instructions_ < sandbox->instructionLimit_) return;
    sandbox->instructionLimitReached_ = true;
  }
  // From now on every instruction fails, so a pcall cannot keep it going.
  lua_sethook(L, &ScriptSandbox::countHook, kHookMask, 1);
  luaL_error(L, sandbox->environmentRef_ >= 0 ? "instruction limit reached" : "no sandbox environment");
}

}  // namespace ovn
