/*
 * Carries a frame from the update side to the window and owns what both sides use: two screens,
 * the layer, shader, light and lens flare managers, the capture lists and the 2D render target.
 * The update side records into slot frameSlot_, moves on with swapFrame and hands over with
 * submitFrame; the render thread sleeps in waitForSubmit, then draws in Render, which finds the
 * frame's captures by renderedFrameCount. The two slots agree only while swapFrame and submitFrame
 * are called once each per frame. Other render classes reach the manager through hook tables that
 * create fills and the destructor empties.
 */
#include "engine/render/frame/render_manager.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/relaxed_access.h"
#include "engine/diag/profiler.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/graphics_object.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_layer.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/lens_flare_manager.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/resolve_texture.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/raster.h"

namespace ovn {
namespace d3d = platform::d3d11;
using graphics::createTagged;
using graphics::destroyTagged;
using graphics::longLivedAllocator;

// The counters are shared between the swap step and the render thread; each
// is written by one thread and read by the other before it decides to wait,
// so they are atomic: the increment is published before the event is set.
std::atomic<std::uint32_t> submittedFrameCount{0};
std::atomic<std::uint32_t> renderedFrameCount{0};

// The post-effect entries are tested before each call, so the manager also runs with an empty
// table.
RenderManager::Hooks RenderManager::hooks;

namespace {

// Stored with release after the constructor has finished and read with acquire, so a thread that
// sees the pointer also sees a complete manager.
std::atomic<RenderManager*> managerInstance{nullptr};
// One value per thread. Null means the thread has chosen no screen; getCurrentScreen then falls
// back to the scene screen, getThreadScreen does not.
thread_local Screen* currentScreen = nullptr;

constexpr float kWaitForSubmitColor[4] = {0.2f, 1.0f, 1.0f, 1.0f};
constexpr float kWaitForGpuColor[4] = {0.8f, 0.2f, 1.0f, 1.0f};
constexpr std::int32_t kManagerCopyProgram = 1;
constexpr std::uint32_t kExtensionCapacity = 15;  // characters kept of a path's extension
constexpr float kNear2D = -12000.0f;
constexpr float kFar2D = 12000.0f;
// Calls of collectSystemTextures between the last reference going and the memory being freed: 3,
// 2, 1, and the third call releases the block.
constexpr std::int32_t kSystemTextureCountdown = 3;

// The full-screen triangle.
constexpr float kTriangle[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
// The triangle's long edge runs from (3, -1) to (-1, 3) along x + y = 2 and so just touches the
// corner (1, 1): one triangle covers the whole clip square, with no diagonal seam through the
// picture.
constexpr std::uint16_t kTriangleIndices[3] = {0, 1, 2};

// ---- Hooks the manager serves to the graphics context, the resolve
// textures and the render settings ----

void resizeScreensHook(std::uint32_t width, std::uint32_t height, std::uint32_t scaledWidth,
                       std::uint32_t scaledHeight) {
  // Like the hooks below, it looks the manager up on each call and does nothing without one,
  // because destroy clears the instance before the destructor empties the tables.
  if (RenderManager* manager = RenderManager::getInstance()) {
    manager->resizeScreens(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                           static_cast<std::int32_t>(scaledWidth), static_cast<std::int32_t>(scaledHeight));
  }
}

void invalidateLightGridHook(bool resized) {
  RenderManager* manager = RenderManager::getInstance();
  if (LightManager* lights = manager ? manager->lightManager_ : nullptr) lights->invalidateLightGrid(resized);
}

void updateAspectHook() {
  if (RenderManager* manager = RenderManager::getInstance()) manager->updateAspect();
}

void recreateLayerTargetsHook() {
  RenderManager* manager = RenderManager::getInstance();
  if (manager && manager->getLayerManager()) manager->getLayerManager()->recreateTargets();
}

// Goes by the context's own screen first, so a command list recorded for one screen does not pick
// up another screen's targets.
d3d::ShaderResourceView* targetSetViewHook(RenderContext& context, std::uint32_t entry) {
  const Screen* screen = screenOf(context);
  return screen ? screen->getTargetSetView(entry) : nullptr;
}

d3d::ShaderResourceView* renderTarget2DViewHook() {
  const RenderManager* manager = RenderManager::getInstance();
  const Texture* target = manager ? manager->getRenderTarget2D() : nullptr;
  return target ? target->getSurface().shaderResourceView_ : nullptr;
}

const VertexBufferDX11* fullScreenVerticesHook() {
  const RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getFullScreenVertices() : nullptr;
}

d3d::Buffer* fullScreenIndicesHook() {
  const RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getFullScreenIndices() : nullptr;
}

void setSceneExposureHook(float exposure) {
  const RenderManager* manager = RenderManager::getInstance();
  // Index 0 is the scene screen, by the set-up order in setup. Until a screen has that index the
  // value is dropped.
  if (Screen* screen = manager ? manager->getScreen(0) : nullptr) {
    screen->exposure_.store(exposure, std::memory_order_relaxed);
  }
}

math::Vector4 worldToScreenHook(const math::Vector4& worldPosition) {
  const RenderManager* manager = RenderManager::getInstance();
  Screen* screen = manager ? manager->getCurrentScreen() : nullptr;
  // A depth of 1 or more means "not on screen" to the callers.
  return screen ? screen->worldToScreen(worldPosition, false) : math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

}  // namespace

// ---- Lifetime ----

RenderManager::RenderManager() : renderEvent_("RenderEvent", false, false), swapEvent_("SwapEvent", false, false) {
  screens_.setAllocator(graphics::getAllocator());
  // The counters are process-wide; a manager starts where they stand, with
  // no frame in flight (a frame released to a render thread that stopped
  // before drawing it is given up) and its slot where the render thread
  // will read the first frame.
  renderedFrameCount.store(submittedFrameCount.load(std::memory_order_acquire), std::memory_order_release);
  // The slot is the frame number modulo kFrameSlots, the same rule getCaptureCount applies on the
  // render side. With two slots, for example, a manager made after 7 submitted frames starts in
  // slot 1.
  frameSlot_ = submittedFrameCount.load(std::memory_order_relaxed) % kFrameSlots;
  sceneScreen_ = createTagged<Screen>("Screen");
  outputScreen_ = createTagged<Screen>("Screen");
  shaderManager_ = ShaderManager::create();
  layerManager_ = createTagged<LayerManager>("LayerManager");
  // The layer manager has to record into the same slot as the capture lists, so a start at any
  // slot but 0 is passed on to it.
  if (layerManager_ && frameSlot_ != 0) layerManager_->rotateFrame(frameSlot_);
  lightManager_ = createTagged<LightManager>("LightManager");
  lensFlareManager_ = createTagged<LensFlareManager>("LensFlareManager");
}

RenderManager::~RenderManager() {
  // The tables are emptied before anything is freed, so no hook is called from them while the
  // members go away.
  clearHooks();
  // Frees every block still recorded, whatever its reference count or countdown; pointers handed
  // out by allocateSystemTexture end here.
  for (const SystemTexture& record : systemTextures_) memory::release(record.block);
  systemTextures_.clear();
  GraphicsDevice::destroyVertexBuffer(fullScreenVertices_);
  fullScreenVertices_ = nullptr;
  GraphicsDevice::releaseIndexBuffer(fullScreenIndices_);
  fullScreenIndices_ = nullptr;
  if (hooks.destroyPostEffect) hooks.destroyPostEffect();
  ShaderManager::destroy();
  shaderManager_ = nullptr;
  destroyTagged(lensFlareManager_);
  destroyTagged(lightManager_);
  // The layers draw into the 2D target and the screens' buffers, so they go before both.
  destroyTagged(layerManager_);
  destroy2DRenderTarget();
  shutdownScreens();
  destroyTagged(sceneScreen_);
  destroyTagged(outputScreen_);
  textureAliases_.clear();
}

// The render settings are created on every call, the manager only on the first. The hooks go in
// after the instance is published, because each of them finds the manager through getInstance.
void RenderManager::create() {
  RenderConfig::create();
  if (managerInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateAlignedFrom(alignof(RenderManager), sizeof(RenderManager), "RenderManager",
                                            longLivedAllocator());
  if (!block) return;
  RenderManager* manager = new (block) RenderManager();
  managerInstance.store(manager, std::memory_order_release);
  manager->installHooks();
}

// The exchange takes the pointer away in one step, so a second call finds null and returns. The
// manager was built by placement new, which is why its destructor is called by hand before the
// block is released.
void RenderManager::destroy() {
  RenderConfig::destroy();
  RenderManager* manager = managerInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!manager) return;
  manager->~RenderManager();
  memory::release(manager);
}

RenderManager* RenderManager::getInstance() { return managerInstance.load(std::memory_order_acquire); }

// Has to match clearHooks entry for entry: a hook added here needs its null there.
void RenderManager::installHooks() {
  GraphicsContext::ResizeHooks& resize = GraphicsContext::resizeHooks;
  resize.resizeScreens = &resizeScreensHook;
  resize.updateAspect = &updateAspectHook;
  resize.invalidateLightGrid = &invalidateLightGridHook;
  resize.recreateLayerTargets = &recreateLayerTargetsHook;
  ResolveTexture::hooks.targetSetView = &targetSetViewHook;
  ResolveTexture::hooks.renderTarget2DView = &renderTarget2DViewHook;
  ResolveTexture::hooks.fullScreenVertices = &fullScreenVerticesHook;
  ResolveTexture::hooks.fullScreenIndices = &fullScreenIndicesHook;
  RenderConfig::hooks.setSceneExposure = &setSceneExposureHook;
  RenderConfig::hooks.worldToScreen = &worldToScreenHook;
}

void RenderManager::clearHooks() {
  GraphicsContext::ResizeHooks& resize = GraphicsContext::resizeHooks;
  resize.resizeScreens = nullptr;
  resize.updateAspect = nullptr;
  resize.invalidateLightGrid = nullptr;
  resize.recreateLayerTargets = nullptr;
  ResolveTexture::hooks.targetSetView = nullptr;
  ResolveTexture::hooks.renderTarget2DView = nullptr;
  ResolveTexture::hooks.fullScreenVertices = nullptr;
  ResolveTexture::hooks.fullScreenIndices = nullptr;
  RenderConfig::hooks.setSceneExposure = nullptr;
  RenderConfig::hooks.worldToScreen = nullptr;
}

void RenderManager::setup(const SetupParams& params, const std::string& shaderPath, std::int32_t postEffectArg) {
  if (shaderManager_) shaderManager_->setup(shaderPath.c_str());
  if (layerManager_) layerManager_->setup(params.commandBufferSize);
  if (hooks.createPostEffect) hooks.createPostEffect(postEffectArg);

  // Three vertices of two floats, a stride of 8 bytes.
  fullScreenVertices_ = GraphicsDevice::createVertexBuffer(kTriangle, 2 * sizeof(float), 3);
  fullScreenIndices_ = GraphicsDevice::createIndexBuffer16(kTriangleIndices, 3);
  // Both buffers or neither: with one of them missing the other is freed too, so users see either
  // a complete triangle or two nulls.
  if (!fullScreenVertices_ || !fullScreenIndices_) {
    GraphicsDevice::destroyVertexBuffer(fullScreenVertices_);
    GraphicsDevice::releaseIndexBuffer(fullScreenIndices_);
    fullScreenVertices_ = nullptr;
    fullScreenIndices_ = nullptr;
  }

  const GraphicsContext* graphics = GraphicsContext::getInstance();
  GraphicsSettings& settings = GraphicsContext::getSettings();
  const auto width = graphics ? static_cast<std::int32_t>(graphics->renderWidth_.load()) : 0;
  const auto height = graphics ? static_cast<std::int32_t>(graphics->renderHeight_.load()) : 0;
  const float scale = graphics ? graphics->screenScale_ : 1.0f;
  // The scaled size comes from the settings, not from the context's render size, and the cast cuts
  // the fraction off: 1366 at a scale of 0.75 is 1024.5 and gives 1024. Without a graphics context
  // the scale is 1 and width and height are 0.
  const auto scaledWidth = static_cast<std::int32_t>(static_cast<float>(readSetting(settings.renderWidth)) * scale);
  const auto scaledHeight = static_cast<std::int32_t>(static_cast<float>(readSetting(settings.renderHeight)) * scale);
  // Set-up order numbers the screens: the scene screen is 0, the output 1.
  if (sceneScreen_) sceneScreen_->setup(width, height, scaledWidth, scaledHeight, true, true);
  if (outputScreen_) outputScreen_->setup(width, height, scaledWidth, scaledHeight, false, false);

  // The window appears last, when the screens have been set up.
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->showWindow();
}

// ---- Frame hand-off ----

void RenderManager::waitForSubmit() {
  // Signed difference: the counters may wrap.
  while (static_cast<std::int32_t>(submittedFrameCount.load(std::memory_order_acquire) -
                                   renderedFrameCount.load(std::memory_order_acquire)) <= 0) {
    // The counters are tested again after every wake, so a signal left over from an earlier frame
    // costs one more turn and starts no drawing. Across the wrap, submitted 0 and rendered
    // 0xFFFFFFFF differ by 1, which still counts as a frame waiting.
    renderEvent_.wait(-1);
  }
}

void RenderManager::Render() {
  if (outputScreen_ && outputScreen_->deferredContext_) renderOutput();
  // Raised even when nothing was drawn, or waitForRenderIdle would never return. It comes after
  // renderOutput because until then the count is the number of the frame being drawn, which the
  // capture lookup uses.
  renderedFrameCount.fetch_add(1, std::memory_order_acq_rel);
  swapEvent_.set();
}

// Needs outputScreen_ with a deferred context; Render checks both before the call.
void RenderManager::renderOutput() {
  outputScreen_->setAsCurrent();
  GraphicsContext* graphics = GraphicsContext::getInstance();
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // A screen copy keeps this frame's picture for the frames after it (a
  // held fade shows it): the frame is drawn whole, even where the device
  // draws only chosen frames.
  if (getCaptureCount(renderedFrameCount.load(std::memory_order_acquire)) > 0) {
    platform::d3d11::drawFrameWhole(GraphicsContext::currentDevice());
  }
  RenderContext context(outputScreen_->deferredContext_, outputScreen_);
  context.reset();
  context.beginEvent(u"RenderManager::Render()");
  // All screens are started before the first wait, so they can work side by side; with both calls
  // in one loop, the second screen would start only when the first had finished.
  for (Screen* screen : screens_) screen->kick();
  for (Screen* screen : screens_) screen->waitFinished();

  context.setDepthState(false, d3d::kComparisonAlways, false);
  bindLayerTargets(context, graphics ? graphics->getBackBufferView() : nullptr, nullptr);
  if (device) device->setOutputViewport(context);
  // A resolve that covers the back buffer texel for texel is a copy.
  if (!sceneScreen_ || !device || !graphics ||
      !sceneScreen_->resolveByCopy(context, graphics->getBackBufferView(), device->outputViewport_)) {
    // Only on the drawn path: after a copy this clear would wipe the picture. Without a scene
    // screen it leaves the back buffer black.
    context.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (sceneScreen_) sceneScreen_->resolve(context);
  }
  unbindLayerTargets(context);
  // Taken back with each output frame, so whoever wants the override to last has to ask again.
  if (RenderConfig* config = RenderConfig::getInstance()) writeSetting(config->exposureOverrideRequest, false);
  // The marker closes inside the list that opened it, so every command list
  // carries balanced markers.
  context.endEvent();

  Profiler::begin(kWaitForSubmitColor, "WaitForSubmit");
  if (device) {
    // The recorded list is executed before present, which shows the back buffer it draws into.
    device->executeCommandList(context);
  } else if (graphics) {
    graphics->finishFrame(context.getContext());
  }
  Profiler::end(0);
  Profiler::begin(kWaitForGpuColor, "WaitForGPU");
  if (graphics) graphics->present();
  Profiler::end(0);
  // The output screen is the current screen only while the frame is drawn:
  // a thread-local left behind would outlive the screen.
  outputScreen_->clearCurrent();
}

void RenderManager::waitForRenderIdle() {
  // Returns once the two counts are equal: 5 submitted and 4 rendered waits, 5 and 5 goes on. The
  // difference is unsigned, so Render must run only for a submitted frame; a rendered count ahead
  // of the other would look like a huge backlog.
  while (submittedFrameCount.load(std::memory_order_acquire) - renderedFrameCount.load(std::memory_order_acquire) >=
         1u) {
    swapEvent_.wait(-1);
  }
}

void RenderManager::swapFrame() {
  DrawHelper* helper = DrawHelper::getInstance();
  // Flushed before the slot moves, so draws still held by the helper end up in the frame they were
  // made for and not in the next one.
  if (helper) helper->flushFrame();
  frameSlot_ = (frameSlot_ + 1) % kFrameSlots;
  // The slot was used by an earlier frame; its old capture requests are dropped before anyone can
  // add new ones. The render thread must be done with that slot by now.
  captures_[frameSlot_].count.store(0, std::memory_order_relaxed);
  if (layerManager_) layerManager_->rotateFrame(frameSlot_);
  if (helper) helper->swap();
}

void RenderManager::update(float dt) {
  // Pending layer edits are applied first, so the rest of the update, including the layer lookup
  // for the 2D clear, sees the edited table.
  if (layerManager_) layerManager_->processEdits();
  if (lightManager_) lightManager_->update();
  if (lensFlareManager_) {
    lensFlareManager_->update(dt);
    lensFlareManager_->publish();
  }
  for (Screen* screen : screens_) screen->updateFrame(dt);
  // The exchange reads and resets the request in one step: several requests between two updates
  // give one clear, and one that arrives during the update is kept for the next.
  if (clear2DRequested_.exchange(0, std::memory_order_relaxed) && layerManager_) {
    if (IRenderLayer* layer = layerManager_->getLayerObject(LayerManager::k2DRenderTex)) layer->requestClear();
  }
  if (shaderManager_) shaderManager_->publish();
}

void RenderManager::submitFrame() {
  // Makes the frame's recorded data visible to the render thread, which reads this count with
  // acquire. Whatever the frame needs must be written before this call.
  submittedFrameCount.fetch_add(1, std::memory_order_acq_rel);
  renderEvent_.set();
}

// ---- Screens ----

Screen* RenderManager::getCurrentScreen() const { return currentScreen ? currentScreen : sceneScreen_; }

void RenderManager::setCurrentScreen(Screen* screen) { currentScreen = screen; }

Screen* RenderManager::getThreadScreen() { return currentScreen; }

Screen* RenderManager::getScreen(std::int32_t index) const {
  return index >= 0 && index < getScreenCount() ? screens_[static_cast<std::uint32_t>(index)] : nullptr;
}

// Only -1 means the current screen; other negative values fail the range test in getScreen and
// give null.
Screen* RenderManager::screenAt(std::int32_t screenIndex) const {
  return screenIndex == -1 ? getCurrentScreen() : getScreen(screenIndex);
}

RenderCamera* RenderManager::getCamera(const std::int32_t& kind, std::int32_t screenIndex) {
  Screen* screen = screenAt(screenIndex);
  return screen ? &screen->getCamera(kind) : nullptr;
}

RenderCamera* RenderManager::getRenderCamera(const std::int32_t& kind, std::int32_t screenIndex) {
  Screen* screen = screenAt(screenIndex);
  return screen ? &screen->getRenderCamera(kind) : nullptr;
}

void RenderManager::copyCamera(const RenderCamera& camera, std::int32_t screenIndex) {
  // Here -1 addresses every screen, unlike in screenAt, where it picks the current one.
  if (screenIndex == -1) {
    for (Screen* screen : screens_) screen->setCamera(camera);
  } else if (Screen* screen = getScreen(screenIndex)) {
    screen->setCamera(camera);
  }
}

bool RenderManager::worldToScreen(math::Vector4& out, const math::Vector4& worldPos, bool renderSide,
                                  std::int32_t screenIndex) {
  Screen* screen = screenAt(screenIndex);
  // Without a screen the result is false and out keeps its old value; screenToWorld and worldToNdc
  // do the same.
  if (!screen) return false;
  out = screen->worldToScreen(worldPos, renderSide);
  return true;
}

bool RenderManager::screenToWorld(math::Vector4& out, const math::Vector4& screenPos, std::int32_t screenIndex) {
  Screen* screen = screenAt(screenIndex);
  if (!screen) return false;
  out = screen->screenToWorld(screenPos);
  return true;
}

bool RenderManager::worldToNdc(math::Vector4& out, const math::Vector4& worldPos, bool renderSide,
                               std::int32_t screenIndex) {
  Screen* screen = screenAt(screenIndex);
  if (!screen) return false;
  out = screen->worldToNdc(worldPos, renderSide);
  return true;
}

void RenderManager::resizeScreens(std::int32_t width, std::int32_t height, std::int32_t scaledWidth,
                                  std::int32_t scaledHeight) {
  if (sceneScreen_) sceneScreen_->resize(width, height, scaledWidth, scaledHeight);
  if (outputScreen_) outputScreen_->resize(width, height, scaledWidth, scaledHeight);
}

void RenderManager::updateAspect() {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  if (!graphics) return;
  const auto width = static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed));
  const auto height = static_cast<float>(graphics->renderHeight_.load(std::memory_order_relaxed));
  // A zero height, as with a minimised window, would divide by zero; the cameras keep their last
  // aspect instead. A size of 1920 x 1080 gives 1.778.
  if (height <= 0.0f) return;
  for (Screen* screen : screens_) screen->getCamera(0).aspect_ = width / height;
}

void RenderManager::shutdownScreens() {
  if (sceneScreen_) sceneScreen_->shutdown();
  if (outputScreen_) outputScreen_->shutdown();
  // Numbering starts again at 0, so after a new set-up the first screen is once more found at
  // index 0.
  Screen::resetScreenCounter();
}

// ---- Captures and sub-buffers ----

bool RenderManager::requestCapture(ResolveTexture* target, std::int32_t kind) {
  CaptureList& list = captures_[frameSlot_];
  // The atomic add gives every caller its own index, so several threads may ask at once. In a full
  // list the count runs on past kMaxCaptures: with a limit of 4, a fifth request gets index 4, is
  // refused and leaves the count at 5, which getCaptureCount cuts back to 4.
  const std::uint32_t index = list.count.fetch_add(1, std::memory_order_relaxed);
  if (index >= kMaxCaptures) return false;
  // Written after the count was raised, without ordering of its own; the render side may read it
  // only after submitFrame has published the frame.
  list.requests[index] = CaptureRequest{target, kind};
  return true;
}

std::uint32_t RenderManager::getCaptureCount(std::uint32_t slot) const {
  // Takes a running frame number as well as a slot, since it reduces the argument itself.
  const std::uint32_t count = captures_[slot % kFrameSlots].count.load(std::memory_order_relaxed);
  return count < kMaxCaptures ? count : kMaxCaptures;
}

bool RenderManager::copySceneInto(RenderContext& context, const Screen* screen, std::int32_t subbuffer) const {
  // While the post effects' exposure flag is set the exposure copy keeps
  // the source's alpha and scales its colour by 1: each texel as it is. A
  // drawn copy is not quite that (c.a + 0 makes a -0 alpha +0, and its
  // filtered taps along the top row are not the texels), and costs a
  // full-screen pass where a copy shares the scene's bytes.
  const bool keepsAlpha = ResolveTexture::hooks.postEffectFlags && (ResolveTexture::hooks.postEffectFlags() & 0x1) != 0;
  // False sends RenderSubbuffer to its drawn copy. It is also the answer when the flag is clear,
  // as the alpha must then become opaque, which a plain copy cannot do.
  if (!keepsAlpha || !screen) return false;
  // The draw's viewport is the whole target.
  return copyTargetWhole(context, screen->getSubBufferTarget(subbuffer),
                         screen->getSubBufferTarget(Screen::kSceneBuffer), nullptr);
}

void RenderManager::RenderSubbuffer(RenderContext& context, std::int32_t subbuffer, std::int32_t) {
  // The range test guards the index into subBufferWritten_ below and keeps the number to what the
  // label can show.
  if (subbuffer < 0 || subbuffer >= Screen::kSubBufferCount) return;
  Screen* screen = screenOf(context);
  char16_t name[48];
  const char16_t prefix[] = u"RenderManager::RenderSubbuffer( ";
  std::uint32_t length = 0;
  for (; prefix[length] != 0; ++length) name[length] = prefix[length];
  // One character holds the number, so the label is right only for indices 0 to 9. Prefix, digit,
  // bracket and terminator take 35 of the 48 places.
  name[length++] = static_cast<char16_t>(u'0' + subbuffer);
  name[length++] = u')';
  name[length] = 0;
  context.beginEvent(name);
  context.setDepthState(false, d3d::kComparisonAlways, false);
  if (!copySceneInto(context, screen, subbuffer)) {
    bindLayerTargets(context, screen ? screen->getSubBufferTarget(subbuffer) : nullptr, nullptr);
    resolveSubbuffer(context, Screen::kSceneBuffer);
    unbindLayerTargets(context);
  }
  // The layers expect the default depth state, so it is put back after the copy whichever way that
  // was made.
  context.setDepthState(true, d3d::kComparisonLessEqual, true);
  if (screen) screen->subBufferWritten_[subbuffer] = true;
  context.endEvent();
}

// Draws into whatever target the caller has bound and binds none itself. Without the program or
// the triangle it draws nothing and the target keeps its contents.
void RenderManager::resolveSubbuffer(RenderContext& context, std::int32_t sourceIndex) {
  context.beginEvent(u"resolveSubbuffer()");
  context.setCullMode(d3d::kCullNone);
  ShaderProgram* program = shaderManager_ ? shaderManager_->getShader(kManagerCopyProgram) : nullptr;
  if (program && fullScreenVertices_ && fullScreenIndices_) {
    program->setBlendMode(context, GraphicsDevice::kBlendOff);
    program->begin(context);
    // (1, 0) keeps the source's alpha while the post effects' exposure flag
    // is set; (1, 1) makes the copy opaque.
    const bool exposureFlag =
        ResolveTexture::hooks.postEffectFlags && (ResolveTexture::hooks.postEffectFlags() & 0x1) != 0;
    const float exposure[2] = {1.0f, exposureFlag ? 0.0f : 1.0f};
    program->setFloats(context, ShaderProgram::kStageFragment, "exposure", 0, 2, exposure);
    const Screen* screen = screenOf(context);
    program->setView(context, 0, screen ? screen->getSubBufferView(sourceIndex) : nullptr);
    GraphicsDevice::setVertexBuffers(context, fullScreenVertices_);
    GraphicsDevice::setIndexBuffer(context, fullScreenIndices_, d3d::kFormatR16Uint);
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 3);
    d3d::ShaderResourceView* none = nullptr;
    // Direct3D 11 does not allow a texture to be shader input and render target at once; the
    // source is taken off slot 0 so that a later pass can bind it as a target.
    context.getContext()->psSetShaderResources(0, 1, &none);
    program->end(context);
  }
  context.endEvent();
}

// ---- Shadows ----

void RenderManager::bindShadowMap(RenderContext& context, std::int32_t slot) {
  // The cast gives null both for a missing layer and for a row that holds another class; the slot
  // then keeps its binding.
  auto* layer = dynamic_cast<LayerShadow*>(layerManager_ ? layerManager_->getLayerObject(LayerManager::kShadow)
                                                         : nullptr);
  if (layer) layer->bindShadowMap(context.getContext(), slot);
}

void RenderManager::bindOffsetShadow(RenderContext& context, std::int32_t slot) {
  auto* layer = dynamic_cast<LayerOffsetShadow*>(
      layerManager_ ? layerManager_->getLayerObject(LayerManager::kOffsetShadow) : nullptr);
  if (layer) layer->bindOffsetShadow(context, slot);
}

// ---- Texture names ----

bool RenderManager::resolveTextureAlias(std::string& path) const {
  // The file name alone: a dot in a directory name is no extension.
  const std::size_t separator = path.find_last_of("/\\");
  // For "ui/v1.2/icon.dds" the base is "icon.dds"; below it splits into "icon" and "dds", and the
  // alias is looked up by the CRC of "icon".
  std::string base = separator == std::string::npos ? path : path.substr(separator + 1);
  std::string extension;
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) {
    extension = base.substr(dot + 1, kExtensionCapacity);
    base.erase(dot);
  }
  const auto found = textureAliases_.find(crc32String(base.c_str()));
  if (found != textureAliases_.end()) {
    // The alias replaces the whole path as it was stored: no directory or extension is added to
    // it.
    path = found->second;
    return true;
  }
  // Without an alias the directory is dropped as well, so the example path becomes "icon.dds".
  path = base + "." + extension;
  return false;
}

// nameId must be the CRC of the file name without directory and extension, as resolveTextureAlias
// computes it. A null name removes the alias, a second name replaces the first, and longer names
// are cut to kAliasCapacity - 1 characters.
void RenderManager::setTextureAlias(std::uint32_t nameId, const char* name) {
  if (!name) {
    textureAliases_.erase(nameId);
    return;
  }
  textureAliases_[nameId] = std::string(name).substr(0, kAliasCapacity - 1);
}

// ---- System textures ----

void* RenderManager::allocateSystemTexture(std::uint64_t size, const char* name) {
  void* block = memory::allocateFrom(size, name, memory::getCurrentAllocator());
  if (!block) return nullptr;
  // The caller starts with the one reference; a countdown of 0 means that no release is pending.
  systemTextures_.push(SystemTexture{block, 1, 0});
  return block;
}

void RenderManager::addRefSystemTexture(void* block) {
  for (SystemTexture& record : systemTextures_) {
    if (record.block == block) ++record.refCount;
  }
}

void RenderManager::releaseSystemTexture(void* block) {
  for (SystemTexture& record : systemTextures_) {
    // A block whose count is already 0 is passed over, so a surplus release neither drives the
    // count negative nor restarts the countdown.
    if (record.block != block || record.refCount <= 0) continue;
    if (--record.refCount == 0) record.releaseCountdown = kSystemTextureCountdown;
    return;
  }
}

void RenderManager::collectSystemTextures() {
  for (std::uint32_t i = 0; i < systemTextures_.count();) {
    SystemTexture& record = systemTextures_[i];
    if (record.releaseCountdown > 0 && --record.releaseCountdown == 0) {
      memory::release(record.block);
      // The erase shortens the array and may put an unvisited record at i, so the index stays
      // where it is for the next turn.
      systemTextures_.eraseAt(i);
      continue;
    }
    ++i;
  }
}

// ---- 2D render target ----

bool RenderManager::create2DRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t projWidth,
                                         std::uint32_t projHeight) {
  // The old pair goes first, so pointers taken from getRenderTarget2D before this call are no
  // longer valid.
  destroy2DRenderTarget();
  renderTarget2D_ = createTagged<Texture>("2DRenderTrgt");
  renderTexture2D_ = createTagged<ResolveTexture>("2DRenderTex");
  if (!renderTarget2D_ || !renderTexture2D_) {
    destroy2DRenderTarget();
    return false;
  }
  const bool made = renderTarget2D_->createRenderTarget(width, height, d3d::kFormatB8G8R8A8Unorm) &&
                    renderTexture2D_->create(width, height, "2DRenderTex", 0);
  // A projection size of 0 means one unit per pixel: a target 1024 wide with projWidth 0 gets a
  // right edge of 1024.
  const float right = static_cast<float>(projWidth != 0 ? projWidth : width);
  const float bottom = static_cast<float>(projHeight != 0 ? projHeight : height);
  // Top is 0 and bottom is positive, so the origin is the upper left corner and y grows downwards.
  projection2D_ = math::orthoOffCenter(0.0f, right, bottom, 0.0f, kNear2D, kFar2D);
  return made;
}

// Also runs when only one of the two objects could be made, so either pointer may be null here.
void RenderManager::destroy2DRenderTarget() {
  destroyTagged(renderTarget2D_);
  destroyTagged(renderTexture2D_);
}

}  // namespace ovn
