/*
 * Steps the fast-forward and skip managers once a frame and turns their states into the one prompt
 * that the shared view shows. update runs fast forward first and the skip second, so a skip prompt
 * that opens in a frame has the last word on the display. display_ remembers which prompt was
 * started, so the view is told to play in or out only when that changes. The constructor creates
 * both managers and the destructor destroys them; the other methods look them up again and cope
 * with a null.
 */
#include "game/event/service/event_input_manager.h"

#include "game/event/event2d/event2d_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_skip_anime.h"

namespace vask {
namespace {
constexpr std::uint32_t kPauseBitMenu = 1;
}  // namespace

EventInputManager::EventInputManager(ovn::TaskBase* parent) : skipView_(D2ASkipAnime::create(parent)) {
  EventFastForwardManager::createInstance();
  EventSkipManager::createInstance();
}

EventInputManager::~EventInputManager() {
  EventFastForwardManager::destroyInstance();
  EventSkipManager::destroyInstance();
}

// With no view there is no layout to wait for, so that case counts as ready.
bool EventInputManager::isReady() const { return !skipView_ || !skipView_->isLoading(); }

void EventInputManager::update(float dt) {
  if (event_services::isMenuTaskPresent()) {
    // Over the menus only the talk sequencer's talks play: the skip key
    // skips them (a skip that has begun runs its fades to their end).
    EventSkipManager* skip = EventSkipManager::getInstance();
    if (Event2DManager::isTalking() || (skip && skip->state() != EventSkipManager::kIdle)) updateSkip(dt);
    return;
  }
  updateFastForward(dt);
  updateSkip(dt);
}

void EventInputManager::updatePaused(float dt) {
  if (event_services::isPausedBy(kPauseBitMenu)) return;
  update(dt);
}

void EventInputManager::enable() {
  if (event_services::isMenuTaskPresent()) return;
  if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) fastForward->enable();
  if (EventSkipManager* skip = EventSkipManager::getInstance()) {
    skip->skipEnabled_ = 1;
    skip->skipBlocked_ = 0;
    skip->clearFadeAfterSkip_ = 0;
    skip->remoteSkipRequest_ = 0;
  }
}

void EventInputManager::reset() {
  if (event_services::isMenuTaskPresent()) return;
  if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) fastForward->resetAndEnable();
  if (EventSkipManager* skip = EventSkipManager::getInstance()) skip->disarm();
}

void EventInputManager::updateFastForward(float dt) {
  EventFastForwardManager* fastForward = EventFastForwardManager::getInstance();
  if (!fastForward) return;
  const EventSkipManager* skip = EventSkipManager::getInstance();
  if (fastForward->update(dt)) {
    if (display_ == kDisplayFastForward) return;
    // Past its prompt state the skip has gone too far to be cancelled, so the display stays as it
    // is even though fast forward is in force.
    if (skip && skip->state() > EventSkipManager::kPrompt) return;
    // A skip that is only prompting gives way: its prompt is cancelled before the view changes, so
    // updateSkip, next in the frame, does not claim the display again.
    if (EventSkipManager* prompt = EventSkipManager::getInstance()) prompt->cancelPrompt();
    if (skipView_) {
      skipView_->stopAll();
      skipView_->setArrowFrame(kArrowFrame);
      skipView_->playIn(D2ASkipAnime::kKindFastForward);
    }
    display_ = kDisplayFastForward;
    return;
  }
  // Tests display_ and not the manager, so if the skip has taken the display over (3) nothing is
  // played out here.
  if (display_ == kDisplayFastForward) {
    if (skipView_) skipView_->playOut(D2ASkipAnime::kKindFastForward);
    display_ = kDisplayNone;
  }
  // Auto states -1 and 0 both count as off. The early returns above keep this from running during
  // fast forward, so a switch made meanwhile is noticed in the first frame after it.
  const std::uint8_t autoOn = fastForward->autoState() == 1 ? 1 : 0;
  if (autoOn != autoShown_) {
    if (skipView_) skipView_->stopAll();
    autoShown_ = autoOn;
  }
}

void EventInputManager::updateSkip(float dt) {
  EventSkipManager* skip = EventSkipManager::getInstance();
  if (!skip) return;
  skip->update(dt);
  const std::int32_t state = skip->state();
  // A range test that relies on the skip manager's state values being in order from kPrompt to
  // kFadingOut.
  const bool prompting = state >= EventSkipManager::kPrompt && state <= EventSkipManager::kFadingOut;
  if (prompting && display_ != kDisplaySkip) {
    // Fast forward ends before the skip prompt shows, which gives the time scale back; display_
    // then goes straight from 1 to 3, and stopAll clears the old prompt without a play-out.
    if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) fastForward->stop();
    if (skipView_) {
      skipView_->stopAll();
      skipView_->playIn(D2ASkipAnime::kKindSkip);
    }
    display_ = kDisplaySkip;
  } else if (!prompting && display_ == kDisplaySkip) {
    if (skipView_) skipView_->playOut(D2ASkipAnime::kKindSkip);
    display_ = kDisplayNone;
  }
}

}  // namespace vask
