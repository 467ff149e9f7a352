#pragma once
// The gadget family of event commands: an event script wakes a stage
// gadget up or puts it to sleep by its name and drives two moving
// gimmicks. No command looks the gadget up: each posts a message carrying
// the name id of the gadget name, and the gadgets bearing that name answer;
// a name that no gadget bears is simply not answered.
//
// registerGadgetCommands binds the family's four script names in order:
//   "gadget_wakeUp", "gadget_sleep" (name): 40022 {ints: name id; bytes: 1
//       wake, 0 sleep}.
//   "gadget_controlCurlGimmick" (name, from, to in degrees, duration):
//       40068 {ints: name id; floats: from and to in radians, duration, 1}.
//   "gadget_controlPillarGimmick" (name, from, to in degrees, duration):
//       40069 with the same layout, the angles in degrees (the pillar turns
//       them into radians itself).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventCommandGadget_WakeUp final : public EventCommandBase {
public:
  static constexpr std::int32_t kCodeSwitch = 40022;
  static constexpr std::int32_t kCategoryMask = 4;

  // A null name is the empty name (id 0).
  explicit EventCommandGadget_WakeUp(const char* gadgetName);

  // Posts 40022 with 1 for local delivery.
  void start() override;
  std::int32_t getCommandKind() const override { return 0; }

  std::uint32_t gadgetNameId_ = 0;
};

class EventCommandGadget_Sleep final : public EventCommandBase {
public:
  explicit EventCommandGadget_Sleep(const char* gadgetName);

  // Posts 40022 with 0 for local delivery.
  void start() override;
  std::int32_t getCommandKind() const override { return 1; }

  std::uint32_t gadgetNameId_ = 0;
};

// "gadget_controlCurlGimmick" and "gadget_controlPillarGimmick".
class EventCommandGadget_ControlCurlGimmick final : public EventCommandBase {
public:
  static constexpr std::int32_t kCodeCurl = 40068;
  static constexpr std::int32_t kCodePillar = 40069;
  // The curl's angles are turned into radians, the pillar's kept.
  EventCommandGadget_ControlCurlGimmick(const char* gadgetName, float first, float second, float third,
                                        std::int32_t messageCode);

  void start() override;
  std::int32_t getCommandKind() const override { return 15; }

  ovn::SimpleString gadgetName_;
  float angle1_;
  float angle2_;
  float value3_;
  std::int32_t messageCode_;
};

void registerGadgetCommands();
// The family's bound names in their order; null outside 0 .. count - 1.
std::int32_t gadgetCommandCount();
const char* gadgetCommandName(std::int32_t position);

}  // namespace vask
