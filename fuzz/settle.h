#pragma once
// Runs a loader until its queued loads are done (the targets load from
// memory, so a bounded number of passes always suffices).

#include "engine/core/load/loader.h"

namespace ovn::fuzz {

inline void settle(ovn::Loader& loader) {
  for (int pass = 0; pass < 1000 && loader.activeCount() > 0; ++pass) loader.update();
}

// Settles the loader and destroys the cores no handle holds any more: the
// end of an input, so that it leaves the loader (and the allocator) as it
// found it. Without it each input's released files pile up uncollected:
// every request walks them, and libFuzzer, seeing more blocks than before,
// scans the whole heap for leaks after the input.
inline void release(ovn::Loader& loader) {
  settle(loader);
  loader.collect(true);
}

}  // namespace ovn::fuzz
