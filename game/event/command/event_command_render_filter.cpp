/*
 * Writes screen-filter settings into two engine singletons, the render configuration and the scene
 * effect area, and passes depth of field on to a shared event helper. Most commands do their work
 * in start(); the two colour-shift commands also move an offset frame by frame in update(). Those
 * two share no members: the end command picks up whatever offset the configuration holds. The
 * start command therefore has to outlive the fade, because its destructor clears both switch and
 * offset while the fade rewrites only the offset. A singleton that does not exist turns the
 * request into a no-op.
 */
#include "game/event/command/event_command_render_filter.h"

#include <cmath>

#include "engine/render/config/render_config.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_render.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

using ovn::math::Vector4;

namespace {

bool finite(float v) { return std::isfinite(v); }
// Only x, y and z decide; w is not looked at.
bool finite(const Vector4& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

// The shift off, when the render configuration still exists.
void colorShiftOff() {
  // The offset is cleared along with the switch, so an end command that starts later reads 0 and
  // has nothing to fade.
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    config->colorShiftEnable = false;
    config->colorShiftOffset = 0.0f;
  }
}

// Leaves the switch alone; the start command must have turned it on before.
void setColorShift(float offset) {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) config->colorShiftOffset = offset;
}

constexpr float kShiftPeak = 0.01f;
constexpr float kShiftTrough = -0.01f;
constexpr float kShiftHold = -0.003f;
// At these rates the wobble lasts about one second: 0.1 s up to 0.01, 0.2 s down to -0.01, then
// 0.7 s back to -0.003.
constexpr float kShiftFastRate = 0.1f;
constexpr float kShiftSlowRate = 0.01f;

}  // namespace

// ---- Reversal, radial and 2D blur ----

void EventCommandRender_NegaPosiReversal::start() {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    // The weight becomes 1 even when the command turns the reversal off.
    config->negaPosiWeight = 1.0f;
    config->negaPosiEnable = enable_;
  }
}

void EventCommandRender_RadialBlur::start() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  // The sum also stands in for a check of the shrink time: a shrink that is not finite, or a sum
  // that overflows, makes the total fail the test below.
  const float total = growTime_ + holdTime_ + shrinkTime_;
  if (!finite(center_) || !finite(maxPower_) || !finite(growTime_) || !finite(holdTime_) || !finite(total)) return;
  const Vector4 centre = getAttachedPosition(0, center_);
  config->startRadialBlur(centre, maxPower_, total, growTime_, holdTime_);
}

bool EventCommandRender_RadialBlur::onSkip() {
  // Before its start a skip must not start the blur.
  if (!started_) return true;
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config || !finite(center_)) return true;
  // A blur with zero power and zero times takes the place of the running one. The stored power and
  // times are not used here, so only the centre needs checking.
  config->startRadialBlur(getAttachedPosition(0, center_), 0.0f, 0.0f, 0.0f, 0.0f);
  return true;
}

void EventCommandRender_2DBlur::start() {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  if (enable_) {
    // All four values are tested before the first write, so one bad value leaves the area wholly
    // unchanged, its switch included. Switching off needs none of them and skips the test.
    if (!finite(blendAlpha_) || !finite(blurPower_) || !finite(whiteness_) || !finite(luminance_)) return;
    area->blurBlendAlpha_ = blendAlpha_;
    area->blurPower_ = blurPower_;
    area->setColorBalanceWhiteness(whiteness_);
    area->setColorBalanceLuminance(luminance_);
  }
  area->blurOn_ = enable_;
}

bool EventCommandRender_2DBlur::onSkip() {
  // The skip ends in the state the command asks for, started or not.
  start();
  return true;
}

// ---- Depth of field ----

const EventCommandRender_SetEzDof::Pattern EventCommandRender_SetEzDof::kPatterns[kPatternCount] = {
    {true, -1.0f, {-1.0f, -1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},  {true, 0.5f, {-1.0f, -1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    {true, 0.15f, {-1.0f, -1.0f}, {1.0f, 2.0f}, {1.0f, 1.0f}},  {true, 0.15f, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}},
    {true, 0.15f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 4.0f}},  {true, 0.15f, {-1.0f, -1.0f}, {0.0f, 5.0f}, {1.0f, 3.5f}},
    {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 2.0f}},   {true, 0.15f, {-1.0f, -1.0f}, {1.0f, 2.0f}, {1.0f, 1.0f}},
    {true, 0.15f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 3.0f}},  {true, 0.3f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 2.0f}},
    {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 2.0f}},   {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 15.0f}, {7.0f, 5.0f}},
    {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 10.0f}, {3.0f, 2.0f}},  {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 20.0f}, {10.0f, 2.0f}},
    {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 2.0f}},   {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 30.0f}, {1.0f, 1.0f}},
    {true, 0.1f, {-1.0f, -1.0f}, {1.0f, 50.0f}, {1.0f, 1.0f}},  {true, 0.02f, {-1.0f, -1.0f}, {1.0f, 5.0f}, {1.0f, 2.0f}},
};

// Both the pattern rows and a caller's arrays come in by pointer; their pairs are copied, so the
// arrays need not outlive the call.
EventCommandRender_SetEzDof::EventCommandRender_SetEzDof(bool enable, std::int32_t dofFlags, float blurPower,
                                                         const float texLevels[2], const float range[2],
                                                         const float focus[2])
    : EventCommandRenderBase(42, 0.0f),
      enable_(enable),
      blurPower_(blurPower),
      texLevels_{texLevels[0], texLevels[1]},
      range_{range[0], range[1]},
      focus_{focus[0], focus[1]},
      dofFlags_(dofFlags) {
  yieldOnFirstRun_ = true;
}

void EventCommandRender_SetEzDof::CreatePattern(std::int32_t pattern, std::int32_t flags) {
  if (pattern < 0 || pattern >= kPatternCount) return;
  EventTask* task = currentTask();
  if (!task) return;
  // Row 0 has a blur power of -1, so its command ends the depth of field in start(); the other
  // rows have positive powers and set it.
  const Pattern& row = kPatterns[pattern];
  auto* command = new ("EventCommandRender_SetEzDof")
      EventCommandRender_SetEzDof(row.enable, flags, row.blurPower, row.texLevels, row.range, row.focus);
  if (command) task->pushCommand(command);
}

void EventCommandRender_SetEzDof::start() {
  // A power that is no number asks for nothing.
  if (std::isnan(blurPower_)) return;
  // NaN has to be gone by now, since it compares false here and would fall through to the setting
  // calls. A power of exactly 0 still sets the values.
  if (blurPower_ < 0.0f) {
    EventRenderPostFx::resetEzDof();
    return;
  }
  // The flags are split into two switches: 1 gives the effect only, 2 lite mode only, 3 both.
  // Higher bits are ignored.
  EventRenderPostFx::setEzDof(enable_, (dofFlags_ & 1) != 0, (dofFlags_ & 2) != 0, range_[0], range_[1],
                              texLevels_[0], texLevels_[1], focus_[0], focus_[1]);
  EventRenderPostFx::setEzDofPower(blurPower_, 0.0f);
}

// ---- Colour shift ----

EventCommandRender_startColorShift::~EventCommandRender_startColorShift() { colorShiftOff(); }

void EventCommandRender_startColorShift::start() {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    config->colorShiftEnable = true;
    config->colorShiftOffset = 0.0f;
  }
  // Resetting offset and phase makes a repeated start run the whole wobble again.
  colorShiftOffset_ = 0.0f;
  colorShiftPhase_ = 0;
}

bool EventCommandRender_startColorShift::update(float dt) {
  // A step that is no number or negative moves nothing.
  const float step = dt > 0.0f && std::isfinite(dt) ? dt : 0.0f;
  switch (colorShiftPhase_) {
    case 0:
      colorShiftOffset_ += step * kShiftFastRate;
      if (colorShiftOffset_ >= kShiftPeak) {
        colorShiftOffset_ = kShiftPeak;
        colorShiftPhase_ = 1;
      }
      break;
    case 1:
      colorShiftOffset_ -= step * kShiftFastRate;
      if (colorShiftOffset_ <= kShiftTrough) {
        colorShiftOffset_ = kShiftTrough;
        colorShiftPhase_ = 2;
      }
      break;
    case 2:
      colorShiftOffset_ += step * kShiftSlowRate;
      if (colorShiftOffset_ >= kShiftHold) {
        colorShiftOffset_ = kShiftHold;
        // This return bypasses the shared write at the end, so the final offset is written here.
        // The switch stays on, which keeps the shift visible after the command is done.
        setColorShift(kShiftHold);
        return true;
      }
      break;
    default:
      break;
  }
  setColorShift(colorShiftOffset_);
  return false;
}

bool EventCommandRender_startColorShift::onSkip() {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    // The skip may come before start(), so it turns the switch on itself.
    config->colorShiftEnable = true;
    config->colorShiftOffset = kShiftHold;
  }
  return true;
}

EventCommandRender_endColorShift::~EventCommandRender_endColorShift() { colorShiftOff(); }

void EventCommandRender_endColorShift::start() {
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  // Starting in the middle of a wobble is fine: the fade begins at the offset of that moment, not
  // necessarily at -0.003.
  startOffset_ = config && std::isfinite(config->colorShiftOffset) ? config->colorShiftOffset : 0.0f;
}

bool EventCommandRender_endColorShift::update(float dt) {
  // The negated test also catches NaN, which a plain "<= 0" would let through, and keeps zero out
  // of the division below.
  if (!(duration_ > 0.0f)) {
    colorShiftOff();
    return true;
  }
  // A bad step leaves the elapsed time as it is, so the fade merely pauses for that frame. From
  // -0.003 over 2 s, the offset after 0.5 s is -0.003 * 0.75 = -0.00225.
  if (dt > 0.0f && std::isfinite(dt)) elapsed_ += dt;
  if (elapsed_ >= duration_) {
    elapsed_ = duration_;
    colorShiftOff();
    return true;
  }
  // Written so that an endless fade keeps its start instead of 0 / 0.
  setColorShift(startOffset_ * (1.0f - elapsed_ / duration_));
  return false;
}

bool EventCommandRender_endColorShift::onSkip() {
  colorShiftOff();
  return true;
}

// ---- Shadow aperture and haze ----

void EventCommandRender_SetShadowMapAperture::start() {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  // A value that is not finite leaves the earlier aperture in place.
  if (area && std::isfinite(value_)) area->setShadowMapAperture(value_);
}

void EventCommandRender_SetHazeWeight::start() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config || !std::isfinite(value_)) return;
  config->hazeWeight = value_;
  // A negative weight is stored too, but the switch goes off with it.
  config->hazeEnable = value_ > 0.0f;
}

}  // namespace vask
