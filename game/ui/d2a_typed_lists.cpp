/*
 * Builds the rows, scrolling lists and menus of the save-slot, shop, room and disassemble lists on
 * a common D2a list base. A menu's createList allocates its scroll, createListItems or the
 * scroll's createItems fills a pool with one item per loaded layout, and records then reach the
 * items through applyRecord. State kinds arrive at an item's onStateKind, which turns them into
 * states of its icon widgets. Pool items are matched to entries by id, so data that goes by id,
 * such as the rooms, has to be filled in after the ids are assigned. Width scaling multiplies keys
 * already in the layouts and therefore needs them loaded.
 */
#include "game/ui/d2a_typed_lists.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

const std::uint32_t kTypedListsRootId = ovn::crc32String("_root_");
const std::uint32_t kSlotNumberId = ovn::crc32String("m_num_00_anim_a");
const std::uint32_t kTypedListsDisableAnimId = ovn::crc32String("n_disable_anim");
const std::uint32_t kIconAnchorId = ovn::crc32String("n_icon");
const std::uint32_t kNameAnchorId = ovn::crc32String("n_msg_name");
const std::uint32_t kPriceAnchorId = ovn::crc32String("n_msg_qp");
const std::uint32_t kPriceNumberId = ovn::crc32String("m_qp_number_00_anim");
const std::uint32_t kPriceWordId = ovn::crc32String("m_qp_00_anim");

// The frames of the grey overlay's keys.
constexpr std::int32_t kOverlayKeys[2] = {0, 285};
// The last numbered slot; above it the network slot.
constexpr std::int32_t kLastNumberedSlot = 10;
// Taken off the w and h keys of the attach object when a dress list icon is sized, so the icon is
// slightly smaller than its anchor states.
constexpr float kIconScaleInset = 0.03f;
constexpr float kPriceTextInset = 32.0f;

const std::uint32_t kNameTextId = ovn::crc32String("m_name_00_anim");
const std::uint32_t kTypedListsAttachIconId = ovn::crc32String("n_attach_icon");
const std::uint32_t kRoomAttachId = ovn::crc32String("n_icon_rock");
const std::uint32_t kListIconRefId = ovn::crc32String("com_p_icon_list_00");
const std::uint32_t kFriendId = ovn::crc32String("com_p_icon_list_friend_00");
const std::uint32_t kRoomNumberId = ovn::crc32String("m_room_id_00_anim");
const std::uint32_t kCommentId = ovn::crc32String("m_comment_00_anim");
const std::uint32_t kParticipantsId = ovn::crc32String("m_participant_00_anim");

// Friend mark states (D2aObjActivePassiveDisable).
enum Friend : std::int32_t { kFriendToPassive = 0, kFriendLoopPassive = 1, kFriendToActive = 2, kFriendLoopActive = 3,
                             kFriendLoopDisable = 5, kFriendDisableToPassive = 6 };

constexpr const char* kSortTitles[3] = {"SYS_MENU_5-4_list_title_1", "SYS_MENU_5-4_list_title_2",
                                        "SYS_MENU_5-4_list_title_3"};

using Item = D2aFrexibleListItem;

// The item database's kind of an install skill.
constexpr std::int32_t kItemKindInstallSkill = 2;
// Root w and h of the icon on a skill row, used in place of the attach object's own keys.
constexpr float kSkillIconScale = 0.28f;

// Every item layout's icon anchor at the width factor's x, then apply
// (layout, q) with the text factor q.
template <class Apply>
void scaleItems(const ovn::SimpleVector<D2aListItemBase*>& items, float widthFactor, Apply apply) {
  // A width factor of 1 gives x = -356 and q = 1, so the layout keeps its authored widths; 0.5
  // gives x = -151 and q of about 0.42. The icon anchor is set outright, but apply multiplies the
  // keys it finds, so a second pass over the same layouts scales them again.
  const float x = typedListIconX(widthFactor);
  const float q = x / -356.0f;
  for (D2aListItemBase* item : items) {
    ovn::D2aTask* layout = item ? item->task() : nullptr;
    if (!layout) continue;
    layout->setObjectPosByHash(kIconAnchorId, x, 0, 0);
    apply(layout, q);
  }
}

// The generic list's width rule: the texts' widths and the name, price
// and attach anchors by the factor q.
void scaleIconItems(const ovn::SimpleVector<D2aListItemBase*>& items, float widthFactor) {
  // Texts change width and anchors change x by the same q, which keeps their proportions to each
  // other. The inset is 0 here, unlike in the dress list.
  scaleItems(items, widthFactor, [](ovn::D2aTask* layout, float q) {
    for (const std::uint32_t text : {kNameTextId, kPriceNumberId, kPriceWordId}) scaleD2aTextBoxWidth(layout, text, q, 0.0f);
    for (const std::uint32_t anchor : {kNameAnchorId, kPriceAnchorId, kTypedListsAttachIconId}) {
      scaleD2aObjectPosChannel(layout, anchor, q, 0, 0);
    }
  });
}

// value1 as a plain number into "m_qp_number_00_anim".
void showPrice(D2aFrexibleListItem* item, std::int32_t price) {
  if (!item || !item->task()) return;
  char text[16];
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
  // hold every price.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(price));
  item->task()->setTextMbByHash(kPriceNumberId, text);
}

}  // namespace

// Half of 820 times the factor to the left of the row's centre, then 54 back to the right: 54 -
// 410 = -356 for a factor of 1.
float typedListIconX(float widthFactor) { return 54.0f - widthFactor * 820.0f * 0.5f; }

// ---- D2aDressListItem ----

void D2aDressListItem::onUpdateItem(float dt) { saveSlot_.update(dt); }

// Takes alpha from 0 to 1 and writes 0 to 255 to the root of the icon's layout. Without an
// attached icon nothing happens.
void D2aDressListItem::onAlphaChanged(float alpha) {
  if (ovn::D2aTask* icon = saveSlot_.task()) icon->setObjectColorChannelByHash(kTypedListsRootId, alpha * 255.0f, 0, 0);
}

// A new wrapper replaces the old one, so the slot's state has to be set after the icon is
// attached.
void D2aDressListItem::onIconAttached(ovn::D2aTask* icon) { saveSlot_ = D2aObjSaveSlot(icon); }

// Both keys receive the same values, so the overlay has one look whichever of them applies. Colour
// goes to full and alpha alone decides how strongly it shows: 0 hides it, 0.5 writes 127.5.
void D2aDressListItem::setOverlayAlpha(float alpha) {
  if (!task_) return;
  for (const std::int32_t key : kOverlayKeys) {
    for (std::int32_t c = 1; c < 4; ++c) task_->setObjectColorChannelByHash(kTypedListsDisableAnimId, 255.0f, c, key);
    task_->setObjectColorChannelByHash(kTypedListsDisableAnimId, alpha * 255.0f, 0, key);
  }
}

// slotNumber_ is a class rather than the printed number: setValue1 stores 1 for each of the slots
// 1 to 10. Slot 7 therefore plays state 1, slot 0 state 2 and slot 11 state 3.
void D2aDressListItem::playSlotLoop() {
  const std::int32_t state = slotNumber_ == 1 ? 1 : slotNumber_ == 0 ? 2 : 3;
  saveSlot_.setState(state, false, false);
}

// The kind itself is ignored; the look follows entryEnabled_, which must be set beforehand. An
// enabled row clears the overlay and restarts its loop, which undoes the disabled look left from
// an earlier entry.
void D2aDressListItem::onStateKind(std::int32_t) {
  if (!entryEnabled_) {
    onSpareHook();
    return;
  }
  setOverlayAlpha(0.0f);
  playSlotLoop();
}

// Autosave (0) and network (11) slots are greyed by the overlay, while numbered slots have a
// disabled animation of their own. Other numbers change nothing.
void D2aDressListItem::onSpareHook() {
  if (slotNumber_ == 0 || slotNumber_ == kLastNumberedSlot + 1) {
    setOverlayAlpha(0.5f);
  } else if (slotNumber_ == 1) {
    saveSlot_.setState(5, false, false);  // "loop_disable"
  }
}

// A negative value leaves the row as it was. A value of 7 stores slotNumber_ 1 and prints "7"; 0
// and values above 10 are stored as they are and write no number.
void D2aDressListItem::setValue1(std::int32_t value) {
  if (value < 0) return;
  if (value >= 1 && value <= kLastNumberedSlot) {
    slotNumber_ = 1;
    saveSlot_.setState(1, false, false);  // "loop_num"
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    if (task_) task_->setTextMbByHash(kSlotNumberId, number);
  } else if (value == 0) {
    slotNumber_ = 0;
    saveSlot_.setState(2, false, false);  // "loop_autosave"
  } else {
    slotNumber_ = value;
    saveSlot_.setState(3, false, false);  // "loop_network"
  }
}

// ---- D2aDressListScroll ----

void D2aDressListScroll::createItems(const char* layoutFile) {
  createPool("D2aDressListScroll::d2a", layoutFile, kIconFile, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aDressListItem>("D2aDressListScroll::item", ovn::memory::getHeap(0), layout);
  });
}

void D2aDressListScroll::setItems(const FlexibleListRecords& records, std::int32_t targetId) {
  // A targetId of -1 refreshes the contents without setting the list up again and without picking
  // out a row.
  if (targetId != -1) setup(static_cast<std::int32_t>(records.count()), targetId);
  assignIds(records);
  layoutItems();
  updateVisibility();
  const std::int32_t previous = cursor_;
  // cursor_ is borrowed for the refresh: it points to the pool item that shows targetId, or stays
  // -1 if none does, while refreshItemStates runs. The former cursor is put back afterwards, and
  // its item is refreshed from the records.
  cursor_ = -1;
  if (targetId != -1) {
    for (std::int32_t i = 0; i < itemCount(); ++i) {
      if (getItemId(i) == targetId) cursor_ = i;
    }
  }
  refreshItemStates();
  cursor_ = previous;
  refreshItem(previous, records);
}

// The entry's isEnabled is taken before the base's applyRecord, whose state
// kind a disabled slot must already answer with its grey look.
void D2aDressListScroll::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  // The cast relies on createItems, whose factory makes D2aDressListItem objects.
  if (item) static_cast<D2aDressListItem*>(item)->setEntryEnabled(record.isEnabled != 0);
  D2aFrexibleListScroll::applyRecord(item, record);
}

void D2aDressListScroll::setItemWidthScale(float scale) {
  D2aFrexibleListScroll::setItemWidthScale(scale);
  // The price texts lose a fixed 32 after scaling, so a box 200 wide at q = 1 becomes 168. The
  // name text and the attach anchor are not scaled here.
  scaleItems(items_, scale, [](ovn::D2aTask* layout, float q) {
    scaleD2aObjectPosChannel(layout, kNameAnchorId, q, 0, 0);
    scaleD2aObjectPosChannel(layout, kPriceAnchorId, q, 0, 0);
    scaleD2aTextBoxWidth(layout, kPriceNumberId, q, kPriceTextInset);
    scaleD2aTextBoxWidth(layout, kPriceWordId, q, kPriceTextInset);
  });
}

void D2aDressListScroll::attachIcon(ovn::D2aTask* icon, D2aFrexibleListItem* item) {
  D2aFrexibleListScroll::attachIcon(icon, item);
  if (!icon || !item) return;
  // Channels 2 and 3 are w and h. They are written after the base has attached the icon, so these
  // values stand: an anchor key of 0.30 gives 0.27.
  for (std::int32_t c = 2; c <= 3; ++c) {
    icon->setObjectPosByHash(kTypedListsRootId, d2aPosKey(item->task(), item->attachId(), c) - kIconScaleInset, c, 0);
  }
}

// ---- D2aDressListMenu ----

namespace {

FlexibleListMenuParams dressListParams() {
  FlexibleListMenuParams params;
  params.rows = D2aDressListMenu::kDefaultRows;
  return params;
}

const std::uint32_t kTypedListsVertical0Id = ovn::crc32String("n_vertical_00");
const std::uint32_t kTypedListsVertical1Id = ovn::crc32String("n_vertical_01");
const std::uint32_t kDateTextId = ovn::crc32String("m_date_00_anim");
constexpr float kDressWindowSpareValue = 808.0f;
// The first row's offset below "n_vertical_00", as the list window's.
constexpr float kDressListOffsetY = 74.0f;

}  // namespace

D2aDressListMenu::D2aDressListMenu() : D2aFlexibleListScrollMenu(dressListParams()) {}

void D2aDressListMenu::createList() {
  if (list_) return;
  list_ = ovn::memory::createTagged<D2aDressListScroll>("D2aDressListScroll", ovn::memory::getHeap(0));
  if (!list_) return;
  // The list receives rows_ and columns_ here, so the parameters must be in place before the list
  // is created.
  list_->setRows(rows_);
  list_->setColumns(columns_);
}

void D2aDressListMenu::setParams(const FlexibleListMenuParams& params) {
  copyParams(params);
  // The window's height scale follows the row count: twice kDefaultRows doubles it. The division
  // is done in floats, as integers would cut a smaller count to 0.
  scale_[1] *= static_cast<float>(rows_) / static_cast<float>(kDefaultRows);
}

void D2aDressListMenu::createListItems() {
  if (!list_) return;
  // The pool holds exactly the shown cells, with no margin rows, and its size must be set before
  // createItems loads the layouts.
  list_->setPoolSize(rows_ * columns_);
  list_->createItems(kItemLayoutFile);
}

bool D2aDressListMenu::isBuildingList() {
  if (!list_) return false;
  // Polled until it returns false. The icons are asked about once updateLoading reports nothing
  // pending, and the set-up below runs in the call that finds both finished.
  if (list_->updateLoading() || list_->isIconsLoading()) return true;
  list_->prepareItems();
  // The row pitch is the y distance between the window's first two row markers: 100 and 160 give
  // 60. It has to be set before readWindowLayout, which derives the view range from it.
  list_->setItemHeight(d2aPosKey(layout_, kTypedListsVertical1Id, 1) - d2aPosKey(layout_, kTypedListsVertical0Id, 1));
  readWindowLayout();
  applyItemWidth();
  spareValue_ = kDressWindowSpareValue;
  return false;
}

void D2aDressListMenu::readWindowLayout() {
  D2aFlexibleListMenu::readWindowLayout();
  if (!list_) return;
  // No origin given: the rows start where the window's layout puts its
  // first row, as in the list window, not at the screen's corner.
  float ox = listOrigin_[0];
  float oy = listOrigin_[1];
  // An origin of exactly (0, 0) counts as not given. The marker's x is scaled by the window, so a
  // root at 100, a key of -300 and a scale of 0.5 give -50.
  if (ox == 0.0f && oy == 0.0f) {
    ox = rootX_ + d2aPosKey(layout_, kTypedListsVertical0Id, 0) * scale_[0];
    oy = rootY_ + d2aPosKey(layout_, kTypedListsVertical0Id, 1) + kDressListOffsetY;
  }
  // The old column is dropped first, so reading the layout again still leaves a single column.
  list_->clearColumnX();
  list_->addColumnX(ox);
  list_->setFirstRowY(oy);
  // A row's y is its centre, so the view starts half a row higher. With oy = 200, a height of 60
  // and 5 rows it runs from 170 to 470.
  const float top = oy - list_->itemHeight() / 2.0f;
  list_->setViewRange(top, top + static_cast<float>(rows_) * list_->itemHeight());
}

void D2aDressListMenu::updateWindow(float dt) {
  D2aFlexibleListMenu::updateWindow(dt);
  if (!list_) return;
  // An empty list is not advanced, but the frame still gets its scroll position.
  if (entryCount() > 0) list_->update(dt);
  frame_.setScrollPosition(list_->firstVisibleId(), list_->rowOf(entryCount()));
}

void D2aDressListMenu::onAction(std::int32_t kind) {
  if (!list_) return;
  // The wrap may move the list, so the records are applied after it and the rows show the entries
  // they now stand for.
  wrapAtEdge(kind, rows_ - 1);
  list_->applyRecords(records_);
}

std::int32_t D2aDressListMenu::getPageKey() {
  const D2aDressListScroll* list = dressList();
  if (!list || !list->pageKeysEnabled()) return kActionNone;
  // Right is tested first, so it wins if both directions are held. The repeat mode lets a held key
  // go on paging.
  if (isMenuRight(kMenuRepeat)) return kActionPageDown;
  if (isMenuLeft(kMenuRepeat)) return kActionPageUp;
  return kActionNone;
}

void D2aDressListMenu::setItemsWithDates(const FlexibleListRecords& records, std::int32_t cursorId,
                                         const ovn::SimpleStringWide* dates, std::uint32_t count) {
  if (!list_) return;
  // The copy is needed later: onAction applies it again and notifyCursorItem looks up isEnabled in
  // it.
  records_ = records;
  list_->setItems(records, cursorId);
  list_->setRecords(records);
  // dates[i] goes to the i-th layout of the pool, not to the entry with id i. The loop ends at the
  // shorter of pool and count, and null dates write nothing.
  for (std::int32_t i = 0; dates && i < list_->itemCount() && static_cast<std::uint32_t>(i) < count; ++i) {
    ovn::D2aTask* layout = list_->itemLayout(i);
    if (!layout) continue;
    layout->setTextByHash(kDateTextId, dates[i].c_str());
    layout->setObjectVisibleByHash(kDateTextId, true, 0);
  }
}

void D2aDressListMenu::notifyCursorItem(std::int32_t kind) {
  if (!list_) return;
  const std::int32_t id = getCurrentId();
  // An id outside the entries, as in an empty list, counts as not disabled, and the kind is passed
  // on unchanged.
  const bool disabled = id >= 0 && id < entryCount() && !records_[static_cast<std::uint32_t>(id)].isEnabled;
  // For a disabled entry kind 0 becomes the focused grey look and 4 the plain one; every other
  // kind becomes the unfocused one.
  if (disabled) kind = kind == 0 ? D2aFrexibleListItem::kFocusDisabled : kind == 4 ? D2aFrexibleListItem::kDisabled
                                                                                  : D2aFrexibleListItem::kUnfocusDisabled;
  list_->notifyCurrentItem(kind);
}

void D2aDressListMenu::hidePriceTexts() {
  if (!list_) return;
  for (std::int32_t i = 0; i < list_->itemCount(); ++i) {
    if (ovn::D2aTask* layout = list_->itemLayout(i)) {
      layout->setObjectVisibleByHash(kPriceNumberId, false, 0);
      layout->setObjectVisibleByHash(kPriceWordId, false, 0);
    }
  }
}

// ---- D2aOthersMenuListItem ----

void D2aOthersMenuListItem::onStateKind(std::int32_t kind) {
  if (kind == lastKind_) return;
  // A marked row ignores these kinds, and lastKind_ keeps the last kind that was accepted.
  if (marked_ && (kind == 0 || kind == 1 || kind == 4)) return;
  // Kind 1 straight after 0 is dropped, so the state that 0 started is not cut short. For example,
  // 0, 1, 3 sets the icon states 1 and 4.
  if (kind == 1 && lastKind_ == 0) return;
  lastKind_ = kind;
  if (kind >= 0 && kind <= 4) {
    icon_.setIconState(kind + 1);
  } else if (kind == 5) {
    icon_.stop();
  } else if (kind >= 7 && kind <= 10) {
    icon_.setIconState(7);
  }
  // Reached by accepted kinds alone, so a subclass's widgets follow the same filter as the icon.
  // Kind 6 arrives here too, though it leaves the icon unchanged.
  onKindApplied(kind);
}

void D2aOthersMenuListItem::onSpareHook() { icon_.setIconState(6); }

void D2aOthersMenuListItem::setIcon(std::int32_t icon, std::int32_t) { icon_.setKind(icon); }

// ---- D2aOthersMenuListScroll ----

D2aFrexibleListItem* D2aOthersMenuListScroll::makeItem(ovn::D2aTask* layout) {
  return ovn::memory::createTagged<D2aOthersMenuListItem>("D2aFrexibleListItem", ovn::memory::getHeap(0), layout);
}

void D2aOthersMenuListScroll::createItems(const char* layoutFile) {
  // The rows come from makeItem, so a derived scroll changes the row type by replacing that method
  // and keeps this loading code.
  createPool(layoutTag(), layoutFile, kIconFile, nullptr, [this](ovn::D2aTask* layout) { return makeItem(layout); });
}

void D2aOthersMenuListScroll::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  if (!item) return;
  if (item->task()) item->setIcon(record.icon, record.iconArg);
  // The marks belong to the icon widget, hence the check, and they follow setIcon so that they are
  // put on the entry's own icon.
  if (item->hasIconWidget()) item->setIconMarks(record.isNew != 0, record.isMarked != 0);
  item->setValue1(record.value1);
  item->setValue2(record.value2, 0, 0);
  item->onDisplayHook(true);
  // A pooled row that was blank has to leave that state when it receives an entry; rows in other
  // states keep theirs.
  if (item->isState(Item::kLoopBlank)) item->setState(Item::kLoopPassive, false, true);
  setItemText(item, record);
}

void D2aOthersMenuListScroll::setItemWidthScale(float scale) {
  D2aFrexibleListScroll::setItemWidthScale(scale);
  scaleIconItems(items_, scale);
}

// ---- D2aMultiRoomListItem ----

D2aMultiRoomListItem::D2aMultiRoomListItem(ovn::D2aTask* task) : D2aOthersMenuListItem(task) { attachId_ = kRoomAttachId; }

void D2aMultiRoomListItem::onInitItem() {
  if (!task_) return;
  // The layout's ordinary list icon is hidden, and the friend mark, a child layout, stays stopped
  // until a state kind starts it.
  task_->setObjectVisibleByHash(kListIconRefId, false, 0);
  friendMark_ = D2aObjActivePassiveDisable(task_->findChildByHash(kFriendId, 0));
  friendMark_.stop();
}

void D2aMultiRoomListItem::onUpdateItem(float dt) {
  D2aOthersMenuListItem::onUpdateItem(dt);
  friendMark_.update(dt);
}

void D2aMultiRoomListItem::onKindApplied(std::int32_t kind) {
  // By kind 0 to 10: the friend mark's state; -1 unchanged, -2 stopped.
  static constexpr std::int32_t kFriendStates[11] = {kFriendToActive,    kFriendLoopActive,  -1, kFriendToPassive,
                                                     kFriendLoopPassive, -2,                 -1, kFriendLoopDisable,
                                                     kFriendLoopDisable, kFriendLoopDisable, kFriendLoopDisable};
  // The range is checked before the table is read. Kind 3 sends the mark to passive, 5 stops it,
  // and 2 and 6 leave it as it is.
  if (kind < 0 || kind > 10 || kFriendStates[kind] == -1) return;
  if (kFriendStates[kind] == -2) {
    friendMark_.stop();
  } else {
    friendMark_.setState(kFriendStates[kind], false, true);
  }
}

void D2aMultiRoomListItem::onSpareHook() {
  D2aOthersMenuListItem::onSpareHook();
  friendMark_.setState(kFriendDisableToPassive, false, true);
}

// Room 42 is shown as "0042", a number above 9999 in full, and 3 participants as "(3/8)". The
// friend flag decides whether the mark is displayed, while its animation state comes from the
// state kinds.
void D2aMultiRoomListItem::setRoom(const MultiRoomRecord& room) {
  if (!task_) return;
  char text[32];
  std::snprintf(text, sizeof text, "%04d", static_cast<int>(room.roomNumber));
  task_->setTextMbByHash(kRoomNumberId, text);
  ovn::SimpleStringWide comment;
  ovn::wrapOutlineFontTag(room.comment, comment);
  task_->setTextByHash(kCommentId, comment.c_str());
  std::snprintf(text, sizeof text, "(%d/8)", static_cast<int>(room.participants));
  task_->setTextMbByHash(kParticipantsId, text);
  onDisplayHook(room.showIcon != 0);
  friendMark_.setDisplay(room.isFriend != 0);
}

// ---- D2aMultiRoomListScroll ----

D2aFrexibleListItem* D2aMultiRoomListScroll::makeItem(ovn::D2aTask* layout) {
  return ovn::memory::createTagged<D2aMultiRoomListItem>("D2aMultiRoomListItem", ovn::memory::getHeap(0), layout);
}

void D2aMultiRoomListScroll::fillRooms(const MultiRoomRecords& rooms) {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    auto* item = static_cast<D2aMultiRoomListItem*>(getItem(i));
    // An item's id is its index into rooms, so rooms must be in the order of the records the list
    // was given. Rows with id -1 or an id past the end keep what they show.
    if (item && item->id() >= 0 && static_cast<std::uint32_t>(item->id()) < rooms.count()) {
      item->setRoom(rooms[static_cast<std::uint32_t>(item->id())]);
    }
  }
}

// ---- D2aFlexibleListMenuImpl, D2aMultiRoomListMenu ----

void D2aFlexibleListMenuImpl::createList() {
  if (list_) return;
  list_ = ovn::memory::createTagged<D2aOthersMenuListScroll>("D2aDisassembleMenuListScroll", ovn::memory::getHeap(0));
  if (!list_) return;
  list_->setRows(rows_);
  list_->setColumns(columns_);
  list_->releasePool();
}

void D2aMultiRoomListMenu::createList() {
  if (list_) return;
  // The string is just the allocation's tag. The type argument is what matters: showRooms and
  // onAction cast list_ to D2aMultiRoomListScroll.
  list_ = ovn::memory::createTagged<D2aMultiRoomListScroll>("D2aOthersMenuListScroll", ovn::memory::getHeap(0));
  if (!list_) return;
  list_->setRows(rows_);
  list_->setColumns(columns_);
}

void D2aMultiRoomListMenu::createListItems() {
  if (!list_) return;
  // Two sets of margin rows are added to the shown ones: 8 rows, a margin of 1 and 2 columns make
  // 20 items.
  list_->setPoolSize((rows_ + 2 * list_->getMarginRows()) * columns_);
  list_->createItems(kRoomItemFile);
}

// A stable bubble sort: each pass carries the record that belongs first
// from the end down to its place.
void D2aMultiRoomListMenu::sortRooms() {
  const std::int32_t n = static_cast<std::int32_t>(rooms_.count());
  // Each comparison is strict, so equal rooms are not swapped and keep their order. Changing from
  // participants to friends first thus leaves both groups sorted by participants.
  const auto before = [this](const MultiRoomRecord& later, const MultiRoomRecord& earlier) {
    switch (sortMode_) {
      case 0:
        return static_cast<std::uint32_t>(later.participants) > static_cast<std::uint32_t>(earlier.participants);
      case 1:
        return later.isFriend != 0 && earlier.isFriend == 0;
      default:
        return later.roomNumber < earlier.roomNumber;
    }
  };
  for (std::int32_t j = 0; j < n; ++j) {
    // With room numbers 3, 1, 2 in the last mode, the first pass gives 1, 3, 2 and the second 1,
    // 2, 3.
    for (std::int32_t i = n - 1; i > j; --i) {
      MultiRoomRecord& later = rooms_[static_cast<std::uint32_t>(i)];
      MultiRoomRecord& earlier = rooms_[static_cast<std::uint32_t>(i - 1)];
      if (before(later, earlier)) std::swap(later, earlier);
    }
  }
}

void D2aMultiRoomListMenu::showRooms(std::int32_t cursorId) {
  FlexibleListRecords records;
  // The records are pushed in the order of rooms_, which makes an entry's id its index there;
  // fillRooms and currentRoom depend on that.
  for (const MultiRoomRecord& room : rooms_) records.push(room.entry);
  setItems(records, cursorId, true);
  // Comes after setItems, which gives the rows the ids that fillRooms looks up.
  if (list_) static_cast<D2aMultiRoomListScroll*>(list_)->fillRooms(rooms_);
  setCaptionTextId(kSortTitles[sortMode_]);
}

void D2aMultiRoomListMenu::setRooms(const MultiRoomRecords& rooms) {
  rooms_ = rooms;
  sortRooms();
  showRooms(0);
}

void D2aMultiRoomListMenu::onAction(std::int32_t kind) {
  if (kind == kActionTabPrevious || kind == kActionTabNext) {
    const MultiRoomRecord* current = currentRoom();
    const bool had = current != nullptr;
    // The identity is copied before sorting because current points into rooms_, whose elements are
    // about to be swapped.
    const std::int32_t identity = had ? current->entry.value1 : 0;
    // Stepping back adds kSortModes - 1 instead of subtracting 1, which avoids a negative
    // remainder: with three modes, 0 goes to 2.
    sortMode_ = (sortMode_ + (kind == kActionTabNext ? 1 : kSortModes - 1)) % kSortModes;
    sortRooms();
    std::int32_t cursor = 0;
    // The cursor follows the same room to its new place. With no current room, or no match, it
    // goes to the first entry.
    for (std::uint32_t i = 0; had && i < rooms_.count(); ++i) {
      if (rooms_[i].entry.value1 == identity) {
        cursor = static_cast<std::int32_t>(i);
        break;
      }
    }
    showRooms(cursor);
  } else {
    D2aFlexibleListMenuImpl::onAction(kind);
  }
  // Moving the list gives rows new ids, so the room texts are filled in again. After a tab change
  // showRooms has already done this.
  if (list_) static_cast<D2aMultiRoomListScroll*>(list_)->fillRooms(rooms_);
}

std::int32_t D2aMultiRoomListMenu::pollCurrentRoom(bool& changed) {
  const std::int32_t id = getCurrentId();
  // Compares indices, not rooms: a new sort that leaves the cursor at the same index reports no
  // change.
  changed = id != lastPolledId_;
  lastPolledId_ = id;
  return id;
}

// The pointer leads into rooms_, so it should not be held across setRooms or a new sort. It is
// null when the cursor is on no room.
const MultiRoomRecord* D2aMultiRoomListMenu::currentRoom() const {
  const std::int32_t id = getCurrentId();
  return id >= 0 && static_cast<std::uint32_t>(id) < rooms_.count() ? &rooms_[static_cast<std::uint32_t>(id)] : nullptr;
}

// ---- D2aDressMenuListItem ----

void D2aDressMenuListItem::onInitItem() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || !task_) return;
  ovn::SimpleStringWide word;
  // The price's unit word is the same for every entry, so it is written once when the row is made.
  texts->getString(ovn::crc32String("SYS_COMMON_word_qp"), word, false);
  task_->setTextByHash(kPriceWordId, word.c_str());
}

// Besides answering, it records an accepted kind, so a second call with the same kind returns
// false.
bool D2aDressMenuListItem::takeKind(std::int32_t kind) {
  if (kind == secondState_) return false;
  if (marked_ && (kind == 0 || kind == 1 || kind == 4)) return false;
  secondState_ = kind;
  return true;
}

void D2aDressMenuListItem::onStateKind(std::int32_t kind) {
  if (!takeKind(kind)) return;
  // Kinds 2, 3 and 6 leave the icon alone but have been recorded, so a 0 that follows them is
  // applied again.
  if (kind == 0 || kind == 1 || kind == 4) {
    icon_.setIconState(1);
  } else if (kind >= 7 && kind <= 10) {
    icon_.setIconState(3);
  } else if (kind == 5) {
    icon_.stop();
  }
}

void D2aDressMenuListItem::onSpareHook() { icon_.setIconState(2); }

// The present code is set again with the new flag. setIcon passes false, so the flag must be given
// after it.
void D2aDressMenuListItem::setExtraFlag(bool flag) { icon_.setCodeKind(icon_.codeKind(), flag); }

void D2aDressMenuListItem::setIcon(std::int32_t icon, std::int32_t) { icon_.setCodeKind(icon, false); }

// ---- D2aDisassembleMenuListItem ----

void D2aDisassembleMenuListItem::onUpdateItem(float dt) {
  if (iconKind_ == kSkillIcon) {
    skillIcon_.update(dt);
  } else {
    D2aDressMenuListItem::onUpdateItem(dt);
  }
}

void D2aDisassembleMenuListItem::onDisplayHook(bool display) {
  if (iconKind_ != kSkillIcon) {
    D2aDressMenuListItem::onDisplayHook(display);
    // A blank row shows neither icon: its skill icon, which no entry has
    // set up, would stand at the row's place over the rows below.
    if (!display) skillIcon_.setDisplay(false);
  } else if (display) {
    skillIcon_.setPartsDisplay(true);
  } else {
    skillIcon_.setDisplay(false);
  }
}

void D2aDisassembleMenuListItem::onAlphaChanged(float alpha) {
  if (iconKind_ == kSkillIcon) {
    skillIcon_.setRootColorChannel(alpha * 255.0f, 0);
  } else {
    D2aDressMenuListItem::onAlphaChanged(alpha);
  }
}

void D2aDisassembleMenuListItem::onSecondIconAttached(ovn::D2aTask* icon) { skillIcon_ = D2aObjSkillIcon(icon); }

void D2aDisassembleMenuListItem::onStateKind(std::int32_t kind) {
  if (iconKind_ != kSkillIcon) {
    // Passed on before takeKind is called here, because the base calls it too and would reject the
    // kind as a repeat.
    D2aDressMenuListItem::onStateKind(kind);
    return;
  }
  if (!takeKind(kind)) return;
  if (kind == 0 || kind == 1 || kind == 4) {
    skillIcon_.setIconState(2);
  } else if (kind == 7) {
    skillIcon_.setIconState(3);
  } else if (kind >= 8 && kind <= 10) {
    skillIcon_.setIconState(4);
  } else if (kind == 5) {
    skillIcon_.stop();
  }
}

void D2aDisassembleMenuListItem::onSpareHook() {
  if (iconKind_ == kSkillIcon) {
    skillIcon_.setIconState(3);
  } else {
    D2aDressMenuListItem::onSpareHook();
  }
}

void D2aDisassembleMenuListItem::setIcon(std::int32_t icon, std::int32_t itemId) {
  // Rows are refreshed by item id: the same id again returns early, even with a different icon
  // value.
  if (itemId == lastItemId_ || !task_) return;
  // skillRows_ is tested first, so a list made up of skills does without the item lookup.
  const bool skill = skillRows_ || dialog_services::itemKind(itemId) == kItemKindInstallSkill;
  skillIcon_.setDisplay(skill);
  icon_.setDisplay(!skill);
  // The update, display, alpha, state and plus methods all choose their widget by iconKind_, so
  // setIcon has to come before them for a new entry.
  iconKind_ = skill ? kSkillIcon : kItemIcon;
  if (skill) {
    skillIcon_.setSkill(itemId);
  } else {
    icon_.setCodeKind(icon, false);
  }
  lastItemId_ = itemId;
}

void D2aDisassembleMenuListItem::setSkillRows(bool skillRows) {
  skillRows_ = skillRows;
  // True takes effect at once, so the row counts as a skill row before its first entry. False
  // leaves the present kind until setIcon next decides it.
  if (skillRows) iconKind_ = kSkillIcon;
}

void D2aDisassembleMenuListItem::setValue2(std::int32_t value, std::int32_t highlight, std::int32_t unknown) {
  // The plus value belongs to the skill icon; on an item row it is dropped.
  if (iconKind_ == kSkillIcon) skillIcon_.setPlus(value, highlight != 0, unknown != 0);
}

bool D2aDisassembleMenuListItem::hasIconWidget() const {
  return (iconKind_ == kSkillIcon ? skillIcon_.task() : icon_.task()) != nullptr;
}

// ---- D2aDressMenuList, D2aDisassembleMenuListScroll ----

void D2aDressMenuList::createItems(const char* layoutFile) {
  createPool("D2aDressListScroll::d2a", layoutFile, kIconFile, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aDressMenuListItem>("D2aDressListScroll::item", ovn::memory::getHeap(0), layout);
  });
}

void D2aDressMenuList::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  D2aFrexibleListScroll::applyRecord(item, record);
  showPrice(item, record.value1);
}

void D2aDressMenuList::setItemWidthScale(float scale) {
  D2aFrexibleListScroll::setItemWidthScale(scale);
  scaleIconItems(items_, scale);
}

// With the price hidden, the name may run from its anchor to the row's right edge: a factor of 1
// and an anchor x of -300 give 410 + 300 = 710. It reads the anchor's present x, so any width
// scaling must come first.
void D2aDressMenuList::setItemNameWidth(float widthFactor) {
  for (D2aListItemBase* item : items_) {
    ovn::D2aTask* layout = item ? item->task() : nullptr;
    if (!layout) continue;
    layout->setObjectVisibleByHash(kPriceNumberId, false, 0);
    layout->setObjectVisibleByHash(kPriceWordId, false, 0);
    // A width of 0 x the old one + the new one.
    const float width = widthFactor * 820.0f * 0.5f - d2aPosKey(layout, kNameAnchorId, 0);
    scaleD2aTextBoxWidth(layout, kNameTextId, 0.0f, -width);
  }
}

void D2aDisassembleMenuListScroll::createItems(const char* layoutFile) {
  // Both icon files are loaded, so a pooled row can change between an item and a skill without
  // loading again.
  createPool("D2aDisassembleMenuListScroll::d2a", layoutFile, D2aDressMenuList::kIconFile, kSkillIconFile,
             [this](ovn::D2aTask* layout) {
               auto* item = ovn::memory::createTagged<D2aDisassembleMenuListItem>("D2aDisassembleMenuListScroll::item",
                                                                                  ovn::memory::getHeap(0), layout);
               // The factory reads skillRows_ when it runs, so the flag must reach the list before
               // the items are created, as createList sees to.
               if (item) item->setSkillRows(skillRows_);
               return item;
             });
}

void D2aDisassembleMenuListScroll::positionIcon(ovn::D2aTask* icon, std::int32_t poolIndex) {
  D2aFrexibleListScroll::positionIcon(icon, poolIndex);
  auto* item = static_cast<D2aDisassembleMenuListItem*>(getItem(poolIndex));
  if (!icon || !item) return;
  const bool skill = item->iconKind() == D2aDisassembleMenuListItem::kSkillIcon;
  for (std::int32_t c = 2; c <= 3; ++c) {
    // Written after the base has placed the icon. A skill row gets the fixed scale, and an item
    // row the attach object's own w and h, without the dress list's inset.
    icon->setObjectPosByHash(kTypedListsRootId, skill ? kSkillIconScale : d2aPosKey(item->task(), item->attachId(), c),
                             c, 0);
  }
}

void D2aDisassembleMenu::createList() {
  if (list_) return;
  auto* list =
      ovn::memory::createTagged<D2aDisassembleMenuListScroll>("D2aDisassembleMenuListScroll", ovn::memory::getHeap(0));
  // pricedList_ and list_ point to one object, so it must be released once and both pointers
  // cleared together.
  pricedList_ = list;
  list_ = pricedList_;
  if (!list_) return;
  list->setSkillRows(skillRows_);
  list_->setRows(rows_);
  list_->setColumns(columns_);
  list_->releasePool();
}

}  // namespace vask
