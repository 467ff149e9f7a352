/*
 * Plays queued story talks one after another. A talk message becomes a request holding its text
 * records; execute takes the request at the head, and updateTalk moves it through the phases in
 * phase_: load, then for each line read tags, wait for their textures and show, then close and
 * count down. A line goes to either the theater or the stage direction event, with requester_ as
 * the identity for its later status and release. A skip jumps ahead to the closing phases, and the
 * destructor shares their closing and end steps for a talk cut short.
 */
#include "game/event/event2d/event2d_manager.h"

#include <cstring>
#include <new>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/text_parse.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

// Null before createInstance and again once the instance is destroyed, so users of getInstance
// must test it.
Event2DManager* event2dManagerInstance = nullptr;

// The face textures of the event texture database.
constexpr std::int32_t kFaceTextureKind = 1;

struct TextTag {
  const char16_t* name;
  std::int32_t kind;
};
// No name is a prefix of another, so the order of the entries does not affect a match. The names
// stop before the "=", which parseTextTags looks for separately.
constexpr TextTag kTextTags[] = {{u"{face", 2}, {u"{fadeout", 3}, {u"{fadein", 1}};

// The bounds are tested before the comparison, so a name cut off by the end of the text is no
// match and nothing past length is read.
bool sameText(const char16_t* text, std::uint64_t length, std::uint64_t at, const char16_t* name) {
  const std::uint64_t n = std::char_traits<char16_t>::length(name);
  return at + n <= length && std::char_traits<char16_t>::compare(text + at, name, n) == 0;
}

}  // namespace

// ---- Tag actions ----

EventTagActionChangeFace::~EventTagActionChangeFace() { release(); }

// A master id becomes 302 when the game's gender is 1 and 301 otherwise, also when there is no
// game task; other ids pass through unchanged.
std::int32_t EventTagActionChangeFace::charaId() const {
  if (!isMasterCharaId(params[0])) return params[0];
  const GameTask* game = GameTask::getInstance();
  return game && game->getGender() == 1 ? 302 : 301;
}

// Takes one hold on the textures and notes exactly what was held. release works from those notes
// instead of asking again, since a character or costume looked up later could differ and the wrong
// hold would be returned.
void EventTagActionChangeFace::start() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store || held_) return;
  std::int32_t chara = charaId();
  const std::uint32_t variant = Event2DAdventure::costumeOf(chara);
  store->addCharaTypeTextures(chara, variant, faceId(), kFaceTextureKind);
  held_ = true;
  heldChara_ = chara;
  heldVariant_ = variant;
  heldFace_ = faceId();
}

// Waits for the whole store, not just for this face: a load started elsewhere also keeps the line
// back. Without a store there is nothing to wait for.
bool EventTagActionChangeFace::isBusy() const {
  const EventResourceStore* store = EventResourceStore::getInstance();
  return store && store->isAnyLoading();
}

void EventTagActionChangeFace::fire() {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return;
  theater->faceChangeArmed_ = true;
  theater->changeFaceNow(charaId(), faceId());
}

// May be called repeatedly: held_ guards the single hold, so it is returned once. The destructor
// calls it too, which covers an action deleted before its delay ran out.
void EventTagActionChangeFace::release() {
  if (!held_) return;
  held_ = false;
  if (EventResourceStore* store = EventResourceStore::getInstance()) {
    store->releaseCharaTypeTextures(heldChara_, heldVariant_, heldFace_, kFaceTextureKind);
  }
}

// ---- The sequencer ----

Event2DManager* Event2DManager::createInstance(ovn::TaskBase* parent) {
  // Later calls return the existing task and ignore their parent. A null parent creates nothing,
  // so the result can be null.
  if (!event2dManagerInstance && parent) event2dManagerInstance = new ("Event2DManager") Event2DManager(parent);
  return event2dManagerInstance;
}

Event2DManager* Event2DManager::getInstance() { return event2dManagerInstance; }

// A queued request counts as talking before execute has picked it up, so callers see no gap
// between the talk message and the first busy frame.
bool Event2DManager::isTalking() {
  return event2dManagerInstance &&
         (event2dManagerInstance->busy_ != 0 || event2dManagerInstance->requests_.count() > 0);
}

Event2DManager::Event2DManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "Event2DManager", 0, 0),
      subscription_(kMessageCategory, [this](const message::messageData& message) { onMessage(message); }) {}

Event2DManager::~Event2DManager() {
  if (event2dManagerInstance == this) event2dManagerInstance = nullptr;
  // A talk cut short still gives back what it took and leaves the sound,
  // skip, fast-forward and screen states as a finished talk does.
  if (requests_.count() > 0) {
    // releaseLine reads the head request, so this must happen while the request is still queued.
    // closingDone_ keeps the closing steps from running a second time for a talk already in its
    // end countdown.
    if (talkBegun_ && !closingDone_) {
      releaseLine();
      runClosingSteps();
    } else if (!closingDone_) {
      // A talk that never began touched none of the scenes: only the
      // sound's event state (set by 100012) is cleared.
      message::sendMessageData({kMessageCategory, kCodeTalkFinished, -1}, message::ROUTE_LOCAL, false);
    }
    runEndSteps();
  }
  destroyTagActions();
}

void Event2DManager::onMessage(const message::messageData& message) {
  if (message.code == kCodeTalk) {
    queueTalk(message);
  } else if (message.code == kCodeSkip) {
    skip();
  }
}

// Builds one line per id in intsA, so the ids 10 and 11 give a talk of two lines. A message
// without ids, or one that arrives when there is no text database, is dropped. The first value of
// intsB, if there is one, becomes the leadValue that execute tests.
void Event2DManager::queueTalk(const message::messageData& message) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (message.data.intsA.size() == 0 || !texts) return;
  Event2DTalkRequest talk;
  if (message.data.intsB.size() > 0) talk.leadValue = static_cast<std::uint32_t>(message.data.intsB.at(0));
  const GameTask* game = GameTask::getInstance();
  const bool female = game && game->getGender() == 1;
  for (std::uint32_t i = 0; i < message.data.intsA.size(); ++i) {
    const std::uint32_t keyId = static_cast<std::uint32_t>(message.data.intsA.at(i));
    ovn::TextRecord line;
    texts->getTextRecord(line, keyId);
    // With gender 1, a record found by getTextRecordF replaces the whole line; where none is found
    // the common record stays.
    if (female) {
      ovn::TextRecord variant;
      if (texts->getTextRecordF(variant, keyId)) line = variant;
    }
    talk.lines.push(line);
  }
  // The five floats are, in order, blur blend, blur power, whiteness, luminance and the seconds of
  // the closing fade, as beginSceneEffect reads them.
  if (message.data.bools.at(0) != 0) {
    talk.sceneEffect = true;
    for (std::uint32_t i = 0; i < 5; ++i) talk.effectValues[i] = message.data.floats.at(i);
  }
  requests_.push(talk);
}

// Acts on the head request; talks behind it stay queued. A talk that has not begun can be skipped
// too: it enters at kAfterSkip without passing kBegin, and talkBegun_ stays false, so runEndSteps
// leaves the scene effect and the help bar alone.
void Event2DManager::skip() {
  // A talk already closing has nothing left to skip.
  if (requests_.count() == 0 || (busy_ && phase_ >= kClosing)) return;
  // Gives back the line before the current one; the loop below cancels what the two events still
  // have in progress for this requester.
  releaseLine();
  for (Event2DMessageBase* event : {static_cast<Event2DMessageBase*>(Event2DAdventure::getInstance()),
                                    stageDirectionEvent()}) {
    if (!event) continue;
    const std::int32_t state = event->lineState();
    if (state >= Event2DMessageBase::kOpening && state <= Event2DMessageBase::kClosing) {
      event->cancelRequest(&requester_);
    }
  }
  if (EventManager* events = EventManager::getInstance()) events->setBacklogAvailable(false);
  phase_ = kAfterSkip;
  echoStep("event 2d: talk skipped");
}

void Event2DManager::execute(float dt) {
  // Picking up a request takes a frame of its own, so the talk's first phase runs on the next one
  // at the earliest.
  if (!busy_) {
    if (requests_.count() > 0) busy_ = 1;
    return;
  }
  if (requests_.count() == 0) {
    busy_ = 0;
    return;
  }
  if (requests_[0].leadValue != 0) {
    // Such a talk never plays; kept at the head it would hold every talk
    // behind it for ever.
    requests_.eraseAt(0);
    // A skip may already have moved the phase to kAfterSkip while this talk waited, and the next
    // talk must start from kBegin.
    phase_ = kBegin;
    busy_ = 0;
    return;
  }
  if (updateTalk(dt)) busy_ = 0;
}

// Returns true once the head talk has been removed and false while it needs more calls. A case
// that changes phase_ returns straight away, so the next phase runs on the next call.
bool Event2DManager::updateTalk(float dt) {
  Event2DTalkRequest& talk = requests_[0];
  switch (phase_) {
    case kBegin:
      echoStep("event 2d: talk of %u lines", talk.lines.count());
      talkBegun_ = true;
      closingDone_ = false;
      event_services::saveHelpBarState();
      beginSceneEffect();
      requestResources();
      if (EventSkipManager* skips = EventSkipManager::getInstance()) skips->armForEvent();
      if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) {
        fastForward->enable();
        fastForward->resetForEvent();
      }
      phase_ = kLoading;
      return false;
    case kLoading:
      if (const EventResourceStore* store = EventResourceStore::getInstance(); store && store->isAnyLoading()) {
        return false;
      }
      lineAccepted_ = false;
      phase_ = kLineTags;
      return false;
    case kLineTags:
      // The previous line's actions are finished and deleted before the new ones are read into the
      // same list.
      destroyTagActions();
      parseLineTags();
      for (EventTagAction* action : tagActions_) action->start();
      phase_ = kTagResources;
      return false;
    case kTagResources:
      // One busy action holds the whole line back, so its text is not submitted before the faces
      // its tags change to have loaded.
      for (const EventTagAction* action : tagActions_) {
        if (action->isBusy()) return false;
      }
      phase_ = kShowing;
      return false;
    case kShowing: {
      if (!Event2DAdventure::getInstance()) {
        phase_ = kClosing;
        return false;
      }
      // A refused line is offered again on the next call. The tag timers advance only after
      // acceptance, so their delays do not include the loading time.
      if (!lineAccepted_) {
        lineAccepted_ = submitLine();
        if (lineAccepted_) echoStep("event 2d: talk line %d", static_cast<int>(talk.currentLine + 1));
        return false;
      }
      updateTagActions(dt);
      const std::int32_t status = getLineStatus();
      if (status != kLineShown && status != kLineClosed) return false;
      // With two lines the index runs 0, 1, 2: at 1 the talk goes back to kLineTags for the second
      // line, and at 2 it closes.
      ++talk.currentLine;
      if (talk.currentLine < static_cast<std::int32_t>(talk.lines.count())) {
        lineAccepted_ = false;
        phase_ = kLineTags;
        return false;
      }
      if (EventManager* events = EventManager::getInstance()) events->setBacklogAvailable(false);
      releaseLine();
      phase_ = kClosing;
      return false;
    }
    case kAfterSkip: {
      // Without a fade task nothing fades: waiting for one would hold the
      // talk for ever.
      const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
      if (fades && fades->isFading(kSkipFadeChannel)) return false;
      if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance()) frame->stop();
      phase_ = kClosing;
      return false;
    }
    case kClosing:
      runClosingSteps();
      phase_ = kEnd;
      return false;
    case kEnd:
    default:
      // A count of 3 returns false twice and ends the talk on the third call; a count of 0 ends it
      // at once.
      if (endCountdown_ > 0) --endCountdown_;
      if (endCountdown_ > 0) return false;
      // The request goes before the end steps, which therefore work from copies such as
      // effectActive_ and closingFadeSeconds_. The reference talk must not be used past this
      // point.
      requests_.eraseAt(0);
      phase_ = kBegin;
      runEndSteps();
      echoStep("event 2d: talk ended");
      return true;
  }
}

// Run by the closing phase or by the destructor. The theater is aborted before the textures and
// portraits requested for the talk are released.
void Event2DManager::runClosingSteps() {
  closingDone_ = true;
  message::sendMessageData({kMessageCategory, kCodeTalkFinished, -1}, message::ROUTE_LOCAL, false);
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (theater) theater->abort();
  releaseResources();
  if (EventSkipManager* skips = EventSkipManager::getInstance()) skips->restart();
  if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) fastForward->resetAndEnable();
  if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance(); frame && frame->isActive()) {
    frame->playOut();
  }
  if (theater) theater->showWindowAgain();
}

// Must work without a head request, since the end phase has already erased it. The last line's tag
// actions live until here, so their face textures outlast the closing steps.
void Event2DManager::runEndSteps() {
  // A talk skipped before it began dimmed nothing and saved no help bar.
  if (talkBegun_) {
    endSceneEffect();
    event_services::restoreHelpBarState();
  }
  talkBegun_ = false;
  destroyTagActions();
}

// ---- Scene effect ----

void Event2DManager::beginSceneEffect() {
  const Event2DTalkRequest& talk = requests_[0];
  effectActive_ = talk.sceneEffect;
  closingFadeSeconds_ = talk.effectValues[4];
  if (effectActive_) {
    // The talk's own look replaces the stage direction's capture and
    // override while it runs.
    if (Event2DTogaki* togaki = Event2DTogaki::getInstance(0)) {
      savedCaptureRequest_ = togaki->captureRequested_;
      savedSceneOverride_ = togaki->sceneOverride_;
      togaki->captureRequested_ = false;
      togaki->sceneOverride_ = false;
    }
    // The screen is captured before the blur is switched on; endSceneEffect later fades the same
    // channel over closingFadeSeconds_.
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->captureScreen(kCaptureChannel);
    if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
      area->blurBlendAlpha_ = talk.effectValues[0];
      area->blurPower_ = talk.effectValues[1];
      area->setColorBalanceWhiteness(talk.effectValues[2]);
      area->setColorBalanceLuminance(talk.effectValues[3]);
      area->blurOn_ = true;
    }
  }
  // Done with or without a scene effect, which is why endSceneEffect clears it ahead of its early
  // return.
  if (D2aTheaterMessage* window = D2aTheaterMessage::getInstance()) window->shown_ = true;
}

void Event2DManager::endSceneEffect() {
  if (D2aTheaterMessage* window = D2aTheaterMessage::getInstance()) window->shown_ = false;
  if (!effectActive_) return;
  effectActive_ = false;
  // Given back as they were: a capture request left on would freeze the
  // screen under every later stage direction.
  if (Event2DTogaki* togaki = Event2DTogaki::getInstance(0)) {
    togaki->captureRequested_ = savedCaptureRequest_;
    togaki->sceneOverride_ = savedSceneOverride_;
  }
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
    fades->startCaptureFade(kCaptureChannel, closingFadeSeconds_);
  }
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
    area->blurOn_ = false;
    area->clearOverride(kColorBalanceOverride);
  }
}

// ---- Resources ----

void Event2DManager::requestResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  // Cleared even when there is no store, so that releaseResources finds no keys left from an
  // earlier talk.
  resourceKeys_.clear();
  layoutKeys_.clear();
  if (!store) return;
  // Each add is matched by one recorded key, repeats included. Slots 5, -1, 7 with 7 speaking at
  // face 3 record the character and face pairs (5, 0), (7, 0) and (7, 3), and portraits for 5 and
  // 7. A character present in two lines is held twice and later released twice.
  for (const ovn::TextRecord& line : requests_[0].lines) {
    for (std::int32_t position = 0; position < 3; ++position) {
      std::int32_t chara = line.getSlotCharaId(position);
      if (chara == -1) continue;
      const bool speaks = line.getParamId() == chara;
      const std::uint32_t variant = Event2DAdventure::costumeOf(chara);
      store->addCharaTypeTextures(chara, variant, 0, kFaceTextureKind);
      resourceKeys_.push({chara, variant, 0});
      if (speaks) {
        const std::int32_t face = line.getExtraValue();
        store->addCharaTypeTextures(chara, variant, face, kFaceTextureKind);
        resourceKeys_.push({chara, variant, face});
      }
      store->addCharaPortrait(chara, variant, 0);
      layoutKeys_.push({chara, variant, 0});
    }
  }
}

// Releases with the recorded variants, so a costume changed during the talk does not unbalance the
// holds. The end countdown is set here even if nothing was held.
void Event2DManager::releaseResources() {
  if (EventResourceStore* store = EventResourceStore::getInstance()) {
    for (const ResourceKey& key : resourceKeys_) {
      store->releaseCharaTypeTextures(key.charaId, key.variant, key.face, kFaceTextureKind);
    }
    for (const ResourceKey& key : layoutKeys_) store->releaseCharaPortrait(key.charaId, key.variant, 0);
  }
  resourceKeys_.clear();
  layoutKeys_.clear();
  endCountdown_ = kEndFrames;
}

// ---- Lines ----

Event2DMessageBase* Event2DManager::stageDirectionEvent() { return Event2DTogaki::getInstance(0); }

// Submitting, releasing and status checks pick the event through this one rule, so they agree on
// where a line went.
Event2DMessageBase* Event2DManager::eventFor(const ovn::TextRecord& line) {
  if (isHeroCharaId(line.getParamId())) return Event2DAdventure::getInstance();
  return stageDirectionEvent();
}

// Returns false to be asked again. A missing event or an index past the end returns true instead:
// getLineStatus then reports kLineClosed, so updateTalk moves on rather than retrying for ever.
bool Event2DManager::submitLine() {
  const Event2DTalkRequest& talk = requests_[0];
  if (talk.currentLine >= static_cast<std::int32_t>(talk.lines.count()) || !Event2DAdventure::getInstance() ||
      !stageDirectionEvent()) {
    return true;
  }
  const ovn::TextRecord& line = talk.lines[static_cast<std::uint32_t>(talk.currentLine)];
  MessageRequest request;
  request.priority = -1;
  request.key.assignCStr(line.getKeyName());
  request.text = line;
  request.requester = &requester_;
  // Put off until here so that the previous line keeps its hold while the tags of the next one
  // load.
  releaseLine();
  Event2DMessageBase* event = eventFor(line);
  return event && event->requestMessage(request);
}

// Looks one line back from currentLine, so at index 0 it does nothing. After the last line the
// index equals the line count, which makes the last line the one released.
void Event2DManager::releaseLine() {
  if (requests_.count() == 0) return;
  const Event2DTalkRequest& talk = requests_[0];
  if (!Event2DAdventure::getInstance() || !stageDirectionEvent() || talk.currentLine <= 0) return;
  const std::uint32_t previous = static_cast<std::uint32_t>(talk.currentLine - 1);
  if (previous >= talk.lines.count()) return;
  if (Event2DMessageBase* event = eventFor(talk.lines[previous])) event->releaseRequester(&requester_);
}

std::int32_t Event2DManager::getLineStatus() const {
  if (!Event2DAdventure::getInstance() || !stageDirectionEvent()) return kLineClosed;
  const Event2DTalkRequest& talk = requests_[0];
  if (talk.currentLine < 0 || talk.currentLine >= static_cast<std::int32_t>(talk.lines.count())) return kLineClosed;
  const Event2DMessageBase* event = eventFor(talk.lines[static_cast<std::uint32_t>(talk.currentLine)]);
  return event ? event->getRequestStatus(&requester_) : kLineClosed;
}

// ---- Tags ----

EventTagAction* Event2DManager::createTagAction(std::int32_t kind) {
  // A failed allocation makes no action.
  if (kind == EventTagActionChangeFace::kKind) return new ("EventTagActionChangeFace") EventTagActionChangeFace();
  return nullptr;
}

// Appends an action for each tag it can read: {face=301,2,0.5} yields the integers 301 and 2 and a
// delay of 0.5. The scan ends at the first tag that gets no action, has no "=" after it or is
// never closed; actions read before it stay in the list.
void Event2DManager::parseTextTags(const ovn::SimpleStringWide& text, ovn::SimpleVector<EventTagAction*>& actions) {
  const char16_t* units = text.empty() ? u"" : text.c_str();
  const std::uint64_t length = text.empty() ? 0 : text.length();
  // The scan walks forward instead of cutting each tag out of a copy: what
  // lies before a read tag is never a tag.
  std::uint64_t from = 0;
  while (from < length) {
    // The earliest tag of the table from here.
    std::uint64_t at = length;
    const TextTag* tag = nullptr;
    for (std::uint64_t i = from; i < length && !tag; ++i) {
      if (units[i] != u'{') continue;
      for (const TextTag& candidate : kTextTags) {
        if (sameText(units, length, i, candidate.name)) {
          tag = &candidate;
          at = i;
          break;
        }
      }
    }
    if (!tag) return;
    std::uint64_t equals = at + 1;
    while (equals < length && units[equals] != u'=') ++equals;
    if (equals >= length) return;
    EventTagAction* action = createTagAction(tag->kind);
    if (!action) return;
    // The values: integers before each ",", the delay before "}".
    char16_t collected[64];
    std::uint64_t count = 0;
    std::uint64_t i = equals + 1;
    bool closed = false;
    for (; i < length; ++i) {
      const char16_t c = units[i];
      if (c == u',' || c == u'}') {
        collected[count] = 0;
        if (c == u'}') {
          action->delay = ovn::parseFloatWide(collected);
          action->timer.duration = action->delay;
          action->timer.reset();
          closed = true;
          break;
        }
        // Values beyond kMaxParams are passed over without being stored, so the delay at the end
        // is still reached.
        if (action->paramCount < EventTagAction::kMaxParams) {
          action->params[action->paramCount++] = ovn::parseIntWide(collected);
        }
        count = 0;
      } else if (count + 1 < sizeof(collected) / sizeof(collected[0])) {
        // One place is kept for the terminator: a value holds up to 63 units and further ones are
        // dropped.
        collected[count++] = c;
      }
    }
    if (!closed) {
      // The tag would be found again and again: it is dropped.
      delete action;
      return;
    }
    actions.push(action);
    from = i + 1;
  }
}

void Event2DManager::parseLineTags() {
  const Event2DTalkRequest& talk = requests_[0];
  if (talk.currentLine < 0 || talk.currentLine >= static_cast<std::int32_t>(talk.lines.count())) return;
  // Appends to tagActions_, so the list must have been emptied first, or the previous line's
  // actions would remain among the new ones.
  parseTextTags(talk.lines[static_cast<std::uint32_t>(talk.currentLine)].getText2(), tagActions_);
}

// An action fires once, when its elapsed time meets its duration to within one float epsilon. The
// test is two-sided, so it relies on the timer coming to rest on the duration rather than running
// past it.
void Event2DManager::updateTagActions(float dt) {
  for (EventTagAction* action : tagActions_) {
    if (action->done) continue;
    action->timer.update(dt);
    const float gap = action->timer.elapsed - action->timer.duration;
    if (gap < 1.1920929e-7f && gap > -1.1920929e-7f) {
      action->done = true;
      action->fire();
    }
  }
}

// finish needs the action alive, so it comes before the delete, and clearing the list leaves no
// deleted pointer behind. A repeated call finds the list empty and does nothing, as happens in the
// destructor after runEndSteps.
void Event2DManager::destroyTagActions() {
  for (EventTagAction* action : tagActions_) {
    action->finish();
    delete action;
  }
  tagActions_.clear();
}

}  // namespace vask
