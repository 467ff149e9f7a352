/*
 * Drives the online room sequence with one state machine inside another. The outer one, phase_,
 * asks for the network kind (0 and 1), runs the room (2) and ends the sequence towards the main
 * menu (3). In phase 2 each frame runs roomChecks(), the room timer and runState(), whose cases
 * move on through setState() and leave the states they don't handle to runRoomState(). The dialogs
 * here share one slot, so a state typically opens one and hands over to a state that waits for it
 * to close. States end the session by setting abortRequested on the game task; once that task is
 * gone, stepPhase2() returns to phase 0.
 */
#include "game/flow/network_room_task.h"

#include <cstdio>
#include <cstring>

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "engine/online/matching_adhoc.h"
#include "engine/online/matching_internet.h"
#include "engine/online/matching_steam.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/np_basic.h"
#include "engine/online/score_ranking_steam.h"
#include "engine/online/system_services.h"
#include "engine/online/web_api.h"
#include "engine/text/text_database_system.h"
#include "game/database/game_rule_db.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/stage/step_echo.h"
#include "game/flow/flow_services.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_confirm_dialog.h"

namespace vask {
namespace {

constexpr std::uint32_t networkRoomTaskId(const char* key) { return ovn::crc32Constant(key); }

const std::uint32_t kTextLocal = networkRoomTaskId("SYS_COMMON_net_local");
const std::uint32_t kTextInternet = networkRoomTaskId("SYS_COMMON_net_internet");
const std::uint32_t kTextModeSelect = networkRoomTaskId("SYS_COMMON_net_mode_select");
const std::uint32_t kTextConnecting = networkRoomTaskId("SYS_COMMON_net_info_connecting");
const std::uint32_t kTextPreparation = networkRoomTaskId("SYS_COMMON_net_info_preparation");
const std::uint32_t kNetworkRoomTaskTextMatching = networkRoomTaskId("SYS_COMMON_net_matching");
const std::uint32_t kNetworkRoomTaskTextConnectionErr = networkRoomTaskId("SYS_COMMON_net_connection_err");
const std::uint32_t kTextDissolveRoom = networkRoomTaskId("SYS_COMMON_net_dissolve_room");
const std::uint32_t kTextNotSupport = networkRoomTaskId("SYS_COMMON_net_not_support");
const std::uint32_t kTextNoticeDisconnect = networkRoomTaskId("SYS_COMMON_net_notice_disconnect");
const std::uint32_t kTextTypeSelect = networkRoomTaskId("SYS_COMMON_net_type_select");
const std::uint32_t kTextMakeRoom = networkRoomTaskId("SYS_COMMON_net_make_room");
const std::uint32_t kTextSearchRoom = networkRoomTaskId("SYS_COMMON_net_search_room");
const std::uint32_t kTextMaking = networkRoomTaskId("SYS_COMMON_net_making");
const std::uint32_t kTextAccessingRanking = networkRoomTaskId("SYS_COMMON_net_accessing_ranking");
const std::uint32_t kTextFailedRanking = networkRoomTaskId("SYS_COMMON_net_failed_ranking");
const std::uint32_t kTextEmptyRanking = networkRoomTaskId("SYS_COMMON_net_empty_ranking");
const std::uint32_t kButtonDecision = networkRoomTaskId("SYS_MENU_DIALOG_BUTTON_DECISION");
const std::uint32_t kNetworkRoomTaskButtonReturn = networkRoomTaskId("SYS_MENU_DIALOG_BUTTON_RETURN");

// The matching session's error bits and their texts.
struct ErrorText {
  std::uint32_t bit;
  std::uint32_t text;
};
const ErrorText kErrorTexts[] = {
    {0x800, networkRoomTaskId("SYS_COMMON_net_create_err")},
    {0x400, networkRoomTaskId("SYS_COMMON_net_disappear_room")},
    {0x100, networkRoomTaskId("SYS_COMMON_net_blocked_join")},
    {0x20000, networkRoomTaskId("SYS_COMMON_net_blocked_member")},
    {0x2000, networkRoomTaskId("SYS_COMMON_net_missmach_version")},
    {0x20, networkRoomTaskId("SYS_COMMON_net_room_not_exist")},
    {0x80, networkRoomTaskId("SYS_COMMON_net_room_not_join")},
    {0x1000, networkRoomTaskId("SYS_COMMON_net_missmatch_password")},
    {0x40000, networkRoomTaskId("SYS_COMMON_net_peer_unreachable")},
    {0x2, networkRoomTaskId("SYS_COMMON_net_room_not_join")},
    {0x1, networkRoomTaskId("SYS_COMMON_net_room_not_join")},
};

// Expects a single bit, not a mask: 0x20 finds its row, while 0x820 equals no row and falls back
// to the general connection text.
std::uint32_t textOfError(std::uint32_t bit) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.bit == bit) return e.text;
  }
  return kNetworkRoomTaskTextConnectionErr;
}

// The orders in which the waiting states take the error bits.
constexpr std::uint32_t kQuickWaitOrder[] = {0x800, 0x400, 0x100, 0x20000, 0x2000, 0x20, 0x80, 0x40000, 0x2, 0x1};
// Lacks the last two bits of the quick-match order, so 0x2 and 0x1 do not end the wait for an
// invitation. The lengths, 10 and 8, are written out where takeError() is called and must change
// together with these arrays.
constexpr std::uint32_t kInvitationOrder[] = {0x800, 0x400, 0x100, 0x20000, 0x2000, 0x20, 0x80, 0x40000};

constexpr std::int32_t kNetworkRoomTaskDefaultDialog = 0;
constexpr std::int32_t kNetworkRoomTaskCategoryFlow = 1;

ovn::Matching* networkRoomTaskSession() { return ovn::Matching::getInstance(); }
NetMatching* networkRoomTaskMatch() { return NetMatching::getInstance(); }
NetTask* networkRoomTaskNet() { return NetTask::getInstance(); }
MultiGameTask* networkRoomTaskGame() { return MultiGameTask::getInstance(); }
NetworkMenuTask* networkRoomTaskMenu() { return NetworkMenuTask::getInstance(); }

bool internetSession() {
  return ovn::MatchingInternet::getInternetInstance() != nullptr || ovn::MatchingSteam::getSteamInstance() != nullptr;
}

// First half of showing a dialog; the caller adds the buttons and opens it. Closing all dialogs
// first means that a new message replaces whatever was up, a wait message included.
void openWithText(std::uint32_t textId) {
  closeAllDialogs();
  resetDialog(kNetworkRoomTaskDefaultDialog);
  setDialogMessageId(textId, kNetworkRoomTaskDefaultDialog);
}

// The returned pointer points into keep, so keep must outlive its use and two buttons of one
// dialog need a string each. Without the text database the result is an empty string, not null.
const char16_t* buttonText(std::uint32_t textId, ovn::SimpleStringWide& keep) {
  keep = ovn::SimpleStringWide();
  if (ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getRawString(textId, keep);
  return keep.c_str();
}

}  // namespace

// Returns the existing task if there is one, whatever parent is passed. With neither a task nor a
// parent the result is null.
NetworkRoomTask* NetworkRoomTask::createInstance(ovn::TaskBase* parent) {
  if (!getInstance() && parent) new ("NetworkRoomTask") NetworkRoomTask(parent);
  return getInstance();
}

// The only NetworkRoom there is.
NetworkRoomTask* NetworkRoomTask::getInstance() { return static_cast<NetworkRoomTask*>(NetworkRoom::getInstance()); }

NetworkRoomTask::NetworkRoomTask(ovn::TaskBase* parent) : GameSequenceBase(parent, "NetworkRoomTask") {
  // The online menu lives under the sequence; an existing one stays.
  NetworkMenuTask::createInstance(this);
  // The multiplayer room starts the caches of its members afresh.
  if (flowServices().resetCaches) flowServices().resetCaches();
}

NetworkRoomTask::~NetworkRoomTask() {
  if (isAnyDialogOpen()) closeDefaultDialog();
}

void NetworkRoomTask::closeDefaultDialog() {
  if (isDialogOpen(kNetworkRoomTaskDefaultDialog)) closeDialog(true, kNetworkRoomTaskDefaultDialog);
  // Cleared even if the dialog has already gone, so that the flag set by showWaitMessage() cannot
  // outlast the message.
  if (MultiGameTask* multi = networkRoomTaskGame()) multi->dialogShown = false;
}

// Without a message box the answer is false, the same as for a busy one. Callers that must not
// wait for a box that does not exist test getInstance() as well.
bool NetworkRoomTask::isMessageDialogIdle() {
  const ovn::MsgDialog* box = ovn::MsgDialog::getInstance();
  return box && (box->state() == 0 || box->state() == 3);
}

// The top page takes input in the two top-menu states alone, so nothing can be picked there while
// a dialog or a session step is running. Other pages are blocked just during the delay state.
bool NetworkRoomTask::isInputAllowed(std::int32_t pageId) const {
  if (pageId == kTopPage) return state_ == kRoomTopMenu || state_ == kRoomTopMenuAgain;
  return state_ != kRoomDelay;
}

// ---- Dialogs ----

void NetworkRoomTask::showWaitMessage(std::uint32_t textId, bool firstSetting) {
  openWithText(textId);
  // The waiting form: no buttons and no input; the caller closes it.
  openDialog(false, 0, firstSetting, kNetworkRoomTaskDefaultDialog, false);
  if (MultiGameTask* multi = networkRoomTaskGame()) multi->dialogShown = true;
}

void NetworkRoomTask::closeWaitMessage() { closeDefaultDialog(); }

// A message with one decision button. The states that follow a notice wait for it to close and do
// not look at its result.
void NetworkRoomTask::showNotice(std::uint32_t textId) {
  openWithText(textId);
  setDialogButtonDecision(kNetworkRoomTaskDefaultDialog);
  openDialog(false, 0, false, kNetworkRoomTaskDefaultDialog, true);
}

void NetworkRoomTask::showChoice1(std::uint32_t textId, std::uint32_t button) {
  openWithText(textId);
  ovn::SimpleStringWide a;
  setDialogButton(buttonText(button, a), kNetworkRoomTaskDefaultDialog);
  openDialog(true, 0, false, kNetworkRoomTaskDefaultDialog, true);
}

// The readers of the result take 1 as the first button, 2 as the second and 0 as backing out, so
// the order of the buttons matters: stepPhase1() turns 1 into local and 2 into internet.
void NetworkRoomTask::showChoice2(std::uint32_t textId, std::uint32_t button1, std::uint32_t button2) {
  openWithText(textId);
  ovn::SimpleStringWide a;
  ovn::SimpleStringWide b;
  setDialogButtons(buttonText(button1, a), buttonText(button2, b), kNetworkRoomTaskDefaultDialog);
  openDialog(true, 0, false, kNetworkRoomTaskDefaultDialog, true);
}

void NetworkRoomTask::showChoice3(std::uint32_t textId, std::uint32_t button1, std::uint32_t button2,
                                  std::uint32_t button3) {
  openWithText(textId);
  // One string per button, because each pointer from buttonText() must stay valid until
  // setDialogButtons3() has been called.
  ovn::SimpleStringWide a;
  ovn::SimpleStringWide b;
  ovn::SimpleStringWide c;
  setDialogButtons3(buttonText(button1, a), buttonText(button2, b), buttonText(button3, c),
                    kNetworkRoomTaskDefaultDialog);
  openDialog(true, 0, false, kNetworkRoomTaskDefaultDialog, true);
}

void NetworkRoomTask::showSystemMessage(std::uint32_t textId) {
  ovn::MsgDialog* box = ovn::MsgDialog::getInstance();
  if (!box) return;
  // Static because the request carries a bare pointer to the text: the characters stay in place
  // after the function returns, until the next system message overwrites them.
  static ovn::SimpleStringWide text;
  buttonText(textId, text);
  ovn::MsgDialogRequest request;
  request.kind = 2;
  request.text = text.c_str();
  box->show(request);
}

// ---- Begin ----

void NetworkRoomTask::readNetworkKind() {
  // -1 stays if there is no system object or none of the four kinds applies. stepPhase0() then
  // opens no dialog and remains in phase 0.
  networkKind_ = -1;
  const jux::userservice::QdrSystem* system = jux::userservice::QdrSystem::getInstance();
  if (!system) return;
  if (system->isKind0()) networkKind_ = 0;
  else if (system->isKind1()) networkKind_ = 1;
  else if (system->isKind2()) networkKind_ = 2;
  else if (system->isKind3()) networkKind_ = 3;
}

void NetworkRoomTask::fillStageNames() {
  stageNames_.clear();
  const GameRuleDB* rules = GameRuleDB::getInstance();
  if (!rules) return;
  for (std::int32_t i = 0; i < rules->stageCount(); ++i) {
    const char* name = rules->stageNameAt(i);
    // Rules without a name are left out, so the places here count named stages only: names "a", ""
    // and "b" give "b" the index 1. selectNext() looks the stage up in this shortened list.
    if (name && *name) stageNames_.push(ovn::SimpleString(name));
  }
}

// Chooses between a fresh start and a return from battle. If the session, game task or match is
// missing, phase_ is left alone and the network kind is asked; with all three present the question
// is skipped and the sequence goes straight to phase 2.
void NetworkRoomTask::onLaunched() {
  GameSequenceBase::onLaunched();
  readNetworkKind();
  fillStageNames();
  if (!networkRoomTaskSession() || !networkRoomTaskGame() || !networkRoomTaskMatch())
    return;  // the network kind is asked
  // Back from a network battle.
  NetMatching* m = networkRoomTaskMatch();
  m->setCountdown(kRoomSeconds, -1);
  bool roomThere = networkRoomTaskSession()->isInRoom();
  // A room that outlived the battle is kept only if it is no quick-match room and a return to it
  // was asked for. In the other cases it is left here, and roomThere turns false so that the code
  // below starts without a room.
  if (roomThere && networkRoomTaskNet() &&
      (networkRoomTaskNet()->quickMatch() || !networkRoomTaskNet()->returnToRoom())) {
    networkRoomTaskSession()->leaveRoom();
    m->setLeaveRequest(true);
    roomThere = false;
  }
  if (m->endAfterBattle()) {
    m->setEndAfterBattle(false);
    networkRoomTaskGame()->abortRequested = true;
  }
  // Drops the records of slots whose member is no longer in the session; the records of those
  // still present are kept.
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    if (!networkRoomTaskSession()->isMemberPresent(i)) m->clearRecord(i);
  }
  if (roomThere) {
    if (networkRoomTaskNet()) networkRoomTaskNet()->setMatchPhase(0);
    // Takes comment and number back from the match, as this task starts with empty fields of its
    // own. snprintf cuts a longer comment to the buffer and terminates it.
    std::snprintf(comment_, sizeof comment_, "%s", m->roomComment());
    roomNumber_ = m->roomNumber();
    online_ = ovn::MatchingAdhoc::getAdhocInstance() ? 0 : 1;
    state_ = kRoomReenter;
  } else {
    roomNumber_ = -1;
    m->setRoomNumber(-1);
    std::int32_t kind = 2;
    if (ovn::MatchingAdhoc::getAdhocInstance()) {
      online_ = 0;
      kind = 1;
    } else {
      online_ = 1;
    }
    if (networkRoomTaskNet()) networkRoomTaskNet()->setSessionKind(kind);
    m->clearFlags(~0u);
    if (NetMonitorTask* monitor = NetMonitorTask::getInstance()) monitor->startMonitoring();
    // The dissolved notice is for a room that vanished by itself: a return was asked for, it was
    // no quick match, and yet the session is in no room. A room left on purpose above fails this
    // test and goes to the service wait.
    state_ = networkRoomTaskNet() && networkRoomTaskNet()->returnToRoom() && !networkRoomTaskNet()->quickMatch()
                 ? kRoomDissolved
                 : kRoomWaitService;
  }
  // Set by hand because state_ was written directly and not through setState(); the first handler
  // must still see a new state.
  stateChanged_ = true;
  phase_ = 2;
}

// ---- The per-frame update ----

void NetworkRoomTask::updateScene(float dt) {
  switch (phase_) {
    case 0: stepPhase0(); break;
    case 1: stepPhase1(); break;
    case 2: stepPhase2(dt); break;
    case 3:
      // selectNext() reads this flag and picks the main menu instead of a battle. Phase 4 does
      // nothing, so the end of the sequence is requested once.
      leaveToMainMenu_ = true;
      requestSequenceEnd();
      phase_ = 4;
      break;
    default: break;
  }
}

// Runs again each frame until the screen is ready for the question: first the open menu page has
// to go, then a faded-out screen has to be faded back, and only then is the dialog opened.
void NetworkRoomTask::stepPhase0() {
  if (NetworkMenuTask* m = networkRoomTaskMenu(); m && m->currentPage()) {
    if (m->currentPageState() == 2) m->closeCurrentPage();
    return;
  }
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance(); fades && fades->isFadeOut(1)) {
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The isFading() test keeps a running fade from being started anew each frame, which would
    // stop it from ever finishing.
    if (!fades->isFading(1)) fades->startFade(1, true, kBlack, 0.4f, false);
    return;
  }
  roomCursor_ = 0;
  // Kinds 0 to 2 leave a single choice, so online_ is settled here. Kind 3 offers both, and
  // stepPhase1() sets online_ from the answer.
  switch (networkKind_) {
    case 0:
      showChoice1(kTextModeSelect, kTextLocal);
      online_ = 0;
      break;
    case 1:
    case 2:
      showChoice1(kTextModeSelect, kTextInternet);
      online_ = 1;
      break;
    case 3: showChoice2(kTextModeSelect, kTextLocal, kTextInternet); break;
    default: return;
  }
  phase_ = 1;
}

void NetworkRoomTask::stepPhase1() {
  if (isDialogOpen(kNetworkRoomTaskDefaultDialog)) return;
  const std::int32_t result = getDialogResult(kNetworkRoomTaskDefaultDialog);
  // Backing out of the network question leaves the whole sequence, by way of phase 3.
  if (result == 0) {
    phase_ = 3;
    return;
  }
  if (result != 1 && result != 2) return;
  // With kind 3 the first button is local, so result 1 gives online_ 0 and result 2 gives 1. For
  // the other kinds the value from stepPhase0() stands.
  if (networkKind_ == 3) online_ = result == 1 ? 0 : 1;
  phase_ = 2;
  state_ = kRoomStartSession;
  // Raised directly, since on a second round state_ could already hold the start state and
  // setState() would then not count it as a change.
  stateChanged_ = true;
}

// Setting the current state again is no new entry: stateChanged_ stays as it is and nothing is
// echoed.
void NetworkRoomTask::setState(std::int32_t state) {
  if (state != state_) {
    stateChanged_ = true;
    echoStep("online room: state %d", static_cast<int>(state));
  }
  state_ = state;
}

// Enters a waiting state and notes where it goes on afterwards. The delay matters to kRoomDelay;
// the notice states wait for their dialog and ignore it.
void NetworkRoomTask::setReturn(std::int32_t returnState, std::int32_t state, float delay) {
  returnState_ = returnState;
  returnDelay_ = delay;
  setState(state);
}

void NetworkRoomTask::roomChecks() {
  const NetMonitorTask* monitor = NetMonitorTask::getInstance();
  // From kRoomEndSession to kRoomWaitShutdown the sequence is already ending, and a check there
  // would throw it back to the start of the ending each frame. The test relies on the numeric
  // order of the state constants.
  if (state_ < kRoomEndSession || state_ > kRoomWaitShutdown) {
    if (monitor && (monitor->reason() == NetMonitorTask::kSignOut || monitor->reason() == NetMonitorTask::kOffline)) {
      setState(kRoomDisconnected);
    } else if (monitor && monitor->reason() == NetMonitorTask::kUnavailable) {
      if (networkRoomTaskNet()) {
        networkRoomTaskNet()->setOnlineFlag(0, false);
        networkRoomTaskNet()->setSessionFlag(false);
      }
      setState(kRoomUnavailable);
    } else if ((!networkRoomTaskMatch() || !networkRoomTaskGame()) && state_ > 12) {
      // Reached in states above 12 when the match or the game task has vanished. In lower states
      // their absence is let pass here, as the session may still be starting.
      showNotice(kNetworkRoomTaskTextConnectionErr);
      setState(kRoomEndSession);
    }
  }
  // An invitation of the store takes the sequence over once.
  ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
  if (steam && steam->inviteJoinPending_) {
    // The pending flag can stay up for many frames, so invitationHandled_ makes the takeover
    // happen on the first one. It is lowered again when the pending flag goes down, which lets a
    // later invitation through.
    if (!invitationHandled_) {
      setState(kRoomWebRequest);
      showWaitMessage(kNetworkRoomTaskTextMatching);
      resetMemberTable();
      invitationJoin_ = true;
      invitationHandled_ = true;
    }
  } else {
    invitationHandled_ = false;
  }
}

// The checks come first, so that a lost connection changes the state before any handler runs in
// this frame.
void NetworkRoomTask::stepPhase2(float dt) {
  roomChecks();
  stepRoomTimer(dt);
  const std::int32_t before = state_;
  const bool hold = runState(dt);
  // A handler sees stateChanged_ on its first run in a state only.
  if (state_ == before) stateChanged_ = false;
  // A handler returns true to hold phase 2 even though the game task is gone, as the shutdown
  // states do. Otherwise the missing task means that the session is over, and the network kind is
  // asked again.
  if (!hold && !networkRoomTaskGame()) {
    if (NetworkMenuTask* m = networkRoomTaskMenu()) m->closeCurrentPage();
    phase_ = 0;
  }
}

void NetworkRoomTask::resetMemberTable() {
  NetMatching* m = networkRoomTaskMatch();
  if (!m) return;
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) m->clearRecord(i);
  m->resetSlotOrder();
}

void NetworkRoomTask::resetOwnRecord() {
  if (NetMatching* m = networkRoomTaskMatch()) emptyMemberRecord(m->ownRecord());
}

void NetworkRoomTask::rebuildOwnMemberData() {
  if (NetMatching* m = networkRoomTaskMatch()) setupData_.buildOwnMemberData(m->ownRecord());
}

void NetworkRoomTask::onApplyUserData(UserOptions& options, UserSlotData& record) {
  // Filled before the rating is sent, because the rating is the battle value of the hero selected
  // in the new data. With no hero selected, -1 is sent.
  setupData_.fillFromSaveData(record, options);
  if (networkRoomTaskNet())
    networkRoomTaskNet()->setRating(
        setupData_.selectedHero() < 0 ? -1 : setupData_.heroEntry(setupData_.selectedHero()).battleValue);
}

void NetworkRoomTask::onWriteUserData(UserSlotData& record) { setupData_.storeIntoSlotRecord(record); }

void NetworkRoomTask::onWriteOptions(UserOptions& options) { setupData_.storeIntoOptions(options); }

void NetworkRoomTask::gotoTopPage() {
  if (NetworkMenuTask* m = networkRoomTaskMenu()) m->gotoPage(kTopPage);
}

// Besides the menu, kRoomWaitService calls it to search again after a quick match. The comment and
// password are emptied because kRoomStartMatching passes them on, and those of an earlier custom
// room would go along.
void NetworkRoomTask::startQuickMatch() {
  showWaitMessage(kNetworkRoomTaskTextMatching);
  if (networkRoomTaskNet()) {
    networkRoomTaskNet()->setHostFlag(false);
    networkRoomTaskNet()->setQuickMatch(true);
  }
  resetMemberTable();
  dialogStep_ = 0;
  roomCursor_ = 0;
  comment_[0] = '\0';
  std::memset(password_, 0, sizeof password_);
  setState(kRoomStartMatching);
}

// Reports one error per call, the first in the given order that is raised. With flags 0x120 and
// the quick-match order, 0x800 and 0x400 are not set, 0x100 is returned and 0x20 stays raised. 0
// means that no listed bit is set.
std::uint32_t NetworkRoomTask::takeError(const std::uint32_t* order, std::int32_t count, bool clearTaken) {
  ovn::Matching* s = networkRoomTaskSession();
  if (!s) return 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if ((s->errorFlags() & order[i]) == 0) continue;
    if (clearTaken) s->clearError(order[i]);
    return order[i];
  }
  return 0;
}

// Runs one step of the current state. The result is the hold flag for stepPhase2(): true keeps
// phase 2 going without a game task.
bool NetworkRoomTask::runState(float dt) {
  ovn::Matching* s = networkRoomTaskSession();
  NetMatching* m = networkRoomTaskMatch();
  NetworkMenuTask* pages = networkRoomTaskMenu();
  switch (state_) {
    case kRoomStartSession:
      if (networkRoomTaskNet()) {
        networkRoomTaskNet()->setSessionKind(online_ == 0 ? NetTask::kModeLan : NetTask::kModeSteam);
        networkRoomTaskNet()->setQuickMatch(false);
        networkRoomTaskNet()->setReturnToRoom(false);
      }
      dialogStep_ = 0;
      if (networkKind_ == 1) showSystemMessage(kTextPreparation);
      else if (online_ == 1) showWaitMessage(kTextConnecting);
      startCountdownRunning_ = false;
      // Lets the next state tell a session that has not appeared yet from one that appeared and
      // was lost.
      sessionSeen_ = false;
      setState(kRoomWaitService);
      return false;
    case kRoomWaitService:
      if (!s) {
        // No session yet just means waiting; a session that was seen and is gone ends the game
        // task.
        if (sessionSeen_ && networkRoomTaskGame()) networkRoomTaskGame()->abortRequested = true;
        return false;
      }
      sessionSeen_ = true;
      if (s->isReady()) {
        // Mirrors kRoomStartSession: the wait message was opened for online play on kinds other
        // than 1, so it is closed under the same condition.
        if (networkKind_ != 1 && online_ == 1) closeWaitMessage();
        roomCursor_ = 0;
        if (networkRoomTaskNet() && networkRoomTaskNet()->quickMatch() && networkRoomTaskNet()->returnToRoom())
          startQuickMatch();
        else setState(kRoomTopMenu);
        gotoTopPage();
      } else if (networkKind_ == 1) {
        const ovn::MsgDialog* box = ovn::MsgDialog::getInstance();
        // Kind 1 showed the system's message box instead of a dialog, and the session is told once
        // that box is back in state 0.
        if (box && box->state() == 0) s->notifyDialogClosed();
      }
      return false;
    case kRoomTopMenu:
    case kRoomTopMenuAgain: {
      viewMode_ = 0;
      if (!pages) return false;
      if (pages->isPageLeftByCancel(kTopPage)) {
        if (networkRoomTaskGame()) networkRoomTaskGame()->abortRequested = true;
        if (networkRoomTaskNet()) networkRoomTaskNet()->markSessionEnding();
        phase_ = 0;
        // Cancel on the top page does not leave the sequence at once; phase 0 closes the page and
        // asks for the network kind again.
        return false;
      }
      if (!pages->isPageDecided(kTopPage)) return false;
      // The decision is used up here, or it would be handled again the next time this state runs.
      // The item id stays readable, and kRoomNoticeThenTop depends on that.
      pages->clearPageDecided(kTopPage);
      const std::int32_t decided = pages->pageItemId(kTopPage);
      // Quick match and ranking need online play, so with online_ 0 they lead to a notice. Custom
      // match works both ways.
      if ((decided == kQuickMatchPage || decided == kRankingPage) && online_ == 0) {
        showChoice1(kTextNotSupport, kNetworkRoomTaskButtonReturn);
        setState(kRoomNotSupported);
      } else if (decided == kQuickMatchPage || decided == kCustomMatchPage) {
        if (networkRoomTaskNet() && networkRoomTaskNet()->disconnectNotice()) {
          // Lowered before the notice is shown, so the player sees it once. kRoomNoticeThenTop
          // then carries on with the item picked here.
          networkRoomTaskNet()->setDisconnectNotice(false);
          showChoice1(kTextNoticeDisconnect, kButtonDecision);
          setState(kRoomNoticeThenTop);
        } else if (decided == kQuickMatchPage) {
          startQuickMatch();
        } else {
          showChoice2(kTextTypeSelect, kTextMakeRoom, kTextSearchRoom);
          customMenuStep_ = 1;
          setState(kRoomCustomMenu);
        }
      } else if (decided == kUserInfoPage || decided == 27 || decided == 40 || decided == kHeroCustomizePage) {
        if (decided == kUserInfoPage) rebuildOwnMemberData();
        setReturn(kRoomTopMenu, kRoomSubPage, 0.0f);
      } else if (decided == kRankingPage) {
        rankingStep_ = 0;
        setState(kRoomRanking);
      }
      return false;
    }
    case kRoomSubPage: {
      // The sub pages run by themselves; this state watches where the current page is heading.
      // Without a menu the value is -1, which matches none of the cases, and the state stays.
      const std::int32_t next = pages ? pages->currentNextPageId() : -1;
      if (next == kTopPage || next == kQuickMatchPage || next == kCustomMatchPage || next == -2) {
        setState(returnState_);
        rebuildOwnMemberData();
      } else if (next == kHeroCustomizePage) {
        rebuildOwnMemberData();
      }
      return false;
    }
    case kRoomNotSupported:
      if (!isDialogOpen(kNetworkRoomTaskDefaultDialog)) {
        getDialogResult(kNetworkRoomTaskDefaultDialog);
        setState(kRoomTopMenu);
      }
      return false;
    case kRoomCustomMenu: {
      if (isDialogOpen(kNetworkRoomTaskDefaultDialog)) return false;
      const std::int32_t result = getDialogResult(kNetworkRoomTaskDefaultDialog);
      const std::int32_t step = customMenuStep_;
      // Taken and zeroed first, so that each answer is handled once. Making a room runs through it
      // twice: step 1 with result 1 opens the preset dialog and sets step 2, whose nonzero result
      // then leads to kRoomCreate.
      customMenuStep_ = 0;
      if (step == 1) {
        if (result == 0) setState(kRoomTopMenu);
        else if (result == 1) {
          // The rule-preset dialog: the room is made with the preset shown.
          const RulePresetEntry& preset = setupData_.selectedRulePreset();
          setDialogRuleData(roomRuleRecordOf(preset), kNetworkRoomTaskDefaultDialog);
          openMultiRuleDialog(true, false, kNetworkRoomTaskDefaultDialog);
          customMenuStep_ = 2;
        } else if (result == 2) {
          startCustomSearch();
        }
      } else if (step == 2) {
        if (result == 0) {
          setState(kRoomTopMenu);
        } else {
          // The host flag is what later sends kRoomSessionStarted to the host's wait instead of
          // the room search.
          if (networkRoomTaskNet()) networkRoomTaskNet()->setHostFlag(true);
          resetMemberTable();
          dialogStep_ = 0;
          roomCursor_ = 0;
          takeRoomSettingsFromPreset();
          setState(kRoomCreate);
        }
      }
      return false;
    }
    case kRoomCreate:
      if (internetSession() && networkRoomTaskNet() && networkRoomTaskNet()->hostFlag()) showWaitMessage(kTextMaking);
      setState(kRoomStartMatching);
      return false;
    case kRoomWebRequest:
    case kRoomWebRequest2: {
      jux::WebApi* web = jux::WebApi::getInstance();
      // Each of the two web states takes two frames: queryB() on the first, request() on the
      // second. Lowering webRequestStarted_ afterwards makes the second state begin with its own
      // queryB(), so matching starts after four frames.
      if (stateChanged_ || !webRequestStarted_) {
        if (web) web->queryB();
        webRequestStarted_ = true;
        return false;
      }
      std::int32_t record = 0;
      // A request that fails counts as ended; without a result nothing is
      // handed on.
      if (web) web->request(record, nullptr);
      webRequestStarted_ = false;
      setState(state_ == kRoomWebRequest ? kRoomWebRequest2 : kRoomStartMatching);
      return false;
    }
    case kRoomStartMatching: {
      MultiGameTask* multi = networkRoomTaskGame();
      if (!multi || !m) return false;
      multi->roomChosen = true;
      // An empty password is passed as null, so a room without one is told apart from a room with
      // one.
      multi->setRoomPassword(password_[0] ? password_ : nullptr);
      multi->setRoomComment(comment_);
      multi->setFriendsOnly(friendsOnly_);
      // The record is emptied before version, online id and member data are written; a later reset
      // would wipe them out.
      resetOwnRecord();
      m->ownRecord().version = kRecordVersion;
      if (const ovn::NpBasic* basic = ovn::NpBasic::getInstance()) {
        // Copies the full width of the field, so userName() must offer that many readable bytes.
        // The last byte is then overwritten with the terminator, leaving room for a name of
        // kOnlineIdSize - 1 characters.
        std::memcpy(m->ownRecord().onlineId, basic->userName(), MemberRecord::kOnlineIdSize);
        m->ownRecord().onlineId[MemberRecord::kOnlineIdSize - 1] = '\0';
      }
      rebuildOwnMemberData();
      setState(kRoomSessionStarted);
      return false;
    }
    case kRoomRanking:
      stepRanking(dt);
      return false;
    case kRoomSessionStarted:
      if (!s || !s->isStarted() || !m) return false;
      searchPending_ = joinRequested_ = hostCreatesRoom_ = false;
      // The order decides when several flags are up: an invitation comes before a quick match,
      // that before hosting, and the room search is what remains. An invitation therefore wins
      // over flags left from an earlier choice.
      if (invitationJoin_) {
        m->setSearchAttributes();
        setState(kRoomInvitation);
      } else if (networkRoomTaskNet() && networkRoomTaskNet()->quickMatch()) {
        m->setSearchAttributes();
        setState(kRoomQuickWait);
      } else if (networkRoomTaskNet() && networkRoomTaskNet()->hostFlag()) {
        hostCreatesRoom_ = true;
        m->setSearchAttributes();
        setState(kRoomHostWait);
      } else {
        setState(kRoomSearchStart);
      }
      return false;
    case kRoomNoticeThenTop:
      if (isDialogOpen(kNetworkRoomTaskDefaultDialog)) return false;
      if (pages && pages->pageItemId(kTopPage) == kQuickMatchPage) {
        startQuickMatch();
      } else {
        showChoice2(kTextTypeSelect, kTextMakeRoom, kTextSearchRoom);
        customMenuStep_ = 1;
        setState(kRoomCustomMenu);
      }
      return false;
    case kRoomQuickWait:
    case kRoomInvitation: {
      if (!s) return false;
      const bool quick = state_ == kRoomQuickWait;
      if (!quick) {
        ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
        // inviteAnswered_ lets the room's filter value be read once, as soon as the room's data is
        // ready.
        if (steam && !steam->inviteAnswered_ && steam->inviteRoomReady_) {
          char value[16] = {};
          steam->readFilterValue(s->getCurrentRoomInfo(), value, sizeof value, 1);
          steam->inviteAnswered_ = true;
          if (std::strcmp(value, "1") == 0) {
            // An invitation into a quick-match room is declined.
            steam->inviteDeclined_ = true;
            s->clearError(0);
            showNotice(kNetworkRoomTaskTextConnectionErr);
            setState(kRoomEndSession);
            return false;
          }
        }
      }
      // A session that stops ends a quick match with a notice, while an invitation keeps waiting
      // for it to start.
      if (!s->isStarted()) {
        if (quick) {
          showNotice(kNetworkRoomTaskTextConnectionErr);
          setState(kRoomEndSession);
        }
        return false;
      }
      if (s->isInRoom()) {
        // Being in the room is not enough: the role is looked at after the own member is
        // registered.
        if (!s->isMemberRegistered()) return false;
        // The wait may also end with this player as host. From there the path is the same as for a
        // room made on purpose.
        if (s->isHost()) {
          if (networkRoomTaskNet()) networkRoomTaskNet()->setHostFlag(true);
          if (m) m->setRole(1);
          hostCreatesRoom_ = true;
          setState(kRoomHostWait);
        } else {
          if (!quick) {
            invitationHandled_ = invitationJoin_ = false;
            closeWaitMessage();
          }
          setState(kRoomEntry);
        }
        return false;
      }
      const std::uint32_t bit = quick ? takeError(kQuickWaitOrder, 10, false)
                                      : takeError(kInvitationOrder, 8, false);
      if (bit == 0) return false;
      // The other bits were taken without clearing and stay raised until kRoomResetToTop clears
      // them all; this one is lowered at once.
      if (bit == 0x40000) s->clearError(bit);
      // On the two blocked errors the room last joined is noted as the one to avoid.
      if ((bit == 0x100 || bit == 0x20000) && networkRoomTaskGame())
        networkRoomTaskGame()->avoidRoomId = networkRoomTaskGame()->lastJoinedRoomId();
      showNotice(textOfError(bit));
      if (m) m->setLeaveRequest(true);
      // Once the notice is closed, the page goes back to the top and kRoomResetToTop clears the
      // errors and the room number before the menu takes input again.
      setReturn(kRoomResetToTop, kRoomNoticeClosePage, 0.0f);
      return false;
    }
    case kRoomDissolved:
      showNotice(kTextDissolveRoom);
      setReturn(kRoomWaitService, kRoomNotice, 0.0f);
      return false;
    case kRoomDelay:
      // Counts down before testing, so a delay of 0 passes on the first frame.
      returnDelay_ -= dt;
      if (returnDelay_ <= 0.0f) setState(returnState_);
      return false;
    case kRoomNotice:
      if (!isDialogOpen(kNetworkRoomTaskDefaultDialog)) setState(returnState_);
      return false;
    case kRoomNoticeClosePage:
      if (!isDialogOpen(kNetworkRoomTaskDefaultDialog)) {
        gotoTopPage();
        setState(returnState_);
      }
      return false;
    case kRoomResetToTop:
      if (s) s->clearError(~0u);
      roomNumber_ = -1;
      if (m) m->setRoomNumber(-1);
      roomCursor_ = 0;
      setState(kRoomTopMenu);
      return false;
    case kRoomEndSession:
      // Holds until the system box and the dialogs are closed, so the player can read the message
      // before the game task is told to stop. A missing box is not waited for.
      if (!isMessageDialogIdle() && ovn::MsgDialog::getInstance()) return true;
      if (isAnyDialogOpen()) return true;
      if (networkRoomTaskGame()) networkRoomTaskGame()->abortRequested = true;
      return false;
    case kRoomDisconnected: {
      const NetMonitorTask* monitor = NetMonitorTask::getInstance();
      if (!monitor) return false;
      // Repeated each frame until the monitor has finished. A session in play gets the unmark
      // request, one that is merely in a room the leave request.
      if (s && s->isPlaying() && m) m->setUnmarkRequest(true);
      else if (s && s->isInRoom() && m) m->setLeaveRequest2(true);
      if (!monitor->isFinished()) return true;
      if (networkRoomTaskGame()) networkRoomTaskGame()->abortRequested = true;
      if (pages) pages->closeCurrentPage();
      setState(kRoomShutdown);
      return true;
    }
    case kRoomUnavailable:
      // Waits for the game task to go as well as for the box, so that phase 0 does not begin while
      // the old session still exists.
      if ((ovn::MsgDialog::getInstance() && !isMessageDialogIdle()) || networkRoomTaskGame()) return true;
      phase_ = 0;
      return false;
    case kRoomShutdown:
      if (networkRoomTaskNet()) networkRoomTaskNet()->markSessionEnding();
      comment_[0] = '\0';
      roomNumber_ = -1;
      setState(kRoomWaitShutdown);
      return true;
    case kRoomWaitShutdown:
      // The end of the match object marks the end of the shutdown; until then the hold keeps phase
      // 2 alive.
      if (!networkRoomTaskMatch()) phase_ = 0;
      return true;
    default:
      // The room's own states and the room search.
      runRoomState(dt);
      return false;
  }
}

// Fetches the ranking in steps, with each request followed by a step that waits while the match
// reports it busy. Steps 0 to 2 get the player's own entry, 4 to 6 the list, 7 stands while the
// page is open, and 8 waits for an error notice to close.
void NetworkRoomTask::stepRanking(float dt) {
  NetMatching* m = networkRoomTaskMatch();
  if (!ovn::ScoreRankingSteam::getInstance() || !m) {
    setState(kRoomTopMenuAgain);
    return;
  }
  auto fail = [&](std::uint32_t text) {
    showNotice(text);
    rankingStep_ = 8;
  };
  switch (rankingStep_) {
    case 0:
      if (m->prepareRankingDownload() < 0) {
        // No wait message is up yet, so a failure here returns to the menu without a notice.
        setState(kRoomTopMenuAgain);
        return;
      }
      showWaitMessage(kTextAccessingRanking);
      rankingStep_ = 1;
      break;
    case 1:
      if (m->isRankingBusy()) return;
      if (m->requestOwnRankingEntry() < 0) fail(kTextFailedRanking);
      else rankingStep_ = 2;
      break;
    case 2:
      if (m->isRankingBusy()) return;
      if (m->readOwnRankingEntry() < 0) {
        fail(kTextFailedRanking);
      } else {
        // Half a second passes between the two downloads: at 60 frames a second about 30 frames of
        // step 3, then one more to move on.
        rankingDelay_ = 0.5f;
        rankingStep_ = 3;
      }
      break;
    case 3:
      if (rankingDelay_ > 0.0f) rankingDelay_ -= dt;
      else rankingStep_ = 4;
      break;
    case 4:
      if (m->prepareRankingDownload() < 0) fail(kTextFailedRanking);
      else rankingStep_ = 5;
      break;
    case 5:
      if (m->isRankingBusy()) return;
      if (m->requestRankingDownload() < 0) fail(kTextEmptyRanking);
      else rankingStep_ = 6;
      break;
    case 6:
      if (m->isRankingBusy()) return;
      if (m->readRankingEntries() < 0) {
        fail(kTextFailedRanking);
      } else if (m->rankingResultCount() == 0) {
        // A download that succeeds with no entries gets a notice instead of an empty page.
        fail(kTextEmptyRanking);
      } else {
        closeWaitMessage();
        if (NetworkMenuTask* pages = networkRoomTaskMenu()) pages->gotoPage(kRankingPage);
        rankingStep_ = 7;
      }
      break;
    case 7:
      // A missing menu counts as cancelled, as otherwise this step could never end.
      if (NetworkMenuTask* pages = networkRoomTaskMenu(); !pages || pages->isPageLeftByCancel(kRankingPage)) {
        setState(kRoomTopMenuAgain);
      }
      break;
    default:
      if (!isDialogOpen(kNetworkRoomTaskDefaultDialog)) setState(kRoomTopMenuAgain);
      break;
  }
}

// ---- Leaving the unit ----

void NetworkRoomTask::selectNext(NextSequenceInfo& info) {
  NetMatching* m = networkRoomTaskMatch();
  if (!leaveToMainMenu_ && m) {
    const std::int32_t chara = NetTask::heroKindAt(m->ownRecord().heroIndex);
    const std::int32_t costume = m->ownRecord().onlineCostume;
    const std::int32_t side = m->ownSide();
    const std::int32_t timeLimit = m->roomValue(3);
    m->setStartSelection(m->startSelection(), 0, m->startChanged(), m->startSpecial());
    const std::int32_t stage = m->roomValue(1);
    // A stage index outside the list of names adds nothing to info.
    if (stage >= 0 && stage < static_cast<std::int32_t>(stageNames_.count())) {
      // The battle is placed between two multiplay codes, so the sequence after it is the
      // multiplay one again.
      info.setSingle(CodeSequenceParam(kSequenceMultiPlay));
      NetworkActionPartSequenceParam battle;
      // A game rule's stage is a set of its own (the set database holds a
      // record for every rule stage by its name): the battle loads that set.
      battle.stageName = stageNames_[static_cast<std::uint32_t>(stage)];
      battle.setName = battle.stageName;
      battle.setCharacter(chara, costume);
      battle.firstValue = side;
      battle.secondValue = timeLimit;
      info.add(battle);
      info.add(CodeSequenceParam(kSequenceMultiPlay));
    }
    return;
  }
  // Reached when the player backed out of the network question or the match is gone. The caches
  // are reset here as in the constructor, so that nothing of the room's members is carried into
  // the main menu.
  if (networkRoomTaskNet()) networkRoomTaskNet()->setHostFlag(true);
  info.setNextCode(kSequenceMainMenu);
  if (flowServices().resetCaches) flowServices().resetCaches();
}

}  // namespace vask
