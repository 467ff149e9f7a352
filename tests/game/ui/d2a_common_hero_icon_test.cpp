/*
 * Checks the hero icon widget, which combines a frame layout, a list of icons selected by kind,
 * and small marks with their own animation states. The fixture registers the sample layouts and
 * loads a frame; each test then builds a widget on it, either with a list of its own or with one
 * passed in. Icons load over several loader passes, and until they have, the widget's update
 * doesn't advance the marks, so tests that depend on animation finish loading first. Results are
 * read back from the frame's objects and the tasks' flags and labels.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
constexpr float kFrameTime = 1.0f / 30.0f;
// The objects a new widget must hide in its frame; the character object is checked separately.
constexpr const char* kGroupObjects[] = {"m_lv_00",           "m_lv_number_00",         "t_icon_heart_00",
                                         "t_icon_lv_00",      "m_bondlv_number_00",     "com_p_icon_new_00",
                                         "com_p_icon_checkbox_00", "com_p_icon_favorite_00", "com_p_icon_friend_00"};

class CommonHeroIconTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      // Of the list layouts only the new badge is needed here, so the others are not registered.
      if (name == "com_p_icon_new_00.d2b") addFile(name, bytes);
    }
    addFile("test_g_icon_frame_00.d2b", ovn::test::heroIconFrameLayout());
    frame_ = loadFile("test_g_icon_frame_00.d2b");
    ASSERT_EQ(frame_->childCount(), 4u);
  }
  // Gives up after 200 passes instead of looping forever. The assertion inside returns only from
  // this helper, so a test goes on after a failed load, though it is already marked as failed.
  static void loadAll(D2aCommonHeroIcon& icon) {
    for (int pass = 0; pass < 200 && !icon.isLoaded(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(icon.isLoaded());
  }
  bool visible(const char* object) const {
    return frame_->data().findObjectByHash(ovn::crc32String(object))->isVisible();
  }
  std::u16string textOf(const char* object) const {
    const auto* m = static_cast<const ovn::D2aMessage*>(frame_->data().findObjectByHash(ovn::crc32String(object)));
    // The text is the first key of the object's string channel. Its pointer can be null, which is
    // returned as an empty string so that comparisons stay valid.
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  static bool displayed(const D2aHeroIcon* icon) { return icon->task()->flags_ & D2aTask::kFlagDisplay; }
  D2aTask* frame_ = nullptr;
};

TEST_F(CommonHeroIconTest, ANewWidgetHidesItsFrameAndEveryGroup) {
  D2aHeroIconList list(4);
  D2aCommonHeroIcon icon(frame_, &list);
  EXPECT_FALSE(frame_->flags_ & (D2aTask::kFlagDisplay | D2aTask::kFlagActive));
  EXPECT_FALSE(visible("com_p_icon_chara_00"));
  for (const char* object : kGroupObjects) EXPECT_FALSE(visible(object)) << object;
  EXPECT_EQ(icon.selectedKind(), -1);
  ASSERT_NE(icon.friendMark(), nullptr);
  ASSERT_NE(icon.newBadge(), nullptr);

  // Remembered flags come back with showMarks; a hide without remember keeps them.
  icon.setCheckBoxVisible(true, true);
  // The second argument asks the widget to remember the flag. The hide that follows passes false
  // there, so showMarks(true) brings the check box back, while the friend mark, never remembered
  // as visible, stays hidden.
  icon.setLevelVisible(true, true);
  icon.setCheckBoxVisible(false, false);
  EXPECT_FALSE(visible("com_p_icon_checkbox_00"));
  icon.showMarks(true);
  EXPECT_TRUE(visible("com_p_icon_checkbox_00"));
  EXPECT_TRUE(visible("m_lv_number_00"));
  EXPECT_FALSE(visible("com_p_icon_friend_00"));
  icon.showMarks(false);
  EXPECT_FALSE(visible("com_p_icon_checkbox_00"));
  icon.showMarks(true);
  EXPECT_TRUE(visible("com_p_icon_checkbox_00"));

  icon.setLevelNumber(7);
  icon.setNumberText(123);
  icon.setLevelText(u"Lv");
  // A level is padded to two places with a space, so 7 becomes " 7"; the plain number 123 is
  // written as it is.
  EXPECT_EQ(textOf("m_lv_number_00"), u" 7");
  EXPECT_EQ(textOf("m_bondlv_number_00"), u"123");
  EXPECT_EQ(textOf("m_lv_00"), u"Lv");
}

TEST_F(CommonHeroIconTest, SelectingClearsTheOldIconOnlyInAnOwnedList) {
  // Without a list argument the widget makes its own, and then a new selection hides the previous
  // icon.
  D2aCommonHeroIcon owned(frame_);
  loadAll(owned);
  ASSERT_EQ(owned.list()->count(), 28u);
  owned.setState(3);
  owned.setState(5);
  EXPECT_EQ(owned.selectedIcon()->kind(), 5);
  EXPECT_TRUE(displayed(owned.list()->findByKind(5)));
  EXPECT_FALSE(displayed(owned.list()->findByKind(3)));
  // Kind 19 is not taken: the selection stays at 5.
  owned.setState(19);
  EXPECT_EQ(owned.selectedKind(), 5);

  D2aHeroIconList list;
  // A list passed in is loaded through its own updateLoading before the widget uses it.
  for (int pass = 0; pass < 200 && !list.updateLoading(); ++pass) ovn::Loader::getInstance()->update();
  D2aCommonHeroIcon shared(frame_, &list);
  shared.setState(3);
  shared.setState(5);
  // In a shared list the earlier icon stays displayed, since the widget doesn't clear icons it
  // doesn't own.
  EXPECT_TRUE(displayed(list.findByKind(3)));
  shared.setFavoriteVisible(true, true);
  shared.showMarks(true);
  // A kind of -1 selects the list's first icon and also hides the marks, including the favourite
  // shown just before.
  shared.setState(-1);
  EXPECT_EQ(shared.selectedIcon(), list.at(0));
  EXPECT_FALSE(visible("com_p_icon_favorite_00"));
}

TEST_F(CommonHeroIconTest, TheFramePlaysInThenLoopsOrHides) {
  D2aCommonHeroIcon icon(frame_, 2);
  loadAll(icon);
  EXPECT_EQ(icon.selectedKind(), 2);
  icon.setIcon(D2aHeroIcon::kIn, D2aHeroIcon::kPassive, false, false);
  EXPECT_EQ(icon.frameState(), D2aCommonHeroIcon::kPlayingIn);
  EXPECT_TRUE(frame_->isPlayingLabel("in"));
  EXPECT_TRUE(frame_->flags_ & D2aTask::kFlagDisplay);
  // Twelve updates are enough for "in" to end, after which the widget starts "loop" by itself. The
  // frame's active flag stays clear throughout.
  for (int i = 0; i < 12; ++i) icon.update(kFrameTime);
  EXPECT_EQ(icon.frameState(), D2aCommonHeroIcon::kLooping);
  EXPECT_TRUE(frame_->isPlayingLabel("loop"));
  EXPECT_FALSE(frame_->flags_ & D2aTask::kFlagActive);

  icon.setIcon(D2aHeroIcon::kReset, D2aHeroIcon::kPassive, false, false);
  EXPECT_EQ(icon.frameState(), D2aCommonHeroIcon::kHidden);
  EXPECT_FALSE(frame_->flags_ & D2aTask::kFlagDisplay);
  // Asking for the loop directly skips "in", even from the hidden state.
  icon.setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kPassive, false, false);
  EXPECT_EQ(icon.frameState(), D2aCommonHeroIcon::kLooping);
  EXPECT_TRUE(frame_->isPlayingLabel("loop"));
  EXPECT_TRUE(icon.selectedIcon()->task()->isPlayingLabel("loop_passive"));
  icon.draw();
}

TEST_F(CommonHeroIconTest, MarksTakeTheirFollowUpStates) {
  D2aHeroIconList list(1);
  D2aCommonHeroIcon icon(frame_, &list);
  D2aCommonHeroFriend* friendMark = icon.friendMark();
  friendMark->setState(2);
  EXPECT_FALSE(friendMark->isStateDone(2));
  // Until the icons have loaded, an update only advances their loading.
  icon.update(kFrameTime);
  // State 2 starts at frame 5 and, once loading is done, ends stopped at frame 0. The unchanged 5
  // here proves that the mark didn't move before that.
  EXPECT_EQ(friendMark->task()->frame(), 5.0f);
  loadAll(icon);
  for (int i = 0; i < 8; ++i) icon.update(kFrameTime);
  EXPECT_EQ(friendMark->task()->frame(), 0.0f);
  EXPECT_FALSE(friendMark->task()->flags_ & D2aTask::kFlagPlaying);
  EXPECT_EQ(friendMark->state(), 2);

  // Each row names a starting state, the state it turns into when its animation ends, and the
  // label then playing. Numbers belong to the mark, not to the group: 5 on the new badge leads on
  // to 2, while on the check box 5 is itself the looping state that 1 leads to.
  struct Case {
    D2aCommonHeroMark* mark;
    std::int32_t from, to;
    const char* label;
  } cases[] = {{icon.newBadge(), 5, 2, "loop_active"},      {icon.newBadge(), 3, 4, "loop_disable"},
               {icon.checkBox(), 1, 5, "loop_active"},      {icon.checkBox(), 7, 4, "loop_passive"},
               {icon.favorite(), 2, 4, "loop_disable"},     {icon.favorite(), 5, 3, "loop_active"},
               {icon.friendMark(), 4, 5, "loop_active"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.mark->setState(c.from);
    for (int i = 0; i < 8; ++i) c.mark->update(kFrameTime);
    EXPECT_EQ(c.mark->state(), c.to);
    EXPECT_TRUE(c.mark->task()->isPlayingLabel(c.label));
  }
  // State 9 takes the check box off the display.
  icon.checkBox()->setState(9);
  EXPECT_FALSE(icon.checkBox()->task()->flags_ & D2aTask::kFlagDisplay);
}

TEST_F(CommonHeroIconTest, MissingFrameOrMarksAreSkipped) {
  // With a null frame every call below must simply skip the frame and its marks, while the icons
  // still load and update.
  D2aCommonHeroIcon bare(nullptr, 6);
  loadAll(bare);
  bare.setLevelNumber(3);
  bare.showMarks(true);
  bare.setIcon(D2aHeroIcon::kIn, D2aHeroIcon::kActive, false, false);
  bare.setLayerAndDepth(3, 0.5f);
  bare.update(kFrameTime);
  bare.draw();
  EXPECT_EQ(bare.newBadge(), nullptr);

  // A mark's own layout stands in as the frame: a valid task, but without the child marks the
  // widget looks for.
  D2aTask* plain = loadFile("com_p_icon_favorite_00.d2b");
  D2aCommonHeroIcon markless(plain, 6);
  EXPECT_EQ(markless.friendMark(), nullptr);
  loadAll(markless);
  markless.update(kFrameTime);
  markless.draw();
  // With no marks to wait for, the pattern counts as done.
  EXPECT_TRUE(markless.isPatternDone(9));
}

}  // namespace
}  // namespace vask
