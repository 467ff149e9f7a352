// The run time of a 3D cut scene's cuts, sequences and sections: the start
// of a cut (placing its actors), its update order, the passes that start,
// update, pause and end the actions by frame, the end check at its markers
// and the time scale of its "deltaRate".

#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/app/timer.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_filter.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_model.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// A model of the scene that is not its cut's stage model: the clock's
// update pass moves it, the execute pass does not.
bool event3dIsPlainModel(const Event3dActor* actor) {
  // The kind is tested before the cast because static_cast checks nothing. A null actor gives
  // false, so a sequence without an actor is run by update(), not by updateClocked().
  return actor && actor->kind() == Event3dActor::kKindModel &&
         !static_cast<const Event3dModel*>(actor)->isStageModel();
}

bool event3dIsStageModel(const Event3dActor* actor) {
  return actor && actor->kind() == Event3dActor::kKindModel &&
         static_cast<const Event3dModel*>(actor)->isStageModel();
}

}  // namespace

// The filter is asked on each call rather than cached, so a switched pattern or effect shows at
// the next pass that tests the node.
bool Event3dNode::isEnabled() const { return enabled_ && event3d_filter::passes(filterId_); }

// ---- Event3dCut ----

void Event3dCut::buildUpdateOrder() {
  // Unused entries stay -1, which is how listed() knows where the filled part ends.
  for (std::int32_t& entry : updateOrder_) entry = -1;
  updateCount_ = 0;
  const std::uint32_t count = sequences_.count();
  const auto listed = [this](std::int32_t index) {
    for (std::uint32_t i = 0; i < kMaxUpdated && updateOrder_[i] != -1; ++i)
      if (updateOrder_[i] == index) return true;
    return false;
  };
  // Each pass appends the sequences its predicate accepts, in list order, until kMaxUpdated
  // entries are used. Those past the cap get no update, though start(), lateUpdate() and end()
  // still reach them.
  const auto pass = [&](auto&& wanted) {
    for (std::uint32_t i = 0; i < count && updateCount_ < kMaxUpdated; ++i) {
      const Event3dActor* actor = sequences_[i]->getActor();
      if (wanted(actor) && !listed(static_cast<std::int32_t>(i))) updateOrder_[updateCount_++] = static_cast<std::int32_t>(i);
    }
  };
  // The order is stage model, players, cameras, then the rest. With sequences 0 camera, 1 plain
  // model, 2 stage model and 3 player, the passes give 2, 3, 0, 1.
  pass([](const Event3dActor* a) { return event3dIsStageModel(a); });
  pass([](const Event3dActor* a) { return a && a->kind() == Event3dActor::kKindPlayer; });
  pass([](const Event3dActor* a) { return a && a->kind() == Event3dActor::kKindCamera; });
  // Takes whatever is left, including sequences with no actor, whose sections still need their
  // updates; listed() keeps out those already placed.
  pass([](const Event3dActor*) { return true; });
}

void Event3dCut::setPlayRate(float rate) {
  // Written as a negated comparison so that NaN is refused along with zero and negative rates; the
  // old rate then stays in force.
  if (!(rate > 0.0f)) return;
  playRate_ = rate;
  ovn::Timer* timer = ovn::Timer::getInstance();
  if (!timer) return;
  // A rate of 2 with a deltaRate_ of 0.5 gives a scale of 1. The product is stored in the member
  // first because actors are handed its address, not a copy on the stack.
  timeScale_ = rate * deltaRate_;
  timer->slowDownFloor_ = timeScale_;
  timer->timeScale_ = timeScale_;
  for (Event3dSequence* sequence : sequences_)
    if (Event3dActor* actor = sequence->getActor()) actor->setTimeScale(&timeScale_);
}

void Event3dCut::start(const Vector4& position, const Vector4& rotation) {
  // Rebuilt at each start, since update() and updateClocked() walk only this order and not the
  // sequence list.
  buildUpdateOrder();
  // Passing the stored rate back in looks idle, but it applies the scale to the timer and to the
  // actors of this cut.
  setPlayRate(playRate_);
  Event3dActor* stage = getStageModel();
  for (Event3dSequence* sequence : sequences_) {
    Vector4 placePosition = position;
    Vector4 placeRotation = rotation;
    // Without a stage model, a target name or the motion, the sequence keeps the position and
    // rotation given to the cut.
    if (sequence->getPlacementMode() == Event3dSequence::kPlaceAtJoint && !sequence->getTarget().empty() && stage) {
      auto* model = static_cast<Event3dModel*>(stage);
      if (model->hasMotion(ovn::crc32String(motionName_.c_str()))) {
        if (const Matrix4* joint = model->poseAtJoint(motionName_.c_str(), sequence->getTarget().c_str())) {
          // Row 3 holds the joint's translation. Its w is cleared to make it a plain offset;
          // Event3dSequence::begin sets the final w to 1.
          placePosition = joint->row[3];
          placePosition.w = 0.0f;
          placeRotation = ovn::math::matrixToEulerAngles(*joint);
        }
      }
    }
    sequence->begin(placePosition, placeRotation);
  }
}

void Event3dCut::update(float dt, bool waiting) {
  const std::uint32_t count = sequences_.count();
  for (std::uint32_t i = 0; i < updateCount_; ++i) {
    const std::int32_t index = updateOrder_[i];
    // The order holds indices taken at start(), so each is checked against the present count
    // before use.
    if (index < 0 || static_cast<std::uint32_t>(index) >= count) continue;
    Event3dSequence* sequence = sequences_[static_cast<std::uint32_t>(index)];
    if (!event3dIsPlainModel(sequence->getActor())) sequence->update(dt, waiting);
  }
}

void Event3dCut::updateClocked(float dt, bool waiting) {
  const std::uint32_t count = sequences_.count();
  for (std::uint32_t i = 0; i < updateCount_; ++i) {
    const std::int32_t index = updateOrder_[i];
    if (index < 0 || static_cast<std::uint32_t>(index) >= count) continue;
    Event3dSequence* sequence = sequences_[static_cast<std::uint32_t>(index)];
    if (event3dIsPlainModel(sequence->getActor())) sequence->update(dt, waiting);
  }
  // Runs after the models have moved, and reports just the result markers crossed in this step.
  announceResultMarkers(true);
}

void Event3dCut::lateUpdate(float dt) {
  // Goes through all sequences in list order, with neither updateOrder_ nor its cap.
  for (Event3dSequence* sequence : sequences_) sequence->lateUpdate(dt);
}

void Event3dCut::end() {
  for (Event3dSequence* sequence : sequences_) sequence->end();
  startMarker_ = -1;
  endMarker_ = -1;
  // Result markers not yet announced are sent now whatever their frame, so a cut ended early still
  // reports each of its results.
  announceResultMarkers(false);
}

void Event3dCut::reset() {
  pauseMask_ = 0;
  // end() leaves this list alone, so until a reset a replayed cut announces no result a second
  // time.
  firedMarkers_.clear();
  playRate_ = 1.0f;
  // Drops the started flags without calling the actions' end(). Call end() first if actions are
  // running, because endStartedActions() passes over those whose flag is clear.
  for (Event3dSequence* sequence : sequences_) sequence->clearStarted();
}

void Event3dCut::pause(std::uint32_t mask) {
  for (Event3dSequence* sequence : sequences_) {
    for (Event3dSection* section : sequence->getSections())
      if (section->isEnabled()) section->pauseActions(mask);
    if (Event3dActor* actor = sequence->getActor()) actor->pause(mask);
  }
  // Bit 0 is added, so the stored mask is nonzero while paused, even for a mask of 0.
  pauseMask_ = mask | 1u;
}

void Event3dCut::resume() {
  for (Event3dSequence* sequence : sequences_) {
    // Reverse of pause(): the actor wakes before the actions of its sections.
    if (Event3dActor* actor = sequence->getActor()) actor->resume(pauseMask_);
    for (Event3dSection* section : sequence->getSections())
      if (section->isEnabled()) section->resumeActions(pauseMask_);
  }
  pauseMask_ = 0;
}

// Compares no frames itself: the caller decides that the end is reached, and this only picks the
// outcome from the end marker's type.
std::int32_t Event3dCut::checkEnd() {
  const Event3dMarker* marker = getEndMarker();
  if (marker && marker->getType() == Event3dMarker::kWait) {
    // A wait marker pauses the cut without ending it. Markers and started flags survive, so
    // resume() can carry on from here.
    pause(kWaitPauseMask);
    message::sendMessageData({Event3dManager::kCategory, Event3dManager::kCodeWaitMarker, 0}, message::ROUTE_LOCAL,
                             false);
    return kEndWait;
  }
  // Read before end(), which resets endMarker_ to -1. A cut with no end marker gives kEndNext.
  const bool stopScene = marker && marker->getType() == Event3dMarker::kEnd;
  end();
  return stopScene ? kEndStop : kEndNext;
}

bool Event3dCut::isLoading() const {
  for (const Event3dSequence* sequence : sequences_)
    for (const Event3dSection* section : sequence->getSections())
      if (section->isEnabled() && section->isLoading()) return true;
  return false;
}

void Event3dCut::prepareActions() {
  for (Event3dSequence* sequence : sequences_)
    for (Event3dSection* section : sequence->getSections())
      if (section->isEnabled()) section->prepareActions();
}

// ---- Markers ----

void Event3dCut::setStartMarker(const char* name, std::int32_t type) {
  // A null name is looked up as the empty string. Name and type must both match, and the first
  // match in the list wins.
  const std::uint32_t nameId = ovn::crc32String(name ? name : "");
  startMarker_ = -1;
  for (std::uint32_t i = 0; i < markers_.count(); ++i) {
    if (markers_[i]->getMarkerNameId() == nameId && markers_[i]->getType() == type) {
      startMarker_ = static_cast<std::int32_t>(i);
      break;
    }
  }
  // Also runs when nothing matched: startMarker_ is then -1 and the search for an end begins at
  // frame 0.
  findEndMarker(startMarker_);
}

void Event3dCut::findEndMarker(std::int32_t from) {
  const bool hasFrom = from >= 0 && static_cast<std::uint32_t>(from) < markers_.count();
  const float fromFrame = hasFrom ? markers_[static_cast<std::uint32_t>(from)]->getFrame() : 0.0f;
  endMarker_ = -1;
  for (std::uint32_t i = 0; i < markers_.count(); ++i) {
    // The starting marker is skipped by index because the frame test below rejects only earlier
    // frames. From a wait marker at 30, with an end marker at 90, the result is the one at 90.
    if (hasFrom && static_cast<std::int32_t>(i) == from) continue;
    const Event3dMarker* marker = markers_[i];
    if (marker->getType() != Event3dMarker::kWait && marker->getType() != Event3dMarker::kEnd) continue;
    if (marker->getFrame() < fromFrame) continue;
    // Strictly earlier only: on equal frames the earlier marker in the list stays.
    if (endMarker_ < 0 || marker->getFrame() < markers_[static_cast<std::uint32_t>(endMarker_)]->getFrame())
      endMarker_ = static_cast<std::int32_t>(i);
  }
}

void Event3dCut::advanceMarkers() {
  // The old end becomes the new start before the next end is sought. If there was no end marker,
  // the search starts over from frame 0.
  startMarker_ = endMarker_;
  findEndMarker(startMarker_);
}

std::int32_t Event3dCut::getStartMarkerType() const {
  const Event3dMarker* marker = getStartMarker();
  return marker ? marker->getType() : -1;
}

std::int32_t Event3dCut::getEndMarkerType() const {
  const Event3dMarker* marker = getEndMarker();
  return marker ? marker->getType() : -1;
}

Event3dMarker* Event3dCut::getEndMarkerIfEnd() const {
  Event3dMarker* marker = getEndMarker();
  return marker && marker->getType() == Event3dMarker::kEnd ? marker : nullptr;
}

bool Event3dCut::hasFired(std::uint32_t nameId) const {
  for (std::uint32_t id : firedMarkers_)
    if (id == nameId) return true;
  return false;
}

void Event3dCut::announceResultMarkers(bool crossedOnly) {
  // Both stay 0 when there is no manager or task, and then no marker counts as crossed.
  float previous = 0.0f;
  float current = 0.0f;
  if (crossedOnly && Event3dManager::getInstance() && task_) {
    previous = task_->getPrevFrame();
    current = task_->getCurrentFrame();
  }
  for (const Event3dMarker* marker : markers_) {
    if (marker->getType() != Event3dMarker::kResult) continue;
    // The range excludes the previous frame and includes the current one, so adjoining steps never
    // share a marker. For a step from 10 to 12, a marker at 12 fires and one at 10 does not. A
    // marker at frame 0 cannot be crossed from 0 and waits for end().
    if (crossedOnly && !(previous < marker->getFrame() && marker->getFrame() <= current)) continue;
    const std::uint32_t nameId = marker->getMarkerNameId();
    // Tested by name, so two result markers with the same name give one message.
    if (hasFired(nameId)) continue;
    // Recorded before sending, so hasFired() is already true for this name during the send.
    firedMarkers_.push(nameId);
    message::sendMessageWithInt({Event3dManager::kCategory, kCodeResultMarker, 0}, message::ROUTE_LOCAL, false,
                                static_cast<std::int32_t>(nameId));
  }
}

// ---- Access ----

Event3dActor* Event3dCut::getStageModel() const {
  for (const Event3dSequence* sequence : sequences_)
    if (event3dIsStageModel(sequence->getActor())) return sequence->getActor();
  return nullptr;
}

Event3dActor* Event3dCut::findActorByIndex(std::int32_t index) const {
  for (const Event3dSequence* sequence : sequences_)
    if (sequence->getIndex() == index) return sequence->getActor();
  return nullptr;
}

bool Event3dCut::containsActor(const Event3dActor* actor) const {
  for (const Event3dSequence* sequence : sequences_)
    if (actor && sequence->getActor() == actor) return true;
  return false;
}

// ---- Event3dSequence ----

void Event3dSequence::begin(const Vector4& position, const Vector4& rotation) {
  if (!actor_) return;
  actor_->setPauseMotion(pauseMotion_.c_str());
  actor_->setPauseAddMotion(pauseAddMotion_.c_str());
  // The initial offset is turned by the placement's rotation before it is added. With no rotation,
  // position (10, 0, 0) and offset (1, 0, 0) give (11, 0, 0).
  Vector4 placed = position + ovn::math::transform3x3(initPos_, ovn::math::makeRotationFromAngles(rotation));
  placed.w = 1.0f;
  actor_->begin(placed, rotation);
}

void Event3dSequence::update(float dt, bool waiting) {
  for (Event3dSection* section : sections_) {
    if (!section->isEnabled()) continue;
    // While waiting, no action starts or ends, but updates go on for the actions and the actor.
    if (!waiting) {
      // Ending comes first, so within a section a finished action is closed before its successor
      // starts.
      section->endLeftActions();
      section->startEnteredActions();
    }
    section->updateActions(dt, waiting);
  }
  // Follows the sections, so the actor updates after this step's actions have run.
  if (actor_) actor_->update(dt);
}

void Event3dSequence::lateUpdate(float dt) {
  for (Event3dSection* section : sections_)
    if (section->isEnabled()) section->lateUpdate(dt);
  if (actor_) actor_->draw(dt);
}

void Event3dSequence::end() {
  for (Event3dSection* section : sections_)
    if (section->isEnabled()) section->endStartedActions();
  if (actor_) actor_->end(false);
}

void Event3dSequence::clearStarted() {
  for (Event3dSection* section : sections_)
    if (section->isEnabled()) section->clearStarted();
}

// ---- Event3dSection ----

void Event3dSection::endLeftActions() {
  const float frame = getCurrentFrame();
  for (Event3dAct* action : actions_) {
    if (!action->isEnabled() || !action->isStarted() || action->isActiveAt(frame, false)) continue;
    action->end();
    action->setStarted(false);
  }
}

void Event3dSection::startEnteredActions() {
  const float frame = getCurrentFrame();
  for (Event3dAct* action : actions_) {
    if (!action->isEnabled() || action->isStarted() || !action->isActiveAt(frame, false)) continue;
    action->start();
    action->setStarted(true);
  }
}

void Event3dSection::updateActions(float dt, bool waiting) {
  const float frame = getCurrentFrame();
  for (Event3dAct* action : actions_) {
    // Tests the frame and not the started flag. The waiting flag is passed on, so the actions
    // chosen during a wait may differ from those of normal play.
    if (!action->isEnabled() || !action->isActiveAt(frame, waiting)) continue;
    if (waiting) {
      action->updateWhileWaiting(dt);
    } else {
      action->update(dt);
    }
  }
}

void Event3dSection::lateUpdate(float dt) {
  const float frame = getCurrentFrame();
  for (Event3dAct* action : actions_)
    if (action->isEnabled() && action->isActiveAt(frame, false)) action->lateUpdate(dt, 1.0f);
}

void Event3dSection::endStartedActions() {
  for (Event3dAct* action : actions_) {
    // No frame test here: whatever has started gets its end(), even in mid-span.
    if (!action->isEnabled() || !action->isStarted()) continue;
    action->end();
    action->setStarted(false);
  }
}

void Event3dSection::clearStarted() {
  for (Event3dAct* action : actions_)
    if (action->isEnabled()) action->setStarted(false);
}

void Event3dSection::pauseActions(std::uint32_t mask) {
  for (Event3dAct* action : actions_) {
    // An action already paused is skipped, so repeated pauses call its pause() once.
    if (!action->isEnabled() || !action->isStarted() || action->isPaused()) continue;
    action->pause(mask);
    action->setPaused(true);
  }
}

void Event3dSection::resumeActions(std::uint32_t mask) {
  for (Event3dAct* action : actions_) {
    // Needs just the paused flag, so actions that pauseActions() passed over get no resume().
    if (!action->isEnabled() || !action->isPaused()) continue;
    action->resume(mask);
    action->setPaused(false);
  }
}

void Event3dSection::prepareActions() {
  for (Event3dAct* action : actions_)
    if (action->isEnabled()) action->prepare();
}

bool Event3dSection::isLoading() const {
  for (const Event3dAct* action : actions_)
    if (action->isEnabled() && action->isLoading()) return true;
  return false;
}

}  // namespace vask
