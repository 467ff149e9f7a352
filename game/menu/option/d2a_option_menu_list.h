#pragma once
// D2aOptionMenuList: the one scrolling list every option page shows, a
// framed window of "option_l_com_00.d2b" ("list_g_window_checkbox_00"
// inside, its scroll bar "com_p_scrollbar_00") with up to 8 visible rows,
// one D2aOptionListItem per item of the page, a line cursor on the focused
// row and that row's help texts in the help bar.
//
// The view keeps its own copy of the page's entries and of their values as
// handed over (the snapshot): the rows edit the copy in place, applyValues
// hands the values back (floats rounded to tenths) and reports whether any
// differs from the snapshot, restoreValues gives the snapshot back (the
// page's cancel).
//
// Page protocol: setItems, open(0), isAnimating(0) until false; each frame
// update, updateInput, draw; on leaving applyValues or restoreValues,
// close, isAnimating(1) until false. The menu task that owns the instance
// runs updateLoading from its own loading step until it answers false.
//
// D2aOptionListScroll: the list scroll of the rows. A row widget's id is
// the entry it shows; boundRows_ records, per widget, the entry it showed
// at the last read-back, so that a widget recycled onto another entry is
// rebound. Focus, leave and unfocus send the row states 0, 3 and 4.
//
// A missing layout, window, child object or help bar skips the step that
// needs it; entries outside the copy are ignored when binding.
//
// Threads: the main thread (the owner's update and draw phases).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/menu/option/d2a_option_list_item.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/list_scroll_bar.h"

namespace vask {

// The value record of an entry, as the page handed it over.
struct OptionItemValue {
  std::uint32_t value = 0;
  ovn::SimpleStringWide text;
  float number = 0.0f;
};

using OptionEntries = ovn::SimpleArray<OptionListEntry>;
using OptionEntryVector = ovn::SimpleVector<OptionListEntry>;

class D2aOptionListScroll final : public D2aFrexibleListScroll {
public:
  static constexpr const char* kItemTag = "D2aOptionListItem::item";

  D2aOptionListScroll();
  ~D2aOptionListScroll() override;

  // Rows 0 focus, 3 leave, 4 unfocus, whatever the entry.
  void focusItem(D2aListItemBase* item, std::int32_t id) override;
  void unfocusItem(D2aListItemBase* item, std::int32_t id) override;
  void resetItem(D2aListItemBase* item, std::int32_t id) override;
  // The clip band goes to every row's value widget too.
  void onClipApplied(const ovn::ClipRect& clip) override;
  // The pool: one row of kind -1 on its own layout of the file per widget.
  void createItems(const char* layoutFile) override;

  // Every row asked (each loads its widget one step); a loaded row is
  // placed at column 0's x. True only when all are loaded.
  bool areItemsLoaded();
  // The list laid out for the entries with row under the cursor, the rows
  // bound and refreshed, and the cursor row's help shown.
  void jumpTo(const OptionEntryVector& entries, std::int32_t row);
  void bindItems(const OptionEntryVector& entries);
  // Widgets recycled onto another entry since the last read-back rebound;
  // the cursor row's help shown.
  void refreshVisibleItems(const OptionEntryVector& entries);
  // Records each widget's entry; the cursor row's value into its entry.
  void readBackValues(OptionEntryVector& entries);
  void reapplyEntries(const OptionEntryVector& entries, bool reset);
  void updateEntryWidgets(const OptionListEntry& entry, std::int32_t row, bool applyNow);
  void resetValueWidgets();
  void forwardInput(bool sound);
  // The row's info text (item 0: "[level_count]" replaced by its choice
  // count) and key help in the help bar, when there is one.
  void showRowHelp(const OptionListEntry& entry);
  // The row's info text as the help bar shows it: for item 0 the first
  // "[level_count]" becomes its widget type (its number of choices).
  static void formatRowHelp(const OptionListEntry& entry, ovn::SimpleStringWide& text);

  // Ends a move at the list's end (the view wraps then).
  void clearEdge() { edgeReached_ = 0; }
  D2aOptionListItem* row(std::int32_t poolIndex) const { return static_cast<D2aOptionListItem*>(getItem(poolIndex)); }
  D2aOptionListItem* cursorRow() const { return row(cursor_); }
  std::int32_t boundRow(std::int32_t poolIndex) const;
  // The entry of the cursor row (-1 without one).
  std::int32_t cursorEntry() const { return getItemId(cursor_); }
  // The ring index of the topmost shown row.
  std::int32_t topShownEntry() const;

private:
  bool isValidRow(const OptionEntryVector& entries, std::int32_t row) const {
    return row >= 0 && row < total_ && static_cast<std::uint32_t>(row) < entries.count();
  }
  // The cursor row's help, only when the cursor stands on another entry
  // than at the last showing (or force): showing it again every frame would
  // restart the help bar's marquee each frame, and a long text would never
  // scroll.
  void showCursorHelp(const OptionEntryVector& entries, bool force);

  ovn::SimpleVector<std::int32_t> boundRows_;
  std::int32_t helpEntry_ = -1;
};

class D2aOptionMenuList {
public:
  static constexpr const char* kInstanceTag = "D2aOptionMenuList::instance__";
  static constexpr const char* kLayoutFile = "option_l_com_00.d2b";
  static constexpr const char* kRowFile = "option_g_list_all_00.d2b";
  static constexpr std::int32_t kPageRows = 8;
  static constexpr std::int32_t kWidgetCount = 10;
  static constexpr std::int32_t kReady = 7;

  // The one view, made on the first call (tag kInstanceTag). Each menu task
  // that shows options holds it from its createInstance to its
  // destroyInstance; the last holder's call frees it, so a menu ending
  // while another one starts (the online menu and the main menu) leaves
  // the other its view.
  static D2aOptionMenuList* createInstance();
  static void destroyInstance();
  static D2aOptionMenuList* getInstance();
  // Callers go through createInstance; the layout starts loading.
  D2aOptionMenuList();
  ~D2aOptionMenuList();
  D2aOptionMenuList(const D2aOptionMenuList&) = delete;
  D2aOptionMenuList& operator=(const D2aOptionMenuList&) = delete;

  // One loading step; true while loading, false once ready (state 7).
  bool updateLoading();
  void setItems(const OptionEntries& entries);
  void open(std::int32_t row);
  void close();
  // True while the whole view plays phase (0 "in", 1 "out"); then shows
  // the rows (phase 0, open) or resets the background to 8 rows (phase 1).
  bool isAnimating(std::int32_t phase);
  // Only the test of isAnimating: the view plays phase (0 "in", 1 "out").
  bool isPlayingPhase(std::int32_t phase) const { return inOut_.task() && inOut_.isState(phase); }
  void updateInput();
  void update(float dt);
  void draw();
  // The rows read back; entries[i] below both counts takes the copy's
  // values (floats to tenths). True in changed() when any differs from the
  // snapshot.
  OptionEntries& applyValues(OptionEntries& entries);
  void restoreValues(OptionEntries& entries) const;
  void setEntry(const OptionListEntry& entry, std::int32_t index, bool applyNow);
  void refreshItems(bool reset);
  // The background resized for a page of rows (1 .. 8) rows.
  void setRowCount(std::int32_t rows);
  // The record differs from snapshot element index (floats exactly).
  bool isValueChanged(std::int32_t index, const OptionListEntry& value) const;

  std::int32_t state() const { return state_; }
  bool isOpen() const { return open_ != 0; }
  bool changed() const { return changed_ != 0; }
  bool soundOnChange() const { return soundOnChange_ != 0; }
  void setSoundOnChange(bool sound) { soundOnChange_ = sound ? 1 : 0; }
  const OptionEntryVector& entries() const { return entries_; }
  const ovn::SimpleVector<OptionItemValue>& snapshot() const { return snapshot_; }
  D2aOptionListScroll& list() { return list_; }
  const ListScrollBar& scrollBar() const { return scrollBar_; }
  ovn::D2aTask* layout() const { return layout_; }
  float rowPitch() const { return list_.itemHeight(); }
  float bgScaleY() const { return bgScaleY_; }
  float bgScaleDrop() const { return bgScaleDrop_; }

private:
  void build();
  void showItems();

  std::int32_t state_ = 1;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInOut inOut_;
  D2aObjSimpleInLoopOut2 window_;
  ListScrollBar scrollBar_;
  D2aOptionListScroll list_;
  std::uint8_t open_ = 0;
  std::uint8_t changed_ = 0;
  std::uint8_t soundOnChange_ = 1;
  float bgScaleY_ = 0.0f;
  float bgScaleDrop_ = 0.0f;
  OptionEntryVector entries_;
  ovn::SimpleVector<OptionItemValue> snapshot_;
};

}  // namespace vask
