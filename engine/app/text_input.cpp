#include "engine/app/text_input.h"

#include <cstdlib>

#include "engine/app/cpad.h"
#include "engine/app/ime_input.h"
#include "engine/core/thread.h"
#include "engine/render/device/graphics_device.h"
#include "engine/text/font.h"
#include "platform/window/message.h"

namespace ovn {
namespace {

namespace win = platform::window;

TextInput* instance = nullptr;
constexpr win::LParam kReportCharSecond = 255;
constexpr std::int32_t kOutlineFont = 1;

thread::Mutex& textMutex() {
  static thread::Mutex mutex;
  return mutex;
}

void requestGlyphRebuild() {
  if (Font* font = Font::getInstance()) font->requestOutlineCache(kOutlineFont);
}

}  // namespace

TextInput::TextInput() {
  instance = this;
  GraphicsDevice::setMessageHook(&TextInput::textInputWindowProc);
  ImeInput::setAllocator(&std::malloc, &std::free);
  GraphicsDevice* device = GraphicsDevice::getInstance();
  ImeInput::start(device ? device->window_ : nullptr, false);
  ImeInput::enable(false);
}

TextInput::~TextInput() {
  ImeInput::stop();
  GraphicsDevice::clearMessageHook();
  if (instance == this) instance = nullptr;
}

TextInput* TextInput::getInstance() { return instance; }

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

bool TextInput::hasComposition() const { return ImeInput::getCompositionString()[0] != 0; }

void TextInput::insertAtCaret(char16_t unit) {
  if (caret_ > text_.size()) caret_ = static_cast<std::uint32_t>(text_.size());
  text_.insert(text_.begin() + caret_, unit);
  ++caret_;
}

void TextInput::onCharacter(win::WParam wParam, win::LParam lParam) {
  if (lParam == kReportCharSecond) {
    insertAtCaret(static_cast<char16_t>(wParam));
  } else {
    const auto byte = static_cast<std::uint8_t>(wParam);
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
      if (hadPending || static_cast<std::int8_t>(byte) >= 32) insertAtCaret(unit);
    }
  }
  if (text_.size() >= maxLength_) {
    text_.resize(maxLength_);
    if (caret_ > maxLength_) caret_ = maxLength_;
  }
}

win::LResult TextInput::textInputWindowProc(win::Window* window, std::uint32_t message, win::WParam wParam,
                                            win::LParam lParam) {
  thread::ScopedLock lock(textMutex());
  if (message == win::kWmChar || message == win::kWmImeReportChar) {
    if (instance) instance->onCharacter(wParam, lParam);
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
  if (hasComposition()) return;
  const CPAD* pad = CPAD::getInstance();
  if (!pad) return;
  thread::ScopedLock lock(textMutex());
  if (pad->isRepeatMask(0, std::uint64_t{1} << kBitDelete, false) && caret_ < text_.size()) {
    text_.erase(caret_, 1);
  } else if (pad->isRepeatMask(0, std::uint64_t{1} << kBitCaretLeft, false)) {
    if (caret_ > 0) --caret_;
    flashPhase_ = 0.0f;
  } else if (pad->isRepeatMask(0, std::uint64_t{1} << kBitCaretRight, false)) {
    if (caret_ < text_.size()) ++caret_;
    flashPhase_ = 0.0f;
  }
}

// The box (four border rectangles and the fill on layer 30), the text
// around the inline composition with its clause underlines, and the caret
// are drawn through the DrawHelper's 2D calls and the font manager's text
// drawing, which the renderer does not offer yet.
void TextInput::draw(float dt) {
  if (!ImeInput::isEnabled()) return;
  thread::ScopedLock lock(textMutex());
  update(dt);
}

void TextInput::updateImeState() {
  const bool active = isActive();
  if (active != ImeInput::isEnabled()) ImeInput::enable(active);
}

}  // namespace ovn
