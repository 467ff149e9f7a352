// C functions bound as Lua globals: every argument pattern of the
// mission-script functions read with missing and with surplus arguments,
// the conversion of each parameter type, results, texts that stay alive
// while the function runs, and registration without a Lua state.

#include "engine/app/script/script_binding.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/engine/app/script/script_test_support.h"
#include "tests/support/script_argument_patterns.h"

namespace ovn::test {
namespace {

using script::TextList;

struct Call {
  std::string args;
  int stackTop = -1;
};
std::vector<Call>& calls() {
  static std::vector<Call> list;
  return list;
}

std::string describe(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }
std::string describe(std::int32_t value) { return std::to_string(value); }
std::string describe(std::uint32_t value) { return std::to_string(value) + "u"; }
std::string describe(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}
std::string describe(bool value) { return value ? "true" : "false"; }
// An owned text without buffer shows as ''.
std::string describe(const SimpleString& text) { return "'" + std::string(text.empty() ? "" : text.c_str()) + "'"; }
std::string describe(const TextList& list) {
  std::string out = "[";
  for (const SimpleString& text : list) out += (out.size() > 1 ? " " : "") + describe(text);
  return out + "]";
}

// Records its arguments and the Lua stack height it sees; answers 42 or
// "result".
template <class R, class... Args>
R recordCall(Args... args) {
  Call call;
  ((call.args += (call.args.empty() ? "" : " ") + describe(args)), ...);
  call.stackTop = lua_gettop(ScriptSystem::mainState());
  calls().push_back(call);
  if constexpr (std::is_same_v<R, std::int32_t>) {
    return 42;
  } else if constexpr (std::is_same_v<R, const char*>) {
    return "result";
  }
}

template <class T>
constexpr char kLetter = '?';
template <>
constexpr char kLetter<const char*> = 't';
template <>
constexpr char kLetter<std::int32_t> = 'i';
template <>
constexpr char kLetter<std::uint32_t> = 'u';
template <>
constexpr char kLetter<float> = 'r';
template <>
constexpr char kLetter<bool> = 'f';
template <>
constexpr char kLetter<SimpleString> = 'o';
template <>
constexpr char kLetter<TextList> = 'l';

struct Pattern {
  std::string letters;  // one per parameter
  char result;          // 'v' none, 'i' integer, 't' text
  std::int32_t (*define)(lua_State* state, const char* name);
};

template <class R, class... Args>
Pattern pattern() {
  return {std::string{kLetter<Args>...}, std::is_void_v<R> ? 'v' : kLetter<R>,
          [](lua_State* L, const char* name) { return script::defineGlobal(L, name, &recordCall<R, Args...>); }};
}

// Every pattern of the mission-script functions.
std::vector<Pattern> patterns() {
  std::vector<Pattern> list;
  forEachScriptPattern([&list]<class R, class... Args>() { list.push_back(pattern<R, Args...>()); });
  return list;
}

// What a parameter receives for a missing argument, and for argument k of
// the full call below.
std::string missing(char letter) {
  switch (letter) {
    case 't': return "null";
    case 'i': return "0";
    case 'u': return "0u";
    case 'r': return "0";
    case 'f': return "false";
    case 'o': return "''";
    default: return "[]";
  }
}
std::string luaArgument(char letter, int k) {
  const std::string n = std::to_string(k);
  switch (letter) {
    case 't': return "'t" + n + "'";
    case 'i':
    case 'u': return n + ".9";  // truncated
    case 'r': return n + ".5";
    case 'f': return "0";  // true
    case 'o': return "'o" + n + "'";
    default: return "{'a" + n + "', 'b', nil, 'd'}";  // read up to the nil
  }
}
std::string received(char letter, int k) {
  const std::string n = std::to_string(k);
  switch (letter) {
    case 't': return "\"t" + n + "\"";
    case 'i': return n;
    case 'u': return n + "u";
    case 'r': return n + ".5";
    case 'f': return "true";
    case 'o': return "'o" + n + "'";
    default: return "['a" + n + "' 'b']";
  }
}

class ScriptBindingTest : public ScriptSystemFixture {
protected:
  void SetUp() override {
    ScriptSystemFixture::SetUp();
    calls().clear();
  }
};

TEST_F(ScriptBindingTest, WithoutALuaStateNothingIsDefined) {
  using Text = const char*;
  EXPECT_EQ(script::defineGlobal(nullptr, "f", &recordCall<void, Text, Text, std::int32_t>), -1);
  EXPECT_EQ(script::defineGlobal(ScriptSystem::mainState(), nullptr, &recordCall<void, Text>), -1);
  EXPECT_EQ(script::defineGlobal(ScriptSystem::mainState(), "f", &recordCall<void, Text>), 0);
  EXPECT_EQ(globalType("f"), LUA_TFUNCTION);
}

TEST_F(ScriptBindingTest, EveryPatternReadsMissingAndSurplusArgumentsAndReturnsItsResult) {
  lua_State* L = ScriptSystem::mainState();
  int index = 0;
  for (const Pattern& p : patterns()) {
    const std::string name = "bound" + std::to_string(index++);
    ASSERT_EQ(p.define(L, name.c_str()), 0) << p.letters;
    std::string defaults;
    std::string full;
    std::string callArguments;
    for (std::size_t k = 0; k < p.letters.size(); ++k) {
      const int position = static_cast<int>(k) + 1;
      defaults += (k ? " " : "") + missing(p.letters[k]);
      full += (k ? " " : "") + received(p.letters[k], position);
      callArguments += luaArgument(p.letters[k], position) + ", ";
    }

    // No argument: every parameter its default.
    ASSERT_EQ(runText("results = select('#', " + name + "())"), 0) << p.letters;
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls().back().args, defaults) << p.letters;
    EXPECT_EQ(calls().back().stackTop, 0) << p.letters;
    EXPECT_EQ(globalNumber("results"), p.result == 'v' ? 0.0 : 1.0) << p.letters;

    // Every argument and two more: the surplus is dropped before the call.
    ASSERT_EQ(runText("value = " + name + "(" + callArguments + "'surplus', 99)"), 0) << p.letters;
    EXPECT_EQ(calls().back().args, full) << p.letters;
    EXPECT_EQ(calls().back().stackTop, 0) << p.letters;
    if (p.result == 'v') {
      EXPECT_EQ(globalType("value"), LUA_TNIL) << p.letters;
    } else if (p.result == 'i') {
      EXPECT_EQ(globalNumber("value"), 42.0) << p.letters;
    } else {
      EXPECT_EQ(globalString("value"), "result") << p.letters;
    }
  }
  EXPECT_EQ(index, kScriptPatternCount);
}

TEST_F(ScriptBindingTest, EachParameterTypeConvertsItsArgument) {
  ASSERT_EQ(script::defineGlobal(ScriptSystem::mainState(), "probe",
                                 &recordCall<void, const char*, std::int32_t, std::uint32_t, float, bool,
                                             SimpleString, TextList>),
            0);
  const struct {
    const char* arguments;  // text, integer, unsigned, real, flag, owned text, text list
    const char* received;
  } cases[] = {
      {"nil, 2.9, -2.9, -2.9, false, nil, 'no table'", "null 2 4294967294u -2.9 false '' []"},
      {"7, -2.9, -1, 1e10, '', 0.5, {}", "\"7\" -2 4294967295u 1e+10 true '0.5' []"},
      {"0.5, '12', '12', '2.5', 0, '', {1, true}", "\"0.5\" 12 12u 2.5 true '' ['1' '']"},
      {"'%s%n', 0/0, 0/0, 1/0, true, 'x', {'a', 'b', nil, 'd'}", "\"%s%n\" 0 0u inf true 'x' ['a' 'b']"},
      {"{}, 1e10, 3e9, -1/0, {}, {}, 5", "null 2147483647 3000000000u -inf true '' []"},
      {"true, -1e10, -1e10, 'x', 'yes', true, {{}, 2.25, print}", "null -2147483648 2147483648u 0 true '' ['' '2.25' '']"},
      {"'abc', 'abc', '0x10', '1e2', print, 12.25, {[2] = 'b'}", "\"abc\" 0 16u 100 true '12.25' []"},
      {"1e300, 1e300, 1e300, 1e300, nil, 1e300, {-0.0}", "\"1e+300\" 2147483647 4294967295u inf false '1e+300' ['-0']"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(runText(std::string("probe(") + c.arguments + ")"), 0) << c.arguments;
    EXPECT_EQ(calls().back().args, c.received) << c.arguments;
  }
  // A text list reads raw: a metatable's __index adds nothing.
  ASSERT_EQ(runText("probe(nil, 0, 0, 0, nil, nil, setmetatable({'a'}, {__index = function() return 'x' end}))"), 0);
  EXPECT_EQ(calls().back().args, "null 0 0u 0 false '' ['a']");
}

// Texts made while the script runs are anchored by nothing but the stack,
// which the call empties: they must outlive the collections made during
// the call (under ASan a freed text would be reported at its read). A call
// of its own anchors its texts; a call made from Lua code that a bound
// function runs holds the collector, so collections wait.
struct Held {
  std::vector<std::string> texts;
  std::uint64_t outerCollections = 0;
  std::uint64_t innerCollections = 0;
};
Held& held() {
  static Held h;
  return h;
}
// Script objects make garbage and, every 50, force a full collection.
std::uint64_t makeGarbageAndCollect() {
  ScriptSystem* system = ScriptSystem::getInstance();
  const std::uint64_t before = system->forcedCollections();
  std::vector<ScriptObject*> objects;
  for (int i = 0; i < 2 * ScriptSystem::kCollectInterval; ++i) {
    objects.push_back(system->createScriptObject(nullptr, nullptr, 0, "holder", false));
  }
  for (ScriptObject* object : objects) system->destroyScriptObject(object);
  system->collectGarbage();
  return system->forcedCollections() - before;
}
void innerCall(const char* text) {
  held().innerCollections += makeGarbageAndCollect();
  held().texts.push_back(text ? text : "null");
}
void outerCall(const char* a, SimpleString b) {
  ASSERT_EQ(runText("local x = 'x' for i = 1, 5 do x = x .. x end inner(x .. 'inner')"), 0);
  held().outerCollections += makeGarbageAndCollect();
  held().texts.push_back(a ? a : "null");
  held().texts.push_back(b.empty() ? "" : b.c_str());
}

TEST_F(ScriptBindingTest, TextsStayAliveWhileTheFunctionRuns) {
  held() = Held();
  lua_State* L = ScriptSystem::mainState();
  ASSERT_EQ(script::defineGlobal(L, "inner", &innerCall), 0);
  ASSERT_EQ(script::defineGlobal(L, "outer", &outerCall), 0);
  ASSERT_EQ(runText("local a = 'a' for i = 1, 6 do a = a .. a end\n"
                    "for n = 1, 3 do outer(a .. n, n .. 'b', 'surplus' .. n) end"),
            0);
  ASSERT_EQ(held().texts.size(), 9u);
  EXPECT_EQ(held().texts[6], std::string(32, 'x') + "inner");
  EXPECT_EQ(held().texts[7], std::string(64, 'a') + "3");
  EXPECT_EQ(held().texts[8], "3b");
  EXPECT_GE(held().outerCollections, 3u);
  EXPECT_EQ(held().innerCollections, 0u);
  // The collector runs again after the inner calls.
  EXPECT_EQ(lua_gc(L, LUA_GCISRUNNING, 0), 1);
  // A collector the host stopped stays stopped.
  lua_gc(L, LUA_GCSTOP, 0);
  ASSERT_EQ(runText("outer('a', 'b')"), 0);
  EXPECT_EQ(lua_gc(L, LUA_GCISRUNNING, 0), 0);
  lua_gc(L, LUA_GCRESTART, 0);
}

}  // namespace
}  // namespace ovn::test
