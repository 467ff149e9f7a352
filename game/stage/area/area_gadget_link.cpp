/*
 * Keeps the gadget side's link in an atomic; the release store in install makes what was written
 * before it visible through installed.
 */
#include "game/stage/area/area_gadget_link.h"

#include <atomic>

namespace vask {

namespace {

std::atomic<AreaGadgetLink*> gadgetLinkInstalled_{nullptr};

}  // namespace

AreaGadgetLink* AreaGadgetLink::installed() { return gadgetLinkInstalled_.load(std::memory_order_acquire); }

void AreaGadgetLink::install(AreaGadgetLink* link) { gadgetLinkInstalled_.store(link, std::memory_order_release); }

}  // namespace vask
