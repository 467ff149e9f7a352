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
  if (instance == this) instance = nullptr;
}

void EventActorCamera::moveTo(const ovn::math::Vector4& position, float time) {
  position_ = position;
  moveTime_ = time;
}

}  // namespace vask
