/*
 * Runs a board on which two names are typed into rows of one-character cells. The constructor
 * starts the layouts loading, query() binds the cells to them once they are there, open() starts
 * the "in" animation, and execute() moves the state on to Input and, after close(), from Out to
 * Closed. Names are stored in texts_[].fix and split into cells by setCellTexts(); getNames()
 * reads the cells, not the stored text. Typing goes through controller_: beginTextEntry() hands it
 * the current name, execute() polls it after a short countdown, then masks, stores and shows the
 * finished text.
 */
#include "game/event/view/d2a_name_input.h"

#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/text_input.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "game/event/runtime/event_services.h"
#include "game/event/view/d2a_master.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

const std::uint32_t kD2aNameInputRootId = ovn::crc32String("_root_");
const std::uint32_t kMessageId = ovn::crc32String("m_msg_00");
const std::uint32_t kAttachId = ovn::crc32String(D2aNameInput::kAttach);
constexpr char16_t kMask = u'*';
constexpr char16_t kSpace = u' ';
constexpr char16_t kIdeographicSpace = u'\u3000';
// The maximum length up to which the text box has wide cells.
constexpr std::int32_t kShortLength = 4;
// Closing the IME's input hands it this length.
constexpr std::uint32_t kClosedLength = 16;
// The colour-fade channel the board waits for before it counts as closed.
constexpr std::int32_t kD2aNameInputFadeChannel = 1;
// updateCellColors' modes.
constexpr std::int32_t kModeActive = 0;
constexpr std::int32_t kModeToPassive = 1;
constexpr std::int32_t kModePassive = 2;
// Field frame commands.
constexpr std::int32_t kFrameShow = D2aObjInOutActiveDisable::kShowActive;
constexpr std::int32_t kFrameClose = D2aObjInOutActiveDisable::kClose;

// UTF-16 writes a character above U+FFFF as a high half followed by a low half: U+20BB7 is D842
// DFB7. A half without its partner in that order is a lone surrogate, which the functions below
// turn into kMask.
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void setPlaying(ovn::D2aTask* task, bool playing) {
  if (!task) return;
  if (playing) {
    task->flags_ |= ovn::D2aTask::kFlagPlaying;
  } else {
    task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  }
}

// Returns as soon as the load has been requested; query() polls the tree until it is complete. The
// caller owns the task and must give it back with destroyTagged.
ovn::D2aTask* makeLayout(const char* tag, const char* file) {
  ovn::D2aTask* task = ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), nullptr, 1);
  if (task) task->load(file);
  return task;
}

// Answers true only when the glyph is known to be missing. Without a font service, or when
// getGlyph fails for some other reason, the character counts as drawable, so a passing failure
// does not turn a typed name into "*".
bool fontLacksGlyph(char16_t unit, std::int32_t fontId) {
  ovn::Font* font = ovn::Font::getInstance();
  if (!font) return false;
  ovn::GlyphRef ref;
  std::int32_t result = 0;
  if (font->getGlyph(unit, fontId, D2aNameInput::kGlyphSize, ref, &result)) return false;
  if (result == D2aNameInput::kNoGlyph) return true;
  // Closing the IME asks for the outline glyphs to be rebuilt, and until
  // then the font renders nothing: its face says whether it has the
  // character.
  return result == ovn::OutlineFont::kResetPending && !font->faceHasCharacter(unit, fontId);
}

}  // namespace

// ---- D2aNameInputCell

D2aNameInputCell::D2aNameInputCell(ovn::D2aTask* task, bool wide)
    : D2aObjActivePassive(task),
      background_(task ? task->findChild(wide ? "com_p_input_bg_wide_00" : "com_p_input_bg_narrow_00", 0) : nullptr) {
}

void D2aNameInputCell::update(float dt) {
  D2aObjActivePassive::update(dt);
  background_.update(dt);
}

// The character is kept even while the cell has no task, which lets names be set before the
// layouts are loaded; setupLayout() then writes it into the real cell.
void D2aNameInputCell::setCharacter(const char16_t* units, std::uint64_t count) {
  character_.assign(units, units ? count : 0);
  if (task_) task_->setTextByHash(kMessageId, character_.empty() ? u"" : character_.c_str());
}

// ---- D2aNameInput

D2aNameInput* D2aNameInput::create(ovn::TaskBase* parent, std::int32_t gender, bool nameOrder) {
  if (!parent) return nullptr;
  return new ("NameInputWindow") D2aNameInput(parent, gender, nameOrder);
}

D2aNameInput::D2aNameInput(ovn::TaskBase* parent, std::int32_t gender, bool nameOrder)
    : D2ABaseTask(parent, "D2aNameInput", 0, 0), gender_(gender), nameOrder_(nameOrder) {
  currentKind_ = nameOrder_ ? kSecond : kFirst;
  const char* file = gender == 0 ? kMaleLayout : gender == 1 ? kFemaleLayout : nullptr;
  d2anime_ = makeLayout("D2aNameInput::d2anime_", file);
  // The controller must be set up first: its maximum length picks the text box layout and the
  // number of cells per row. A maximum of 4 takes the short box with wide cells, 12 the long box
  // with narrow ones.
  controller_.setup(kInputMode, 0, u"");
  maxLength_ = controller_.maxLength();
  textBox_ = makeLayout("D2aNameInput::d2aTextBox_", maxLength_ <= kShortLength ? kShortTextBox : kLongTextBox);
  caretBar_ = makeLayout("d2aNameInput::caretBar", kCaretLayout);
  // The cells exist from here on but have no tasks yet. They can already hold characters, so the
  // names may be set before query() has finished.
  for (ovn::SimpleArray<D2aNameInputCell>& cells : cells_) cells.resize(static_cast<std::uint32_t>(maxLength_));
}

D2aNameInput::~D2aNameInput() {
  // The cells refer to children of textBox_, so they are released before that tree is destroyed.
  for (ovn::SimpleArray<D2aNameInputCell>& cells : cells_) cells.free();
  if (ovn::TextInput* ime = ovn::TextInput::getInstance()) {
    ime->setActive(false, nullptr, kClosedLength);
    ime->setEndOnEnter(true);
  }
  ovn::memory::destroyTagged(d2anime_);
  ovn::memory::destroyTagged(textBox_);
  ovn::memory::destroyTagged(caretBar_);
  ovn::memory::destroyTagged(d2aMasterGroup_);
}

// Meant to be called again until it returns true. loadStage_ goes from 0 (layouts loading) to 1
// (set up, figure loading) to 2 (done), and one call can pass through more than one stage. The
// setup runs exactly once, because stage 0 is never entered again.
bool D2aNameInput::query() {
  if (!d2anime_ || !textBox_ || !caretBar_) return true;
  if (loadStage_ == 0 && isD2aTreeLoaded(d2anime_) && isD2aTreeLoaded(textBox_) && isD2aTreeLoaded(caretBar_)) {
    setupLayout();
    loadStage_ = 1;
  }
  // A figure that could not be created counts as ready; otherwise the wait would never end.
  if (loadStage_ == 1 && (!d2aMasterGroup_ || d2aMasterGroup_->isReady())) loadStage_ = 2;
  // Asked on every call, ahead of the stage test, because the && below would skip the call while
  // the layouts are still loading and so hold back the controller's own load steps.
  const bool controllerReady = controller_.isLoaded();
  return controllerReady && loadStage_ == 2;
}

void D2aNameInput::setupLayout() {
  setD2aTreeLayer(d2anime_, kLayer);
  setD2aTreeLayer(textBox_, kLayer);
  setD2aTreeDepth(textBox_, kTextBoxDepth);
  // The board plays its timeline once: "in", a hold, "out".
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  float attach[5];
  // The text box is a separate layout, so it takes over the transform of the main layout's attach
  // point in order to sit in its place on the board.
  d2anime_->getObjectTransform(kAttachId, attach);
  textBox_->setObjectTransformByHash(kD2aNameInputRootId, attach, 0);

  const bool wide = maxLength_ <= kShortLength;
  const char* cellName = wide ? kWideCell : kNarrowCell;
  const std::int32_t upper = upperKind();
  for (std::int32_t kind = 0; kind < kKindCount; ++kind) {
    // The text box numbers its cells through both rows, the upper row first. With maxLength_ 4 and
    // nameOrder_ true, kind 1 is the upper row and takes children 0 to 3, while kind 0 takes
    // children 4 to 7.
    const std::int32_t first = kind == upper ? 0 : maxLength_;
    for (std::int32_t i = 0; i < maxLength_; ++i) {
      D2aNameInputCell& cell = cellsOf(kind)[static_cast<std::uint32_t>(i)];
      // The assignment below replaces the whole cell, its character included. The copy carries a
      // name that was set before the layouts were loaded over to the new cell, where
      // setCharacter() also writes it into the task.
      const ovn::SimpleStringWide character = cell.character();
      cell = D2aNameInputCell(textBox_->findChild(cellName, first + i), wide);
      cell.setCharacter(character.c_str(), character.length());
      cell.background().setState(0, false, true);
    }
    // The field frames follow the same order as the cells: child 0 surrounds the upper row, child
    // 1 the lower one.
    ovn::D2aTask* frame = textBox_->findChild(kFieldFrame, kind == upper ? 0 : 1);
    frames_[kind] = D2aObjInOutActiveDisable(ovn::crc32String(kFieldCursor), frame);
  }

  setD2aTreeLayerAndDepth(caretBar_, kLayer, kCaretDepth);
  caret_ = D2aObjSimpleLoop2(caretBar_);
  caret_.setDisplay(false);

  const char* group = gender_ == 0 ? kMaleGroup : gender_ == 1 ? kFemaleGroup : nullptr;
  d2aMasterGroup_ = ovn::memory::createTagged<D2aMaster>("D2aNameInput::d2aMasterGroup_", ovn::memory::getHeap(0),
                                                         group ? d2anime_->findChild(group, 0) : nullptr, gender_, false);

  for (ovn::SimpleArray<D2aNameInputCell>& cells : cells_) {
    for (D2aNameInputCell& cell : cells) {
      cell.background().setDisplay(false);
      cell.background().stop();
    }
  }
  setCaption(0);
  ovn::SimpleStringWide header;
  getText(kHeaderKey, header);
  d2anime_->setText(kHeaderText, header.empty() ? u"" : header.c_str());
  deco_ = D2aObjDecoCircuitWindow(d2anime_->findChild(kDeco, 0), kDecoDelay, kDecoDelay);
}

void D2aNameInput::execute(float dt) {
  if (!active_ || !d2anime_) return;
  // The layouts advance before the state is examined, so an animation that ends in this step
  // changes the state in the same call. A board that reaches Input here also runs the input block
  // below at once.
  d2anime_->update(dt);
  if (textBox_) textBox_->update(dt);
  if (caretBar_) caretBar_->update(dt);

  if (state_ == kIn && isD2aLabelEndReached(d2anime_, "in")) {
    state_ = kInput;
    event_services::restartHelpBarScroll();
  } else if (state_ == kOut && isD2aLabelEndReached(d2anime_, "out")) {
    const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
    // The end of "out" alone does not close the board. While the colour fade is still running the
    // state stays Out and the test is repeated on the next call; without a fade task there is
    // nothing to wait for.
    if (!fade || !fade->isFading(kD2aNameInputFadeChannel)) {
      state_ = kClosed;
      caret_.setDisplay(false);
      for (D2aNameInputCell& cell : cellsOf(currentKind_)) {
        cell.background().stop();
        cell.background().setDisplay(false);
      }
    }
  }
  if (state_ == kInput) {
    if (controller_.isImeActive()) {
      // beginTextEntry() sets both countdowns to 5. The first call sees 5 and ignores the keys,
      // the next five see 4 down to 0 and keep decide or cancel, and the seventh sees -1 and polls
      // the controller for the first time.
      if (countdowns_[0] < 0) {
        controller_.update(dt);
      } else if (countdowns_[0] < kEntryCountdown) {
        // Decide or cancel while the box is not yet polled is kept for its
        // first poll; the first frame's press is the one that began the
        // entry.
        if (isMenuKeyTriggered(kMenuKeyDecide)) {
          controller_.keepKey(kMenuKeyDecide);
        } else if (isMenuKeyTriggered(kMenuKeyCancel)) {
          controller_.keepKey(kMenuKeyCancel);
        }
      }
      if (controller_.isFinished()) {
        playUiSound(kSoundEntryEnd);
        NameEntryText& text = texts_[currentKind_];
        // The order matters: the text is masked before it is copied to fix, so the stored name and
        // the cells never get a character the fonts cannot draw. Both rows are then refilled, the
        // other one from its unchanged text.
        text.ime = controller_.text();
        maskUndisplayable(text.ime);
        text.fix = text.ime;
        setCellTexts(texts_[kFirst].fix, texts_[kSecond].fix);
      }
      if (countdowns_[1] >= 0) {
        --countdowns_[0];
        --countdowns_[1];
      } else {
        // Read only once the countdown has run out; until then caretPos_ keeps the end-of-name
        // position that selectField() gave it.
        caretPos_ = controller_.getSelectionStart();
      }
    }
    updateClauseHighlight(caretShown_);
  }
  // The board holds still between its two animations; a board on its way
  // out always plays on.
  if (state_ != kOut && d2anime_->frame() >= d2anime_->getLabelEnd("in") &&
      d2anime_->frame() <= d2anime_->getLabelStart("out")) {
    // The range includes both its ends, and close() puts the frame exactly on the start of "out".
    // Without the kOut exception above, the closing animation could be stopped on the frame it
    // begins with.
    setPlaying(d2anime_, false);
  }
  for (D2aObjInOutActiveDisable& frame : frames_) frame.update(dt);
  for (ovn::SimpleArray<D2aNameInputCell>& cells : cells_) {
    for (D2aNameInputCell& cell : cells) cell.update(dt);
  }
  caret_.update(dt);
  if (d2aMasterGroup_) d2aMasterGroup_->update(dt);
  deco_.update(dt);
}

// Drawing depends on active_, not on state_. A board that has reached Closed is still updated and
// drawn until shutdown() or enterPhaseClosed() clears the flag.
void D2aNameInput::draw(float dt) {
  if (!active_) return;
  controller_.draw(dt);
  if (d2anime_) d2anime_->draw();
  if (textBox_) textBox_->draw();
  if (caretBar_) caretBar_->draw();
  if (d2aMasterGroup_) d2aMasterGroup_->draw();
}

void D2aNameInput::enterPhaseClosed() {
  D2ABaseTask::enterPhaseClosed();
  resetD2aTree(d2anime_);
  active_ = false;
}

// ---- Names

void D2aNameInput::setDefaultNames() {
  getText(kDefaultFirstKey, texts_[kFirst].fix);
  getText(kDefaultSecondKey, texts_[kSecond].fix);
  setCellTexts(texts_[kFirst].fix, texts_[kSecond].fix);
}

// Only fix is emptied. The last text from the IME stays in ime, which the cells are not filled
// from.
void D2aNameInput::clearNames() {
  for (NameEntryText& text : texts_) text.fix = ovn::SimpleStringWide();
  setCellTexts(texts_[kFirst].fix, texts_[kSecond].fix);
}

void D2aNameInput::setNames(const char16_t* first, const char16_t* second) {
  texts_[kFirst].fix.assignCStr(first);
  texts_[kSecond].fix.assignCStr(second);
  // The text tags' brackets never reach a name, whichever way it came.
  for (NameEntryText& text : texts_) removeForbiddenCharacters(text.fix);
  setCellTexts(texts_[kFirst].fix, texts_[kSecond].fix);
}

// Stops at the first character that does not fit instead of looking for a shorter one after it.
// With maxUnits 4, "abc" followed by a surrogate pair gives 3 characters: the pair would bring the
// units to 5. The offsets are then 0, 1, 2, 3. When given, offsets needs room for maxUnits + 1
// entries; a negative maxUnits yields no characters.
void D2aNameInput::splitCharacters(const ovn::SimpleStringWide& text, std::int32_t maxUnits, std::u16string& units,
                                   std::uint32_t* offsets, std::int32_t& count) {
  units.clear();
  count = 0;
  if (offsets) offsets[0] = 0;
  const std::uint64_t length = text.length();
  const char16_t* in = text.empty() ? u"" : text.c_str();
  for (std::uint64_t i = 0; i < length;) {
    const bool pair = isHigh(in[i]) && i + 1 < length && isLow(in[i + 1]);
    const std::uint64_t size = pair ? 2 : 1;
    if (maxUnits < 0 || units.size() + size > static_cast<std::uint64_t>(maxUnits)) break;
    if (pair) {
      units.append(in + i, 2);
    } else {
      // A lone half becomes one "*", so it still takes one unit and one cell, and no later step
      // meets an unpaired surrogate.
      units.push_back(isHigh(in[i]) || isLow(in[i]) ? kMask : in[i]);
    }
    i += size;
    ++count;
    if (offsets) offsets[count] = static_cast<std::uint32_t>(units.size());
  }
}

void D2aNameInput::setCellTexts(const ovn::SimpleStringWide& first, const ovn::SimpleStringWide& second) {
  const ovn::SimpleStringWide* names[kKindCount] = {&first, &second};
  std::u16string units;
  ovn::SimpleArray<std::uint32_t> offsets;
  // One entry more than there are cells, because the end of character i is read from offsets[i +
  // 1]. The worst case is maxLength_ characters of one unit each.
  offsets.resize(static_cast<std::uint32_t>(maxLength_) + 1);
  for (std::int32_t kind = 0; kind < kKindCount; ++kind) {
    std::int32_t count = 0;
    splitCharacters(*names[kind], maxLength_, units, offsets.data(), count);
    ovn::SimpleArray<D2aNameInputCell>& cells = cellsOf(kind);
    for (std::uint32_t i = 0; i < cells.count(); ++i) {
      if (static_cast<std::int32_t>(i) < count) {
        cells[i].setCharacter(units.data() + offsets[i], offsets[i + 1] - offsets[i]);
      } else {
        // Cells past the end of the name are emptied explicitly, or the tail of a longer earlier
        // name would stay visible and be read back by getNames().
        cells[i].setCharacter(nullptr, 0);
      }
    }
  }
}

// Each blank is stripped in one pass, U+0020 first. U+0020 U+3000 A becomes U+3000 A and then A,
// whereas U+3000 U+0020 A loses only the U+3000 and keeps its U+0020.
void D2aNameInput::trimName(ovn::SimpleStringWide& name) {
  std::u16string s(name.empty() ? u"" : name.c_str(), name.length());
  for (char16_t blank : {kSpace, kIdeographicSpace}) {
    const std::size_t begin = s.find_first_not_of(blank);
    // Nothing but this blank is left, or the text was empty from the start. Leaving here also
    // keeps npos out of the substr below.
    if (begin == std::u16string::npos) {
      s.clear();
      break;
    }
    s = s.substr(begin, s.find_last_not_of(blank) - begin + 1);
  }
  if (s.empty()) {
    name = ovn::SimpleStringWide();
  } else {
    name.assign(s.data(), s.size());
  }
}

// Joins the cells of each row, so the result is the name as shown: cut to the maximum length, with
// lone surrogates as "*", and then trimmed. It can therefore be shorter than the text stored in
// fix.
void D2aNameInput::getNames(ovn::SimpleStringWide& first, ovn::SimpleStringWide& second) const {
  ovn::SimpleStringWide* names[kKindCount] = {&first, &second};
  for (std::int32_t kind = 0; kind < kKindCount; ++kind) {
    std::u16string units;
    for (const D2aNameInputCell& cell : cellsOf(kind)) {
      if (!cell.character().empty()) units.append(cell.character().c_str(), cell.character().length());
    }
    if (units.empty()) {
      *names[kind] = ovn::SimpleStringWide();
    } else {
      names[kind]->assign(units.data(), units.size());
    }
    trimName(*names[kind]);
  }
}

// The two trimmed names are joined without a separator, the upper row's name first.
void D2aNameInput::getFullName(ovn::SimpleStringWide& name) const {
  ovn::SimpleStringWide first;
  ovn::SimpleStringWide second;
  getNames(first, second);
  const ovn::SimpleStringWide& lead = nameOrder_ ? second : first;
  const ovn::SimpleStringWide& tail = nameOrder_ ? first : second;
  name = ovn::SimpleStringWide();
  if (!lead.empty()) name.append(lead.c_str(), lead.length());
  if (!tail.empty()) name.append(tail.c_str(), tail.length());
}

// A name made only of U+0020 counts as empty, since getNames() trims it. When both are empty, kind
// 0 is reported whatever the name order; when neither is, kind is left untouched.
bool D2aNameInput::findEmptyField(std::int32_t& kind) const {
  ovn::SimpleStringWide first;
  ovn::SimpleStringWide second;
  getNames(first, second);
  if (!first.empty() && !second.empty()) return false;
  kind = first.empty() ? kFirst : kSecond;
  return true;
}

void D2aNameInput::maskUndisplayable(ovn::SimpleStringWide& text) { maskUndisplayable(text, fontLacksGlyph); }

void D2aNameInput::maskUndisplayable(ovn::SimpleStringWide& text,
                                     const std::function<bool(char16_t, std::int32_t)>& lacksGlyph) {
  const std::uint64_t length = text.length();
  if (length == 0) return;
  const char16_t* in = text.c_str();
  std::u16string out;
  out.reserve(length);
  const auto lacks = [&lacksGlyph](char16_t unit) {
    return lacksGlyph(unit, kMaskFontA) || lacksGlyph(unit, kMaskFontB);
  };
  for (std::uint64_t i = 0; i < length;) {
    const bool pair = isHigh(in[i]) && i + 1 < length && isLow(in[i + 1]);
    if (pair) {
      if (lacks(in[i]) || lacks(in[i + 1])) {
        // A pair shrinks to a single "*", so the text can get shorter: "a", a pair without a glyph
        // and "b" go from 4 units to "a*b" with 3.
        out.push_back(kMask);
      } else {
        out.append(in + i, 2);
      }
      i += 2;
      continue;
    }
    // The surrogate tests come first, so the fonts are never asked about a lone half.
    out.push_back(isHigh(in[i]) || isLow(in[i]) || lacks(in[i]) ? kMask : in[i]);
    ++i;
  }
  // Written back only at the end, because in points into text's own buffer during the loop.
  text.assign(out.data(), out.size());
}

// ---- Board

void D2aNameInput::open() {
  event_services::playHelpBarIn();
  ovn::SimpleStringWide info;
  getText(kInfoKey, info);
  event_services::setHelpBarMessage(info.empty() ? nullptr : info.c_str());
  active_ = true;
  state_ = kIn;
  currentKind_ = nameOrder_ ? kSecond : kFirst;
  hideAllBackgrounds();
  frames_[currentKind_].setState(kFrameShow, false, true);
  if (d2anime_) {
    d2anime_->setFrame(d2anime_->getLabelStart("in"));
    // execute() clears the playing flag while the board is held still, so rewinding the frame is
    // not enough; close() has to set the flag again for the same reason.
    setPlaying(d2anime_, true);
  }
  updateCellColors(true);
  if (d2aMasterGroup_) d2aMasterGroup_->setMode(kMasterOpenMode);
  caret_.setDisplay(false);
  deco_.open();
}

// Only starts the closing. execute() has to go on running until it has moved the state to Closed.
void D2aNameInput::close() {
  state_ = kOut;
  event_services::closeHelpBar();
  frames_[currentKind_].setState(kFrameClose, false, true);
  if (d2anime_) {
    d2anime_->setFrame(d2anime_->getLabelStart("out"));
    setPlaying(d2anime_, true);
  }
  deco_.close();
}

// Ends the board at once, with no "out" animation and no wait for the fade, unlike close(). The
// main layout is left where it stands; open() rewinds it.
void D2aNameInput::shutdown() {
  active_ = false;
  state_ = kClosed;
  if (textBox_) {
    setPlaying(textBox_, false);
    textBox_->setFrame(0.0f);
  }
}

void D2aNameInput::changeField(std::int32_t kind) {
  frames_[currentKind_].setState(kFrameClose, false, false);
  frames_[kind].setState(kFrameShow, false, false);
  currentKind_ = kind;
}

// Choosing the field that is already current still puts the cursor back at the end of its name.
void D2aNameInput::selectField(std::int32_t kind) {
  if (kind != kFirst && kind != kSecond) return;
  if (kind != currentKind_) changeField(kind);
  const std::uint64_t length = texts_[currentKind_].fix.length();
  // The stored text may be longer than the row, as setNames() does not cut it, so the position is
  // held to maxLength_: 15 units with a maximum of 12 give 12.
  caretPos_ = length > static_cast<std::uint64_t>(maxLength_) ? maxLength_ : static_cast<std::int32_t>(length);
  controller_.setCursor(caretPos_);
}

// With two fields, previous and next both lead to the other one and wrap round, so the result is
// always true.
bool D2aNameInput::selectPrevField() {
  selectField(currentKind_ == kFirst ? kSecond : kFirst);
  setCaption(0);
  updateCellColors(false);
  return true;
}

bool D2aNameInput::selectNextField() {
  selectField(currentKind_ == kSecond ? kFirst : kSecond);
  setCaption(0);
  updateCellColors(false);
  return true;
}

void D2aNameInput::beginTextEntry() {
  // A running entry must not be restarted, as that would reset the countdown and replace the text
  // being typed with the stored one.
  if (controller_.isImeActive()) return;
  countdowns_[0] = countdowns_[1] = kEntryCountdown;
  float attach[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  if (d2anime_) d2anime_->getObjectTransform(kAttachId, attach);
  // The controller centres its window on x and puts it kImeOffsetY lower.
  controller_.setPosition(attach[0], attach[1]);
  const NameEntryText& text = texts_[currentKind_];
  controller_.restartWithText(text.fix.empty() ? u"" : text.fix.c_str());
}

// Has no effect while the entry is still running, so it must be called after isTextEntryRunning()
// has turned false.
void D2aNameInput::endTextEntry() {
  if (controller_.isImeActive()) return;
  hideBackgrounds(currentKind_);
}

void D2aNameInput::hideCaret() {
  caretShown_ = false;
  caret_.setDisplay(false);
}

void D2aNameInput::setCaption(std::int32_t index) {
  if (!textBox_ || !d2anime_ || index < 0 || index >= kCaptionCount) return;
  ovn::SimpleStringWide caption;
  getText(kCaptionKeys[index], caption);
  d2anime_->setText(kCaptionText, caption.empty() ? u"" : caption.c_str());
}

// The flag picks the pair of help texts and the names pick one of the two: false gives 1, or 2
// when both names are filled, and true gives 3 or 4. Names of spaces only count as missing here
// too.
void D2aNameInput::updateKeyHelp(bool flag) {
  if (!event_services::helpBarExists()) return;
  ovn::SimpleStringWide first;
  ovn::SimpleStringWide second;
  getNames(first, second);
  const bool complete = !first.empty() && !second.empty();
  const int variant = flag ? (complete ? 4 : 3) : (complete ? 2 : 1);
  const std::string key = "SYS_MENU_1-2_KEYHELP_" + std::to_string(variant);
  event_services::setHelpBarKeyHelp(ovn::crc32String(key.c_str()));
}

void D2aNameInput::showTypingKeyHelp() {
  if (event_services::helpBarExists()) event_services::setHelpBarKeyHelp(ovn::crc32String(kTypingKeyHelp));
}

void D2aNameInput::clearHelpMessage() {
  if (event_services::helpBarExists()) event_services::blankHelpBarMessage();
}

void D2aNameInput::hideBackgrounds(std::int32_t kind) {
  if (kind != kFirst && kind != kSecond) return;
  for (D2aNameInputCell& cell : cellsOf(kind)) cell.background().setDisplay(false);
}

void D2aNameInput::hideAllBackgrounds() {
  hideBackgrounds(kFirst);
  hideBackgrounds(kSecond);
}

void D2aNameInput::restartFieldBackgrounds() {
  for (D2aNameInputCell& cell : cellsOf(currentKind_)) cell.background().setState(0, false, true);
}

// Must follow every change of currentKind_, since it derives the look of both rows from it. With
// flag false the row being left plays its way to passive, as on a field change; with flag true it
// is passive at once, as when the board opens.
void D2aNameInput::updateCellColors(bool flag) {
  for (std::int32_t kind = 0; kind < kKindCount; ++kind) {
    const std::int32_t mode = kind == currentKind_ ? kModeActive : flag ? kModePassive : kModeToPassive;
    // Modes and cell states are numbered differently: mode 0 is state 0 "to_active", mode 1 is
    // state 2 "to_passive" and mode 2 is state 3 "loop_passive".
    const std::int32_t state = mode == kModeActive ? 0 : mode == kModeToPassive ? 2 : 3;
    const float color = mode == kModeActive ? 255.0f : kPassiveColor;
    for (D2aNameInputCell& cell : cellsOf(kind)) {
      cell.setState(state, false, false);
      if (ovn::D2aTask* task = cell.task()) task->setObjectColorRGBByHash(kMessageId, color, color, color);
    }
  }
}

void D2aNameInput::updateClauseHighlight(bool flag) {
  const std::int64_t start = controller_.getSelectionStart();
  const std::int64_t length = controller_.getSelectionLength();
  ovn::SimpleArray<D2aNameInputCell>& cells = cellsOf(currentKind_);
  for (std::uint32_t i = 0; i < cells.count(); ++i) {
    const std::int64_t n = i;
    // With flag set, the range is half open: start 2 and length 3 light cells 2, 3 and 4, and a
    // length of 0 lights none.
    cells[i].background().setDisplay(flag && length > 0 && n >= start && n < start + length);
  }
  placeCaret(currentKind_);
}

void D2aNameInput::placeCaret(std::int32_t kind) {
  if (!caretShown_ || maxLength_ <= 0) return;
  const std::int64_t position = caretPos_ < 0 ? 0 : caretPos_ >= maxLength_ ? maxLength_ - 1 : caretPos_;
  const D2aNameInputCell* target = cell(kind, static_cast<std::int32_t>(position));
  if (!target || !target->task() || !caretBar_) return;
  float transform[5];
  target->task()->getObjectTransform(kD2aNameInputRootId, transform);
  caretBar_->setObjectTransformByHash(kD2aNameInputRootId, transform, 0);
  caret_.setDisplay(true);
}

const D2aNameInputCell* D2aNameInput::cell(std::int32_t kind, std::int32_t i) const {
  if (kind != kFirst && kind != kSecond) return nullptr;
  const ovn::SimpleArray<D2aNameInputCell>& cells = cellsOf(kind);
  return i >= 0 && static_cast<std::uint32_t>(i) < cells.count() ? &cells[static_cast<std::uint32_t>(i)] : nullptr;
}

}  // namespace vask
