#pragma once
// A key script: keyboard keys and mouse buttons by frame, written by a
// person (or recorded), that plays into the virtual board (virtual_board.h)
// as if someone pressed them. Time is counted in frames, never by the
// clock, so a script gives the same input to the same frames in every run.
//
// The text, one event a line; blank lines and '#' to the line's end are
// skipped, fields are split by spaces or tabs:
//   FRAME KEY down            KEY goes down at the start of frame FRAME
//   FRAME KEY up              KEY goes up
//   FRAME KEY press [N [E]]   N presses (1 by default), one every E frames
//                             (2 by default, at least 2): down at
//                             FRAME + i x E, up one frame later
//   FRAME pad plug            the script's pad (script_pad.h) is plugged in
//   FRAME pad unplug          ... and taken away
//   FRAME PADSTICK X Y        the stick PADSTICK (PadLeftStick or
//                             PadRightStick) held at X (right) and Y (up),
//                             each -100..100 (0 0 lets it go)
//   FRAME type TEXT           the characters of TEXT (printable ASCII, no
//                             blank or '#') are typed at the start of frame
//                             FRAME, in order, through the character sink
//                             (the text a keyboard's keys would type; the
//                             board's keys do not move)
//   wait STEP                 the lines below count their frames from the
//                             frame after the one on which the program
//                             printed the line STEP (the rest of the line
//                             up to a '#', its outer blanks dropped), the
//                             first time it does after the wait above was
//                             met
// FRAME counts from 0 (the first frame of the run, or the first after the
// one that printed the last wait's step) to kMaxFrame and never goes down
// from one line to the next within that count. KEY is a key name (keyOfName),
// a mouse button or a button of the script's pad, case ignored; a pad's
// buttons and sticks count while it is plugged in (those set before it is
// are its state when it comes). The pad's state of a frame reaches the
// program as that frame's input (script_pad.h).
// Events of one frame apply in the order of their lines, so a later line
// wins over a press of an earlier one. The lines under a wait apply only
// once its step has been printed: a step printed during frame P puts their
// FRAME 0 at frame P + 1, the first to start after it; the presses of the
// lines above go on beside them. So a script whose keys wait for the steps
// they answer holds when loads take a frame more or less.
//
// The script is outside input: a file that is no regular file, is larger
// than kMaxFileBytes, holds a line longer than kMaxLineBytes or a control
// character other than a tab (and the '\r' of a "\r\n" line end), or whose
// presses would make more than kMaxEvents events, is refused whole, with a
// message naming the line.
//
// Threads: a script belongs to its user; apply and notePrinted may be
// called from any thread (the script and the board take their own locks).

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/script_pad.h"

namespace platform::input {

class KeyScript {
public:
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxLineBytes = 256;
  static constexpr std::size_t kMaxEvents = 1u << 20;
  static constexpr std::uint32_t kMaxFrame = 0x7FFFFFFF;

  // What an event sets: a keyboard key by scan code, or mouse button 0..7;
  // or a character typed (its code), which goes to the character sink.
  // A pad button (ScriptPad::Button), a pad stick (0 left, 1 right) with
  // its x and y, or the pad's plug (down: plugged in).
  enum class Target : std::uint8_t { kKey, kMouseButton, kCharacter, kPadButton, kPadStick, kPad };
  // Where typed characters go (the program posts them to its window as a
  // keyboard's text); without one they are dropped. Called by apply, under
  // the script's lock: it must not call back into the script.
  using CharacterSink = void (*)(char character);
  struct Event {
    std::uint32_t frame = 0;
    Target target = Target::kKey;
    std::uint8_t code = 0;  // scan code or mouse button
    bool down = false;
    // 0: frame counts from the run's first frame; n: from the frame that
    // printed the step of the n-th wait.
    std::uint32_t wait = 0;
    std::int8_t x = 0, y = 0;  // a stick's position
    bool operator==(const Event&) const = default;
  };
  struct KeyName {
    Target target = Target::kKey;
    std::uint8_t code = 0;
  };

  // Takes the text whole, or refuses it: false, the script unchanged and a
  // message in *error ("line N: ...") when error is not null.
  bool parse(const char* text, std::size_t size, std::string* error);
  // The same from a file.
  bool readFile(const char* path, std::string* error);

  // Applies every event of the frames up to and including frame not
  // applied yet, in order, to the board; the events of waits not met stay.
  // The pad's state is sent once the frame's events are applied, and apply
  // returns once it has been read (script_pad.h).
  void apply(std::uint64_t frame);
  void setCharacterSink(CharacterSink sink);
  // The pad's waits for its reader (ScriptPad::setWaits). Not while apply runs.
  void setPadWaits(std::int64_t serveMs, std::int64_t reportMs) { pad_.setWaits(serveMs, reportMs); }
  // The program printed line on frame: the next wait not met yet is met
  // when line is its step.
  void notePrinted(std::string_view line, std::uint64_t frame);
  // Back to frame 0 (nothing applied, no wait met).
  void rewind();

  // The events by wait, then frame, then line (each wait's in the order
  // they apply).
  const std::vector<Event>& events() const { return events_; }
  // The steps of the waits, in their order.
  const std::vector<std::string>& waits() const { return waits_; }
  // How many waits have been met.
  std::size_t waitsMet() const;

  // The key of a name (Enter, Escape, Space, Tab, Backspace, Up, Down, Left,
  // Right, A..Z, 0..9, F1..F12, LeftShift, RightShift, LeftCtrl, RightCtrl,
  // LeftAlt, RightAlt, Home, End, PageUp, PageDown, Insert, Delete,
  // Keypad0..Keypad9, KeypadEnter, MouseLeft, MouseRight, MouseMiddle) or
  // of a pad button (PadCross, PadCircle, PadSquare, PadTriangle, PadL1,
  // PadR1, PadL2, PadR2, PadL3, PadR3, PadShare, PadOptions, PadPS,
  // PadTouch, PadUp, PadDown, PadLeft, PadRight), case ignored; false for
  // any other name.
  static bool keyOfName(const char* name, std::size_t length, KeyName* out);
  // The name keyOfName takes for a key, "key 0xNN" (its scan code) or
  // "MouseButtonN" for one without a name.
  static std::string nameOfKey(const KeyName& key);

private:
  // The next event of a count (0: the run's, n: the n-th wait's) that has
  // begun, and the frame it is due on.
  struct Head {
    std::uint64_t due = 0;
    std::uint32_t count = 0;
  };
  // Under lock_: the first count's head and no wait met.
  void restart();
  void pushHead(std::uint32_t count);
  std::uint64_t dueOf(const Event& event) const;

  // By wait, then by frame, then by line.
  std::vector<Event> events_;
  std::vector<std::string> waits_;
  // Where each count's events begin in events_ (and, last, the end).
  std::vector<std::size_t> countStart_;
  mutable std::mutex lock_;
  // Set under lock_, sent outside it (by the thread that applies).
  ScriptPad pad_;
  CharacterSink characterSink_ = nullptr;
  // The frames that printed the steps of the waits met, in order.
  std::vector<std::uint64_t> metOn_;
  // Each count's next event, and a heap of the heads of the counts begun
  // (earliest due, then earliest count, on top).
  std::vector<std::size_t> next_;
  std::vector<Head> heads_;
};

}  // namespace platform::input
