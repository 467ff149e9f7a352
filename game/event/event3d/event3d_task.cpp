/*
 * Builds a scene from its document in one pass, tears it down again, and answers lookups by cut
 * index. The actor factory brackets the cuts' life: made before reading starts, deleted after the
 * last cut.
 */
#include "game/event/event3d/event3d_task.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/xml_reader.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_cut.h"

namespace vask {

Event3dTask::Event3dTask(const char* document, std::uint32_t size, const char* name, std::int32_t kind,
                         std::int32_t prepareAtOnce, std::int32_t mainActorId)
    : prepareAtOnce_(prepareAtOnce), kind_(kind), mainActorId_(mainActorId) {
  if (name) {
    const std::size_t length = strnlen(name, kNameCapacity - 1);
    std::memcpy(name_, name, length);
    name_[length] = '\0';
  }
  // Hashes the shortened copy, so names alike in their first 255 bytes share an id.
  nameId_ = ovn::crc32String(name_);
  // The sequences ask it for their actors while the document is read.
  actorFactory_ = new ("Event3dActorFactory") Event3dActorFactory();
  ovn::XmlReader reader(document, document ? size : 0, ovn::XmlReader::kCodePage);
  readEventElement(reader);
  readCuts(reader);
  currentCut_ = cuts_.count() > 0 ? 0 : -1;
  state_ = prepareAtOnce_ == 0 ? 2 : 3;
}

Event3dTask::~Event3dTask() {
  // The cuts' blocks lie in arena_, a member that outlives this body; clearing the list leaves
  // releaseResources no dangling pointers.
  for (Event3dCut* cut : cuts_) delete cut;
  cuts_.clear();
  releaseResources();
  delete actorFactory_;
}

Event3dCut* Event3dTask::getCut(std::int32_t index) const {
  return index >= 0 && static_cast<std::uint32_t>(index) < cuts_.count() ? cuts_[index] : nullptr;
}

const char* Event3dTask::getCutName(std::int32_t index) const {
  const Event3dCut* cut = getCut(index);
  return cut ? cut->getName() : "";
}

void Event3dTask::setFrame(float frame) {
  // A frame of -5 gives 0 and -1, the pair a new scene holds; NaN does too.
  frame_ = frame > 0.0f ? frame : 0.0f;
  prevFrame_ = frame_ - 1.0f;
}

}  // namespace vask
