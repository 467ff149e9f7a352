#pragma once
// Runs a loader until its queued loads are done (the targets load from
// memory, so a bounded number of passes always suffices).

#include "engine/core/load/loader.h"

namespace ovn::fuzz {

inline void settle(ovn::Loader& loader) {
  for (int pass = 0; pass < 1000 && loader.activeCount() > 0; ++pass) loader.update();
}

}  // namespace ovn::fuzz
