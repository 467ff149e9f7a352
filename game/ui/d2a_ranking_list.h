#pragma once
// D2aRankingList: the scrolling leaderboard of the online ranking page, one
// row per downloaded entry: the entrant's character icon, rank, name, title
// and points, seven rows in view, and a scroll bar ("com_p_scrollbar_00.d2b",
// owned). Its window part plays on the page's window layout (the overlay's
// child "multi_g_select_player_00"); its rows are placed from the ranking
// layout's "n_list_ranking".
//
// D2aRankingListScroll keeps at most fifteen item widgets
// (D2aRankingListItem on "list_p_ranking_00.d2b", each with a character
// icon on its child "com_g_icon_chara_00") and recycles them in a ring while
// the list scrolls; the rows' texts follow the rows the widgets hold. With
// seven rows or fewer nothing scrolls. Down past the last row comes back to
// the top, up past the first to the bottom; left and right turn pages.
//
// A row's name is UTF-8 of at most 64 bytes; a row's character outside 1 to
// 30 shows the first icon of the icon list, passive.
//
// Calling order: construct, layout(x, y, count), then load() each frame
// until true; setRows; update and draw every frame; scrollInput while the
// page takes input.
//
// Threads: the owner's update and draw phases (main thread).

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/list_scroll_bar.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonHeroIcon;

// One downloaded entry as the ranking page keeps it.
struct RankingRow {
  static constexpr std::size_t kNameBytes = 64;
  std::int32_t charaId = -1;
  std::int32_t rank = 0;
  std::int32_t unused = 0;
  std::uint8_t shown = 1;
  std::int32_t score = 0;
  std::uint32_t shownRank = 0;
  std::int32_t titleIds[2] = {-1, -1};
  char name[kNameBytes + 1] = {};
  std::u16string texts[3];

  // name from text, at most 64 bytes (cut at a character boundary) and
  // ending within the field.
  void setName(const char* text, std::size_t capacity);
};

class D2aRankingListItem : public D2aFrexibleListItem {
public:
  static constexpr const char* kIconChild = "com_g_icon_chara_00";
  explicit D2aRankingListItem(ovn::D2aTask* task);
  ~D2aRankingListItem() override;

  // The icon on the item's child frame, made once the layout has loaded.
  void onInitItem() override;
  void onUpdateItem(float dt) override;
  // Loads the icon; true once it has loaded (it then takes layer 30 and
  // depth + 10).
  bool loadIcon(float depth);
  void drawIcon();
  // The row's texts and icon; null hides the item.
  void showRow(const RankingRow* row);

  D2aCommonHeroIcon* icon() const { return icon_; }
  std::int32_t shownChara() const { return chara_; }

private:
  D2aCommonHeroIcon* icon_ = nullptr;
  std::int32_t chara_ = -1;
  bool iconLoaded_ = false;
};

class D2aRankingListScroll : public D2aFrexibleListScroll {
public:
  static constexpr const char* kItemFile = "list_p_ranking_00.d2b";
  D2aRankingListScroll() = default;
  ~D2aRankingListScroll() override = default;

  void setItemDepth(D2aListItemBase* item) override;
  void draw() override;
  void createItems(const char* layoutFile) override;
  void onRowRecycled(std::int32_t first, std::int32_t count) override;

  // Every item's icon loaded (false while one loads).
  bool loadIcons(float depth);
  // The row texts of every item from rows by the item's id.
  void refreshRows(const std::vector<RankingRow>& rows);
  void setListDepth(float depth) { listDepth_ = depth; }
  D2aRankingListItem* rankingItem(std::int32_t poolIndex) const {
    return static_cast<D2aRankingListItem*>(getItem(poolIndex));
  }
  void setRowSource(const std::vector<RankingRow>* rows) { rowSource_ = rows; }

private:
  float listDepth_ = 0.0f;
  const std::vector<RankingRow>* rowSource_ = nullptr;
};

class D2aRankingList {
public:
  static constexpr std::int32_t kVisibleRows = 7;
  static constexpr std::int32_t kMaxWidgets = 15;
  static constexpr float kRowPitch = 128.0f;
  static constexpr const char* kScrollBarFile = "com_p_scrollbar_00.d2b";
  enum Direction : std::int32_t { kNone = 0, kDown = 1, kUp = 2, kLeft = 3, kRight = 4 };

  // windowLayout: the overlay's list window (not owned); rankingLayout: the
  // page's ranking layout (not owned). Either may be null.
  D2aRankingList(ovn::D2aTask* windowLayout, ovn::D2aTask* rankingLayout);
  ~D2aRankingList();
  D2aRankingList(const D2aRankingList&) = delete;
  D2aRankingList& operator=(const D2aRankingList&) = delete;

  // The widgets for count entries at x, y; the rows are placed only when
  // the window holds "multi_g_dialog_select_player_00" with "t_bg_00" and
  // the ranking layout "n_list_ranking".
  void layout(float x, float y, std::int32_t count);
  // Steps the load 1 to 6; true once loaded.
  bool load();
  void update(float dt);
  void draw();
  // One frame of the direction keys.
  void scrollInput();
  // The direction the keys give this frame (kNone when nothing moves).
  std::int32_t inputDirection() const;
  // Moves by a direction as the keys would.
  void scroll(std::int32_t direction);
  void setRows(const std::vector<RankingRow>& rows);
  void setAlpha(float alpha);
  void openWindow();
  void closeWindow();
  void hideItems();
  // The window no longer plays "out".
  bool windowClosed() const;

  std::int32_t loadStep() const { return loadStep_; }
  std::int32_t widgetCount() const { return list_.itemCount(); }
  std::int32_t rowCount() const { return static_cast<std::int32_t>(rows_.size()); }
  bool isLaidOut() const { return laidOut_; }
  // The first row fully in view.
  std::int32_t firstShownRow() const { return list_.firstVisibleId(); }
  float listDepth() const { return depth_; }
  D2aRankingListScroll& scrollList() { return list_; }
  const D2aRankingListScroll& scrollList() const { return list_; }
  const ListScrollBar& scrollBar() const { return bar_; }
  ovn::D2aTask* scrollBarLayout() const { return barLayout_; }
  D2aObjSimpleInLoopOut2& window() { return window_; }
  const RankingRow* row(std::int32_t index) const {
    return index >= 0 && index < rowCount() ? &rows_[static_cast<std::size_t>(index)] : nullptr;
  }

private:
  void rebuildFrom(std::int32_t row);
  // The widgets laid out anew with firstRow the first row in view.
  void showFrom(std::int32_t firstRow);

  std::int32_t loadStep_ = 1;
  D2aObjSimpleInLoopOut2 window_;
  D2aRankingListScroll list_;
  ovn::D2aTask* rankingLayout_ = nullptr;
  ovn::D2aTask* barLayout_ = nullptr;
  ListScrollBar bar_;
  std::vector<RankingRow> rows_;
  std::int32_t entryCount_ = 0;
  float depth_ = 0.0f;
  bool laidOut_ = false;
};

}  // namespace vask
