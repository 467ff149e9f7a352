// Command functions called by outside event scripts, and the command life
// cycle under outside requests. Input: byte 0 gives n (0 to 31), the next n
// bytes one frame each (low six bits the time step in 1/64 s, the top two
// a request: pause, resume, forced skip; a byte 0xFF stops the event), the
// rest is Lua text: the body of the event's function, which calls the base
// command functions and the test family ("testfamily_command",
// "testfamily_setTime") with any types and counts. The script is compiled
// from that text by our own compiler (never taken as a binary chunk).
// Every command of an event that ends by itself or by a skip is released
// finalized or skipped, or failed its actor check, or was background;
// states stay in range, and no command outlives the input.
// The script system goes with each input (the text may change globals).
//
// Heavy input: every input compiles its script, makes the stage's event
// manager and runs the event runtime for 40 frames of coroutines and
// commands, as the event script target does.

#include <cstdint>
#include <string>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "platform/file/file.h"
#include "tests/support/event/test_command_family.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using vask::EventCommandBase;
using vask::EventInvoker;
using vask::EventTask;

void frame(vask::EventManager& manager, float dt) {
  vask::fuzz::eventFrame(manager, dt);
  const EventInvoker* invoker = EventInvoker::getInstance();
  for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
    const EventTask* task = invoker->taskAt(i);
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      const std::int32_t state = task->commandAt(c)->state_;
      ovn::fuzz::require(state >= EventCommandBase::kStateNew && state <= EventCommandBase::kStateFinalized);
    }
  }
}

// The releases since the last look: an event that ended by itself or by a
// skip has every command closed.
void checkReleases(bool stopped) {
  auto& releases = vask::test::testFamilyReleases();
  bool endBit = false;
  for (const vask::test::TestFamilyRelease& r : releases) endBit = endBit || r.endsEvent;
  if (!stopped && !endBit) {
    for (const vask::test::TestFamilyRelease& r : releases) {
      ovn::fuzz::require(r.state == EventCommandBase::kStateFinalized || r.state == EventCommandBase::kStateSkipped ||
                         !r.actorsReady || r.background);
    }
  }
  releases.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x8000) return 0;
  const std::size_t controls = data[0] % 32;
  if (size < 1 + controls) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1 + controls), size - 1 - controls);
  vask::fuzz::openScriptInput();
  vask::test::registerTestCommandFamily();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::EventManager* manager = vask::EventManager::createInstance(&root);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    const std::string chunk = ovn::test::compileLuaChunk(vask::test::eventScriptSource("fz_ev", body), "=fz");
    if (!chunk.empty()) platform::file::addMemoryFile("fz_ev.luac", chunk.data(), chunk.size());
    ovn::SimpleVector<ovn::SimpleString> lists;
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("fz_ev.luac"));
    invoker->setScriptList(lists, events);
    for (int i = 0; i < 40 && invoker->listLoadResult() != 1; ++i) frame(*manager, 0.0f);
    invoker->startEvent("fz_ev", 5, false, 0);
    bool stopped = false;
    for (std::size_t f = 0; f < 48; ++f) {
      const std::uint8_t control = f < controls ? data[1 + f] : 16;
      EventTask* task = invoker->findTask("fz_ev");
      if (task && control == 0xFF) {
        task->pushRequestStop();
        stopped = true;
      } else if (task) {
        switch (control >> 6) {
          case 1: task->pushRequestPause(); break;
          case 2: task->pushRequestResume(); break;
          case 3: task->pushRequestSkip(true); break;
          default: break;
        }
      }
      frame(*manager, static_cast<float>(control & 0x3F) / 64.0f);
      checkReleases(stopped);
    }
    vask::test::testFamilyReleases().clear();
    root.destroyChildren();
  }
  vask::test::testFamilyReleases().clear();
  ovn::fuzz::require(vask::test::testFamilyLiveCount() == 0);
  vask::fuzz::closeScriptInput();
  return 0;
}
