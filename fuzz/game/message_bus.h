#pragma once
// The message system of the fuzz targets, made once per process (its queues
// alone take a thousand allocations to make), and the end of an input on
// it: once the input's tasks are gone (their subscriptions with them), the
// messages left in the queues are delivered to whoever still listens, and
// none may be left.
//
// Threads: the fuzzing thread only.

#include <cstdint>

#include "engine/app/message/message_system.h"
#include "engine/diag/profiler.h"
#include "fuzz/check.h"

namespace vask::fuzz {

inline message::MessageSystem* sharedMessages() {
  static message::MessageSystem* system = message::MessageSystem::create(nullptr);
  return system;
}

// A message's payload lists longer than their in-place part stay in its
// queue slot until the slot is posted into again, in a later input: blocks
// left behind, which make libFuzzer scan the heap for leaks. The end of an
// input therefore posts empty messages (category 0: nobody's) over the first
// slots of both buffers of both queues; an input whose dispatches each take
// at most that many messages leaves the queues as it found them.
inline constexpr std::uint32_t kReleasedSlots = 8;

inline void drainMessages() {
  message::MessageSystem* system = sharedMessages();
  for (int pass = 0; pass < 2; ++pass) {
    system->dispatchImmediate(0.0f);
    system->dispatchMain(0.0f);
  }
  ovn::fuzz::require(system->pendingMainCount() == 0 && system->pendingImmediateCount() == 0);
  for (int buffer = 0; buffer < 2; ++buffer) {
    for (std::uint32_t slot = 0; slot < kReleasedSlots; ++slot) {
      system->post(0, 0, 0, -1);
      system->postImmediate(0, 0, nullptr);
    }
    system->dispatchImmediate(0.0f);
    system->dispatchMain(0.0f);
  }
}

// One frame's profiler stamp, as the frame loop makes it: without frames
// the profiler's record fills and every mark walks it.
inline void profilerFrame() { ovn::Profiler::beginFrame(); }

// One frame of the tasks under root as the game runs it, after the
// profiler's stamp: the bus delivers what was posted, then the query,
// pause, execute and post-execute passes and the delete pass.
inline void runFrame(ovn::TaskBase& root, float dt) {
  profilerFrame();
  sharedMessages()->dispatchImmediate(dt);
  sharedMessages()->dispatchMain(dt);
  root.queryChildren();
  root.updatePauseFlags(false);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, dt);
  ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhasePostExecute, dt);
  root.deleteDeadChildren();
}

}  // namespace vask::fuzz
