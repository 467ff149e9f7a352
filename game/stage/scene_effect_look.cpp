// The output side of the scene-effect task: the swap's screen effects
// (dimming, the violet and red state effects, jamming, wind), the hand-over
// of the current set to the render settings, the light and the published
// values, the deferred texture release, and the draw slot's blur overlay
// and blood model.
#include <cmath>

#include "engine/app/window_settings.h"
#include "engine/core/matrix.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/texture.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using ovn::writeSetting;

// Doubles as the smallest weight change that marks the look dirty, the squared length below which
// a vector counts as zero, and the guard added to a wind cycle before dividing.
constexpr float kSmall = 1.1920929e-7f;
// Seconds for a full fade of state effects A and B. A frame of 0.015 s moves the weight by 0.02,
// so the whole ramp takes 50 such frames.
constexpr float kStateRampSeconds = 0.75f;
// Radians in one degree, so 10.0f * kDegrees is about 0.1745.
constexpr float kDegrees = 6.2831855f / 360.0f;
// The violet effect's colour-filter hue and depth-of-field targets.
constexpr float kEffectAHue = 280.0f;
constexpr float kEffectADof[5] = {0.1f, 0.0f, 20.0f, 20.0f, 150.0f};  // blur power, near, focal, range, far
// The red effect's targets: colour-matrix rows, sky and fog colours (HSV).
constexpr Vector4 kEffectBRows[3] = {{1.3f, 0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}, {0.2f, 0.0f, 1.0f, 0.0f}};
constexpr Vector4 kEffectBSky{0.0f, 0.4f, 1.0f, 0.0f};
constexpr Vector4 kEffectBFog{0.0f, 0.8f, 1.0f, 0.0f};
constexpr float kJammingHue = 290.0f;
constexpr float kJammingFogBias = 4.0f;
// The layers the background hiding switches.
constexpr std::int32_t kBackgroundLayers[] = {19, 20, 21};

// Without a settings instance this is false, and the hand-over then uses the normal brightness
// curve.
bool lowQualityModel() {
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  return settings && settings->getLowQualityModelInEffect();
}

// The weight is not clamped here. The effect weights passed in are held to 0 to 1 by their update
// methods, so blends stay between both ends.
float toward(float from, float to, float w) { return from + (to - from) * w; }

Vector4 towardAll(const Vector4& from, const Vector4& to, float w) {
  return Vector4{toward(from.x, to.x, w), toward(from.y, to.y, w), toward(from.z, to.z, w), toward(from.w, to.w, w)};
}

// Normalised x, y, z (w 0); (0, 0, 1) for a vector counted as zero.
Vector4 direction(const Vector4& v) {
  const float length2 = v.x * v.x + v.y * v.y + v.z * v.z;
  // The negated comparison also sends a NaN length to the fallback, which a plain less-or-equal
  // test would let through.
  if (!(length2 > kSmall)) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const float inverse = 1.0f / std::sqrt(length2);
  return Vector4{v.x * inverse, v.y * inverse, v.z * inverse, 0.0f};
}

void put4(float* field, const Vector4& v) {
  writeSetting(field[0], v.x);
  writeSetting(field[1], v.y);
  writeSetting(field[2], v.z);
  writeSetting(field[3], v.w);
}

// A texture that has finished loading and has its surface; null otherwise.
ovn::Texture* usable(ovn::Texture* texture) {
  // The null test must come first, and updateWhenLoaded runs before isReady is asked. A texture
  // still loading gives null for this hand-over, and a later hand-over can pick it up.
  return texture && !texture->updateWhenLoaded() && texture->isReady() ? texture : nullptr;
}

// Leaves effect.on untouched, so a caller that needs the effect switched sets the flag itself.
// Jamming goes by jammingLevel_ instead.
void resetEffect(SceneEffectArea::StateEffect& effect, float hue, const SceneEffectArea::Oscillator& saturation,
                 const SceneEffectArea::Oscillator& value) {
  effect.weight = 0.0f;
  effect.targetHue = hue;
  effect.saturation = saturation;
  effect.value = value;
}

// {falling, start value, low, high, rate}: every oscillator starts rising.
constexpr SceneEffectArea::Oscillator kEffectASaturation{false, 0.3f, 0.3f, 0.5f, 0.1f};
constexpr SceneEffectArea::Oscillator kEffectAValue{false, 1.0f, 1.0f, 1.5f, 0.1f};
constexpr SceneEffectArea::Oscillator kEffectBSaturation{false, 0.3f, 0.2f, 0.3f, 0.05f};
constexpr SceneEffectArea::Oscillator kEffectBValue{false, 1.0f, 0.9f, 1.0f, 0.05f};
constexpr SceneEffectArea::Oscillator kJammingSaturation{false, 0.0f, 0.0f, 0.1f, 0.1f};
// The start lies below the low bound, which is tested only while falling. The value climbs from 0
// to 1.0 in 10 seconds, then swings between 0.5 and 1.0.
constexpr SceneEffectArea::Oscillator kJammingValue{false, 0.0f, 0.5f, 1.0f, 0.1f};
// Starts below its range in the same way: 12 seconds up to 0.06, then 4 seconds for each swing
// between 0.06 and 0.04.
constexpr SceneEffectArea::Oscillator kJammingDensity{false, 0.0f, 0.04f, 0.06f, 0.005f};

}  // namespace

// ---- Screen effects ----

void SceneEffectArea::Oscillator::step(float dt) {
  // A triangle wave. A step past a bound is cut to the bound, not reflected: at 0.499 with rate
  // 0.1, high 0.5 and dt 0.03, the value becomes 0.5 and the direction turns.
  if (!falling) {
    value += rate * dt;
    if (value >= high) {
      value = high;
      falling = true;
    }
  } else {
    value -= rate * dt;
    if (value <= low) {
      value = low;
      falling = false;
    }
  }
}

// Drops the effects at once, without a fade. requestedJamming_ is not cleared, so a level still
// requested starts jamming again from weight 0 at the next updateJamming.
void SceneEffectArea::resetStateEffects() {
  resetEffect(effectA_, kEffectAHue, kEffectASaturation, kEffectAValue);
  effectA_.on = false;
  resetEffect(effectB_, 0.0f, kEffectBSaturation, kEffectBValue);
  effectB_.on = false;
  resetEffect(jamming_, kJammingHue, kJammingSaturation, kJammingValue);
  jammingDensity_ = kJammingDensity;
  jammingDensityWeight_ = 0.0f;
  jammingLevel_ = 0;
}

// Flips the switch alone. updateStateEffectB then ramps the weight from wherever it stands, and
// the oscillators go on from their last values.
void SceneEffectArea::setStateEffectB(bool on) { effectB_.on = on; }

// Restarts the effect and leaves it on: the weight drops to 0 and ramps up again from the next
// update.
void SceneEffectArea::resetStateEffectB() {
  resetEffect(effectB_, 0.0f, kEffectBSaturation, kEffectBValue);
  effectB_.on = true;
}

// Level 0 takes effect at once and lets updateJamming fade the weights out. Levels 1 and 2 wait in
// requestedJamming_ until updateJamming adopts them; other values are ignored. A 0 followed by a 1
// before the next update restarts jamming from zero, because jammingLevel_ is already 0 by then.
void SceneEffectArea::requestJamming(std::int32_t level) {
  if (level == 0) {
    jammingLevel_ = 0;
    requestedJamming_ = 0;
  } else if (level == 1 || level == 2) {
    requestedJamming_ = level;
  }
}

namespace {

// The 0.75-second ramp of a state effect's weight; oscillators step while on.
void rampStateEffect(SceneEffectArea::StateEffect& effect, float dt, bool& dirty) {
  // While off, the oscillators stand still and the weight falls. Once the weight rests at 0 it no
  // longer changes, so a finished effect stops asking for hand-overs.
  if (!effect.on) {
    const float old = effect.weight;
    effect.weight = std::fmax(effect.weight - dt / kStateRampSeconds, 0.0f);
    if (std::fabs(old - effect.weight) >= kSmall) dirty = true;
    return;
  }
  effect.weight = std::fmin(effect.weight + dt / kStateRampSeconds, 1.0f);
  effect.saturation.step(dt);
  effect.value.step(dt);
  // Set even when the weight has reached 1, because the oscillators still move the colours.
  dirty = true;
}

}  // namespace

void SceneEffectArea::updateStateEffectA(float dt) {
  std::int32_t mode = 0;
  std::int32_t special = 0;
  const Services& s = services();
  // When the service is absent or returns false, the on flag keeps its last state. A special value
  // that returns during the fade-out restarts the effect from weight 0.
  if (s.battleScene && s.battleScene(mode, special)) {
    if (special != 0 && !effectA_.on) {
      resetEffect(effectA_, kEffectAHue, kEffectASaturation, kEffectAValue);
      effectA_.on = true;
    } else if (special == 0 && effectA_.on) {
      effectA_.on = false;
    }
  }
  // Runs on both paths, so a fade goes on when there is no battle scene.
  rampStateEffect(effectA_, dt, dirty_);
}

void SceneEffectArea::updateStateEffectB(float dt) { rampStateEffect(effectB_, dt, dirty_); }

void SceneEffectArea::updateJamming(float dt) {
  if (requestedJamming_ != 0 && requestedJamming_ != jammingLevel_) {
    // The reset applies only when starting from level 0. A change between 1 and 2 keeps the weight
    // and the oscillators and moves just the density target.
    if (jammingLevel_ == 0) {
      resetEffect(jamming_, kJammingHue, kJammingSaturation, kJammingValue);
      jammingDensity_ = kJammingDensity;
      jammingDensityWeight_ = 0.0f;
    }
    jammingLevel_ = requestedJamming_;
  } else if (requestedJamming_ == 0 && jammingLevel_ != 0) {
    jammingLevel_ = 0;
  }
  if (jammingLevel_ == 0) {
    const float old = jamming_.weight;
    // Jamming fades over one second, as dt is not divided by the ramp time. The density weight
    // climbs from the same zero at the same rate and never passes this weight, so it has reached 0
    // when this one does and one change test covers both.
    jamming_.weight = std::fmax(jamming_.weight - dt, 0.0f);
    jammingDensityWeight_ = std::fmax(jammingDensityWeight_ - dt, 0.0f);
    if (std::fabs(old - jamming_.weight) >= kSmall) dirty_ = true;
    return;
  }
  jamming_.weight = std::fmin(jamming_.weight + dt, 1.0f);
  // Level 1 takes a tenth of the density change, level 2 all of it. Going from 2 to 1 lowers the
  // density weight from 1.0 to 0.1 in 0.9 seconds.
  const float target = jammingLevel_ == 1 ? 0.1f : 1.0f;
  if (jammingDensityWeight_ < target) {
    jammingDensityWeight_ = std::fmin(jammingDensityWeight_ + dt, target);
  } else {
    // Also covers a weight already at its target: the subtraction is cut back to the target, so it
    // stays put.
    jammingDensityWeight_ = std::fmax(jammingDensityWeight_ - dt, target);
  }
  jamming_.saturation.step(dt);
  jamming_.value.step(dt);
  jammingDensity_.step(dt);
  dirty_ = true;
}

void SceneEffectArea::applyStateEffectA(SceneEffectParam& c) {
  const float w = effectA_.weight;
  // An event of trigger 1 suppresses the look but not the ramp in updateStateEffectA, so
  // afterwards the effect shows at whatever weight it has by then.
  if (w == 0.0f || (services().isEventPlayingByTrigger && services().isEventPlayingByTrigger(1))) return;
  // The hue is replaced outright at any weight above 0, while saturation and value are blended in.
  c.colorFilter.x = effectA_.targetHue;
  c.colorFilter.y = toward(c.colorFilter.y, effectA_.saturation.value, w);
  c.colorFilter.z = toward(c.colorFilter.z, effectA_.value.value, w);
  // Depth of field is switched on from the first bit of weight, and the distances slide from the
  // set's own. A far distance of 1000 becomes 575 at weight 0.5.
  c.dofEnable = true;
  c.dofBlurPower = toward(c.dofBlurPower, kEffectADof[0], w);
  c.dofNear = toward(c.dofNear, kEffectADof[1], w);
  c.dofFocal = toward(c.dofFocal, kEffectADof[2], w);
  c.dofFocalRange = toward(c.dofFocalRange, kEffectADof[3], w);
  c.dofFar = toward(c.dofFar, kEffectADof[4], w);
}

void SceneEffectArea::applyStateEffectB(SceneEffectParam& c) {
  const float w = effectB_.weight;
  if (w == 0.0f || (services().isEventPlayingByTrigger && services().isEventPlayingByTrigger(1))) return;
  // Here the hue is blended too, as a plain number: 200 at weight 0.25 gives 150. This runs after
  // effect A, so it starts from that effect's result.
  c.colorFilter.x = toward(c.colorFilter.x, effectB_.targetHue, w);
  c.colorFilter.y = toward(c.colorFilter.y, effectB_.saturation.value, w);
  c.colorFilter.z = toward(c.colorFilter.z, effectB_.value.value, w);
  c.cmtxRToRgb = towardAll(c.cmtxRToRgb, kEffectBRows[0], w);
  c.cmtxGToRgb = towardAll(c.cmtxGToRgb, kEffectBRows[1], w);
  c.cmtxBToRgb = towardAll(c.cmtxBToRgb, kEffectBRows[2], w);
  c.skyColor = towardAll(c.skyColor, kEffectBSky, w);
  c.fogColor = towardAll(c.fogColor, kEffectBFog, w);
}

void SceneEffectArea::applyJamming(SceneEffectParam& c) {
  if (services().isEventPlayingByTrigger && services().isEventPlayingByTrigger(1)) return;
  const float w = jamming_.weight;
  // The colour and bias weight and the density weight are separate because level 1 holds the
  // density at 0.1 while the colour reaches full strength.
  if (w > 0.0f) {
    c.skyFogBias = toward(c.skyFogBias, kJammingFogBias, w);
    c.fogColor.x = toward(c.fogColor.x, jamming_.targetHue, w);
    c.fogColor.y = toward(c.fogColor.y, jamming_.saturation.value, w);
    c.fogColor.z = toward(c.fogColor.z, jamming_.value.value, w);
  }
  const float d = jammingDensityWeight_;
  if (d > 0.0f) c.fogDensity = toward(c.fogDensity, jammingDensity_.value, d);
}

void SceneEffectArea::updateBlurWeight(float dt) {
  // With a fade time of 0.5 s and a frame of 0.02 s, the weight moves 0.04 a frame and takes 25
  // frames.
  const float step = dt / blurFadeSeconds_;
  const float old = blurWeight_;
  blurWeight_ = blurOn_ ? std::fmin(blurWeight_ + step, 1.0f) : std::fmax(blurWeight_ - step, 0.0f);
  if (std::fabs(blurWeight_ - old) >= 1e-6f) dirty_ = true;
}

bool SceneEffectArea::isBlurFading() const {
  // True until the weight reaches the end that blurOn_ selects; false when fully shown or fully
  // gone.
  return blurOn_ ? blurWeight_ < 1.0f : blurWeight_ > 0.0f;
}

void SceneEffectArea::setBackgroundLayersHidden(bool hidden) {
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = render ? render->getLayerManager() : nullptr;
  if (!layers) return;
  ovn::LayerListElement* first = layers->getLayer(kBackgroundLayers[0]);
  // The first layer stands for all three: if it is already in the wanted state, nothing is
  // switched. The layers must therefore be changed together.
  if (!first || ovn::LayerManager::isEnabled(first) != hidden) return;
  for (std::int32_t index : kBackgroundLayers) ovn::LayerManager::setEnabled(layers->getLayer(index), !hidden);
}

Vector4 SceneEffectArea::cameraLightDirection() const {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  ovn::Screen* screen = render ? render->getCurrentScreen() : nullptr;
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  // With no screen or graphics context there is no camera or pixel size to work from, so the
  // forward axis is returned.
  if (!screen || !graphics) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const ovn::RenderCamera& camera = screen->getCamera(0);
  const Vector4 view = direction(camera.getTarget() - camera.eye_);
  const float w = static_cast<float>(graphics->width2D_);
  const float h = static_cast<float>(graphics->height2D_);
  Vector4 centre, top, right;
  // The points share one depth, so right minus centre runs along the screen's right axis. If a
  // conversion fails, the unturned view direction is returned.
  if (!render->screenToWorld(centre, Vector4{w * 0.5f, h * 0.5f, 1.0f, 0.0f}, -1) ||
      !render->screenToWorld(top, Vector4{w * 0.5f, 0.0f, 1.0f, 0.0f}, -1) ||
      !render->screenToWorld(right, Vector4{w, h * 0.5f, 1.0f, 0.0f}, -1)) {
    return view;
  }
  // Turned 10 degrees about the screen's right axis (and 0 about its up).
  const ovn::math::Matrix4 turn = ovn::math::matrixFromAxisAngle(direction(right - centre), 10.0f * kDegrees);
  Vector4 turned = ovn::math::transform3x3(view, turn);
  turned.w = 0.0f;
  return turned;
}

// ---- Hand-over ----

void SceneEffectArea::handOver() {
  // swap already holds this lock, which is why it calls handOverLocked directly.
  ovn::thread::ScopedLock lock(lookLock());
  handOverLocked();
}

// The caller must hold lookLock(). Without a render config nothing is rebuilt, and the applied set
// and published values stay as they were.
void SceneEffectArea::handOverLocked() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  // The applied set is the current set with the overrides, the state
  // effects and the brightness; the current set itself keeps none of them.
  lightSyncMode_ = 0;
  // Starting afresh from current_ keeps blends from piling up: applying a weight of 0.5 twice to
  // the same set would move it 0.75 of the way.
  applied_ = current_;
  SceneEffectParam& c = applied_;
  // The order matters. Overrides go in first so the state effects blend from the overridden
  // values, and brightness comes last and replaces the YCbCr multiplier whatever the set held.
  copyGroups(c, overrides_, overrideFlags_);
  if (overrideFlags_ & kOverrideLight) lightSyncMode_ = overrideLightSyncMode_;
  if (overrideFlags_ & kOverrideColorSetting) c.colorFilter = overrideColorFilterMult_;
  applyStateEffectA(c);
  applyStateEffectB(c);
  applyJamming(c);
  // Brightness: the option's 0 to 10 onto the YCbCr multiplier.
  const float a = brightness_ * 0.1f;
  // Two straight lines meeting at option 5. The normal curve gives 0.25 at 0, 0.85 at 5 and 1.6 at
  // 10; the low-quality one gives 0.3, 0.9 and 1.65.
  float b;
  if (lowQualityModel()) {
    b = a < 0.5f ? a * 2.0f * 0.59999996f + 0.3f : (a - 0.5f) * 2.0f * 0.75f + 0.9f;
  } else {
    b = a < 0.5f ? a * 2.0f * 0.6f + 0.25f : (a - 0.5f) * 2.0f * 0.75f + 0.85f;
  }
  c.ycbcrMulti.x = b;
  c.ycbcrMulti.y = b;
  c.ycbcrMulti.z = b;

  // The colours the renderer takes as RGB, four at a time.
  enum { kGodray, kFilter, kAdd, kDamage, kSky, kFog, kChara, kBg, kLight, kShadow, kColors };
  // The entries must keep the order of the enum above, which indexes rgb. They point into the
  // applied set, so the conversion has to follow the effects.
  const Vector4* const hsv[kColors] = {&c.godrayColor, &c.colorFilter, &c.addColor,   &c.damageColor, &c.skyColor,
                                       &c.fogColor,    &c.charaColor,  &c.bgColor,    &c.lightColor,  &c.shadowColor};
  Vector4 rgb[kColors];
  hsvToRgbColors(hsv, rgb, kColors);
  auto noW = [](Vector4 v) {
    v.w = 0.0f;
    return v;
  };
  ovn::RenderConfig& r = *config;
  writeSetting(r.bloomEnable, c.bloomEnable);
  writeSetting(r.bloomWeight, c.bloomWeight);
  writeSetting(r.bloomThershold, c.bloomThreshold);
  writeSetting(r.bloomScale, c.bloomScale);
  writeSetting(r.gaussEnable, c.gaussEnable);
  writeSetting(r.gaussVariance, c.gaussVariance);
  writeSetting(r.godrayEnable, c.godrayEnable);
  writeSetting(r.godrayWeight, c.godrayWeight);
  writeSetting(r.godrayScale, c.godrayScale);
  put4(r.godrayColor, rgb[kGodray]);
  put4(r.godrayDir, c.godrayDir);
  r.setAutoExposure(c.autoExposure);
  // The fixed exposure is written and announced only when auto exposure is off; otherwise the old
  // setting is left alone.
  if (!c.autoExposure) {
    writeSetting(r.exposure, c.exposure);
    r.onExposureChanged();
  }
  writeSetting(r.exposureSpeed, c.exposureSpeed);
  writeSetting(r.exposureLimit[0], c.exposureLimit[0]);
  writeSetting(r.exposureLimit[1], c.exposureLimit[1]);
  writeSetting(r.colorFilterEnable, c.colorSettingEnable);
  put4(r.colorFilterMultiply, noW(rgb[kFilter]));
  writeSetting(r.colorMtxEnable, c.colorMtxEnable);
  ovn::math::Matrix4 matrix;
  matrix.row[0] = c.cmtxRToRgb;
  matrix.row[1] = c.cmtxGToRgb;
  matrix.row[2] = c.cmtxBToRgb;
  matrix.row[3] = rgb[kAdd];
  r.setColorMatrix(matrix);
  put4(r.cmtxYCbCrMult, c.ycbcrMulti);
  put4(r.cmtxYCbCrAdd, c.ycbcrAdd);
  writeSetting(r.colorGradingLut, usable(c.lut));
  writeSetting(r.colorGradingBlendRate, c.lutWeight);
  writeSetting(r.damageEnable, c.damageEnable);
  writeSetting(r.damageWeight, c.damageWeight);
  writeSetting(r.damageParam[0], c.damageParam[0]);
  writeSetting(r.damageParam[1], c.damageParam[1]);
  put4(r.damageColor, rgb[kDamage]);
  // The depth-of-field distances kept in order: near, focal, far.
  const float nearDistance = c.dofNear > 0.0f ? c.dofNear : 0.0f;
  // Each distance is pushed just past the one before. Near 5, focal 3 and far 4 become 5, 5.001
  // and 5.002.
  const float focal = nearDistance >= c.dofFocal ? nearDistance + 0.001f : c.dofFocal;
  const float farDistance = focal >= c.dofFar ? focal + 0.001f : c.dofFar;
  writeSetting(r.ezdofEnable, c.dofEnable);
  writeSetting(r.ezdofWithEffect, c.dofWithEffect);
  writeSetting(r.ezdofLiteMode, c.dofLiteMode);
  writeSetting(r.ezdofNearTexLv, static_cast<std::uint32_t>(c.dofNearTexLv));
  writeSetting(r.ezdofFarTexLv, static_cast<std::uint32_t>(c.dofFarTexLv));
  writeSetting(r.ezdofBlurPower, c.dofBlurPower);
  writeSetting(r.ezdofNear, nearDistance);
  writeSetting(r.ezdofFocal, focal);
  writeSetting(r.ezdofFocalRange, c.dofFocalRange);
  writeSetting(r.ezdofFar, farDistance);
  writeSetting(r.skyColorFogBias, c.skyFogBias);
  put4(r.skyColor, noW(rgb[kSky]));
  put4(r.fogColor, noW(rgb[kFog]));
  writeSetting(r.fogDensity, c.fogDensity);
  // Any jamming weight swaps the whole texture at once, with no blend. If the jamming texture is
  // not usable the result is null, not the set's own. The pointer is kept so releaseStep can clear
  // it.
  fogIblInUse_ = usable(jamming_.weight > 0.0f ? jammingIbl_ : c.fogIbl);
  writeSetting(r.fogIbl, fogIblInUse_);
  writeSetting(r.whiteness, c.whiteness);
  // This is why swap marks the look dirty when the luminance factor moves.
  writeSetting(r.maxLuminance, c.maxLuminance * luminanceDimmingFactor_);
  writeSetting(r.illumBias, c.illumBias);
  writeSetting(r.illumBlend, c.illumBlend);
  publishedCharaLightColor_ = noW(rgb[kChara]);
  publishedBgLightColor_ = noW(rgb[kBg]);
  const Vector4 lightDirection = direction(c.lightDir);
  publishedLightDirection_ = lightDirection;
  // Published in HSV as the set holds it, unlike the character and background colours above, which
  // are RGB with w cleared.
  publishedLightColor_ = c.lightColor;
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  if (render && render->lightManager_) {
    render->lightManager_->setLightDirection(directionalLightId_, lightDirection);
    render->lightManager_->setLightColor(directionalLightId_, noW(rgb[kLight]));
  }
  writeSetting(r.charaLightPower, c.shLightPower);
  put4(r.shadowColor, noW(rgb[kShadow]));
  writeSetting(r.shadowNumSlices, c.shadowSlices);
  writeSetting(r.shadowAperture, c.aperture);
  specularIblInUse_ = usable(c.specularIbl);
  put4(r.lightDir, lightDirection);
  // Uses the HSV value of the shadow colour, not the converted RGB: a value of 0.3 gives a
  // darkness of 0.7.
  writeSetting(r.shadowDarkness, 1.0f - c.shadowColor.z);
  // Power and opacity grow together with the weight: a blend alpha of 0.8 at weight 0.5 is written
  // as 0.4. At weight 0 just the switch is written.
  if (blurWeight_ > 0.0f) {
    writeSetting(r.blur2DEnable, true);
    writeSetting(r.blur2DBlendAlpha, blurWeight_ * blurBlendAlpha_);
    writeSetting(r.blur2DBlurPower, blurWeight_ * blurPower_);
  } else {
    writeSetting(r.blur2DEnable, false);
  }
}

// ---- Swap and draw ----

void SceneEffectArea::swap(float dt) {
  // Held to the end of swap, so the hand-over and the texture release run under the same lock.
  ovn::thread::ScopedLock lock(lookLock());
  const Services& s = services();
  const bool eventOfTrigger1 = s.isEventPlayingByTrigger && s.isEventPlayingByTrigger(1);
  std::int32_t mode = 0;
  std::int32_t special = 0;
  const bool battle = s.battleScene && s.battleScene(mode, special);

  // 1. Dimming targets and the background hiding.
  bool dimming = false;
  float charaTarget = 1.0f;
  float luminanceTarget = 1.0f;
  float rate = 0.0f;
  if (s.playerWantsDimmedLook && s.playerWantsDimmedLook()) {
    dimming = true;
    charaTarget = 0.2f;
    luminanceTarget = 0.6f;
    rate = 1.0f;
  }
  bool hide = false;
  if (battle) {
    // Tested after the player's wish, so a battle mode overrides its targets and rate.
    if (mode != 0) {
      dimming = true;
      charaTarget = 0.1f;
      luminanceTarget = 0.3f;
      rate = 4.0f;
      // Both low bits are needed: modes 3 and 7 hide the background, while 1 and 2 only dim.
      if ((mode & 3) == 3) hide = true;
    }
    if (s.isDeadCameraShowing && s.isDeadCameraShowing()) hide = true;
  }
  // 2.
  if (hide != backgroundHidden_) {
    backgroundHidden_ = hide;
    setBackgroundLayersHidden(hide);
  }
  // 3. Each factor falls to its target, or recovers toward 1.
  const float oldLuminance = luminanceDimmingFactor_;
  // At rate 4 the luminance falls from 1 to 0.3 in 0.175 s, but recovery at rate 1 takes 0.7 s. A
  // factor already below a new, higher target holds there until dimming ends. An event of trigger
  // 1 forces recovery.
  if (dimming && !eventOfTrigger1) {
    if (charaDimmingFactor_ > charaTarget) charaDimmingFactor_ = std::fmax(charaDimmingFactor_ - rate * dt, charaTarget);
    if (luminanceDimmingFactor_ > luminanceTarget) {
      luminanceDimmingFactor_ = std::fmax(luminanceDimmingFactor_ - rate * dt, luminanceTarget);
    }
  } else {
    charaDimmingFactor_ = std::fmin(charaDimmingFactor_ + dt, 1.0f);
    luminanceDimmingFactor_ = std::fmin(luminanceDimmingFactor_ + dt, 1.0f);
  }
  // Only the luminance factor is compared, as the hand-over does not read the character factor.
  if (std::fabs(luminanceDimmingFactor_ - oldLuminance) >= kSmall) dirty_ = true;
  // 4.
  updateStateEffectA(dt);
  updateStateEffectB(dt);
  updateJamming(dt);
  // 5.
  if (dirty_) {
    // Comes after the updates above so this frame's weights reach the settings, and before the
    // light sync step, which reads the mode set here.
    handOverLocked();
    dirty_ = false;
  }
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  // 6.
  if (lightSyncMode_ == 1 && config) put4(config->charaSpecularLightDir, cameraLightDirection());
  // 7. Wind: each cycle is a period in seconds.
  windTime_ += dt;
  // Wind and the published intensities read the current set, not the applied one, so overrides do
  // not reach them.
  const SceneEffectParam& c = current_;
  // Swings from 0 to 1, starting at 0.5: with a cycle of 4 seconds it is 1 at 1 second and 0 at 3.
  // The small addend keeps a zero cycle from dividing by zero.
  auto wave = [this](float cycle) { return (std::sin(windTime_ * 6.2831855f / (cycle + kSmall)) + 1.0f) * 0.5f; };
  windCurveOffsetIntensity_ =
      c.windCurveOffsetMin + (c.windCurveOffsetMax - c.windCurveOffsetMin) * wave(c.windCurveOffsetCycle);
  windWaveIntensity_ = c.windWaveMin + (c.windWaveMax - c.windWaveMin) * wave(c.windWaveCycle);
  const float k = wave(c.windDirectionCycle);
  Vector4 wind{toward(c.windDirection1.x, c.windDirection2.x, k), toward(c.windDirection1.y, c.windDirection2.y, k),
               toward(c.windDirection1.z, c.windDirection2.z, k), c.windDirection1.w};
  const float windLength = std::sqrt(wind.x * wind.x + wind.y * wind.y + wind.z * wind.z);
  // Opposite directions can cancel out midway; a blend that short is left unnormalised. The w
  // comes from the first direction.
  if (windLength > 1e-6f) wind = Vector4{wind.x / windLength, wind.y / windLength, wind.z / windLength, wind.w};
  windDirection_ = wind;
  // 8. The FOV factor while an event of the normal mode plays.
  fovFactor_ = 1.0f;
  if (s.isEventPlayingByMode && s.isEventPlayingByMode(0)) {
    const float low = 7.0f * kDegrees;
    const float high = 43.0f * kDegrees;
    ovn::RenderManager* render = ovn::RenderManager::getInstance();
    ovn::Screen* screen = render ? render->getCurrentScreen() : nullptr;
    const float fov = screen ? screen->getCamera(0).fov_ : high;
    // The camera's angle is held to 7 to 43 degrees: 7 gives a factor of 0, 25 gives 0.5 and 43
    // gives 1. Without a screen the upper end is used, so the factor stays 1.
    const float f = std::fmin(std::fmax(fov, low), high);
    fovFactor_ = 1.0f - (high - f) / (high - low);
  }
  // 9.
  if (config) {
    writeSetting(config->reductionBuffer, battle && s.isEventControlFlagSet && s.isEventControlFlagSet());
  }
  // 10.
  publishedLightIntensities_[0] = c.shLightPower;
  publishedLightIntensities_[1] = c.iblIntensityBg;
  publishedLightIntensities_[2] = c.iblIntensityChara;
  publishedLightIntensities_[3] = c.skinLightIntensity;
  // 11.
  releaseStep();
}

void SceneEffectArea::releaseStep() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  // The index advances only when the entry stays, since erasing brings the next entry to the same
  // place.
  for (std::uint32_t i = 0; i < releaseList_.count();) {
    TextureReleaseEntry& entry = releaseList_[i];
    ovn::Texture* texture = entry.texture;
    // No set copy, in-use pointer or render setting may keep a texture on
    // its way out.
    for (SceneEffectParam* set : {&current_, &applied_, &blendFrom_, &blendTo_, &overrides_}) {
      // Repeated at every step of the countdown, so a pointer copied back in by a blend or
      // hand-over in the meantime is cleared as well.
      for (ovn::Texture** field : {&set->lut, &set->fogIbl, &set->specularIbl}) {
        if (*field == texture) *field = nullptr;
      }
    }
    if (fogIblInUse_ == texture) fogIblInUse_ = nullptr;
    if (specularIblInUse_ == texture) specularIblInUse_ = nullptr;
    if (config && ovn::readSetting(config->colorGradingLut) == texture) {
      writeSetting(config->colorGradingLut, static_cast<ovn::Texture*>(nullptr));
    }
    if (config && ovn::readSetting(config->fogIbl) == texture) writeSetting(config->fogIbl, static_cast<ovn::Texture*>(nullptr));
    // A countdown of 3 destroys the texture on the third step, so it outlives the first clearing
    // of its pointers by two steps. A countdown of 1 destroys it at once.
    if (--entry.countdown <= 0) {
      // Must come before eraseAt, because entry refers to the slot being erased.
      ovn::memory::destroyTagged(entry.texture);
      releaseList_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

void SceneEffectArea::draw(float dt) {
  const float w = blurWeight_;
  if (w > 0.0f) {
    if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
      const ovn::RenderManager* render = ovn::RenderManager::getInstance();
      const ovn::LayerManager* layers = render ? render->getLayerManager() : nullptr;
      // The helper's former layer is kept and put back after the overlay; otherwise later draws
      // through the helper would land on layer 27.
      ovn::LayerListElement* saved = helper->setLayer(layers ? layers->getLayer(27) : nullptr);
      const Vector4& o = blurOverlayColor_;
      // Fades from transparent white to the overlay colour. A red of 0.5 with alpha 0.8 is drawn
      // at weight 0.5 as 0.75 with alpha 0.4.
      const float color[4] = {1.0f + (o.x - 1.0f) * w, 1.0f + (o.y - 1.0f) * w, 1.0f + (o.z - 1.0f) * w, o.w * w};
      helper->drawFullScreen(ovn::math::colorToArgb8(color), nullptr, 9001.0f, ovn::Draw2DOptions{}, nullptr);
      helper->setLayer(saved);
    }
  }
  const Services& s = services();
  // Uses the same weight and event test as applyStateEffectB, so model and screen colours appear
  // and vanish together.
  if (bgandromedaModel_ && effectB_.weight > 0.0f && !(s.isEventPlayingByTrigger && s.isEventPlayingByTrigger(1))) {
    ovn::math::Matrix4 world = ovn::math::matrixIdentity();
    // The position goes in the fourth row, with w 1, over an identity rotation and scale.
    world.row[3] = Vector4{bloodPosition_.x, bloodPosition_.y, bloodPosition_.z, 1.0f};
    bgandromedaModel_->draw(world, dt);
  }
}

}  // namespace vask
