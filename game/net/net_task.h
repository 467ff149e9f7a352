#pragma once
// vask::NetTask: the permanent network session task.
//
// It lives under the game task from start-up to exit and steps the online
// services once per frame; the game asks it about the network state. The
// message bus reads whether it exists and its host flag: it installs the
// flag's address with the message system while it exists
// (vask::message::setNetTaskHostFlag), so isHostOrOffline() follows it.
//
// It keeps the instance and its host, online and session flags. While it
// exists, the pose smoothing of network-driven actors
// (ovn::math::PoseInterpolator) follows its session flag, and the basic
// network-platform object (ovn::NpBasic) and the "QdrCes" marker exist.
//
// Frame work (its post-execute step), in this order, each service only when
// it exists: with the session manager (NetMatching) the service timer grows
// by dt and every 60 s of it the system service's periodic step runs, then
// the session manager's update; the packet manager's update; the current
// session's (ovn::Matching) update; the bulk-transfer queue's
// (ovn::SendDataManager) update; the message dialog's update; the frame
// counter. The execute step hands the packets received since the last frame
// to their receivers.
//
// The current session's update takes the frame's seconds as the clock
// measured them (sessionSeconds), also in a fixed-step run: its silence
// time-outs, keep-alives and room list ages are counted against peers whose
// clocks are real ones, and a run that draws frames faster or slower than
// real time would otherwise drop a peer that is alive, or be dropped.
//
// Threads: the main task thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/net/net_slot_table.h"

namespace ovn {
class Timer;
}

namespace vask {

// The seconds a frame of dt lasts for the online session: dt itself, except
// while the frame timer runs fixed-step frames, where it is the frame's
// measured time under the same time multiplier and cap as a game delta
// (min(measured x multiplier, Timer::kMaxGameDelta)). dt without a timer.
float sessionSeconds(const ovn::Timer* timer, float dt);

class NetTask : public ovn::TaskBase {
public:
  // Creates the single instance under parent when none exists and a parent
  // is given; returns the instance (null without one).
  static NetTask* create(ovn::TaskBase* parent);
  // The instance, or null.
  static NetTask* getInstance();

  ~NetTask() override;
  // The event packets and the sync records that wait for the task thread
  // reach their receivers.
  void execute(float dt) override;
  // The frame work (see above).
  void postExecute(float dt) override;
  static constexpr float kServicePeriod = 60.0f;
  float serviceTimer() const { return serviceTimer_; }
  std::int32_t frameCount() const { return frameCount_; }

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
  // The network monitor (net_tasks.h) sets it to the reason it found: 2
  // offline, 3 service unavailable, 4 disconnected; 0 when it starts
  // monitoring.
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
  // The session kind (mode): 0 offline, 1 local network, 2 Steam.
  static constexpr std::int32_t kModeLan = 1;
  static constexpr std::int32_t kModeSteam = 2;
  std::int32_t mode() const { return mode_; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  // Starts online play of a kind: kind 1 or 2 becomes the session kind
  // (another value leaves it); when no online game task exists the match
  // phase is cleared; then the online game task is made under this task
  // unless it exists (through the creator the game installs, which sits
  // above this library; nothing without one).
  using OnlineGameCreator = void (*)(NetTask* parent);
  static void setOnlineGameCreator(OnlineGameCreator create);
  void setSessionKind(std::int32_t kind);
  // Sets the session manager's abort and leave requests (nothing without
  // one).
  void markSessionEnding();

  bool onlineFlag() const { return onlineFlags_[0] != 0; }
  // Either online flag is set.
  bool hasOnlineFlag() const { return onlineFlags_[0] != 0 || onlineFlags_[1] != 0; }
  bool quickMatch() const { return quickMatch_; }
  void setQuickMatch(bool on) { quickMatch_ = on; }
  // The player's rating for the quick match's search window; -1 until the
  // room setup sets it.
  std::int64_t rating() const { return rating_; }
  void setRating(std::int64_t rating) { rating_ = rating; }
  bool continueFlag() const { return continue_; }
  void setContinueFlag(bool on) { continue_ = on; }
  bool returnToRoom() const { return returnToRoom_; }
  void setReturnToRoom(bool on) { returnToRoom_ = on; }
  // A notice about members lost in the last battle is due (the online game
  // task sets it; the room sequence shows and clears it).
  bool disconnectNotice() const { return disconnectNotice_; }
  void setDisconnectNotice(bool on) { disconnectNotice_ = on; }
  bool penaltyFlag() const { return penalty_; }
  // The room sequence's member-name and member-table checksums (the room
  // refresh compares and replaces them; 0 clears them for a new room).
  std::uint32_t memberNameChecksum() const { return memberNameChecksum_; }
  void setMemberNameChecksum(std::uint32_t value) { memberNameChecksum_ = value; }
  std::uint32_t memberTableChecksum() const { return memberTableChecksum_; }
  void setMemberTableChecksum(std::uint32_t value) { memberTableChecksum_ = value; }
  void setPenaltyFlag(bool on) { penalty_ = on; }
  // Chat (stamps, the start of a multiplayer game) is restricted for this
  // user: false without a local-network or internet session; otherwise the
  // first call asks the basic network-platform object and later calls keep
  // its answer.
  bool isChatRestricted();
  // Room comments are restricted for this user: false without a
  // local-network or internet session; otherwise the kept answer, which
  // starts false and which the platform never changes.
  bool isTextRestricted() const;
  // Forgets the kept answers (a new online period asks again).
  void clearRestrictionAnswers();
  // Keeps an answer as the platform's own (a platform layer with a
  // restricting service, or a test).
  void keepChatRestriction(bool restricted);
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
  // Set by the network monitor's sign-out notice.
  bool signOutNotice() const { return signOutNotice_ != 0; }
  void setSignOutNotice(bool on) { signOutNotice_ = on ? 1 : 0; }

  // Made and destroyed with the task.
  NetSlotTable& slotTable() { return slotTable_; }

private:
  explicit NetTask(ovn::TaskBase* parent);

  std::int32_t mode_ = 0;
  bool quickMatch_ = false;
  std::int64_t rating_ = -1;
  bool continue_ = false;
  bool returnToRoom_ = false;
  std::uint32_t memberNameChecksum_ = 0;
  std::uint32_t memberTableChecksum_ = 0;
  bool disconnectNotice_ = false;
  bool penalty_ = false;
  // The kept restriction answers and whether each was asked.
  std::uint8_t chatRestricted_ = 0;
  std::uint8_t chatAsked_ = 0;
  std::uint8_t textRestricted_ = 0;
  std::uint8_t textAsked_ = 0;
  float serviceTimer_ = 0.0f;
  std::int32_t frameCount_ = 0;
  std::int32_t matchPhase_ = 0;
  std::int64_t rankingPoints_ = 0;
  std::int64_t lastUploadTime_ = 0;
  float stageClock_ = 0.0f;
  std::int32_t lastError_ = 0;
  std::uint8_t signOutNotice_ = 0;

  std::uint8_t hostFlag_ = 1;
  std::uint8_t onlineFlags_[2] = {};
  std::uint8_t sessionFlag_ = 0;
  std::int32_t errorState_ = 0;
  NetSlotTable slotTable_;
};

}  // namespace vask
