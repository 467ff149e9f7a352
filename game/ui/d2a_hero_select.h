#pragma once
// The hero select list: a grid of hero icons (27 playable characters in
// five columns, four rows in view) inside the standard list window, from
// which the player picks a hero for himself or for an AI slot. The tab
// keys switch between two orders (0 the gallery's hero order, 1 the bond
// level, highest first); the grid wraps at its top and bottom edges
// within a column; deciding on an owned hero plays its voice and the
// icon's press animation.
//
// D2aHeroSelectItem: a list item with one D2aCommonHeroIcon on the item
// layout's "com_g_icon_chara_00", sharing the list's D2aHeroIconList.
// D2aHeroSelectList: the list scroll of those items; it owns the shared
// icon list and the window layout "list_g_window_00.d2b".
// D2aHeroSelectMenu: the window: the menu's own part, the list, the window
// frame, the input mapping and the load sequence.
//
// The owner: constructs the menu on its task, calls loadWindow, then
// updateLoading each frame until false, setRecords with the player's
// heroes, open; per frame handleInput, update, draw; on a decide that
// answered true it calls onDecided, waits for isDecideFinished and reads
// getCursorHero; close ends it.
//
// Threads: the main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aCommonHeroIcon;
class D2aHeroIconList;

// One playable character as the owner hands it over.
struct D2aHeroSelectRecord {
  std::int32_t heroKindId = -1;
  std::int32_t level = 0;
  std::int32_t bondLevel = 0;
  std::uint8_t owned = 0;
  std::uint8_t locked = 0;
};

using D2aHeroSelectRecords = ovn::SimpleVector<D2aHeroSelectRecord>;

class D2aHeroSelectItem : public D2aFrexibleListItem {
public:
  // hero: -1 for an empty cell.
  D2aHeroSelectItem(ovn::D2aTask* task, std::int32_t hero);
  ~D2aHeroSelectItem() override;
  D2aHeroSelectItem(const D2aHeroSelectItem&) = delete;
  D2aHeroSelectItem& operator=(const D2aHeroSelectItem&) = delete;

  // Also the icon's marks (the remembered ones, or all hidden).
  void setCursorDisplay(bool display) override;
  // The base's, then, owned, unlocked and with an icon, the layout's depth
  // (10 nearer for kinds 0 to 2) and the icon's look: 0 (1, active),
  // 1 (2, active), 2 (4, active), 3 (1, passive), 4 (2, passive),
  // 10 (2, disabled and blank).
  void setItemState(std::int32_t kind) override;
  // The icon while it is visible.
  void onUpdateItem(float dt) override;

  // The icon widget on the item layout (nothing without the frame).
  void createIcon(D2aHeroIconList* list);
  // The hero; with an icon its selection, level, bond level, owned and
  // locked; a hero not owned shows no marks.
  void setRecord(const D2aHeroSelectRecord& record);
  // Look 3 (unknown) at once; any other look set at once and then played
  // in with the icon kept.
  void setLook(std::int32_t look);
  bool isIconLoading();
  // Stopped, the icon frame hidden.
  void stopAndHideIcon();
  // Owned: the level marks hidden; the bond-level marks shown in mode 1
  // when showBondLevel, else hidden (both remembered).
  void applySortMarks(std::int32_t mode);
  // False without an icon.
  bool isIconPressDone() const;
  void drawIcon();

  std::int32_t hero() const { return hero_; }
  bool isOwned() const { return owned_ != 0; }
  bool isLocked() const { return locked_ != 0; }
  bool showsBondLevel() const { return showBondLevel_ != 0; }
  void setShowBondLevel(bool show) { showBondLevel_ = show ? 1 : 0; }
  bool isIconVisible() const { return iconVisible_ != 0; }
  D2aCommonHeroIcon* heroIcon() const { return icon_; }

private:
  std::int32_t hero_ = -1;
  std::uint8_t owned_ = 0;
  std::uint8_t locked_ = 0;
  std::uint8_t showBondLevel_ = 0;
  std::uint8_t iconVisible_ = 0;
  D2aCommonHeroIcon* icon_ = nullptr;
};

class D2aHeroSelectList : public D2aFrexibleListScroll {
public:
  // Move kinds of the tab keys.
  static constexpr std::int32_t kSortPrevious = 10;
  static constexpr std::int32_t kSortNext = 11;

  D2aHeroSelectList() = default;
  ~D2aHeroSelectList() override;

  // 0: the item layouts, then the shared icon list made; 1: the icon list
  // loaded, then every item's icon made; 2: the icons loaded, then the
  // items numbered by pool index with the item height; 3: done (false).
  bool updateLoading() override;
  // The item layout's tree depth := the item depth (also its base depth).
  void setItemDepth(D2aListItemBase* item) override;
  // The base's; 10 and 11 step the sort mode back and on.
  void moveCursor(std::int32_t kind) override;
  // The clip also to every icon's list.
  void onClipApplied(const ovn::ClipRect& clip) override;
  // An enabled entry's item plays item state 2; no sound (the menu plays
  // it).
  void onDecide() override;
  // One item per pool place: the i-th playable character, -1 beyond.
  void createItems(const char* layoutFile) override;

  using D2aFrexibleListScroll::setRecords;
  // A copy of the records (one per entry up to the total) applied to the
  // items, then sorted in mode 0.
  void setRecords(const D2aHeroSelectRecords& records, bool showBondLevel);
  // Empty cells and locked heroes disabled, heroes not owned unknown, the
  // cursor item active and the other owned ones passive; every item and
  // its cursor part displayed.
  void applyLooks(std::int32_t cursorIndex);
  void applySort(std::int32_t mode);
  // The cursor stays on its hero.
  void nextSortMode();
  void previousSortMode();
  void reapplySort();
  // The item of the hero (item 0 when none) becomes the cursor.
  void setCursorToHero(std::int32_t hero);
  // 0 when no item holds it.
  std::int32_t indexOfHero(std::int32_t hero) const;
  // 1 outside the pool.
  std::int32_t heroOfItem(std::int32_t index) const;
  std::int32_t getCursorHero() const;
  bool isCursorItemAvailable() const;
  // True without a cursor item, false when it has no icon.
  bool isCursorIconPressDone() const;
  // Every item below the total: stopped, its icon frame hidden, display
  // and cursor display off.
  void resetItems();
  void drawIcons();
  void setupWithTarget(std::int32_t index);

  D2aHeroSelectItem* heroItem(std::int32_t poolIndex) const;
  D2aHeroSelectItem* cursorItem() const { return heroItem(cursor_); }
  std::int32_t sortMode() const { return sortMode_; }
  const D2aHeroSelectRecords& heroRecords() const { return heroRecords_; }
  D2aHeroIconList* iconList() const { return iconList_; }
  void setItemDepthValue(float depth) { itemDepth_ = depth; }
  // The window layout (owned from then on).
  void setWindowLayout(ovn::D2aTask* window);
  ovn::D2aTask* windowLayout() const { return window_; }

private:
  void stepSortMode(std::int32_t step);

  std::int32_t loadStep_ = 0;
  std::int32_t sortMode_ = 0;
  float itemDepth_ = 0.0f;
  D2aHeroSelectRecords heroRecords_;
  D2aHeroIconList* iconList_ = nullptr;
  ovn::D2aTask* window_ = nullptr;
};

class D2aHeroSelectMenu {
public:
  static constexpr const char* kItemFile = "list_g_item_multi_chara_00.d2b";
  static constexpr std::int32_t kRows = 4;
  static constexpr std::int32_t kColumns = 5;

  // The menu part on menuTask (not owned; may be null).
  explicit D2aHeroSelectMenu(ovn::D2aTask* menuTask);
  D2aHeroSelectMenu(const D2aHeroSelectMenu&) = delete;
  D2aHeroSelectMenu& operator=(const D2aHeroSelectMenu&) = delete;

  // The window layout, the grid placed at (x, y) when the menu's layout
  // has the dialog part, the items and 27 entries.
  void loadWindow(float x, float y);
  // True while loading.
  bool updateLoading();
  void open();
  void close();
  bool isNotClosing() const;
  void setRecords(const D2aHeroSelectRecords& records, std::int32_t heroToFocus, bool showBondLevel);
  // The menu keys to a list command, then applyAction.
  void handleInput();
  // 0 counts the key repeat down; another kind goes to the list, with the
  // edge wrap; 10 and 11 also the cursor sound and the caption of the new
  // order.
  void applyAction(std::int32_t kind);
  // "SYS_SELECT" and true on an owned, unlocked hero; else "SYS_WARN".
  bool decide();
  // The cursor hero's voice of kind 4.
  void onDecided();
  bool isDecideFinished() const;
  std::int32_t getCursorHero() const { return list_.getCursorHero(); }
  void getCursorCell(std::int32_t& column, std::int32_t& row) const;
  void setCursorIndex(std::int32_t index);
  void update(float dt);
  void draw();
  void setTabKeysEnabled(bool enabled) { tabKeysEnabled_ = enabled ? 1 : 0; }
  // The depth of the window and its items (the UI depth of index 8 unless
  // set): an overlay that dims what lies under it hands its own before
  // the load, so that the list stands in front of its dim.
  void setWindowDepth(float depth) { windowDepth_ = depth; }
  float windowDepth() const { return windowDepth_; }

  D2aHeroSelectList& list() { return list_; }
  D2aListWindowFrame& frame() { return frame_; }
  D2aObjSimpleInLoopOut2& menuPart() { return menuPart_; }
  std::int32_t poolSize() const { return poolSize_; }
  std::int32_t entryCount() const { return entryCount_; }
  bool isDecided() const { return decided_ != 0; }

private:
  void placeGrid(float x, float y);
  void onLoaded();
  void wrapAtEdge(std::int32_t kind);
  std::int32_t cursorId() const;

  std::int32_t loadStep_ = 1;
  D2aObjSimpleInLoopOut2 menuPart_;
  D2aHeroSelectList list_;
  D2aListWindowFrame frame_;
  FlexibleListRecords entries_;
  std::int32_t rows_ = kRows;
  std::int32_t columns_ = kColumns;
  std::int32_t poolSize_ = 0;
  std::int32_t entryCount_ = 0;
  std::int32_t repeatCounter_ = 0;
  float windowDepth_ = 0.0f;
  std::uint8_t firstUpdate_ = 0;
  std::uint8_t tabKeysEnabled_ = 1;
  std::uint8_t decided_ = 0;
};

}  // namespace vask
