#include "engine/app/script/script_binding.h"

#include <lua.hpp>

namespace ovn::script {
namespace {

template <class Function>
Function upvalueFunction(lua_State* L) {
  return reinterpret_cast<Function>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The text is read while it is still on the stack, so the call cannot
// outlive the string; no Lua error can be raised here.
int textTrampoline(lua_State* L) {
  const char* text = lua_tostring(L, 1);
  upvalueFunction<TextFunction>(L)(text);
  return 0;
}

// Returns every value on the stack: just the result when the script passed
// no arguments.
int numberTrampoline(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(upvalueFunction<NumberFunction>(L)()));
  return lua_gettop(L);
}

int boolTrampoline(lua_State* L) {
  lua_pushboolean(L, upvalueFunction<BoolFunction>(L)() ? 1 : 0);
  return lua_gettop(L);
}

void define(lua_State* L, const char* name, void* function, lua_CFunction trampoline) {
  if (!L || !name) return;
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, function);
  lua_pushcclosure(L, trampoline, 1);
  lua_setglobal(L, name);
  lua_settop(L, top);
}

}  // namespace

void defineGlobal(lua_State* L, const char* name, TextFunction function) {
  define(L, name, reinterpret_cast<void*>(function), &textTrampoline);
}
void defineGlobal(lua_State* L, const char* name, NumberFunction function) {
  define(L, name, reinterpret_cast<void*>(function), &numberTrampoline);
}
void defineGlobal(lua_State* L, const char* name, BoolFunction function) {
  define(L, name, reinterpret_cast<void*>(function), &boolTrampoline);
}

}  // namespace ovn::script
