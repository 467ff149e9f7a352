#pragma once
// The value widgets of the option rows: the right-hand part of a row, which
// shows the item's value and changes it while the row has the focus.
//
// OptionWidgetBase: a D2aObjBase on the widget's layout (its state is the
// widget type, its labels empty) with the selected choice index_ and the
// row's focus focused_. Left and right (pressed or repeating) move the
// value; a move that finds no other choice plays the warn sound (8) and
// keeps it, a move plays the cursor sound (3) when the row asks for it.
// A value shown without the focus is wrapped as "<$14>%ls</>".
//
// The kinds (allocation tag: the class name):
// - OptionSelectCheckBox (types 1-4): one to four choice buttons on
//   "list_p_option_one_00", "_half_", "_third_" or "_quarter_" (child i
//   for button i); moves wrap and skip disabled choices.
// - OptionCheckBar (type 5): eleven numbered cells on
//   "option_g_checkbar_num_00" 0 to 10; no wrap; the grey-out
//   "option_p_checkbar_grayout_00" shows while the whole item is disabled.
// - OptionFloatBar (type 6): 0.0 to 10.0 in tenths on a number box of its
//   own layout "option_g_floatbox_num_00.d2b" sliding along the bar, active
//   while the row has the focus; a held direction steps once a press or
//   repeat for 30 frames, then every frame.
// - OptionCheckMore (type 7): one value between two arrows
//   ("list_p_option_side_00"), cycling through any number of choices.
// - OptionTextBox (type 0): a text that the name input window edits.
//
// OptionChoiceButton is also the key-assignment screen's button. A child a
// layout lacks leaves its part unbound, and its operations do nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
struct ClipRect;
class D2aTask;
}  // namespace ovn

namespace vask {

namespace d2a_states {
inline constexpr R kOptionButton[] = {{"loop_passive", R::kGo, 0},       {"to_active", R::kGo, 2},
                                      {"loop_active", R::kGo, 2},        {"exe_active_btndown", R::kGo, 4},
                                      {"exe_active_btnup", R::kGo, 2},   {"to_passive", R::kGo, 0},
                                      {"to_disable", R::kGo, 7},         {"loop_disable", R::kGo, 7},
                                      {"disable_to_passive", R::kGo, 0}, {"loop_blank", R::kGo, 9},
                                      {"none", R::kGo, 10}};
inline constexpr R kOptionFloatGauge[] = {{"loop", R::kGo, 0}, {"loop_disable", R::kGo, 1}};
inline constexpr R kOptionFloatBox[] = {{"loop_passive", R::kGo, 0},        {"to_active", R::kGo, 2},
                                        {"loop_active", R::kGo, 2},         {"loop_active_disable", R::kGo, 3},
                                        {"to_passive", R::kGo, 0},          {"to_disable", R::kGo, 6},
                                        {"loop_disable", R::kGo, 6},        {"disable_to_passive", R::kGo, 0},
                                        {"none", R::kGo, 8}};
inline constexpr R kOptionSideArrow[] = {{"loop", R::kGo, 0},      {"loop_passive", R::kGo, 1}, {"to_loop", R::kGo, 0},
                                         {"to_passive", R::kGo, 1}, {"active", R::kGo, 5},       {"active_1", R::kGo, 0}};
inline constexpr R kOptionGrayout[] = {{"loop_disable", R::kGo, 0}};
}  // namespace d2a_states

// The text shown for a value without the focus.
void wrapUnfocusedText(const char16_t* text, ovn::SimpleStringWide& out);

class OptionButtonPart : public D2aObjStateTable<d2a_states::kOptionButton> {
public:
  enum State : std::int32_t {
    kPassive = 0,
    kToActive = 1,
    kActive = 2,
    kPressDown = 3,
    kPressUp = 4,
    kToPassive = 5,
    kToDisable = 6,
    kDisabled = 7,
    kDisableToPassive = 8,
    kBlank = 9,
    kNone = 10,
  };
  using D2aObjStateTable::D2aObjStateTable;
  bool isDisabled() const { return state_ == kToDisable || state_ == kDisabled; }
  // Starts state unless the part is in it already.
  void enter(std::int32_t state) {
    if (state_ != state) setState(state, false, true);
  }
};

class OptionChoiceButton : public OptionButtonPart {
public:
  OptionChoiceButton() = default;
  // The button on task, its cursor on "com_g_cursor_00" ("com_p_cursor_00"
  // inside) and its check mark on "option_p_checkbox_00".
  explicit OptionChoiceButton(ovn::D2aTask* task);

  // State 1 opens the cursor, 5 closes it, 0 stops it.
  void setState(std::int32_t state, bool reverse, bool force) override;
  void update(float dt) override;
  // The text in "m_name_00_anim", wrapped when highlighted.
  void setHighlighted(bool highlighted);
  void setText(const char16_t* text);
  void stopCursor() { cursor_.stop(); }

  OptionButtonPart& check() { return check_; }
  const OptionButtonPart& check() const { return check_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  bool isHighlighted() const { return highlighted_; }

private:
  D2aObjInOutActiveDisable cursor_;
  OptionButtonPart check_;
  ovn::SimpleStringWide text_;
  bool highlighted_ = false;
};

// A check-bar cell: its number written once into "m_num_00".
class OptionCheckCell : public OptionChoiceButton {
public:
  OptionCheckCell() = default;
  OptionCheckCell(ovn::D2aTask* task, std::int32_t number);
};

class OptionWidgetBase : public D2aObjBase {
public:
  explicit OptionWidgetBase(ovn::D2aTask* layout, std::int32_t type);
  ~OptionWidgetBase() override = default;

  virtual bool isLoaded();
  virtual void setup() {}
  // Left, then right (pressed or repeating); both may run in one frame.
  // Returns the index.
  virtual std::int32_t input(bool sound);
  virtual void moveLeft(bool /*sound*/) {}
  virtual void moveRight(bool /*sound*/) {}
  virtual void resetDisplay() = 0;
  virtual void setFocusLook(bool animate) = 0;
  virtual void moveTo(std::int32_t from, std::int32_t to, bool animate) = 0;
  // flags: one per choice (at least one element); whole: the item.
  virtual void setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) = 0;
  virtual void setFloat(float /*value*/) {}
  virtual void setText(const char16_t* /*text*/, std::int32_t /*value*/) {}
  virtual void setChoicesText(const ovn::SimpleArray<ovn::SimpleStringWide>& /*texts*/, std::int32_t /*index*/) {}
  virtual void setChoices(const ovn::SimpleArray<std::uint32_t>& /*hashes*/, std::int32_t /*index*/) {}
  virtual void setClip(const ovn::ClipRect& clip) { setClipRect(clip); }
  virtual void setVisible(bool visible) { setDisplay(visible); }
  virtual std::int32_t choiceCount() const = 0;

  std::int32_t type() const { return type_; }
  std::int32_t index() const { return index_; }
  bool isFocused() const { return focused_ != 0; }
  void setFocused(bool focused) { focused_ = focused ? 1 : 0; }

protected:
  static bool flagAt(const ovn::SimpleArray<std::uint8_t>& flags, std::int32_t i) {
    return i >= 0 && static_cast<std::uint32_t>(i) < flags.count() && flags[static_cast<std::uint32_t>(i)] != 0;
  }

  std::int32_t type_;
  std::int32_t index_ = 0;
  std::uint8_t focused_ = 0;
};

class OptionSelectCheckBox final : public OptionWidgetBase {
public:
  static constexpr std::int32_t kMaxButtons = 4;
  // type 1 to 4 (others: no buttons).
  OptionSelectCheckBox(ovn::D2aTask* layout, std::int32_t type);

  void setup() override;
  void update(float dt) override;
  void moveLeft(bool sound) override { move(-1, sound); }
  void moveRight(bool sound) override { move(1, sound); }
  void resetDisplay() override;
  void setFocusLook(bool animate) override;
  void moveTo(std::int32_t from, std::int32_t to, bool animate) override;
  void setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) override;
  void setChoices(const ovn::SimpleArray<std::uint32_t>& hashes, std::int32_t index) override;
  void setChoicesText(const ovn::SimpleArray<ovn::SimpleStringWide>& texts, std::int32_t index) override;
  std::int32_t choiceCount() const override { return count_; }

  const OptionChoiceButton& button(std::int32_t i) const { return buttons_[i]; }

private:
  void move(std::int32_t step, bool sound);
  void mark(bool animate);
  void unmark(OptionChoiceButton& button, bool animate);
  void select(std::int32_t index);
  bool valid(std::int32_t i) const { return i >= 0 && i < count_; }

  std::int32_t count_ = 0;
  OptionChoiceButton buttons_[kMaxButtons];
};

class OptionCheckBar final : public OptionWidgetBase {
public:
  static constexpr std::int32_t kCells = 11;
  explicit OptionCheckBar(ovn::D2aTask* layout);

  void setup() override;
  void update(float dt) override;
  void moveLeft(bool sound) override { move(-1, sound); }
  void moveRight(bool sound) override { move(1, sound); }
  void resetDisplay() override;
  void setFocusLook(bool animate) override;
  void moveTo(std::int32_t from, std::int32_t to, bool animate) override;
  void setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) override;
  void setChoices(const ovn::SimpleArray<std::uint32_t>& hashes, std::int32_t index) override;
  std::int32_t choiceCount() const override { return kCells; }

  const OptionCheckCell& cell(std::int32_t i) const { return cells_[i]; }
  bool isGrayedOut() const { return grayout_.isDisplayed(); }

private:
  void move(std::int32_t step, bool sound);

  OptionCheckCell cells_[kCells];
  D2aObjStateTable<d2a_states::kOptionGrayout> grayout_;
};

class OptionFloatGauge : public D2aObjStateTable<d2a_states::kOptionFloatGauge> {
public:
  enum State : std::int32_t { kLoop = 0, kDisabled = 1 };
  OptionFloatGauge() = default;
  // The gauge on the number-box layout, its box on "option_p_floatbox_00".
  explicit OptionFloatGauge(ovn::D2aTask* boxLayout);
  void update(float dt) override;

  D2aObjStateTable<d2a_states::kOptionFloatBox> box_;
  float step_ = 0.0f;
  float leftX_ = 0.0f;
  float centreX_ = 0.0f;
  float rightX_ = 0.0f;
};

class OptionFloatBar final : public OptionWidgetBase {
public:
  static constexpr const char* kBoxFile = "option_g_floatbox_num_00.d2b";
  static constexpr std::int32_t kHoldFrames = 30;
  static constexpr float kMax = 10.0f;

  // Starts loading its number box.
  explicit OptionFloatBar(ovn::D2aTask* layout);
  // The number box goes to the layout deleter (or at once without one).
  ~OptionFloatBar() override;

  bool isLoaded() override;
  void setup() override;
  std::int32_t input(bool sound) override;
  void moveLeft(bool sound) override { move(-1, sound); }
  void moveRight(bool sound) override { move(1, sound); }
  void update(float dt) override;
  void resetDisplay() override;
  // The number box marks the focus: "to_active" then "loop_active" while
  // the row has it, "to_passive" (animated) or "loop_passive" without;
  // while the whole bar is disabled, "loop_active_disable" with the focus
  // and "loop_disable" without.
  void setFocusLook(bool animate) override;
  void moveTo(std::int32_t, std::int32_t, bool) override {}
  void setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) override;
  void setFloat(float value) override;
  void setClip(const ovn::ClipRect& clip) override;
  void setVisible(bool visible) override;
  std::int32_t choiceCount() const override { return 1; }

  // The row's horizontal offset: the box's three stops are the bar's
  // attach points plus x; the value shows again.
  void setOffsetX(float x);
  // The row's y: the box's is that plus the bar's "n_bar".
  void setRowY(float y) { boxY_ = y + barOffsetY_; }

  float value() const { return value_; }
  std::int32_t holdFrames() const { return holdFrames_; }
  ovn::D2aTask* boxLayout() const { return boxLayout_; }
  const OptionFloatGauge& gauge() const { return gauge_; }
  bool isGrayedOut() const { return grayout_.isDisplayed(); }

  // The number box's states (d2a_states::kOptionFloatBox).
  enum BoxState : std::int32_t {
    kBoxPassive = 0,
    kBoxToActive = 1,
    kBoxActive = 2,
    kBoxActiveDisabled = 3,
    kBoxToPassive = 4,
    kBoxDisabled = 6,
  };

private:
  void move(std::int32_t step, bool sound);
  void show();
  // The box's state at rest: active with the focus, passive without; and
  // the same while the whole bar is disabled.
  std::int32_t restingBoxState() const;
  std::int32_t disabledBoxState() const;

  ovn::D2aTask* boxLayout_ = nullptr;
  D2aObjStateTable<d2a_states::kOptionGrayout> grayout_;
  OptionFloatGauge gauge_;
  std::int32_t loadState_ = 0;
  std::int32_t holdFrames_ = 0;
  float boxY_ = 0.0f;
  float barOffsetY_ = 0.0f;
  float value_ = 0.0f;
};

class OptionSideSelector : public OptionButtonPart {
public:
  OptionSideSelector() = default;
  // The selector on task, its arrows on "com_p_cursor_side_00" 0 and 1.
  explicit OptionSideSelector(ovn::D2aTask* task);
  void setState(std::int32_t state, bool reverse, bool force) override;
  void update(float dt) override;
  void show(const char16_t* text);
  // 0 left, 1 right.
  D2aObjStateTable<d2a_states::kOptionSideArrow>& arrow(std::int32_t i) { return arrows_[i]; }
  const ovn::SimpleStringWide& text() const { return text_; }

private:
  void writeText();

  D2aObjStateTable<d2a_states::kOptionSideArrow> arrows_[2];
  bool arrowLeftRest_[2] = {false, false};
  ovn::SimpleStringWide text_;
};

class OptionCheckMore final : public OptionWidgetBase {
public:
  explicit OptionCheckMore(ovn::D2aTask* layout);

  void setup() override;
  void update(float dt) override;
  void moveLeft(bool sound) override;
  void moveRight(bool sound) override;
  void resetDisplay() override { side_.setState(0, false, true); }
  void setFocusLook(bool animate) override;
  // The moveTo slot selects with the right arrow.
  void moveTo(std::int32_t, std::int32_t to, bool) override { select(1, to); }
  void setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) override;
  void setChoices(const ovn::SimpleArray<std::uint32_t>& hashes, std::int32_t index) override;
  void setChoicesText(const ovn::SimpleArray<ovn::SimpleStringWide>& texts, std::int32_t index) override;
  std::int32_t choiceCount() const override { return count_; }

  // index_ := index, the arrow (0 left, 1 right) plays, the choice's text.
  void select(std::int32_t arrow, std::int32_t index);
  const OptionSideSelector& side() const { return side_; }

private:
  OptionSideSelector side_;
  std::int32_t count_ = 1;
  ovn::SimpleArray<std::uint32_t> choiceHashes_;
  ovn::SimpleArray<ovn::SimpleStringWide> choiceTexts_;
};

class OptionTextBox final : public OptionWidgetBase {
public:
  explicit OptionTextBox(ovn::D2aTask* layout);

  void setup() override;
  // The decide key opens the name input window over the text (index_ its
  // input kind); with index_ 4 (the profile's name row) it only raises the
  // window's preset flag. Returns 0.
  std::int32_t input(bool sound) override;
  void update(float dt) override;
  void resetDisplay() override;
  void setFocusLook(bool animate) override;
  void moveTo(std::int32_t, std::int32_t, bool) override {}
  void setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) override;
  void setText(const char16_t* text, std::int32_t value) override;
  std::int32_t choiceCount() const override { return 1; }

  const ovn::SimpleStringWide& text() const { return text_; }
  bool isWaitingInput() const { return waitingInput_ != 0; }
  const OptionChoiceButton& button() const { return button_; }

private:
  OptionChoiceButton button_;
  ovn::SimpleStringWide text_;
  std::uint8_t waitingInput_ = 0;
};

}  // namespace vask
