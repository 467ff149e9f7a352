#pragma once
// RootTask: the root of the task tree, and the two distribution threads that
// run distributed phases.
//
// The frame's worker and swap functions drive the tree only through the six
// control phases: query, execute, post-execute and draw on MainThread; swap
// and delete on AppRunThread while MainThread waits. RootTask's parallel mask
// (24) sends the draw and swap phases of the whole tree to the two
// distribution threads "distThread0" and "distThread1": each listed task gets
// exactly one call, in no fixed order, possibly at the same time as any other
// listed task, its parent included. What comes out stays in the walk's
// order all the same: each item runs with its queue order
// (engine/core/queue_order.h: the phase's epoch and the item's position),
// the calling thread's DrawHelper batches are closed before the items run,
// and each item's are closed when it ends, so no batch holds the draws of
// two items and the layer lists list equal keys as the serial walk queues
// them.
//
// Life cycle: startTaskDistThreads, then RootTask::create, at start-up; at
// shutdown RootTask is destroyed at once (TaskBase::destroyNow) after the
// worker threads are gone, then releaseTaskDistThreads stops, wakes and joins
// the distribution threads before it destroys their events.

#include <cstdint>

#include "engine/app/task_base.h"

namespace ovn {

class RootTask final : public TaskBase {
public:
  // Parallel mask: phases 3 (draw) and 4 (swap) are distributed.
  static constexpr std::uint32_t kParallelMask = (1u << kPhaseDraw) | (1u << kPhaseSwap);

  // What the root task needs of the game's camera controller: its per-frame
  // update at the start of every draw control, before the draw phase records
  // this frame's commands. The controller installs itself with
  // setCameraController when it is created and removes itself (null) when it
  // is destroyed; the engine never includes game code.
  class CameraControllerHook {
  public:
    // dt: the game delta handed to controlDraw, in seconds.
    virtual void updateFrame(float dt) = 0;

  protected:
    ~CameraControllerHook() = default;
  };

  // What runs once a frame when the swap phase has finished, on the swap
  // control's thread while no task's swap runs and MainThread waits: a step
  // that writes other tasks' flags within the frame (the game's pause state).
  // At most one is installed; its owner installs it (setSwapEndHook) and
  // removes it (null) before it is destroyed, at start-up, from MainThread's
  // phases or from the delete phase.
  class SwapEndHook {
  public:
    // dt: the delta handed to controlSwap, in seconds.
    virtual void afterSwap(float dt) = 0;

  protected:
    ~SwapEndHook() = default;
  };

  // Creates the one RootTask (no parent, heap 0, tag "RootTask") and returns
  // it; returns the existing one when it already exists.
  static RootTask* create();
  // The RootTask, or null before create and after its destruction.
  static RootTask* getInstance();

  // Installs (or with null removes) the camera controller; MainThread, or
  // start-up and shutdown.
  static void setCameraController(CameraControllerHook* controller);
  static CameraControllerHook* cameraController();
  static void setSwapEndHook(SwapEndHook* hook);
  static SwapEndHook* swapEndHook();

  bool isRoot() const override { return true; }
  bool query() override { return true; }

  // Control phases; each returns true and runs inside a profiler mark of its
  // own name. dt in seconds.
  bool controlQuery();
  bool controlExecute(float dt);
  bool controlPostExecute(float dt);
  bool controlDraw(float dt);
  bool controlSwap(float dt);
  bool controlDeleteTask();

private:
  RootTask();
  ~RootTask() override;
};

// Creates the two distribution threads (stack 0x80000 bytes, highest
// priority) with their manual-reset wake and finish events. Does nothing when
// they are running already.
void startTaskDistThreads();
// Stops the distribution threads: sets their stop request, wakes them, joins
// them, then destroys the threads and their events. Call when no phase is
// being distributed (after RootTask is destroyed at shutdown). A later
// startTaskDistThreads starts them again.
void releaseTaskDistThreads();
// True between startTaskDistThreads and releaseTaskDistThreads. Without the
// threads a distributed phase runs its work list on the calling thread.
bool areTaskDistThreadsRunning();

// On a distribution thread while it runs a distributed phase: its index (0
// or 1) and the position in the phase's work list (tree order) of the item
// it runs. -1 and no position on every other thread, including a calling
// thread that runs a work list itself for want of distribution threads.
std::int32_t currentDistThread();
std::uint32_t currentDistWorkItem();
// The items of the distributed phase now waiting for the items listed
// before them to finish (TaskBase::kOptionSwapAfterEarlier); any thread.
std::uint32_t distributedItemsWaiting();
// Called once both distribution threads have finished a distributed phase,
// on the thread that distributed it (MainThread for the post-execute and
// draw phases, AppRunThread for the swap while MainThread waits), before
// the walk goes on: the tasks of a distributed phase hand what belongs to
// serial code to per-thread buffers, which the hook merges. One hook (the
// message system's); null removes it.
using DistributionEndHook = void (*)();
void setDistributionEndHook(DistributionEndHook hook);

}  // namespace ovn
