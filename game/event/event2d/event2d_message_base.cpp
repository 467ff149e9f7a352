/*
 * Carries a dialogue line from request to reported status. requestMessage stores the request and
 * sets the opening state, onUpdate calls one hook of the derived event per update until it returns
 * true, and finishRequest then writes the result for getRequestStatus to find. The voice has its
 * own small state machine, stepped before the line's, and it holds back auto-advance while it
 * starts or plays. Live events form one global list, through which a dying requester or window is
 * removed from each event. Requesters are matched by id, and id 0 means that no requester is
 * attached.
 */
#include "game/event/event2d/event2d_message_base.h"

#include <cstdio>
#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/view/d2a_message_base.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Head of an intrusive list linked through nextLive_. It owns nothing: the constructor adds an
// event and the destructor must take it out.
Event2DMessageBase* liveHead = nullptr;
std::uint32_t lastRequesterId = 0;

// Streamed voices: the naming rule's kind for a voice line.
constexpr std::int32_t kEvent2dMessageBaseVoiceCueKind = 6;

}  // namespace

MessageRequester::MessageRequester() {
  // The second increment runs only on wrap-around: after 0xFFFFFFFF the counter becomes 0, which
  // is reserved for "no requester", so the next id is 1.
  if (++lastRequesterId == 0) ++lastRequesterId;
  id_ = lastRequesterId;
}

MessageRequester::~MessageRequester() { Event2DMessageBase::forgetRequester(id_); }

Event2DMessageBase::Event2DMessageBase(D2aMessageBase* window) : window_(window) {
  // tail points at the link to fill, not at an event, so an empty list needs no special case: the
  // loop ends at once and liveHead itself is written.
  Event2DMessageBase** tail = &liveHead;
  while (*tail) tail = &(*tail)->nextLive_;
  *tail = this;
}

Event2DMessageBase::~Event2DMessageBase() {
  // The characters that talk for this event's voice stop with it.
  postTalkEnd();
  // Walking the links rather than the events lets the first event be removed like any other,
  // because link is then &liveHead.
  for (Event2DMessageBase** link = &liveHead; *link; link = &(*link)->nextLive_) {
    if (*link == this) {
      *link = nextLive_;
      break;
    }
  }
}

// Several events may share one window, so the walk does not stop at the first match. Afterwards
// the events work without a window, which is why window_ is tested before use.
void Event2DMessageBase::forgetWindow(const D2aMessageBase* window) {
  for (Event2DMessageBase* event = firstLive(); event; event = event->nextLive()) {
    if (event->window_ == window) event->window_ = nullptr;
  }
}

Event2DMessageBase* Event2DMessageBase::firstLive() { return liveHead; }

void Event2DMessageBase::forgetRequester(std::uint32_t requesterId) {
  for (Event2DMessageBase* event = liveHead; event; event = event->nextLive_) {
    event->removeRequesterId(requesterId);
    // The line goes on; only its requester is gone, so its end writes no
    // status.
    if (event->requesterId_ == requesterId) {
      event->requesterId_ = 0;
      event->request_.requester = nullptr;
    }
  }
}

// ---- Sub-task --------------------------------------------------------------------------------

void Event2DMessageBase::onUpdate(float dt) {
  // The voice is stepped before the pause check, so a prepared voice can still start, time out or
  // be seen to end while the line itself is held.
  updateVoice(dt);
  if (ovn::TextTagHelper* tags = ovn::TextTagHelper::instance()) {
    // Set again on each update, so a changed message speed or fast forward takes effect at the
    // next one. The index is used unchecked and must stay within 0 to 3.
    tags->setRevealSpeed(kFadeSpeeds[getMessageSpeedIndex()]);
  }
  // A blocking pause also skips updateAlways, not only the state's step.
  if (isBlockedByPause()) return;
  // One state is stepped per update, so even with hooks that return true at once a line takes
  // three updates from opening to idle.
  switch (state_) {
    case kIdle:
      if (window_ && window_->getAnimState() == D2aMessageBase::kAnimOpen && canCloseWhileOpen()) state_ = kClosing;
      break;
    case kOpening:
      // playIn is repeated on each opening update until the frame reports itself active.
      if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance(); frame && !frame->isActive()) {
        frame->playIn();
      }
      if (updateOpening(dt)) state_ = kShowing;
      break;
    case kShowing:
      if (updateShowing(dt)) state_ = kClosing;
      break;
    case kClosing:
      if (updateClosing(dt)) {
        // When an idle window was closed with no request current, requesterId_ is 0 and this
        // writes no status.
        finishRequest(kFinished);
        state_ = kIdle;
      }
      break;
    default:
      break;
  }
  updateAlways(dt);
}

void Event2DMessageBase::start() {
  if (!window_) return;
  window_->setDefaultFace();
  window_->reset();
  window_->shown_ = false;
}

void Event2DMessageBase::onFinish() {
  if (window_) window_->shown_ = false;
  clearSpeakers();
  abort();
  if (event_services::helpBarExists() && event_services::isHelpBarShown()) event_services::closeHelpBar();
  if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance(); frame && frame->isActive()) {
    frame->setEnabled(true);
    frame->stop();
  }
}

void Event2DMessageBase::clearSpeakers() {
  if (window_) window_->setDefaultFace();
}

// ---- Requests ------------------------------------------------------------------------------------

bool Event2DMessageBase::requestMessage(const MessageRequest& request) {
  if (!request.requester) return false;
  const EventManager* manager = EventManager::getInstance();
  // Asked before any member changes, so a refusal leaves the current line as it was. Without a
  // manager the request is admitted.
  if (manager && !manager->canStart2dEvent(this, 0)) return false;
  request_ = request;
  // The id is kept beside the pointer because status entries are matched by id alone.
  requesterId_ = request.requester->requesterId();
  // A requester polls its latest line: an older status would answer first.
  removeRequesterId(requesterId_);
  requestStatus_.push(StatusEntry{requesterId_, kInProgress});
  state_ = kOpening;
  // Runs last, so an override already sees the new request and the opening state.
  setupKeyHelp();
  return true;
}

void Event2DMessageBase::cancelRequest(const MessageRequester* requester) {
  if (!requester) return;
  // A requester whose line is not the current one only loses its entries; the line being shown
  // belongs to someone else.
  if (requesterId_ == 0 || requesterId_ != requester->requesterId()) {
    removeRequester(requester);
    return;
  }
  // The status must be written first, while requesterId_ still names the requester. abort()
  // therefore runs with the request already emptied, and an override cannot read the cancelled
  // text from it.
  finishRequest(kCancelled);
  abort();
  state_ = kIdle;
  stopVoice();
}

// Neither state_ nor request_ is touched: a line still running goes on without an entry. Read the
// status before this call, since afterwards the requester reads kInProgress again.
void Event2DMessageBase::releaseRequester(const MessageRequester* requester) {
  removeRequester(requester);
  stopVoice();
}

std::int32_t Event2DMessageBase::getRequestStatus(const MessageRequester* requester) const {
  if (!requester) return kInProgress;
  for (const StatusEntry& entry : requestStatus_) {
    if (entry.requesterId == requester->requesterId()) return entry.status;
  }
  return kInProgress;
}

void Event2DMessageBase::finishRequest(std::int32_t status) {
  // This has to come before requesterId_ is cleared below. The entry stays in the list with its
  // final status until the requester is removed or asks for another line.
  if (requesterId_ != 0) {
    for (StatusEntry& entry : requestStatus_) {
      if (entry.requesterId == requesterId_) entry.status = status;
    }
  }
  request_.priority = -1;
  request_.key = ovn::SimpleString();
  request_.subKey = ovn::SimpleString();
  request_.text.clear();
  request_.value = 0;
  request_.requester = nullptr;
  requesterId_ = 0;
}

void Event2DMessageBase::removeRequester(const MessageRequester* requester) {
  if (requester) removeRequesterId(requester->requesterId());
}

void Event2DMessageBase::removeRequesterId(std::uint32_t requesterId) {
  // The index moves on only when nothing was erased, because another entry then takes the freed
  // place. With ids 5, 5, 7 and 5 removed, i stays 0 for both erasures and becomes 1 after 7.
  for (std::uint32_t i = 0; i < requestStatus_.count();) {
    if (requestStatus_[i].requesterId == requesterId) {
      requestStatus_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

// ---- Voice --------------------------------------------------------------------------------------

bool Event2DMessageBase::playVoice(const char* cueName) {
  if (!cueName || cueName[0] == '\0') return false;
  const SoundManager* sound = SoundManager::getInstance();
  if (!sound || std::strcmp(cueName, kNoVoice) == 0) return false;
  // The volume is 0 only when the master voice is off and the cue is a master cue. A muted cue is
  // still requested, so the talk messages and the auto-advance wait follow it like an audible one.
  const float volume = !sound->isMasterVoiceOn() && sound->isMasterCue(cueName) ? 0.0f : 1.0f;
  if (SoundStream* stream = SoundStream::getInstance()) {
    stream->requestGroupCue(kVoiceGroup, nullptr, cueName, kEvent2dMessageBaseVoiceCueKind, 0.0f, 0.0f, volume, 0.0,
                            false);
  }
  // Set even without a sound stream; updateVoice then lets the timeout run out and returns to
  // kVoiceNone.
  voiceState_ = kVoiceStarting;
  voiceTimeout_ = kVoiceStartTimeout;
  return true;
}

void Event2DMessageBase::stopVoice() {
  if (voiceState_ != kVoiceStarting && voiceState_ != kVoicePlaying) return;
  if (SoundStream* stream = SoundStream::getInstance()) {
    stream->stopGroup(kVoiceGroup, 0.0f);
    stream->stopGroup(kSecondVoiceGroup, 0.0f);
  }
  voiceState_ = kVoiceNone;
  // A voice stopped while still starting has posted no talk start, so this sends nothing for it.
  postTalkEnd();
}

void Event2DMessageBase::updateVoice(float dt) {
  SoundStream* stream = SoundStream::getInstance();
  if (voiceState_ == kVoiceStarting) {
    if (stream && stream->isGroupReady(kVoiceGroup)) {
      stream->startPrepared(kVoiceGroup);
      voiceState_ = kVoicePlaying;
      postTalkStart();
    } else {
      voiceTimeout_ -= dt;
      // No talk start was posted yet, so giving up needs no talk end. At 60 updates a second the 5
      // s last about 300 updates.
      if (voiceTimeout_ <= 0.0f) voiceState_ = kVoiceNone;
      return;
    }
  }
  // Also reached in the update that started the voice. A missing stream counts as a voice that has
  // ended, so the character does not keep talking.
  if (voiceState_ == kVoicePlaying && !(stream && stream->isGroupPlaying(kVoiceGroup, nullptr, 0))) {
    voiceState_ = kVoiceNone;
    postTalkEnd();
  }
}

void Event2DMessageBase::postTalkStart() {
  message::appendData data;
  data.intsB.push(talkingChara());
  data.intsB.push(kTalkValue);
  data.intsB.push(0);
  data.pushBool(false);
  message::sendMessage({kTalkCategory, kCodeTalkStart, -1}, message::ROUTE_LOCAL, false, data);
  talkPosted_ = true;
}

void Event2DMessageBase::postTalkEnd() {
  if (!talkPosted_) return;
  // Cleared before sending, so a start is answered by one end at most, however often stopVoice,
  // updateVoice and the destructor call this.
  talkPosted_ = false;
  message::sendMessageData({kTalkCategory, kCodeTalkEnd, -1}, message::ROUTE_LOCAL, false);
}

// ---- Auto advance and key help -----------------------------------------------------------------

void Event2DMessageBase::setAutoWaitKind(std::int32_t kind) {
  autoTimer_.duration = kind == 1 ? kAutoWaitShort : kAutoWaitLong;
  autoTimer_.reset();
}

bool Event2DMessageBase::updateAutoWait(float dt) {
  // The timer is left as it stands while a voice starts or plays, so the wait counts only time
  // without voice.
  if (!eventAutoAdvanceFlag || voiceState_ == kVoiceStarting || voiceState_ == kVoicePlaying) return false;
  autoTimer_.update(dt);
  if (!autoTimer_.isEnd()) return false;
  autoTimer_.reset();
  return true;
}

void Event2DMessageBase::showKeyHelp(bool autoMode) {
  event_services::setHelpBarKeyHelp(ovn::crc32String(autoMode ? kKeyHelpAuto : kKeyHelp));
}

void Event2DMessageBase::setupKeyHelp() {
  // The text is cleared even when the help bar is missing or already shown.
  clearText();
  if (!event_services::helpBarExists() || event_services::isHelpBarShown()) return;
  event_services::openHelpBar();
  showKeyHelp(eventAutoAdvanceFlag != 0);
}

void Event2DMessageBase::updateKeyHelp(bool autoMode) {
  if (windowShown_ != 1) return;
  const EventManager* manager = EventManager::getInstance();
  if (manager && manager->isBacklogOpen()) return;
  if (event_services::helpBarExists() && event_services::isHelpBarShown()) showKeyHelp(autoMode);
}

// ---- Line helpers -------------------------------------------------------------------------------

void Event2DMessageBase::advanceState() {
  switch (state_) {
    case kOpening:
      state_ = kShowing;
      break;
    case kShowing:
      state_ = kClosing;
      break;
    case kClosing:
      state_ = kIdle;
      break;
    default:
      break;
  }
}

void Event2DMessageBase::announceWindowShown(bool shown) {
  if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance(); frame && frame->isActive()) {
    frame->setShown(shown);
  }
  // Both codes go out for hiding and for showing alike; the bool tells receivers which it is.
  for (std::int32_t code : {kCodeWindowHidden, kCodeWindowHiddenSecond}) {
    message::appendData data;
    data.pushBool(shown);
    message::sendMessage({kWindowMessageCategory, code, -1}, message::ROUTE_LOCAL, false, data);
  }
  if (!shown) {
    if (event_services::helpBarExists()) event_services::closeHelpBar();
  } else if (event_services::helpBarExists() && !event_services::isHelpBarShown()) {
    event_services::openHelpBar();
  }
}

void Event2DMessageBase::applyFadeTag(ovn::SimpleStringWide& text) {
  if (text.empty() || !ovn::TextTagHelper::instance() || !window_) return;
  const ovn::D2aCommon* object = window_->getTextObject();
  // The type check is what makes the cast below valid, as other kinds of text object have no
  // currentText().
  if (!object || object->type != ovn::D2aCommon::kTypeMessage) return;
  const ovn::SimpleStringWide& current = static_cast<const ovn::D2aMessage*>(object)->currentText();
  ovn::SimpleStringWide wrapped(u"<fade>");
  wrapped.appendCStr(text.c_str());
  wrapped.appendCStr(u"</fade>");
  // The caller may pass the plain line again and again. If the object shows "<fade>Hi</fade>" and
  // text is "Hi", the wrapped form matches and the running fade is kept; if it shows another line,
  // the tags are reset and "Hi" is wrapped.
  if (current.equals(text.c_str()) || current.equals(wrapped.c_str())) {
    text = current;
    return;
  }
  ovn::TextTagHelper::instance()->resetTags();
  text = wrapped;
}

std::int32_t Event2DMessageBase::getMessageSpeedIndex() {
  const GameTask* game = GameTask::getInstance();
  if (!game) return 1;
  if (eventFastForwardFlag) return 2;
  return game->getMessageSpeed();
}

void Event2DMessageBase::getCharaName(std::int32_t charaId, ovn::SimpleStringWide& out) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  // The prefix takes 23 characters and the longest int 11, so 48 bytes suffice with the
  // terminator. Id 7 gives a key ending in 0007.
  char key[48];
  std::snprintf(key, sizeof key, "SYS_PN_char_name_short_%04d", static_cast<int>(charaId));
  texts->getString(ovn::crc32String(key), out, false);
}

bool Event2DMessageBase::isAdvanceKeyPressed() { return isMenuKeyTriggered(kMenuKeyDecide); }
void Event2DMessageBase::refuseAdvanceKey() {
  if (isAdvanceKeyPressed()) playUiSound(kRefusedSound);
}
bool Event2DMessageBase::isCursorUpPressed() { return isMenuUp(kMenuPressed); }
bool Event2DMessageBase::isCursorDownPressed() { return isMenuDown(kMenuPressed); }

bool Event2DMessageBase::isBlockedByPause() {
  const PauseTask* pause = PauseTask::getInstance();
  // The match is exact: pause bits of 64 alone let the line run, while 64 together with another
  // bit, such as 65, block it.
  return pause && pause->isPaused() && !pause->isPausedExactly(kRunningPauseBit);
}

}  // namespace vask
