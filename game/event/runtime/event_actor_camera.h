#pragma once
// EventActorCamera: the camera actor of the events, one global instance
// while it exists (an event scene waits for it before it places the camera
// at the stage's event start).
//
// Least form: the instance, its readiness (set by its owner once its camera
// is set up) and the last move asked of it; the actor itself, its camera
// unit and its moves over time come with the event actors.
//
// Threads: the task tree's thread.

#include "engine/core/vector_math.h"

namespace vask {

class EventActorCamera {
public:
  // The camera actor, or null.
  static EventActorCamera* getInstance();
  // Becomes the instance (the first one made while none exists).
  EventActorCamera();
  ~EventActorCamera();
  EventActorCamera(const EventActorCamera&) = delete;
  EventActorCamera& operator=(const EventActorCamera&) = delete;

  // Its camera is ready.
  bool isReady() const { return ready_; }
  void setReady(bool ready) { ready_ = ready; }
  // Moves the camera to position over time seconds (0: at once).
  void moveTo(const ovn::math::Vector4& position, float time);
  const ovn::math::Vector4& position() const { return position_; }
  float moveTime() const { return moveTime_; }

private:
  bool ready_ = false;
  ovn::math::Vector4 position_;
  float moveTime_ = 0.0f;
};

}  // namespace vask
