/*
 * Runs the skip of an event as a state machine that handles one state per update, from the prompt
 * through the black screen to the fade back in. Messages only set flags, which update and canSkip
 * read later. The skipping itself is left to the EventInvoker: the machine asks for it, then waits
 * until finish is called from outside or the invoker is gone. fadeActive_ decides whether
 * endSkipFade has a fade and a sound mix state to give back.
 */
#include "game/event/service/event_skip_manager.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/net/net_matching.h"
#include "game/sound/sound_manager.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

EventSkipManager* skipManagerInstance = nullptr;
constexpr float kSkipManagerBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Without an invoker the event mode counts as off, and a remote skip is then taken from any
// sender.
bool isEventModeOn() {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->eventMode() != 0;
}

}  // namespace

bool isPresentEventMember(std::int32_t member) {
  const NetMatching* matching = NetMatching::getInstance();
  if (!matching) return true;
  const MemberRecord* record = matching->memberRecord(member);
  return record && record->isFilled() && !matching->isAbsent(member);
}

EventSkipManager* EventSkipManager::createInstance() {
  if (!skipManagerInstance) skipManagerInstance = new ("EventSkipManager2") EventSkipManager();
  return skipManagerInstance;
}

void EventSkipManager::destroyInstance() {
  delete skipManagerInstance;
  skipManagerInstance = nullptr;
}

EventSkipManager* EventSkipManager::getInstance() { return skipManagerInstance; }

// The callback captures this. subscription_ is the last member declared, so every field onMessage
// writes has its starting value before the subscription exists.
EventSkipManager::EventSkipManager()
    : subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {}

EventSkipManager::~EventSkipManager() {
  if (skipManagerInstance == this) skipManagerInstance = nullptr;
}

void EventSkipManager::onMessage(const message::messageData& message) {
  switch (message.code) {
    case kCodeRemoteSkip:
      // A member who has left the match skips nobody's event.
      if (!isEventModeOn() || isPresentEventMember(message.data.sender)) remoteSkipRequest_ = 1;
      break;
    // Any value but 0 allows skipping. disarm and the end of a skip's fade to black set the flag
    // back to 1.
    case kCodeSkipAllowed: skipEnabled_ = eventMessageValue(message) != 0 ? 1 : 0; break;
    // None of armForEvent, disarm and restart clears this flag.
    case kCodeSkipBlocked: skipBlocked_ = 1; break;
    default: break;
  }
}

// An armTime_ of 0 lets update start counting. A remote request left from before is dropped, so
// that it cannot skip the new event.
void EventSkipManager::armForEvent() {
  state_ = kIdle;
  promptTime_ = -1.0f;
  armTime_ = 0.0f;
  fadeActive_ = 0;
  remoteSkipRequest_ = 0;
}

// update never counts up an armTime_ of -1, so canSkip stays false until armForEvent, restart or
// finish sets it to 0.
void EventSkipManager::disarm() {
  state_ = kIdle;
  promptTime_ = -1.0f;
  armTime_ = -1.0f;
  endSkipFade();
  skipEnabled_ = 1;
}

// Starts no fade itself; the following update does. armTime_ starts over, so presses right after a
// skip are ignored for 0.5 s.
void EventSkipManager::finish() {
  state_ = kFinishing;
  armTime_ = 0.0f;
}

void EventSkipManager::restart() {
  state_ = kIdle;
  promptTime_ = -1.0f;
  armTime_ = 0.0f;
  remoteSkipRequest_ = 0;
  endSkipFade();
}

bool EventSkipManager::canSkip() const {
  const EventManager* events = EventManager::getInstance();
  if (!events || !events->canSkipEvent()) return false;
  if (const D2AMessageSelection* selection = D2AMessageSelection::getInstance(); selection && selection->isOpen()) {
    return false;
  }
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isBusy()) {
    return false;
  }
  if (event_services::isStageResultActive()) return false;
  return armTime_ >= kArmSeconds && skipEnabled_ != 0 && skipBlocked_ == 0;
}

void EventSkipManager::beginSkipFade() {
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
    fade->startFade(kFadeChannel, false, kSkipManagerBlack, kFadeSeconds, false);
  }
  fadeActive_ = 1;
  if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(kMixState, false);
}

// With no skip fade held this changes nothing, so disarm, restart and the finishing state can each
// call it without releasing the mix state twice.
void EventSkipManager::endSkipFade() {
  if (fadeActive_) {
    if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
      fade->startFade(kFadeChannel, true, kSkipManagerBlack, kFadeSeconds, false);
    }
    if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(kMixState);
  }
  fadeActive_ = 0;
}

void EventSkipManager::update(float dt) {
  // Counts from 0 until 0.5 is reached, then stops: with a dt of 0.2 it goes 0.2, 0.4, 0.6 and
  // stays there, which passes canSkip's test.
  if (armTime_ >= 0.0f && armTime_ < kArmSeconds) armTime_ += dt;
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  switch (state_) {
    case kIdle:
      if (canSkip() && isMenuKeyTriggered(kMenuKeySkip)) {
        promptTime_ = 0.0f;
        state_ = kPrompt;
      }
      // Tested after the key, so a remote request overrides a prompt opened in the same update.
      // One that arrives while a prompt is up stays set until the state is idle again.
      if (remoteSkipRequest_) {
        remoteSkipRequest_ = 0;
        state_ = kBegin;
      }
      break;
    case kPrompt:
      // Tested before the confirming press, so another input in the same update wins and no
      // message goes out. The -1 fails the range test below, which returns the state to idle at
      // once.
      if (anyOtherMenuInputTriggered(true, kMenuKeySkip) || !canSkip()) {
        promptTime_ = -1.0f;
      } else if (isMenuKeyTriggered(kMenuKeySkip)) {
        message::sendMessageData({kCategory, kCodeRemoteSkip, -1}, message::ROUTE_ALL, false);
        state_ = kBegin;
        break;
      }
      // The time is tested before it grows: 2.4 plus a dt of 0.2 gives 2.6 with the prompt still
      // up, and a press in the next update still confirms, because the press is looked at first.
      if (promptTime_ >= 0.0f && promptTime_ < kPromptSeconds) {
        promptTime_ += dt;
      } else {
        state_ = kIdle;
      }
      break;
    case kBegin:
      echoStep("event skip: begins");
      message::sendMessageData({kCategory, kCodeSkipBegins, -1}, message::ROUTE_LOCAL, false);
      beginSkipFade();
      playUiSound(kUiSoundSkip);
      state_ = kFadingOut;
      break;
    case kFadingOut:
      // Without a fade task there is nothing to wait for and the skip goes straight on.
      if (fade && fade->isFading(kFadeChannel)) break;
      if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) {
        fastForward->turnAutoOff();
        fastForward->stop();
        fastForward->enable();
      }
      skipEnabled_ = 1;
      state_ = kRequesting;
      break;
    case kRequesting: {
      if (Event2DManager::isTalking()) break;
      EventInvoker* invoker = EventInvoker::getInstance();
      if (invoker) {
        invoker->setSkipAllState(EventInvoker::kSkipAllRequested);
        state_ = kWaiting;
      } else {
        // Nobody would ever finish the skip: the screen must not stay black.
        finish();
      }
      break;
    }
    case kWaiting:
      if (!EventInvoker::getInstance()) finish();
      break;
    case kFinishing:
      echoStep("event skip: ends");
      if (clearFadeAfterSkip_ && fade) fade->startFade(kClearChannel, true, kSkipManagerBlack, 0.0f, true);
      endSkipFade();
      state_ = kFadingIn;
      break;
    case kFadingIn:
      // Both channels are checked because kFinishing may have started clearing kClearChannel as
      // well.
      if (fade && (fade->isFadeOut(kFadeChannel) || fade->isFadeOut(kClearChannel))) break;
      state_ = kDone;
      break;
    case kDone:
      state_ = kIdle;
      break;
    default:
      state_ = kIdle;
      break;
  }
}

}  // namespace vask
