/*
 * Forwards each question through one borrowed pointer, testing first the pointer and then the
 * member, so the installed table has to outlive its installation or be removed with null.
 */
#include "game/actor/gadget_side.h"

namespace vask {

namespace {

const GadgetSide* gadgetSideInstalled = nullptr;

}  // namespace

void setGadgetSide(const GadgetSide* side) { gadgetSideInstalled = side; }

bool gadgetFadeBusy() {
  return gadgetSideInstalled && gadgetSideInstalled->isFadeBusy && gadgetSideInstalled->isFadeBusy();
}

const ActorBase* findEventGadget(std::uint32_t groupId, std::int32_t& dataKind) {
  return gadgetSideInstalled && gadgetSideInstalled->findEventGadget
             ? gadgetSideInstalled->findEventGadget(groupId, dataKind)
             : nullptr;
}

}  // namespace vask
