// The D2a task: its load states over a file that is
// there and one that is not, label playback, frame advance with wrapping
// forwards and backwards, and the root object's frame-0 keys.
#include "engine/text/d2a_task.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"

namespace ovn {
namespace {

class D2aTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    const char bytes[] = "layout";
    platform::file::addMemoryFile("a.d2b", bytes, sizeof bytes);
  }
  void TearDown() override {
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Polls the task until it is loaded (ready or failed).
  static bool settle(D2aTask& task) {
    for (int pass = 0; pass < 1000; ++pass) {
      Loader::getInstance()->update();
      if (task.checkLoaded()) return true;
    }
    return false;
  }
  static void setSection(D2aTask& task, const char* name, std::uint32_t start, std::uint32_t end) {
    const std::uint32_t frames[2] = {start, end};
    task.data().sections.buildFromList(name, frames, 1);
  }
};

TEST_F(D2aTaskTest, LoadsAFileOrFailsWithoutOne) {
  D2aTask task("a.d2b", 1);
  EXPECT_EQ(task.state(), D2aTask::kStateLoading);
  EXPECT_NE(task.flags_ & D2aTask::kFlagBinaryFile, 0);
  ASSERT_TRUE(settle(task));
  EXPECT_EQ(task.state(), D2aTask::kStateReady);
  EXPECT_NE(task.flags_ & D2aTask::kFlagDataReady, 0);
  D2aTask idle(nullptr, 0);
  EXPECT_EQ(idle.state(), D2aTask::kStateIdle);
  EXPECT_FALSE(idle.checkLoaded());
  for (const char* path : {"missing.d2b", static_cast<const char*>(nullptr)}) {
    D2aTask failed(nullptr, 0);
    failed.load(path);
    ASSERT_TRUE(settle(failed));
    EXPECT_EQ(failed.state(), D2aTask::kStateFailed);
    failed.update(1.0f);
    failed.setObjectPosByHash(crc32String("_root_"), 3.0f, 0, 0);
    EXPECT_EQ(failed.data().root.varPos.channels[0].keyAt(0)->value, 3.0f);
  }
}

TEST_F(D2aTaskTest, LabelsPlayTheirRangeAndWrap) {
  D2aTask task("a.d2b", 1);
  ASSERT_TRUE(settle(task));
  setSection(task, "loop", 0, 60);
  EXPECT_TRUE(task.playLabel("loop", true, false, 1.0f, false));
  EXPECT_EQ(task.getLabelEnd("loop"), 60.0f);
  EXPECT_EQ(task.getLabelEnd("none"), 0.0f);
  // 59.5 plus a step of one frame wraps onto the range start, not 0.5.
  task.setFrame(59.5f);
  task.update(1.0f / 30.0f);
  EXPECT_EQ(task.frame(), 0.0f);
  // The same section without force keeps the frame.
  task.setFrame(12.0f);
  EXPECT_FALSE(task.playLabel("loop", false, false, 1.0f, false));
  EXPECT_EQ(task.frame(), 12.0f);
  // Backwards from the start: a loop jumps to the end; without one it stays.
  task.playLabel("loop", true, false, -1.0f, true);
  task.update(1.0f / 30.0f);
  EXPECT_EQ(task.frame(), 60.0f);
  task.playLabel("loop", false, false, -1.0f, true);
  task.update(1.0f / 30.0f);
  EXPECT_EQ(task.frame(), 0.0f);
  EXPECT_TRUE(task.isAnimeEnd());
  // Not playing, or speed 0: the frame stands.
  task.playLabel("loop", false, false, 0.0f, true);
  task.update(1.0f);
  EXPECT_EQ(task.frame(), 0.0f);
  // An unknown label plays the whole timeline (length 1).
  task.playLabel("nothing", false, true, 1.0f, false);
  EXPECT_EQ(task.frame(), 1.0f);
}

TEST_F(D2aTaskTest, RootKeysAtFrameZeroTakeTheSetters) {
  D2aTask task("a.d2b", 1);
  const std::uint32_t root = crc32String("_root_");
  task.setObjectPosByHash(root, 5.0f, 4, 0);
  task.setObjectPosByHash(root, 9.0f, 4, 10);  // no key at frame 10
  task.setObjectPosByHash(root, 9.0f, 7, 0);   // no such channel
  task.setObjectPosByHash(crc32String("other"), 9.0f, 4, 0);
  const D2aVarPos& position = task.data().root.varPos;
  EXPECT_EQ(position.channels[4].keyAt(0)->value, 5.0f);
  EXPECT_EQ(position.channels[4].count(), 1);
  // The keys change, the current values wait for the next evaluation.
  EXPECT_EQ(position.values[4], -100.0f);
  task.data().variables.evaluateAll(0.0f);
  EXPECT_EQ(position.values[4], 5.0f);
  // The root has only an alpha key: the colour's alpha takes, the rest has
  // no key to set.
  task.setObjectColorU32(root, 0x80FF2010u);
  EXPECT_EQ(task.data().root.varColor.channels[0].keyAt(0)->value, 128.0f);
  EXPECT_EQ(task.data().root.varColor.channels[1].count(), 0);
}

// The children come from the files the data references: each loads with
// the parent, which is ready only once all of them have finished; they are
// found by the file's name id and the occurrence.
TEST_F(D2aTaskTest, ChildLayoutsLoadWithTheParentAndAreFoundByFile) {
  const char bytes[] = "child";
  platform::file::addMemoryFile("b.d2b", bytes, sizeof bytes);
  D2aTask task("a.d2b", 0);
  for (const char* file : {"b", "c", "b"}) {
    D2aRefFile ref;
    ref.file.assignCStr(file);
    ref.fileNameId = crc32String(file);
    task.data().refFiles.push(ref);
  }
  ASSERT_TRUE(settle(task));
  EXPECT_EQ(task.state(), D2aTask::kStateReady);
  ASSERT_EQ(task.childCount(), 3u);
  D2aTask* first = task.findChildByHash(crc32String("b"), 0);
  D2aTask* second = task.findChildByHash(crc32String("b"), 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first, task.getChild(0));
  EXPECT_EQ(second, task.getChild(2));
  EXPECT_EQ(first->state(), D2aTask::kStateReady);
  EXPECT_EQ(task.findChildByHash(crc32String("b"), 2), nullptr);
  EXPECT_EQ(task.findChildByHash(crc32String("b"), -1), nullptr);
  EXPECT_EQ(task.findChildByHash(crc32String("d"), 0), nullptr);
  // A missing file leaves a child without data.
  EXPECT_EQ(task.findChildByHash(crc32String("c"), 0)->state(), D2aTask::kStateFailed);
  EXPECT_EQ(task.getChild(3), nullptr);
  EXPECT_EQ(task.getChild(-1), nullptr);
  // The parent's update drives the children.
  first->playLabel("", false, false, 1.0f, true);
  task.update(1.0f / 60.0f);
  EXPECT_EQ(first->frame(), 0.5f);
}

}  // namespace
}  // namespace ovn
