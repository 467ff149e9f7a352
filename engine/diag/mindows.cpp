/*
 * Runs an on-screen debug menu: a tree of folders and items whose items point at the caller's
 * variables, to be changed in place by pad or keyboard. Each update handles opening, then hands
 * control to the item being edited or to navigate, frees deleted items and draws. Rows have no
 * stored index: counting, finding and drawing walk the open folders in the same order, and cursor
 * and scroll position are row numbers in that order. The menu, its drawing helper and its input
 * are file-wide pointers that may be null. Items deleted during an update or callback are unlinked
 * at once and destroyed later.
 */
#include "engine/diag/mindows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "engine/core/memory.h"
#include "engine/core/text_parse.h"
#include "engine/core/text_util.h"
#include "engine/diag/profiler.h"

namespace ovn {
namespace {

// Null until createInstance. Item code reads this pointer directly, so items can call back and be
// deleted with or without a menu.
Mindows* instance = nullptr;
Mindows_Helper* helper = nullptr;
MindowsInput* input = nullptr;
MindowsFolder::Allocate allocateHook = nullptr;

// Pad bits the menu reads.
constexpr std::uint64_t kPadSelect = 0x1;
constexpr std::uint64_t kPadUp = 0x4;
constexpr std::uint64_t kPadDown = 0x8;
constexpr std::uint64_t kPadLeft = 0x10;
constexpr std::uint64_t kPadRight = 0x20;
constexpr std::uint64_t kPadR = 0x80;
constexpr std::uint64_t kPadCross = 0x200;
constexpr std::uint64_t kPadCircle = 0x800;

// Key codes: 0xF00 + the DirectInput scan code.
constexpr std::uint16_t key(std::uint16_t scan) { return static_cast<std::uint16_t>(0xF00 + scan); }
// key(0x01) gives 0xF01 and key(0xC8) gives 0xFC8. Scan codes from 0x80 up belong to the extended
// keys, which is why the numeric pad's Enter (0x9C) and the main Return (0x1C) need separate
// constants and are tested together.
constexpr std::uint16_t kEscape = key(0x01);
constexpr std::uint16_t kReturn = key(0x1C);
constexpr std::uint16_t kNumpadEnter = key(0x9C);
constexpr std::uint16_t kLeftShift = key(0x2A);
constexpr std::uint16_t kRightShift = key(0x36);
constexpr std::uint16_t kLeftControl = key(0x1D);
constexpr std::uint16_t kRightControl = key(0x9D);
constexpr std::uint16_t kUp = key(0xC8);
constexpr std::uint16_t kDown = key(0xD0);
constexpr std::uint16_t kLeft = key(0xCB);
constexpr std::uint16_t kRight = key(0xCD);

constexpr std::uint32_t kTextColour = 0xFFFFFFFFu;
constexpr std::uint32_t kOutline = 0xFF000000u;
constexpr float kTwoPi = 6.2831855f;
// The smallest window Control and the arrows leave: one row.
constexpr float kMinimumSize = MindowsCommon::kRowHeight;

// The helper takes addresses, here of this call's own parameters and locals, so they hold only
// until the call returns. Without a helper, or with its function unset, nothing is drawn and the
// rest of the menu runs on unchanged.
void drawRect(float x, float y, float width, float height, std::uint32_t colour) {
  if (!helper || !helper->drawRect) return;
  const float depth = MindowsCommon::kDepth;
  helper->drawRect(&x, &y, &depth, &width, &height, &colour);
}

void drawText(float x, float y, const char* text) {
  if (!helper || !helper->drawText) return;
  helper->drawText(x, y, MindowsCommon::kDepth, MindowsCommon::kRowHeight, MindowsCommon::kRowHeight, text,
                   static_cast<std::int32_t>(kTextColour), 0, 0, 0.0f, 0, 0.0f, 0.0f, kOutline);
}

void setLayer(std::int32_t layer) {
  if (helper && helper->setLayer) helper->setLayer(layer);
}

void* allocateItem(std::uint64_t size) {
  if (allocateHook) return allocateHook(size, "MindowsItem");
  return memory::allocate(size, "MindowsItem", 0);
}

// The items are built by placement new in a block from allocateItem, so the destructor is called
// by hand before the block is released. The item must already be out of its folder's list, or the
// list would keep a dangling pointer.
void destroyItem(MindowsCommon* item) {
  item->~MindowsCommon();
  memory::release(item);
}

// Climbs the parent links from item, and item itself counts as contained. deleteItem uses it to
// learn whether the edited item lies somewhere below the one being deleted.
bool contains(MindowsCommon* ancestor, MindowsCommon* item) {
  for (MindowsCommon* at = item; at; at = at->getParent()) {
    if (at == ancestor) return true;
  }
  return false;
}

// A float turned into T without overflow: NaN gives 0, values beyond the
// range its nearest end.
template <class T>
T fromFloat(float value) {
  if (std::isnan(value)) return T{};
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(value);
  } else {
    // The limits are compared as doubles because a float cannot hold 2147483647 exactly. For
    // 64-bit unsigned the maximum rounds up to 2^64 even as a double; testing with >= catches that
    // value before the cast, which would be undefined there. 3e9 into a 32-bit int gives
    // 2147483647, and -3.5 into an unsigned gives 0.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
    const double v = static_cast<double>(value);
    if (v <= lowest) return std::numeric_limits<T>::lowest();
    if (v >= highest) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }
}

// The pad counts as the menu's only while the input's current reader equals its owner; update sets
// the reader to 2 at its start while the menu is open and back to 0 before it draws.
bool padIsMenus() { return input && input->hasController() && input->getReader() == input->getOwner(); }

bool keyboardActive() { return input && input->hasKeyboard() && input->isKeyboardActive(); }

// The keys an edit types (digits, '.', '-' of the main rows and the numeric
// pad), then the two that remove the last character.
struct TypedKey {
  std::uint16_t scan;
  char character;
};
// Main-row and numeric-pad keys map to the same character. The table's order is also the order in
// which keys of one update are appended: 3 and 1 arriving together give "13".
constexpr TypedKey kTypedKeys[] = {
    {0x0B, '0'}, {0x52, '0'}, {0x02, '1'}, {0x4F, '1'}, {0x03, '2'}, {0x50, '2'}, {0x04, '3'},
    {0x51, '3'}, {0x05, '4'}, {0x4B, '4'}, {0x06, '5'}, {0x4C, '5'}, {0x07, '6'}, {0x4D, '6'},
    {0x08, '7'}, {0x47, '7'}, {0x09, '8'}, {0x48, '8'}, {0x0A, '9'}, {0x49, '9'}, {0x34, '.'},
    {0x53, '.'}, {0x0C, '-'}, {0x4A, '-'},
};
constexpr std::uint16_t kErasingKeys[] = {0xD3, 0x0E};

// Whether a key the edit types or erases with is down. The keyboard pad
// binds some of them to pad buttons too (the digits 1 to 4 to its
// directions, by default), so while one is down the pad's word holds that
// key again: the edit takes the key as text and the pad's steps not.
bool typingKeyHeld() {
  if (!keyboardActive()) return false;
  for (const TypedKey& typed : kTypedKeys) {
    if (input->isKeyHeld(key(typed.scan))) return true;
  }
  for (std::uint16_t scan : kErasingKeys) {
    if (input->isKeyHeld(key(scan))) return true;
  }
  return false;
}

// The typed characters of the keyboard into text (digits, '.', '-'), then
// Delete or Backspace removes the last one.
void mindowsReadEditKeys(char* text, std::uint64_t capacity) {
  if (!keyboardActive()) return;
  // One byte is kept for the terminator, with a ceiling of 62 characters: a 32-byte buffer takes
  // 31, a 100-byte one 62. The capacity must be at least 1, since 0 would wrap in the subtraction.
  const std::uint64_t limit = capacity < 63 ? capacity - 1 : 62;
  for (const TypedKey& typed : kTypedKeys) {
    // The text is not checked for being a number; a second '.' or a '-' in the middle is accepted
    // here and left to parseText.
    if (!input->isKeyRepeated(key(typed.scan))) continue;
    const std::uint64_t length = std::strlen(text);
    if (length < limit) {
      text[length] = typed.character;
      text[length + 1] = '\0';
    }
  }
  if (input->isKeyRepeated(key(kErasingKeys[0])) || input->isKeyRepeated(key(kErasingKeys[1]))) {
    const std::uint64_t length = std::strlen(text);
    if (length > 0) text[length - 1] = '\0';
  }
}

// The steps of an edit as pad direction bits: the pad's (while it is the
// menu's and no typing key is down) and the keyboard's arrows, which step
// as the pad's directions do, as they move the cursor outside an edit.
std::uint64_t editSteps() {
  constexpr std::uint64_t kDirections = kPadUp | kPadDown | kPadLeft | kPadRight;
  std::uint64_t steps = 0;
  // The pad word is masked to the directions, so CIRCLE and CROSS never count as a step; update
  // reads those two itself.
  if (padIsMenus() && !typingKeyHeld()) steps = input->padRepeat() & kDirections;
  if (keyboardActive()) {
    if (input->isKeyRepeated(kUp)) steps |= kPadUp;
    if (input->isKeyRepeated(kDown)) steps |= kPadDown;
    if (input->isKeyRepeated(kLeft)) steps |= kPadLeft;
    if (input->isKeyRepeated(kRight)) steps |= kPadRight;
  }
  return steps;
}

}  // namespace

// ---- MindowsCommon ------------------------------------------------------------------------

MindowsCommon::MindowsCommon(const char* name, bool toggles, MindowsFolder* parent, Kind kind)
    : parent_(parent), kind_(kind), toggles_(toggles) {
  // The item keeps its own copy of the name, so the caller's string need not outlive the call. A
  // null name becomes an empty one.
  copyTruncated(name_, kNameCapacity, name ? name : "");
}

// row is a counter shared by the whole tree walk. It advances past this item whether or not it
// matched, so the next sibling compares against its own number.
MindowsCommon* MindowsCommon::findByRow(std::int32_t target, std::int32_t& row) {
  const bool hit = target == row;
  ++row;
  return hit ? this : nullptr;
}

// The items pass &value_, the address of their pointer and not of the variable, so a callback
// dereferences twice to reach the value. The depth count makes deleteItem postpone destruction
// while a callback is on the stack, because the item being deleted may be the one whose method is
// running.
void MindowsCommon::callBack(void* valueAddress) {
  if (!callback_) return;
  Mindows* menu = instance;
  if (menu) ++menu->callbackDepth_;
  callback_(userData_, valueAddress);
  // The callback may have destroyed the menu; comparing with the current instance keeps the
  // decrement off a released object.
  if (menu && instance == menu) --menu->callbackDepth_;
}

void MindowsCommon::getName(char (&out)[kNameCapacity]) const { std::memcpy(out, name_, kNameCapacity); }

// Claims the next row number for one item and draws its highlight and label if that row is in the
// window. Returns false when nothing was drawn, and then isCursor and rowTop are untouched, so
// callers initialise them.
bool MindowsCommon::drawRowFrame(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row,
                                 const char* label, bool editingHighlight, bool& isCursor, float& rowTop) {
  const std::int32_t r = row;
  // Past the bottom the counter stays at endRow, so later items in the walk are turned away by the
  // same test. Rows above firstRow do advance it: with firstRow 10 and endRow 30, row 9 is counted
  // but not drawn, and row 12 lands two row heights below the top.
  if (r >= context.endRow) return false;
  ++row;
  if (r < context.firstRow) return false;
  rowTop = context.y + static_cast<float>(r - context.firstRow) * kRowHeight;
  isCursor = r == context.cursorRow;
  if (isCursor) {
    drawRect(context.x, rowTop, context.width, kRowHeight,
             editingHighlight && context.editing ? kEditHighlight : kHighlight);
  }
  drawText(context.x + static_cast<float>(depth) * kRowHeight, rowTop, label);
  return true;
}

void MindowsCommon::drawValue(const MindowsDrawContext& context, float rowTop, const char* text) {
  // Each character is taken as half a row height wide, which right-aligns the text: "TRUE" starts
  // two row heights left of the right edge.
  const float width = static_cast<float>(std::strlen(text)) * (kRowHeight / 2.0f);
  drawText(context.x + context.width - width, rowTop, text);
}

// ---- Number items --------------------------------------------------------------------------

template <class T>
MindowsEditValue<T>::MindowsEditValue(const char* name, MindowsFolder* parent, Kind kind, T* value, T minimum,
                                      T maximum, T step)
    : MindowsCommon(name, false, parent, kind), value_(value), min_(minimum), max_(maximum), step_(step) {}

// Unsigned values go out as signed text, to be read back by parseInt and a cast: 0xFFFFFFFF
// becomes "-1", and parseText turns that into 0xFFFFFFFF again.
template <class T>
void MindowsEditValue<T>::formatEdit(char* buffer, std::uint64_t size, T value) const {
  if constexpr (std::is_floating_point_v<T>) {
    std::snprintf(buffer, size, "%.5f", static_cast<double>(value));
  } else {
    std::snprintf(buffer, size, "%d", static_cast<int>(static_cast<std::int32_t>(value)));
  }
}

template <class T>
T MindowsEditValue<T>::parseText(const char* text) const {
  if constexpr (std::is_floating_point_v<T>) {
    return parseFloat(text);
  } else {
    return static_cast<T>(parseInt(text));
  }
}

// Runs once per update while the item is edited. Steps come first because they rewrite the whole
// text; characters typed in the same update are then appended to the new text instead of being
// overwritten.
template <class T>
void MindowsEditValue<T>::activate() {
  adjust();
  mindowsReadEditKeys(editText_, sizeof editText_);
  if (toggles_) callBack(&value_);
}

// A keyboard edit starts with an empty text so that digits replace the old value; a pad edit
// starts from the current value, which its steps need as a base. The saved value is in the
// variable's own units, ready for cancelEdit.
template <class T>
void MindowsEditValue<T>::beginEdit(bool clearText) {
  if (clearText) {
    editText_[0] = '\0';
  } else {
    formatEdit(editText_, sizeof editText_, toDisplay(getValue()));
  }
  saved_ = getValue();
}

// Writes the edit text through to the variable and clamps it. An empty text leaves the value as it
// was, apart from the clamp, and still calls back; without a variable nothing happens at all.
template <class T>
void MindowsEditValue<T>::applyEdit() {
  if (!value_) return;
  // The bounds are held in display units and converted before comparing with the variable: for a
  // radian item a maximum of 180 becomes 180 * 6.2831855 / 360, about 3.1415927.
  const T lo = fromDisplay(min_);
  const T hi = fromDisplay(max_);
  if (editText_[0] != '\0') *value_ = fromDisplay(parseText(editText_));
  if (*value_ < lo) {
    *value_ = lo;
  } else if (*value_ > hi) {
    *value_ = hi;
  }
  callBack(&value_);
}

// Steps have already written to the variable through applyEdit, so cancelling must restore it and
// call back again, or the callback's owner would keep the last stepped value.
template <class T>
void MindowsEditValue<T>::cancelEdit() {
  if (value_) *value_ = saved_;
  callBack(&value_);
}

// Turns this update's direction steps into a new text and applies it at once, so the variable
// follows the pad before the edit is committed. Typed characters, by contrast, wait in the text
// until the next step or the commit.
template <class T>
void MindowsEditValue<T>::adjust() {
  const std::uint64_t repeat = editSteps();
  if (repeat == 0) return;
  bool produced = false;
  T next{};
  const auto startText = [this] {
    if (editText_[0] == '\0') formatEdit(editText_, sizeof editText_, getValue());
    return editText_[0] != '\0';
  };
  // One step times the multiplier, in single precision as the pad steps
  // have always been; ints add it in 64 bits so a step past the range
  // clamps instead of overflowing.
  const auto stepped = [this](float multiplier, bool up) -> T {
    // The base is the text and not the variable, so digits typed but not yet applied count: with
    // "12" typed and a step of 1, Up gives 13.
    const T base = parseText(editText_);
    if constexpr (std::is_floating_point_v<T>) {
      const float delta = step_ * multiplier;
      const T result = up ? base + delta : base - delta;
      return up ? (result > max_ ? max_ : result) : (result < min_ ? min_ : result);
    } else if constexpr (std::is_signed_v<T>) {
      const std::int64_t delta = static_cast<std::int64_t>(static_cast<float>(step_) * multiplier);
      const std::int64_t result = up ? std::int64_t{base} + delta : std::int64_t{base} - delta;
      if (up) return result > std::int64_t{max_} ? max_ : static_cast<T>(result);
      return result < std::int64_t{min_} ? min_ : static_cast<T>(result);
    } else {
      // Unsigned: a step below 0 wraps, and applyEdit clamps the wrapped
      // value to the upper bound.
      const T delta = fromFloat<T>(static_cast<float>(step_) * multiplier);
      const T result = up ? static_cast<T>(base + delta) : static_cast<T>(base - delta);
      return up ? (result > max_ ? max_ : result) : (result < min_ ? min_ : result);
    }
  };
  // Up and Left raise the value, Down and Right lower it; Left and Right take ten steps at once.
  // From "5" with a step of 1, Left gives 15, and Up with Left together also gives 15, not 16.
  if (repeat & (kPadUp | kPadLeft)) {
    const float multiplier = (repeat & kPadLeft) ? 10.0f : 1.0f;
    if (startText()) {
      next = stepped(multiplier, true);
      produced = true;
    }
  }
  // The text is not rewritten between the two blocks, so when both directions arrive this one
  // starts from the same base and its result replaces the other: "5" with Up and Down gives 4.
  if (repeat & (kPadDown | kPadRight)) {
    const float multiplier = (repeat & kPadRight) ? 10.0f : 1.0f;
    if (startText()) {
      next = stepped(multiplier, false);
      produced = true;
    }
  }
  if (!produced) return;
  formatEdit(editText_, sizeof editText_, next);
  applyEdit();
}

// Sets the variable from outside an edit, in its own units: no fromDisplay and no clamp to min_
// and max_, unlike applyEdit. Numbers of every type are parsed as floats, and fromFloat keeps them
// within the type's range.
template <class T>
void MindowsEditValue<T>::storeFromText(const char* text) {
  copyTruncated(setText_, sizeof setText_, text ? text : "");
  if (value_) {
    const float parsed = parseFloat(setText_);
    if constexpr (std::is_same_v<T, std::uint64_t>) {
      *value_ = fromFloat<std::uint64_t>(parsed);
    } else {
      *value_ = fromFloat<T>(parsed);
    }
  }
}

// setText_ still holds the text while the callback runs and is emptied afterwards, so a callback
// can tell a value set by text from an edited one.
template <class T>
void MindowsEditValue<T>::setFromText(const char* text) {
  storeFromText(text);
  callBack(&value_);
  setText_[0] = '\0';
}

// The value is stored in any case; only the callback depends on toggles_ and on user data being
// present.
template <class T>
void MindowsEditValue<T>::setFromTextIfEnabled(const char* text) {
  storeFromText(text);
  if (toggles_ && userData_) callBack(&value_);
  setText_[0] = '\0';
}

template <class T>
void MindowsEditValue<T>::draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) {
  bool isCursor = false;
  float rowTop = 0.0f;
  if (!drawRowFrame(context, depth, row, name_, true, isCursor, rowTop)) return;
  // The row under edit shows the raw text, not the variable, so half-typed input stays visible; an
  // empty text leaves the value column blank.
  if (isCursor && context.editing) {
    if (editText_[0] != '\0') drawValue(context, rowTop, editText_);
    return;
  }
  // snprintf cuts what does not fit: a float near 3.4e38 has 39 digits before the point and is
  // shown only in part.
  char text[32];
  if constexpr (std::is_floating_point_v<T>) {
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(toDisplay(getValue())));
  } else if constexpr (std::is_signed_v<T>) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(getValue()));
  } else {
    // Unsigned values are shown in hexadecimal, low 32 bits only: 255 appears as 000000ff, while
    // the edit text for it is decimal "255".
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(static_cast<std::uint32_t>(getValue())));
  }
  drawValue(context, rowTop, text);
}

// The template bodies are in this source file, so each value type used elsewhere must be
// instantiated here; a new type needs its own line or it fails to link.
template class MindowsEditValue<std::int32_t>;
template class MindowsEditValue<std::uint32_t>;
template class MindowsEditValue<std::uint64_t>;
template class MindowsEditValue<float>;

void MindowsInt::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%d", static_cast<int>(getValue()));
}

void MindowsUInt::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%u", static_cast<unsigned>(getValue()));
}

void MindowsSize::formatEdit(char* buffer, std::uint64_t size, std::uint64_t value) const {
  std::snprintf(buffer, size, "%d", static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
}

// For 0x100000005 the edit text is "5", and reading it back joins the high word 0x100000000 with
// 5. The cast to 32 bits matters for negative text: "-1" becomes 0xFFFFFFFF without spreading its
// sign into the high word.
std::uint64_t MindowsSize::parseText(const char* text) const {
  // The text holds the low word only: the high word stays the variable's.
  const std::uint64_t high = getValue() & 0xFFFFFFFF00000000ull;
  return high | static_cast<std::uint32_t>(parseInt(text));
}

void MindowsSize::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%u", static_cast<unsigned>(static_cast<std::uint32_t>(getValue())));
}

void MindowsFloat::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%.5f", static_cast<double>(getValue()));
}

// The item is displayed and edited in degrees while the variable stays in radians: 3.1415927 shows
// as 180. The item's limits and step are therefore given in degrees.
float MindowsRadian::toDisplay(float value) const { return value * 360.0f / kTwoPi; }

float MindowsRadian::fromDisplay(float value) const { return value * kTwoPi / 360.0f; }

// Writes radians, the same unit in which storeFromText reads them, and not the degrees shown in
// the menu.
void MindowsRadian::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%.2f", static_cast<double>(getValue()));
}

// ---- Bool and flag items -------------------------------------------------------------------

bool Mindowsbool::getValue() const {
  if (!value_) return false;
  unsigned char byte = 0;
  // The byte is copied out instead of read as a bool, because a bool holding anything but 0 or 1
  // is undefined to read; here any nonzero byte counts as true.
  std::memcpy(&byte, value_, 1);
  return byte != 0;
}

void Mindowsbool::store(bool on) {
  if (!value_) return;
  const unsigned char byte = on ? 1 : 0;
  std::memcpy(value_, &byte, 1);
}

void Mindowsbool::activate() {
  store(!getValue());
  if (toggles_) callBack(&value_);
}

void Mindowsbool::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%s", getValue() ? "1" : "0");
}

void Mindowsbool::setText(const char* text, bool always) {
  const std::int32_t parsed = parseInt(text ? text : "");
  store(parsed != 0);
  // Holds the parsed number only while the callback runs and is -1 outside it. The number itself
  // is kept, not just its truth: "5" stores true and leaves 5 here.
  lastParsed_ = parsed;
  if (always || (toggles_ && userData_)) callBack(&value_);
  lastParsed_ = -1;
}

void Mindowsbool::setFromText(const char* text) { setText(text, true); }

void Mindowsbool::setFromTextIfEnabled(const char* text) { setText(text, false); }

void Mindowsbool::draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) {
  bool isCursor = false;
  float rowTop = 0.0f;
  if (drawRowFrame(context, depth, row, name_, false, isCursor, rowTop)) {
    drawValue(context, rowTop, getValue() ? "TRUE" : "FALSE");
  }
}

// On means that all bits of the mask are set. With mask 6, a value of 2 is off; activating it
// gives 6, and activating again clears both bits.
bool MindowsFlag::isOn() const { return value_ && (*value_ & mask_) == mask_; }

void MindowsFlag::activate() {
  if (value_) *value_ = isOn() ? (*value_ & ~mask_) : (*value_ | mask_);
  if (toggles_) callBack(&value_);
}

void MindowsFlag::formatValue(char* buffer, std::uint64_t size) const {
  std::snprintf(buffer, size, "%08x", static_cast<unsigned>(value_ ? *value_ : 0));
}

void MindowsFlag::setText(const char* text, bool always) {
  copyTruncated(setText_, sizeof setText_, text ? text : "");
  // The number replaces the whole word, bits outside the mask included, just as formatValue writes
  // the whole word; only activate confines itself to the mask.
  if (value_) *value_ = static_cast<std::uint32_t>(parseInt(setText_));
  if (always || (toggles_ && userData_)) callBack(&value_);
  setText_[0] = '\0';
}

void MindowsFlag::setFromText(const char* text) { setText(text, true); }

void MindowsFlag::setFromTextIfEnabled(const char* text) { setText(text, false); }

void MindowsFlag::draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) {
  bool isCursor = false;
  float rowTop = 0.0f;
  if (drawRowFrame(context, depth, row, name_, false, isCursor, rowTop)) {
    drawValue(context, rowTop, isOn() ? "TRUE" : "FALSE");
  }
}

// ---- MindowsFolder -------------------------------------------------------------------------

MindowsFolder::~MindowsFolder() { deleteChildren(); }

// The list is detached before anything is destroyed, so the folder already looks empty while its
// children go. Each next pointer is read first because destroying the item frees it; subfolders
// empty themselves in their own destructors.
void MindowsFolder::deleteChildren() {
  MindowsCommon* item = head_;
  head_ = tail_ = nullptr;
  while (item) {
    MindowsCommon* next = item->next_;
    destroyItem(item);
    item = next;
  }
}

void MindowsFolder::draw(const MindowsDrawContext& context, std::int32_t depth, std::int32_t& row) {
  if (row >= context.endRow) return;
  // Room for the sign in front of the longest name and for the terminator.
  char label[kNameCapacity + 2];
  std::snprintf(label, sizeof label, "%c%s", open_ ? '-' : '+', name_);
  bool isCursor = false;
  float rowTop = 0.0f;
  // The result is ignored on purpose: a folder scrolled off the top may still have children inside
  // the window. They take the row numbers that follow, one indent deeper.
  drawRowFrame(context, depth, row, label, false, isCursor, rowTop);
  if (!open_) return;
  for (MindowsCommon* child = head_; child; child = child->next_) child->draw(context, depth + 1, row);
}

// Must agree with draw and findByRow on what takes a row: the folder itself, then its children
// only while it is open. A closed folder counts 1 however much it holds.
std::int32_t MindowsFolder::countRows() {
  if (!open_) return 1;
  std::int32_t rows = 1;
  for (MindowsCommon* child = head_; child; child = child->next_) rows += child->countRows();
  return rows;
}

// With a closed folder A and an item B under the open root, the root is row 0, A 1 and B 2.
// Opening A with one child makes that child row 2 and B row 3, so a row number means something
// only until a folder changes.
MindowsCommon* MindowsFolder::findByRow(std::int32_t target, std::int32_t& row) {
  if (target == row) return this;
  ++row;
  if (!open_) return nullptr;
  for (MindowsCommon* child = head_; child; child = child->next_) {
    if (MindowsCommon* hit = child->findByRow(target, row)) return hit;
  }
  return nullptr;
}

// Unlinks the item without destroying it and leaves its parent pointer alone; deleteItem clears
// that. Returns false when the item is not a direct child.
bool MindowsFolder::removeChild(MindowsCommon* item) {
  MindowsCommon* previous = nullptr;
  for (MindowsCommon* at = head_; at; previous = at, at = at->next_) {
    if (at != item) continue;
    if (previous) {
      previous->next_ = at->next_;
    } else {
      head_ = at->next_;
    }
    // Without this the next append would link onto the removed item and be lost from the list.
    if (tail_ == at) tail_ = previous;
    at->next_ = nullptr;
    return true;
  }
  return false;
}

// Links only: the parent pointer is not set here but comes from the item's constructor, and the
// item must not be in another folder's list, since its next pointer is overwritten.
void MindowsFolder::appendItem(MindowsCommon* item) {
  if (!item) return;
  item->next_ = nullptr;
  if (tail_) {
    tail_->next_ = item;
  } else {
    head_ = item;
  }
  tail_ = item;
}

// Null brings back the default allocation. Blocks from the hook are also freed by memory::release
// in destroyItem, so the hook must return memory which that call can free.
void MindowsFolder::setAllocate(Allocate allocate) { allocateHook = allocate; }

// Allocates, constructs, attaches the callback and links the item, in that order, so the tree
// never holds a half-built item. On a failed allocation nothing is linked and the result is null.
template <class T, class... Args>
T* MindowsFolder::make(MindowsCallback callback, void* userData, Args... args) {
  void* block = allocateItem(sizeof(T));
  if (!block) return nullptr;
  T* item = new (block) T(args...);
  item->setCallback(callback, userData);
  appendItem(item);
  return item;
}

MindowsFolder* MindowsFolder::addFolder(const char* name) {
  if (MindowsFolder* folder = make<MindowsFolder>(nullptr, nullptr, name, this)) return folder;
  // When allocation fails the caller gets the menu's temp folder, so code that goes on adding
  // items has somewhere to put them. The temp folder is outside the root's tree and is never
  // drawn; the result is null only without a menu.
  return instance ? instance->getTempFolder() : nullptr;
}

MindowsInt* MindowsFolder::addInt(const char* name, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
                                  std::int32_t step, MindowsCallback callback, void* userData) {
  return make<MindowsInt>(callback, userData, name, this, value, minimum, maximum, step);
}

MindowsUInt* MindowsFolder::addUInt(const char* name, std::uint32_t* value, std::uint32_t minimum,
                                    std::uint32_t maximum, std::uint32_t step, MindowsCallback callback,
                                    void* userData) {
  return make<MindowsUInt>(callback, userData, name, this, value, minimum, maximum, step);
}

MindowsSize* MindowsFolder::addSize(const char* name, std::uint64_t* value, std::uint64_t minimum,
                                    std::uint64_t maximum, std::uint64_t step, MindowsCallback callback,
                                    void* userData) {
  return make<MindowsSize>(callback, userData, name, this, value, minimum, maximum, step);
}

MindowsFloat* MindowsFolder::addFloat(const char* name, float* value, float minimum, float maximum, float step,
                                      MindowsCallback callback, void* userData) {
  return make<MindowsFloat>(callback, userData, name, this, value, minimum, maximum, step);
}

MindowsRadian* MindowsFolder::addRadian(const char* name, float* value, float minimum, float maximum, float step,
                                        MindowsCallback callback, void* userData) {
  return make<MindowsRadian>(callback, userData, name, this, value, minimum, maximum, step);
}

Mindowsbool* MindowsFolder::addBool(const char* name, bool* value, MindowsCallback callback, void* userData) {
  return make<Mindowsbool>(callback, userData, name, this, value);
}

MindowsFlag* MindowsFolder::addFlag(const char* name, std::uint32_t* value, std::uint32_t mask,
                                    MindowsCallback callback, void* userData) {
  return make<MindowsFlag>(callback, userData, name, this, value, mask);
}

// Builds a subfolder with one item per consecutive float. The items point straight into the
// caller's array, which must outlive them, and labels needs at least count entries. A null array
// leaves an empty folder. All components share the callback and user data.
void MindowsFolder::addFloats(const char* name, float* value, std::int32_t count, const char* const* labels,
                              bool angles, float minimum, float maximum, float step, MindowsCallback callback,
                              void* userData) {
  MindowsFolder* folder = make<MindowsFolder>(nullptr, nullptr, name, this);
  if (!folder || !value) return;
  for (std::int32_t i = 0; i < count; ++i) {
    if (angles) {
      folder->addRadian(labels[i], value + i, minimum, maximum, step, callback, userData);
    } else {
      folder->addFloat(labels[i], value + i, minimum, maximum, step, callback, userData);
    }
  }
}

namespace {
constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"R", "G", "B", "A"};
constexpr const char* kHsva[] = {"H", "S", "V", "A"};
}  // namespace

void MindowsFolder::addVector2(const char* name, float* value, float minimum, float maximum, float step,
                               MindowsCallback callback, void* userData) {
  addFloats(name, value, 2, kXyzw, false, minimum, maximum, step, callback, userData);
}

void MindowsFolder::addVector3(const char* name, float* value, float minimum, float maximum, float step,
                               MindowsCallback callback, void* userData) {
  addFloats(name, value, 3, kXyzw, false, minimum, maximum, step, callback, userData);
}

void MindowsFolder::addVector4(const char* name, float* value, float minimum, float maximum, float step,
                               MindowsCallback callback, void* userData) {
  addFloats(name, value, 4, kXyzw, false, minimum, maximum, step, callback, userData);
}

void MindowsFolder::addRadianVector3(const char* name, float* value, float minimum, float maximum, float step,
                                     MindowsCallback callback, void* userData) {
  addFloats(name, value, 3, kXyzw, true, minimum, maximum, step, callback, userData);
}

void MindowsFolder::addColorRGBA(const char* name, float* value, float minimum, float maximum, float step,
                                 MindowsCallback callback, void* userData) {
  addFloats(name, value, 4, kRgba, false, minimum, maximum, step, callback, userData);
}

void MindowsFolder::addColorRGB(const char* name, float* value, float minimum, float maximum, float step,
                                MindowsCallback callback, void* userData) {
  addFloats(name, value, 3, kRgba, false, minimum, maximum, step, callback, userData);
}

// Here withAlpha comes before userData, unlike the argument order of the other colour calls. It
// decides between three and four floats, so the array must have a fourth when it is set.
void MindowsFolder::addColorHSV(const char* name, float* value, float minimum, float maximum, float step,
                                MindowsCallback callback, bool withAlpha, void* userData) {
  addFloats(name, value, withAlpha ? 4 : 3, kHsva, false, minimum, maximum, step, callback, userData);
}

// ---- Mindows -------------------------------------------------------------------------------

Mindows::Mindows(bool chordEnabled)
    : root_("Mindows Root", nullptr),
      temp_("Mindows Temp", nullptr),
      position_{600.0f, 40.0f},
      size_{330.0f, 400.0f},
      chordEnabled_(chordEnabled) {
  // Doubles the starting layout: the window sits at 1200, 80 and measures 660 by 800.
  for (float& v : position_) v *= 2.0f;
  for (float& v : size_) v *= 2.0f;
  root_.activate();
}

Mindows::~Mindows() {
  temp_.deleteChildren();
  root_.deleteChildren();
  // Deferred items were unlinked from their folders when deleted, so the two trees above cannot
  // have destroyed them already.
  for (MindowsCommon* item : deferred_) destroyItem(item);
  deferred_.clear();
}

// An existing menu is kept, and chordEnabled is then ignored. The helper is created separately, so
// a second call can still supply one that is missing.
void Mindows::createInstance(bool chordEnabled) {
  if (!instance) {
    void* block = memory::allocate(sizeof(Mindows), "Mindows", 0);
    if (block) instance = new (block) Mindows(chordEnabled);
  }
  if (!helper) createHelper();
}

void Mindows::destroyInstance() {
  destroyHelper();
  // The profiler's folder goes with the tree.
  Profiler::forgetDebugItems();
  Mindows* menu = instance;
  // Cleared before the destructor runs, so that anything reached during the teardown finds no menu
  // instead of a half-destroyed one.
  instance = nullptr;
  if (!menu) return;
  menu->~Mindows();
  memory::release(menu);
}

Mindows* Mindows::getInstance() { return instance; }

Mindows_Helper* Mindows::getHelper() { return helper; }

void Mindows::createHelper() {
  if (helper) return;
  void* block = memory::allocate(sizeof(Mindows_Helper), "Mindows_Helper", 0);
  if (block) helper = new (block) Mindows_Helper();
}

void Mindows::destroyHelper() {
  Mindows_Helper* record = helper;
  helper = nullptr;
  if (record) memory::release(record);
}

void Mindows::setInput(MindowsInput* value) { input = value; }

MindowsInput* Mindows::getInput() { return input; }

// Whole rows only: a partly fitting last row is dropped by the conversion.
std::int32_t Mindows::visibleRows() const { return static_cast<std::int32_t>(size_[1] / MindowsCommon::kRowHeight); }

std::int32_t Mindows::getEndRow() const { return firstRow_ + visibleRows(); }

void Mindows::setOpen(bool open) {
  open_ = open;
  if (input && input->hasController()) input->setOwner(open ? 2 : 0);
}

MindowsCommon* Mindows::itemAtCursor() {
  std::int32_t row = 0;
  return root_.findByRow(cursor_, row);
}

bool Mindows::padOwned(MindowsInput& in) const { return in.getReader() == in.getOwner(); }

// Collects every item of that exact name, duplicates and the root included. Unlike the row walk it
// also enters closed folders, so hidden items are found. The temp folder is outside the root and
// is not searched.
void Mindows::findItems(const char* name, SimpleVector<MindowsCommon*>& out) {
  if (!name) return;
  // Pre-order without recursion: a folder's children right after it.
  MindowsCommon* at = &root_;
  while (at) {
    if (std::strcmp(at->name(), name) == 0) out.push(at);
    if (at->isFolder() && static_cast<MindowsFolder*>(at)->getHead()) {
      at = static_cast<MindowsFolder*>(at)->getHead();
      continue;
    }
    while (at && at != &root_ && !at->getNext()) at = at->getParent();
    // After the last child of a folder the climb above stops at the first ancestor with a next
    // sibling, and the walk goes on there; arriving back at the root ends it.
    at = (at && at != &root_) ? at->getNext() : nullptr;
  }
}

// Unlinks the item at once, so it is no longer drawn or found, and destroys it now or later. Items
// without a parent, such as the root, are ignored.
void Mindows::deleteItem(MindowsCommon* item) {
  if (!item || !item->getParent()) return;
  Mindows* menu = instance;
  if (menu && item == menu->getTempFolder()) return;
  MindowsFolder* parent = item->getParent();
  if (!parent->removeChild(item)) return;
  // With the parent cleared, a second deleteItem on an item still waiting in deferred_ returns at
  // the first check, so it cannot be queued and destroyed twice.
  item->parent_ = nullptr;
  if (menu && menu->edited_ && contains(item, menu->edited_)) {
    // The edit ends with its item; the next update must not take the item
    // now under the cursor for it.
    menu->editing_ = false;
    menu->edited_ = nullptr;
  }
  if (menu && (menu->updating_ || menu->callbackDepth_ > 0)) {
    // A callback deletes: the item may be the one running.
    menu->deferred_.push(item);
    return;
  }
  destroyItem(item);
}

// Call only when no item method is on the stack. A deferred folder takes its remaining children
// along; a child deleted on its own has left the folder's list and has its own entry.
void Mindows::flushDeferred() {
  for (MindowsCommon* item : deferred_) destroyItem(item);
  deferred_.clear();
}

// Handles at most one kind of action per update, by priority: moving the window, resizing it,
// cursor up, cursor down, left, right, then confirm. Each branch returns, so an arrow used with
// Shift or Control never moves the cursor too. rows is the row count taken by update and must be
// at least 1.
void Mindows::navigate(MindowsInput& in, std::int32_t rows) {
  const bool keyboard = in.hasKeyboard() && in.isKeyboardActive();
  const bool owned = padOwned(in);
  const std::uint64_t repeat = owned ? in.padRepeat() : 0;
  const auto keyRepeated = [&](std::uint16_t code) { return keyboard && in.isKeyRepeated(code); };
  const auto keyHeld = [&](std::uint16_t code) { return keyboard && in.isKeyHeld(code); };
  const auto keyPressed = [&](std::uint16_t code) { return keyboard && in.isKeyPressed(code); };
  const std::int32_t visible = visibleRows();

  if (keyHeld(kLeftShift) || keyHeld(kRightShift)) {
    if (keyRepeated(kUp)) {
      position_[1] -= 4.0f;
    } else if (keyRepeated(kDown)) {
      position_[1] += 4.0f;
    } else if (keyRepeated(kLeft)) {
      position_[0] -= 4.0f;
    } else if (keyRepeated(kRight)) {
      position_[0] += 4.0f;
    }
    return;
  }
  if (keyHeld(kLeftControl) || keyHeld(kRightControl)) {
    if (keyRepeated(kUp)) {
      size_[1] -= 4.0f;
    } else if (keyRepeated(kDown)) {
      size_[1] += 4.0f;
    } else if (keyRepeated(kLeft)) {
      size_[0] -= 4.0f;
    } else if (keyRepeated(kRight)) {
      size_[0] += 4.0f;
    }
    // At least one row: a window without rows would scroll by nothing.
    if (size_[0] < kMinimumSize) size_[0] = kMinimumSize;
    if (size_[1] < kMinimumSize) size_[1] = kMinimumSize;
    return;
  }
  if (keyRepeated(kUp) || (repeat & kPadUp)) {
    if (cursor_ > 0) {
      --cursor_;
    } else {
      // Up from the top wraps to the last row and scrolls to show it: with 50 rows and 20 visible
      // the cursor goes to 49 and the first row to 30. With fewer rows than fit, the first row is
      // 0.
      cursor_ = rows - 1;
      firstRow_ = rows - visible > 0 ? rows - visible : 0;
    }
    if (firstRow_ > cursor_) firstRow_ = cursor_;
    return;
  }
  if (keyRepeated(kDown) || (repeat & kPadDown)) {
    if (cursor_ < rows - 1) {
      ++cursor_;
    } else {
      cursor_ = firstRow_ = 0;
    }
    // Scrolls just enough to keep the cursor on the last visible row: with 20 visible from row 10,
    // moving to row 30 makes the first row 11.
    if (cursor_ >= firstRow_ + visible) firstRow_ = cursor_ - visible + 1;
    return;
  }
  MindowsCommon* item = itemAtCursor();
  if (keyRepeated(kLeft) || (repeat & kPadLeft)) {
    if (!item) return;
    if (item->isFolder() && static_cast<MindowsFolder*>(item)->isOpen()) {
      item->activate();
      return;
    }
    // Left on anything but an open folder jumps to the parent's row. As rows are not stored, each
    // row up to the cursor is looked up until it yields the parent, which always lies above its
    // children. The root has no parent, so the cursor stays.
    MindowsFolder* parent = item->getParent();
    for (std::int32_t r = 0; parent && r <= cursor_; ++r) {
      std::int32_t counter = 0;
      if (root_.findByRow(r, counter) == parent) {
        cursor_ = r;
        break;
      }
    }
    if (firstRow_ > cursor_) firstRow_ = cursor_;
    return;
  }
  if (keyRepeated(kRight) || (repeat & kPadRight)) {
    if (item && item->isFolder()) item->activate();
    return;
  }
  const bool byKey = keyPressed(kReturn) || keyPressed(kNumpadEnter);
  const bool byPad = (repeat & kPadCircle) != 0;
  if (!byKey && !byPad) return;
  if (!item) return;
  // Items that toggle act at once and need no edit mode; the others stay in edit until update
  // commits or cancels them.
  if (item->toggles()) {
    item->activate();
    return;
  }
  // CIRCLE keeps the current value as starting text, while Return starts with an empty one; if
  // both arrive in the same update the pad's way applies.
  item->beginEdit(!byPad);
  editing_ = true;
  // Remembered by pointer and not by row, so the edit stays with its item if a callback shifts the
  // rows. deleteItem clears it when the item goes.
  edited_ = item;
}

// Call once per frame: it takes the input, applies it and draws. Without an input or a controller
// it returns before anything, drawing included.
void Mindows::update() {
  MindowsInput* in = input;
  if (!in || !in->hasController()) return;
  in->selectActivePad();
  if (open_) in->setReader(2);
  if (chordEnabled_) {
    // An owner of 1 blocks the chord unless the reader is 1 as well; with any other owner it is
    // accepted. The chord is SELECT newly pressed while R is held.
    const bool readable = in->getReader() == in->getOwner() || in->getOwner() != 1;
    if (readable && (in->padPressed() & kPadSelect) && (in->padHeld() & kPadR)) {
      open_ = !open_;
      in->setOwner(open_ ? 2 : 0);
    }
  }
  if (!open_) {
    in->setReader(0);
    return;
  }
  // Rows may have vanished since the last update through deletions or folders closing, so both
  // positions are brought back into range. The root always counts, so rows is at least 1. After a
  // drop from 40 rows to 10 with the first row at 15, first row and cursor both become 9.
  const std::int32_t rows = root_.countRows();
  if (firstRow_ >= rows) firstRow_ = cursor_ = rows - 1;
  if (cursor_ >= rows) cursor_ = rows - 1;

  // While this is set deleteItem only queues items, so the item used below stays allocated even if
  // its own callback deletes it.
  updating_ = true;
  if (in->hasKeyboard()) {
    if (editing_) {
      MindowsCommon* item = edited_ ? edited_ : itemAtCursor();
      // Drives one step of the edit: the item reads the direction and typing keys itself. Commit
      // and cancel come afterwards, so a character typed in the same update as Return is still
      // included.
      if (item) item->activate();
      const bool owned = padOwned(*in);
      const bool keyboard = in->isKeyboardActive();
      // The item may have been deleted by its own callback (edited_ null).
      if (editing_ && ((keyboard && (in->isKeyPressed(kReturn) || in->isKeyPressed(kNumpadEnter))) ||
                       (owned && (in->padRepeat() & kPadCircle)))) {
        if (edited_) edited_->commitEdit();
        // Clearing this here also skips the cancel test below: when commit and cancel arrive
        // together, commit wins.
        editing_ = false;
        edited_ = nullptr;
      }
      // Escape cancels as the pad's CROSS does, as Return commits as its
      // CIRCLE does.
      if (editing_ && ((owned && (in->padRepeat() & kPadCross)) || (keyboard && in->isKeyPressed(kEscape)))) {
        if (edited_) edited_->cancelEdit();
        editing_ = false;
        edited_ = nullptr;
      }
    } else {
      navigate(*in, rows);
    }
  }
  updating_ = false;
  // No item method is running any more, so items deleted during the input handling can be
  // destroyed before the tree is drawn.
  flushDeferred();
  in->setReader(0);
  draw();
}

void Mindows::draw() {
  const float x = position_[0];
  const float y = position_[1];
  const float w = size_[0];
  const float h = size_[1];
  setLayer(kDebugLayer);
  // A rectangle one unit larger on each side lies under the black background and shows as the
  // border, so it has to be drawn first.
  drawRect(x - 1.0f, y - 1.0f, w + 2.0f, h + 2.0f, MindowsCommon::kHighlight);
  drawRect(x, y, w, h, 0xFF000000u);
  const std::int32_t visible = visibleRows();
  const std::int32_t rows = root_.countRows();
  // This test also keeps the divisor rows - visible above zero.
  if (rows > visible) {
    const float ratio = static_cast<float>(visible) / static_cast<float>(rows);
    // Spreads the scroll range over the track left free by the bar. With 20 of 50 rows visible and
    // a height of 800 the ratio is 0.4; at first row 30 the offset is 480 and the bar's share is
    // 320, which together reach the bottom at 800.
    const float offset = static_cast<float>(firstRow_) / static_cast<float>(rows - visible) * h * (1.0f - ratio);
    drawRect(x + w - 20.0f + 1.0f, y + 1.0f + offset, 18.0f, ratio * h - 2.0f, MindowsCommon::kHighlight);
  }
  MindowsDrawContext context;
  context.x = x;
  context.y = y;
  // Leaves the scroll bar's strip free: the bar starts 19 units from the right edge, and
  // highlights and right-aligned values end 22 units from it.
  context.width = w - 22.0f;
  context.firstRow = firstRow_;
  context.endRow = firstRow_ + visible;
  context.cursorRow = cursor_;
  context.editing = editing_;
  std::int32_t counter = 0;
  root_.draw(context, 0, counter);
  // The previous layer is not saved: after a draw the layer is k2DObjectLayer whatever it was
  // before.
  setLayer(k2DObjectLayer);
}

}  // namespace ovn
