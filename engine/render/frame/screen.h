#pragma once
// Screen: one view the renderer draws. It owns the cameras of the view (four
// kinds, a ring of three render-side copies of the 3D camera, three shadow
// slice cameras), its render targets at render size (six colour sub-buffers
// and a depth buffer with a second depth texture that receives copies of
// it), a depth buffer at output size, the resolve quad that places the view's picture on the back buffer,
// and the machinery that records the render layers of a frame in parallel:
// a render thread of its own ("RenderThreadSub%d") and three layer
// sub-threads ("LayerSubThread0" to "2"), each recording a band of layer
// positions (0-7, 8-14, 15-32) into its own deferred context.
//
// The render manager embeds two: the scene screen (set up first, threaded,
// owning targets: index 0) and the output screen (index 1), whose deferred
// context only carries the render manager's output pass.
//
// Per frame: the swap step runs updateFrame (main side, render thread idle);
// the render thread kicks every screen, waits for every screen, then
// resolves the scene screen onto the back buffer.
//
// Threads and hand-offs (all events auto-reset):
// - startEvent_ render thread -> screen thread, endEvent_ back; a worker's
//   wakeEvent screen thread -> worker, doneEvent back. The screen thread
//   wakes all three workers before it waits for any, in worker order.
// - Each deferred context is used by one thread at a time: the screen's by
//   the screen thread while recording and by the swap step (the quad
//   update) while the render thread is idle; a worker's by the worker
//   between its wake and done events, then by the screen thread to finish
//   its command list.
// - active_/activeNext_ and the effect flags are atomics: game code and the
//   effect renderer set them from other threads.
// - A screen whose events, deferred contexts or threads cannot all be made
//   at set-up is marked inactive: it is never kicked nor waited for.

#include <atomic>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/render_camera.h"

namespace platform::d3d11 {
class Buffer;
class DepthStencilView;
class DeviceContext;
class RenderTargetView;
class ShaderResourceView;
struct Viewport;
}  // namespace platform::d3d11

namespace ovn {

namespace thread {
class Event;
class Thread;
}  // namespace thread

class RenderContext;
class Screen;
struct VertexBufferDX11;

// Copies the texture behind from onto the one behind to, texel for texel
// (copyResource inside a "resolveSubbuffer()" marker), when they are two
// single-sampled 2D textures of one level, size and format and, where a
// viewport is given, it is the whole of to: true; otherwise records nothing
// and returns false.
bool copyTargetWhole(RenderContext& context, platform::d3d11::RenderTargetView* to,
                     platform::d3d11::RenderTargetView* from, const platform::d3d11::Viewport* viewport);

// One layer sub-thread of a threaded screen.
struct LayerSubWorker {
  thread::Thread* thread = nullptr;  // "LayerSubThread%d"
  thread::Event* wakeEvent = nullptr;
  thread::Event* doneEvent = nullptr;
  // Cleared to null to stop the thread.
  std::atomic<Screen*> owner{nullptr};
  platform::d3d11::DeviceContext* deferredContext = nullptr;
  // Inclusive band of layer positions the worker records.
  std::int32_t firstPosition = -1;
  std::int32_t lastPosition = -1;
  // The worker number, 0 to 2.
  std::int32_t index = 0;
};

// 20 bytes: position in normalised device coordinates (y up), colour
// (opacity in the top byte, 0xFFFFFF below), texture coordinates.
struct ResolveQuadVertex {
  float x;
  float y;
  std::uint32_t color;
  float u;
  float v;
};
static_assert(sizeof(ResolveQuadVertex) == 20, "the resolve quad's stride");

class Screen {
public:
  static constexpr std::int32_t kSubBufferCount = 6;
  static constexpr std::int32_t kWorkerCount = 3;
  static constexpr std::int32_t kCameraKinds = 4;
  static constexpr std::int32_t kShadowSlices = 3;
  // Sub-buffers by role.
  static constexpr std::int32_t kSceneBuffer = 4;  // shares sub-buffer 2's texture
  static constexpr std::int32_t kFinalBuffer = 5;  // the picture resolved onto the back buffer
  static constexpr std::int32_t kMaskBuffer = 3;

  // No GPU objects; every camera at its defaults and updated.
  Screen();
  // Frees the quad arrays if still held, releases the quad buffers and
  // leaves the render manager's screen list (keeping the others' order).
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The screen bit of an index: 1 << index for 0 to 31, 255 for -1.
  static std::uint32_t maskOf(std::int32_t index);
  // The process-wide screen counter: the next set-up's index. Reset to 0 by
  // the render manager's shutdownScreens.
  static void resetScreenCounter();

  // Takes the next index, registers with the render manager, creates the
  // events, targets (ownsTargets), cameras, resolve quad and deferred
  // context, and for a threaded screen starts its threads. Call once.
  void setup(std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t outputWidth, std::int32_t outputHeight,
             bool threaded, bool ownsTargets);
  // Between frames: releases the targets, stores the sizes, creates the
  // depth targets and, when that succeeds, the sub-buffers.
  void resize(std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t outputWidth,
              std::int32_t outputHeight);
  // Stops and joins the threads, deletes the events and deferred contexts,
  // frees the quad arrays and releases the targets. A second call finds
  // nothing left. Returns true.
  bool shutdown();

  // ---- Render thread ----
  // Active and owning targets: wakes the screen thread, or records inline
  // when unthreaded.
  void kick();
  // Active: waits for the screen thread (threaded screens); then active_
  // takes the value of activeNext_.
  void waitFinished();
  // The screen thread's loop (threaded), or one inline recording.
  void renderLayers();
  // False only for an index other than 0 in single-screen mode once its
  // quad has reached its place.
  bool isVisible() const;
  // Draws sub-buffer 5 through built-in program 20 with the resolve quad
  // onto the target bound on context (the output screen's context).
  void resolve(RenderContext& context);
  // When the resolve would copy sub-buffer 5 texel for texel onto output
  // (viewport: the one set for it), copies it so on context and returns
  // true; otherwise records nothing and returns false.
  bool resolveByCopy(RenderContext& context, platform::d3d11::RenderTargetView* output,
                     const platform::d3d11::Viewport& viewport) const;

  // ---- Main side (the swap step) ----
  // Copies camera kind 0 into the render-side ring entry of the slot drawn
  // next and moves the resolve quad (single-screen mode while the render
  // manager's splitScreen_ is 0).
  void updateFrame(float dt);
  // Moves the quad toward the placement of (single, focusIndex) and writes
  // it into the quad buffer through this screen's deferred context.
  void updateResolveQuad(float dt, bool single, std::int32_t focusIndex);

  // ---- Shadow slices (screen_shadow.cpp) ----
  // Main side, in the swap step: fits the slices to camera kind 0 and the
  // light direction (the scene's directional light, else the "LightDir"
  // setting), as fitShadowSlices with the render settings.
  void updateShadowCameras();
  // Three slices split between the 3D camera's near plane and its far plane
  // x aperture / 100 (cascaded), or one box around its target.
  void fitShadowSlices(const math::Vector4& lightDirection, float aperture, bool cascaded);
  // Slot -1 (any negative slot): the render-side 3D camera; 0-2 the slices;
  // above, the spot light holding that shadow slot. A command asks for the
  // slice its context is drawing with the context's shadowSlot_ (-1 outside
  // the shadow layer). False (out unchanged) for a slot no light holds.
  bool getShadowMatrix(math::Matrix4& out, std::int32_t slot);
  bool getShadowCamera(RenderCamera& out, std::int32_t slot);
  void fitSingleShadowMap(RenderCamera& camera, const math::Vector4& lightDirection, float aperture);
  void fitOrthoShadowSlice(RenderCamera& camera, const math::Vector4& lightDirection, float nearSplit,
                           float farSplit);
  void fitPerspectiveShadowSlice(RenderCamera& camera, const math::Vector4& lightDirection, float nearSplit,
                                 float farSplit);
  // Degenerate perspective fits so far (each also reported to
  // shadowDiagnostic when installed, with the four lines of the 3D camera's
  // view matrix).
  static std::atomic<std::uint32_t> shadowFitWarnings;
  static void (*shadowDiagnostic)(const char* line);

  // ---- Current screen ----
  // Installs this screen as the calling thread's current screen; sets
  // isCurrent_ unless set.
  void setAsCurrent();
  // Clears the calling thread's current screen; clears isCurrent_ if set.
  void clearCurrent();

  // ---- Cameras ----
  // Kinds 1 to 3 as they are; any other value gives kind 0.
  RenderCamera& getCamera(std::int32_t kind);
  // Kinds 1 to 3 as getCamera; any other value the render-side copy of kind
  // 0 of the slot being rendered (renderedFrameCount mod 3).
  RenderCamera& getRenderCamera(std::int32_t kind);
  // Copies camera into kind 0.
  void setCamera(const RenderCamera& camera);
  // The point (w = 1) through view and projection of kind 0 (the render-side
  // copy when renderSide), divided by w; w of the result 0.
  math::Vector4 worldToNdc(const math::Vector4& point, bool renderSide);
  // The same in 2D units (letterbox margins included), z the depth.
  math::Vector4 worldToScreen(const math::Vector4& point, bool renderSide);
  // The inverse of worldToScreen for kind 0 (z the depth 0..1); w 0.
  math::Vector4 screenToWorld(const math::Vector4& point);
  // The ray under a screen point met with the plane through the origin with
  // that normal (the far point when the ray looks up).
  math::Vector4 screenToPlane(const math::Vector4& point, const math::Vector4& normal);

  // ---- Targets ----
  bool createDepthTargets();
  bool createSubBuffers();
  void releaseTargets();
  // Only the sub-buffer views.
  void releaseSubBuffers();
  platform::d3d11::RenderTargetView* getSubBufferTarget(std::int32_t index) const;
  platform::d3d11::ShaderResourceView* getSubBufferView(std::int32_t index) const;
  platform::d3d11::DepthStencilView* getDepthBufferTarget() const { return depthBufferTarget_; }
  platform::d3d11::ShaderResourceView* getDepthBufferView() const { return depthBufferView_; }
  platform::d3d11::ShaderResourceView* getDepthCopyView() const { return depthCopyView_; }
  platform::d3d11::ShaderResourceView* getStencilCopyView() const { return stencilCopyView_; }
  // The depth buffer at output size (outputWidth_ x outputHeight_) that the
  // 2D layers and the offset shadow draw into, and its depth plane.
  platform::d3d11::DepthStencilView* getOutputDepthTarget() const { return outputDepthTarget_; }
  platform::d3d11::ShaderResourceView* getOutputDepthView() const { return outputDepthView_; }
  // The screen's view table as the resolve textures read it: render-target
  // views 0-5 (not shader views: null), then the sub-buffer views as entries
  // 6-11 (entry 10 the scene buffer, 11 the final picture).
  platform::d3d11::ShaderResourceView* getTargetSetView(std::uint32_t entry) const;
  // When row 9 has a layer object: the render settings' clear colour.
  void setClearColor(const float rgba[4]);
  void beforeResize() {}
  void afterResize() {}

  std::int32_t index_ = -1;
  std::uint32_t mask_ = 0;
  std::atomic<bool> active_{false};
  std::atomic<bool> activeNext_{false};
  bool threaded_ = false;
  bool ownsTargets_ = false;
  bool isCurrent_ = false;
  // Per-frame gates of the effect layers (set by the effect renderer).
  std::atomic<bool> suppressLayer20_{false};
  std::atomic<bool> effectsPresent_{false};
  std::atomic<bool> effectExPresent_{false};
  std::atomic<bool> allowLayer20_{false};
  // Per view and frame, cleared when the screen starts recording a frame:
  // the effects were prepared, the first of effect layers 19 and 20 drawn.
  std::atomic<bool> effectsPrepared_{false};
  std::atomic<bool> effectLayerDone_{false};
  platform::d3d11::DeviceContext* deferredContext_ = nullptr;
  LayerSubWorker workers_[kWorkerCount];
  thread::Thread* renderThread_ = nullptr;
  thread::Event* startEvent_ = nullptr;  // "MultiRenderStart%d"
  thread::Event* endEvent_ = nullptr;    // "MultiRenderEnd%d"
  std::int32_t targetWidth_ = 0;
  std::int32_t targetHeight_ = 0;
  std::int32_t outputWidth_ = 0;
  std::int32_t outputHeight_ = 0;
  platform::d3d11::RenderTargetView* subBufferTargets_[kSubBufferCount] = {};
  platform::d3d11::ShaderResourceView* subBufferViews_[kSubBufferCount] = {};
  // Set by the render manager's sub-buffer pass for its target; cleared at
  // the start of each recorded frame.
  bool subBufferWritten_[kSubBufferCount] = {};
  platform::d3d11::DepthStencilView* depthBufferTarget_ = nullptr;  // depth texture A
  platform::d3d11::ShaderResourceView* depthBufferView_ = nullptr;
  platform::d3d11::ShaderResourceView* depthCopyView_ = nullptr;    // depth of texture B
  platform::d3d11::ShaderResourceView* stencilCopyView_ = nullptr;  // stencil of texture B
  platform::d3d11::DepthStencilView* outputDepthTarget_ = nullptr;  // depth texture C, output size
  platform::d3d11::ShaderResourceView* outputDepthView_ = nullptr;
  RenderCamera cameras_[kCameraKinds];
  RenderCamera renderCameras_[3];
  RenderCamera shadowCameras_[kShadowSlices];
  ResolveQuadVertex* quadVertices_ = nullptr;        // "resolveQuadVertex"
  ResolveQuadVertex* quadTargetVertices_ = nullptr;  // "resolveQuadVertex"
  VertexBufferDX11* quadVertexBuffer_ = nullptr;     // dynamic, stride 20, 4 vertices
  platform::d3d11::Buffer* quadIndexBuffer_ = nullptr;
  float quadAlpha_ = 1.0f;
  float quadProgress_ = 0.0f;
  bool singleScreenMode_ = false;
  // The resolve quad last uploaded spans the output whole, opaque, untinted.
  std::atomic<bool> quadWhole_{false};
  // The scene exposure: written on the main side, read by the render side.
  std::atomic<float> exposure_{1.0f};

private:
  static void renderThreadEntry(void* screen);
  static void workerEntry(void* worker);
  // One frame on the screen thread (prepare pass, workers, late captures,
  // command lists).
  void recordFrame();
  // One band of layer positions of one frame (a worker's, or all three in
  // turn on an unthreaded screen).
  void recordBand(std::int32_t firstPosition, std::int32_t lastPosition, RenderContext& context);
  void setCameraDefaults();
  void setShadowCameraDefaults();
  bool startThreads();
  void stopThreads();
};

}  // namespace ovn
