// The event runtime over outside scripts and outside timings. The first
// byte picks the part:
// 0: the rest is Lua text, compiled (when it compiles) as the stage's list
//    script "fz_list" and as the event script "fz_ev"; the list is loaded,
//    every declared event started and the invoker run for a few frames.
//    The text calls the runtime's ten globals and the test commands with
//    any types, and yields anywhere.
// 1: the scheduler: the rest describes commands (times, flags, durations)
//    that the event pushes, then per frame a time step and a request.
// 2: requests to play a 3D event (100032), one a frame: the rest gives the
//    lengths and the items of their two int lists; the event that plays 3D
//    events runs its command on the argument each start gives it.
// Messages go through the shared bus, which every input leaves empty.
// States must stay in their ranges and nothing may read or write outside
// its memory; the host's budgets end runaway scripts.
// Heavy input: every input makes the stage's event managers, loads its
// scripts through the loader and runs the event runtime for 40 frames of
// coroutines, commands and messages (about 750 to 800 a second on one core,
// two fifths of it libFuzzer's own feature bookkeeping).
// The script system lives across inputs of parts 1 and 2, whose constant
// chunks (compiled once) run in their script objects' own environments and
// leave the globals as they found them; an input of part 0 may change any
// global, so its system goes with it.

#include <cstdint>
#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "fuzz/game/message_bus.h"
#include "game/event/command/event_command_base.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "platform/file/file.h"
#include "tests/support/event/test_event_commands.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using vask::EventInvoker;
using vask::EventTask;

ovn::fuzz::ByteReader* commandBytes = nullptr;

// "fz_pushCommands"(): the scheduler's commands, from the input.
void pushCommands() {
  ovn::fuzz::ByteReader* in = commandBytes;
  if (!in || !in->has(1)) return;
  const int count = in->byte() % 12;
  for (int i = 0; i < count && in->has(6); ++i) {
    const float start = static_cast<float>(in->byte()) / 16.0f;
    const float end = static_cast<float>(in->byte()) / 16.0f;
    const std::int32_t flags = in->byte() | ((in->byte() & 0x7) << 8);
    const float duration = static_cast<float>(static_cast<std::int8_t>(in->byte())) / 16.0f;
    vask::test::pushTestCommand(start, end, flags, duration, in->byte() % 3);
  }
}

void checkStates(const EventInvoker& invoker) {
  for (std::uint32_t i = 0; i < invoker.taskCount(); ++i) {
    const EventTask* task = invoker.taskAt(i);
    ovn::fuzz::require(task->state() >= EventTask::kStateLoading && task->state() <= EventTask::kStateFinished);
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      const std::int32_t state = task->commandAt(c)->state_;
      ovn::fuzz::require(state >= vask::EventCommandBase::kStateNew &&
                         state <= vask::EventCommandBase::kStateFinalized);
    }
  }
}

void frame(vask::EventManager& manager, float dt) {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  vask::fuzz::sharedMessages()->dispatchImmediate(dt);
  vask::fuzz::sharedMessages()->dispatchMain(dt);
  manager.execute(dt);
  checkStates(*EventInvoker::getInstance());
}

void addChunk(const char* path, const std::string& chunk) {
  if (!chunk.empty()) platform::file::addMemoryFile(path, chunk.data(), chunk.size());
}

const std::string& play3dChunk() {
  static const std::string chunk =
      ovn::test::compileLuaChunk("function sys_play3devt_000000_SetEventInfo() setCoroutineSeamlessFlag() end\n"
                                 "function sys_play3devt_000000() system_startEvent3dTask('', {1, 2, 3}, 90) "
                                 "EventCommandBase_SetCommonParameter(0, 0, 0) end\n",
                                 "=fz");
  return chunk;
}

const std::string& pushingChunk() {
  static const std::string chunk = ovn::test::compileLuaChunk(
      "function fz_ev_SetEventInfo() setCoroutineSeamlessFlag() end\n"
      "function fz_ev() fz_pushCommands() end\n",
      "=fz");
  return chunk;
}

// The live script system, made for inputs of parts 1 and 2 (input text
// gets its own, destroyed with the input).
ovn::ScriptSystem* makeScriptSystem() {
  if (ovn::ScriptSystem* live = ovn::ScriptSystem::getInstance()) return live;
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  ovn::fuzz::require(system != nullptr);
  ovn::ScriptSystem::Budget budget;
  budget.instructions = 10'000;
  budget.allocatedBytes = 1u << 20;
  budget.memoryBytes = 4u << 20;
  budget.timeNs = 500'000'000;
  system->setBudget(budget);
  vask::test::registerTestEventCommands();
  ovn::script::defineGlobal(ovn::ScriptSystem::mainState(), "fz_pushCommands", &pushCommands);
  return system;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x8000) return 0;
  ovn::fuzz::ByteReader in(data + 1, size - 1);
  const std::uint8_t part = data[0] % 3;
  vask::fuzz::sharedMessages();

  vask::fuzz::keepErrorsAndLoader();
  makeScriptSystem();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::Event3dManager::createInstance(&root);
    vask::EventManager* manager = vask::EventManager::createInstance(&root);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    ovn::SimpleVector<ovn::SimpleString> lists;
    ovn::SimpleVector<ovn::SimpleString> events;
    if (part == 0) {
      const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
      const std::string chunk = ovn::test::compileLuaChunk(text, "=fz");
      addChunk("fz_list.luac", chunk);
      addChunk("fz_ev.luac", chunk);
      lists.push(ovn::SimpleString("fz_list"));
    } else if (part == 2) {
      addChunk("sys_play3devt_000000.luac", play3dChunk());
    } else {
      addChunk("fz_ev.luac", pushingChunk());
      events.push(ovn::SimpleString("fz_ev.luac"));
      commandBytes = &in;
    }
    invoker->setScriptList(lists, events);
    for (int i = 0; i < 40 && invoker->listLoadResult() != 1; ++i) frame(*manager, 0.0f);
    for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
      invoker->startEventByHash(invoker->taskAt(i)->eventIdNameId(), 5, false, 0);
    }
    for (int f = 0; f < 40; ++f) {
      float dt = 0.25f;
      if (part == 1 && in.has(2)) {
        dt = static_cast<float>(in.byte()) / 64.0f;
        EventTask* task = invoker->findTask("fz_ev");
        const std::uint8_t request = in.byte();
        if (task) {
          switch (request % 9) {
            case 0: task->pushRequestPause(); break;
            case 1: task->pushRequestResume(); break;
            case 2: task->pushRequestSkip(request & 0x10); break;
            case 3: task->pushRequestStop(); break;
            case 4: invoker->startEvent("fz_ev", request >> 4, false, 0); break;
            case 5: task->pushRequestReload(); break;
            default: break;
          }
        }
      }
      if (part == 2 && in.has(2)) {
        vask::message::appendData request;
        const int first = in.byte() % 6;
        const int second = in.byte() % 3;
        for (int i = 0; i < first && in.has(1); ++i) request.pushInt(static_cast<std::int8_t>(in.byte()));
        for (int i = 0; i < second && in.has(1); ++i) request.intsB.push(static_cast<std::int8_t>(in.byte()));
        vask::message::sendMessage({32, vask::EventManager::kCodePlay3dEvent, 0}, vask::message::ROUTE_LOCAL, false,
                                   request);
      }
      frame(*manager, dt);
    }
    commandBytes = nullptr;
    root.destroyChildren();
  }
  vask::fuzz::drainMessages();
  vask::test::testCommandRecords().clear();
  // What the input's scripts left goes now, so the next input starts from
  // the same heap (and the allocator's count of blocks stays level).
  if (part == 0) {
    ovn::ScriptSystem::destroy();
  } else {
    ovn::ScriptSystem::getInstance()->collectGarbage();
  }
  vask::fuzz::forgetInputFiles();
  return 0;
}
