// The menus' layout deleter: a layout handed over stops showing at once and
// is deleted on the sixth run (the deletes are checked under ASan), a second
// hand-over of it is ignored, the rest go with the deleter, and the first
// menu task's instance is kept.
#include "game/menu/option/option_d2a_delay_delete.h"

#include <gtest/gtest.h>

#include "engine/app/task_base.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

ovn::D2aTask* makeLayout() {
  auto* layout = ovn::memory::createTagged<ovn::D2aTask>("test layout", ovn::memory::getHeap(0), nullptr, 1);
  layout->flags_ |= ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay | ovn::D2aTask::kFlagLoop;
  return layout;
}

class DelayDeleteTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (OptionD2aDelayDelete* deleter = OptionD2aDelayDelete::getInstance()) deleter->destroyNow();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(DelayDeleteTest, AHandedOverLayoutStopsAtOnceAndGoesOnTheSixthRun) {
  OptionD2aDelayDelete* deleter = OptionD2aDelayDelete::createInstance(&root_);
  ASSERT_NE(deleter, nullptr);
  ovn::D2aTask* first = makeLayout();
  deleter->add(first);
  EXPECT_EQ(first->flags_ & (ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay), 0);
  EXPECT_NE(first->flags_ & ovn::D2aTask::kFlagLoop, 0);  // the other flags stay
  deleter->add(first);  // a second hand-over: ignored
  deleter->add(nullptr);
  EXPECT_EQ(deleter->pendingCount(), 1u);
  for (int run = 1; run <= 5; ++run) {
    deleter->execute(0.0f);
    EXPECT_TRUE(deleter->isPending(first)) << run;
    if (run == 2) deleter->add(makeLayout());  // a later one keeps its own count
  }
  deleter->execute(0.0f);
  EXPECT_FALSE(deleter->isPending(first));
  EXPECT_EQ(deleter->pendingCount(), 1u);
  deleter->execute(0.0f);
  EXPECT_EQ(deleter->pendingCount(), 1u);
  deleter->execute(0.0f);
  EXPECT_EQ(deleter->pendingCount(), 0u);
  // Left waiting at the deleter's end: deleted with it.
  deleter->add(makeLayout());
  deleter->add(makeLayout());
  deleter->destroyNow();
  EXPECT_EQ(OptionD2aDelayDelete::getInstance(), nullptr);
}

TEST_F(DelayDeleteTest, ASecondMenuTaskKeepsTheFirstInstanceAndItsParent) {
  ovn::TaskBase second(nullptr, "second", 0, 0);
  EXPECT_EQ(OptionD2aDelayDelete::createInstance(nullptr), nullptr);
  OptionD2aDelayDelete* deleter = OptionD2aDelayDelete::createInstance(&root_);
  EXPECT_EQ(OptionD2aDelayDelete::createInstance(&second), deleter);
  EXPECT_EQ(root_.firstChild(), deleter);
  EXPECT_EQ(second.firstChild(), nullptr);
}

}  // namespace
}  // namespace vask
