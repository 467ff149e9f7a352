#pragma once
// vask::NetTask: the permanent network session task.
//
// It lives under the game task from start-up to exit and steps the online
// services once per frame; the game asks it about the network state. The
// message bus reads whether it exists and its host flag: it installs the
// flag's address with the message system while it exists
// (vask::message::setNetTaskHostFlag), so isHostOrOffline() follows it.
//
// It keeps the instance and its host, online and session flags, and steps
// the message dialog each frame. While it exists, the pose smoothing of
// network-driven actors (ovn::math::PoseInterpolator) follows its session
// flag. It does not step a session manager, packet manager or session.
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
  // The message dialog's frame step; then the event packets and the sync
  // records that wait for the task thread reach their receivers.
  void execute(float dt) override;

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

  // The session flag (the in-battle flag): set by the online game task and
  // the online battle scene while a network battle runs; 0 at construction.
  std::uint8_t getSessionFlag() const { return sessionFlag_; }
  void setSessionFlag(bool on) { sessionFlag_ = on ? 1 : 0; }
  // The connection error state: 0 normally, 2, 3 or 4 after a connection
  // error (the network controller smooths over a longer time while it is 2).
  // Nothing sets it yet: the session services that detect the errors join
  // the task's frame step later.
  std::int32_t errorState() const { return errorState_; }
  void setErrorState(std::int32_t state) { errorState_ = state; }
  // The online state or the session flag: what actors ask before they
  // synchronise or echo anything to the other players.
  static bool isSessionActive();

  // The hero order table: the hero kind ids in the order the network menus
  // list them; packets and online pages carry a hero as an index into it.
  static constexpr std::int32_t kHeroOrderCount = 27;
  // The kind id at index 0 to 26, -1 otherwise.
  static std::int32_t heroKindAt(std::int32_t index);
  // The index of kind in the table, -1 when absent.
  static std::int32_t heroIndexOf(std::int32_t kind);

  // ---- Online play (the online game task and the online scenes) ----
  // Mode: 0 offline, 1 LAN, 2 Steam.
  static constexpr std::int32_t kModeLan = 1;
  static constexpr std::int32_t kModeSteam = 2;
  std::int32_t mode() const { return mode_; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  // Sets the mode and makes the online game task under this task (through
  // the creator the game installs; nothing without one).
  using OnlineGameCreator = void (*)(NetTask* parent);
  static void setOnlineGameCreator(OnlineGameCreator create);
  void startOnlineGame(std::int32_t mode);

  bool onlineFlag() const { return onlineFlags_[0] != 0; }
  // Either online flag is set.
  bool hasOnlineFlag() const { return onlineFlags_[0] != 0 || onlineFlags_[1] != 0; }
  bool quickMatch() const { return quickMatch_; }
  void setQuickMatch(bool on) { quickMatch_ = on; }
  bool continueFlag() const { return continue_; }
  void setContinueFlag(bool on) { continue_ = on; }
  bool returnToRoom() const { return returnToRoom_; }
  void setReturnToRoom(bool on) { returnToRoom_ = on; }
  bool penaltyFlag() const { return penalty_; }
  void setPenaltyFlag(bool on) { penalty_ = on; }
  // Restriction flags the platform's basic service reports for the user
  // (bit 0: chat); cleared when a period starts.
  std::uint32_t restrictionFlags() const { return restrictionFlags_; }
  void setRestrictionFlags(std::uint32_t flags) { restrictionFlags_ = flags; }
  // Chat is restricted for this user: only a direct or LAN matching layer
  // with a platform service can say so; the flag stays clear without one.
  bool isChatRestricted() const { return (restrictionFlags_ & 1u) != 0; }
  // Match phase: 1 started, 2 finished.
  std::int32_t matchPhase() const { return matchPhase_; }
  void setMatchPhase(std::int32_t phase) { matchPhase_ = phase; }
  std::int64_t rankingPoints() const { return rankingPoints_; }
  void setRankingPoints(std::int64_t points) { rankingPoints_ = points; }
  std::int64_t lastUploadTime() const { return lastUploadTime_; }
  void setLastUploadTime(std::int64_t time) { lastUploadTime_ = time; }
  // The stage clock in seconds, kept when an online scene ends.
  float stageClock() const { return stageClock_; }
  void setStageClock(float seconds) { stageClock_ = seconds; }
  // Shows a network error code (the network error task, net_tasks.h); the
  // last code shown stays readable, 0 before any.
  void showNetworkError(std::int32_t code);
  std::int32_t lastNetworkError() const { return lastError_; }

private:
  explicit NetTask(ovn::TaskBase* parent);

  std::int32_t mode_ = 0;
  bool quickMatch_ = false;
  bool continue_ = false;
  bool returnToRoom_ = false;
  bool penalty_ = false;
  std::uint32_t restrictionFlags_ = 0;
  std::int32_t matchPhase_ = 0;
  std::int64_t rankingPoints_ = 0;
  std::int64_t lastUploadTime_ = 0;
  float stageClock_ = 0.0f;
  std::int32_t lastError_ = 0;

  std::uint8_t hostFlag_ = 1;
  std::uint8_t onlineFlags_[2] = {};
  std::uint8_t sessionFlag_ = 0;
  std::int32_t errorState_ = 0;
};

}  // namespace vask
