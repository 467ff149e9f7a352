#pragma once
// vask::InterpolateValueChunk: a group of scalar channels that move
// linearly from a start to a target value, each over its own duration
// (seconds; 0 or less: at the target at once). The owner advances it once
// per frame; after every step the callback, when set, sees the channels.
// The chunk is finished when every channel is done; a held channel does
// not move and keeps it unfinished.
//
// InterpolateVectorChunk: the vector form (x, y, z) evaluated at a time.
//
// Threads: the owner's.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

struct InterpolateChannel {
  float start = 0.0f;
  float target = 0.0f;
  float duration = 0.0f;
  float delta = 0.0f;
  float rate = 0.0f;
  float current = 0.0f;
  float elapsed = 0.0f;  // never beyond duration
  std::uint8_t done = 1;
  std::uint8_t held = 0;
  std::int32_t curve = 0;  // 0 linear, the only curve

  void initialise(float startValue, float targetValue, float seconds);
  // Done once elapsed reaches the duration.
  void advance(float dt);
  void finishNow();
  float valueAt(float t) const;
  void setStart(float value);
  void setTarget(float value);
  void set(float startValue, float targetValue);
};

class InterpolateValueChunk : public EventAllocated {
public:
  using Callback = void (*)(const InterpolateChannel* channels, std::int32_t count);

  InterpolateValueChunk() = default;
  virtual ~InterpolateValueChunk();
  InterpolateValueChunk(const InterpolateValueChunk&) = delete;
  InterpolateValueChunk& operator=(const InterpolateValueChunk&) = delete;

  // Channel i from starts[i] to targets[i] over durations[i]. A chunk that
  // has channels keeps their count: another count changes nothing (false).
  // A count below 1 or a failed allocation also changes nothing.
  bool setup(const float* starts, const float* targets, const float* durations, std::int32_t count,
             Callback callback);
  // One duration for all (at most kUniformLimit channels).
  static constexpr std::int32_t kUniformLimit = 64;
  bool setupUniform(const float* starts, const float* targets, float duration, std::int32_t count,
                    Callback callback);
  void update(float dt);
  // New starts and/or targets (null: kept) for a count equal to the chunk's;
  // the rate and the elapsed time stay.
  void retarget(const float* starts, const float* targets, std::int32_t count);
  void finishAll();
  void setHeld(std::uint8_t held);
  // Index -1: every channel is held (true without channels); otherwise that
  // channel's hold, false out of range.
  bool isHeld(std::int32_t index) const;
  float valueAt(std::int32_t index, float t) const;
  // The present value of channel index; 0 out of range.
  float current(std::int32_t index) const;
  bool isFinished() const { return finished_ != 0; }
  std::int32_t count() const { return count_; }

private:
  InterpolateChannel* values_ = nullptr;
  Callback callback_ = nullptr;
  std::int32_t count_ = 0;
  std::uint8_t finished_ = 1;
};

class InterpolateVectorChunk final : public InterpolateValueChunk {
public:
  void set(const ovn::math::Vector4& start, const ovn::math::Vector4& target, float duration);
  // (x, y, z) at t, w 0.
  ovn::math::Vector4 evaluate(float t);
  const ovn::math::Vector4& target() const { return target_; }

private:
  ovn::math::Vector4 start_{};
  ovn::math::Vector4 target_{};
  float duration_ = 0.0f;
};

}  // namespace vask
