#pragma once
// D2aNicknameOverlay: the user title page's overlay of two word lists (front
// words and back words) over the titles of the user title database. This
// class keeps its title table and lists: each title's condition kind (by the
// database's condition name: 0 "USE_NUM", 1 "WIN_NUM", 2 "LOSE_NUM", 3
// other), its character (0 for "other" and "total"), required count,
// condition text, owned flag and unlock date (from the room setup data) and
// the name shown ("SYS_COMMON_unknown_3" for a title not owned); the lists
// built by a filter (0 all, 1 all with owned titles first, latest first, -1
// the titles without a character, 2 and above the titles of the playable
// character at index filter - 2), leaving out the titles of heroes the
// command list lacks; and the info line of a title.
//
// Condition texts: a title with a character shows, by kind 0, 1, 2, none,
// "SYS_MES_user_title_sys_02", none; one without "SYS_MES_user_title_sys_00",
// "SYS_MES_user_title_sys_01", none; kind 3 never shows one.
//
// The view: the overlay layout "multi_l_custom_nickname_overlay_00.d2b"
// (its info line "m_unlock_00" and the unlock panel
// "multi_p_nickname_unlock_00"), and per list a common list window with its
// list scroll of vertical rows, placed from the overlay's list objects.
// The rows are the titles' names, dimmed when not owned; the row ids are
// the row indices, so the cursor is a row index.
//
// Moves: 1 down and 2 up wrap at the ends; 3 pages up and 4 pages down by
// 13 rows (not past the first or last), wrapping to the last or the first
// row when already there; 6 and 7 make the front or the back list active
// (while the active list is idle); 10 and 11 step the active list's filter
// back or on through 0, 1, -1 and the playable characters' 2 to 28,
// wrapping. The info line follows the title under the active cursor. A
// move that moves the cursor, a switch of lists and a filter step sound
// "SYS_CURSOLE".
//
// A layout that is missing or fails to load leaves its part without a task:
// the overlay loads all the same.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/save/user_values.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aFlexibleListScrollMenu;
class RoomSetupData;

class D2aNicknameOverlay {
public:
  struct TitleRecord {
    std::int32_t index = 0;
    std::int32_t conditionKind = 3;
    std::int32_t chara = 0;
    std::int32_t count = 0;
    std::uint32_t conditionTextId = 0;  // 0: none
    bool owned = false;
    SaveDate unlocked;
    std::uint32_t nameTextId = 0;
  };
  static constexpr std::int32_t kLists = 2;

  static constexpr const char* kLayoutFile = "multi_l_custom_nickname_overlay_00.d2b";
  static constexpr const char* kLayoutTag = "multi_l_info_user_00.d2b";
  static constexpr std::int32_t kVisibleRows = 13;
  static constexpr std::int32_t kPageRows = 13;
  enum Move : std::int32_t {
    kMoveDown = 1, kMoveUp = 2, kMovePageUp = 3, kMovePageDown = 4, kMoveFrontList = 6, kMoveBackList = 7,
    kMoveFilterBack = 10, kMoveFilterOn = 11,
  };

  // The title table from the user title database (empty without one), the
  // overlay layout and the two list windows.
  D2aNicknameOverlay();
  ~D2aNicknameOverlay();
  D2aNicknameOverlay(const D2aNicknameOverlay&) = delete;
  D2aNicknameOverlay& operator=(const D2aNicknameOverlay&) = delete;

  // Steps the load: 1 the overlay, 2 the two window layouts, 3 the lists'
  // set-up, 4 the lists' loading, 5 the unlock panel; true once loaded
  // (step 6).
  bool load();
  void update(float dt);
  void draw();
  // The windows play "in" with the lists under their cursors; close plays
  // "out". Closed once closing was asked and no window plays any more.
  void open();
  void close();
  bool isClosed() const;
  // One of the Move values; others do nothing.
  void move(std::int32_t direction);
  std::int32_t activeList() const { return activeList_; }
  std::int32_t filter(std::int32_t list) const { return list >= 0 && list < kLists ? filters_[list] : 0; }
  // The caption of a list: "SYS_MENU_6-1-1_list_title_1-<n + 1>" and the
  // filter's text.
  std::u16string caption(std::int32_t list) const;
  // The info line as shown: the active cursor's title's.
  const std::u16string& shownInfoLine() const { return shownInfo_; }
  std::int32_t loadStep() const { return loadStep_; }
  ovn::D2aTask* layout() const { return layout_; }
  D2aFlexibleListScrollMenu* window(std::int32_t list) const {
    return list >= 0 && list < kLists ? windows_[list] : nullptr;
  }

  // Owned flags, dates and names from data; both lists built unfiltered
  // with the selected front and back titles under their cursors.
  void fill(const RoomSetupData& data);
  // List 0 or 1 with filter; the row of selectTitle becomes the cursor (0
  // when it is not listed).
  void buildList(std::int32_t list, std::int32_t filter, std::int32_t selectTitle);
  // The title indices of list's rows (empty for another list).
  const std::vector<std::int32_t>& rows(std::int32_t list) const;
  std::int32_t cursor(std::int32_t list) const;
  const TitleRecord* title(std::int32_t index) const;
  std::int32_t titleCount() const { return static_cast<std::int32_t>(titles_.size()); }
  // The info line of a title: its condition text with "[chara_name]" as the
  // character's long name and "[times]" as the count; empty for kind 3, a
  // title without a condition text or an unknown title.
  std::u16string infoLine(std::int32_t titleIndex) const;

  // The title under the active list's cursor becomes that list's word
  // (front for list 0, back for list 1) when it is owned; false otherwise.
  bool selectCursorTitle();
  // The info line of the title under the active cursor, shown again.
  void refreshInfo() { refreshInfoLine(); }

  std::int32_t frontTitle() const { return frontTitle_; }
  std::int32_t backTitle() const { return backTitle_; }
  void setTitles(std::int32_t front, std::int32_t back) {
    frontTitle_ = front;
    backTitle_ = back;
  }
  // The front and back titles' words (their texts in the user title
  // database) joined by one blank where the text language separates words
  // (all but Japanese and Chinese), else directly; a word without a text is
  // left out.
  std::u16string composedTitle() const;

private:
  void setUpList(std::int32_t list);
  void prepareUnlockPanel();
  // The window takes the list's rows, caption and cursor.
  void applyList(std::int32_t list);
  void refreshInfoLine();
  std::int32_t cursorTitle(std::int32_t list) const;

  std::int32_t loadStep_ = 1;
  std::int32_t activeList_ = 0;
  std::vector<TitleRecord> titles_;
  std::vector<std::int32_t> rows_[kLists];
  std::int32_t cursors_[kLists] = {};
  std::int32_t filters_[kLists] = {};
  std::int32_t frontTitle_ = -1;
  std::int32_t backTitle_ = -1;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleLoop2 overlay_;
  D2aFlexibleListScrollMenu* windows_[kLists] = {};
  D2aObjSimpleInLoopOut2 unlock_;
  std::int32_t settleFrames_ = 0;
  bool closing_ = false;
  std::u16string shownInfo_;
};

}  // namespace vask
