// The list scroll over the list layouts: a set-up of no entries and moves
// on it, the set-up around a middle entry, the row scroll's accelerating
// steps with moves ignored meanwhile, ring recycling over a long walk,
// a list shorter than its pool, a two-column grid's last row, paging,
// disabled and marked entries, and decide.
#include "game/ui/d2a_frexible_list_scroll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace {

// Each update stands for one frame at 30 per second, so the frame counts in the loops below read
// as thirtieths of a second.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kRowHeight = 40.0f;  // "c_btn_00" of the item layout
// The top edge of the visible band. Rows are placed by their centre, so the first row belongs half
// a row lower, at 80 + 40 / 2 = 100, the value makeList passes to setFirstRowY.
constexpr float kViewTop = 80.0f;

const std::uint32_t kRoot = ovn::crc32String("_root_");

class D2aFrexibleListScrollTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
  }

  // The entries all carry the same text, so the tests tell rows apart by id, which is the entry's
  // position in the records counted from 0.
  static FlexibleListRecords entries(std::int32_t count) {
    FlexibleListRecords records;
    for (std::int32_t i = 0; i < count; ++i) {
      FlexibleListItemData entry;
      entry.text.assignCStr(u"entry");
      records.push(entry);
    }
    return records;
  }

  // A list of rows x columns (pool (rows + 4) x columns), loaded, its band
  // from y 80 and rows of 40, set up with records around target.
  std::unique_ptr<D2aFrexibleListScroll> makeList(std::int32_t rows, std::int32_t columns,
                                                   const FlexibleListRecords& records, std::int32_t target) {
    auto list = std::make_unique<D2aFrexibleListScroll>();
    list->setRows(rows);
    list->setColumns(columns);
    list->setPoolSize((rows + 4) * columns);
    list->createItems("list_g_item_vertical_00.d2b");
    // Here updateLoading returns true while work remains, and the loader has to be pumped between
    // calls for the load to advance. The cap of 200 passes turns a load that never ends into a
    // failed expectation instead of a hang.
    for (int pass = 0; pass < 200 && list->updateLoading(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_FALSE(list->updateLoading());
    list->prepareItems();
    EXPECT_FLOAT_EQ(list->itemHeight(), kRowHeight);
    list->setFirstRowY(100.0f);
    for (std::int32_t c = 0; c < columns; ++c) list->addColumnX(600.0f * static_cast<float>(c));
    // With 4 rows the band runs from 80 to 80 + 4 * 40 = 240, which is the clip rectangle the
    // set-up test reads back.
    list->setViewRange(kViewTop, kViewTop + static_cast<float>(rows) * kRowHeight);
    list->setupClipExclusions();
    list->applyClip();
    list->setRecords(records);
    list->setItems(records, target);
    // Reading the sounds also empties the record, so this drops whatever the set-up played and a
    // test sees only sounds of its own commands.
    played();
    return list;
  }

  static float rootY(const D2aFrexibleListScroll& list, std::int32_t poolIndex) {
    return d2aPosKey(list.itemLayout(poolIndex), kRoot, 1);
  }
  static const D2aListItemBase* cursorItem(const D2aFrexibleListScroll& list) { return list.getItem(list.cursor()); }
  // Updates until the move is carried out (it fails the test otherwise).
  static void settle(D2aFrexibleListScroll& list) {
    // A row scroll takes four updates, so 30 leaves ample room while still ending the loop if a
    // move never finishes.
    for (int frame = 0; frame < 30 && list.isMoving(); ++frame) list.update(kDt);
    EXPECT_FALSE(list.isMoving());
    // The records are applied only once the list rests, because after a scroll a pool item may
    // stand for another id than before.
    list.applyRecords(list.records());
  }
  // For tests that care only about the resting result. Those that look at a move under way, or at
  // its sound, call requestMove themselves.
  static void move(D2aFrexibleListScroll& list, std::int32_t kind) {
    list.requestMove(kind);
    settle(list);
  }
};

// The target of 3 lies outside an empty list, and the cursor has to fall back to 0 instead of
// keeping it. The pool still holds (4 + 4) * 1 = 8 items, which all stay blank through the seven
// commands.
TEST_F(D2aFrexibleListScrollTest, NoEntriesKeepTheRingValidAndEveryCommandDoesNothing) {
  auto list = makeList(4, 1, entries(0), 3);
  EXPECT_EQ(list->total(), 0);
  EXPECT_EQ(list->bottomIndex(), 0);
  EXPECT_EQ(list->cursor(), 0);
  for (std::int32_t kind = 1; kind <= 7; ++kind) {
    list->requestMove(kind);
    list->update(kDt);
  }
  EXPECT_EQ(list->bottomIndex(), 0);
  EXPECT_EQ(list->cursor(), 0);
  for (std::int32_t i = 0; i < list->itemCount(); ++i) {
    EXPECT_TRUE(list->getItem(i)->isState(D2aFrexibleListItem::kLoopBlank)) << i;
  }
  // A command that changes nothing can still be heard: the cursor sound is recorded although the
  // cursor stayed at 0.
  EXPECT_EQ(played().last, "SYS_CURSOLE");
}

TEST_F(D2aFrexibleListScrollTest, SetUpAroundAMiddleEntryStartsThePoolThreeRowsAbove) {
  auto list = makeList(4, 1, entries(100), 50);
  // The pool begins at 50 - 3 = 47, so pool index 3 holds the target and index 2 holds 49, the
  // first visible row.
  EXPECT_EQ(list->firstId(), 47);
  EXPECT_EQ(list->getItemId(0), 47);
  EXPECT_EQ(list->cursor(), 3);
  EXPECT_EQ(cursorItem(*list)->id(), 50);
  // The row above the cursor stands at the top of the band.
  EXPECT_FLOAT_EQ(rootY(*list, 2) - kRowHeight / 2.0f, kViewTop);
  EXPECT_TRUE(list->getItem(2)->isFullyVisible());
  EXPECT_TRUE(cursorItem(*list)->isState(D2aFrexibleListItem::kToActive));
  EXPECT_EQ(list->firstVisibleId(), 49);
  EXPECT_EQ(list->clipRect().top, 80);
  EXPECT_EQ(list->clipRect().bottom, 240);
}

TEST_F(D2aFrexibleListScrollTest, RowScrollAcceleratesOverFourUpdatesAndDropsMovesMeanwhile) {
  auto list = makeList(4, 1, entries(100), 0);
  // Rows 0 to 3 fit the band, so these two moves bring the cursor to 2 with a further row still
  // visible below it.
  move(*list, D2aListScrollBase::kMoveDown);
  move(*list, D2aListScrollBase::kMoveDown);
  EXPECT_EQ(cursorItem(*list)->id(), 2);
  // 2 -> 3: the row below 3 is hidden, so the content scrolls one row.
  list->requestMove(D2aListScrollBase::kMoveDown);
  EXPECT_TRUE(list->isMoving());
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  // Taken after the accepted request, so the loop compares against it to show that the requests
  // made during the scroll leave the cursor alone.
  const std::int32_t cursor = list->cursor();
  // The shares of one row covered by each update. They add up to 1: of 40 they are about 2.67,
  // 7.64, 16.25 and 13.44. The last is smaller than the third because only that much of the row is
  // left.
  const float rates[] = {0.0667f, 0.1911f, 0.4062f, 0.336f};
  for (float rate : rates) {
    const float before = rootY(*list, 0);
    list->requestMove(D2aListScrollBase::kMoveDown);
    list->requestMove(D2aListScrollBase::kMoveUp);
    EXPECT_EQ(list->cursor(), cursor);
    list->update(kDt);
    EXPECT_NEAR(before - rootY(*list, 0), kRowHeight * rate, 0.01f);
  }
  EXPECT_FALSE(list->isMoving());
  // The sound of the accepted move was consumed above, so a count of zero shows the eight dropped
  // requests were silent too.
  EXPECT_EQ(played().count, 0u);
  EXPECT_EQ(cursorItem(*list)->id(), 3);
  EXPECT_TRUE(cursorItem(*list)->isFullyVisible());
  EXPECT_EQ(list->firstVisibleId(), 1);
}

TEST_F(D2aFrexibleListScrollTest, LongWalkRecyclesRowsAndKeepsTheIdsInOrder) {
  auto list = makeList(4, 1, entries(40), 0);
  const auto checkRing = [&](std::int32_t cursorId) {
    EXPECT_EQ(cursorItem(*list)->id(), cursorId);
    EXPECT_TRUE(cursorItem(*list)->isFullyVisible());
    // By their y the pool holds consecutive ids, one row apart.
    std::map<float, std::int32_t> byY;
    // Keying by y puts the pool into screen order whatever its ring order is. Two items at the
    // same height would share a key, which the size check below catches.
    for (std::int32_t i = 0; i < list->itemCount(); ++i) byY[rootY(*list, i)] = list->getItemId(i);
    ASSERT_EQ(byY.size(), static_cast<std::size_t>(list->itemCount()));
    auto previous = byY.begin();
    // The assignment stores the current position in previous before stepping on, so each pass
    // compares direct neighbours.
    for (auto it = std::next(byY.begin()); it != byY.end(); previous = it++) {
      EXPECT_EQ(it->second, previous->second + 1);
      EXPECT_NEAR(it->first - previous->first, kRowHeight, 0.01f);
    }
    EXPECT_LE(byY.begin()->second, cursorId);
    EXPECT_GE(byY.rbegin()->second, cursorId);
  };
  for (std::int32_t id = 1; id <= 39; ++id) {
    move(*list, D2aListScrollBase::kMoveDown);
    checkRing(id);
  }
  // The ring has turned: the top row no longer sits in pool slot 0, which proves that the walk did
  // recycle items.
  EXPECT_NE(list->topIndex(), 0);
  // One step past the last entry reports the edge and stays on 39. The scroll itself does not
  // wrap.
  move(*list, D2aListScrollBase::kMoveDown);
  EXPECT_TRUE(list->isEdgeReached());
  checkRing(39);
  // Walking back recycles in the opposite direction, from the bottom of the ring to its top.
  for (std::int32_t id = 38; id >= 0; --id) {
    move(*list, D2aListScrollBase::kMoveUp);
    checkRing(id);
  }
}

TEST_F(D2aFrexibleListScrollTest, ListShorterThanThePoolNeverRecyclesAndBlanksTheRest) {
  auto list = makeList(4, 1, entries(5), 0);
  // Five entries in a pool of eight leave items 5, 6 and 7 blank, and their layouts have to stand
  // inside the blank label as well.
  for (std::int32_t i = 5; i < list->itemCount(); ++i) {
    EXPECT_TRUE(list->getItem(i)->isState(D2aFrexibleListItem::kLoopBlank)) << i;
    const ovn::D2aTask* layout = list->itemLayout(i);
    EXPECT_GE(layout->frame(), layout->getLabelStart("loop_blank")) << i;
    EXPECT_LE(layout->frame(), layout->getLabelEnd("loop_blank")) << i;
  }
  for (std::int32_t i = 0; i < 4; ++i) move(*list, D2aListScrollBase::kMoveDown);
  EXPECT_EQ(cursorItem(*list)->id(), 4);
  // The fourth move scrolled the content, yet pool index and id still agree, blank items included,
  // so no item was moved round the ring.
  for (std::int32_t i = 0; i < list->itemCount(); ++i) EXPECT_EQ(list->getItemId(i), i);
  EXPECT_FALSE(list->isEdgeReached());
  played();
  // The edge is known as soon as the request is made. No update is needed, and no scroll starts.
  list->requestMove(D2aListScrollBase::kMoveDown);
  EXPECT_TRUE(list->isEdgeReached());
  EXPECT_FALSE(list->isMoving());
  EXPECT_EQ(cursorItem(*list)->id(), 4);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
}

TEST_F(D2aFrexibleListScrollTest, GridLastRowWithOneEntryStaysOnItAndBlanksTheEmptyCell) {
  // Five entries in two columns form the rows 0 1, 2 3 and 4 alone, so the pool item after the
  // cursor is the cell without an entry.
  auto list = makeList(4, 2, entries(5), 4);
  EXPECT_EQ(cursorItem(*list)->id(), 4);
  EXPECT_TRUE(list->getItem(list->cursor() + 1)->isState(D2aFrexibleListItem::kLoopBlank));
  const std::int32_t cursor = list->cursor();
  // A sideways move wraps within its row. With a single entry it comes back to where it began, but
  // the sound still plays.
  for (std::int32_t kind : {D2aListScrollBase::kMoveRight, D2aListScrollBase::kMoveLeft}) {
    list->requestMove(kind);
    EXPECT_EQ(list->cursor(), cursor);
    EXPECT_EQ(played().last, "SYS_CURSOLE");
  }
  // Sideways in a full row, and down where no entry lies below.
  list->setItems(list->records(), 2);
  // In the row 2 3, right goes from 2 to 3, right again wraps to 2, and left wraps to 3.
  list->requestMove(D2aListScrollBase::kMoveRight);
  EXPECT_EQ(cursorItem(*list)->id(), 3);
  list->requestMove(D2aListScrollBase::kMoveRight);
  EXPECT_EQ(cursorItem(*list)->id(), 2);
  list->requestMove(D2aListScrollBase::kMoveLeft);
  EXPECT_EQ(cursorItem(*list)->id(), 3);
  // Below 3 would be 3 + 2 = 5, which does not exist, so the cursor stays and the edge is
  // reported.
  list->requestMove(D2aListScrollBase::kMoveDown);
  EXPECT_TRUE(list->isEdgeReached());
  EXPECT_EQ(cursorItem(*list)->id(), 3);
}

TEST_F(D2aFrexibleListScrollTest, PageDownTakesTheFirstHiddenRowAndReportsTheEdge) {
  auto list = makeList(4, 1, entries(100), 0);
  list->requestMove(D2aListScrollBase::kPageDown);
  // Paging reports the edge even though 96 entries follow the visible ones, so the flag alone does
  // not mean that the list has ended.
  EXPECT_TRUE(list->isEdgeReached());
  EXPECT_EQ(list->previousId(), 0);
  EXPECT_EQ(cursorItem(*list)->id(), 4);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  list->setItems(list->records(), 50);
  list->requestMove(D2aListScrollBase::kPageUp);
  // Set up around 50, the first visible row is 49, so the first hidden one above is 48.
  EXPECT_EQ(cursorItem(*list)->id(), 48);
}

TEST_F(D2aFrexibleListScrollTest, DisabledEntryFocusesDisabledAndRefusesItsDecide) {
  FlexibleListRecords records = entries(6);
  records[1].isEnabled = 0;
  records[2].isMarked = 1;
  auto list = makeList(4, 1, records, 0);
  EXPECT_TRUE(list->getItem(1)->isState(D2aFrexibleListItem::kLoopDisable));
  move(*list, D2aListScrollBase::kMoveDown);
  const D2aListItemBase* item = cursorItem(*list);
  // Focus does not change the layout's label: the entry keeps its disabled loop, while the item
  // state records the focus and the cursor frame still comes in.
  EXPECT_TRUE(item->isState(D2aFrexibleListItem::kLoopDisable));
  EXPECT_EQ(static_cast<const D2aFrexibleListItem*>(item)->itemState(), D2aFrexibleListItem::kFocusDisabled);
  EXPECT_TRUE(const_cast<D2aListItemBase*>(item)->cursorFrame().window().isState(D2aObjSimpleInOut::kIn));
  played();
  list->requestMove(D2aListScrollBase::kDecide);
  EXPECT_EQ(played().last, "SYS_WARN");
  EXPECT_FALSE(list->isItemPressed(1));
  // An enabled entry is pressed with "SYS_SELECT"; without sounds, silently.
  move(*list, D2aListScrollBase::kMoveDown);
  // Entry 2 is the marked one. A mark, unlike the disabled flag, does not stop a decide.
  list->requestMove(D2aListScrollBase::kDecide);
  EXPECT_EQ(played().last, "SYS_SELECT");
  EXPECT_TRUE(list->isItemPressed(2));
  list->setPlaySounds(false);
  list->requestMove(D2aListScrollBase::kDecide);
  EXPECT_EQ(played().count, 0u);
}

}  // namespace
}  // namespace vask
