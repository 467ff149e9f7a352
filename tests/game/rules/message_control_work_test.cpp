// Works routing messages to their commands: plain and queued singletons,
// the multi-command work, queued requests on a channel, and the light
// request task.
#include "game/rules/message_control_work.h"

#include <gtest/gtest.h>

#include "game/rules/module_mutex_manager.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace {

constexpr std::int32_t kRequest = 40032;
constexpr std::int32_t kReply = 40033;

// A command of one phase that asks 50 with its tag and waits for 51.
ProbeCommand* askingCommand(std::int32_t tag = 0) {
  // The trigger asks with 50 on every start and the command then stays running until a 51 comes on
  // category 4. A test therefore decides how long a command is busy by when it posts 51, and can
  // count starts by counting the 50s.
  auto* command = new ("MessageControlClass") ProbeCommand(4, -1, tag);
  command->addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(4, 0, 50, 51));
  return command;
}

class WorkTest : public RulesTest {
protected:
  MessageControlQueuedSingletonWork* queuedWork(ProbeCommand* command) {
    auto* work = new ("MessageControlSingletonWork<Probe>")
        MessageControlQueuedSingletonWork(&root_, "probe", 4, kRequest, command);
    work->setReplyCode(kReply);
    return work;
  }
  // The tags come in the order the replies were delivered, so comparing the whole vector checks
  // both which requests were answered and in what turn.
  std::vector<std::int32_t> replyTags() const {
    std::vector<std::int32_t> tags;
    for (const messageData& m : seen(kReply)) tags.push_back(m.data.tag);
    return tags;
  }
};

TEST_F(WorkTest, TwoRequestsInOneFrameOnAQueuedSingletonRunInTurn) {
  // The manager has to exist before the requests arrive. The next test leaves it out, and there
  // the command never starts.
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  ProbeCommand* command = askingCommand();
  MessageControlQueuedSingletonWork* work = queuedWork(command);
  frame();
  post(4, kRequest, 1);
  post(4, kRequest, 2);
  frame();
  // Both requests sit in records after the frame that delivered them. The next frame starts the
  // command for record 0, while record 1 waits for the channel.
  EXPECT_EQ(work->requestCount(), 2u);
  frame();
  EXPECT_TRUE(command->isRunning());
  EXPECT_EQ(work->activeRequest(), 0);
  EXPECT_TRUE(work->isChannelHeld());
  // This 51 ends the run for tag 1. Within the four frames its reply goes out and the same command
  // starts again for record 1, which makes the second 50. Tag 2 is not answered until another 51
  // is posted.
  post(4, 51);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(replyTags(), std::vector<std::int32_t>{1});
  EXPECT_EQ(work->activeRequest(), 1);
  EXPECT_TRUE(command->isRunning());
  EXPECT_EQ(seen(50).size(), 2u);
  post(4, 51);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(replyTags(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_FALSE(work->isChannelHeld());
  // After the last reply the work must leave no entry behind in the manager, since an entry left
  // there would keep the channel from being free for others.
  EXPECT_EQ(ModuleMutexManager::getInstance()->entries(7).count(), 0u);
  // The records are kept for reuse.
  post(4, kRequest, 3);
  // A third request leaves the count at 2 because it takes over a finished record. requestCount()
  // is thus the number of records, not of requests still waiting.
  frame();
  EXPECT_EQ(work->requestCount(), 2u);
}

// No ModuleMutexManager is created here, so there is no channel to wait for. The reply still goes
// out with tag 6 and the sender is not left hanging, but the command has zero starts and no 50 is
// seen.
TEST_F(WorkTest, WithoutAChannelManagerAQueuedRequestIsAnsweredWithoutItsCommand) {
  ProbeCommand* command = askingCommand();
  queuedWork(command);
  frame();
  post(4, kRequest, 6);
  frame();
  frame();
  EXPECT_EQ(replyTags(), std::vector<std::int32_t>{6});
  EXPECT_EQ(command->starts, 0);
  EXPECT_TRUE(seen(50).empty());
}

TEST_F(WorkTest, ARequestWhoseCodeHasNoCommandIsAnsweredAtOnce) {
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  // Index 3 points past the single command added below, which sits at index 0, so the request has
  // nothing to run. The 9 in the constructor is the channel whose entries are checked at the end.
  struct NoCommand : MessageControlRequestWork {
    explicit NoCommand(ovn::TaskBase* parent) : MessageControlRequestWork(parent, "none", 4, kRequest, 0, 9, 0, 0) {}
    std::int32_t replyCodeFor(std::int32_t) override { return kReply; }
    std::int32_t commandIndexFor(std::int32_t) override { return 3; }
  };
  auto* work = new ("NoCommand") NoCommand(&root_);
  work->addCommand(askingCommand());
  frame();
  post(4, kRequest, 8);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(replyTags(), std::vector<std::int32_t>{8});
  // -1 means that no request is active. Together with the empty channel 9 it shows that a request
  // without a command is closed fully and does not block the ones behind it.
  EXPECT_EQ(work->activeRequest(), -1);
  EXPECT_EQ(ModuleMutexManager::getInstance()->entries(9).count(), 0u);
}

TEST_F(WorkTest, AnOverfullQueueDropsTheRequestWithANotice) {
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  MessageControlQueuedSingletonWork* work = queuedWork(askingCommand());
  frame();
  // One frame's worth of requests that never get the channel in time.
  for (std::uint32_t i = 0; i < MessageControlRequestWork::kMaxRequests + 2; ++i) {
    post(4, kRequest, static_cast<std::int32_t>(i + 1));
  }
  // All 66 are handed over in one go, before any request could finish and free its record. Running
  // frames with finished commands in between would let records be reused and the limit might not
  // be reached.
  deliver();
  EXPECT_EQ(work->requestCount(), MessageControlRequestWork::kMaxRequests);
  EXPECT_TRUE(ovn::test::hasErrorNotice("MessageControlRequestWork: request 40032 dropped, 64 queued"));
}

TEST_F(WorkTest, FilterComparisonAndConversionDecideWhatIsQueued) {
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  // Each override settles one question about an incoming request: whether it replaces a queued
  // one, is refused, or is rewritten before it is queued. They all look at the first int, so the
  // values posted below choose the path.
  struct Choosy : MessageControlRequestWork {
    explicit Choosy(ovn::TaskBase* parent) : MessageControlRequestWork(parent, "choosy", 4, kRequest, 0, 9, 0, 0) {}
    // A newer request replaces a queued one of the same first int.
    std::int32_t compareRequests(const messageData& incoming, const RequestInfo& queued) override {
      // 1 makes the incoming request take the place of the queued one, and 0 leaves both in the
      // queue.
      return incoming.data.intsA.at(0) == queued.message.data.intsA.at(0) ? 1 : 0;
    }
    bool rejectRequest(const messageData& m) override { return m.data.intsA.at(0) < 0; }
    bool needsConversion(const messageData& m) override { return m.data.intsA.at(0) == 100; }
    bool convertRequest(const messageData& m, RequestInfo& out) override {
      out.message = m;
      // The data is emptied first so that the 7 becomes the first int. Pushed behind the old
      // values it would land at index 1, and the record would still read 100. The tag is copied
      // back because the reply is sent with it.
      out.message.data = appendData();
      out.message.data.tag = m.data.tag;
      out.message.data.pushInt(7);
      return true;
    }
    std::int32_t replyCodeFor(std::int32_t) override { return kReply; }
  };
  auto* work = new ("Choosy") Choosy(&root_);
  work->addCommand(askingCommand());
  frame();
  auto request = [](std::int32_t value, std::int32_t tag) {
    appendData data;
    data.pushInt(value);
    post(4, kRequest, tag, data);
  };
  request(5, 1);
  frame();  // granted and started: active
  // The steps below count on tag 1 being active already. Were it still queued, tag 5 with the same
  // first int 5 would replace it.
  ASSERT_EQ(work->activeRequest(), 0);
  request(6, 2);
  request(6, 3);  // replaces tag 2
  request(-1, 4); // rejected
  request(5, 5);  // the active one is never compared: both stay
  request(100, 6);  // converted to 7
  // A 51 is posted on every third frame, 20 in all, which is ample for the four requests that are
  // left to finish one after another.
  for (int i = 0; i < 60; ++i) {
    if (i % 3 == 0) post(4, 51);
    frame();
  }
  // Tag 2 is missing because tag 3 replaced it, and tag 4 because its value was negative. The
  // replaced request gets no reply of its own.
  EXPECT_EQ(replyTags(), (std::vector<std::int32_t>{1, 3, 5, 6}));
  std::vector<std::int32_t> values;
  // The records can still be read after their replies. They hold 5, 6, 5 and the converted 7, in
  // queue order.
  for (std::uint32_t i = 0; i < work->requestCount(); ++i) values.push_back(work->request(i)->message.data.intsA.at(0));
  EXPECT_EQ(values, (std::vector<std::int32_t>{5, 6, 5, 7}));

  // With a sender tag filter only that tag is queued.
  struct Filtered : MessageControlRequestWork {
    // The code is 40042, so these posts do not reach the Choosy work, which listens for 40032. The
    // 3 after it is the sender tag to let through: tag 2 is passed over and tag 3 makes the one
    // record.
    explicit Filtered(ovn::TaskBase* parent)
        : MessageControlRequestWork(parent, "filtered", 4, kRequest + 10, 3, 9, 0, 0) {}
  };
  auto* filtered = new ("Filtered") Filtered(&root_);
  frame();
  post(4, kRequest + 10, 2);
  post(4, kRequest + 10, 3);
  deliver();
  EXPECT_EQ(filtered->requestCount(), 1u);
}

// Unlike the queued work, this one keeps no second request: of two posts in one frame the first
// starts the command and the other is lost. Once 51 has ended the run, a new post starts it again,
// which gives two starts from three requests.
TEST_F(WorkTest, PlainSingletonIgnoresRequestsWhileItsCommandRuns) {
  ProbeCommand* command = askingCommand();
  new ("MessageControlSingletonWork<Probe>") MessageControlSingletonWork(&root_, "plain", 4, kRequest, command);
  frame();
  post(4, kRequest);
  post(4, kRequest);
  frame();
  EXPECT_EQ(command->starts, 1);
  frame();
  post(4, 51);
  frame();
  EXPECT_FALSE(command->isRunning());
  post(4, kRequest);
  frame();
  EXPECT_EQ(command->starts, 2);
}

// Tag 3 passes over the tag-9 command and starts the one with tag 0, which also takes tags other
// than its own. Tag 9 then finds its command idle, so no notice appears. The second tag 3 finds
// its one fitting command busy and leads to the notice instead of a restart.
TEST_F(WorkTest, ABusyMultiCommandWorkReportsADuplicateRequest) {
  auto* work = new ("MessageControlDestoryItemBox")
      MessageControlMultiCommandWork(&root_, "MessageControlDestoryItemBox", 4, 40017);
  ProbeCommand* first = askingCommand(0);
  ProbeCommand* tagged = askingCommand(9);
  work->addCommand(tagged);
  work->addCommand(first);
  frame();
  post(4, 40017, 3);  // the tag-9 command is not for it
  frame();
  EXPECT_EQ(tagged->starts, 0);
  EXPECT_EQ(first->starts, 1);
  post(4, 40017, 9);
  frame();
  EXPECT_EQ(tagged->starts, 1);
  EXPECT_FALSE(ovn::test::hasErrorNotice("Duple Request is Received"));
  post(4, 40017, 3);
  frame();
  EXPECT_TRUE(ovn::test::hasErrorNotice("Duple Request is Received"));
  EXPECT_EQ(first->starts, 1);
}

TEST_F(WorkTest, ListenedCodesCommandsAndDeactivation) {
  // The two counters tell the hooks apart: listened rises for codes the work listens to, any for
  // messages of its category whatever their code.
  struct Counting : MessageControlWork {
    explicit Counting(ovn::TaskBase* parent) : MessageControlWork(parent, "counting", 4, 40001) {}
    void onListenedMessage(const messageData& m) override {
      ++listened;
      getCommand(0)->start(m);
    }
    void onAnyMessage(const messageData&) override { ++any; }
    int listened = 0;
    int any = 0;
  };
  struct Watching : ProbeCommand {
    Watching() : ProbeCommand(4, -1) {}
    void onWorkMessage(const messageData&) override { ++messages; }
    void onInterrupt() override { ++interrupts; }
    int messages = 0;
    int interrupts = 0;
  };
  auto* work = new ("Counting") Counting(&root_);
  auto* command = new ("MessageControlClass") Watching();
  command->addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(4, 0, 50, 51));
  // addCommand returns the index to use with getCommand, here 0. A null command is refused with
  // -1, and an index outside the list gives null.
  EXPECT_EQ(work->addCommand(command), 0);
  EXPECT_EQ(work->addCommand(nullptr), -1);
  EXPECT_EQ(work->getCommand(1), nullptr);
  EXPECT_EQ(work->getCommand(-1), nullptr);
  work->addListenCode(40001);  // twice: heard twice
  frame();
  post(4, 40001);
  post(4, 40002);
  frame();
  // The single 40001 counts twice because its code is registered by the constructor and again by
  // addListenCode. The any count is also 2, but for another reason: one for 40001 and one for
  // 40002.
  EXPECT_EQ(work->listened, 2);
  EXPECT_EQ(work->any, 2);
  EXPECT_EQ(command->messages, 2);
  EXPECT_TRUE(work->isAnyCommandRunning());
  work->interruptCommands();
  EXPECT_EQ(command->interrupts, 1);

  // Deactivated, the work hears nothing more but still runs its command.
  work->deactivate();
  frame();
  post(4, 51);
  post(4, 40001);
  frame();
  EXPECT_EQ(work->listened, 2);
  EXPECT_FALSE(work->isAnyCommandRunning());
  // The command has ended by now, so the interrupt passes it by and the count stays at 1.
  work->interruptCommands();
  EXPECT_EQ(command->interrupts, 1);
}

TEST_F(WorkTest, ABusyMessageControlTaskIgnoresItsRequestAndRepliesOnce) {
  // The task stays busy until isFinished returns true, here after three calls of updateBusy. The
  // test drives its whole length through this counter.
  struct Effect : MessageControlTask {
    explicit Effect(ovn::TaskBase* parent) : MessageControlTask(parent, 1024, 200022, 200023) {}
    void onRequest(const messageData&) override { ++requests; }
    void updateBusy(float) override { ++frames; }
    bool isFinished() override { return frames >= 3; }
    int requests = 0;
    int frames = 0;
  };
  auto* task = new ("MessageControlTask") Effect(&root_);
  EXPECT_EQ(task->options() & ovn::TaskBase::kOptionTimeChannel, ovn::TaskBase::kOptionTimeChannel);
  frame();
  post(1024, 200022, 4);
  frame();
  EXPECT_TRUE(task->isBusy());
  // This arrives while tag 4 is being worked on and is dropped, not queued. Six frames are more
  // than the three needed, so a late run or a second reply for tag 5 would show up in the checks.
  post(1024, 200022, 5);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(task->requests, 1);
  ASSERT_EQ(seen(200023).size(), 1u);
  EXPECT_EQ(seen(200023)[0].data.tag, 4);
  EXPECT_FALSE(task->isBusy());
}

}  // namespace
}  // namespace vask::test
