/*
 * Reads a text script of timed input and plays it frame by frame into the virtual board, the
 * script's pad and a character sink. parse checks the text and stores its events grouped by how
 * many wait lines stand before them; such a group is called a count, and readFile feeds parse from
 * disk. apply takes the current frame and plays what is due, using a heap that holds the next
 * event of each count already begun. notePrinted begins the next count when the line it waits for
 * is printed. lock_ guards the stored script and the playing position across these calls.
 */
#include "platform/input/key_script.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/file/file.h"
#include "platform/input/virtual_board.h"
#include "platform/window/keymap.h"

namespace platform::input {
namespace {

// Key names by the display's symbol of the key: the scan code is then the
// one the keyboard of a display gives (platform/window/keymap.h).
struct NamedKey {
  const char* name;
  std::uint32_t keysym;
};
// nameOfKey answers the first entry whose scan code matches, so the order decides the name
// wherever two symbols share a code.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", XK_Return},       {"Escape", XK_Escape},       {"Space", XK_space},
    {"Tab", XK_Tab},            {"Backspace", XK_BackSpace}, {"Up", XK_Up},
    {"Down", XK_Down},          {"Left", XK_Left},           {"Right", XK_Right},
    {"F1", XK_F1},              {"F2", XK_F2},               {"F3", XK_F3},
    {"F4", XK_F4},              {"F5", XK_F5},               {"F6", XK_F6},
    {"F7", XK_F7},              {"F8", XK_F8},               {"F9", XK_F9},
    {"F10", XK_F10},            {"F11", XK_F11},             {"F12", XK_F12},
    {"LeftShift", XK_Shift_L},  {"RightShift", XK_Shift_R},  {"LeftCtrl", XK_Control_L},
    {"RightCtrl", XK_Control_R}, {"LeftAlt", XK_Alt_L},      {"RightAlt", XK_Alt_R},
    {"Home", XK_Home},          {"End", XK_End},             {"PageUp", XK_Prior},
    {"PageDown", XK_Next},      {"Insert", XK_Insert},       {"Delete", XK_Delete},
    {"Keypad0", XK_KP_0},       {"Keypad1", XK_KP_1},        {"Keypad2", XK_KP_2},
    {"Keypad3", XK_KP_3},       {"Keypad4", XK_KP_4},        {"Keypad5", XK_KP_5},
    {"Keypad6", XK_KP_6},       {"Keypad7", XK_KP_7},        {"Keypad8", XK_KP_8},
    {"Keypad9", XK_KP_9},       {"KeypadEnter", XK_KP_Enter},
};

struct NamedButton {
  const char* name;
  std::uint8_t button;
};
constexpr NamedButton kNamedButtons[] = {{"MouseLeft", 0}, {"MouseRight", 1}, {"MouseMiddle", 2}};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares whole names with ASCII case folded, so "leftshift" matches "LeftShift" but "Left" does
// not.
bool sameName(std::string_view text, const char* name) {
  const std::size_t length = std::strlen(name);
  if (text.size() != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (upper(text[i]) != upper(name[i])) return false;
  }
  return true;
}

// A decimal number of at most max, digits only.
bool readNumber(std::string_view text, std::uint64_t max, std::uint64_t* out) {
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so value never exceeds max before the next multiplication and a
    // long run of digits cannot wrap. Leading zeros pass: "007" reads as 7. out is written only on
    // success.
    if (value > max) return false;
  }
  *out = value;
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Tries mouse buttons, then pad buttons, then keys, so an earlier kind wins a shared name. out
// stays untouched when the answer is false.
bool KeyScript::keyOfName(const char* name, std::size_t length, KeyName* out) {
  if (!name || !out || length == 0) return false;
  const std::string_view text(name, length);
  for (const NamedButton& named : kNamedButtons) {
    if (sameName(text, named.name)) {
      *out = KeyName{Target::kMouseButton, named.button};
      return true;
    }
  }
  std::uint8_t button = 0;
  if (ScriptPad::buttonOfName(text, &button)) {
    *out = KeyName{Target::kPadButton, button};
    return true;
  }
  std::uint32_t keysym = 0;
  const char c = upper(text[0]);
  // A one-character name is folded first, so "a" and "A" both become symbol 0x41. Anything else
  // goes through the table and leaves keysym at 0 when not found.
  if (length == 1 && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
    // The symbols of the letters and digits are their ASCII codes.
    keysym = static_cast<std::uint32_t>(c);
  } else {
    for (const NamedKey& named : kNamedKeys) {
      if (sameName(text, named.name)) keysym = named.keysym;
    }
  }
  const platform::window::KeyCodes codes = platform::window::keyOfSymbol(keysym);
  // Refuses both an unknown name and a known symbol that has no scan code, since a code of 0 would
  // name no key.
  if (keysym == 0 || codes.scanCode == 0) return false;
  *out = KeyName{Target::kKey, codes.scanCode};
  return true;
}

// The reverse of keyOfName for codes that have a name. The numbered fallbacks are for display:
// "key 0x2A" holds a blank, so it could not stand as one field of a script line.
std::string KeyScript::nameOfKey(const KeyName& key) {
  if (key.target == Target::kMouseButton) {
    for (const NamedButton& named : kNamedButtons) {
      if (named.button == key.code) return named.name;
    }
    return "MouseButton" + std::to_string(key.code);
  }
  if (key.target == Target::kPadButton) {
    if (const char* name = ScriptPad::nameOfButton(key.code)) return name;
    return "PadButton" + std::to_string(key.code);
  }
  for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    if (platform::window::keyOfSymbol(static_cast<std::uint32_t>(c)).scanCode == key.code) return std::string(1, c);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (platform::window::keyOfSymbol(named.keysym).scanCode == key.code) return named.name;
  }
  char text[16];
  std::snprintf(text, sizeof text, "key 0x%02X", static_cast<unsigned>(key.code));
  return text;
}

// Builds everything in locals and stores it only after the last line has passed, so a failed parse
// leaves the previous script and its position as they were. Empty text is a valid script without
// events.
bool KeyScript::parse(const char* text, std::size_t size, std::string* error) {
  std::size_t lineNumber = 0;
  auto fail = [&](const std::string& what) {
    // Line number 0 means no line has been read yet, so errors about the whole text carry no line
    // prefix.
    if (error) *error = lineNumber ? "line " + std::to_string(lineNumber) + ": " + what : what;
    return false;
  };
  if (size > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
  if (!text && size != 0) return fail("no text");

  std::vector<Event> events;
  std::vector<std::string> waits;
  std::uint64_t lastFrame = 0;
  std::size_t at = 0;
  while (at < size) {
    ++lineNumber;
    const char* line = text + at;
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', size - at));
    // The last line may end without a newline; at then lands exactly on size and the loop ends.
    std::size_t length = newline ? static_cast<std::size_t>(newline - line) : size - at;
    at += length + (newline ? 1 : 0);
    if (length > kMaxLineBytes) return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (length > 0 && line[length - 1] == '\r') --length;
    // Cuts a comment anywhere in the line, also inside the text of type or wait, so neither can
    // contain '#'. It comes before the character check, so a comment may hold any bytes.
    if (const void* hash = std::memchr(line, '#', length)) length = static_cast<std::size_t>(static_cast<const char*>(hash) - line);
    for (std::size_t i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if ((c < 0x20 && c != '\t') || c == 0x7F) return fail("holds a control character");
    }

    std::size_t first = 0;
    while (first < length && isBlank(line[first])) ++first;
    constexpr std::string_view kWait = "wait";
    // The word must end at a blank or the line's end; "waiting" is not a wait and falls through to
    // the ordinary fields.
    if (length - first >= kWait.size() && sameName(std::string_view(line + first, kWait.size()), "wait") &&
        (length - first == kWait.size() || isBlank(line[first + kWait.size()]))) {
      std::size_t start = first + kWait.size();
      std::size_t end = length;
      while (start < end && isBlank(line[start])) ++start;
      while (end > start && isBlank(line[end - 1])) --end;
      if (start == end) return fail("wants wait STEP");
      // Inner blanks and letter case are kept because notePrinted compares the step exactly.
      waits.emplace_back(line + start, end - start);
      // Frames after a wait are counted from when it is met, so they may start at 0 again.
      lastFrame = 0;
      continue;
    }

    // The longest form is FRAME KEY press COUNT SPACING.
    constexpr std::size_t kMaxFields = 5;
    std::string_view fields[kMaxFields];
    std::size_t count = 0;
    for (std::size_t i = 0; i < length;) {
      while (i < length && isBlank(line[i])) ++i;
      if (i == length) break;
      const std::size_t start = i;
      while (i < length && !isBlank(line[i])) ++i;
      if (count == kMaxFields) return fail("too many fields");
      fields[count++] = std::string_view(line + start, i - start);
    }
    if (count == 0) continue;
    if (count < 3) return fail("wants FRAME KEY STATE");

    std::uint64_t frame = 0;
    if (!readNumber(fields[0], kMaxFrame, &frame)) {
      return fail("the frame is not a number from 0 to " + std::to_string(kMaxFrame));
    }
    if (frame < lastFrame) return fail("the frame goes back (" + std::to_string(frame) + " after " + std::to_string(lastFrame) + ")");
    lastFrame = frame;
    // The number of wait lines above this one; 0 means the frame counts from the script's start.
    const auto wait = static_cast<std::uint32_t>(waits.size());
    if (sameName(fields[1], "type")) {
      if (count != 3) return fail("too many fields");
      // events never grows past kMaxEvents, so the subtraction cannot wrap. The text is a single
      // field and so holds no blanks.
      if (fields[2].size() > kMaxEvents - events.size()) return fail("more than " + std::to_string(kMaxEvents) + " events");
      for (const char character : fields[2]) {
        if (static_cast<unsigned char>(character) >= 0x80) return fail("types a character outside printable ASCII");
      }
      // All characters share one frame; the stable sort below keeps them in typing order.
      for (const char character : fields[2]) {
        events.push_back(Event{static_cast<std::uint32_t>(frame), Target::kCharacter,
                               static_cast<std::uint8_t>(character), true, wait});
      }
      continue;
    }
    if (sameName(fields[1], "pad")) {
      const bool plug = sameName(fields[2], "plug");
      if (!plug && !sameName(fields[2], "unplug")) return fail("the pad is neither plugged nor unplugged");
      if (count != 3) return fail("too many fields");
      if (events.size() >= kMaxEvents) return fail("more than " + std::to_string(kMaxEvents) + " events");
      events.push_back(Event{static_cast<std::uint32_t>(frame), Target::kPad, 0, plug, wait});
      continue;
    }
    std::uint8_t stick = 0;
    if (ScriptPad::stickOfName(fields[1], &stick)) {
      if (count != 4) return fail("wants FRAME " + std::string(fields[1]) + " X Y");
      std::int64_t position[2] = {};
      for (int i = 0; i < 2; ++i) {
        std::string_view digits = fields[2 + i];
        // The sign is taken off before the digits are read: "-35" gives magnitude 35 and position
        // -35, while a lone "-" leaves no digits and is refused.
        const bool negative = !digits.empty() && digits[0] == '-';
        if (negative) digits.remove_prefix(1);
        std::uint64_t magnitude = 0;
        if (!readNumber(digits, ScriptPad::kStickRange, &magnitude)) {
          return fail("a stick's position is not a number from -100 to 100");
        }
        position[i] = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
      }
      if (events.size() >= kMaxEvents) return fail("more than " + std::to_string(kMaxEvents) + " events");
      Event event{static_cast<std::uint32_t>(frame), Target::kPadStick, stick, true, wait};
      event.x = static_cast<std::int8_t>(position[0]);
      event.y = static_cast<std::int8_t>(position[1]);
      events.push_back(event);
      continue;
    }
    KeyName key;
    if (!keyOfName(fields[1].data(), fields[1].size(), &key)) return fail("no key is named \"" + std::string(fields[1]) + "\"");

    const std::string_view state = fields[2];
    const bool press = sameName(state, "press");
    if (!press && !sameName(state, "down") && !sameName(state, "up")) {
      return fail("the state is none of down, up, press");
    }
    if (!press) {
      if (count != 3) return fail("too many fields");
      if (events.size() >= kMaxEvents) return fail("more than " + std::to_string(kMaxEvents) + " events");
      events.push_back(Event{static_cast<std::uint32_t>(frame), key.target, key.code, sameName(state, "down"), wait});
      continue;
    }
    std::uint64_t presses = 1;
    // A spacing of at least 2 puts each release, one frame after its press, before the next press.
    std::uint64_t every = 2;
    if (count >= 4 && (!readNumber(fields[3], kMaxEvents, &presses) || presses == 0)) {
      return fail("the press count is not a number from 1 to " + std::to_string(kMaxEvents));
    }
    if (count >= 5 && (!readNumber(fields[4], kMaxFrame, &every) || every < 2)) {
      return fail("the press spacing is not a number from 2 to " + std::to_string(kMaxFrame));
    }
    if (presses * 2 > kMaxEvents - events.size()) return fail("more than " + std::to_string(kMaxEvents) + " events");
    // Both in 64 bits: presses and every are at most 2^20 and 2^31.
    if (frame + (presses - 1) * every + 1 > kMaxFrame) return fail("presses past frame " + std::to_string(kMaxFrame));
    // "10 A press 3 4" gives downs on frames 10, 14 and 18 and ups on 11, 15 and 19; the check
    // above tested that last frame, 10 + 2 * 4 + 1.
    for (std::uint64_t i = 0; i < presses; ++i) {
      const auto down = static_cast<std::uint32_t>(frame + i * every);
      events.push_back(Event{down, key.target, key.code, true, wait});
      events.push_back(Event{down + 1, key.target, key.code, false, wait});
    }
  }
  // Presses reach past later lines (of their wait): each wait's events
  // apply by frame, then by line; apply merges the waits met by the frame
  // each is due on.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    // If "12 B down" follows "10 A press 3 4", B lands between A's up on 11 and its down on 14. A
    // plain sort could swap events of the same frame, such as an up and a down of one key.
    return a.wait != b.wait ? a.wait < b.wait : a.frame < b.frame;
  });
  // Taken only now, so apply is not held up while the text is being read.
  std::lock_guard<std::mutex> guard(lock_);
  events_ = std::move(events);
  waits_ = std::move(waits);
  // Count c owns the events from countStart_[c] up to countStart_[c + 1]; the extra last entry is
  // the end of the final count. With two waits and events of counts 0, 0 and 2, the backward loop
  // gives 0, 3, 2, 3, and the minimum pass turns that into 0, 2, 2, 3, leaving count 1 empty.
  countStart_.assign(waits_.size() + 2, events_.size());
  for (std::size_t i = events_.size(); i-- > 0;) countStart_[events_[i].wait] = i;
  // A count without events begins where the next one does.
  for (std::size_t count = waits_.size() + 1; count-- > 0;) {
    countStart_[count] = std::min(countStart_[count], countStart_[count + 1]);
  }
  // Needs the new countStart_, and runs under the lock taken above.
  restart();
  return true;
}

bool KeyScript::readFile(const char* path, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!path) return fail("no file");
  const int fd = platform::file::openRegular(path, O_RDONLY);
  if (fd < 0) return fail("cannot be read (or is no regular file)");
  struct stat info;
  std::string bytes;
  if (::fstat(fd, &info) != 0 || info.st_size < 0) {
    ::close(fd);
    return fail("cannot be read");
  }
  // Tested before the buffer is sized, so a huge file is refused without allocating for it.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
    ::close(fd);
    return fail("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  }
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // An end of file before the measured size also stops the loop; the size comparison below then
    // reports it.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A file that changed size meanwhile is not the script it was.
  if (done != bytes.size()) return fail("cannot be read whole");
  return parse(bytes.data(), bytes.size(), error);
}

namespace {

// The heap's order: the head due last (then of the latest count) sinks.
struct LaterHead {
  template <typename Head>
  bool operator()(const Head& a, const Head& b) const {
    // The standard heap keeps its greatest element in front, so ordering by "later" puts the
    // earliest due there. When two heads are due on frame 30, the lower count goes first.
    return a.due != b.due ? a.due > b.due : a.count > b.count;
  }
};

}  // namespace

std::uint64_t KeyScript::dueOf(const Event& event) const {
  // The frame after the one that met the wait is frame 0 of the count: a wait met on 50 makes its
  // event of frame 5 due on 56. The event's wait must already be met, or metOn_ has no entry for
  // it.
  return event.wait == 0 ? event.frame : metOn_[event.wait - 1] + 1 + event.frame;
}

// Queues the next unplayed event of a count, if one is left. The caller holds lock_ and keeps at
// most one head per count in the heap; one is enough because a count's events are sorted by frame.
void KeyScript::pushHead(std::uint32_t count) {
  if (next_[count] >= countStart_[count + 1]) return;
  heads_.push_back(Head{dueOf(events_[next_[count]]), count});
  std::push_heap(heads_.begin(), heads_.end(), LaterHead{});
}

// Puts playing back at the first event; the caller holds lock_. Only count 0 starts at once, the
// others join the heap through notePrinted.
void KeyScript::restart() {
  metOn_.clear();
  next_.assign(countStart_.begin(), countStart_.end() - 1);
  heads_.clear();
  pushHead(0);
}

void KeyScript::apply(std::uint64_t frame) {
  std::unique_lock<std::mutex> guard(lock_);
  // Takes everything due up to frame, so events of skipped frames are caught up in order.
  while (!heads_.empty() && heads_.front().due <= frame) {
    std::pop_heap(heads_.begin(), heads_.end(), LaterHead{});
    const std::uint32_t count = heads_.back().count;
    heads_.pop_back();
    const Event& event = events_[next_[count]++];
    if (event.target == Target::kCharacter) {
      // Called with lock_ held, so the sink must not call back into this script's locking methods.
      // Without a sink the character is dropped, but its event is still used up.
      if (characterSink_) characterSink_(static_cast<char>(event.code));
    } else if (event.target == Target::kMouseButton) {
      board::setMouseButton(event.code, event.down);
    } else if (event.target == Target::kPadButton) {
      pad_.setButton(event.code, event.down);
    } else if (event.target == Target::kPadStick) {
      pad_.setStick(event.code, event.x, event.y);
    } else if (event.target == Target::kPad) {
      // For the pad itself, down means plugged.
      if (event.down) {
        pad_.plug();
      } else {
        pad_.unplug();
      }
    } else {
      board::setKey(event.code, event.down);
    }
    // Comes after next_ has moved on, so a following event of the same count that is also due
    // plays in this same call.
    pushHead(count);
  }
  // The wait for the pad's reader holds no lock a printed step would take.
  guard.unlock();
  // A pad reader that prints a step enters notePrinted, which takes lock_; waiting for that reader
  // with the lock held would leave both stuck.
  pad_.flush();
}

void KeyScript::setCharacterSink(CharacterSink sink) {
  std::lock_guard<std::mutex> guard(lock_);
  characterSink_ = sink;
}

void KeyScript::notePrinted(std::string_view line, std::uint64_t frame) {
  std::lock_guard<std::mutex> guard(lock_);
  // Only the first unmet wait is compared, and the whole line must match. A step printed before
  // its turn is ignored, and two equal waits in a row need the line printed twice.
  if (metOn_.size() >= waits_.size() || line != waits_[metOn_.size()]) return;
  metOn_.push_back(frame);
  // After the push the size is the number of the count just begun: the first wait met starts count
  // 1. Its events are due from the next frame at the earliest.
  pushHead(static_cast<std::uint32_t>(metOn_.size()));
}

// Plays the same script again from the beginning. Events before the first wait are due on the
// frame numbers given to apply, so the caller's frames must start over too; otherwise those
// already passed would all play in one call.
void KeyScript::rewind() {
  std::lock_guard<std::mutex> guard(lock_);
  restart();
  pad_.reset();
}

// Runs from 0 up to the number of wait lines, and drops to 0 again after rewind or a successful
// parse.
std::size_t KeyScript::waitsMet() const {
  std::lock_guard<std::mutex> guard(lock_);
  return metOn_.size();
}

}  // namespace platform::input
