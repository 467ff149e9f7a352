#pragma once
// Small helpers of the script host's tests: a fixture with the script
// system, running text on the main state and reading globals back.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"

namespace ovn::test {

// The script system for one test. Objects belong to their owners, who
// destroy them before the system goes: the tear-down destroys those a test
// left behind.
class ScriptSystemFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ScriptSystem::create(ScriptSystem::kScriptHeap);
    system_ = ScriptSystem::getInstance();
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override {
    // Each destroy must unlist the object: a fault there fails the test
    // instead of spinning here.
    while (ScriptSystem::root() && ScriptSystem::root()->children().count() > 0) {
      const auto before = ScriptSystem::root()->children().count();
      system_->destroyScriptObject(ScriptSystem::root()->children()[0]);
      if (ScriptSystem::root() && ScriptSystem::root()->children().count() >= before) {
        ADD_FAILURE() << "a destroyed script object stayed listed";
        break;
      }
    }
    ScriptSystem::destroy();
  }

  ScriptSystem* system_ = nullptr;
};

// Runs source as a text chunk on the main state; the runChunk result.
inline std::int32_t runText(const std::string& source) {
  ScriptSystem* system = ScriptSystem::getInstance();
  if (!system) return -2;
  const std::int32_t length = static_cast<std::int32_t>(source.size());
  return system->runChunk(source.c_str(), &length, "=test", false);
}

// read(state) of the global name on the main state's stack top.
template <class Read>
auto readGlobal(const char* name, Read read) {
  lua_State* L = ScriptSystem::mainState();
  lua_getglobal(L, name);
  auto value = read(L);
  lua_pop(L, 1);
  return value;
}

inline int globalType(const char* name) {
  return readGlobal(name, [](lua_State* L) { return lua_type(L, -1); });
}
inline double globalNumber(const char* name) {
  return readGlobal(name, [](lua_State* L) { return static_cast<double>(lua_tonumber(L, -1)); });
}
inline bool globalBool(const char* name) {
  return readGlobal(name, [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
}
inline std::string globalString(const char* name) {
  return readGlobal(name, [](lua_State* L) {
    const char* text = lua_tostring(L, -1);
    return std::string(text ? text : "<not text>");
  });
}

}  // namespace ovn::test
