/*
 * Exposes engine functions to Lua by keeping a function's address in a closure's first upvalue and
 * recovering it when a script calls the closure. The defineGlobal overloads pair each no-argument
 * signature with its trampoline, and detail::define builds the closure and names it. The other
 * helpers carry numbers, text lists and results across the Lua stack and pause the collector
 * during nested bound calls.
 */
#include "engine/app/script/script_binding.h"

#include <cfloat>
#include <cstdio>
#include <limits>

namespace ovn::script {
namespace {

// The cast is unchecked, so Function must be the exact type whose address define stored.
template <class Function>
Function upvalueFunction(lua_State* L) {
  return reinterpret_cast<Function>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Returns every value on the stack: just the result when the script passed
// no arguments.
int numberTrampoline(lua_State* L) {
  // The result goes above the arguments: a call with two arguments returns three values, the
  // result last.
  lua_pushnumber(L, static_cast<lua_Number>(upvalueFunction<NumberFunction>(L)()));
  return lua_gettop(L);
}

int boolTrampoline(lua_State* L) {
  lua_pushboolean(L, upvalueFunction<BoolFunction>(L)() ? 1 : 0);
  return lua_gettop(L);
}

}  // namespace

void readStringList(lua_State* L, int index, TextList& list) {
  list.clear();
  if (!L || !lua_istable(L, index)) return;
  for (int i = 1;; ++i) {
    lua_rawgeti(L, index, i);
    const int type = lua_type(L, -1);
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      return;
    }
    if (type == LUA_TNUMBER) {
      // Lua's own format, written here: converting on the stack could fail
      // for memory with the list half built.
      char text[32];
      // The longest text at 14 digits, such as -1.2345678901234e-308, takes 21 characters plus the
      // terminator.
      std::snprintf(text, sizeof text, LUA_NUMBER_FMT, static_cast<double>(lua_tonumberx(L, -1, nullptr)));
      list.push(SimpleString(text));
    } else {
      // Other types still add an entry, so list positions keep matching table indices.
      list.push(SimpleString(type == LUA_TSTRING ? lua_tolstring(L, -1, nullptr) : nullptr));
    }
    lua_pop(L, 1);
    // Leaves before ++i could overflow.
    if (i == std::numeric_limits<int>::max()) return;
  }
}

namespace detail {

float readReal(lua_State* L, int index) {
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(L, index, &isNumber);
  if (!isNumber) return 0.0f;
  // Past the float range a number rounds to infinity, as the hardware does.
  if (value > static_cast<lua_Number>(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (value < -static_cast<lua_Number>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// The caller restarts the collector only on true, so one that was already stopped stays stopped.
bool holdCollector(lua_State* L) {
  if (lua_gc(L, LUA_GCISRUNNING, 0) == 0) return false;
  lua_gc(L, LUA_GCSTOP, 0);
  return true;
}

void releaseCollector(lua_State* L) { lua_gc(L, LUA_GCRESTART, 0); }

int pushResult(lua_State* L, std::int32_t value) {
  lua_pushnumber(L, static_cast<lua_Number>(value));
  return 1;
}

int pushResult(lua_State* L, const char* text) {
  if (text) {
    lua_pushstring(L, text);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

// With two anchors the closure gets three upvalues: the address, then two nils for later text.
std::int32_t define(lua_State* L, const char* name, void* function, int (*adapter)(lua_State*), int anchors) {
  if (!L || !name || !lua_checkstack(L, anchors + 1)) return -1;
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, function);
  for (int i = 0; i < anchors; ++i) lua_pushnil(L);
  lua_pushcclosure(L, adapter, 1 + anchors);
  lua_setglobal(L, name);
  lua_settop(L, top);
  return 0;
}

}  // namespace detail

std::int32_t defineGlobal(lua_State* L, const char* name, NumberFunction function) {
  return detail::define(L, name, reinterpret_cast<void*>(function), &numberTrampoline, 0);
}
std::int32_t defineGlobal(lua_State* L, const char* name, BoolFunction function) {
  return detail::define(L, name, reinterpret_cast<void*>(function), &boolTrampoline, 0);
}

}  // namespace ovn::script
