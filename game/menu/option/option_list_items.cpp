/*
 * Plays the animation states of option entries and runs the cursor of a choice list built from
 * them. An entry's onFinished chains one state to the next by calling setState again, so the check
 * item's override also sees the chained changes and keeps its cursor mark in step. For the list,
 * reset fixes how many rows take part, updateCursor moves between them, decide starts the press on
 * the cursor row, and isDecided waits for that press to end.
 */
#include "game/menu/option/option_list_items.h"

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {

// ---- D2aObjOptionItemState ----

const char* D2aObjOptionItemState::labelName(std::int32_t state) const {
  // The state number is the index, so the names must stay in the order of the cases in onFinished.
  static constexpr const char* kLabels[] = {"loop_passive", "to_active",  "loop_active",        "exe_active_btndown",
                                            "exe_active_btnup", "to_passive", "to_disable", "loop_disable",
                                            "disable_to_passive", "loop_blank", "none"};
  return state >= 0 && state <= 10 ? kLabels[state] : "";
}

// A press runs 3, then 4, then loops in 2; a row losing the cursor runs 5, then loops in 0. The
// looping states set themselves again, hence the true passed for force.
void D2aObjOptionItemState::onFinished(std::int32_t state) {
  switch (state) {
    case 1:
    case 2:
    case 4:
      setState(2, false, true);
      break;
    case 3:
      setState(4, false, true);
      break;
    case 6:
    case 7:
      setState(7, false, true);
      break;
    case 9:
    case 10:
    case 0:
    case 5:
    case 8:
      setState(state == 9 || state == 10 ? state : 0, false, true);
      break;
    default:
      break;
  }
}

// ---- D2aOptionCheckItem ----

D2aOptionCheckItem::D2aOptionCheckItem(ovn::D2aTask* task)
    : D2aObjOptionItemState(task),
      cursorMark_(ovn::crc32String("com_p_cursor_00"), findD2aChild(task, "com_g_cursor_00", 0)),
      checkBox_(findD2aChild(task, "option_p_checkbox_00", 0)) {}

void D2aOptionCheckItem::update(float dt) {
  D2aObjOptionItemState::update(dt);
  cursorMark_.update(dt);
  checkBox_.update(dt);
}

// onFinished comes back through this override, so when state 5 ends, the entry enters 0 and the
// mark that was closing is stopped. State 2 leaves the mark as state 1 set it.
void D2aOptionCheckItem::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjOptionItemState::setState(state, reverse, force);
  if (state == 1) {
    cursorMark_.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  } else if (state == 5) {
    cursorMark_.setState(D2aObjInOutActiveDisable::kClose, false, true);
  } else if (state == 0) {
    cursorMark_.stop();
  }
}

void D2aOptionCheckItem::setName(const char16_t* name) {
  name_.assignCStr(name);
  // A new name is shown plain even if the old one was marked; setMarked has to be called again
  // after this.
  shownName_ = name_;
  showName();
}

void D2aOptionCheckItem::showName() {
  if (task_) task_->setText(kNameObject, shownName_.c_str() ? shownName_.c_str() : u"");
}

// Both styles are built from name_ and not from the shown text, so marking twice doesn't nest the
// tags.
void D2aOptionCheckItem::setMarked(bool marked) {
  if (!task_) return;
  if (!marked) {
    shownName_ = name_;
    showName();
    return;
  }
  // "<$14>" + name + "</>", cut to the 63 characters the text object takes.
  static constexpr char16_t kOpen[] = u"<$14>";
  static constexpr char16_t kClose[] = u"</>";
  char16_t text[kMarkedCapacity] = {};
  std::uint32_t n = 0;
  auto put = [&](const char16_t* part, std::uint64_t length) {
    // The last element is kept free as the terminator. The tags take 8 characters, so a name of up
    // to 55 fits whole: 5 + 55 + 3 = 63.
    for (std::uint64_t i = 0; i < length && n + 1 < kMarkedCapacity; ++i) text[n++] = part[i];
  };
  put(kOpen, 5);
  put(name_.c_str(), name_.length());
  put(kClose, 3);
  shownName_.assign(text, n);
  showName();
}

// ---- D2aOptionAssignList ----

D2aOptionAssignList::D2aOptionAssignList(ovn::D2aTask* layout) : D2aObjSimpleInLoopOut2(layout) {
  // Without a layout the array stays empty; updateCursor and decide check for that before they
  // index it.
  if (!layout) return;
  items_.resize(kItemCount);
  for (std::uint32_t n = 0; n < kItemCount; ++n) {
    items_[n] = D2aOptionAssignItem(findD2aChild(layout, "list_p_option_assign_00", static_cast<std::int32_t>(n)));
    items_[n].stop();
  }
}

D2aOptionAssignList& D2aOptionAssignList::operator=(const D2aOptionAssignList& other) {
  if (this == &other) return *this;
  D2aObjBase::operator=(other);
  items_.resize(other.items_.count());
  for (std::uint32_t i = 0; i < other.items_.count(); ++i) items_[i] = other.items_[i];
  cursor_ = other.cursor_;
  markedIndex_ = other.markedIndex_;
  visibleCount_ = other.visibleCount_;
  decided_ = other.decided_;
  return *this;
}

void D2aOptionAssignList::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  for (D2aOptionAssignItem& entry : items_) entry.update(dt);
}

void D2aOptionAssignList::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjSimpleInLoopOut2::setState(state, reverse, force);
  if (state != kIn && state != kOut) return;
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startFilter(state == kIn, kDialogFilter, getUiDepth(kFilterUiLayer), kFilterTime);
  }
}

bool D2aOptionAssignList::isCursorUpInput() const { return isMenuUp(kMenuPressed) || isMenuUp(kMenuRepeat); }

bool D2aOptionAssignList::isCursorDownInput() const {
  return isMenuDown(kMenuPressed) || isMenuDown(kMenuRepeat);
}

void D2aOptionAssignList::updateCursor() {
  // An empty list has nothing to move over (the count is held to 1..8 by
  // reset, but a list never reset has none).
  if (visibleCount_ == 0 || items_.count() == 0) return;
  const std::uint32_t old = cursor_;
  if (isCursorUpInput()) {
    // Moving to the end before the decrement keeps the unsigned cursor from wrapping: with 3 rows,
    // 0 becomes 3, then 2. With one row it ends at 0 again, so no move is reported and no sound
    // plays.
    if (cursor_ == 0) cursor_ = visibleCount_;
    --cursor_;
  } else if (isCursorDownInput()) {
    ++cursor_;
    if (cursor_ >= visibleCount_) cursor_ = 0;
  }
  if (cursor_ != old) onCursorMoved(old, cursor_);
}

void D2aOptionAssignList::onCursorMoved(std::uint32_t from, std::uint32_t to) {
  playUiSound(3);
  items_[from].setState(5, false, true);
  items_[to].setState(1, false, true);
  // The marked style is shown only while the cursor is elsewhere: the marked row gets it when the
  // cursor leaves and turns plain when the cursor arrives.
  if (from == markedIndex_) items_[from].setMarked(true);
  if (to == markedIndex_) items_[to].setMarked(false);
}

void D2aOptionAssignList::decide() {
  decided_ = 1;
  if (cursor_ < items_.count()) items_[cursor_].setState(3, false, true);
}

bool D2aOptionAssignList::isDecided() const {
  if (!decided_) return false;
  // decide puts the row into state 3 and onFinished moves it on to 4, so leaving 3 means the press
  // has played. A cursor without an entry has nothing to wait for and counts as decided at once.
  return cursor_ >= items_.count() || !items_[cursor_].isState(3);
}

void D2aOptionAssignList::reset(std::uint32_t count) {
  cursor_ = 0;
  // Held to the entries there are: a count of 0 would wrap the cursor to
  // UINT_MAX on the first up.
  const std::uint32_t limit = items_.count() ? items_.count() : kItemCount;
  // With eight entries a count of 12 becomes 8 and a count of 0 becomes 1.
  visibleCount_ = count < 1 ? 1 : (count > limit ? limit : count);
  decided_ = 0;
}

}  // namespace vask
