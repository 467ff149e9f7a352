/*
 * Shows a long list through a small ring of reusable row items, so a pool index and an entry id
 * are different numbers. Rows and icons are created first; once they have loaded, prepareItems
 * measures the row height and ties icon i to pool item i. setItems then picks the range of ids
 * around a target, writes the records into the rows, places them in the view and works out which
 * part of the ring to draw. Focus changes reach a row as state commands, chosen by whether its
 * entry is enabled, and the row turns them into animation, depth and cursor frame.
 */
#include "game/ui/d2a_frexible_list_scroll.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kFrexibleListScrollSoundCursor = 3;
constexpr std::int32_t kFrexibleListScrollSoundSelect = 6;
constexpr std::int32_t kSoundWarn = 8;
constexpr std::int32_t kFrexibleListScrollListLayer = 30;
constexpr std::int32_t kItemDepthIndex = 8;
constexpr std::int32_t kIconDepthIndex = 7;
constexpr float kFocusDepthOffset = -10.0f;
// Message style of a marked entry's name.
constexpr std::int32_t kMarkedTextStyle = 14;
// Item state commands applyRecord hands to onStateKind.
constexpr std::int32_t kKindEnabled = 1;
constexpr std::int32_t kKindMarked = 7;
constexpr std::int32_t kKindDisabled = 10;

// Layout objects are looked up by the hash of their name, so the names are hashed once here.
const std::uint32_t kFrexibleListScrollRootId = ovn::crc32String("_root_");
const std::uint32_t kAttachIconId = ovn::crc32String("n_attach_icon");
const std::uint32_t kFrexibleListScrollNameId = ovn::crc32String("m_name_00_anim");
const std::uint32_t kDateId = ovn::crc32String("m_date_00_anim");
const std::uint32_t kCursorRefId = ovn::crc32String("com_g_cursor_00");
const std::uint32_t kCursorContentId = ovn::crc32String("com_p_cursor_00");
const std::uint32_t kButtonId = ovn::crc32String("c_btn_00");
const std::uint32_t kFlashId = ovn::crc32String("t_flash_00");
const std::uint32_t kFrexibleListScrollBackgroundId = ovn::crc32String("n_bg");
const std::uint32_t kDisableAnimId = ovn::crc32String("n_disable_anim");

using Item = D2aFrexibleListItem;

}  // namespace

// ---- D2aFrexibleListItem ----

D2aFrexibleListItem::D2aFrexibleListItem(ovn::D2aTask* task) : D2aListItemBase(task), attachId_(kAttachIconId) {}

const char* D2aFrexibleListItem::labelName(std::int32_t state) const {
  // The state number is the index, so the order must follow the state enumeration: state 3 gives
  // "loop_active". Zero and numbers outside the table give an empty label.
  static constexpr const char* kLabels[] = {"",          "loop_passive", "to_active",  "loop_active",
                                            "exe_active_btndown", "exe_active_btnup", "to_passive", "to_disable",
                                            "loop_disable", "disable_to_passive", "loop_blank"};
  return state >= 1 && state <= kLoopBlank ? kLabels[state] : "";
}

// Chains the animations: a transition leads into its loop and a loop restarts itself. A decision
// runs kPressDown, kPressUp, kLoopActive, so a decided row ends up active again. The default
// brings the passive transitions, and a state without a case, to kLoopPassive.
void D2aFrexibleListItem::onFinished(std::int32_t state) {
  switch (state) {
    case kToActive:
    case kLoopActive:
    case kPressUp:
      setState(kLoopActive, false, true);
      break;
    case kPressDown:
      setState(kPressUp, false, true);
      break;
    case kToDisable:
    case kLoopDisable:
      setState(kLoopDisable, false, true);
      break;
    case kLoopBlank:
      setState(kLoopBlank, false, true);
      break;
    default:
      setState(kLoopPassive, false, true);
      break;
  }
}

// The cursor frame sits in a child layout of the row and is reached through its reference object;
// without that reference the frame is built on a null task. The hook at the end also runs for an
// item without a task, so an override has to allow for that.
void D2aFrexibleListItem::initItem() {
  if (task_) {
    task_->setObjectVisibleByHash(kDateId, false, 0);
    const ovn::D2aCommon* reference = task_->data().findObjectByHash(kCursorRefId);
    ovn::D2aTask* cursor = reference ? task_->findChildByObject(reference) : nullptr;
    cursorFrame_ = D2aObjInOutActiveDisable(kCursorContentId, cursor);
  }
  onInitItem();
}

void D2aFrexibleListItem::update(float dt) {
  D2aListItemBase::update(dt);
  onUpdateItem(dt);
}

// The root's y is the row's centre, so half a height above it is the top edge. clippedHeight_ is
// how much of the row lies outside the view: with height 40 and a view starting at 100, a centre
// at 110 puts the top at 90 and clips 10, while a centre at 50 gives min(40, 70) = 40, wholly
// outside. The one unit of slack at both edges keeps a row that is over by a fraction from
// counting as clipped.
void D2aFrexibleListItem::updateVisibility(float halfHeight, float viewTop, float viewBottom) {
  const float top = d2aPosKey(task_, kFrexibleListScrollRootId, 1) - halfHeight;
  if (top < viewTop - 1.0f) {
    clippedHeight_ = std::min(height_, viewTop - top);
    fullyVisible_ = 0;
  } else if (top + height_ <= viewBottom + 1.0f) {
    clippedHeight_ = 0.0f;
    fullyVisible_ = 1;
  } else {
    clippedHeight_ = std::min(height_, top + height_ - viewBottom);
    fullyVisible_ = 0;
  }
}

void D2aFrexibleListItem::setCursorDisplay(bool display) { cursorFrame_.setDisplay(display); }

void D2aFrexibleListItem::openCursor() {
  cursorFrame_.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
}

// The hook hears the command first, while the row is still in its old animation state. The depth
// returns to baseDepth_ before the switch, so a row losing the focus drops the offset without
// needing a case for it; kFocusDisabled also stays at the base depth.
void D2aFrexibleListItem::setItemState(std::int32_t kind) {
  itemState_ = kind;
  onStateKind(kind);
  setD2aTreeDepth(task_, baseDepth_);
  switch (kind) {
    case kFocus:
      setD2aTreeDepth(task_, baseDepth_ + kFocusDepthOffset);
      // A row in its press animation already looks active, so it goes straight to the loop instead
      // of playing the entry animation again. A row already in kLoopActive is left running.
      if (isState(kPressDown) || isState(kPressUp)) {
        setState(kLoopActive, false, false);
      } else if (!isState(kLoopActive)) {
        setState(kToActive, false, false);
      }
      openCursor();
      break;
    case kFocusNow:
      setD2aTreeDepth(task_, baseDepth_ + kFocusDepthOffset);
      setState(kLoopActive, false, false);
      openCursor();
      break;
    case kDecided:
      setD2aTreeDepth(task_, baseDepth_ + kFocusDepthOffset);
      setState(kPressDown, false, false);
      break;
    case kUnfocus:
      setState(kToPassive, false, false);
      cursorFrame_.setState(D2aObjInOutActiveDisable::kClose, false, true);
      break;
    case kNormal:
      setState(kLoopPassive, false, false);
      cursorFrame_.stop();
      break;
    case kStopped:
      stop();
      cursorFrame_.stop();
      break;
    case kBlank:
      setState(kLoopBlank, false, true);
      cursorFrame_.stop();
      break;
    case kDisable:
      // A row already in its disabled loop skips the transition, so repeating the command does not
      // replay it.
      if (!isState(kLoopDisable)) setState(kToDisable, false, false);
      cursorFrame_.setState(D2aObjInOutActiveDisable::kGoDisabled, false, false);
      break;
    case kFocusDisabled:
      setState(kLoopDisable, false, false);
      openCursor();
      break;
    case kUnfocusDisabled:
      setState(kLoopDisable, false, false);
      cursorFrame_.setState(D2aObjInOutActiveDisable::kClose, false, true);
      break;
    case kDisabled:
      setState(kLoopDisable, false, false);
      cursorFrame_.stop();
      break;
    default:
      break;
  }
}

void D2aFrexibleListItem::setName(const char16_t* text) {
  if (task_) task_->setTextByHash(kFrexibleListScrollNameId, text);
}

// Takes an alpha from 0 to 1 and writes it on the layout's 255 scale, so 0.5 becomes 127.5; the
// hook gets the unscaled value. Nothing is clamped here, so the caller keeps the range.
void D2aFrexibleListItem::setAlpha(float alpha) {
  if (task_) task_->setObjectColorChannelByHash(kFrexibleListScrollRootId, alpha * 255.0f, 0, 0);
  onAlphaChanged(alpha);
}

// Returns a pointer to the item's own buffer, which the next call overwrites. Without a task the
// buffer keeps its previous values. The call fills five floats and the first four are kept.
const float* D2aFrexibleListItem::evaluateAttachTransform() {
  if (task_) {
    float transform[5];
    task_->getObjectTransform(attachId_, transform);
    for (int c = 0; c < 4; ++c) attachTransform_[c] = transform[c];
  }
  return attachTransform_;
}

// ---- D2aFrexibleListScroll ----

D2aFrexibleListScroll::D2aFrexibleListScroll() {
  icons_.setGrowth(2.0f);
  secondIcons_.setGrowth(2.0f);
}

// The icon layouts belong to the list and end with it; releasePool does not touch them.
D2aFrexibleListScroll::~D2aFrexibleListScroll() {
  for (ovn::D2aTask*& icon : icons_) ovn::memory::destroyTagged(icon);
  for (ovn::D2aTask*& icon : secondIcons_) ovn::memory::destroyTagged(icon);
  icons_.clear();
  secondIcons_.clear();
}

D2aFrexibleListItem* D2aFrexibleListScroll::getFrexibleItem(std::int32_t poolIndex) const {
  return static_cast<D2aFrexibleListItem*>(getItem(poolIndex));
}

ovn::D2aTask* D2aFrexibleListScroll::icon(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(icons_.count()) ? icons_[static_cast<std::uint32_t>(index)]
                                                                          : nullptr;
}

ovn::D2aTask* D2aFrexibleListScroll::secondIcon(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(secondIcons_.count())
             ? secondIcons_[static_cast<std::uint32_t>(index)]
             : nullptr;
}

// Items go before layouts, since an item points at the layout it was built on.
void D2aFrexibleListScroll::releasePool() {
  for (D2aListItemBase*& item : items_) ovn::memory::destroyTagged(item);
  for (ovn::D2aTask*& layout : itemLayouts_) ovn::memory::destroyTagged(layout);
  items_.clear();
  itemLayouts_.clear();
  needsInit_ = 1;
}

float D2aFrexibleListScroll::getColumnX(std::int32_t column) const {
  return column >= 0 && column < static_cast<std::int32_t>(columnX_.count()) ? columnX_[static_cast<std::uint32_t>(column)]
                                                                             : 0.0f;
}

// Answers from records_, and an id outside them counts as disabled. That is why a decision on a
// blank row past the last entry is refused.
bool D2aFrexibleListScroll::isEnabledId(std::int32_t id) const {
  return id >= 0 && id < static_cast<std::int32_t>(records_.count()) && records_[static_cast<std::uint32_t>(id)].isEnabled;
}

void D2aFrexibleListScroll::setItemLayer(D2aListItemBase* item) {
  if (item) setD2aTreeLayer(item->task(), kFrexibleListScrollListLayer);
}

// The depth is also stored as the item's base depth: setItemState writes the base depth back at
// each command, so a depth set on the layout alone would be lost at the next focus change.
void D2aFrexibleListScroll::setItemDepth(D2aListItemBase* item) {
  if (!item) return;
  const float depth = getUiDepth(kItemDepthIndex);
  setD2aTreeDepth(item->task(), depth);
  static_cast<Item*>(item)->setBaseDepth(depth);
}

void D2aFrexibleListScroll::setItemsDepth(float depth) {
  for (D2aListItemBase* item : items_) {
    if (!item) continue;
    setD2aTreeDepth(item->task(), depth);
    static_cast<Item*>(item)->setBaseDepth(depth);
  }
}

// The factory fixes the class of the pool's items. The casts to Item throughout this class rely on
// it making D2aFrexibleListItem or a class derived from it.
void D2aFrexibleListScroll::createItems(const char* layoutFile) {
  createPool("D2aFlexibleListMenu::setItems", layoutFile, nullptr, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<Item>("D2aFrexibleListItem", ovn::memory::getHeap(0), layout);
  });
}

// One call adds one icon and, when a second file is given, one second icon. Icons are matched to
// pool items by index, so the calls must follow the pool in number and order. Without a first file
// the second is ignored too.
void D2aFrexibleListScroll::createIcons(const char* iconFile, const char* secondIconFile) {
  if (!iconFile) return;
  if (auto* icon = ovn::memory::createTagged<ovn::D2aTask>("D2aFlexibleListMenu::d2aIcon", ovn::memory::getHeap(0),
                                                           iconFile, 1)) {
    icons_.push(icon);
  }
  if (!secondIconFile) return;
  if (auto* icon = ovn::memory::createTagged<ovn::D2aTask>("D2aFrexibleListScroll::d2aSecondIcon",
                                                           ovn::memory::getHeap(0), secondIconFile, 1)) {
    secondIcons_.push(icon);
  }
}

bool D2aFrexibleListScroll::isIconsLoading() {
  bool loading = false;
  // The load test stands left of the "or" so that it runs for every icon; the other way round, the
  // first unfinished icon would short-circuit the tests of those after it.
  for (ovn::D2aTask* icon : icons_) loading = !isD2aTreeLoaded(icon) || loading;
  for (ovn::D2aTask* icon : secondIcons_) loading = !isD2aTreeLoaded(icon) || loading;
  return loading;
}

// Needs loaded layouts, because it reads the row height from the button object of the item at the
// cursor. That one height serves the whole list; if the object is absent, itemHeight_ keeps its
// earlier value. It has to run before assignIds, which copies the height into the items.
void D2aFrexibleListScroll::prepareItems() {
  if (D2aListItemBase* current = getItem(cursor_)) {
    if (current->task() && current->task()->data().findObjectByHash(kButtonId)) {
      itemHeight_ = d2aPosKey(current->task(), kButtonId, 3);
    }
  }
  for (std::uint32_t i = 0; i < icons_.count(); ++i) {
    Item* item = getFrexibleItem(static_cast<std::int32_t>(i));
    if (!item) continue;
    item->onIconAttached(icons_[i]);
    setD2aTreeLayer(icons_[i], kFrexibleListScrollListLayer);
    attachIcon(icons_[i], item);
  }
  for (std::uint32_t i = 0; i < secondIcons_.count(); ++i) {
    Item* item = getFrexibleItem(static_cast<std::int32_t>(i));
    if (!item) continue;
    item->onSecondIconAttached(secondIcons_[i]);
    setD2aTreeLayer(secondIcons_[i], kFrexibleListScrollListLayer);
    attachIcon(secondIcons_[i], item);
  }
}

void D2aFrexibleListScroll::setupClipExclusions() {
  // Cleared first so that a repeated setup does not add the same object twice.
  clipExclusions_.clear();
  clipExclusions_.push(kFlashId);
}

// Chooses which ids the pool holds and where the cursor stands in it. With one column, a pool of
// 18 and 50 entries, target 20 gives ids 17 to 34 and cursor 3. Target 49 would start at 46 and
// run to 63, so the end is cut to 49, the start moves back to 32 and the cursor lands on 17.
void D2aFrexibleListScroll::setup(std::int32_t total, std::int32_t target) {
  const std::int32_t columns = columns_;
  const std::int32_t pool = itemCount();
  reset();
  // The cursor rests on an entry: a target past the last one takes the
  // last (0 for no entries).
  target = std::max(std::min(target, total - 1), 0);
  // Starts at the first column, two rows above the target's row, and one more when a row exists
  // above it, leaving room to scroll up. Starting on a whole row keeps pool index % columns equal
  // to the column, which the sideways moves depend on.
  firstId_ = target - target % columns - 2 * columns;
  if (target >= columns) firstId_ -= columns;
  firstId_ = std::max(firstId_, 0);
  lastId_ = firstId_ + pool - 1;
  // The last cell of the last row, even when that row is partly filled: 5 entries in 2 columns
  // give 6 / 2 * 2 - 1 = 5, so the empty cell beside id 4 still belongs to the range.
  const std::int32_t lastCell = (total + columns - 1) / columns * columns - 1;
  if (lastId_ > lastCell) lastId_ = lastCell;
  topIndex_ = 0;
  total_ = total;
  // Counted back from the end so the pool stays full at the bottom of the list. A list shorter
  // than the pool starts at 0.
  firstId_ = std::max(lastId_ - (pool - 1), 0);
  cursor_ = target - firstId_;
  if (cursor_ >= pool) cursor_ = pool - 1;
  if (cursor_ < 0) cursor_ = 0;
  // With no entries lastId is -1: the bottom of the ring stays on item 0.
  bottomIndex_ = std::max(lastId_ - firstId_, 0);
}

// The order matters: setup fixes the id range, assignIds fills the rows, layoutItems moves them,
// and visibility is measured from the final positions. The records are passed along without being
// stored here, while isEnabledId reads records_, so both must describe the same entries.
void D2aFrexibleListScroll::setItems(const FlexibleListRecords& records, std::int32_t target) {
  setup(static_cast<std::int32_t>(records.count()), target);
  assignIds(records);
  layoutItems();
  updateVisibility();
  refreshItemStates();
  // The cursor row's text is written again because its style depends on the animation state, which
  // refreshing the item states may have changed.
  refreshItem(cursor_, records);
}

void D2aFrexibleListScroll::assignIds(const FlexibleListRecords& records) {
  // Items past lastId (a list shorter than the pool) continue the ids past
  // the total, so that none of them holds a real entry's id.
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    D2aListItemBase* item = getItem(i);
    if (!item) continue;
    item->setId(firstId_ + i);
    item->setHeight(itemHeight_);
  }
  applyRecords(records);
}

void D2aFrexibleListScroll::applyRecords(const FlexibleListRecords& records) {
  const std::int32_t n = itemCount();
  const std::int32_t count = static_cast<std::int32_t>(records.count());
  for (std::int32_t i = 0; i < n; ++i) {
    Item* item = getFrexibleItem(i);
    if (!item) continue;
    // With 5 entries and a pool of 18, items 5 to 17 carry ids 5 to 17 and are blanked, so none of
    // them repeats an entry.
    if (i < total_ && item->id() < total_) {
      item->setDisplay(true);
      if (item->id() >= 0 && item->id() < count) {
        applyRecord(item, records[static_cast<std::uint32_t>(item->id())]);
      } else {
        // Reached when total_ and the records passed in disagree, or for a negative id;
        // showItemsWithoutRecord_ then decides whether the bare row is seen.
        item->setDisplay(showItemsWithoutRecord_ != 0);
      }
    } else {
      hideItem(item);
    }
  }
}

void D2aFrexibleListScroll::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  if (!item) return;
  if (item->task()) item->setIcon(record.icon, record.iconArg);
  if (item->hasIconWidget()) item->setIconMarks(record.isNew != 0, record.isMarked != 0);
  item->setValue1(record.value1);
  item->setValue2(record.value2, 0, 0);
  item->setExtraFlag(record.extraFlag != 0);
  item->onDisplayHook(true);
  // Set before the state command, which reads the mark back. A disabled entry outranks a marked
  // one, and with dimMarked_ off a marked entry is reported as enabled.
  item->setMarked(dimMarked_ && record.isMarked);
  item->onStateKind(!record.isEnabled ? kKindDisabled : item->isMarked() ? kKindMarked : kKindEnabled);
  // Brings back a row that hideItem had blanked. This comes before the text, whose style is chosen
  // from the state.
  if (item->isState(Item::kLoopBlank)) item->setState(Item::kLoopPassive, false, true);
  setItemText(item, record);
}

// The item stays displayed and plays its blank state instead of being switched off. One that is
// already blank is left alone, so applying the records repeatedly does not restart it.
void D2aFrexibleListScroll::hideItem(D2aFrexibleListItem* item) {
  if (!item || item->isState(Item::kLoopBlank)) return;
  item->setDisplay(true);
  item->setItemState(Item::kBlank);
  item->onDisplayHook(false);
}

// The style tag goes into a local copy, so the record keeps its plain text. A marked entry loses
// the tag while its row is active, between kToActive and kPressUp, so the text has to be set again
// after the focus changes.
void D2aFrexibleListScroll::setItemText(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  if (!item) return;
  ovn::SimpleStringWide text(record.text);
  const std::int32_t state = item->state();
  const bool active = state >= Item::kToActive && state <= Item::kPressUp;
  if (record.isMarked && !active) makeMessageTagText(text, kMarkedTextStyle);
  item->setName(text.c_str());
}

void D2aFrexibleListScroll::refreshItem(std::int32_t poolIndex, const FlexibleListRecords& records) {
  Item* item = getFrexibleItem(poolIndex);
  if (item && item->id() >= 0 && item->id() < static_cast<std::int32_t>(records.count())) {
    setItemText(item, records[static_cast<std::uint32_t>(item->id())]);
  }
}

// Moves the index alone: the rows' focus states are not changed. An id that no pool item holds
// leaves the cursor where it was.
void D2aFrexibleListScroll::setCursorById(std::int32_t id) {
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    if (getItemId(i) == id) {
      cursor_ = i;
      return;
    }
  }
}

// Shifts the rows so the one above the cursor's row starts at the view's top, or the cursor's own
// row when it is the first. Near the end the rows are pushed down to fill the view: with height
// 30, a view of 420, 50 entries in one column and target 48, the rows from 47 on need 90, so 330
// is added and row 49 ends at the bottom edge.
void D2aFrexibleListScroll::layoutItems() {
  D2aListScrollBase::layoutItems();
  const float h = itemHeight_;
  D2aListItemBase* current = getItem(cursor_);
  float top = itemY(current) - h / 2.0f;
  float need = 0.0f;
  if (current && current->id() < total_) {
    need = h;
    if (current->id() >= columns_) {
      need = 2.0f * h;
      top -= h;
    }
    // Adds one height for each row below the cursor's, counted at its first column. The plain
    // count up to bottomIndex_ relies on the ring starting at index 0, as setup leaves it.
    for (std::int32_t i = cursor_ + 1; i <= bottomIndex_; ++i) {
      if (i % columns_ == 0) need += h;
    }
  }
  float shift = 0.0f;
  // A list that fits the view does not scroll, so its first row simply goes to the top.
  if (rows_ * columns_ < total_) {
    shift = viewTop_ - top;
    if (need < viewBottom_ - viewTop_) shift += viewBottom_ - viewTop_ - need;
  } else if (D2aListItemBase* first = getItem(0)) {
    shift = viewTop_ - (itemY(first) - h / 2.0f);
  }
  for (D2aListItemBase* item : items_) moveItemY(item, shift);
  // The new positions are applied to the layouts before the icons are placed, since the icons read
  // their attach points from them.
  for (ovn::D2aTask* layout : itemLayouts_) {
    if (layout) layout->applyCurrentFrame();
  }
  positionIcons();
}

// Measures the rows, then walks the ring from its top to find the range to draw. A row whose
// clipped height reaches its full height is wholly outside.
void D2aFrexibleListScroll::updateVisibility() {
  const std::int32_t n = itemCount();
  for (D2aListItemBase* item : items_) {
    if (item) item->updateVisibility(itemHeight_ / 2.0f, viewTop_, viewBottom_);
  }
  drawFirst_ = 0;
  drawLast_ = n - 1;
  const std::int32_t margin = getDrawMargin();
  bool firstFound = false;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t index = ringIndex(topIndex_ + k);
    const D2aListItemBase* item = getItem(index);
    if (!item) continue;
    if (!firstFound) {
      if (item->clippedHeight() < item->height()) {
        firstFound = true;
        drawFirst_ = index > topIndex_ ? ringIndex(index - margin) : topIndex_;
      }
    } else if (item->height() <= item->clippedHeight()) {
      // index is the first hidden row after the visible ones. With index 9 and a margin of 2
      // drawing ends at 10; with a margin of 0 it would end at 8.
      drawLast_ = ringIndex(index + margin - 1);
      return;
    }
    // Applies when the ring ends before a hidden row turns up; the last item is then the last one
    // drawn.
    if (k == n - 1) drawLast_ = index;
  }
}

void D2aFrexibleListScroll::focusItem(D2aListItemBase* item, std::int32_t id) {
  if (item) item->setItemState(isEnabledId(id) ? Item::kFocus : Item::kFocusDisabled);
}

void D2aFrexibleListScroll::unfocusItem(D2aListItemBase* item, std::int32_t id) {
  if (item) item->setItemState(isEnabledId(id) ? Item::kUnfocus : Item::kUnfocusDisabled);
}

void D2aFrexibleListScroll::resetItem(D2aListItemBase* item, std::int32_t id) {
  if (item) item->setItemState(isEnabledId(id) ? Item::kNormal : Item::kDisabled);
}

// A recycled row still has the look of the entry it held before, so it is reset by its new id. The
// range may run over the end of the ring, hence ringIndex.
void D2aFrexibleListScroll::onRowRecycled(std::int32_t first, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (D2aListItemBase* item = getItem(ringIndex(first + i))) resetItem(item, item->id());
  }
}

void D2aFrexibleListScroll::moveCursor(std::int32_t kind) {
  if (kind != kMoveRight && kind != kMoveLeft) {
    D2aListScrollBase::moveCursor(kind);
    return;
  }
  moveSideways(kind == kMoveRight);
  playUiSound(kFrexibleListScrollSoundCursor);
}

// Moves within a row and wraps at its ends. At the last column the index first steps back a whole
// row, so the following +1 lands on the row's first column; moving left mirrors this. With a
// single column the target is the cursor itself and nothing changes.
void D2aFrexibleListScroll::moveSideways(bool right) {
  const std::int32_t columns = columns_;
  std::int32_t i = cursor_;
  if (right) {
    if (cursor_ % columns == columns - 1) i = cursor_ - columns;
    i = ringIndex(i + 1);
    // Skips the empty cells of a partly filled last row: with 3 columns and 8 entries, right from
    // id 7 reaches cell 8 and goes back to id 6.
    if (getItemId(i) >= total_) i -= i % columns;
  } else {
    if (cursor_ % columns == 0) i = cursor_ + columns;
    i = ringIndex(i - 1);
    const std::int32_t id = getItemId(i);
    // Steps back over the empty cells to the last entry: left from id 6 wraps to cell 8, and 8 - 8
    // + 1 = 1 step back gives id 7.
    if (id >= total_) i = ringIndex(i - (id - total_ + 1));
  }
  D2aListItemBase* from = getItem(cursor_);
  D2aListItemBase* to = getItem(i);
  // A list without entries has no entry to go to (its items hold ids past
  // the total).
  if (!from || !to || from->id() == to->id() || to->id() >= total_) return;
  unfocusItem(from, from->id());
  focusItem(to, to->id());
  cursor_ = i;
}

// A disabled entry or an empty cell gets the warning sound and keeps its state. playSounds_
// silences both sounds but does not stop the decision animation.
void D2aFrexibleListScroll::onDecide() {
  D2aListItemBase* item = getItem(cursor_);
  if (item && isEnabledId(item->id())) {
    if (playSounds_) playUiSound(kFrexibleListScrollSoundSelect);
    item->setItemState(Item::kDecided);
    return;
  }
  if (playSounds_) playUiSound(kSoundWarn);
}

void D2aFrexibleListScroll::update(float dt) {
  D2aListScrollBase::update(dt);
  // Placed after the base update so the icons follow where the rows are in this frame, and before
  // their own update.
  positionIcons();
  for (ovn::D2aTask* icon : icons_) {
    if (icon) icon->update(dt);
  }
  for (ovn::D2aTask* icon : secondIcons_) {
    if (icon) icon->update(dt);
  }
}

void D2aFrexibleListScroll::draw() {
  D2aListScrollBase::draw();
  for (ovn::D2aTask* icon : icons_) {
    if (icon) icon->draw();
  }
  for (ovn::D2aTask* icon : secondIcons_) {
    if (icon) icon->draw();
  }
}

void D2aFrexibleListScroll::positionIcons() {
  for (std::uint32_t i = 0; i < icons_.count(); ++i) positionIcon(icons_[i], static_cast<std::int32_t>(i));
  for (std::uint32_t i = 0; i < secondIcons_.count(); ++i) positionIcon(secondIcons_[i], static_cast<std::int32_t>(i));
}

// The x comes from the row's attach point, the y from the row itself, so an offset of the attach
// point in y is not followed.
void D2aFrexibleListScroll::positionIcon(ovn::D2aTask* icon, std::int32_t poolIndex) {
  Item* item = getFrexibleItem(poolIndex);
  if (!icon || !item) return;
  const float* transform = item->evaluateAttachTransform();
  icon->setObjectPosByHash(kFrexibleListScrollRootId, transform[0], 0, 0);
  icon->setObjectPosByHash(kFrexibleListScrollRootId, itemY(item), 1, 0);
}

// Copies channels 2 and 3 of the attach object once, when the icon is tied to its row; the x and y
// are renewed by positionIcon.
void D2aFrexibleListScroll::attachIcon(ovn::D2aTask* icon, D2aFrexibleListItem* item) {
  if (!icon || !item) return;
  icon->setObjectPosByHash(kFrexibleListScrollRootId, d2aPosKey(item->task(), item->attachId(), 2), 2, 0);
  icon->setObjectPosByHash(kFrexibleListScrollRootId, d2aPosKey(item->task(), item->attachId(), 3), 3, 0);
  icon->setObjectPosByHash(kFrexibleListScrollRootId, getUiDepth(kIconDepthIndex), 4, 0);
}

void D2aFrexibleListScroll::setItemWidthScale(float scale) {
  for (D2aListItemBase* item : items_) {
    ovn::D2aTask* layout = item ? item->task() : nullptr;
    if (!layout) continue;
    layout->setObjectPosByHash(kFrexibleListScrollBackgroundId, scale, 2, 0);
    layout->setObjectPosByHash(kDisableAnimId, scale, 2, 0);
    // The cursor bar spans the row it marks: its place and its width scale
    // as the row's plates do.
    scaleD2aObjectPosChannel(layout, kCursorRefId, scale, 0, 0);
    scaleD2aObjectPosChannel(layout, kCursorRefId, scale, 2, 0);
    scaleD2aObjectPosChannel(layout, kButtonId, scale, 2, 0);
  }
}

void D2aFrexibleListScroll::setItemsAlpha(float alpha) {
  for (D2aListItemBase* item : items_) {
    if (item) static_cast<Item*>(item)->setAlpha(alpha);
  }
}

// The state goes first, because the text refresh picks the marked style by the row's new state.
void D2aFrexibleListScroll::notifyCurrentItem(std::int32_t kind) {
  if (D2aListItemBase* item = getItem(cursor_)) item->setItemState(kind);
  refreshItem(cursor_, records_);
}

// Reaches the hook alone: the stored item state, animation, depth and cursor frame stay as they
// are.
void D2aFrexibleListScroll::notifyCurrentItemHook(std::int32_t value) {
  if (Item* item = getFrexibleItem(cursor_)) item->onStateKind(value);
}

// The output is zeroed first, so an id that no pool item holds gives four zeros.
void D2aFrexibleListScroll::getItemAttachTransform(std::int32_t id, float out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = 0.0f;
  Item* item = static_cast<Item*>(findItemById(id));
  if (!item) return;
  const float* transform = item->evaluateAttachTransform();
  for (int c = 0; c < 4; ++c) out[c] = transform[c];
}

// Walks the ring from its top, since the pool order need not be the order on screen. Partly
// clipped rows are passed over, and 0 is also the answer when no row is wholly inside the view.
std::int32_t D2aFrexibleListScroll::firstVisibleId() const {
  for (std::int32_t k = 0; k < poolSize_; ++k) {
    const D2aListItemBase* item = getItem(ringIndex(topIndex_ + k));
    if (item && item->isFullyVisible()) return item->id();
  }
  return 0;
}

}  // namespace vask
