#pragma once
// GadgetSide: what the characters ask of the gadget manager, which sits
// above them on the stage's floor. The gadget side installs it at start-up;
// without it, or with a member null, the gadget manager counts as absent
// and every question finds nothing.
//
// Threads: install and uninstall at start-up and shutdown; the calls come
// from the task tree's thread.

#include <cstdint>

namespace vask {

class ActorBase;

struct GadgetSide {
  // The gadget manager's warp fade is running.
  bool (*isFadeBusy)() = nullptr;
  // In the group of groupId: the first unsuspended "PARMANENT" gadget of
  // kind "MARKER" labelled "event_0", with its record's data kind (-1
  // without a record); null when none.
  const ActorBase* (*findEventGadget)(std::uint32_t groupId, std::int32_t& dataKind) = nullptr;
};

// Installs (null removes) the gadget side.
void setGadgetSide(const GadgetSide* side);

// The questions with their absent answers (false, null).
bool gadgetFadeBusy();
const ActorBase* findEventGadget(std::uint32_t groupId, std::int32_t& dataKind);

}  // namespace vask
