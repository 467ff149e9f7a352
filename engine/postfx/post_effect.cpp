/*
 * Builds the post-effect chain as a single heap object and steers it once per frame. The renderer
 * reaches the chain through plain function pointers, which look up the file-local instance pointer
 * and tolerate its being null. A frame calls update for the time step, then queueCommands turns
 * the render settings into a flag word and layer commands. An effect's settings are copied by
 * prepareFrame before its command is queued, so rendering works from that copy and not from live
 * settings.
 */
#include "engine/postfx/post_effect.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/model/model_draw.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/resolve_texture.h"

namespace ovn {
namespace {

// Set by create before the hooks are installed and nulled at the end of destroy. The hooks take no
// object argument, so this pointer is their link to the chain.
PostEffect* instance = nullptr;

void recreateTargetsHook() {
  if (instance) instance->recreateTargets();
}

// The cast drops kFlagColorShift (0x100), which lies above the low byte: a flag word of 0x111 is
// reported as 0x11. Without a chain the result is 0.
std::uint8_t flagsHook() { return instance ? static_cast<std::uint8_t>(instance->flags() & 0xFFu) : 0; }

void resetExposureHook(bool autoExposure) {
  if (!instance) return;
  if (FinalShader* shader = instance->final_.shader()) shader->resetExposure(autoExposure, 0);
}

void colorFilterClearHook() {
  if (instance) instance->cFilter_.requestClear();
}

bool outlineFilterHook() {
  const RenderConfig* config = RenderConfig::getInstance();
  // Depends on the settings alone and not on the chain; a mode other than 0 counts as a request.
  return config && readSetting(config->outlineMode_) != 0;
}

// Clears a hook only while it is still this chain's.
template <class Hook>
void uninstall(Hook& hook, Hook ours) {
  if (hook == ours) hook = nullptr;
}

}  // namespace

// The conversion keeps the bit pattern, so -1 becomes 0xFFFFFFFF with every variant bit set.
PostEffect::PostEffect(std::int32_t finalVariantMask) : final_(static_cast<std::uint32_t>(finalVariantMask)) {}

PostEffect* PostEffect::create(std::int32_t finalVariantMask) {
  if (!instance) {
    // The mask matters only on the call that builds the chain; a later call returns the existing
    // object and just resets its screen. If the allocation fails, instance stays null, no hook is
    // installed and the caller gets null.
    memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
    void* block = memory::allocateAlignedFrom(alignof(PostEffect), sizeof(PostEffect), "PostEffect",
                                              heap ? heap : memory::getCurrentAllocator());
    if (block) instance = new (block) PostEffect(finalVariantMask);
    if (instance) {
      installOcclusionQuery(true);
      installRendererHooks(true);
    }
  }
  if (instance) instance->screen_ = 0;
  return instance;
}

PostEffect* PostEffect::getInstance() { return instance; }

void PostEffect::destroy() {
  if (!instance) return;
  // Hooks go first, so the renderer cannot call into a chain that is being torn down. The object
  // was built by placement new, hence the explicit destructor call followed by the release of its
  // block.
  installRendererHooks(false);
  installOcclusionQuery(false);
  instance->~PostEffect();
  memory::release(instance);
  instance = nullptr;
}

void PostEffect::installRendererHooks(bool install) {
  GraphicsContext::ResizeHooks& resize = GraphicsContext::resizeHooks;
  if (install) {
    resize.recreatePostEffectTargets = &recreateTargetsHook;
    ResolveTexture::hooks.postEffectFlags = &flagsHook;
    RenderConfig::hooks.resetExposure = &resetExposureHook;
    RenderConfig::hooks.requestColorFilterClear = &colorFilterClearHook;
    ModelDraw::outlineFilterRequested = &outlineFilterHook;
    return;
  }
  uninstall(resize.recreatePostEffectTargets, &recreateTargetsHook);
  uninstall(ResolveTexture::hooks.postEffectFlags, &flagsHook);
  uninstall(RenderConfig::hooks.resetExposure, &resetExposureHook);
  uninstall(RenderConfig::hooks.requestColorFilterClear, &colorFilterClearHook);
  uninstall(ModelDraw::outlineFilterRequested, &outlineFilterHook);
}

void PostEffect::recreateTargets() {
  // An effect without a shader object is skipped, so a resize also works when some effects could
  // not be built.
  if (BloomShader* bloom = bloom_.shader()) bloom->resize();
  if (LuminanceShader* luminance = calcLuminance_.shader()) luminance->recreateTargets();
  if (SSLRShader* sslr = sslr_.shader()) sslr->recreateTargets();
  if (GodrayShader* godray = godray_.shader()) godray->recreateTargets();
  if (EzDofShader* ezDof = ezDof_.shader()) ezDof->recreateTargets();
  if (EdgeBloomShader* edgeBloom = edgeBloom_.shader()) edgeBloom->recreateTargets();
}

float PostEffect::getCurrentLuminance() const {
  const LuminanceShader* luminance = calcLuminance_.shader();
  return luminance ? luminance->currentLuminance() : 1.0f;
}

void PostEffect::update(float dt) {
  godray_.update(dt);
  final_.update(dt);
  // The timed updates above run for whichever screen is selected; the overlay is limited to screen
  // 0.
  if (screen_ != 0) return;
  drawOverlay();
}

void PostEffect::queueCommands() {
  const RenderConfig* config = RenderConfig::getInstance();
  if (!config || !readSetting(config->enablePostFx)) return;
  RenderManager* manager = RenderManager::getInstance();
  LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers) return;
  const RenderConfig& c = *config;
  // One bit per screen: screen 0 gives 1, screen 2 gives 4, and a negative screen gives 255, which
  // sets all eight bits.
  const std::uint8_t mask = screen_ < 0 ? 255 : static_cast<std::uint8_t>(1u << screen_);
  // Suppression gates bloom, god rays, hit blur, depth of field, reflections, edge bloom, 2D blur
  // and luminance. Damage, radial blur, haze, colour filter, silhouette, negative, colour shift
  // and the texture transition ignore it.
  const bool allowed = !readSetting(c.postFxSuppressed);
  const auto queue = [&](IRender* effect, std::int32_t layer, float key) { layers->addCommand(effect, layer, key, mask); };

  // 1. Damage and radial blur.
  std::uint32_t flags = 0;
  if (readSetting(c.damageActive_)) flags |= kFlagDamage;
  if (readSetting(c.radialBlurEnable)) flags |= kFlagRadialBlur;
  // 2. Bloom.
  if (readSetting(c.bloomEnable) && allowed) {
    bloom_.prepareFrame(c);
    queue(&bloom_, LayerManager::kPostFx, 0.0f);
    flags |= kFlagBloom;
  }
  // 3. Haze.
  if (readSetting(c.hazeActive_)) {
    // The haze gets no update call from the chain; its time step comes from final_, which receives
    // dt in update.
    haze_.prepareFrame(final_.frameDelta());
    queue(&haze_, LayerManager::kPostFx, 0.0f);
    flags |= kFlagHaze;
  }
  // 4. Colour filter: mode 1 is an outline source, mode 2 a trail only.
  const std::int32_t outline = readSetting(c.outlineMode_);
  if (outline == 1 || outline == 2) {
    cFilter_.prepareFrame(c);
    queue(&cFilter_, LayerManager::kPostFx, 0.0f);
    // Mode 2 queues the filter but leaves the outline bit to the edge bloom and the silhouette
    // below.
    if (outline == 1) flags |= kFlagOutline;
  }
  // 5. God rays.
  if (readSetting(c.godrayEnable) && allowed) {
    godray_.prepareFrame(c);
    queue(&godray_, LayerManager::kPostFx, 0.0f);
    flags |= kFlagGodray;
  }
  // 6. Hit blur: the final composite draws it.
  if (readSetting(c.hitBlurEnable) && allowed) flags |= kFlagHitBlur;
  // 7. Depth of field.
  if (readSetting(c.ezdofEnable) && allowed) {
    ezDof_.prepareFrame(c);
    queue(&ezDof_, readSetting(c.ezdofWithEffect) ? LayerManager::kDof2 : LayerManager::kDof, 0.0f);
  }
  // 8. Reflections.
  if (readSetting(c.sslrEnable) && allowed) {
    sslr_.prepareFrame(c);
    queue(&sslr_, LayerManager::kSsao, 0.0f);
  }
  // 9. Edge bloom.
  const bool edgeBloom = readSetting(c.edgeBloomEnable) && allowed;
  if (edgeBloom) {
    edgeBloom_.prepareFrame(c);
    queue(&edgeBloom_, LayerManager::kPostFx, 0.0f);
    flags |= kFlagOutline;
  }
  // 10. Silhouette.
  const bool silhouette = readSetting(c.silhouetteEnable);
  if (silhouette) flags |= kFlagOutline;
  // Three sources share kFlagOutline, so the final pass is told separately about these two. The
  // call runs even when both are off, which clears the previous frame's values.
  final_.setSourceFlags(edgeBloom, silhouette);
  // 11. 2D blur.
  if (readSetting(c.blur2DEnable) && allowed) {
    blur_.prepareFrame(c);
    queue(&blur_, LayerManager::k2DBlur, 0.0f);
  }
  // 12. Luminance.
  if (readSetting(c.autoExposure) && allowed && !readSetting(c.fixedViewport_)) {
    queue(&calcLuminance_, LayerManager::kPostFx, 0.0f);
  }
  // 13. Negative and colour shift.
  if (readSetting(c.negaPosiEnable)) flags |= kFlagNegative;
  if (readSetting(c.colorShiftEnable)) flags |= kFlagColorShift;
  // 14. The texture transition.
  if (readSetting(c.postFx2DEnable_)) {
    postFx2D_.prepareFrame(c, fadeTexture_);
    queue(&postFx2D_, LayerManager::k2DBlur, 0.0f);
  }
  // 15. The flag word.
  final_.setFlags(flags);
  // 16. The final composite.
  final_.prepareFrame(c);
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  // The comparison is exact: a scale of 1.0 selects the finalize layer and its own key, while 0.5,
  // or a missing graphics context, puts the composite in the layer shared with the other effects.
  if (graphics && graphics->renderScale_ == 1.0f) {
    queue(&final_, LayerManager::k3DFinalize, PostFxFinal::kFinalizeKey);
  } else {
    queue(&final_, LayerManager::kPostFx, 0.0f);
  }
}

}  // namespace ovn
