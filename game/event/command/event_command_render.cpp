/*
 * Turns script calls into queued render commands and carries out the value-setting ones when they
 * start. All but one of the bound names lead to a small handler here, which only builds a command
 * and pushes it onto the current event task, so the script call itself changes no render state.
 * Later the command's start() picks a setter, mostly by kindIndex_, and hands its stored arguments
 * to EventRenderPostFx, EventRenderMaterial, the scene effect area or ovn::RenderConfig. The
 * shared update() then only measures time; it neither moves a value nor asks whether an
 * interpolation has ended. The table near the end ties each name to its handler and to the
 * trampoline for that handler's parameters.
 */
#include "game/event/command/event_command_render.h"

#include <cmath>
#include <iterator>

#include "engine/app/script/command_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/render/config/render_config.h"
#include "game/event/command/event_command_render_filter.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_render.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

using ovn::math::Vector4;

// ---- Base ----

bool EventCommandRenderBase::checkAttachedActors() {
  // Both answers go into locals instead of one && chain, because short-circuiting would skip the
  // later reports. With the base check failing and no render configuration, both problems are
  // reported and the result is false.
  const bool actors = EventCommandBase::checkAttachedActors();
  const bool config = ovn::RenderConfig::getInstance() != nullptr;
  if (!config) reportError("ovn::RenderConfig == NULL");
  if (!EventRenderPostFx::getInstance()) reportError("EventRenderPostFx == NULL");
  if (!EventRenderMaterial::getInstance()) reportError("EventRenderMaterial == NULL");
  // The two sub-tasks are left out on purpose of this result: without them an error is reported,
  // yet the command may still run.
  return actors && config;
}

bool EventCommandRenderBase::update(float) {
  // The negated comparison also catches NaN. Written as time_ <= 0 it would be false for NaN, and
  // the comparison below would be false too, so the command would never finish.
  if (!(time_ > 0.0f)) return true;
  // Strictly greater: with time_ at 2.0, a run timer of exactly 2.0 keeps the command running for
  // another update.
  return timers_.time(1) > time_;
}

// ---- Bloom, colour filter and colour matrix ----

void EventCommandRender_Switch::start() {
  const std::uint8_t on = enable_ ? 1 : 0;
  // Kinds 0, 1 and 3 can go back to the area's own switch, and then enable_ is not looked at.
  // Otherwise the kind number doubles as the index given to setEnable.
  switch (kindIndex_) {
    case 0: useDefault_ ? EventRenderPostFx::restoreBloomEnable() : EventRenderPostFx::setEnable(0, on); break;
    case 1: useDefault_ ? EventRenderPostFx::restoreColorFilterEnable() : EventRenderPostFx::setEnable(1, on); break;
    case 3: useDefault_ ? EventRenderPostFx::restoreDamageEnable() : EventRenderPostFx::setEnable(3, on); break;
    // Kinds 2 and 4 come here. Their classes fix useDefault_ to false, so enable_ alone decides;
    // kind 4 with enable_ true becomes setEnable(4, 1).
    default: EventRenderPostFx::setEnable(kindIndex_, on); break;
  }
}

// Starts one setter chosen by kindIndex_ and returns at once. The setter gets the same time_ that
// update() waits for, so both cover the same span without being linked. A new kind needs a case
// here, or it falls to the default and only waits.
void EventCommandRender_Value::start() {
  switch (kindIndex_) {
    case 5: EventRenderPostFx::setBloomWeight(value_, time_, useDefault_); break;
    case 6: EventRenderPostFx::setBloomThreshold(value_, time_, useDefault_); break;
    case 7: EventRenderPostFx::setBloomScale(value_, time_, useDefault_); break;
    // No default flag is passed for this kind; its script handler has no such parameter and builds
    // the command with false.
    case 16: EventRenderPostFx::setDamageEffectWeight(value_, time_); break;
    case 31: EventRenderMaterial::setColorBalanceWhiteness(value_, time_, useDefault_); break;
    case 32: EventRenderMaterial::setColorBalanceLuminance(value_, time_, useDefault_); break;
    case 33: EventRenderMaterial::setColorBalanceBias(value_, time_, useDefault_); break;
    // The literal false agrees with the handler, which takes only a value and a time, so
    // useDefault_ is false for this kind as well.
    case 34: EventRenderMaterial::setColorBalanceBlend(value_, time_, false); break;
    // Its third argument never picks the area's value.
    case 35: EventRenderMaterial::setLightPower(value_, time_); break;
    case 48: EventRenderPostFx::setEzDofPower(value_, time_); break;
    default: break;  // the fog's inert values wait their time only
  }
}

void EventCommandRender_SetColorFilterMultColor::start() {
  // Without an area neither branch does anything, but the command still stays running for time_,
  // because update() does not depend on what start() achieved.
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  // Switching off drops the override in this one call, with no fade. A time of 2 given along with
  // it still keeps the command running until its timer passes 2.
  if (!enable_) {
    area->clearOverride(SceneEffectArea::kOverrideColorSetting);
    return;
  }
  EventRenderPostFx::restoreColorFilterEnable();
  // The mask 15 is 1 + 2 + 4 + 8, so all four low bits are set and, unlike the colour-matrix
  // commands, the script gets no choice of components.
  EventRenderPostFx::setColorFilterMultColor(color_, time_, 15u);
}

// Uses color_ for every vector kind, so it may hold a matrix row or a light direction as well as a
// colour. Kinds 9 to 14 use the mask, kind 25 uses the default flag, and kinds 36 and 37 use
// neither.
void EventCommandRender_Vector::start() {
  // The script's signed mask is reinterpreted as bits for the setters. A mask of 5 picks x and z
  // (1 + 4), and -1 becomes a value with every bit set.
  const std::uint32_t mask = static_cast<std::uint32_t>(mask_);
  switch (kindIndex_) {
    case 9: EventRenderPostFx::setColorMtxR2rgb(color_, time_, mask); break;
    case 10: EventRenderPostFx::setColorMtxG2rgb(color_, time_, mask); break;
    case 11: EventRenderPostFx::setColorMtxB2rgb(color_, time_, mask); break;
    case 12: EventRenderPostFx::setColorMtxAddColor(color_, time_, mask); break;
    case 13: EventRenderPostFx::setColorMtxMultYcbColor(color_, time_, mask); break;
    case 14: EventRenderPostFx::setColorMtxAddYcbColor(color_, time_, mask); break;
    // The fog colour has no component choice: the mask its class stores is not passed on, only the
    // default flag.
    case 25: EventRenderMaterial::setFogColor(color_, time_, useDefault_); break;
    case 36: EventRenderMaterial::setDirectionalLightDirection(color_, time_); break;
    // Its third argument never picks the area's value.
    case 37: EventRenderMaterial::setDirectionalLightColor(color_, time_); break;
    // Kinds 29 and 30 end here with their vector unused.
    default: break;  // the height fog waits its time only
  }
}

// ---- Damage effect and hit blur ----

EventCommandRender_SetDamageEffect::EventCommandRender_SetDamageEffect(bool enable, float weight,
                                                                       const float param[2], const Vector4& colour,
                                                                       float alpha, float time)
    : EventCommandRenderBase(15, time),
      enable_(enable),
      weight_(weight),
      param_{param[0], param[1]},
      color_(colour),
      alpha_(alpha) {}

void EventCommandRender_SetDamageEffect::start() {
  // Index 3 is the same switch that EventCommandRender_Switch sets for kind 3. Here it is always
  // set explicitly, with no way back to the area's own value.
  EventRenderPostFx::setEnable(3, enable_ ? 1 : 0);
  EventRenderPostFx::setDamageEffectWeight(weight_, time_);
  // The mask 3 is 1 + 2, so both numbers of the pair are taken; choosing one of them needs the
  // separate pair command of kind 17.
  EventRenderPostFx::setDamageEffectParam(param_, time_, 3u);
  // The fourth component of the script's colour is dropped and alpha_ takes its place: colour (1,
  // 0, 0, 0.2) with alpha 0.5 is sent as (1, 0, 0, 0.5).
  EventRenderPostFx::setDamageEffectColor(Vector4{color_.x, color_.y, color_.z, alpha_}, time_);
}

// Serves two kinds with one pair and mask. Only 19 is tested, so a further pair kind would reach
// the damage parameter unless it gets its own branch.
void EventCommandRender_Pair::start() {
  const std::uint32_t mask = static_cast<std::uint32_t>(mask_);
  if (kindIndex_ == 19) {
    EventRenderPostFx::setHitBlurCenter(param_, time_, mask);
  } else {
    EventRenderPostFx::setDamageEffectParam(param_, time_, mask);
  }
}

void EventCommandRender_SetDamageEffectColor::start() {
  // Packs the colour as the combined damage command does, with alpha_ instead of color_.w, but
  // leaves the switch, weight and pair as they are.
  EventRenderPostFx::setDamageEffectColor(Vector4{color_.x, color_.y, color_.z, alpha_}, time_);
}

void EventCommandRender_HitBlurValue::start() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  // A NaN or infinite value is dropped here, since these fields are written directly and not
  // through a setter. The command still finishes in its first update, because its class passes a
  // time of 0.
  if (!config || !std::isfinite(value_)) return;
  // Each kind writes one field of the shared configuration, with no interpolation and no record of
  // the previous value.
  switch (kindIndex_) {
    case 20: config->hitBlurEndTime = value_; break;
    case 21: config->hitBlurStartAlpha = value_; break;
    case 22: config->hitBlurEndAlpha = value_; break;
    case 23: config->hitBlurStartScale = value_; break;
    case 24: config->hitBlurEndScale = value_; break;
    default: break;
  }
}

// Passes the mode on unchecked; the class's time of 0 lets the command finish in its first update.
void EventCommandRender_SetLightSyncMode::start() { EventRenderMaterial::setLightSyncMode(mode_); }

// ---- Script functions ----

namespace {

using I = std::int32_t;
using N = float;
using B = bool;
using V = ovn::math::Vector4;
using P = ovn::script::Pair;

// Pushes a new command onto the invoker's current task: nothing without a
// task or when the allocation fails.
template <class Command, class... Args>
void eventCommandRenderPush(const char* tag, Args&&... args) {
  // Checked before the allocation, so a call made with no current task creates nothing that would
  // have to be released.
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return;
  // The cast forwards each argument as it came, lvalue or rvalue. Some handlers pass arrays from
  // their own stack frame, so a command's constructor has to copy the elements and must not keep
  // the pointer.
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  // The raw pointer is handed to the task; nothing in this function keeps or deletes it
  // afterwards.
  if (command) task->pushCommand(command);
}

// Makes the allocation tag from the class name as text. The compiler does not compare it with the
// template argument beside it, so renaming a class means changing both.
#define VASK_TAG(Class) #Class

// The parameter types and their order in these handlers form the script's signature, because
// eventCommandRenderBind deduces the trampoline from them. Changing a parameter here changes what
// scripts have to pass.
void setBloomEnable(B enable, B useDefault) {
  eventCommandRenderPush<EventCommandRender_SetBloomEnable>(VASK_TAG(EventCommandRender_SetBloomEnable), enable,
                                                            useDefault);
}
void setColorFilterEnable(B enable, B useDefault) {
  eventCommandRenderPush<EventCommandRender_SetColorFilterEnable>(VASK_TAG(EventCommandRender_SetColorFilterEnable),
                                                                  enable, useDefault);
}
void setColorMtxEnable(B enable) {
  eventCommandRenderPush<EventCommandRender_SetColorMtxEnable>(VASK_TAG(EventCommandRender_SetColorMtxEnable), enable);
}
void setDamageEnable(B enable, B useDefault) {
  eventCommandRenderPush<EventCommandRender_SetDamageEffectEnable>(VASK_TAG(EventCommandRender_SetDamageEffectEnable),
                                                                   enable, useDefault);
}
void setHitBlurEnable(B enable) {
  eventCommandRenderPush<EventCommandRender_SetHitBlurEnable>(VASK_TAG(EventCommandRender_SetHitBlurEnable), enable);
}

// The colour and time are required by the signature even when enable is false, although the
// command then leaves the colour unused.
void setColorFilterMultColor(B enable, V colour, N time) {
  eventCommandRenderPush<EventCommandRender_SetColorFilterMultColor>(
      VASK_TAG(EventCommandRender_SetColorFilterMultColor), enable, colour, time);
}

void setDamageEffect(B enable, N weight, P param, V colour, N alpha, N time) {
  // The constructor wants an array, so the script pair is unpacked. A local one is enough, because
  // EventCommandRender_SetDamageEffect copies both elements into param_.
  const float pair[2] = {param.x, param.y};
  eventCommandRenderPush<EventCommandRender_SetDamageEffect>(VASK_TAG(EventCommandRender_SetDamageEffect), enable,
                                                             weight, pair, colour, alpha, time);
}
void setDamageEffectParam(P param, N time, I mask) {
  eventCommandRenderPush<EventCommandRender_SetDamageEffectParam>(VASK_TAG(EventCommandRender_SetDamageEffectParam),
                                                                  param.x, param.y, time, mask);
}
// The unnamed first and last integers are dropped, but they must stay in the signature: they keep
// colour, alpha and time as the second to fourth script arguments.
void setDamageEffectColor(I, V colour, N alpha, N time, I) {
  eventCommandRenderPush<EventCommandRender_SetDamageEffectColor>(VASK_TAG(EventCommandRender_SetDamageEffectColor),
                                                                  colour, alpha, time);
}
void setHitBlurCenter(P centre, N time, I mask) {
  eventCommandRenderPush<EventCommandRender_SetHitBlurCenter>(VASK_TAG(EventCommandRender_SetHitBlurCenter), centre.x,
                                                              centre.y, time, mask);
}

// Generates a handler for a command built from a single float. The class is spelled once and
// serves as both template argument and tag, so here the two cannot drift apart.
#define VASK_ONE_FLOAT(function, Class) \
  void function(N value) { eventCommandRenderPush<Class>(#Class, value); }
VASK_ONE_FLOAT(setHitBlurEndTime, EventCommandRender_SetHitBlurEndTime)
VASK_ONE_FLOAT(setHitBlurStartAlpha, EventCommandRender_SetHitBlurStartAlpha)
VASK_ONE_FLOAT(setHitBlurEndAlpha, EventCommandRender_SetHitBlurEndAlpha)
VASK_ONE_FLOAT(setHitBlurStartScale, EventCommandRender_SetHitBlurStartScale)
VASK_ONE_FLOAT(setHitBlurEndScale, EventCommandRender_SetHitBlurEndScale)
VASK_ONE_FLOAT(setShadowMapAperture, EventCommandRender_SetShadowMapAperture)
VASK_ONE_FLOAT(setHazeWeight, EventCommandRender_SetHazeWeight)
VASK_ONE_FLOAT(endColorShift, EventCommandRender_endColorShift)
#undef VASK_ONE_FLOAT

// (value, time, useDefault) and (value, time) commands.
#define VASK_VALUE3(function, Class) \
  void function(N value, N time, B useDefault) { eventCommandRenderPush<Class>(#Class, value, time, useDefault); }
#define VASK_VALUE2(function, Class) \
  void function(N value, N time) { eventCommandRenderPush<Class>(#Class, value, time, false); }
VASK_VALUE3(setBloomWeight, EventCommandRender_SetBloomWeight)
VASK_VALUE3(setBloomThreshold, EventCommandRender_SetBloomThreshold)
VASK_VALUE3(setBloomScale, EventCommandRender_SetBloomScale)
VASK_VALUE2(setDamageEffectWeight, EventCommandRender_SetDamageEffectWeight)
VASK_VALUE3(setFogParameter, EventCommandRender_SetFogParameter)
VASK_VALUE3(setFogBias, EventCommandRender_SetFogBias)
VASK_VALUE3(setFogNear, EventCommandRender_SetFogNear)
VASK_VALUE3(setColorBalanceWhiteness, EventCommandRender_SetColorBalanceWhiteness)
VASK_VALUE3(setColorBalanceLuminance, EventCommandRender_SetColorBalanceLuminance)
VASK_VALUE3(setColorBalanceBias, EventCommandRender_SetColorBalanceBias)
VASK_VALUE2(setColorBalanceBlend, EventCommandRender_SetColorBalanceBlend)
VASK_VALUE3(setLightPower, EventCommandRender_SetLightPower)
VASK_VALUE2(setEzDofPower, EventCommandRender_SetEzDofPower)
#undef VASK_VALUE3
#undef VASK_VALUE2

// (vector, time, mask), (vector, time, useDefault) and (vector, time).
#define VASK_MASKED(function, Class) \
  void function(V value, N time, I mask) { eventCommandRenderPush<Class>(#Class, value, time, mask); }
#define VASK_VECTOR3(function, Class) \
  void function(V value, N time, B useDefault) { eventCommandRenderPush<Class>(#Class, value, time, useDefault); }
#define VASK_VECTOR2(function, Class) \
  void function(V value, N time) { eventCommandRenderPush<Class>(#Class, value, time, false); }
VASK_MASKED(setColorMtxR2rgb, EventCommandRender_SetColorMtxR2rgb)
VASK_MASKED(setColorMtxG2rgb, EventCommandRender_SetColorMtxG2rgb)
VASK_MASKED(setColorMtxB2rgb, EventCommandRender_SetColorMtxB2rgb)
VASK_MASKED(setColorMtxAddColor, EventCommandRender_SetColorMtxAddColor)
VASK_MASKED(setColorMtxMultYcbColor, EventCommandRender_SetColorMtxMultYcbColor)
VASK_MASKED(setColorMtxAddYcbColor, EventCommandRender_SetColorMtxAddYcbColor)
VASK_VECTOR3(setFogColor, EventCommandRender_SetFogColor)
VASK_VECTOR3(setHeightFogParameter, EventCommandRender_SetHeightFogParameter)
VASK_VECTOR3(setHeightFogColor, EventCommandRender_SetHeightFogColor)
VASK_VECTOR2(setDirectionalLightDirection, EventCommandRender_SetDirectionalLightDirection)
VASK_VECTOR3(setDirectionalLightColor, EventCommandRender_SetDirectionalLightColor)
#undef VASK_MASKED
#undef VASK_VECTOR3
#undef VASK_VECTOR2

void setLightSyncMode(I mode) {
  eventCommandRenderPush<EventCommandRender_SetLightSyncMode>(VASK_TAG(EventCommandRender_SetLightSyncMode), mode);
}

// Takes seven script arguments and regroups them for the command: two switches become one flag
// word and three pairs become arrays. The first switch stays a separate argument.
void setEzDofEnable(B enable, B withEffect, B liteMode, N blurPower, P texLevels, P range, P focus) {
  const float levels[2] = {texLevels.x, texLevels.y};
  const float distances[2] = {range.x, range.y};
  const float focal[2] = {focus.x, focus.y};
  // Packs two switches into separate bits: withEffect alone gives 1, liteMode alone 2, both 3 and
  // neither 0.
  const std::int32_t flags = (withEffect ? 1 : 0) + (liteMode ? 2 : 0);
  // The three arrays live only until this handler returns, while the command starts later from the
  // task's queue, so it must have its own copies by then.
  eventCommandRenderPush<EventCommandRender_SetEzDof>(VASK_TAG(EventCommandRender_SetEzDof), enable, flags, blurPower,
                                                      levels, distances, focal);
}
void negaposiReversal(B enable) {
  eventCommandRenderPush<EventCommandRender_NegaPosiReversal>(VASK_TAG(EventCommandRender_NegaPosiReversal), enable);
}
// The three durations stay separate arguments; this command does not take the single time that the
// interpolated value commands use.
void setRadialBlur(V centre, N maxPower, N growTime, N holdTime, N shrinkTime) {
  eventCommandRenderPush<EventCommandRender_RadialBlur>(VASK_TAG(EventCommandRender_RadialBlur), centre, maxPower,
                                                        growTime, holdTime, shrinkTime);
}
void blur2D(B enable, N blendAlpha, N blurPower, N whiteness, N luminance) {
  eventCommandRenderPush<EventCommandRender_2DBlur>(VASK_TAG(EventCommandRender_2DBlur), enable, blendAlpha, blurPower,
                                                    whiteness, luminance);
}
// With no arguments the parameter pack is empty, and the command is built by its default
// constructor.
void startColorShift() {
  eventCommandRenderPush<EventCommandRender_startColorShift>(VASK_TAG(EventCommandRender_startColorShift));
}

// One script name with its function. The handler has lost its type in the void pointer, so only a
// trampoline made for the same parameter list may call it; the two must be replaced together.
struct RenderBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

// Deduces Args from the handler, so handler and trampoline cannot disagree. For
// setDamageEffectParam, Args is Pair, float, int32, and the trampoline is commandTrampoline of
// those three. An overloaded handler would make the deduction ambiguous.
template <class... Args>
RenderBinding eventCommandRenderBind(const char* name, void (*handler)(Args...)) {
  // The name is stored as a bare pointer, so it must outlive the table; the string literals used
  // below do. The handler has to be cast back to its exact function type before it is called.
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

// The script interface: these names, in this order, with these parameters.
const RenderBinding kRenderBindings[] = {
    eventCommandRenderBind("render_setBloomEnable", &setBloomEnable),
    eventCommandRenderBind("render_setColorFilterEnable", &setColorFilterEnable),
    eventCommandRenderBind("render_setColorMtxEnable", &setColorMtxEnable),
    eventCommandRenderBind("render_setDamageEnable", &setDamageEnable),
    eventCommandRenderBind("render_setHitBlurEnable", &setHitBlurEnable),
    eventCommandRenderBind("render_setBloomWeight", &setBloomWeight),
    eventCommandRenderBind("render_setBloomThreshold", &setBloomThreshold),
    eventCommandRenderBind("render_setBloomScale", &setBloomScale),
    eventCommandRenderBind("render_setColorFilterMultColor", &setColorFilterMultColor),
    eventCommandRenderBind("render_setColorMtxR2rgb", &setColorMtxR2rgb),
    eventCommandRenderBind("render_setColorMtxG2rgb", &setColorMtxG2rgb),
    eventCommandRenderBind("render_setColorMtxB2rgb", &setColorMtxB2rgb),
    eventCommandRenderBind("render_setColorMtxAddColor", &setColorMtxAddColor),
    eventCommandRenderBind("render_setColorMtxMultYcbColor", &setColorMtxMultYcbColor),
    eventCommandRenderBind("render_setColorMtxAddYcbColor", &setColorMtxAddYcbColor),
    eventCommandRenderBind("render_setDamageEffect", &setDamageEffect),
    eventCommandRenderBind("render_setDamageEffectWeight", &setDamageEffectWeight),
    eventCommandRenderBind("render_setDamageEffectParam", &setDamageEffectParam),
    eventCommandRenderBind("render_setDamageEffectColor", &setDamageEffectColor),
    eventCommandRenderBind("render_setHitBlurCenter", &setHitBlurCenter),
    eventCommandRenderBind("render_setHitBlurEndTime", &setHitBlurEndTime),
    eventCommandRenderBind("render_setHitBlurStartAlpha", &setHitBlurStartAlpha),
    eventCommandRenderBind("render_setHitBlurEndAlpha", &setHitBlurEndAlpha),
    eventCommandRenderBind("render_setHitBlurStartScale", &setHitBlurStartScale),
    eventCommandRenderBind("render_setHitBlurEndScale", &setHitBlurEndScale),
    eventCommandRenderBind("render_setFogColor", &setFogColor),
    eventCommandRenderBind("render_setFogParameter", &setFogParameter),
    eventCommandRenderBind("render_setFogBias", &setFogBias),
    eventCommandRenderBind("render_setFogNear", &setFogNear),
    eventCommandRenderBind("render_setHeightFogParameter", &setHeightFogParameter),
    eventCommandRenderBind("render_setHeightFogColor", &setHeightFogColor),
    eventCommandRenderBind("render_setColorBalanceWhiteness", &setColorBalanceWhiteness),
    eventCommandRenderBind("render_setColorBalanceLuminance", &setColorBalanceLuminance),
    eventCommandRenderBind("render_setColorBalanceBias", &setColorBalanceBias),
    eventCommandRenderBind("render_setColorBalanceBlend", &setColorBalanceBlend),
    eventCommandRenderBind("render_setLightPower", &setLightPower),
    eventCommandRenderBind("render_setDirectionalLightDirection", &setDirectionalLightDirection),
    eventCommandRenderBind("render_setDirectionalLightColor", &setDirectionalLightColor),
    eventCommandRenderBind("render_setLightLightSyncMode", &setLightSyncMode),
    eventCommandRenderBind("render_setEzDofEnable", &setEzDofEnable),
    eventCommandRenderBind("render_setEzDofPattern", &EventCommandRender_SetEzDof::CreatePattern),
    eventCommandRenderBind("render_setEzDofPower", &setEzDofPower),
    eventCommandRenderBind("render_setShadowMapAperture", &setShadowMapAperture),
    eventCommandRenderBind("render_setHazeWeight", &setHazeWeight),
    eventCommandRenderBind("render_negaposiReversal", &negaposiReversal),
    eventCommandRenderBind("render_setRadialBlur", &setRadialBlur),
    eventCommandRenderBind("render_2DBlur", &blur2D),
    eventCommandRenderBind("render_startColorShift", &startColorShift),
    eventCommandRenderBind("render_endColorShift", &endColorShift),
};

}  // namespace

// Taken from the array itself, so adding or removing a binding needs no second number kept in
// step.
std::int32_t renderCommandCount() { return static_cast<std::int32_t>(std::size(kRenderBindings)); }

const char* renderCommandName(std::int32_t position) {
  // The position is signed, so negative values need their own test. With 49 entries, 0 to 48 give
  // a name, while -1 and 49 give null.
  if (position < 0 || position >= renderCommandCount()) return nullptr;
  // Points at a string literal, which lasts for the whole program and is not the caller's to free.
  return kRenderBindings[position].name;
}

void registerRenderCommands() {
  for (const RenderBinding& binding : kRenderBindings) {
    // The type-erased handler and its trampoline are passed as a set. Names are bound in table
    // order, the same order that renderCommandName reports.
    ovn::ScriptSystem::registerFunction(binding.name, binding.handler, binding.trampoline);
  }
}

}  // namespace vask
