#pragma once
// The blend type of a D2a layout's blend channel as the renderer's blend
// mode: 0->0, 1->1, 2->3, 3->4, 4->5, 5->6, 6->2, 7->7; any other value,
// negative ones included, passes unchanged.

#include <cstdint>

namespace ovn {

constexpr std::int32_t mapBlendType(std::int32_t value) {
  constexpr std::int32_t kModes[8] = {0, 1, 3, 4, 5, 6, 2, 7};
  return value >= 0 && value < 8 ? kModes[value] : value;
}

}  // namespace ovn
