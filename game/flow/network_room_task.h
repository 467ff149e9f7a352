#pragma once
// NetworkRoomTask: the multiplayer room sequence, the scene of the unit
// "MultiPlay" between the main menu and a network battle. It asks whether
// to play on the local network or over the internet, starts the session
// through the network task (the online game task, the session manager and
// the matching session follow), keeps the online menu at its top page 64 and
// answers what the player picks there, searches, creates and joins rooms,
// hands the stage, hero and rule to the sequence controller when a battle
// starts, and turns every network failure into a common dialog with a fixed
// text and a fixed state to go back to. One instance at a time; the floors
// below ask NetworkRoom (game/net/network_room.h) whether it runs.
//
// Phases: 0 choose the network kind, 1 its dialog is open, 2 the room
// states, 3 leave for the main menu (posts the end message), 4 ending.
// Room states 0 to 45 (kRoom... below; 2, 22, 37 and 40 are never entered).
// Every frame of phase 2 first checks the network monitor (sign-out and
// offline: 42, 44, 45 and phase 0; unavailable: 43), a lost session manager
// or online game task above state 12 (a notice, then 41) and a store
// invitation, then runs the state's handler. The states of the room itself
// (7 and 26 to 35) and of the room search (9, 19, 20 and 39) have no handler
// here: a room entered from a search or a quick match waits in them.
//
// Dialogs are the default common dialog (index 0): wait messages without
// buttons, notices with one, choices with one to three; the system message
// box for the local network's preparation.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/room_setup_data.h"
#include "game/net/network_room.h"

namespace vask {

class NetworkRoomTask final : public GameSequenceBase, public NetworkRoom {
public:
  enum RoomState : std::int32_t {
    kRoomStartSession = 0,
    kRoomWaitService = 1,
    kRoomTopMenu = 3,
    kRoomTopMenuAgain = 4,
    kRoomSubPage = 5,
    kRoomNotSupported = 6,
    kRoomWaitReady = 7,
    kRoomCustomMenu = 8,
    kRoomSearchInput = 9,
    kRoomCreate = 10,
    kRoomWebRequest = 11,
    kRoomWebRequest2 = 12,
    kRoomStartMatching = 13,
    kRoomRanking = 14,
    kRoomSessionStarted = 15,
    kRoomNoticeThenTop = 16,
    kRoomQuickWait = 17,
    kRoomInvitation = 18,
    kRoomSearchStart = 19,
    kRoomList = 20,
    kRoomDissolved = 21,
    kRoomDelay = 23,
    kRoomNotice = 24,
    kRoomNoticeClosePage = 25,
    kRoomReenter = 26,
    kRoomEntry = 27,
    kRoomHostWait = 28,
    kRoomInRoom = 29,
    kRoomStartBattle = 35,
    kRoomLeavingForBattle = 36,
    kRoomResetToTop = 38,
    kRoomErrorThenSearch = 39,
    kRoomEndSession = 41,
    kRoomDisconnected = 42,
    kRoomUnavailable = 43,
    kRoomShutdown = 44,
    kRoomWaitShutdown = 45,
  };
  // Online pages.
  static constexpr std::int32_t kTopPage = 64;
  static constexpr std::int32_t kQuickMatchPage = 66;
  static constexpr std::int32_t kCustomMatchPage = 67;
  static constexpr std::int32_t kUserInfoPage = 68;
  static constexpr std::int32_t kRankingPage = 71;
  static constexpr std::int32_t kHeroCustomizePage = 72;
  // The member record version this build sends.
  static constexpr std::int32_t kRecordVersion = 38558;
  static constexpr float kRoomSeconds = 300.0f;

  // Returns the instance; makes it under parent (tag "NetworkRoomTask") when
  // none exists and a parent is given.
  static NetworkRoomTask* createInstance(ovn::TaskBase* parent);
  // The instance, null while no room sequence exists.
  static NetworkRoomTask* getInstance();
  ~NetworkRoomTask() override;

  // ---- The sequence base's operations ----
  // Begin: the base's fades, the network kind and the stage names; back
  // from a network battle it re-enters the room (state 26) or, with the
  // room gone, starts over (state 21 or 1) in phase 2.
  void onLaunched() override;
  void updateScene(float dt) override;
  // Leave to the main menu (code 2, NetTask's host flag set, the caches
  // reset), or to the network battle of the room's stage and back here.
  void selectNext(NextSequenceInfo& info) override;
  // The save data in and out: the room setup data is filled from the slot
  // record and the options block (NetTask's rating takes the selected hero's
  // battle value) and written back into them.
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  void onWriteUserData(UserSlotData& record) override;
  void onWriteOptions(UserOptions& options) override;

  // ---- Queries of the online pages ----
  std::int32_t phase() const { return phase_; }
  std::int32_t state() const { return state_; }
  std::int32_t returnState() const { return returnState_; }
  std::int32_t networkKind() const { return networkKind_; }
  // 0 the local network, 1 the internet.
  std::int32_t online() const { return online_; }
  // Page 64 takes input only in states 3 and 4; other pages unless the
  // sequence waits (state 23).
  bool isInputAllowed(std::int32_t pageId) const;
  // What the network status view shows: 0 nothing, 1 waiting in a room, 2
  // room full, 3 start prepared, 4 going to battle.
  std::int32_t viewMode() const { return viewMode_; }
  float roomTimer() const { return roomTimer_; }
  bool startCountdownRunning() const { return startCountdownRunning_; }
  bool leaveToMainMenu() const { return leaveToMainMenu_; }
  std::int32_t rankingStep() const { return rankingStep_; }
  std::int32_t roomNumber() const { return roomNumber_; }
  const char* comment() const { return comment_; }
  // The system message box is closed (states 0 and 3); false without one.
  static bool isMessageDialogIdle();
  std::int32_t stageNameCount() const { return static_cast<std::int32_t>(stageNames_.count()); }
  // The player's working copy of its online settings (the online pages edit it).
  RoomSetupData& setupData() { return setupData_; }

  // ---- Dialogs (the default common dialog) ----
  // The text without buttons, taking no input; marks the online game task's
  // dialog as shown.
  void showWaitMessage(std::uint32_t textId, bool firstSetting = false);
  void closeWaitMessage();
  // One button "SYS_MENU_DIALOG_BUTTON_DECISION", not cancellable.
  void showNotice(std::uint32_t textId);
  void showChoice1(std::uint32_t textId, std::uint32_t button);
  void showChoice2(std::uint32_t textId, std::uint32_t button1, std::uint32_t button2);
  void showChoice3(std::uint32_t textId, std::uint32_t button1, std::uint32_t button2, std::uint32_t button3);
  // The text in the system message box (a request of kind 2).
  void showSystemMessage(std::uint32_t textId);

private:
  explicit NetworkRoomTask(ovn::TaskBase* parent);

  void setState(std::int32_t state);
  void setReturn(std::int32_t returnState, std::int32_t state, float delay);
  void stepPhase0();
  void stepPhase1();
  void stepPhase2(float dt);
  // The monitor, lost services and the invitation; false when the handler
  // must not run this frame.
  void roomChecks();
  // The handler of the current state; true when it asks to hold (the phase
  // stays although the online game task is gone).
  bool runState(float dt);
  void startQuickMatch();
  void resetMemberTable();
  void rebuildOwnMemberData();
  void gotoTopPage();
  void closeDefaultDialog();
  void resetOwnRecord();
  // The first error bit of order that is set, cleared when clear; 0 when none.
  std::uint32_t takeError(const std::uint32_t* order, std::int32_t count, bool clearTaken);
  void stepRanking(float dt);
  void readNetworkKind();
  void fillStageNames();

  std::int32_t phase_ = 0;
  std::int32_t state_ = kRoomStartSession;
  std::int32_t returnState_ = 0;
  std::int32_t viewMode_ = 0;
  bool stateChanged_ = false;
  bool leaveToMainMenu_ = false;
  std::int32_t roomCursor_ = 0;
  std::int32_t networkKind_ = -1;
  std::int32_t online_ = 0;
  char comment_[128] = {};
  char password_[12] = {};
  std::int32_t roomNumber_ = -1;
  std::int32_t searchKind_ = 0;
  std::int32_t rankingStep_ = 0;
  float rankingDelay_ = 0.0f;
  bool sessionSeen_ = false;
  bool hostCreatesRoom_ = false;
  bool joinRequested_ = false;
  bool searchPending_ = false;
  bool friendsOnly_ = false;
  bool startCountdownRunning_ = false;
  float returnDelay_ = 0.0f;
  float roomTimer_ = kRoomSeconds;
  float timerBroadcastInterval_ = 0.5f;
  bool invitationHandled_ = false;
  bool invitationJoin_ = false;
  std::int32_t dialogStep_ = 0;
  std::int32_t customMenuStep_ = 0;
  bool webRequestStarted_ = false;
  ovn::SimpleVector<ovn::SimpleString> stageNames_;
  RoomSetupData setupData_;
};

}  // namespace vask
