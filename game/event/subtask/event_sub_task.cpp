/*
 * Steps a sub-task through its states, each update doing at most one thing: the ready test with
 * the start, or one onUpdate. finish may come from any state.
 */
#include "game/event/subtask/event_sub_task.h"

namespace vask {

EventSubTask::~EventSubTask() {
  if (state_ != kStateFinished) state_ = kStateFinished;
}

void EventSubTask::update(float dt) {
  if (state_ == kStateNew) {
    if (isReady(dt)) startNow();
  } else if (state_ == kStateStarted) {
    onUpdate(dt);
  }
}

void EventSubTask::startNow() {
  start();
  // Set after start(), which therefore still sees state 0.
  state_ = kStateStarted;
}

void EventSubTask::finish() {
  // The state changes before the hook, so isFinished already answers true inside onFinish; a
  // second finish runs the hook again.
  state_ = kStateFinished;
  onFinish();
}

const char* EventSubTask::kindName(std::int32_t kind) {
  switch (kind) {
    case 1: return "EVENT_2D_THEATER";
    case 2: return "EVENT_2D_MESSAGE";
    case 4: return "EVENT_2D_TOGAKI";
    case 8: return "EVENT_2D_SELECTION";
    case 16: return "EVENT_EFFECT";
    case 18: return "EVENT_2D_TUTORIAL";
    case 32: return "EVENT_ENEMY";
    case 64: return "EVENT_ACTOR";
    case 128: return "EVENT_GADGET";
    case 256: return "EVENT_SYSTEM";
    case 512: return "EVENT_UI";
    case 1024: return "EVENT_RENDER_POSTFX";
    case 2048: return "EVENT_RENDER_MATERIAL";
    case 4096: return "EVENT_TRANSITION";
    case 8192: return "EVENT_AUTO_PLAY";
    case 16384: return "EVENT_CAMERA";
    default: return "UNKNOWN";
  }
}

}  // namespace vask
