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
// (7 and 26 to 35, network_room_flow.cpp) run after the room timer's step;
// the room search (9, 19, 20 and 39) finds and joins a room.
//
// Room values, the stage and the shared cursor arrive from peers: each is
// held to its range (0 to 8 players, stage 0 to 4, cursor 0 to 7) before it
// indexes or counts anything.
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
    kRoomStartConfirm = 30,
    kRoomSlotSelectHost = 31,
    kRoomSlotSelectGuest = 32,
    kRoomStageSelectHost = 33,
    kRoomStageSelectGuest = 34,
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
  static constexpr float kTimerBroadcastSeconds = 0.5f;
  static constexpr float kStartCountdownSeconds = 1.5f;
  static constexpr float kEntrySeconds = 15.0f;
  // Room phases (the session manager's start value).
  enum RoomPhase : std::int32_t { kPhaseNormal, kPhaseSlotSelect, kPhaseAiChoice, kPhaseStageSelect, kPhaseStarted };
  static constexpr std::int32_t kStageCount = 5;
  static constexpr std::int32_t kPasswordSize = 12;

  // ---- Room texts and values ----
  // The first four characters of text, each a digit, comma, hyphen-minus
  // or full stop (full-width or ASCII), in ASCII; another character writes
  // a zero there (ending the password). out is cleared first and always
  // ends within its 12 bytes.
  static void passwordFromText(const char16_t* text, char (&out)[kPasswordSize]);
  // The decimal value of a text that starts with four digits (full-width or
  // ASCII); -1 otherwise (also for null).
  static std::int32_t roomNumberFromText(const char16_t* text);
  // The battle seconds of a time-limit index: 420, 600, 900, 3600 for 0 to
  // 3, 600 for any other.
  static std::int32_t timeLimitSeconds(std::int32_t index);
  // The stage of the stage dialog's result: 2 to 5 give 1 to 4, anything
  // else (1, a cancel) 0.
  static std::int32_t stageOfDialogResult(std::int32_t result);
  // The search kind of the search-range dialog's result 1 to 4 (0 to 3);
  // -1 for another.
  static std::int32_t searchKindOfResult(std::int32_t result);
  // The session manager's room number of a typed one: 99999 for 0 (a
  // search for room 0), -1 for none, else the number.
  static std::int32_t searchRoomNumber(std::int32_t number) { return number == 0 ? 99999 : number < 0 ? -1 : number; }
  // CRC-32 over the eight present members' user records (136 bytes each,
  // zero for an empty slot).
  static std::uint32_t memberNameChecksum();
  // CRC-32 over the eight members' user records, the fields of their member
  // records that travel in a "Member" packet (not its answer flag), whether
  // they are present and the slot order: it changes when one of them does,
  // and not with a record's ready-pending bit or local byte.
  static std::uint32_t memberTableChecksum();
  // Both of them from one walk of the table (the room's refresh takes them
  // every frame).
  struct MemberChecksums {
    std::uint32_t names = 0;
    std::uint32_t table = 0;
  };
  static MemberChecksums memberChecksums();
  // The same, the session's present slots given (its presentMembers()).
  static MemberChecksums memberChecksums(std::uint32_t present);
  // Room value 0, the stage and the shared cursor, held to their ranges.
  static std::int32_t roomPlayerCount();
  static std::int32_t roomStage();
  static std::int32_t sharedCursor();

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
  const char* password() const { return password_; }
  bool friendsOnly() const { return friendsOnly_; }
  std::int32_t searchKind() const { return searchKind_; }
  std::int32_t roomCursor() const { return roomCursor_; }
  void setRoomCursor(std::int32_t cursor) { roomCursor_ = cursor; }
  std::int32_t dialogStep() const { return dialogStep_; }
  bool isSearchPending() const { return searchPending_; }
  // The seen-tutorial list of the sequence base.
  bool isTutorialSeen(std::int32_t id) const { return hasSeenTutorial(id); }
  // Tests and the flow: a state entered directly.
  void enterState(std::int32_t state) {
    phase_ = 2;
    setState(state);
  }
  void setPhaseForTest(std::int32_t phase) { phase_ = phase; }
  void setRoomTimer(float seconds) { roomTimer_ = seconds; }
  void setDialogStep(std::int32_t step) { dialogStep_ = step; }
  void setOnline(std::int32_t online) { online_ = online; }
  void setJoinRequested(bool on) { joinRequested_ = on; }
  // The room settings from the selected rule preset: the comment (64
  // bytes at most), the password (kind 2) and, on the host, friends only.
  void takeRoomSettingsFromPreset();
  // The host's room values 4 and 5 from the rule preset (1 and 2 in a
  // quick match), stored without sending.
  void takeRoomValuesFromPreset();
  // The room refresh: departed members released and the own record sent
  // when the members change, the slot order resent, the view mode.
  void refreshRoom();
  // Echoes the room's slot order with each place's member and hero when it
  // changed since the last echo: "online room: slots" and per place
  // "<member>:<hero index>" ("-" without a hero), "ai" before the hero of a
  // member slot no player holds. The line is made of the player count and
  // of what the member table's sum covers (table, as refreshRoom took it):
  // with both as at the last call it is not made again.
  void echoSlots(std::uint32_t table);
  // Echoes, when they changed since the last echo, the present members
  // whose record is ready, by member number ("online room: ready 0 1",
  // "online room: ready none" once none is), and the room's start lock as
  // this machine holds it ("online room: locked", "online room: unlocked"),
  // so that another machine's ready, its cancel and the host's lock show as
  // steps. present is the session's present slots (presentMembers()).
  void echoReadyAndLock(std::uint32_t present);
  // The room timer's step (every frame of the room states).
  void stepRoomTimer(float dt);
  // The search by range or by room number, from the custom menu.
  void startCustomSearch();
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
  // The room flow (network_room_flow.cpp).
  bool runRoomState(float dt);
  void stepReenter();
  void stepEntry(float dt);
  void stepHostWait();
  void stepInRoom();
  void stepWaitReady();
  void stepStartConfirm();
  void stepSlotSelectHost(float dt);
  void stepSlotSelectGuest();
  void stepStageSelectHost(float dt);
  void stepStageSelectGuest();
  void stepStartBattle(float dt);
  void stepSearchInput();
  void stepRoomList(float dt);
  void cancelSearch();
  void openSearchRangeDialog();
  void joinRoomUnderCursor(const char* password);
  void lockRoom(bool locked);
  bool allSlotsAssigned() const;
  void beginStageSelection();
  void randomStage();
  void setBattleTimeLimit();
  void openStageDialog();
  void randomHeroes();
  void removeDuplicateAiHeroes();
  void broadcastPhase();
  // The settings broadcast of the host's selection states, then the send
  // when due.
  void throttleBroadcast(float dt, bool due);
  void shareCursor(std::int32_t cursor);
  void leaveForTopMenu(std::uint32_t text, std::int32_t returnState);
  std::int32_t memberCount() const;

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
  // The local network's rooms the open room list was last given.
  std::int32_t localRoomsShown_ = -1;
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
  // The room flow.
  std::int32_t lastMemberCount_ = 0;
  float entryDelay_ = 0.0f;
  std::int32_t entryStep_ = 0;
  float entryWait_ = 0.0f;
  std::uint32_t memberMask_ = 0;
  std::uint32_t lockedMembers_ = 0;
  bool readyRequested_ = false;
  bool lastStartFlag_ = false;
  bool startNoticeShown_ = false;
  bool battleSettingsSent_ = false;
  float startCountdown_ = 0.0f;
  std::int32_t lastRoomPhase_ = 0;
  // The room's slots as last echoed ("online room: slots ...").
  char slotsEcho_[160] = {};
  std::uint32_t slotsEchoTable_ = 0;
  std::int32_t slotsEchoCount_ = -1;
  // The ready members and the lock as last echoed (echoReadyAndLock).
  std::uint32_t readyEcho_ = 0;
  bool lockEcho_ = false;
  bool settingsChanged_ = false;
  float settingsSendDelay_ = -1.0f;
  bool joinWaitActive_ = false;
  float joinWait_ = 0.0f;
  bool closeDialogOnEntry_ = false;
  char searchText_[kPasswordSize] = {};
  ovn::SimpleVector<ovn::SimpleString> stageNames_;
  RoomSetupData setupData_;
};

}  // namespace vask
