// Compiled script files through the loader: the path rule, sharing, and the
// script object made from the bytes, after which the handle lets its core go.

#include "game/resource/script_handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/engine/app/script/script_test_support.h"
#include "tests/support/lua_chunk_writer.h"

namespace vask {
namespace {

class ScriptHandleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    ASSERT_NE(ovn::ScriptSystem::getInstance(), nullptr);
  }
  void TearDown() override {
    ovn::ScriptSystem::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    ovn::Loader::setPathResolver(nullptr);
    platform::file::clearMemoryFiles();
  }
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  static void addChunk(const char* path, const std::string& source) {
    const std::string chunk = ovn::test::compileLuaChunk(source);
    ASSERT_FALSE(chunk.empty());
    platform::file::addMemoryFile(path, chunk.data(), chunk.size());
  }
};

TEST_F(ScriptHandleTest, PathRule) {
  const struct {
    const char* path;
    const char* requested;
  } cases[] = {{"script/a", "script/a.luac"},       {"script/a.txt", "script/a.txt.luac"},
               {"script/a.lua", "script/a.lua"},    {"script/a.luac", "script/a.luac"},
               {"script/a.luacx", "script/a.luacx.luac"}};
  for (const auto& c : cases) {
    LH_Script handle;
    handle.load(c.path, 0);
    EXPECT_STREQ(handle.requestedPath(), c.requested) << c.path;
    EXPECT_STREQ(handle.getPath(), c.requested) << c.path;
  }
  // The resolver applies only when asked for.
  ovn::Loader::setPathResolver([](char* out, const char* path) -> std::int32_t {
    std::strcpy(out, "resolved/");
    std::strncat(out, path, 200);
    return 0;
  });
  LH_Script translated;
  translated.load("script/a", 1);
  EXPECT_STREQ(translated.requestedPath(), "resolved/script/a.luac");
  // Never a cut path.
  LH_Script longer;
  longer.load(std::string(252, 'p').c_str(), 0);
  EXPECT_EQ(longer.core(), nullptr);
  EXPECT_STREQ(longer.requestedPath(), "");
}

TEST_F(ScriptHandleTest, MakesTheScriptOnceThenReleasesTheCore) {
  addChunk("script/ev.luac", "handleRuns = (handleRuns or 0) + 1");
  LH_Script first;
  LH_Script second;
  first.load("script/ev", 0);
  second.load("script/ev.luac", 0);
  EXPECT_EQ(first.core(), second.core());
  EXPECT_EQ(first.getScript(true), nullptr);  // not loaded yet
  settle();
  ovn::ScriptObject* script = first.getScript(true);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(ovn::test::globalNumber("handleRuns"), 1.0);
  EXPECT_EQ(first.core(), nullptr);
  EXPECT_EQ(first.getScript(true), nullptr);  // the core is gone
  EXPECT_EQ(first.script(), script);

  // The object stays with the handle until it lets it go; a second handle
  // of the same file makes its own.
  first.releaseScript();
  EXPECT_EQ(first.script(), nullptr);
  ASSERT_NE(second.getScript(true), nullptr);
  EXPECT_EQ(ovn::test::globalNumber("handleRuns"), 2.0);

  // A missing file never makes a script.
  LH_Script missing;
  missing.load("script/none", 0);
  settle();
  EXPECT_EQ(missing.getState(), ovn::LOAD_STATE_FAILED);
  EXPECT_EQ(missing.getScript(true), nullptr);
}

}  // namespace
}  // namespace vask
