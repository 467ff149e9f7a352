#pragma once
// The region index, 0 to 4: the boot configuration's region type sets 0 (jp),
// 1 (us), 2 (eu) or 4 (as).
//
// Threads: a plain global, written once by the application at start-up
// before any other thread reads it.

#include <cstdint>

namespace ovn {

std::int32_t getRegion();

// Stores value when it is below 5 taken as unsigned; any other value leaves
// the index unchanged.
void setRegion(std::int32_t value);

bool isRegionJp();
// True when the region index is 4 (as).
bool isRegionAs();

}  // namespace ovn
