#include "game/event/command/event_command_system.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"

namespace vask {

EventCommandSystem_SetActiveSheild_Imple::EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active)
    : gadgetNameId_(ovn::crc32String(gadgetName ? gadgetName : "")), active_(active) {}

void EventCommandSystem_SetActiveSheild_Imple::start() {
  message::appendData data;
  data.pushId(gadgetNameId_);
  data.pushBool(active_);
  message::sendMessage({kCategoryMask, kCodeSacredWall, 0}, message::ROUTE_LOCAL, false, data);
}

}  // namespace vask
