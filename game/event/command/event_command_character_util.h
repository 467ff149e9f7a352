#pragma once
// The character family's shared helpers: script numbers made finite, degree
// conversion and pushing a command onto the running task.
//
// Threads: the task tree's thread.

#include <cmath>

#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_task.h"

namespace vask::character_command {

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPi = kTwoPi / 2.0f;
inline constexpr float kDegreesToRadians = kTwoPi / 360.0f;

inline float finiteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

inline ovn::math::Vector4 finiteVector(const ovn::math::Vector4& v) {
  return {finiteOr0(v.x), finiteOr0(v.y), finiteOr0(v.z), 0.0f};
}

inline ovn::math::Vector4 radians(const ovn::math::Vector4& degrees) {
  const ovn::math::Vector4 v = finiteVector(degrees);
  return {v.x * kDegreesToRadians, v.y * kDegreesToRadians, v.z * kDegreesToRadians, 0.0f};
}

inline ovn::math::Vector4 addXyz(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

inline float wrapPi(float angle) {
  float a = std::fmod(angle, kTwoPi);
  if (a > kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
  return a;
}

// Pushes a new command onto the invoker's current task: nothing (null)
// without a task or when the allocation fails.
template <class Command, class... Args>
Command* pushCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return nullptr;
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  if (command) task->pushCommand(command);
  return command;
}

inline float activeTime(const EventCommandBase& command) { return command.timers().time(1); }

}  // namespace vask::character_command
