// PostFxFinal::update: the timed filters of the render settings, advanced
// once per frame in the swap step. A fading filter moves its current values
// from the start values toward the requested ones over the request's time;
// the radial blur, the hit blur and the glow pulse are one-shot sequences
// that switch themselves off at their end.

#include <cmath>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_fx_final.h"
#include "engine/render/config/render_config.h"

namespace ovn {

namespace {

// The share of the start value still left: time left / duration, 0 once
// the fade is over. Advances the time left by dt while it runs.
bool advanceFade(float (&fade)[2], float dt, float* left) {
  const float remaining = readSetting(fade[0]);
  const float duration = readSetting(fade[1]);
  if (!(remaining > 0.0f && duration > 0.0f)) return false;
  const float next = remaining - dt;
  writeSetting(fade[0], next);
  *left = next > 0.0f ? next / duration : 0.0f;
  return true;
}

float mix(float target, float start, float left) { return target + (start - target) * left; }

void updateHaze(RenderConfig& c, float dt) {
  float left = 0.0f;
  if (advanceFade(c.hazeFade, dt, &left)) {
    writeSetting(c.hazeActive_, true);
    writeSetting(c.hazeCurrentWeight, mix(readSetting(c.hazeWeight), readSetting(c.hazeFadeStart), left));
    return;
  }
  writeSetting(c.hazeActive_, readSetting(c.hazeEnable));
  writeSetting(c.hazeCurrentWeight, readSetting(c.hazeWeight));
}

void updateDamage(RenderConfig& c, float dt) {
  float left = 0.0f;
  const bool fading = advanceFade(c.damageFade, dt, &left);
  if (!fading) left = 0.0f;
  writeSetting(c.damageActive_, fading || readSetting(c.damageEnable));
  const DamageLayer& start = c.damageLayer2;
  DamageLayer& current = c.damageCurrent;
  writeSetting(current.strength, mix(readSetting(c.damageWeight), readSetting(start.strength), left));
  for (int i = 0; i < 2; ++i) {
    writeSetting(current.param[i], mix(readSetting(c.damageParam[i]), readSetting(start.param[i]), left));
  }
  for (int i = 0; i < 4; ++i) {
    writeSetting(current.color[i], mix(readSetting(c.damageColor[i]), readSetting(start.color[i]), left));
  }
}

void updateRadialBlur(RenderConfig& c, float dt) {
  if (!readSetting(c.radialBlurEnable)) return;
  const float elapsed = readSetting(c.radialBlurElapsed) + dt;
  writeSetting(c.radialBlurElapsed, elapsed);
  const float maxPower = readSetting(c.radialBlurMaxPower);
  const float stopMag = readSetting(c.radialBlurStopMagTime);
  const float startMin = readSetting(c.radialBlurStartMinTime);
  const float stopMin = readSetting(c.radialBlurStopMinTime);
  if (stopMag > 0.0f && elapsed <= stopMag) {
    writeSetting(c.radialBlurPower, elapsed / stopMag * maxPower);
  } else if (!(stopMag > 0.0f) && elapsed < startMin) {
    // A rise of no length is over at once: full power until the fall.
    writeSetting(c.radialBlurPower, maxPower);
  } else if (elapsed >= startMin) {
    // Equal start and stop times leave no span to fall over: at once to 0.
    const float span = stopMin - startMin;
    writeSetting(c.radialBlurPower, span > 0.0f ? maxPower * (1.0f - (elapsed - startMin) / span) : 0.0f);
  }
  if (elapsed > stopMin) {
    writeSetting(c.radialBlurEnable, false);
    writeSetting(c.radialBlurPower, 0.0f);
    writeSetting(c.radialBlurElapsed, 0.0f);
  }
}

void updateOutline(RenderConfig& c, float dt) {
  float left = 0.0f;
  if (advanceFade(c.outlineFade, dt, &left)) {
    writeSetting(c.outlineCurrentWeight, mix(readSetting(c.outlineWeight), readSetting(c.outlineFadeStart), left));
    return;
  }
  writeSetting(c.outlineMode_, readSetting(c.outlineRequestMode));
  writeSetting(c.outlineCurrentWeight, readSetting(c.outlineWeight));
}

void updateGlowPulse(RenderConfig& c, float dt) {
  if (!readSetting(c.glowPulseActive)) return;
  float amount = readSetting(c.glowPulseAmount) * readSetting(c.glowPulseDecay);
  const float elapsed = readSetting(c.glowPulseElapsed) + dt;
  if (elapsed > readSetting(c.glowPulseDuration)) {
    writeSetting(c.glowPulseActive, false);
    amount = 0.0f;
    writeSetting(c.glowPulseElapsed, 0.0f);
  } else {
    writeSetting(c.glowPulseElapsed, elapsed);
  }
  writeSetting(c.glowPulseAmount, amount);
  writeSetting(c.glowness2, readSetting(c.glowPulseBase) + amount);
}

void updateHitBlur(RenderConfig& c, float dt) {
  const float end = readSetting(c.hitBlurEndTime);
  if (!readSetting(c.hitBlurEnable) || !(end > 0.0f)) return;
  const float elapsed = readSetting(c.hitBlurElapsed) + dt;
  const float t = elapsed / end;
  writeSetting(c.hitBlurScale, readSetting(c.hitBlurStartScale) +
                                   t * (readSetting(c.hitBlurEndScale) - readSetting(c.hitBlurStartScale)));
  writeSetting(c.hitBlurAlpha, readSetting(c.hitBlurStartAlpha) +
                                   t * (readSetting(c.hitBlurEndAlpha) - readSetting(c.hitBlurStartAlpha)));
  if (elapsed > end) {
    writeSetting(c.hitBlurEnable, false);
    writeSetting(c.hitBlurElapsed, 0.0f);
  } else {
    writeSetting(c.hitBlurElapsed, elapsed);
  }
}

}  // namespace

void PostFxFinal::update(float dt) {
  frameDelta_ = dt;
  RenderConfig* config = RenderConfig::getInstance();
  if (!config) return;
  updateHaze(*config, dt);
  updateDamage(*config, dt);
  updateRadialBlur(*config, dt);
  updateOutline(*config, dt);
  updateGlowPulse(*config, dt);
  updateHitBlur(*config, dt);
}

}  // namespace ovn
