/*
 * Script calls become queued commands here, and each command turns into one locally routed message
 * when it starts. The binding table ties a script name to a small function that pushes a command
 * object; its constructor prepares the arguments and its start sends them. The wake and sleep
 * commands share one posting helper, while the two gimmick commands share one class and differ by
 * message code.
 */
#include "game/event/command/event_command_gadget.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/event/command/event_command_table.h"

#include <iterator>

namespace vask {

namespace {

// A null name is hashed as the empty string, so crc32String is not handed a null pointer.
std::uint32_t gadgetNameIdOf(const char* name) { return ovn::crc32String(name ? name : ""); }

void postSwitch(std::uint32_t gadgetNameId, bool wake) {
  message::postMessageIntBool({EventCommandGadget_WakeUp::kCategoryMask, EventCommandGadget_WakeUp::kCodeSwitch, 0},
                              message::ROUTE_LOCAL, false, message::idToInt(gadgetNameId), wake);
}

// Radians per degree, a full turn over 360: 90 degrees becomes about 1.5708.
constexpr float kGadgetDegreesToRadians = 6.2831855f / 360.0f;

void wakeUp(const char* name) { pushNewCommand<EventCommandGadget_WakeUp>("EventCommandGadget_WakeUp", name); }
void sleep(const char* name) { pushNewCommand<EventCommandGadget_Sleep>("EventCommandGadget_Sleep", name); }
void curl(const char* name, float from, float to, float duration) {
  pushNewCommand<EventCommandGadget_ControlCurlGimmick>("EventCommandGadget_ControlCurlGimmick", name, from, to,
                                                        duration, EventCommandGadget_ControlCurlGimmick::kCodeCurl);
}
void pillar(const char* name, float from, float to, float duration) {
  pushNewCommand<EventCommandGadget_ControlCurlGimmick>("EventCommandGadget_ControlCurlGimmick", name, from, to,
                                                        duration, EventCommandGadget_ControlCurlGimmick::kCodePillar);
}

// gadgetCommandName indexes this table directly, so reordering entries changes which name a
// position returns; the count follows the table's size.
const CommandBinding kGadgetBindings[] = {
    bindCommand("gadget_wakeUp", &wakeUp),
    bindCommand("gadget_sleep", &sleep),
    bindCommand("gadget_controlCurlGimmick", &curl),
    bindCommand("gadget_controlPillarGimmick", &pillar),
};

}  // namespace

EventCommandGadget_WakeUp::EventCommandGadget_WakeUp(const char* gadgetName)
    : EventCommandBase(kCategoryGadget), gadgetNameId_(gadgetNameIdOf(gadgetName)) {}

void EventCommandGadget_WakeUp::start() { postSwitch(gadgetNameId_, true); }

EventCommandGadget_Sleep::EventCommandGadget_Sleep(const char* gadgetName)
    : EventCommandBase(kCategoryGadget), gadgetNameId_(gadgetNameIdOf(gadgetName)) {}

void EventCommandGadget_Sleep::start() { postSwitch(gadgetNameId_, false); }

// The message code picks the angle unit: with kCodeCurl a first value of 180 is stored as about
// 3.1416, with kCodePillar it stays 180. The third value is a duration and is not converted in
// either case.
EventCommandGadget_ControlCurlGimmick::EventCommandGadget_ControlCurlGimmick(const char* gadgetName, float first,
                                                                             float second, float third,
                                                                             std::int32_t messageCode)
    : EventCommandBase(kCategoryGadget),
      gadgetName_(gadgetName ? gadgetName : ""),
      angle1_(messageCode == kCodeCurl ? first * kGadgetDegreesToRadians : first),
      angle2_(messageCode == kCodeCurl ? second * kGadgetDegreesToRadians : second),
      value3_(third),
      messageCode_(messageCode) {}

// The name is kept as text and hashed only here, whereas the wake and sleep commands hash it in
// their constructors.
void EventCommandGadget_ControlCurlGimmick::start() {
  message::appendData data;
  data.pushId(gadgetNameIdOf(gadgetName_.c_str()));
  // The floats carry no labels, so their push order is the layout the receiver reads; the closing
  // 1 is fixed and not settable from script.
  data.pushFloat(angle1_);
  data.pushFloat(angle2_);
  data.pushFloat(value3_);
  data.pushFloat(1.0f);
  message::sendMessage({EventCommandGadget_WakeUp::kCategoryMask, messageCode_, 0}, message::ROUTE_LOCAL, false,
                       data);
}

void registerGadgetCommands() { registerBindings(kGadgetBindings); }

std::int32_t gadgetCommandCount() { return static_cast<std::int32_t>(std::size(kGadgetBindings)); }

const char* gadgetCommandName(std::int32_t position) {
  // With four bindings, positions 0 to 3 pass, while -1 and 4 give null before the table is read.
  if (position < 0 || position >= gadgetCommandCount()) return nullptr;
  return kGadgetBindings[position].name;
}

}  // namespace vask
