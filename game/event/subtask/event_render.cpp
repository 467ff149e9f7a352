/*
 * Changes the stage's post effects, fog, colour balance and lights for event scripts, at once or
 * over a time. A setter checks its input, then either writes to the SceneEffectArea or
 * RenderConfig singleton, or hands start and target values to addChunk, which gives the running
 * sub-task an interpolation chunk that onUpdate advances and deletes. The chunk's callback calls
 * the same setter again with time -1, so both ways end in one immediate write. Colours are
 * interpolated as RGB and turned into the area's HSV on writing. A component mask travels through
 * a chunk as an extra channel that doesn't change.
 */
#include "game/event/subtask/event_render.h"

#include <cmath>

#include "engine/render/config/render_config.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

namespace {

using Vector4 = ovn::math::Vector4;

// The values the area draws with for a group: its overrides once the group
// is overridden, else its current parameters.
const SceneEffectParam& currentOf(const SceneEffectArea& area, std::uint32_t group) {
  // Blends start from this set, so a value a script has already overridden goes on from where it
  // is drawn. The group has to be the one the field belongs to, or the start comes from the wrong
  // set.
  return (area.overrideFlags_ & group) != 0 ? area.overrides_ : area.current_;
}

// The area's own values: the blend's target while it blends to another
// area, else its current set (neither holds the overrides).
const SceneEffectParam& baseOf(const SceneEffectArea& area) { return area.blending_ ? area.blendTo_ : area.current_; }

// Zero and negative times count as immediate; the callbacks rely on this when they pass -1. NaN
// would count too, but the setters turn it away first.
bool immediate(float time) { return !(time > 0.0f); }

// A target a setter refuses: NaN or infinite (an interpolation toward it
// would write no number at all).
bool refused(float value) { return !std::isfinite(value); }
// w is left out, since callers mostly replace or ignore it; setDamageEffectColor, which does use
// w, checks it separately.
bool refused(const Vector4& v) { return refused(v.x) || refused(v.y) || refused(v.z); }
// Infinite times pass this test: negative infinity writes at once, positive infinity goes to a
// chunk.
bool refusedTime(float time) { return std::isnan(time); }

// The area keeps colours as HSV; the scripts give RGB.
Vector4 toStored(const Vector4& rgb) { return SceneEffectArea::rgbToHsv(rgb); }
Vector4 fromStored(const Vector4& hsv) { return SceneEffectArea::hsvToRgb(hsv); }

// Only the three component bits travel: a float carries them exactly.
float maskChannel(std::uint32_t mask) { return static_cast<float>(mask & 7u); }

// The named components (1 x, 2 y, 4 z) of value over those of base.
Vector4 masked(const Vector4& base, const Vector4& value, std::uint32_t mask) {
  // Starting from base keeps w and the unnamed components. Mask 5 (1 + 4) takes x and z from value
  // and leaves y; mask 0 returns base unchanged.
  Vector4 out = base;
  if (mask & 1u) out.x = value.x;
  if (mask & 2u) out.y = value.y;
  if (mask & 4u) out.z = value.z;
  return out;
}

// Reads three channels, so callers check the count first. w comes out as 0, and a setter that
// needs another w has to put it in itself.
Vector4 vectorOf(const InterpolateChannel* c) { return Vector4{c[0].current, c[1].current, c[2].current, 0.0f}; }

std::uint32_t maskOf(const InterpolateChannel& c) {
  // The inverse of maskChannel: 5.0 gives 5 again. The range test comes before the cast, so NaN,
  // negative values and anything from 8 up give 0, which names no component.
  return c.current > 0.0f && c.current < 8.0f ? static_cast<std::uint32_t>(c.current) : 0u;
}

}  // namespace

template <class Derived, std::int32_t Kind>
bool EventRenderSubTask<Derived, Kind>::isReady(float) {
  // The sub-task waits for the render configuration alone; the setters look for the scene effect
  // area on each call, as it may be absent.
  return ovn::RenderConfig::getInstance() != nullptr;
}

template <class Derived, std::int32_t Kind>
void EventRenderSubTask<Derived, Kind>::onUpdate(float dt) {
  std::uint32_t i = 0;
  while (i < chunks_.count()) {
    // Callbacks write with time -1 and therefore never reach addChunk. That keeps chunks_ from
    // growing while this loop walks it; a callback that passed a positive time would push into the
    // list being updated.
    InterpolateValueChunk* chunk = chunks_[i];
    chunk->update(dt);
    if (!chunk->isFinished()) {
      ++i;
      continue;
    }
    // The chunk is owned by the list, so it is deleted before its slot goes. The index stays where
    // it is, because the next chunk moves into that slot and would otherwise miss this frame's
    // update.
    delete chunk;
    chunks_.eraseAt(i);
  }
}

template <class Derived, std::int32_t Kind>
void EventRenderSubTask<Derived, Kind>::addChunk(const float* starts, const float* targets, const float* durations,
                                                 std::int32_t count, float seconds,
                                                 InterpolateValueChunk::Callback callback) {
  // The setters have no object of their own to use, so the running sub-task is looked up here.
  // Chunks already running on the same value are not searched for or ended.
  Derived* task = Derived::getInstance();
  if (!task) {
    // Nothing to interpolate with: the target at once.
    InterpolateChannel channels[InterpolateValueChunk::kUniformLimit];
    // The local array holds kUniformLimit channels, so a larger count is cut to fit. The callback
    // gets the reduced count and does nothing if that is fewer than it needs.
    const std::int32_t n = count < InterpolateValueChunk::kUniformLimit ? count : InterpolateValueChunk::kUniformLimit;
    // Start and target are both the target value, so the channel holds the final value whatever
    // its progress; starts is not used on this path.
    for (std::int32_t i = 0; i < n; ++i) channels[i].initialise(targets[i], targets[i], 0.0f);
    if (callback && n > 0) callback(channels, n);
    return;
  }
  InterpolateValueChunk* chunk = new (Derived::kChunkTag) InterpolateValueChunk();
  // When the allocation fails the request is dropped, and the value stays as it was.
  if (!chunk) return;
  // A durations array gives each channel its own time, which the masked setters need to keep the
  // mask channel at 0 seconds; without one, all channels share seconds.
  const bool made = durations ? chunk->setup(starts, targets, durations, count, callback)
                              : chunk->setupUniform(starts, targets, seconds, count, callback);
  if (!made) {
    // A chunk that could not be set up was never in the list, so it has to be deleted here.
    delete chunk;
    return;
  }
  // From here the sub-task owns the chunk, and onUpdate deletes it once it has finished.
  task->chunks_.push(chunk);
}

// The template's member bodies are in this source file, so both sub-tasks are instantiated here
// for other files to link against. A further sub-task built on the template needs its own line.
template class EventRenderSubTask<EventRenderPostFx, 1024>;
template class EventRenderSubTask<EventRenderMaterial, 2048>;

// One float of the area: useDefault (when the setter has it) takes the base
// value, no time writes at once, a time makes a one-channel chunk.
#define VASK_SCALAR_SETTER(Class, name, field, group, areaSetter, withDefault)                                     \
  void Class::name(float value, float time, bool useDefault) {                                                     \
    SceneEffectArea* area = SceneEffectArea::getInstance();                                                        \
    if (!area || refused(value) || refusedTime(time)) return;                                                      \
    if (withDefault && useDefault) value = baseOf(*area).field;                                                    \
    if (immediate(time)) {                                                                                         \
      area->areaSetter(value);                                                                                     \
      return;                                                                                                      \
    }                                                                                                              \
    const float start = currentOf(*area, group).field;                                                             \
    addChunk(&start, &value, nullptr, 1, time, [](const InterpolateChannel* c, std::int32_t n) {                   \
      if (n >= 1) Class::name(c[0].current, -1.0f, false);                                                         \
    });                                                                                                            \
  }

// The default replaces the value before the time is looked at, so a timed call also blends towards
// it; it is read once, and a later change of the area doesn't move the target. The callback passes
// useDefault false, or each step would be replaced by the default. The value argument must be
// finite even when the default is asked for. The group named here has to match the field, as it
// selects the start value.
VASK_SCALAR_SETTER(EventRenderPostFx, setBloomWeight, bloomWeight, SceneEffectArea::kOverrideBloom, setBloomWeight,
                   true)
VASK_SCALAR_SETTER(EventRenderPostFx, setBloomThreshold, bloomThreshold, SceneEffectArea::kOverrideBloom,
                   setBloomThreshold, true)
VASK_SCALAR_SETTER(EventRenderPostFx, setBloomScale, bloomScale, SceneEffectArea::kOverrideBloom, setBloomScale, true)
VASK_SCALAR_SETTER(EventRenderMaterial, setFogValue, fogDensity, SceneEffectArea::kOverrideFog, setFogDensity, true)
VASK_SCALAR_SETTER(EventRenderMaterial, setColorBalanceWhiteness, whiteness, SceneEffectArea::kOverrideColorBalance,
                   setColorBalanceWhiteness, true)
VASK_SCALAR_SETTER(EventRenderMaterial, setColorBalanceLuminance, maxLuminance,
                   SceneEffectArea::kOverrideColorBalance, setColorBalanceLuminance, true)
VASK_SCALAR_SETTER(EventRenderMaterial, setColorBalanceBias, illumBias, SceneEffectArea::kOverrideColorBalance,
                   setColorBalanceBias, true)
VASK_SCALAR_SETTER(EventRenderMaterial, setColorBalanceBlend, illumBlend, SceneEffectArea::kOverrideColorBalance,
                   setColorBalanceBlend, true)
#undef VASK_SCALAR_SETTER

// ---- EventRenderPostFx ----

void EventRenderPostFx::setEnable(std::int32_t kind, std::uint8_t on) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  // Both singletons are required for all kinds, although kind 4 alone writes to the configuration
  // and the others to the area.
  if (!area || !config) return;
  switch (kind) {
    case 0: area->setBloomEnable(on != 0); break;
    case 1: area->setColorSettingEnable(on != 0); break;
    case 2: area->setColorMtxEnable(on != 0); break;
    case 3: area->setDamageEnable(on != 0); break;
    case 4: config->hitBlurEnable = on != 0; break;
    case 5: area->setEzDofEnable(on != 0); break;
    default: break;
  }
}

void EventRenderPostFx::restoreBloomEnable() {
  // Writes the area's own flag back through the ordinary setter and clears no override, unlike
  // resetEzDof. While the area is blending, the flag is that of the area it blends to.
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setBloomEnable(baseOf(*area).bloomEnable);
}

void EventRenderPostFx::restoreColorFilterEnable() {
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
    area->setColorSettingEnable(baseOf(*area).colorSettingEnable);
  }
}

void EventRenderPostFx::restoreDamageEnable() {
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setDamageEnable(baseOf(*area).damageEnable);
}

void EventRenderPostFx::setColorFilterMultColor(const Vector4& colour, float time, std::uint32_t mask) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!area || !config || refused(colour) || refusedTime(time)) return;
  // The multiply colour is read back from the render configuration, not from the area, and is used
  // as RGB without conversion. The new value still goes to the area, as HSV.
  const float* held = config->colorFilterMultiply;
  const Vector4 start{held[0], held[1], held[2], 1.0f};
  if (immediate(time)) {
    Vector4 value = masked(start, colour, mask);
    value.w = 1.0f;
    area->setColorFilterMultColor(toStored(value));
    return;
  }
  const float starts[4] = {start.x, start.y, start.z, maskChannel(mask)};
  const float targets[4] = {colour.x, colour.y, colour.z, maskChannel(mask)};
  // The mask channel has equal start and target and 0 seconds, so it keeps its value for the whole
  // blend. With mask 3 the callback gets 3.0 back, writes x and y, and takes z from what is held
  // at that moment; the z channel runs along but is dropped.
  const float durations[4] = {time, time, time, 0.0f};
  addChunk(starts, targets, durations, 4, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 4) setColorFilterMultColor(vectorOf(c), -1.0f, maskOf(c[3]));
  });
}

namespace {

// The colour-matrix parameters of group 2 by row number; row 3, the added
// colour, is kept as HSV.
Vector4 SceneEffectParam::*const kColorRows[6] = {&SceneEffectParam::cmtxRToRgb, &SceneEffectParam::cmtxGToRgb,
                                                  &SceneEffectParam::cmtxBToRgb, &SceneEffectParam::addColor,
                                                  &SceneEffectParam::ycbcrMulti, &SceneEffectParam::ycbcrAdd};
// Parallel to kColorRows: entry n of both tables has to name the same parameter, since setColorRow
// reads through one and writes through the other with the same number.
void (SceneEffectArea::*const kColorRowSetters[6])(const Vector4&) = {
    &SceneEffectArea::setColorMtxR2rgb,    &SceneEffectArea::setColorMtxG2rgb, &SceneEffectArea::setColorMtxB2rgb,
    &SceneEffectArea::setColorMtxAddColor, &SceneEffectArea::setColorMtxMultYcb, &SceneEffectArea::setColorMtxAddYcb};
constexpr int kAddColorRow = 3;

}  // namespace

// The row is a template argument so that the callback, which captures nothing, can still name the
// row it writes.
template <int Row>
void EventRenderPostFx::setColorRow(const Vector4& value, float time, std::uint32_t mask) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(value) || refusedTime(time)) return;
  const Vector4 stored = currentOf(*area, SceneEffectArea::kOverrideColorSetting).*kColorRows[Row];
  // The mask names red, green and blue, so the stored HSV of the added colour is turned into RGB
  // before components are mixed. With mask 1 just red changes; on the stored form it would replace
  // the hue. The other rows are plain numbers and are used as stored.
  const Vector4 current = Row == kAddColorRow ? fromStored(stored) : stored;
  if (immediate(time)) {
    // The row is read again on each call, so during a blend the unnamed components follow changes
    // made by others in the meantime.
    const Vector4 next = masked(current, value, mask);
    (area->*kColorRowSetters[Row])(Row == kAddColorRow ? toStored(next) : next);
    return;
  }
  const float starts[4] = {current.x, current.y, current.z, maskChannel(mask)};
  const float targets[4] = {value.x, value.y, value.z, maskChannel(mask)};
  const float durations[4] = {time, time, time, 0.0f};
  addChunk(starts, targets, durations, 4, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 4) setColorRow<Row>(vectorOf(c), -1.0f, maskOf(c[3]));
  });
}

// This wrapper and the five after it fix the row number, which must agree with the order of the
// two tables above.
void EventRenderPostFx::setColorMtxR2rgb(const Vector4& row, float time, std::uint32_t mask) {
  setColorRow<0>(row, time, mask);
}
void EventRenderPostFx::setColorMtxG2rgb(const Vector4& row, float time, std::uint32_t mask) {
  setColorRow<1>(row, time, mask);
}
void EventRenderPostFx::setColorMtxB2rgb(const Vector4& row, float time, std::uint32_t mask) {
  setColorRow<2>(row, time, mask);
}
void EventRenderPostFx::setColorMtxAddColor(const Vector4& colour, float time, std::uint32_t mask) {
  setColorRow<3>(colour, time, mask);
}
void EventRenderPostFx::setColorMtxMultYcbColor(const Vector4& colour, float time, std::uint32_t mask) {
  setColorRow<4>(colour, time, mask);
}
void EventRenderPostFx::setColorMtxAddYcbColor(const Vector4& colour, float time, std::uint32_t mask) {
  setColorRow<5>(colour, time, mask);
}

void EventRenderPostFx::setDamageEffectWeight(float value, float time) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(value) || refusedTime(time)) return;
  if (immediate(time)) {
    area->setDamageWeight(value);
    return;
  }
  // The start is what is drawn now: the overridden weight if the damage group is overridden, else
  // the area's current one.
  const float start = currentOf(*area, SceneEffectArea::kOverrideDamage).damageWeight;
  addChunk(&start, &value, nullptr, 1, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 1) setDamageEffectWeight(c[0].current, -1.0f);
  });
}

void EventRenderPostFx::setDamageEffectParam(const float param[2], float time, std::uint32_t mask) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || !param || refused(param[0]) || refused(param[1]) || refusedTime(time)) return;
  const float* current = currentOf(*area, SceneEffectArea::kOverrideDamage).damageParam;
  if (immediate(time)) {
    // The area's setter takes both numbers, so an unnamed one is filled in from the present pair.
    // With mask 2 the first stays and the second becomes param[1]. The pair is built in a local
    // array because current points into the area being written.
    const float value[2] = {(mask & 1u) ? param[0] : current[0], (mask & 2u) ? param[1] : current[1]};
    area->setDamageParam(value);
    return;
  }
  const float starts[3] = {current[0], current[1], maskChannel(mask)};
  const float targets[3] = {param[0], param[1], maskChannel(mask)};
  const float durations[3] = {time, time, 0.0f};
  addChunk(starts, targets, durations, 3, time, [](const InterpolateChannel* c, std::int32_t n) {
    // The third channel carries the mask, so with fewer than three channels nothing is written.
    if (n >= 3) {
      const float value[2] = {c[0].current, c[1].current};
      setDamageEffectParam(value, -1.0f, maskOf(c[2]));
    }
  });
}

void EventRenderPostFx::setDamageEffectColor(const Vector4& colour, float time) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  // w is checked on its own because the vector test leaves it out, and here it is interpolated and
  // written like the other three.
  if (!area || refused(colour) || refused(colour.w) || refusedTime(time)) return;
  if (immediate(time)) {
    area->setDamageColor(toStored(colour));
    return;
  }
  const Vector4 current = fromStored(currentOf(*area, SceneEffectArea::kOverrideDamage).damageColor);
  // The vectors are passed as arrays of four floats starting at x, which relies on x, y, z and w
  // lying next to each other in that order.
  addChunk(&current.x, &colour.x, nullptr, 4, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 4) setDamageEffectColor(Vector4{c[0].current, c[1].current, c[2].current, c[3].current}, -1.0f);
  });
}

void EventRenderPostFx::setHitBlurCenter(const float centre[2], float time, std::uint32_t mask) {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config || !centre || refused(centre[0]) || refused(centre[1]) || refusedTime(time)) return;
  // The centre lives in the render configuration and is written in place, so this setter works
  // without a scene effect area. A component the mask doesn't name is simply not touched.
  float* held = config->hitBlurCenter;
  if (immediate(time)) {
    if (mask & 1u) held[0] = centre[0];
    if (mask & 2u) held[1] = centre[1];
    return;
  }
  const float starts[3] = {held[0], held[1], maskChannel(mask)};
  // Channel 2 is the mask with equal start and target; durations gives it 0 seconds while both
  // coordinates take the full time.
  const float targets[3] = {centre[0], centre[1], maskChannel(mask)};
  const float durations[3] = {time, time, 0.0f};
  addChunk(starts, targets, durations, 3, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 3) {
      const float value[2] = {c[0].current, c[1].current};
      setHitBlurCenter(value, -1.0f, maskOf(c[2]));
    }
  });
}

namespace {

// A texture level from a script's number: truncated, saturated past the
// int32 range; false (no level) for a negative or NaN value.
bool textureLevel(float value, std::int32_t& level) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // along with negative values. On false, level is left as it was.
  if (!(value >= 0.0f)) return false;
  // 2147483648 is the first value past the int32 range, and casting it or more would be undefined.
  // 2.9 gives 2, and infinity gives INT32_MAX.
  level = value >= 2147483648.0f ? INT32_MAX : static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

void EventRenderPostFx::setEzDof(bool on, bool withEffect, bool liteMode, float nearValue, float farValue,
                                 float nearTexLevel, float farTexLevel, float focal, float focalRange) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  // All four plain numbers are checked before the first write, so a refused call changes nothing.
  // The texture levels are not part of the test, as a negative or NaN level is a valid way to
  // leave that setting alone.
  if (!area || refused(nearValue) || refused(farValue) || refused(focal) || refused(focalRange)) return;
  area->setEzDofEnable(on);
  area->setEzDofWithEffect(withEffect);
  area->setEzDofLiteMode(liteMode);
  area->setEzDofNear(nearValue);
  area->setEzDofFar(farValue);
  std::int32_t level = 0;
  // The near and far levels are independent: with -1 and 2, the near level keeps its value and the
  // far one becomes 2.
  if (textureLevel(nearTexLevel, level)) area->setEzDofNearTexLv(level);
  if (textureLevel(farTexLevel, level)) area->setEzDofFarTexLv(level);
  area->setEzDofFocal(focal);
  area->setEzDofFocalRange(focalRange);
}

void EventRenderPostFx::resetEzDof() {
  // Drops the whole group instead of writing values back, so currentOf reads the area's current
  // set for this group again, the blur power included.
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->clearOverride(SceneEffectArea::kOverrideDof);
}

void EventRenderPostFx::setEzDofPower(float value, float time) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(value) || refusedTime(time)) return;
  // The target is clamped before the blend is made, so a request for -2 blends to 0 over the full
  // time and doesn't reach 0 early and wait there.
  if (value < 0.0f) value = 0.0f;
  if (immediate(time)) {
    area->setEzDofPower(value);
    return;
  }
  const float start = currentOf(*area, SceneEffectArea::kOverrideDof).dofBlurPower;
  addChunk(&start, &value, nullptr, 1, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 1) setEzDofPower(c[0].current, -1.0f);
  });
}

// ---- EventRenderMaterial ----

void EventRenderMaterial::setFogColor(const Vector4& colour, float time, bool useDefault) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(colour) || refusedTime(time)) return;
  // The default is stored as HSV and is converted here, so that both the write and the blend below
  // work on RGB. As with the scalar setters, colour must be finite even if the default replaces
  // it.
  Vector4 value = useDefault ? fromStored(baseOf(*area).fogColor) : colour;
  if (immediate(time)) {
    // The callback's vector arrives with w 0 and a script's w may be anything, so w is set to 1
    // before the write.
    value.w = 1.0f;
    area->setFogColor(toStored(value));
    return;
  }
  const Vector4 current = fromStored(currentOf(*area, SceneEffectArea::kOverrideFog).fogColor);
  // Three channels suffice as w is fixed. The callback passes false, so the blended colour is
  // written and not the default.
  addChunk(&current.x, &value.x, nullptr, 3, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 3) setFogColor(vectorOf(c), -1.0f, false);
  });
}

void EventRenderMaterial::setLightPower(float value, float time) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(value) || refusedTime(time)) return;
  if (immediate(time)) {
    area->setLightPower(value);
    return;
  }
  // The start comes from the light group, which the direction and colour setters below use as
  // well.
  const float start = currentOf(*area, SceneEffectArea::kOverrideLight).shLightPower;
  addChunk(&start, &value, nullptr, 1, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 1) setLightPower(c[0].current, -1.0f);
  });
}

void EventRenderMaterial::setDirectionalLightDirection(const Vector4& direction, float time) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(direction) || refusedTime(time)) return;
  const Vector4 current = currentOf(*area, SceneEffectArea::kOverrideLight).lightDir;
  if (immediate(time)) {
    // w is not part of the direction given by the script, so the present one is kept; the 0 that a
    // callback's vector carries there is discarded. The vector is passed on with the length it
    // has.
    area->setDirectionalLightDirection(Vector4{direction.x, direction.y, direction.z, current.w});
    return;
  }
  addChunk(&current.x, &direction.x, nullptr, 3, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 3) setDirectionalLightDirection(vectorOf(c), -1.0f);
  });
}

void EventRenderMaterial::setDirectionalLightColor(const Vector4& colour, float time) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || refused(colour) || refusedTime(time)) return;
  if (immediate(time)) {
    // w is fixed at 1 whatever the caller passes, which also covers the 0 coming from the
    // callback.
    area->setDirectionalLightColor(toStored(Vector4{colour.x, colour.y, colour.z, 1.0f}));
    return;
  }
  // Converted to RGB so that start and target are in the same form; each step goes back to HSV
  // when the callback writes it.
  const Vector4 current = fromStored(currentOf(*area, SceneEffectArea::kOverrideLight).lightColor);
  addChunk(&current.x, &colour.x, nullptr, 3, time, [](const InterpolateChannel* c, std::int32_t n) {
    if (n >= 3) setDirectionalLightColor(vectorOf(c), -1.0f);
  });
}

void EventRenderMaterial::setLightSyncMode(std::int32_t mode) {
  // A mode can't be interpolated, so it switches at once; the number is passed on unchecked.
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setLightSyncMode(mode);
}

}  // namespace vask
