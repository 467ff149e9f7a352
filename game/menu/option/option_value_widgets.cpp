/*
 * Drives the widgets that show and edit one value in an option row: a row of choice buttons, a
 * numbered check bar, a sliding float bar, a label with side arrows and a text box. Each widget
 * finds its children in the layout tree in setup(), takes its value through setChoices, setFloat
 * or setText, and then has input() and update() called on it as the row runs. The chosen position
 * lives in index_, except that the float bar keeps value_ and the text box uses index_ for the
 * input window's preset. Focus and disabling are kept apart from the value: setFocusLook and
 * setDisabled change how a row looks and leave the choice as it is. The float bar also owns a
 * second layout, so its isLoaded() has to be polled until it returns true before the bar can be
 * placed.
 */
#include "game/menu/option/option_value_widgets.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/select_controller.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kOptionValueWidgetsSoundCursor = 3;
constexpr std::int32_t kOptionValueWidgetsSoundSelect = 6;
constexpr std::int32_t kOptionValueWidgetsSoundWarn = 8;
constexpr const char* kNameText = "m_name_00_anim";

ovn::D2aTask* child(ovn::D2aTask* task, const char* file, std::int32_t n) { return findD2aChild(task, file, n); }

// The text of a text hash (empty without the database or the entry).
void hashText(std::uint32_t hash, ovn::SimpleStringWide& out) {
  // Cleared before the lookup, so that text the caller left in out does not survive when there is
  // no database.
  out.assignCStr(nullptr);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(hash, out, false);
  }
}

// c_str() can be null, and the text box's update walks the result character by character, so null
// becomes an empty literal here. The pointer is good only while text stays alive and unchanged.
const char16_t* optionValueWidgetsOrEmpty(const ovn::SimpleStringWide& text) {
  return text.c_str() ? text.c_str() : u"";
}

}  // namespace

// text must not point into out, because the first assignment replaces out's contents before text
// is read. Null text gives the opening and closing tags with nothing between them.
void wrapUnfocusedText(const char16_t* text, ovn::SimpleStringWide& out) {
  out.assignCStr(u"<$14>");
  out.appendCStr(text ? text : u"");
  out.appendCStr(u"</>");
}

// ---------------------------------------------------------------- buttons

OptionChoiceButton::OptionChoiceButton(ovn::D2aTask* task)
    : OptionButtonPart(task),
      cursor_(ovn::crc32String("com_p_cursor_00"), child(task, "com_g_cursor_00", 0)),
      check_(child(task, "option_p_checkbox_00", 0)) {}

// The cursor reacts to three states: it opens on kToActive, closes on kToPassive and stops at once
// on kPassive. Any other state, kActive and kDisabled included, leaves it as it was, so code that
// must show the cursor goes through kToActive, and setDisabled calls stopCursor itself.
void OptionChoiceButton::setState(std::int32_t state, bool reverse, bool force) {
  OptionButtonPart::setState(state, reverse, force);
  if (state == kToActive) {
    cursor_.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  } else if (state == kToPassive) {
    cursor_.setState(D2aObjInOutActiveDisable::kClose, false, true);
  } else if (state == kPassive) {
    cursor_.stop();
  }
}

void OptionChoiceButton::update(float dt) {
  OptionButtonPart::update(dt);
  check_.update(dt);
  cursor_.update(dt);
}

// Highlighted means the wrapped form of the text, which marks the chosen entry of a row without
// focus. The flag is stored even without a task, and text_ keeps the plain text, so switching back
// and forth does not pile up tags.
void OptionChoiceButton::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  if (!task_) return;
  if (highlighted) {
    ovn::SimpleStringWide shown;
    wrapUnfocusedText(optionValueWidgetsOrEmpty(text_), shown);
    task_->setText(kNameText, optionValueWidgetsOrEmpty(shown));
  } else {
    task_->setText(kNameText, optionValueWidgetsOrEmpty(text_));
  }
}

// Passing the current flag back in rewrites the label in the form it already had, plain or
// wrapped.
void OptionChoiceButton::setText(const char16_t* text) {
  text_.assignCStr(text);
  setHighlighted(highlighted_);
}

// Sixteen characters hold any 32-bit number: at most eleven with the sign, plus the terminator.
OptionCheckCell::OptionCheckCell(ovn::D2aTask* task, std::int32_t number) : OptionChoiceButton(task) {
  if (!task) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number);
  task->setTextMb("m_num_00", digits);
}

// ---------------------------------------------------------------- base

OptionWidgetBase::OptionWidgetBase(ovn::D2aTask* layout, std::int32_t type) : D2aObjBase(layout), type_(type) {
  // The type doubles as the starting state: 0 is the text box, 1 to 4 a select box with that many
  // buttons, 5 the check bar, 6 the float bar and 7 the side selector.
  state_ = type;
}

bool OptionWidgetBase::isLoaded() { return isD2aTreeLoaded(task_); }

// The two directions are tested separately, so a call that sees both moves left and then right.
// The result is the index after the move, not a sign that something changed.
std::int32_t OptionWidgetBase::input(bool sound) {
  if (SelectController::isLeftInput()) moveLeft(sound);
  if (SelectController::isRightInput()) moveRight(sound);
  return index_;
}

// ---------------------------------------------------------------- select box

namespace {

// The type is the number of buttons, and each number has its own child layout. Other types give
// null.
const char* selectBoxChild(std::int32_t type) {
  switch (type) {
    case 1:
      return "list_p_option_one_00";
    case 2:
      return "list_p_option_half_00";
    case 3:
      return "list_p_option_third_00";
    case 4:
      return "list_p_option_quarter_00";
    default:
      return nullptr;
  }
}

}  // namespace

// A type out of range leaves count_ at 0, which makes the loops over the buttons empty and move()
// return at once.
OptionSelectCheckBox::OptionSelectCheckBox(ovn::D2aTask* layout, std::int32_t type)
    : OptionWidgetBase(layout, type), count_(type >= 1 && type <= kMaxButtons ? type : 0) {}

// Each button is replaced by a new one, which loses any text and highlight it had, so the choices
// have to be set after setup().
void OptionSelectCheckBox::setup() {
  const char* file = selectBoxChild(type_);
  for (std::int32_t i = 0; i < count_; ++i) {
    buttons_[i] = OptionChoiceButton(child(task_, file, i));
    buttons_[i].setState(OptionButtonPart::kPassive, false, true);
    buttons_[i].check().setState(OptionButtonPart::kPassive, false, true);
  }
}

void OptionSelectCheckBox::update(float dt) {
  OptionWidgetBase::update(dt);
  for (std::int32_t i = 0; i < count_; ++i) buttons_[i].update(dt);
}

// Steps through the choices in a ring, passing over disabled ones. With three choices, a step of
// -1 from 0 gives (0 - 1 + 3) % 3 = 2. Adding count_ keeps the remainder from going negative as
// long as step is not below -count_. An index_ out of range is counted from 0.
void OptionSelectCheckBox::move(std::int32_t step, bool sound) {
  if (count_ <= 0) return;
  auto next = [this, step](std::int32_t i) { return (i + step + count_) % count_; };
  std::int32_t n = next(valid(index_) ? index_ : 0);
  if (count_ > 1) {
    // The limit of count_ - 1 extra steps ends the search when nothing else can be chosen. With
    // three choices, index 0 and the other two disabled, n runs 1, 2, 0 and comes back to the
    // start, which the next test answers with the warning.
    for (std::int32_t steps = 0; steps < count_ - 1 && buttons_[n].isDisabled(); ++steps) n = next(n);
  }
  if (n == index_) {
    // The sound argument mutes the cursor sound, not this warning.
    playUiSound(kOptionValueWidgetsSoundWarn);
    return;
  }
  if (sound) playUiSound(kOptionValueWidgetsSoundCursor);
  if (valid(index_)) {
    OptionChoiceButton& old = buttons_[index_];
    old.check().setState(OptionButtonPart::kToPassive, false, true);
    // The button is asked for its state first, so that one already at rest does not play its
    // closing animation again.
    if (old.state() != OptionButtonPart::kPassive) old.setState(OptionButtonPart::kToPassive, false, true);
    old.setHighlighted(false);
  }
  index_ = n;
  OptionChoiceButton& now = buttons_[n];
  // A disabled target keeps its greyed look and gets just the check. This happens when index_ was
  // out of range and every choice is disabled, because the search then stops on a disabled button.
  if (!now.isDisabled()) {
    if (!focused_) {
      now.setState(OptionButtonPart::kToPassive, false, true);
      now.setHighlighted(true);
    } else {
      if (now.state() != OptionButtonPart::kActive) now.setState(OptionButtonPart::kToActive, false, true);
      now.setHighlighted(false);
    }
  }
  if (now.check().state() != OptionButtonPart::kActive) now.check().setState(OptionButtonPart::kToActive, false, true);
}

// Gives the chosen button its look for the current focus. With focus it uses kToActive even when
// animate is false, since that is the state in which the button opens its cursor. A disabled
// button is left alone entirely, check included.
void OptionSelectCheckBox::mark(bool animate) {
  if (!valid(index_)) return;
  OptionChoiceButton& b = buttons_[index_];
  if (b.isDisabled()) return;
  if (!focused_) {
    b.setState(animate ? OptionButtonPart::kToPassive : OptionButtonPart::kPassive, false, true);
    b.setHighlighted(true);
  } else {
    if (b.state() != OptionButtonPart::kActive) b.setState(OptionButtonPart::kToActive, false, true);
    b.setHighlighted(false);
  }
  if (b.check().state() != OptionButtonPart::kActive) {
    b.check().setState(animate ? OptionButtonPart::kToActive : OptionButtonPart::kActive, false, true);
  }
}

// Changes the button and its text but not its check.
void OptionSelectCheckBox::unmark(OptionChoiceButton& b, bool animate) {
  if (b.state() != OptionButtonPart::kPassive) {
    b.setState(animate ? OptionButtonPart::kToPassive : OptionButtonPart::kPassive, false, true);
  }
  b.setHighlighted(false);
}

// Disabled buttons are skipped, because unmark() would take them out of kDisabled and they would
// no longer look greyed.
void OptionSelectCheckBox::setFocusLook(bool animate) {
  mark(animate);
  for (std::int32_t i = 0; i < count_; ++i) {
    if (i != index_ && !buttons_[i].isDisabled()) unmark(buttons_[i], animate);
  }
}

// Sets the choice from outside, without a sound and without passing over disabled entries. The old
// position comes from the caller, not from index_. An out-of-range target is stored and marks
// nothing.
void OptionSelectCheckBox::moveTo(std::int32_t from, std::int32_t to, bool animate) {
  if (from != to && valid(from)) {
    if (animate) buttons_[from].check().setState(OptionButtonPart::kToPassive, false, true);
    unmark(buttons_[from], animate);
  }
  // Must come before mark(), which works on the button at index_.
  index_ = to;
  mark(animate);
}

// Clears every button and check, the chosen one too, but keeps index_. The chosen look comes back
// with the next select() or with mark() through setFocusLook().
void OptionSelectCheckBox::resetDisplay() {
  for (std::int32_t i = 0; i < count_; ++i) {
    buttons_[i].enter(OptionButtonPart::kPassive);
    buttons_[i].setHighlighted(false);
    buttons_[i].check().setState(OptionButtonPart::kPassive, false, true);
  }
}

void OptionSelectCheckBox::setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) {
  for (std::int32_t i = 0; i < count_; ++i) {
    OptionChoiceButton& b = buttons_[i];
    b.setHighlighted(i == index_ && !focused_);
    if (flagAt(flags, i) || whole) {
      b.enter(OptionButtonPart::kDisabled);
      b.stopCursor();
    } else if (b.state() == OptionButtonPart::kDisabled) {
      // Touches just the buttons that were disabled, so that the others keep the state and
      // animation they are in. The chosen button also returns as passive and gets its focused look
      // from the next setFocusLook().
      b.setState(OptionButtonPart::kPassive, false, true);
    }
  }
}

// Jumps to a choice without sound. An out-of-range index is kept as it is with no button marked,
// and move() then counts from 0.
void OptionSelectCheckBox::select(std::int32_t index) {
  if (index != index_ && valid(index_)) {
    buttons_[index_].enter(OptionButtonPart::kPassive);
    buttons_[index_].setHighlighted(false);
  }
  index_ = index;
  if (!valid(index_)) return;
  OptionChoiceButton& b = buttons_[index_];
  if (!b.isDisabled()) {
    if (!focused_) {
      b.enter(OptionButtonPart::kPassive);
      b.setHighlighted(true);
    } else {
      if (b.state() != OptionButtonPart::kActive) b.setState(OptionButtonPart::kToActive, false, true);
      b.setHighlighted(false);
    }
  }
  // Outside the disabled test, so that a greyed choice still shows as the one that is set.
  b.check().enter(OptionButtonPart::kActive);
}

// Buttons without a hash get empty text and surplus hashes are ignored: three buttons with two
// hashes leave the third blank.
void OptionSelectCheckBox::setChoices(const ovn::SimpleArray<std::uint32_t>& hashes, std::int32_t index) {
  select(index);
  for (std::int32_t i = 0; i < count_; ++i) {
    ovn::SimpleStringWide text;
    if (static_cast<std::uint32_t>(i) < hashes.count()) hashText(hashes[static_cast<std::uint32_t>(i)], text);
    buttons_[i].setText(optionValueWidgetsOrEmpty(text));
  }
}

void OptionSelectCheckBox::setChoicesText(const ovn::SimpleArray<ovn::SimpleStringWide>& texts, std::int32_t index) {
  select(index);
  for (std::int32_t i = 0; i < count_; ++i) {
    buttons_[i].setText(static_cast<std::uint32_t>(i) < texts.count()
                            ? optionValueWidgetsOrEmpty(texts[static_cast<std::uint32_t>(i)])
                            : u"");
  }
}

// ---------------------------------------------------------------- check bar

OptionCheckBar::OptionCheckBar(ovn::D2aTask* layout) : OptionWidgetBase(layout, 5) {}

// The cells are labelled with their own positions, starting at 0. None is marked yet; setChoices()
// or moveTo() does that. The grey overlay gets its state now and stays hidden until setDisabled()
// shows it.
void OptionCheckBar::setup() {
  for (std::int32_t i = 0; i < kCells; ++i) {
    cells_[i] = OptionCheckCell(child(task_, "option_g_checkbar_num_00", i), i);
    cells_[i].check().setState(OptionButtonPart::kPassive, false, true);
    cells_[i].setState(OptionButtonPart::kToPassive, false, true);
  }
  grayout_ = D2aObjStateTable<d2a_states::kOptionGrayout>(child(task_, "option_p_checkbar_grayout_00", 0));
  grayout_.setState(0, false, true);
  grayout_.setDisplay(false);
}

void OptionCheckBar::update(float dt) {
  OptionWidgetBase::update(dt);
  for (OptionCheckCell& cell : cells_) cell.update(dt);
  grayout_.update(dt);
}

void OptionCheckBar::move(std::int32_t step, bool sound) {
  // The index may come from a record (setChoices): summed wide, so that an
  // index far out of range warns instead of overflowing.
  const std::int64_t n = std::int64_t{index_} + step;
  // The bar does not wrap round as the select box does: a step left from 0 or right from the last
  // cell warns and changes nothing.
  if (n < 0 || n >= kCells || index_ < 0 || index_ >= kCells) {
    playUiSound(kOptionValueWidgetsSoundWarn);
    return;
  }
  if (sound) playUiSound(kOptionValueWidgetsSoundCursor);
  cells_[index_].check().setState(OptionButtonPart::kToPassive, false, true);
  cells_[index_].setState(OptionButtonPart::kToPassive, false, true);
  index_ = static_cast<std::int32_t>(n);
  cells_[index_].check().setState(OptionButtonPart::kToActive, false, true);
  // Without focus just the check moves, because kToActive on the cell would open a cursor in a row
  // the player is not on.
  if (focused_) cells_[index_].setState(OptionButtonPart::kToActive, false, true);
}

void OptionCheckBar::resetDisplay() {
  for (std::int32_t i = 0; i < kCells; ++i) {
    cells_[i].setState(OptionButtonPart::kPassive, false, true);
    // The check is redrawn from index_, so the set value stays visible after a reset, unlike in
    // the select box.
    cells_[i].check().setState(i == index_ ? OptionButtonPart::kActive : OptionButtonPart::kPassive, false, true);
  }
  grayout_.setDisplay(false);
}

void OptionCheckBar::setFocusLook(bool animate) {
  // The overlay on display serves as the bar's disabled state, so a change of focus has no effect
  // on a greyed bar.
  if (grayout_.isDisplayed() || index_ < 0 || index_ >= kCells) return;
  OptionCheckCell& cell = cells_[index_];
  if (focused_) {
    cell.setState(OptionButtonPart::kToActive, false, true);
  } else if (animate && cell.isPlaying()) {
    cell.setState(OptionButtonPart::kToPassive, false, true);
  }
}

void OptionCheckBar::moveTo(std::int32_t from, std::int32_t to, bool animate) {
  if (animate && from != to && from >= 0 && from < kCells) {
    cells_[from].check().setState(OptionButtonPart::kToPassive, false, true);
    cells_[from].setState(OptionButtonPart::kToPassive, false, true);
  }
  index_ = to;
  // An index out of range is stored but marks no cell, and move() answers with the warning until a
  // valid one is set.
  if (index_ < 0 || index_ >= kCells) return;
  cells_[index_].check().setState(animate ? OptionButtonPart::kToActive : OptionButtonPart::kActive, false, true);
  if (focused_) cells_[index_].setState(animate ? OptionButtonPart::kToActive : OptionButtonPart::kActive, false, true);
}

// Cells have no greyed look of their own here: a flag on one cell just stops its cursor, while the
// overlay appears when the whole row is disabled.
void OptionCheckBar::setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) {
  for (std::int32_t i = 0; i < kCells; ++i) {
    if (flagAt(flags, i) || whole) cells_[i].stopCursor();
  }
  grayout_.setDisplay(whole);
}

// The hashes are ignored because the cells already carry their numbers from setup(); just the
// index matters.
void OptionCheckBar::setChoices(const ovn::SimpleArray<std::uint32_t>&, std::int32_t index) {
  index_ = index;
  if (index_ < 0 || index_ >= kCells) return;
  cells_[index_].check().setState(OptionButtonPart::kActive, false, true);
  if (focused_) cells_[index_].setState(OptionButtonPart::kActive, false, true);
}

// ---------------------------------------------------------------- float bar

OptionFloatGauge::OptionFloatGauge(ovn::D2aTask* boxLayout)
    : D2aObjStateTable(boxLayout), box_(child(boxLayout, "option_p_floatbox_00", 0)) {}

void OptionFloatGauge::update(float dt) {
  D2aObjStateTable::update(dt);
  box_.update(dt);
}

// The number box is a layout of its own, owned by this widget and loaded separately from the row's
// layout.
OptionFloatBar::OptionFloatBar(ovn::D2aTask* layout)
    : OptionWidgetBase(layout, 6),
      boxLayout_(ovn::memory::createTagged<ovn::D2aTask>(kBoxFile, ovn::memory::getHeap(0), kBoxFile, 1)) {}

OptionFloatBar::~OptionFloatBar() {
  // The gauge refers to tasks in the box's tree, so it is emptied before that tree is handed over
  // or destroyed.
  gauge_ = OptionFloatGauge();
  if (!boxLayout_) return;
  // This frame's drawing may still read the box.
  if (OptionD2aDelayDelete* deleter = OptionD2aDelayDelete::getInstance()) {
    deleter->add(boxLayout_);
    boxLayout_ = nullptr;
  } else {
    ovn::memory::destroyTagged(boxLayout_);
  }
}

// Works in steps and does part of the setup itself, so it has to be called until it returns true.
// Step 0 waits for the row's layout and returns false even on the call that finds it loaded. Step
// 1 waits for the box, places it in its layer and depth and builds the gauge.
bool OptionFloatBar::isLoaded() {
  switch (loadState_) {
    case 0:
      if (isD2aTreeLoaded(task_)) loadState_ = 1;
      return false;
    case 1:
      if (!isD2aTreeLoaded(boxLayout_)) return false;
      setD2aTreeLayer(boxLayout_, 30);
      setD2aTreeDepth(boxLayout_, getUiDepth(7));
      // The new gauge replaces the old one with its leftX_, centreX_, rightX_ and step_, so
      // setOffsetX() has to be called after this point.
      gauge_ = OptionFloatGauge(boxLayout_);
      gauge_.setState(OptionFloatGauge::kLoop, false, true);
      gauge_.box_.setState(restingBoxState(), false, true);
      loadState_ = 2;
      return true;
    default:
      return true;
  }
}

void OptionFloatBar::setup() {
  barOffsetY_ = d2aPosKey(task_, ovn::crc32String("n_bar"), 1);
  grayout_ = D2aObjStateTable<d2a_states::kOptionGrayout>(child(task_, "option_g_floatbar_grayout_00", 0));
  grayout_.setState(0, false, true);
  grayout_.setDisplay(false);
}

// Reads the layout's points for 0, 5 and 10 and shifts them by x. step_ is a hundredth of the
// bar's length, the distance for a tenth of a value: with ends at 100 and 300 it is 2, and the
// value 3.2 lies at 100 + 3.2 x 2 x 10 = 164.
void OptionFloatBar::setOffsetX(float x) {
  gauge_.leftX_ = d2aPosKey(task_, ovn::crc32String("n_attach_floatbox_00"), 0) + x;
  gauge_.centreX_ = d2aPosKey(task_, ovn::crc32String("n_attach_floatbox_05"), 0) + x;
  gauge_.rightX_ = d2aPosKey(task_, ovn::crc32String("n_attach_floatbox_10"), 0) + x;
  gauge_.step_ = (gauge_.rightX_ - gauge_.leftX_) / 100.0f;
  show();
}

// Moves on single presses at first. Once a direction has been held for more than kHoldFrames
// calls, each further call moves one step and the press branches are shut off. The count goes back
// to 0 when neither direction is held, so switching straight from left to right keeps the fast
// pace. The result is index_, while the value itself changes in value_.
std::int32_t OptionFloatBar::input(bool sound) {
  if (SelectController::isLeftInput() && holdFrames_ <= kHoldFrames) moveLeft(sound);
  if (SelectController::isRightInput() && holdFrames_ <= kHoldFrames) moveRight(sound);
  if (isMenuLeft(kMenuHeld)) {
    if (++holdFrames_ > kHoldFrames) moveLeft(sound);
  } else if (isMenuRight(kMenuHeld)) {
    if (++holdFrames_ > kHoldFrames) moveRight(sound);
  } else {
    holdFrames_ = 0;
  }
  return index_;
}

void OptionFloatBar::move(std::int32_t step, bool sound) {
  // A disabled bar ignores the move without even the warning. The task is tested first because the
  // gauge is empty until isLoaded() has built it.
  if (gauge_.task() && gauge_.state() == OptionFloatGauge::kDisabled) return;
  // Tenths, truncated; a value a rounding error below a tenth (3.1999998
  // after a save's /10 and x10) counts as that tenth, which truncation
  // would take for the one below.
  const float scaled = value_ * 10.0f;
  const float nearest = std::nearbyint(scaled);
  const float tenths = std::fabs(scaled - nearest) < 1.0e-3f ? nearest : std::trunc(scaled);
  const float wanted = (tenths + static_cast<float>(step)) / 10.0f;
  // The margin is half a step, so a rounding error at either end does not count as leaving the
  // range. A real step up from kMax asks for kMax + 0.1, which warns and is then held at kMax.
  // From 3.27 a step up gives 32 + 1 tenths, so 3.3, and a step down gives 3.1.
  if (wanted < -0.05f || wanted > kMax + 0.05f) {
    playUiSound(kOptionValueWidgetsSoundWarn);
  } else if (sound) {
    playUiSound(kOptionValueWidgetsSoundCursor);
  }
  value_ = wanted < 0.0f ? 0.0f : wanted > kMax ? kMax : wanted;
  show();
}

void OptionFloatBar::show() {
  if (ovn::D2aTask* box = gauge_.box_.task()) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(value_));
    box->setTextMb("m_num_00", digits);
  }
  if (!boxLayout_) return;
  float x;
  if (value_ <= 0.0f) {
    x = gauge_.leftX_;
  } else if (value_ >= kMax) {
    x = gauge_.rightX_;
  } else if (value_ > 4.95f && value_ < 5.05f) {
    x = gauge_.centreX_;
  } else if (value_ < 5.0f) {
    x = gauge_.leftX_ + value_ * gauge_.step_ * 10.0f;
  } else {
    x = gauge_.rightX_ - (kMax - value_) * gauge_.step_ * 10.0f;
  }
  boxLayout_->setObjectPos("_root_", x, 0, 0);
}

void OptionFloatBar::setFloat(float value) {
  // A value that is no number (a damaged option block) shows as 0.
  value_ = !(value >= 0.0f) ? 0.0f : value > kMax ? kMax : value;
  show();
}

void OptionFloatBar::update(float dt) {
  OptionWidgetBase::update(dt);
  grayout_.update(dt);
  // The box is not part of the row's tree and does not follow it, so its height is set again on
  // each update. show() sets the horizontal place.
  if (boxLayout_) boxLayout_->setObjectPos("_root_", boxY_, 1, 0);
  gauge_.update(dt);
}

void OptionFloatBar::resetDisplay() {
  gauge_.setState(OptionFloatGauge::kLoop, false, true);
  gauge_.box_.setState(restingBoxState(), false, true);
  grayout_.setDisplay(false);
}

// This and disabledBoxState() choose the box's still state by focus, for the places that set the
// state without a transition.
std::int32_t OptionFloatBar::restingBoxState() const { return focused_ ? kBoxActive : kBoxPassive; }

std::int32_t OptionFloatBar::disabledBoxState() const { return focused_ ? kBoxActiveDisabled : kBoxDisabled; }

// Does nothing until isLoaded() has built the gauge. Gaining focus plays the transition whatever
// animate says; losing it obeys animate.
void OptionFloatBar::setFocusLook(bool animate) {
  if (!gauge_.task()) return;
  const std::int32_t now = gauge_.box_.state();
  if (gauge_.state() == OptionFloatGauge::kDisabled) {
    // A disabled bar the player lands on shows it too, greyed.
    if (now != disabledBoxState()) gauge_.box_.setState(disabledBoxState(), false, true);
    return;
  }
  if (focused_) {
    if (now != kBoxActive) gauge_.box_.setState(kBoxToActive, false, true);
  } else if (now != kBoxPassive) {
    gauge_.box_.setState(animate ? kBoxToPassive : kBoxPassive, false, true);
  }
}

void OptionFloatBar::setDisabled(const ovn::SimpleArray<std::uint8_t>&, bool whole) {
  if (whole) {
    // The states change just on the way into or out of disabled, so repeated calls do not restart
    // the animations. move() reads this same state to refuse input. The flags are not used, as the
    // bar has no separate choices.
    if (gauge_.state() != OptionFloatGauge::kDisabled) {
      gauge_.setState(OptionFloatGauge::kDisabled, false, true);
      gauge_.box_.setState(disabledBoxState(), false, true);
    }
    grayout_.setDisplay(true);
  } else {
    if (gauge_.state() == OptionFloatGauge::kDisabled) {
      gauge_.setState(OptionFloatGauge::kLoop, false, true);
      gauge_.box_.setState(restingBoxState(), false, true);
    }
    grayout_.setDisplay(false);
  }
}

// The box is a separate tree, so the clip has to be given to both layouts; otherwise the box would
// still be drawn where the row is cut off. setVisible() handles both for the same reason.
void OptionFloatBar::setClip(const ovn::ClipRect& clip) {
  setClipRect(clip);
  if (boxLayout_) boxLayout_->setClipRect(clip);
}

void OptionFloatBar::setVisible(bool visible) {
  setDisplay(visible);
  if (!boxLayout_) return;
  if (visible) {
    boxLayout_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    // The complement is computed as an int, so it is cast back to the width of the flags.
    boxLayout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

// ---------------------------------------------------------------- side selector

OptionSideSelector::OptionSideSelector(ovn::D2aTask* task) : OptionButtonPart(task) {
  for (std::int32_t i = 0; i < 2; ++i) {
    arrows_[i] = D2aObjStateTable<d2a_states::kOptionSideArrow>(child(task, "com_p_cursor_side_00", i));
  }
}

// The plain text is for a selector that is active or becoming active; every other state gets the
// wrapped form.
void OptionSideSelector::writeText() {
  if (!task_) return;
  if (state_ == kToActive || state_ == kActive) {
    task_->setText(kNameText, optionValueWidgetsOrEmpty(text_));
  } else {
    ovn::SimpleStringWide shown;
    wrapUnfocusedText(optionValueWidgetsOrEmpty(text_), shown);
    task_->setText(kNameText, optionValueWidgetsOrEmpty(shown));
  }
}

// The base call comes first because writeText() reads the new state_. The arrows have no state for
// the remaining button states, such as kActive, and carry on as they are.
void OptionSideSelector::setState(std::int32_t state, bool reverse, bool force) {
  OptionButtonPart::setState(state, reverse, force);
  writeText();
  std::int32_t arrowState = -1;
  if (state == kPassive || state == kDisabled) arrowState = 1;
  if (state == kToActive) arrowState = 2;
  if (state == kToPassive || state == kToDisable) arrowState = 3;
  if (arrowState < 0) return;
  for (auto& arrow : arrows_) arrow.setState(arrowState, false, true);
}

// Brings the two arrows back into step after a press. select() puts the pressed arrow in state 4
// and pauses the other. Once an arrow that had left state 0 is seen there again, both are started
// in state 0 together and the flags are cleared for the next press.
void OptionSideSelector::update(float dt) {
  OptionButtonPart::update(dt);
  bool backAtRest = false;
  for (std::int32_t i = 0; i < 2; ++i) {
    arrows_[i].update(dt);
    if (arrows_[i].state() != 0) {
      arrowLeftRest_[i] = true;
    } else if (arrowLeftRest_[i]) {
      backAtRest = true;
    }
  }
  if (!backAtRest) return;
  for (std::int32_t i = 0; i < 2; ++i) {
    arrows_[i].setState(0, false, true);
    arrowLeftRest_[i] = false;
  }
}

void OptionSideSelector::show(const char16_t* text) {
  text_.assignCStr(text);
  writeText();
}

OptionCheckMore::OptionCheckMore(ovn::D2aTask* layout) : OptionWidgetBase(layout, 7) {}

void OptionCheckMore::setup() {
  side_ = OptionSideSelector(child(task_, "list_p_option_side_00", 0));
  side_.setState(OptionButtonPart::kPassive, false, true);
}

void OptionCheckMore::update(float dt) {
  OptionWidgetBase::update(dt);
  side_.update(dt);
}

// Wraps round: with five choices, a step left from 0 goes to 4. An index_ out of range also leads
// to the last choice, while moveRight() takes such an index to 0.
void OptionCheckMore::moveLeft(bool sound) {
  if (count_ <= 0) return;
  select(0, index_ <= 0 || index_ > count_ ? count_ - 1 : index_ - 1);
  if (sound) playUiSound(kOptionValueWidgetsSoundCursor);
}

void OptionCheckMore::moveRight(bool sound) {
  if (count_ <= 0) return;
  select(1, index_ + 1 >= count_ || index_ < 0 ? 0 : index_ + 1);
  if (sound) playUiSound(kOptionValueWidgetsSoundCursor);
}

void OptionCheckMore::select(std::int32_t arrow, std::int32_t index) {
  index_ = index;
  const std::int32_t other = arrow == 0 ? 1 : 0;
  side_.arrow(arrow == 0 ? 0 : 1).setState(4, false, true);
  side_.arrow(other).pause();
  ovn::SimpleStringWide text;
  const auto i = static_cast<std::uint32_t>(index);
  // A hash of 0 means that the label is in choiceTexts_, which is how setChoicesText() stores its
  // entries.
  if (index >= 0 && i < choiceHashes_.count() && choiceHashes_[i] != 0) {
    hashText(choiceHashes_[i], text);
  } else if (index >= 0 && i < choiceTexts_.count()) {
    text = choiceTexts_[i];
  }
  side_.show(optionValueWidgetsOrEmpty(text));
}

void OptionCheckMore::setFocusLook(bool animate) {
  if (side_.isDisabled()) return;
  if (focused_) {
    side_.setState(OptionButtonPart::kToActive, false, true);
  } else {
    side_.setState(animate ? OptionButtonPart::kToPassive : OptionButtonPart::kPassive, false, true);
  }
}

void OptionCheckMore::setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) {
  // Just one choice is visible, so the flag of the current one decides the look of the whole
  // selector.
  if (flagAt(flags, index_) || whole) {
    side_.enter(OptionButtonPart::kDisabled);
  } else if (side_.state() == OptionButtonPart::kDisabled) {
    side_.setState(OptionButtonPart::kPassive, false, true);
  }
}

void OptionCheckMore::setChoices(const ovn::SimpleArray<std::uint32_t>& hashes, std::int32_t index) {
  index_ = index;
  count_ = static_cast<std::int32_t>(hashes.count());
  // The list is kept because select() looks up the label again at each move; count_ must match its
  // length for the wrapping to work.
  choiceHashes_ = hashes;
  choiceTexts_.resize(hashes.count());
  ovn::SimpleStringWide text;
  if (index >= 0 && static_cast<std::uint32_t>(index) < hashes.count()) {
    hashText(hashes[static_cast<std::uint32_t>(index)], text);
  }
  side_.show(optionValueWidgetsOrEmpty(text));
}

void OptionCheckMore::setChoicesText(const ovn::SimpleArray<ovn::SimpleStringWide>& texts, std::int32_t index) {
  index_ = index;
  count_ = static_cast<std::int32_t>(texts.count());
  choiceTexts_ = texts;
  choiceHashes_.resize(texts.count());
  // Zeroed so that select() passes over hashes left from an earlier setChoices() and uses the
  // texts.
  for (std::uint32_t& hash : choiceHashes_) hash = 0;
  const bool inside = index >= 0 && static_cast<std::uint32_t>(index) < texts.count();
  side_.show(inside ? optionValueWidgetsOrEmpty(texts[static_cast<std::uint32_t>(index)]) : u"");
}

// ---------------------------------------------------------------- text box

OptionTextBox::OptionTextBox(ovn::D2aTask* layout) : OptionWidgetBase(layout, 0) {}

void OptionTextBox::setup() {
  button_ = OptionChoiceButton(child(task_, "list_p_option_one_00", 0));
  button_.setState(OptionButtonPart::kPassive, false, true);
  // This row has no choice to tick, so the check stays in kNone. The other display methods set it
  // again after they change the button.
  button_.check().setState(OptionButtonPart::kNone, false, true);
}

// Replaces the left and right handling of the base with the decide key. Both ways out return 0, so
// the result does not tell whether the window was opened.
std::int32_t OptionTextBox::input(bool sound) {
  if (!isMenuKeyTriggered(kMenuKeyDecide)) return 0;
  if (sound) playUiSound(kOptionValueWidgetsSoundSelect);
  if (NameInputWindow* window = NameInputWindow::getInstance()) {
    // The row's integer is the window's preset: the rule comment's is the
    // online one (word-checked), the password's a four-digit code. The
    // profile's name row opens no box: the window raises its flag and the
    // page hands over to the name page.
    window->openPreset(optionValueWidgetsOrEmpty(text_), index_);
    if (index_ != NameInputWindow::kPresetFlagOnly) waitingInput_ = 1;
  }
  return 0;
}

void OptionTextBox::update(float dt) {
  OptionWidgetBase::update(dt);
  button_.update(dt);
  // The text is fetched once no dialog at all is open, and the flag is cleared first so that this
  // happens once for each opening.
  if (!waitingInput_ || isAnyDialogOpen()) return;
  waitingInput_ = 0;
  if (const NameInputWindow* window = NameInputWindow::getInstance()) {
    text_ = window->text();
    button_.setText(optionValueWidgetsOrEmpty(text_));
    // The step: refused, or the text the row took (its ASCII; '?' for
    // any other character).
    if (window->state() == NameInputWindow::kRefused) {
      echoStep("option text: refused");
    } else {
      std::string shown;
      for (const char16_t* at = optionValueWidgetsOrEmpty(text_); *at; ++at) {
        // Keeps the printable ASCII range, 0x20 to 0x7E. The loop runs over UTF-16 units, so a
        // character stored as a surrogate pair shows as two question marks.
        shown.push_back(*at >= 0x20 && *at < 0x7F ? static_cast<char>(*at) : '?');
      }
      echoStep("option text: took \"%s\"", shown.c_str());
    }
  }
  // Runs after a refused text too, and even when the window is gone, but just for a row whose
  // preset is 1.
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance(); help && index_ == 1) {
    ovn::SimpleStringWide message;
    hashText(ovn::crc32String("SYS_MENU_6-6-1_INFO_10"), message);
    const MenuPath path = {77, -1, -1, -1};
    help->saveStateWithText(path, message, ovn::crc32String("SYS_MENU_option_text_input_key_help"), true, true);
  }
}

// value is not a choice: it becomes the preset that input() passes to the window, and it also
// decides whether update() sets the help text.
void OptionTextBox::setText(const char16_t* text, std::int32_t value) {
  text_.assignCStr(text);
  button_.setText(optionValueWidgetsOrEmpty(text_));
  index_ = value;
}

void OptionTextBox::resetDisplay() {
  button_.setState(OptionButtonPart::kPassive, false, true);
  button_.check().setState(OptionButtonPart::kNone, false, true);
  // The row rests in its unfocused form, with wrapped text, until setFocusLook() finds it focused.
  button_.setHighlighted(true);
}

void OptionTextBox::setFocusLook(bool animate) {
  if (button_.isDisabled()) return;
  button_.setHighlighted(true);
  if (focused_) {
    button_.setState(OptionButtonPart::kToActive, false, true);
    button_.setHighlighted(false);
  } else {
    button_.setState(animate ? OptionButtonPart::kToPassive : OptionButtonPart::kPassive, false, true);
  }
  button_.check().setState(OptionButtonPart::kNone, false, true);
}

void OptionTextBox::setDisabled(const ovn::SimpleArray<std::uint8_t>& flags, bool whole) {
  // The box has a single button, so just the first flag counts.
  if (flagAt(flags, 0) || whole) {
    button_.enter(OptionButtonPart::kDisabled);
    button_.stopCursor();
    button_.setHighlighted(true);
  } else if (button_.state() == OptionButtonPart::kDisabled) {
    button_.setState(OptionButtonPart::kPassive, false, true);
  }
  button_.check().setState(OptionButtonPart::kNone, false, true);
}

}  // namespace vask
