/*
 * Plays a screen fade, depth of field, a colour filter and bloom over an event action's window.
 * readXml fills the start and end values, start puts the first ones in place, update blends by the
 * window's fraction, and end writes the end values or, for depth of field, the saved ones. The
 * fade differs: it hands its whole length to the fade task in start and has no later step. The
 * other three write to one shared scene effect area. The area and the task are looked up at each
 * use, and a step that finds none does nothing.
 */
#include "game/event/event3d/event3d_act_post_effect.h"

#include <cmath>

#include "engine/app/color_fade_task.h"
#include "engine/core/text_parse.h"
#include "game/event/event3d/event3d_act_interpolated.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// count comma fields of text; a number past the float range reads as 0.
void readNumbers(const std::string& text, float* out, std::uint32_t count) {
  Event3dAct::readFloatList(text, out, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!std::isfinite(out[i])) out[i] = 0.0f;
  }
}

// From 2 to 6 at f = 0.25 gives 3. When the difference itself overflows, as from -3e38 to 3e38,
// the result is infinite, or NaN at f = 0, and the end value is returned instead.
float blend(float from, float to, float f) {
  const float v = from + (to - from) * f;
  return std::isfinite(v) ? v : to;
}

// The values the area draws with for a group: its overrides once the group
// is overridden, else its current parameters.
const SceneEffectParam& drawnSet(const SceneEffectArea& area, std::uint32_t group) {
  // group is a bit of overrideFlags_, so one group can read from overrides_ while another still
  // reads from current_.
  return (area.overrideFlags_ & group) != 0 ? area.overrides_ : area.current_;
}

}  // namespace

// ---- Fade ----

void Event3dActFade::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "fadeType") {
      fadeType = intAttribute(r, "value");
    } else if (tag == "color") {
      // The value is kept as 32 bits for start to unpack. hasColor is needed because 0 is also a
      // valid colour and could not mark a missing one.
      color = static_cast<std::uint32_t>(ovn::parseHex(r.attribute("value").c_str(), false));
      hasColor = true;
    } else if (tag == "fadeLayer") {
      channel = intAttribute(r, "value") == 0 ? 1 : 0;
    }
  });
}

// Frames 30 to 90 at rate 2 give 60 / 30 / 2 = 1 second. Without a cut, or with a rate that is not
// above 0, the rate counts as 1, so the division never meets zero.
float Event3dActFade::durationSeconds() const {
  const Event3dCut* cut = getCut();
  const float rate = cut ? cut->getDeltaRate() : 1.0f;
  const float seconds = (endFrame_ - startFrame_) / 30.0f / (rate > 0.0f ? rate : 1.0f);
  return std::isfinite(seconds) ? seconds : 0.0f;
}

void Event3dActFade::start() {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  if (!fades) return;
  float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (hasColor) {
    // Alpha sits in the top byte but goes last in the array: 0x80FF0000 becomes 1, 0, 0 and about
    // 0.5.
    rgba[0] = static_cast<float>((color >> 16) & 0xFFu) / 255.0f;
    rgba[1] = static_cast<float>((color >> 8) & 0xFFu) / 255.0f;
    rgba[2] = static_cast<float>(color & 0xFFu) / 255.0f;
    rgba[3] = static_cast<float>((color >> 24) & 0xFFu) / 255.0f;
  } else if (const float* current = fades->channelColor(channel)) {
    for (int i = 0; i < 4; ++i) rgba[i] = current[i];
  }
  const float seconds = durationSeconds();
  // The default fadeType of -1, like any number outside 0 to 2, starts nothing. The capture fade
  // takes no colour, so rgba goes unused there.
  switch (fadeType) {
    case 0: fades->startFade(channel, true, rgba, seconds, true); break;
    case 1: fades->startFade(channel, false, rgba, seconds, true); break;
    case 2: fades->startCaptureFade(channel, seconds); break;
    default: break;
  }
}

// ---- Depth of field ----

void Event3dActPostFxDof::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "platform") {
      platform = Event3dActInterpolated::readPlatform(r.attribute("value"), platform);
    } else if (tag == "start") {
      readNumbers(r.attribute("value"), startValues, kValues);
    } else if (tag == "end") {
      readNumbers(r.attribute("value"), endValues, kValues);
    }
  });
}

// start, update and end all write through here, so the index order must match the one in which
// start fills savedValues. The enable switch is not part of it; start and end set that themselves.
void Event3dActPostFxDof::apply(const float values[kValues]) const {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  area->setEzDofPower(values[0]);
  area->setEzDofNear(values[1]);
  area->setEzDofFar(values[2]);
  area->setEzDofFocal(values[3]);
  area->setEzDofFocalRange(values[4]);
}

void Event3dActPostFxDof::start() {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || !platformApplies()) return;
  // The drawn values must be read before the setters below run, or end would give back this
  // action's own values.
  const SceneEffectParam& drawn = drawnSet(*area, SceneEffectArea::kOverrideDof);
  savedEnable = drawn.dofEnable;
  savedValues[0] = drawn.dofBlurPower;
  savedValues[1] = drawn.dofNear;
  savedValues[2] = drawn.dofFar;
  savedValues[3] = drawn.dofFocal;
  savedValues[4] = drawn.dofFocalRange;
  // The switch is decided once from both ends: a power going from 0 to 0.8 turns the effect on
  // although the first power applied is 0.
  area->setEzDofEnable(startValues[0] != 0.0f || endValues[0] != 0.0f);
  apply(startValues);
}

void Event3dActPostFxDof::update(float /*dt*/) {
  if (!SceneEffectArea::getInstance() || !platformApplies()) return;
  // Each update works from the fixed start and end values, not from the last result, so uneven
  // frame times add up no error.
  const float f = windowFraction();
  float values[kValues];
  for (std::int32_t i = 0; i < kValues; ++i) values[i] = blend(startValues[i], endValues[i], f);
  apply(values);
}

void Event3dActPostFxDof::end() {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  // When the platform selector rules the action out, start saved nothing, and the initial zeros of
  // savedValues must not reach the area.
  if (!area || !platformApplies()) return;
  apply(savedValues);
  area->setEzDofEnable(savedEnable);
}

// ---- Colour filter ----

namespace {

// The area keeps its multiply colour as HSV; the document gives RGB.
void setMultiplyColor(SceneEffectArea& area, const Vector4& rgb) {
  // The change to HSV comes after blending, so the blend runs in RGB: halfway from red to blue is
  // 0.5, 0, 0.5, where blending hues would pass through green. Alpha is set to 1 here, so the 0 in
  // the callers' fourth component has no effect.
  area.setColorFilterMultColor(SceneEffectArea::rgbToHsv(Vector4{rgb.x, rgb.y, rgb.z, 1.0f}));
}

}  // namespace

void Event3dActPostFxColorFilter::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    float rgb[3];
    if (tag == "platform") {
      platform = Event3dActInterpolated::readPlatform(r.attribute("value"), platform);
    } else if (tag == "start") {
      readNumbers(r.attribute("value"), rgb, 3);
      startColor = Vector4{rgb[0], rgb[1], rgb[2], 0.0f};
    } else if (tag == "end") {
      readNumbers(r.attribute("value"), rgb, 3);
      endColor = Vector4{rgb[0], rgb[1], rgb[2], 0.0f};
    }
  });
}

void Event3dActPostFxColorFilter::start() {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (area && platformApplies()) setMultiplyColor(*area, startColor);
}

void Event3dActPostFxColorFilter::update(float /*dt*/) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || !platformApplies()) return;
  const float f = windowFraction();
  setMultiplyColor(*area, Vector4{blend(startColor.x, endColor.x, f), blend(startColor.y, endColor.y, f),
                                  blend(startColor.z, endColor.z, f), 0.0f});
}

// Writes the end colour outright, since the last update may have run before the window's fraction
// reached 1.
void Event3dActPostFxColorFilter::end() {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (area && platformApplies()) setMultiplyColor(*area, endColor);
}

// ---- Bloom ----

void Event3dActPostFxBloom::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [&](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "platform") {
      platform = Event3dActInterpolated::readPlatform(r.attribute("value"), platform);
    } else if (tag == "start") {
      Event3dActInterpolated::readValues(r.attribute("value"), startSet, kValues);
    } else if (tag == "end") {
      Event3dActInterpolated::readValues(r.attribute("value"), endSet, kValues);
    }
  });
  // A component the end leaves out ends where it started.
  for (std::int32_t i = 0; i < kValues; ++i) {
    // Done after all tags are read, because "end" may stand before "start". A start scale of 0.4
    // without an end scale makes both 0.4, so update holds it steady. The end's present flag stays
    // false, and end then leaves the last blended value in place.
    if (startSet[i].present && !endSet[i].present) endSet[i].value = startSet[i].value;
  }
}

void Event3dActPostFxBloom::apply(const Event3dOptionalValue set[kValues]) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  if (set[0].present) area->setBloomScale(set[0].value);
  if (set[1].present) area->setBloomWeight(set[1].value);
  if (set[2].present) area->setBloomThreshold(set[2].value);
}

void Event3dActPostFxBloom::start() {
  if (platformApplies()) apply(startSet);
}

void Event3dActPostFxBloom::update(float /*dt*/) {
  if (!platformApplies()) return;
  const float f = windowFraction();
  Event3dOptionalValue blended[kValues];
  for (std::int32_t i = 0; i < kValues; ++i) {
    // Presence comes from the start set, so update writes no component that has no start value to
    // blend from.
    blended[i].present = startSet[i].present;
    blended[i].value = blend(startSet[i].value, endSet[i].value, f);
  }
  apply(blended);
}

void Event3dActPostFxBloom::end() {
  if (platformApplies()) apply(endSet);
}

}  // namespace vask
