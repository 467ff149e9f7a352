/*
 * Registers the first camera actor built as the global instance and records the move and the mode
 * that others read back.
 */
#include "game/event/runtime/event_actor_camera.h"

namespace vask {
namespace {
EventActorCamera* instance = nullptr;
}  // namespace

EventActorCamera* EventActorCamera::getInstance() { return instance; }

EventActorCamera::EventActorCamera() {
  if (!instance) instance = this;
}

EventActorCamera::~EventActorCamera() {
  // A later actor that never became the instance must not unregister the first.
  if (instance == this) instance = nullptr;
}

void EventActorCamera::moveTo(const ovn::math::Vector4& position, float time) {
  position_ = position;
  moveTime_ = time;
}

void EventActorCamera::reset() {
  position_ = ovn::math::Vector4{};
  moveTime_ = 0.0f;
  endMode_ = 0;
  endTime_ = 0.0f;
  inEventMode_ = false;
}

bool EventActorCamera::setup() {
  // An unready camera leaves the flag unchanged.
  if (ready_) inEventMode_ = true;
  return ready_;
}

bool EventActorCamera::finish() {
  inEventMode_ = false;
  return true;
}

}  // namespace vask
