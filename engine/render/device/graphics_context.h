#pragma once
// GraphicsContext: the singleton that owns the graphics device, its immediate
// context and the swap chain of the main window, together with the size
// bookkeeping every draw reads (render size, 2D coordinate size, letterbox
// margins, 2D projection). It owns the three frame slots that keep the CPU at
// most two frames ahead of the GPU, executes the command lists the render
// threads record, and presents. Resizes, full-screen switches and display-mode
// changes are requested by the window procedure and the application's
// window-mode code and carried out by the render thread right after a present.
//
// The graphics device creates and initialises it at start-up (create,
// initialize, createBackBufferViews, swapOrientation(false)); everything else
// reaches it through getInstance. A frame recorded at present count n is
// finished on the GPU once the present count reaches n + kFrameSlotCount.
//
// Threads: create, initialize, createBackBufferViews and destroy run on the
// first thread while no render thread uses the context. present runs on the
// render thread only; markRecordStart, finishFrame and executeCommandList run
// on the render thread and on the screens' own recording threads, which share
// the immediate context under the device's multithread protection. The window
// code (first thread) writes the requests and reads fullscreen_ and the render
// size; the render thread writes those and clears the requests. Every field
// shared across threads is therefore atomic: a request stores its sizes first
// and then sets its flag with release ordering, and the render thread reads
// the flag with acquire ordering before the sizes.
//
// Units: sizes in pixels unless they are 2D units; ticks are those of the
// engine's performance clock (engine/core/date_time.h).

#include <atomic>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/relaxed_access.h"

namespace platform::d3d11 {
class Device;
class Device1;
class DeviceContext;
class DeviceContext1;
class RenderTargetView;
class ShaderResourceView;
class SwapChain;
class SwapChain1;
}  // namespace platform::d3d11

namespace platform::window {
class Window;
}

namespace ovn {

class RenderContext;

// The settings record the application fills before the graphics device is
// initialised; the defaults are its initial contents. GraphicsContext keeps a
// copy (getSettings) that the render thread and the window code read and
// write afterwards. The fields marked "live" are written by one thread while
// another reads them: on the copy, access them only through readSetting and
// writeSetting (engine/core/relaxed_access.h).
struct GraphicsSettings {
  std::uint32_t reserved0 = 0;  // copied only
  // Live, used as a byte: nonzero makes every present wait for the vertical
  // blank. The frame loop writes it each frame (nonzero while a colour fade
  // runs).
  std::uint32_t keepVsync = 0;
  // Live: the frame budget in 60 Hz refreshes; a frame slower than
  // presentInterval x 16.5 ms is presented without waiting.
  std::uint32_t presentInterval = 2;
  std::uint32_t reserved3 = 1;  // copied only
  std::uint32_t reserved4 = 0;  // copied only
  // Nonzero enables screen targets 3 and 4 (hasScreenTarget).
  std::uint32_t optionalTargets = 2;
  std::uint32_t reserved6 = 1;  // copied only
  std::uint32_t reserved7 = 3;  // copied only
  // Live: the configured render size.
  std::uint32_t renderWidth = 1920;
  std::uint32_t renderHeight = 1080;
  // Factor from the configured render size to the render size.
  float renderScale = 1.0f;
  // Factor from the configured render size to the screens' scaled size.
  float screenScale = 1.0f;
  // The 2D coordinate size.
  std::uint32_t width2D = 1920;
  std::uint32_t height2D = 1080;
  // Output fit mode of the graphics device's output viewport; 0 also enables
  // the letterbox margins.
  std::uint32_t fitMode = 1;
  // 2D depth mode of the 2D draw commands.
  std::uint32_t drawFlag2D = 1;
  std::uint32_t reserved16 = 0;  // copied only
  // Live: the client size of the main window.
  std::uint32_t displayWidth = 1920;
  std::uint32_t displayHeight = 1080;
};
static_assert(sizeof(GraphicsSettings) == 19 * 4, "the record is 19 32-bit fields");

class GraphicsContext {
public:
  // The frames that may be in flight: the CPU waits in present until the GPU
  // has passed the end of the frame recorded two presents earlier.
  static constexpr std::uint32_t kFrameSlotCount = 3;

  // What a back-buffer resize notifies, in this order, once the new buffers
  // and views exist. The renderer's managers and the post-processing library
  // (which sits above the renderer and cannot be called from here) install
  // their functions at start-up, on the first thread, and clear them before
  // they are destroyed; a null entry is skipped.
  struct ResizeHooks {
    // Render manager: (configured width, height, scaled width, scaled height).
    void (*resizeScreens)(std::uint32_t width, std::uint32_t height, std::uint32_t scaledWidth,
                          std::uint32_t scaledHeight) = nullptr;
    // Light manager: invalidateLightGrid(true).
    void (*invalidateLightGrid)(bool rebuild) = nullptr;
    // Post effects: the bloom (when it exists), luminance and screen-space
    // reflection effects recreate their targets at the new render size.
    void (*recreatePostEffectTargets)() = nullptr;
    // Render settings: updateScreenLayout.
    void (*updateScreenLayout)() = nullptr;
    // Layer manager: recreateTargets.
    void (*recreateLayerTargets)() = nullptr;
    // Render manager: updateAspect.
    void (*updateAspect)() = nullptr;
  };
  static ResizeHooks resizeHooks;

  // False when it already exists or cannot be allocated; otherwise allocates
  // it (tag "GraphicsContext", current allocator), zeroed except driverType_
  // (3) and featureLevel_ (11_0).
  static bool create();
  // False when it does not exist; otherwise release, delete, clear the
  // instance.
  static bool destroy();
  static bool isCreated();
  // The context, or null before create and after destroy.
  static GraphicsContext* getInstance();

  // ---- Start-up (the graphics device, in this order) ----
  // Copies the settings, derives the render size, letterbox margins and 2D
  // projection, creates the device and swap chain for the window. False when
  // the window is null or no device or swap chain could be made.
  bool initialize(platform::window::Window* window, const GraphicsSettings& settings);
  // Views of the back buffer, bound on the immediate context, and the frame
  // slots' event queries. False when the buffer or a view cannot be made.
  bool createBackBufferViews();
  // With true swaps the render size's and the 2D size's width and height.
  // Returns true.
  bool swapOrientation(bool swap);
  bool isReady() const { return true; }

  // ---- Per frame ----
  // Stores the start of the frame's recording (performance ticks).
  void markRecordStart();
  // With skipFrameQuery: finishes the deferred context's command list and
  // runs it on the immediate context (nothing when finishing fails).
  // Without: finishFrame.
  void executeCommandList(platform::d3d11::DeviceContext* deferred, bool skipFrameQuery);
  // Ends the current frame slot's event query in the given deferred context,
  // then finishes its command list and runs it on the immediate context, so
  // that the query is done once the GPU has run the frame.
  void finishFrame(platform::d3d11::DeviceContext* context);
  // Render thread, once per frame after every command list ran: waits for
  // the frame slot, presents by the sync-interval rule, advances the slots
  // and carries out the pending requests. While the back buffer has no
  // views (a resize failed) nothing is presented and the resize is retried
  // after each frame.
  void present();
  // The current slot's back-buffer views; null while they do not exist.
  platform::d3d11::RenderTargetView* getBackBufferView() const;
  platform::d3d11::ShaderResourceView* getBackBufferResourceView() const;
  // False while a failed resize left the back buffer without views: the
  // output pass draws nothing then.
  bool hasBackBuffer() const;
  // With unbind: the context's colour and depth targets become none and one
  // null colour target is bound with no depth target.
  void unbindTargets(RenderContext& context, bool unbind);

  // ---- Access ----
  platform::d3d11::Device* getDevice() const { return device_; }
  // The window the swap chain presents to (its frames, platform/window).
  platform::window::Window* getWindow() const { return window_; }
  // The device of the context, or null while no context exists.
  static platform::d3d11::Device* currentDevice();
  platform::d3d11::DeviceContext* getImmediateContext() const { return immediateContext_; }
  // The settings copy (live fields through readSetting / writeSetting).
  static GraphicsSettings& getSettings();
  std::uint32_t getPresentCount() const { return presentCount_.load(std::memory_order_acquire); }
  // True once the present count has reached frame + kFrameSlotCount
  // (unsigned 64-bit comparison). Any thread.
  bool isFrameFinished(std::uint64_t frame) const;
  // True only for indices 3 and 4, and only while optionalTargets is nonzero.
  bool hasScreenTarget(std::uint32_t index) const;

  // ---- Sizes ----
  // Render size in pixels.
  std::atomic<std::uint32_t> renderWidth_{0};
  std::atomic<std::uint32_t> renderHeight_{0};
  float screenScale_ = 0.0f;
  // Reset to 1.0 by a back-buffer resize.
  float renderScale_ = 0.0f;
  // 2D coordinate size.
  std::uint32_t width2D_ = 0;
  std::uint32_t height2D_ = 0;
  // The right edge of the 2D screen for a clip rectangle, which is in 2D
  // units: the render width is that edge only in a window as wide as the 2D
  // screen (before the 2D size is set, the render width).
  std::int32_t clipRight2D() const {
    return static_cast<std::int32_t>(width2D_ != 0 ? width2D_ : renderWidth_.load(std::memory_order_relaxed));
  }
  // Maps 2D coordinates (x from -letterboxX_ to width2D_ + letterboxX_, y from
  // -letterboxY_ at the top to height2D_ + letterboxY_) to clip space, depth
  // 0.5 - z / 24000.
  math::Matrix4 projection2D_{};
  // Horizontal and vertical letterbox margins in 2D units (fitMode 0 only).
  float letterboxX_ = 0.0f;
  float letterboxY_ = 0.0f;

  // ---- Frame timing ----
  // getLastPresentCount after the last successful present.
  std::atomic<std::uint32_t> presentCount_{0};
  std::int64_t presentEndTicks_ = 0;
  std::int64_t presentStartTicks_ = 0;
  // presentStartTicks_ minus the previous presentEndTicks_.
  std::int64_t frameTicks_ = 0;
  std::atomic<std::int64_t> recordStartTicks_{0};
  std::atomic<std::int64_t> submitTicks_{0};
  std::atomic<std::int64_t> recordTicks_{0};

  // ---- Requests, consumed by present ----
  // A back-buffer resize (the window procedure on a size change): store
  // pendingWidth_ and pendingHeight_ first, then the flag.
  std::atomic<std::uint8_t> resizePending_{0};
  std::atomic<std::uint32_t> pendingWidth_{0};
  std::atomic<std::uint32_t> pendingHeight_{0};
  // A display-mode change: resize the window's target to displayWidth_ x
  // displayHeight_ and the configured render size to requestedRenderWidth_
  // x requestedRenderHeight_ (store the four sizes first, then the flag).
  std::atomic<std::uint8_t> modeChangePending_{0};
  // Render thread only: the next present carries the restart flag.
  std::uint8_t restartPresent_ = 0;
  // A switch between windowed and full screen is requested.
  std::atomic<std::uint8_t> fullscreenTogglePending_{0};
  // The swap chain was in full screen at the last present.
  std::atomic<std::uint8_t> fullscreen_{0};
  // Requested display (window) size of a mode change, pixels.
  std::atomic<std::uint32_t> displayWidth_{0};
  std::atomic<std::uint32_t> displayHeight_{0};
  // Requested configured render size of a mode change, pixels.
  std::atomic<std::uint32_t> requestedRenderWidth_{0};
  std::atomic<std::uint32_t> requestedRenderHeight_{0};

  // ---- Device ----
  platform::window::Window* window_ = nullptr;
  // Driver type of the last creation attempt, feature level obtained.
  std::uint32_t driverType_ = 3;
  std::uint32_t featureLevel_ = 0xb000;
  platform::d3d11::Device* device_ = nullptr;
  // Null unless the newer factory path was taken and the interface exists.
  platform::d3d11::Device1* device1_ = nullptr;
  platform::d3d11::DeviceContext* immediateContext_ = nullptr;
  platform::d3d11::DeviceContext1* immediateContext1_ = nullptr;
  platform::d3d11::SwapChain* swapChain_ = nullptr;
  // Null on the one-buffer legacy path.
  platform::d3d11::SwapChain1* swapChain1_ = nullptr;
  platform::d3d11::RenderTargetView* backBufferRtv_ = nullptr;
  platform::d3d11::ShaderResourceView* backBufferSrv_ = nullptr;

private:
  GraphicsContext() = default;
  // Releases everything (release).
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // Device and swap chain for the window at width x height; 0 on success,
  // else the failing result (1 for a null window).
  std::int32_t createDevice(platform::window::Window* window, std::uint32_t width, std::uint32_t height);
  // Back buffer and its views follow the window's client size; the size
  // arguments are not used. On success the render size returns to the
  // configured one and the resize hooks run.
  void resizeBuffers(std::uint32_t width, std::uint32_t height);
  void applyDisplayMode();
  // Clears the immediate context's state and releases every device object.
  void release();
  // Blocks, polling with 1 ms sleeps, until the frame slot's query is done.
  void waitForSlot(std::uint32_t slot);
  void notifyResize();
};

}  // namespace ovn
