/*
 * Shows a text in a row of one-character cells and runs the platform text input that edits it.
 * isLoaded is polled until the layout is ready; then setup fixes the kind and length, setPosition
 * the place, show creates the cell layouts and startIme opens the input. Each update copies the
 * input's text into working_ and from there into the cells, and text_ takes it over only when the
 * input ends without a cancel. The cells are built later, inside update, as their layouts finish
 * loading; until built_ is set they are neither stepped nor drawn.
 */
#include "game/ui/d2a_text_input_dialog.h"

#include <cstdio>

#include "engine/app/text_input.h"
#include "engine/core/localisation.h"
#include "engine/input/controller.h"
#include "engine/online/ime_dialog.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char *kTag = "D2A_INPUT_DIALOG_TEXT";
const std::uint32_t kTextInputDialogRoot = ovn::crc32String("_root_");
const std::uint32_t kMessage = ovn::crc32String("m_msg_00");
const std::uint32_t kUnderline = ovn::crc32String("t_underline_00");

// The frame-0 key of a position channel; 0 for a missing object.
float posAt0(D2aTask *task, std::uint32_t id, std::int32_t channel) {
  ovn::D2aVarPos *pos = task ? task->findObjectVarPos(id) : nullptr;
  return pos ? pos->channels[channel].evaluate(0.0f) : 0.0f;
}

// Puts the size word into an object name and hashes it: "com_p_input_bg_%s_00" with "wide" hashes
// "com_p_input_bg_wide_00". The buffer holds 63 characters, and a longer name would be cut and
// give another hash.
std::uint32_t formattedId(const char *format, const char *size) {
  char name[64];
  std::snprintf(name, sizeof(name), format, size);
  return ovn::crc32String(name);
}

std::int32_t clampCells(std::int32_t n) {
  return n < 0                               ? 0
         : n > D2aTextInputDialog::kMaxCells ? D2aTextInputDialog::kMaxCells
                                             : n;
}

} // namespace

// ---- D2aTextInputCell
// -----------------------------------------------------------------

D2aTextInputCell::D2aTextInputCell(ovn::D2aTask *task, bool wide)
    : D2aObjStateTable(task) {
  if (!task)
    return;
  task->setTextByHash(kMessage, u"");
  D2aTask *bg = task->findChildByHash(
      formattedId("com_p_input_bg_%s_00", wide ? "wide" : "narrow"), 0);
  background_ = D2aObjSimpleInLoopOut2(bg);
  if (bg) {
    // The background is held still on its rest frame until highlight changes its state.
    bg->setFrame(D2aTextInputDialog::kBackgroundRestFrame);
    background_.pause();
  }
}

void D2aTextInputCell::update(float dt) {
  D2aObjStateTable::update(dt);
  background_.update(dt);
}

// ---- D2aTextInputDialog
// ---------------------------------------------------------------

D2aTextInputDialog::D2aTextInputDialog() {
  jux::ImeDialog::createInstance();
  const std::int32_t language = ovn::getLanguageIndex();
  // Indices 0 and 13 to 15 are wide, so 12 is narrow and 13 wide. The answer is taken once here,
  // and the cell files, cell counts and marker names depend on it for the dialog's whole life.
  wide_ = language == 0 || (language >= 13 && language <= 15);
}

D2aTextInputDialog::~D2aTextInputDialog() {
  if (kind_ != kUnboundedKind)
    jux::ImeDialog::destroyInstance();
  destroyCells();
  ovn::memory::destroyTagged(layout_);
}

void D2aTextInputDialog::destroyCells() {
  // The cells go first because each was built on the task in the same slot of cellLayouts_.
  for (D2aTextInputCell *&c : cells_)
    ovn::memory::destroyTagged(c);
  for (D2aTask *&t : cellLayouts_)
    ovn::memory::destroyTagged(t);
  cells_.clear();
  cellLayouts_.clear();
}

// Takes at most one step per call, so it must be polled. From step 0, with a layout that is loaded
// at once, four calls answer false and the fifth answers true. A null layout counts as loaded.
bool D2aTextInputDialog::updateLoading() {
  switch (loadStep_) {
  case 0:
    layout_ = ovn::memory::createTagged<D2aTask>(kTag, ovn::memory::getHeap(0),
                                                 kLayout, 1);
    loadStep_ = 1;
    return false;
  case 1:
    if (layout_ && !layout_->checkLoaded())
      return false;
    loadStep_ = 2;
    return false;
  case 2:
    loadStep_ = 3;
    return false;
  case 3:
    // A layer or depth chosen before the layout existed was only remembered; it is applied here.
    setD2aTreeLayerAndDepth(layout_, drawLayer_, getUiDepth(depthLayer_));
    loadStep_ = 4;
    return false;
  default:
    return true;
  }
}

// Kind 3 ignores the request. Kind 2 and the wide cells take it, clamped to 0 to kMaxCells. The
// other narrow kinds know just three row lengths: 4 gives 12, 18 gives 18, and anything else, such
// as 10, gives 16.
std::int32_t D2aTextInputDialog::cellCountFor(std::int32_t kind,
                                              std::int32_t requested,
                                              bool wide) {
  if (kind == 3)
    return wide ? 4 : 12;
  if (kind == 2 || wide)
    return clampCells(requested);
  switch (requested) {
  case 4:
    return 12;
  case 16:
    return 16;
  case 18:
    return 18;
  default:
    return 16;
  }
}

void D2aTextInputDialog::setKind(std::int32_t kind, std::int32_t &requested) {
  kind_ = kind;
  applyKind(requested);
}

// The argument works both ways: it brings in the wished length and carries back the number of
// cells actually used.
void D2aTextInputDialog::applyKind(std::int32_t &requested) {
  cellCount_ = cellCountFor(kind_, requested, wide_);
  requested = cellCount_;
}

void D2aTextInputDialog::place(float x, float y) {
  if (!layout_)
    return;
  // The root has to be moved first, since first_ below reads its position back from the layout.
  layout_->setObjectPosByHash(kTextInputDialogRoot, x, 0, 0);
  layout_->setObjectPosByHash(kTextInputDialogRoot, y, 1, 0);
  const std::uint32_t marker0 = formattedId("n_input_%s_00", sizeName());
  const std::uint32_t marker1 = formattedId("n_input_%s_01", sizeName());
  // The two markers give the distance between neighbouring cells, and the second one gives the x
  // of the cell at index cellCount_ / 2. With markers at x -20 and 20 and the root at 100, pitch_
  // is 40 and first_[0] is 120.
  pitch_ = posAt0(layout_, marker1, 0) - posAt0(layout_, marker0, 0);
  first_[0] = posAt0(layout_, marker1, 0) + posAt0(layout_, kTextInputDialogRoot, 0);
  first_[1] = posAt0(layout_, marker0, 1) + posAt0(layout_, kTextInputDialogRoot, 1);
}

// Discards the old row and starts loading a new one, which tryBuildCells completes. It relies on
// cellCount_ from setKind and on pitch_ from place, so both must have run before.
void D2aTextInputDialog::rebuild() {
  built_ = false;
  singleUnderline_ = kind_ == 0 || kind_ == 4;
  if (layout_) {
    layout_->setObjectVisibleByHash(kUnderline, singleUnderline_, 0);
    if (singleUnderline_) {
      // One underline serves the whole row and is stretched to its width: 16 cells at a pitch of
      // 40 give 640. For the other kinds each cell shows its own underline.
      layout_->setObjectPosByHash(
          kUnderline, static_cast<float>(cellCount_) * pitch_, 2, 0);
    }
  }
  destroyCells();
  const char *file =
      wide_ ? "com_p_input_msg_wide_00.d2b" : "com_p_input_msg_narrow_00.d2b";
  cellLayouts_.resize(static_cast<std::uint32_t>(cellCount_));
  cells_.resize(static_cast<std::uint32_t>(cellCount_));
  for (std::int32_t i = 0; i < cellCount_; ++i) {
    cellLayouts_[static_cast<std::uint32_t>(i)] =
        ovn::memory::createTagged<D2aTask>(kTag, ovn::memory::getHeap(0), file,
                                           1);
    // A null entry marks a cell that tryBuildCells still has to make.
    cells_[static_cast<std::uint32_t>(i)] = nullptr;
  }
  if (layout_) {
    for (const char *name :
         {"com_p_input_msg_wide_00", "com_p_input_msg_narrow_00"}) {
      // The layout's own objects of both widths are hidden, as the visible row consists of the
      // separately loaded cell layouts.
      const std::uint32_t id = ovn::crc32String(name);
      layout_->setObjectVisibleByHash(id, false, 0);
      layout_->setObjectVisibleByHash(id, false, 1);
    }
  }
}

// Runs on each updateLayout until the row is complete. Layouts that are ready get their cell at
// once and are skipped the next time; one still loading only delays the end. A null layout does
// not hold the row up, and a row of 0 cells is complete immediately.
void D2aTextInputDialog::tryBuildCells() {
  const float depth = getUiDepth(depthLayer_);
  const std::int32_t half = cellCount_ / 2;
  bool all = true;
  for (std::uint32_t i = 0; i < cellLayouts_.count(); ++i) {
    D2aTask *task = cellLayouts_[i];
    if (!task || cells_[i])
      continue;
    if (!isD2aTreeLoaded(task)) {
      all = false;
      continue;
    }
    cells_[i] = ovn::memory::createTagged<D2aTextInputCell>(
        kTag, ovn::memory::getHeap(0), task, wide_);
    // With 4 cells, a pitch of 40 and first_[0] at 120, the cells stand at x 40, 80, 120 and 160,
    // which centres the row on a root at 100.
    task->setObjectPosByHash(kTextInputDialogRoot,
                             static_cast<float>(static_cast<std::int32_t>(i) - half) * pitch_ + first_[0], 0, 0);
    task->setObjectPosByHash(kTextInputDialogRoot, first_[1], 1, 0);
    task->setObjectVisibleByHash(kUnderline, !singleUnderline_, 0);
    setD2aTreeLayerAndDepth(task, drawLayer_, depth);
  }
  if (!all)
    return;
  if (everBuilt_)
    clearText();
  built_ = true;
  everBuilt_ = true;
}

void D2aTextInputDialog::updateLayout(float dt) {
  if (layout_)
    layout_->update(dt);
  if (!built_) {
    // In the call that completes the row the cells are not stepped yet; that starts with the next
    // update.
    tryBuildCells();
    return;
  }
  for (std::uint32_t i = 0; i < cellLayouts_.count(); ++i) {
    if (cellLayouts_[i])
      cellLayouts_[i]->update(dt);
    if (cells_[i])
      cells_[i]->update(dt);
  }
}

void D2aTextInputDialog::drawLayout() {
  if (layout_)
    layout_->draw();
  if (!built_)
    return;
  for (D2aTask *t : cellLayouts_) {
    if (t)
      t->draw();
  }
}

void D2aTextInputDialog::setDisplay(bool display) {
  if (layout_) {
    layout_->flags_ = display ? (layout_->flags_ | D2aTask::kFlagDisplay)
                              : (layout_->flags_ & ~D2aTask::kFlagDisplay);
  }
  if (!built_)
    return;
  for (D2aTextInputCell *c : cells_) {
    if (c)
      c->setDisplay(display);
  }
}

// The index is kept as well as applied, because cells built later read it in tryBuildCells.
// setDepthLayer does the same for the depth.
void D2aTextInputDialog::setDrawLayer(std::int32_t index) {
  drawLayer_ = index;
  setD2aTreeLayer(layout_, index);
  for (D2aTask *t : cellLayouts_)
    setD2aTreeLayer(t, index);
}

void D2aTextInputDialog::setDepthLayer(std::int32_t index) {
  depthLayer_ = index;
  setD2aTreeDepth(layout_, getUiDepth(index));
  for (D2aTask *t : cellLayouts_)
    setD2aTreeDepth(t, getUiDepth(index));
}

// Writes one UTF-16 unit into each cell and empties the cells past the end: 3 units in 12 cells
// leave cells 3 to 11 blank. The caller's text is itself cut to the number of cells, even while
// the row is not built, so pass a copy if the full text is still needed.
void D2aTextInputDialog::setText(ovn::SimpleStringWide &text) {
  const std::uint64_t length = text.length();
  if (built_) {
    for (std::uint32_t i = 0; i < cellLayouts_.count(); ++i) {
      if (!cellLayouts_[i])
        continue;
      const char16_t one[2] = {i < length ? text.c_str()[i] : u'\0', u'\0'};
      cellLayouts_[i]->setTextByHash(kMessage, one);
    }
  }
  const std::uint64_t cells = static_cast<std::uint64_t>(cellCount_);
  if (length > cells)
    text = text.substr(0, cells);
}

void D2aTextInputDialog::clearText() {
  for (D2aTask *t : cellLayouts_) {
    if (t)
      t->setTextByHash(kMessage, u"");
  }
}

// Cells from first up to, but not including, first + count play "in", so first 2 with count 3
// lights cells 2, 3 and 4. A state is set only on a change, otherwise the animation would restart
// every frame. The sum is taken in 64 bits so that it cannot overflow.
void D2aTextInputDialog::highlight(std::int32_t first, std::int32_t count) {
  for (std::uint32_t i = 0; i < cells_.count(); ++i) {
    D2aTextInputCell *c = cells_[i];
    if (!c)
      continue;
    D2aObjSimpleInLoopOut2 &bg = c->background();
    const std::int64_t n = i;
    const bool inRange =
        n >= first && n < static_cast<std::int64_t>(first) + count;
    if (inRange) {
      if (bg.isState(D2aObjSimpleInLoopOut2::kOut))
        bg.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    } else if (bg.isPlaying() && !bg.isState(D2aObjSimpleInLoopOut2::kOut)) {
      bg.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    }
  }
}

ovn::D2aTask *D2aTextInputDialog::cellLayout(std::int32_t i) const {
  return i >= 0 && static_cast<std::uint32_t>(i) < cellLayouts_.count()
             ? cellLayouts_[static_cast<std::uint32_t>(i)]
             : nullptr;
}

D2aTextInputCell *D2aTextInputDialog::cell(std::int32_t i) const {
  return i >= 0 && static_cast<std::uint32_t>(i) < cells_.count()
             ? cells_[static_cast<std::uint32_t>(i)]
             : nullptr;
}

// ---- The text input box
// ---------------------------------------------------------------

const char16_t D2aTextInputDialog::kForbiddenCharacters[kForbiddenCount] = {
    u'\u25A0', u'\u25A1', u'<', u'\uFF1C', u'>', u'\uFF1E', u'\\', u'\u00A5'};

namespace {

constexpr std::int32_t kNumericKind = 2;
constexpr std::uint64_t kPadWarnBit = 0x800;
constexpr std::int32_t kTextInputDialogSoundSelect = 6;
constexpr std::int32_t kTextInputDialogSoundWarn = 8;

// Each listed character is a single UTF-16 unit, so comparing unit by unit is enough.
bool isForbidden(char16_t c) {
  for (char16_t forbidden : D2aTextInputDialog::kForbiddenCharacters) {
    if (c == forbidden)
      return true;
  }
  return false;
}

// The upper limit is included, so a caret may stand behind the last cell.
std::int32_t clampToCells(std::int32_t value, std::int32_t cells) {
  return value < 0 ? 0 : value > cells ? cells : value;
}

// Ends the platform's input, marking it ended.
void endImeInput(ovn::TextInput *ime) {
  ime->setActive(false, nullptr, 0);
  ime->setEndOnEnter(true);
}

} // namespace

// Turns "a<b>" into "ab". The kept units are collected in a separate string because the loop reads
// straight from the text's own buffer, and a text with nothing to remove is left untouched.
void removeForbiddenCharacters(ovn::SimpleStringWide &text) {
  const std::uint64_t length = text.length();
  const char16_t *units = text.c_str();
  std::u16string kept;
  kept.reserve(length);
  for (std::uint64_t i = 0; i < length; ++i) {
    if (!isForbidden(units[i]))
      kept.push_back(units[i]);
  }
  if (kept.size() == length)
    return;
  text.assign(kept.data(), kept.size());
}

// Kinds other than the numeric one get room for four more cells. A length of 12 in language 0
// gives 16 x 40 + 10 = 650; the numeric kind with length 4 in language 13 gives 4 x 49 + 10 = 206.
float D2aTextInputDialog::boxWidth(std::int32_t inputKind,
                                   std::int32_t maxLength,
                                   std::int32_t language) {
  const std::int32_t cells =
      inputKind == kNumericKind ? maxLength : maxLength + 4;
  const float pitch = language >= 13 && language <= 15 ? 49.0f : 40.0f;
  return static_cast<float>(cells) * pitch + 10.0f;
}

bool D2aTextInputDialog::isLoaded() {
  if (!updateLoading())
    return false;
  // The box is hidden once, on the first call after loading. Step 5 keeps later polls from hiding
  // a box that has since been shown.
  if (loadStep_ == 4) {
    hide();
    loadStep_ = 5;
  }
  return true;
}

void D2aTextInputDialog::setup(std::int32_t inputKind, std::int32_t maxLength,
                               const char16_t *initialText) {
  maxLength_ = maxLength;
  text_.assignCStr(initialText ? initialText : u"");
  std::int32_t requested = maxLength;
  // The cell count written back to requested is dropped here. maxLength_ keeps the wished length
  // for the other kinds, so a request of 10 may show 16 cells while startIme still limits the
  // input to 10 units.
  setKind(inputKind, requested);
  // The unbounded kind decides its length itself.
  if (inputKind == kUnboundedKind)
    maxLength_ = cellCount_;
}

void D2aTextInputDialog::setCursor(std::int32_t cursor) {
  selectionStart_ = clampToCells(cursor, cellCount_);
  selectionLength_ = 0;
}

void D2aTextInputDialog::setPosition(float x, float y) {
  position_[0] = x;
  position_[1] = y;
  // The width depends on the kind and length, so setup must come first. With x 960 and a width of
  // 650 the input's left edge lies at 635.
  width_ = boxWidth(kind_, maxLength_,
                    static_cast<std::int32_t>(ovn::getLanguageIndex()));
  imeOrigin_[0] = x - width_ * 0.5f;
  imeOrigin_[1] = y + kImeOffsetY;
}

// Moves only the input's origin, using the width from the last setPosition and no vertical offset.
// The row stays where it is, and the new origin takes effect at the next startIme.
void D2aTextInputDialog::moveTo(float x, float y) {
  imeOrigin_[0] = x - width_ * 0.5f;
  imeOrigin_[1] = y;
}

void D2aTextInputDialog::show() {
  if (shown_)
    return;
  setDisplay(true);
  // place must run before rebuild, which uses the pitch for the underline. A box already shown
  // returns above, so a new kind or position reaches the row only after hide and another show.
  place(position_[0], position_[1]);
  rebuild();
  shown_ = 1;
}

// Running input is not ended by this; update goes on reading it, and abort is the call that stops
// it.
void D2aTextInputDialog::hide() {
  shown_ = 0;
  setDisplay(false);
}

void D2aTextInputDialog::startIme() {
  if (imeActive_)
    return;
  finished_ = 0;
  // A new input is not the cancelled one before it, nor takes a key kept
  // for the one before.
  cancelled_ = 0;
  keptKey_ = kNoKeptKey;
  // Editing happens on a copy, so a cancelled input leaves text_ as it was.
  working_ = text_;
  compositionStart_ = compositionLength_ = 0;
  selectionStart_ = selectionLength_ = 0;
  if (ovn::TextInput *ime = ovn::TextInput::getInstance()) {
    ime->setBox(imeOrigin_[0], imeOrigin_[1], width_);
    ime->setDepth(getUiDepth(depthLayer_));
    ime->setEndOnEnter(false);
    ime->setActive(true, working_.c_str(),
                   static_cast<std::uint32_t>(maxLength_ < 0 ? 0 : maxLength_));
  }
  imeActive_ = 1;
}

void D2aTextInputDialog::restartWithText(const char16_t *text) {
  text_.assignCStr(text ? text : u"");
  startIme();
}

// Ends everything at once and reports the input as finished and cancelled, without a sound. text_
// is left alone.
void D2aTextInputDialog::abort() {
  if (jux::ImeDialog *dialog = jux::ImeDialog::getInstance()) {
    dialog->abort();
    dialog->close();
  }
  // The platform's input ends with the box, so that no later key reaches
  // a text nobody reads.
  if (ovn::TextInput *ime = ovn::TextInput::getInstance();
      ime && imeActive_ && ime->isActive())
    endImeInput(ime);
  shown_ = 0;
  imeActive_ = 0;
  finished_ = 1;
  cancelled_ = 1;
  keptKey_ = kNoKeptKey;
  setDisplay(false);
}

// Remembers a key for the next update, which treats it like one triggered in that frame. Only
// decide and cancel are taken, only during input, and a later key replaces an earlier one.
void D2aTextInputDialog::keepKey(std::int32_t menuKey) {
  if (imeActive_ && (menuKey == kMenuKeyDecide || menuKey == kMenuKeyCancel))
    keptKey_ = menuKey;
}

void D2aTextInputDialog::update(float dt) {
  if (imeActive_) {
    ovn::TextInput *ime = ovn::TextInput::getInstance();
    ovn::Controller *pad = ovn::Controller::getInstance();
    const std::int32_t kept = keptKey_;
    // A kept key counts for one update, even if the input is not active and it goes unused.
    keptKey_ = kNoKeptKey;
    if (ime && ime->isActive() && pad) {
      if (kept == kMenuKeyDecide || isMenuKeyTriggered(kMenuKeyDecide)) {
        // While a composition is open, decide does not end the input. The warning sounds only if
        // this reader holds the pad focus and the current pad has the bit held.
        if (!ime->hasComposition()) {
          endImeInput(ime);
        } else if (pad->focusOwner_ == pad->reader_ &&
                   (pad->slot(static_cast<std::int32_t>(pad->getCurrentPad()))
                        .held &
                    kPadWarnBit) != 0) {
          playUiSound(kTextInputDialogSoundWarn);
        }
      } else if (kept == kMenuKeyCancel || isMenuKeyTriggered(kMenuKeyCancel)) {
        endImeInput(ime);
        // This has to be set before the end of input is handled further down, or the cancelled
        // text would be stored in text_.
        cancelled_ = 1;
      }
    }
    if (ime) {
      // The text is read after the keys are handled, so an input ended in this frame still
      // delivers its last text.
      working_.assignCStr(ime->getText());
      // The IME's text never reaches past the cells, nor ends in half a
      // surrogate pair.
      std::uint64_t cells = static_cast<std::uint64_t>(cellCount_);
      if (working_.length() > cells) {
        const char16_t last = cells > 0 ? working_.c_str()[cells - 1] : u'\0';
        // With 16 cells and the first half of a pair at unit 15, 15 units are kept.
        if (last >= 0xD800 && last <= 0xDBFF)
          --cells;
        working_ = working_.substr(0, cells);
      }
      const std::int32_t caret = clampToCells(
          static_cast<std::int32_t>(ime->caret() > 0x7FFFFFFFu
                                        ? 0x7FFFFFFF
                                        : ime->caret()),
          cellCount_);
      selectionStart_ = caret;
      selectionLength_ = 0;
      compositionStart_ = ime->hasComposition() ? caret : 0;
      compositionLength_ = 0;
    }
    if (shown_) {
      if (working_.empty()) {
        clearText();
      } else {
        // setText may shorten its argument, so it gets a copy.
        ovn::SimpleStringWide shownText = working_;
        setText(shownText);
      }
    }
    // Input has ended (without the IME input it never does).
    if (ime && !ime->isActive()) {
      // Forbidden characters are removed only here, so they can be seen in the cells while typing
      // but do not reach text_. finished_ is set after a cancel too, and cancelled_ tells the two
      // endings apart.
      if (!cancelled_) {
        playUiSound(kTextInputDialogSoundSelect);
        removeForbiddenCharacters(working_);
        text_ = working_;
      }
      imeActive_ = 0;
      finished_ = 1;
    }
  }
  if (!shown_)
    return;
  updateLayout(dt);
  // This follows updateLayout so that cells completed in this call are included.
  highlight(getSelectionStart(), getSelectionLength());
}

// The IME's box is drawn after the cells, at the same layer and depth: it
// stands over the row it edits, so the typed text shows once, in the box
// with its composition and caret, and not the cells' copy through it.
void D2aTextInputDialog::draw(float dt) {
  if (shown_)
    drawLayout();
  if (imeActive_) {
    if (ovn::TextInput *ime = ovn::TextInput::getInstance())
      ime->draw(dt);
  }
}

// A composition of non-zero length takes precedence over the selection, and getSelectionLength
// makes the same choice so that start and length belong together.
std::int32_t D2aTextInputDialog::getSelectionStart() const {
  return clampToCells(compositionLength_ ? compositionStart_ : selectionStart_,
                      cellCount_);
}

std::int32_t D2aTextInputDialog::getSelectionLength() const {
  const std::int32_t start = getSelectionStart();
  // The length is limited to the cells left after the start: in a row of 16, start 14 with length
  // 5 gives 2.
  return clampToCells(compositionLength_ ? compositionLength_
                                         : selectionLength_,
                      cellCount_ - start);
}

} // namespace vask
