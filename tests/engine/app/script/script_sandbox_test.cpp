// Scripts that are data: the sandbox's confinement (own globals, pure
// functions only, text only), its instruction and memory limits, and the
// raw table reading of a script object.

#include "engine/app/script/script_sandbox.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"
#include "tests/engine/app/script/script_test_support.h"
#include "tests/support/lua_chunk_writer.h"

namespace ovn {
namespace {

class ScriptSandboxTest : public test::ScriptSystemFixture {
protected:
  void TearDown() override {
    ScriptSystemFixture::TearDown();
    EXPECT_EQ(ScriptSandbox::active(), nullptr);
  }

  // A script object made from source and run.
  ScriptObject* run(const std::string& source, bool binary = false) {
    ScriptObject* object = system_->createScriptObject(nullptr, source.data(),
                                                       static_cast<std::int32_t>(source.size()), "data", binary);
    if (object) object->run();
    return object;
  }
};

// Reads global name of the object's globals as text ("<absent>" for nil).
std::string objectGlobal(ScriptObject* object, const char* name) {
  lua_settop(object->state(), 0);
  SimpleString text;
  if (!object->openTable("probe")) return "<no probe>";
  const bool present = object->getStringField(name, text);
  object->closeTable();
  return present ? text.c_str() : "<absent>";
}

TEST_F(ScriptSandboxTest, ConfinesGlobalsAndLibraries) {
  test::runText("shared = 'kept'");
  ScriptObject* object = nullptr;
  {
    ScriptSandbox sandbox;
    object = run(
        "shared = 'changed'\n"
        "local t = {}\n"
        "table.insert(t, 'a')\n"
        "table.insert = nil\n"
        "probe = { inserted = t[1], bits = bit32.band(6, 3),\n"
        "  os = type(os), io = type(io), load = type(load), dofile = type(dofile),\n"
        "  debug = type(debug), meta = type(setmetatable), co = type(coroutine),\n"
        "  gc = type(collectgarbage), print = type(print), xpcall = type(xpcall), self = type(_G) }\n");
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(sandbox.failed()) << sandbox.firstError().c_str();
  }
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"inserted", "a"}, {"bits", "2"},      {"os", "nil"},  {"io", "nil"},    {"load", "nil"},
               {"dofile", "nil"}, {"debug", "nil"},   {"meta", "nil"}, {"co", "nil"},   {"gc", "nil"},
               {"print", "nil"},  {"xpcall", "nil"}, {"self", "table"}};
  for (const auto& c : cases) EXPECT_EQ(objectGlobal(object, c.name), c.value) << c.name;
  // The host's collector pacing is back once the sandbox has gone.
  EXPECT_EQ(lua_gc(ScriptSystem::mainState(), LUA_GCSETPAUSE, ScriptSystem::kGcPause), ScriptSystem::kGcPause);
  // The shared globals and library tables are untouched.
  EXPECT_EQ(test::globalString("shared"), "kept");
  EXPECT_EQ(test::globalType("probe"), LUA_TNIL);
  EXPECT_EQ(test::runText("local t = {} table.insert(t, 1) assert(t[1] == 1)"), 0);
}

TEST_F(ScriptSandboxTest, LoadsTextOnly) {
  const std::string bytecode = test::compileLuaChunk("probe = { x = 'ran' }");
  ASSERT_FALSE(bytecode.empty());
  ScriptSandbox sandbox;
  ScriptObject* object = run(bytecode, true);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(sandbox.failed());
  lua_settop(object->state(), 0);
  EXPECT_FALSE(object->openTable("probe"));
  // runChunk too.
  ScriptSandbox inner;
  const std::int32_t length = static_cast<std::int32_t>(bytecode.size());
  EXPECT_EQ(system_->runChunk(bytecode.data(), &length, "=bytes", true), -1);
  EXPECT_TRUE(inner.failed());
  EXPECT_EQ(test::globalType("probe"), LUA_TNIL);
}

TEST_F(ScriptSandboxTest, StopsRunawayScripts) {
  const char* const scripts[] = {
      "while true do end",
      "local function f() return f() end f()",
      // Catching the limit's error does not keep a script going.
      "while true do pcall(function() while true do end end) end",
      "local t = {} for i = 1, 1e9 do t[#t % 8 + 1] = i end",
  };
  for (const char* script : scripts) {
    ScriptSandbox sandbox(100'000);
    ScriptObject* object = run(script);
    ASSERT_NE(object, nullptr) << script;
    EXPECT_TRUE(sandbox.failed()) << script;
    EXPECT_TRUE(sandbox.instructionLimitReached()) << script;
    EXPECT_GE(sandbox.instructionsRun(), 100'000u) << script;
    system_->destroyScriptObject(object);
  }
  // The default limit, and a script within a limit.
  {
    ScriptSandbox sandbox;
    run("while true do end");
    EXPECT_TRUE(sandbox.instructionLimitReached());
    EXPECT_EQ(sandbox.instructionsRun(), ScriptSandbox::kDefaultInstructionLimit);
  }
  ScriptSandbox sandbox(100'000);
  run("local n = 0 for i = 1, 1000 do n = n + i end probe = { n = n }");
  EXPECT_FALSE(sandbox.failed()) << sandbox.firstError().c_str();
}

TEST_F(ScriptSandboxTest, RefusesMemoryBeyondItsLimit) {
  const char* const scripts[] = {
      "local s = 'x' for i = 1, 40 do s = s .. s end",
      "local t = {} for i = 1, 1e8 do t[i] = i end",
      "local t = {} while true do t = { t, t, t } end",
  };
  for (const char* script : scripts) {
    ScriptSandbox sandbox(1'000'000'000, 1u << 20);
    run(script);
    EXPECT_TRUE(sandbox.failed()) << script;
    EXPECT_TRUE(sandbox.memoryLimitReached()) << script;
  }
  // The state is usable afterwards.
  EXPECT_EQ(test::runText("after = 1"), 0);
  EXPECT_EQ(test::globalNumber("after"), 1.0);
}

TEST_F(ScriptSandboxTest, TableReadingIsRawAndNeverIndexesNonTables) {
  // Outside a sandbox a script may set metamethods: reading must not run them.
  ScriptObject* object = run(
      "local trap = { __index = function() while true do end end }\n"
      "probe = setmetatable({ n = '12', s = 5, b = true, list = { 'a', 'b' }, text = 'x' }, trap)\n"
      "setmetatable(_G, trap)\n");
  ASSERT_NE(object, nullptr);
  lua_State* L = object->state();
  lua_settop(L, 0);
  EXPECT_FALSE(object->openTable("missing"));
  EXPECT_EQ(lua_gettop(L), 0);
  ASSERT_TRUE(object->openTable("probe"));
  std::int32_t number = -1;
  SimpleString text;
  EXPECT_TRUE(object->getIntField("n", number));
  EXPECT_EQ(number, 12);
  EXPECT_TRUE(object->getStringField("s", text));
  EXPECT_STREQ(text.c_str(), "5");
  EXPECT_TRUE(object->getStringField("b", text));  // present, no text
  EXPECT_STREQ(text.c_str(), "");
  number = -1;
  EXPECT_FALSE(object->getIntField("absent", number));
  EXPECT_EQ(number, -1);
  EXPECT_EQ(lua_gettop(L), 1);

  ASSERT_TRUE(object->openTable("list"));
  EXPECT_TRUE(object->openElement(1));  // "b"
  // A string on top: nothing is indexed or pushed.
  EXPECT_FALSE(object->openTable("x"));
  EXPECT_FALSE(object->openElement(0));
  EXPECT_FALSE(object->getIntField("x", number));
  EXPECT_FALSE(object->closeTable());
  EXPECT_EQ(lua_gettop(L), 3);
  lua_pop(L, 1);
  EXPECT_FALSE(object->openElement(2));
  EXPECT_FALSE(object->openElement(-1));
  EXPECT_TRUE(object->closeTable());
  EXPECT_TRUE(object->closeTable());
  EXPECT_EQ(lua_gettop(L), 0);

  // A protected body: a raise inside fails the call and restores the stack.
  int calls = 0;
  EXPECT_EQ(object->callProtected([](ScriptObject& o, void* c) {
    ++*static_cast<int*>(c);
    EXPECT_TRUE(o.openTable("probe"));
  }, &calls), 0);
  EXPECT_EQ(object->callProtected([](ScriptObject& o, void*) { luaL_error(o.state(), "raised"); }, nullptr), -1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(test::runText("setmetatable(_G, nil)"), 0);
}

}  // namespace
}  // namespace ovn
