#pragma once
// The frame loop and the frame functions of its threads.
//
// frameLoop is the body of "AppRunThread". Each frame it paces itself with
// the frame timer, releases "MainThread" (mainThreadFrame: the task tree's
// query, execute, post-execute and draw phases, recording this frame's draw
// commands) while "RenderThread" (renderThreadFrame) renders the previous
// frame, then runs the swap step on its own thread: mainThreadSwap waits
// until the render thread is idle and runs the tree's swap and delete
// phases, renderThreadSwap rotates the frame slots and hands the new frame to
// the render thread. MainThread and AppRunThread never run task code at the
// same time; RenderThread meets them only through the render manager's frame
// counters and events.
//
// Start-up and shutdown (the application's, on the first thread):
// createSystemThreads builds SystemInfo, the ThreadManager with its four
// threads, the task distribution threads and RootTask; after starting the
// ThreadManager, run frameLoop on AppRunThread until the graphics device's
// quit flag is set, join it, then destroySystemThreads.

#include <cstdint>

namespace ovn {

// What frameLoop does beyond running frames. Set before it starts (the
// entry point does, before the application exists); runFrame reads it.
struct FrameLoopOptions {
  // Deterministic frames (a replay): each frame lasts exactly the timer's
  // period whatever the clock measured (FPSTimer::fixedStepMode_), the
  // loader works in lockstep with the frames (Loader::setLockstep: what
  // one frame asked for is loaded between it and the next, Loader::settle),
  // presents wait for no display refresh (Window::setPacing), and frameLoop
  // ends by itself after `frames` frames (negative: never).
  bool fixedStep = false;
  std::int64_t frames = -1;
  // Called on the frame loop's thread at the start of every frame, after
  // the pacing and before any thread runs the frame, with the frame's index
  // (0 the first); null for none. Input fed here is read by that frame.
  void (*frameStart)(std::uint64_t frame) = nullptr;
};
void setFrameLoopOptions(const FrameLoopOptions& options);
// The index of the frame that runs (the one frameStart was given; 0 before
// the first), for lines that say when something happened. Any thread.
std::uint64_t currentFrame();

// MainThread's frame function: RootTask's query, execute, post-execute and
// draw controls with dt, then the font manager's update.
void mainThreadFrame(float dt);
// MainThread's swap function, on the frame loop's thread: waits until the
// render thread has rendered every frame released to it, then RootTask's
// swap and delete controls, the font manager's swap, and publishes whether
// the colour fade is fading (the graphics settings' keepVsync).
void mainThreadSwap(float dt);
// RenderThread's frame function: waits for a released frame that is not yet
// rendered, then renders it through the render manager.
void renderThreadFrame(float dt);
// RenderThread's swap function, on the frame loop's thread after
// mainThreadSwap: rotates the render manager's frame slots, its per-frame
// update with dt, the model drawer's swap, and releases the next frame to the
// render thread.
void renderThreadSwap(float dt);

// The frame pacing: asks the Timer to wait, forcing a new frame unless
// max30Fps is on; with it on, while R > 0 microseconds of the 1/30 s period
// are left, sleeps R x 60 / 64 microseconds and asks again. Nothing without
// a Timer.
void paceFrame(bool max30Fps);

// One frame of the loop: the pacing, the timer (its unscaled delta becomes
// the audio kit's server step length), the threads' frame and swap steps,
// the loader's per-frame step and the store's callbacks. A test that boots
// the application in its own process runs its frames through it.
void runFrame();
// The body of AppRunThread: frames (runFrame) until the graphics device's
// quit flag is set; then the achievement service ignores further unlock
// requests.
void frameLoop();

// Start-up, in this order: SystemInfo; the ThreadManager with "LoaderThread"
// and "LoaderIO" (the loader's step and I/O step), the worker "MainThread"
// and "RenderThread"; the task distribution threads; RootTask with the
// BootTask as its first child. Returns false
// when the ThreadManager could not be created. The caller then starts the
// ThreadManager.
bool createSystemThreads();
// Shutdown, after frameLoop has returned: stops the render thread, destroys
// the ThreadManager (MainThread runs its frame once more with delta 0 while
// RootTask still exists; the loader threads are stopped and joined), kills
// and destroys RootTask with the whole tree, stops and joins the distribution
// threads before their events go, and destroys SystemInfo.
void destroySystemThreads();

}  // namespace ovn
