/*
 * Keeps one process-wide region index, which reads as jp until set.
 */
#include "engine/core/region.h"

namespace ovn {
namespace {
std::int32_t gRegion = 0;
}

std::int32_t getRegion() { return gRegion; }

void setRegion(std::int32_t value) {
  // As unsigned, -1 becomes 4294967295, so one comparison also rejects negatives.
  if (static_cast<std::uint32_t>(value) < 5u) gRegion = value;
}

bool isRegionJp() { return gRegion == 0; }

bool isRegionAs() { return gRegion == 4; }

}  // namespace ovn
