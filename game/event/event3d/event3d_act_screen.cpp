/*
 * Sends the values of the flash, haze, negative-positive, colour shift and glow actions to a fade
 * channel, the render settings or the actor. The flash works out its own levels and times and runs
 * two fades, one from start and one from update. The others plug into the interpolated base
 * through applyValues, most of them with captureValues too. Haze and colour shift also set an
 * enable switch around the base's start and end, where the order of the calls matters.
 */
#include "game/event/event3d/event3d_act_screen.h"

#include <cmath>

#include "engine/app/color_fade_task.h"
#include "engine/core/relaxed_access.h"
#include "engine/render/config/render_config.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

// ---- Flash ----

void Event3dActFlash::derive() {
  duration = (endFrame_ - startFrame_) / Event3dTask::kFramesPerSecond;
  // A window past the float range flashes at once.
  if (!std::isfinite(duration)) duration = 0.0f;
  const auto value = [this](std::int32_t i) { return startValues[i].present ? startValues[i].value : 0.0f; };
  level0 = value(0);
  level1 = value(1);
  level2 = value(2);
  flashColour[0] = value(3);
  flashColour[1] = value(4);
  flashColour[2] = value(5);
  // The six start values hold no alpha; the cover level goes to the fade separately, as from and
  // to.
  flashColour[3] = 0.0f;
}

void Event3dActFlash::readXml(ovn::XmlReader& reader) {
  Event3dActInterpolated::readXml(reader);
  // Must follow the base's reading, or the levels and colour would come from the start values held
  // before it.
  derive();
}

void Event3dActFlash::fade(float from, float to, float seconds) const {
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
    fades->startFadeRange(kChannel, from, to, flashColour, seconds);
  }
}

void Event3dActFlash::start() {
  const Event3dCut* cut = getCut();
  // The cut refuses rates of 0 or less, so the division is safe.
  scaledDuration = duration / (cut ? cut->getPlayRate() : 1.0f);
  if (!std::isfinite(scaledDuration)) scaledDuration = 0.0f;
  // A 2 second window at play rate 2 gives a scaledDuration of 1, so each half fades for 0.5
  // seconds.
  fade(level0, level1, scaledDuration * 0.5f);
  phase = 1;
}

void Event3dActFlash::update(float dt) {
  // The test runs before dt is added: with a duration of 1 and steps of 0.25, the third update
  // starts the second half. Moving to phase 2 keeps later updates from starting that fade again.
  if (phase == 1 && elapsed >= duration * 0.5f) {
    fade(level1, level2, scaledDuration * 0.5f);
    phase = 2;
  }
  elapsed += dt;
}

void Event3dActFlash::end() {
  // start sets the phase but leaves elapsed alone, so it is cleared here for the action to play
  // again from 0.
  elapsed = 0.0f;
  fade(0.0f, 0.0f, 0.0f);
}

// ---- Haze ----

void Event3dActHaze::captureValues(Event3dOptionalValue* out) {
  if (const ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    out[0] = {ovn::readSetting(config->hazeWeight), true};
  }
}

void Event3dActHaze::applyValues(const Event3dOptionalValue* values) {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config || !values[0].present) return;
  ovn::writeSetting(config->hazeWeight, values[0].value);
  ovn::writeSetting(config->hazeEnable, true);
}

void Event3dActHaze::start() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  // The switch is taken whatever "platform" says: the end puts it back in
  // any case.
  if (config) savedHazeEnabled = ovn::readSetting(config->hazeEnable);
  // Comes after the switch is saved, because applyValues sets hazeEnable and a later read could
  // save true by mistake.
  Event3dActInterpolated::start();
  if (config) ovn::writeSetting(config->hazeEnable, true);
}

void Event3dActHaze::end() {
  // The base ends first: if its restore goes through applyValues, that turns the haze on, so the
  // saved switch has to be the last write.
  Event3dActInterpolated::end();
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    ovn::writeSetting(config->hazeEnable, savedHazeEnabled);
  }
}

// ---- Negative-positive ----

void Event3dNegaPosi::applyValues(const Event3dOptionalValue* values) {
  if (Event3dActor* actor = getActor()) actor->setNegaPosi(values[0].present ? values[0].value : 0.0f);
}

void Event3dNegaPosi::end() {
  if (Event3dActor* actor = getActor()) actor->restoreNegaPosi();
}

// ---- Colour shift ----

void Event3dActColorShift::captureValues(Event3dOptionalValue* out) {
  if (const ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    out[0] = {ovn::readSetting(config->colorShiftOffset), true};
  }
}

void Event3dActColorShift::applyValues(const Event3dOptionalValue* values) {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    ovn::writeSetting(config->colorShiftOffset, values[0].present ? values[0].value : 0.0f);
  }
}

void Event3dActColorShift::start() {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) ovn::writeSetting(config->colorShiftEnable, true);
  Event3dActInterpolated::start();
}

void Event3dActColorShift::end() {
  Event3dActInterpolated::end();
  // Unlike the haze, start keeps no earlier switch, so the shift is off after the window whatever
  // it was before.
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) ovn::writeSetting(config->colorShiftEnable, false);
}

// ---- Glow colour ----

void Event3dActModelMaterialGlowColor::captureValues(Event3dOptionalValue* out) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  ovn::math::Vector4 colour{};
  actor->getGlowColor(colour);
  // The fourth component comes first, in the same order as applyValues reads it. The two must stay
  // matched, or a captured colour would go back with its components swapped.
  out[0] = {colour.w, true};
  out[1] = {colour.x, true};
  out[2] = {colour.y, true};
  out[3] = {colour.z, true};
}

void Event3dActModelMaterialGlowColor::applyValues(const Event3dOptionalValue* values) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // An absent value is written as 1, not kept from the actor: only value 0 present, at 0.5, gives
  // white with a fourth component of 0.5.
  ovn::math::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  if (values[0].present) colour.w = values[0].value;
  if (values[1].present) colour.x = values[1].value;
  if (values[2].present) colour.y = values[2].value;
  if (values[3].present) colour.z = values[3].value;
  actor->setGlowColor(colour);
}

}  // namespace vask
