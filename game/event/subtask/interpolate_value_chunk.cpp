/*
 * Moves a group of float channels in straight lines from start to target and hands them to a
 * callback. setup fills the channels and must succeed before update has anything to move; each
 * update then advances the channels, calls back and decides whether the chunk is finished. valueAt
 * reads the line at a given time without moving a channel, which is how the vector chunk samples
 * its three components.
 */
#include "game/event/subtask/interpolate_value_chunk.h"

#include <new>

#include "engine/core/memory.h"

namespace vask {

void InterpolateChannel::initialise(float startValue, float targetValue, float seconds) {
  start = startValue;
  target = targetValue;
  duration = seconds;
  delta = target - start;
  elapsed = 0.0f;
  held = 0;
  curve = 0;
  // A duration that is 0, negative or not a number fails this test, so the channel begins done and
  // at its target.
  if (duration > 0.0f) {
    rate = delta / duration;
    current = start;
    done = 0;
  } else {
    rate = 0.0f;
    current = target;
    done = 1;
  }
}

void InterpolateChannel::advance(float dt) {
  if (duration <= 0.0f) {
    current = target;
    done = 1;
    return;
  }
  elapsed += dt;
  // Reaching the duration is arriving: with "exceeds" a channel stepped in
  // exact parts of its duration would wait one step more at its target.
  if (elapsed >= duration) {
    elapsed = duration;
    done = 1;
  }
  // Computed from the elapsed time, not added to current, so a changed start or target takes
  // effect at the next step.
  current = valueAt(elapsed);
}

void InterpolateChannel::finishNow() {
  done = 1;
  held = 0;
  current = target;
  elapsed = duration;
}

float InterpolateChannel::valueAt(float t) const {
  // The duration is tested first to avoid dividing by 0. From 0 to 10 over 2 seconds, t 0.5 gives
  // u 0.25 and the value 2.5; t 3 gives u 1.
  const float u = duration <= 0.0f || t >= duration ? 1.0f : t / duration;
  return start + delta * u;
}

void InterpolateChannel::setStart(float value) {
  start = value;
  delta = target - start;
}

void InterpolateChannel::setTarget(float value) {
  target = value;
  delta = target - start;
}

void InterpolateChannel::set(float startValue, float targetValue) {
  start = startValue;
  target = targetValue;
  delta = target - start;
}

InterpolateValueChunk::~InterpolateValueChunk() { ovn::memory::release(values_); }

bool InterpolateValueChunk::setup(const float* starts, const float* targets, const float* durations,
                                  std::int32_t count, Callback callback) {
  if (!starts || !targets || !durations || count < 1) return false;
  // The block is never resized: a chunk made with 3 channels can be set up again with 3, but not
  // with 4.
  if (values_ && count != count_) return false;
  if (!values_) {
    void* block = ovn::memory::allocate(sizeof(InterpolateChannel) * static_cast<std::size_t>(count),
                                        "InterpolateValueChunk::valueList", 0);
    if (!block) return false;
    values_ = static_cast<InterpolateChannel*>(block);
    // The block is raw memory, so each channel must be constructed before initialise writes to it.
    for (std::int32_t i = 0; i < count; ++i) new (&values_[i]) InterpolateChannel();
  }
  count_ = count;
  for (std::int32_t i = 0; i < count; ++i) values_[i].initialise(starts[i], targets[i], durations[i]);
  finished_ = 0;
  callback_ = callback;
  return true;
}

bool InterpolateValueChunk::setupUniform(const float* starts, const float* targets, float duration,
                                         std::int32_t count, Callback callback) {
  // The limit keeps the loop inside the fixed array below.
  if (count < 1 || count > kUniformLimit) return false;
  float durations[kUniformLimit];
  for (std::int32_t i = 0; i < count; ++i) durations[i] = duration;
  return setup(starts, targets, durations, count, callback);
}

void InterpolateValueChunk::update(float dt) {
  bool all = true;
  for (std::int32_t i = 0; i < count_; ++i) {
    InterpolateChannel& channel = values_[i];
    if (!channel.done && !channel.held) channel.advance(dt);
  }
  // Runs after the advance and before the finish test, so the arriving values are delivered in the
  // same update that marks the chunk finished. It is also called while channels are held.
  if (callback_) callback_(values_, count_);
  for (std::int32_t i = 0; i < count_; ++i) all = all && values_[i].done;
  finished_ = all ? 1 : 0;
}

// Elapsed time and done stay as they are: a running channel continues on the new line, while a
// done one is skipped by update and keeps its current value.
void InterpolateValueChunk::retarget(const float* starts, const float* targets, std::int32_t count) {
  if (count != count_ || count <= 0) return;
  for (std::int32_t i = 0; i < count; ++i) {
    if (starts && targets) values_[i].set(starts[i], targets[i]);
    else if (starts) values_[i].setStart(starts[i]);
    else if (targets) values_[i].setTarget(targets[i]);
  }
}

// Does not call the callback; the targets reach it only if update runs again.
void InterpolateValueChunk::finishAll() {
  for (std::int32_t i = 0; i < count_; ++i) values_[i].finishNow();
  finished_ = 1;
}

void InterpolateValueChunk::setHeld(std::uint8_t held) {
  for (std::int32_t i = 0; i < count_; ++i) values_[i].held = held;
}

bool InterpolateValueChunk::isHeld(std::int32_t index) const {
  // Index -1 asks whether every channel is held.
  if (index == -1) {
    for (std::int32_t i = 0; i < count_; ++i) {
      if (!values_[i].held) return false;
    }
    return true;
  }
  return index >= 0 && index < count_ && values_[index].held;
}

float InterpolateValueChunk::valueAt(std::int32_t index, float t) const {
  return index >= 0 && index < count_ ? values_[index].valueAt(t) : 0.0f;
}

float InterpolateValueChunk::current(std::int32_t index) const {
  return index >= 0 && index < count_ ? values_[index].current : 0.0f;
}

void InterpolateVectorChunk::set(const ovn::math::Vector4& start, const ovn::math::Vector4& target,
                                 float duration) {
  start_ = start;
  target_ = target;
  duration_ = duration;
}

ovn::math::Vector4 InterpolateVectorChunk::evaluate(float t) {
  const float starts[3] = {start_.x, start_.y, start_.z};
  const float targets[3] = {target_.x, target_.y, target_.z};
  // Each call sets the channels up anew, reusing the block after the first; t is a time in the
  // duration's unit, not a fraction.
  setupUniform(starts, targets, duration_, 3, nullptr);
  ovn::math::Vector4 out{};
  out.x = valueAt(0, t);
  out.y = valueAt(1, t);
  out.z = valueAt(2, t);
  out.w = 0.0f;
  return out;
}

}  // namespace vask
