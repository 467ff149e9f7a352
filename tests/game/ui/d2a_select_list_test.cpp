// The selection lists and the menu cursor: the cursor skipping an
// unselectable item with wrap-around and one cursor sound a move, decides
// refused with "SYS_WARN", the items' looks as the object list plays them,
// the button list's push, and the cursor's steps, pages, grid and resize
// as one table.
#include "game/ui/d2a_select_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/ui/d2a_list_items.h"
#include "game/ui/menu_cursor.h"
#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

// Supplies the sample list for the tests on the base list; the other tests build their own lists
// because they need particular widgets or layouts.
class D2aSelectListTest : public test::D2aLayoutFiles {
protected:
  // Four entries without layouts; item 2 unselectable.
  static void fill(D2aSelectList& list) {
    // Ids run from 10 to 13 over indices 0 to 3, so a lookup that returned the index in place of
    // the id would show up.
    for (std::int32_t i = 0; i < 4; ++i) {
      D2aSelectListItem record;
      record.id = 10 + i;
      record.selectable = i != 2;
      list.addItem(new D2aObjPlainButton(), record);
    }
  }
};

TEST_F(D2aSelectListTest, CursorSkipsUnselectableItemsWrappingWithOneSoundAMove) {
  D2aSelectList list;
  fill(list);
  list.setCursor(1);
  struct Step {
    bool down;
    std::int32_t cursor;
  };
  // From item 1, down passes over 2 to 3 and then wraps to 0; up wraps back to 3 and passes over 2
  // to 1. The row order matters, since each move starts where the last one ended, and the checks
  // below rely on the cursor resting on 1.
  const Step steps[] = {{true, 3}, {true, 0}, {false, 3}, {false, 1}};
  for (const Step& s : steps) {
    EXPECT_TRUE(s.down ? list.cursorDown() : list.cursorUp());
    EXPECT_EQ(list.getCursor(), s.cursor);
    // The count has to be 1 on each pass, so it must cover just the sounds since the previous
    // read. Read it once per move and take both values from that copy.
    const Played sound = played();
    EXPECT_EQ(sound.count, 1u);
    EXPECT_EQ(sound.last, "SYS_CURSOLE");
  }
  // Indices are checked.
  EXPECT_EQ(list.getItemId(-1), -1);
  // With four items the last valid index is 3, so 4 is the first one past the end.
  EXPECT_EQ(list.getItemId(4), -1);
  EXPECT_EQ(list.getItemId(3), 13);
  EXPECT_TRUE(list.getHelpText(9).empty());
  // An index past the end is ignored, not clamped: the cursor stays on 1 and does not go to 3.
  list.setCursor(4);
  EXPECT_EQ(list.getCursor(), 1);
  // No expectation follows for this index without an item; the call just has to return.
  list.replaceItemRecord(7, D2aSelectListItem());

  // Only the cursor's item selectable: no move, still the sound.
  for (std::int32_t i : {0, 1, 3}) list.setItemSelectable(i, i == 1);
  EXPECT_FALSE(list.cursorDown());
  EXPECT_EQ(list.getCursor(), 1);
  EXPECT_EQ(played().count, 1u);

  // Empty: the sound, no move.
  D2aSelectList empty;
  EXPECT_FALSE(empty.cursorUp());
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  EXPECT_FALSE(empty.decide());
  EXPECT_EQ(played().last, "SYS_WARN");
}

TEST_F(D2aSelectListTest, DecideTakesOnlyASelectableEnabledItem) {
  ovn::D2aTask* task = load("entry.d2b", {{"to_active", 0, 5}, {"exe_active_btndown", 20, 25}});
  D2aObjectSelectList list;
  for (std::int32_t i = 0; i < 2; ++i) {
    D2aSelectListItem record;
    // Both records keep their default selectable flag, so the refusal further down comes from the
    // enabled flag alone.
    record.enabled = i == 0;
    list.addItem(new D2aHudSelectD(i == 0 ? task : nullptr), record);
  }
  EXPECT_TRUE(list.decide());
  EXPECT_EQ(played().last, "SYS_SELECT");
  EXPECT_EQ(list.getItemWidget(0)->state(), D2aObjPlainButton::kPressDown);
  EXPECT_TRUE(task->isPlayingLabel("exe_active_btndown"));
  list.setCursor(1);
  EXPECT_FALSE(list.decide());
  EXPECT_EQ(played().last, "SYS_WARN");
  // The refused item never got a state: neither putting the cursor on it nor the failed decide
  // starts the press.
  EXPECT_EQ(list.getItemWidget(1)->state(), -1);
  // The base list's decide sound.
  D2aSelectList plain;
  fill(plain);
  EXPECT_TRUE(plain.decide());
  EXPECT_EQ(played().last, "SYS_SELECT_MENU");
  plain.playCancelSound();
  EXPECT_EQ(played().last, "SYS_CANCEL");
}

TEST_F(D2aSelectListTest, ObjectListLooksFollowTheCursorAndTheFlags) {
  D2aObjectSelectList list;
  for (std::int32_t i = 0; i < 3; ++i) {
    D2aSelectListItem record;
    record.enabled = i != 2;
    list.addItem(new D2aHudSelectD(), record);
  }
  list.setCursor(1);
  EXPECT_EQ(list.refreshItems(), 3);
  // Item 0 is enabled and item 2 disabled, yet both show 4 while the cursor is elsewhere; the
  // enabled item under the cursor shows 1.
  const std::int32_t looks[] = {4, 1, 4};
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(list.getItemWidget(i)->state(), looks[i]) << i;
  EXPECT_TRUE(list.cursorDown());  // onto the disabled item: passive
  // The item the cursor has just left shows 3, not the 4 of an item that was not focused before.
  EXPECT_EQ(list.getItemWidget(1)->state(), 3);
  EXPECT_EQ(list.getItemWidget(2)->state(), 4);
  list.resetCursor();
  EXPECT_EQ(list.getCursor(), 0);
}

TEST_F(D2aSelectListTest, ButtonListFinishesWhenItsPushHasEnded) {
  ovn::D2aTask* task = load("menu_button.d2b", {{"loop", 0, 5}, {"exe_active_btndown", 5, 10}, {"exe_active_btnup", 10, 15}},
                            {"com_p_btn_00", "com_p_cursor_menu_00", "com_p_eff_cyber_menu_00"},
                            {{"to_active", 0, 5}, {"loop_passive", 5, 10}, {"in", 10, 15}});
  auto* button = new D2aMenuListButton(task, 0);
  // Stops the test here if the button part found no layout, as the states read below depend on it.
  ASSERT_NE(button->button().task(), nullptr);
  D2aButtonSelectList list;
  D2aSelectListItem record;
  record.title.assignCStr(u"Go");
  list.addItem(button, record);
  list.refreshItems();
  EXPECT_EQ(button->button().state(), D2aObjActivePassiveDisableButton::kToActive);
  EXPECT_EQ(button->cursor().state(), D2aObjPlainInLoopOut::kIn);
  list.unfocusItem(0);
  EXPECT_EQ(button->button().state(), D2aObjActivePassiveDisableButton::kToPassive);
  EXPECT_EQ(button->cursor().state(), D2aObjPlainInLoopOut::kOut);
  // Unfocusing changed the looks but not the cursor index, so the decide still reaches item 0.
  EXPECT_TRUE(list.decide());
  EXPECT_FALSE(list.isItemFinished(0));
  // The push is two labels played in turn. Each pass jumps to a label's end, and the zero-time
  // update lets the list notice it; the down label has to end before the up label.
  for (const char* label : {"exe_active_btndown", "exe_active_btnup"}) {
    task->setFrame(task->getLabelEnd(label));
    list.updateItems(0.0f);
  }
  EXPECT_TRUE(list.isItemFinished(0));
  EXPECT_FALSE(list.isItemFinished(1));
  EXPECT_EQ(list.selectAndShowNames(0), 1);
}

TEST(MenuCursorTest, StepsPagesGridAndResize) {
  struct Case {
    const char* what;
    std::int32_t index, top, page, count;
    bool wrap, enabled;
    std::function<bool(MenuCursor&)> move;
    bool moved;
    std::int32_t indexAfter, topAfter;
  };
  // Stepping or paging down in the middle of a list leaves the cursor on the last but one row:
  // with a page of 5, index 4 gets top 1 and index 5 gets top 2, both row 3. At the list's ends
  // top stays within 0 and count less page, here 5. The grid cases move five places and come round
  // even with wrap off: 7 goes to 2, and 2 to 7. Resizing to 4 pulls index 9 back to 3 but leaves
  // top at 6.
  const Case cases[] = {
      {"step down scrolls", 3, 0, 5, 10, false, false, [](MenuCursor& c) { return c.stepDown(); }, true, 4, 1},
      {"step up scrolls", 1, 1, 5, 10, false, false, [](MenuCursor& c) { return c.stepUp(); }, true, 0, 0},
      {"step up wraps", 0, 0, 5, 3, true, false, [](MenuCursor& c) { return c.stepUp(); }, true, 2, 0},
      {"step up stops", 0, 0, 5, 3, false, false, [](MenuCursor& c) { return c.stepUp(); }, false, 0, 0},
      {"step down wraps", 9, 5, 5, 10, true, false, [](MenuCursor& c) { return c.stepDown(); }, true, 0, 0},
      {"grid down", 7, 0, 10, 10, false, false, [](MenuCursor& c) { return c.gridDown(); }, true, 2, 0},
      {"grid up", 2, 0, 10, 10, false, false, [](MenuCursor& c) { return c.gridUp(); }, true, 7, 0},
      {"grid without rows", 2, 0, 10, 0, false, false, [](MenuCursor& c) { return c.gridUp(); }, false, 2, 0},
      {"move needs enabled", 0, 0, 5, 10, false, false, [](MenuCursor& c) { return c.moveDown(); }, false, 0, 0},
      {"page moves anyway", 0, 0, 5, 10, false, false, [](MenuCursor& c) { return c.pageDown(); }, true, 5, 2},
      {"move when enabled", 0, 0, 5, 10, false, true, [](MenuCursor& c) { return c.moveDown(); }, true, 5, 2},
      {"page up clamps", 2, 0, 5, 10, false, false, [](MenuCursor& c) { return c.pageUp(); }, true, 0, 0},
      {"scroll down stops", 5, 5, 5, 10, false, false, [](MenuCursor& c) { return c.scrollDown(); }, false, 5, 5},
      {"resize clamps", 9, 6, 5, 10, false, false, [](MenuCursor& c) { c.resize(4); return true; }, true, 3, 6},
  };
  for (const Case& c : cases) {
    MenuCursor cursor;
    cursor.set(c.index, c.top, c.page, c.count);
    cursor.setWrap(c.wrap);
    cursor.setEnabled(c.enabled);
    // The move runs inside this expectation, so the index and top must be read after it.
    EXPECT_EQ(c.move(cursor), c.moved) << c.what;
    EXPECT_EQ(cursor.getIndex(), c.indexAfter) << c.what;
    EXPECT_EQ(cursor.getTop(), c.topAfter) << c.what;
  }
  MenuCursor resized;
  resized.set(9, 6, 5, 10);
  resized.resize(4);
  // Index 3 now lies above top 6, outside the window, so there is no visible row to report.
  EXPECT_EQ(resized.getVisibleIndex(), -1);
  MenuCursor start;
  start.set(0, 0, 3, 10);
  start.selectFromStart(4);
  EXPECT_EQ(start.getIndex(), 4);
  // The page is 3, so index 4 sits on the last but one row, 1, with top 3.
  EXPECT_EQ(start.getTop(), 3);
  EXPECT_EQ(start.rowToIndex(2), 5);
  // Row 2 gives 3 + 2 = 5, while row 9 would give 12, beyond the ten items.
  EXPECT_EQ(start.rowToIndex(9), -1);
}

}  // namespace
}  // namespace vask
