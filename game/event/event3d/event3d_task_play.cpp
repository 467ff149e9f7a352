// The 3D cut scene's preparation and playback: the states 2 to 13, the
// clock, and what the scene takes over from the game at its start and gives
// back at its end.

#include <cstring>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/timer.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_filter.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/subtask/event_system.h"
#include "game/resource/effect_pool.h"
#include "game/stage/step_echo.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

namespace {

using ovn::math::Vector4;

const Event3dServices* event3dServices() { return getEvent3dServices(); }

// True only when a table is installed and that entry is set. Each call through the table below is
// preceded by this test, so a missing service skips its step instead of calling through a null
// pointer.
template <class Entry>
bool event3dHas(Entry Event3dServices::*entry) {
  const Event3dServices* services = event3dServices();
  return services && services->*entry;
}

// Waiting and Starting are left out on purpose of the caller: play() wakes a waiting scene before
// it asks, and a scene still in Starting has taken nothing over, so its request is simply made
// again.
bool event3dIsPlayingState(std::int32_t state) {
  return state == Event3dTask::kStatePlayRequested || state == Event3dTask::kStateChoosingCut ||
         state == Event3dTask::kStatePlaying || state == Event3dTask::kStateContinuing ||
         state == Event3dTask::kStateStopping;
}

// The fades of the scene's start and end: channels 1 and 0 uncover in their
// own colours.
void event3dFadeIn(float seconds) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  if (!fades) return;
  fades->startFade(1, true, fades->channelColor(1), seconds, false);
  fades->startFade(0, true, fades->channelColor(0), seconds, false);
}

// What the shared event camera posts as a cut of the event camera.
void event3dPostCameraCut() {
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker || !invoker->camera() || !message::MessageSystem::getInstance()) return;
  message::sendMessageData({Event3dTask::kCategory, Event3dTask::kCodeCameraCut, 0}, message::ROUTE_LOCAL, false);
}

}  // namespace

// ---- Services table ----

namespace {
// Not owned. Only the pointer is kept, so the table must outlive its use; null turns off every
// step that event3dHas() guards.
const Event3dServices* installedEvent3dServices = nullptr;
}  // namespace

void setEvent3dServices(const Event3dServices* services) { installedEvent3dServices = services; }
const Event3dServices* getEvent3dServices() { return installedEvent3dServices; }

// Zero without a factory, which lets the loops over actorFactory_->at(i) do without a null check
// of their own.
std::uint32_t Event3dTask::actorCount() const { return actorFactory_ ? actorFactory_->count() : 0; }

// ---- The manager's calls ----

bool Event3dTask::pollReady() {
  // Polling also drives the preparation forward. A scene whose play was already requested still
  // counts as ready.
  updatePreparation();
  return state_ == kStatePrepared || state_ == kStatePlayRequested;
}

void Event3dTask::execute(float dt) {
  updatePlayback(dt);
  // The countdown that endPlay() arms runs here, after the playback step, so an end reached inside
  // this call already uses up one count. Going back to Idle makes the next play() prepare from the
  // start.
  if (releaseCountdown_ > 0 && --releaseCountdown_ == 0) {
    releaseResources();
    state_ = kStateIdle;
  }
}

void Event3dTask::lateUpdate(float dt) {
  // The range test relies on the numeric order of the states from ChoosingCut to Stopping.
  // Starting lies outside it, as no cut has been chosen yet.
  if (state_ != kStatePlayRequested && (state_ < kStateChoosingCut || state_ > kStateStopping)) return;
  Event3dCut* cut = getCut(currentCut_);
  if (!cut) return;
  cut->lateUpdate(dt);
  if (actorFactory_) actorFactory_->drawAlways(dt);
}

// Updates the current cut with the clock as it stands and moves the clock afterwards, so the cut
// sees the frame before the step. While the scene waits, the cut is still updated but the clock
// stands still.
void Event3dTask::update(float dt) {
  if (state_ == kStatePlaying) {
    Event3dCut* cut = getCut(currentCut_);
    if (!cut) {
      state_ = kStateStopping;
    } else if (cut->isActiveAt(frame_, false)) {
      cut->updateClocked(dt, false);
    }
  } else if (state_ == kStateWaiting) {
    if (Event3dCut* cut = getCut(currentCut_)) {
      cut->updateClocked(dt, true);
    } else {
      state_ = kStateStopping;
    }
  }
  // Asked again because a missing cut has just changed the state to Stopping, and the clock must
  // not run on then.
  if (state_ != kStatePlaying) return;
  // The previous values are taken before the step, so the pair spans exactly one step: with frame_
  // at 10 and a step of half a frame, prevFrame_ becomes 10 and frame_ 10.5.
  prevTotalFrame_ = totalFrame_;
  prevFrame_ = frame_;
  totalFrame_ += dt * kFramesPerSecond;
  frame_ += dt * kFramesPerSecond;
}

// True means the scene will play. From Idle it only starts the preparation and returns false, so
// the caller has to call again once pollReady() is true; becoming prepared does not start the
// playback.
bool Event3dTask::play(const Vector4& position, const Vector4& rotation, std::int32_t value, std::int32_t arg,
                       const char* startCut, const char* endCut, const char* startMarker, std::int32_t markerType) {
  // Refused while preparing (state 2 starts the preparation below) or
  // releasing.
  if ((state_ >= kStateUnused && state_ <= kStateWaitingForActors && state_ != kStateIdle) || releaseCountdown_ >= 1)
    return false;
  playArg_ = arg;
  startCutName_.assignCStr(startCut);
  endCutName_.assignCStr(endCut);
  startMarkerName_.assignCStr(startMarker);
  startMarkerType_ = markerType;
  // Stored even when the call only starts the preparation, because requestResources() places the
  // extra map resources with this position and rotation.
  playPosition_ = position;
  playRotation_ = rotation;
  // For these kinds the position is an offset from the main actor: (0, 0, 2) with the actor at
  // (10, 0, 5) gives (10, 0, 7). The actor's rotation is not added, and without a readable pose
  // the position stays as passed.
  if (kind_ != kKindAbsolute) {
    Vector4 actorPosition{};
    Vector4 actorRotation{};
    if (getMainActorPose(actorPosition, actorRotation)) {
      playPosition_.x += actorPosition.x;
      playPosition_.y += actorPosition.y;
      playPosition_.z += actorPosition.z;
    }
  }
  // A waiting scene is woken first, so that the test below sees it as playing and restarts it.
  if (state_ == kStateWaiting) {
    if (Event3dCut* cut = getCut(currentCut_)) {
      cut->resume();
      state_ = kStatePlaying;
    }
  }
  // A restart ends the running cut and goes back to choosing one without passing through
  // startPlay(). Another pass would save the scene's own settings over those of the game, and the
  // end would then give back the wrong ones.
  if (event3dIsPlayingState(state_) && state_ != kStatePlayRequested) {
    if (Event3dCut* cut = getCut(currentCut_)) cut->end();
    state_ = kStateChoosingCut;
    return true;
  }
  if (state_ != kStateIdle) {
    playValue_ = value;
    state_ = kStatePlayRequested;
    return true;
  }
  state_ = kStatePrepare;
  return false;
}

// Ending means handing over to endPlay() through the state Stopping. With immediate set that
// happens inside this call, otherwise at the next playback update.
void Event3dTask::stop(bool immediate) {
  switch (state_) {
    case kStateWaiting:
      // Without immediate this only releases the wait, and the scene plays on from there. With it,
      // the flag tells endPlay() to resume the cut before ending it.
      continueRequested_ = true;
      // Released at once, the scene ends now (from the wait it resumes
      // first) and gives back what its start took.
      if (!immediate) return;
      state_ = kStateStopping;
      updatePlayback(0.0f);
      return;
    case kStatePrepared:
      return;
    case kStatePlayRequested:
    case kStateStarting:
      // The start actions have not run: there is nothing to give back.
      state_ = kStatePrepared;
      return;
    case kStateChoosingCut:
    case kStatePlaying:
    case kStateContinuing:
    case kStateStopping:
      state_ = kStateStopping;
      if (immediate) updatePlayback(0.0f);
      return;
    default:
      // Idle or preparing: nothing plays.
      return;
  }
}

bool Event3dTask::continueFromWait() {
  if (state_ != kStateWaiting) return false;
  // Only a flag: waitStep() consumes it at the next playback update.
  continueRequested_ = true;
  return true;
}

void Event3dTask::requestPrepare(std::int32_t mainActorId) {
  mainActorId_ = mainActorId;
  // Outside Idle the request stays pending. If it comes during the release countdown, the
  // preparation starts once the state is Idle again.
  prepareRequested_ = true;
  updatePreparation();
}

bool Event3dTask::reloadChangedActors() {
  bool any = false;
  for (std::uint32_t i = 0; i < actorCount(); ++i) {
    Event3dActor* actor = actorFactory_->at(i);
    if (!actor->refersToPlayer()) continue;
    actor->load();
    any = true;
  }
  // Returns to the last step of the preparation only, so nothing is bound or requested again, but
  // the scene is not ready until the reloaded actors have finished.
  if (any) state_ = kStateWaitingForActors;
  return any;
}

bool Event3dTask::hasMarkerFired(std::uint32_t markerId) const {
  for (const Event3dCut* cut : cuts_)
    if (cut->hasFired(markerId)) return true;
  return false;
}

// ---- Access for actions and actors ----

bool Event3dTask::getMainActorPose(Vector4& position, Vector4& rotation) const {
  // Here the outputs are left untouched, which is why the callers set them to zero first.
  if (!mainActor_.isAlive() || !event3dHas(&Event3dServices::getActorPose)) return false;
  return event3dServices()->getActorPose(mainActor_, &position, &rotation);
}

std::int32_t Event3dTask::getMainActorCharaId() const {
  Vector4 position{};
  Vector4 rotation{};
  // The pose serves as a test that the main actor can be reached; the position itself is not used.
  if (!getMainActorPose(position, rotation) || !event3dHas(&Event3dServices::getActorCharaId)) return -1;
  return event3dServices()->getActorCharaId(mainActor_);
}

const SceneEffectParam& Event3dTask::getSceneEffectBase() const {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  // Only the character kind has its own set. For the others the saved parameters are returned by
  // reference, so onPlayStart() has to fill savedSceneEffect_ before it asks.
  if (kind_ == kKindCharacter && area) return area->findSpecialSet(getMainActorCharaId());
  return savedSceneEffect_;
}

void Event3dTask::addCameraFile(const char* name) {
  // Empty names and duplicates are dropped. The list is handed over in requestResources(), so a
  // name added after that is first requested by the next preparation.
  if (!name || !*name) return;
  for (const ovn::SimpleString& file : cameraFiles_)
    if (file.equals(name)) return;
  cameraFiles_.push(ovn::SimpleString(name));
}

float Event3dTask::totalLength() const {
  float total = 0.0f;
  for (const Event3dCut* cut : cuts_)
    if (cut->isEnabled()) total += cut->getLength();
  return total;
}

// Turns a frame of the whole scene into a cut and a frame within it, with disabled cuts taking no
// time. For lengths 100, 50 (disabled) and 80, total 130 gives cut 2 at frame 30, while total 100
// still belongs to cut 0. Beyond 180 the result is false and the outputs are unchanged.
bool Event3dTask::locateTotalFrame(float total, std::int32_t& cutIndex, float& frame) const {
  for (std::uint32_t i = 0; i < cuts_.count(); ++i) {
    const Event3dCut* cut = cuts_[i];
    if (!cut->isEnabled()) continue;
    if (total <= cut->getLength()) {
      cutIndex = static_cast<std::int32_t>(i);
      frame = total;
      return true;
    }
    total -= cut->getLength();
  }
  return false;
}

void Event3dTask::setTotalFrame(float total) {
  totalFrame_ = total;
  // One frame behind, like the 0 and -1 that endPlay() sets, so a jump to 112 looks like a step
  // from 111 and not like a leap from the old position.
  prevTotalFrame_ = total - 1.0f;
}

// A forced check ends the cut itself and reports a stop. Without a playing cut the answer is also
// a stop.
std::int32_t Event3dTask::checkCutEnd(bool force) {
  Event3dCut* cut = getCut(currentCut_);
  if (force) {
    if (cut) cut->end();
    return Event3dCut::kEndStop;
  }
  if (state_ == kStatePlaying && cut) return cut->checkEnd();
  return Event3dCut::kEndStop;
}

void Event3dTask::setCharaSwitch(std::int32_t charaId, bool flag, std::int32_t value) {
  for (std::uint32_t i = 0; i < actorCount(); ++i) {
    Event3dActor* actor = actorFactory_->at(i);
    if (actor->charaId() == charaId) actor->startMouth(flag, value);
  }
}

void Event3dTask::resetCharaSwitches() {
  for (std::uint32_t i = 0; i < actorCount(); ++i) actorFactory_->at(i)->stopMouth();
}

ovn::SimpleString Event3dTask::makeResourceKey(const char* resource) const {
  ovn::SimpleString key(name_);
  key.appendCStr(":");
  // The scene's name in front keeps the keys of two scenes that use the same resource apart: scene
  // "a" with "b" gives "a:b".
  key.appendCStr(resource ? resource : "");
  return key;
}

void Event3dTask::fadeScreen(float seconds) { event3dFadeIn(seconds); }

// ---- Preparation ----

void Event3dTask::updatePreparation() {
  // Separate tests instead of a switch: each step falls through to the next in the same call, so
  // with nothing left to load, Idle reaches Prepared at once. An early return keeps the state, and
  // the next call asks again.
  if (state_ == kStateIdle) {
    if (!prepareRequested_) return;
    prepareRequested_ = false;
    state_ = kStatePrepare;
  }
  if (state_ == kStatePrepare) {
    bindActors();
    requestResources();
    state_ = kStateWaitingForResources;
  }
  if (state_ == kStateWaitingForResources) {
    if (areResourcesBusy()) return;
    state_ = kStateWaitingForActors;
  }
  if (state_ == kStateWaitingForActors) {
    for (std::uint32_t i = 0; i < actorCount(); ++i)
      if (actorFactory_->at(i)->isLoading()) return;
    const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
    // onPlayStart() starts a new fade on this channel, so the scene is not ready while an earlier
    // one still runs there.
    if (fades && fades->isFading(1)) return;
    state_ = kStatePrepared;
  }
}

void Event3dTask::bindActors() {
  if (event3dHas(&Event3dServices::resolveMainActor)) {
    ovn::WeakHandle actor;
    // If the id cannot be resolved, the previous main actor is kept.
    if (event3dServices()->resolveMainActor(static_cast<std::uint32_t>(mainActorId_), &actor)) mainActor_ = actor;
  }
  // Goes by sequences, so an actor used in several of them is bound once for each.
  for (Event3dCut* cut : cuts_)
    for (Event3dSequence* sequence : cut->getSequences())
      if (Event3dActor* actor = sequence->getActor()) actor->bind(cut);
}

void Event3dTask::requestResources() {
  // Kept until releaseResources(), so a further preparation does not request the same files twice.
  if (prepared_) return;
  for (std::uint32_t i = 0; i < actorCount(); ++i) actorFactory_->at(i)->load();
  for (Event3dCut* cut : cuts_) cut->prepareActions();
  EffectPool* pool = EffectPool::getInstance();
  // The id has three meanings: 0 is nothing requested, -1 is no pool to ask, and other values are
  // handed back to the pool on release. cameraListId_ follows the same scheme.
  effectPoolId_ = pool ? static_cast<std::int32_t>(pool->addResidentFromList(name_, effectFiles_)) : -1;
  cameraListId_ = event3dHas(&Event3dServices::requestCameraList)
                      ? event3dServices()->requestCameraList(name_, cameraFiles_)
                      : -1;
  if (event3dHas(&Event3dServices::addMapResource)) {
    ovn::math::Matrix4 placement = ovn::math::makeRotationFromAngles(playRotation_);
    // The translation goes into the fourth row, over the rotation built from the angles.
    placement.row[3] = Vector4{playPosition_.x, playPosition_.y, playPosition_.z, 1.0f};
    for (const ovn::SimpleString& resource : extraResources_) {
      const ovn::SimpleString key = makeResourceKey(resource.c_str());
      event3dServices()->addMapResource(resource.c_str(), key.c_str(), placement);
    }
  }
  prepared_ = true;
}

// A missing pool or service counts as finished, so the preparation cannot hang on something that
// was never requested. Actors are waited for separately, in the next state.
bool Event3dTask::areResourcesBusy() const {
  EffectPool* pool = EffectPool::getInstance();
  if (pool && effectPoolId_ != 0 && effectPoolId_ != -1 &&
      pool->isLoading(static_cast<std::uint32_t>(effectPoolId_)))
    return true;
  if (cameraListId_ > 0 && event3dHas(&Event3dServices::isCameraListLoading) &&
      event3dServices()->isCameraListLoading(cameraListId_))
    return true;
  if (event3dHas(&Event3dServices::isAreaLoaderBusy) && event3dServices()->isAreaLoaderBusy()) return true;
  for (const Event3dCut* cut : cuts_)
    if (cut->isLoading()) return true;
  return false;
}

void Event3dTask::releaseResources() {
  if (!prepared_) return;
  for (std::uint32_t i = 0; i < actorCount(); ++i) actorFactory_->at(i)->release();
  if (effectPoolId_ != 0) {
    if (EffectPool* pool = EffectPool::getInstance(); pool && effectPoolId_ != -1)
      pool->releaseResident(static_cast<std::uint32_t>(effectPoolId_));
    // Cleared so that a later release does not give the same id back twice.
    effectPoolId_ = 0;
  }
  if (cameraListId_ != 0) {
    if (cameraListId_ != -1 && event3dHas(&Event3dServices::releaseCameraList))
      event3dServices()->releaseCameraList(cameraListId_);
    cameraListId_ = 0;
  }
  prepared_ = false;
}

// ---- Playback ----

void Event3dTask::updatePlayback(float dt) {
  // Repeats while one running state leads to another. A play request goes through Starting and
  // ChoosingCut to the first playStep() in one call, and a last cut that ends goes on to endPlay()
  // in the same call.
  for (;;) {
    std::int32_t before = state_;
    switch (state_) {
      case kStatePlayRequested:
        // Without cuts the scene returns to Prepared before anything is taken over, so there is
        // nothing to undo.
        state_ = cuts_.count() == 0 ? kStatePrepared : kStateStarting;
        break;
      case kStateStarting: {
        const EventManager* events = EventManager::getInstance();
        // Leaves only the switch. The state is unchanged, which ends the loop, and the next call
        // asks again.
        if (events && events->isEventModeReleased()) break;
        startPlay();
        echoStep("event 3d: %s plays", getName());
        state_ = kStateChoosingCut;
        break;
      }
      case kStateChoosingCut:
        chooseStartCut();
        break;
      case kStateWaiting:
        // A false result leaves the scene waiting, or Stopping when the cut is gone; that end is
        // handled by the next call.
        if (!waitStep(dt)) break;
        // Continued: the cut plays on at once, as in state 10.
        before = kStateContinuing;
        state_ = kStatePlaying;
        playStep(dt);
        break;
      case kStateContinuing:
        before = kStateContinuing;
        state_ = kStatePlaying;
        playStep(dt);
        break;
      case kStatePlaying:
        playStep(dt);
        break;
      case kStateStopping:
        endPlay();
        break;
      default:
        break;
    }
    // A change to 8, 9, 10 or 13 from 7, 8, 9, 10 or 12 is handled in the
    // same call, so a play request reaches its first cut at once.
    const bool fromRunning = before == kStatePlayRequested || before == kStateStarting ||
                             before == kStateChoosingCut || before == kStatePlaying || before == kStateContinuing;
    // The exception for Continuing matters: playStep() has already run with this dt, and another
    // round would apply the same time twice.
    const bool toRunning = state_ == kStateStarting || state_ == kStateChoosingCut ||
                           (state_ == kStatePlaying && before != kStateContinuing) || state_ == kStateStopping;
    if (state_ == before || !fromRunning || !toRunning) break;
  }
  updatePreparation();
}

void Event3dTask::startPlay() {
  // Comes before the actors' start so that the main actor's pose is saved before any of them is
  // told of the event. endPlay() mirrors this, with the actors first and onPlayEnd() after them.
  onPlayStart();
  for (std::uint32_t i = 0; i < actorCount(); ++i) actorFactory_->at(i)->onEventStart();
  event3d_filter::selectPattern(false);
  if (kind_ == kKindCharacter) {
    if (EventManager* events = EventManager::getInstance()) {
      events->toggleById(getMainActorCharaId());
      if (events->getToggleState()) event3d_filter::selectPattern(true);
    }
  }
  bool effects[event3d_filter::kEventEffectCount] = {};
  // When the service gives no answer, the all-false array is not applied and the filter keeps its
  // settings.
  if (mainActor_.isAlive() && event3dHas(&Event3dServices::getActorEventEffects) &&
      event3dServices()->getActorEventEffects(mainActor_, effects)) {
    for (std::int32_t i = 0; i < event3d_filter::kEventEffectCount; ++i) event3d_filter::setEventEffect(i, effects[i]);
  }
}

float Event3dTask::lengthBefore(std::int32_t index) const {
  float total = 0.0f;
  for (std::int32_t i = 0; i < index && static_cast<std::uint32_t>(i) < cuts_.count(); ++i)
    if (cuts_[static_cast<std::uint32_t>(i)]->isEnabled()) total += cuts_[static_cast<std::uint32_t>(i)]->getLength();
  return total;
}

// Takes the first enabled cut at or after index, or -1 when there is none, and sets both clocks to
// its start. playStep() uses it for each following cut too, so the start marker is passed to those
// as well.
std::int32_t Event3dTask::startCutFrom(std::int32_t index) {
  if (index < 0) return -1;
  std::int32_t chosen = -1;
  for (std::uint32_t i = static_cast<std::uint32_t>(index); i < cuts_.count(); ++i) {
    if (cuts_[i]->isEnabled()) {
      chosen = static_cast<std::int32_t>(i);
      break;
    }
  }
  if (chosen < 0) return -1;
  Event3dCut* cut = cuts_[static_cast<std::uint32_t>(chosen)];
  // After a continued wait that did not end, the cut goes on from its wait.
  if (cut->getStartMarkerType() == Event3dMarker::kWait) return chosen;
  cut->setStartMarker(startMarkerName_.c_str(), startMarkerType_);
  const float start = cut->getStartFrame();
  // With cuts of length 100 and 50 (disabled) before it, a cut starting at frame 12 sets the total
  // clock to 112 and the cut's own to 12.
  setTotalFrame(lengthBefore(chosen) + start);
  setFrame(start);
  return chosen;
}

void Event3dTask::chooseStartCut() {
  std::int32_t index = -1;
  if (cuts_.count() > 0) {
    // An unknown start name falls back to the first cut. A named cut that is disabled gives way to
    // the next enabled one in startCutFrom().
    index = 0;
    if (!startCutName_.empty()) {
      const std::uint32_t nameId = ovn::crc32String(startCutName_.c_str());
      for (std::uint32_t i = 0; i < cuts_.count(); ++i) {
        if (cuts_[i]->getNameId() == nameId) {
          index = static_cast<std::int32_t>(i);
          break;
        }
      }
    }
  }
  index = startCutFrom(index);
  Event3dCut* cut = getCut(index);
  if (!cut) {
    state_ = kStateStopping;
    return;
  }
  currentCut_ = index;
  cut->start(playPosition_, playRotation_);
  state_ = kStatePlaying;
}

void Event3dTask::playStep(float dt) {
  Event3dCut* cut = getCut(currentCut_);
  if (!cut) {
    state_ = kStateStopping;
    return;
  }
  // Once the clock has left the cut, its end decides whether the scene waits, stops or moves on. A
  // following cut is started and updated in this same call, so no step passes without a cut.
  if (!cut->isActiveAt(frame_, false)) {
    const float end = cut->getEndFrame(false);
    const std::int32_t result = cut->checkEnd();
    if (result == Event3dCut::kEndWait) {
      echoStep("event 3d: %s waits in %s", getName(), cut->getName());
      // The overshoot is dropped: at frame 100.4 of a cut ending at 100, the wait holds at 100,
      // and the total clock is set to match.
      frame_ = end;
      state_ = kStateWaiting;
      totalFrame_ = lengthBefore(currentCut_) + end;
      return;
    }
    if (result == Event3dCut::kEndStop) {
      currentCut_ = -1;
    } else if (!endCutName_.empty() && endCutName_.equals(cut->getName())) {
      currentCut_ = -1;
    } else {
      currentCut_ = startCutFrom(currentCut_ + 1);
    }
    cut = getCut(currentCut_);
    if (!cut) {
      state_ = kStateStopping;
      return;
    }
    cut->start(playPosition_, playRotation_);
  }
  cut->update(dt, false);
  if (actorFactory_) actorFactory_->updateAlways(dt);
}

bool Event3dTask::waitStep(float dt) {
  Event3dCut* cut = getCut(currentCut_);
  if (!cut) {
    state_ = kStateStopping;
    return false;
  }
  if (!continueRequested_) {
    cut->update(dt, true);
    return false;
  }
  cut->resume();
  cut->advanceMarkers();
  // Must be cleared here, or the next wait would be passed at once.
  continueRequested_ = false;
  return true;
}

void Event3dTask::endPlay() {
  if (Event3dCut* cut = getCut(currentCut_)) {
    // Still set only when the scene was stopped out of a wait, as waitStep() clears it on a normal
    // continue.
    if (continueRequested_) cut->resume();
    cut->end();
  }
  continueRequested_ = false;
  for (std::uint32_t i = 0; i < actorCount(); ++i) actorFactory_->at(i)->onEventEnd();
  for (Event3dCut* cut : cuts_) cut->reset();
  onPlayEnd();
  echoStep("event 3d: %s ended", getName());
  currentCut_ = 0;
  playArg_ = -1;
  startCutName_.assign(nullptr, 0);
  endCutName_.assign(nullptr, 0);
  startMarkerName_.assign(nullptr, 0);
  frame_ = 0.0f;
  prevFrame_ = -1.0f;
  totalFrame_ = 0.0f;
  prevTotalFrame_ = -1.0f;
  // With prepareAtOnce_ set the resources stay loaded and the scene can be played again directly.
  // Otherwise play() is refused from here until the countdown has released them.
  if (prepareAtOnce_ == 0) releaseCountdown_ = kReleaseSteps;
  state_ = kStatePrepared;
}

// ---- What the scene takes over and gives back ----

void Event3dTask::onPlayStart() {
  event3dFadeIn(kStartFadeSeconds);
  ovn::Timer* timer = ovn::Timer::getInstance();
  if (timer) {
    // Read before the timer is changed further down; onPlayEnd() writes these values back.
    savedSlowMotion_ = timer->slowDownActive_;
    savedTimeScaleFloor_ = timer->slowDownFloor_;
  }
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
    // Saved before the blend, since getSceneEffectBase() returns this copy for all kinds but the
    // character one.
    savedSceneEffect_ = area->current_;
    area->blendTo(getSceneEffectBase(), 0.0f);
  }
  event3dPostCameraCut();
  if (EventSystem* system = EventSystem::getInstance()) {
    // onPlayEnd() repeats these conditions to show the map again. The two must stay alike, or a
    // hidden map would not come back.
    if (kind_ == kKindEnemiesOff || mapMode_ == kMapHidden || kind_ == kKindCharacter) {
      system->changeMapHide(false, 0);
    } else if (mapMode_ == kMapSkyOnly) {
      system->changeMapHideMarked(false);
    }
  }
  if (timer) {
    // The time scale the cuts set stays in force until the end.
    timer->slowDownTimeLeft_ = -1.0f;
    timer->slowDownActive_ = true;
  }
  // Remembers whether the read succeeded, so that the end does not write back a value that was
  // never read.
  heroSwitchSaved_ = event3dHas(&Event3dServices::getHeroEventSwitch) &&
                     event3dServices()->getHeroEventSwitch(&savedHeroSwitch_);
  if (heroSwitchSaved_ && event3dHas(&Event3dServices::setHeroEventSwitch))
    event3dServices()->setHeroEventSwitch(0);
  Vector4 actorPosition{};
  Vector4 actorRotation{};
  const bool hasMainActor = getMainActorPose(actorPosition, actorRotation);
  enemiesTaken_ = false;
  if (kind_ == kKindCharacter) {
    if (hasMainActor && event3dHas(&Event3dServices::startFormation)) {
      const std::uint32_t nameId =
          event3dHas(&Event3dServices::getActorNameId) ? event3dServices()->getActorNameId(mainActor_) : 0;
      event3dServices()->startFormation(nameId, actorPosition, actorRotation);
    }
  } else if (event3dHas(&Event3dServices::getEnemyEventFlag) &&
             event3dServices()->getEnemyEventFlag(&savedEnemySwitch_)) {
    // Set only once the enemies' flag has been saved; the end passes it on so that just a saved
    // value is restored.
    enemiesTaken_ = true;
    if (event3dHas(&Event3dServices::takeOverEnemies)) event3dServices()->takeOverEnemies(kind_ == kKindEnemiesOff);
  }
  savedActorPosition_ = actorPosition;
  savedActorRotation_ = actorRotation;
  if (message::MessageSystem::getInstance())
    message::sendMessageWithInt({kCategory, kCodeSceneStart, 0}, message::ROUTE_LOCAL, false,
                                static_cast<std::int32_t>(nameId_));
}

void Event3dTask::onPlayEnd() {
  if (kind_ != kKindCharacter && fadeOnFinish_) event3dFadeIn(kEndFadeSeconds);
  if (EventSystem* system = EventSystem::getInstance()) {
    if (kind_ == kKindCharacter || kind_ == kKindEnemiesOff || mapMode_ == kMapHidden) {
      system->changeMapHide(true, 0);
    } else if (mapMode_ == kMapSkyOnly) {
      system->changeMapHideMarked(true);
    }
  }
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
    // The saved parameters return without a blend time, and then the overrides of all groups are
    // removed.
    area->blendTo(savedSceneEffect_, 0.0f);
    area->clearOverride(kAllSceneEffectGroups);
  }
  event3dPostCameraCut();
  if (heroSwitchSaved_ && event3dHas(&Event3dServices::setHeroEventSwitch))
    event3dServices()->setHeroEventSwitch(savedHeroSwitch_);
  heroSwitchSaved_ = false;
  ovn::Timer* timer = ovn::Timer::getInstance();
  Vector4 position{};
  Vector4 rotation{};
  const bool mainActorAlive = getMainActorPose(position, rotation);
  // The 2D event's actor of the main character (kind 14) plays its motion
  // again: the scene moved the character under it.
  if (mainActorAlive && event3dHas(&Event3dServices::getActorNameId)) {
    const EventInvoker* invoker = EventInvoker::getInstance();
    EventActor* actor =
        invoker ? invoker->findActorByHash(kMainEventActorKind, event3dServices()->getActorNameId(mainActor_), -1)
                : nullptr;
    if (actor && (actor->kind() == kMainEventActorKind || actor->kind() <= 2)) {
      // An actor without a current motion is left alone.
      const char* motion = actor->currentMotionName();
      if (motion && motion[0] != '\0') actor->playMotion(motion);
    }
  }
  if (timer) {
    timer->slowDownActive_ = savedSlowMotion_;
    timer->slowDownFloor_ = savedTimeScaleFloor_;
    // The time scale itself also goes to the saved floor, so a slow motion set by a cut does not
    // outlast the scene.
    timer->timeScale_ = savedTimeScaleFloor_;
    timer->slowDownTimeLeft_ = -1.0f;
  }
  // Returns the main actor to the pose it had before the scene, wherever the cuts have moved it.
  if (mainActorAlive && event3dHas(&Event3dServices::setActorPose))
    event3dServices()->setActorPose(mainActor_, savedActorPosition_, savedActorRotation_);
  std::uint8_t enemyFlag = 0;
  if (event3dHas(&Event3dServices::getEnemyEventFlag) && event3dServices()->getEnemyEventFlag(&enemyFlag) &&
      event3dHas(&Event3dServices::giveBackEnemies)) {
    // Only a flag the start saved is written back.
    event3dServices()->giveBackEnemies(kind_ != kKindCharacter && enemiesTaken_, savedEnemySwitch_,
                                       kind_ == kKindEnemiesOff && enemiesTaken_);
  }
  enemiesTaken_ = false;
  // The events' music memory starts over.
  eventBgmMayPlay = 1;
  eventBgmElapsed = 0.0f;
  eventBgmCueName.assign(nullptr, 0);
  // Posted last, after the map, timer, actor and enemies have been given back.
  if (message::MessageSystem::getInstance())
    message::sendMessageData({kCategory, kCodeSceneEnd, 0}, message::ROUTE_LOCAL, false);
}

}  // namespace vask
