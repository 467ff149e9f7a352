#pragma once
// Operations that widgets, HUDs and screens use to drive D2a layouts.
//
// Built so far: the label-end test that the 2D screen filters use; the
// tree walks, label jumps, colour keys and text wrappers join it with the
// widgets.
//
// Threads: the caller's (the layout's owner).

namespace ovn {
class D2aTask;
}

namespace vask {

// True when the task's frame is at or past the end frame of label (a
// missing label ends at frame 0); false for a null task.
bool isD2aLabelEndReached(const ovn::D2aTask* task, const char* label);

}  // namespace vask
