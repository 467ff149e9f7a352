#include "engine/render/config/render_config.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "tools/debug/mindows.h"

namespace ovn {

RenderConfig::Hooks RenderConfig::hooks;

namespace {

std::atomic<RenderConfig*> instance{nullptr};

// The graphics context calls this after every back-buffer resize.
void updateScreenLayoutHook() {
  if (RenderConfig* config = RenderConfig::getInstance()) config->updateScreenLayout();
}

template <std::size_t N>
void writeFloats(float (&member)[N], const float (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) writeConfig(member[i], values[i]);
}

void writeLayer(DamageLayer& layer, const DamageLayer& value) {
  writeConfig(layer.strength, value.strength);
  writeFloats(layer.param, value.param);
  writeFloats(layer.color, value.color);
}

void writePreset(DamagePreset& preset, const DamagePreset& value) {
  writeConfig(preset.enable, value.enable);
  writeLayer(preset.layer, value.layer);
}

}  // namespace

RenderConfig::RenderConfig() {
  for (float(&block)[27] : ambientSH) {
    block[3] = 0.5f;
    block[7] = 0.5f;
    block[11] = 0.5f;
  }
  const float length = std::sqrt(lightDir[0] * lightDir[0] + lightDir[1] * lightDir[1] + lightDir[2] * lightDir[2]);
  for (int i = 0; i < 3; ++i) lightDir[i] /= length;
  updateScreenLayout();
  // The "Render" folder and its items are registered only while the debug
  // window exists. This program never creates the window, so the folders
  // stay null and the registration is skipped.
  if (!Mindows::getInstance() || debugFolder) return;
}

void RenderConfig::create() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(RenderConfig), "RENDER CFG", memory::getCurrentAllocator());
  if (!block) return;
  instance.store(new (block) RenderConfig(), std::memory_order_release);
  GraphicsContext::resizeHooks.updateScreenLayout = updateScreenLayoutHook;
}

void RenderConfig::destroy() {
  RenderConfig* config = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!config) return;
  if (GraphicsContext::resizeHooks.updateScreenLayout == updateScreenLayoutHook) {
    GraphicsContext::resizeHooks.updateScreenLayout = nullptr;
  }
  // debugFolder is set only while the debug window exists (never, in this
  // program), so there is no folder to remove from it.
  config->~RenderConfig();
  memory::release(config);
}

RenderConfig* RenderConfig::getInstance() { return instance.load(std::memory_order_acquire); }

// layerFolder exists only with the debug window, which this program never
// creates: there is no folder to add a switch and its "ClearColor" item to, or
// to empty.
void RenderConfig::addLayerSwitch(std::uint8_t*, const char*, ItemCallback, void*) {}

void RenderConfig::clearLayerFolder() {}

void RenderConfig::updateScreenLayout() {
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!context) return;
  const float sizes[2][2] = {
      {static_cast<float>(context->renderWidth_.load(std::memory_order_relaxed)),
       static_cast<float>(context->renderHeight_.load(std::memory_order_relaxed))},
      {static_cast<float>(context->width2D_), static_cast<float>(context->height2D_)}};
  for (int i = 0; i < 2; ++i) {
    const float halfWidth = sizes[i][0] * 0.5f;
    const float halfHeight = sizes[i][1] * 0.5f;
    const float layout[6] = {halfWidth, halfWidth, halfHeight, -halfHeight, 0.5f, 0.5f};
    for (int k = 0; k < 6; ++k) writeConfig(screenLayout[i * 6 + k], layout[k]);
  }
}

void RenderConfig::setColorMatrix(const math::Matrix4& matrix) {
  for (int row = 0; row < 4; ++row) {
    const float values[4] = {matrix.row[row].x, matrix.row[row].y, matrix.row[row].z, matrix.row[row].w};
    float* target = &colorMatrix.row[row].x;
    for (int k = 0; k < 4; ++k) {
      writeConfig(target[k], values[k]);
      writeConfig(colorMatrixRows[row][k], values[k]);
    }
  }
}

void RenderConfig::setAutoExposure(bool enable) {
  if (hooks.resetExposure) hooks.resetExposure(enable);
  writeConfig(autoExposure, enable);
}

bool RenderConfig::isChromaKeyEnabled() const { return readConfig(chromaKeyEnable); }

math::Vector4 RenderConfig::getKeyColor() const {
  return {readConfig(keyColor[0]), readConfig(keyColor[1]), readConfig(keyColor[2]), readConfig(keyColor[3])};
}

math::Vector4 RenderConfig::getHsvThreshold() const {
  return {readConfig(hsvThreshold[0]), readConfig(hsvThreshold[1]), readConfig(hsvThreshold[2]),
          readConfig(hsvThreshold[3])};
}

Texture* RenderConfig::getColorGradingLut() const {
  Texture* scene = readConfig(colorGradingLut);
  if (readConfig(colorGradingEnable) && scene) return scene;
  return hooks.colorGradingTable ? hooks.colorGradingTable() : nullptr;
}

void RenderConfig::setDamageEffect(bool enable, float weight, const float param[2], const float color[4],
                                   float fade) {
  writeConfig(damageWeight, weight);
  writeConfig(damageEnable, enable);
  if (param) {
    for (int i = 0; i < 2; ++i) writeConfig(damageParam[i], param[i]);
  }
  if (color) {
    for (int i = 0; i < 4; ++i) writeConfig(damageColor[i], color[i]);
  }
  writeConfig(damageFade[0], fade);
  writeConfig(damageFade[1], fade);
  if (readConfig(damagePreset.enable)) {
    writeLayer(damageLayer2, damagePreset.layer);
  } else {
    writeLayer(damageLayer2, DamageLayer{0.0f, {0.0f, 0.7f}, {0.0f, 0.0f, 0.0f, 1.0f}});
  }
}

void RenderConfig::startRadialBlur(const math::Vector4& worldPosition, float maxPower, float stopMinTime,
                                   float stopMagTime, float startDelay) {
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!hooks.worldToScreen || !context || context->width2D_ == 0 || context->height2D_ == 0) return;
  const math::Vector4 screen = hooks.worldToScreen(worldPosition);
  // Behind the far plane there is nothing to blur toward; a depth that is not
  // a number is refused the same way rather than turned into a centre.
  if (!(screen.z < 1.0f)) return;
  writeConfig(radialBlurCenter[0], screen.x / static_cast<float>(context->width2D_));
  writeConfig(radialBlurCenter[1], screen.y / static_cast<float>(context->height2D_));
  writeConfig(radialBlurEnable, true);
  writeConfig(radialBlurStopMagTime, stopMagTime);
  writeConfig(radialBlurMaxPower, maxPower);
  writeConfig(radialBlurElapsed, 0.0f);
  writeConfig(radialBlurPower, 0.0f);
  writeConfig(radialBlurStartMinTime, stopMagTime + startDelay);
  writeConfig(radialBlurStopMinTime, stopMinTime);
}

void RenderConfig::resetEffects(bool full, bool resetExposure) {
  // Construction values of the blocks reset below.
  const DamageLayer defaultLayer;
  const DamagePreset defaultPreset;

  writeConfig(bloomEnable, false);
  writeConfig(godrayEnable, false);
  writeConfig(damageEnable, false);
  writeConfig(hazeEnable, false);
  writeConfig(hitBlurEnable, false);
  writeConfig(radialBlurEnable, false);
  writeConfig(ezdofEnable, false);
  writeConfig(secondDamageSwitch, 0.0f);
  if (hooks.requestColorFilterClear) hooks.requestColorFilterClear();

  if (resetExposure) {
    if (hooks.resetExposure) hooks.resetExposure(false);
    writeConfig(autoExposure, false);
    if (hooks.setSceneExposure) hooks.setSceneExposure(1.0f);
  }

  for (int i = 0; i < 3; ++i) {
    writeConfig(colorFilterMultiply[i], 1.0f);
    writeConfig(fogColor[i], 1.0f);
  }
  setColorMatrix(math::matrixIdentity());
  writeConfig(colorFilterBytes[0], std::uint8_t{0});
  writeConfig(colorFilterBytes[1], std::uint8_t{0});
  writeConfig(fogParameter, 0.001f);
  writeConfig(fogBias, 1.0f);
  writeConfig(fogNear, 0.0f);
  writeConfig(whiteness, 1.0f);
  writeConfig(maxLuminance, 1.0f);
  writeConfig(exposureOverrideValue, 1.0f);
  // Haze and damage back to their construction values.
  writeConfig(hazeWeight, 0.03f);
  writeConfig(hazeFadeTarget, 0.03f);
  writeFloats(hazeFadeSpeed, {0.0f, 0.0f});
  writeConfig(damageWeight, 1.0f);
  writeFloats(damageParam, {0.0f, 0.7f});
  writeFloats(damageColor, {0.0f, 0.0f, 0.0f, 1.0f});
  writeLayer(damageLayer2, defaultLayer);
  writeFloats(damageFade, {0.0f, 0.0f});

  if (full) {
    writePreset(damagePreset, defaultPreset);
    writeConfig(radialBlurElapsed, 0.0f);
    writeConfig(radialBlurStopMagTime, 0.0f);
    writeConfig(radialBlurStopMinTime, 0.0f);
    writeConfig(radialBlurStartMinTime, 0.0f);
    writeConfig(radialBlurMaxPower, 0.0f);
    writeConfig(radialBlurPower, 0.0f);
    writeFloats(radialBlurCenter, {0.5f, 0.5f});
    writeConfig(hitBlurElapsed, 0.0f);
    writeConfig(hitBlurEndTime, 0.0f);
    writeConfig(hitBlurStartAlpha, 0.0f);
    writeConfig(hitBlurEndAlpha, 0.0f);
    writeConfig(hitBlurStartScale, 0.0f);
    writeConfig(hitBlurEndScale, 0.0f);
    writeFloats(hitBlurCenter, {0.5f, 0.5f});
    // The silhouette's look inside a scene: every switch on, a brighter
    // outline. The colour's blue channel is kept.
    writeConfig(silhouetteEnable, true);
    writeConfig(silhouetteBlink, true);
    writeConfig(silhouetteMaskBlink, true);
    writeConfig(silhouetteMaskOnlyHidden, true);
    writeConfig(silhouetteColor[0], 1.0f);
    writeConfig(silhouetteColor[1], 1.0f);
    writeConfig(silhouetteColor[3], 3.0f);
    writeFloats(silhouetteColor2, {1.0f, 1.0f, 0.0f, 3.0f});
    writeConfig(silhouetteBlendRate, 1.0f);
    writeConfig(silhouetteIntensityMin, 2.0f);
    writeConfig(silhouetteIntensityMax, 10.0f);
    writeConfig(silhouetteBlinkTime, 1.6f);
    writeConfig(silhouetteOutlineWidth, 0.3f);
    writeConfig(silhouetteDrawAlphaOutline, true);
  }

  writeFloats(heightFog, {-1000.0f, 0.1f, 1.0f, 0.0f});
  for (int i = 0; i < 3; ++i) writeConfig(heightFogColor[i], 1.0f);
  writeConfig(charaLightPower, 1.0f);
}

void RenderConfig::onExposureChanged() {
  if (readConfig(autoExposure) && !readConfig(postFxSuppressed)) return;
  if (hooks.setSceneExposure) hooks.setSceneExposure(readConfig(exposure));
}

void RenderConfig::onColorMatrixRowChanged() {
  math::Matrix4 matrix;
  for (int row = 0; row < 3; ++row) {
    matrix.row[row] = {readConfig(colorMatrixRows[row][0]), readConfig(colorMatrixRows[row][1]),
                       readConfig(colorMatrixRows[row][2]), readConfig(colorMatrixRows[row][3])};
  }
  matrix.row[3] = {readConfig(colorMatrixRows[3][0]), readConfig(colorMatrixRows[3][1]),
                   readConfig(colorMatrixRows[3][2]), 1.0f};
  setColorMatrix(matrix);
}

void RenderConfig::onRadialBlurEnableChanged() {
  if (readConfig(radialBlurEnable)) return;
  writeConfig(radialBlurElapsed, 0.0f);
  writeConfig(radialBlurPower, 0.0f);
}

void RenderConfig::onHitBlurEnableChanged() {
  if (readConfig(hitBlurEnable)) return;
  writeConfig(hitBlurElapsed, 0.0f);
  writeConfig(hitBlurDebugValue, std::uint64_t{0});
}

void RenderConfig::onSunAzimuthChanged() { writeConfig(sunChanged, true); }

}  // namespace ovn
