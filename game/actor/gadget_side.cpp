#include "game/actor/gadget_side.h"

namespace vask {

namespace {

const GadgetSide* installed = nullptr;

}  // namespace

void setGadgetSide(const GadgetSide* side) { installed = side; }

bool gadgetFadeBusy() { return installed && installed->isFadeBusy && installed->isFadeBusy(); }

const ActorBase* findEventGadget(std::uint32_t groupId, std::int32_t& dataKind) {
  return installed && installed->findEventGadget ? installed->findEventGadget(groupId, dataKind) : nullptr;
}

}  // namespace vask
