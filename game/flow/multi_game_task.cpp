/*
 * Runs one online period as a state machine that execute steps once per frame. States 3 to 10 set
 * up the match manager, read the player's penalty counter and wait for a room choice; 13 and 14
 * enter the room; 15 to 19 cover the battle; 20 to 25 settle the penalty and upload the ranking
 * score, then return to 13 for the next battle. startMatch and finishMatch push the machine into
 * 15 and 20 from outside. Failures and aborts lead to 11, which asks the match manager to end, and
 * 12, which waits for that before the task kills itself.
 */
#include "game/flow/multi_game_task.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/date_time.h"
#include "engine/core/random.h"
#include "engine/online/matching.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/system_services.h"
#include "engine/online/web_api.h"
#include "game/flow/action_part_task.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/net/online_services.h"

namespace vask {
namespace {

constexpr std::uint32_t kParallelMask = 8;
constexpr std::int32_t kRoleNone = 0;
constexpr std::int32_t kRoleHost = 1;
constexpr std::int32_t kRoleJoin = 2;

NetTask* net() { return NetTask::getInstance(); }

// Reads 0 without a network task, the same value state 12 stores when the period ends.
std::int32_t netMode() { return net() ? net()->mode() : 0; }

// The room is complete while the session is in its room with its own entry
// registered there. A session that lost its room may still hold its entry's
// registration (the store's session keeps it until its next join).
bool roomComplete(const ovn::Matching* session) {
  return session && session->isInRoom() && session->isMemberRegistered();
}

// The name under which the online storage keeps the player's penalty counter. Request and add must
// use the same key, so both take it from here.
const char* penaltyKey() {
  const NetMatching* match = NetMatching::getInstance();
  return match ? match->localUserName() : "No Name";
}

}  // namespace

// The new task is not kept from the new expression: its constructor registers it, and getInstance
// then finds it. A null parent creates nothing, and a second call returns the existing task.
MultiGameTask* MultiGameTask::createInstance(ovn::TaskBase* parent) {
  if (!getInstance() && parent) new ("MultiGameTask") MultiGameTask(parent);
  return getInstance();
}

// The only OnlineGame there is.
MultiGameTask* MultiGameTask::getInstance() { return static_cast<MultiGameTask*>(OnlineGame::getInstance()); }

float MultiGameTask::points(std::int32_t player) const {
  return player >= 0 && player < kPlayers ? points_[player] : 0.0f;
}

// An infinite or NaN value is dropped and the player's old points stay, as they do for an index
// out of range.
void MultiGameTask::setPoints(std::int32_t player, float value) {
  if (player >= 0 && player < kPlayers && std::isfinite(value)) points_[player] = value;
}

MultiGameTask::MultiGameTask(ovn::TaskBase* parent) : TaskBase(parent, "MultiGameTask", 0, kParallelMask) {
  setInstance(this);
  // The platform's online switches (which do nothing on this system) and the
  // leaderboard client of this online period.
  NetMonitorTask::create(this);
  ovn::ScoreRankingSteam::createInstance();
  if (jux::SharePlay* share = jux::SharePlay::getInstance()) share->setMode(2);
  if (jux::SystemService* system = jux::SystemService::getInstance()) {
    system->setFlagA(true);
    system->setFlagB(true);
  }
  jux::WebApi::createInstance();
  if (jux::WebApi* web = jux::WebApi::getInstance()) web->begin();
}

// Undoes the constructor's switches and clients; the web client is ended before it is destroyed.
// The match manager, which state 3 creates rather than the constructor, goes last.
MultiGameTask::~MultiGameTask() {
  ovn::ScoreRankingSteam::destroyInstance();
  if (jux::WebApi* web = jux::WebApi::getInstance()) web->end();
  jux::WebApi::destroyInstance();
  if (jux::SystemService* system = jux::SystemService::getInstance()) {
    system->setFlagA(false);
    system->setFlagB(false);
  }
  if (jux::SharePlay* share = jux::SharePlay::getInstance()) share->setMode(0);
  withdrawInstance(this);
  NetMatching::destroyInstance();
}

void MultiGameTask::startMatch() {
  if (net()) net()->setMatchPhase(1);
  startFlag = true;
  state_ = 15;
}

// Every member marks itself ready again before the next battle.
void MultiGameTask::finishMatch() {
  if (net()) net()->setMatchPhase(2);
  startFlag = false;
  if (NetMatching* match = NetMatching::getInstance()) match->setUnmarkRequest(true);
  state_ = 20;
}

// True means the period has to end: the end of the match has then been requested and an error with
// a code has been reported. Without a session there is nothing to check and the answer is false,
// which is why checkAbort tests for the session separately.
bool MultiGameTask::checkError(float) {
  ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return false;
  std::int32_t code = 0;
  // The network task steps the session each frame; this check reads the
  // state its last step left.
  if (session->getState() == ovn::Matching::kStateTerminated) {
    // The platform's error takes precedence; the system error is used only when the platform
    // reports 0. If both are 0 the session ended without an error, and no message is shown below.
    code = session->platformError() != 0 ? session->platformError() : session->systemError();
  } else {
    // Only an error the web service holds ends the match: its code query
    // answers -1 whether or not one is pending.
    jux::WebApi* web = jux::WebApi::getInstance();
    if (!web || !web->queryA() || web->queryB() >= 0) return false;
    code = web->queryB();
    web->clear();
  }
  NetMatching::requestEnd();
  if (code == 0) return true;
  ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  // Only a dialog from before the session first became ready (state 4) is cancelled.
  if (!connectionSeen_ && dialog && !dialog->isClosed()) dialog->cancel();
  if (net()) net()->showNetworkError(code);
  return true;
}

// Errors are checked first so that their message is shown even when an abort was requested in the
// same frame. A missing match manager or session also counts as an abort.
bool MultiGameTask::checkAbort(float dt) {
  if (checkError(dt)) return true;
  if (!NetMatching::getInstance()) return true;
  if (ovn::Matching::getInstance()) return abortRequested;
  NetMatching::requestEnd();
  return true;
}

// -1 means unknown, after a failure or without storage. A successful reply of another kind than 1
// counts as 0, so the player starts with no penalty.
std::int64_t MultiGameTask::storedCounter() const {
  const OnlineStorage* storage = OnlineStorage::getInstance();
  if (!storage || storage->failed()) return -1;
  return storage->replyKind() == 1 ? storage->value() : 0;
}

void MultiGameTask::leaveForRoomChoice() {
  state_ = 10;
  if (NetMatching* match = NetMatching::getInstance()) match->setWaitForChoice(true);
}

// The board lookup started here runs on over several frames; state 24 waits until the manager is
// no longer busy with it.
void MultiGameTask::startRankingUpload() {
  rankingDetails_ = ovn::ScoreDetails();
  if (NetMatching* match = NetMatching::getInstance()) match->findRankingBoard();
  state_ = 24;
}

void MultiGameTask::decideToHost() {
  if (net()) net()->setHostFlag(true);
  if (NetMatching* match = NetMatching::getInstance()) {
    match->setRole(kRoleHost);
    match->setHostStart(true);
    // The session was started to search: it starts again as the host, or
    // its room request is refused.
    match->setRestartRequest(true);
  }
}

// Looks for a room to join without the player's choice, and makes this player the host when none
// is found. Does nothing once a join is under way or the host flag is set, so it can be called
// every frame of state 13.
bool MultiGameTask::quickMatchStep(float dt) {
  NetMatching* match = NetMatching::getInstance();
  ovn::Matching* session = ovn::Matching::getInstance();
  if (!net() || !net()->quickMatch() || !match || !session || match->isJoining() || net()->hostFlag()) return true;
  if (netMode() == NetTask::kModeSteam) {
    const std::int32_t layerState = session->getClientState();
    if (layerState >= 6 && layerState <= 9) return true;
    // A list is judged only after client state 3 has been seen, and at the earliest one step
    // later. The flag is then cleared so that a restarted search waits for its own list.
    if (!roomListSeen_) {
      if (layerState == 3) roomListSeen_ = true;
      return true;
    }
    roomListSeen_ = false;
    const ovn::RoomInfo* chosen = nullptr;
    // The loop does not stop at the first hit: with rooms A, B and C of which only C is full, B is
    // chosen.
    for (std::int32_t i = 0; i < session->getRoomCount(); ++i) {
      const ovn::RoomInfo* room = session->getRoom(i);
      if (!room || session->isRoomFull(room)) continue;
      chosen = room;
    }
    if (chosen && chosen->roomId != avoidRoomId) {
      lastJoinedRoomId_ = chosen->roomId;
      session->joinRoom(chosen, nullptr, 0, 0);
      match->setJoining(true);
      return true;
    }
    // The search is repeated once per room choice, since state 10 clears the flag. A second list
    // without a room to join leads to hosting.
    if (!searchRestarted_) {
      searchRestarted_ = true;
      match->requestRoomList();
      session->searchRooms();
      return false;
    }
    decideToHost();
    return true;
  }
  // Outside the Steam mode an empty list is tolerated until searchDelay_ runs out. State 10 draws
  // that delay at random, which spreads the moments at which players searching together turn into
  // hosts.
  if (session->getRoomCount() == 0) {
    if (searchDelay_ > 0.0f) {
      searchDelay_ -= dt;
      return true;
    }
    decideToHost();
    return true;
  }
  session->joinRoom(session->getRoom(0), nullptr, 0, 0);
  match->setJoining(true);
  return true;
}

void MultiGameTask::execute(float dt) {
  ovn::Matching* session = ovn::Matching::getInstance();
  NetMatching* match = NetMatching::getInstance();
  OnlineStorage* storage = OnlineStorage::getInstance();
  // Kept to recognise, after the switch, the one frame in which the machine enters state 11.
  const std::int32_t before = state_;
  switch (state_) {
    case 0: state_ = 3; break;
    case 3:
      // The pointer read before the switch predates the manager, so it is replaced here before the
      // settings below go through it.
      match = NetMatching::createInstance();
      if (netMode() == NetTask::kModeLan) {
        match->setMode(NetTask::kModeLan);
        match->setLanSearchTime(0.0f);
      } else if (netMode() == NetTask::kModeSteam) {
        match->setMode(NetTask::kModeSteam);
      }
      if (net()) {
        net()->clearRestrictionAnswers();
        net()->setPenaltyFlag(false);
      }
      connectionSeen_ = false;
      // Has to precede state 8, whose storage request uses this name as its key.
      match->readLocalUserName();
      roomChosen = false;
      state_ = 4;
      break;
    case 4:
      if (checkAbort(dt)) {
        state_ = 11;
      } else if (session && session->isReady()) {
        connectionSeen_ = true;
        if (net() && net()->isChatRestricted()) {
          NetErrorTask::create(net(), -1);
          dialogShown = true;
          state_ = 5;
        } else {
          state_ = 8;
        }
      }
      break;
    case 5:
      if (checkAbort(dt)) {
        state_ = 11;
      } else if (!NetErrorTask::getInstance()) {
        state_ = 8;
      }
      break;
    case 8:
      if (checkAbort(dt)) {
        state_ = 11;
        break;
      }
      // Unknown until storage answers. If the request is refused the count stays -1, and the
      // battle then runs without any penalty booking.
      penaltyCount_ = -1;
      if (net()) net()->setPenaltyFlag(false);
      if (storage && storage->request(penaltyKey())) {
        state_ = 9;
      } else {
        leaveForRoomChoice();
      }
      break;
    case 9:
      if (checkAbort(dt)) {
        if (storage) storage->cancel();
        state_ = 11;
      } else if (!storage || !storage->busy()) {
        penaltyCount_ = storedCounter();
        // The flag starts at a count of 3; 2 does not set it.
        if (penaltyCount_ > 2 && net()) net()->setPenaltyFlag(true);
        leaveForRoomChoice();
      }
      break;
    case 10: {
      if (checkAbort(dt)) {
        state_ = 11;
        break;
      }
      const bool lobbyJoin = session && session->hasPendingLobbyJoin();
      // Waits for the player's choice or for a lobby join from the platform. The lobby join wins
      // over the choice and always takes the join role, whatever the host flag said.
      if (!roomChosen && !lobbyJoin) break;
      if (match) {
        if (lobbyJoin) {
          match->setRole(kRoleJoin);
          if (net()) net()->setHostFlag(false);
        } else {
          match->setRole(net() && net()->hostFlag() ? kRoleHost : kRoleJoin);
        }
        // Name, comment, password and the friends-only setting are handed over before start.
        if (netMode() == NetTask::kModeSteam) {
          match->setRoomSettings(roomName_.c_str(), roomComment_.c_str(), roomFlag_);
          match->setRoomPassword(roomPassword());
          match->setFriendsOnly(friendsOnly_);
        }
        match->start();
      }
      searchDelay_ = kSearchStep * static_cast<float>(ovn::randomRange(0, 3));
      roomListSeen_ = searchRestarted_ = false;
      state_ = 13;
      break;
    }
    case 11:
      NetMatching::requestEnd();
      state_ = 12;
      break;
    case 12: {
      const NetMonitorTask* monitor = NetMonitorTask::getInstance();
      // The task stays alive until the error task and the monitor's notice are gone and the match
      // manager has ended; only then are the network flags reset and the scene told to finish.
      if (NetErrorTask::getInstance() || (monitor && monitor->isNoticeShowing()) || NetMatching::getInstance()) break;
      if (net()) {
        net()->setOnlineFlag(0, false);
        net()->setSessionFlag(false);
        net()->setMode(0);
      }
      if (ActionPartTask* scene = ActionPartTask::getInstance()) scene->finishToNext();
      kill();
      break;
    }
    case 13:
      if (checkAbort(dt)) {
        state_ = 11;
      } else if (match && match->role() == kRoleNone) {
        // Cleared before going back, or state 10 would take the old choice and start again at
        // once.
        roomChosen = false;
        state_ = 10;
      } else if (session && session->isInRoom()) {
        // Being in the room is not enough: the step repeats until the own entry is registered.
        // After a ranking upload this branch also readies the next battle in the same room.
        if (session->isMemberRegistered()) {
          roomMemberCount_ = session->countMembers();
          if (match) match->beginBattleSetup();
          NetKeepTask::create(net(), kKeepAliveSeconds);
          state_ = 14;
        }
      } else if (match && match->isSearching()) {
        quickMatchStep(dt);
      }
      break;
    // Waits in the room; startMatch moves the machine on to 15.
    case 14: break;
    case 15:
      if (checkAbort(dt)) {
        state_ = 11;
      } else if (ActionPartTask::getInstance()) {
        inBattle_ = true;
        if (net()) net()->setSessionFlag(true);
        // An unknown count (-1) or one that has reached kPenaltyLimit skips the booking and goes
        // straight to the battle.
        state_ = penaltyCount_ >= 0 && penaltyCount_ < kPenaltyLimit ? 16 : 18;
      }
      break;
    case 16:
      if (checkAbort(dt)) {
        state_ = 11;
      } else {
        // The penalty is booked before the battle is played and taken back in state 21 after it,
        // so a player who drops out keeps it.
        ++penaltyCount_;
        if (storage && storage->add(penaltyKey(), 1)) {
          state_ = 17;
        } else {
          penaltyCount_ = -1;
          state_ = 18;
        }
      }
      break;
    case 17:
      if (checkAbort(dt)) {
        if (storage) storage->cancel();
        state_ = 11;
      } else if (!storage || !storage->busy()) {
        // The stored value replaces the local count; after a failure the count is unknown and
        // state 20 takes nothing back.
        penaltyCount_ = storage && !storage->failed() ? storage->value() : -1;
        state_ = 18;
      }
      break;
    case 18:
      if (checkAbort(dt)) {
        state_ = 11;
        break;
      }
      if (ActionPartTask::getInstance() && !resultShown) {
        // The loss must last: time adds up only while the room is incomplete, and a frame with the
        // room complete sets it back to 0. Beyond kLostSeconds the player is sent back to the room
        // choice.
        if (session && !roomComplete(session)) {
          lostSeconds_ += dt;
          if (lostSeconds_ > kLostSeconds && match) {
            match->setFlags(NetMatching::kFlagMemberLost);
            match->setLeaveRequest2(true);
            match->setRole(kRoleNone);
            roomChosen = false;
            state_ = 10;
          }
        } else {
          lostSeconds_ = 0.0f;
        }
        break;
      }
      // Reached once the scene is gone or the result has been shown.
      resultShown = resultCreated = false;
      if (roomComplete(session) && match) match->setPostBattle(true);
      state_ = 19;
      break;
    // finishMatch normally leads on from here to state 20.
    case 19:
      if (abortRequested) state_ = 11;
      break;
    case 20:
      inBattle_ = false;
      // Covers both 0 and the unknown -1: there is nothing to take back.
      if (penaltyCount_ < 1) {
        startRankingUpload();
      } else {
        state_ = 21;
      }
      break;
    case 21:
      if (checkAbort(dt)) {
        state_ = 11;
      } else if (storage && storage->add(penaltyKey(), penaltyCount_ >= 2 ? -2 : -1)) {
        penaltyCount_ -= penaltyCount_ >= 2 ? 2 : 1;
        state_ = 22;
      } else {
        penaltyCount_ = -1;
        startRankingUpload();
      }
      break;
    case 22:
      if (checkAbort(dt)) {
        if (storage) storage->cancel();
        state_ = 11;
      } else if (!storage || !storage->busy()) {
        penaltyCount_ = storage && !storage->failed() ? storage->value() : -1;
        startRankingUpload();
      }
      break;
    case 24: {
      if (match && match->isRankingBusy()) break;
      if (!checkError(dt) && match && session && !abortRequested) {
        // Without a leaderboard client the upload is skipped and the room goes on.
        if (!ovn::ScoreRankingSteam::getInstance()) {
          state_ = 13;
          break;
        }
        // The full 64-bit value is kept while the posted score is clamped: 3000000000 points post
        // 2147483647, and anything below -1 posts -1.
        uploadedPoints_ = net() ? net()->rankingPoints() : 0;
        // Board scores are 32-bit: more points than that post the most.
        const auto score = static_cast<std::int32_t>(std::clamp<std::int64_t>(uploadedPoints_, -1, INT32_MAX));
        // Only an upload the client took is waited for (and its time kept).
        state_ = match->uploadRankingScore(score, rankingDetails_) == 1 ? 25 : 13;
      } else {
        // checkError answers false when there is no session, so the end has not been requested yet
        // in that case.
        if (match && !session) NetMatching::requestEnd();
        state_ = 11;
      }
      break;
    }
    case 25: {
      ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
      if (checkAbort(dt)) {
        // The pending upload is cancelled before leaving, as this state no longer waits for its
        // answer.
        if (board) board->cancelPending();
        state_ = 11;
      } else if (!board || !board->isBusy()) {
        if (net()) net()->setLastUploadTime(static_cast<std::int64_t>(ovn::currentDateTime()));
        state_ = 13;
      }
      break;
    }
    default: break;
  }
  // A period that ends during a battle tells the match manager the player
  // left it (the room flow reads the flag before the end request is served).
  if (state_ == 11 && before != 11 && inBattle_) {
    // Set only on the frame that enters state 11, and only between the battle's start in 15 and
    // its end in 20.
    if (NetMatching* current = NetMatching::getInstance()) current->setFlags(NetMatching::kFlagBattleLeft);
  }
}

}  // namespace vask
