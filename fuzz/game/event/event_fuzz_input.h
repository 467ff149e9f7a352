#pragma once
// What the event script targets share for each input: the error list and
// the loader (made by the first input and kept for the process, as in the
// game), a script system under a budget that ends runaway input text (made
// at the start, gone at the end, with the memory files and every core the
// loader loaded), one frame of the event manager (the loader's work, the
// messages posted, the manager's step), and the input's event prepared on a
// stage and played under its control bytes.
//
// Threads: the fuzzing thread only.

#include <cstdint>
#include <string>

#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "platform/file/file.h"
#include "tests/support/event/test_command_family.h"
#include "tests/support/lua_chunk_writer.h"

namespace vask::fuzz {

// The error list and the loader, made once for the process.
inline void keepErrorsAndLoader() {
  if (!ovn::ErrorMessage::instance_) ovn::ErrorMessage::create();
  if (!ovn::Loader::getInstance()) ovn::Loader::create();
}

// At an input's end, once its tasks are gone: the loader's last work, every
// core it loaded (nobody holds them now), the memory files and the notices
// (the list only grows to its capacity; the game draws and expires it).
inline void forgetInputFiles() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  loader->collect(true);
  loader->collect(true);
  platform::file::clearMemoryFiles();
  while (ovn::ErrorMessage::instance_->count() > 0) ovn::ErrorMessage::instance_->removeAt(0);
}

inline void openScriptInput() {
  sharedMessages();
  keepErrorsAndLoader();
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  ovn::fuzz::require(system != nullptr);
  ovn::ScriptSystem::Budget budget;
  budget.instructions = 100'000;
  budget.allocatedBytes = 4u << 20;
  budget.memoryBytes = 16u << 20;
  budget.timeNs = 500'000'000;
  system->setBudget(budget);
}

// After the input's tasks are gone.
inline void closeScriptInput() {
  drainMessages();
  ovn::ScriptSystem::destroy();
  forgetInputFiles();
}

inline void eventFrame(EventManager& manager, float dt) {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  sharedMessages()->dispatchImmediate(dt);
  sharedMessages()->dispatchMain(dt);
  manager.execute(dt);
}

// Every command of every event task is in one of its states.
inline void requireCommandStatesInRange() {
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return;
  for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
    const EventTask* task = invoker->taskAt(i);
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      const std::int32_t state = task->commandAt(c)->state_;
      ovn::fuzz::require(state >= EventCommandBase::kStateNew && state <= EventCommandBase::kStateFinalized);
    }
  }
}

// The input's event "fz_ev" with body as its function (a body that does
// not compile leaves no file, a failed load), prepared as the stage's one
// event with flag, and frames of 0 s through frame until its list loaded.
template <class Frame>
void prepareInputEvent(EventManager& manager, const std::string& body, std::uint8_t flag, Frame&& frame) {
  const std::string chunk = ovn::test::compileLuaChunk(test::eventScriptSource("fz_ev", body), "=fz");
  if (!chunk.empty()) platform::file::addMemoryFile("fz_ev.luac", chunk.data(), chunk.size());
  ovn::SimpleVector<ovn::SimpleString> events;
  events.push(ovn::SimpleString("fz_ev.luac"));
  manager.prepareStage(nullptr, {}, events, flag);
  EventInvoker* invoker = EventInvoker::getInstance();
  for (int i = 0; i < 40 && invoker && invoker->listLoadResult() != 1; ++i) frame(0.0f);
}

// Plays the started event name for 40 frames: frame f reads control byte
// f of controls (16 past the count given): 0xFF asks the event to stop;
// otherwise its top two bits ask for a pause (1), a resume (2) or a forced
// skip (3), and its low six bits are the frame's time step in 1/64 s, which
// frame (dt) runs.
template <class Frame>
void playControlled(const char* name, const std::uint8_t* controls, std::size_t count, Frame&& frame) {
  EventInvoker* invoker = EventInvoker::getInstance();
  for (std::size_t f = 0; f < 40; ++f) {
    const std::uint8_t control = f < count ? controls[f] : 16;
    EventTask* task = invoker ? invoker->findTask(name) : nullptr;
    if (task && control == 0xFF) {
      task->pushRequestStop();
    } else if (task) {
      switch (control >> 6) {
        case 1: task->pushRequestPause(); break;
        case 2: task->pushRequestResume(); break;
        case 3: task->pushRequestSkip(true); break;
        default: break;
      }
    }
    frame(static_cast<float>(control & 0x3F) / 64.0f);
  }
}

}  // namespace vask::fuzz
