#pragma once
// vask::NetTask: the permanent network session task.
//
// It lives under the game task from start-up to exit and steps the online
// services once per frame; the game asks it about the network state. The
// message bus reads whether it exists and its host flag: it installs the
// flag's address with the message system while it exists
// (vask::message::setNetTaskHostFlag), so isHostOrOffline() follows it.
//
// Built so far: the instance and its host, online and session flags. The
// per-frame stepping of the session manager, packet manager, session and
// dialog joins it with those services.
//
// Threads: the main task thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class NetTask : public ovn::TaskBase {
public:
  // Creates the single instance under parent when none exists and a parent
  // is given; returns the instance (null without one).
  static NetTask* create(ovn::TaskBase* parent);
  // The instance, or null.
  static NetTask* getInstance();

  ~NetTask() override;

  // Non-zero when this machine hosts the session; 1 at construction.
  std::uint8_t hostFlag() const { return hostFlag_; }
  void setHostFlag(bool host) { hostFlag_ = host ? 1 : 0; }

  // The two online flags (0 and 1): a session is being played online.
  void setOnlineFlag(std::uint32_t which, bool on) {
    if (which < 2) onlineFlags_[which] = on ? 1 : 0;
  }
  // Online play is active: the task exists with either online flag set,
  // else the running stage sequence plays online.
  static bool isOnlineActive();
  // Whether the running stage sequence plays online. The stage sequence
  // sits above the network layer: it installs the query while it runs (null
  // removes it).
  using StageOnlineQuery = bool (*)();
  static void setStageOnlineQuery(StageOnlineQuery query);

  // The session flag: set by the online game task while a network battle
  // runs; 0 at construction.
  std::uint8_t getSessionFlag() const { return sessionFlag_; }
  void setSessionFlag(bool on) { sessionFlag_ = on ? 1 : 0; }
  // The online state or the session flag: what actors ask before they
  // synchronise or echo anything to the other players.
  static bool isSessionActive();

private:
  explicit NetTask(ovn::TaskBase* parent);

  std::uint8_t hostFlag_ = 1;
  std::uint8_t onlineFlags_[2] = {};
  std::uint8_t sessionFlag_ = 0;
};

}  // namespace vask
