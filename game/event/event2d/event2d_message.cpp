/*
 * Shows one message line at a time in a seamless window, stepping through showState_. isReady arms
 * the sequence, updateOpening fills and opens the window, updateShowing plays the sounds and
 * waits, and updateClosing either closes the window or leaves it open for the next line. Each of
 * the three updates returns true once its step is done, so they are meant to be called repeatedly,
 * in that order. Faces taken from the resource store are remembered as character and face pairs,
 * and every path that ends a line gives them back.
 */
#include "game/event/event2d/event2d_message.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "engine/app/message/message_send.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_seamless_message.h"
#include "game/event/view/d2a_theater_effect.h"
#include "game/sound/sound_manager.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

Event2DMessage* event2dMessageInstance = nullptr;

// Keeps no count of its own: closeWindow and the destructor release a state whether or not this
// event requested it.
void setMixState(std::int32_t state, bool on) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return;
  if (on) {
    sound->requestMixState(state, false);
  } else {
    sound->releaseMixState(state);
  }
}

// The pair is reset to -1 even when the store is gone, so a second call releases nothing.
void releaseFace(std::int32_t (&held)[2]) {
  if (held[0] != -1 && held[1] != -1) {
    if (EventResourceStore* store = EventResourceStore::getInstance()) store->releaseTexture(held[0], held[1]);
  }
  held[0] = -1;
  held[1] = -1;
}

}  // namespace

// When an instance already exists, window is ignored and the old binding stays.
Event2DMessage* Event2DMessage::setTask(D2aSeamlessMessage* window) {
  if (!event2dMessageInstance) event2dMessageInstance = new ("Event2DMessage::setTask()") Event2DMessage(window);
  return event2dMessageInstance;
}

Event2DMessage* Event2DMessage::getInstance() { return event2dMessageInstance; }

void Event2DMessage::destroyInstance() {
  Event2DMessage* doomed = event2dMessageInstance;
  // Cleared before the delete, so getInstance returns null while the destructor runs.
  event2dMessageInstance = nullptr;
  delete doomed;
}

Event2DMessage::Event2DMessage(D2aSeamlessMessage* window) : Event2DMessageBase(window) {}

Event2DMessage::~Event2DMessage() {
  // Covers a delete that did not go through destroyInstance; otherwise the pointer would dangle.
  if (event2dMessageInstance == this) event2dMessageInstance = nullptr;
  setMixState(kCaptionMixState, false);
  setMixState(kTextMixState, false);
  if (D2aMessageBase* view = window()) view->reset();
  // Faces still held go back to the store, which outlives the event.
  releaseFace(subFace_);
  releaseFace(speakerFace_);
}

// The view kind is checked before the static_cast, so a missing window or one of another kind
// gives null, which callers must test.
D2aSeamlessMessage* Event2DMessage::seamless() const {
  D2aMessageBase* view = window();
  return view && view->getViewKind() == D2aMessageBase::kViewSeamless ? static_cast<D2aSeamlessMessage*>(view)
                                                                        : nullptr;
}

bool Event2DMessage::isReady(float /*dt*/) {
  const D2aSeamlessMessage* view = seamless();
  if (!view || !view->hasFlags(ovn::TaskBase::kFlagActive)) return false;
  // A ready answer has this side effect whatever the state was, so a call in the middle of a line
  // would make the next updateOpening open the window afresh.
  showState_ = kShowToOpen;
  return true;
}

bool Event2DMessage::allowsRequest(const Event2DMessageBase* requester, std::int32_t /*option*/) const {
  return requester && requester != this && requester->kind() == kKind;
}

void Event2DMessage::setInfo(const SeamlessMessageInfo& info) {
  info_ = info;
  // The text record is read at this moment: with speaker -1, a record that arrives later does not
  // change speaker_.
  speaker_ = info.speaker != -1 ? info.speaker : getTextRecord().getParamId();
  face_ = kFace;
}

void Event2DMessage::setWindowShown(bool shown) {
  // Shown again only while a line's window is open: a closed window drawn
  // would show its rest frame over the game.
  if (D2aSeamlessMessage* view = seamless()) view->shown_ = shown && windowOpen_;
}

void Event2DMessage::setText(ovn::SimpleStringWide text) {
  if (D2aSeamlessMessage* view = seamless()) view->setText(std::move(text));
}

// Can be called with the window already closed; only the echo depends on windowOpen_. It leaves
// showState_ alone, so each caller sets the state that follows.
void Event2DMessage::closeWindow() {
  if (D2aMessageBase* view = window()) view->close();
  setMixState(kCaptionMixState, false);
  setMixState(kTextMixState, false);
  if (overlay_) overlay_->stop();
  if (windowOpen_) echoStep("event 2d: message window closed");
  windowOpen_ = false;
}

void Event2DMessage::openWindow(D2aSeamlessMessage& view) {
  // Filling comes before open, so the window does not open with the previous line's parts.
  setupWindow();
  view.shown_ = true;
  view.open();
  if (overlay_) overlay_->play();
  if (!windowOpen_) echoStep("event 2d: message window opened");
  windowOpen_ = true;
}

// ---- A line ----------------------------------------------------------------------------------------

bool Event2DMessage::updateOpening(float /*dt*/) {
  D2aSeamlessMessage* view = seamless();
  if (!view) return false;
  switch (showState_) {
    case kShowToOpen:
    case kShowLeftOpen: {
      // Ids that are not event characters all become -1, so two lines with different such ids
      // count as the same speaker and keep the window open.
      const std::int32_t speaker = EventManager::isEventCharaId(speaker_) ? speaker_ : -1;
      const std::int32_t face = face_;
      if (showState_ == kShowToOpen) {
        openWindow(*view);
      } else if (speaker != shownSpeaker_) {
        // The reopening spans several calls: this one starts the close, a later one finds the
        // window idle and sets kShowToOpen, and the one after that opens it for the new speaker.
        closeWindow();
        showState_ = kShowReopening;
        return false;
      }
      shownSpeaker_ = speaker;
      // The end of a line resets speakerFace_ to -1, so a following line of the same speaker still
      // fetches its face again; shownSpeaker_ survives and decides whether the window is reused.
      if (speaker != speakerFace_[0] || face != speakerFace_[1]) updateSpeaker(speaker, face);
      const ovn::TextRecord& line = getTextRecord();
      view->setText(line.getText2());
      if (ovn::getLanguageIndex() == 1) {
        const float* stored = view->getMessagePos();
        const float position[2] = {stored[0], line.countLines() < kLiftLines ? stored[1] : stored[1] - kLiftUnits};
        view->setMessagePos(position);
      }
      // A reused window passes through this state as well, because the wait mode and the timer are
      // set up there.
      showState_ = kShowOpening;
      if (EventManager::getInstance() && !line.getText2().empty()) {
        message::appendData data;
        // nameChara only selects the entry type. With nameChara 12 and a record whose character is
        // 7, the entry is [1, 7].
        if (info_.nameChara != -1) {
          data.intsB.push(kBacklogNamedEntry);
          data.intsB.push(line.getParamId());
        } else {
          data.intsB.push(kBacklogUnnamedEntry);
        }
        data.pushId(ovn::crc32String(line.getKeyName()));
        message::sendMessage({kBacklogCategory, kCodeBacklogLine, -1}, message::ROUTE_LOCAL, false, data);
      }
      return false;
    }
    case kShowOpening: {
      if (!view->isIdle()) return false;
      showState_ = kShowShown;
      soundPlayed_ = false;
      const char* voice = getTextRecord().getSecondKeyName();
      if (!voice || voice[0] == '\0' || std::strcmp(voice, kNoVoice) == 0) {
        waitMode_ = kWaitTime;
        waitTime_ = kLineSeconds;
      } else {
        waitMode_ = kWaitVoice;
        waitTime_ = 0.0f;
      }
      // Timing starts once the window is idle, so the opening animation does not eat into the
      // line's 5 seconds.
      elapsed_ = 0.0f;
      // Copied here so that a setInfo call while this line shows does not change whether it closes
      // the window.
      closeAfterLine_ = info_.closeAfter != 0;
      return true;
    }
    case kShowReopening:
      if (view->isIdle()) showState_ = kShowToOpen;
      return false;
    default:
      return false;
  }
}

void Event2DMessage::setupWindow() {
  D2aSeamlessMessage* view = seamless();
  if (!view) return;
  const bool hasText = !getTextRecord().getText2().empty();
  // Everything is hidden first, so parts the last line used and this one lacks do not stay on
  // screen.
  view->setAllVisible(false);
  if (hasText) view->setAnimMsgVisible(true);
  const bool isEnemy = info_.playerSide == 0;
  bool hasLines = true;
  if (!info_.line2.empty()) {
    view->setDoubleLineMessage(isEnemy ? 1 : 0, info_.line1, info_.line2, info_.name);
  } else if (!info_.line1.empty()) {
    view->setSingleLineMessage(isEnemy ? 1 : 0, info_.line1, info_.name);
  } else {
    hasLines = false;
  }
  view->setLinesVisible(hasLines);
  view->setNameStripVisible(!info_.name.empty());
  view->setSubText(isEnemy ? 1 : 0, info_.subText);
  view->setSubTextVisible(!info_.subText.empty());
  view->setSubFaceState(false, info_.subFaceLost == 0);
  view->setNameFaceState(false, info_.nameFaceLost == 0);
  if (info_.subFaceChara == -1) {
    view->setSubIconVisible(false);
    // Overrides the visibility set above: a sub-text without a face icon stays hidden.
    view->setSubTextVisible(false);
  } else {
    EventResourceStore* store = EventResourceStore::getInstance();
    if (const ovn::Texture* face = store ? store->acquireTexture(info_.subFaceChara, kFace) : nullptr) {
      view->setSubFace(*face);
      view->setSubIconVisible(true);
    }
    subFace_[0] = info_.subFaceChara;
    subFace_[1] = kFace;
  }
  view->setNameSide(false);
  setMixState(kCaptionMixState, hasLines);
  setMixState(kTextMixState, hasText);
}

void Event2DMessage::updateSpeaker(std::int32_t speaker, std::int32_t face) {
  D2aSeamlessMessage* view = seamless();
  if (!view) return;
  EventResourceStore* store = EventResourceStore::getInstance();
  // The new picture is acquired before the old one is released, so a face that is both old and new
  // never loses its last reference in between.
  if (const ovn::Texture* picture = store ? store->acquireTexture(speaker, face) : nullptr) {
    view->setFace(*picture);
    releaseFace(speakerFace_);
    speakerFace_[0] = speaker;
    speakerFace_[1] = face;
  } else {
    clearSpeakers();
  }
  ovn::SimpleStringWide name;
  getCharaName(info_.nameChara != -1 ? info_.nameChara : speaker, name);
  // The fallback prints speaker even when nameChara was the one looked up: 7 gives "not
  // Found(CH07)" and -1 gives "not Found(CH-1)".
  if (name.empty()) {
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, kNotFoundFormat, speaker);
    char16_t wide[sizeof fallback];
    std::size_t i = 0;
    for (; fallback[i] != '\0' && i + 1 < sizeof fallback; ++i) wide[i] = static_cast<unsigned char>(fallback[i]);
    wide[i] = u'\0';
    name.assignCStr(wide);
  }
  view->setName(name);
}

bool Event2DMessage::updateShowing(float dt) {
  if (!soundPlayed_) {
    const bool started = playVoice(getTextRecord().getSecondKeyName());
    // Without this switch an uncaptioned line whose voice failed to start could end at once, since
    // the voice wait only lasts while a voice is starting or playing.
    if (!started && waitMode_ == kWaitVoice) {
      waitMode_ = kWaitTime;
      waitTime_ = kLineSeconds;
    }
    if (!info_.line1.empty() || !info_.line2.empty()) {
      if (SoundManager* sound = SoundManager::getInstance()) {
        const bool player = info_.playerSide != 0;
        const bool positive = info_.positive != 0;
        sound->playSystemSe(player ? (positive ? kSoundGood : kSoundProgress) : (positive ? kSoundWarn : kSoundSiren));
      }
    }
    soundPlayed_ = true;
  }
  bool done;
  if (waitMode_ == kWaitTime) {
    // Tested before dt is added: with dt 1.0 and a wait of 5.0, calls one to five see 0 to 4 and
    // the sixth sees 5 and ends the line.
    done = elapsed_ >= waitTime_;
  } else {
    const bool captioned = !info_.line1.empty() || !info_.line2.empty();
    done = voiceState() != kVoiceStarting && voiceState() != kVoicePlaying && (!captioned || elapsed_ > kLineSeconds);
  }
  elapsed_ += dt;
  return done;
}

// A line that closes the window returns false until a later call finds it idle; a line that leaves
// it open finishes in the first call.
bool Event2DMessage::updateClosing(float /*dt*/) {
  if (showState_ == kShowReopening) {
    if (D2aSeamlessMessage* view = seamless(); view && view->isIdle()) {
      showState_ = kShowToOpen;
      view->shown_ = false;
    }
  } else {
    const std::int32_t mode = getTextRecord().getDisplayMode();
    if (mode == 1 || mode == 3 || closeAfterLine_) {
      closeWindow();
      showState_ = kShowReopening;
    } else {
      showState_ = kShowLeftOpen;
    }
  }
  if (showState_ != kShowToOpen && showState_ != kShowLeftOpen) return false;
  soundPlayed_ = false;
  releaseSubFace();
  return true;
}

// Goes straight to kShowToOpen without waiting for the window to be idle, unlike updateClosing.
void Event2DMessage::abort() {
  closeWindow();
  showState_ = kShowToOpen;
  releaseSubFace();
  soundPlayed_ = false;
}

// Despite its name this acts: it starts the close and returns true. A repeated call returns false,
// as the state is then kShowReopening.
bool Event2DMessage::canCloseWhileOpen() {
  if (showState_ == kShowReopening || showState_ == kShowToOpen) return false;
  closeWindow();
  showState_ = kShowReopening;
  return true;
}

// Gives back the speaker's face as well as the sub-window's, so both pairs are -1 afterwards.
void Event2DMessage::releaseSubFace() {
  releaseFace(subFace_);
  clearSpeakers();
}

void Event2DMessage::clearSpeakers() {
  // The window is switched to its default face before the texture it was showing is released.
  if (D2aMessageBase* view = window()) view->setDefaultFace();
  releaseFace(speakerFace_);
}

}  // namespace vask
