#pragma once
// Small helpers of the script host's tests: run text on the main state and
// read globals back.

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"

namespace ovn::test {

// Runs source as a text chunk on the main state; the runChunk result.
inline std::int32_t runText(const std::string& source) {
  ScriptSystem* system = ScriptSystem::getInstance();
  if (!system) return -2;
  const std::int32_t length = static_cast<std::int32_t>(source.size());
  return system->runChunk(source.c_str(), &length, "=test", false);
}

inline int globalType(const char* name) {
  lua_State* L = ScriptSystem::mainState();
  lua_getglobal(L, name);
  const int type = lua_type(L, -1);
  lua_pop(L, 1);
  return type;
}

inline double globalNumber(const char* name) {
  lua_State* L = ScriptSystem::mainState();
  lua_getglobal(L, name);
  const double value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return value;
}

inline bool globalBool(const char* name) {
  lua_State* L = ScriptSystem::mainState();
  lua_getglobal(L, name);
  const bool value = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return value;
}

inline std::string globalString(const char* name) {
  lua_State* L = ScriptSystem::mainState();
  lua_getglobal(L, name);
  const char* text = lua_tostring(L, -1);
  std::string value = text ? text : "<not text>";
  lua_pop(L, 1);
  return value;
}

}  // namespace ovn::test
