/*
 * Queues staging steps on the current event task and later plays them against the theater scene,
 * the theater frame or a flash-back. The CreateCommand functions only build and push; the visible
 * effects come from start, update and onSkip, which look the scene up anew on each call and treat
 * a null one as nothing to do. Commands that need textures take them in loadResources, which
 * validate calls, and keep the keys they used so that onRelease gives back the same ones. Master
 * ids are resolved to the player's own before they reach the scene, in the constructor or in start
 * depending on the command.
 */
#include "game/event/command/event_command_2d_staging.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/flash_back.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Drops the request when no event task is current. The tagged operator new is noexcept and can
// return null; the constructor is then not run and nothing is pushed.
template <class Command, class... Args>
void pushStaging(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return;
  if (auto* command = new (tag) Command(static_cast<Args&&>(args)...)) task->pushCommand(command);
}

std::uint32_t eventFlagOf(std::int32_t charaId) {
  const EventManager* events = EventManager::getInstance();
  return events ? static_cast<std::uint32_t>(events->getEventFlag(charaId)) : 0u;
}

// The interval is open at both ends: 0.0000005 counts as zero, 0.01 does not, and neither does a
// NaN.
bool isNearlyZero(float value) { return value > -1.0e-6f && value < 1.0e-6f; }

}  // namespace

// The result is itself a master id, so resolving an id twice gives the same answer while the
// gender stays the same. Commands rely on this when start and onSkip both resolve.
std::int32_t EventCommand2dStagingBase::resolveMaster(std::int32_t charaId) {
  if (!isMasterCharaId(charaId)) return charaId;
  const GameTask* game = GameTask::getInstance();
  if (!game) return charaId;
  return game->getGender() == 1 ? 302 : 301;
}

// The steps are separate ifs, not a chain, so one call can run from 0 to 3 when the store has
// nothing left to load. Otherwise the state stays at 2 and each later call only asks the store
// again.
bool EventCommand2dLoadingBase::validate() {
  // Without a store the state goes straight to 4, which passes the final test: the command
  // validates and runs without textures of its own.
  if (loadState_ == 0) loadState_ = EventResourceStore::getInstance() ? 1 : 4;
  if (loadState_ == 1) {
    loadResources();
    // Moving on from 1 keeps a repeated validate from taking the textures a second time, which a
    // single onRelease would not balance.
    loadState_ = 2;
  }
  if (loadState_ == 2) {
    const EventResourceStore* store = EventResourceStore::getInstance();
    // The question goes to the whole store, so loads requested by other commands hold this one
    // back too.
    if (!store || !store->isAnyLoading()) loadState_ = 3;
  }
  return loadState_ >= 3;
}

// ---- Name plates ----

EventCommand2dEvent_ChangeCharacternamePlate::EventCommand2dEvent_ChangeCharacternamePlate(std::int32_t charaId,
                                                                                           const char* name)
    : charaId_(charaId), name_(name ? name : "") {}

void EventCommand2dEvent_ChangeCharacternamePlate::CreateCommand(std::int32_t charaId, const char* name) {
  pushStaging<EventCommand2dEvent_ChangeCharacternamePlate>("EventCommand2dEvent_ChangeCharacternamePlate", charaId,
                                                            name);
}

void EventCommand2dEvent_ChangeCharacternamePlate::start() {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  // Without a name the plate is left as it is. The scene is given the name's hash, not its text.
  if (!theater || name_.empty()) return;
  charaId_ = resolveMaster(charaId_);
  theater->setNamePlate(charaId_, ovn::crc32String(name_.c_str()));
}

// ---- The player's master ----

EventCommand2dEvent_AppearExtraMaster::EventCommand2dEvent_AppearExtraMaster(bool appear) : appear_(appear) {
  // Chosen once at construction, so that loading, showing and giving back use one id.
  if (const GameTask* game = GameTask::getInstance()) masterId_ = game->getGender() == 1 ? 302 : 301;
}

void EventCommand2dEvent_AppearExtraMaster::CreateCommand(bool appear) {
  pushStaging<EventCommand2dEvent_AppearExtraMaster>("EventCommand2dEvent_AppearExtraMaster", appear);
}

void EventCommand2dEvent_AppearExtraMaster::loadResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return;
  store->addCharaKindTextures(masterId_, 0);
  // Set only after a store took the request, so onRelease never gives back what was not taken.
  loaded_ = true;
}

void EventCommand2dEvent_AppearExtraMaster::start() {
  if (Event2DAdventure* theater = Event2DAdventure::getInstance()) theater->appearExtraMaster(appear_, masterId_);
}

bool EventCommand2dEvent_AppearExtraMaster::update(float) {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return true;
  // The fade has to be over before the hidden test means anything: a master that faded in stays,
  // one that faded out is taken away.
  if (theater->isExtraMasterFading()) return false;
  if (theater->isExtraMasterHidden()) theater->hideExtraMaster();
  return true;
}

bool EventCommand2dEvent_AppearExtraMaster::onSkip() {
  if (Event2DAdventure* theater = Event2DAdventure::getInstance()) theater->hideExtraMaster();
  return true;
}

void EventCommand2dEvent_AppearExtraMaster::onRelease() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!loaded_ || !store) return;
  store->releaseCharaKindTextures(masterId_, 0);
  // Clearing the mark makes a second release do nothing.
  loaded_ = false;
}

// ---- Portraits ----

EventCommand2dEvent_AppearCharapic::EventCommand2dEvent_AppearCharapic(bool appear, std::int32_t charaId,
                                                                       std::int32_t slot, std::int32_t animationId,
                                                                       std::int32_t face, std::int32_t variant)
    : appear_(appear), charaId_(resolveMaster(charaId)), slot_(slot), animationId_(animationId), face_(face),
      variant_(variant) {}

void EventCommand2dEvent_AppearCharapic::CreateCommand(bool appear, std::int32_t charaId, std::int32_t slot,
                                                       std::int32_t animationId, std::int32_t face,
                                                       std::int32_t variant) {
  pushStaging<EventCommand2dEvent_AppearCharapic>("EventCommand2dEvent_AppearCharapic", appear, charaId, slot,
                                                  animationId, face, variant);
}

void EventCommand2dEvent_AppearCharapic::loadResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return;
  // The character's event flag is part of the texture key and may change while the command lives,
  // so the value used for loading is kept for onRelease.
  loadedPattern_ = eventFlagOf(charaId_);
  store->addCharaTypeTextures(charaId_, loadedPattern_, face_, 1);
  store->addCharaPortrait(charaId_, loadedPattern_, variant_);
  loaded_ = true;
}

// The last argument is what sets this apart from onSkip: false lets the animation play, and update
// then waits for it.
void EventCommand2dEvent_AppearCharapic::start() {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return;
  if (appear_) {
    theater->appearSpeaker(charaId_, slot_, animationId_, face_, variant_, false);
  } else {
    theater->leaveSpeaker(slot_, animationId_, variant_, false);
  }
}

bool EventCommand2dEvent_AppearCharapic::update(float) {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return true;
  // This asks about all slots, not just slot_, so an animation in another slot also delays the end
  // of this command.
  if (theater->isAnySlotAnimating()) return false;
  // Removing the portrait earlier would cut its out animation short. One that appeared is left in
  // place.
  if (!appear_) theater->removeSpeaker(charaId_, slot_, variant_);
  return true;
}

// Passes the full set of values again instead of relying on start, so it gives the same result
// whether or not the command had begun.
bool EventCommand2dEvent_AppearCharapic::onSkip() {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return true;
  if (appear_) {
    theater->appearSpeaker(charaId_, slot_, animationId_, face_, variant_, true);
  } else {
    theater->leaveSpeaker(slot_, animationId_, variant_, true);
    theater->removeSpeaker(charaId_, slot_, variant_);
  }
  return true;
}

void EventCommand2dEvent_AppearCharapic::onRelease() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!loaded_ || !store) return;
  // The arguments mirror those in loadResources, with the stored pattern in place of a fresh
  // lookup.
  store->releaseCharaTypeTextures(charaId_, loadedPattern_, face_, 1);
  store->releaseCharaPortrait(charaId_, loadedPattern_, variant_);
  loaded_ = false;
}

// ---- Black-outs ----

EventCommand2dEvent_BlackoutChara::EventCommand2dEvent_BlackoutChara(bool on, std::int32_t charaId, float fadeTime)
    : on_(on), charaId_(charaId), fadeTime_(fadeTime) {}

void EventCommand2dEvent_BlackoutChara::CreateCommand(bool on, std::int32_t charaId, float fadeTime) {
  pushStaging<EventCommand2dEvent_BlackoutChara>("EventCommand2dEvent_BlackoutChara", on, charaId, fadeTime);
}

void EventCommand2dEvent_BlackoutChara::start() {
  charaId_ = resolveMaster(charaId_);
  if (Event2DAdventure* theater = Event2DAdventure::getInstance()) theater->setBlackout(charaId_, on_, fadeTime_);
}

// A skip can come before start, and this override does not call start, so the id is resolved here
// as well. Switching on keeps the fade time, while switching off removes the black-out outright
// instead of fading it.
bool EventCommand2dEvent_BlackoutChara::onSkip() {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return true;
  charaId_ = resolveMaster(charaId_);
  if (on_) {
    theater->setBlackout(charaId_, true, fadeTime_);
  } else {
    theater->removeBlackout(charaId_);
  }
  return true;
}

// ---- Faces and lips ----

EventCommand2dEvent_ChangeFace::EventCommand2dEvent_ChangeFace(float delay, std::int32_t charaId, std::int32_t face)
    : delay_(delay), charaId_(charaId), face_(face), immediate_(isNearlyZero(delay)) {}

void EventCommand2dEvent_ChangeFace::CreateCommand(float delay, std::int32_t charaId, std::int32_t face) {
  pushStaging<EventCommand2dEvent_ChangeFace>("EventCommand2dEvent_ChangeFace", delay, charaId, face);
}

void EventCommand2dEvent_ChangeFace::loadResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return;
  // The face of the character the scene will show (the player's master for
  // a master id), given back under the same key.
  loadedChara_ = resolveMaster(charaId_);
  // Looked up for the resolved character, since the flag belongs to the one whose face is loaded.
  loadedPattern_ = eventFlagOf(loadedChara_);
  store->addCharaTypeTextures(loadedChara_, loadedPattern_, face_, 1);
  loaded_ = true;
}

void EventCommand2dEvent_ChangeFace::start() {
  charaId_ = resolveMaster(charaId_);
  // The flag lives on the scene and is shared by all waiting face changes. Once it is cleared
  // there, update reports them done without touching a face.
  if (Event2DAdventure* theater = Event2DAdventure::getInstance()) theater->faceChangeArmed_ = true;
}

// Two countdowns run here, one for silence and one for speech. A frame in which the voice is
// neither idle nor playing advances neither of them.
bool EventCommand2dEvent_ChangeFace::update(float dt) {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater || !theater->faceChangeArmed_) return true;
  // The face is handed over for later use, so there is no voice to wait for.
  if (immediate_) {
    theater->pushFaceOverride(charaId_, face_);
    return true;
  }
  if (theater->isVoiceIdle()) {
    // The timeout is not refilled when a voice starts, so idle time adds up: 2 s before a voice
    // and 3 s after it use up the 5 s.
    voiceTimeout_ -= dt;
    return voiceTimeout_ <= 0.0f;
  }
  if (theater->isVoicePlaying()) {
    delay_ -= dt;
    // The delay must drop below zero, not just reach it: 0.5 with frames of 0.25 gives 0.25, 0 and
    // -0.25, so the face changes on the third frame. If the character is not shown by then, the
    // test repeats on later frames while the voice plays.
    if (delay_ < 0.0f && theater->isCharaShown(charaId_)) {
      theater->changeFaceNow(charaId_, face_);
      return true;
    }
  }
  return false;
}

void EventCommand2dEvent_ChangeFace::onRelease() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!loaded_ || !store) return;
  // Uses loadedChara_ because start overwrites charaId_.
  store->releaseCharaTypeTextures(loadedChara_, loadedPattern_, face_, 1);
  loaded_ = false;
}

EventCommand2dEvent_EnableLipping::EventCommand2dEvent_EnableLipping(float delay, std::int32_t charaId, bool on)
    : delay_(delay), charaId_(charaId), on_(on) {}

void EventCommand2dEvent_EnableLipping::CreateCommand(float delay, std::int32_t charaId, bool on) {
  pushStaging<EventCommand2dEvent_EnableLipping>("EventCommand2dEvent_EnableLipping", delay, charaId, on);
}

void EventCommand2dEvent_EnableLipping::start() {
  charaId_ = resolveMaster(charaId_);
  if (Event2DAdventure* theater = Event2DAdventure::getInstance()) theater->lipChangeArmed_ = true;
}

// Unlike the face change, this delay runs from the first update whether or not a voice plays. Once
// it has run out, the command waits until the character is shown.
bool EventCommand2dEvent_EnableLipping::update(float dt) {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater || !theater->lipChangeArmed_) return true;
  delay_ -= dt;
  if (delay_ >= 0.0f) return false;
  if (!theater->isCharaShown(charaId_)) return false;
  theater->setLipEnabled(charaId_, on_);
  return true;
}

// ---- Highlight and frame ----

void EventCommand2dEvent_SetAllSpeakerHighLight::CreateCommand(bool override, bool highlighted) {
  pushStaging<EventCommand2dEvent_SetAllSpeakerHighLight>("EventCommand2dEvent_SetAllSpeakerHighLight", override,
                                                          highlighted);
}

// Both values are plain assignments on the scene, so the command that runs last decides.
void EventCommand2dEvent_SetAllSpeakerHighLight::start() {
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  if (!theater) return;
  theater->allHighlight_ = override_;
  theater->allHighlightOn_ = highlighted_;
}

void EventCommand2dEvent_EnableTheaterFrame::CreateCommand(bool enable) {
  pushStaging<EventCommand2dEvent_EnableTheaterFrame>("EventCommand2dEvent_EnableTheaterFrame", enable);
}

void EventCommand2dEvent_EnableTheaterFrame::start() {
  D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance();
  if (!frame) return;
  frame->setEnabled(enable_);
  // Switching off also plays out a frame that is on screen; switching on only sets the switch and
  // plays nothing here.
  if (!enable_ && frame->isActive()) frame->playOut();
}

// ---- Flash-back ----

EventCommand2dEvent_PlayFlashBack::EventCommand2dEvent_PlayFlashBack(const char* list, float speed)
    : list_(list ? list : ""), speed_(std::isfinite(speed) && speed > 0.0f ? speed : 1.0f) {}

// Covers a command deleted in mid-play, whose flash-back would otherwise go on without an owner.
EventCommand2dEvent_PlayFlashBack::~EventCommand2dEvent_PlayFlashBack() { end(); }

void EventCommand2dEvent_PlayFlashBack::CreateCommand(const char* list, float speed) {
  pushStaging<EventCommand2dEvent_PlayFlashBack>("EventCommand2dEvent_PlayFlashBack", list, speed);
}

void EventCommand2dEvent_PlayFlashBack::start() {
  // A second start would overwrite the id and leave the first flash-back out of reach of end.
  if (flashBackId_ != 0) return;
  FlashBack* flash = FlashBack::create(EventManager::getInstance(), list_.c_str(), speed_);
  // The id then stays 0, so the next update finds no flash-back and ends the command at once.
  if (!flash) return;
  // One counter serves all commands of this type. It is raised before use, so the first id is 1
  // and 0 stays free to mean none.
  static std::uint64_t lastId = 0;
  flashBackId_ = ++lastId;
  flash->setId(flashBackId_);
  flash->start();
  echoStep("event 2d: flash-back of %d pictures", static_cast<int>(flash->pictureCount()));
}

// Looked up by id each time because the task tree may end the flash-back on its own, and a kept
// pointer would then dangle.
FlashBack* EventCommand2dEvent_PlayFlashBack::flashBack() const {
  return FlashBack::find(EventManager::getInstance(), flashBackId_);
}

bool EventCommand2dEvent_PlayFlashBack::update(float) {
  const FlashBack* flash = flashBack();
  // A flash-back the tree ended counts as played.
  if (flash && !flash->isFinished()) return false;
  // The id is still set here only if a flash-back was really made, so a failed creation echoes
  // nothing.
  if (flashBackId_ != 0) echoStep("event 2d: flash-back ended");
  end();
  return true;
}

bool EventCommand2dEvent_PlayFlashBack::onSkip() {
  end();
  return true;
}

// May be called repeatedly, from update, onSkip and the destructor, because the id is reset after
// the first kill.
void EventCommand2dEvent_PlayFlashBack::end() {
  if (FlashBack* flash = flashBack()) flash->kill();
  flashBackId_ = 0;
}

}  // namespace vask
