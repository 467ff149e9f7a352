#pragma once
// The room slots of an online match, 0 to 7: bit 0 is the side (team) and
// the rest the place within the side. Slots outside 0 to 7 come from peers
// and are refused (-1).

#include <cstdint>

namespace vask {

inline constexpr std::int32_t kRoomSlotCount = 8;

// The place of a slot within its side (0 to 3); -1 outside 0 to 7.
std::int32_t memberIndexOfSlot(std::int32_t slot);
// 0 when both slots are on the same side, 1 otherwise; -1 when either is
// outside 0 to 7.
std::int32_t relativeSideOfSlot(std::int32_t slot, std::int32_t localSlot);

}  // namespace vask
