/*
 * Drives actions that push a short list of optional numbers to a target over a time window. The
 * base start saves the target's values and applies the start list, update applies the blend for
 * the current window fraction, and end applies what getRestoreValues returns; the derived classes
 * supply captureValues and applyValues for an actor or for the render configuration. The radial
 * blur departs from this: its update never blends, it only rewrites the snapshot that pause took,
 * until resume or end drops it.
 */
#include "game/event/event3d/event3d_act_interpolated.h"

#include <cmath>

#include "engine/core/delimited_text.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/text_parse.h"
#include "engine/render/config/render_config.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

// The clamp keeps every loop over valueCount inside the fixed arrays of kMaxValues entries: a
// count of 12 becomes 8, and -1 becomes 0, which makes the lists empty.
Event3dActInterpolated::Event3dActInterpolated(Event3dSection* section, const char* name, float startFrame,
                                               float endFrame, float inFrame, std::int32_t kind, std::int32_t count)
    : Event3dAct(section, name, startFrame, endFrame, kind, inFrame),
      valueCount(count < 0 ? 0 : count > kMaxValues ? kMaxValues : count) {}

std::int32_t Event3dActInterpolated::readPlatform(const std::string& text, std::int32_t current) {
  if (text == "ALL") return kPlatformAll;
  if (text == "PSP2") return kPlatformPsp2;
  if (text == "PS4") return kPlatformPs4;
  return current;
}

void Event3dActInterpolated::readValues(const std::string& text, Event3dOptionalValue* out, std::int32_t count) {
  ovn::Csv fields(text.data(), static_cast<std::int32_t>(text.size()));
  for (std::int32_t i = 0; i < count; ++i) {
    const char* field = fields.nextField();
    const float value = ovn::parseFloat(field);
    // The test on the text tells an empty field from a written zero: "0.5,,0" reads as 0.5,
    // absent, 0. An absent entry also gets the value 0, so no infinity or NaN stays in the array.
    out[i].present = field[0] != '\0' && std::isfinite(value);
    out[i].value = out[i].present ? value : 0.0f;
  }
}

void Event3dActInterpolated::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "platform") {
      platform = readPlatform(r.attribute("value"), platform);
    } else if (tag == "start") {
      readValues(r.attribute("value"), startValues, valueCount);
    } else if (tag == "end") {
      readValues(r.attribute("value"), endValues, valueCount);
    } else if (tag == "ex") {
      readEx(r);
    }
  });
}

void Event3dActInterpolated::getRestoreValues(Event3dOptionalValue* out) const {
  for (std::int32_t i = 0; i < valueCount; ++i) out[i] = savedValues[i];
}

void Event3dActInterpolated::blendedValues(Event3dOptionalValue* out) const {
  const float f = windowFraction();
  for (std::int32_t i = 0; i < valueCount; ++i) {
    out[i] = Event3dOptionalValue{};
    // Presence follows the start list alone: an end value whose start is absent is never applied.
    if (!startValues[i].present) continue;
    const float from = startValues[i].value;
    // With start 2, end 6 and a fraction of 0.25 the result is 3; without an end value the same
    // start heads for 0 and gives 1.5.
    const float to = endValues[i].present ? endValues[i].value : 0.0f;
    const float value = from + (to - from) * f;
    // Two values near the float range's ends can differ by more than it.
    out[i] = Event3dOptionalValue{std::isfinite(value) ? value : (f < 0.5f ? from : to), true};
  }
}

void Event3dActInterpolated::start() {
  if (!platformApplies()) return;
  // Clears what an earlier run saved. captureValues may return without writing, for instance when
  // there is no actor, and stale entries would then be applied by end.
  for (Event3dOptionalValue& v : savedValues) v = Event3dOptionalValue{};
  // The capture has to come before applyValues, which overwrites the very values being saved.
  captureValues(savedValues);
  applyValues(startValues);
}

void Event3dActInterpolated::update(float /*dt*/) {
  if (!platformApplies()) return;
  Event3dOptionalValue values[kMaxValues];
  blendedValues(values);
  applyValues(values);
}

void Event3dActInterpolated::end() {
  // start saved nothing on a platform the action does not apply to, so restoring here would hand
  // the target a wholly absent list; the material colour, for one, turns that into white.
  if (!platformApplies()) return;
  // The entries begin absent, so an override of getRestoreValues that returns early restores
  // nothing by accident.
  Event3dOptionalValue values[kMaxValues];
  getRestoreValues(values);
  applyValues(values);
}

// ---- Material colour and rim light ----

void Event3dActModelMaterialColor::captureValues(Event3dOptionalValue* out) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  ovn::math::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  actor->getMaterialColor(colour);
  out[0] = {colour.x, true};
  out[1] = {colour.y, true};
  out[2] = {colour.z, true};
}

void Event3dActModelMaterialColor::applyValues(const Event3dOptionalValue* values) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // The colour is rebuilt from white on every call and not from the actor's current colour, so a
  // list with only red at 0.2 sets (0.2, 1, 1, 1).
  ovn::math::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  if (values[0].present) colour.x = values[0].value;
  if (values[1].present) colour.y = values[1].value;
  if (values[2].present) colour.z = values[2].value;
  actor->setMaterialColor(colour);
}

void Event3dActModelRimLight::captureValues(Event3dOptionalValue* out) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const ovn::math::Vector4 colour = actor->getRimColor();
  out[0] = {actor->getRimIntensity(), true};
  out[1] = {colour.x, true};
  out[2] = {colour.y, true};
  out[3] = {colour.z, true};
}

void Event3dActModelRimLight::applyValues(const Event3dOptionalValue* values) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // One colour value is enough to replace all three components, the absent ones becoming 0: green
  // 0.5 alone gives (0, 0.5, 0). The intensity is handled separately and changes only when its own
  // entry is present.
  if (values[1].present || values[2].present || values[3].present) {
    const ovn::math::Vector4 current = actor->getRimColor();
    actor->setRimColor(ovn::math::Vector4{values[1].present ? values[1].value : 0.0f,
                                          values[2].present ? values[2].value : 0.0f,
                                          values[3].present ? values[3].value : 0.0f, current.w});
  }
  if (values[0].present) actor->setRimIntensity(values[0].value);
}

// ---- Radial blur ----

namespace {

// Resets the running state, elapsed time and current power, together with the switch. The
// configured times, centre and maximum power are left as they are.
void switchRadialBlurOff(ovn::RenderConfig& c) {
  using ovn::writeSetting;
  writeSetting(c.radialBlurEnable, false);
  writeSetting(c.radialBlurElapsed, 0.0f);
  writeSetting(c.radialBlurPower, 0.0f);
}

}  // namespace

void Event3dActRenderPostFxRadialBlur::applyValues(const Event3dOptionalValue* values) {
  using ovn::writeSetting;
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  ovn::RenderConfig& c = *config;
  // Everything is reset first, so that leaving the loop early on an incomplete list ends with the
  // blur off and not with the previous action's settings still running.
  switchRadialBlurOff(c);
  writeSetting(c.radialBlurStopMagTime, 0.0f);
  writeSetting(c.radialBlurStartMinTime, 0.0f);
  writeSetting(c.radialBlurStopMinTime, 0.0f);
  writeSetting(c.radialBlurMaxPower, 0.0f);
  writeSetting(c.radialBlurCenter[0], 0.5f);
  writeSetting(c.radialBlurCenter[1], 0.5f);
  for (std::int32_t i = 0; i < valueCount; ++i) {
    // Values before the gap have already been written by now, but they stay without effect on the
    // switch: enable is set only after the loop has seen all entries.
    if (!values[i].present) return;
    const float v = values[i].value;
    switch (i) {
      case 0: writeSetting(c.radialBlurMaxPower, v); break;
      case 1: writeSetting(c.radialBlurCenter[0], v); break;
      case 2: writeSetting(c.radialBlurCenter[1], v); break;
      // The document counts in frames at 30 per second and the render configuration in seconds, so
      // a fade-in of 15 frames is stored as 0.5.
      case 3: writeSetting(c.radialBlurStopMagTime, v / 30.0f); break;
      default: writeSetting(c.radialBlurStartMinTime, v / 30.0f); break;
    }
  }
  // A window from frame 30 to frame 90 gives 2 seconds. Frame numbers at opposite ends of the
  // float range can overflow the subtraction, and the duration is then 0.
  const float duration = (endFrame_ - startFrame_) / 30.0f;
  writeSetting(c.radialBlurStopMinTime, std::isfinite(duration) ? duration : 0.0f);
  writeSetting(c.radialBlurEnable, true);
}

void Event3dActRenderPostFxRadialBlur::captureValues(Event3dOptionalValue* out) {
  using ovn::readSetting;
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  const ovn::RenderConfig& c = *config;
  out[0] = {readSetting(c.radialBlurPower), true};
  out[1] = {readSetting(c.radialBlurCenter[0]), true};
  out[2] = {readSetting(c.radialBlurCenter[1]), true};
  // Times are turned back into frames because applyValues divides by 30 again when the list is
  // restored.
  out[3] = {readSetting(c.radialBlurStopMagTime) * 30.0f, true};
  out[4] = {readSetting(c.radialBlurStartMinTime) * 30.0f, true};
}

void Event3dActRenderPostFxRadialBlur::update(float /*dt*/) {
  using ovn::writeSetting;
  // No platform test is needed here: hasRecorded is set only in pause, after that test has passed.
  // While the cut runs, this returns at once and leaves the settings to the renderer.
  if (!hasRecorded) return;
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  ovn::RenderConfig& c = *config;
  writeSetting(c.radialBlurEnable, recorded.enable);
  writeSetting(c.radialBlurElapsed, recorded.elapsed);
  writeSetting(c.radialBlurStopMagTime, recorded.fadeIn);
  writeSetting(c.radialBlurStopMinTime, recorded.duration);
  writeSetting(c.radialBlurStartMinTime, recorded.fadeOutStart);
  writeSetting(c.radialBlurMaxPower, recorded.strength);
  writeSetting(c.radialBlurPower, recorded.currentStrength);
  writeSetting(c.radialBlurCenter[0], recorded.center[0]);
  writeSetting(c.radialBlurCenter[1], recorded.center[1]);
}

void Event3dActRenderPostFxRadialBlur::pause(std::uint32_t /*reason*/) {
  using ovn::readSetting;
  if (!platformApplies()) return;
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  const ovn::RenderConfig& c = *config;
  // Elapsed time and current strength are recorded along with the configured settings; writing
  // both back each frame is what holds the ramp at the same point. A second pause without a resume
  // records afresh.
  recorded.enable = readSetting(c.radialBlurEnable);
  recorded.elapsed = readSetting(c.radialBlurElapsed);
  recorded.fadeIn = readSetting(c.radialBlurStopMagTime);
  recorded.duration = readSetting(c.radialBlurStopMinTime);
  recorded.fadeOutStart = readSetting(c.radialBlurStartMinTime);
  recorded.strength = readSetting(c.radialBlurMaxPower);
  recorded.currentStrength = readSetting(c.radialBlurPower);
  recorded.center[0] = readSetting(c.radialBlurCenter[0]);
  recorded.center[1] = readSetting(c.radialBlurCenter[1]);
  hasRecorded = true;
}

void Event3dActRenderPostFxRadialBlur::resume(std::uint32_t /*reason*/) { hasRecorded = false; }

void Event3dActRenderPostFxRadialBlur::end() {
  // The base end applies the captured list, which can have all five values present and so switch
  // the blur on again. The switch-off below must therefore stay after this call.
  Event3dActInterpolated::end();
  // Dropped ahead of the platform test, so a later update cannot write an old snapshot back over
  // the settings.
  hasRecorded = false;
  if (!platformApplies()) return;
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) switchRadialBlurOff(*config);
}

}  // namespace vask
