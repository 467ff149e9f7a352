// The event runtime's messages from outside: codes 100001 to 100055 with
// any lists, from senders 0 to 7, into the event invoker and the event
// manager for up to 300 frames. The stage declares a blocking event, a
// seamless one (with an entry alias) and the event that plays 3D events.
// Per frame the input gives a frame time and up to three messages: a code,
// a sender, then the lengths and items of the four lists (ints drawn
// either small or among the name ids the events and the test actor use).
// Every other byte of a frame starts an event by name (trigger kinds 0 to
// 15) or stops one. The event mode and the tasks must stay in their
// ranges, and nothing may read or write outside its memory.
// The scripts are constant, compiled once, and run in their script objects'
// own environments, so the script system lives across inputs; what an input
// left on its heap is collected before the next.
//
// Heavy input: every input makes the event manager, loads a stage's list
// and event scripts and runs up to 300 frames of the event runtime.

#include <cstdint>
#include <string>

#include "engine/app/message/message_system.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "fuzz/game/message_bus.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_task.h"
#include "platform/file/file.h"
#include "tests/support/event/test_event_commands.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using vask::EventInvoker;
using vask::EventTask;

constexpr const char* kNames[] = {"fz_block", "fz_free", "FZ_ALIAS", EventInvoker::kPlay3dEventName, "ch002",
                                  "KEY", "nobody"};

const vask::EventServices kServices = [] {
  vask::EventServices services;
  services.findSpecialActor = [](std::uint32_t nameId, vask::EventServices::SpecialActor* out) {
    if (nameId != ovn::crc32String("ch002")) return false;
    out->name = "ch002_actor";
    out->charaId = 2;
    return true;
  };
  return services;
}();

std::int32_t readInt(ovn::fuzz::ByteReader& in) {
  const std::uint8_t pick = in.byte();
  if (pick < 160) return static_cast<std::int32_t>(pick) - 16;
  return static_cast<std::int32_t>(ovn::crc32String(kNames[pick % (sizeof kNames / sizeof kNames[0])]));
}

void postMessage(ovn::fuzz::ByteReader& in) {
  const std::int32_t code = 100001 + in.byte() % 55;
  vask::message::appendData data;
  data.sender = in.byte() % 8;
  const int a = in.byte() % 7;
  const int b = in.byte() % 4;
  const int floats = in.byte() % 3;
  const int bools = in.byte() % 4;
  for (int i = 0; i < a && in.has(1); ++i) data.intsA.push(readInt(in));
  for (int i = 0; i < b && in.has(1); ++i) data.intsB.push(readInt(in));
  for (int i = 0; i < floats && in.has(1); ++i) data.floats.push(static_cast<float>(static_cast<std::int8_t>(in.byte())) / 16.0f);
  for (int i = 0; i < bools && in.has(1); ++i) data.bools.push(in.byte() & 1);
  vask::fuzz::sharedMessages()->post(0x20, code, &data, 0, -1);
}

void checkStates(const EventInvoker& invoker) {
  ovn::fuzz::require(invoker.eventMode() >= 0 && invoker.eventMode() <= 3);
  for (std::uint32_t i = 0; i < invoker.taskCount(); ++i) {
    const EventTask* task = invoker.taskAt(i);
    ovn::fuzz::require(task->state() >= EventTask::kStateLoading && task->state() <= EventTask::kStateFinished);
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

std::string event(const std::string& id, const char* info, const char* body) {
  return "function " + id + "_SetEventInfo() " + info + " end\nfunction " + id + "() " + body + " end\n";
}

struct Chunk {
  const char* path;
  std::string bytes;
};

const Chunk kChunks[] = {
    {"fz_list.luac",
     ovn::test::compileLuaChunk("function loadEventScriptList() loadEventScript('fz_block.luac') "
                                "loadEventScript('fz_free.luac') loadEntryScript('FZ_ALIAS', 'fz_block') end\n",
                                "=fz")},
    {"fz_block.luac",
     ovn::test::compileLuaChunk(event("fz_block", "setCoroutineNormalFlag()", "test_pushCommand(0, 0, 0, 1, 0)"), "=fz")},
    {"fz_free.luac",
     ovn::test::compileLuaChunk(event("fz_free", "setCoroutineSeamlessFlag()", "test_pushCommand(0, 0, 0, 0.5, 0)"),
                                "=fz")},
    {"sys_play3devt_000000.luac",
     ovn::test::compileLuaChunk(
         event("sys_play3devt_000000", "setCoroutineQuickFlag()", "test_pushCommand(0, 0, 0, 0.5, 0)"), "=fz")},
};

ovn::ScriptSystem* scriptSystem() {
  if (ovn::ScriptSystem* live = ovn::ScriptSystem::getInstance()) return live;
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::fuzz::require(ovn::ScriptSystem::getInstance() != nullptr);
  vask::test::registerTestEventCommands();
  return ovn::ScriptSystem::getInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x4000) return 0;
  ovn::fuzz::ByteReader in(data, size);
  vask::fuzz::sharedMessages();
  vask::fuzz::keepErrorsAndLoader();
  ovn::ScriptSystem* system = scriptSystem();
  vask::setEventServices(&kServices);
  for (const Chunk& chunk : kChunks) {
    if (!chunk.bytes.empty()) platform::file::addMemoryFile(chunk.path, chunk.bytes.data(), chunk.bytes.size());
  }
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::EventManager* manager = vask::EventManager::createInstance(&root);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    ovn::SimpleVector<ovn::SimpleString> lists;
    lists.push(ovn::SimpleString("fz_list"));
    invoker->setScriptList(lists, {});
    for (int i = 0; i < 40 && invoker->listLoadResult() != 1; ++i) frame(*manager, 0.0f);
    for (int f = 0; f < 300 && in.has(2); ++f) {
      const float dt = static_cast<float>(in.byte()) / 32.0f;
      const std::uint8_t count = in.byte();
      for (int m = 0; m < count % 4 && in.has(6); ++m) postMessage(in);
      if ((count & 0x80) && in.has(1)) {
        const std::uint8_t pick = in.byte();
        const char* name = kNames[pick % 4];
        if (pick & 0x80) {
          invoker->stopEvent(name);
        } else {
          invoker->startEvent(name, (pick >> 2) & 15, false, 0);
        }
      }
      frame(*manager, dt);
    }
    root.destroyChildren();
  }
  vask::setEventServices(nullptr);
  vask::fuzz::drainMessages();
  vask::test::testCommandRecords().clear();
  system->collectGarbage();
  vask::fuzz::forgetInputFiles();
  return 0;
}
