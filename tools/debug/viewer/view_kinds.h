#pragma once
// The program's own view creators by view kind (the Viewer's kind table):
// the Viewer fills its creator table from here on first use.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "tools/debug/viewer/viewer.h"

namespace ovn {

// The creator of kind's views, or null for a kind without a view.
Viewer::ViewCreator builtInViewCreator(std::int32_t kind);

}  // namespace ovn
