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
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/save/user_values.h"

namespace vask {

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

  // The title table from the user title database (empty without one).
  D2aNicknameOverlay();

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

  std::int32_t frontTitle() const { return frontTitle_; }
  std::int32_t backTitle() const { return backTitle_; }
  void setTitles(std::int32_t front, std::int32_t back) {
    frontTitle_ = front;
    backTitle_ = back;
  }

private:
  std::vector<TitleRecord> titles_;
  std::vector<std::int32_t> rows_[kLists];
  std::int32_t cursors_[kLists] = {};
  std::int32_t filters_[kLists] = {};
  std::int32_t frontTitle_ = -1;
  std::int32_t backTitle_ = -1;
};

}  // namespace vask
