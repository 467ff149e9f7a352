#pragma once
// The confirm window: a read-only panel listing settings as rows of a
// title and a value, rows per page 12 (6 in the online screens that make
// the bare dialog on a layout of their own), with a scroll bar when the
// list can be longer than a page. The custom-match room shows a room's
// rules in it; the option screen shows, on its own layout, the settings of
// its current page.
//
// ConfirmRow: one row: the text key id of its title, its value text (shown
// as it is) and whether its line is yellow (highlight) or blue.
// RoomRuleRecord: what the custom-match room hands over (a peer's data);
// D2aConfirmDialog::setRuleRecord turns it into rows over option page 77's
// items 37 to 42.
//
// D2aCustomDataListItem: one row widget ("list_g_item_multi_rule_00.d2b"):
// it always shows "loop", with its line part on the child
// "list_p_item_multi_rule_line_00" (0 "loop_blue", 1 "loop_yellow").
// D2aConfirmDialogList: the dialog's list scroll of those rows.
// D2aConfirmDialog: the list panel on its own D2a task (not owned), the
// scroll bar's layout ("com_p_scrollbar_00.d2b", owned) and its rows.
// D2aConfirmWindow: the window ("multi_l_confirm_rule_00.d2b", loaded or
// given) that animates in and out, owns one dialog, takes the player's
// cancel and scroll keys while open, and switches the menus' help bar and
// the screen filter behind it.
//
// Calling order of a window's user: construct; updateLoading each frame
// until true; setCaptionPage, then setRuleRecord or setRows; open; update
// and draw each frame; close (or let the player cancel); destroy once
// isClosedAfterClose holds or the screen ends. A bare dialog's user:
// construct, layout, createItems, updateLoading each frame until false,
// then setRows and refresh.
//
// Missing layouts, parts and objects are skipped. Threads: the owning
// screen's phases (main thread).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/list_scroll_bar.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct ConfirmRow {
  std::uint32_t titleId = 0;
  ovn::SimpleStringWide text;
  std::uint8_t highlight = 0;
};

struct RoomRuleRecord {
  const char16_t* ruleName = nullptr;  // null reads as empty
  std::int32_t choice38 = 0;
  std::int32_t choice39 = 0;
  std::int32_t choice41 = 0;
  std::int32_t choice42 = 0;
  const char16_t* extraText = nullptr;  // shown only when choice39 is 2
};

// 0 "loop_blue", 1 "loop_yellow", both replayed at their ends.
class D2aObjLoopBlueYellow : public D2aObjBase {
public:
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
};

class D2aCustomDataListItem : public D2aFrexibleListItem {
public:
  using D2aFrexibleListItem::D2aFrexibleListItem;
  // "loop" for every state: the row shows no selection.
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
  // Plays "loop" at once, whatever is asked.
  void setItemState(std::int32_t kind) override;
  // Binds the line part and plays its state 0.
  void onInitItem() override;
  void onUpdateItem(float dt) override;

  D2aObjLoopBlueYellow& line() { return line_; }

private:
  D2aObjLoopBlueYellow line_;
};

class D2aConfirmDialogList : public D2aFrexibleListScroll {
public:
  // Steps 0 to 2; true while loading (the base's load, then each item's
  // data index and row height).
  bool updateLoading() override;
  void setItemLayer(D2aListItemBase* item) override;
  void setItemDepth(D2aListItemBase* item) override;
  // The rows' widgets, on "list_g_item_multi_rule_00.d2b" (tag
  // "D2aCustomDataListItem").
  void createItems(const char* layoutFile) override;
  // Each item: hidden at or past the rows' count, else its title, value
  // and line colour, shown. Nothing without the text database.
  void fillItems(const ovn::SimpleVector<ConfirmRow>& rows);

  void setLayerAndDepth(std::int32_t layer, float depth) {
    itemLayer_ = layer;
    itemDepth_ = depth;
  }
  std::int32_t itemLayer() const { return itemLayer_; }
  float itemDepth() const { return itemDepth_; }

private:
  std::int32_t loadStep_ = 0;
  std::int32_t itemLayer_ = 30;
  float itemDepth_ = -70.0f;
};

class D2aConfirmDialog : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kRulePage = 77;
  static constexpr std::int32_t kFirstRuleItem = 37;
  static constexpr std::int32_t kLastRuleItem = 42;
  // The item-39 choice that shows item 40's extra text.
  static constexpr std::int32_t kChoiceWithExtra = 2;
  static constexpr std::int32_t kFullPage = 12;
  static constexpr const char* kCaptionTitleKey = "SYS_MENU_5-6_caption_preview_title_nx";
  static constexpr const char* kItemFile = "list_g_item_multi_rule_00.d2b";
  static constexpr const char* kScrollBarFile = "com_p_scrollbar_00.d2b";

  // task: the dialog's own layout (not owned).
  D2aConfirmDialog(ovn::D2aTask* task, std::int32_t rowsPerPage);
  ~D2aConfirmDialog() override;
  D2aConfirmDialog(const D2aConfirmDialog&) = delete;
  D2aConfirmDialog& operator=(const D2aConfirmDialog&) = delete;

  // Load states 1 to 5; true while loading. A scroll bar that fails to
  // load counts as loaded, so the dialog always ends its load.
  bool updateLoading();
  // The rows' geometry from the dialog layout, the list placed at (x, y)
  // from "n_list_vertical"; fewer rows than 12 shorten "t_bg_00".
  void layout(float x, float y);
  // One column of rows per page widgets (two spare rows each side with a
  // scroll bar).
  void createItems(bool withScrollBar);
  void update(float dt) override;
  void draw();
  // Up (pressed or repeating) scrolls up; down asks the list to move down
  // while the page's last place holds a row (past the last row the list
  // finds none and nothing scrolls).
  void handleScroll();
  // The rows of a room's rules: a caption row first when caption is not
  // null, then one row per item 37 to 42 of option page 77, in order
  // (item 40 only when the item-39 choice is 2). Items 37 and 40 show the
  // record's texts; the others the text of their choice at the record's
  // index, empty for an index outside the item's choices or without the
  // text database.
  void setRuleRecord(const RoomRuleRecord& record, const char16_t* caption);
  // The rows become a copy of count rows (none for null).
  void setRows(const ConfirmRow* rows, std::uint32_t count);
  // The list shows the rows from the top.
  void refresh();
  // Every item's "_root_" to x and its stored depth with the alpha (0 to
  // 1); the scroll bar takes the alpha.
  void moveTo(float x, float alpha);
  void onLoaded();

  const ovn::SimpleVector<ConfirmRow>& rows() const { return rows_; }
  std::int32_t rowsPerPage() const { return rowsPerPage_; }
  std::int32_t loadState() const { return loadState_; }
  bool hasScrollBar() const { return hasScrollBar_; }
  D2aConfirmDialogList& list() { return list_; }
  const ListScrollBar& scrollBar() const { return scrollBar_; }
  ovn::D2aTask* scrollBarTask() const { return scrollBarTask_; }

private:
  std::int32_t loadState_ = 1;
  std::int32_t rowsPerPage_ = kFullPage;
  bool hasScrollBar_ = false;
  D2aConfirmDialogList list_;
  ovn::D2aTask* scrollBarTask_ = nullptr;
  ListScrollBar scrollBar_;
  ovn::SimpleVector<ConfirmRow> rows_;
};

class D2aConfirmWindow {
public:
  static constexpr const char* kLayoutFile = "multi_l_confirm_rule_00.d2b";
  static constexpr std::int32_t kFilterKind = 3;
  static constexpr std::int32_t kFilterLayer = 27;

  // Loads its layout (load state 0); ids "n_confirm_rule_anim" and
  // "n_rule".
  explicit D2aConfirmWindow(bool interactive);
  // On a task it is given (not owned, neither updated nor drawn here):
  // load state 1.
  D2aConfirmWindow(ovn::D2aTask* task, bool interactive, std::uint32_t alphaSourceId, std::uint32_t anchorId);
  virtual ~D2aConfirmWindow();
  D2aConfirmWindow(const D2aConfirmWindow&) = delete;
  D2aConfirmWindow& operator=(const D2aConfirmWindow&) = delete;

  // Load states 0 to 4; true once ready. Without its overlay no dialog is
  // made and the window stays in state 2.
  bool updateLoading();
  void update(float dt);
  void draw(float dt);
  // "m_caption_page_00" of the overlay: the text of the key id.
  void setCaptionPage(std::uint32_t textId);
  void setRuleRecord(const RoomRuleRecord& record, const char16_t* caption);
  void setRows(const ConfirmRow* rows, std::uint32_t count);
  void open();
  // "out"; with restoreNow the help bar is restored at once, else when
  // the out has ended.
  void close(bool restoreNow);
  bool isOpenFinished() const;
  bool isCloseFinished();
  bool isClosedAfterClose() { return closing_ && isCloseFinished(); }
  bool isShown() const;
  bool isPlaying() const { return windowPart_.isPlaying(); }

  std::int32_t loadState() const { return loadState_; }
  bool isClosing() const { return closing_; }
  D2aConfirmDialog* dialog() const { return dialog_; }
  ovn::D2aTask* task() const { return d2anime_; }
  ovn::D2aTask* overlay() const { return overlay_; }
  const D2aObjSimpleInLoopOut2& windowPart() const { return windowPart_; }

private:
  void createDialog();
  void bindParts();
  void handleInput();
  void restoreHelpBar();

  bool ownsLayout_ = false;
  std::int32_t loadState_ = 0;
  float listX_ = 0.0f;
  std::int32_t itemLayer_ = 30;
  float itemDepth_ = 0.0f;
  bool useFilter_ = true;
  bool interactive_ = false;
  bool restoreNow_ = false;
  bool applyPendingHelp_ = true;
  bool helpRestored_ = false;
  std::uint32_t alphaSourceId_ = 0;
  std::uint32_t anchorId_ = 0;
  ovn::D2aTask* d2anime_ = nullptr;
  ovn::D2aTask* overlay_ = nullptr;
  D2aObjSimpleInLoopOut2 windowPart_;
  D2aObjSimpleInLoopOut2 overlayPart_;
  D2aConfirmDialog* dialog_ = nullptr;
  bool closing_ = false;
};

}  // namespace vask
