#pragma once
// D2aUserInfoRecordList: the record list of the online user info page: the
// layout "multi_l_info_user_00.d2b" (its menu buttons and setting panel
// hidden), its record part "multi_g_info_user_00" with the list window
// frame on the common window "list_g_window_00", and twenty record rows
// ("list_g_item_multi_info_user_00.d2b") in two pages of ten. The shown
// page and the hidden one alternate: a new page is filled into the hidden
// rows and slides in while the old rows slide out.
//
// Row placement: x of "n_pos_info"; the y of row i is (i mod 10) x 44 plus
// the y of "n_pos_info", "n_info_anim" and "n_list_slide" (the objects of
// the record part, read at its current frame); each row's "_root_" alpha
// follows the alpha of "n_info_anim".
//
// A row's label is a character id (1 to 30: its long name) or a text key id
// (its text); label 0 hides the row. The second value shows with its slash
// only when the entry has one.
//
// A layout that is missing or fails to load leaves its parts without a task:
// the list loads all the same and draws nothing of it.
//
// Threads: the owner's update and draw phases (main thread).

#include <cstdint>
#include <string>

#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

namespace d2a_states {
inline constexpr R kRecordRow[] = {{"loop", R::kGo, 0},        {"in_from_left", R::kGo, 0}, {"out_to_right", R::kHold, 0},
                                   {"in_from_right", R::kGo, 0}, {"out_to_left", R::kHold, 0}};
}  // namespace d2a_states

// One record row: 0 "loop", 1 "in_from_left", 2 "out_to_right",
// 3 "in_from_right", 4 "out_to_left"; the ins and the loop go on to the
// loop, the outs pause at their end. A negative state does nothing.
class D2aRecordRowItem : public D2aObjStateTable<d2a_states::kRecordRow> {
public:
  enum State : std::int32_t { kLoop = 0, kInFromLeft = 1, kOutToRight = 2, kInFromRight = 3, kOutToLeft = 4 };
  D2aRecordRowItem() = default;
  // Hides "m_record_00".
  explicit D2aRecordRowItem(ovn::D2aTask* task);
  void setState(std::int32_t state, bool reverse, bool force) override;

  // "m_item_00": the long name of a character id 1 to 30, else the text of
  // the key id.
  void setLabel(std::uint32_t label);
  // Mode 0 writes "m_record_fraction_00"; mode 1 with a text shows the
  // slash and "m_record_fraction_01" with it, mode 1 without (null) hides
  // both.
  void setValueText(std::int32_t mode, const char16_t* text);
};

struct UserInfoRecordEntry {
  std::uint32_t label = 0;  // 0: no row
  std::u16string first;
  std::u16string second;
  bool hasSecond = false;
};

class D2aUserInfoRecordList {
public:
  static constexpr const char* kLayoutFile = "multi_l_info_user_00.d2b";
  static constexpr const char* kRowLayoutFile = "list_g_item_multi_info_user_00.d2b";
  static constexpr std::int32_t kRowsPerPage = 10;
  static constexpr std::int32_t kRows = 2 * kRowsPerPage;
  static constexpr float kRowPitch = 44.0f;
  // The hidden page's rows wait on this frame, past their slide-out.
  static constexpr float kHiddenFrame = 77.0f;

  // The layout and the twenty rows are made here.
  D2aUserInfoRecordList();
  ~D2aUserInfoRecordList();
  D2aUserInfoRecordList(const D2aUserInfoRecordList&) = delete;
  D2aUserInfoRecordList& operator=(const D2aUserInfoRecordList&) = delete;

  // Steps the load: 1 the main layout, 2 the rows, 3 the set-up; true once
  // loaded (step 4).
  bool load();
  void update(float dt);
  void draw();
  void in();
  void out();
  // False while the layout plays "out" or its record part "in".
  bool isClosed() const;

  // The shown page's rows from entries (ten; a null entries hides them) and
  // the caption from a text key id.
  void showPage(std::uint32_t titleTextId, const UserInfoRecordEntry* entries);
  // The hidden page takes entries and the caption and becomes the shown
  // page: direction < 0 (the previous page) slides the old rows out to the
  // right and the new in from the left and plays the first arrow; otherwise
  // out to the left and in from the right with the second arrow.
  void slidePage(std::uint32_t titleTextId, const UserInfoRecordEntry* entries, std::int32_t direction);

  std::int32_t loadStep() const { return loadStep_; }
  // The first row of the shown page: 0 or 10.
  std::int32_t shownFirstRow() const { return shownFirst_; }
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* rowLayout(std::int32_t row) const { return row >= 0 && row < kRows ? rowLayouts_[row] : nullptr; }
  const D2aRecordRowItem* row(std::int32_t index) const { return index >= 0 && index < kRows ? &rows_[index] : nullptr; }
  D2aListWindowFrame& window() { return window_; }

private:
  void setUp();
  void placeRows();
  void fillRows(std::int32_t first, const UserInfoRecordEntry* entries);
  void setCaption(std::uint32_t titleTextId);

  std::int32_t loadStep_ = 1;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 main_;
  D2aObjSimpleInLoopOut2 info_;
  D2aListWindowFrame window_;
  ovn::D2aTask* rowLayouts_[kRows] = {};
  D2aRecordRowItem rows_[kRows];
  std::int32_t shownFirst_ = 0;
};

}  // namespace vask
