/*
 * Owns the Direct3D 11 device, its swap chain and the ring of frame slots that limits how far the
 * CPU runs ahead of the GPU. The context is created first, then initialize builds the device and
 * createBackBufferViews adds the views and the slot queries. In a frame, recorded command lists
 * run on the immediate context, finishFrame closes the frame with the current slot's query, and
 * present waits on a slot, shows the image and moves to the next slot. Resizes, mode changes and
 * fullscreen toggles are flags that present acts on after showing a frame, so buffers are not
 * replaced in the middle of one. Settings and slots live in module storage, outside the instance.
 */
#include "engine/render/device/graphics_context.h"

#include <new>

#include "engine/core/date_time.h"
#include "engine/core/memory.h"
#include "engine/core/thread.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/dxgi.h"

namespace ovn {

namespace d3d = platform::d3d11;

namespace {

// Stored with release once the object is built and loaded with acquire, so a thread that sees the
// pointer also sees a constructed context.
std::atomic<GraphicsContext*> graphicsContextInstance{nullptr};

// Module storage: the settings copy and the frame slots.
GraphicsSettings settingsCopy;

// All slots hold the same pair of views, because buffer 0 of a Direct3D 11 swap chain stands for
// the current back buffer. Only the query differs from slot to slot.
struct FrameSlot {
  d3d::RenderTargetView* rtv = nullptr;  // borrowed: backBufferRtv_ owns it
  d3d::ShaderResourceView* srv = nullptr;  // borrowed: backBufferSrv_ owns it
  d3d::Query* query = nullptr;             // owned
};
FrameSlot frameSlots[GraphicsContext::kFrameSlotCount];
std::uint32_t currentSlot = 0;
std::uint32_t previousSlot = 0;
bool waitOnNextSlot = false;
// Sync interval of the previous present; -1 until the first present, which
// takes its own value as the previous one.
std::int32_t lastSyncInterval = -1;

// Best level first. createDevice passes the entry counts as the literals 4 and 3 and skips 11_1 by
// starting at the second entry, so a change in length or order here has to be matched there.
constexpr std::uint32_t kFeatureLevels[] = {d3d::kFeatureLevel11_1, d3d::kFeatureLevel11_0, d3d::kFeatureLevel10_1,
                                            d3d::kFeatureLevel10_0};
// Tried in this order until one gives a device: the GPU, then the two software drivers.
constexpr std::uint32_t kDriverTypes[] = {d3d::kDriverTypeHardware, d3d::kDriverTypeWarp, d3d::kDriverTypeReference};

// One 60 Hz refresh as the present rule counts it, in seconds.
constexpr double kRefreshSeconds = 0.0165;
// A 2D depth of z maps to 0.5 - z / (2 x this).
constexpr float kDepthRange2D = 12000.0f;

// The slots add no reference of their own, so this has to run with nulls before the views are
// released, and again once new ones exist.
void setSlotViews(d3d::RenderTargetView* rtv, d3d::ShaderResourceView* srv) {
  for (FrameSlot& slot : frameSlots) {
    slot.rtv = rtv;
    slot.srv = srv;
  }
}

// Finishes the deferred context's command list and runs it on the immediate
// context; nothing when finishing fails.
void runCommandList(d3d::DeviceContext* deferred, d3d::DeviceContext* immediate) {
  d3d::CommandList* list = nullptr;
  // With false, the deferred context does not keep its state: the next recording starts from
  // defaults and must bind everything it needs.
  if (d3d::failed(deferred->finishCommandList(false, &list))) return;
  // With true, the immediate context gets its own state back after the list, so bindings made
  // inside the list do not leak into later calls.
  immediate->executeCommandList(list, true);
  list->release();
}

std::uint32_t atLeastOne(std::uint32_t value) { return value == 0 ? 1 : value; }

// The display mode of size width x height at 60 Hz in the back buffer's format.
d3d::ModeDesc displayMode(std::uint32_t width, std::uint32_t height) {
  d3d::ModeDesc mode;
  mode.width = width;
  mode.height = height;
  mode.refreshRate = {60, 1};
  mode.format = d3d::kFormatR8G8B8A8Unorm;
  return mode;
}

// Creates the back buffer's render-target view (format 28) and shader-resource
// view (the texture's own format, all mips). False when either fails; the
// views made stay in the out pointers for the caller to release.
bool createViews(d3d::Device* device, d3d::Texture2D* texture, d3d::RenderTargetView** rtv,
                 d3d::ShaderResourceView** srv) {
  d3d::RenderTargetViewDesc rtvDesc;
  rtvDesc.format = d3d::kFormatR8G8B8A8Unorm;
  rtvDesc.viewDimension = d3d::kRtvDimensionTexture2D;
  rtvDesc.mipSlice = 0;
  if (d3d::failed(device->createRenderTargetView(texture, &rtvDesc, rtv))) return false;

  d3d::Texture2DDesc textureDesc;
  texture->getDesc(&textureDesc);
  d3d::ShaderResourceViewDesc srvDesc;
  // Taken from the texture itself, so the shader view follows whatever format the swap chain
  // really has, while the render-target view above uses a fixed one.
  srvDesc.format = textureDesc.format;
  srvDesc.viewDimension = d3d::kSrvDimensionTexture2D;
  srvDesc.mostDetailedMip = 0;
  srvDesc.mipLevels = 0xFFFFFFFFu;
  return d3d::succeeded(device->createShaderResourceView(texture, &srvDesc, srv));
}

}  // namespace

// Static, so hooks stay registered when a context is destroyed and another is created. Each may be
// null, and notifyResize skips those.
GraphicsContext::ResizeHooks GraphicsContext::resizeHooks;

// ---------------------------------------------------------------- singleton

bool GraphicsContext::create() {
  // A second call leaves the existing context alone and answers false, the same answer as a failed
  // allocation.
  if (graphicsContextInstance.load(std::memory_order_acquire)) return false;
  void* block = memory::allocateFrom(sizeof(GraphicsContext), "GraphicsContext", memory::getCurrentAllocator());
  if (!block) return false;
  graphicsContextInstance.store(new (block) GraphicsContext(), std::memory_order_release);
  return true;
}

bool GraphicsContext::destroy() {
  // The exchange takes the pointer out before teardown, so getInstance already answers null while
  // the destructor runs, and of two calls only one gets the object to destroy.
  GraphicsContext* context = graphicsContextInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!context) return false;
  // The object was built with placement new in a block from the engine's allocator, so the
  // destructor is called by hand and the block is handed back separately.
  context->~GraphicsContext();
  memory::release(context);
  return true;
}

bool GraphicsContext::isCreated() { return graphicsContextInstance.load(std::memory_order_acquire) != nullptr; }

GraphicsContext* GraphicsContext::getInstance() { return graphicsContextInstance.load(std::memory_order_acquire); }

// The pointer is borrowed, with no reference added. It is null without a context and also before
// createDevice has made a device.
d3d::Device* GraphicsContext::currentDevice() {
  GraphicsContext* context = getInstance();
  return context ? context->device_ : nullptr;
}

GraphicsContext::~GraphicsContext() { release(); }

// Refers to module storage, so it works without an instance, but initialize overwrites whatever
// was written here before.
GraphicsSettings& GraphicsContext::getSettings() { return settingsCopy; }

// ---------------------------------------------------------------- start-up

bool GraphicsContext::initialize(platform::window::Window* window, const GraphicsSettings& settings) {
  // The present rule measures frames with the performance clock.
  startPerformanceClock();

  // Module storage outlives a context, so these values are set again here; otherwise a second
  // context would start with the present history of the first.
  settingsCopy = settings;
  waitOnNextSlot = true;
  lastSyncInterval = -1;

  // The conversion truncates: a width of 1366 at scale 0.75 is 1024.5 and becomes 1024.
  renderWidth_.store(static_cast<std::uint32_t>(static_cast<float>(settings.renderWidth) * settings.renderScale),
                     std::memory_order_relaxed);
  renderHeight_.store(static_cast<std::uint32_t>(static_cast<float>(settings.renderHeight) * settings.renderScale),
                      std::memory_order_relaxed);
  width2D_ = settings.width2D;
  height2D_ = settings.height2D;
  renderScale_ = settings.renderScale;
  screenScale_ = settings.screenScale;

  // Mode 0 keeps the 2D proportions: the visible 2D area grows on one axis until its aspect equals
  // the render target's. The tests compare width over height, so at most one of the two margins is
  // set here.
  if (settings.fitMode == 0) {
    const float rw = static_cast<float>(renderWidth_.load(std::memory_order_relaxed));
    const float rh = static_cast<float>(renderHeight_.load(std::memory_order_relaxed));
    const float vw = static_cast<float>(width2D_);
    const float vh = static_cast<float>(height2D_);
    if (rw / rh > vw / vh) {
      // Render target wider than the 2D area. For 1920x1080 and a 2D size of 1440x1080, (1080 /
      // 1080 * 1920 - 1440) * 0.5 = 240, so x runs from -240 to 1680, which is 1920 units.
      letterboxX_ = (vh / rh * rw - vw) * 0.5f;
    } else if (rw / rh < vw / vh) {
      // Render target taller. For 1440x1080 and a 2D size of 1920x1080, (1920 / 1440 * 1080 -
      // 1080) * 0.5 = 180, so y runs from -180 to 1260.
      letterboxY_ = (vw / rw * rh - vh) * 0.5f;
    }
  }

  // Orthographic projection over x from l to r, y from b (bottom) to t (top)
  // and z from -12000 to 12000 (-12000 at +1), then the depth remap to 0..1.
  const float l = -letterboxX_;
  const float r = static_cast<float>(width2D_) + letterboxX_;
  const float t = -letterboxY_;
  const float b = static_cast<float>(height2D_) + letterboxY_;
  const math::Matrix4 ortho = math::orthoOffCenter(l, r, b, t, -kDepthRange2D, kDepthRange2D);
  math::Matrix4 remap;
  remap.row[0] = math::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  remap.row[1] = math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  // Together with the last row this gives z' = 0.5 * z + 0.5 * w, turning -1..1 into the 0..1 that
  // Direct3D clips to. A depth of 6000 leaves the projection as -0.5 and ends at 0.25.
  remap.row[2] = math::Vector4{0.0f, 0.0f, 0.5f, 0.0f};
  remap.row[3] = math::Vector4{0.0f, 0.0f, 0.5f, 1.0f};
  // The matrices work on row vectors, so the left factor applies first: project, then remap.
  projection2D_ = math::matrixMultiply(ortho, remap);

  const std::int32_t result = createDevice(window, renderWidth_.load(std::memory_order_relaxed),
                                           renderHeight_.load(std::memory_order_relaxed));

  currentSlot = 0;
  previousSlot = kFrameSlotCount - 1;
  displayWidth_.store(settings.displayWidth, std::memory_order_relaxed);
  displayHeight_.store(settings.displayHeight, std::memory_order_relaxed);
  // The unscaled sizes are kept as the standing request, so a mode change without a new request
  // applies the start-up sizes again.
  requestedRenderWidth_.store(settings.renderWidth, std::memory_order_relaxed);
  requestedRenderHeight_.store(settings.renderHeight, std::memory_order_relaxed);

  // Only a full success counts: a null window answers 1, which is a success
  // code, but leaves no device to render with.
  return result == d3d::kOk;
}

std::int32_t GraphicsContext::createDevice(platform::window::Window* window, std::uint32_t width,
                                           std::uint32_t height) {
  window_ = window;
  if (!window) return d3d::kFalse;

  d3d::Result result = d3d::kFail;
  for (std::uint32_t driverType : kDriverTypes) {
    driverType_ = driverType;
    // On success these out pointers are members, so when a later step fails the caller has nothing
    // to free: release drops them.
    result = d3d::createDevice(nullptr, driverType, 0, kFeatureLevels, 4, d3d::kSdkVersion, &device_, &featureLevel_,
                               &immediateContext_);
    // A runtime that does not know 11_1 refuses the whole list.
    if (result == d3d::kInvalidArg) {
      result = d3d::createDevice(nullptr, driverType, 0, kFeatureLevels + 1, 3, d3d::kSdkVersion, &device_,
                                 &featureLevel_, &immediateContext_);
    }
    if (d3d::succeeded(result)) break;
  }
  // Reached with the result of the last driver type tried, so the caller sees that error and not
  // the first one.
  if (d3d::failed(result)) return result;

  // The screens' recording threads share the immediate context.
  d3d::Multithread* multithread = nullptr;
  if (d3d::succeeded(device_->queryInterface(&multithread))) {
    multithread->setMultithreadProtected(true);
    multithread->release();
  }

  // The swap chain has to come from the factory behind this device's own adapter, so the chain is
  // walked upwards: device, DXGI device, adapter, factory.
  d3d::DxgiDevice* dxgiDevice = nullptr;
  d3d::Adapter* adapter = nullptr;
  d3d::Factory1* factory = nullptr;
  result = device_->queryInterface(&dxgiDevice);
  if (d3d::succeeded(result)) result = dxgiDevice->getAdapter(&adapter);
  if (d3d::succeeded(result)) result = adapter->getParent(&factory);
  // The factory is the last pointer fetched, so on failure it holds nothing and only the other two
  // need releasing.
  if (d3d::failed(result)) {
    d3d::releaseAndNull(adapter);
    d3d::releaseAndNull(dxgiDevice);
    return result;
  }

  d3d::ModeDesc mode = displayMode(width, height);
  d3d::Output* output = nullptr;
  // Having no output is not an error: the plain 60 Hz mode is then used as it is. A match replaces
  // the whole mode, size included.
  if (d3d::succeeded(adapter->enumOutputs(0, &output))) {
    d3d::ModeDesc closest = mode;
    if (d3d::succeeded(output->findClosestMatchingMode(mode, &closest, nullptr))) mode = closest;
    output->release();
  }
  d3d::releaseAndNull(adapter);
  d3d::releaseAndNull(dxgiDevice);

  d3d::Factory2* factory2 = nullptr;
  if (d3d::succeeded(factory->queryInterface(&factory2))) {
    // Optional: if either query fails, the 11.1 pointers stay null and start-up goes on with the
    // base interfaces.
    if (d3d::succeeded(device_->queryInterface(&device1_))) {
      immediateContext_->queryInterface(&immediateContext1_);
    }
    d3d::SwapChainDesc1 desc;
    desc.width = mode.width;
    desc.height = mode.height;
    desc.format = mode.format;
    desc.stereo = false;
    desc.sampleDesc = {1, 0};
    desc.bufferUsage = d3d::kUsageShaderInput | d3d::kUsageRenderTargetOutput;
    // The flip model requires at least two buffers and no multisampling, which is why this branch
    // asks for two and the older path below for one.
    desc.bufferCount = 2;
    desc.scaling = d3d::kScalingStretch;
    desc.swapEffect = d3d::kSwapEffectFlipSequential;
    desc.alphaMode = d3d::kAlphaModeUnspecified;
    desc.flags = d3d::kSwapChainFlagAllowModeSwitch;
    result = factory2->createSwapChainForHwnd(device_, window, desc, nullptr, nullptr, &swapChain1_);
    // Both pointers name the same swap chain, each with its own reference. The rest of the code
    // uses the base interface, so it need not know which branch ran.
    if (d3d::succeeded(result)) result = swapChain1_->queryInterface(&swapChain_);
    factory2->release();
  } else {
    d3d::SwapChainDesc desc;
    desc.bufferDesc = mode;
    desc.sampleDesc = {1, 0};
    desc.bufferUsage = d3d::kUsageShaderInput | d3d::kUsageRenderTargetOutput;
    desc.bufferCount = 1;
    desc.outputWindow = window;
    desc.windowed = true;
    desc.swapEffect = d3d::kSwapEffectDiscard;
    desc.flags = d3d::kSwapChainFlagAllowModeSwitch;
    result = factory->createSwapChain(device_, desc, &swapChain_);
  }
  if (d3d::failed(result)) {
    factory->release();
    return result;
  }

  // The buffers take the window's client size.
  d3d::SwapChainDesc desc;
  swapChain_->getDesc(&desc);
  swapChain_->resizeBuffers(desc.bufferCount, 0, 0, desc.bufferDesc.format, desc.flags);
  // Stops DXGI from handling Alt+Enter itself. Fullscreen changes then go through
  // fullscreenTogglePending_ and happen in present.
  factory->makeWindowAssociation(window, d3d::kMwaNoAltEnter);
  factory->release();

  d3d::Viewport viewport;
  viewport.width = static_cast<float>(width);
  viewport.height = static_cast<float>(height);
  immediateContext_->rsSetViewports(1, &viewport);
  return d3d::kOk;
}

// Needs a successful initialize first, which makes the swap chain but no views. The views are also
// bound as the render target here.
bool GraphicsContext::createBackBufferViews() {
  if (!swapChain_) return false;
  d3d::Texture2D* texture = nullptr;
  if (d3d::failed(swapChain_->getBuffer(0, &texture))) return false;
  if (!createViews(device_, texture, &backBufferRtv_, &backBufferSrv_)) {
    texture->release();
    return false;
  }
  immediateContext_->omSetRenderTargets(1, &backBufferRtv_, nullptr);

  d3d::QueryDesc queryDesc;
  queryDesc.query = d3d::kQueryEvent;
  for (FrameSlot& slot : frameSlots) {
    d3d::releaseAndNull(slot.query);
    // Ended at once, because present waits on slots that no frame has used yet: in the first round
    // each query needs an end that the GPU can reach. A query that could not be created stays null
    // and is not waited on.
    if (d3d::succeeded(device_->createQuery(queryDesc, &slot.query))) immediateContext_->end(slot.query);
  }
  setSlotViews(backBufferRtv_, backBufferSrv_);
  // The views hold their own references to the texture. Keeping this one would make a later buffer
  // resize fail.
  texture->release();
  return true;
}

// Exchanges the sizes in place, so a second call with true turns them back and a call with false
// changes nothing.
bool GraphicsContext::swapOrientation(bool swap) {
  if (swap) {
    const std::uint32_t width = renderWidth_.load(std::memory_order_relaxed);
    renderWidth_.store(renderHeight_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    renderHeight_.store(width, std::memory_order_relaxed);
    const std::uint32_t width2D = width2D_;
    width2D_ = height2D_;
    height2D_ = width2D;
  }
  return true;
}

void GraphicsContext::release() {
  // Clearing the state drops the context's references to bound views; otherwise they would outlive
  // the releases below. Each pointer is nulled as it goes, so a second call finds nothing left to
  // do.
  if (immediateContext_) immediateContext_->clearState();
  for (FrameSlot& slot : frameSlots) d3d::releaseAndNull(slot.query);
  setSlotViews(nullptr, nullptr);
  d3d::releaseAndNull(backBufferRtv_);
  d3d::releaseAndNull(backBufferSrv_);
  d3d::releaseAndNull(swapChain1_);
  d3d::releaseAndNull(swapChain_);
  d3d::releaseAndNull(immediateContext1_);
  d3d::releaseAndNull(immediateContext_);
  d3d::releaseAndNull(device1_);
  d3d::releaseAndNull(device_);
}

// ---------------------------------------------------------------- per frame

void GraphicsContext::markRecordStart() { recordStartTicks_.store(performanceTicks(), std::memory_order_relaxed); }

// The list that closes a frame goes through finishFrame, and earlier ones pass true. Work
// submitted after the slot's query would not be covered by the wait in present.
void GraphicsContext::executeCommandList(d3d::DeviceContext* deferred, bool skipFrameQuery) {
  if (!skipFrameQuery) {
    finishFrame(deferred);
    return;
  }
  if (!deferred || !immediateContext_) return;
  runCommandList(deferred, immediateContext_);
}

void GraphicsContext::finishFrame(d3d::DeviceContext* context) {
  // The times are stored before the null checks, so they are updated even when there is nothing to
  // submit.
  const std::int64_t submit = performanceTicks();
  submitTicks_.store(submit, std::memory_order_relaxed);
  recordTicks_.store(submit - recordStartTicks_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  if (!context || !immediateContext_) return;
  // Recorded into the deferred context before its list is closed, which makes it the list's last
  // command. The query therefore completes only after the GPU has done the work in front of it.
  if (frameSlots[currentSlot].query) context->end(frameSlots[currentSlot].query);
  runCommandList(context, immediateContext_);
}

void GraphicsContext::waitForSlot(std::uint32_t slot) {
  d3d::Query* query = frameSlots[slot].query;
  if (!query || !immediateContext_) return;
  std::uint32_t done = 0;
  for (;;) {
    // Zero flags let getData flush the immediate context. Without a flush, the query could sit in
    // an unsent command buffer while this loop waits for it.
    const d3d::Result result = immediateContext_->getData(query, &done, sizeof(done), 0);
    // Only "not done yet" is worth waiting for: a failure (a lost device)
    // would answer the same way forever.
    if (result != d3d::kFalse) return;
    thread::sleepUs(100);
  }
}

void GraphicsContext::present() {
  presentStartTicks_ = performanceTicks();
  // Measured from the end of the previous present, so waiting for the GPU, for the display or for
  // a resize does not count as frame time.
  frameTicks_ = presentStartTicks_ - presentEndTicks_;

  const std::uint32_t next = (currentSlot + 1) % kFrameSlotCount;
  // The next slot holds the oldest query in the ring. With N slots, waiting for it leaves at most
  // N - 1 frames unfinished on the GPU, while waiting for the current slot leaves none.
  waitForSlot(waitOnNextSlot ? next : currentSlot);

  if (swapChain_ && backBufferRtv_) {
    const double seconds = static_cast<double>(static_cast<std::uint64_t>(frameTicks_)) * secondsPerTick();
    const std::uint32_t presentInterval = readSetting(settingsCopy.presentInterval);
    // Syncs to the display only if the frame fitted its budget. With an interval of 2 the budget
    // is 0.033 s: a 0.030 s frame gives 1, a 0.040 s frame gives 0 and is shown without waiting
    // for the refresh.
    std::int32_t syncInterval = static_cast<double>(presentInterval) * kRefreshSeconds >= seconds ? 1 : 0;
    // Only the low byte of the setting counts. When it is set, a late frame waits for the refresh
    // too.
    if ((readSetting(settingsCopy.keepVsync) & 0xFFu) != 0) syncInterval = 1;
    if (lastSyncInterval < 0) lastSyncInterval = syncInterval;

    std::uint32_t flags = (syncInterval == 0 && lastSyncInterval == 1) ? d3d::kPresentDoNotSequence : 0u;
    // Replaces the flag above instead of adding to it: after or just before a buffer change,
    // frames still queued are to be dropped.
    if (restartPresent_ || resizePending_.load(std::memory_order_acquire)) flags = d3d::kPresentRestart;

    // Cleared before the resize handling below, which may set it again for the next frame.
    restartPresent_ = 0;
    const d3d::Result result = swapChain_->present(static_cast<std::uint32_t>(syncInterval), flags);
    lastSyncInterval = syncInterval;
    if (d3d::succeeded(result)) {
      // Updated only after a successful present, so isFrameFinished does not move forward on
      // failed ones.
      std::uint32_t count = 0;
      swapChain_->getLastPresentCount(&count);
      presentCount_.store(count, std::memory_order_release);
    }
  }

  // The ring advances even if nothing was shown, since the wait above was made for the slot that
  // is now taken.
  previousSlot = currentSlot;
  currentSlot = next;

  if (swapChain_) {
    bool fullscreen = false;
    swapChain_->getFullscreenState(&fullscreen, nullptr);
    // This is the state before any toggle below, so a change shows up here one present later.
    fullscreen_.store(fullscreen ? 1 : 0, std::memory_order_release);
    if (fullscreenTogglePending_.load(std::memory_order_acquire)) {
      // Kept on failure: retried after the next present.
      if (swapChain_->setFullscreenState(!fullscreen, nullptr) == d3d::kOk) {
        fullscreenTogglePending_.store(0, std::memory_order_relaxed);
      }
    }

    // Handled before a plain resize, so that when both are pending the buffers are rebuilt once.
    // The acquire load matches a release store of the flag: a requester has to write its sizes
    // first and the flag last.
    if (modeChangePending_.load(std::memory_order_acquire)) {
      applyDisplayMode();
      modeChangePending_.store(0, std::memory_order_relaxed);
      restartPresent_ = 1;
      // The mode change ran its own resize.
      resizePending_.store(0, std::memory_order_relaxed);
    }
    if (resizePending_.load(std::memory_order_acquire)) {
      resizeBuffers(pendingWidth_.load(std::memory_order_relaxed), pendingHeight_.load(std::memory_order_relaxed));
      restartPresent_ = 1;
      resizePending_.store(0, std::memory_order_relaxed);
    }
    // A failed resize left the back buffer without views: nothing can be
    // drawn or presented until a resize succeeds, so ask for another one.
    if (!backBufferRtv_) resizePending_.store(1, std::memory_order_release);
  }

  // Taken after the resize work, so a slow mode change does not make the next frame look late and
  // lose its sync.
  presentEndTicks_ = performanceTicks();
}

// Borrowed, and null after a failed resize. Any resize in present replaces the view, so fetch it
// anew each frame instead of keeping it.
d3d::RenderTargetView* GraphicsContext::getBackBufferView() const { return frameSlots[currentSlot].rtv; }

d3d::ShaderResourceView* GraphicsContext::getBackBufferResourceView() const { return frameSlots[currentSlot].srv; }

bool GraphicsContext::hasBackBuffer() const { return backBufferRtv_ != nullptr && backBufferSrv_ != nullptr; }

void GraphicsContext::unbindTargets(RenderContext& context, bool unbind) {
  if (!unbind) return;
  // The recorded targets are cleared even if there is no device context, so the wrapper does not
  // go on believing that they are bound.
  context.colorTarget_ = nullptr;
  context.depthTarget_ = nullptr;
  d3d::RenderTargetView* none = nullptr;
  if (d3d::DeviceContext* deviceContext = context.getContext()) deviceContext->omSetRenderTargets(1, &none, nullptr);
}

// ---------------------------------------------------------------- requests

void GraphicsContext::resizeBuffers(std::uint32_t, std::uint32_t) {
  if (!swapChain_ || !immediateContext_) return;
  // DXGI refuses to resize while anything still refers to the back buffers, so the binding, the
  // slot copies and both views go first.
  immediateContext_->omSetRenderTargets(0, nullptr, nullptr);
  setSlotViews(nullptr, nullptr);
  d3d::releaseAndNull(backBufferRtv_);
  d3d::releaseAndNull(backBufferSrv_);

  d3d::SwapChainDesc desc;
  swapChain_->getDesc(&desc);
  // Zero sizes mean the window's client area, which is why the two parameters have no names. On
  // this and the later early returns the view members stay null, and present uses that to ask
  // again.
  if (d3d::failed(swapChain_->resizeBuffers(desc.bufferCount, 0, 0, desc.bufferDesc.format, desc.flags))) return;

  d3d::Texture2D* texture = nullptr;
  if (d3d::failed(swapChain_->getBuffer(0, &texture))) return;
  d3d::RenderTargetView* rtv = nullptr;
  d3d::ShaderResourceView* srv = nullptr;
  const bool made = createViews(device_, texture, &rtv, &srv);
  texture->release();
  if (!made) {
    // Views of a half-made pair are not kept: both exist or neither.
    d3d::releaseAndNull(rtv);
    d3d::releaseAndNull(srv);
    return;
  }
  backBufferRtv_ = rtv;
  backBufferSrv_ = srv;
  immediateContext_->omSetRenderTargets(1, &backBufferRtv_, nullptr);
  setSlotViews(backBufferRtv_, backBufferSrv_);

  // From here on the render size is read straight from the settings, so the scale goes back to 1
  // to agree with it.
  renderScale_ = 1.0f;
  renderWidth_.store(readSetting(settingsCopy.renderWidth), std::memory_order_relaxed);
  renderHeight_.store(readSetting(settingsCopy.renderHeight), std::memory_order_relaxed);
  // Last, so that hooks see the new views and sizes already in place.
  notifyResize();
}

void GraphicsContext::notifyResize() {
  const std::uint32_t width = readSetting(settingsCopy.renderWidth);
  const std::uint32_t height = readSetting(settingsCopy.renderHeight);
  // Works on a copy, so a hook that changes the registration affects the next resize and not this
  // round.
  const ResizeHooks hooks = resizeHooks;
  if (hooks.resizeScreens) {
    // The second pair of sizes is scaled and truncated: 1280x720 with a screen scale of 0.5 passes
    // 640x360.
    hooks.resizeScreens(width, height, static_cast<std::uint32_t>(static_cast<float>(width) * screenScale_),
                        static_cast<std::uint32_t>(static_cast<float>(height) * screenScale_));
  }
  if (hooks.invalidateLightGrid) hooks.invalidateLightGrid(true);
  if (hooks.recreatePostEffectTargets) hooks.recreatePostEffectTargets();
  if (hooks.updateScreenLayout) hooks.updateScreenLayout();
  if (hooks.recreateLayerTargets) hooks.recreateLayerTargets();
  if (hooks.updateAspect) hooks.updateAspect();
}

void GraphicsContext::applyDisplayMode() {
  // Needs a swap chain; present checks for one before calling. A requested size of 0 becomes 1, so
  // the display mode never has an empty side.
  const std::uint32_t width = atLeastOne(displayWidth_.load(std::memory_order_relaxed));
  const std::uint32_t height = atLeastOne(displayHeight_.load(std::memory_order_relaxed));
  writeSetting(settingsCopy.displayWidth, width);
  writeSetting(settingsCopy.displayHeight, height);
  const std::uint32_t renderWidth = requestedRenderWidth_.load(std::memory_order_relaxed);
  const std::uint32_t renderHeight = requestedRenderHeight_.load(std::memory_order_relaxed);
  // Written before the resize, because resizeBuffers and notifyResize read the sizes back from the
  // settings. A render size of 0 follows the display on that axis: display 1280x720 with render
  // 0x0 renders at 1280x720.
  writeSetting(settingsCopy.renderWidth, renderWidth == 0 ? width : renderWidth);
  writeSetting(settingsCopy.renderHeight, renderHeight == 0 ? height : renderHeight);

  // The match contributes the refresh rate and the other fields; the size
  // stays the requested one.
  d3d::ModeDesc mode = displayMode(width, height);
  d3d::Output* output = nullptr;
  if (d3d::succeeded(swapChain_->getContainingOutput(&output)) && output) {
    d3d::ModeDesc closest = mode;
    if (d3d::succeeded(output->findClosestMatchingMode(mode, &closest, nullptr))) mode = closest;
    output->release();
  }
  mode.width = width;
  mode.height = height;

  // Resizes the window first, since the buffers then take their size from its client area.
  if (d3d::succeeded(swapChain_->resizeTarget(mode))) resizeBuffers(width, height);
}

bool GraphicsContext::isFrameFinished(std::uint64_t frame) const {
  // Judged by the present count alone, without asking the GPU: frame 10 counts as finished once
  // the count reaches 10 + kFrameSlotCount. The sum is 64-bit, so it does not wrap at the 32-bit
  // limit.
  return static_cast<std::uint64_t>(presentCount_.load(std::memory_order_acquire)) >= frame + kFrameSlotCount;
}

bool GraphicsContext::hasScreenTarget(std::uint32_t index) const {
  // Any index other than 3 or 4 answers false, whatever the setting says.
  return (index == 3 || index == 4) && settingsCopy.optionalTargets != 0;
}

}  // namespace ovn
