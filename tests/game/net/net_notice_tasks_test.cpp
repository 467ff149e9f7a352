// The message tasks (MsgDialogTask, NetErrorTask) over the message dialog,
// and the network monitor: the reasons it finds, the notice of each and
// what it clears, the pause, the text input dialog and the scene's end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/online/ime_dialog.h"
#include "engine/online/msg_dialog.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

// A session whose error word a test sets.
class ErrorSession : public ovn::test::MatchingStub {
public:
  ErrorSession() : MatchingStub(1, 0, {0, 1}) {}
  void raise(std::uint32_t bits) { raiseError(bits); }
};

struct SceneLog {
  bool current = true;
  bool active = true;
  std::uint32_t pauseBits = 0;
  std::int32_t ends = 0;
};
SceneLog scene;
constexpr NetMonitorTask::SceneHooks kHooks{
    [] { return scene.current; },
    [] { return scene.current && scene.active; },
    [](std::uint32_t bits) { scene.pauseBits |= bits; },
    [] { ++scene.ends; },
};

class NoticeTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::MsgDialog::createInstance();
    net_ = NetTask::create(&root_);
    scene = SceneLog();
    NetMonitorTask::setSceneHooks(&kHooks);
  }
  void TearDown() override {
    NetMonitorTask::setSceneHooks(nullptr);
    root_.destroyChildren();
    NetMatching::destroyInstance();
    jux::ImeDialog::destroyInstance();
    ovn::MsgDialog::destroyInstance();
  }
  // One frame as the tree runs it: the ready query of tasks not yet active,
  // their execute steps, the network task's frame work, the delete pass.
  void frame(float dt = 1.0f / 30.0f) {
    root_.queryChildren();
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseExecute, dt);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhasePostExecute, dt);
    root_.deleteDeadChildren();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  NetTask* net_ = nullptr;
};

TEST_F(NoticeTaskTest, MsgDialogTaskShowsOnceTheDialogIsFreeAndRecordsItsResult) {
  // Kind by mode and code: a code of 0 or more is a message, a negative one
  // an error; text mode is a text request.
  struct Case {
    std::int32_t kind;
    MsgDialogTask* (*make)(ovn::TaskBase*);
    std::u16string text;
  } cases[] = {
      {1, [](ovn::TaskBase* p) { return MsgDialogTask::createWithCode(p, 5); }, u""},
      {0, [](ovn::TaskBase* p) { return MsgDialogTask::createWithCode(p, -1); }, u""},
      {2, [](ovn::TaskBase* p) { return MsgDialogTask::createWithText(p, u"lost", 7, 2); }, u"lost"},
      {2, [](ovn::TaskBase* p) { return MsgDialogTask::createWithValue(p, -1, 3); }, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    MsgDialogTask* task = c.make(net_);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(c.make(net_), nullptr);  // one at a time
    EXPECT_EQ(std::u16string(task->text()), c.text);
    frame();
    EXPECT_EQ(MsgDialogTask::getInstance(), task);
    frames(8);
    EXPECT_EQ(MsgDialogTask::getInstance(), nullptr);
    EXPECT_FALSE(MsgDialogTask::lastResultSet());  // this dialog answers 0
  }
  // A busy dialog is not shown over: the task waits for it and ends.
  ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  ovn::MsgDialogRequest other;
  ASSERT_TRUE(dialog->show(other));
  ASSERT_NE(MsgDialogTask::createWithCode(net_, 4), nullptr);
  frame();
  EXPECT_TRUE(dialog->isClosed());  // closed by its own update, nothing shown after it
  frames(8);
  EXPECT_EQ(MsgDialogTask::getInstance(), nullptr);
}

TEST_F(NoticeTaskTest, MsgDialogTaskCutsItsTextAt511AndCancelEndsIt) {
  const std::u16string longText(600, u'x');
  MsgDialogTask* task = MsgDialogTask::createWithText(net_, longText.c_str(), 0, 0);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(std::u16string(task->text()).size(), 511u);
  task->cancel();
  EXPECT_TRUE(task->cancelled());
  EXPECT_TRUE(task->isDead());
  frames(8);
  EXPECT_EQ(MsgDialogTask::getInstance(), nullptr);
  // Text of exactly 511 is kept whole; a null text is empty.
  task = MsgDialogTask::createWithText(net_, longText.substr(0, 511).c_str(), 0, 0);
  EXPECT_EQ(std::u16string(task->text()).size(), 511u);
  task->cancel();
  frames(8);
  task = MsgDialogTask::createWithText(net_, nullptr, 0, 0);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->text()[0], u'\0');
}

TEST_F(NoticeTaskTest, NetErrorTaskEndsWhenTheDialogIsFreeAndAQuietOneWaitsItsTimer) {
  NetErrorTask* task = NetErrorTask::create(net_, 77);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(NetErrorTask::create(net_, 5)->code(), 77);
  frame();
  EXPECT_EQ(NetErrorTask::getInstance(), task);  // the dialog shows it this frame
  frames(8);
  EXPECT_EQ(NetErrorTask::getInstance(), nullptr);

  task = NetErrorTask::createWithValue(net_, 9);
  EXPECT_EQ(task->code(), 0);
  EXPECT_EQ(task->value(), 9);
  frames(8);
  EXPECT_EQ(NetErrorTask::getInstance(), nullptr);

  // A quiet one shows nothing, waits 0.33 s and ends, the dialog free or not.
  frames(8);
  ovn::MsgDialog* dialog = ovn::MsgDialog::getInstance();
  task = NetErrorTask::create(net_, 3, 0, true);
  ASSERT_TRUE(task->query());
  EXPECT_TRUE(dialog->isClosed());
  EXPECT_EQ(task->quietTimer(), NetErrorTask::kQuietSeconds);
  task->execute(0.2f);
  EXPECT_FALSE(task->isDead());
  task->execute(0.2f);
  EXPECT_TRUE(task->isDead());

  // Without a dialog nothing could show it: it ends at once.
  frames(8);
  ovn::MsgDialog::destroyInstance();
  NetErrorTask::create(net_, 8);
  frames(8);
  EXPECT_EQ(NetErrorTask::getInstance(), nullptr);
}

TEST_F(NoticeTaskTest, TheMonitorTurnsEachReasonIntoItsNoticeAndEndsTheScene) {
  struct Case {
    const char* name;
    std::uint32_t errorBits;
    bool inRoom;
    std::uint32_t managerFlags;
    bool host;
    std::int32_t reason;
    std::int32_t code;
    bool clearsOnline;
  } cases[] = {
      {"contact lost", 0x4, false, 0, false, 2, 2, true},
      {"connection lost", 0x10, false, 0, true, 2, 2, true},
      {"timed out in a room", 0x2, true, 0, false, 2, 2, true},
      {"timed out outside a room", 0x2, false, 0, false, 0, -1, false},
      {"room step timed out", 0, false, 2, false, 2, 2, true},
      {"member lost", 0, false, 4, false, 4, 3, true},
      {"member lost over offline", 0x4, false, 4, false, 4, 3, true},
      {"member lost on the host", 0, false, 4, true, 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene = SceneLog();
    ErrorSession session;
    session.setConnected(true);
    session.setInRoom(c.inRoom, true);
    NetMatching* match = NetMatching::createInstance();
    net_->setHostFlag(c.host);
    net_->setOnlineFlag(0, true);
    net_->setSessionFlag(true);
    net_->setMode(NetTask::kModeLan);
    net_->setErrorState(0);
    NetMonitorTask* monitor = NetMonitorTask::create(net_);
    frames(2);
    EXPECT_TRUE(monitor->isMonitoring());
    session.raise(c.errorBits);
    match->setFlags(c.managerFlags);
    // A text input dialog open meanwhile is aborted, and the notice waits
    // until it has closed.
    jux::ImeDialog::createInstance();
    jux::ImeDialog::getInstance()->open();
    frame();
    EXPECT_EQ(monitor->reason(), c.reason);
    if (c.reason == 0) {
      EXPECT_TRUE(monitor->isMonitoring());
      EXPECT_EQ(scene.pauseBits, 0u);
    } else {
      EXPECT_EQ(scene.pauseBits, NetMonitorTask::kPauseBit);
      EXPECT_EQ(net_->errorState(), c.reason);
      EXPECT_EQ(monitor->state(), NetMonitorTask::kWaitNotice);
      EXPECT_EQ(jux::ImeDialog::getInstance()->state(), jux::ImeDialog::kClosing);
      jux::ImeDialog::getInstance()->close();
      frame();
      ASSERT_EQ(monitor->state(), NetMonitorTask::kNoticeShown);
      ASSERT_NE(MsgDialogTask::getInstance(), nullptr);
      EXPECT_EQ(MsgDialogTask::getInstance()->code(), c.code);
      EXPECT_EQ(MsgDialogTask::getInstance()->mode(), MsgDialogTask::kModeText);
      EXPECT_EQ(scene.ends, 0);
      frames(10);
      EXPECT_TRUE(monitor->isFinished());
      EXPECT_EQ(scene.ends, 1);
    }
    EXPECT_EQ(net_->onlineFlag(), !c.clearsOnline);
    EXPECT_EQ(net_->getSessionFlag() != 0, !c.clearsOnline);
    EXPECT_EQ(net_->mode(), c.clearsOnline ? 0 : NetTask::kModeLan);
    EXPECT_FALSE(net_->signOutNotice());
    root_.destroyChildren();
    net_ = NetTask::create(&root_);
    NetMatching::destroyInstance();
    jux::ImeDialog::destroyInstance();
  }
}

TEST_F(NoticeTaskTest, UnavailableAndSignOutReasonsAndStartMonitoring) {
  // An unavailable service before the session is online: reason 3, its
  // notice (code 1) keeps the online flags.
  {
    ErrorSession session;
    NetMonitorTask* monitor = NetMonitorTask::create(net_);
    frame();
    EXPECT_EQ(monitor->state(), NetMonitorTask::kWaitSession);
    session.raise(0x8000);
    net_->setOnlineFlag(0, true);
    frames(2);
    EXPECT_TRUE(monitor->isUnavailable());
    EXPECT_EQ(monitor->state(), NetMonitorTask::kNoticeShown);
    ASSERT_NE(MsgDialogTask::getInstance(), nullptr);
    EXPECT_EQ(MsgDialogTask::getInstance()->code(), 1);
    EXPECT_TRUE(net_->onlineFlag());
    frames(10);
    EXPECT_TRUE(monitor->isFinished());
    EXPECT_EQ(scene.ends, 1);
    root_.destroyChildren();
    net_ = NetTask::create(&root_);
  }
  // setUnavailable(3) shows at once; (1) waits in state 3 with no notice.
  NetMonitorTask* monitor = NetMonitorTask::create(net_);
  monitor->setUnavailable(3);
  EXPECT_EQ(monitor->state(), NetMonitorTask::kNoticeShown);
  ASSERT_NE(MsgDialogTask::getInstance(), nullptr);
  EXPECT_EQ(MsgDialogTask::getInstance()->code(), 1);
  frames(10);
  EXPECT_TRUE(monitor->isFinished());
  EXPECT_EQ(scene.ends, 2);
  // Starting again: monitoring, no reason, error state 0.
  net_->setErrorState(4);
  monitor->startMonitoring();
  EXPECT_TRUE(monitor->isMonitoring());
  EXPECT_FALSE(monitor->hasReason());
  EXPECT_EQ(net_->errorState(), 0);
  // Another reason given by a caller shows nothing: the monitor goes on to
  // its end (no scene is current here, so none is ended).
  scene.current = false;
  monitor->startMonitoring();
  monitor->setUnavailable(1);
  EXPECT_TRUE(monitor->isSignedOut());
  EXPECT_EQ(MsgDialogTask::getInstance(), nullptr);
  frame();
  EXPECT_TRUE(monitor->isFinished());
  EXPECT_EQ(scene.ends, 2);  // the two ends above only
}

}  // namespace
}  // namespace vask
