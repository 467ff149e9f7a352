#pragma once
// The application creates its heaps before anything allocates from a heap
// index; test programs, fuzz targets and benchmarks that exercise such code
// create the "Default" heap (0) the same way. Header-only, for programs that
// link ovn_core.

#include "engine/core/memory.h"

namespace ovn::test {

inline void ensureDefaultHeap() {
  if (memory::heapCount() == 0 || !memory::getHeap(0)) memory::createHeap(0, 0, "Default");
}

}  // namespace ovn::test
