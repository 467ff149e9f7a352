/*
 * Follows the input method of one window and keeps the text being composed for the game to draw
 * itself. After start, window messages reach handleMessage, which copies strings, clauses and
 * cursor from the window's input context into a single shared state that the getters expose.
 * Finished text leaves by another way: it is sent to the window as one message per UTF-16 unit.
 * Start leaves the input context detached, so composing begins after enable(true). The keyboard
 * layout decides the indicator, the code page and whether composed text counts as a reading
 * string.
 */
#include "engine/app/ime_input.h"

#include <atomic>
#include <cstring>

#include "platform/ime/ime.h"
#include "platform/window/message.h"

namespace ovn {
namespace {

namespace ime = platform::ime;
namespace win = platform::window;

// The first three are compared with the low ten bits of a language id, the last with the whole id:
// 0x0404 is primary language 0x04 with sublanguage 1.
constexpr std::uint16_t kLangChinese = 0x04;
constexpr std::uint16_t kLangJapanese = 0x11;
constexpr std::uint16_t kLangKorean = 0x12;
constexpr std::uint16_t kLangTraditionalChinese = 0x0404;
// Drops bits 31 and 30 and the low four bits, which ask for the composition window, the guide line
// and the four candidate windows: 0xC000000F becomes 0.
constexpr std::uint32_t kSetContextKeep = 0x3FFFFFF0u;
constexpr std::uint32_t kReportCharSecond = 255;

// The layer's module state.
struct State {
  bool started = false;
  // Can be true together with started: the layer then holds its window but ignores messages and
  // cannot be enabled.
  bool disabled = false;
  std::atomic<bool> enabled{false};
  win::Window* startWindow = nullptr;
  win::Window* currentWindow = nullptr;
  ime::InputContext* defaultContext = nullptr;
  ImeInput::AllocFunction alloc = nullptr;
  ImeInput::FreeFunction free = nullptr;
  bool sending = false;
  std::uint32_t layout = 0;
  // The layout the indicator and lead-byte table were built for; layout is the one read last.
  std::uint32_t examinedLayout = 0;
  const char16_t* indicator = u"A";
  bool labelBlank = false;
  // 0 means that the table has not been built yet and forces checkInputLocale to build it.
  std::uint32_t codePage = 0;
  bool leadBytes[256] = {};
  bool chineseIme = false;
  // 1 for an open input method, 2 for a Chinese one that is closed, 0 for anything else.
  std::int32_t indicatorState = 0;
  char16_t composition[ImeInput::kCompositionCapacity] = {};
  std::uint8_t attributes[ImeInput::kCompositionCapacity] = {};
  std::uint32_t clauses[ImeInput::kClauseCapacity] = {};
  std::uint32_t clauseCount = 0;
  std::int32_t cursor = 0;
  char16_t reading[ImeInput::kReadingCapacity] = {};
  bool readingShown = false;
  // Set while cancelComposition runs, so that a message it causes cannot start a second cancel
  // inside the first.
  bool cancelling = false;
};

// Created on first use and kept until the program ends. Only enabled is atomic; the other fields
// have no protection against use from several threads at once.
State& state() {
  static State s;
  return s;
}

// A layout of 0xE0010411 gives language 0x0411 and primary language 0x11 (Japanese), and its top
// digit E marks an input method rather than a plain keyboard.
std::uint16_t languageOf(std::uint32_t layout) { return static_cast<std::uint16_t>(layout & 0xFFFF); }
std::uint16_t primaryLanguage(std::uint32_t layout) { return languageOf(layout) & 0x3FF; }
bool isImeLayout(std::uint32_t layout) { return (layout & 0xF0000000u) == 0xE0000000u; }

// Leaves the reading string alone, as that has its own rules in cancelComposition.
void clearComposition() {
  State& s = state();
  std::memset(s.composition, 0, sizeof s.composition);
  std::memset(s.attributes, 0, sizeof s.attributes);
  std::memset(s.clauses, 0, sizeof s.clauses);
  s.clauseCount = 0;
  s.cursor = 0;
}

// The language's double-byte code page and its lead bytes.
void fillLeadBytes(std::uint32_t codePage) {
  State& s = state();
  s.codePage = codePage;
  for (int b = 0; b < 256; ++b) {
    bool lead = false;
    // The gap from 0xA0 to 0xDF holds single-byte characters such as half-width katakana. For a
    // code page not named here, such as 1252, the whole table becomes false.
    if (codePage == 932) lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (codePage == 936 || codePage == 949 || codePage == 950) lead = b >= 0x81 && b <= 0xFE;
    s.leadBytes[b] = lead;
  }
}

void checkInputLocale() {
  State& s = state();
  s.layout = ime::keyboardLayout();
  // An unchanged layout needs no rebuild, unless the code page is still 0.
  if (s.layout == s.examinedLayout && s.codePage != 0) return;
  s.examinedLayout = s.layout;
  const std::uint16_t language = languageOf(s.layout);
  // The sublanguage is the top six bits: 0x0804 gives 2, which leads to code page 936, while
  // 0x0404 gives 1 and leads to 950.
  const std::uint16_t subLanguage = language >> 10;
  std::uint32_t codePage = 1252;
  switch (primaryLanguage(s.layout)) {
    case kLangChinese:
      s.indicator = subLanguage == 1 || subLanguage == 2 ? u"CH" : u"A";
      s.labelBlank = subLanguage != 2;
      codePage = subLanguage == 2 ? 936 : 950;
      break;
    case kLangJapanese:
      s.indicator = u"JP";
      s.labelBlank = true;
      codePage = 932;
      break;
    case kLangKorean:
      s.indicator = u"KO";
      s.labelBlank = false;
      codePage = 949;
      break;
    default:
      s.indicator = u"A";
      s.labelBlank = false;
      break;
  }
  fillLeadBytes(codePage);
}

// The stand-in has no conversion mode: a Chinese IME whose context is open
// counts as native input.
void updateIndicator() {
  State& s = state();
  // Must come first: the tests below read the layout it refreshes.
  checkInputLocale();
  s.chineseIme = primaryLanguage(s.layout) == kLangChinese && isImeLayout(s.layout);
  ime::InputContext* context = ime::associatedContext(s.currentWindow);
  if (!context) {
    s.indicatorState = 0;
  } else if (s.chineseIme) {
    s.indicatorState = ime::isOpen(context) ? 1 : 2;
  } else {
    s.indicatorState = isImeLayout(s.layout) && ime::isOpen(context) ? 1 : 0;
  }
}

// Stops at count or at the first zero unit, whichever comes first. A character outside the basic
// plane arrives as two messages, one per surrogate. The text may be the shared composition buffer,
// so a handler that clears it ends the loop early.
void deliverResult(const char16_t* text, std::uint32_t count) {
  State& s = state();
  for (std::uint32_t i = 0; i < count && text[i] != 0; ++i) {
    s.sending = true;
    win::sendMessage(s.currentWindow, win::kWmImeReportChar, text[i], kReportCharSecond);
    s.sending = false;
  }
}

// The capacity bounds the search, so a buffer without a terminator gives the capacity itself.
std::uint32_t unitsIn(const char16_t* text, std::uint32_t capacity) {
  std::uint32_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

// One message can carry several flags. The result is handled first because it ends by clearing the
// composition; done later, it would wipe the new text that came in the same message, as when a
// Korean syllable is finished and the next one begins.
void handleComposition(std::uint32_t flags) {
  State& s = state();
  ime::InputContext* context = ime::associatedContext(s.currentWindow);
  if (!context) return;
  if (flags & ime::kGcsResultStr) {
    char16_t result[ImeInput::kCompositionCapacity] = {};
    const std::int32_t bytes = ime::getCompositionString(context, ime::kGcsResultStr, result, ImeInput::kStringReadBytes);
    // The length comes in bytes, and a negative value means an error: 6 bytes are 3 units, an
    // error is 0 and delivers nothing.
    const std::uint32_t units = bytes > 0 ? static_cast<std::uint32_t>(bytes) / sizeof(char16_t) : 0;
    // The local buffer starts zeroed and is copied whole, so nothing of the previous composition
    // remains behind the result.
    std::memcpy(s.composition, result, sizeof result);
    deliverResult(s.composition, units);
    clearComposition();
  }
  if (flags & ime::kGcsCompClause) {
    std::memset(s.clauses, 0, sizeof s.clauses);
    const std::int32_t bytes = ime::getCompositionString(context, ime::kGcsCompClause, s.clauses, ImeInput::kClauseReadBytes);
    s.clauseCount = bytes > 0 ? static_cast<std::uint32_t>(bytes) / sizeof(std::uint32_t) : 0;
    // Keeps one slot for the closing 0. A read of 12 bytes gives 3 entries, and a failed read
    // gives 0.
    if (s.clauseCount >= ImeInput::kClauseCapacity) s.clauseCount = ImeInput::kClauseCapacity - 1;
    s.clauses[s.clauseCount] = 0;
  }
  if (flags & ime::kGcsCompStr) {
    // Cleared before reading, so a shorter string leaves no tail of the longer one before it.
    std::memset(s.composition, 0, sizeof s.composition);
    ime::getCompositionString(context, ime::kGcsCompStr, s.composition, ImeInput::kStringReadBytes);
    std::memset(s.attributes, 0, sizeof s.attributes);
    ime::getCompositionString(context, ime::kGcsCompAttr, s.attributes, ImeInput::kAttributeReadBytes);
    // The cursor position is the return value itself, hence no buffer.
    s.cursor = ime::getCompositionString(context, ime::kGcsCursorPos, nullptr, 0);
    // No Traditional Chinese IME is identified here: its composition is the
    // reading string.
    if (languageOf(s.layout) == kLangTraditionalChinese) {
      std::memset(s.reading, 0, sizeof s.reading);
      // Moves at most four units into the reading; the composition is then emptied, so the same
      // text is not offered by both getters.
      for (std::uint32_t i = 0; i < 4 && s.composition[i] != 0; ++i) s.reading[i] = s.composition[i];
      std::memset(s.composition, 0, sizeof s.composition);
      s.readingShown = true;
    }
  }
}

void onInputLocaleChange() {
  State& s = state();
  // Saved first because updateIndicator overwrites the layout. Only the primary language counts:
  // going from 0x0404 to 0x0804 keeps the composition, from 0x0411 to 0x0412 cancels it.
  const std::uint32_t previous = s.layout;
  updateIndicator();
  if (primaryLanguage(previous) != primaryLanguage(s.layout)) ImeInput::cancelComposition(false);
}

}  // namespace

// Must come before start, which disables the layer when either function is null.
void ImeInput::setAllocator(AllocFunction alloc, FreeFunction free) {
  state().alloc = alloc;
  state().free = free;
}

bool ImeInput::start(win::Window* window, bool startDisabled) {
  State& s = state();
  if (s.started) return true;
  s.startWindow = window;
  if (!ime::isAvailable()) {
    // started stays false here, so a later start tries again.
    s.disabled = true;
    return false;
  }
  s.started = true;
  s.currentWindow = window;
  s.defaultContext = ime::defaultContext(window);
  if (!s.defaultContext || startDisabled || !s.alloc || !s.free) {
    s.disabled = true;
    enable(false);
    return false;
  }
  s.disabled = false;
  // Forces the indicator and lead-byte table to be rebuilt, even when the layout is the one
  // examined before an earlier stop.
  s.codePage = 0;
  checkInputLocale();
  // Needs the input context still associated with the window, so it runs before enable(false)
  // detaches it.
  cancelComposition(false);
  updateIndicator();
  enable(false);
  return true;
}

void ImeInput::stop() {
  State& s = state();
  if (!s.started) return;
  // Gives the window back the context that enable(false) may have detached, so it must happen
  // before the pointers are cleared. The allocator functions are kept for another start.
  if (s.startWindow && s.defaultContext) ime::associateContext(s.startWindow, s.defaultContext);
  s.startWindow = nullptr;
  s.currentWindow = nullptr;
  s.defaultContext = nullptr;
  s.started = false;
  s.disabled = false;
  s.enabled.store(false);
  clearComposition();
}

// A disabled layer wins over the request: the context is detached and enabled stays false. The
// indicator is refreshed after the association because its state depends on the context now
// attached.
void ImeInput::enable(bool on) {
  State& s = state();
  if (s.started && s.currentWindow) {
    if (s.currentWindow == s.startWindow) {
      ime::associateContext(s.currentWindow, on && !s.disabled ? s.defaultContext : nullptr);
    }
  }
  s.enabled.store(on && !s.disabled);
  if (s.enabled.load()) updateIndicator();
}

bool ImeInput::isEnabled() { return state().enabled.load(); }
bool ImeInput::isStarted() { return state().started; }
bool ImeInput::isDisabled() { return state().disabled; }

// Messages, while started and not disabled:
//   WM_INPUTLANGCHANGE       follow the layout; a new language cancels    not consumed
//   WM_IME_STARTCOMPOSITION  clear the composition                        consumed
//   WM_IME_ENDCOMPOSITION    clear the composition                        not consumed
//   WM_IME_COMPOSITION       result, clauses, composition (handleComposition) consumed
//   WM_IME_SETCONTEXT        clear the bits that show the system's windows not consumed
//   WM_IME_NOTIFY            candidate open/change/close: consumed; conversion
//                            mode and open status: indicator, not consumed;
//                            private: not consumed; others: consumed
win::LResult ImeInput::handleMessage(win::Window*, std::uint32_t message, win::WParam wParam, win::LParam& lParam,
                                     bool& consumed) {
  State& s = state();
  // consumed is only ever set to true, so the caller must pass it in as false; here it is left
  // untouched.
  if (!s.started || s.disabled) return 0;
  switch (message) {
    case win::kWmInputLangChange:
      onInputLocaleChange();
      break;
    case win::kWmImeStartComposition:
      clearComposition();
      consumed = true;
      break;
    case win::kWmImeEndComposition:
      clearComposition();
      break;
    case win::kWmImeComposition:
      handleComposition(static_cast<std::uint32_t>(lParam));
      consumed = true;
      break;
    case win::kWmImeSetContext:
      // lParam is a reference, so the caller sees the reduced value and can pass it on to the
      // default handling.
      lParam = static_cast<win::LParam>(static_cast<std::uint32_t>(lParam) & kSetContextKeep);
      break;
    case win::kWmImeNotify:
      switch (wParam) {
        case ime::kImnOpenCandidate:
        case ime::kImnChangeCandidate:
        case ime::kImnCloseCandidate:
          // No candidate list is kept on this platform.
          consumed = true;
          break;
        case ime::kImnSetConversionMode:
        case ime::kImnSetOpenStatus:
          updateIndicator();
          break;
        case ime::kImnPrivate:
          break;
        default:
          consumed = true;
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}

// Delivery comes before clearing because it reads the same buffer. Without an associated context
// the stored text is still delivered and cleared.
void ImeInput::cancelComposition(bool deliver) {
  State& s = state();
  if (s.cancelling) return;
  s.cancelling = true;
  ime::InputContext* context = ime::associatedContext(s.currentWindow);
  if (deliver) deliverResult(s.composition, unitsIn(s.composition, kCompositionCapacity));
  clearComposition();
  if (context) {
    ime::cancelComposition(context);
    ime::closeCandidate(context);
  }
  if (!s.readingShown) std::memset(s.reading, 0, sizeof s.reading);
  s.cancelling = false;
}

// The pointers returned here and below lead into the shared state and change with later messages;
// copy the text to keep it.
const char16_t* ImeInput::getCompositionString() { return state().composition; }
const std::uint32_t* ImeInput::getCompositionClauses() { return state().clauses; }
std::uint32_t ImeInput::getCompositionClauseCount() { return state().clauseCount; }
std::int32_t ImeInput::getCompositionCursor() { return state().cursor; }
const char16_t* ImeInput::getIndicator() { return state().indicator; }
std::int32_t ImeInput::getIndicatorState() { return state().indicatorState; }
bool ImeInput::isLeadByte(std::uint8_t byte) { return state().leadBytes[byte]; }
const char16_t* ImeInput::getReadingString() { return state().reading; }
bool ImeInput::isReadingShown() { return state().readingShown; }

}  // namespace ovn
