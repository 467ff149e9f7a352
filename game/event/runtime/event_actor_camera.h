#pragma once
// EventActorCamera: the camera actor of the events, one global instance
// while it exists (an event scene waits for it before it places the camera
// at the stage's event start).
//
// This form: the instance, its readiness (set by its owner once its camera
// is set up; the one the event invoker makes is ready at once), the last
// move asked of it, the end parameters the ending event hands it, and the
// event mode's hand-over: setup when the mode is entered, finish when it is
// left.
//
// Threads: the task tree's thread.

#include <cstdint>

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
  // Back to its state after construction, readiness kept.
  void reset();
  // The event mode takes the view: true once the camera is ready (the
  // event mode waits until then).
  bool setup();
  // The event mode hands the view back: true once it is done (this form
  // hands it back at once).
  bool finish();
  // Steps the camera while the event mode holds the view.
  void update(float) {}
  // True between a successful setup and the next finish or reset.
  bool isInEventMode() const { return inEventMode_; }

  // How the camera leaves the event (0 to 2) and over how many seconds;
  // the event task hands them over while it starts and ends.
  std::int32_t endMode_ = 0;
  float endTime_ = 0.0f;

private:
  bool ready_ = false;
  bool inEventMode_ = false;
  ovn::math::Vector4 position_;
  float moveTime_ = 0.0f;
};

}  // namespace vask
