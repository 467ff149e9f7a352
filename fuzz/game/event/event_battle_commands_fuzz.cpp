// The battle commands (the enemy and gadget families) called by outside
// event scripts, over the event runtime with its sub-tasks, the real event
// actors (enemy teams without an actor manager) and an enemy manager that
// answers through the sub-task services: motion commands the units know
// when their name starts with 'A', playing for as many frames as the
// script's time steps say. Input: byte 0 gives n (its low five bits, 0 to
// 31); then n bytes one frame each (low six bits the time step in 1/64 s,
// the top two a request: pause, resume, forced skip; 0xFF aborts the
// event); the rest is Lua text: the body of the event's function, which
// calls any of the names with any types and counts. Command states stay in
// range, every service call gets a valid text or none, and nothing outlives
// the input.
// Heavy input: every input makes the event runtime with its sub-tasks,
// compiles and loads its script and runs 40 frames of commands and messages
// (a few hundred a second on one core, most of it libFuzzer's and the
// sanitizers' own bookkeeping).

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/app/root_task.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "platform/file/file.h"
#include "tests/support/event/test_command_family.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using vask::EventCommandBase;
using vask::EventInvoker;
using vask::EventTask;
using ovn::math::Vector4;

std::int32_t gPlayingFrames = 0;

// Every text the commands hand on is readable to its end.
void touch(const char* text) {
  if (text) ovn::fuzz::require(std::strlen(text) < (1u << 20));
}

const vask::EventSubTaskServices& services() {
  static const vask::EventSubTaskServices table = [] {
    vask::EventSubTaskServices s;
    s.enemyManagerExists = [] { return true; };
    s.isEnemyManagerActive = [] { return true; };
    s.spawnUnit = &touch;
    s.stopUnitSpawn = &touch;
    s.setEventHold = [](bool) {};
    s.setVisible = [](bool, std::int32_t) {};
    s.deleteGroup = &touch;
    s.deleteUnit = &touch;
    s.killGroup = &touch;
    s.killUnit = &touch;
    s.deleteAllEnemies = [] {};
    s.removeReadyEntry = [](std::uint32_t) {};
    s.setUnitHp = [](const char* name, std::int32_t percent) {
      touch(name);
      ovn::fuzz::require(percent <= 100);
    };
    s.withdrawGroup = &touch;
    s.withdrawUnit = &touch;
    s.setUnitPosition = [](const char* name, const Vector4&) { touch(name); };
    s.setUnitRotation = [](const char* name, const Vector4&) { touch(name); };
    s.setUnitControlMode = [](const char* name, std::int32_t) { touch(name); };
    s.setSubAreaActive = [](std::uint32_t, std::uint32_t, std::int32_t) {};
    s.callPlayerGuard = [] {};
    s.playUnitMotionCommand = [](const char* name, const char* command) {
      touch(name);
      touch(command);
      gPlayingFrames = 6;
    };
    s.stopUnitMotionCommand = [](const char* name) {
      touch(name);
      gPlayingFrames = 0;
    };
    s.hasUnitMotionCommand = [](const char* name, const char* command) {
      touch(command);
      return name && name[0] == 'A';
    };
    s.isUnitMotionCommandPlaying = [](const char*, const char*) { return gPlayingFrames > 0; };
    return s;
  }();
  return table;
}

void frame(vask::EventManager& manager, float dt) {
  vask::fuzz::eventFrame(manager, dt);
  if (gPlayingFrames > 0) --gPlayingFrames;
  vask::fuzz::requireCommandStatesInRange();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x8000) return 0;
  const std::size_t controls = data[0] % 32;
  if (size < 1 + controls) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1 + controls), size - 1 - controls);
  vask::fuzz::openScriptInput();
  vask::test::registerTestCommandFamily();
  vask::setEventActorSide(&vask::EventActorFactory::invokerSide());
  vask::setEventSubTaskServices(&services());
  gPlayingFrames = 0;
  {
    ovn::RootTask* tree = ovn::RootTask::create();
    ovn::fuzz::require(tree != nullptr);
    vask::EventManager* manager = vask::EventManager::createInstance(tree);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    vask::fuzz::prepareInputEvent(*manager, body, 0, [manager](float dt) { frame(*manager, dt); });
    invoker->startEvent("fz_ev", 5, false, 0);
    vask::fuzz::playControlled("fz_ev", data + 1, controls, [manager](float dt) { frame(*manager, dt); });
    vask::test::testFamilyReleases().clear();
    tree->destroyNow();
  }
  vask::setEventSubTaskServices(nullptr);
  vask::setEventActorSide(nullptr);
  vask::test::testFamilyReleases().clear();
  ovn::fuzz::require(vask::test::testFamilyLiveCount() == 0);
  vask::fuzz::closeScriptInput();
  return 0;
}
