// The system family's stage-flow, switch and master commands called by
// outside event scripts on a stage's prepared events. Input: byte 0 gives n
// (its low five bits, 0 to 31) and the stage flag (its top bit); the next n
// bytes one frame each (low six bits the time step in 1/64 s, the top two
// a request: pause, resume, forced skip; 0xFF aborts the event); the rest
// is Lua text: the body of the event's function, which calls any of the
// family's names with any types and counts. The pause task, the vibration
// task, the game task and the controller exist, as in a battle. Command
// states stay in range, and nothing outlives the input.
// Heavy input: every input makes the script system, the event manager
// and its sub-tasks, loads the input's event through the loader and runs
// the event runtime for 40 frames (about 300 a second on a shared core).

#include <cstdint>
#include <string>

#include "engine/app/root_task.h"
#include "engine/input/controller.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_system.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/vibration_control_task.h"
#include "tests/support/event/test_command_family.h"

namespace {

using vask::EventCommandBase;
using vask::EventInvoker;
using vask::EventTask;

void frame(vask::EventManager& manager, float dt) {
  vask::fuzz::eventFrame(manager, dt);
  if (vask::PauseTask* pause = vask::PauseTask::getInstance()) pause->swapStep();
  const EventInvoker* invoker = EventInvoker::getInstance();
  for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
    const EventTask* task = invoker->taskAt(i);
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      const std::int32_t state = task->commandAt(c)->state_;
      ovn::fuzz::require(state >= EventCommandBase::kStateNew && state <= EventCommandBase::kStateFinalized);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x8000) return 0;
  const std::size_t controls = data[0] % 32;
  const std::uint8_t stageFlag = (data[0] & 0x80) != 0 ? 1 : 0;
  if (size < 1 + controls) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1 + controls), size - 1 - controls);
  vask::fuzz::openScriptInput();
  ovn::Controller::create();
  vask::test::registerTestCommandFamily();
  {
    ovn::RootTask* tree = ovn::RootTask::create();
    ovn::fuzz::require(tree != nullptr);
    vask::PauseTask::createInstance(tree);
    vask::VibrationControlTask::createInstance(tree);
    vask::GameTask::createInstance(tree);
    vask::EventManager* manager = vask::EventManager::createInstance(tree);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    vask::fuzz::prepareInputEvent(*manager, body, stageFlag, [manager](float dt) { frame(*manager, dt); });
    if (vask::EventSystem* eventSystem = vask::EventSystem::getInstance()) eventSystem->startNow();
    invoker->startEvent("fz_ev", 5, false, 0);
    vask::fuzz::playControlled("fz_ev", data + 1, controls, [manager](float dt) { frame(*manager, dt); });
    vask::test::testFamilyReleases().clear();
    tree->destroyNow();
  }
  vask::test::testFamilyReleases().clear();
  ovn::fuzz::require(vask::test::testFamilyLiveCount() == 0);
  ovn::fuzz::require(vask::EventSystem::getInstance() == nullptr);
  ovn::Controller::destroy();
  vask::fuzz::closeScriptInput();
  return 0;
}
