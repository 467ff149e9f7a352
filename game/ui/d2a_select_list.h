#pragma once
// D2aSelectList: an ordered list of item widgets (d2a_list_items.h) with
// one record per item and a cursor. It moves the cursor over the
// selectable items with wrap-around, plays the items' focus, unfocus and
// decide animations and the menu sounds (menu_input.h), and hands out the
// records' texts. It reads no input: its owner tests the menu keys and
// calls it.
//
// The kinds differ in the widget they hold and how they drive it:
// D2aButtonSelectList (D2aMenuListButton), D2aHudSelectBList
// (D2aHudSelectB), D2aHudSelectEList (D2aHudSelectE) and
// D2aObjectSelectList (D2aHudSelectD). A kind's widgets are added through
// the kind's own addItem (the base's takes any plain button and is for the
// base list only).
//
// Ownership: the list owns its widgets (deleted by clear and the
// destructor); widgets do not own their layouts. Every index is checked
// against the vector it reads. Threads: the owning screen's phases.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace vask {

class D2aObjPlainButton;
class D2aMenuListButton;
class D2aHudSelectB;
class D2aHudSelectE;
class D2aHudSelectD;

struct D2aSelectListItem {
  std::int32_t id = -1;
  // The cursor stops only on selectable items; only a selectable, enabled
  // item can be decided.
  bool selectable = true;
  bool enabled = true;
  ovn::SimpleStringWide title;
  ovn::SimpleStringWide subText;
  ovn::SimpleStringWide helpText;
};

class D2aSelectList {
public:
  D2aSelectList();
  virtual ~D2aSelectList();
  D2aSelectList(const D2aSelectList&) = delete;
  D2aSelectList& operator=(const D2aSelectList&) = delete;

  // Puts every item into its look for the cursor and the flags; the item
  // count. The base list has no looks.
  virtual std::int32_t refreshItems();
  // A selectable, enabled item at the cursor: the decide sound ("SYS_SELECT"
  // for the kinds, "SYS_SELECT_MENU" for the base list), its decide
  // animation, true. Otherwise "SYS_WARN" and false.
  virtual bool decide();
  virtual void focusItem(std::int32_t) {}
  virtual void unfocusItem(std::int32_t) {}
  virtual void onItemDecided(std::int32_t) {}
  // The widget's finished flag (the button list: its push button's press
  // has ended); false out of range or without a widget.
  virtual bool isItemFinished(std::int32_t index) const;

  // Takes the widget (may be null) and a copy of the record.
  void addItem(D2aObjPlainButton* widget, const D2aSelectListItem& record);
  // Deletes every widget and drops every record.
  void clear();
  void updateItems(float dt);
  // "SYS_CURSOLE", then the previous (next) selectable item, wrapping; the
  // old item's unfocus and the new one's focus play (both also when the
  // cursor stays). True when the cursor changed.
  bool cursorUp();
  bool cursorDown();
  // Only an index of an item; plays nothing.
  void setCursor(std::int32_t index);
  std::int32_t getCursor() const { return cursor_; }
  // The first selectable and enabled item, else 0; nothing without items.
  void resetCursor();
  std::int32_t getItemCount() const { return static_cast<std::int32_t>(items_.count()); }
  D2aObjPlainButton* getItemWidget(std::int32_t index) const;
  const D2aSelectListItem* getItemRecord(std::int32_t index) const;
  std::int32_t getItemId(std::int32_t index) const;
  bool isItemSelectable(std::int32_t index) const;
  void setItemSelectable(std::int32_t index, bool selectable);
  bool isItemEnabled(std::int32_t index) const;
  void replaceItemRecord(std::int32_t index, const D2aSelectListItem& record);
  // The record's help text; the empty text out of range.
  const ovn::SimpleStringWide& getHelpText(std::int32_t index) const;
  // "SYS_CANCEL".
  void playCancelSound() const;

protected:
  bool decideWith(std::int32_t sound);
  bool inRange(std::int32_t index) const { return index >= 0 && index < getItemCount(); }
  // The widget of an item that has a record, as the kind's widget class
  // (a kind adds only that class); null otherwise.
  template <class Widget>
  Widget* widgetAs(std::int32_t index) const {
    return getItemRecord(index) ? static_cast<Widget*>(getItemWidget(index)) : nullptr;
  }

  ovn::SimpleVector<D2aObjPlainButton*> items_;
  ovn::SimpleVector<D2aSelectListItem> records_;
  std::int32_t cursor_ = 0;
};

class D2aButtonSelectList : public D2aSelectList {
public:
  void addItem(D2aMenuListButton* widget, const D2aSelectListItem& record);
  std::int32_t refreshItems() override;
  bool decide() override { return decideWith(6); }
  void focusItem(std::int32_t index) override;
  void unfocusItem(std::int32_t index) override;
  void onItemDecided(std::int32_t index) override;
  bool isItemFinished(std::int32_t index) const override;
  // The cursor on index when it is an item, then showItemNames; the count.
  std::int32_t selectAndShowNames(std::int32_t index);
  // Every record's title into its widget's "m_name_00".
  void showItemNames();

private:
  void playFocus(std::int32_t index, bool focused);
};

// The kinds whose widget takes the plain button states: the cursor's item
// 1 ("to_active"; 4 "loop_passive" when disabled), the others 4 (an
// unselectable one unselectableState); focus as the cursor's item, unfocus
// 3 ("to_passive"; 4 when disabled), decide 5 ("exe_active_btndown").
class D2aStateSelectList : public D2aSelectList {
public:
  std::int32_t refreshItems() override;
  bool decide() override { return decideWith(6); }
  void focusItem(std::int32_t index) override;
  void unfocusItem(std::int32_t index) override;
  void onItemDecided(std::int32_t index) override;

protected:
  explicit D2aStateSelectList(std::int32_t unselectableState) : unselectableState_(unselectableState) {}
  void playItem(std::int32_t index, std::int32_t state);

private:
  std::int32_t unselectableState_;
};

class D2aHudSelectBList : public D2aStateSelectList {
public:
  D2aHudSelectBList() : D2aStateSelectList(4) {}
  void addItem(D2aHudSelectB* widget, const D2aSelectListItem& record);
  void showItemTexts();
  // Every item's title frame plays "in" or "out".
  void playInAll();
  void playOutAll();
};

// An unselectable item away from the cursor takes state 19, which has no
// label: its layout is put on frame 0.
class D2aHudSelectEList : public D2aStateSelectList {
public:
  D2aHudSelectEList() : D2aStateSelectList(19) {}
  void addItem(D2aHudSelectE* widget, const D2aSelectListItem& record);
  // Every record's title into its widget's "m_text".
  void showItemTexts();
  void setItemIcon(std::int32_t index, std::int32_t kind);
};

class D2aObjectSelectList : public D2aStateSelectList {
public:
  D2aObjectSelectList() : D2aStateSelectList(4) {}
  void addItem(D2aHudSelectD* widget, const D2aSelectListItem& record);
  // Every record's title and sub text into its widget.
  void showItemTexts();
  // The item's "new" mark: 0 none, 1 new, 2 clear.
  void setItemGauge(std::int32_t index, std::int32_t mode);
};

}  // namespace vask
