#pragma once
// vask::EventRenderPostFx and vask::EventRenderMaterial: the event
// sub-tasks through which the render commands of event scripts change the
// post-effect, fog, colour-balance and light values of the running scene,
// at once or over a time. Values go as overrides into the scene effect
// area (which marks the changed group for the renderer); the hit blur goes
// straight into the render configuration.
//
// Every setter (value, time, ...) is a class function: it does nothing
// without the scene effect area (or the render configuration where it
// writes that), and nothing for a target or time that is not a number or a
// target that is infinite. With useDefault the value is the area's own
// value of the parameter (the blend's target while the area blends). A time
// not above 0 writes at once; otherwise a chunk moves the value from the
// area's effective one over the time and writes it through the same setter
// on every frame until it arrives, when the chunk goes. Without the
// sub-task instance a timed value is written at once at its target. A later
// setter of the same parameter does not stop an earlier chunk: both write,
// the later last. A component mask (1 x, 2 y, 4 z; other bits unused)
// writes only the named components; with a time it travels in a constant
// extra channel.
//
// Colours come as red, green and blue and are kept by the area as HSV: the
// setters convert them, and interpolate between RGB colours.
//
// Both start once the render configuration exists.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/event/subtask/event_sub_task.h"
#include "game/event/subtask/interpolate_value_chunk.h"

namespace vask {

// The chunk list both share.
template <class Derived, std::int32_t Kind>
class EventRenderSubTask : public EventSubTaskSingleton<Derived, Kind> {
public:
  EventRenderSubTask() { chunks_.setGrowth(2.0f); }
  ~EventRenderSubTask() override {
    for (InterpolateValueChunk* chunk : chunks_) delete chunk;
    chunks_.clear();
  }
  bool isReady(float dt) override;
  // Every chunk advances in list order; one that finished goes at once.
  void onUpdate(float dt) override;
  std::uint32_t chunkCount() const { return chunks_.count(); }

protected:
  // A chunk from starts to targets over seconds (channels with their own
  // durations when durations is given), written through callback; without
  // the instance the callback sees the targets at once.
  static void addChunk(const float* starts, const float* targets, const float* durations, std::int32_t count,
                float seconds, InterpolateValueChunk::Callback callback);

private:
  ovn::SimpleVector<InterpolateValueChunk*> chunks_;
};

class EventRenderPostFx final : public EventRenderSubTask<EventRenderPostFx, 1024> {
public:
  static constexpr const char* kTag = "EventRenderPostFx::setTask()";
  static constexpr const char* kChunkTag = "EventRenderPostFx::setInterpolateValue()";
  using Vector4 = ovn::math::Vector4;

  // 0 bloom, 1 colour filter, 2 colour matrix, 3 damage effect, 4 the
  // render configuration's hit blur, 5 depth of field; other kinds nothing.
  // At once only; needs the area and the render configuration.
  static void setEnable(std::int32_t kind, std::uint8_t on);
  // The area's own switch of bloom, the colour setting or the damage
  // effect, at once.
  static void restoreBloomEnable();
  static void restoreColorFilterEnable();
  static void restoreDamageEnable();
  static void setBloomWeight(float value, float time, bool useDefault);
  static void setBloomThreshold(float value, float time, bool useDefault);
  static void setBloomScale(float value, float time, bool useDefault);
  // Starts from the render configuration's colour; written with alpha 1.
  static void setColorFilterMultColor(const Vector4& colour, float time, std::uint32_t mask);
  // Rows and colours of the colour matrix; the fourth float is kept.
  static void setColorMtxR2rgb(const Vector4& row, float time, std::uint32_t mask);
  static void setColorMtxG2rgb(const Vector4& row, float time, std::uint32_t mask);
  static void setColorMtxB2rgb(const Vector4& row, float time, std::uint32_t mask);
  static void setColorMtxAddColor(const Vector4& colour, float time, std::uint32_t mask);
  static void setColorMtxMultYcbColor(const Vector4& colour, float time, std::uint32_t mask);
  static void setColorMtxAddYcbColor(const Vector4& colour, float time, std::uint32_t mask);
  static void setDamageEffectWeight(float value, float time);
  static void setDamageEffectParam(const float param[2], float time, std::uint32_t mask);
  // Colour and its fourth value, all four moving.
  static void setDamageEffectColor(const Vector4& colour, float time);
  // The render configuration's hit blur centre (not an override).
  static void setHitBlurCenter(const float centre[2], float time, std::uint32_t mask);
  // At once: the switch, with-effect, lite mode, near, far, the near and
  // far texture levels (each only when not negative; truncated, past the
  // int32 range saturated, NaN kept) and focal, focal range.
  static void setEzDof(bool on, bool withEffect, bool liteMode, float nearValue, float farValue, float nearTexLevel,
                float farTexLevel, float focal, float focalRange);
  // The area's own depth of field returns.
  static void resetEzDof();
  // Negative values count as 0.
  static void setEzDofPower(float value, float time);

private:
  template <int Row>
  static void setColorRow(const Vector4& value, float time, std::uint32_t mask);
};

class EventRenderMaterial final : public EventRenderSubTask<EventRenderMaterial, 2048> {
public:
  static constexpr const char* kTag = "EventRenderMaterial::setTask()";
  static constexpr const char* kChunkTag = "EventRenderMaterial::setInterpolateValue()";
  using Vector4 = ovn::math::Vector4;

  // Written with alpha 1.
  static void setFogColor(const Vector4& colour, float time, bool useDefault);
  static void setFogValue(float value, float time, bool useDefault);
  static void setColorBalanceWhiteness(float value, float time, bool useDefault);
  static void setColorBalanceLuminance(float value, float time, bool useDefault);
  static void setColorBalanceBias(float value, float time, bool useDefault);
  static void setColorBalanceBlend(float value, float time, bool useDefault);
  static void setLightPower(float value, float time);
  static void setDirectionalLightDirection(const Vector4& direction, float time);
  // Written with alpha 1.
  static void setDirectionalLightColor(const Vector4& colour, float time);
  // The area's light synchronisation mode, at once.
  static void setLightSyncMode(std::int32_t mode);
};

}  // namespace vask
