/*
 * Moves a cursor through a long list by sliding a small ring of widgets and giving the widgets
 * that leave one end new ids at the other. A command passes from requestMove to moveCursor; a row
 * move unfocuses the old item, may start a scroll and recycle one row, and raises moving_.
 * update() then shifts the items frame by frame, and once the move ends it refreshes visibility
 * and focuses the new item. Page moves set the cursor at once and leave moving_ alone. Items must
 * be initialised through updateLoading() first, and their heights and visibility must be current
 * before a move, since scroll distances come from them.
 */
#include "game/ui/d2a_list_scroll_base.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kListScrollBaseSoundCursor = 3;
constexpr std::int32_t kListScrollBaseListLayer = 30;
constexpr float kBaseItemDepth = -5000.0f;
// Item state commands the base gives (D2aFrexibleListItem).
constexpr std::int32_t kItemFocus = 0;
constexpr std::int32_t kItemUnfocus = 3;
constexpr std::int32_t kItemNormal = 4;
constexpr std::int32_t kItemBlank = 6;
constexpr std::int32_t kItemDisable = 7;
// Item label states.
constexpr std::int32_t kStatePressDown = 4;
constexpr std::int32_t kStatePressUp = 5;
// Label states and item commands are separate number ranges: 4 as a command means normal, while 4
// as a label state means press down. Blank is command 6 but label state 10.
constexpr std::int32_t kStateBlank = 10;

const std::uint32_t kListScrollBaseRootId = ovn::crc32String("_root_");

}  // namespace

// Channel 0 is x and 1 is y in this file's use; channels outside 0 to 4 give 0.
float d2aPosKey(ovn::D2aTask* task, std::uint32_t nameId, std::int32_t channel) {
  if (!task || channel < 0 || channel > 4) return 0.0f;
  const ovn::D2aVarPos* pos = task->findObjectVarPos(nameId);
  if (!pos) return 0.0f;
  const ovn::D2aKey<float>* key = pos->channels[channel].findKey(0);
  // The frame is checked as well because only a key placed exactly on frame 0 counts; a key on
  // another frame reads as 0.
  return key && key->frame == 0 ? key->value : 0.0f;
}

// ---- D2aListItemBase ----

void D2aListItemBase::update(float dt) {
  D2aObjBase::update(dt);
  cursorFrame_.update(dt);
}

void D2aListItemBase::draw() {
  if (task_) task_->draw();
}

// ---- D2aListScrollBase ----

D2aListScrollBase::D2aListScrollBase() {
  itemLayouts_.setGrowth(2.0f);
  items_.setGrowth(2.0f);
}

D2aListScrollBase::~D2aListScrollBase() {
  // Items go first because they still point at their layouts.
  for (D2aListItemBase*& item : items_) ovn::memory::destroyTagged(item);
  for (ovn::D2aTask*& layout : itemLayouts_) ovn::memory::destroyTagged(layout);
  items_.clear();
  itemLayouts_.clear();
}

std::int32_t D2aListScrollBase::ringIndex(std::int32_t index) const {
  const std::int32_t n = itemCount();
  if (n <= 0) return 0;
  // The remainder takes the sign of index, so a step back past 0 needs n added: with n = 8, index
  // -2 gives -2, then 6.
  const std::int32_t r = index % n;
  return r < 0 ? r + n : r;
}

D2aListItemBase* D2aListScrollBase::getItem(std::int32_t poolIndex) const {
  return poolIndex >= 0 && poolIndex < itemCount() ? items_[static_cast<std::uint32_t>(poolIndex)] : nullptr;
}

ovn::D2aTask* D2aListScrollBase::itemLayout(std::int32_t poolIndex) const {
  return poolIndex >= 0 && poolIndex < static_cast<std::int32_t>(itemLayouts_.count())
             ? itemLayouts_[static_cast<std::uint32_t>(poolIndex)]
             : nullptr;
}

std::int32_t D2aListScrollBase::getItemId(std::int32_t poolIndex) const {
  const D2aListItemBase* item = getItem(poolIndex);
  return item ? item->id() : -1;
}

std::int32_t D2aListScrollBase::rowOf(std::int32_t id) const {
  const std::int32_t columns = getColumnCount();
  return columns > 0 ? id / columns : 0;
}

D2aListItemBase* D2aListScrollBase::findItemById(std::int32_t id) const {
  for (D2aListItemBase* item : items_) {
    if (item && item->id() == id) return item;
  }
  return nullptr;
}

void D2aListScrollBase::addItem(D2aListItemBase* item) {
  if (item) items_.push(item);
}

bool D2aListScrollBase::updateLoading() {
  // An empty pool leaves needsInit_ set, so items added later are still initialised by a following
  // call.
  if (!needsInit_ || items_.count() == 0) return false;
  bool loading = false;
  for (ovn::D2aTask* layout : itemLayouts_) {
    // The loop does not stop at the first unfinished layout, so each one is polled on every call.
    if (layout && !layout->checkLoaded()) loading = true;
  }
  if (loading) return true;
  for (D2aListItemBase* item : items_) {
    ovn::D2aTask* layout = item ? item->task() : nullptr;
    if (!layout) continue;
    // Parts are bound before the frame is applied, and the loop flag is cleared before stop(), so
    // the item rests until a state command plays a label. Items without a layout are skipped and
    // do not hold up the rest.
    item->initItem();
    layout->applyCurrentFrame();
    layout->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
    item->stop();
    setItemLayer(item);
    setItemDepth(item);
  }
  needsInit_ = 0;
  return false;
}

void D2aListScrollBase::setItemLayer(D2aListItemBase* item) {
  if (item) setD2aTreeLayer(item->task(), kListScrollBaseListLayer);
}

void D2aListScrollBase::setItemDepth(D2aListItemBase* item) {
  if (item) setD2aTreeDepth(item->task(), kBaseItemDepth);
}

float D2aListScrollBase::itemY(const D2aListItemBase* item) {
  return item ? d2aPosKey(item->task(), kListScrollBaseRootId, 1) : 0.0f;
}

void D2aListScrollBase::setItemY(D2aListItemBase* item, float y) {
  if (item && item->task()) item->task()->setObjectPosByHash(kListScrollBaseRootId, y, 1, 0);
}

// A missing frame-0 key reads as 0, so such an item would move to delta itself.
void D2aListScrollBase::moveItemY(D2aListItemBase* item, float delta) { setItemY(item, itemY(item) + delta); }

void D2aListScrollBase::requestMove(std::int32_t kind) {
  if (!moving_) moveCursor(kind);
}

void D2aListScrollBase::moveCursor(std::int32_t kind) {
  switch (kind) {
    case kMoveDown:
      moveDown();
      break;
    case kMoveUp:
      moveUp();
      break;
    case kPageUp:
      pageUp();
      break;
    case kPageDown:
      pageDown();
      break;
    case kDecide:
      onDecide();
      // Decide returns before the cursor sound; the sideways kinds 6 and 7 end in the default case
      // and do nothing here.
      return;
    default:
      return;
  }
  playUiSound(kListScrollBaseSoundCursor);
}

void D2aListScrollBase::moveDown() {
  D2aListItemBase* current = getItem(cursor_);
  if (!current) return;
  const std::int32_t columns = std::max(getColumnCount(), 1);
  const std::int32_t id = current->id();
  // Stored before the edge test, so a move that fails also updates it.
  previousId_ = id;
  // The second test covers a short last row: with 10 entries in 4 columns, id 7 is in row 1 of 0
  // to 2, but 7 + 4 = 11 has no entry, so the cursor stays.
  if ((total_ - 1) / columns <= id / columns || id + columns >= total_) {
    edgeReached_ = 1;
    return;
  }
  const std::int32_t t = ringIndex(cursor_ + 2 * columns);
  const std::int32_t u = ringIndex(cursor_ + columns);
  D2aListItemBase* far = getItem(t);
  D2aListItemBase* next = getItem(u);
  if (!far || !next) return;
  unfocusItem(current, id);
  // Scrolls when the target row is cut off, or when the row after it exists but is cut off, which
  // keeps one row in view ahead of the cursor. The row limit matters because past the last row the
  // ring index wraps to an unrelated item.
  if (!next->isFullyVisible() || (!far->isFullyVisible() && id / columns <= (total_ - 1) / columns - 2)) {
    startScroll(next, far, false);
    // Runs while cursor_ still names the old item, as the thresholds in recycle() count from
    // there. Recycling changes ids and positions but not pool indices, so u stays valid.
    recycle(true);
  }
  cursor_ = u;
  // Raised even without a scroll, because update() focuses the new item when the move ends; until
  // then requestMove() drops commands.
  moving_ = 1;
}

void D2aListScrollBase::moveUp() {
  D2aListItemBase* current = getItem(cursor_);
  if (!current) return;
  const std::int32_t columns = std::max(getColumnCount(), 1);
  const std::int32_t id = current->id();
  previousId_ = id;
  if (id / columns <= 0) {
    edgeReached_ = 1;
    return;
  }
  const std::int32_t t = ringIndex(cursor_ - 2 * columns);
  const std::int32_t u = ringIndex(cursor_ - columns);
  D2aListItemBase* far = getItem(t);
  D2aListItemBase* next = getItem(u);
  if (!far || !next) return;
  unfocusItem(current, id);
  // Mirror of moveDown(): the look-ahead row counts only from row 2 on, since nothing lies two
  // rows above row 1.
  if (!next->isFullyVisible() || (!far->isFullyVisible() && id / columns > 1)) {
    startScroll(next, far, true);
    recycle(false);
  }
  cursor_ = u;
  moving_ = 1;
}

// u is the item being moved to and t the one a row beyond it; the distance is what must be
// uncovered of both.
void D2aListScrollBase::startScroll(D2aListItemBase* u, D2aListItemBase* t, bool up) {
  const std::int32_t columns = std::max(getColumnCount(), 1);
  float distance = u->clippedHeight();
  const std::int32_t row = u->id() / columns;
  const std::int32_t lastRow = (total_ - columns) / columns + (total_ % columns > 0 ? 1 : 0);
  // The first and last rows have no row beyond them, so t would be a wrapped item and is left out.
  if (row != 0 && row != lastRow) {
    const std::int32_t column = u->id() % columns;
    const float rowHeight = up ? getRowHeightAbove(column) : getRowHeightBelow(column);
    // Adds the wanted strip of t less what already shows. With a strip of 40, t 100 high and 80 of
    // it clipped, 20 shows and 20 is added; with 60 showing the result is held at 0.
    distance += std::max(std::min(rowHeight, t->height()) - (t->height() - t->clippedHeight()), 0.0f);
  }
  scrollDone_ = 0.0f;
  scrollDistance_ = distance;
  scrollUp_ = up ? 1 : 0;
  scrollTimer_.elapsed = 0.0f;
  scrollTimer_.duration = scrollDuration_;
}

void D2aListScrollBase::recycle(bool down) {
  const std::int32_t n = itemCount();
  // With a widget for each entry there is nothing to recycle.
  if (n >= total_) return;
  const std::int32_t columns = std::max(getColumnCount(), 1);
  const std::int32_t cursorId = getItemId(cursor_);
  if (down) {
    // Recycles only within two rows of the pool's end. In one column with pool ids 0 to 7 and 20
    // entries, cursor id 4 returns and id 5 goes on: the widget of id 0 moves below id 7 and
    // becomes id 8.
    if (cursorId < getItemId(bottomIndex_) - 2 * columns || cursorId + columns >= total_ - 1) return;
    // In the ring, the row before the top row is the bottom row.
    const std::int32_t s = ringIndex(topIndex_ - columns);
    D2aListItemBase* bottom = getItem(s);
    if (!bottom) return;
    const float y = itemY(bottom) + bottom->height();
    for (std::int32_t i = 0; i < columns; ++i) {
      D2aListItemBase* moved = getItem(ringIndex(topIndex_ + i));
      if (!moved) continue;
      setItemY(moved, y);
      // The new id comes from the bottom row, not from the widget's old id. In a short last row it
      // can reach total_ or more, which refreshItemStates() turns blank.
      moved->setId(getItemId(ringIndex(s + i)) + columns);
    }
    bottomIndex_ = ringIndex(topIndex_ + columns - 1);
    topIndex_ = ringIndex(topIndex_ + columns);
    onRowRecycled(ringIndex(bottomIndex_ - columns + 1), columns);
  } else {
    // The same thresholds upwards: with pool ids 4 to 11 in one column, cursor id 6 brings the
    // widget of id 11 above id 4 as id 3.
    if (cursorId > getItemId(topIndex_) + 2 * columns || cursorId - columns <= 0) return;
    const std::int32_t r = ringIndex(bottomIndex_ - columns + 1);
    const std::int32_t d = ringIndex(r + columns);
    D2aListItemBase* top = getItem(d);
    D2aListItemBase* bottom = getItem(bottomIndex_);
    if (!top || !bottom) return;
    const float y = itemY(top) - bottom->height();
    for (std::int32_t i = 0; i < columns; ++i) {
      D2aListItemBase* moved = getItem(ringIndex(r + i));
      if (!moved) continue;
      setItemY(moved, y);
      moved->setId(getItemId(ringIndex(d + i)) - columns);
    }
    topIndex_ = r;
    bottomIndex_ = ringIndex(bottomIndex_ - columns);
    onRowRecycled(topIndex_, columns);
  }
}

void D2aListScrollBase::pageUp() {
  // Raised on each page command, even when the cursor finds a new place, so the owner learns of it
  // without a scroll starting.
  edgeReached_ = 1;
  previousId_ = getItemId(cursor_);
  const std::int32_t columns = std::max(getColumnCount(), 1);
  const std::int32_t n = itemCount();
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t index = ringIndex(cursor_ - k);
    const D2aListItemBase* item = getItem(index);
    if (!item || item->id() < 1) break;
    if (!item->isFullyVisible()) {
      cursor_ = columns > 1 ? ringIndex(index + (index % columns - cursor_ % columns) - columns) : index;
      return;
    }
  }
  cursor_ = cursor_ % columns;
}

void D2aListScrollBase::pageDown() {
  edgeReached_ = 1;
  previousId_ = getItemId(cursor_);
  const std::int32_t columns = std::max(getColumnCount(), 1);
  const std::int32_t n = itemCount();
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t index = ringIndex(cursor_ + k);
    const D2aListItemBase* item = getItem(index);
    if (!item) break;
    // The first item not fully in view becomes the cursor; if the walk reaches the last entry
    // first, the code below picks the end of the list.
    if (!item->isFullyVisible()) {
      cursor_ = index;
      return;
    }
    if (item->id() >= total_ - 1) break;
  }
  if (columns == 1) {
    cursor_ = bottomIndex_;
    return;
  }
  const std::int32_t c = getItemId(cursor_) % columns;
  // Aims at the cursor's column in the last row, or one row higher if that cell is empty. With 10
  // entries in 4 columns, column 1 gives id 9, while column 3 gives 11 and falls back to 7.
  std::int32_t target = (total_ - 1) - ((total_ - 1) % columns) + c;
  if (target >= total_) target -= columns;
  for (std::int32_t i = 0; i < n; ++i) {
    if (getItemId(i) == target) {
      cursor_ = i;
      return;
    }
  }
}

void D2aListScrollBase::stepScroll() {
  const float rate = scrollTimer_.getRate();
  // The distance already covered is part of each step, so the scroll accelerates. For a distance
  // of 100 and rates 0.1, 0.2 and 0.3, the steps are 10, 28 and 56.6.
  float step = scrollDone_ + (scrollDistance_ - scrollDone_) * rate;
  scrollDone_ += step;
  if (scrollDone_ >= scrollDistance_) {
    // Takes the overshoot back so the items land exactly on the distance. A move that needed no
    // scroll also ends here: done still equals the old distance, so the step becomes 0 and the
    // move finishes.
    step -= scrollDone_ - scrollDistance_;
    scrollDone_ = scrollDistance_;
    moving_ = 0;
  }
  const float delta = scrollUp_ ? step : -step;
  for (D2aListItemBase* item : items_) moveItemY(item, delta);
}

void D2aListScrollBase::update(float dt) {
  scrollTimer_.update(dt);
  if (moving_) {
    if (scrollDistance_ <= 0.0f) {
      moving_ = 0;
    } else {
      stepScroll();
    }
    if (!moving_) {
      // Visibility is measured before focusing, once the items are at rest, so the next move
      // decides on final positions.
      updateVisibility();
      if (D2aListItemBase* item = getItem(cursor_)) focusItem(item, item->id());
    }
  }
  for (ovn::D2aTask* layout : itemLayouts_) {
    if (layout) layout->update(dt);
  }
  for (D2aListItemBase* item : items_) {
    if (item) item->update(dt);
  }
}

void D2aListScrollBase::draw() {
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    // The range may wrap round the ring: in a pool of 8, first 6 and last 1 draw 6, 7, 0 and 1.
    // Equal ends take the second form too, which then draws the whole pool.
    const bool inRange = drawFirst_ < drawLast_ ? (drawFirst_ <= i && i <= drawLast_) : (i >= drawFirst_ || i <= drawLast_);
    if (inRange && items_[static_cast<std::uint32_t>(i)]) items_[static_cast<std::uint32_t>(i)]->draw();
  }
}

void D2aListScrollBase::applyClip() {
  std::int32_t right = 0;
  float bottom = getViewBottom();
  if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
    right = graphics->clipRight2D();
    // A band that reaches past the screen's foot ends there: what scrolls
    // in below it is out of sight, not a part placed off the screen.
    if (graphics->height2D_ != 0) {
      bottom = std::min(bottom, static_cast<float>(graphics->height2D_) + graphics->letterboxY_);
    }
  }
  clipRect_.enable = 1;
  clipRect_.left = 0;
  clipRect_.top = static_cast<std::int32_t>(getViewTop());
  clipRect_.right = right;
  clipRect_.bottom = static_cast<std::int32_t>(bottom);
  for (ovn::D2aTask* layout : itemLayouts_) {
    if (layout) layout->setClipRectExcept(clipRect_, clipExclusions_.data(), clipExclusions_.count());
  }
  onClipApplied(clipRect_);
}

void D2aListScrollBase::refreshItemStates() {
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    D2aListItemBase* item = items_[static_cast<std::uint32_t>(i)];
    if (!item) continue;
    // Both tests are needed: the index test blanks spare widgets of a short list, the id test
    // blanks cells past the last entry.
    if (i < total_ && item->id() < total_) {
      if (i == cursor_) {
        focusItem(item, item->id());
      } else {
        resetItem(item, item->id());
      }
    } else {
      item->setItemState(kItemBlank);
    }
  }
}

void D2aListScrollBase::layoutItems() {
  const std::int32_t columns = std::max(getColumnCount(), 1);
  float y = getFirstRowY();
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    D2aListItemBase* item = items_[static_cast<std::uint32_t>(i)];
    if (i > 0 && i % columns == 0) {
      // The row step is the height of the previous row's last item, so heights must be set
      // beforehand and be equal within a row.
      if (const D2aListItemBase* above = items_[static_cast<std::uint32_t>(i - 1)]) y += above->height();
    }
    if (!item || !item->task()) continue;
    item->task()->setObjectPosByHash(kListScrollBaseRootId, getColumnX(i % columns), 0, 0);
    item->task()->setObjectPosByHash(kListScrollBaseRootId, y, 1, 0);
  }
}

void D2aListScrollBase::focusItem(D2aListItemBase* item, std::int32_t) {
  if (item) item->setItemState(kItemFocus);
}

void D2aListScrollBase::unfocusItem(D2aListItemBase* item, std::int32_t) {
  if (item) item->setItemState(kItemUnfocus);
}

void D2aListScrollBase::resetItem(D2aListItemBase* item, std::int32_t) {
  if (item) item->setItemState(kItemNormal);
}

// The ring ends, previousId_, the drawn range and needsInit_ keep their values, so loaded items
// are not initialised again.
void D2aListScrollBase::reset() {
  cursor_ = 0;
  total_ = 0;
  firstId_ = 0;
  lastId_ = 0;
  moving_ = 0;
  edgeReached_ = 0;
  scrollDone_ = 0.0f;
  scrollDistance_ = 0.0f;
  scrollUp_ = 0;
}

void D2aListScrollBase::setItemsDisplay(bool display) {
  // Counts pool indices, not ids, so after recycling these need not be the first entries of the
  // list.
  const std::int32_t count = std::min(total_, itemCount());
  for (std::int32_t i = 0; i < count; ++i) {
    D2aListItemBase* item = items_[static_cast<std::uint32_t>(i)];
    if (!item) continue;
    item->setDisplay(display);
    item->setCursorDisplay(display);
  }
}

void D2aListScrollBase::setCurrentItemState(std::int32_t state) {
  // Goes straight to the cursor frame; the item's own state is untouched.
  if (D2aListItemBase* item = getItem(cursor_)) item->cursorFrame().setState(state, false, true);
}

void D2aListScrollBase::disableOthers() {
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    D2aListItemBase* item = items_[static_cast<std::uint32_t>(i)];
    // Blank items are passed over, since the disable command would replace their blank state.
    if (!item || i == cursor_ || item->isState(kStateBlank)) continue;
    item->setItemState(kItemDisable);
  }
}

void D2aListScrollBase::resetItemsBelow(std::int32_t id) {
  for (D2aListItemBase* item : items_) {
    if (item && item->id() < id) item->setItemState(kItemNormal);
  }
}

bool D2aListScrollBase::isItemState(std::int32_t id, std::int32_t state) const {
  const D2aListItemBase* item = findItemById(id);
  return item && item->isState(state);
}

bool D2aListScrollBase::isItemPressed(std::int32_t id) const {
  // A press plays two labels in turn, so both must count for it to read as one press.
  return isItemState(id, kStatePressDown) || isItemState(id, kStatePressUp);
}

}  // namespace vask
