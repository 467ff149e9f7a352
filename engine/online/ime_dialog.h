#pragma once
// ImeDialog: the record of the platform's text-input dialog, so that the
// screens that take text open, poll and close it in one way on every
// platform; and toHalfWidth, the full-width to half-width mapping that text
// searches use to ignore character width.
//
// Nothing opens the dialog here (text is typed through the window's
// input-method support): a created dialog stays idle with an empty text, so
// a user polling it finds it finished with nothing entered. Users treat
// state 0 (idle) or 5 (finished) as the end of any dialog; they take the
// text when takeTextOption() is 0.
//
// Threads: MainThread only (created and destroyed by the screens that may
// take text).

#include <cstdint>

namespace jux {

class ImeDialog {
public:
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kOpen = 1;
  static constexpr std::int32_t kWaiting = 2;
  static constexpr std::int32_t kClosing = 3;
  static constexpr std::int32_t kCancelled = 4;
  static constexpr std::int32_t kFinished = 5;
  static constexpr std::int32_t kResultCancelled = 2;
  static constexpr std::int32_t kTextCapacity = 542;

  // Makes the instance (tag "ImeDialog", current allocator) unless one
  // exists; the global stays null when the allocation fails.
  static void createInstance();
  static void destroyInstance();
  // Null while none exists.
  static ImeDialog* getInstance();

  // A user opens it: state open, result 0, the text empty.
  void open();
  // Open or waiting becomes closing; closing becomes idle; others stay.
  void close();
  // Open becomes closing; waiting becomes cancelled with result 2; others
  // stay.
  void abort();

  std::int32_t state() const { return state_; }
  std::int32_t result() const { return result_; }
  std::uint8_t firstOption() const { return options_[0]; }
  // 0: a finished dialog's text is taken.
  std::uint8_t takeTextOption() const { return options_[1]; }
  // The entered text, zero-terminated.
  const char16_t* text() const { return text_; }

private:
  ImeDialog() = default;
  ~ImeDialog() = default;
  ImeDialog(const ImeDialog&) = delete;
  ImeDialog& operator=(const ImeDialog&) = delete;

  std::int32_t state_ = kIdle;
  std::int32_t result_ = 0;
  std::uint8_t options_[2] = {1, 0};
  char16_t text_[kTextCapacity + 1] = {};
};

// U+FF01 to U+FF5E become U+0021 to U+007E; every other unit is returned as
// it is.
constexpr char16_t toHalfWidth(char16_t c) {
  return c >= u'\uFF01' && c <= u'\uFF5E' ? static_cast<char16_t>(c - 0xFF01 + 0x21) : c;
}

}  // namespace jux
