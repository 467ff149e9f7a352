/*
 * Runs a sequence controller frame by frame under a root task and checks in which of its states
 * the message queues are delivered and in what order its hooks fire. A test controller and its
 * unit task append to one shared journal, and a subscribed listener adds the codes it receives, so
 * calls on different objects compare as one order. The fixture sets the journal first, then builds
 * the root, the message system and the controller. One test checks the unit holder alone.
 */
#include "engine/app/message/sequence_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "tests/engine/app/task_frame.h"

namespace ovn {
namespace {

using vask::message::appendData;
using vask::message::messageData;
using vask::message::MessageSystem;

constexpr std::int32_t kCategory = 1;
constexpr std::int32_t kMainCode = 100;
constexpr std::int32_t kImmediateCode = 200;

// What the controller, its unit task and a listener saw.
struct Journal {
  std::vector<std::string> hooks;
  std::vector<std::int32_t> delivered;  // codes, as a listener received them
  // -1 means onFinish has not run; 0 would not do, since a finish message without data gives 0.
  std::int32_t finishResult = -1;
};
// Global because createUnitTask is handed nothing but the controller. The hooks dereference it
// unchecked, so it must be set before a task can run one and stay set until the last unit task is
// destroyed.
Journal* journal = nullptr;

class UnitTask : public SequenceTask {
public:
  explicit UnitTask(TaskBase* parent) : SequenceTask(parent, "UnitTask") {}
  ~UnitTask() override { journal->hooks.push_back("task freed"); }
  void onLaunched() override { journal->hooks.push_back("task launched"); }
  void onFinish(std::int32_t result) override { journal->finishResult = result; }
};

SequenceTask* createUnitTask(SequenceController* controller) { return new ("UnitTask") UnitTask(controller); }

class TestController : public SequenceController {
public:
  TestController(TaskBase* parent, int units) : SequenceController(parent), units_(units) {}
  // Answers canEndUnit: while false, a finishing unit stays in kStateFinishing.
  bool allowEnd = true;
  bool launchOnIdle = false;

protected:
  void setupUnits(SequenceHolder* holder) override {
    for (int i = 0; i < units_; ++i) holder->addUnit(("unit" + std::to_string(i)).c_str(), &createUnitTask);
  }
  void onStart() override { journal->hooks.push_back("start"); }
  void onIdle() override {
    journal->hooks.push_back("idle");
    // Launching inside the hook takes the controller to kStateRunning within the frame that ends
    // settling, so no frame is spent idle.
    if (launchOnIdle) launchUnit(holder()->at(0));
  }
  void onUnitFinishing(SequenceTask*) override { journal->hooks.push_back("finishing"); }
  bool canEndUnit(SequenceTask*) override { return allowEnd; }
  void onUnitDeleted(SequenceTask*) override { journal->hooks.push_back("deleted"); }

private:
  int units_;
};

class SequenceControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    journal = &journal_;
    root_ = RootTask::create();
    ASSERT_NE(root_, nullptr);
    messages_ = MessageSystem::create(root_);
    listener_ = messages_->subscribe(kCategory, [](const messageData& m) { journal->delivered.push_back(m.code); });
  }
  void TearDown() override {
    // Ends the controller and the message system too, as the checks confirm. A unit task still
    // alive writes to the journal from its destructor here, so the pointer is cleared last.
    root_->destroyNow();
    EXPECT_EQ(SequenceController::getInstance(), nullptr);
    EXPECT_EQ(MessageSystem::getInstance(), nullptr);
    journal = nullptr;
  }

  TestController* makeController(int units) {
    auto* controller = new ("TestController") TestController(root_, units);
    frame();  // the query sets it up
    EXPECT_TRUE(controller->isSetUp());
    return controller;
  }
  void frame() { test::runTaskFrame(*root_, 1.0f / 30); }
  void postMain(std::int32_t code, const appendData* data = nullptr) {
    messages_->post(kCategory, code, data, 0, -1);
  }
  // Posts one main-queue message, runs a frame and says whether it arrived.
  bool mainDeliveredThisFrame() {
    journal_.delivered.clear();
    postMain(kMainCode);
    frame();
    bool seen = false;
    // One arrival or several give true: a backlog of the same code that comes in at once still
    // counts as one frame.
    for (std::int32_t code : journal_.delivered) seen = seen || code == kMainCode;
    return seen;
  }

  Journal journal_;
  RootTask* root_ = nullptr;
  MessageSystem* messages_ = nullptr;
  std::int32_t listener_ = 0;
};

TEST(SequenceHolder, FindsAndRemovesUnitsKeepingOrder) {
  SequenceHolder holder("main");
  EXPECT_EQ(holder.addUnit("title", nullptr), 0);
  EXPECT_EQ(holder.addUnit("menu", nullptr), 1);
  EXPECT_EQ(holder.addUnit("battle", nullptr), 2);
  EXPECT_EQ(holder.findByName("menu")->id(), 1);
  EXPECT_EQ(holder.findByName("none"), nullptr);
  EXPECT_EQ(holder.at(3), nullptr);

  EXPECT_TRUE(holder.removeByName("title"));
  EXPECT_FALSE(holder.removeByName("title"));
  EXPECT_TRUE(holder.removeById(2));
  EXPECT_FALSE(holder.removeById(7));
  // Positions close up on removal while ids stay: with ids 0 and 2 gone, "menu" is at position 0
  // and keeps id 1.
  ASSERT_EQ(holder.count(), 1u);
  EXPECT_TRUE(holder.at(0)->name().equals("menu"));
  // Ids are never reused.
  EXPECT_EQ(holder.addUnit("result", nullptr), 3);
}

TEST_F(SequenceControllerTest, IdleControllerDeliversOnlyTheImmediateQueue) {
  TestController* controller = makeController(1);
  for (int i = 0; i < 3; ++i) {
    journal_.delivered.clear();
    messages_->postImmediate(kCategory, kImmediateCode, nullptr);
    // Nothing takes these off the main queue before start(), so codes 100, 101 and 102 pile up and
    // arrive together, in order, in the first frame after it.
    postMain(kMainCode + i);
    frame();
    EXPECT_EQ(journal_.delivered, std::vector<std::int32_t>{kImmediateCode}) << "frame " << i;
  }
  EXPECT_EQ(messages_->pendingMainCount(), 3u);
  SequenceController::start();
  journal_.delivered.clear();
  frame();
  EXPECT_EQ(journal_.delivered, (std::vector<std::int32_t>{kMainCode, kMainCode + 1, kMainCode + 2}));
  EXPECT_EQ(controller->state(), SequenceController::kStateSettling);
}

TEST_F(SequenceControllerTest, StartSettlesForEightFramesThenGoesIdle) {
  TestController* controller = makeController(1);
  SequenceController::start();
  SequenceController::start();  // outside state 0: nothing
  EXPECT_EQ(journal_.hooks, std::vector<std::string>{"start"});
  int delivered = 0;
  // Twelve frames outlast the eight of settling: the main message arrives in eight of them, and
  // the other four neither deliver it nor fire the idle hook again.
  for (int i = 0; i < 12; ++i) delivered += mainDeliveredThisFrame() ? 1 : 0;
  EXPECT_EQ(delivered, SequenceController::kSettleFrames);
  EXPECT_EQ(controller->state(), SequenceController::kStateIdle);
  EXPECT_EQ(journal_.hooks, (std::vector<std::string>{"start", "idle"}));
}

TEST_F(SequenceControllerTest, EmptyHolderKeepsSettlingAndPumping) {
  TestController* controller = makeController(0);
  SequenceController::start();
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(mainDeliveredThisFrame()) << "frame " << i;
  EXPECT_EQ(controller->state(), SequenceController::kStateSettling);
}

TEST_F(SequenceControllerTest, UnitRunsFinishesAndIsReleased) {
  TestController* controller = makeController(1);
  controller->launchOnIdle = true;
  controller->allowEnd = false;
  SequenceController::start();
  for (int i = 0; i < SequenceController::kSettleFrames; ++i) frame();
  ASSERT_EQ(controller->state(), SequenceController::kStateRunning);
  ASSERT_NE(controller->current(), nullptr);
  EXPECT_TRUE(mainDeliveredThisFrame());  // the unit's task is active

  // A finish message with no result finishes with 0; the unit may not end
  // yet, so the main queue keeps flowing and the task stays.
  postMain(SequenceController::kCodeFinishUnit);
  frame();
  EXPECT_EQ(controller->state(), SequenceController::kStateFinishing);
  EXPECT_EQ(journal_.finishResult, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(mainDeliveredThisFrame());
  EXPECT_TRUE(controller->current()->isActive());

  // Allowed to end: killed, and nothing is delivered until it is freed.
  controller->allowEnd = true;
  EXPECT_FALSE(mainDeliveredThisFrame());
  EXPECT_EQ(controller->state(), SequenceController::kStateReleasing);
  int frames = 0;
  // Stops after 10 frames, so a release that never ends fails the state check below instead of
  // hanging the test.
  while (controller->state() == SequenceController::kStateReleasing && frames < 10) {
    EXPECT_FALSE(mainDeliveredThisFrame());
    ++frames;
  }
  EXPECT_EQ(controller->state(), SequenceController::kStateSettling);
  EXPECT_EQ(controller->current(), nullptr);
  EXPECT_EQ(controller->settleFrames(), SequenceController::kSettleFrames);
  // "deleted" comes before "task freed", so the hook is given a task that still exists. There is a
  // single "idle" because the new settling period has only just begun.
  EXPECT_EQ(journal_.hooks, (std::vector<std::string>{"start", "idle", "task launched", "finishing", "deleted",
                                                       "task freed"}));
}

TEST_F(SequenceControllerTest, FinishOutsideARunningUnitOnlyReachesTheHook) {
  TestController* controller = makeController(1);
  appendData data;
  data.pushInt(5);
  postMain(SequenceController::kCodeFinishUnit, &data);
  SequenceController::start();
  // Delivers the queued finish message, with result 5, while the controller settles and no unit
  // has been launched. Neither it nor the direct call with 3 reaches onFinish, so the result stays
  // -1.
  frame();
  controller->finishCurrent(3);
  EXPECT_EQ(controller->state(), SequenceController::kStateSettling);
  EXPECT_EQ(journal_.finishResult, -1);
}

}  // namespace
}  // namespace ovn
