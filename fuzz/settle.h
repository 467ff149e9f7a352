#pragma once
// Runs a loader until its queued loads are done.

#include <cstdint>

#include "engine/core/load/loader.h"

namespace ovn::fuzz {

// A missing file fails one a pass, so an input that asks for a thousand of
// them needs some two thousand passes: a fixed count of passes would leave
// the rest on the active list, where every later input's passes walk them. The loop stops when the loads are done or
// when 1,000 passes in a row bring the active count no lower than it has
// been, the mark of a load that cannot end; the lowest count only falls, so
// the loop is bounded.
inline void settle(ovn::Loader& loader) {
  std::uint64_t lowest = loader.activeCount();
  for (int idle = 0; lowest > 0 && idle < 1000;) {
    loader.update();
    const std::uint64_t active = loader.activeCount();
    if (active < lowest) {
      lowest = active;
      idle = 0;
    } else {
      ++idle;
    }
  }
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
