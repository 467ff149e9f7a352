/*
 * Plays one scripted event as a scene: the load steps pass the event's name to the event manager
 * and wait for its scripts and the camera, then startBattle starts the event and arms the finish.
 * From then on updateBattle polls the manager and leaves through one of three exits. The finish
 * and record messages only store their values, which updateBattle and writeUserRecord use later.
 * finishArmed_ keeps the exit from being taken before the start or a second time.
 */
#include "game/flow/event_sequence.h"

#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/sequence_param.h"
#include "game/save/trophy_task.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

EventSequence* eventSequenceInstance = nullptr;
constexpr std::int32_t kChainEndFinishDelay = 3;

}  // namespace

// While an instance lives, param and parent are ignored and the running scene comes back
// unchanged.
EventSequence* EventSequence::createInstance(ovn::TaskBase* parent, const EventSequenceParam& param) {
  if (!eventSequenceInstance && parent) eventSequenceInstance = new ("EventSequence") EventSequence(parent, param);
  return eventSequenceInstance;
}

EventSequence* EventSequence::getInstance() { return eventSequenceInstance; }

EventSequence::EventSequence(ovn::TaskBase* parent, const EventSequenceParam& param)
    : StageSequenceBase(parent, "EventSequence", param),
      eventName_(param.setName),
      viewOnly_(param.flag),
      finishDelay_(param.isChainEnd ? kChainEndFinishDelay : 0),
      eventId_(param.branchId()) {}

EventSequence::~EventSequence() {
  if (eventSequenceInstance == this) eventSequenceInstance = nullptr;
}

// A call advances at most one state, so with nothing to wait for, state 1 needs four calls
// answering false to reach 5, and the fifth answers true. State 0, before beginLoad, lands in the
// default and answers false.
bool EventSequence::stepLoad() {
  switch (eventLoadState_) {
    case 1: {
      // The scene's event scripts join the stage's events.
      if (EventManager* events = EventManager::getInstance()) {
        ovn::SimpleVector<ovn::SimpleString> lists;
        ovn::SimpleVector<ovn::SimpleString> scripts;
        collectEventNames(lists, scripts);
        events->prepareStage(getSetRecord(), lists, scripts, 0);
      }
      eventLoadState_ = 2;
      return false;
    }
    case 2: {
      EventManager* events = EventManager::getInstance();
      if (events && !events->isStageReady()) return false;
      eventLoadState_ = 3;
      return false;
    }
    case 3: {
      EventActorCamera* camera = EventActorCamera::getInstance();
      // The camera can place its eye once a camera controller exists; its
      // setup takes the view only in the event mode, later.
      if (!camera || !camera->isValid()) return false;
      if (const StageData* set = getSetRecord()) {
        const float* start = set->eventVector;
        camera->setPosition(ovn::math::Vector4{start[0], start[1], start[2], start[3]}, 0.0f);
      }
      eventLoadState_ = 4;
      return false;
    }
    case 4:
      eventLoadState_ = 5;
      return false;
    default:
      return eventLoadState_ == 5;
  }
}

void EventSequence::startBattle() {
  if (EventManager* events = EventManager::getInstance()) events->startEventByAlias(eventName_.c_str(), -1, 0);
  finishArmed_ = true;
}

void EventSequence::updateBattle(float) {
  const EventManager* events = EventManager::getInstance();
  // A start waits for the invoker's next pass: until then the event is
  // neither playing nor done.
  if (!finishArmed_ || !events || events->isAnyEventPlaying() || events->isEventStartPending()) return;
  // With a delay of 3, three idle calls count down to 0 and the fourth takes the exit; the count
  // holds while an event plays or waits to start.
  if (finishDelay_ > 0) {
    --finishDelay_;
    return;
  }
  // The end request outranks a branch: with the flag set and code 5, the chain ends. Code 0 means
  // no branch.
  if (finishToEndRequested_) {
    finishToEnd(!viewOnly_);
  } else if (branchCode_ != 0) {
    finishToBranch(branchCode_);
  } else {
    finishToNext();
  }
  finishArmed_ = false;
}

void EventSequence::collectEventNames(ovn::SimpleVector<ovn::SimpleString>& first,
                                      ovn::SimpleVector<ovn::SimpleString>&) const {
  first.push(eventName_);
}

void EventSequence::handleStageMessage(const messageData& message) {
  const std::int32_t value = message.data.intsA.at(0);
  switch (message.code) {
    case kCodeRecordValue: recordValue_ = value; break;
    // A later finish message replaces both values, so the last one before the exit decides.
    case kCodeFinish:
      branchCode_ = value;
      finishToEndRequested_ = message.data.bools.at(0) != 0;
      break;
    case kCodeAchievement:
      if (viewOnly_) break;
      if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->unlockForEvent(value);
      break;
    default:
      break;
  }
}

void EventSequence::writeUserRecord(UserSlotData& record) {
  if (viewOnly_) return;
  // A value of 0 counts as none and leaves the record's value untouched.
  if (recordValue_ != 0) record.setEventValue(recordValue_);
  const std::uint32_t nameId = ovn::crc32String(eventName_.c_str());
  if (!record.isEventUnlocked(nameId)) record.unlockEvent(nameId);
}

}  // namespace vask
