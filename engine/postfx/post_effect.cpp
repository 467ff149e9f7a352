#include "engine/postfx/post_effect.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/resolve_texture.h"

namespace ovn {
namespace {

PostEffect* instance = nullptr;

void recreateTargetsHook() {
  if (instance) instance->recreateTargets();
}

std::uint8_t flagsHook() { return instance ? static_cast<std::uint8_t>(instance->flags() & 0xFFu) : 0; }

void resetExposureHook(bool autoExposure) {
  if (instance) instance->resetExposure(autoExposure);
}

void colorFilterClearHook() {
  if (instance) instance->requestColorFilterClear();
}

// Clears a hook only while it is still this chain's.
template <class Hook>
void uninstall(Hook& hook, Hook ours) {
  if (hook == ours) hook = nullptr;
}

}  // namespace

bool PostFxHaze::init(const Texture* texture) {
  params_.texture = texture;
  setUp_ = true;
  return true;
}

PostEffect* PostEffect::create() {
  if (!instance) {
    void* block = memory::allocate(sizeof(PostEffect), "PostEffect", 0);
    if (block) instance = new (block) PostEffect;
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
    return;
  }
  uninstall(resize.recreatePostEffectTargets, &recreateTargetsHook);
  uninstall(ResolveTexture::hooks.postEffectFlags, &flagsHook);
  uninstall(RenderConfig::hooks.resetExposure, &resetExposureHook);
  uninstall(RenderConfig::hooks.requestColorFilterClear, &colorFilterClearHook);
}

// No effect keeps targets at render size yet.
void PostEffect::recreateTargets() {}

void PostEffect::resetExposure(bool autoExposure) {
  RenderConfig* config = RenderConfig::getInstance();
  if (!config) return;
  const bool current = readSetting(config->autoExposure) && !readSetting(config->postFxSuppressed);
  if (autoExposure == current) return;
  if (RenderConfig::hooks.setSceneExposure) RenderConfig::hooks.setSceneExposure(1.0f);
  for (int i = 0; i < 3; ++i) writeSetting(config->colorFilterMultiply[i], 1.0f);
}

void PostEffect::update(float) {}

void PostEffect::queueCommands() {
  const RenderConfig* config = RenderConfig::getInstance();
  if (!config || !readSetting(config->enablePostFx)) return;
  RenderManager* manager = RenderManager::getInstance();
  LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers) return;
  final_.setFlags(flags_);
  const std::uint8_t mask = screen_ < 0 ? 255 : static_cast<std::uint8_t>(1u << screen_);
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  if (graphics && graphics->renderScale_ == 1.0f) {
    layers->addCommand(&final_, LayerManager::k3DFinalize, PostFxFinal::kFinalizeKey, mask);
  } else {
    layers->addCommand(&final_, LayerManager::kPostFx, 0.0f, mask);
  }
}

}  // namespace ovn
