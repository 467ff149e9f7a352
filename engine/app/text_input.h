#pragma once
// TextInput: the game's one-line text input box, and textInputWindowProc,
// the hook it installs in the main window's procedure.
//
// Name entry screens and text dialogs start and end input through it, place
// the box, draw it every frame and read the text. Typed characters (WM_CHAR,
// one byte of the window's ANSI stream each) and finished IME texts
// (message 0x040A, one UTF-16 unit each with 255 as second parameter) end
// up in the same UTF-16 text; the IME (ime_input.h) is switched on only
// while input is active. Characters reach the text whether or not input is
// active; starting input empties it, ending input keeps it for reading.
//
// The entry point constructs the one instance after the application,
// calls updateImeState whenever no window message is waiting, and destroys
// it after the application.
//
// Threads: the hook and updateImeState run on the window's thread;
// setActive, getText, update and draw on the task tree's threads. The text
// mutex (re-entrant: the IME sends a finished text's units while the hook
// already holds it) guards the text, the caret and the pending byte, and
// the IME composition that the hook rewrites (hasComposition takes it).
// isActive, setBox, setDepth and setEndOnEnter take no lock.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/window/window_class.h"

namespace ovn {

class TextInput {
public:
  static constexpr std::uint32_t kDefaultMaxLength = 16;
  // Render layer of the box.
  static constexpr std::int32_t kLayer = 30;
  // Pad-code bits of the caret keys (repeating presses of pad slot 0).
  static constexpr std::uint32_t kBitCaretLeft = 16;
  static constexpr std::uint32_t kBitCaretRight = 17;
  static constexpr std::uint32_t kBitDelete = 40;

  // Installs the hook, starts the IME layer on the device's window (with
  // malloc and free, no drawing callbacks) and switches the IME off; sets
  // the box's appearance.
  TextInput();
  // Stops the IME layer and removes the hook.
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  static TextInput* getInstance();

  // false: ends input (the text stays) and asks the font manager to rebuild
  // outline font 1's glyph cache. true: empties the text, drops a pending
  // byte, sets caret 0 and the maximum length, then copies initialText (may
  // be null, is not cut to the maximum) with the caret at its end.
  void setActive(bool active, const char16_t* initialText, std::uint32_t maxLength);
  bool isActive() const { return active_.load(std::memory_order_relaxed); }
  // A copy of the text, valid until the next call.
  const char16_t* getText();
  void setBox(float x, float y, float width) {
    x_ = x;
    y_ = y;
    width_ = width;
  }
  void setDepth(float depth) { depth_ = depth; }
  void setEndOnEnter(bool on) { endOnEnter_.store(on, std::memory_order_relaxed); }
  // The IME composition is not empty.
  bool hasComposition() const;

  // Caret flash and the caret keys; dt in seconds.
  void update(float dt);
  // update, then the box, the text, the composition and the caret while the
  // IME is switched on.
  void draw(float dt);
  // Idle step: the IME follows the active flag.
  void updateImeState();

  // The hook: a character, an IME report character or an IME message.
  static platform::window::LResult textInputWindowProc(platform::window::Window* window, std::uint32_t message,
                                                        platform::window::WParam wParam,
                                                        platform::window::LParam lParam);

  // Read access (tests and the draw code).
  std::u16string text() const;
  std::uint32_t caret() const;
  std::uint32_t maxLength() const { return maxLength_; }
  float flashPhase() const { return flashPhase_; }

private:
  // One byte of the ANSI stream or a UTF-16 unit (second parameter 255).
  void onCharacter(platform::window::WParam wParam, platform::window::LParam lParam);
  void insertAtCaret(char16_t unit);
  void endInput();

  std::atomic<bool> active_{false};
  std::atomic<bool> endOnEnter_{true};
  std::u16string text_;
  std::u16string readCopy_;
  std::uint32_t maxLength_ = kDefaultMaxLength;
  std::uint8_t pendingByte_ = 0;
  std::uint32_t pendingCount_ = 0;
  std::uint32_t caret_ = 0;
  std::uint32_t compositionCaret_ = 0;
  float flashPhase_ = 0.0f;
  float x_ = 990.0f;
  float y_ = 450.0f;
  float depth_ = 0.0f;
  float width_ = 300.0f;
  float fontSize_ = 48.0f;
  float textColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float border_ = 4.0f;
  float borderColor_[4] = {0.0f, 0.8666667f, 1.0f, 1.0f};
  float fillColor_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace ovn
