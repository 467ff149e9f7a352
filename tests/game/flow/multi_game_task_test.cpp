// The online game task: the period's states, the penalty counter in the
// per-user storage, the quick match and the end.

#include "game/flow/multi_game_task.h"

#include <map>

#include "engine/online/matching_adhoc.h"
#include "engine/online/web_api.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_matching.h"
#include "game/net/net_tasks.h"
#include "game/net/online_services.h"
#include "tests/game/flow/online_fixture.h"

namespace vask::test {
namespace {

// A storage that answers at once.
class FakeStorage : public OnlineStorage {
public:
  bool request(const char* key) override {
    key_ = key;
    return true;
  }
  bool add(const char* key, std::int64_t delta) override {
    key_ = key;
    counters_[key_] += delta;
    return true;
  }
  bool busy() const override { return false; }
  bool failed() const override { return false; }
  std::int32_t replyKind() const override { return counters_.count(key_) ? 1 : 0; }
  std::int64_t value() const override {
    auto it = counters_.find(key_);
    return it == counters_.end() ? 0 : it->second;
  }
  void cancel() override {}

  std::map<std::string, std::int64_t> counters_;
  std::string key_;
};

class MultiGameTaskTest : public OnlineFixture {
protected:
  void TearDown() override {
    OnlineStorage::setInstance(nullptr);
    OnlineFixture::TearDown();
  }
  MultiGameTask* begin(std::int32_t mode) {
    openSession(0, 0, {0, 1});
    net_->setMode(mode);
    task_ = MultiGameTask::createInstance(net_);
    session_->setConnected(true);
    for (int i = 0; i < 6; ++i) frame();
    return task_;
  }
  // Chooses a room, fills it and starts the match in a battle scene.
  void startMatchInScene() {
    task_->roomChosen = true;
    session_->setInRoom(true, true);
    frame();
    frame();
    EXPECT_EQ(task_->state(), 14);
    task_->startMatch();
    scene_ = ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
    frame();
  }

  MultiGameTask* task_ = nullptr;
  ActionPartTask* scene_ = nullptr;
};

TEST_F(MultiGameTaskTest, WithoutStorageThePeriodGoesToRoomChoiceAndNeverCounts) {
  MultiGameTask* task = begin(NetTask::kModeLan);
  EXPECT_EQ(task->state(), 10);
  EXPECT_EQ(task->penaltyCount(), -1);
  ASSERT_NE(NetMatching::getInstance(), nullptr);
  EXPECT_TRUE(NetMatching::getInstance()->waitForChoice());
  EXPECT_STREQ(NetMatching::getInstance()->localUserName(), "No Name");
  startMatchInScene();
  EXPECT_EQ(task->state(), 18);
  EXPECT_EQ(net_->getSessionFlag(), 1);
}

TEST_F(MultiGameTaskTest, AStoredCounterOfThreeSetsThePenaltyAndSkipsTheIncrement) {
  FakeStorage storage;
  storage.counters_["No Name"] = 3;
  OnlineStorage::setInstance(&storage);
  MultiGameTask* task = begin(NetTask::kModeLan);
  EXPECT_EQ(task->state(), 10);
  EXPECT_EQ(task->penaltyCount(), 3);
  EXPECT_TRUE(net_->penaltyFlag());
  startMatchInScene();
  EXPECT_EQ(task->state(), 18);
  EXPECT_EQ(storage.counters_["No Name"], 3);
}

TEST_F(MultiGameTaskTest, ACountedMatchAddsOneAndFinishingAfterFiveTakesTwo) {
  FakeStorage storage;
  storage.counters_["No Name"] = 1;
  OnlineStorage::setInstance(&storage);
  MultiGameTask* task = begin(NetTask::kModeLan);
  startMatchInScene();
  frame();
  EXPECT_EQ(storage.counters_["No Name"], 2);
  EXPECT_EQ(task->penaltyCount(), 2);
  storage.counters_["No Name"] = 5;
  task->finishMatch();
  EXPECT_EQ(net_->matchPhase(), 2);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(storage.counters_["No Name"], 3);
  EXPECT_EQ(task->state(), 13);  // the leaderboard refuses without the store: straight back to the room
  EXPECT_EQ(net_->lastUploadTime(), 0);
}

TEST_F(MultiGameTaskTest, TheSteamQuickMatchNeverRejoinsTheAvoidedRoom) {
  MultiGameTask* task = begin(NetTask::kModeSteam);
  net_->setHostFlag(false);
  net_->setQuickMatch(true);
  task->avoidRoomId = 5;
  task->roomChosen = true;
  frame();
  ASSERT_EQ(task->state(), 13);
  session_->setRooms({{7, true}, {5, false}});
  session_->setClientState(3);  // a room list arrived
  frame();
  frame();
  EXPECT_EQ(session_->joinedRoom(), 0u);
  EXPECT_EQ(session_->searchRequests(), 1);
  frame();
  frame();
  EXPECT_EQ(session_->joinedRoom(), 0u);
  EXPECT_TRUE(net_->hostFlag());  // after the second empty search it hosts
  EXPECT_TRUE(NetMatching::getInstance()->hostStart());

  // Another room is joined and remembered.
  net_->setHostFlag(false);
  NetMatching::getInstance()->setRole(2);
  session_->setRooms({{5, false}, {9, false}});
  frame();
  frame();
  EXPECT_EQ(session_->joinedRoom(), 9u);
  EXPECT_EQ(task->lastJoinedRoomId(), 9u);
}

TEST_F(MultiGameTaskTest, ARestrictedChatIsShownBeforeTheRoomChoiceAndACompleteRoomIsKeptAlive) {
  // The restriction is asked only while the local-network session exists;
  // the room stands in for it as the active one.
  ASSERT_NE(ovn::MatchingAdhoc::createInstance(1), nullptr);
  openSession(0, 0, {0, 1});
  session_->activate();
  net_->setMode(NetTask::kModeLan);
  net_->keepChatRestriction(true);
  task_ = MultiGameTask::createInstance(net_);
  frame();
  frame();
  session_->setConnected(true);
  net_->keepChatRestriction(true);  // the platform answers once connected
  frame();
  EXPECT_EQ(task_->state(), 5);
  EXPECT_TRUE(task_->dialogShown);
  ASSERT_NE(NetErrorTask::getInstance(), nullptr);
  EXPECT_EQ(NetErrorTask::getInstance()->code(), -1);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(NetErrorTask::getInstance(), nullptr);
  EXPECT_EQ(task_->state(), 10);
  startMatchInScene();
  ASSERT_NE(NetKeepTask::getInstance(), nullptr);
  EXPECT_EQ(NetKeepTask::getInstance()->seconds(), 180.0f);
  root_.destroyChildren();
  ovn::MatchingAdhoc::destroyInstance();
  session_->activate();
}

TEST_F(MultiGameTaskTest, AbortEndsThePeriodAndTheTask) {
  MultiGameTask* task = begin(NetTask::kModeLan);
  // The web service lives with the period; its -1 code never ends it.
  EXPECT_NE(jux::WebApi::getInstance(), nullptr);
  EXPECT_EQ(task->state(), 10);
  EXPECT_EQ(net_->lastNetworkError(), 0);
  task->abort();
  for (int i = 0; i < 10; ++i) frame();  // 11, 12, then the delete passes
  EXPECT_EQ(MultiGameTask::getInstance(), nullptr);
  EXPECT_EQ(NetMatching::getInstance(), nullptr);
  EXPECT_EQ(jux::WebApi::getInstance(), nullptr);
  EXPECT_EQ(net_->mode(), 0);
  EXPECT_FALSE(net_->onlineFlag());
}

TEST_F(MultiGameTaskTest, ASessionFailureShowsItsCode) {
  MultiGameTask* task = begin(NetTask::kModeLan);
  session_->setTerminated(0, 77);
  frame();
  EXPECT_EQ(net_->lastNetworkError(), 77);
  EXPECT_GE(task->state(), 11);
}

TEST_F(MultiGameTaskTest, TheRoomChoiceSetsTheRoleAndTheSteamRoomsPasswordAndFriendsOnlyFlag) {
  struct Case {
    std::int32_t mode;
    bool host;
    bool invitation;
    bool chosen;
    const char* password;
    std::int32_t role;
    const char* keptPassword;
    bool keptFriendsOnly;
  } cases[] = {
      {NetTask::kModeSteam, true, false, true, "abc", 1, "abc", true},
      {NetTask::kModeSteam, true, false, true, nullptr, 1, "", true},
      {NetTask::kModeSteam, false, false, true, "abc", 2, "abc", true},
      {NetTask::kModeSteam, true, true, false, "abc", 2, "abc", true},  // an invitation joins
      {NetTask::kModeLan, true, false, true, "abc", 1, "", false},      // no room settings on the LAN
  };
  for (const Case& c : cases) {
    MultiGameTask* task = begin(c.mode);
    EXPECT_EQ(task->roomPassword(), nullptr);
    task->setRoomPassword(c.password);
    EXPECT_EQ(task->roomPassword() != nullptr, c.password != nullptr);
    task->setFriendsOnly(true);
    net_->setHostFlag(c.host);
    session_->setPendingLobbyJoin(c.invitation);
    task->roomChosen = c.chosen;
    frame();
    EXPECT_EQ(task->state(), 13) << c.mode << c.host << c.invitation;
    const NetMatching* match = NetMatching::getInstance();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->role(), c.role) << c.mode << c.host << c.invitation;
    EXPECT_STREQ(match->roomPassword(), c.keptPassword);
    EXPECT_EQ(match->friendsOnly(), c.keptFriendsOnly);
    if (c.invitation) {
      EXPECT_FALSE(net_->hostFlag());
    }
    session_->setPendingLobbyJoin(false);
    task->abort();
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(MultiGameTask::getInstance(), nullptr);
  }
}

TEST_F(MultiGameTaskTest, TheBattleTellsTheMatchManagerOfALostMemberItsEndAndALeftBattle) {
  MultiGameTask* task = begin(NetTask::kModeLan);
  startMatchInScene();
  EXPECT_TRUE(task->startFlag);
  NetMatching* match = NetMatching::getInstance();
  // The battle's end asks every member to be unmarked.
  task->finishMatch();
  EXPECT_FALSE(task->startFlag);
  EXPECT_TRUE(match->unmarkRequest());
  EXPECT_FALSE(match->testFlags(NetMatching::kFlagMemberLost | NetMatching::kFlagBattleLeft));

  // A member lost for more than a second in a battle: flag 4, the room is
  // left and chosen again.
  match->setUnmarkRequest(false);
  task->startMatch();
  frame();
  ASSERT_EQ(task->state(), 18);
  session_->setInRoom(true, false);
  for (int i = 0; i < 40 && task->state() == 18; ++i) frame();
  EXPECT_EQ(task->state(), 10);
  EXPECT_TRUE(match->testFlags(NetMatching::kFlagMemberLost));
  EXPECT_TRUE(match->leaveRequest2());
  EXPECT_EQ(match->role(), 0);
  EXPECT_FALSE(match->testFlags(NetMatching::kFlagBattleLeft));

  // A session that lost its room while its entry still reads registered
  // (the store's session keeps the mark until its next join) lost it too.
  match->clearFlags(NetMatching::kFlagMemberLost);
  session_->setInRoom(true, true);
  task->startMatch();
  frame();
  ASSERT_EQ(task->state(), 18);
  session_->setInRoom(false, true);
  for (int i = 0; i < 40 && task->state() == 18; ++i) frame();
  EXPECT_EQ(task->state(), 10);
  EXPECT_TRUE(match->testFlags(NetMatching::kFlagMemberLost));

  // Leaving a running battle: flag 0x20 before the end request is served.
  session_->setInRoom(true, true);
  task->startMatch();
  frame();
  ASSERT_EQ(task->state(), 18);
  task->abortRequested = true;
  frame();
  ASSERT_EQ(task->state(), 11);
  ASSERT_EQ(NetMatching::getInstance(), match);
  EXPECT_TRUE(match->testFlags(NetMatching::kFlagBattleLeft));
  match->clearFlags(NetMatching::kFlagBattleLeft | NetMatching::kFlagMemberLost);
  EXPECT_FALSE(match->testFlags(NetMatching::kFlagBattleLeft | NetMatching::kFlagMemberLost));
}

}  // namespace
}  // namespace vask::test
