/*
 * Exercises a live script system from both sides: C++ calls create, run, reload and destroy script
 * objects, while Lua chunks leave their results in globals that the checks read back. An object is
 * listed as a child of the root, and its thread is anchored in a global under the object's full
 * name, so a destroyed object shows as a missing child and a nil global. Chunks within a test
 * share one set of globals, and several checks rely on a value left by an earlier chunk.
 */
#include "engine/app/script/script_system.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/engine/app/script/script_test_support.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/stuck_pipes.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

using test::compileLuaChunk;
using test::globalBool;
using test::globalNumber;
using test::globalString;
using test::globalType;
using test::runText;

class ScriptSystemTest : public test::ScriptSystemFixture {
protected:
  // Creating does not run the chunk; it stays pending until the test runs or loads the object.
  // Binary is the default, so a test that passes plain source must say false.
  ScriptObject* create(const std::string& chunk, const char* name, bool binary = true, void* owner = nullptr) {
    return system_->createScriptObject(owner, chunk.data(), static_cast<std::int32_t>(chunk.size()), name, binary);
  }
};

TEST_F(ScriptSystemTest, RefusesWhatCannotBeNamedOrLoadedSafely) {
  EXPECT_EQ(create("x = 1", nullptr, false), nullptr);
  // The full name must keep the thread address whole: a cut one could anchor
  // two threads under one global.
  EXPECT_EQ(create("x = 1", std::string(110, 'a').c_str(), false), nullptr);
  // Neither refusal may leave a half-made object in the list.
  EXPECT_EQ(system_->root()->children().count(), 0u);

  // A null chunk counts as nothing to run and gives 0, not the -1 of a failed load, even with a
  // length above zero.
  std::int32_t length = 4;
  EXPECT_EQ(system_->runChunk(nullptr, &length, "none", true), 0);

  // Bytecode only where the caller says binary, text only where it says text.
  const std::string binary = compileLuaChunk("loaded = 1");
  ASSERT_FALSE(binary.empty());
  length = static_cast<std::int32_t>(binary.size());
  EXPECT_EQ(system_->runChunk(binary.data(), &length, "as text", false), -1);
  EXPECT_EQ(runText("loaded = 2"), 0);
  const std::string text = "loaded = 3";
  length = static_cast<std::int32_t>(text.size());
  EXPECT_EQ(system_->runChunk(text.data(), &length, "as binary", true), -1);
  // The length still holds the 10 characters of the text above, so this passes only the first 10
  // bytes of a valid binary chunk.
  EXPECT_EQ(system_->runChunk(binary.data(), &length, "cut binary", true), -1);
  // Only the plain text run took effect: the bytecode would have left 1 here, the text passed as
  // binary 3.
  EXPECT_EQ(globalNumber("loaded"), 2.0);

  // Script data cannot reach the bytecode loader through the base library.
  lua_State* L = ScriptSystem::mainState();
  // Pushed with its length because bytecode contains zero bytes, at which lua_pushstring would
  // stop.
  lua_pushlstring(L, binary.data(), binary.size());
  lua_setglobal(L, "bytecode");
  // load reports a refusal as nil plus a message instead of raising, so the run itself still
  // returns 0.
  EXPECT_EQ(runText("f, err = load(bytecode); g = loadfile and select(2, loadfile('/nonexistent', 'b'))"), 0);
  EXPECT_EQ(globalType("f"), LUA_TNIL);
  EXPECT_NE(globalString("err").find("binary"), std::string::npos) << globalString("err");
  EXPECT_EQ(runText("h = load('return 7')()"), 0);
  EXPECT_EQ(globalNumber("h"), 7.0);
}

TEST_F(ScriptSystemTest, LoadFileReadsOnlyRegularFilesAndNeverWaits) {
  test::TempDirectory dir;
  test::StuckPipes pipes;
  ASSERT_TRUE(pipes.mkpipe(dir.join("pipe.lua")));
  // Lua's file loader skips a first line that starts with '#'. The global value is never set, so
  // the 42 below can come only from the 41 in the environment table given to loadfile.
  ASSERT_TRUE(dir.writeFile("plain.lua", std::string("#!shebang\nreturn value + 1")));
  lua_State* L = ScriptSystem::mainState();
  lua_pushstring(L, dir.path().c_str());
  lua_setglobal(L, "dir");
  // loadfile hands back nil and a message, but dofile raises, so it needs pcall; without it the
  // raise would fail the whole run.
  EXPECT_EQ(runText("f = loadfile(dir .. '/plain.lua', 't', {value = 41}); n = f()\n"
                    "p, perr = loadfile(dir .. '/pipe.lua')\n"
                    "d, derr = loadfile(dir)\n"
                    "s, serr = loadfile()\n"
                    "ok, oerr = pcall(dofile, dir .. '/pipe.lua')"),
            0);
  EXPECT_EQ(globalNumber("n"), 42.0);
  for (const char* missing : {"p", "d", "s"}) EXPECT_EQ(globalType(missing), LUA_TNIL) << missing;
  // The type check tells a false returned by pcall from an ok that was never set.
  EXPECT_EQ(globalType("ok"), LUA_TBOOLEAN);
  EXPECT_FALSE(globalBool("ok"));
  EXPECT_NE(globalString("perr").find("cannot read"), std::string::npos) << globalString("perr");
  EXPECT_NE(globalString("derr").find("cannot read"), std::string::npos) << globalString("derr");
  EXPECT_NE(globalString("serr").find("standard input"), std::string::npos) << globalString("serr");
  EXPECT_NE(globalString("oerr").find("cannot read"), std::string::npos) << globalString("oerr");
  EXPECT_FALSE(pipes.rescued());
}

TEST_F(ScriptSystemTest, OpensOnlyTheListedLibraries) {
  EXPECT_EQ(runText("kinds = type(coroutine) .. type(table) .. type(bit32) .. type(debug) .. type(pairs)"), 0);
  // Four tables, then the function pairs from the base library.
  EXPECT_EQ(globalString("kinds"), "tabletabletabletablefunction");
  for (const char* absent : {"string", "math", "io", "os", "package", "require"}) {
    EXPECT_EQ(globalType(absent), LUA_TNIL) << absent;
  }
  EXPECT_EQ(globalType("ovnNewGlobalObject"), LUA_TFUNCTION);
}

TEST_F(ScriptSystemTest, NamesObjectsByFileAndThread) {
  struct Case {
    const char* name;
    const char* shortPrefix;  // the short name starts with this
    bool shortIsExact;
  };
  const Case cases[] = {
      {"script/ev001.luac", "ev001", true},
      {"ev001", "ev001[0x", false},  // the dot of the file part is gone: a reload of ev001 misses it
  };
  for (const Case& c : cases) {
    ScriptObject* object = create("x = 1", c.name, false);
    ASSERT_NE(object, nullptr) << c.name;
    char expected[64];
    // The full name is the given name plus the thread address as 16 uppercase hex digits: a thread
    // at 0x1F40 would make ev001 into ev001[0x0000000000001F40]. The longest result here is 37
    // characters, well inside the buffer.
    std::snprintf(expected, sizeof(expected), "%s[0x%016llX]", c.name,
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object->state())));
    EXPECT_STREQ(object->name(), expected);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(object->shortName().c_str()).rfind(c.shortPrefix, 0), 0u) << object->shortName().c_str();
    EXPECT_EQ(std::string(object->shortName().c_str()) == c.shortPrefix, c.shortIsExact);
    EXPECT_EQ(globalType(object->name()), LUA_TTHREAD);
  }
  EXPECT_NE(system_->findByName("ev001"), nullptr);
  // The short name leads back to the first case's object, the first child. One side is a
  // std::string, so the contents are compared, not the pointers.
  EXPECT_EQ(system_->findByName("ev001")->fullName().c_str(), std::string(system_->root()->children()[0]->name()));
}

TEST_F(ScriptSystemTest, ForcesOneFullCollectionEveryFiftyCreations) {
  // The steps 49, 50 and 51 meet the boundary only if the creation counter starts at 0; an extra
  // object created before the loop would shift them all.
  const std::uint64_t before = system_->forcedCollections();
  for (int i = 1; i <= 49; ++i) ASSERT_NE(create("x = 1", "obj", false), nullptr);
  EXPECT_EQ(system_->forcedCollections(), before);
  ASSERT_NE(create("x = 1", "obj", false), nullptr);  // the 50th
  EXPECT_EQ(system_->forcedCollections(), before + 1);
  EXPECT_EQ(system_->objectCounter(), 0);
  ASSERT_NE(create("x = 1", "obj", false), nullptr);  // the 51st
  EXPECT_EQ(system_->forcedCollections(), before + 1);
  EXPECT_EQ(system_->objectCounter(), 1);
  // Anchored threads survive the collections.
  for (ScriptObject* object : system_->root()->children()) EXPECT_EQ(globalType(object->name()), LUA_TTHREAD);
}

TEST_F(ScriptSystemTest, RunsOnceAndPublishesTheOwnerWhileTheChunkFirstRuns) {
  int owner = 0;
  // The chunk saves the owner pointer in a global of its own, so it can be checked after the run.
  // A second execution would raise runs to 2.
  ScriptObject* object = create(compileLuaChunk("seenOwner = OVN_LUA_PARENT_PTR; runs = (runs or 0) + 1"),
                                "script/ev002.luac", true, &owner);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->hasPendingChunk());
  EXPECT_EQ(object->run(), 0);
  EXPECT_FALSE(object->hasPendingChunk());
  EXPECT_EQ(object->run(), 0);  // nothing pending: nothing runs again
  EXPECT_EQ(globalNumber("runs"), 1.0);
  lua_State* L = ScriptSystem::mainState();
  lua_getglobal(L, "seenOwner");
  EXPECT_EQ(lua_touserdata(L, -1), &owner);
  lua_pop(L, 1);

  // A chunk that fails to load reports -1 once and is not retried.
  ScriptObject* broken = create("this is not lua", "script/ev003.luac", false);
  // Creation succeeds even for text that does not compile; the error appears only at the first
  // run.
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->run(), -1);
  EXPECT_FALSE(broken->hasPendingChunk());
  // The failed chunk is no longer pending, so 0 here means nothing to run, not success.
  EXPECT_EQ(broken->run(), 0);
}

TEST_F(ScriptSystemTest, ReloadSwapsTheChunkIntoTheNamedObject) {
  ScriptObject* object = create(compileLuaChunk("value = 1"), "script/ev010.luac");
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->run(), 0);
  const std::string next = compileLuaChunk("value = value + 10");
  const std::int32_t length = static_cast<std::int32_t>(next.size());
  EXPECT_EQ(system_->reloadChunk("nobody", next.data(), &length, true), -1);
  EXPECT_EQ(globalNumber("value"), 1.0);
  // The reload runs the new chunk at once on the existing globals: 1 + 10 = 11. Running it twice
  // would give 21.
  EXPECT_EQ(system_->reloadChunk("ev010", next.data(), &length, true), 0);
  EXPECT_EQ(globalNumber("value"), 11.0);
  // A zero length and null data are each refused, and the value stays at 11.
  const std::int32_t zero = 0;
  EXPECT_EQ(object->setBinaryScript(next.data(), &zero, true), -1);
  EXPECT_EQ(object->setBinaryScript(nullptr, &length, true), -1);
  EXPECT_EQ(globalNumber("value"), 11.0);
}

TEST_F(ScriptSystemTest, DestroyingAnObjectClearsOnlyItsThreadsGlobals) {
  // Each object's coroutine registers its own global.
  ScriptObject* first = create(compileLuaChunk("ovnNewGlobalObject('fromFirst'); fromFirst = 1; coroutine.yield()"),
                               "script/first.luac");
  ScriptObject* second = create(compileLuaChunk("ovnNewGlobalObject('fromSecond'); fromSecond = 2; coroutine.yield()"),
                                "script/second.luac");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->load();
  second->load();
  // load() only prepares the chunk, so the coroutine is started here. It stops at its yield, which
  // leaves the thread suspended, not finished, when the object is destroyed.
  ASSERT_EQ(lua_resume(first->state(), nullptr, 0), LUA_YIELD);
  ASSERT_EQ(lua_resume(second->state(), nullptr, 0), LUA_YIELD);
  // Copied now because the object cannot be asked for its name once it is destroyed.
  const std::string firstAnchor = first->name();
  ASSERT_EQ(globalType(firstAnchor.c_str()), LUA_TTHREAD);

  system_->destroyScriptObject(first);
  EXPECT_EQ(globalType("fromFirst"), LUA_TNIL);
  EXPECT_EQ(globalType(firstAnchor.c_str()), LUA_TNIL);
  EXPECT_EQ(globalNumber("fromSecond"), 2.0);
  EXPECT_EQ(globalType(second->name()), LUA_TTHREAD);
  EXPECT_EQ(system_->root()->children().count(), 1u);
  EXPECT_EQ(system_->findByName("first"), nullptr);
}

TEST_F(ScriptSystemTest, RemoveChildTakesEveryEntryOfThePointer) {
  ScriptObject* a = create("x = 1", "a", false);
  ScriptObject* b = create("x = 1", "b", false);
  ScriptObject* root = system_->root();
  EXPECT_EQ(root->addChild(nullptr), -1);
  root->addChild(a);  // listed twice now
  ASSERT_EQ(root->children().count(), 3u);
  // Creation had already listed a, so the children were a, b, a. One call takes out both entries
  // but does not delete the object, which is still used below.
  EXPECT_TRUE(root->removeChild(a));
  ASSERT_EQ(root->children().count(), 1u);
  EXPECT_EQ(root->children()[0], b);
  EXPECT_FALSE(root->removeChild(a));
  system_->destroyScriptObject(a);  // no longer listed: its owner deletes it
}

TEST_F(ScriptSystemTest, AllocatorNeverGrowsABlockInPlace) {
  void* block = ScriptSystem::luaAlloc(nullptr, nullptr, 0, 16);
  ASSERT_NE(block, nullptr);
  // A known pattern lets the check below see that the old contents moved along; index 15 is the
  // last byte of the old block.
  std::memset(block, 0x5A, 16);
  void* grown = ScriptSystem::luaAlloc(nullptr, block, 16, 64);
  ASSERT_NE(grown, nullptr);
  EXPECT_NE(grown, block);
  EXPECT_EQ(static_cast<unsigned char*>(grown)[15], 0x5A);
  // A new size of 0 is Lua's request to free the block, so null is the expected answer and nothing
  // is left to release.
  EXPECT_EQ(ScriptSystem::luaAlloc(nullptr, grown, 64, 0), nullptr);
}

}  // namespace
}  // namespace ovn
