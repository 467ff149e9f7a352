#include "engine/render/draw/draw_helper.h"

namespace ovn {

namespace {

thread_local std::uint32_t tlsThreadSlot = 0;

}  // namespace

void DrawHelper::setThreadSlot(std::uint32_t slot) {
  if (slot < kBatchSlotCount) tlsThreadSlot = slot;
}

std::uint32_t DrawHelper::threadSlot() { return tlsThreadSlot; }

}  // namespace ovn
