#pragma once
// Typed lists over the flexible list scroll: each makes its own item
// widgets from its own item layout and gives every item a part of its own
// kind, driven by the item hooks of D2aFrexibleListItem.
//
// D2aDressListScroll with D2aDressListItem: the save-data slots of the save
// and load screen on "list_g_item_vertical_00.d2b", each with its slot mark
// on one "com_p_icon_dataselect_00.d2b" (D2aObjSaveSlot: slot 0 the
// autosave, 1 to 10 the numbered slots, 11 and above the network slot).
// A disabled entry greys its slot instead of following the cursor.
// D2aDressListMenu: the list window over it.
//
// D2aOthersMenuListScroll with D2aOthersMenuListItem: the list of the
// generic list window D2aFlexibleListMenuImpl; every item carries an item
// icon (D2aObjListIcon on one "com_g_icon_list_00.d2b") that follows the
// item's state. D2aMultiRoomListScroll with D2aMultiRoomListItem: the
// multiplayer rooms of the room-select page on "list_g_item_multi_room_00.d2b"
// (room number, comment, participants, a friend mark), shown by
// D2aMultiRoomListMenu, which sorts its rooms by three orders.
// D2aDressMenuList and D2aDisassembleMenuListScroll: lists of items with
// a price or a skill (below).
//
// The lists own their items, the items' layouts and the icon layouts.
// Threads: the owning window's update and draw phases (main thread).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_icons.h"

namespace vask {

class D2aDressListItem : public D2aFrexibleListItem {
public:
  using D2aFrexibleListItem::D2aFrexibleListItem;

  void onUpdateItem(float dt) override;
  // The slot mark's layout "_root_" alpha = alpha x 255.
  void onAlphaChanged(float alpha) override;
  void onIconAttached(ovn::D2aTask* icon) override;
  // A disabled entry runs the spare hook; an enabled one clears the grey
  // overlay and plays its slot's loop.
  void onStateKind(std::int32_t kind) override;
  // Greys slots 0 and 11 (overlay alpha 0.5), disables the numbered slot's
  // mark; other slots are left as they are.
  void onSpareHook() override;
  // 0 the autosave ("loop_autosave"), 1 to 10 a numbered slot ("loop_num",
  // the number into "m_num_00_anim_a"), 11 and above the network slot
  // ("loop_network"); a negative value changes nothing.
  void setValue1(std::int32_t value) override;

  void setEntryEnabled(bool enabled) { entryEnabled_ = enabled ? 1 : 0; }
  bool isEntryEnabled() const { return entryEnabled_ != 0; }
  // 0 autosave, 1 numbered, the slot value for the network slot.
  std::int32_t slotNumber() const { return slotNumber_; }
  const D2aObjSaveSlot& saveSlot() const { return saveSlot_; }

private:
  void playSlotLoop();
  void setOverlayAlpha(float alpha);

  D2aObjSaveSlot saveSlot_;
  std::int32_t slotNumber_ = 0;
  std::uint8_t entryEnabled_ = 1;
};

class D2aDressListScroll : public D2aFrexibleListScroll {
public:
  static constexpr const char* kIconFile = "com_p_icon_dataselect_00.d2b";

  // max(poolSize, rows x columns) items of the layout (tags
  // "D2aDressListScroll::d2a" and "D2aDressListScroll::item"), each with
  // one slot-mark layout.
  void createItems(const char* layoutFile) override;
  // A target of -1 keeps the pool where it is and focuses no item (the
  // cursor is kept); another target sets the pool up around it with the
  // cursor on it.
  void setItems(const FlexibleListRecords& records, std::int32_t targetId) override;
  // The entry's isEnabled into the item, then the base's.
  void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) override;
  // The base's, then each item's icon anchor, name and price anchors and
  // price texts by the width factor.
  void setItemWidthScale(float scale) override;
  // The base's, with the scale 0.03 smaller on both axes.
  void attachIcon(ovn::D2aTask* icon, D2aFrexibleListItem* item) override;

  void setPageKeysEnabled(bool enabled) { pageKeysEnabled_ = enabled ? 1 : 0; }
  bool pageKeysEnabled() const { return pageKeysEnabled_ != 0; }

private:
  std::uint8_t pageKeysEnabled_ = 0;
};

// The save and load screen's list window over a D2aDressListScroll: 10
// rows of 1 column by default, the list placed at listOrigin (without one,
// where the window's layout puts its first row, as in the list window),
// the scroll bar by rows, pages of rows - 1 rows, and no new marks
// cleared. Left and right page only when the list's page keys are on.
class D2aDressListMenu : public D2aFlexibleListScrollMenu {
public:
  static constexpr std::int32_t kDefaultRows = 10;

  D2aDressListMenu();
  explicit D2aDressListMenu(const FlexibleListMenuParams& params) : D2aFlexibleListScrollMenu(params) {}

  void createList() override;
  // Copies the record; the window's height scale grows by rows / 10.
  void setParams(const FlexibleListMenuParams& params) override;
  // rows x columns items of kItemLayoutFile.
  void createListItems() override;
  // The list and its icons loaded, then its parts, the row pitch of
  // "n_vertical_00" to "n_vertical_01", the layout and the item width; the
  // list is not clipped.
  bool isBuildingList() override;
  // The list at listOrigin; (0, 0): at the window layout's first row.
  void readWindowLayout() override;
  void updateWindow(float dt) override;
  void onAction(std::int32_t kind) override;
  // 4 right, 3 left (repeating) while the list's page keys are on.
  std::int32_t getPageKey() override;

  // The entries, the cursor on cursorId, and date string i (of count) into
  // pool item i's "m_date_00_anim", shown.
  void setItemsWithDates(const FlexibleListRecords& records, std::int32_t cursorId,
                         const ovn::SimpleStringWide* dates, std::uint32_t count);
  // The cursor item's state command; a disabled entry's 0 becomes 8, 4
  // becomes 10 and any other 9.
  void notifyCursorItem(std::int32_t kind);
  // "m_qp_number_00_anim" and "m_qp_00_anim" hidden on every item.
  void hidePriceTexts();
  D2aDressListScroll* dressList() const { return static_cast<D2aDressListScroll*>(list_); }
};

// An item with an icon widget of the kind Icon bound to its icon layout:
// the hooks that every icon item forwards alike.
template <class Icon>
class D2aIconListItem : public D2aFrexibleListItem {
public:
  using D2aFrexibleListItem::D2aFrexibleListItem;

  void onUpdateItem(float dt) override { icon_.update(dt); }
  // Shown: the icon's own parts (its marks as the entry set them); hidden:
  // the whole icon.
  void onDisplayHook(bool display) override {
    if (display) {
      icon_.setPartsDisplay(true);
    } else {
      icon_.setDisplay(false);
    }
  }
  void onAlphaChanged(float alpha) override { icon_.setRootColorChannel(alpha * 255.0f, 0); }
  void onIconAttached(ovn::D2aTask* icon) override { icon_ = Icon(icon); }
  // The icon's new mark, and its equip mark for the entry's second mark.
  void setIconMarks(bool isNew, bool marked) override {
    icon_.setNewDisplay(isNew);
    icon_.setEquipDisplay(marked);
  }
  bool hasIconWidget() const override { return icon_.task() != nullptr; }

  const Icon& icon() const { return icon_; }

protected:
  Icon icon_;
};

class D2aOthersMenuListItem : public D2aIconListItem<D2aObjListIcon> {
public:
  using D2aIconListItem::D2aIconListItem;

  // A kind equal to the last one, kinds 0, 1 and 4 while marked, and kind
  // 1 right after kind 0 are ignored; the others drive the icon.
  void onStateKind(std::int32_t kind) override;
  void onSpareHook() override;
  // The icon's kind (1 to 9).
  void setIcon(std::int32_t icon, std::int32_t iconArg) override;

  std::int32_t lastKind() const { return lastKind_; }

protected:
  // The part of the friend mark for a kind (the multi-room item).
  virtual void onKindApplied(std::int32_t) {}

  std::int32_t lastKind_ = 0;
};

class D2aOthersMenuListScroll : public D2aFrexibleListScroll {
public:
  static constexpr const char* kIconFile = "com_g_icon_list_00.d2b";

  // Items of the layout (tags "D2aOthersMenuListScroll::createItem" and
  // "D2aFrexibleListItem"), each with one icon layout.
  void createItems(const char* layoutFile) override;
  // The base's without the extra flag, the marked flag and the state kind.
  void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) override;
  // The base's, then the icon anchor, the texts' widths and the name,
  // price and attach anchors by the width factor.
  void setItemWidthScale(float scale) override;

protected:
  // The item widget over a layout (null when it cannot be made).
  virtual D2aFrexibleListItem* makeItem(ovn::D2aTask* layout);
  virtual const char* layoutTag() const { return "D2aOthersMenuListScroll::createItem"; }
};

// One room of the room-select page.
struct MultiRoomRecord {
  FlexibleListItemData entry;  // value1: the room's identity
  std::int32_t roomNumber = 0;
  ovn::SimpleStringWide comment;
  std::int32_t participants = 0;
  std::uint8_t isFriend = 0;
  std::uint8_t showIcon = 0;
};

using MultiRoomRecords = ovn::SimpleVector<MultiRoomRecord>;

class D2aMultiRoomListItem : public D2aOthersMenuListItem {
public:
  // The icon hangs at "n_icon_rock".
  explicit D2aMultiRoomListItem(ovn::D2aTask* task);

  // Hides "com_p_icon_list_00" and binds the friend mark (stopped).
  void onInitItem() override;
  void onUpdateItem(float dt) override;
  void onSpareHook() override;
  // "%04d" of the room number, the comment in outline-font tags, "(%d/8)"
  // of the participants, the icon by its flag, the friend mark by its.
  void setRoom(const MultiRoomRecord& room);

  const D2aObjActivePassiveDisable& friendMark() const { return friendMark_; }

protected:
  void onKindApplied(std::int32_t kind) override;

private:
  D2aObjActivePassiveDisable friendMark_;
};

class D2aMultiRoomListScroll : public D2aOthersMenuListScroll {
public:
  // Each item whose id is below the rooms' count shows its room.
  void fillRooms(const MultiRoomRecords& rooms);

protected:
  D2aFrexibleListItem* makeItem(ovn::D2aTask* layout) override;
  const char* layoutTag() const override { return "D2aMultiRoomListScroll::createItem"; }
};

// The generic concrete list window over a D2aOthersMenuListScroll.
class D2aFlexibleListMenuImpl : public D2aFlexibleListScrollMenu {
public:
  D2aFlexibleListMenuImpl() = default;
  explicit D2aFlexibleListMenuImpl(const FlexibleListMenuParams& params) : D2aFlexibleListScrollMenu(params) {}

  void createList() override;
};

class D2aMultiRoomListMenu : public D2aFlexibleListMenuImpl {
public:
  static constexpr const char* kRoomItemFile = "list_g_item_multi_room_00.d2b";
  // Sort modes: 0 most participants first, 1 friend rooms first, 2 by room
  // number.
  static constexpr std::int32_t kSortModes = 3;

  D2aMultiRoomListMenu() = default;
  explicit D2aMultiRoomListMenu(const FlexibleListMenuParams& params) : D2aFlexibleListMenuImpl(params) {}

  void createList() override;
  // (rows + 2 x margin rows) x columns items of kRoomItemFile.
  void createListItems() override;
  // The tab keys step the sort mode (the cursor stays on its room); other
  // actions are the list window's; then every item shows its room again.
  void onAction(std::int32_t kind) override;

  // A copy of the rooms, sorted by the current mode, the cursor on the
  // first, the title of the mode.
  void setRooms(const MultiRoomRecords& rooms);
  // The id at the cursor; changed: whether it differs from the last poll.
  std::int32_t pollCurrentRoom(bool& changed);
  // Null when the cursor's id is outside the rooms.
  const MultiRoomRecord* currentRoom() const;

  std::int32_t sortMode() const { return sortMode_; }
  const MultiRoomRecords& rooms() const { return rooms_; }

private:
  void sortRooms();
  void showRooms(std::int32_t cursorId);

  std::int32_t lastPolledId_ = 0;
  std::int32_t sortMode_ = 0;
  MultiRoomRecords rooms_;
};

// The lists of items with a price or a skill on the list window's item
// layout: D2aDressMenuList with D2aDressMenuListItem (an item icon on
// "com_g_icon_mcode_00.d2b", the name and the QP price, "SYS_COMMON_word_qp"
// and value1) and D2aDisassembleMenuListScroll with
// D2aDisassembleMenuListItem (the item disassembly page: the item icon,
// or for an install skill, the item database's kind 2, a skill icon on
// "com_g_icon_iskill_00.d2b" at scale 0.28).
class D2aDressMenuListItem : public D2aIconListItem<D2aObjTextureIcon> {
public:
  using D2aIconListItem::D2aIconListItem;

  // "m_qp_00_anim" takes the text of "SYS_COMMON_word_qp".
  void onInitItem() override;
  // A kind equal to the last one (the second state word) and kinds 0, 1
  // and 4 while marked are ignored; 0, 1 and 4 make the icon active, 7 to
  // 10 disabled, 5 stops it.
  void onStateKind(std::int32_t kind) override;
  void onSpareHook() override;
  // The icon's code kind again, with the flag as its alternate.
  void setExtraFlag(bool flag) override;
  // The icon's code kind.
  void setIcon(std::int32_t icon, std::int32_t iconArg) override;

protected:
  // Whether onStateKind takes the kind (and then stores it).
  bool takeKind(std::int32_t kind);
};

class D2aDisassembleMenuListItem : public D2aDressMenuListItem {
public:
  enum IconKind : std::int32_t { kItemIcon = 0, kSkillIcon = 1 };

  using D2aDressMenuListItem::D2aDressMenuListItem;

  // Update, display and alpha go to the icon shown.
  void onUpdateItem(float dt) override;
  void onDisplayHook(bool display) override;
  void onAlphaChanged(float alpha) override;
  void onSecondIconAttached(ovn::D2aTask* icon) override;
  // The item icon's rule, or for the skill icon: 0, 1 and 4 passive, 7
  // going disabled, 8 to 10 disabled, 5 stops it.
  void onStateKind(std::int32_t kind) override;
  void onSpareHook() override;
  // By the item id's kind: an install skill shows the skill icon with the
  // skill, any other item the item icon with the code kind; nothing for
  // the item id shown already. On a row of skills only, every id shows
  // the skill icon, an id of 0 or less its empty cell.
  void setIcon(std::int32_t icon, std::int32_t itemId) override;
  // The row lists install skills only (the gallery's locked skills carry
  // no skill id).
  void setSkillRows(bool skillRows);
  // The skill icon's level text while it shows.
  void setValue2(std::int32_t value, std::int32_t highlight, std::int32_t unknown) override;
  bool hasIconWidget() const override;

  std::int32_t iconKind() const { return iconKind_; }
  const D2aObjSkillIcon& skillIcon() const { return skillIcon_; }

private:
  D2aObjSkillIcon skillIcon_;
  std::int32_t iconKind_ = kItemIcon;
  std::int32_t lastItemId_ = -1;
  bool skillRows_ = false;
};

class D2aDressMenuList : public D2aFrexibleListScroll {
public:
  static constexpr const char* kIconFile = "com_g_icon_mcode_00.d2b";

  // Items of the layout (tags "D2aDressListScroll::d2a" and
  // "D2aDressListScroll::item"), each with an item icon layout.
  void createItems(const char* layoutFile) override;
  // The base's, then value1 into "m_qp_number_00_anim".
  void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) override;
  // As the generic list's.
  void setItemWidthScale(float scale) override;
  // The price texts hidden and the name as wide as the factor's width
  // right of "n_msg_name".
  void setItemNameWidth(float widthFactor);
};

// The dress list's prices and widths, with its own items.
class D2aDisassembleMenuListScroll : public D2aDressMenuList {
public:
  static constexpr const char* kSkillIconFile = "com_g_icon_iskill_00.d2b";

  // Items of the layout (tags "D2aDisassembleMenuListScroll::d2a" and
  // "D2aDisassembleMenuListScroll::item"), each with an item icon and a
  // skill icon layout.
  void createItems(const char* layoutFile) override;
  // The base's placement; a skill icon at scale 0.28, an item icon at the
  // attach object's scale.
  void positionIcon(ovn::D2aTask* icon, std::int32_t poolIndex) override;
  // Every item made after this lists install skills only (see
  // D2aDisassembleMenuListItem::setSkillRows).
  void setSkillRows(bool skillRows) { skillRows_ = skillRows; }

private:
  bool skillRows_ = false;
};

// The window of the basecamp item disassembly page.
class D2aDisassembleMenu : public D2aFlexibleListScrollMenu {
public:
  D2aDisassembleMenu() = default;
  explicit D2aDisassembleMenu(const FlexibleListMenuParams& params) : D2aFlexibleListScrollMenu(params) {}

  // A D2aDisassembleMenuListScroll with the window's rows and columns.
  void createList() override;
  // Set before the window loads: its rows list install skills only.
  void setSkillRows(bool skillRows) { skillRows_ = skillRows; }

private:
  bool skillRows_ = false;
};

// The icon anchor's x for a width factor (54 - factor x 410) and the text
// factor q it gives (x / -356: 1 at factor 1), shared by the typed lists.
float typedListIconX(float widthFactor);

}  // namespace vask
