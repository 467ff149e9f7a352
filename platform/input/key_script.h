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
// FRAME counts from 0 (the first frame of the run) to kMaxFrame and never
// goes down from one line to the next. KEY is a key name (keyOfName), case
// ignored. Events of one frame apply in the order of their lines, so a
// later line wins over a press of an earlier one.
//
// The script is outside input: a file that is no regular file, is larger
// than kMaxFileBytes, holds a line longer than kMaxLineBytes or a control
// character other than a tab (and the '\r' of a "\r\n" line end), or whose
// presses would make more than kMaxEvents events, is refused whole, with a
// message naming the line.
//
// Threads: a script belongs to its user; apply may be called from any
// thread (the board takes its own lock).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::input {

class KeyScript {
public:
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxLineBytes = 256;
  static constexpr std::size_t kMaxEvents = 1u << 20;
  static constexpr std::uint32_t kMaxFrame = 0x7FFFFFFF;

  // What an event sets: a keyboard key by scan code, or mouse button 0..7.
  enum class Target : std::uint8_t { kKey, kMouseButton };
  struct Event {
    std::uint32_t frame = 0;
    Target target = Target::kKey;
    std::uint8_t code = 0;  // scan code or mouse button
    bool down = false;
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
  // applied yet, in order, to the board.
  void apply(std::uint64_t frame);
  // Back to frame 0 (nothing applied).
  void rewind() { next_ = 0; }

  // The events in the order they apply.
  const std::vector<Event>& events() const { return events_; }

  // The key of a name (Enter, Escape, Space, Tab, Backspace, Up, Down, Left,
  // Right, A..Z, 0..9, F1..F12, LeftShift, RightShift, LeftCtrl, RightCtrl,
  // LeftAlt, RightAlt, Home, End, PageUp, PageDown, Insert, Delete,
  // Keypad0..Keypad9, KeypadEnter, MouseLeft, MouseRight, MouseMiddle),
  // case ignored; false for any other name.
  static bool keyOfName(const char* name, std::size_t length, KeyName* out);

private:
  std::vector<Event> events_;
  std::size_t next_ = 0;
};

}  // namespace platform::input
