#pragma once
// The render family of event commands: an event script changes how the
// scene is drawn while the event plays. The commands draw nothing; they
// hand values to the post-effect and material sub-tasks (EventRenderPostFx,
// EventRenderMaterial: at once or interpolated over a time), to the scene
// effect area (whose event overrides last until the event mode ends, when
// the area's own values return) and to the render configuration (hit blur,
// radial blur, reversal, colour shift and haze, which nothing restores but
// the reversal's switch at the end of the event mode).
//
// registerRenderCommands binds the family's 49 script names in their fixed
// order. Every command has category 6.
//
// Timing (EventCommandRenderBase): a command with a time above 0 stays
// running until its run timer has passed the time, whatever the service's
// interpolation does; a time of 0 or less, or NaN, is done in its first
// update. Two interpolations of one value both run, the later-queued
// written last. A skip starts a command that has not started (its value is
// set, with its interpolation) and leaves running interpolations going;
// the radial blur, the 2D blur and the colour shift have their own skips.
//
// A target or time that is not a number, and an infinite target, changes
// nothing (the command still waits its time).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask {

// The base of the render commands of kinds 0 to 42 and 48.
class EventCommandRenderBase : public EventCommandBase {
public:
  EventCommandRenderBase(std::int32_t kind, float time)
      : EventCommandBase(kCategoryRender), kindIndex_(kind), time_(time) {}

  // The base's check, then "ovn::RenderConfig == NULL" (and false) without
  // the render configuration, and "EventRenderPostFx == NULL" and
  // "EventRenderMaterial == NULL" without the sub-tasks, which leave the
  // answer as it is. Every check reports.
  bool checkAttachedActors() override;
  // Done once the run timer is past time_ (at once for none).
  bool update(float dt) override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  std::int32_t kindIndex_;
  float time_;
  bool useDefault_ = false;
};

// Registers the 49 globals on the script system's Lua state (nothing
// without a state).
void registerRenderCommands();
// The family's script names in registration order (null past the end).
std::int32_t renderCommandCount();
const char* renderCommandName(std::int32_t position);

// ---- Bloom, colour filter and colour matrix ----

// "render_setBloomEnable" (enable, useDefault) 0, "render_setColorFilterEnable"
// (enable, useDefault) 1, "render_setColorMtxEnable" (enable) 2,
// "render_setDamageEnable" (enable, useDefault) 3, "render_setHitBlurEnable"
// (enable) 4: a switch at once; with useDefault the area's own switch.
class EventCommandRender_Switch : public EventCommandRenderBase {
public:
  EventCommandRender_Switch(std::int32_t kind, bool enable, bool useDefault) : EventCommandRenderBase(kind, 0.0f) {
    enable_ = enable;
    useDefault_ = useDefault;
  }
  void start() override;
  bool enable_;
};
class EventCommandRender_SetBloomEnable final : public EventCommandRender_Switch {
public:
  EventCommandRender_SetBloomEnable(bool enable, bool useDefault) : EventCommandRender_Switch(0, enable, useDefault) {}
};
class EventCommandRender_SetColorFilterEnable final : public EventCommandRender_Switch {
public:
  EventCommandRender_SetColorFilterEnable(bool enable, bool useDefault)
      : EventCommandRender_Switch(1, enable, useDefault) {}
};
class EventCommandRender_SetColorMtxEnable final : public EventCommandRender_Switch {
public:
  explicit EventCommandRender_SetColorMtxEnable(bool enable) : EventCommandRender_Switch(2, enable, false) {}
};
class EventCommandRender_SetDamageEffectEnable final : public EventCommandRender_Switch {
public:
  EventCommandRender_SetDamageEffectEnable(bool enable, bool useDefault)
      : EventCommandRender_Switch(3, enable, useDefault) {}
};
class EventCommandRender_SetHitBlurEnable final : public EventCommandRender_Switch {
public:
  explicit EventCommandRender_SetHitBlurEnable(bool enable) : EventCommandRender_Switch(4, enable, false) {}
};

// One float over a time: bloom weight 5, threshold 6, scale 7 ("bloom"),
// the damage weight 16, the colour balance's whiteness 31, luminance 32,
// bias 33, blend 34, the light power 35 and the depth of field's blur
// power 48; the fog commands 26 to 28 keep theirs and change nothing.
class EventCommandRender_Value : public EventCommandRenderBase {
public:
  EventCommandRender_Value(std::int32_t kind, float value, float time, bool useDefault)
      : EventCommandRenderBase(kind, time), value_(value) {
    useDefault_ = useDefault;
  }
  void start() override;
  float value_;
};
#define VASK_RENDER_VALUE(Name, kind)                                                                      \
  class Name final : public EventCommandRender_Value {                                                     \
  public:                                                                                                  \
    Name(float value, float time, bool useDefault) : EventCommandRender_Value(kind, value, time, useDefault) {} \
  };
VASK_RENDER_VALUE(EventCommandRender_SetBloomWeight, 5)
VASK_RENDER_VALUE(EventCommandRender_SetBloomThreshold, 6)
VASK_RENDER_VALUE(EventCommandRender_SetBloomScale, 7)
VASK_RENDER_VALUE(EventCommandRender_SetDamageEffectWeight, 16)
VASK_RENDER_VALUE(EventCommandRender_SetFogParameter, 26)
VASK_RENDER_VALUE(EventCommandRender_SetFogBias, 27)
VASK_RENDER_VALUE(EventCommandRender_SetFogNear, 28)
VASK_RENDER_VALUE(EventCommandRender_SetColorBalanceWhiteness, 31)
VASK_RENDER_VALUE(EventCommandRender_SetColorBalanceLuminance, 32)
VASK_RENDER_VALUE(EventCommandRender_SetColorBalanceBias, 33)
VASK_RENDER_VALUE(EventCommandRender_SetColorBalanceBlend, 34)
VASK_RENDER_VALUE(EventCommandRender_SetLightPower, 35)
VASK_RENDER_VALUE(EventCommandRender_SetEzDofPower, 48)
#undef VASK_RENDER_VALUE

// "render_setColorFilterMultColor" (enable, colour, time) 8: with enable the
// colour setting takes the area's own switch and the multiply colour fades
// from the colour the render configuration holds to colour; without it the
// event's whole colour-setting override ends (colour unused).
class EventCommandRender_SetColorFilterMultColor final : public EventCommandRenderBase {
public:
  EventCommandRender_SetColorFilterMultColor(bool enable, const ovn::math::Vector4& colour, float time)
      : EventCommandRenderBase(8, time), enable_(enable), color_(colour) {}
  void start() override;
  bool enable_;
  ovn::math::Vector4 color_;
};

// A vector over a time with a component mask (1 x, 2 y, 4 z; unselected
// components keep their values): the colour-matrix rows 9 to 11, the added
// colour 12, the YCbCr multiplier 13 and addend 14. Also, without a mask,
// the fog colour 25 (useDefault: the area's), the directional light's
// direction 36 and colour 37; the height fog 29 and 30 change nothing.
class EventCommandRender_Vector : public EventCommandRenderBase {
public:
  EventCommandRender_Vector(std::int32_t kind, const ovn::math::Vector4& value, float time, std::int32_t mask,
                            bool useDefault)
      : EventCommandRenderBase(kind, time), color_(value), mask_(mask) {
    useDefault_ = useDefault;
  }
  void start() override;
  ovn::math::Vector4 color_;
  std::int32_t mask_;
};
#define VASK_RENDER_MASKED(Name, kind)                                                                      \
  class Name final : public EventCommandRender_Vector {                                                     \
  public:                                                                                                   \
    Name(const ovn::math::Vector4& value, float time, std::int32_t mask)                                    \
        : EventCommandRender_Vector(kind, value, time, mask, false) {}                                      \
  };
VASK_RENDER_MASKED(EventCommandRender_SetColorMtxR2rgb, 9)
VASK_RENDER_MASKED(EventCommandRender_SetColorMtxG2rgb, 10)
VASK_RENDER_MASKED(EventCommandRender_SetColorMtxB2rgb, 11)
VASK_RENDER_MASKED(EventCommandRender_SetColorMtxAddColor, 12)
VASK_RENDER_MASKED(EventCommandRender_SetColorMtxMultYcbColor, 13)
VASK_RENDER_MASKED(EventCommandRender_SetColorMtxAddYcbColor, 14)
#undef VASK_RENDER_MASKED
#define VASK_RENDER_VECTOR(Name, kind)                                                                      \
  class Name final : public EventCommandRender_Vector {                                                     \
  public:                                                                                                   \
    Name(const ovn::math::Vector4& value, float time, bool useDefault)                                      \
        : EventCommandRender_Vector(kind, value, time, 7, useDefault) {}                                    \
  };
VASK_RENDER_VECTOR(EventCommandRender_SetFogColor, 25)
VASK_RENDER_VECTOR(EventCommandRender_SetHeightFogParameter, 29)
VASK_RENDER_VECTOR(EventCommandRender_SetHeightFogColor, 30)
VASK_RENDER_VECTOR(EventCommandRender_SetDirectionalLightDirection, 36)
VASK_RENDER_VECTOR(EventCommandRender_SetDirectionalLightColor, 37)
#undef VASK_RENDER_VECTOR

// ---- Damage effect and hit blur ----

// "render_setDamageEffect" (enable, weight, param, colour, alpha, time) 15:
// the switch at once, then weight, the pair and the colour with its alpha
// over the one time.
class EventCommandRender_SetDamageEffect final : public EventCommandRenderBase {
public:
  EventCommandRender_SetDamageEffect(bool enable, float weight, const float param[2], const ovn::math::Vector4& colour,
                                     float alpha, float time);
  void start() override;
  bool enable_;
  float weight_;
  float param_[2];
  ovn::math::Vector4 color_;
  float alpha_;
};

// "render_setDamageEffectParam" (pair, time, mask) 17 and
// "render_setHitBlurCenter" (pair, time, mask) 19 (the render
// configuration's centre, from its current value): mask 1 x, 2 y.
class EventCommandRender_Pair : public EventCommandRenderBase {
public:
  EventCommandRender_Pair(std::int32_t kind, float x, float y, float time, std::int32_t mask)
      : EventCommandRenderBase(kind, time), param_{x, y}, mask_(mask) {}
  void start() override;
  float param_[2];
  std::int32_t mask_;
};
class EventCommandRender_SetDamageEffectParam final : public EventCommandRender_Pair {
public:
  EventCommandRender_SetDamageEffectParam(float x, float y, float time, std::int32_t mask)
      : EventCommandRender_Pair(17, x, y, time, mask) {}
};
class EventCommandRender_SetHitBlurCenter final : public EventCommandRender_Pair {
public:
  EventCommandRender_SetHitBlurCenter(float x, float y, float time, std::int32_t mask)
      : EventCommandRender_Pair(19, x, y, time, mask) {}
};

// "render_setDamageEffectColor" (ignored, colour, alpha, time, ignored) 18.
class EventCommandRender_SetDamageEffectColor final : public EventCommandRenderBase {
public:
  EventCommandRender_SetDamageEffectColor(const ovn::math::Vector4& colour, float alpha, float time)
      : EventCommandRenderBase(18, time), color_(colour), alpha_(alpha) {}
  void start() override;
  ovn::math::Vector4 color_;
  float alpha_ = 1.0f;
};

// "render_setHitBlurEndTime" 20, "...StartAlpha" 21, "...EndAlpha" 22,
// "...StartScale" 23, "...EndScale" 24 (value): written straight into the
// render configuration at the start.
class EventCommandRender_HitBlurValue : public EventCommandRenderBase {
public:
  EventCommandRender_HitBlurValue(std::int32_t kind, float value) : EventCommandRenderBase(kind, 0.0f), value_(value) {}
  void start() override;
  float value_;
};
#define VASK_RENDER_HIT_BLUR(Name, kind)                                                    \
  class Name final : public EventCommandRender_HitBlurValue {                               \
  public:                                                                                   \
    explicit Name(float value) : EventCommandRender_HitBlurValue(kind, value) {}            \
  };
VASK_RENDER_HIT_BLUR(EventCommandRender_SetHitBlurEndTime, 20)
VASK_RENDER_HIT_BLUR(EventCommandRender_SetHitBlurStartAlpha, 21)
VASK_RENDER_HIT_BLUR(EventCommandRender_SetHitBlurEndAlpha, 22)
VASK_RENDER_HIT_BLUR(EventCommandRender_SetHitBlurStartScale, 23)
VASK_RENDER_HIT_BLUR(EventCommandRender_SetHitBlurEndScale, 24)
#undef VASK_RENDER_HIT_BLUR

// ---- Light synchronisation ----

// "render_setLightLightSyncMode" (mode) 38: with 1 the specular light
// follows the camera until the light override ends.
class EventCommandRender_SetLightSyncMode final : public EventCommandRenderBase {
public:
  explicit EventCommandRender_SetLightSyncMode(std::int32_t mode) : EventCommandRenderBase(38, 0.0f), mode_(mode) {}
  void start() override;
  std::int32_t mode_;
};

}  // namespace vask
