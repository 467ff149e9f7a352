/*
 * Builds and owns the document tree of a cut scene, works out which frames a cut covers, and
 * writes cuts and sections back as XML. Nodes are deleted from the top down: a cut deletes its
 * sequences and markers, a sequence its sections, a section its actions. Actors stand outside this
 * chain: a sequence gets its actor from the scene's factory while it is constructed and merely
 * points to it. A cut's window combines its own frames with the start and end markers currently
 * chosen.
 */
#include "game/event/event3d/event3d_cut.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/xml_document.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

namespace {

template <class T>
void deleteAll(ovn::SimpleVector<T*>& nodes) {
  for (T* node : nodes) delete node;
  nodes.clear();
}

// Null leaves out untouched, so the caller's buffer must already hold an empty string, as the
// zeroed files_ does. Longer text is cut at capacity - 1 to leave room for the terminator.
void copyBounded(char* out, std::uint32_t capacity, const char* text) {
  if (!text) return;
  const std::size_t size = strnlen(text, capacity - 1);
  std::memcpy(out, text, size);
  out[size] = '\0';
}

}  // namespace

// ---- Event3dCut --------------------------------------------------------------

Event3dCut::Event3dCut(Event3dTask* task, const char* name, float startFrame, float endFrame, float deltaRate)
    : Event3dNode(name, startFrame, endFrame, 0.0f), task_(task), deltaRate_(deltaRate > 0.0f ? deltaRate : 1.0f) {}

Event3dCut::~Event3dCut() {
  deleteAll(sequences_);
  deleteAll(markers_);
}

Event3dMarker* Event3dCut::getStartMarker() const {
  // The sign is tested before the cast, since -1 for no marker would turn into a huge unsigned
  // index.
  return startMarker_ >= 0 && static_cast<std::uint32_t>(startMarker_) < markers_.count() ? markers_[startMarker_]
                                                                                          : nullptr;
}

Event3dMarker* Event3dCut::getEndMarker() const {
  return endMarker_ >= 0 && static_cast<std::uint32_t>(endMarker_) < markers_.count() ? markers_[endMarker_]
                                                                                      : nullptr;
}

float Event3dCut::getStartFrame() const {
  const Event3dMarker* marker = getStartMarker();
  const float markerFrame = marker ? marker->getFrame() : 0.0f;
  return inFrame_ > markerFrame ? inFrame_ : markerFrame;
}

// With in 30, out 80, end 100 and a wait marker at 60 the result is 60. With endMarkerOnly that
// marker is dropped, the second candidate falls back to 100, and the result is 80.
float Event3dCut::getEndFrame(bool endMarkerOnly) const {
  const float e1 = outFrame_ > inFrame_ ? outFrame_ : endFrame_;
  const Event3dMarker* marker = getEndMarker();
  if (marker && endMarkerOnly && marker->getType() != Event3dMarker::kEnd) marker = nullptr;
  const float e2 = marker && marker->getFrame() > inFrame_ ? marker->getFrame() : endFrame_;
  return e1 < e2 ? e1 : e2;
}

bool Event3dCut::isActiveAt(float frame, bool ignoreCut) const {
  // The node's rule with the cut's own end: an out frame that does not lie
  // after the in frame is no end (a "timeOut" of 20 with a "timeIn" of 30
  // would otherwise leave the cut no frame at all).
  float lo = inFrame_ > startFrame_ ? inFrame_ : startFrame_;
  float hi = outFrame_ > 0.0f && outFrame_ > inFrame_ && outFrame_ < endFrame_ ? outFrame_ : endFrame_;
  // Take start 0, end 100, in 30, out 20 and markers at 40 and 60. With ignoreCut the window is 30
  // to 100, because the out frame is not after the in frame; otherwise the markers narrow it to 40
  // to 60.
  if (!ignoreCut) {
    const float start = getStartFrame();
    const float end = getEndFrame(false);
    if (start > lo) lo = start;
    if (end < hi) hi = end;
  }
  if (lo < 0.0f) lo = 0.0f;
  if (hi < 0.0f) hi = 0.0f;
  // Both ends belong to the window, so a cut that ends at 60 is still active at frame 60.
  return lo <= frame && frame <= hi;
}

void Event3dCut::writeXml(ovn::XmlElement* parent) const {
  if (!parent) return;
  ovn::XmlElement* element = ovn::XmlElement::create("cut");
  if (!element) return;
  // The true asks for the four frames as well; a section passes false and writes none.
  writeCommonAttributes(element, true);
  for (const Event3dSequence* sequence : sequences_) sequence->writeXml(element);
  parent->appendChild(element);
}

void Event3dCut::addSequence(Event3dSequence* sequence) {
  if (sequence) sequences_.push(sequence);
}

bool Event3dCut::addMarker(const char* name, std::int32_t index, float frame, bool enabled, std::int32_t type) {
  Event3dMarker* marker = new ("Event3dMarker") Event3dMarker(this, name, frame, type);
  if (!marker) return false;
  // This index is just stored in the marker. startMarker_ and endMarker_ are positions in
  // markers_, so the two must not be mixed.
  marker->setIndex(index);
  marker->setEnabled(enabled);
  markers_.push(marker);
  return true;
}

// ---- Event3dSequence ---------------------------------------------------------

Event3dSequence::Event3dSequence(Event3dCut* cut, const char* name, const ovn::math::Vector4& initPos,
                                 const char* target, std::int32_t id, const char* file, const char* file2,
                                 const char* file3, std::int32_t index, std::int32_t placementMode)
    : Event3dNode(name, 0.0f, 0.0f, 0.0f),
      cut_(cut),
      initPos_{initPos.x, initPos.y, initPos.z, 0.0f},
      placementMode_(placementMode),
      actorId_(id) {
  index_ = index;
  if (target) target_.assignCStr(target);
  copyBounded(files_[0], kFileCapacity, file);
  copyBounded(files_[1], kFileCapacity, file2);
  copyBounded(files_[2], kFileCapacity, file3);
  // The scene's factory makes the actor, or gives the one these attributes
  // share; a negative id counts as 0.
  Event3dTask* task = cut ? cut->getTask() : nullptr;
  // If the cut, its task or the factory is missing, actor_ stays null, and the setters below then
  // keep their values without passing them on. The factory gets the shortened copies of the file
  // names, so those must be filled first, while target goes in as the caller gave it.
  if (Event3dActorFactory* factory = task ? task->getActorFactory() : nullptr) {
    actor_ = factory->create(task, name_, target, files_[0], files_[1], files_[2], id < 0 ? 0 : id);
  }
}

Event3dSequence::~Event3dSequence() { deleteAll(sections_); }

void Event3dSequence::addSection(Event3dSection* section) {
  if (section) sections_.push(section);
}

void Event3dSequence::setPauseMotion(const char* name) {
  pauseMotion_.assignCStr(name);
  if (actor_) actor_->addMotion(name, 0);
}

void Event3dSequence::setPauseAddMotion(const char* name) {
  pauseAddMotion_.assignCStr(name);
  if (actor_) actor_->addMotion(name, 0);
}

void Event3dSequence::setAutoAssign(std::int32_t value) {
  autoAssign_ = value;
  // The actor may be shared, so this can reach one that other sequences drive too.
  if (actor_) actor_->setAutoAssign(value);
}

void Event3dSequence::setFlags(std::int32_t flags) {
  flags_ = flags;
  if (actor_) actor_->setFlags(flags);
}

const char* Event3dSequence::getFile(std::int32_t number) const {
  // The range test lets callers pass any number and still get a valid string, never null.
  return number >= 0 && number < 3 ? files_[number] : "";
}

// ---- Event3dSection ----------------------------------------------------------

Event3dSection::Event3dSection(Event3dSequence* sequence, const char* name)
    : Event3dNode(name, 0.0f, 0.0f, 0.0f), sequence_(sequence) {
  actions_.reserve(8);
}

Event3dSection::~Event3dSection() { deleteAll(actions_); }

Event3dCut* Event3dSection::getCut() const { return sequence_ ? sequence_->getCut() : nullptr; }

void Event3dSection::writeXml(ovn::XmlElement* parent) const {
  if (!parent) return;
  ovn::XmlElement* element = ovn::XmlElement::create("section");
  if (!element) return;
  writeCommonAttributes(element, false);
  for (const Event3dAct* action : actions_) action->writeXml(element);
  // The element joins its parent once its actions have been written into it.
  parent->appendChild(element);
}

void Event3dSection::addAction(Event3dAct* action) {
  // An action must be added once and to one section, because the destructor deletes each entry of
  // the list.
  if (action) actions_.push(action);
}

// ---- Event3dMarker -----------------------------------------------------------

Event3dMarker::Event3dMarker(Event3dCut* cut, const char* name, float frame, std::int32_t type)
    : Event3dNode(name, frame, 0.0f, 0.0f), cut_(cut), markerNameId_(ovn::crc32String(name_)), type_(type) {}

}  // namespace vask
