/*
 * Splits a room slot number by bit arithmetic and refuses numbers out of range: slot 5 is side 1,
 * place (5 & ~1) / 2 = 2.
 */
#include "game/ui/network_slots.h"

namespace vask {
namespace {
bool isRoomSlot(std::int32_t slot) { return slot >= 0 && slot < kRoomSlotCount; }
}  // namespace

std::int32_t memberIndexOfSlot(std::int32_t slot) { return isRoomSlot(slot) ? (slot & ~1) / 2 : -1; }

std::int32_t relativeSideOfSlot(std::int32_t slot, std::int32_t localSlot) {
  if (!isRoomSlot(slot) || !isRoomSlot(localSlot)) return -1;
  return (slot & 1) == (localSlot & 1) ? 0 : 1;
}

}  // namespace vask
