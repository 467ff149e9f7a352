/*
 * Drives the main menu's entry windows over child layouts of one loaded menu layout and checks how
 * the parts inside a window follow its "in", "loop" and "out". SetUp() loads the menu tree,
 * entry() finds an entry's layout in it by name, and a test wraps that layout in a widget and
 * steps both with run(). The menu layout has to step first, since it advances the entry layouts
 * whose label ends the window's update then reacts to. Sliding in starts the inner parts, while
 * sliding out leaves them on the frame they have reached.
 */
#include "game/ui/d2a_main_menu_entry.h"

#include <gtest/gtest.h>

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/menu_entry_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr float kMainMenuEntryFrame = 1.0f / 30.0f;

class MainMenuEntryTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    // All files are added before the load, because the menu layout refers to its entry layouts by
    // name and the loader has to find them.
    for (const auto& [name, bytes] : ovn::test::writeMainMenuEntryLayouts()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name, file.bytes);
    menu_ = loadFile("mainmenu_l_mainmenu_00.d2b");
    // loadFile() returns the task even when its 100 passes were not enough, so the whole tree is
    // checked before a test uses it.
    ASSERT_TRUE(isD2aTreeLoaded(menu_));
  }
  D2aTask* entry(const char* name) { return findD2aChild(menu_, name, 0); }
  // Frames of the menu layout (which steps the entry layouts), each followed
  // by the window's update.
  template <typename Window>
  void run(Window& window, int frames) {
    for (int i = 0; i < frames; ++i) {
      menu_->update(kMainMenuEntryFrame);
      window.update(kMainMenuEntryFrame);
    }
  }

  D2aTask* menu_ = nullptr;
};

TEST_F(MainMenuEntryTest, SlidingInRestartsTheEmblemAtHalfSpeedAndLoopOrOutLeaveIt) {
  D2aObjMainMenuExtra extra(entry(D2aObjMainMenuExtra::kLayout));
  ASSERT_NE(extra.task(), nullptr);
  ASSERT_NE(extra.emblem().task(), nullptr);
  extra.setState(D2aObjMainMenuExtra::kIn, false, true);
  EXPECT_TRUE(extra.emblem().isState(0));
  EXPECT_FLOAT_EQ(extra.emblem().getSpeed(), 0.5f);
  run(extra, 20);
  EXPECT_TRUE(extra.isState(D2aObjMainMenuExtra::kLoop));
  const float turned = extra.emblem().getFrame();
  EXPECT_GT(turned, 0.0f);
  EXPECT_LT(turned, 20.0f);  // half speed
  extra.setState(D2aObjMainMenuExtra::kLoop, false, true);
  extra.setState(D2aObjMainMenuExtra::kOut, false, true);
  EXPECT_FLOAT_EQ(extra.emblem().getFrame(), turned);
  // Already looping, "in" still starts it again from its first frame.
  extra.setState(D2aObjMainMenuExtra::kIn, false, true);
  EXPECT_FLOAT_EQ(extra.emblem().getFrame(), 0.0f);
  EXPECT_FLOAT_EQ(extra.emblem().getSpeed(), 0.5f);
}

TEST_F(MainMenuEntryTest, TheNetworkPartsStandStillUntilTheEntrySlidesIn) {
  D2aObjMainMenuMulti multi(entry(D2aObjMainMenuMulti::kLayout));
  ASSERT_EQ(multi.partCount(), 4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(multi.part(i)->task(), nullptr) << i;
    EXPECT_EQ(multi.part(i)->state(), 1) << i;
  }
  multi.setState(D2aObjMainMenuMulti::kIn, false, true);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(multi.part(i)->isState(0)) << i;
  run(multi, 5);
  const float frame = multi.part(0)->getFrame();
  multi.setState(D2aObjMainMenuMulti::kOut, false, true);
  EXPECT_FLOAT_EQ(multi.part(0)->getFrame(), frame);
  EXPECT_EQ(multi.part(4), nullptr);
  EXPECT_EQ(D2aObjMainMenuMulti().partCount(), 0);
}

TEST_F(MainMenuEntryTest, TheGearsFollowInAndLoopDriveTheWindowAndStayOnOut) {
  D2aObjMainMenuOption option(entry(D2aObjMainMenuOption::kLayout));
  ASSERT_EQ(option.gearCount(), 3);
  option.update(kMainMenuEntryFrame);  // no state yet: nothing
  EXPECT_EQ(option.state(), -1);
  option.setState(D2aObjMainMenuOption::kIn, false, true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(option.gear(i)->isState(D2aObjSimpleInLoop::kIn)) << i;
  // The gears' "in" (6 frames) runs out before the window's (10): the
  // window goes on to "loop" with them.
  run(option, 8);
  // After 8 frames the window's own "in" still has 2 to go, so only the gears can have moved it
  // on.
  EXPECT_TRUE(option.isState(D2aObjMainMenuOption::kLoop));
  EXPECT_TRUE(option.gear(0)->isState(D2aObjSimpleInLoop::kLoop));
  run(option, 60);
  EXPECT_TRUE(option.isState(D2aObjMainMenuOption::kLoop));
  const float gearFrame = option.gear(0)->getFrame();
  option.setState(D2aObjMainMenuOption::kOut, false, true);
  EXPECT_FLOAT_EQ(option.gear(0)->getFrame(), gearFrame);
  EXPECT_TRUE(option.gear(0)->isState(D2aObjSimpleInLoop::kLoop));
  run(option, 15);
  EXPECT_TRUE(option.ended_);  // closed by its own "out"
}

TEST_F(MainMenuEntryTest, WithoutGearsTheOptionEntryNeverLeavesIn) {
  // The option window is put over the story entry's layout, which has no gears. That layout's "in"
  // is over within 12 frames, as the story test shows, yet the window is still in it after 40:
  // without gears nothing moves it on, and it does not count as finished either.
  D2aObjMainMenuOption option(entry(D2aObjMainMenuEntry::kLayout));
  option.setState(D2aObjMainMenuOption::kIn, false, true);
  run(option, 40);
  EXPECT_EQ(option.state(), D2aObjMainMenuOption::kIn);
  EXPECT_FALSE(option.finished_);
}

TEST_F(MainMenuEntryTest, TheStoryEntryIsAPlainWindow) {
  D2aObjMainMenuEntry story(entry(D2aObjMainMenuEntry::kLayout));
  story.setState(D2aObjMainMenuEntry::kIn, false, true);
  run(story, 12);
  EXPECT_TRUE(story.isState(D2aObjMainMenuEntry::kLoop));
  story.setState(D2aObjMainMenuEntry::kOut, false, true);
  run(story, 12);
  EXPECT_TRUE(story.ended_);
  // A missing layout leaves every part inert.
  D2aObjMainMenuExtra none(nullptr);
  none.setState(D2aObjMainMenuExtra::kIn, false, true);
  none.update(kMainMenuEntryFrame);
  EXPECT_EQ(none.emblem().task(), nullptr);
  // Without a layout the request for "in" is dropped, so the state is still the -1 of a window
  // that was never given one.
  EXPECT_EQ(none.state(), -1);
}

}  // namespace
}  // namespace vask
