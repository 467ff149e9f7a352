#pragma once
// Small steps the menu views take on a D2a layout's playback: stop it on
// its first frame, hide it, play a label shown, and ask whether a label is
// still running. Every step takes a null task as "nothing to do".

#include <cstdint>

#include "engine/text/d2a_task.h"

namespace vask::d2aSteps {

inline void stopAtStart(ovn::D2aTask* task) {
  if (!task) return;
  task->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagLoop));
  task->setFrame(0.0f);
}

inline void hideTask(ovn::D2aTask* task) {
  if (!task) return;
  stopAtStart(task);
  task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
}

inline void playOn(ovn::D2aTask* task, const char* label, bool loop) {
  if (!task) return;
  task->flags_ |= ovn::D2aTask::kFlagDisplay;
  task->playLabel(label, loop, false, 1.0f, false);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

inline bool unfinished(const ovn::D2aTask* task, const char* label) {
  return task && task->isPlayingLabel(label) && !task->isAnimeEnd();
}

// The label a display state (1 in, 2 loop, 3 out) plays; "" for any other.
inline const char* displayLabel(std::int32_t state) {
  switch (state) {
    case 1: return "in";
    case 2: return "loop";
    case 3: return "out";
    default: return "";
  }
}

}  // namespace vask::d2aSteps
