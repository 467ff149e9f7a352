// The list-item widgets over a layout of the button labels (five frames
// each): the plain button's follow-up states at a label's end, the object
// entry's effect part shown only while active or pressed, the "new" mark's
// clock, and the first-letter rule of titles.
#include "game/ui/d2a_list_items.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_select_list.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

// Each label ends on the frame where the next one in the list starts, so a frame alone does not
// tell which label is playing: 5 is both the end of "to_active" and the start of "loop_active".
// The state has to be checked along with it.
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
    // Jumps straight to the end frame, and the update then adds no time, so a different frame
    // afterwards can only come from the widget starting a label.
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
  // States 1, 3 and 5 go on to the next number, while 2, 4, 6 and 9 start their own label again.
  // State 1 ends on 5, already the start of "loop_active"; state 2 also ends up on 5, but coming
  // back from 10.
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
    // The flag stays set although the follow-up label is already running, so it tells that the
    // requested state has reached its end and not that the widget stands still.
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
  // An unbound widget still counts as unfinished after an update, unlike a bound one in a state
  // without a label, so waiting on this flag alone gets nowhere without a task.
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
  // Shown and hidden states alternate, so every step after the first has to flip the display flag;
  // a flag left as it was fails at the next case.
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
  // The clock runs while the mark still shows "none": 0.1 s takes it from 10 to 13, and showNew()
  // then enters the label at 13 instead of at its start.
  mark.update(0.1f);  // three frames
  mark.showNew();
  EXPECT_EQ(mark.state(), D2aObjNewMark::kNew);
  EXPECT_NEAR(task->frame(), 13.0f, 1e-4);
  // The overshoot is dropped: 13, 16, 19, then 22, which becomes 10 and not 12.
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
  // Half a frame, 19.5 + 0.5, lands exactly on the end, which still counts as inside the label.
  // Only a frame beyond it, the 20.5 of the next call, goes back to the start.
  advanceLabelClock(frame, 10.0f, 20.0f, 1.0f / 60.0f);
  EXPECT_EQ(frame, 20.0f);
  advanceLabelClock(frame, 10.0f, 20.0f, 1.0f / 60.0f);
  EXPECT_EQ(frame, 10.0f);
}

// An object of a type whose position channels have keys at frame 0.
ovn::test::D2bObject keyed(std::uint16_t type, std::uint16_t id, const char* name, float x, float w) {
  ovn::test::D2bObject o;
  o.type = type;
  o.uniqueId = id;
  o.nameId = ovn::crc32String(name);
  const float box[5] = {x, 0.0f, w, 20.0f, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = ovn::test::d2bValue(box[c]);
  if (type == 1) o.text.push_back({0, u"", 0});
  return o;
}

TEST_F(D2aListItemsTest, HudSelectBPassesItsStateOnAndFitsItsTexts) {
  // These two singletons belong to this test and not to the fixture, so its last lines destroy
  // them, in the reverse order.
  ovn::Font::create();
  ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::string> parts = {"hud_selectB_1_l", "hud_selectB_1_m", "hud_selectB_1_r", "hud_selectB_title"};
  for (const std::string& part : parts) addFile(part + ".d2b", ovn::test::writeD2bLayout(kButtonLabels));
  ovn::test::D2bLayout text;
  text.sections = kButtonLabels;
  text.objects = {keyed(1, 1, "m_name", 0, 20), keyed(1, 2, "m_title", 0, 20), keyed(1, 3, "m_sub", 50, 20),
                  keyed(2, 4, "n_m_sub", 0, 1)};
  addFile("hud_selectB_text.d2b", ovn::test::writeD2b(text));
  ovn::test::D2bLayout entry;
  entry.sections = {{"in", 0, 100}};
  std::uint16_t id = 1;
  // The references are pushed with the text part last, which makes it child 4 below. The area
  // object is no reference and does not count among the five children.
  for (const std::string& part : parts) entry.objects.push_back(ovn::test::d2bReference(id++, part, part));
  entry.objects.push_back(ovn::test::d2bReference(id++, "hud_selectB_text", "hud_selectB_text"));
  // The text area's x: 10 at frame 0, 1000 at frame 100.
  ovn::test::D2bObject area = keyed(2, id, "t_text_area", 10, 1);
  // The second key turns the layout's timeline into a scale for the area's x: 9.9 units a frame,
  // starting from 10.
  area.pos[0].keys.push_back({100, 1000.0f, 0});
  entry.objects.push_back(area);
  addFile("entry_b.d2b", ovn::test::writeD2b(entry));
  ovn::D2aTask* task = loadFile("entry_b.d2b");
  ASSERT_EQ(task->childCount(), 5u);

  D2aHudSelectBList list;
  D2aSelectListItem record;
  record.title.assignCStr(u"Mission");
  record.subText.assignCStr(u"sub");
  auto* widget = new D2aHudSelectB(task);
  list.addItem(widget, record);
  list.refreshItems();
  for (std::int32_t i = 0; i < D2aHudSelectB::kPieceCount; ++i) EXPECT_EQ(widget->piece(i).state(), 1) << i;
  list.playInAll();
  EXPECT_EQ(widget->title().state(), D2aObjHudSelectBTitle::kIn);

  list.showItemTexts();
  ovn::D2aTask* textPart = task->getChild(4);
  ASSERT_NE(textPart, nullptr);
  const auto* name = static_cast<const ovn::D2aMessage*>(textPart->data().findObjectByHash(ovn::crc32String("m_name")));
  ASSERT_EQ(name->varString.channels[0].count(), 1);
  // The record's plain "Mission" arrives with the first-letter tags put in, while the widths below
  // are measured on the plain text.
  EXPECT_TRUE(name->varString.channels[0].keyAt(0)->value.equals(u"<$01>M</>ission"));
  const float title = measureD2aTextWidth(textPart, ovn::crc32String("m_title"), u"Mission");
  const float sub = measureD2aTextWidth(textPart, ovn::crc32String("m_sub"), u"sub");
  ASSERT_GT(title, 10.0f);
  const ovn::D2aCommon* follower = textPart->data().findObjectByHash(ovn::crc32String("n_m_sub"));
  EXPECT_EQ(follower->varPos.channels[0].keyAt(0)->value, 50.0f + title);
  // Solves 10 + 9.9 * frame = title + sub for the frame, so that the area's x equals the width of
  // both texts. A joint width of 505 would give 495 / 990 * 100 = 50.
  EXPECT_NEAR(task->frame(), (title + sub - 10.0f) / 990.0f * 100.0f, 1e-3);
  // The frame stands for a width here and not for a moment, so the layout must not play, or the
  // next step would move the area off its fit.
  EXPECT_FALSE(task->flags_ & ovn::D2aTask::kFlagPlaying);
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::Font::destroy();
}

TEST_F(D2aListItemsTest, HudSelectEShowsItsIconCellAndHidesItsNotice) {
  ovn::test::D2bLayout entry;
  entry.sections = kButtonLabels;
  ovn::test::D2bObject picture = ovn::test::d2bTexture(1, "t_pict", "", 0, 0, 32, 32);
  entry.objects = {picture, ovn::test::d2bReference(2, "hud_selectE_shadow", "hud_selectE_shadow"),
                   ovn::test::d2bReference(3, "hud_myroom_notice", "hud_myroom_notice")};
  addFile("hud_selectE_shadow.d2b", ovn::test::writeD2bLayout(kButtonLabels));
  addFile("hud_myroom_notice.d2b", ovn::test::writeD2bLayout({{"loop", 0, 10}}));
  addFile("entry_e.d2b", ovn::test::writeD2b(entry));
  ovn::D2aTask* task = loadFile("entry_e.d2b");
  ASSERT_EQ(task->childCount(), 2u);
  ovn::D2aTask* notice = findD2aChild(task, "hud_myroom_notice", 0);
  ASSERT_NE(notice, nullptr);
  auto* widget = new D2aHudSelectE(task);
  EXPECT_TRUE(notice->flags_ & ovn::D2aTask::kFlagPlaying);  // "loop" from its start
  EXPECT_EQ(notice->frame(), 0.0f);
  EXPECT_FALSE(notice->flags_ & ovn::D2aTask::kFlagDisplay);

  widget->setIcon(3);
  const ovn::D2aVarUv* uv = task->findTextureUv(ovn::crc32String("t_pict"));
  ASSERT_NE(uv, nullptr);
  // The channels hold left, top, right and bottom of a cell 1/8 wide and 1/4 high: icon 3 starts
  // at 3 * 0.125 = 0.375 and ends at 0.5.
  const float expected[4] = {0.375f, 0.0f, 0.5f, 0.25f};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(uv->channels[c].keyAt(0)->value, expected[c]) << c;
  widget->setIcon(6);  // no such kind
  // Kind 6 would have given 0.75 by the same sum; the refused kind leaves the cell of kind 3 in
  // place.
  EXPECT_EQ(uv->channels[0].keyAt(0)->value, 0.375f);

  // An unselectable entry away from the cursor takes the state without a
  // label; the shadow follows.
  D2aHudSelectEList list;
  D2aSelectListItem record;
  // A widget without a task takes index 0, where the cursor stands, so that the entry under test
  // comes second.
  list.addItem(new D2aHudSelectE(), record);
  record.selectable = false;
  list.addItem(widget, record);
  list.refreshItems();
  EXPECT_EQ(widget->state(), 19);
  EXPECT_EQ(widget->shadow().state(), 19);
  // Item 0 keeps state 1, although the record it was added with was made unselectable afterwards
  // for the second entry.
  EXPECT_EQ(list.getItemWidget(0)->state(), 1);
}

}  // namespace
}  // namespace vask
