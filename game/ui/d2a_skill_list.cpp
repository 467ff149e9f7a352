/*
 * Runs a scrolling grid of skill cells inside a list window. Records enter through the menu, which
 * keeps its own copy and hands them to the scroll list, and the list paints each cell's icon and
 * level from them. The list must be created before its cells, and the build is polled until
 * loading ends, when the cell height is taken from the window layout. Key reading yields an action
 * number that is then either a cursor move or an exit to a neighbouring panel. An exit only
 * unfocuses the cell and leaves a direction in the list for others to read.
 */
#include "game/ui/d2a_skill_list.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSkillListSoundSelect = 6;
constexpr std::int32_t kSkillListSoundWarn = 8;
constexpr std::int32_t kSkillListDefaultRows = 9;
constexpr float kSkillListListSpareValue = 800.0f;
constexpr float kFirstRowOffset = 74.0f;

const std::uint32_t kIconId = ovn::crc32String("com_g_icon_iskill_00");
const std::uint32_t kSkillListAttachIconId = ovn::crc32String("n_attach_icon");
const std::uint32_t kGridIds[3] = {ovn::crc32String("n_grid_00"), ovn::crc32String("n_grid_01"),
                                   ovn::crc32String("n_grid_02")};

}  // namespace

// ---- D2aSkillListItem ----

void D2aSkillListItem::onInitItem() {
  if (task_) icon_ = D2aObjSkillIcon(task_->findChildByHash(kIconId, 0));
}

void D2aSkillListItem::onStateKind(std::int32_t kind) {
  if (kind == lastKind_) return;
  // Tested before lastKind_ is stored, so a kind refused on a marked cell is not remembered and
  // can still be taken once the mark is gone.
  if (marked_ && (kind == 0 || kind == 1 || kind == 4)) return;
  lastKind_ = kind;
  switch (kind) {
    case 0:
      icon_.setIconState(0);
      break;
    case 1:
    case 4:
      icon_.setIconState(2);
      break;
    case 5:
      icon_.stop();
      break;
    default:
      // Kinds without a case (2, 3, 6 and above 10) leave the icon as it is but still count as the
      // last kind, so 0, 2, 0 sets icon state 0 again.
      if (kind >= 7 && kind <= 10) icon_.setIconState(4);
      break;
  }
}

void D2aSkillListItem::onSpareHook() { icon_.setIconState(3); }

void D2aSkillListItem::setIcon(std::int32_t icon, std::int32_t) { icon_.setSkill(icon); }

void D2aSkillListItem::setValue2(std::int32_t value, std::int32_t highlight, std::int32_t unknown) {
  icon_.setPlus(value, highlight != 0, unknown != 0);
}

// ---- D2aSkillListScroll ----

void D2aSkillListScroll::createItems(const char* layoutFile) {
  createPool("D2aSkillListScroll::d2a", layoutFile, nullptr, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aSkillListItem>("D2aSkillListScroll::item", ovn::memory::getHeap(0), layout);
  });
}

void D2aSkillListScroll::onDecide() {
  D2aListItemBase* item = getItem(cursor_);
  const std::int32_t id = item ? item->id() : -1;
  // The cell and the enabled test come before the index: an id of -1 cast to unsigned would be
  // 4294967295.
  if (item && isEnabledId(id) && !records_[static_cast<std::uint32_t>(id)].isMarked) {
    playUiSound(kSkillListSoundSelect);
    item->setItemState(D2aFrexibleListItem::kDecided);
    return;
  }
  playUiSound(kSkillListSoundWarn);
}

void D2aSkillListScroll::setItemWidthScale(float scale) {
  D2aFrexibleListScroll::setItemWidthScale(scale);
  for (D2aListItemBase* item : items_) {
    // The attach point takes the same factor as the cell, so it keeps its relative place across
    // the width.
    if (item && item->task()) scaleD2aObjectPosChannel(item->task(), kSkillListAttachIconId, scale, 0, 0);
  }
}

// ---- D2aSkillListMenu ----

void D2aSkillListMenu::createList() {
  if (list_) return;
  list_ = ovn::memory::createTagged<D2aSkillListScroll>("D2aSkillListScroll", ovn::memory::getHeap(0));
  if (!list_) return;
  list_->setRows(rows_);
  list_->setColumns(columns_);
}

void D2aSkillListMenu::setParams(const FlexibleListMenuParams& params) {
  copyParams(params);
  // Must follow copyParams, which brings in the rows and the unscaled height. 18 rows double the
  // height; the float casts keep fewer than 9 rows from dividing to 0.
  scale_[1] *= static_cast<float>(rows_) / static_cast<float>(kSkillListDefaultRows);
}

void D2aSkillListMenu::createListItems() {
  if (!list_) return;
  // Four rows more than the window shows: 9 rows of 2 columns make 26 cells.
  list_->setPoolSize((rows_ + 4) * columns_);
  list_->createItems(kGridItemFile);
}

bool D2aSkillListMenu::isBuildingList() {
  // Without a list there is nothing to wait for, so the caller is not held up.
  if (!list_) return false;
  if (list_->updateLoading()) return true;
  // "n_grid_01" is the second column of the first row, so the row pitch is the y distance from
  // "n_grid_00" to "n_grid_02".
  finishListBuild(d2aPosKey(layout_, kGridIds[2], 1) - d2aPosKey(layout_, kGridIds[0], 1), kSkillListListSpareValue);
  return false;
}

void D2aSkillListMenu::readWindowLayout() {
  D2aFlexibleListMenu::readWindowLayout();
  if (!list_) return;
  // addColumnX appends, so a second read of the layout would pile up columns without this.
  list_->clearColumnX();
  for (std::int32_t c = 0; c < 2; ++c) list_->addColumnX(d2aPosKey(layout_, kGridIds[c], 0) + position_[0] + rootX_);
  const float y = d2aPosKey(layout_, kGridIds[0], 1) + position_[1] + kFirstRowOffset + rootY_;
  list_->setFirstRowY(y);
  // A row's y is its centre. With y 300, height 80 and 9 rows the view runs from 260 to 980.
  const float top = y - list_->itemHeight() / 2.0f;
  list_->setViewRange(top, top + static_cast<float>(rows_) * list_->itemHeight());
}

void D2aSkillListMenu::updateWindow(float dt) {
  D2aFlexibleListMenu::updateWindow(dt);
  if (!list_) return;
  const std::int32_t n = entryCount();
  if (n > 0) list_->update(dt);
  const std::int32_t columns = std::max(columns_, 1);
  // Ids become grid rows, the total rounded up: 7 entries in 2 columns are 4 rows, and first
  // visible id 2 is row 1.
  frame_.setScrollPosition(list_->firstVisibleId() / columns, (n + columns - 1) / columns);
}

void D2aSkillListMenu::onAction(std::int32_t kind) {
  if (!list_) return;
  wrapAtEdge(kind, rows_ - 1);
  clearNewMark(kind);
  // Last, so the cells show records_ as the two calls above leave it.
  list_->applyRecords(records_);
}

void D2aSkillListMenu::setItems(const FlexibleListRecords& records, std::int32_t cursorId, bool rebuild) {
  if (!list_) return;
  records_ = records;
  list_->setRecords(records);
  if (rebuild) {
    list_->setItems(records, std::max(cursorId, 0));
    return;
  }
  if (cursorId >= 0) list_->setCursorById(cursorId);
  list_->setTotal(static_cast<std::int32_t>(records.count()));
  list_->applyRecords(records_);
  // After the new count and entries are in, so that the cell states are worked out from them.
  list_->refreshItemStates();
}

bool D2aSkillListMenu::isAtLeftEdge() const {
  const D2aSkillListScroll* list = skillList();
  return list && list->edgeExit() && getCurrentId() % std::max(columns_, 1) == 0;
}

// Unlike the left test this ignores edgeExit, which getPageKey checks itself. In 2 columns the odd
// ids are at the right edge.
bool D2aSkillListMenu::isAtRightEdge() const { return (getCurrentId() + 1) % std::max(columns_, 1) == 0; }

// Needed for a half-filled last row: of 7 entries, id 6 stands in the left column yet has nothing
// to its right.
bool D2aSkillListMenu::isLastItem() const { return list_ && getCurrentId() + 1 == list_->total(); }

std::int32_t D2aSkillListMenu::getPageKey() {
  D2aSkillListScroll* list = skillList();
  if (!list) return kActionNone;
  // Cleared on each read, so an exit direction lasts only until the next one.
  list->setExitDirection(D2aSkillListScroll::kExitNone);
  if (isMenuRight(kMenuRepeat)) {
    return list->edgeExit() && (isAtRightEdge() || isLastItem()) ? kActionExitRight : D2aListScrollBase::kMoveRight;
  }
  if (isMenuLeft(kMenuRepeat)) {
    return list->edgeExit() && isAtLeftEdge() ? kActionExitLeft : D2aListScrollBase::kMoveLeft;
  }
  return kActionNone;
}

void D2aSkillListMenu::moveList(std::int32_t kind) {
  D2aSkillListScroll* list = skillList();
  if (!list) return;
  if (kind == kActionExitRight || kind == kActionExitLeft) {
    list->notifyCurrentItem(D2aFrexibleListItem::kUnfocus);
    list->setExitDirection(kind == kActionExitRight ? D2aSkillListScroll::kExitRight : D2aSkillListScroll::kExitLeft);
    return;
  }
  list->requestMove(kind);
}

bool D2aSkillListMenu::isMoveAction() const {
  const std::int32_t action = lastAction();
  // 6 to 9 covers both sideways moves and both exits.
  return action == kActionDown || action == kActionUp || (action >= 6 && action <= 9);
}

void D2aSkillListMenu::rowPosition(std::int32_t index, float out[2]) const {
  float transform[4] = {};
  if (D2aSkillListScroll* list = skillList()) list->getItemAttachTransform(index, transform);
  out[0] = transform[0];
  out[1] = transform[1];
}

}  // namespace vask
