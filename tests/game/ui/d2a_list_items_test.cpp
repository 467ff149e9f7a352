// The list-item widgets over a layout of the button labels (five frames
// each): the plain button's follow-up states at a label's end, the object
// entry's effect part shown only while active or pressed, the "new" mark's
// clock, and the first-letter rule of titles.
#include "game/ui/d2a_list_items.h"

#include <gtest/gtest.h>

#include "engine/core/simple_string_wide.h"
#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

const std::vector<ovn::test::D2bSection> kButtonLabels = {
    {"to_active", 0, 5},           {"loop_active", 5, 10},       {"to_passive", 10, 15},
    {"loop_passive", 15, 20},      {"exe_active_btndown", 20, 25}, {"exe_active_btnup", 25, 30},
    {"active_set", 30, 35},
};

class D2aListItemsTest : public test::D2aLayoutFiles {
protected:
  // The task reaches the end of the label it plays; the widget sees it.
  template <class Widget>
  static void finish(Widget& widget, ovn::D2aTask* task) {
    task->setFrame(task->rangeEnd());
    widget.update(0.0f);
  }
};

TEST_F(D2aListItemsTest, PlainButtonGoesOnAtTheEndOfItsLabel) {
  ovn::D2aTask* task = load("button.d2b", kButtonLabels);
  D2aObjPlainButton button(task);
  struct Case {
    std::int32_t state;
    std::int32_t next;
    float nextStart;  // the frame the next label starts on
  };
  const Case cases[] = {
      {1, 2, 5.0f}, {2, 2, 5.0f}, {3, 4, 15.0f}, {4, 4, 15.0f}, {5, 6, 25.0f}, {6, 6, 25.0f}, {9, 9, 30.0f},
  };
  for (const Case& c : cases) {
    button.setState(c.state);
    EXPECT_FALSE(button.isFinished());
    button.update(0.0f);  // not at the end yet
    EXPECT_EQ(button.state(), c.state);
    finish(button, task);
    EXPECT_EQ(button.state(), c.next) << c.state;
    EXPECT_EQ(task->frame(), c.nextStart) << c.state;
    EXPECT_TRUE(button.isFinished()) << c.state;
    EXPECT_TRUE(button.isPlaying());
  }
  // A state without a label ends at once and stays.
  button.setState(7);
  button.update(0.0f);
  EXPECT_EQ(button.state(), 7);
  EXPECT_TRUE(button.isFinished());

  // Without a task only the state is kept.
  D2aObjPlainButton unbound;
  unbound.setState(5);
  unbound.update(0.0f);
  EXPECT_EQ(unbound.state(), 5);
  EXPECT_FALSE(unbound.isFinished());
  EXPECT_STREQ(unbound.labelName(17), "to_not_ready_active");
  EXPECT_STREQ(unbound.labelName(18), "");
  EXPECT_STREQ(unbound.labelName(21), "");
}

TEST_F(D2aListItemsTest, ObjectEntryShowsItsEffectOnlyWhileActiveOrPressed) {
  ovn::D2aTask* task = load("entry.d2b", kButtonLabels, {"hud_selectD_eff", "hud_ms_icon"},
                            {{"active_loop", 0, 10}, {"new", 10, 20}});
  D2aHudSelectD entry(task);
  ovn::D2aTask* effect = entry.effect().task();
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(entry.icon().task(), nullptr);
  struct Case {
    std::int32_t state;
    bool shown;
  };
  const Case cases[] = {{4, false}, {2, true}, {3, false}, {5, true}, {9, false}, {1, true}};
  for (const Case& c : cases) {
    entry.setState(c.state);
    EXPECT_EQ((effect->flags_ & ovn::D2aTask::kFlagDisplay) != 0, c.shown) << c.state;
    if (c.shown) {
      EXPECT_TRUE(effect->isPlayingLabel("active_loop"));
      EXPECT_EQ(effect->frame(), 0.0f);
    }
  }
  // Titles take the first-letter rule.
  entry.setTexts(ovn::SimpleStringWide(u"abc"), ovn::SimpleStringWide(u"sub"));
  struct Title {
    const char16_t* in;
    const char16_t* out;
  };
  const Title titles[] = {{u"abc", u"<$01>a</>bc"}, {u"a", u"<$01>a</>"}, {u"", u""}};
  for (const Title& t : titles) {
    ovn::SimpleStringWide title(t.in);
    makeFirstLetterTitle(title);
    EXPECT_TRUE(title.equals(t.out));
  }
}

TEST_F(D2aListItemsTest, NewMarkResumesAtItsClocksPhase) {
  ovn::D2aTask* task = load("mark.d2b", {{"none", 0, 1}, {"new", 10, 20}, {"clear", 20, 21}});
  D2aObjNewMark mark(task);
  EXPECT_EQ(mark.state(), D2aObjNewMark::kNone);
  EXPECT_EQ(mark.clockFrame(), 10.0f);
  mark.update(0.1f);  // three frames
  mark.showNew();
  EXPECT_EQ(mark.state(), D2aObjNewMark::kNew);
  EXPECT_NEAR(task->frame(), 13.0f, 1e-4);
  for (int i = 0; i < 3; ++i) mark.update(0.1f);  // past 20: back to the start
  EXPECT_EQ(mark.clockFrame(), 10.0f);
  // No label "new": the clock stays at 0 and "new" shows its start.
  ovn::D2aTask* bare = load("bare.d2b", {});
  D2aObjNewMark plain(bare);
  plain.update(0.5f);
  EXPECT_EQ(plain.clockFrame(), 0.0f);
  plain.showNew();
  EXPECT_EQ(bare->frame(), 0.0f);
  float frame = 19.5f;
  advanceLabelClock(frame, 10.0f, 20.0f, 1.0f / 60.0f);
  EXPECT_EQ(frame, 20.0f);
  advanceLabelClock(frame, 10.0f, 20.0f, 1.0f / 60.0f);
  EXPECT_EQ(frame, 10.0f);
}

}  // namespace
}  // namespace vask
