// The scroll bar's frame, handle and display against the rows, the total
// of 0 that keeps the last numbers, the scroll arrows at both ends and
// their flash, and a tag record going on from "active_set".
#include "game/ui/list_scroll_bar.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "game/ui/ui_layout_utility.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace {

class ListScrollBarTest : public test::D2aLayoutFiles {
protected:
  // Masks out the display bit, so that other flags of the task, such as playing, do not affect the
  // result.
  static bool displayed(const ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }
};

TEST_F(ListScrollBarTest, FrameHandleAndDisplayFollowTheRows) {
  addFile("com_p_scrollbar_00.d2b", ovn::test::scrollBarLayout());
  ovn::D2aTask* layout = loadFile("com_p_scrollbar_00.d2b");
  // The 4 is the number of rows visible at once, and it stays fixed while position and total
  // change.
  ListScrollBar bar(layout, 4);
  const std::uint32_t handle = ovn::crc32String("n_handle_anim");
  struct Case {
    std::int32_t position, total;
    bool shown;
    float frame, handle;
  };
  // The frame is position / total * 100 and the handle length is visible / total. Position 3 of 10
  // gives frame 30 and 4 / 10 = 0.4, and 1 of 5 gives frame 20 and 0.8. With 4 rows in total
  // everything fits, so the bar is hidden and the handle has its full length 1.
  const Case cases[] = {{3, 10, true, 30.0f, 0.4f}, {0, 4, false, 0.0f, 1.0f}, {1, 5, true, 20.0f, 0.8f}};
  for (const Case& c : cases) {
    bar.setPosition(c.position, c.total);
    EXPECT_EQ(displayed(layout), c.shown) << c.total;
    EXPECT_FLOAT_EQ(layout->frame(), c.frame) << c.total;
    EXPECT_FLOAT_EQ(d2aPosKey(layout, handle, 3), c.handle) << c.total;
    // The frame stands for the scroll position, so the layout must rest on it. If it were playing,
    // the bar would drift away from the list.
    EXPECT_EQ((layout->flags_ & ovn::D2aTask::kFlagPlaying) != 0, false);
  }
  // Total 0: hidden at frame 0, the last numbers kept.
  bar.setPosition(3, 10);
  bar.setPosition(7, 0);
  EXPECT_FALSE(displayed(layout));
  EXPECT_FLOAT_EQ(layout->frame(), 0.0f);
  // The position 7 that came with the total 0 is dropped as well: the bar still reports 3 of 10,
  // and the handle keeps 4 / 10 = 0.4.
  EXPECT_EQ(bar.position(), 3);
  EXPECT_EQ(bar.total(), 10);
  EXPECT_EQ(bar.visible(), 4);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, handle, 3), 0.4f);
  bar.setSize(1.0f, 0.49f);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_all"), 0), -1.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_all"), 3), 0.49f);
  // Without a bar nothing happens.
  ListScrollBar none;
  // A bar built without a layout does not even store the numbers, so its total stays 0 after this
  // call.
  none.setPosition(1, 2);
  none.setDisplay(true);
  EXPECT_EQ(none.total(), 0);
}

TEST_F(ListScrollBarTest, ArrowsShowOnlyWhereTheListGoesOnAndFlashOnce) {
  // Each section is a label with its first and last frame. The flash section is short, 5 frames
  // from 20 to 25, so that a few updates run past its end.
  const std::vector<ovn::test::D2bSection> labels = {{"passive_loop", 0, 10}, {"active_loop", 10, 20}, {"scroll_loop", 20, 25}};
  ovn::D2aTask* up = load("arrow_up.d2b", labels);
  ovn::D2aTask* down = load("arrow_down.d2b", labels);
  D2aScrollArrows arrows(up, down);
  EXPECT_EQ(arrows.state(D2aScrollArrows::kUp), D2aScrollArrows::kActive);
  EXPECT_TRUE(up->isPlayingLabel("active_loop"));
  struct Case {
    std::int32_t position, visible, total;
    bool up, down;
  };
  // The up arrow needs a position above 0, the down arrow needs position + visible below the
  // total. At 2 with 5 visible of 10, 7 is below 10 and both show; at 5 the sum reaches 10 and the
  // down arrow goes.
  const Case cases[] = {{0, 5, 5, false, false}, {2, 5, 10, true, true}, {5, 5, 10, true, false}, {0, 5, 10, false, true}};
  for (const Case& c : cases) {
    arrows.showFor(c.position, c.visible, c.total);
    EXPECT_EQ(displayed(up), c.up) << c.position << " of " << c.total;
    EXPECT_EQ(displayed(down), c.down) << c.position << " of " << c.total;
  }
  arrows.flash(D2aScrollArrows::kDown);
  EXPECT_TRUE(down->isPlayingLabel("scroll_loop"));
  // Eight steps are more than the 5 frames of the flash. The tasks advance before arrows.update,
  // which then sees that the section has ended and puts the arrow back to its active loop.
  for (int frame = 0; frame < 8; ++frame) {
    up->update(1.0f / 30.0f);
    down->update(1.0f / 30.0f);
    arrows.update();
  }
  EXPECT_EQ(arrows.state(D2aScrollArrows::kDown), D2aScrollArrows::kActive);
  EXPECT_TRUE(down->isPlayingLabel("active_loop"));
  EXPECT_EQ(arrows.state(D2aScrollArrows::kUp), D2aScrollArrows::kActive);
  arrows.clear();
  EXPECT_EQ(arrows.task(D2aScrollArrows::kUp), nullptr);
}

TEST_F(ListScrollBarTest, TagStateGoesFromActiveSetToActiveLoop) {
  ovn::D2aTask* task = load("tag.d2b", {{"passive_loop", 0, 10}, {"active_loop", 10, 20}, {"active_set", 20, 24}});
  D2aListTagState tag(task);
  EXPECT_TRUE(task->isPlayingLabel("passive_loop"));
  // State 4 plays "active_set", which is 4 frames long. Six steps pass its end, and tag.update
  // then moves on to state 3 by itself.
  tag.setState(4);
  for (int frame = 0; frame < 6; ++frame) {
    task->update(1.0f / 30.0f);
    tag.update();
  }
  EXPECT_EQ(tag.state(), 3);
  EXPECT_TRUE(task->isPlayingLabel("active_loop"));
  // Label names come from a table, so they can be read without a task.
  EXPECT_STREQ(D2aListTagState2(nullptr).labelName(9), "to_not_ready");
}

TEST_F(ListScrollBarTest, RankMarkAndDigitCounterShowTheirCells) {
  ovn::test::D2bLayout layout;
  layout.objects.push_back(ovn::test::d2bTexture(1, "t_rank", "rank", 0, 0, 32, 32));
  // The rank texture has id 1, so the digit textures take ids 2 to 9 while their names count from
  // 1 to 8.
  for (std::uint16_t i = 1; i <= 8; ++i) {
    layout.objects.push_back(ovn::test::d2bTexture(static_cast<std::uint16_t>(1 + i), "t_suji_" + std::to_string(i),
                                                   "digits", 0, 0, 16, 16));
  }
  addFile("marks.d2b", ovn::test::writeD2b(layout));
  ovn::D2aTask* task = loadFile("marks.d2b");
  // Reads a texture coordinate at time 0; channel 0 is the left edge and channel 2 the right. The
  // lookup result is used without a null check, so the name must exist in the layout built above.
  const auto uvOf = [&](const char* name, std::int32_t channel) {
    return task->findTextureUv(ovn::crc32String(name))->channels[channel].evaluate(0.0f);
  };
  D2aObjRankMark rank(task);
  // Each rank cell is 0.125 wide: rank 2 spans 0.25 to 0.375. The reversed form counts from the
  // other end, so 0 becomes rank 4 with its left edge at 0.5.
  rank.setRank(2);
  EXPECT_FLOAT_EQ(uvOf("t_rank", 0), 0.25f);
  EXPECT_FLOAT_EQ(uvOf("t_rank", 2), 0.375f);
  rank.setRankReversed(0);
  EXPECT_FLOAT_EQ(uvOf("t_rank", 0), 0.5f);
  rank.setRank(5);  // outside 0 to 4: unchanged
  EXPECT_FLOAT_EQ(uvOf("t_rank", 0), 0.5f);
  D2aObjDigitCounter counter(task);
  counter.setDigits(12, 34, 56, 78);
  // The digits are filled from the right: t_suji_1 takes the units of the last number, 8 of 78,
  // and t_suji_8 the tens of the first, 1 of 12.
  const std::int32_t shown[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  for (std::int32_t i = 0; i < 8; ++i) {
    float expected[4];
    // The expected edge comes from the same helper that maps digits to cells, so this checks which
    // digit each texture shows, not where the cells lie.
    getDigitUvRect(expected, shown[i]);
    EXPECT_FLOAT_EQ(uvOf(("t_suji_" + std::to_string(i + 1)).c_str(), 0), expected[0]) << i + 1;
  }
}

}  // namespace
}  // namespace vask
