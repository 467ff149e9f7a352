/*
 * Sets up, draws and closes the render layers: each begin chooses targets and depth state, render
 * walks the layer's command list, and end undoes what later layers must not inherit. Layers share
 * one render context, so state that an end leaves alone carries on into the next layer. Bind and
 * unbind flags let several layers draw into one binding, where one opens the target and another
 * closes it. Several layers also record in alwaysRun_ whether their last list drew anything. The
 * composite texture and its size are file-wide state, made and released by the two functions for
 * it.
 */
#include "engine/render/frame/render_layer.h"

#include <cfloat>
#include <cstring>

#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/resolve_texture.h"
#include "engine/render/resource/shader_manager.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// The shared composite texture; made by createCompositeTexture.
Texture* compositeTexture = nullptr;
// The size asked for at the last creation, zero after a release; LayerComposite cuts its scissor
// halves from it.
std::uint32_t compositeWidth = 0;
std::uint32_t compositeHeight = 0;

constexpr std::int32_t kShadowMapFormat = d3d::kFormatD32Float;  // 40
constexpr std::uint32_t kShadowComparisonFilter = 0x94;
constexpr std::uint32_t kOffsetShadowSampler = 2;

// LayerDepthClear and LayerClear test this in opposite senses, so one setting makes exactly one of
// them clear the depth: the first when it is true, the second when it is false. Without a manager
// it counts as true.
bool separateDepthClear() {
  const RenderManager* manager = RenderManager::getInstance();
  return !manager || manager->separateDepthClear_ != 0;
}

void layerSetViewport(RenderContext& context, float x, float y, float width, float height) {
  d3d::Viewport viewport;
  viewport.topLeftX = x;
  viewport.topLeftY = y;
  viewport.width = width;
  viewport.height = height;
  viewport.minDepth = 0.0f;
  viewport.maxDepth = 1.0f;
  context.getContext()->rsSetViewports(1, &viewport);
}

// The top is always 0. Right and bottom are exclusive, so two rectangles that share an edge value
// do not overlap.
void setScissor(RenderContext& context, std::uint32_t left, std::uint32_t right, std::uint32_t bottom) {
  const d3d::Rect rect{static_cast<std::int32_t>(left), 0, static_cast<std::int32_t>(right),
                       static_cast<std::int32_t>(bottom)};
  context.setScissorRects(1, &rect);
}

void renderSize(std::uint32_t* width, std::uint32_t* height) {
  // Without a graphics context both results are 0, and a viewport made from them is empty.
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  *width = graphics ? graphics->renderWidth_.load(std::memory_order_relaxed) : 0;
  *height = graphics ? graphics->renderHeight_.load(std::memory_order_relaxed) : 0;
}

}  // namespace

// ---- Shared helpers ----

Screen* screenOf(const RenderContext& context) {
  // The context's own screen wins over the manager's current one. The result can still be null,
  // which is why the layers test it before asking for a target.
  if (Screen* screen = context.getScreen()) return screen;
  const RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getCurrentScreen() : nullptr;
}

std::uint32_t screenBitsOf(const RenderContext& context) {
  const Screen* screen = context.getScreen();
  // There is no fallback to the manager's current screen here: a context without a screen gets all
  // eight bits.
  return screen ? Screen::maskOf(screen->index_) : 0xFFu;
}

// Draws in list order and returns how many items were drawn, not how many entries exist. With
// three entries, one without an item and one filtered out, the result is 1. Without the filter the
// entries' screen masks are ignored.
std::uint32_t renderEntries(RenderContext& context, RenderCommand* head, bool filter) {
  const std::uint32_t bits = screenBitsOf(context);
  std::uint32_t drawn = 0;
  for (RenderCommand* entry = head; entry; entry = entry->next) {
    if (!entry->item || (filter && !passesScreenFilter(bits, *entry))) continue;
    entry->item->Render(context);
    ++drawn;
  }
  return drawn;
}

void prepareEntries(RenderContext& context, RenderCommand* head, bool filter) {
  const std::uint32_t bits = screenBitsOf(context);
  for (RenderCommand* entry = head; entry; entry = entry->next) {
    // The same test as in renderEntries, so that with the same list, screen and filter the items
    // prepared are the ones drawn.
    if (!entry->item || (filter && !passesScreenFilter(bits, *entry))) continue;
    entry->item->prepare(context);
  }
}

void set2DDepth(RenderContext& context) { context.setDepthState(false, d3d::kComparisonAlways, false); }

// LayerPostFx, LayerCharaMask and Layer2DOutlineFont return to this state in end, and
// LayerComposite does when it unbinds. Layer2D and Layer2DRenderTex leave the state of set2DDepth
// in place.
void setDefaultDepth(RenderContext& context) { context.setDepthState(true, d3d::kComparisonLessEqual, true); }

// A null colour gives a depth-only pass, a null depth a pass without a depth buffer. The device
// does the binding when there is one; otherwise the targets are set on the context alone.
void bindLayerTargets(RenderContext& context, d3d::RenderTargetView* color, d3d::DepthStencilView* depth) {
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) {
    device->setRenderTargets(context, color, depth);
  } else {
    context.setRenderTarget(color);
    context.setDepthTarget(depth);
  }
}

void unbindLayerTargets(RenderContext& context) {
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) {
    device->unbindRenderTargets(context);
  } else {
    context.colorTarget_ = nullptr;
    context.setDepthTarget(nullptr);
  }
}

// ---- Composite texture ----

bool createCompositeTexture(std::uint32_t width, std::uint32_t height) {
  // Releasing first keeps a second call from losing the old texture, and means that a failed
  // allocation leaves no texture and a size of 0.
  releaseCompositeTexture();
  void* block = memory::allocateFrom(sizeof(Texture), "CompositeTexture", memory::getCurrentAllocator());
  if (!block) return false;
  // Built in place in allocator memory, so it has to be taken down by an explicit destructor call
  // and memory::release, never by delete.
  compositeTexture = new (block) Texture();
  compositeWidth = width;
  compositeHeight = height;
  // On failure the object and the recorded size stay until the next release, so a non-null texture
  // object does not prove that a target exists.
  return compositeTexture->createRenderTarget(width, height, d3d::kFormatB8G8R8A8Unorm);
}

bool releaseCompositeTexture() {
  // Without a texture only the sizes are reset, so repeated calls do no harm. The pointer is
  // cleared because begin tests it before use.
  if (compositeTexture) {
    compositeTexture->~Texture();
    memory::release(compositeTexture);
    compositeTexture = nullptr;
  }
  compositeWidth = 0;
  compositeHeight = 0;
  return true;
}

Texture* getCompositeTextureObject() { return compositeTexture; }

// ---- LayerPrecompute ----

void LayerPrecompute::render(RenderContext& context, RenderCommand* head) { renderEntries(context, head, false); }

// ---- LayerComposite ----

void LayerComposite::begin(RenderContext& context) {
  context.projection2DMode_ = ShaderManager::kProjectionSideBySide;
  // The layer that binds clears the texture and takes the left half; one without the flag draws
  // into the right half of what is already bound, and must not clear or it would wipe the left. A
  // width of 2048 splits into 0 to 1024 and 1024 to 2048; an odd width gives its extra column to
  // the right.
  if (targetFlags_ & kBindTargets) {
    set2DDepth(context);
    bindLayerTargets(context, compositeTexture ? compositeTexture->getSurface().renderTargetView_ : nullptr,
                     nullptr);
    context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    setScissor(context, 0, compositeWidth / 2, compositeHeight);
  } else {
    setScissor(context, compositeWidth / 2, compositeWidth, compositeHeight);
  }
  context.setScissorEnable(true);
}

void LayerComposite::render(RenderContext& context, RenderCommand* head) { renderEntries(context, head, false); }

void LayerComposite::end(RenderContext& context) {
  // Without the unbind flag the targets and the enabled scissor stay for the next layer.
  if (!(targetFlags_ & kUnbindTargets)) return;
  unbindLayerTargets(context);
  setScissor(context, 0, compositeWidth, compositeHeight);
  context.setScissorEnable(false);
  setDefaultDepth(context);
}

// ---- LayerOffsetShadow ----

void LayerOffsetShadow::begin(RenderContext& context) {
  context.setCullMode(d3d::kCullNone);
  setDefaultDepth(context);
  const Screen* screen = screenOf(context);
  bindLayerTargets(context, nullptr, screen ? screen->getOutputDepthTarget() : nullptr);
  // The output size: the back buffer times the render scale.
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  GraphicsSettings& settings = GraphicsContext::getSettings();
  const float scale = graphics ? graphics->renderScale_ : 1.0f;
  // The product is cut to whole pixels: 1366 at scale 0.75 is 1024.5 and becomes 1024.
  const auto width = static_cast<std::int32_t>(static_cast<float>(readSetting(settings.displayWidth)) * scale);
  const auto height = static_cast<std::int32_t>(static_cast<float>(readSetting(settings.displayHeight)) * scale);
  layerSetViewport(context, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
  // Clears the target bound above, so it has to follow the binding.
  context.clearDepth();
}

void LayerOffsetShadow::render(RenderContext& context, RenderCommand* head) {
  // When the items stop coming, the flag drops only at the end of a run with nothing to draw. By
  // then begin has cleared the previous frame's depth.
  alwaysRun_ = renderEntries(context, head, false) > 0 ? 1 : 0;
  context.markAllDirty();
}

// The depth has to leave the output before bindOffsetShadow can offer it to shaders: Direct3D 11
// puts null in place of a view whose resource is still bound for writing.
void LayerOffsetShadow::end(RenderContext& context) { unbindLayerTargets(context); }

void LayerOffsetShadow::bindOffsetShadow(RenderContext& context, std::int32_t slot) {
  if (slot < 0) return;
  const Screen* screen = screenOf(context);
  // With no screen or device, null goes into the slot, which also removes whatever an earlier draw
  // left there. View and sampler use the same slot number.
  d3d::ShaderResourceView* view = screen ? screen->getOutputDepthView() : nullptr;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  d3d::SamplerState* sampler = device ? device->getSampler(kOffsetShadowSampler) : nullptr;
  context.getContext()->psSetShaderResources(static_cast<std::uint32_t>(slot), 1, &view);
  context.getContext()->psSetSamplers(static_cast<std::uint32_t>(slot), 1, &sampler);
}

// ---- LayerShadow ----

bool LayerShadow::createShadowMap(std::int32_t width, std::int32_t height, std::int32_t slices) {
  // This count holds only until begin runs, which replaces it with the configured number.
  sliceCount_ = slices > 0 ? static_cast<std::uint32_t>(slices) : 0;
  if (width <= 0 || height <= 0 || slices <= 0) return false;
  if (!shadowMap_.createDepth(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              static_cast<std::uint32_t>(slices), kShadowMapFormat)) {
    return false;
  }
  const RenderManager* manager = RenderManager::getInstance();
  // A missing manager counts as cascaded. That choice takes the point filter, with which Direct3D
  // does not use comparisonFunc; the other filter depends on it.
  const bool cascaded = !manager || manager->cascadedShadows_ != 0;
  d3d::SamplerDesc desc = GraphicsDevice::makeSamplerDesc(cascaded ? d3d::kFilterMinMagMipPoint : kShadowComparisonFilter,
                                                          d3d::kAddressBorder, d3d::kAddressBorder);
  desc.addressW = d3d::kAddressClamp;
  desc.mipLodBias = 0.0f;
  desc.maxAnisotropy = 1;
  desc.comparisonFunc = d3d::kComparisonLess;
  // Lookups past the map's edge in u or v read 1.0, the far end of the depth range. With the less
  // comparison a reference depth of 0.7 passes there, so the area outside the map stays
  // unshadowed.
  for (float& channel : desc.borderColor) channel = 1.0f;
  desc.minLod = -FLT_MAX;
  desc.maxLod = FLT_MAX;
  shadowMap_.setSamplerDesc(desc);
  return true;
}

void LayerShadow::releaseShadowMap() { shadowMap_.release(); }

void LayerShadow::bindShadowMap(d3d::DeviceContext* context, std::int32_t slot) {
  // Takes the device context itself rather than a RenderContext; a null context or a negative slot
  // binds nothing.
  if (!context || slot < 0) return;
  d3d::ShaderResourceView* view = shadowMap_.getSurface().shaderResourceView_;
  d3d::SamplerState* sampler = shadowMap_.sampler_;
  context->psSetShaderResources(static_cast<std::uint32_t>(slot), 1, &view);
  context->psSetSamplers(static_cast<std::uint32_t>(slot), 1, &sampler);
}

void LayerShadow::begin(RenderContext& context) {
  const RenderConfig* config = RenderConfig::getInstance();
  // Read again at every begin, so a changed setting takes effect without a new map. The number may
  // exceed the slices the map was made with; beginSlice handles that.
  const std::int32_t slices = config ? readSetting(config->shadowNumSlices) : 3;
  sliceCount_ = slices > 0 ? static_cast<std::uint32_t>(slices) : 0;
  context.setCullMode(d3d::kCullNone);
  setDefaultDepth(context);
  bindLayerTargets(context, nullptr, shadowMap_.getSurface().depthStencilView_);
  // beginSlice binds the slices one by one without clearing them, so the map has to be cleared
  // here, before the first slice.
  context.clearDepth();
}

void LayerShadow::beginSlice(RenderContext& context, std::int32_t slice) {
  // The bias keeps surfaces from shadowing themselves through rounding. With depth clipping off, a
  // caster in front of the near plane is flattened onto it instead of cut away, and still throws
  // its shadow. end undoes both settings.
  context.setDepthBias(0, 0.75f, 0.5f);
  context.setDepthClipEnable(false);
  context.setCullMode(d3d::kCullNone);
  setDefaultDepth(context);
  const std::vector<d3d::DepthStencilView*>& views = shadowMap_.getSurface().sliceDepthViews_;
  // A slice without a view gets a null target instead of a read past the end: with three views,
  // slice 3 binds nothing.
  d3d::DepthStencilView* view =
      slice >= 0 && static_cast<std::size_t>(slice) < views.size() ? views[static_cast<std::size_t>(slice)] : nullptr;
  bindLayerTargets(context, nullptr, view);
  // The viewport follows the map's own size, not the screen's.
  layerSetViewport(context, 0.0f, 0.0f, static_cast<float>(shadowMap_.getSurface().getWidth()),
                   static_cast<float>(shadowMap_.getSurface().getHeight()));
}

void LayerShadow::render(RenderContext& context, RenderCommand* head) {
  // The whole list is drawn once per slice, so 3 slices and 20 items make 60 Render calls. State
  // is set again for each slice because the items of the previous one may have changed it. With no
  // slices nothing is drawn and alwaysRun_ keeps its old value.
  for (std::uint32_t slice = 0; slice < sliceCount_; ++slice) {
    context.shadowSlot_ = static_cast<std::int32_t>(slice);
    beginSlice(context, static_cast<std::int32_t>(slice));
    alwaysRun_ = renderEntries(context, head, false) > 0 ? 1 : 0;
  }
  // Items can read the slice being drawn from shadowSlot_; -1 marks that no slice is active.
  context.shadowSlot_ = -1;
}

void LayerShadow::end(RenderContext& context) {
  // Bias and clipping would otherwise distort the layers that follow. Culling stays off, so a
  // later layer has to choose its own.
  context.setDepthBias(0, 0.0f, 0.0f);
  context.setDepthClipEnable(true);
  unbindLayerTargets(context);
}

// ---- LayerDepthClear ----

void LayerDepthClear::begin(RenderContext& context) {
  // When LayerClear does the depth clear, this layer leaves targets, viewport and depth state
  // untouched.
  if (!separateDepthClear()) return;
  const Screen* screen = screenOf(context);
  bindLayerTargets(context, nullptr, screen ? screen->getDepthBufferTarget() : nullptr);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  renderSize(&width, &height);
  layerSetViewport(context, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
  setDefaultDepth(context);
}

void LayerDepthClear::render(RenderContext& context, RenderCommand*) {
  // The list is ignored. The clear acts on the depth buffer bound by begin, so the two must run as
  // a pair.
  if (separateDepthClear()) context.clearDepth();
}

// ---- LayerDepth ----

void LayerDepth::begin(RenderContext& context) {
  // Binds no targets of its own: the items draw into whatever the layers before it left bound.
  context.setCullMode(d3d::kCullBack);
  setDefaultDepth(context);
}

void LayerDepth::render(RenderContext& context, RenderCommand* head) {
  alwaysRun_ = renderEntries(context, head, false) > 0 ? 1 : 0;
}

// ---- LayerClear ----

void LayerClear::begin(RenderContext& context) {
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->setScreenTargets(context);
}

void LayerClear::render(RenderContext& context, RenderCommand*) {
  const RenderConfig* config = RenderConfig::getInstance();
  float color[3] = {0.0f, 0.0f, 0.0f};
  if (config) {
    // Without a configuration the colour stays black. The fourth configured channel is not used
    // here, as the clear writes an alpha of 1; Layer2DRenderTex does use it.
    for (int i = 0; i < 3; ++i) color[i] = readSetting(config->clearColor[i]);
  }
  context.clearColor(color[0], color[1], color[2], 1.0f);
  if (!separateDepthClear()) context.clearDepth();
}

// ---- LayerPostFx ----

void LayerPostFx::prepare(RenderContext& context, RenderCommand* head) { prepareEntries(context, head, true); }

void LayerPostFx::render(RenderContext& context, RenderCommand* head) { renderEntries(context, head, true); }

void LayerPostFx::begin(RenderContext& context) { set2DDepth(context); }

void LayerPostFx::end(RenderContext& context) { setDefaultDepth(context); }

// ---- LayerCharaMask ----

void LayerCharaMask::prepare(RenderContext& context, RenderCommand*) {
  // The first call runs begin and end without items, just for the clear in begin. The mask buffer
  // then holds zeros even if this layer has never drawn, and later calls return at once.
  if (clearedOnce_) return;
  begin(context);
  end(context);
  clearedOnce_ = 1;
  alwaysRun_ = 0;
}

void LayerCharaMask::render(RenderContext& context, RenderCommand* head) {
  alwaysRun_ = renderEntries(context, head, true) > 0 ? 1 : 0;
}

void LayerCharaMask::begin(RenderContext& context) {
  const RenderConfig* config = RenderConfig::getInstance();
  const Screen* screen = screenOf(context);
  d3d::DepthStencilView* depth = screen ? screen->getDepthBufferTarget() : nullptr;
  // Edge bloom counts only while it is not held. Held edge bloom without the silhouette setting
  // ends in the branch without depth.
  const bool edgeBloom = config && readSetting(config->edgeBloomEnable) && !readSetting(config->edgeBloomHold);
  const bool silhouette = config && readSetting(config->silhouetteEnable);
  if (edgeBloom || silhouette) {
    // The scene's depth is tested but not written, so geometry in front hides mask items while the
    // depth buffer stays unchanged for later layers. The silhouette alone also switches to
    // additive blending.
    context.setDepthState(true, d3d::kComparisonLessEqual, false);
    if (!edgeBloom) GraphicsDevice::setBlendMode(context, GraphicsDevice::kBlendAdd);
  } else {
    set2DDepth(context);
    // Neither effect needs the scene's depth, so the mask is drawn without a depth buffer.
    depth = nullptr;
  }
  bindLayerTargets(context, screen ? screen->getSubBufferTarget(Screen::kMaskBuffer) : nullptr, depth);
  context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void LayerCharaMask::end(RenderContext& context) {
  unbindLayerTargets(context);
  context.setCullMode(d3d::kCullNone);
  setDefaultDepth(context);
}

// ---- Layer2D ----

void Layer2D::render(RenderContext& context, RenderCommand* head) { renderEntries(context, head, true); }

void Layer2D::begin(RenderContext& context) {
  // A layer without this flag draws into the targets already bound and sets only the projection
  // mode.
  if (targetFlags_ & kBindTargets) {
    set2DDepth(context);
    const Screen* screen = screenOf(context);
    d3d::DepthStencilView* depth = screen ? screen->getOutputDepthTarget() : nullptr;
    // A depth buffer binds only beside a colour target of its size: with a
    // screen scale the output size is not sub-buffer 5's, and the layer
    // draws without depth.
    if (screen && (screen->outputWidth_ != screen->targetWidth_ || screen->outputHeight_ != screen->targetHeight_)) {
      depth = nullptr;
    }
    bindLayerTargets(context, screen ? screen->getSubBufferTarget(Screen::kFinalBuffer) : nullptr, depth);
    if (depth) {
      context.setDepthWrite(true);
      context.clearDepth();
    }
    const RenderConfig* config = RenderConfig::getInstance();
    if (config && readSetting(config->viewportOverride)) {
      const float centerX = readSetting(config->screenLayout[0]);
      const float halfWidth = readSetting(config->screenLayout[1]);
      const float centerY = readSetting(config->screenLayout[2]);
      const float halfHeight = readSetting(config->screenLayout[3]);
      layerSetViewport(context, centerX - halfWidth, centerY + halfHeight, 2.0f * halfWidth, -2.0f * halfHeight);
    }
    if (resolveAtBegin_) {
      // The post effects copy the scene themselves when they run at full
      // render size.
      const GraphicsContext* graphics = GraphicsContext::getInstance();
      // Both conditions must hold, and the scale must be exactly 1. At scale 0.5 this layer makes
      // the copy itself even with post effects on.
      const bool postEffectsCopy = config && readSetting(config->enablePostFx) && graphics &&
                                   graphics->renderScale_ == 1.0f;
      RenderManager* manager = RenderManager::getInstance();
      if (!postEffectsCopy && manager) manager->resolveSubbuffer(context, Screen::kSceneBuffer);
    }
  }
  context.projection2DMode_ = ShaderManager::kProjectionContext2D;
}

void Layer2D::end(RenderContext& context) {
  // The layer is recognised by the text of its name, so renaming it would silently drop this step.
  // Other layers of this type leave the 2D projection mode set for whatever follows.
  if (name_ && std::strcmp(name_, "LayerPostClear") == 0) context.projection2DMode_ = ShaderManager::kProjectionCamera;
  if (targetFlags_ & kUnbindTargets) unbindLayerTargets(context);
}

// ---- Layer2DOutlineFont ----

void Layer2DOutlineFont::begin(RenderContext& context) {
  // No target is bound here, yet end unbinds: it removes whatever the items have bound for
  // themselves.
  set2DDepth(context);
  context.projection2DMode_ = ShaderManager::kProjectionColorTarget;
}

void Layer2DOutlineFont::end(RenderContext& context) {
  unbindLayerTargets(context);
  setDefaultDepth(context);
}

// ---- Layer2DRenderTex ----

void Layer2DRenderTex::begin(RenderContext& context) {
  const RenderManager* manager = RenderManager::getInstance();
  if (targetFlags_ & kBindTargets) {
    set2DDepth(context);
    const Texture* target = manager ? manager->getRenderTarget2D() : nullptr;
    bindLayerTargets(context, target ? target->getSurface().renderTargetView_ : nullptr, nullptr);
  }
  context.projection2DMode_ = ShaderManager::kProjectionRenderTarget2D;
  // Reading and resetting in one step means each request clears once, and a request that arrives
  // just afterwards waits for the next begin instead of being lost. Relaxed order is enough
  // because the flag guards no other data.
  if (clearRequested_.exchange(0, std::memory_order_relaxed)) {
    const RenderConfig* config = RenderConfig::getInstance();
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (config) {
      for (int i = 0; i < 4; ++i) color[i] = readSetting(config->clearColor[i]);
    }
    context.clearColor(color[0], color[1], color[2], color[3]);
    context.clearDepth();
  }
}

void Layer2DRenderTex::end(RenderContext& context) {
  const RenderManager* manager = RenderManager::getInstance();
  // Without a manager or its 2D render texture the targets stay bound as they are, even with the
  // flag set.
  if ((targetFlags_ & kUnbindTargets) && manager && manager->getRenderTexture2D()) unbindLayerTargets(context);
}

}  // namespace ovn
