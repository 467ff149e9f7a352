// Posts made on the distribution threads: each thread's own queue, merged
// at the end of the distributed phase into the order the serial walk would
// have posted in, with the queues' limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "tests/engine/app/task_frame.h"

namespace vask::message {
namespace {

constexpr std::int32_t kCategory = 0x40;

// Posts `count` messages in its post-execute (on a distribution thread),
// codes base, base + 1, ...; every third goes to the immediate queue.
class Poster final : public ovn::TaskBase {
public:
  Poster(ovn::TaskBase* parent, std::int32_t base, std::int32_t count)
      : TaskBase(parent, "Poster", 0, 0), base_(base), count_(count) {}
  void postExecute(float) override {
    MessageSystem* system = MessageSystem::getInstance();
    for (std::int32_t i = 0; i < count_; ++i) {
      appendData data;
      data.pushInt(base_ + i);
      if (i % 3 == 2) {
        system->postImmediate(kCategory, base_ + i, &data);
      } else {
        system->post(kCategory, base_ + i, &data, 0, -1);
      }
    }
  }

private:
  std::int32_t base_;
  std::int32_t count_;
};

class MessageThreadsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::startTaskDistThreads();
    root_ = ovn::RootTask::create();
    system_ = MessageSystem::create(root_);
    // The top-priority task's mask: its children's post-execute is
    // distributed.
    parallel_ = new ("Parallel") ovn::TaskBase(root_, "Parallel", 0, 1u << ovn::TaskBase::kPhasePostExecute);
    listener_ = system_->subscribe(kCategory, [this](const messageData& m) {
      heard_.push_back(m.code);
      EXPECT_EQ(m.data.intsA.at(0), m.code);
    });
  }
  void TearDown() override {
    root_->destroyNow();
    ovn::releaseTaskDistThreads();
  }
  void frame() {
    ovn::test::runTaskFrame(*root_, 1.0f / 30.0f);
    system_->dispatchImmediate(0.0f);
    system_->dispatchMain(0.0f);
  }

  ovn::RootTask* root_ = nullptr;
  MessageSystem* system_ = nullptr;
  ovn::TaskBase* parallel_ = nullptr;
  std::int32_t listener_ = 0;
  std::vector<std::int32_t> heard_;
};

TEST_F(MessageThreadsTest, PostsOfADistributedPhaseArriveInTreeOrderEveryFrame) {
  constexpr std::int32_t kPosters = 24;
  constexpr std::int32_t kEach = 6;
  for (std::int32_t p = 0; p < kPosters; ++p) new ("Poster") Poster(parallel_, p * 100, kEach);
  // A serial poster after the distributed subtree.
  new ("Poster") Poster(root_, 9000, 3);
  frame();  // the query pass makes them active
  for (std::int32_t f = 0; f < 20; ++f) {
    heard_.clear();
    frame();
    std::vector<std::int32_t> immediate;
    std::vector<std::int32_t> main;
    auto expect = [&](std::int32_t base, std::int32_t count) {
      for (std::int32_t i = 0; i < count; ++i) (i % 3 == 2 ? immediate : main).push_back(base + i);
    };
    for (std::int32_t p = 0; p < kPosters; ++p) expect(p * 100, kEach);
    expect(9000, 3);
    std::vector<std::int32_t> expected = immediate;
    expected.insert(expected.end(), main.begin(), main.end());
    ASSERT_EQ(heard_, expected) << "frame " << f;
    EXPECT_EQ(system_->pendingThreadCount(0) + system_->pendingThreadCount(1), 0u);
  }
  EXPECT_EQ(system_->droppedCount(), 0u);
}

TEST_F(MessageThreadsTest, AThreadQueueTakesItsCapacityAPhaseAndCountsTheRest) {
  // Every post of one task lands on one thread's queue.
  new ("Poster") Poster(parallel_, 0, 3 * static_cast<std::int32_t>(MessageSystem::kQueueCapacity) / 2);
  frame();
  EXPECT_EQ(heard_.size(), MessageSystem::kQueueCapacity);
  EXPECT_EQ(system_->droppedCount(), MessageSystem::kQueueCapacity / 2);
}

}  // namespace
}  // namespace vask::message
