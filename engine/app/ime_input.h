#pragma once
// ImeInput: the game's layer over the system's input method manager, so
// that players type Japanese, Chinese and Korean through their input
// methods while the game draws the text itself.
//
// It switches IME input for the game window on and off (the text box keeps
// it on only while input is active), keeps the current composition, its
// clause offsets and its cursor for the text box to draw inline, hands each
// finished text to the window as message 0x040A (one UTF-16 unit each,
// second parameter 255), clears the bits that would show the system's own
// IME windows, and follows the keyboard layout's language (its indicator
// and the lead bytes of its double-byte code page).
//
// On this platform the manager is the stand-in platform/ime; the text
// services framework's UI-less mode, candidate lists and reading strings of
// old Chinese IMEs have no counterpart and are not built.
//
// Threads: start, stop, enable and handleMessage run on the window's thread
// (the entry point's); the composition getters are read by the text box
// under its text mutex, which the window-message hook also holds, so they
// never run beside handleMessage. isEnabled may be read from any thread.

#include <cstddef>
#include <cstdint>

#include "platform/window/window_class.h"

namespace ovn {

class ImeInput {
public:
  static constexpr std::uint32_t kCompositionCapacity = 256;  // UTF-16 units
  static constexpr std::uint32_t kClauseCapacity = 256;
  static constexpr std::uint32_t kReadingCapacity = 32;
  // Bytes read of a result or composition string, and of the clause list.
  static constexpr std::uint32_t kStringReadBytes = 256;
  static constexpr std::uint32_t kClauseReadBytes = 1023;
  static constexpr std::uint32_t kAttributeReadBytes = 10;

  // The allocation functions the layer hands its lists to; without them
  // start runs the layer disabled.
  using AllocFunction = void* (*)(std::size_t size);
  using FreeFunction = void (*)(void* block);
  static void setAllocator(AllocFunction alloc, FreeFunction free);

  // True when the layer runs on window (also when already started). False,
  // with the layer disabled and IME input off, without an input method
  // manager, without the window's default context, with startDisabled, or
  // without allocation functions.
  static bool start(platform::window::Window* window, bool startDisabled);
  // Re-associates the window with its default context and forgets it.
  static void stop();
  // Associates the start window with its default context (on) or with none
  // (off). IME input is on only while the layer is not disabled.
  static void enable(bool on);
  static bool isEnabled();
  static bool isStarted();
  static bool isDisabled();

  // An IME message of the window (see the .cpp for the table). lParam may
  // be changed before the default procedure sees it; consumed is set when
  // the default procedure must not see the message. Returns 0.
  static platform::window::LResult handleMessage(platform::window::Window* window, std::uint32_t message,
                                                 platform::window::WParam wParam, platform::window::LParam& lParam,
                                                 bool& consumed);
  // Delivers the current composition first when asked, clears it and tells
  // the IME to cancel its composition and close its candidate list.
  static void cancelComposition(bool deliver);

  // The composition (terminated), its clause offsets as the IME gives them
  // (0 first, the composition's length last) and their count, and the
  // cursor.
  static const char16_t* getCompositionString();
  static const std::uint32_t* getCompositionClauses();
  static std::uint32_t getCompositionClauseCount();
  static std::int32_t getCompositionCursor();

  // The keyboard layout's indicator text ("A", "CH", "KO" or "JP") and
  // state (0 off, 1 native input, 2 Chinese alphanumeric).
  static const char16_t* getIndicator();
  static std::int32_t getIndicatorState();
  // Whether byte is a lead byte of the layout language's code page.
  static bool isLeadByte(std::uint8_t byte);
  // The reading string a Traditional Chinese IME without an identity
  // composes (up to 4 units), and whether it is shown.
  static const char16_t* getReadingString();
  static bool isReadingShown();
};

}  // namespace ovn
