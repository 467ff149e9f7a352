// The window-and-content widget over a layout with one child layout (no
// labels: each state lasts one frame): which commands replay the window,
// and the content stopped once the window has closed.
#include "game/ui/d2a_obj_composite.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/d2b_writer.h"

namespace vask {
namespace {

class D2aObjCompositeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> window = ovn::test::writeD2bLayoutReferring({"com_p_cursor_00"});
    const std::vector<std::uint8_t> content = ovn::test::writeD2bLayout({});
    platform::file::addMemoryFile("com_g_cursor_00.d2b", window.data(), window.size());
    platform::file::addMemoryFile("com_p_cursor_00.d2b", content.data(), content.size());
    layout_ = new ovn::D2aTask("com_g_cursor_00.d2b", 1);
    for (int pass = 0; pass < 100 && !layout_->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_EQ(layout_->childCount(), 1u);
  }
  void TearDown() override {
    delete layout_;
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Every playing label of the tree runs to its end; the widget sees it.
  void finish(D2aObjInOutActiveDisable& cursor) {
    layout_->setFrame(2.0f);
    layout_->getChild(0)->setFrame(2.0f);
    cursor.update(0.0f);
  }
  ovn::D2aTask* layout_ = nullptr;
};

TEST_F(D2aObjCompositeTest, CommandsDriveTheWindowAndItsContent) {
  D2aObjInOutActiveDisable cursor(ovn::crc32String("com_p_cursor_00"), layout_);
  EXPECT_EQ(cursor.content().task(), layout_->getChild(0));
  cursor.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  EXPECT_TRUE(cursor.window().isState(D2aObjSimpleInOut::kIn));
  EXPECT_EQ(cursor.content().state(), D2aObjActiveDisable::kLoopActive);
  finish(cursor);  // "in" holds, "loop_active" loops
  EXPECT_FALSE(cursor.window().isPlaying());
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kLoopActive));

  // The content plays and the window is not closing: only the content
  // switches; from disabled it comes back through "disable_to_active".
  cursor.setState(D2aObjInOutActiveDisable::kGoDisabled, false, true);
  finish(cursor);
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kLoopDisable));
  cursor.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  EXPECT_FALSE(cursor.window().isPlaying());
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kDisableToActive));

  // Show disabled before the window closed changes only the content.
  cursor.setState(D2aObjInOutActiveDisable::kShowDisabled, false, true);
  EXPECT_FALSE(cursor.window().isPlaying());
  // Closed: every update stops the content; show disabled reopens.
  cursor.setState(D2aObjInOutActiveDisable::kClose, false, true);
  finish(cursor);
  EXPECT_TRUE(cursor.window().isEnded());
  EXPECT_FALSE(cursor.content().isPlaying());
  cursor.setState(D2aObjInOutActiveDisable::kShowDisabled, false, true);
  EXPECT_TRUE(cursor.window().isState(D2aObjSimpleInOut::kIn));
  EXPECT_TRUE(cursor.content().isState(D2aObjActiveDisable::kLoopDisable));
  cursor.setState(7, false, true);  // not a command
  cursor.stop();
  EXPECT_FALSE(cursor.isPlaying());
}

TEST_F(D2aObjCompositeTest, WithoutLayoutsNothingHappens) {
  D2aObjInOutActiveDisable none;
  none.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  none.update(1.0f);
  EXPECT_FALSE(none.isPlaying());
  // A missing child leaves the content unbound; the window still plays.
  D2aObjInOutActiveDisable windowOnly(ovn::crc32String("missing"), layout_);
  windowOnly.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  EXPECT_EQ(windowOnly.content().task(), nullptr);
  EXPECT_TRUE(windowOnly.window().isState(D2aObjSimpleInOut::kIn));
}


// The loop window and the flash window over layouts with labels of 5
// frames and one child layout; the frames are put at a label's end, then
// the widget updates.
class D2aObjCompositeLabelTest : public test::D2aLayoutFiles {
protected:
  static void endOf(ovn::D2aTask* task, const char* label) { task->setFrame(task->getLabelEnd(label)); }
};

TEST_F(D2aObjCompositeLabelTest, TheLoopPartLoopsWhileTheWindowIsOpen) {
  ovn::D2aTask* layout = load("window.d2b", {{"in", 0, 5}, {"out", 10, 15}}, {"com_p_deco_00"}, {{"loop", 0, 5}});
  ASSERT_EQ(layout->childCount(), 1u);
  for (const bool endedVariant : {false, true}) {
    SCOPED_TRACE(endedVariant);
    D2aObjInOutLoop window = endedVariant ? D2aObjInOutLoop(ovn::crc32String("com_p_deco_00"), layout)
                                          : D2aObjInOutLoop(layout, ovn::crc32String("com_p_deco_00"));
    ASSERT_EQ(window.loopPart().task(), layout->getChild(0));
    window.setState(D2aObjSimpleInOut::kIn, false, true);
    endOf(layout, "in");
    window.update(0.0f);
    EXPECT_FALSE(window.isPlaying());  // paused where "in" ended
    EXPECT_EQ(window.getFrame(), 5.0f);
    EXPECT_TRUE(window.loopPart().isState(0));
    window.setState(D2aObjSimpleInOut::kOut, false, true);
    endOf(layout, "out");
    window.update(0.0f);
    EXPECT_FALSE(window.isPlaying());
    EXPECT_EQ(window.getFrame(), 0.0f);
    EXPECT_FALSE(window.loopPart().isPlaying());
    EXPECT_EQ(window.ended_, endedVariant);
  }
}

TEST_F(D2aObjCompositeLabelTest, TheFlashWindowFlashesOnceWithItsSound) {
  ovn::D2aTask* layout = load("flash.d2b", {{"in", 0, 5}, {"loop", 10, 15}, {"out", 20, 25}},
                              {D2aObjFlashWindow::kFlashPart}, {{"in", 2, 6}});
  D2aObjFlashWindow window(layout);
  ovn::D2aTask* flash = window.flash();
  ASSERT_NE(flash, nullptr);
  EXPECT_FALSE(flash->flags_ & ovn::D2aTask::kFlagPlaying);
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    played();
    window.play(sound);
    const Played p = played();
    EXPECT_EQ(p.count, sound ? 1u : 0u);
    if (sound) {
      EXPECT_EQ(p.last, "SYS_LEVELUP");
    }
    EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kIn));
    EXPECT_EQ(flash->frame(), 2.0f);
    EXPECT_TRUE(flash->flags_ & ovn::D2aTask::kFlagPlaying);
    window.update(0.0f);
    EXPECT_TRUE(flash->flags_ & ovn::D2aTask::kFlagPlaying);
    endOf(layout, "in");
    endOf(flash, "in");
    window.update(0.0f);
    EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kLoop));
    EXPECT_FALSE(flash->flags_ & ovn::D2aTask::kFlagPlaying);  // its "in" is over
    endOf(layout, "loop");
    window.update(0.0f);
    EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kOut));
    endOf(layout, "out");
    window.update(0.0f);
    EXPECT_FALSE(window.isPlaying());  // held on the last frame of "out"
    EXPECT_EQ(window.getFrame(), 25.0f);
  }
}

}  // namespace
}  // namespace vask
