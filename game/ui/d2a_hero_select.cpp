/*
 * Builds and runs a scrolling grid for picking a hero, inside a window frame. The menu turns keys
 * into move kinds and passes them to the list, which owns a pool of items that each wrap one icon
 * widget. Loading advances one step per call, and icons exist only after the list's own steps have
 * run. Records are kept in the list, reordered in place by the sort and written onto the items, so
 * a pool index is a fixed cell while the hero in it changes. Code that must follow a hero across a
 * sort therefore looks it up by hero id, not by index.
 */
#include "game/ui/d2a_hero_select.h"

#include <utility>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/save/playable_chara.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_sidemission.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

using ovn::crc32Constant;

constexpr std::uint32_t kIconFrame = crc32Constant("com_g_icon_chara_00");
constexpr std::uint32_t kHeroSelectRoot = crc32Constant("_root_");
constexpr std::uint32_t kHeroSelectDialogPart = crc32Constant("multi_g_dialog_select_player_00");
constexpr std::uint32_t kDialogBg = crc32Constant("t_bg_00");
constexpr std::uint32_t kListOrigin = crc32Constant("n_list_00");
constexpr std::uint32_t kListRight = crc32Constant("n_list_horizontal_00");
// The hash covers the exact spelling, so the text has to match the object name in the layout
// letter for letter. With a mismatch placeGrid finds no such object and returns before it sets any
// column.
constexpr std::uint32_t kListBelow = crc32Constant("n_list_vartical_00");
constexpr std::uint32_t kDialogNode = crc32Constant("n_dialog_select_player");
constexpr const char* kTemplateItem = "list_g_item_multi_chara_00";

constexpr std::int32_t kHeroSelectSoundCursor = 3;
constexpr std::int32_t kHeroSelectSoundSelect = 6;
constexpr std::int32_t kHeroSelectSoundWarn = 8;
// The icon state that marks the end of the press animation. The item's isIconPressDone and the
// menu's update both test it and have to agree, since one ends the wait and the other freezes the
// list.
constexpr std::int32_t kPressState = 10;
constexpr std::int32_t kDecideVoice = 4;
constexpr std::int32_t kRepeatFrames = 8;
constexpr std::int32_t kWindowDepthIndex = 8;
// The grid's offset from the window layout's origin, and its frame.
constexpr float kWindowOffsetX = 411.0f;
constexpr float kWindowOffsetY = 430.0f;
constexpr float kColumnNudge = 4.0f;
constexpr float kFrameWidth = 1156.0f;
// Used by onLoaded while the tab keys are enabled. Without them the key help is hidden and the
// background takes the full frame width of 1156 instead.
constexpr float kBackgroundWidthWithTabs = 964.0f;
constexpr const char* kCaptionOrder = "SYS_MENU_6-3_list_title_1-1";
constexpr const char* kCaptionBond = "SYS_MENU_6-3_list_title_1-2";

// The icon commands and looks of the item state kinds (command -1: none).
struct KindLook {
  std::int32_t command;
  std::int32_t look;
};
KindLook lookOfKind(std::int32_t kind) {
  switch (kind) {
    case D2aFrexibleListItem::kFocus:
      return {D2aHeroIcon::kTransition, D2aHeroIcon::kActive};
    case D2aFrexibleListItem::kFocusNow:
      return {D2aHeroIcon::kLoop, D2aHeroIcon::kActive};
    case D2aFrexibleListItem::kDecided:
      return {D2aHeroIcon::kPress, D2aHeroIcon::kActive};
    case D2aFrexibleListItem::kUnfocus:
      return {D2aHeroIcon::kTransition, D2aHeroIcon::kPassive};
    case D2aFrexibleListItem::kNormal:
      return {D2aHeroIcon::kLoop, D2aHeroIcon::kPassive};
    case D2aFrexibleListItem::kDisabled:
      return {D2aHeroIcon::kLoop, D2aHeroIcon::kDisabledBlank};
    // Any other kind gives command -1, which setItemState reads as "leave the icon as it is"; the
    // depth is still set for such a kind.
    default:
      return {-1, 0};
  }
}

bool hasObject(ovn::D2aTask* task, std::uint32_t id) { return task && task->data().findObjectByHash(id); }

// The gallery's hero order (at most capacity kinds); 0 without it.
constexpr std::int32_t kOrderCapacity = 64;
std::int32_t galleryOrder(std::int32_t (&out)[kOrderCapacity]) {
  const SidemissionServices* services = getSidemissionServices();
  if (!services || !services->galleryOrder) return 0;
  const std::int32_t count = services->galleryOrder(out, kOrderCapacity);
  // Clamps the reported count to 0..64, so that applySort, which reads order[i] only for i below
  // this count, stays inside its array.
  return count < 0 ? 0 : count < kOrderCapacity ? count : kOrderCapacity;
}

}  // namespace

// ------------------------------------------------------------------ item

D2aHeroSelectItem::D2aHeroSelectItem(ovn::D2aTask* task, std::int32_t hero) : D2aFrexibleListItem(task), hero_(hero) {}

D2aHeroSelectItem::~D2aHeroSelectItem() {
  delete icon_;
  icon_ = nullptr;
}

void D2aHeroSelectItem::setCursorDisplay(bool display) {
  D2aFrexibleListItem::setCursorDisplay(display);
  // This flag gates both onUpdateItem and drawIcon, so an icon neither animates nor draws between
  // resetItems and the next applyLooks.
  iconVisible_ = display ? 1 : 0;
  if (icon_) icon_->showMarks(display);
}

void D2aHeroSelectItem::setItemState(std::int32_t kind) {
  D2aFrexibleListItem::setItemState(kind);
  // A hero not owned or locked keeps the look that applyLooks gave it: cursor moves and decides
  // change neither its depth nor its icon.
  if (!icon_ || !owned_ || locked_) return;
  // Relies on kFocus, kFocusNow and kDecided being consecutive values. With a base depth of 50, a
  // focused item's tree goes to 40 and returns to 50 on kUnfocus or kNormal.
  const bool near = kind >= kFocus && kind <= kDecided;
  setD2aTreeDepth(task_, near ? baseDepth_ - 10.0f : baseDepth_);
  const KindLook look = lookOfKind(kind);
  if (look.command >= 0) icon_->setIcon(look.command, look.look, false, false);
}

void D2aHeroSelectItem::onUpdateItem(float dt) {
  if (icon_ && iconVisible_) icon_->update(dt);
}

void D2aHeroSelectItem::createIcon(D2aHeroIconList* list) {
  // A second call keeps the existing icon, so the pointer is never overwritten while it still owns
  // a widget.
  if (icon_ || !task_) return;
  if (ovn::D2aTask* frame = task_->findChildByHash(kIconFrame, 0)) icon_ = new D2aCommonHeroIcon(frame, list);
}

void D2aHeroSelectItem::setRecord(const D2aHeroSelectRecord& record) {
  hero_ = record.heroKindId;
  // Without an icon only the hero id is taken. owned_ and locked_ keep their old values, so
  // records have to arrive after the list's loading has created the icons.
  if (!icon_) return;
  icon_->setState(hero_);
  icon_->setLevelNumber(record.level);
  icon_->setNumberText(record.bondLevel);
  owned_ = record.owned ? 1 : 0;
  locked_ = record.locked ? 1 : 0;
  if (!owned_) icon_->hideMarks();
}

void D2aHeroSelectItem::setLook(std::int32_t look) {
  if (!icon_) return;
  // The unknown look is set once and gets no play-in. The other looks take two calls in this
  // order: the loop state first, then the in state on top of it.
  if (look == D2aHeroIcon::kUnknown) {
    icon_->setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kUnknown, false, false);
    return;
  }
  icon_->setIcon(D2aHeroIcon::kLoop, look, false, true);
  icon_->setIcon(D2aHeroIcon::kIn, look, true, false);
}

bool D2aHeroSelectItem::isIconLoading() { return icon_ && !icon_->isLoaded(); }

void D2aHeroSelectItem::stopAndHideIcon() {
  stop();
  if (icon_) icon_->hideFrame();
}

void D2aHeroSelectItem::applySortMarks(std::int32_t mode) {
  if (!icon_ || !owned_) return;
  icon_->setLevelVisible(false, true);
  // The bond level needs both sort mode 1 and the owner's permission from setShowBondLevel; in
  // mode 0 it stays hidden whatever the owner asked for.
  icon_->setBondLevelVisible(mode == 1 && showBondLevel_, true);
}

bool D2aHeroSelectItem::isIconPressDone() const { return icon_ && icon_->isIconStateDone(kPressState); }

void D2aHeroSelectItem::drawIcon() {
  if (icon_ && iconVisible_) icon_->draw();
}

// ------------------------------------------------------------------ list

D2aHeroSelectList::~D2aHeroSelectList() {
  // The items' icon widgets, deleted after this with the pool, never touch
  // the shared list again.
  if (iconList_) ovn::memory::destroyTagged(iconList_);
  if (window_) ovn::memory::destroyTagged(window_);
}

void D2aHeroSelectList::setWindowLayout(ovn::D2aTask* window) {
  // The comparison keeps a repeated call with the same layout from destroying the object that is
  // about to be stored again.
  if (window_ && window_ != window) ovn::memory::destroyTagged(window_);
  window_ = window;
}

D2aHeroSelectItem* D2aHeroSelectList::heroItem(std::int32_t poolIndex) const {
  // The cast holds because createItems fills the pool with D2aHeroSelectItem objects only. A pool
  // filled in another way would break every caller.
  return static_cast<D2aHeroSelectItem*>(getItem(poolIndex));
}

// Does one step per call and returns true even on the call that finishes a step, so the caller
// sees false only on the call after step 2 has completed.
bool D2aHeroSelectList::updateLoading() {
  switch (loadStep_) {
    case 0:
      if (!D2aFrexibleListScroll::updateLoading()) {
        iconList_ = ovn::memory::createTagged<D2aHeroIconList>("D2aHeroIconList", ovn::memory::getHeap(0));
        loadStep_ = 1;
      }
      return true;
    case 1:
      if (!iconList_ || iconList_->updateLoading()) {
        for (std::int32_t i = 0; i < itemCount(); ++i) {
          if (D2aHeroSelectItem* item = heroItem(i)) item->createIcon(iconList_);
        }
        loadStep_ = 2;
      }
      return true;
    case 2: {
      bool loading = false;
      for (std::int32_t i = 0; i < itemCount(); ++i) {
        // isIconLoading stands left of the || so that it runs for every item on every pass, not
        // just up to the first one still loading.
        if (D2aHeroSelectItem* item = heroItem(i)) loading = item->isIconLoading() || loading;
      }
      if (!loading) {
        for (std::int32_t i = 0; i < itemCount(); ++i) {
          if (D2aListItemBase* item = getItem(i)) {
            // The id equals the pool index, and the menu derives the column from it: id 13 with
            // five columns is column 3.
            item->setId(i);
            item->setHeight(itemHeight_);
          }
        }
        loadStep_ = 3;
      }
      return true;
    }
    default:
      return false;
  }
}

void D2aHeroSelectList::setItemDepth(D2aListItemBase* item) {
  if (!item) return;
  setD2aTreeDepth(item->task(), itemDepth_);
  static_cast<D2aFrexibleListItem*>(item)->setBaseDepth(itemDepth_);
}

void D2aHeroSelectList::moveCursor(std::int32_t kind) {
  // The two sort kinds share the path of the cursor moves, so a tab key reaches the list through
  // the same requestMove as an arrow key.
  if (kind == kSortPrevious) {
    previousSortMode();
  } else if (kind == kSortNext) {
    nextSortMode();
  } else {
    D2aFrexibleListScroll::moveCursor(kind);
  }
}

void D2aHeroSelectList::onClipApplied(const ovn::ClipRect& clip) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aHeroSelectItem* item = heroItem(i);
    if (item && item->heroIcon() && item->heroIcon()->list()) item->heroIcon()->list()->setClipRect(clip);
  }
}

void D2aHeroSelectList::onDecide() {
  D2aListItemBase* item = getItem(cursor_);
  if (item && isEnabledId(item->id())) item->setItemState(D2aFrexibleListItem::kDecided);
}

void D2aHeroSelectList::createItems(const char* layoutFile) {
  // Counts the layouts as createPool hands them over, so the order of the callbacks decides which
  // character each cell starts with. setRecord later replaces that hero.
  std::int32_t index = 0;
  createPool("D2aFlexibleListMenu::setItems", layoutFile, nullptr, nullptr, [&index](ovn::D2aTask* layout) {
    const std::int32_t hero = playableCharaIdAt(index++);
    return ovn::memory::createTagged<D2aHeroSelectItem>("D2aFrexibleListItem", ovn::memory::getHeap(0), layout, hero);
  });
}

void D2aHeroSelectList::setRecords(const D2aHeroSelectRecords& records, bool showBondLevel) {
  heroRecords_.clear();
  // The copy stops at the list's current total. The menu's setRecords calls setup with the entry
  // count first, so that the limit is the number of heroes and not the larger pool size.
  for (std::uint32_t i = 0; i < records.count() && static_cast<std::int32_t>(i) < total_; ++i) heroRecords_.push(records[i]);
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aHeroSelectItem* item = heroItem(i);
    if (!item) continue;
    // Items past the last record keep the hero given by createItems, which is how the filler cells
    // of the last row stay empty.
    if (static_cast<std::uint32_t>(i) < heroRecords_.count()) item->setRecord(heroRecords_[static_cast<std::uint32_t>(i)]);
    item->setShowBondLevel(showBondLevel);
    if (item->isOwned() && item->heroIcon()) {
      item->heroIcon()->setLevelVisible(false, true);
      item->heroIcon()->setBondLevelVisible(false, true);
    }
    // Icons are hidden here and stay so until the menu's first update after the opening animation
    // calls applyLooks.
    item->stopAndHideIcon();
  }
  applySort(0);
}

// Works like a selection sort on heroRecords_: pass i settles place i and later passes touch only
// places above it, so item i can take its record at once. The records stay permuted afterwards,
// and the next call starts from that order.
void D2aHeroSelectList::applySort(std::int32_t mode) {
  const auto n = static_cast<std::int32_t>(heroRecords_.count());
  std::int32_t order[kOrderCapacity] = {};
  const std::int32_t orderCount = mode == 0 ? galleryOrder(order) : 0;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aHeroSelectItem* item = heroItem(i);
    if (i < n) {
      const auto at = [this](std::int32_t k) -> D2aHeroSelectRecord& { return heroRecords_[static_cast<std::uint32_t>(k)]; };
      if (mode == 0) {
        const std::int32_t hero = i < orderCount ? order[i] : -1;
        // Looks for the wanted hero behind place i and swaps it forward. With the order 3, 1, 2
        // and records 1, 2, 3, pass 0 gives 3, 2, 1 and pass 1 gives 3, 1, 2. When the hero is
        // already at i, or has no record, nothing moves.
        for (std::int32_t j = i + 1; hero >= 0 && j < n; ++j) {
          if (at(j).heroKindId == hero) {
            std::swap(at(i), at(j));
            break;
          }
        }
      } else {
        // One pass from the end carries the highest remaining bond level up to place i. The strict
        // comparison never swaps equal levels, so ties keep their previous order: levels 2, 5a, 5b
        // end as 5a, 5b, 2.
        for (std::int32_t j = n - 1; j > i; --j) {
          if (at(j).bondLevel > at(j - 1).bondLevel) std::swap(at(j), at(j - 1));
        }
      }
      if (item) item->setRecord(at(i));
    }
    // The marks follow the record the item now shows.
    if (item) item->applySortMarks(mode);
  }
}

void D2aHeroSelectList::stepSortMode(std::int32_t step) {
  // Read before the sort, because afterwards the cursor's cell may show another hero.
  const std::int32_t hero = getCursorHero();
  // Adding 2 keeps the left side of % from going negative: stepping back from mode 0 gives (0 - 1
  // + 2) % 2 = 1.
  sortMode_ = (sortMode_ + step + 2) % 2;
  reapplySort();
  setCursorToHero(hero);
}

void D2aHeroSelectList::nextSortMode() { stepSortMode(1); }
void D2aHeroSelectList::previousSortMode() { stepSortMode(-1); }

void D2aHeroSelectList::reapplySort() {
  const std::int32_t hero = getCursorHero();
  // The gallery order is restored first even for the bond sort. As that sort keeps ties in place,
  // heroes of equal bond level then follow the gallery order rather than whatever order was left
  // before.
  applySort(0);
  if (sortMode_ != 0) applySort(sortMode_);
  setCursorToHero(hero);
}

void D2aHeroSelectList::applyLooks(std::int32_t cursorIndex) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aHeroSelectItem* item = heroItem(i);
    if (!item) continue;
    // Tested before ownership, so a locked hero shows as disabled whether or not it is owned.
    if (item->hero() < 0 || item->isLocked()) {
      item->setLook(D2aHeroIcon::kDisabled);
    } else if (!item->isOwned()) {
      item->setLook(D2aHeroIcon::kUnknown);
    } else {
      item->setLook(i == cursorIndex ? D2aHeroIcon::kActive : D2aHeroIcon::kPassive);
    }
    item->setDisplay(true);
    item->setCursorDisplay(true);
  }
}

void D2aHeroSelectList::setupWithTarget(std::int32_t index) {
  // Passes the current total back unchanged and moves only the cursor target. The three calls
  // after it bring positions, visibility and item states in line with the new cursor.
  setup(total_, index);
  layoutItems();
  updateVisibility();
  refreshItemStates();
}

void D2aHeroSelectList::setCursorToHero(std::int32_t hero) { setupWithTarget(indexOfHero(hero)); }

std::int32_t D2aHeroSelectList::indexOfHero(std::int32_t hero) const {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    const D2aHeroSelectItem* item = heroItem(i);
    if (item && item->hero() == hero) return i;
  }
  return 0;
}

std::int32_t D2aHeroSelectList::heroOfItem(std::int32_t index) const {
  const D2aHeroSelectItem* item = heroItem(index);
  return item ? item->hero() : 1;
}

std::int32_t D2aHeroSelectList::getCursorHero() const { return heroOfItem(cursor_); }

bool D2aHeroSelectList::isCursorItemAvailable() const {
  const D2aHeroSelectItem* item = cursorItem();
  return item && item->isOwned() && !item->isLocked();
}

bool D2aHeroSelectList::isCursorIconPressDone() const {
  const D2aHeroSelectItem* item = cursorItem();
  return !item || item->isIconPressDone();
}

void D2aHeroSelectList::resetItems() {
  // Bounded by the total as well as the pool, so cells past the last entry are not touched while
  // the total is the entry count.
  for (std::int32_t i = 0; i < itemCount() && i < total_; ++i) {
    D2aHeroSelectItem* item = heroItem(i);
    if (!item) continue;
    item->stopAndHideIcon();
    item->setDisplay(false);
    item->setCursorDisplay(false);
  }
}

void D2aHeroSelectList::drawIcons() {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    if (D2aHeroSelectItem* item = heroItem(i)) item->drawIcon();
  }
}

// ------------------------------------------------------------------ menu

D2aHeroSelectMenu::D2aHeroSelectMenu(ovn::D2aTask* menuTask)
    : menuPart_(menuTask), windowDepth_(getUiDepth(kWindowDepthIndex)) {}

void D2aHeroSelectMenu::loadWindow(float x, float y) {
  list_.setWindowLayout(ovn::memory::createTagged<ovn::D2aTask>("D2aFlexibleListMenu::D2aFlexibleListMenu",
                                                               ovn::memory::getHeap(0),
                                                               D2aFlexibleListMenu::kLayoutFile, 1));
  list_.setRows(rows_);
  list_.setColumns(columns_);
  const std::int32_t heroes = playableCharaCount();
  // Rounds the heroes down to full rows and adds one row: 27 heroes in five columns give 5 + 25 =
  // 30 cells, three of them empty. An exact multiple also gains a row, so 25 heroes give 30 cells
  // too.
  poolSize_ = columns_ + (heroes - heroes % columns_);
  list_.setPoolSize(poolSize_);
  list_.setTotal(poolSize_);
  placeGrid(x, y);
  // The old pool goes before createItems builds the new one, and the pool size, rows and columns
  // are set before both.
  list_.releasePool();
  list_.createItems(kItemFile);
  entryCount_ = heroes;
  entries_.clear();
  for (std::int32_t i = 0; i < entryCount_; ++i) {
    FlexibleListItemData entry;
    entry.reserved = -1;
    entries_.push(entry);
  }
  list_.setRecords(entries_);
}

// Takes the cell spacing from marker objects in the menu's dialog part. The window is moved first,
// so it follows (x, y) even when a missing marker ends the method early and leaves the grid values
// as they were.
void D2aHeroSelectMenu::placeGrid(float x, float y) {
  ovn::D2aTask* menu = menuPart_.task();
  ovn::D2aTask* dialog = menu ? menu->findChildByHash(kHeroSelectDialogPart, 0) : nullptr;
  if (!dialog) return;
  if (ovn::D2aTask* window = list_.windowLayout()) {
    window->setObjectPosByHash(kHeroSelectRoot, x - kWindowOffsetX, 0, 0);
    window->setObjectPosByHash(kHeroSelectRoot, y - kWindowOffsetY, 1, 0);
  }
  // The dialog carries an item of its own; it is hidden because the list draws pooled items in its
  // place.
  dialog->setObjectVisible(kTemplateItem, false);
  for (std::uint32_t id : {kDialogBg, kListOrigin, kListRight, kListBelow}) {
    if (!hasObject(dialog, id)) return;
  }
  if (!hasObject(menu, kDialogNode)) return;
  const float bgWidth = d2aPosKey(dialog, kDialogBg, 2);
  const float bgHeight = d2aPosKey(dialog, kDialogBg, 3);
  const float originX = d2aPosKey(dialog, kListOrigin, 0);
  const float originY = d2aPosKey(dialog, kListOrigin, 1);
  // The spacing is the distance from the origin marker to its right and lower neighbours, so
  // moving those markers in the layout changes the grid without a code change.
  const float stepX = d2aPosKey(dialog, kListRight, 0) - originX;
  const float itemHeight = d2aPosKey(dialog, kListBelow, 1) - originY;
  // Columns are appended below, so without this a second placement would add five more to the old
  // ones.
  list_.clearColumnX();
  for (std::int32_t i = 0; i < columns_; ++i) {
    // x is the centre of the background, so half its width leads back to the left edge. With x
    // 960, width 1000, origin 40 and step 200, the first columns lie at 960 - 500 + 40 + 4 = 504
    // and at 704.
    list_.addColumnX(x - bgWidth * 0.5f + originX + static_cast<float>(i) * stepX + kColumnNudge);
  }
  const float top = y - bgHeight * 0.5f + d2aPosKey(menu, kDialogNode, 1);
  list_.setFirstRowY(originY + top);
  list_.setItemHeight(itemHeight);
  // The visible range is exactly four item heights tall and starts at the dialog's top edge,
  // whereas the first row starts lower by the origin marker's y.
  list_.setViewRange(top, top + static_cast<float>(rows_) * itemHeight);
}

bool D2aHeroSelectMenu::updateLoading() {
  switch (loadStep_) {
    case 1:
      loadStep_ = 2;
      return true;
    case 2: {
      ovn::D2aTask* window = list_.windowLayout();
      if (!window || window->checkLoaded()) {
        // The item depth is copied here, before the list loads, and onLoaded reads it again for
        // the window. A setWindowDepth call after this step no longer reaches the items.
        list_.setItemDepthValue(windowDepth_);
        loadStep_ = 3;
      }
      return true;
    }
    case 3:
      if (!list_.updateLoading()) loadStep_ = 4;
      return true;
    case 4:
      list_.prepareItems();
      list_.applyClip();
      loadStep_ = 5;
      return true;
    case 5:
      // The last step does its work and returns false in the same call, so the menu is ready as
      // soon as the caller sees false.
      onLoaded();
      loadStep_ = 6;
      return false;
    default:
      return false;
  }
}

void D2aHeroSelectMenu::onLoaded() {
  menuPart_.stop();
  ovn::D2aTask* window = list_.windowLayout();
  frame_ = D2aListWindowFrame(window);
  setD2aTreeDepth(window, windowDepth_);
  // The scroll bar works in cells, not rows: 20 in view out of a pool of 30.
  frame_.initScrollBar(rows_ * columns_, poolSize_);
  float backgroundWidth = kBackgroundWidthWithTabs;
  // The tab key setting is read only here for the frame's look, so it has to be chosen before
  // loading ends.
  if (!tabKeysEnabled_) {
    frame_.setKeyHelpDisplay(false);
    backgroundWidth = kFrameWidth;
  }
  frame_.setSize(kFrameWidth, backgroundWidth, 1.0f);
  frame_.setScrollBarLayout(1.1928407f, 0.9467822f);
  frame_.setCaptionTextId(kCaptionOrder);
}

void D2aHeroSelectMenu::open() {
  decided_ = 0;
  // Clearing this makes update start the window frame and the icon looks once more, after the menu
  // part has left its in state.
  firstUpdate_ = 0;
  menuPart_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  list_.setItemsDisplay(true);
  list_.resetItems();
}

void D2aHeroSelectMenu::close() {
  menuPart_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  // Puts the total back to the pool size, 30 instead of 27 for 27 heroes. setRecords sets it to
  // the entry count again.
  list_.setTotal(poolSize_);
  list_.setItemsDisplay(false);
  frame_.window().setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

bool D2aHeroSelectMenu::isNotClosing() const { return !menuPart_.isState(D2aObjSimpleInLoopOut2::kOut); }

void D2aHeroSelectMenu::setRecords(const D2aHeroSelectRecords& records, std::int32_t heroToFocus, bool showBondLevel) {
  // Sets the total that limits how many records the next call copies. The cursor is placed last,
  // because a hero's index is known only after the records are sorted.
  list_.setup(entryCount_, 0);
  list_.setRecords(records, showBondLevel);
  list_.setCursorToHero(heroToFocus);
}

// At most one kind goes out per call, and the order of the tests settles ties: up wins over down,
// and the directions win over the tab keys. Directions accept key repeat, whereas the tab keys
// need a fresh press.
void D2aHeroSelectMenu::handleInput() {
  std::int32_t kind = 0;
  if (isMenuUp(kMenuRepeat)) {
    kind = D2aListScrollBase::kMoveUp;
  } else if (isMenuDown(kMenuRepeat)) {
    kind = D2aListScrollBase::kMoveDown;
  } else if (isMenuRight(kMenuRepeat)) {
    kind = D2aListScrollBase::kMoveRight;
  } else if (isMenuLeft(kMenuRepeat)) {
    kind = D2aListScrollBase::kMoveLeft;
  } else if (tabKeysEnabled_ && isMenuTabPrevious(kMenuPressed)) {
    kind = D2aHeroSelectList::kSortPrevious;
  } else if (tabKeysEnabled_ && isMenuTabNext(kMenuPressed)) {
    kind = D2aHeroSelectList::kSortNext;
  }
  applyAction(kind);
}

std::int32_t D2aHeroSelectMenu::cursorId() const { return list_.getItemId(list_.cursor()); }

void D2aHeroSelectMenu::applyAction(std::int32_t kind) {
  if (kind == 0) {
    if (repeatCounter_ > 0) --repeatCounter_;
    return;
  }
  repeatCounter_ = kRepeatFrames;
  list_.requestMove(kind);
  // Must follow requestMove, as it asks the list whether that move ran into an edge.
  wrapAtEdge(kind);
  if (kind == D2aHeroSelectList::kSortPrevious || kind == D2aHeroSelectList::kSortNext) {
    playUiSound(kHeroSelectSoundCursor);
    frame_.setCaptionTextId(list_.sortMode() == 0 ? kCaptionOrder : kCaptionBond);
  }
}

void D2aHeroSelectMenu::wrapAtEdge(std::int32_t kind) {
  if (!list_.isEdgeReached()) return;
  const std::int32_t id = cursorId();
  const std::int32_t column = id >= 0 ? id % columns_ : 0;
  std::int32_t target = 0;
  if (kind == D2aListScrollBase::kMoveDown) {
    target = column;
  } else if (kind == D2aListScrollBase::kMoveUp && entryCount_ > 0) {
    // The start of the last row plus the column. With 27 entries that row starts at 25, so column
    // 1 gives 26. Column 3 gives 28, past the last entry 26, and the next line steps up one row to
    // 23.
    target = (entryCount_ - 1) / columns_ * columns_ + column;
    if (target > entryCount_ - 1) target -= columns_;
  }
  list_.setupWithTarget(target);
}

bool D2aHeroSelectMenu::decide() {
  // The request goes out whether or not the hero can be picked. For one not owned or locked,
  // setItemState leaves the icon alone, so only the warning sound answers.
  list_.requestMove(D2aListScrollBase::kDecide);
  if (list_.isCursorItemAvailable()) {
    playUiSound(kHeroSelectSoundSelect);
    return true;
  }
  playUiSound(kHeroSelectSoundWarn);
  return false;
}

void D2aHeroSelectMenu::onDecided() {
  if (SoundManager* sound = SoundManager::getInstance()) sound->playHeroVoice(kDecideVoice, getCursorHero(), -1, nullptr);
  decided_ = 1;
}

// Reports true only after onDecided has set the flag, so a press state left on an icon from
// elsewhere does not count as a decision.
bool D2aHeroSelectMenu::isDecideFinished() const { return decided_ && list_.isCursorIconPressDone(); }

void D2aHeroSelectMenu::getCursorCell(std::int32_t& column, std::int32_t& row) const {
  const std::int32_t id = cursorId();
  column = id >= 0 ? id % columns_ : 0;
  row = list_.rowOf(id);
}

// Goes through the hero, so an empty cell ends at the first empty one: with 27 heroes, index 28
// holds -1 and the cursor lands on 27.
void D2aHeroSelectMenu::setCursorIndex(std::int32_t index) { list_.setCursorToHero(list_.heroOfItem(index)); }

void D2aHeroSelectMenu::update(float dt) {
  menuPart_.update(dt);
  frame_.update(dt);
  bool listMoves = true;
  if (decided_) {
    const D2aHeroSelectItem* item = list_.cursorItem();
    // After a decision the list keeps updating until the cursor icon's press animation is done and
    // then stands still, which holds the pressed look while the owner reacts. An item without an
    // icon keeps the list running.
    listMoves = item && (!item->heroIcon() || !item->heroIcon()->isIconStateDone(kPressState));
  }
  if (listMoves) list_.update(dt);
  if (ovn::D2aTask* window = list_.windowLayout()) window->update(dt);
  if (list_.rowOf(list_.total()) < 1) {
    frame_.setScrollPosition(1, rows_);
  } else {
    frame_.setScrollPosition(list_.firstVisibleId(), poolSize_);
  }
  // Runs once per opening, on the first update in which the menu part is no longer in its in
  // state. The window frame then starts its own in animation and applyLooks makes the icons
  // visible.
  if (!firstUpdate_ && !menuPart_.isState(D2aObjSimpleInLoopOut2::kIn)) {
    frame_.window().setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    list_.applyLooks(list_.cursor());
    firstUpdate_ = 1;
  }
}

void D2aHeroSelectMenu::draw() {
  list_.draw();
  // Icons are not drawn by the item's own update path; this separate pass draws the visible ones
  // after the list and before the window layout.
  list_.drawIcons();
  if (ovn::D2aTask* window = list_.windowLayout()) window->draw();
}

}  // namespace vask
