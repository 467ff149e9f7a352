#pragma once
// The small tasks of an online period, each a single instance:
// - NetKeepTask: the room's keep-alive, created when a room is complete
//   (the online game task gives it 180 s): every 5 s it sends a one-time
//   packet of type 0 with 4 zero bytes to every member, and it ends after
//   the send that passes its duration, or after the next send once armed
//   (when a battle's members are set up and the battle's own traffic keeps
//   the session alive). Without a session it ends at once.
// - NetErrorTask: shows a network error code until the player closes it.
// - NetMonitorTask: watches the connection for the online game task; it has
//   a notice showing while the connection is in doubt.
//
// The error task has no window and closes on its next frame, and the
// monitor never shows a notice.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"

namespace vask {

class NetKeepTask final : public ovn::InstanceTask<NetKeepTask> {
public:
  static constexpr const char* kTag = "NetKeepTask";
  static constexpr float kSendInterval = 5.0f;
  static constexpr std::int32_t kPacketType = 0;
  // The instance under parent for its seconds (kept when it exists).
  static NetKeepTask* create(ovn::TaskBase* parent, float seconds);
  // The stop request: the task ends after its next send.
  void arm() { armed_ = true; }
  bool armed() const { return armed_; }
  float seconds() const { return seconds_; }
  float elapsed() const { return elapsed_; }
  // The elapsed time at which the next packet goes (5 s after the last).
  float nextSend() const { return nextSend_; }
  void execute(float dt) override;

private:
  friend class ovn::InstanceTask<NetKeepTask>;
  explicit NetKeepTask(ovn::TaskBase* parent) : InstanceTask(parent) {}

  float seconds_ = 0.0f;
  float elapsed_ = 0.0f;
  float nextSend_ = kSendInterval;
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
