#pragma once
// MultiGameTask: one online play period, from connection to disconnection.
// A child of the network task, which creates it when online play starts
// (NetTask::setSessionKind). It creates the game-side match manager
// (NetMatching), lets the session find or create a room (the quick match
// or a chosen room), waits until the room is complete, follows the battle
// that the room and the online battle scenes run, notices a room that
// breaks up during a battle, counts the player's penalties in the per-user
// online storage and uploads the ranking points after each match; on any
// error or abort it takes the match down, returns the current battle scene
// to its next scene and deletes itself. It is the OnlineGame instance
// (game/net/online_game.h) while it exists.
//
// States: 0 -> 3 (match manager) -> 4 (connected) -> [5: error notice] ->
// 8 (penalty counter) -> [9: its read] -> 10 (room choice) -> 13 (room) ->
// 14 (battle set-up) -> 15 (startMatch) -> [16/17: penalty +1] -> 18
// (battle) -> 19 (result shown) -> 20 (finishMatch) -> [21/22: penalty -2
// or -1] -> 24 (ranking upload) -> [25] -> 13 ...; 11 -> 12: the end.
//
// Threads: the task tree's thread (the network task's phase).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/online/score_ranking_steam.h"
#include "game/net/online_game.h"

namespace vask {

class MultiGameTask : public ovn::TaskBase, public OnlineGame {
public:
  static constexpr float kSearchStep = 9.0f;
  static constexpr float kLostSeconds = 1.0f;
  static constexpr float kKeepAliveSeconds = 180.0f;
  static constexpr std::int64_t kPenaltyLimit = 3;

  // Creates the instance under parent when none exists and a parent is
  // given; returns the instance.
  static MultiGameTask* createInstance(ovn::TaskBase* parent);
  static MultiGameTask* getInstance();
  ~MultiGameTask() override;

  void abort() { state_ = 11; }
  // The network task's match phase 1 (started) / 2 (finished).
  void startMatch();
  void finishMatch();
  void setRoomName(const char* text) { roomName_.assignCStr(text ? text : ""); }
  void setRoomComment(const char* text) { roomComment_.assignCStr(text ? text : ""); }
  void setRoomFlag(std::int32_t flag) { roomFlag_ = flag; }
  // The password of the room to host: null (or empty) for none.
  void setRoomPassword(const char* text) { roomPassword_.assignCStr(text ? text : ""); }
  const char* roomPassword() const { return roomPassword_.empty() ? nullptr : roomPassword_.c_str(); }
  // The room to host admits only friends.
  void setFriendsOnly(bool on) { friendsOnly_ = on; }
  bool friendsOnly() const { return friendsOnly_; }

  // Written by the room task and the battle scenes.
  bool roomChosen = false;
  bool abortRequested = false;
  // The battle start is signalled: set by startMatch, cleared by
  // finishMatch.
  bool startFlag = false;
  // A notice of this period has been shown: the chat restriction's, or one
  // a room page shows.
  bool dialogShown = false;
  std::uint64_t avoidRoomId = 0;
  bool resultShown = false;
  bool resultCreated = false;

  std::int32_t state() const { return state_; }
  bool inBattle() const { return inBattle_; }
  std::int64_t penaltyCount() const { return penaltyCount_; }
  std::uint64_t lastJoinedRoomId() const { return lastJoinedRoomId_; }
  std::int32_t roomMemberCount() const { return roomMemberCount_; }
  float searchDelay() const { return searchDelay_; }
  std::int64_t uploadedPoints() const { return uploadedPoints_; }
  // The points of each battle-scene player (0 to 7) in the online game; 0
  // for another index. setPoints ignores another index and a value that is
  // not finite.
  static constexpr std::int32_t kPlayers = 8;
  float points(std::int32_t player) const override;
  // resultShown.
  void markResultReached() override { resultShown = true; }
  void setPoints(std::int32_t player, float value);

  void execute(float dt) override;

private:
  explicit MultiGameTask(ovn::TaskBase* parent);

  bool checkError(float dt);
  bool checkAbort(float dt);
  // The quick match: true while busy, joined or hosting; false once after
  // the first empty Steam search.
  bool quickMatchStep(float dt);
  void decideToHost();
  void leaveForRoomChoice();
  void startRankingUpload();
  // A storage reply: the stored counter, or -1 on an error.
  std::int64_t storedCounter() const;

  std::int32_t state_ = 0;
  bool inBattle_ = false;
  std::int32_t roomMemberCount_ = 0;
  float searchDelay_ = kSearchStep;
  bool roomListSeen_ = false;
  bool searchRestarted_ = false;
  ovn::SimpleString roomName_;
  ovn::SimpleString roomComment_;
  ovn::SimpleString roomPassword_;
  bool friendsOnly_ = false;
  std::int32_t roomFlag_ = 0;
  float lostSeconds_ = 0.0f;
  bool connectionSeen_ = false;
  std::int64_t penaltyCount_ = -1;
  std::uint64_t lastJoinedRoomId_ = 0;
  ovn::ScoreDetails rankingDetails_;
  std::int64_t uploadedPoints_ = 0;
  float points_[kPlayers] = {};
};

}  // namespace vask
