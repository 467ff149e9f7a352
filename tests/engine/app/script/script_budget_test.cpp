// The host's run budgets: every run and resume ends within its
// instructions, allocated bytes, time and the state's memory, with the
// host's notice and the caller's failure; a script cannot take the bounds
// away; the host runs the next chunk normally.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_sandbox.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "platform/clock/clock.h"
#include "tests/engine/app/script/script_test_support.h"
#include "tests/support/lua_chunk_writer.h"

namespace ovn {
namespace {

using Kind = ScriptSystem::BudgetKind;
using test::compileLuaChunk;
using test::globalNumber;
using test::globalType;
using test::runText;

class ScriptBudgetTest : public test::ScriptSystemFixture {
protected:
  void SetUp() override {
    ErrorMessage::create();
    ScriptSystemFixture::SetUp();
  }
  void TearDown() override {
    ScriptSystemFixture::TearDown();
    ErrorMessage::destroy();
    platform::clock::setManual(false);
  }
  // Smaller than the defaults, so that each runaway case ends quickly.
  void useSmallBudget() {
    ScriptSystem::Budget budget;
    budget.instructions = 200'000;
    budget.allocatedBytes = 64u << 20;
    budget.memoryBytes = 8u << 20;
    system_->setBudget(budget);
  }
  std::int32_t runBinary(const std::string& chunk, const char* name) {
    const std::int32_t length = static_cast<std::int32_t>(chunk.size());
    return system_->runChunk(chunk.data(), &length, name, true);
  }
  std::vector<std::string> notices() const {
    std::vector<std::string> texts;
    for (std::uint64_t i = 0; i < ErrorMessage::instance_->count(); ++i) {
      texts.push_back(ErrorMessage::instance_->entry(i)->text);
    }
    return texts;
  }
  void clearNotices() {
    while (ErrorMessage::instance_->count() > 0) ErrorMessage::instance_->removeAt(0);
  }
  // The last run failed on kind alone, with one notice, and the host runs
  // the next chunk as before.
  void expectSpentThenFine(Kind kind, const std::string& name) {
    EXPECT_EQ(system_->lastRun().spent, kind);
    EXPECT_EQ(notices(), std::vector<std::string>{"ScriptError: " + name + ": " +
                                                  ScriptSystem::budgetName(kind) + " budget spent"});
    clearNotices();
    EXPECT_EQ(runText("after = 0; for i = 1, 1000 do after = after + i end; after = after .. '!'"), 0);
    EXPECT_EQ(test::globalString("after"), "500500!");
    EXPECT_EQ(system_->lastRun().spent, Kind::kNone);
    EXPECT_TRUE(notices().empty());
  }
};

TEST_F(ScriptBudgetTest, TheFoundChunkEndsWithinTheDefaultBudget) {
  // Each pass appends a dozen characters and copies the whole string, so
  // the allocations outgrow the instructions.
  const std::string chunk = test::runawayConcatChunk();
  ASSERT_EQ(chunk.size(), 321u);
  EXPECT_EQ(runBinary(chunk, "found.luac"), -1);
  const ScriptSystem::RunCost cost = system_->lastRun();
  EXPECT_LT(cost.instructions, system_->budget().instructions);
  EXPECT_GT(cost.allocatedBytes, system_->budget().allocatedBytes / 2);
  expectSpentThenFine(Kind::kAllocation, "found.luac");

  // The same chunk as a script object's coroutine: the resume fails.
  ScriptObject* object = system_->createScriptObject(nullptr, chunk.data(), static_cast<std::int32_t>(chunk.size()),
                                                     "script/found.luac", true);
  ASSERT_NE(object, nullptr);
  object->load();
  const int status = object->resume();  // the refused allocation's memory error
  EXPECT_TRUE(status != LUA_OK && status != LUA_YIELD) << status;
  EXPECT_EQ(object->resume(), LUA_ERRRUN);  // nothing left to resume
  system_->destroyScriptObject(object);
  expectSpentThenFine(Kind::kAllocation, "found");
}

TEST_F(ScriptBudgetTest, RunawayScriptsEndOnTheirBudget) {
  useSmallBudget();
  struct Case {
    const char* source;
    Kind spent;
  };
  const Case cases[] = {
      {"while true do end", Kind::kInstructions},
      {"local function f() return f() end f()", Kind::kInstructions},
      // Catching the budget's error does not keep a script going.
      {"while true do pcall(function() while true do end end) end", Kind::kInstructions},
      {"while true do pcall(error) end", Kind::kInstructions},
      // Lua would run the handler inside the hook, with hooks off.
      {"xpcall(function() while true do end end, function() while true do end end)", Kind::kInstructions},
      {"local co = coroutine.wrap(function() while true do coroutine.yield() end end) while true do co() end",
       Kind::kInstructions},
      {"local s = 'x' while true do s = s .. s end", Kind::kMemory},
      {"local s = 'x' while true do pcall(function() s = s .. s end) end", Kind::kMemory},
      {"local s = '' while true do s = s .. 'abcdefgh' end", Kind::kAllocation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(runBinary(compileLuaChunk(c.source), "runaway"), -1);
    EXPECT_LE(system_->lastRun().instructions, system_->budget().instructions + 2 * ScriptSystem::kHookStep);
    expectSpentThenFine(c.spent, "runaway");
  }
}

TEST_F(ScriptBudgetTest, ScriptsCannotTakeTheBoundsAway) {
  const char* const refused[] = {
      "debug.sethook()",
      "debug.sethook(function() end, '', 0)",
      "setmetatable({}, { __gc = function() while true do end end })",
      "debug.setmetatable({}, { __gc = function() end })",
  };
  for (const char* source : refused) {
    SCOPED_TRACE(source);
    EXPECT_EQ(runText(source), -1);
  }
  // What they allow still works: metatables without finalizers, xpcall's
  // results and handler.
  ASSERT_EQ(runText("local t = setmetatable({}, { __index = function(_, k) return k * 2 end }) doubled = t[21]\n"
                    "ok, a, b = xpcall(function(x, y) return x + y, 'sum' end, print, 1, 2)\n"
                    "bad, why = xpcall(function() error('boom', 0) end, function(e) return 'handled ' .. e end)\n"
                    "worse, how = xpcall(error, error)\n"
                    "s = debug.setmetatable(5, nil)"),
            0);
  EXPECT_EQ(globalNumber("doubled"), 42.0);
  EXPECT_TRUE(test::globalBool("ok"));
  EXPECT_EQ(globalNumber("a"), 3.0);
  EXPECT_EQ(test::globalString("b"), "sum");
  EXPECT_FALSE(test::globalBool("bad"));
  EXPECT_EQ(test::globalString("why"), "handled boom");
  EXPECT_FALSE(test::globalBool("worse"));
  EXPECT_EQ(globalNumber("s"), 5.0);
  EXPECT_EQ(runText("local t = setmetatable({}, { __metatable = 1 }) setmetatable(t, {})"), -1);
}

void advanceClockOneSecond(const char*) { platform::clock::advanceNs(1'000'000'000); }

// A script that makes the host run another chunk: the inner run spends
// what is left of the outer's budget.
void runNested(const char* source) {
  if (source) runText(source);
}

TEST_F(ScriptBudgetTest, TimeAndNestedRunsShareOneBudget) {
  platform::clock::setManual(true);
  lua_State* L = ScriptSystem::mainState();
  script::defineGlobal(L, "tick", &advanceClockOneSecond);
  script::defineGlobal(L, "nested", &runNested);
  // Each call moves the clock a second on: the run ends past its time.
  EXPECT_EQ(runText("calls = 0; while true do tick(); calls = calls + 1 end"), -1);
  // The call after the clock passed the budget fails.
  EXPECT_EQ(globalNumber("calls"), static_cast<double>(system_->budget().timeNs / 1'000'000'000 + 1));
  expectSpentThenFine(Kind::kTime, "=test");

  useSmallBudget();
  // Many nested runs, each well within the budget, spend it together.
  EXPECT_EQ(runText("done = 0; for i = 1, 100 do nested('for i = 1, 10000 do end'); done = i end"), -1);
  EXPECT_LT(globalNumber("done"), 100.0);
  expectSpentThenFine(Kind::kInstructions, "=test");
  // One that spends it fails its caller too; the notice names the inner run.
  EXPECT_EQ(runText("nested('while true do end'); reached = true"), -1);
  EXPECT_EQ(globalType("reached"), LUA_TNIL);
  expectSpentThenFine(Kind::kInstructions, "=test");
}

TEST_F(ScriptBudgetTest, EachResumeHasItsOwnBudget) {
  useSmallBudget();
  // Each resume runs more than half the budget, five resumes more than
  // twice it: none fails.
  const std::string chunk = compileLuaChunk(
      "for frame = 1, 5 do local n = 0 for i = 1, 60000 do n = n + i end frames = frame coroutine.yield() end "
      "while true do end");
  ScriptObject* object = system_->createScriptObject(nullptr, chunk.data(), static_cast<std::int32_t>(chunk.size()),
                                                     "script/ev100.luac", true);
  ASSERT_NE(object, nullptr);
  object->load();
  for (int frame = 1; frame <= 5; ++frame) {
    ASSERT_EQ(object->resume(), LUA_YIELD) << frame;
    EXPECT_GT(system_->lastRun().instructions, system_->budget().instructions / 2);
    EXPECT_EQ(globalNumber("frames"), frame);
  }
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(object->resume(), LUA_ERRRUN);
  system_->destroyScriptObject(object);
  expectSpentThenFine(Kind::kInstructions, "ev100");
}

TEST_F(ScriptBudgetTest, ResumesInOneRunShareItsBudget) {
  useSmallBudget();
  // The same function resumed again and again in one go (an event's
  // function within a frame): its yields do not renew the budget.
  ASSERT_EQ(runText("function spender() for frame = 1, 5 do local n = 0 for i = 1, 60000 do n = n + i end "
                    "frames = frame coroutine.yield(frame) end end "
                    "function light() for frame = 1, 3 do lightFrames = frame coroutine.yield() end end"),
            0);
  ScriptObject* object = ScriptSystem::root();
  ASSERT_NE(object, nullptr);
  lua_State* thread = object->state();
  const int top = lua_gettop(thread);
  struct Case {
    const char* function;
    std::int32_t maxResumes;
    int status;
    std::int32_t resumes;
  };
  for (const Case& c : {Case{"light", 8, LUA_OK, 4}, Case{"light", 2, LUA_YIELD, 2}, Case{"spender", 64, -1, 2}}) {
    SCOPED_TRACE(c.function);
    lua_State* co = object->newCoroutine();
    ASSERT_NE(co, nullptr);
    lua_getglobal(co, c.function);
    std::int32_t resumes = 0;
    const int status = object->resumeCoroutineInOneRun(co, c.maxResumes, &resumes);
    EXPECT_EQ(resumes, c.resumes);
    if (c.status >= 0) {
      EXPECT_EQ(status, c.status);
      EXPECT_TRUE(notices().empty());
    } else {
      EXPECT_TRUE(status != LUA_OK && status != LUA_YIELD) << status;
      EXPECT_EQ(globalNumber("frames"), 1.0);
      EXPECT_LE(system_->lastRun().instructions, system_->budget().instructions + 2 * ScriptSystem::kHookStep);
      expectSpentThenFine(Kind::kInstructions, object->shortName().c_str());
    }
    lua_settop(thread, top);
  }
}

TEST_F(ScriptBudgetTest, TheBudgetsHoldUnderASandbox) {
  useSmallBudget();
  const char* const scripts[] = {
      "local s = '' for i = 1, 1e9 do s = s .. 'abcdefgh' end",
      "local s = '' for i = 1, 1e9 do pcall(function() s = s .. 'abcdefgh' end) end",
  };
  for (const char* source : scripts) {
    SCOPED_TRACE(source);
    {
      // The sandbox's own limits are far away: the host's allocation
      // budget ends the script.
      ScriptSandbox sandbox(1'000'000'000, 1ull << 30);
      EXPECT_EQ(runText(source), -1);
      EXPECT_TRUE(sandbox.failed());
      EXPECT_FALSE(sandbox.instructionLimitReached());
      EXPECT_LT(sandbox.instructionsRun(), 1'000'000u);
    }
    expectSpentThenFine(Kind::kAllocation, "=test");
  }
}

}  // namespace
}  // namespace ovn
