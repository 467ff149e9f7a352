// Seeds of seamless_message: the message event tests' sequences over four
// lines (a line without a voice, a voiced one, one of window mode 1 and a
// three-line one), frame by frame (dt byte, operation count, then code and
// argument pairs, a request followed by its message): a captioned line
// shown to its end, two lines of one speaker and a third of another, a
// line cancelled while shown, lines under the pause menu's bit, and
// language 1 with the window hidden and shown again.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace seamless_message_seeds {

using Bytes = std::vector<std::uint8_t>;

enum Code { kRequest = 0, kCancel = 1, kRelease = 2, kPause = 3, kLanguage = 4, kShown = 5 };

void text(Bytes& out, const std::u16string& s) {
  out.push_back(static_cast<std::uint8_t>(s.size()));
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

// The four lines: character index, voice index and window mode in one
// byte each.
Bytes lines() {
  Bytes out;
  text(out, u"Hold the line");
  out.push_back(1 | (0 << 3) | (0 << 5));  // character 7, "NO_DATA", mode 0
  text(out, u"Voiced");
  out.push_back(1 | (1 << 3) | (0 << 5));
  text(out, u"Last");
  out.push_back(2 | (2 << 3) | (1 << 5));  // character 4, no voice, mode 1
  text(out, u"a\nb\nc");
  out.push_back(1 | (0 << 3) | (2 << 5));
  return out;
}

// A request of line (0 to 3) by requester with a message: caption line 1
// and a name, the side, the speaker and named character indices.
void request(Bytes& out, int requester, int line, bool playerSide, int speaker) {
  out.push_back(1);
  out.push_back(1);
  out.push_back(kRequest);
  out.push_back(static_cast<std::uint8_t>(requester | (line << 1)));
  out.push_back(static_cast<std::uint8_t>(1 | 4 | (playerSide ? 16 : 0)));
  text(out, u"Enemy sighted");
  text(out, u"Seven");
  out.push_back(static_cast<std::uint8_t>(speaker));
}

void frame(Bytes& out, std::initializer_list<std::pair<int, int>> ops, int dt = 8) {
  out.push_back(static_cast<std::uint8_t>(dt));
  out.push_back(static_cast<std::uint8_t>(ops.size()));
  for (const auto& op : ops) {
    out.push_back(static_cast<std::uint8_t>(op.first));
    out.push_back(static_cast<std::uint8_t>(op.second));
  }
}

void idle(Bytes& out, int frames) {
  for (int i = 0; i < frames; ++i) frame(out, {});
}

}  // namespace seamless_message_seeds

OVN_FUZZ_SEEDS(seamless_message) {
  using namespace seamless_message_seeds;
  Bytes shown = lines();
  request(shown, 0, 0, true, 1);
  idle(shown, 30);

  Bytes speakers = lines();
  request(speakers, 0, 0, true, 1);
  idle(speakers, 25);
  request(speakers, 0, 1, true, 1);
  idle(speakers, 25);
  request(speakers, 1, 2, false, 2);
  idle(speakers, 40);

  Bytes cancelled = lines();
  request(cancelled, 1, 0, false, 1);
  idle(cancelled, 5);
  frame(cancelled, {{kCancel, 1}});
  idle(cancelled, 5);
  request(cancelled, 1, 3, true, 1);
  idle(cancelled, 30);

  Bytes paused = lines();
  frame(paused, {{kPause, 2}});
  request(paused, 0, 0, true, 1);
  idle(paused, 10);
  frame(paused, {{kPause, 8}, {kPause, 4}});
  idle(paused, 10);
  frame(paused, {{kPause, 8}});
  idle(paused, 20);

  Bytes language = lines();
  frame(language, {{kLanguage, 2}});
  request(language, 0, 3, true, 1);
  frame(language, {{kShown, 0}});
  idle(language, 5);
  frame(language, {{kShown, 2}});
  idle(language, 30);
  frame(language, {{kLanguage, 0}, {kRelease, 2}});
  return {shown, speakers, cancelled, paused, language};
}
