/*
 * Raises the game's time scale while the decide key is held, and switches the automatic advance of
 * messages on and off by key. Messages of kCategory set what is allowed and reset the state, while
 * update steps the hold and starts or ends the fast forward when its answer changes. The effects
 * live outside the object, in the timer's scale, the sound mix and global flags, so clearing the
 * members alone does not undo them. The stop and reset methods therefore first bring a running
 * fast forward back to normal.
 */
#include "game/event/service/event_fast_forward_manager.h"

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/stage/step_echo.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

EventFastForwardManager* fastForwardManagerInstance = nullptr;

// An event of trigger kind 0, 1 or 5 plays (the story's own scenes keep
// their pace), or the backlog is requested.
bool isEventHeld() {
  const EventManager* events = EventManager::getInstance();
  if (!events) return false;
  return events->isEventPlayingByTrigger(0) || events->isEventPlayingByTrigger(1) ||
         events->isEventPlayingByTrigger(5) || events->isBacklogOpen();
}

// A result screen, an open choice or a busy tutorial.
bool isScreenHeld() {
  if (event_services::isStageResultActive()) return true;
  if (const D2AMessageSelection* selection = D2AMessageSelection::getInstance(); selection && selection->isOpen()) {
    return true;
  }
  const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  return tutorial && tutorial->isBusy();
}

}  // namespace

std::int32_t eventMessageValue(const message::messageData& message) {
  // The first int wins even when it is 0: ints {0} with bools {true} give 0. A message with
  // neither also counts as 0.
  if (message.data.intsA.size() > 0) return message.data.intsA.at(0);
  return message.data.bools.size() > 0 ? message.data.bools.at(0) : 0;
}

EventFastForwardManager* EventFastForwardManager::createInstance() {
  if (!fastForwardManagerInstance)
    fastForwardManagerInstance = new ("EventFastForwardManager") EventFastForwardManager();
  return fastForwardManagerInstance;
}

void EventFastForwardManager::destroyInstance() {
  delete fastForwardManagerInstance;
  fastForwardManagerInstance = nullptr;
}

EventFastForwardManager* EventFastForwardManager::getInstance() { return fastForwardManagerInstance; }

EventFastForwardManager::EventFastForwardManager()
    : subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {}

void EventFastForwardManager::onMessage(const message::messageData& message) {
  switch (message.code) {
    case kCodeModeEnd: reset(); break;
    case kCodeEnable: {
      const std::uint8_t enabled = eventMessageValue(message) != 0 ? 1 : 0;
      // Only a change is logged; a repeated message with the same value stays silent.
      if (enabled != fastForwardEnabled_) echoStep("event fast forward: %s", enabled ? "allowed" : "forbidden");
      fastForwardEnabled_ = enabled;
      break;
    }
    case kCodeAutoAllowed: autoAllowed_ = eventMessageValue(message) != 0 ? 1 : 0; break;
    case kCodeModeActive:
      // Only the value 0 acts here; any other value leaves the state as it is.
      if (eventMessageValue(message) == 0) resetForEvent();
      break;
    case kCodeAutoOn: enableAuto(); break;
    default: break;
  }
}

bool EventFastForwardManager::update(float dt) {
  const bool held = updateHold(dt);
  if (!held) {
    // fastForwarding_ remembers the last answer, so begin and end run once per change, not on
    // every call.
    if (fastForwarding_) {
      fastForwarding_ = 0;
      endFastForward();
    }
    // The auto key is looked at only while the fast forward is not held.
    updateAutoToggle();
  } else if (!fastForwarding_) {
    fastForwarding_ = 1;
    beginFastForward();
  }
  return held;
}

// States: 0 waits for the key, 1 counts the hold, 2 is the fast forward. A reset leaves -1, which
// falls to the default and ignores the key until another method sets 0.
bool EventFastForwardManager::updateHold(float dt) {
  switch (holdState_) {
    case 0:
      if (canFastForward() && isMenuKeyTriggered(kMenuKeyDecide)) {
        holdState_ = 1;
        holdTime_ = 0.0f;
      }
      break;
    case 1:
      // Losing the permission cancels the hold just like letting go. Back in state 0 a new key
      // trigger is needed.
      if (!canFastForward() || isMenuKeyReleased(kMenuKeyDecide)) {
        holdState_ = 0;
      } else if (holdTime_ < kHoldSeconds) {
        // The call that brings the time up to kHoldSeconds still answers false; the next one moves
        // to state 2 and answers true.
        holdTime_ += dt;
      } else {
        holdState_ = 2;
        holdTime_ = 0.0f;
      }
      break;
    case 2:
      if (!canFastForward() || isMenuKeyReleased(kMenuKeyDecide)) holdState_ = 0;
      break;
    default:
      break;
  }
  return holdState_ == 2;
}

bool EventFastForwardManager::canFastForward() const {
  if (isEventHeld() || isScreenHeld()) return false;
  return fastForwardEnabled_ != 0;
}

void EventFastForwardManager::beginFastForward() {
  if (ovn::Timer* timer = ovn::Timer::getInstance()) {
    // The scale must be saved before it is overwritten, as restoreFromFastForward goes back to it.
    if (holdState_ == 2) savedTimeScale_ = timer->timeScale_;
    timer->timeScale_ = kFastTimeScale;
  }
  eventFastForwardFlag = 1;
  if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(kMixState, false);
  if (SoundStream* stream = SoundStream::getInstance()) stream->releaseBgmLayer(kBgmLayer, kBgmReleaseSeconds, false);
  eventBgmMayPlay = 0;
}

// Undoes the scale, the flags and the sound mix but does not restart the music; endFastForward
// adds that.
void EventFastForwardManager::restoreFromFastForward() {
  // A scale never saved (-1) is no scale to go back to.
  if (ovn::Timer* timer = ovn::Timer::getInstance(); timer && savedTimeScale_ >= 0.0f) {
    timer->timeScale_ = savedTimeScale_;
  }
  eventFastForwardFlag = 0;
  if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(kMixState);
  eventBgmMayPlay = 1;
}

void EventFastForwardManager::endFastForward() {
  restoreFromFastForward();
  SoundStream* stream = SoundStream::getInstance();
  const char* cue = eventBgmCueName.c_str();
  // Without a cue name there is no music to bring back. Otherwise the cue starts again at
  // eventBgmElapsed.
  if (stream && cue && cue[0] != '\0') {
    stream->playSubBgm(cue, kBgmLayer, kBgmResumeFade, 1.0f, eventBgmElapsed, false);
  }
}

bool EventFastForwardManager::updateAutoToggle() {
  const EventManager* events = EventManager::getInstance();
  // An open backlog only suspends the key: auto keeps its state, whereas the check below switches
  // it off.
  if (events && events->isBacklogOpen()) return false;
  if (!isAutoToggleAllowed()) {
    if (autoState_ == 1) disableAuto();
    return false;
  }
  if (autoState_ == 0 || autoState_ == 1) {
    // A press while no message is waiting changes nothing and plays no sound.
    if (isMenuKeyTriggered(kMenuKeyAuto) && isMessageWaiting()) {
      setAuto(autoState_ == 0 ? 1 : 0);
      playUiSound(kUiSoundToggle);
    }
  }
  return autoState_ == 1;
}

bool EventFastForwardManager::isAutoToggleAllowed() const {
  const EventManager* events = EventManager::getInstance();
  if (events && (events->isEventPlayingByTrigger(0) || events->isEventPlayingByTrigger(1) ||
                 events->isEventPlayingByTrigger(5))) {
    return false;
  }
  if (isScreenHeld()) return false;
  return autoAllowed_ != 0;
}

bool EventFastForwardManager::isMessageWaiting() {
  for (const Event2DMessageBase* event = Event2DMessageBase::firstLive(); event; event = event->nextLive()) {
    const std::int32_t state = event->lineState();
    if (state >= Event2DMessageBase::kOpening && state <= Event2DMessageBase::kClosing && event->windowShown_ == 1) {
      return true;
    }
  }
  const D2AMessageSelection* selection = D2AMessageSelection::getInstance();
  return selection && selection->isOpen();
}

void EventFastForwardManager::setAuto(std::int32_t state) {
  autoState_ = state;
  eventAutoAdvanceFlag = state == 1 ? 1 : 0;
  // The key help is changed only while the bar is shown and no result screen is active, but the
  // state and its flag change regardless.
  if (event_services::helpBarExists() && event_services::isHelpBarShown() && !event_services::isStageResultActive()) {
    event_services::setHelpBarKeyHelp(
        ovn::crc32String(state == 1 ? "SYS_MENU_event_KEYHELP_AUTO" : "SYS_MENU_event_KEYHELP"));
  }
}

void EventFastForwardManager::stop() {
  // With the permission taken away for one update, a hold in state 2 falls to 0 and update itself
  // ends the fast forward. This must come before savedTimeScale_ becomes -1, or the old speed
  // would not be restored. The caller's permission is put back afterwards.
  const std::uint8_t enabled = fastForwardEnabled_;
  fastForwardEnabled_ = 0;
  update(0.0f);
  fastForwardEnabled_ = enabled;
  holdState_ = 0;
  holdTime_ = 0.0f;
  savedTimeScale_ = -1.0f;
  fastForwarding_ = 0;
  autoAllowed_ = 1;
}

void EventFastForwardManager::reset() {
  stop();
  // Must come before autoState_ becomes -1, since auto is switched off only from state 1.
  if (autoState_ == 1) disableAuto();
  fastForwarding_ = 0;
  holdTime_ = 0.0f;
  savedTimeScale_ = -1.0f;
  // With both states at -1 neither key does anything until a method such as resetForEvent sets
  // them to 0.
  holdState_ = -1;
  autoState_ = -1;
  fastForwardEnabled_ = 1;
  autoAllowed_ = 0;
  eventAutoAdvanceFlag = 0;
}

void EventFastForwardManager::resetAndEnable() {
  reset();
  fastForwardEnabled_ = 1;
}

void EventFastForwardManager::resetForEvent() {
  // Clearing the state under a running fast forward would leave the game at
  // five times its speed with the music held down.
  if (fastForwarding_) restoreFromFastForward();
  // Cleared only after the restore above, which needs the saved scale.
  savedTimeScale_ = -1.0f;
  fastForwarding_ = 0;
  holdState_ = 0;
  holdTime_ = 0.0f;
  autoAllowed_ = 1;
  if (autoState_ == 1) disableAuto();
  autoState_ = 0;
  const GameTask* game = GameTask::getInstance();
  if (game && game->eventAutoFlag_ != 0) {
    // Sent on the category this manager listens to, so auto is switched on by onMessage.
    message::sendMessageData({kCategory, kCodeAutoOn, -1}, message::ROUTE_LOCAL, false);
  }
}

void EventFastForwardManager::stopForSelection() {
  const std::uint8_t enabled = fastForwardEnabled_;
  fastForwardEnabled_ = 0;
  // Ends a running fast forward by the same route as stop. Unlike stop this also switches auto
  // off, and unlike reset it leaves both states at 0, so the keys work again afterwards.
  update(0.0f);
  fastForwardEnabled_ = enabled;
  savedTimeScale_ = -1.0f;
  holdState_ = 0;
  holdTime_ = 0.0f;
  fastForwarding_ = 0;
  autoAllowed_ = 1;
  if (autoState_ == 1) disableAuto();
  autoState_ = 0;
  autoAllowed_ = 1;
}

void EventFastForwardManager::turnAutoOff() {
  // Leaves the hold and a running fast forward untouched.
  if (autoState_ == 1) disableAuto();
  autoState_ = 0;
  autoAllowed_ = 1;
}

}  // namespace vask
