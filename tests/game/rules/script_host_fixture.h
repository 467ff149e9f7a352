#pragma once
// A stage's mission-script host under test: the script system and the
// loader, chunks as memory files, the presentation channels, and frames
// run until the host has run its script.

#include <lua.hpp>

#include <string>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/core/load/loader.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/module_mutex_manager.h"
#include "platform/file/file.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/lua_chunk_writer.h"

namespace vask::test {

using Host = MessageControlScriptManager;

// "testSetStart"(name): what "SetStartingMissionName" does for the host.
inline void setStart(const char* name) {
  if (Host* host = Host::getInstance()) host->setStartingMissionName(name);
}

class ScriptHostTest : public RulesTest {
protected:
  void SetUp() override {
    RulesTest::SetUp();
    ovn::Loader::create();
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    ASSERT_NE(ovn::ScriptSystem::getInstance(), nullptr);
    ovn::script::defineGlobal(ovn::ScriptSystem::mainState(), "testSetStart", &setStart);
    ModuleMutexManager::create(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::ScriptSystem::destroy();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
    RulesTest::TearDown();
  }
  static void addScript(const char* path, const std::string& source) {
    const std::string chunk = ovn::test::compileLuaChunk(source);
    ASSERT_FALSE(chunk.empty()) << source;
    platform::file::addMemoryFile(path, chunk.data(), chunk.size());
  }
  Host* create(const char* scriptName, const Host::StageTable& table = {}) {
    return Host::createInstance(&root_, scriptName, "lead_hero", 7, false, false, table);
  }
  // The active host of a script whose registration is body (a chunk named
  // after script).
  Host* run(const std::string& body, const char* script = "ms_run") {
    addScript((std::string(script) + ".luac").c_str(), "function startRegisterMission()\n" + body + "end\n");
    Host* host = create(script);
    EXPECT_NE(host, nullptr);
    if (host) {
      EXPECT_GT(runUntilActive(host), 0);
    }
    return host;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames with the loader's work done first, until the host is active (at
  // most limit); the frames that took.
  int runUntilActive(Host* host, int limit = 10) {
    for (int n = 1; n <= limit; ++n) {
      ovn::Loader* loader = ovn::Loader::getInstance();
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
      frame();
      if (host->isActive()) return n;
    }
    return -1;
  }
};

}  // namespace vask::test
