#pragma once
// EventSequence: the scene that plays one event on a stage between other
// scenes, started from an event step of the next-sequence list. At most one
// at a time, reachable through getInstance().
//
// Built so far: the instance and what the scene keeps of its step while it
// is constructed (the event's name and name id, the view-only switch, the
// frames it waits after the event at a chain's end); it loads its stage as
// every stage scene does and then stays, which a notice on the error list
// says. The event camera, starting the event script, waiting for its end,
// the exits the script chooses and the record it writes come with the event
// scene.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/flow/stage_sequence_base.h"

namespace vask {

class EventSequenceParam;

class EventSequence final : public StageSequenceBase {
public:
  // The running scene when there is one; otherwise the scene (tag
  // "EventSequence") of param under parent, which becomes the instance
  // (null without a parent).
  static EventSequence* createInstance(ovn::TaskBase* parent, const EventSequenceParam& param);
  static EventSequence* getInstance();
  ~EventSequence() override;

  // The event to play (the step's set name) and its name id (the step's
  // branch id).
  const ovn::SimpleString& getEventName() const { return eventName_; }
  std::int32_t getEventId() const { return eventId_; }
  // The scene changes nothing in the user record and grants nothing.
  bool isViewOnly() const { return viewOnly_; }
  // Frames waited after the event before the scene ends: 3 at a chain's
  // end, else 0.
  std::int32_t getFinishDelay() const { return finishDelay_; }

private:
  EventSequence(ovn::TaskBase* parent, const EventSequenceParam& param);

  ovn::SimpleString eventName_;
  std::int32_t eventId_ = 0;
  bool viewOnly_ = false;
  std::int32_t finishDelay_ = 0;
};

}  // namespace vask
