// The network task's frame work (the session manager with its 60-second
// service period, the packet manager, the session, the message dialog, in
// that order), the session kind, the session's end marks and the kept
// restriction answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/timer.h"
#include "engine/online/matching_adhoc.h"
#include "engine/online/matching_internet.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/packet_manager.h"
#include "engine/online/send_data.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/online_game.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

// A room whose update records what the frame work had done before it: the
// packet manager's queue (flushed before the session steps) and the message
// dialog's state (stepped after the session).
class RecordingSession : public ovn::test::MatchingStub {
public:
  RecordingSession() : MatchingStub(0, 0, {0, 1}) { setInRoom(true, true); }
  std::int32_t update(float dt) override {
    ++updates;
    lastDt = dt;
    queuedAtUpdate = ovn::test::queuedPackets().size();
    const ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
    dialogAtUpdate = dialog ? dialog->state() : -1;
    return MatchingStub::update(dt);
  }
  std::int32_t updates = 0;
  float lastDt = -1.0f;
  std::size_t queuedAtUpdate = 99;
  std::int32_t dialogAtUpdate = -2;
};

class OnlineGameStandIn : public OnlineGame {
public:
  OnlineGameStandIn() { setInstance(this); }
  ~OnlineGameStandIn() { withdrawInstance(this); }
  float points(std::int32_t) const override { return 0.0f; }
};

std::int32_t gamesMade = 0;

class NetTaskFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::MsgDialog::createInstance();
    net_ = NetTask::create(&root_);
    ASSERT_NE(net_, nullptr);
  }
  void TearDown() override {
    NetTask::setOnlineGameCreator(nullptr);
    root_.destroyChildren();
    NetMatching::destroyInstance();
    ovn::PacketManager::destroyInstance();
    ovn::MsgDialog::destroyInstance();
    gamesMade = 0;
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  NetTask* net_ = nullptr;
};

TEST_F(NetTaskFrameTest, StepsEachServiceThatExistsInOrderWithOrWithoutTheSessionManager) {
  for (const bool withManager : {false, true}) {
    SCOPED_TRACE(withManager);
    if (withManager) NetMatching::createInstance();
    RecordingSession session;
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    ASSERT_NE(ovn::SendDataManager::createInstance(), nullptr);
    const std::uint8_t payload[4] = {};
    ovn::sendOnetimePacket(payload, 1, 0, sizeof(payload));
    ASSERT_EQ(ovn::test::queuedPackets().size(), 1u);
    ovn::MsgDialogRequest request;
    request.kind = 2;
    ASSERT_TRUE(ovn::MsgDialog::getInstance()->show(request));
    const std::int32_t frames = net_->frameCount();

    net_->postExecute(0.5f);
    EXPECT_EQ(session.updates, 1);
    EXPECT_EQ(session.queuedAtUpdate, 0u);  // the packet manager flushed first
    EXPECT_EQ(session.dialogAtUpdate, ovn::MsgDialog::kClosing);
    EXPECT_EQ(ovn::MsgDialog::getInstance()->state(), ovn::MsgDialog::kClosed);
    EXPECT_EQ(net_->frameCount(), frames + 1);
    EXPECT_EQ(net_->serviceTimer(), withManager ? 0.5f : 0.0f);
    ovn::SendDataManager::destroyInstance();
    ovn::PacketManager::destroyInstance();
    NetMatching::destroyInstance();
  }
  // Nothing exists: only the frame is counted.
  ovn::MsgDialog::destroyInstance();
  const std::int32_t frames = net_->frameCount();
  net_->postExecute(0.5f);
  EXPECT_EQ(net_->frameCount(), frames + 1);
}

TEST_F(NetTaskFrameTest, TheServicePeriodRunsOncePerSixtySecondsWithTheSessionManager) {
  NetMatching::createInstance();
  std::vector<std::int32_t> resets;
  for (std::int32_t second = 1; second <= 130; ++second) {
    net_->postExecute(1.0f);
    if (net_->serviceTimer() == 0.0f) resets.push_back(second);
  }
  EXPECT_EQ(resets, (std::vector<std::int32_t>{61, 122}));
  EXPECT_EQ(net_->serviceTimer(), 8.0f);
  // Without the session manager the timer stands still.
  NetMatching::destroyInstance();
  net_->postExecute(100.0f);
  EXPECT_EQ(net_->serviceTimer(), 8.0f);
}

// Two games in fixed-step runs, one drawing frames far faster than real time
// and one far slower, count their peers' silence in the same seconds.
TEST_F(NetTaskFrameTest, TheSessionCountsMeasuredSecondsInFixedStepFrames) {
  EXPECT_EQ(sessionSeconds(nullptr, 0.25f), 0.25f);
  const bool ownTimer = ovn::Timer::getInstance() == nullptr;
  ovn::Timer::create(60);
  ovn::Timer* timer = ovn::Timer::getInstance();
  ASSERT_NE(timer, nullptr);
  struct Case {
    bool fixedStep;
    float measuredFps;
    float multiplier;
    float dt;
    float seconds;
  } cases[] = {
      {false, 500.0f, 1.0f, 0.05f, 0.05f},   // measured frames: dt is the clock's already
      {true, 500.0f, 1.0f, 1.0f / 60, 0.002f},
      {true, 4.0f, 1.0f, 1.0f / 60, ovn::Timer::kMaxGameDelta},
      {true, 100.0f, 0.5f, 1.0f / 120, 0.005f},
      {true, 0.0f, 1.0f, 1.0f / 60, 0.0f},   // a zero-length frame
  };
  RecordingSession session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measuredFps);
    timer->fpsTimer_->fixedStepMode_ = c.fixedStep;
    timer->fpsTimer_->measuredFps_ = c.measuredFps;
    timer->timeMultiplier_ = c.multiplier;
    EXPECT_FLOAT_EQ(sessionSeconds(timer, c.dt), c.seconds);
    net_->postExecute(c.dt);
    EXPECT_FLOAT_EQ(session.lastDt, c.seconds);
  }
  if (ownTimer) ovn::Timer::destroy();
}

TEST_F(NetTaskFrameTest, SetSessionKindTakesOneOrTwoAndMakesTheOnlineGameOnce) {
  NetTask::setOnlineGameCreator([](NetTask* parent) {
    EXPECT_EQ(parent, NetTask::getInstance());
    ++gamesMade;
  });
  struct Case {
    std::int32_t before;
    std::int32_t kind;
    bool gameExists;
    std::int32_t mode;
    std::int32_t matchPhase;  // 2 before the call
  } cases[] = {
      {0, 1, false, 1, 0}, {0, 2, false, 2, 0}, {2, 0, false, 2, 0},
      {1, 3, false, 1, 0}, {1, 2, true, 2, 2},  {0, -1, true, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    net_->setMode(c.before);
    net_->setMatchPhase(2);
    gamesMade = 0;
    if (c.gameExists) {
      OnlineGameStandIn game;
      net_->setSessionKind(c.kind);
    } else {
      net_->setSessionKind(c.kind);
    }
    EXPECT_EQ(net_->mode(), c.mode);
    EXPECT_EQ(net_->matchPhase(), c.matchPhase);
    EXPECT_EQ(gamesMade, 1);
  }
}

TEST_F(NetTaskFrameTest, MarkSessionEndingSetsTheManagersAbortAndLeaveRequests) {
  net_->markSessionEnding();  // no session manager: nothing
  NetMatching* match = NetMatching::createInstance();
  EXPECT_FALSE(match->abortRequest());
  EXPECT_FALSE(match->leaveRequest());
  net_->markSessionEnding();
  EXPECT_TRUE(match->abortRequest());
  EXPECT_TRUE(match->leaveRequest());
}

TEST_F(NetTaskFrameTest, RestrictionsNeedADirectSessionAndKeepTheFirstAnswer) {
  EXPECT_FALSE(net_->isChatRestricted());
  EXPECT_FALSE(net_->isTextRestricted());
  {
    // Another session is not a direct one: nothing is asked or kept.
    ovn::test::MatchingStub session(0, 0, {0, 1});
    EXPECT_FALSE(net_->isChatRestricted());
  }
  for (const bool internet : {false, true}) {
    SCOPED_TRACE(internet);
    ASSERT_NE(internet ? ovn::MatchingInternet::createInstance(1) : ovn::MatchingAdhoc::createInstance(1), nullptr);
    // The basic platform object answers "not restricted"; it is asked once
    // and its answer kept.
    EXPECT_FALSE(net_->isChatRestricted());
    EXPECT_FALSE(net_->isTextRestricted());
    net_->keepChatRestriction(true);
    EXPECT_TRUE(net_->isChatRestricted());
    EXPECT_TRUE(net_->isChatRestricted());
    internet ? ovn::MatchingInternet::destroyInstance() : ovn::MatchingAdhoc::destroyInstance();
    // Without the session the kept answer is not given.
    EXPECT_FALSE(net_->isChatRestricted());
    net_->clearRestrictionAnswers();
  }
}

}  // namespace
}  // namespace vask
