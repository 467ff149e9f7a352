/*
 * Drives the script task, the reload path and the coroutine task through a real root task and
 * loader, with script files written below a temporary working directory. To boot, a query pass
 * starts loading the common script, the loader is updated until idle, and a later pass makes the
 * task active whether or not the script worked. The script system comes and goes with the script
 * task, so a test must boot before it runs Lua. Outcomes are read from Lua globals and from the
 * notice list.
 */
#include "engine/app/script/script_task.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/app/resource_path_resolver.h"
#include "engine/app/root_task.h"
#include "engine/app/script/script_manager.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "tests/engine/app/script/script_test_support.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/temp_directory.h"
#include "tests/engine/app/task_frame.h"

namespace ovn {
namespace {

using test::compileLuaChunk;
using test::globalBool;
using test::globalNumber;
using test::globalType;
using test::runText;

// Relative on purpose of lookup: it is resolved against the working directory, which the fixture
// sets to the temporary one.
constexpr const char* kScriptFolder = "resource/target/win/script/";

// Event task states by event name, as the event invoker would answer them.
std::map<std::string, std::int32_t>& eventStates() {
  // The map outlives each test, so SetUp has to clear it.
  static std::map<std::string, std::int32_t> states;
  return states;
}

// An unknown event gives false and leaves state untouched.
bool lookupEventState(const char* name, std::int32_t* state) {
  auto found = eventStates().find(name);
  if (found == eventStates().end()) return false;
  *state = found->second;
  return true;
}

class ScriptTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    // Must come before anything loads, since the script paths are relative.
    cwd_ = std::make_unique<test::CurrentDirectoryScope>(temp_.path());
    ASSERT_TRUE(cwd_->entered());
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
    Loader::setPathResolver(&resolveResourcePath);
    root_ = RootTask::create();
    eventStates().clear();
  }
  void TearDown() override {
    // Tasks go first, while the loader and the notice list still exist. The root can be null here
    // because TearDown also runs after a SetUp that stopped early.
    if (RootTask* root = RootTask::getInstance()) root->destroyNow();
    ScriptManager::setEventTaskLookup(nullptr);
    Loader::destroy();
    Loader::setPathResolver(nullptr);
    ErrorMessage::destroy();
    // Ends the directory scope before temp_ is destroyed along with the fixture.
    cwd_.reset();
  }

  // Writes compiled bytecode, not source. A failed ASSERT leaves only this helper: the test is
  // marked failed but carries on.
  void writeScript(const std::string& file, const std::string& source) {
    const std::string chunk = compileLuaChunk(source);
    ASSERT_FALSE(chunk.empty()) << source;
    ASSERT_TRUE(temp_.writeFile(kScriptFolder + file, chunk));
  }
  void settle() {
    // The bound keeps a load that never finishes from hanging the test; the caller's next check
    // then fails instead.
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Query passes with the loader settled between them, until the script
  // task is ready (bounded).
  void bootScriptTask() {
    ScriptTask* task = ScriptTask::setTask(root_);
    ASSERT_NE(task, nullptr);
    for (int i = 0; i < 8 && !task->isActive(); ++i) {
      // The query may start a load, which settle() completes so that the next query can see the
      // result.
      root_->controlQuery();
      settle();
    }
    ASSERT_TRUE(task->isActive());
  }
  void frame(float dt) { test::runTaskFrame(*root_, dt); }
  bool hasNotice(const std::string& text) const {
    ErrorMessage* list = ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      // Matches a whole notice, not a part of one.
      if (text == list->entry(i)->text) return true;
    }
    return false;
  }

  test::TempDirectory temp_;
  std::unique_ptr<test::CurrentDirectoryScope> cwd_;
  Loader* loader_ = nullptr;
  RootTask* root_ = nullptr;
};

TEST_F(ScriptTaskTest, BecomesReadyWhateverTheCommonScriptDoes) {
  struct Case {
    const char* what;
    const char* source;  // null: no file
    bool destroySystem;
    bool cut;             // the chunk cut to half its bytes
    bool reported;        // "ScriptError: " and the path on the list
  };
  // In the first case the assignment runs before the error, so partial is set although the run
  // fails.
  const Case cases[] = {
      {"run fails", "partial = 1; error('boom')", false, false, true},
      {"chunk cut", "partial = 1; other = 2", false, true, true},
      {"file missing", nullptr, false, false, false},
      {"no script system", "partial = 1", true, false, false},
  };
  const std::string scriptPath = std::string(kScriptFolder) + ScriptManager::kCommonScript;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reads its own file: the loader forgets the one before.
    for (int pass = 0; pass < 5; ++pass) loader_->collect(true);
    while (ErrorMessage::instance_->count() > 0) ErrorMessage::instance_->removeAt(0);
    // Without this, the missing file case would find the file of the case before it.
    std::remove((temp_.path() + "/" + scriptPath).c_str());
    if (c.source) writeScript(ScriptManager::kCommonScript, c.source);
    if (c.cut) {
      const std::string chunk = compileLuaChunk(c.source);
      // Overwrites the file just written with the first half of the same chunk.
      ASSERT_TRUE(temp_.writeFile(scriptPath, chunk.substr(0, chunk.size() / 2)));
    }
    ScriptTask* task = ScriptTask::setTask(root_);
    ASSERT_NE(task, nullptr);
    // setTask has created the system by now; removing it here means the loaded file has nothing to
    // run in.
    if (c.destroySystem) ScriptSystem::destroy();
    root_->controlQuery();
    // The first query only starts the load. The second, after settling, takes the result and makes
    // the task ready.
    EXPECT_EQ(task->state(), ScriptTask::kStateLoading);
    settle();
    root_->controlQuery();
    EXPECT_TRUE(task->isActive());
    EXPECT_EQ(task->state(), ScriptTask::kStateReady);
    // Only an uncut chunk with a living system gets to execute, so partial means nothing in the
    // other cases.
    if (c.source && !c.destroySystem && !c.cut) {
      EXPECT_EQ(globalNumber("partial"), 1.0);
    }
    EXPECT_EQ(hasNotice("ScriptError: " + scriptPath), c.reported);
    if (!c.destroySystem) {
      EXPECT_EQ(ScriptManager::getInstance()->getData(), nullptr);  // applied and released
      task->kill();
      // One pass more than the countdown, so the killed task is really deleted and the next case
      // starts without it.
      for (int i = 0; i <= TaskBase::kDeleteCountdown; ++i) root_->controlDeleteTask();
      EXPECT_EQ(ScriptTask::getInstance(), nullptr);
      EXPECT_EQ(ScriptSystem::getInstance(), nullptr);
    } else {
      task->destroyNow();
    }
  }
}

TEST_F(ScriptTaskTest, GlobalsPrintVerbatimAndReadTheFrameDelta) {
  writeScript(ScriptManager::kCommonScript,
              "print('100% sure %s %d'); print({}); print(3); print(); seenAtBoot = getDeltaTime()");
  bootScriptTask();
  // The percent signs must come through unchanged, so printed text cannot have been treated as a
  // format.
  EXPECT_TRUE(hasNotice("100% sure %s %d"));
  EXPECT_TRUE(hasNotice("NULL"));
  EXPECT_TRUE(hasNotice("3"));
  EXPECT_EQ(globalNumber("seenAtBoot"), 0.0);
  EXPECT_EQ(ErrorMessage::instance_->entry(0)->color, ErrorMessage::kFormatColor);

  // 0.25 is exact in both float and double, so the equality checks below hold; 0.1 would not
  // survive the widening.
  frame(0.25f);
  // The delta is pushed after the arguments and all are returned: 7, 8, 0.25, which puts it in c.
  ASSERT_EQ(runText("dt = getDeltaTime(); a, b, c = getDeltaTime(7, 8)"), 0);
  EXPECT_EQ(globalNumber("dt"), 0.25);
  EXPECT_EQ(globalNumber("a"), 7.0);  // every value on the stack comes back
  EXPECT_EQ(globalNumber("c"), 0.25);
}

TEST_F(ScriptTaskTest, ReloadAppliesToALoadedEventOnlyOnce) {
  bootScriptTask();
  ScriptManager::setEventTaskLookup(&lookupEventState);
  ScriptSystem* system = ScriptSystem::getInstance();
  const std::string first = compileLuaChunk("value = 1");
  ScriptObject* object = system->createScriptObject(nullptr, first.data(), static_cast<std::int32_t>(first.size()),
                                                    "script/ev001.luac", true);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->run(), 0);
  // The file adds to the value instead of setting it, so the number of times it is applied shows:
  // 11 for once, 21 for twice.
  writeScript("ev001.luac", "value = value + 10");
  eventStates()["ev001"] = ScriptManager::kEventTaskLoaded;

  // startReload only begins the load, so the value is still 1 afterwards, and the second request
  // is ignored while the first is under way.
  ASSERT_EQ(runText("startReload('ev001.luac'); during = isLoading(); startReload('other.luac')"), 0);
  EXPECT_TRUE(globalBool("during"));
  EXPECT_EQ(globalNumber("value"), 1.0);
  EXPECT_STREQ(ScriptManager::getInstance()->getPath(), "resource/target/win/script/ev001.luac");  // one load at a time
  settle();
  // Polled twice because a second poll must not apply the same file again.
  ASSERT_EQ(runText("after = isLoading(); later = isLoading()"), 0);
  EXPECT_FALSE(globalBool("after"));
  EXPECT_FALSE(globalBool("later"));
  EXPECT_EQ(globalNumber("value"), 11.0);  // applied once

  // Not in the loaded state: the file is released, nothing reloads.
  eventStates()["ev001"] = 3;
  ASSERT_EQ(runText("startReload('ev001.luac')"), 0);
  settle();
  ASSERT_EQ(runText("ignored = isLoading()"), 0);
  // Applying the file would have made this 21.
  EXPECT_EQ(globalNumber("value"), 11.0);
  EXPECT_EQ(ScriptManager::getInstance()->getData(), nullptr);

  // A path the resolver leaves unchanged starts no load.
  ASSERT_EQ(runText("startReload('notes.ini'); unchanged = isLoading()"), 0);
  EXPECT_FALSE(globalBool("unchanged"));
  EXPECT_FALSE(ScriptManager::getInstance()->isLoading());
  system->destroyScriptObject(object);
}

TEST_F(ScriptTaskTest, FunctionTaskResumesOncePerFrameUntilItsCoroutineEnds) {
  bootScriptTask();
  const std::string chunk = compileLuaChunk("n = 1; coroutine.yield(); n = 2; coroutine.yield(); n = 3");
  const std::int32_t length = static_cast<std::int32_t>(chunk.size());
  // Without a parent task there is no function task at all.
  EXPECT_EQ(ScriptFunctionTask::setTask(nullptr, "fn", chunk.data(), &length, true), nullptr);
  ScriptFunctionTask* task = ScriptFunctionTask::setTask(root_, "script/fn.luac", chunk.data(), &length, true);
  ASSERT_NE(task, nullptr);
  ASSERT_NE(task->object(), nullptr);
  // Copied because the object is gone by the time the anchor is checked.
  const std::string anchor = task->object()->name();
  for (int expected = 1; expected <= 3; ++expected) {
    frame(0.1f);
    EXPECT_EQ(globalNumber("n"), expected);
    // Frames one and two stop at a yield. The third resume runs to the end of the chunk, and the
    // task is dead within that same frame.
    EXPECT_EQ(task->isDead(), expected == 3);
  }
  // A dead task stays for the countdown; its deletion then takes the script object and the
  // thread's anchor with it.
  for (int i = 0; i < TaskBase::kDeleteCountdown; ++i) frame(0.1f);
  EXPECT_EQ(globalType(anchor.c_str()), LUA_TNIL);
  EXPECT_EQ(ScriptSystem::root()->children().count(), 0u);
  // A global set by plain assignment outlives the object that set it.
  EXPECT_EQ(globalNumber("n"), 3.0);
}

TEST_F(ScriptTaskTest, FunctionTaskWithoutAnObjectEndsAtOnce) {
  const std::int32_t length = 5;
  ScriptFunctionTask* task = ScriptFunctionTask::setTask(root_, nullptr, "x = 1", &length, false);
  // The task is created even though no script task was booted; it simply has no object, and its
  // first frame ends it.
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->object(), nullptr);  // no script system
  frame(0.1f);
  EXPECT_TRUE(task->isDead());
}

}  // namespace
}  // namespace ovn
