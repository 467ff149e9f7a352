#include "game/event/runtime/event_task.h"

#include "engine/core/name_id.h"
#include "engine/core/path.h"

namespace vask {

EventTask::EventTask(const char* scriptName) : scriptName_(scriptName ? scriptName : "") {
  eventId_ = ovn::removeExtension(scriptName_);
  eventIdNameId_ = ovn::crc32String(eventId_.c_str());
}

}  // namespace vask
