// The pause state over arbitrary streams of requests, resumes and swap
// steps, with the frozen tasks ready or still loading and the input
// controller present or not. Every step: 0x001 and the bits outside
// 0x002-0x100 are never active, every active bit is still asked for, and the
// freeze of the tasks and the effects follows the active mask; a full
// release leaves all three masks 0; destroying the task unfreezes all.
//
// An input is a list of 3-byte operations: a kind byte (its low 2 bits: 0
// request, 1 resume, 2 swap step, 3 readiness: bit 2 the system task is
// active, bit 3 the controller exists), then a little-endian 16-bit mask
// (the high byte's upper bits reach above 0x1FF).
#include <cstdint>

#include "engine/app/root_task.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/stage/pause_task.h"

namespace {

using ovn::TaskBase;
using ovn::fuzz::require;

TaskBase* systemTask = nullptr;

void oneSystemTask(TaskBase* (&out)[vask::PauseTask::kSystemTaskCount]) {
  for (TaskBase*& task : out) task = nullptr;
  out[2] = systemTask;
}

// The tree, the owner, one system task, the controller and the effects
// live for the whole run; each input gets a fresh pause task.
struct World {
  TaskBase* owner = nullptr;

  World() {
    ovn::RootTask* root = ovn::RootTask::create();
    ovn::Controller::create();
    ovn::EffectManager::create(16, 16, 16, false);
    owner = new ("Owner") TaskBase(root, "Owner", 0, 0);
    systemTask = new ("System") TaskBase(root, "System", 0, 0);
    owner->setFlags(TaskBase::kFlagActive);
    vask::PauseTask::setSystemTasks(&oneSystemTask);
  }
};

bool frozen(const TaskBase* task) { return task->hasFlags(TaskBase::kFlagPauseRequest); }

void requireFreeze(const World& world, bool on) {
  require(frozen(world.owner) == on && frozen(systemTask) == on);
  require(ovn::EffectManager::getInstance()->pauseMode() == on);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  systemTask->setFlags(TaskBase::kFlagActive);
  if (!ovn::Controller::getInstance()) ovn::Controller::create();
  vask::PauseTask* pause = vask::PauseTask::createInstance(world.owner);
  require(pause && pause->activeMask() == 0 && pause->pauseRequestMask() == 0 && pause->resumeRequestMask() == 0);

  ovn::fuzz::ByteReader in(data, size);
  while (in.has(3)) {
    const std::uint8_t kind = in.byte();
    const std::uint32_t mask = in.value<std::uint16_t>();
    switch (kind & 3) {
      case 0: pause->requestPause(mask); break;
      case 1: pause->requestResume(mask); break;
      case 2: {
        const bool wasPaused = pause->isPaused();
        pause->swapStep();
        const std::uint32_t active = pause->activeMask();
        require((active & ~0x1FEu) == 0);
        require((pause->pauseRequestMask() & active) == active);
        if (wasPaused && active == 0) require(pause->pauseRequestMask() == 0 && pause->resumeRequestMask() == 0);
        requireFreeze(world, active != 0);
        break;
      }
      default:
        if (kind & 4) {
          systemTask->setFlags(TaskBase::kFlagActive);
        } else {
          systemTask->clearFlags(TaskBase::kFlagActive);
        }
        if ((kind & 8) && !ovn::Controller::getInstance()) ovn::Controller::create();
        if (!(kind & 8) && ovn::Controller::getInstance()) ovn::Controller::destroy();
        break;
    }
  }
  pause->destroyNow();
  require(vask::PauseTask::getInstance() == nullptr);
  requireFreeze(world, false);
  return 0;
}
