#pragma once
// EventActorFactory: creates, finds and releases the actors an event acts
// on, and steps them. The invoker owns one. This form holds no actors: it
// is never loading, all its actors are ready, and finding one gives null.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/event/runtime/event_allocated.h"

namespace vask {

class EventActorFactory : public EventAllocated {
public:
  EventActorFactory() = default;
  virtual ~EventActorFactory() = default;
  EventActorFactory(const EventActorFactory&) = delete;
  EventActorFactory& operator=(const EventActorFactory&) = delete;

  bool isLoading() const { return false; }
  bool areAllActorsReady() const { return true; }
  void validateActors() {}
  void startActors() {}
  void update(float) {}
  void draw(float) {}
  void clear() {}
  // Entering the event mode clears it; leaving finishes the actors and sets
  // it again.
  bool releaseFlag() const { return releaseFlag_; }
  void setReleaseFlag(bool on) { releaseFlag_ = on; }
  void clearStartedMarks() {}
  void finishActors() {}
  // Every message code the invoker receives.
  void onMessageCode(std::int32_t) {}

private:
  bool releaseFlag_ = true;
};

}  // namespace vask
