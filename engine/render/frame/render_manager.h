#pragma once
// RenderManager: the renderer's root singleton and the hand-off of frames
// between the threads that build a frame and the render thread that draws it.
//
// One frame is in flight at a time. The builders (MainThread and the task
// tree's distribution threads) fill the frame slot frameSlot_; the frame
// loop's swap step, run while the builders are idle, waits until the render
// thread is idle (waitForRenderIdle), rotates the slots (swapFrame), runs the
// per-frame update (update) and submits the frame (submitFrame). The render
// thread loops on waitForSubmit and Render. The two counters below and the
// two auto-reset events carry the hand-off: each wait re-tests its counter in
// a loop, so a signal given while nobody waits is not lost and a spurious
// wake-up is harmless.
//
// Threads: waitForSubmit and Render on the render thread only; waitForRenderIdle,
// swapFrame, update and submitFrame on the swap step's thread only. create and
// destroy run before the render thread starts and after it has stopped.

#include <atomic>
#include <cstdint>

#include "engine/core/thread.h"

namespace ovn {

// Frames handed to the render thread; incremented only by submitFrame.
// Process-wide, starting at 0; compare by unsigned difference.
extern std::atomic<std::uint32_t> submittedFrameCount;
// Frames the render thread has finished; incremented only at the end of
// Render. The frame being drawn uses slot renderedFrameCount mod 3.
extern std::atomic<std::uint32_t> renderedFrameCount;

class RenderManager {
public:
  // Number of frame slots: the frame being built, the one being drawn and
  // the one being recycled.
  static constexpr std::uint32_t kFrameSlots = 3;

  // First creates the render settings (RenderConfig) when they do not
  // exist. Then nothing when the manager exists; otherwise allocates it (tag
  // "RenderManager") and constructs it: both events unsignalled, frameSlot_ 0.
  static void create();
  // Destroys the render settings, then deletes the manager and clears the
  // instance; the render thread must have stopped.
  static void destroy();
  // The manager, or null before create and after destroy.
  static RenderManager* getInstance();

  // Render thread: blocks while no submitted frame is waiting to be drawn.
  void waitForSubmit();
  // Render thread: draws and presents one frame, then counts it rendered and
  // signals swapEvent_. With nothing to draw yet it only completes the frame.
  void Render();
  // Swap step: blocks until every submitted frame has been rendered.
  void waitForRenderIdle();
  // Swap step: advances frameSlot_ to the next of the three slots.
  void swapFrame();
  // Swap step: per-frame update of the managers, dt in seconds. The managers
  // do not exist yet, so it has nothing to update.
  void update(float dt);
  // Swap step: counts one more frame submitted and wakes the render thread.
  void submitFrame();

  // The frame slot being built, 0 to 2.
  std::uint32_t frameSlot() const { return frameSlot_; }

private:
  RenderManager();
  ~RenderManager() = default;
  RenderManager(const RenderManager&) = delete;
  RenderManager& operator=(const RenderManager&) = delete;

  thread::Event renderEvent_;  // "RenderEvent": a frame was submitted
  thread::Event swapEvent_;    // "SwapEvent": a frame was rendered
  // Written by the swap step only, while the builders are idle.
  std::uint32_t frameSlot_ = 0;
};

}  // namespace ovn
