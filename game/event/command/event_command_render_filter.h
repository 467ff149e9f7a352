#pragma once
// The render family's screen filters and depth of field. The filters have
// timings of their own instead of the sub-tasks' interpolation: the radial
// blur is timed by the renderer, the 2D blur fades inside the scene effect
// area, and the colour shift is a small state machine of two commands over
// the render configuration's switch and offset: off (0, 0), wobbling (the
// start command: up to 0.01 at 0.1 per second, down to -0.01, back up to
// -0.003 at 0.01 per second), holding (1, -0.003) and fading (the end
// command, linear to 0). Destroying either colour-shift command switches
// the shift off. The depth of field becomes the area's "ezdof" override.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/event/command/event_command_render.h"

namespace vask {

// "render_negaposiReversal" (enable) 39: the reversal weight becomes 1 and
// its switch enable.
class EventCommandRender_NegaPosiReversal final : public EventCommandRenderBase {
public:
  explicit EventCommandRender_NegaPosiReversal(bool enable) : EventCommandRenderBase(39, 0.0f), enable_(enable) {}
  void start() override;
  bool enable_;
};

// "render_setRadialBlur" (centre, maxPower, growTime, holdTime, shrinkTime)
// 40: the blur starts around the centre (turned into attached actor 0's
// frame and placed at it when one is attached), grows, holds and shrinks in
// the renderer; a centre behind the far plane starts none. A skip of a
// started blur stops it; a skip before the start starts nothing.
class EventCommandRender_RadialBlur final : public EventCommandRenderBase {
public:
  EventCommandRender_RadialBlur(const ovn::math::Vector4& centre, float maxPower, float growTime, float holdTime,
                                float shrinkTime)
      : EventCommandRenderBase(40, 0.0f),
        center_(centre),
        maxPower_(maxPower),
        growTime_(growTime),
        holdTime_(holdTime),
        shrinkTime_(shrinkTime) {}
  void start() override;
  bool onSkip() override;
  ovn::math::Vector4 center_;
  float maxPower_;
  float growTime_;
  float holdTime_;
  float shrinkTime_;
};

// "render_2DBlur" (enable, blendAlpha, blurPower, whiteness, luminance) 41:
// with enable the area's blur takes the alpha and power and the colour
// balance the whiteness and luminance; either way the blur fades toward
// enable over the area's fade time. A skip applies it again.
class EventCommandRender_2DBlur final : public EventCommandRenderBase {
public:
  EventCommandRender_2DBlur(bool enable, float blendAlpha, float blurPower, float whiteness, float luminance)
      : EventCommandRenderBase(41, 0.0f),
        enable_(enable),
        blendAlpha_(blendAlpha),
        blurPower_(blurPower),
        whiteness_(whiteness),
        luminance_(luminance) {}
  void start() override;
  bool onSkip() override;
  bool enable_;
  float blendAlpha_;
  float blurPower_;
  float whiteness_;
  float luminance_;
};

// "render_setEzDofEnable" (enable, withEffect, liteMode, blurPower,
// texLevels, range, focus) and "render_setEzDofPattern" (pattern, flags) 42:
// every depth-of-field value at once (a negative texture level keeps that
// level); a negative blur power ends the event's depth of field instead.
// The event runs no later command in the frame this one first runs.
class EventCommandRender_SetEzDof final : public EventCommandRenderBase {
public:
  // A row of the pattern table.
  struct Pattern {
    bool enable;
    float blurPower;
    float texLevels[2];
    float range[2];
    float focus[2];
  };
  static constexpr std::int32_t kPatternCount = 18;
  static const Pattern kPatterns[kPatternCount];

  EventCommandRender_SetEzDof(bool enable, std::int32_t dofFlags, float blurPower, const float texLevels[2],
                              const float range[2], const float focus[2]);
  // A pattern's command; null (nothing pushed) outside 0 to 17.
  static void CreatePattern(std::int32_t pattern, std::int32_t flags);
  void start() override;

  bool enable_;
  float blurPower_;
  float texLevels_[2];
  float range_[2];
  float focus_[2];
  // Bit 0 with-effect, bit 1 lite mode.
  std::int32_t dofFlags_;
};

// "render_startColorShift" () 53: the wobble; the shift then holds at
// -0.003 until the command is destroyed. A skip jumps to the hold.
class EventCommandRender_startColorShift final : public EventCommandBase {
public:
  EventCommandRender_startColorShift() : EventCommandBase(kCategoryRender) {}
  ~EventCommandRender_startColorShift() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  std::int32_t getCommandKind() const override { return 53; }

  std::int32_t colorShiftPhase_ = 0;
  float colorShiftOffset_ = 0.0f;
};

// "render_endColorShift" (time) 54: the offset fades from its value at the
// start to 0 over time seconds, then the shift is off (at once for no
// time, or one that is not a number). A skip switches it off.
class EventCommandRender_endColorShift final : public EventCommandBase {
public:
  explicit EventCommandRender_endColorShift(float duration) : EventCommandBase(kCategoryRender), duration_(duration) {}
  ~EventCommandRender_endColorShift() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  std::int32_t getCommandKind() const override { return 54; }

  float duration_;
  float elapsed_ = 0.0f;
  float startOffset_ = 0.0f;
};

// "render_setShadowMapAperture" (value) 55: the area's aperture override.
class EventCommandRender_SetShadowMapAperture final : public EventCommandBase {
public:
  explicit EventCommandRender_SetShadowMapAperture(float value) : EventCommandBase(kCategoryRender), value_(value) {}
  void start() override;
  std::int32_t getCommandKind() const override { return 55; }
  float value_;
};

// "render_setHazeWeight" (weight) 56: the haze weight, switched on for a
// weight above 0 and off otherwise.
class EventCommandRender_SetHazeWeight final : public EventCommandBase {
public:
  explicit EventCommandRender_SetHazeWeight(float value) : EventCommandBase(kCategoryRender), value_(value) {}
  void start() override;
  std::int32_t getCommandKind() const override { return 56; }
  float value_;
};

}  // namespace vask
