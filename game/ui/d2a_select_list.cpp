/*
 * Keeps widgets and records in two parallel vectors under one cursor, and turns cursor moves and
 * decisions into sounds and widget animation states. Moves go through unfocusItem and focusItem,
 * and a successful decideWith ends in onItemDecided; these virtual hooks do nothing in the base,
 * so the derived lists supply the visible reaction. Looks are set when a hook or refreshItems
 * runs, so code that changes a flag or the cursor directly needs refreshItems afterwards to bring
 * the widgets into line.
 */
#include "game/ui/d2a_select_list.h"

#include "game/ui/d2a_list_items.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSelectListSoundCursor = 3;
constexpr std::int32_t kSelectListSoundSelectMenu = 4;
constexpr std::int32_t kSelectListSoundCancel = 7;
constexpr std::int32_t kSelectListSoundWarn = 8;

// Plain button states the kinds play.
constexpr std::int32_t kSelectListToActive = D2aObjPlainButton::kToActive;
constexpr std::int32_t kSelectListToPassive = D2aObjPlainButton::kToPassive;
constexpr std::int32_t kSelectListLoopPassive = D2aObjPlainButton::kLoopPassive;
constexpr std::int32_t kSelectListPressDown = D2aObjPlainButton::kPressDown;

// getHelpText returns a reference, so its fallback must be an object that outlives the call; a
// local would leave the caller with a dangling reference.
const ovn::SimpleStringWide kNoText;

}  // namespace

D2aSelectList::D2aSelectList() {
  items_.setGrowth(2.0f);
  records_.setGrowth(2.0f);
}

D2aSelectList::~D2aSelectList() { clear(); }

std::int32_t D2aSelectList::refreshItems() { return getItemCount(); }

bool D2aSelectList::decide() { return decideWith(kSelectListSoundSelectMenu); }

// Tests the record and not the widget, so an item added with a null widget can still be decided;
// the kind's hook then finds no widget and plays nothing.
bool D2aSelectList::decideWith(std::int32_t sound) {
  const std::int32_t index = cursor_;
  // The range test comes first because cursor_ can outlast its items: with cursor_ 5 left from a
  // longer list and two records now, 5 < 2 fails and the call warns without reading records_[5].
  if (index >= 0 && index < static_cast<std::int32_t>(records_.count()) && records_[index].selectable &&
      records_[index].enabled) {
    playUiSound(sound);
    onItemDecided(index);
    return true;
  }
  playUiSound(kSelectListSoundWarn);
  return false;
}

bool D2aSelectList::isItemFinished(std::int32_t index) const {
  const D2aObjPlainButton* widget = getItemWidget(index);
  return widget && widget->isFinished();
}

// The two pushes belong together: index i must mean the same item in both vectors, since
// getItemCount reads items_ and the record getters read records_.
void D2aSelectList::addItem(D2aObjPlainButton* widget, const D2aSelectListItem& record) {
  items_.push(widget);
  records_.push(record);
}

// cursor_ keeps its value, so in a refilled, shorter list it can lie past the end until setCursor
// or resetCursor places it or a cursor move falls back to 0. Null widgets need no test, as delete
// ignores null.
void D2aSelectList::clear() {
  for (D2aObjPlainButton* widget : items_) delete widget;
  items_.clear();
  records_.clear();
}

void D2aSelectList::updateItems(float dt) {
  for (D2aObjPlainButton* widget : items_) {
    if (widget) widget->update(dt);
  }
}

bool D2aSelectList::cursorUp() {
  // Comes before the count test, so an empty list still makes the cursor sound.
  playUiSound(kSelectListSoundCursor);
  const std::int32_t count = getItemCount();
  if (count == 0) return false;
  // A cursor outside the list starts from 0. The loop below relies on this: with nothing
  // selectable it ends on meeting from again, and an index outside the list would never come
  // round.
  const std::int32_t from = inRange(cursor_) ? cursor_ : 0;
  std::int32_t i = from;
  do {
    // With 4 items and from 0, the first step gives 3, and if 3 is unselectable the next gives 2.
    // If 1 to 3 are all unselectable, i comes back to 0 and the call returns false.
    i = i - 1 < 0 ? count - 1 : i - 1;
  } while (!isItemSelectable(i) && i != from);
  cursor_ = i;
  // Unfocus goes first because from and i may be the same item; the focus state is then the last
  // one set and the item keeps its focused look.
  unfocusItem(from);
  focusItem(i);
  return i != from;
}

bool D2aSelectList::cursorDown() {
  playUiSound(kSelectListSoundCursor);
  const std::int32_t count = getItemCount();
  if (count == 0) return false;
  const std::int32_t from = inRange(cursor_) ? cursor_ : 0;
  std::int32_t i = from;
  do {
    // With 4 items and from 3, i + 1 reaches the count and wraps to 0. Disabled items are not
    // skipped, because isItemSelectable reads the selectable flag alone; deciding on one ends in
    // the warning.
    i = i + 1 >= count ? 0 : i + 1;
  } while (!isItemSelectable(i) && i != from);
  cursor_ = i;
  unfocusItem(from);
  focusItem(i);
  return i != from;
}

// Accepts an unselectable item too, unlike the cursor moves.
void D2aSelectList::setCursor(std::int32_t index) {
  if (inRange(index)) cursor_ = index;
}

void D2aSelectList::resetCursor() {
  if (records_.count() == 0) return;
  // This value stays when no item passes both tests. If item 0 is selectable but disabled and item
  // 1 has both flags, the loop moves the cursor to 1.
  cursor_ = 0;
  for (std::uint32_t i = 0; i < records_.count(); ++i) {
    if (records_[i].selectable && records_[i].enabled) {
      cursor_ = static_cast<std::int32_t>(i);
      return;
    }
  }
}

D2aObjPlainButton* D2aSelectList::getItemWidget(std::int32_t index) const {
  return inRange(index) ? items_[static_cast<std::uint32_t>(index)] : nullptr;
}

const D2aSelectListItem* D2aSelectList::getItemRecord(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(records_.count())) return nullptr;
  return &records_[static_cast<std::uint32_t>(index)];
}

std::int32_t D2aSelectList::getItemId(std::int32_t index) const {
  const D2aSelectListItem* record = getItemRecord(index);
  // A record's default id is -1 as well, so this result does not prove that the index was out of
  // range.
  return record ? record->id : -1;
}

bool D2aSelectList::isItemSelectable(std::int32_t index) const {
  const D2aSelectListItem* record = getItemRecord(index);
  return record && record->selectable;
}

void D2aSelectList::setItemSelectable(std::int32_t index, bool selectable) {
  if (getItemRecord(index)) records_[static_cast<std::uint32_t>(index)].selectable = selectable;
}

bool D2aSelectList::isItemEnabled(std::int32_t index) const {
  const D2aSelectListItem* record = getItemRecord(index);
  return record && record->enabled;
}

// Leaves the widget alone: a title already put into it stays until the kind's showItemNames or
// showItemTexts runs again.
void D2aSelectList::replaceItemRecord(std::int32_t index, const D2aSelectListItem& record) {
  if (getItemRecord(index)) records_[static_cast<std::uint32_t>(index)] = record;
}

const ovn::SimpleStringWide& D2aSelectList::getHelpText(std::int32_t index) const {
  const D2aSelectListItem* record = getItemRecord(index);
  return record ? record->helpText : kNoText;
}

void D2aSelectList::playCancelSound() const { playUiSound(kSelectListSoundCancel); }

// ---- D2aButtonSelectList ----

void D2aButtonSelectList::addItem(D2aMenuListButton* widget, const D2aSelectListItem& record) {
  // The base stores a plain button pointer. Taking the exact widget class here is what makes the
  // static_cast in widgetAs valid.
  D2aSelectList::addItem(widget, record);
}

std::int32_t D2aButtonSelectList::refreshItems() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    D2aMenuListButton* widget = widgetAs<D2aMenuListButton>(i);
    if (!widget) continue;
    if (i == cursor_) {
      focusItem(i);
      continue;
    }
    widget->push().setState(D2aObjLoopPushButton::kLoop, false, true);
    // Away from the cursor the look follows the selectable flag, while playFocus follows the
    // enabled flag.
    widget->button().setState(isItemSelectable(i) ? D2aObjActivePassiveDisableButton::kLoopPassive
                                                  : D2aObjActivePassiveDisableButton::kLoopDisable,
                              false, true);
  }
  return getItemCount();
}

// The push part rests on "loop"; a disabled item's button shows
// "loop_passive" whether it gains or loses the focus.
void D2aButtonSelectList::playFocus(std::int32_t index, bool focused) {
  D2aMenuListButton* widget = widgetAs<D2aMenuListButton>(index);
  if (!widget) return;
  widget->push().setState(D2aObjLoopPushButton::kLoop, false, true);
  // Returns before the cursor and effect parts, so a focus change on a disabled item drives
  // neither of them.
  if (!isItemEnabled(index)) {
    widget->button().setState(D2aObjActivePassiveDisableButton::kLoopPassive, false, true);
    return;
  }
  widget->button().setState(
      focused ? D2aObjActivePassiveDisableButton::kToActive : D2aObjActivePassiveDisableButton::kToPassive, false,
      true);
  widget->cursor().playState(focused ? D2aObjPlainInLoopOut::kIn : D2aObjPlainInLoopOut::kOut);
  if (focused) widget->effect().setState(D2aObjActiveButtonA::kToActive, false, true);
}

void D2aButtonSelectList::focusItem(std::int32_t index) { playFocus(index, true); }

void D2aButtonSelectList::unfocusItem(std::int32_t index) { playFocus(index, false); }

void D2aButtonSelectList::onItemDecided(std::int32_t index) {
  D2aMenuListButton* widget = widgetAs<D2aMenuListButton>(index);
  if (!widget) return;
  widget->push().setState(D2aObjLoopPushButton::kPressDown, false, true);
  widget->button().setState(D2aObjActivePassiveDisableButton::kPressDown, false, true);
  widget->effect().setState(D2aObjActiveButtonA::kPressDown, false, true);
}

bool D2aButtonSelectList::isItemFinished(std::int32_t index) const {
  const D2aMenuListButton* widget = widgetAs<D2aMenuListButton>(index);
  return widget && widget->isPushed();
}

std::int32_t D2aButtonSelectList::selectAndShowNames(std::int32_t index) {
  if (getItemCount() == 0) return 0;
  // An index outside the list leaves the cursor where it was, and the names are still shown. No
  // focus animation is played here.
  setCursor(index);
  showItemNames();
  return getItemCount();
}

void D2aButtonSelectList::showItemNames() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    // widgetAs looks up the record first, so a non-null widget means that getItemRecord(i) is not
    // null.
    if (D2aMenuListButton* widget = widgetAs<D2aMenuListButton>(i)) widget->setName(getItemRecord(i)->title);
  }
}

// ---- D2aStateSelectList and its kinds ----

void D2aStateSelectList::playItem(std::int32_t index, std::int32_t state) {
  if (D2aObjPlainButton* widget = widgetAs<D2aObjPlainButton>(index)) widget->setState(state);
}

std::int32_t D2aStateSelectList::refreshItems() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    if (i == cursor_) {
      // The cursor's item is judged by its enabled flag alone, so an unselectable but enabled item
      // placed under the cursor by setCursor plays its active state.
      focusItem(i);
    } else {
      playItem(i, isItemSelectable(i) ? kSelectListLoopPassive : unselectableState_);
    }
  }
  return getItemCount();
}

void D2aStateSelectList::focusItem(std::int32_t index) {
  playItem(index, isItemEnabled(index) ? kSelectListToActive : kSelectListLoopPassive);
}

void D2aStateSelectList::unfocusItem(std::int32_t index) {
  playItem(index, isItemEnabled(index) ? kSelectListToPassive : kSelectListLoopPassive);
}

// decideWith has already checked both flags when it calls this, so the press state is set without
// another test.
void D2aStateSelectList::onItemDecided(std::int32_t index) { playItem(index, kSelectListPressDown); }

void D2aHudSelectBList::addItem(D2aHudSelectB* widget, const D2aSelectListItem& record) {
  D2aSelectList::addItem(widget, record);
}

void D2aHudSelectBList::showItemTexts() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    const D2aSelectListItem* record = getItemRecord(i);
    // record is fetched before the test but read only if there is a widget, which implies that the
    // record exists.
    if (D2aHudSelectB* widget = widgetAs<D2aHudSelectB>(i)) widget->setTexts(record->title, record->subText);
  }
}

void D2aHudSelectBList::playInAll() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    if (D2aHudSelectB* widget = widgetAs<D2aHudSelectB>(i)) widget->playTitle(D2aObjHudSelectBTitle::kIn);
  }
}

void D2aHudSelectBList::playOutAll() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    if (D2aHudSelectB* widget = widgetAs<D2aHudSelectB>(i)) widget->playTitle(D2aObjHudSelectBTitle::kOut);
  }
}

void D2aHudSelectEList::addItem(D2aHudSelectE* widget, const D2aSelectListItem& record) {
  D2aSelectList::addItem(widget, record);
}

void D2aHudSelectEList::showItemTexts() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    if (D2aHudSelectE* widget = widgetAs<D2aHudSelectE>(i)) widget->setText(getItemRecord(i)->title);
  }
}

void D2aHudSelectEList::setItemIcon(std::int32_t index, std::int32_t kind) {
  if (D2aHudSelectE* widget = widgetAs<D2aHudSelectE>(index)) widget->setIcon(kind);
}

void D2aObjectSelectList::addItem(D2aHudSelectD* widget, const D2aSelectListItem& record) {
  D2aSelectList::addItem(widget, record);
}

void D2aObjectSelectList::showItemTexts() {
  for (std::int32_t i = 0; i < getItemCount(); ++i) {
    const D2aSelectListItem* record = getItemRecord(i);
    if (D2aHudSelectD* widget = widgetAs<D2aHudSelectD>(i)) widget->setTexts(record->title, record->subText);
  }
}

// The mode goes straight to the widget and is not kept in the record, so replaceItemRecord neither
// changes nor restores it.
void D2aObjectSelectList::setItemGauge(std::int32_t index, std::int32_t mode) {
  if (D2aHudSelectD* widget = widgetAs<D2aHudSelectD>(index)) widget->setIconMode(mode);
}

}  // namespace vask
