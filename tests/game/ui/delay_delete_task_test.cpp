// The delayed delete: an object handed over outlives the frame it was
// handed over in and is deleted in the delete pass a few frames later; a
// null object makes no task and deletes nothing; with no tree to hang in,
// the object is deleted at once.
#include "game/ui/delay_delete_task.h"

#include <gtest/gtest.h>

#include "engine/app/root_task.h"

namespace vask {
namespace {

int deleted = 0;
void countDelete(void* object) {
  ++deleted;
  delete static_cast<int*>(object);
}

void frame(ovn::RootTask& root) {
  root.controlQuery();
  root.controlExecute(1.0f / 30.0f);
  root.controlDraw(1.0f / 30.0f);
  root.controlDeleteTask();
}

TEST(DelayDeleteTask, AnObjectIsDeletedAfterTheFramesThatMayStillDrawIt) {
  deleted = 0;
  ovn::RootTask* root = ovn::RootTask::create();
  DelayDeleteTask* task = DelayDeleteTask::createFor("int Deleter", new int(7), countDelete, nullptr);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent(), root);
  frame(*root);  // executed once: killed, still there for the countdown
  EXPECT_EQ(deleted, 0);
  int frames = 1;
  while (deleted == 0 && frames < 10) {
    frame(*root);
    ++frames;
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_GE(frames, 3);
  root->destroyNow();
}

TEST(DelayDeleteTask, NullMakesNoTaskAndNoTreeDeletesAtOnce) {
  deleted = 0;
  EXPECT_EQ(DelayDeleteTask::createFor("null Deleter", nullptr, countDelete, nullptr), nullptr);
  EXPECT_EQ(deleted, 0);
  // No root task and no parent: nothing would ever delete it later.
  EXPECT_EQ(DelayDeleteTask::createFor("int Deleter", new int(1), countDelete, nullptr), nullptr);
  EXPECT_EQ(deleted, 1);
}

}  // namespace
}  // namespace vask
