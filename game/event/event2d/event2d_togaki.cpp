/*
 * Drives one narration line at a time through a window, page by page. The base's cycle calls
 * updateOpening, updateShowing and updateClosing, which share step_ for their place in the line
 * and revealed_ for the number of displayed characters reached. findPage derives the bounds of the
 * page around revealed_ from the text's wait marks; beginPage then starts the page's voice, and
 * completePage places the cursor and posts the page to the backlog. A line that keeps its window
 * leaves step_ at kStepShowing, which is what close later looks for. The blur and the screen
 * capture are touched for slot 0 alone.
 */
#include "game/event/event2d/event2d_togaki.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/subtask/event_sub_task.h"
#include "game/event/view/d2a_togaki_message.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Owns the controllers. The destructor empties its own entry, so a deleted controller is not found
// here again.
Event2DTogaki* instances[Event2DTogaki::kSlotCount] = {};

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < Event2DTogaki::kSlotCount; }

void event2dTogakiPost(std::int32_t code) {
  message::sendMessageData({Event2DTogaki::kMessageCategory, code, -1}, message::ROUTE_LOCAL, false);
}

// The characters the fade tag has revealed; all of them (total) while it
// shows text at once or there is no tag to type with.
std::int32_t fadeProgress(std::int32_t total) {
  const ovn::TextTagHelper* tags = ovn::TextTagHelper::instance();
  if (!tags) return total;
  const auto* fade = dynamic_cast<const ovn::TextTagFadeAnimation*>(tags->findTag(u"fade"));
  // A negative speed means the tag does not type, so the whole text counts as revealed and the
  // page completes on the next check.
  if (!fade || fade->speed() < 0.0f) return total;
  return tags->getRevealCount();
}

}  // namespace

// ---- Instances -----------------------------------------------------------------------------------

Event2DTogaki* Event2DTogaki::createInstance(D2aTogakiMessage* view, std::int32_t slot) {
  if (!validSlot(slot)) return nullptr;
  // A slot that is already filled keeps its controller and its window; the view passed in is then
  // ignored.
  if (!instances[slot]) instances[slot] = new ("Event2DTogaki::createInstance()") Event2DTogaki(view, slot);
  return instances[slot];
}

Event2DTogaki* Event2DTogaki::getInstance(std::int32_t slot) { return validSlot(slot) ? instances[slot] : nullptr; }

void Event2DTogaki::destroyInstance(std::int32_t slot) {
  if (!validSlot(slot)) return;
  delete instances[slot];
  instances[slot] = nullptr;
}

void Event2DTogaki::showWindow() {
  if (instances[0]) instances[0]->windowShown_ = 1;
}

bool Event2DTogaki::isPageAdvanced() { return instances[0] && instances[0]->pageAdvanced_; }

Event2DTogaki::Event2DTogaki(D2aTogakiMessage* view, std::int32_t slot) : Event2DMessageBase(view), slot_(slot) {}

Event2DTogaki::~Event2DTogaki() {
  if (validSlot(slot_) && instances[slot_] == this) instances[slot_] = nullptr;
}

// The base holds a general message window, so its view kind is checked before the cast. Callers
// must expect null even when window() is not null.
D2aTogakiMessage* Event2DTogaki::togaki() const {
  D2aMessageBase* base = window();
  return base && base->getViewKind() == D2aMessageBase::kViewTogaki ? static_cast<D2aTogakiMessage*>(base) : nullptr;
}

void Event2DTogaki::debugName(char* out, std::uint32_t size) const {
  if (!out || size == 0) return;
  std::snprintf(out, size, "%s%s", EventSubTask::kindName(kKind), D2aTogakiMessage::debugSuffix(slot_));
}

void Event2DTogaki::stopAll() { abort(); }

bool Event2DTogaki::isReady(float /*dt*/) {
  const D2aMessageBase* base = window();
  return !base || base->hasFlags(ovn::TaskBase::kFlagActive);
}

// ---- Pages ---------------------------------------------------------------------------------------

Event2DTogaki::Page Event2DTogaki::findPage(const ovn::SimpleVector<ovn::TextRecord::WaitPair>& waits,
                                            std::int32_t position) {
  // Takes the first mark at or after position as the end of the page. With marks at plain 10
  // (source 10) and plain 25 (source 37), position 0 gives start 0, end 10, break 10; position 11
  // gives start 23, end 37, break 25; position 26 gives start 50, end -1, break -1. The marks must
  // be in ascending order.
  Page page;
  const std::uint32_t count = waits.count();
  std::uint32_t at = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (waits[i].plainPosition >= position) {
      at = i;
      break;
    }
  }
  // The previous mark: the one before the page's own; on the last page the
  // last mark.
  const std::int64_t previous = at < count ? static_cast<std::int64_t>(at) - 1 : static_cast<std::int64_t>(count) - 1;
  if (previous >= 0) {
    // Added in 64 bits and then capped, since a source position near INT32_MAX would overflow when
    // the mark length is added.
    const std::int64_t start = static_cast<std::int64_t>(waits[static_cast<std::uint32_t>(previous)].sourcePosition) +
                               kPageMarkLength;
    page.start = static_cast<std::int32_t>(std::min<std::int64_t>(start, INT32_MAX));
  }
  if (at < count) {
    page.end = waits[at].sourcePosition;
    page.breakPosition = waits[at].plainPosition;
  }
  return page;
}

// Raises pageNumber_ before the voice name is built, so the first page, entered with pageNumber_
// 0, becomes page 1 and asks for the suffix "_0". updateOpening has to put the number back to 0
// for a new line, or its voices would start at a later suffix.
void Event2DTogaki::beginPage(const Page& page) {
  ++pageNumber_;
  pageStart_ = page.start;
  pageEnd_ = page.end;
  hideCursor();
  // Emptied before the early returns, so a page without a voice does not report the one of the
  // page before.
  pageVoice_[0] = '\0';
  const ovn::TextRecord& record = getTextRecord();
  const char* voice = record.hasEntry() ? record.getSecondKeyName() : nullptr;
  if (!voice || !*voice) return;
  char name[kVoiceNameSize];
  const int length = std::snprintf(name, sizeof name, "%s_%d", voice, static_cast<int>(pageNumber_ - 1));
  // A cut name would play some other cue.
  if (length < 0 || static_cast<std::uint32_t>(length) >= sizeof name) return;
  std::memcpy(pageVoice_, name, static_cast<std::size_t>(length) + 1);
  playVoice(name);
}

// The caller sets revealed_ to the page's end first, because the cursor is placed behind that
// character. pageEnd_ is the raw offset stored by beginPage, not a displayed position.
void Event2DTogaki::completePage() {
  placeCursor(revealed_, getTextRecord().getRawText());
  postBacklog(ovn::crc32String(getTextRecord().getKeyName()), pageEnd_);
  if (EventManager* manager = EventManager::getInstance()) manager->setBacklogAvailable(true);
}

void Event2DTogaki::postBacklog(std::uint32_t keyId, std::int32_t pageEnd) const {
  message::appendData data;
  data.intsB.push(kBacklogNarrationEntry);
  data.intsB.push(pageEnd);
  data.pushId(keyId);
  message::sendMessage({kBacklogCategory, kCodeBacklogLine, -1}, message::ROUTE_LOCAL, false, data);
}

void Event2DTogaki::placeCursor(std::int32_t n, const ovn::SimpleStringWide& text) {
  D2aTogakiMessage* view = togaki();
  // A cursor already shown keeps its place and its animation; hideCursor has to run before it can
  // be placed on another page.
  if (!view || cursorShown_) return;
  cursorShown_ = true;
  float position[2];
  view->computeCursorPos(n, text, position);
  view->setCursorPos(position[0], position[1]);
  view->cursorState().playState(D2aObjPlainInLoopOut::kIn);
}

void Event2DTogaki::hideCursor() {
  if (!cursorShown_) return;
  // The flag falls even without a stage-direction window, so that a later placeCursor is not held
  // back.
  cursorShown_ = false;
  if (D2aTogakiMessage* view = togaki()) view->cursorState().playState(D2aObjPlainInLoopOut::kOut);
}

// ---- Scene look and capture ------------------------------------------------------------------

void Event2DTogaki::switchSceneOverride(bool on, bool immediate) const {
  if (slot_ != 0 || !sceneOverride_) return;
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  // Without immediate just the switch is set and the weight is left as it is; updateClosing then
  // waits on isBlurFading. With immediate the weight jumps to its end value and the area is marked
  // dirty.
  area->blurOn_ = on;
  if (!immediate) return;
  area->blurWeight_ = on ? 1.0f : 0.0f;
  area->dirty_ = true;
}

void Event2DTogaki::fadeCaptureOut() const {
  if (slot_ != 0) return;
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) fade->startCaptureFade(0, kCaptureFadeSeconds);
}

// ---- Line steps ----------------------------------------------------------------------------------

bool Event2DTogaki::updateOpening(float /*dt*/) {
  D2aMessageBase* view = window();
  if (!view) return true;
  switch (step_) {
    case kStepWaiting: {
      const std::int32_t anim = view->getAnimState();
      // A window still moving from the line before must come to rest before it is opened or
      // reused.
      if (anim == D2aMessageBase::kAnimClosing || anim == D2aMessageBase::kAnimOpening) return false;
      // A window kept open by the line before skips this and takes the new text without an opening
      // animation.
      if (anim == D2aMessageBase::kAnimClosed) {
        view->shown_ = true;
        view->open();
        switchSceneOverride(true, false);
      }
      // Acts on a change of the request alone: a second line that also wants the capture keeps the
      // picture already held, and a line that does not want it fades the picture out.
      if (captureRequested_ && !captureActive_) {
        if (slot_ == 0) {
          if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) fade->captureScreen(0);
        }
      } else if (!captureRequested_ && captureActive_) {
        fadeCaptureOut();
      }
      captureActive_ = captureRequested_;
      D2aTogakiMessage* stage = togaki();
      if (stage) stage->textNodeState().setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      windowShown_ = 1;
      view->shown_ = true;
      step_ = kStepOpening;
      if (stage) stage->setVCenter(getTextRecord().hasVCenter());
      // Empties the window, so the text of the line before is not seen while it opens.
      view->setText(ovn::SimpleStringWide());
      setAutoWaitKind(kind());
      pageAdvanced_ = false;
      event2dTogakiPost(kCodeOpened);
      return false;
    }
    case kStepOpening: {
      if (!view->isIdle()) {
        refuseAdvanceKey();
        return false;
      }
      step_ = kStepShowing;
      // Must come before beginPage, which counts up from here and names the voice by the result.
      pageNumber_ = 0;
      const ovn::TextRecord& record = getTextRecord();
      ovn::SimpleStringWide text = record.getRawText();
      // Without a text there is no page to begin.
      if (record.hasEntry() || record.isMissing() || !text.empty()) beginPage(findPage(record.getWaitList(), revealed_));
      // The tag goes into the local copy before the window gets it; the record's own raw text
      // stays without it, and its source positions still fit.
      applyFadeTag(text);
      view->setText(text);
      return true;
    }
    // A new line can arrive while the step is still closing. It waits until the window is idle and
    // returns to kStepWaiting, so the opening itself begins on a later call.
    case kStepClosing: {
      if (!view->isIdle()) return false;
      const std::int32_t mode = getTextRecord().getDisplayMode();
      if (mode == 1 || mode == 3) view->shown_ = false;
      step_ = kStepWaiting;
      return false;
    }
    default:
      return false;
  }
}

// Returns true once the text has ended. A call either types on, completes the page or waits for a
// page turn. With a total of 40 and a mark at 10, revealed_ climbs to 10 and the page completes;
// the turn sets it to 11, and the second page runs to 40, where the next turn ends the text.
bool Event2DTogaki::updateShowing(float dt) {
  D2aMessageBase* view = window();
  // Without its window a line has nothing to show.
  if (!view) return true;
  updateWindowToggle();
  if (step_ != kStepShowing) return false;
  // Cleared on each showing call, so a page turn is reported until the next one and no longer.
  pageAdvanced_ = false;
  const ovn::TextRecord& record = getTextRecord();
  const auto total = static_cast<std::int32_t>(view->countTextChars(record.getText()));
  const Page page = findPage(record.getWaitList(), revealed_);
  const std::int32_t pageEnd = page.breakPosition >= 0 ? page.breakPosition : total;
  const std::int32_t before = revealed_;
  // The reveal can run a few characters past the mark before the drawing
  // stops there: the page ends at its mark.
  revealed_ = std::max(revealed_, std::min(fadeProgress(total), pageEnd));
  // True on the one call that crosses the page's end, so the page reaches the backlog once. The
  // return keeps a decide press of this same frame from turning the page just completed.
  if (before < pageEnd && revealed_ >= pageEnd) {
    revealed_ = pageEnd;
    completePage();
    setAutoWaitKind(kind());
    return false;
  }
  // While the page still types or the window is hidden, the decide key must not turn a page the
  // player has not read.
  if (before < pageEnd || windowShown_ != 1) {
    refuseAdvanceKey();
    return false;
  }
  const bool decide = isAdvanceKeyPressed();
  if (decide) playUiSound(kPageSound);
  // The auto wait runs only when neither the key nor fast forward has turned the page already.
  if (!decide && !eventFastForwardFlag && !updateAutoWait(dt)) return false;
  if (revealed_ >= total) return true;
  // Steps past the mark: findPage accepts a mark at the position itself and would otherwise return
  // the same page again.
  revealed_ = pageEnd + 1;
  beginPage(findPage(record.getWaitList(), revealed_));
  pageAdvanced_ = true;
  return false;
}

// Modes other than 1 and 3 return true at once and leave the window open and step_ at
// kStepShowing. For 1 and 3 the first call starts the closing animations, and later calls return
// false until the window, and for slot 0 the blur, have finished.
bool Event2DTogaki::updateClosing(float /*dt*/) {
  D2aMessageBase* view = window();
  if (!view) return true;
  if (step_ != kStepClosing) {
    const std::int32_t mode = getTextRecord().getDisplayMode();
    if (mode != 1 && mode != 3) return true;
    view->close();
    if (D2aTogakiMessage* stage = togaki()) stage->textNodeState().setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    hideCursor();
    switchSceneOverride(false, false);
    step_ = kStepClosing;
    return false;
  }
  if (captureActive_) {
    fadeCaptureOut();
    captureActive_ = false;
  }
  if (!view->isIdle()) return false;
  if (slot_ == 0) {
    const SceneEffectArea* area = SceneEffectArea::getInstance();
    if (area && area->isBlurFading()) return false;
  }
  view->shown_ = false;
  view->setText(ovn::SimpleStringWide());
  step_ = kStepWaiting;
  event2dTogakiPost(kCodeClosed);
  return true;
}

// Does not wait for the closing animation: the step is set to kStepClosing by hand and
// advanceState moves the base on.
void Event2DTogaki::closeNow() {
  if (step_ != kStepShowing) return;
  if (D2aMessageBase* view = window()) {
    view->close();
    view->setText(ovn::SimpleStringWide());
  }
  hideCursor();
  switchSceneOverride(false, false);
  step_ = kStepClosing;
  advanceState();
  event2dTogakiPost(kCodeClosed);
}

void Event2DTogaki::close() {
  D2aMessageBase* view = window();
  // The idle state together with kStepShowing marks a finished line whose window was kept.
  // clearText sets the step back to kStepWaiting, so a second call does nothing.
  if (state_ != kIdle || step_ != kStepShowing || !view) return;
  if (captureActive_) fadeCaptureOut();
  captureActive_ = false;
  view->close();
  hideCursor();
  clearText();
  switchSceneOverride(false, false);
  event2dTogakiPost(kCodeClosed);
}

void Event2DTogaki::abort() {
  if (captureActive_) fadeCaptureOut();
  captureActive_ = false;
  clearText();
  // Dropped without the out animation, as the window is reset just below.
  cursorShown_ = false;
  if (D2aMessageBase* view = window()) {
    view->reset();
    view->shown_ = false;
  }
  switchSceneOverride(false, false);
  event2dTogakiPost(kCodeClosed);
}

void Event2DTogaki::clearText() {
  revealed_ = 0;
  if (D2aTogakiMessage* view = togaki()) view->setText(ovn::SimpleStringWide());
  step_ = kStepWaiting;
  // captureActive_ is left alone on purpose of the next opening: it compares the two flags to tell
  // whether a held picture must be faded out.
  captureRequested_ = false;
  pageAdvanced_ = false;
}

// ---- Hiding --------------------------------------------------------------------------------------

void Event2DTogaki::setHidden(bool hidden) {
  windowShown_ = hidden ? 0 : 1;
  // The blur jumps to its end value, so the picture is clear as soon as the window is hidden.
  switchSceneOverride(!hidden, true);
  if (D2aMessageBase* view = window()) view->shown_ = !hidden;
  announceWindowShown(!hidden);
}

void Event2DTogaki::updateWindowToggle() {
  const D2aMessageBase* view = window();
  if (!view) return;
  const std::int32_t anim = view->getAnimState();
  // Ignored while the window moves, since hiding it then would disturb shown_ during its own
  // animation.
  if (anim == D2aMessageBase::kAnimClosing || anim == D2aMessageBase::kAnimOpening) return;
  if (windowShown_ == 1) {
    if (isMenuTabNext(kMenuHeld)) setHidden(true);
  } else if (isMenuTabNext(kMenuReleased)) {
    setHidden(false);
  }
}

// ---- Skipped commands ------------------------------------------------------------------------

void Event2DTogaki::logLine(const char* textKey) {
  if (!textKey || !*textKey) return;
  EventManager* manager = EventManager::getInstance();
  const ovn::TextRecord& current = getTextRecord();
  const char* currentKey = current.hasEntry() ? current.getKeyName() : nullptr;
  ovn::TextRecord other;
  const ovn::TextRecord* record = &current;
  std::int32_t position = revealed_;
  // Another text than the current one is looked up through a random pick and walked from its
  // start; the current one goes on from revealed_.
  if (!currentKey || std::strcmp(currentKey, textKey) != 0) {
    char id[EventManager::kRandomTextSize];
    const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    if (!manager || !texts || !manager->pickRandomTextId(id, textKey)) return;
    texts->getTextRecord(other, ovn::crc32String(id));
    record = &other;
    position = 0;
  }
  const std::uint32_t keyId = ovn::crc32String(textKey);
  // Posts one entry for each remaining page and ends with the last page's -1. Marks at plain 10
  // and 25 with sources 10 and 37, walked from 0, give the ends 10, 37 and -1.
  for (;;) {
    const Page page = findPage(record->getWaitList(), position);
    postBacklog(keyId, page.end);
    if (manager) manager->setBacklogAvailable(true);
    // Each mark found lies at or after the position: the walk ends.
    if (page.breakPosition < 0 || page.breakPosition == INT32_MAX) break;
    position = page.breakPosition + 1;
  }
}

}  // namespace vask
