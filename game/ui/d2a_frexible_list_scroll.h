#pragma once
// D2aFrexibleListScroll: the list scroll of the list windows and of the
// typed lists: a D2aListScrollBase over a grid of rows x columns with its
// own copy of the entries (FlexibleListItemData), an icon layout (and a
// second one) per item, the entries' texts and their enabled, new and
// marked looks, and the decide command.
//
// D2aFrexibleListItem: its item widget, with these label states:
// 1 "loop_passive", 2 "to_active", 3 "loop_active", 4 "exe_active_btndown",
// 5 "exe_active_btnup", 6 "to_passive", 7 "to_disable", 8 "loop_disable",
// 9 "disable_to_passive", 10 "loop_blank"; and the item state commands:
// 0 focus, 1 focus at once, 2 decided, 3 unfocus, 4 normal, 5 stopped,
// 6 blank, 7 disable, 8 focused disabled, 9 unfocused disabled,
// 10 disabled. Its hooks are empty: typed items fill them.
//
// Calling order of an owner: construct; setRows, setColumns, setPoolSize;
// createItems (and createIcons); each frame until both answer false:
// updateLoading, then isIconsLoading; the geometry (setItemHeight,
// prepareItems, setFirstRowY, addColumnX, setViewRange),
// setupClipExclusions, applyClip; setRecords, then setItems; each frame:
// update, draw, commands through requestMove, and after each command
// applyRecords.
//
// The list owns its items, their layouts and the icon layouts. Threads:
// the owner's update and draw phases (main thread).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_list_scroll_base.h"

namespace vask {

// One entry of a list, as menu pages hand it to list windows.
struct FlexibleListItemData {
  ovn::SimpleStringWide text;  // the name; empty: none
  std::int32_t icon = 0;       // set-icon's first argument
  std::int32_t value1 = 0;     // the first value hook's argument
  std::int32_t value2 = 0;     // the second value hook's argument
  std::int32_t reserved = 0;   // copied, not read
  std::int32_t iconArg = 0;    // set-icon's second argument
  std::uint8_t isNew = 0;      // the icon's new mark
  std::uint8_t isMarked = 0;   // the icon's second mark; the name highlighted
  std::uint8_t extraFlag = 0;  // the flag hook's argument
  std::uint8_t isEnabled = 1;  // 0: shown disabled, decide refused
};

using FlexibleListRecords = ovn::SimpleVector<FlexibleListItemData>;

class D2aFrexibleListItem : public D2aListItemBase {
public:
  enum State : std::int32_t {
    kLoopPassive = 1, kToActive = 2, kLoopActive = 3, kPressDown = 4, kPressUp = 5, kToPassive = 6,
    kToDisable = 7, kLoopDisable = 8, kDisableToPassive = 9, kLoopBlank = 10,
  };
  enum Kind : std::int32_t {
    kFocus = 0, kFocusNow = 1, kDecided = 2, kUnfocus = 3, kNormal = 4, kStopped = 5, kBlank = 6,
    kDisable = 7, kFocusDisabled = 8, kUnfocusDisabled = 9, kDisabled = 10,
  };

  // The item on its layout (may be null).
  explicit D2aFrexibleListItem(ovn::D2aTask* task);
  ~D2aFrexibleListItem() override = default;

  const char* labelName(std::int32_t state) const override;
  // 2, 3, 5 go on to 3; 4 to 5; 7, 8 to 8; 10 stays; others to 1 (forced).
  void onFinished(std::int32_t state) override;
  // Hides "m_date_00_anim", builds the cursor frame on the child of
  // "com_g_cursor_00" (its content on "com_p_cursor_00"), onInitItem.
  void initItem() override;
  void update(float dt) override;
  void updateVisibility(float halfHeight, float viewTop, float viewBottom) override;
  void setCursorDisplay(bool display) override;
  // The depth back to baseDepth, then the command's look (see the top).
  void setItemState(std::int32_t kind) override;

  virtual void onInitItem() {}
  virtual void onUpdateItem(float) {}
  virtual void onDisplayHook(bool) {}
  virtual void onAlphaChanged(float) {}
  virtual void onIconAttached(ovn::D2aTask*) {}
  virtual void onSecondIconAttached(ovn::D2aTask*) {}
  virtual void onStateKind(std::int32_t) {}
  virtual void onSpareHook() {}
  // The item's icon widget, for the items that have one.
  virtual void updateIcon() {}
  virtual void setIconState(std::int32_t, std::int32_t, std::int32_t) {}
  // The icon widget's new mark and second mark.
  virtual void setIconMarks(bool, bool) {}
  virtual bool hasIconWidget() const { return false; }
  virtual void setExtraFlag(bool) {}
  virtual void setIcon(std::int32_t, std::int32_t) {}
  virtual void setValue1(std::int32_t) {}
  virtual void setValue2(std::int32_t, std::int32_t, std::int32_t) {}
  // The text of "m_name_00_anim".
  virtual void setName(const char16_t* text);

  // "_root_" colour alpha = alpha x 255, then onAlphaChanged.
  void setAlpha(float alpha);
  // The evaluated transform of "n_attach_icon" re-read and returned
  // (x, y, x scale, y scale).
  const float* evaluateAttachTransform();
  const float* attachTransform() const { return attachTransform_; }
  std::int32_t itemState() const { return itemState_; }
  std::int32_t secondState() const { return secondState_; }
  void setSecondState(std::int32_t state) { secondState_ = state; }
  bool isMarked() const { return marked_ != 0; }
  void setMarked(bool marked) { marked_ = marked ? 1 : 0; }
  float baseDepth() const { return baseDepth_; }
  void setBaseDepth(float depth) { baseDepth_ = depth; }
  std::uint32_t attachId() const { return attachId_; }

protected:
  void openCursor();

  float attachTransform_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t itemState_ = kStopped;
  std::int32_t secondState_ = kStopped;
  std::uint8_t marked_ = 0;
  float baseDepth_ = 0.0f;
  std::uint32_t attachId_ = 0;
};

class D2aFrexibleListScroll : public D2aListScrollBase {
public:
  D2aFrexibleListScroll();
  // Also deletes the icon layouts.
  ~D2aFrexibleListScroll() override;

  // Layer 30; depth = UI depth 8 (-70), also the item's baseDepth.
  void setItemLayer(D2aListItemBase* item) override;
  void setItemDepth(D2aListItemBase* item) override;
  // Every item at depth, also its baseDepth (the depth its looks return
  // to): for a list whose window stands at another depth than the menus'
  // lists, whose opaque ground would hide items at UI depth 8.
  void setItemsDepth(float depth);
  // itemHeight from the cursor item's "c_btn_00" h when it has one; the
  // icons attached to their items.
  void prepareItems() override;
  void update(float dt) override;
  void draw() override;
  // Adds right (6) and left (7), which play "SYS_CURSOLE" too.
  void moveCursor(std::int32_t kind) override;
  // "t_flash_00" only.
  void setupClipExclusions() override;
  // An enabled entry: "SYS_SELECT" and item state 2; else "SYS_WARN" (when
  // playSounds).
  void onDecide() override;
  void onRowRecycled(std::int32_t first, std::int32_t count) override;
  // Places the pool around target (three rows above its row; a target
  // past the entries takes the last one); a total of 0 leaves the bottom
  // index 0.
  void setup(std::int32_t total, std::int32_t targetId) override;
  // The base layout, then the pool shifted so that the cursor is in view.
  void layoutItems() override;
  void updateVisibility() override;
  // By the entry's isEnabled (an id outside the records counts as
  // disabled): focus 0 or 8, unfocus 3 or 9, reset 4 or 10.
  void focusItem(D2aListItemBase* item, std::int32_t id) override;
  void unfocusItem(D2aListItemBase* item, std::int32_t id) override;
  void resetItem(D2aListItemBase* item, std::int32_t id) override;
  std::int32_t getDrawMargin() const override { return columns_; }
  std::int32_t getColumnCount() const override { return columns_; }
  std::int32_t getMarginRows() const override { return 2; }
  float getViewTop() const override { return viewTop_; }
  float getViewBottom() const override { return viewBottom_; }
  float getRowHeightBelow(std::int32_t) const override { return itemHeight_; }
  float getRowHeightAbove(std::int32_t) const override { return itemHeight_; }
  float getColumnX(std::int32_t column) const override;
  float getFirstRowY() const override { return firstRowY_; }

  // True while any icon or second icon layout tree is loading.
  virtual bool isIconsLoading();
  // max(poolSize, rows x columns) items on layouts of the file.
  virtual void createItems(const char* layoutFile);
  // One icon layout of iconFile (and then one of secondIconFile); null
  // names make none.
  virtual void createIcons(const char* iconFile, const char* secondIconFile);
  virtual void setItems(const FlexibleListRecords& records, std::int32_t targetId);
  virtual void assignIds(const FlexibleListRecords& records);
  virtual void applyRecords(const FlexibleListRecords& records);
  // The item holding id becomes the cursor (unchanged when none does).
  virtual void setCursorById(std::int32_t id);
  virtual void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record);
  virtual void hideItem(D2aFrexibleListItem* item);
  virtual void setItemText(D2aFrexibleListItem* item, const FlexibleListItemData& record);
  virtual void refreshItem(std::int32_t poolIndex, const FlexibleListRecords& records);
  virtual void positionIcons();
  // Each row's plates and button take scale times their width, and its
  // cursor bar scale times its place and width, so that the bar spans the
  // row it marks.
  virtual void setItemWidthScale(float scale);
  virtual void setItemsAlpha(float alpha);
  virtual void positionIcon(ovn::D2aTask* icon, std::int32_t poolIndex);
  virtual void attachIcon(ovn::D2aTask* icon, D2aFrexibleListItem* item);

  // A copy of records replaces the list's own.
  void setRecords(const FlexibleListRecords& records) { records_ = records; }
  const FlexibleListRecords& records() const { return records_; }
  // The cursor item's item state command, then its text again.
  void notifyCurrentItem(std::int32_t kind);
  // onStateKind of the cursor item.
  void notifyCurrentItemHook(std::int32_t value);
  // The evaluated "n_attach_icon" transform of the item holding id (zero
  // when none does).
  void getItemAttachTransform(std::int32_t id, float out[4]);
  // The id of the first fully visible item from the top of the ring; 0.
  std::int32_t firstVisibleId() const;
  D2aFrexibleListItem* getFrexibleItem(std::int32_t poolIndex) const;

  void setViewRange(float top, float bottom) {
    viewTop_ = top;
    viewBottom_ = bottom;
  }
  void setItemHeight(float height) { itemHeight_ = height; }
  float itemHeight() const { return itemHeight_; }
  std::int32_t rows() const { return rows_; }
  void setRows(std::int32_t rows) { rows_ = rows; }
  std::int32_t columns() const { return columns_; }
  void setColumns(std::int32_t columns) { columns_ = columns > 0 ? columns : 1; }
  std::int32_t poolSize() const { return poolSize_; }
  void setPoolSize(std::int32_t size) { poolSize_ = size; }
  void setFirstRowY(float y) { firstRowY_ = y; }
  void addColumnX(float x) { columnX_.push(x); }
  void clearColumnX() { columnX_.clear(); }
  void setDimMarked(bool dim) { dimMarked_ = dim ? 1 : 0; }
  void setShowItemsWithoutRecord(bool show) { showItemsWithoutRecord_ = show ? 1 : 0; }
  void setPlaySounds(bool play) { playSounds_ = play ? 1 : 0; }
  void setSpareValue(float value) { spareValue_ = value; }
  float spareValue() const { return spareValue_; }
  ovn::D2aTask* icon(std::int32_t index) const;
  ovn::D2aTask* secondIcon(std::int32_t index) const;
  // Empties the pool (count and capacity 0): the owner fills it.
  void releasePool();

protected:
  bool isEnabledId(std::int32_t id) const;
  void moveSideways(bool right);
  // max(poolSize, rows x columns) items, each on its own layout of the file
  // (tag layoutTag) with one icon layout of each file named (null: none);
  // make(layout) builds the item (null when it cannot). A failed
  // allocation ends the pool there.
  template <class Make>
  void createPool(const char* layoutTag, const char* layoutFile, const char* iconFile, const char* secondIconFile,
                  Make make) {
    const std::int32_t count = poolSize_ > rows_ * columns_ ? poolSize_ : rows_ * columns_;
    for (std::int32_t i = 0; i < count; ++i) {
      auto* layout = ovn::memory::createTagged<ovn::D2aTask>(layoutTag, ovn::memory::getHeap(0), layoutFile, 1);
      if (!layout) return;
      D2aListItemBase* item = make(layout);
      if (!item) {
        ovn::memory::destroyTagged(layout);
        return;
      }
      itemLayouts_.push(layout);
      addItem(item);
      createIcons(iconFile, secondIconFile);
    }
  }

  FlexibleListRecords records_;
  ovn::SimpleVector<ovn::D2aTask*> icons_;
  ovn::SimpleVector<ovn::D2aTask*> secondIcons_;
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 1;
  std::int32_t poolSize_ = 0;
  ovn::SimpleVector<float> columnX_;
  float firstRowY_ = 0.0f;
  float viewTop_ = 0.0f;
  float viewBottom_ = 0.0f;
  float itemHeight_ = 0.0f;
  float spareValue_ = 0.0f;
  std::uint8_t showItemsWithoutRecord_ = 1;
  std::uint8_t dimMarked_ = 0;
  std::uint8_t playSounds_ = 1;
};

}  // namespace vask
