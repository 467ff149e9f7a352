#pragma once
// The option screens' pop-up choice list and its entries.
//
// D2aObjOptionItemState: the animation-state object of an option entry
// (labels 0 "loop_passive" .. 10 "none"; finish rule: 1, 2, 4 go on to 2; 3
// to 4; 6, 7 to 7; 9, 10 play again; 0, 5, 8 to 0).
// D2aOptionCheckItem: an entry with a cursor mark, a check box and a name,
// shown plain or, while marked, in the marked style.
// D2aOptionAssignItem: a list entry carrying the id of its choice.
// D2aOptionAssignList: up to eight entries, visibleCount_ of them in use;
// up and down move the cursor (wrapping), decide plays the cursor entry's
// press and isDecided turns true when it has ended. Opening (state 0) shows
// and closing (state 2) hides the dialog filter.
//
// The entries bind to the layout's first eight "list_p_option_assign_00"
// children; an entry without one stays unbound and every state change on
// it does nothing.
//
// Threads: the owner's phases.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class D2aObjOptionItemState : public D2aObjBase {
public:
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
};

class D2aOptionCheckItem : public D2aObjOptionItemState {
public:
  // The marked style of a name, and the room for the marked text.
  static constexpr const char16_t* kMarkedFormat = u"<$14>%ls</>";
  static constexpr std::uint32_t kMarkedCapacity = 64;

  D2aOptionCheckItem() = default;
  // Binds the cursor mark to the entry's first "com_g_cursor_00" child (its
  // content to that child's "com_p_cursor_00") and the check box to the
  // entry's first "option_p_checkbox_00" child.
  explicit D2aOptionCheckItem(ovn::D2aTask* task);
  // Copies the data fields of the state objects and the name.
  D2aOptionCheckItem(const D2aOptionCheckItem& other) = default;
  D2aOptionCheckItem& operator=(const D2aOptionCheckItem& other) = default;
  ~D2aOptionCheckItem() override = default;

  void update(float dt) override;
  // Entering 1 puts the cursor mark into its state 0, entering 5 into 3,
  // entering 0 stops it.
  void setState(std::int32_t state, bool reverse, bool force) override;
  // The name, shown in the entry's "m_name_00_anim".
  void setName(const char16_t* name);
  // The name shown marked (true) or plain; nothing without a task.
  void setMarked(bool marked);

  const ovn::SimpleStringWide& name() const { return name_; }
  // The text last shown in the name object.
  const ovn::SimpleStringWide& shownName() const { return shownName_; }
  const D2aObjInOutActiveDisable& cursorMark() const { return cursorMark_; }
  const D2aObjOptionItemState& checkBox() const { return checkBox_; }
  // The marker part a choice list plays on the row holding the current
  // value.
  D2aObjOptionItemState& checkBox() { return checkBox_; }

private:
  static constexpr const char* kNameObject = "m_name_00_anim";
  void showName();

  D2aObjInOutActiveDisable cursorMark_;
  D2aObjOptionItemState checkBox_;
  ovn::SimpleStringWide name_;
  ovn::SimpleStringWide shownName_;
};

class D2aOptionAssignItem final : public D2aOptionCheckItem {
public:
  D2aOptionAssignItem() = default;
  explicit D2aOptionAssignItem(ovn::D2aTask* task) : D2aOptionCheckItem(task) {}
  std::int32_t value_ = 0;
};

class D2aOptionAssignList : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr std::uint32_t kItemCount = 8;
  // The dialog filter's index, UI layer and time.
  static constexpr std::int32_t kDialogFilter = 3;
  static constexpr std::int32_t kFilterUiLayer = 6;
  static constexpr std::int32_t kFilterTime = 30;

  D2aOptionAssignList() = default;
  // Eight entries on a layout; none for a null one.
  explicit D2aOptionAssignList(ovn::D2aTask* layout);
  D2aOptionAssignList(const D2aOptionAssignList&) = delete;
  // The state object's fields, fresh copies of the entries, the cursor,
  // marked index, visible count and decided flag.
  D2aOptionAssignList& operator=(const D2aOptionAssignList& other);
  ~D2aOptionAssignList() override = default;

  void update(float dt) override;
  void setState(std::int32_t state, bool reverse, bool force) override;
  // One input step: up (first) or down moves the cursor over the visible
  // entries, wrapping.
  virtual void updateCursor();
  void decide();
  bool isDecided() const;
  // cursor 0, count visible (held to 1..8), not decided; the marked index
  // stays.
  void reset(std::uint32_t count);
  // The marked index, held below 8.
  void setMarkedIndex(std::uint32_t index) { markedIndex_ = index < kItemCount ? index : 0; }
  void setCursor(std::uint32_t index) { cursor_ = index < kItemCount ? index : 0; }
  bool isCursorUpInput() const;
  bool isCursorDownInput() const;

  std::uint32_t cursor() const { return cursor_; }
  std::uint32_t markedIndex() const { return markedIndex_; }
  std::uint32_t visibleCount() const { return visibleCount_; }
  std::uint32_t itemCount() const { return items_.count(); }
  D2aOptionAssignItem& item(std::uint32_t index) { return items_[index]; }

protected:
  // A decision taken without a row (a captured key).
  void markDecided() { decided_ = 1; }
  void clearDecided() { decided_ = 0; }

private:
  void onCursorMoved(std::uint32_t from, std::uint32_t to);

  ovn::SimpleArray<D2aOptionAssignItem> items_;
  std::uint32_t cursor_ = 0;
  std::uint32_t markedIndex_ = 0;
  std::uint32_t visibleCount_ = 0;
  std::uint8_t decided_ = 0;
};

}  // namespace vask
