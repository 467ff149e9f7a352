#pragma once
// The small tasks of an online period, each a single instance:
// - NetKeepTask: the room's keep-alive, created when a room is complete
//   (the online game task gives it 180 s) and armed when a battle's members
//   are set up; it counts its seconds while armed.
// - NetErrorTask: shows a network error code until the player closes it.
// - NetMonitorTask: watches the connection for the online game task; it has
//   a notice showing while the connection is in doubt.
//
// The keep-alive sends nothing (the packet layer does not flush the
// session's keep-alive packets), the error task has no window and closes on
// its next frame, and the monitor never shows a notice.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"

namespace vask {

class NetKeepTask final : public ovn::InstanceTask<NetKeepTask> {
public:
  static constexpr const char* kTag = "NetKeepTask";
  // The instance under parent with its seconds (kept when it exists).
  static NetKeepTask* create(ovn::TaskBase* parent, float seconds);
  void arm() { armed_ = true; }
  bool armed() const { return armed_; }
  float seconds() const { return seconds_; }
  float elapsed() const { return elapsed_; }
  void execute(float dt) override;

private:
  friend class ovn::InstanceTask<NetKeepTask>;
  explicit NetKeepTask(ovn::TaskBase* parent) : InstanceTask(parent) {}

  float seconds_ = 0.0f;
  float elapsed_ = 0.0f;
  bool armed_ = false;
};

class NetErrorTask final : public ovn::InstanceTask<NetErrorTask> {
public:
  static constexpr const char* kTag = "NetErrorTask";
  // The instance under parent showing code (a shown one keeps its code).
  static NetErrorTask* create(ovn::TaskBase* parent, std::int32_t code);
  std::int32_t code() const { return code_; }
  // Closes itself: nothing shows the code yet.
  void execute(float dt) override;

private:
  friend class ovn::InstanceTask<NetErrorTask>;
  explicit NetErrorTask(ovn::TaskBase* parent) : InstanceTask(parent) {}

  std::int32_t code_ = 0;
};

class NetMonitorTask final : public ovn::InstanceTask<NetMonitorTask> {
public:
  static constexpr const char* kTag = "NetMonitorTask";
  static NetMonitorTask* create(ovn::TaskBase* parent) { return createOnce(parent); }
  bool isNoticeShowing() const { return false; }

private:
  friend class ovn::InstanceTask<NetMonitorTask>;
  explicit NetMonitorTask(ovn::TaskBase* parent) : InstanceTask(parent) {}
};

}  // namespace vask
