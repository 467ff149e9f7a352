/*
 * Collects typed characters from the window's message hook into one UTF-16 text and draws that
 * text as a one-line box with an inline IME composition and a flashing caret. The hook and the
 * drawing meet only in shared state behind one process-wide mutex: the hook edits text and caret,
 * while draw first lets update apply the caret keys and then paints the result. Starting or ending
 * input only changes the active flag; updateImeState later carries it over to the IME, and draw
 * paints nothing until that has happened.
 */
#include "engine/app/text_input.h"

#include <cstdlib>
#include <string>

#include "engine/app/cpad.h"
#include "engine/app/ime_input.h"
#include "engine/core/thread.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "platform/window/message.h"

namespace ovn {
namespace {

namespace win = platform::window;

TextInput* textInputInstance = nullptr;
constexpr win::LParam kTextInputReportCharSecond = 255;
constexpr std::int32_t kOutlineFont = 1;
// Font::drawTextW's flag: each character its own advance.
constexpr std::uint32_t kProportional = 1;

// A function-level static, since the static hook has to lock before it looks at the instance
// pointer.
thread::Mutex& textMutex() {
  static thread::Mutex mutex;
  return mutex;
}

void requestGlyphRebuild() {
  if (Font* font = Font::getInstance()) font->requestOutlineCache(kOutlineFont);
}

}  // namespace

TextInput::TextInput() {
  // Set before the hook is installed, so that the first hooked message already finds the instance.
  textInputInstance = this;
  GraphicsDevice::setMessageHook(&TextInput::textInputWindowProc);
  ImeInput::setAllocator(&std::malloc, &std::free);
  GraphicsDevice* device = GraphicsDevice::getInstance();
  ImeInput::start(device ? device->window_ : nullptr, false);
  ImeInput::enable(false);
}

TextInput::~TextInput() {
  ImeInput::stop();
  GraphicsDevice::clearMessageHook();
  // The pointer is cleared only if it still refers to this object; a later instance keeps its
  // registration.
  if (textInputInstance == this) textInputInstance = nullptr;
}

TextInput* TextInput::getInstance() { return textInputInstance; }

// Takes no lock itself: it touches just the atomic flag and the font manager. onCharacter calls it
// with the text mutex held, setActive without it.
void TextInput::endInput() {
  active_.store(false, std::memory_order_relaxed);
  requestGlyphRebuild();
}

void TextInput::setActive(bool active, const char16_t* initialText, std::uint32_t maxLength) {
  if (!active) {
    endInput();
    return;
  }
  active_.store(true, std::memory_order_relaxed);
  thread::ScopedLock lock(textMutex());
  text_.clear();
  pendingByte_ = 0;
  pendingCount_ = 0;
  caret_ = 0;
  compositionCaret_ = 0;
  flashPhase_ = 0.0f;
  maxLength_ = maxLength;
  if (initialText) text_ = initialText;
  caret_ = static_cast<std::uint32_t>(text_.size());
}

const char16_t* TextInput::getText() {
  thread::ScopedLock lock(textMutex());
  // The hook may reallocate text_ as soon as the lock is released, so the returned pointer refers
  // to this separate buffer.
  readCopy_ = text_;
  return readCopy_.c_str();
}

std::u16string TextInput::text() const {
  thread::ScopedLock lock(textMutex());
  return text_;
}

std::uint32_t TextInput::caret() const {
  thread::ScopedLock lock(textMutex());
  return caret_;
}

bool TextInput::hasComposition() const {
  // The window's thread rewrites the composition under the same mutex.
  thread::ScopedLock lock(textMutex());
  return ImeInput::getCompositionString()[0] != 0;
}

void TextInput::insertAtCaret(char16_t unit) {
  // The clamp keeps the insertion iterator within the text.
  if (caret_ > text_.size()) caret_ = static_cast<std::uint32_t>(text_.size());
  text_.insert(text_.begin() + caret_, unit);
  ++caret_;
}

void TextInput::onCharacter(win::WParam wParam, win::LParam lParam) {
  if (lParam == kTextInputReportCharSecond) {
    insertAtCaret(static_cast<char16_t>(wParam));
  } else {
    const auto byte = static_cast<std::uint8_t>(wParam);
    // The pendingCount_ tests come first because a byte that follows a lead byte is the second
    // half of a character, even when its value is 8 or 13.
    if (pendingCount_ == 0 && byte == 8) {
      if (!text_.empty() && caret_ > 0) {
        text_.erase(caret_ - 1, 1);
        --caret_;
      }
    } else if (pendingCount_ == 0 && byte == 13) {
      if (endOnEnter_.load(std::memory_order_relaxed) && isActive()) endInput();
    } else if (pendingCount_ == 0 && ImeInput::isLeadByte(byte)) {
      pendingByte_ = byte;
      pendingCount_ = 1;
    } else {
      const bool hadPending = pendingCount_ != 0;
      pendingCount_ = 0;
      // Two bytes make one unit, second byte high; one byte its own value.
      const char16_t unit = hadPending ? static_cast<char16_t>(byte * 256 + pendingByte_) : byte;
      // The signed comparison admits single bytes 32 to 127; control codes and bytes from 128 up,
      // which turn negative, are dropped.
      if (hadPending || static_cast<std::int8_t>(byte) >= 32) insertAtCaret(unit);
    }
  }
  // Typing into a full text pushes out its last unit: with maximum 16, 16 units and the caret at
  // 3, the insert makes 17, the cut returns to 16 and the caret stands at 4. An initial text over
  // the maximum is likewise cut at the next character message, whatever the byte.
  if (text_.size() >= maxLength_) {
    text_.resize(maxLength_);
    if (caret_ > maxLength_) caret_ = maxLength_;
  }
}

win::LResult TextInput::textInputWindowProc(win::Window* window, std::uint32_t message, win::WParam wParam,
                                            win::LParam lParam) {
  thread::ScopedLock lock(textMutex());
  if (message == win::kWmChar || message == win::kWmImeReportChar) {
    // Character messages end here even without an instance; neither the IME layer nor the default
    // procedure gets them.
    if (textInputInstance) textInputInstance->onCharacter(wParam, lParam);
    return 0;
  }
  if (ImeInput::isEnabled()) {
    bool consumed = false;
    ImeInput::handleMessage(window, message, wParam, lParam, consumed);
    if (consumed) return 0;
  }
  return win::defWindowProc(window, message, wParam, lParam);
}

void TextInput::update(float dt) {
  flashPhase_ += dt;
  if (flashPhase_ >= 1.0f) flashPhase_ -= 1.0f;
  // During a composition the caret keys leave the text alone, but the flash keeps running.
  if (hasComposition()) return;
  const CPAD* pad = CPAD::getInstance();
  if (!pad) return;
  thread::ScopedLock lock(textMutex());
  // At most one key acts per update, Delete first. Delete removes the unit after the caret, so the
  // caret index stays.
  if (pad->isRepeatMask(0, std::uint64_t{1} << kBitDelete, false) && caret_ < text_.size()) {
    text_.erase(caret_, 1);
  } else if (pad->isRepeatMask(0, std::uint64_t{1} << kBitCaretLeft, false)) {
    if (caret_ > 0) --caret_;
    // Restarting the phase shows the caret at once after a move.
    flashPhase_ = 0.0f;
  } else if (pad->isRepeatMask(0, std::uint64_t{1} << kBitCaretRight, false)) {
    if (caret_ < text_.size()) ++caret_;
    flashPhase_ = 0.0f;
  }
}

namespace {

// Takes red, green, blue, alpha and packs alpha highest, clamping and truncating each channel: {0,
// 0.8666667, 1, 1} gives 0xFF00DDFF.
std::uint32_t argb(const float (&color)[4]) {
  auto channel = [](float v) { return static_cast<std::uint32_t>((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f); };
  return channel(color[3]) << 24 | channel(color[0]) << 16 | channel(color[1]) << 8 | channel(color[2]);
}

// Adds widths unit by unit, surrogate halves included, just as drawUnits moves its pen, so
// measured and drawn positions agree.
float widthOf(const char16_t* text, std::size_t count, float size) {
  float width = 0.0f;
  for (std::size_t i = 0; i < count && text[i] != 0; ++i) width += getCharSize(size, text[i], true, kOutlineFont);
  return width;
}

// Up to count units of text, each at the pen from (x, y) in the outline
// font, the pen advancing by the unit's width; a surrogate pair is drawn as
// one character.
void drawUnits(const char16_t* text, std::size_t count, float x, float y, float depth, float size,
               std::uint32_t color, float& pen) {
  for (std::size_t i = 0; i < count && text[i] != 0; ++i) {
    char16_t unit[3] = {text[i], 0, 0};
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    if (pair) unit[1] = text[i + 1];
    Font::drawTextW(x + pen, y, depth, size, size, unit, color, kProportional, kOutlineFont);
    pen += getCharSize(size, text[i], true, kOutlineFont);
    // The pre-increment skips the low surrogate, which was already drawn with its partner.
    if (pair) pen += getCharSize(size, text[++i], true, kOutlineFont);
  }
}

}  // namespace

// The box on layer 30: four border rectangles and the fill, the text with
// the IME composition inline at the caret (each clause underlined, the one
// at the composition cursor thicker), and the flashing caret. The glyphs
// are drawn through the font manager; the pen advances by getCharSize.
void TextInput::draw(float dt) {
  if (!ImeInput::isEnabled()) return;
  thread::ScopedLock lock(textMutex());
  // Locks the text mutex again inside this lock, which relies on the mutex being re-entrant.
  update(dt);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  LayerListElement* previous = helper->setLayerIndex(kLayer);
  const Draw2DOptions options;
  const std::uint32_t borderColor = argb(borderColor_);
  const std::uint32_t fillColor = argb(fillColor_);
  const std::uint32_t textColor = argb(textColor_);
  auto rect = [&](float x, float y, float w, float h, std::uint32_t color) {
    helper->drawRect(&x, &y, &depth_, &w, &h, &color, options, nullptr);
  };
  // With font size 48 and border 4 the box is 56 high, and the fill is inset by 4 on each side.
  const float h = fontSize_ + 2.0f * border_;
  rect(x_, y_, width_, border_, borderColor);
  rect(x_, y_ + h - border_, width_, border_, borderColor);
  rect(x_, y_, border_, h, borderColor);
  rect(x_ + width_ - border_, y_, border_, h, borderColor);
  rect(x_ + border_, y_ + border_, width_ - 2.0f * border_, h - 2.0f * border_, fillColor);

  const float beforeCaret = widthOf(text_.c_str(), caret_, fontSize_);
  const float originX = x_ + border_;
  const float originY = y_ + border_;
  const std::size_t caret = caret_ < text_.size() ? caret_ : text_.size();
  // One pen runs through all three drawUnits calls, so a composition pushes the text behind the
  // caret to the right.
  float pen = 0.0f;
  drawUnits(text_.c_str(), caret, originX, originY, depth_, fontSize_, textColor, pen);
  const char16_t* composition = ImeInput::getCompositionString();
  if (composition[0] != 0) {
    const float penX = originX + pen;
    const std::int32_t cursor = ImeInput::getCompositionCursor();
    const std::size_t length = std::char_traits<char16_t>::length(composition);
    // A cursor outside the composition leaves the previous value in place.
    if (cursor >= 0 && static_cast<std::size_t>(cursor) <= length) compositionCaret_ = static_cast<std::uint32_t>(cursor);
    const std::uint32_t* clauses = ImeInput::getCompositionClauses();
    const std::uint32_t clauseCount = ImeInput::getCompositionClauseCount();
    // This is the top edge of the lower border: 450 + 4 + 48 = 502 with the default box.
    const float baseline = y_ + border_ + fontSize_;
    // The entries are boundaries, so n of them describe n - 1 clauses: 0, 2, 5 means units 0 to 1
    // and 2 to 4. The capacity test keeps clauses[i + 1] inside the array.
    for (std::uint32_t i = 0; i + 1 < clauseCount && i < ImeInput::kClauseCapacity - 1; ++i) {
      const std::uint32_t start = clauses[i];
      const std::uint32_t end = clauses[i + 1];
      if (start >= end || end > length) continue;
      const float left = penX + widthOf(composition, start, fontSize_);
      const float clauseWidth = widthOf(composition + start, end - start, fontSize_);
      const float thickness = start == compositionCaret_ ? 3.0f : 2.0f;
      // One unit is left free at each end to separate neighbouring clauses, so a clause 40 wide
      // gets a line of 38.
      if (clauseWidth > 2.0f) rect(left + 1.0f, baseline, clauseWidth - 2.0f, thickness, textColor);
    }
    drawUnits(composition, length, originX, originY, depth_, fontSize_, textColor, pen);
  }
  drawUnits(text_.c_str() + caret, text_.size() - caret, originX, originY, depth_, fontSize_, textColor, pen);
  // Visible for the first half of each one-second phase, at the insertion point in front of any
  // composition.
  if (flashPhase_ < 0.5f) rect(x_ + border_ + beforeCaret, y_ + border_ + 3.0f, 3.0f, h - 2.0f * border_ - 6.0f, 0xFFFFFFFFu);
  // The layer is the helper's shared state, so the one found on entry is put back.
  helper->setLayer(previous);
}

void TextInput::updateImeState() {
  const bool active = isActive();
  // Calls enable only when the two states differ, so repeated idle steps cost just the comparison.
  if (active != ImeInput::isEnabled()) ImeInput::enable(active);
}

}  // namespace ovn
