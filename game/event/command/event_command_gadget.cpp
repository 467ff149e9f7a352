#include "game/event/command/event_command_gadget.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"

namespace vask {

namespace {

std::uint32_t nameIdOf(const char* name) { return ovn::crc32String(name ? name : ""); }

void postSwitch(std::uint32_t gadgetNameId, bool wake) {
  message::postMessageIntBool({EventCommandGadget_WakeUp::kCategoryMask, EventCommandGadget_WakeUp::kCodeSwitch, 0},
                              message::ROUTE_LOCAL, false, message::idToInt(gadgetNameId), wake);
}

}  // namespace

EventCommandGadget_WakeUp::EventCommandGadget_WakeUp(const char* gadgetName)
    : EventCommandBase(kCategoryGadget), gadgetNameId_(nameIdOf(gadgetName)) {}

void EventCommandGadget_WakeUp::start() { postSwitch(gadgetNameId_, true); }

EventCommandGadget_Sleep::EventCommandGadget_Sleep(const char* gadgetName)
    : EventCommandBase(kCategoryGadget), gadgetNameId_(nameIdOf(gadgetName)) {}

void EventCommandGadget_Sleep::start() { postSwitch(gadgetNameId_, false); }

}  // namespace vask
