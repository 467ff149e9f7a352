#pragma once
// The gadget family of event commands: an event script wakes a stage
// gadget up or puts it to sleep by its name. No command looks the gadget
// up: each posts 40022 {ints: name id of the gadget name; bytes: 1 wake,
// 0 sleep}, and the gadget bearing that name answers; a name that no
// gadget bears is simply not answered.
//
// Threads: the task tree's thread.

#include <cstdint>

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

}  // namespace vask
