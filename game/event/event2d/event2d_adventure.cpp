/*
 * Plays the spoken lines of an event scene in a theater window, with portraits in slots, a name
 * plate, voice and a backlog entry for each finished line. A line runs through lineState_:
 * updateOpening takes it from 0 (set up) over 1 (portraits settle, window opens) and 2 (window
 * idle) to 3, updateShowing types it and waits for the advance, and updateClosing leads back to 0,
 * by way of 5 when the window has to close. The three step methods return true when their part is
 * done, and also when there is no theater window, so a missing window does not hold up the scene.
 * Messages received through the subscription end the scene or change the portrait layer and key
 * help.
 */
#include "game/event/event2d/event2d_adventure.h"
#include "game/stage/step_echo.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "engine/text/text_tag_helper.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/sound/sound_analyzer.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Filled by setTask() and cleared by destroyInstance() or by the destructor, whichever comes
// first.
Event2DAdventure* instance = nullptr;

// Reserved name plate ids. DEFAULT removes a character's plate, COPY puts a prefix before the own
// name, UNKNOWN shows a fixed text and NONE leaves the name empty; another id is taken as the id
// of a text.
const std::uint32_t kDefaultId = ovn::crc32String("DEFAULT");
const std::uint32_t kCopyId = ovn::crc32String("COPY");
const std::uint32_t kUnknownId = ovn::crc32String("UNKNOWN");
const std::uint32_t kNoneId = ovn::crc32String("NONE");

// The output is emptied first, so without a text database the caller gets an empty string and not
// its old content.
void textOf(const char* key, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), out, false);
  }
}

// Copies at most 63 characters into the zeroed buffer, which leaves the last element as
// terminator; longer text is cut. Each char is widened by itself, so the result is right for plain
// ASCII. The text must not be null.
void assignAscii(ovn::SimpleStringWide& out, const char* text) {
  char16_t wide[64] = {};
  for (std::size_t i = 0; i + 1 < sizeof(wide) / sizeof(wide[0]) && text[i]; ++i) wide[i] = static_cast<char16_t>(text[i]);
  out.assignCStr(wide);
}

// Kept outside the object, so it can be set before a scene exists and outlasts one that is
// destroyed.
Event2DAdventure::SceneEndHook sceneEndHook = nullptr;

}  // namespace

// When an instance already exists it is returned unchanged and the window passed in is ignored;
// changing the window this way needs destroyInstance() first.
Event2DAdventure* Event2DAdventure::setTask(D2aTheaterMessage* window) {
  if (!instance) instance = new ("Event2DAdventure::setTask()") Event2DAdventure(window);
  return instance;
}

Event2DAdventure* Event2DAdventure::getInstance() { return instance; }

void Event2DAdventure::setSceneEndHook(SceneEndHook hook) { sceneEndHook = hook; }

void Event2DAdventure::destroyInstance() {
  delete instance;
  instance = nullptr;
}

Event2DAdventure::Event2DAdventure(D2aTheaterMessage* window)
    : Event2DMessageBase(window),
      subscription_(kMessageCategory, [this](const message::messageData& message) { onMessage(message); }) {
  resetSlotDepths();
  namePlates_.setGrowth(2.0f);
  faceOverrides_.setGrowth(2.0f);
  blackouts_.setGrowth(2.0f);
  data_.load();
}

Event2DAdventure::~Event2DAdventure() {
  // Covers a deletion that does not go through destroyInstance(); the comparison keeps another
  // object's destruction from clearing the pointer.
  if (instance == this) instance = nullptr;
  // What the slots still hold goes back to the store: a scene destroyed
  // without its finish must not keep the store's entries in use.
  for (SpeakerSlot& s : slots_) {
    giveBackFaces(s);
    giveBackPortrait(s);
  }
  // The extra slot is not an element of slots_, so the loop above does not reach it.
  giveBackFaces(extraSlot_);
  giveBackPortrait(extraSlot_);
}

// The view kind is tested before the cast, so the result is either a real theater window or null.
// Callers have to handle null.
D2aTheaterMessage* Event2DAdventure::theater() const {
  D2aMessageBase* base = window();
  return base && base->getViewKind() == D2aMessageBase::kViewTheater ? static_cast<D2aTheaterMessage*>(base)
                                                                        : nullptr;
}

void Event2DAdventure::stopAll() { abort(); }

// Loading is advanced by this very call, so it has to be polled until it returns true. Having no
// window counts as ready.
bool Event2DAdventure::isReady(float /*dt*/) {
  if (data_.updateLoading()) return false;
  const D2aMessageBase* base = window();
  return !base || base->hasFlags(ovn::TaskBase::kFlagActive);
}

void Event2DAdventure::resetSlotDepths() {
  for (std::int32_t i = 0; i < kSlotCount; ++i) slots_[i].depth = kSlotDepths[i];
}

// Switched on when a line's text appears and off when the window has closed or the scene finishes.
// Between lines that keep the window open it stays on.
void Event2DAdventure::setMetering(bool on) {
  if (SoundAnalyzer* analyzer = SoundAnalyzer::getInstance()) analyzer->enabled_ = on;
}

// ---- Line steps --------------------------------------------------------------------------------

bool Event2DAdventure::updateOpening(float dt) {
  D2aTheaterMessage* view = theater();
  if (!view) return true;
  // One state is handled per call, so the steps from set-up to visible text are spread over
  // several frames.
  switch (lineState_) {
    case 0: {
      const std::int32_t anim = view->getAnimState();
      // Setting up a line changes the slots and the name, so it waits until the previous line's
      // window and portrait movements have ended.
      if (anim == D2aMessageBase::kAnimClosing || anim == D2aMessageBase::kAnimOpening || isAnySlotAnimating()) break;
      setUpLine();
      break;
    }
    case 1: {
      // The line was set up a frame or more after the decide key that
      // ended the one before: a press now is refused until it shows.
      if (isAnySlotAnimating()) {
        refuseAdvanceKey();
        break;
      }
      const std::int32_t speaker = getTextRecord().getParamId();
      // Removes the previous speaker's name before the window shows again; the new one is written
      // in state 2.
      if (view->isOtherNameSpeaker(speaker)) view->clearSpeakerName();
      // A window left open by the previous line skips this. For a newly opened one,
      // namePlateFresh_ tells updateNamePlate() not to play the name change animation.
      if (view->getAnimState() == D2aMessageBase::kAnimClosed) {
        view->open();
        namePlateFresh_ = true;
        if (isNamePlateNone(speaker)) view->stopNameAnime();
      }
      lineState_ = 2;
      break;
    }
    case 2:
      if (!view->isIdle()) {
        refuseAdvanceKey();
        break;
      }
      updateNamePlate(getTextRecord().getParamId(), getTextRecord().getKeyName());
      showText();
      lineState_ = 3;
      // Makes updateShowing() start the voice on its first call for this line.
      voiceStarted_ = false;
      setMetering(true);
      return true;
    default:
      break;
  }
  updateFaceAnimation(dt);
  return false;
}

// Expects a theater window, which updateOpening() has checked; the pointer is used here without a
// test. Leaving slots are tidied first so that the new line can take them over.
void Event2DAdventure::setUpLine() {
  D2aTheaterMessage* view = theater();
  tidyLeavingSlots();
  if (view->getAnimState() == D2aMessageBase::kAnimClosed) {
    view->stopWindowAnimes();
    resetSlotDepths();
  }
  const ovn::TextRecord& record = getTextRecord();
  lineSpeaker_ = record.getParamId();
  lineSpeakerPos_ = record.getSpeakingSlot();
  const std::int32_t face = record.getExtraValue();
  // Fills the requests that the loop below reads, so it has to run before it.
  buildSlotRequests();
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    SpeakerSlot& s = slots_[i];
    // The old position has to be saved before the next statement overwrites it. Both are updated
    // even for a slot that stays empty in this line.
    s.prevPosition = s.position;
    s.position = i;
    std::int32_t charaId = s.requestCharaId;
    if (!EventManager::isEventCharaId(charaId)) continue;
    const std::uint32_t costume = costumeOf(charaId);
    placeSlotForLine(charaId, face, costume, i);
    positionSlot(charaId, i);
    setSlotShown(true, i);
    startBlackout(charaId);
  }
  updateHighlight(lineSpeaker_, lineSpeakerPos_);
  // The window opens blank; showText() puts the line in once the window is idle.
  view->setText(ovn::SimpleStringWide());
  view->shown_ = true;
  setAutoWaitKind(kind());
  lineLogged_ = false;
  lineState_ = 1;
}

// An empty line is passed on as it is, without looking for a fade tag, and still clears what the
// window showed.
void Event2DAdventure::showText() {
  D2aTheaterMessage* view = theater();
  if (!view) return;
  ovn::SimpleStringWide text = getTextRecord().getRawText();
  ovn::TextDatabaseSystem::removeBraces(text);
  if (text.empty()) {
    view->setText(text);
    return;
  }
  applyFadeTag(text);
  view->setText(text);
}

bool Event2DAdventure::updateShowing(float dt) {
  D2aTheaterMessage* view = theater();
  if (!view) return true;
  view->shown_ = true;
  // The voice starts with the first showing frame, not during the opening, so it does not run
  // ahead of the text.
  if (!voiceStarted_) {
    playVoice(getTextRecord().getSecondKeyName());
    voiceStarted_ = true;
  }
  if (lineState_ != 3) return false;
  // Computed before the face update so that this runs with the current frame's value.
  lipAudible_ = computeLipAudible();
  updateFaceAnimation(dt);
  if (typeAndAdvance(dt)) return true;
  // Reached just when the line goes on, so the frame that ends a line does not also hide or show
  // the window.
  updateWindowToggle();
  return false;
}

// Returns true when the line may end. A press while text is still typing completes it, and a
// further press ends it: with 20 characters and 8 revealed, the first press sets shownChars_ to 20
// and returns false, the next one gets past this block and returns true.
bool Event2DAdventure::typeAndAdvance(float dt) {
  D2aTheaterMessage* view = theater();
  prevShownChars_ = shownChars_;
  ovn::SimpleStringWide processed = getTextRecord().getText2();
  ovn::TextDatabaseSystem::removeBraces(processed);
  const std::int32_t total = static_cast<std::int32_t>(view->countTextChars(processed));
  const bool advance = isAdvanceKeyPressed();
  if (shownChars_ < total) {
    const ovn::TextTagHelper* tags = ovn::TextTagHelper::instance();
    // Without a tag helper there is no reveal count to follow, so the whole line counts as shown
    // at once.
    shownChars_ = tags ? tags->getRevealCount() : total;
    if (advance || getMessageSpeedIndex() == 3) {
      view->openCursor();
      shownChars_ = total;
      if (advance) echoAnswer("event 2d: line shown whole");
    }
    if (shownChars_ != prevShownChars_ && shownChars_ >= total) view->openCursor();
    return false;
  }
  // The backlog gets the line when its text is complete, not when it starts. lineLogged_ keeps the
  // following waiting frames from sending it again; setUpLine() resets it.
  if (!lineLogged_) {
    sendBacklog(getTextRecord().getKeyName());
    if (EventManager* manager = EventManager::getInstance()) manager->setBacklogAvailable(true);
    lineLogged_ = true;
  }
  // While the window is hidden nothing ends the line: a press is answered with the refusal sound,
  // and this return also holds back fast forward and the auto wait below.
  if (windowShown_ != 1) {
    if (advance) playUiSound(kRefusedSound);
    return false;
  }
  if (advance) {
    // Fast forward would otherwise play the page sound for line after line.
    if (!eventFastForwardFlag) playUiSound(kPageSound);
    view->closeCursor();
    return true;
  }
  if (eventFastForwardFlag) {
    view->closeCursor();
    return true;
  }
  if (updateAutoWait(dt)) {
    view->closeCursor();
    return true;
  }
  return false;
}

bool Event2DAdventure::updateClosing(float /*dt*/) {
  D2aTheaterMessage* view = theater();
  // These resets come before the window test, so face and lip changes made for one line do not
  // carry over to the next even without a window.
  faceChangeArmed_ = false;
  lipChangeArmed_ = false;
  for (SpeakerSlot& s : slots_) s.lipEnabled = true;
  faceOverrides_.clear();
  if (!view) return true;
  if (lineState_ == 3) {
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
      SpeakerSlot& s = slots_[i];
      if (!s.requestFlags[kTheaterAnimOut]) continue;
      const TheaterAnimation& row = data_.findAnimation(s.requestAnimIds[kTheaterAnimOut]);
      view->playSlotAct(i, row.d2aLinkName.c_str(), row.sectionName.c_str(), kTheaterAnimOut, false, false);
      view->setText(ovn::SimpleStringWide());
      view->clearSpeakerName();
      // The slot no longer counts as visible although its exit is still playing; leaving marks it
      // for tidyLeavingSlots(), which completes the exit later.
      s.visible = false;
      s.leaving = true;
    }
    lineState_ = 4;
    // Display mode 1 closes the window after this line, and state 5 then waits for it on later
    // calls. Other modes finish in this same call.
    if (getTextRecord().getDisplayMode() == 1) {
      view->close();
      lineState_ = 5;
      return false;
    }
    // The window stays open: a leaving slot ends its exit while the next
    // line's set-up waits for it.
    view->restartPortraitLoops();
    lineState_ = 0;
    return true;
  }
  if (lineState_ == 5) {
    // Both the window and the portraits must have come to rest, since the steps below clear the
    // text and tidy the slots.
    if (!view->isIdle() || isAnySlotAnimating()) {
      refuseAdvanceKey();
      return false;
    }
    view->setText(ovn::SimpleStringWide());
    tidyLeavingSlots();
    bool anyVisible = false;
    for (const SpeakerSlot& s : slots_) anyVisible = anyVisible || s.visible;
    // Depths are kept while a portrait remains on show, so that it does not change its layer
    // between lines.
    if (!anyVisible) resetSlotDepths();
    setMetering(false);
    lineState_ = 0;
    return true;
  }
  // Reached when the line was never fully opened; there is nothing to animate out, so just the
  // state is reset.
  lineState_ = 0;
  return true;
}

// Uses window() and not theater(), so the text is cleared in a window of another kind too.
// Resetting lineState_ makes the next line begin with its set-up.
void Event2DAdventure::clearText() {
  if (D2aMessageBase* base = window()) base->setText(ovn::SimpleStringWide());
  shownChars_ = 0;
  prevShownChars_ = 0;
  lipAudible_ = false;
  lineState_ = 0;
}

// ---- Hiding ------------------------------------------------------------------------------------

void Event2DAdventure::setWindowHidden(bool hidden) {
  windowShown_ = hidden ? 0 : 1;
  if (D2aTheaterMessage* view = theater()) view->setDisplay(!hidden);
  if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance(); frame && frame->isActive()) {
    frame->setShown(!hidden);
  }
  // Both codes carry the shown state, not the hidden one: hiding the window sends false.
  for (std::int32_t code : {kCodeWindowHidden, kCodeWindowHiddenSecond}) {
    message::appendData data;
    data.pushBool(!hidden);
    message::sendMessage({kMessageCategory, code, -1}, message::ROUTE_LOCAL, false, data);
  }
  // The help bar follows the window, and its present state is checked so that a bar already shown
  // is not opened again.
  if (hidden) {
    if (event_services::helpBarExists()) event_services::closeHelpBar();
  } else if (event_services::helpBarExists() && !event_services::isHelpBarShown()) {
    event_services::openHelpBar();
  }
}

// The window is hidden while the key is held and comes back on release. Input is ignored while the
// window is opening or closing.
void Event2DAdventure::updateWindowToggle() {
  const D2aTheaterMessage* view = theater();
  if (!view) return;
  const std::int32_t anim = view->getAnimState();
  if (anim == D2aMessageBase::kAnimClosing || anim == D2aMessageBase::kAnimOpening) return;
  if (windowShown_ == 1) {
    if (isMenuTabNext(kMenuHeld)) setWindowHidden(true);
    // If the call above has just hidden the window, control goes on to the release test in the
    // same frame.
    if (windowShown_ == 1) return;
  }
  if (isMenuTabNext(kMenuReleased)) setWindowHidden(false);
}

// ---- Speakers and names ------------------------------------------------------------------------

const Event2DAdventure::NamePlate* Event2DAdventure::findNamePlate(std::int32_t charaId) const {
  for (const NamePlate& plate : namePlates_) {
    if (plate.charaId == charaId && plate.set) return &plate;
  }
  return nullptr;
}

// A character without a plate gives false, as it shows its own name.
bool Event2DAdventure::isNamePlateNone(std::int32_t charaId) const {
  const NamePlate* plate = findNamePlate(charaId);
  return plate && plate->nameId == kNoneId;
}

// Keeps at most one plate per character: an existing entry is overwritten or, for DEFAULT, erased.
// The loop returns right after either, so the index is not used once the array has shifted.
void Event2DAdventure::setNamePlate(std::int32_t charaId, std::uint32_t nameId) {
  for (std::uint32_t i = 0; i < namePlates_.count(); ++i) {
    if (namePlates_[i].charaId != charaId) continue;
    if (nameId == kDefaultId) {
      namePlates_.eraseAt(i);
    } else {
      namePlates_[i].set = 1;
      namePlates_[i].nameId = nameId;
    }
    return;
  }
  if (nameId == kDefaultId) return;
  namePlates_.push({charaId, 1, nameId});
}

// Maps speaker 17 to the character whose name is shown. Outside a talk 17 becomes 3; in a talk it
// does so for a key containing "ch003", while another key or a null one leaves 17. Other speakers
// pass unchanged.
std::int32_t Event2DAdventure::nameCharaOf(std::int32_t speaker, const char* keyName) {
  if (speaker != 17) return speaker;
  // In a home-base talk character 17 speaks as 3 only in 3's own lines.
  if (Event2DManager::isTalking()) return keyName && std::strstr(keyName, "ch003") ? 3 : speaker;
  return 3;
}

void Event2DAdventure::speakerName(std::int32_t speaker, const char* keyName, ovn::SimpleStringWide& out) const {
  out = ovn::SimpleStringWide();
  getCharaName(nameCharaOf(speaker, keyName), out);
  // A character without a name gets a visible placeholder with its number; kNotFoundName has to
  // hold one int conversion. A name plate can still replace it below.
  if (out.empty() || out.length() == 0) {
    char text[32];
    std::snprintf(text, sizeof(text), kNotFoundName, static_cast<int>(speaker));
    assignAscii(out, text);
  }
  const NamePlate* plate = findNamePlate(speaker);
  if (!plate) return;
  if (plate->nameId == kCopyId) {
    // The own name is saved because textOf() overwrites out with the prefix; the name is then
    // appended, after a space when isLanguageUsOrKr() is true.
    ovn::SimpleStringWide own = out;
    textOf("SYS_PN_char_name_short_1005", out);
    if (isLanguageUsOrKr()) out.appendCStr(u" ");
    if (!own.empty()) out.appendCStr(own.c_str());
  } else if (plate->nameId == kUnknownId) {
    textOf("SYS_PN_char_name_short_9999", out);
  } else if (plate->nameId == kNoneId) {
    out.assignCStr(u"");
  } else {
    out = ovn::SimpleStringWide();
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      texts->getString(plate->nameId, out, false);
    }
  }
}

void Event2DAdventure::updateNamePlate(std::int32_t speaker, const char* keyName) {
  D2aTheaterMessage* view = theater();
  if (!view) return;
  // Has to be read before setNameSpeaker() below records the new speaker, or a change would no
  // longer be seen.
  const bool changed = view->isOtherNameSpeaker(speaker);
  ovn::SimpleStringWide name;
  speakerName(speaker, keyName, name);
  const bool playOut = isNamePlateNone(speaker) && !view->isNameLayoutPlaying();
  const bool playChange = changed && !namePlateFresh_;
  namePlateFresh_ = false;
  view->setSpeakerName(name.empty() ? u"" : name.c_str(), playChange, playOut);
  view->setNameSpeaker(speaker);
}

// ---- Backlog -----------------------------------------------------------------------------------

void Event2DAdventure::sendBacklog(const char* key) {
  if (!key) return;
  const std::uint32_t keyId = ovn::crc32String(key);
  // If the key has no text record, the speaker stays -1 and the entry is sent with that value.
  std::int32_t speaker = -1;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    if (texts->getTextRecord(record, keyId)) speaker = record.getParamId();
  }
  const std::int32_t shown = nameCharaOf(speaker, key);
  const NamePlate* plate = findNamePlate(shown);
  message::appendData data;
  data.pushId(keyId);
  data.intsB.push(kBacklogSpeakerEntry);
  data.intsB.push(shown);
  data.pushBool(plate && plate->nameId == kCopyId);
  message::sendMessage({kBacklogCategory, kCodeBacklogLine, -1}, message::ROUTE_LOCAL, false, data);
}

// Logs a line by its key, outside the normal typing. The current line is skipped once
// typeAndAdvance() has logged it, so it does not appear twice; null and empty keys are ignored.
void Event2DAdventure::logLine(const char* textKey) {
  EventManager* manager = EventManager::getInstance();
  if (!manager || !textKey || !*textKey) return;
  const char* current = getTextRecord().getKeyName();
  if (lineLogged_ && current && std::strcmp(current, textKey) == 0) return;
  sendBacklog(textKey);
  manager->setBacklogAvailable(true);
}

// ---- Scene -------------------------------------------------------------------------------------

void Event2DAdventure::finishScene() {
  // Undoes what a line may have left on: the help bar, the sound metering and a hidden window. The
  // window object stays and is just marked as not shown.
  if (event_services::helpBarExists() && event_services::isHelpBarShown()) event_services::closeHelpBar();
  setMetering(false);
  showWindowAgain();
  if (D2aMessageBase* base = window()) base->shown_ = false;
}

// Restores the window alone; unlike setWindowHidden(false) it sends no messages and leaves the
// theater frame and the help bar as they are.
void Event2DAdventure::showWindowAgain() {
  windowShown_ = 1;
  if (D2aTheaterMessage* view = theater()) view->setDisplay(true);
}

// Stops the line at whatever step it is in. The text and the speakers are cleared even without a
// theater window. The scene end hook is not called here; it belongs to the message that event mode
// was left.
void Event2DAdventure::abort() {
  D2aTheaterMessage* view = theater();
  if (view) view->clearSlotOffsets();
  clearText();
  clearSpeakers();
  if (view) {
    view->reset();
    view->clearSlots();
    view->stopWindowAnimes();
    view->shown_ = false;
  }
  clearSpeakers();
  hideExtraMaster();
}

void Event2DAdventure::onMessage(const message::messageData& message) {
  switch (message.code) {
    case kCodeEventModeLeft:
      clearSpeakers();
      hideExtraMaster();
      finishScene();
      // Comes last, so the hook finds the speakers cleared and the window no longer shown.
      if (sceneEndHook) sceneEndHook();
      break;
    case kCodeStageDirectionOpened:
      // The portraits move to another layer while a stage direction is open and return to the
      // theater layer when it closes.
      if (D2aTheaterMessage* view = theater()) view->setPortraitLayer(kStageDirectionLayer);
      break;
    case kCodeStageDirectionClosed:
      if (D2aTheaterMessage* view = theater()) view->setPortraitLayer(kTheaterLayer);
      break;
    case kCodeKeyHelpAuto:
      updateKeyHelp(true);
      break;
    case kCodeKeyHelpManual:
      updateKeyHelp(false);
      break;
    default:
      break;
  }
}

}  // namespace vask
