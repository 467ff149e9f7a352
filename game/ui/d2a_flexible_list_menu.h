#pragma once
// D2aFlexibleListMenu: the standard list window of the menus: the window
// layout "list_g_window_00.d2b" with a caption, two key-help buttons for
// the tab keys, a scroll bar and a list scroll inside it. Its owner makes
// it, polls updateLoading until false, gives it the entries, calls
// updateInput, update and draw each frame and reads back the last action
// and the current entry. The window reads the pad itself, wraps the cursor
// from the last row to the first and back, pages with left and right,
// clears an entry's new mark once the cursor leaves it or it is decided,
// and fades the list with its open animation.
//
// Actions (lastAction): 0 none, 1 down, 2 up, 3 page up, 4 page down,
// 5 decide, 10 previous tab, 11 next tab.
//
// D2aFlexibleListScrollMenu: the window with its own list scroll (a
// D2aDressMenuList of d2a_typed_lists.h unless a typed window makes
// another) and the item layout "list_g_item_vertical_00.d2b".
//
// D2aListWindowFrame: the animated parts of the window layout: the window
// (0 "in", 1 "loop", 2 "out"), the two key-help buttons, the caption and
// the scroll bar.
//
// A window whose layout is missing or fails to load does nothing and
// answers neutrally (0, false, an open rate of 1); its load ends all the
// same. The window owns its layout, its entries and its list. Threads: the
// owner's update and draw phases (main thread).

#include <cstdint>

#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/list_scroll_bar.h"

namespace vask {

struct FlexibleListMenuParams {
  std::int32_t rows = 14;
  std::int32_t columns = 1;
  float position[2] = {0.0f, 0.0f};           // (0, 0): (82, 110)
  float listOrigin[2] = {0.0f, 0.0f};         // (0, 0): from the layout
  float scrollBarPosition[2] = {0.0f, 0.0f};  // (0, 0): the layout's
  float scale[2] = {1.0f, 1.0f};
  std::int32_t spare1 = 0;  // for subclasses
  float widthFactor = 1.0f;
  std::int32_t spare2 = 0;  // for subclasses
  std::uint8_t showTabKeyHelp = 1;  // the tab key-help shown and the tab keys read
};

class D2aListWindowFrame {
public:
  D2aListWindowFrame() = default;
  // The parts on the window layout: the window stopped, both key-help
  // buttons and the caption playing "loop", the key-help texts set and
  // the scroll bar's reference hidden.
  explicit D2aListWindowFrame(ovn::D2aTask* window);

  void update(float dt);
  // A text id looked up in the text database, or the text itself, into
  // the caption's "m_caption_00".
  void setCaptionTextId(const char* textId);
  void setCaptionText(const char16_t* text);
  void setSize(float width, float backgroundWidth, float scale);
  void setScrollBarLayout(float sx, float sy);
  // Binds the scroll bar to the child of "com_p_scrollbar_00" at position
  // 0 and shows it.
  void initScrollBar(std::int32_t visible, std::int32_t total);
  void setScrollPosition(std::int32_t position, std::int32_t total);
  void setKeyHelpDisplay(bool display);
  // Both key-help buttons "loop" (true) or "disable" (false), forced.
  void showKeyHelp(bool enabled);
  // "in": the alpha of "n_list_window_anim"; "loop": 1; "out": the alpha of
  // "n_frame_anim"; otherwise 0.
  float getOpenRate() const;

  D2aObjSimpleInLoopOut2& window() { return window_; }
  const D2aObjSimpleInLoopOut2& window() const { return window_; }
  D2aObjLoopPushButton& keyHelp(std::int32_t which) { return which == 0 ? keyHelpL_ : keyHelpR_; }
  D2aObjSimpleLoop2& caption() { return caption_; }
  ListScrollBar& scrollBar() { return scrollBar_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 window_;
  D2aObjLoopPushButton keyHelpL_;
  D2aObjLoopPushButton keyHelpR_;
  D2aObjSimpleLoop2 caption_;
  ListScrollBar scrollBar_;
};

class D2aDressMenuList;

class D2aFlexibleListMenu {
public:
  enum Action : std::int32_t {
    kActionNone = 0, kActionDown = 1, kActionUp = 2, kActionPageUp = 3, kActionPageDown = 4, kActionDecide = 5,
    kActionTabPrevious = 10, kActionTabNext = 11,
  };
  static constexpr const char* kLayoutFile = "list_g_window_00.d2b";

  // The window layout is made here (tag "D2aFlexibleListMenu::D2aFlexibleListMenu").
  D2aFlexibleListMenu();
  explicit D2aFlexibleListMenu(const FlexibleListMenuParams& params);
  virtual ~D2aFlexibleListMenu();
  D2aFlexibleListMenu(const D2aFlexibleListMenu&) = delete;
  D2aFlexibleListMenu& operator=(const D2aFlexibleListMenu&) = delete;

  virtual void update(float dt);
  virtual void draw();
  virtual void createList() = 0;
  virtual bool isBuildingList() { return false; }
  virtual void setDisplay(bool display);
  virtual void setParams(const FlexibleListMenuParams& params) = 0;
  virtual bool isMoveAction() const { return lastAction_ >= 1 && lastAction_ <= 4; }
  virtual bool isDecided() const { return lastAction_ == kActionDecide; }
  virtual void createListItems() = 0;
  virtual void moveList(std::int32_t kind) = 0;
  virtual std::int32_t getPageKey() { return 0; }
  virtual void layoutWindow();
  virtual void updateWindow(float dt);
  virtual void updateList() {}
  virtual void drawWindow();
  virtual void onAction(std::int32_t kind) = 0;
  virtual std::int32_t getCurrentId() const = 0;
  virtual void readWindowLayout();
  virtual void applyItemWidth() = 0;

  // The load sequence: true while loading, false when ready.
  bool updateLoading();
  // Reads the pad and reports the action (lastAction).
  void updateInput();
  void open();
  void close();
  void hide();
  bool isWindowState(std::int32_t state) const;
  float getOpenRate() const;
  void setTitle(const char16_t* text);
  void setCaptionTextId(const char* textId);
  // Index 0: "list_p_caption_00"; others nothing.
  void setCaptionVisible(std::int32_t index, bool visible);
  void setTabKeyHelpVisible(bool visible);
  void setTabKeysEnabled(bool enabled);
  void setDecideEnabled(bool enabled) { decideEnabled_ = enabled ? 1 : 0; }
  // The option flag: the owner's word on whether the entry at the cursor
  // takes the list's option action (off at first).
  void setOptionFlag(bool on) { optionFlag_ = on ? 1 : 0; }
  bool optionFlag() const { return optionFlag_ != 0; }
  void setLayer(std::int32_t layer);
  void setRootPos(float value, std::int32_t channel);
  // False outside the entries.
  bool isItemNew(std::int32_t index) const;
  void initScrollBar(std::int32_t visible, std::int32_t total) { frame_.initScrollBar(visible, total); }
  void setScrollPosition(std::int32_t position, std::int32_t total) { frame_.setScrollPosition(position, total); }

  std::int32_t lastAction() const { return lastAction_; }
  std::int32_t loadState() const { return loadState_; }
  const FlexibleListRecords& records() const { return records_; }
  std::int32_t entryCount() const { return static_cast<std::int32_t>(records_.count()); }
  ovn::D2aTask* layout() const { return layout_; }
  D2aListWindowFrame& frame() { return frame_; }
  std::int32_t rows() const { return rows_; }
  std::int32_t columns() const { return columns_; }
  float spareValue() const { return spareValue_; }

protected:
  // A window on another layout file (the same allocation tag).
  explicit D2aFlexibleListMenu(const char* layoutFile);
  void copyParams(const FlexibleListMenuParams& params);

  ovn::D2aTask* layout_ = nullptr;
  std::int32_t rows_ = 14;
  std::int32_t columns_ = 1;
  float position_[2] = {0.0f, 0.0f};
  float listOrigin_[2] = {0.0f, 0.0f};
  float scrollBarPosition_[2] = {0.0f, 0.0f};
  float scale_[2] = {1.0f, 1.0f};
  std::int32_t spare1_ = 0;
  float widthFactor_ = 1.0f;
  std::int32_t spare2_ = 0;
  std::uint8_t showTabKeyHelp_ = 1;
  float rootX_ = 0.0f;
  float rootY_ = 0.0f;
  FlexibleListRecords records_;
  float listAlpha_ = 1.0f;
  D2aListWindowFrame frame_;
  std::int32_t loadState_ = 1;
  std::uint8_t layoutDone_ = 0;
  std::uint8_t decideEnabled_ = 1;
  std::uint8_t tabKeysEnabled_ = 1;
  std::uint8_t optionFlag_ = 0;
  float spareValue_ = 0.0f;
  std::int32_t lastAction_ = kActionNone;
};

class D2aFlexibleListScrollMenu : public D2aFlexibleListMenu {
public:
  static constexpr const char* kItemLayoutFile = "list_g_item_vertical_00.d2b";

  D2aFlexibleListScrollMenu() = default;
  explicit D2aFlexibleListScrollMenu(const FlexibleListMenuParams& params) : D2aFlexibleListMenu(params) {}
  ~D2aFlexibleListScrollMenu() override;

  void createList() override;
  bool isBuildingList() override;
  void setDisplay(bool display) override;
  // Copies the record; the window's height scale then grows by rows / 14.
  void setParams(const FlexibleListMenuParams& params) override;
  bool isDecided() const override;
  // (rows + 4) x columns items of kItemLayoutFile.
  void createListItems() override;
  void moveList(std::int32_t kind) override;
  // 4 for right, 3 for left (pressed or repeating) when page keys are on.
  std::int32_t getPageKey() override;
  void layoutWindow() override;
  void updateWindow(float dt) override;
  // The list's alpha follows the open rate.
  void updateList() override;
  void drawWindow() override;
  // Wraps and pages at the list's edges, clears the new mark of the entry
  // left or decided, and applies the entries again.
  void onAction(std::int32_t kind) override;
  std::int32_t getCurrentId() const override;
  void readWindowLayout() override;
  void applyItemWidth() override;
  // The priced lists' names as wide as the width scale allows (their price
  // texts hidden); nothing for other lists.
  void applyItemNameWidth();

  // Nothing without a list. The window and the list take copies; rebuild
  // (and the first entries the window gets, which no list was set up for)
  // sets the list up around cursorId (0 for a negative one); otherwise the
  // cursor stays on its entry (or goes to cursorId when that is 0 or more)
  // unless the view showed the end of a list whose length changed.
  void setItems(const FlexibleListRecords& records, std::int32_t cursorId, bool rebuild);
  std::int32_t getCursorOffset() const;
  void selectVisible(std::int32_t offset);
  void selectById(std::int32_t id);
  void setCurrentItemState(std::int32_t kind);
  void restoreCurrentItem();
  void releaseCurrentItem(bool marked);
  void disableOtherItems();
  bool isItemPressed(std::int32_t id) const;
  void setViewRange(float top, float bottom);
  void setPageKeysEnabled(bool enabled) { pageKeysEnabled_ = enabled ? 1 : 0; }

  D2aFrexibleListScroll* list() const { return list_; }

protected:
  explicit D2aFlexibleListScrollMenu(const char* layoutFile) : D2aFlexibleListMenu(layoutFile) {}
  // The loaded list's row height and parts, the window's layout read and
  // the item width applied, the spare values set and the list clipped.
  void finishListBuild(float itemHeight, float listSpareValue);
  // At the list's edge: down wraps to the first row, up to the last, page
  // down stays, page up goes back pageUpRows rows (or to the same column
  // of the first row).
  void wrapAtEdge(std::int32_t kind, std::int32_t pageUpRows);
  // The new mark of the entry left (moves) or decided (5, 8, 9) cleared.
  void clearNewMark(std::int32_t kind);

  D2aFrexibleListScroll* list_ = nullptr;
  // The list again when it is a priced list (list_ owns it).
  D2aDressMenuList* pricedList_ = nullptr;
  std::uint8_t pageKeysEnabled_ = 1;
  // The list has been set up around entries once.
  std::uint8_t listSetUp_ = 0;
};

}  // namespace vask
