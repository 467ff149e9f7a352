// Command functions bound through ScriptSystem::registerFunction and the
// command trampolines: registration without a Lua state, the conversion of
// every parameter kind (missing, mistyped, out of range, NaN), vectors and
// pairs with holes, the empty result, the empty parameter list that
// returns the script's arguments, and strings that outlive a collection
// the handler forces.

#include "engine/app/script/command_binding.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/app/script/script_test_support.h"

namespace ovn::test {
namespace command_binding_test {

std::vector<std::string>& commandCalls() {
  static std::vector<std::string> list;
  return list;
}

std::string show(std::int32_t v) { return std::to_string(v); }
std::string show(float v) {
  if (std::isnan(v)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}
std::string show(bool v) { return v ? "true" : "false"; }
std::string show(const char* v) { return v ? "'" + std::string(v) + "'" : "null"; }
std::string show(const math::Vector4& v) {
  return "(" + show(v.x) + " " + show(v.y) + " " + show(v.z) + " " + show(v.w) + ")";
}
std::string show(const script::Pair& v) { return "(" + show(v.x) + " " + show(v.y) + ")"; }

void fiveArguments(std::int32_t i, float f, const char* s, bool b, const math::Vector4& v) {
  commandCalls().push_back(show(i) + " " + show(f) + " " + show(s) + " " + show(b) + " " + show(v) + " top " +
                           std::to_string(lua_gettop(ScriptSystem::mainState())));
}
void pairArgument(script::Pair p) { commandCalls().push_back(show(p)); }
void noArguments() { commandCalls().push_back("called"); }

// Collects everything the script state holds unanchored, then reads its
// strings: they must be the trampoline's copies.
void collectingHandler(const char* a, const char* b) {
  lua_gc(ScriptSystem::mainState(), LUA_GCCOLLECT, 0);
  lua_gc(ScriptSystem::mainState(), LUA_GCCOLLECT, 0);
  commandCalls().push_back(std::to_string(a ? std::string(a).size() : 0) + " " + (b ? std::string(b) : "null"));
}

class CommandBindingTest : public ScriptSystemFixture {
protected:
  void SetUp() override {
    ScriptSystemFixture::SetUp();
    commandCalls().clear();
    ASSERT_EQ(script::registerCommand("test_five", &fiveArguments), 0);
    ASSERT_EQ(script::registerCommand("test_pair", &pairArgument), 0);
    ASSERT_EQ(script::registerCommand("test_none", &noArguments), 0);
    ASSERT_EQ(script::registerCommand("test_collect", &collectingHandler), 0);
  }
  // The calls one script made.
  std::vector<std::string> run(const std::string& source) {
    commandCalls().clear();
    EXPECT_EQ(runText(source), 0) << source;
    return commandCalls();
  }
};

TEST(CommandBindingRegistration, WithoutALuaStateNothingIsRegistered) {
  ASSERT_EQ(ScriptSystem::mainState(), nullptr);
  EXPECT_EQ(script::registerCommand("test_five", &fiveArguments), -1);
  EXPECT_EQ(ScriptSystem::registerFunction("test_five", nullptr, &script::commandTrampoline<>), -1);
}

TEST_F(CommandBindingTest, RegistrationKeepsTheStackAndANullNameBindsNothing) {
  lua_State* L = ScriptSystem::mainState();
  lua_pushinteger(L, 7);
  EXPECT_EQ(script::registerCommand("test_again", &noArguments), 0);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_settop(L, 0);
  EXPECT_EQ(script::registerCommand(nullptr, &noArguments), -1);
  EXPECT_EQ(globalType("test_again"), LUA_TFUNCTION);
}

TEST_F(CommandBindingTest, ArgumentsConvertByKind) {
  struct Case {
    const char* call;
    const char* received;
  };
  const Case cases[] = {
      {"test_five()", "0 0 null false (0 0 0 0) top 0"},
      {"test_five(2.9, 1.5, 'a', true, {1, 2, 3})", "2 1.5 'a' true (1 2 3 0) top 0"},
      {"test_five(-2.9, -0.25, 7, 0, {1, 2, 3, 4})", "-2 -0.25 '7' true (1 2 3 0) top 0"},
      {"test_five(1e10, 1e300, 0.5, false, {1, 2})", "2147483647 inf '0.5' false (0 0 0 0) top 0"},
      {"test_five(-1e10, -1e300, {}, nil, {1, nil, 3})", "-2147483648 -inf null false (0 0 0 0) top 0"},
      {"test_five(0/0, 0/0, nil, 'x', 'not a table')", "0 nan null true (0 0 0 0) top 0"},
      {"test_five('12.7', '0.5', 'b', {}, {'1', '2.5', 'x'})", "12 0.5 'b' true (1 2.5 0 0) top 0"},
      {"test_five({}, true, false, 1, {1, 2, 3}, 'surplus')", "0 0 null true (1 2 3 0) top 0"},
      // Rounded to float first: 16777217 is no float.
      {"test_five(16777217, 0, '%s%n%d', 1, 5)", "16777216 0 '%s%n%d' true (0 0 0 0) top 0"},
      {"test_pair({3, 4, 5})", "(3 4)"},
      {"test_pair({3})", "(0 0)"},
      {"test_pair(setmetatable({}, {__index = function() error('metamethod') end}))", "(0 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(run(c.call), std::vector<std::string>{c.received});
  }
}

TEST_F(CommandBindingTest, ACommandFunctionReturnsNothingButTheEmptyListReturnsItsArguments) {
  EXPECT_EQ(run("r1 = test_five(1, 2, 'a', true, {1, 2, 3})\n"
                "n1 = select('#', test_five(1))\n"
                "r2, r3 = test_none(5, 'x')\n"
                "n2 = select('#', test_none())\n"),
            (std::vector<std::string>{"1 2 'a' true (1 2 3 0) top 0", "1 0 null false (0 0 0 0) top 0", "called",
                                      "called"}));
  EXPECT_EQ(globalType("r1"), LUA_TNIL);
  EXPECT_EQ(readGlobal("n1", [](lua_State* L) { return lua_tointeger(L, -1); }), 0);
  EXPECT_EQ(readGlobal("r2", [](lua_State* L) { return lua_tointeger(L, -1); }), 5);
  EXPECT_EQ(readGlobal("r3", [](lua_State* L) { return std::string(lua_tostring(L, -1)); }), "x");
  EXPECT_EQ(readGlobal("n2", [](lua_State* L) { return lua_tointeger(L, -1); }), 0);
}

// Under ASan a handler that read the Lua strings themselves would read
// freed memory here: the call's strings are garbage once the stack is
// emptied, and the handler collects.
TEST_F(CommandBindingTest, StringsSurviveACollectionInTheHandler) {
  EXPECT_EQ(run("local function rep(s, n) local t = {} for i = 1, n do t[i] = s end return table.concat(t) end\n"
                "test_collect(rep('ab', 5000), 'k' .. 1)\n"
                "test_collect(12345, nil)\n"
                "test_collect(rep('%', 63), rep('z', 64))\n"),
            (std::vector<std::string>{"10000 k1", "5 null", "63 " + std::string(64, 'z')}));
}

}  // namespace command_binding_test
}  // namespace ovn::test
