#pragma once
// Operations that widgets, HUDs and screens use to drive D2a layouts and
// their trees of child layouts.
//
// Threads: the caller's (the layout's owner).

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

// True when the task's frame is at or past the end frame of label (a
// missing label ends at frame 0); false for a null task.
bool isD2aLabelEndReached(const ovn::D2aTask* task, const char* label);

// The n-th (from 0) child of task that loads the layout file (name without
// extension); null for a null task or when there are fewer.
ovn::D2aTask* findD2aChild(ovn::D2aTask* task, const char* file, std::int32_t n);

// The task and every child below it draw into render layer index (nothing
// without the render manager or for a null task).
void setD2aTreeLayer(ovn::D2aTask* task, std::int32_t layerIndex);
// The "_root_" depth (its priority channel) of the task and of every child
// below it.
void setD2aTreeDepth(ovn::D2aTask* task, float depth);
// Both: the layer of the tree and the depth of its "_root_" objects.
void setD2aTreeLayerAndDepth(ovn::D2aTask* task, std::int32_t layerIndex, float depth);
// The task and every child below it have finished loading; false for null.
bool isD2aTreeLoaded(ovn::D2aTask* task);
// The loop flag of the task and every child below it.
void setD2aTreeLoop(ovn::D2aTask* task, bool loop);
// The playing flag of the task and every child below it; stopping with
// rewind also puts each on frame 0.
void setD2aTreePlaying(ovn::D2aTask* task, bool playing, bool rewind);

}  // namespace vask
