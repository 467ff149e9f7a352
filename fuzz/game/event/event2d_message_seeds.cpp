// Seeds of event2d_message: the sequences of the message event tests,
// frame by frame (dt byte, operation count, then code and argument pairs):
// a theater line that waits for a seamless line, a cancelled line with a
// starting voice, a requester that ends mid-line and is made again, a
// paused line, and the frame played in, moved under a stage-direction
// window and back, reset by the end of an event mode and played out.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Op = std::pair<int, int>;

enum Code { kRequest = 0, kCancel = 1, kRelease = 2, kRemake = 3, kMessage = 4, kPause = 5, kVoice = 6, kFrame = 7 };

// Argument bits: bit 0 the event (0 theater, 1 seamless), bits 1-2 the
// requester.
int on(int event, int requester) { return event | (requester << 1); }

void frame(Bytes& out, std::initializer_list<Op> ops, int dt = 2) {
  out.push_back(static_cast<std::uint8_t>(dt));
  out.push_back(static_cast<std::uint8_t>(ops.size()));
  for (const Op& op : ops) {
    out.push_back(static_cast<std::uint8_t>(op.first));
    out.push_back(static_cast<std::uint8_t>(op.second));
  }
}

void idle(Bytes& out, int frames) {
  for (int i = 0; i < frames; ++i) frame(out, {});
}

}  // namespace

OVN_FUZZ_SEEDS(event2d_message) {
  Bytes waiting;
  idle(waiting, 10);  // the frame loads
  // The seamless line holds its showing state (done bits 0b001 on event 1).
  frame(waiting, {{kFrame, on(1, 0) | (1 << 1) | (4 << 5)}, {kRequest, on(1, 0)}});
  frame(waiting, {{kRequest, on(0, 1)}});
  idle(waiting, 3);
  frame(waiting, {{kFrame, on(1, 0) | (7 << 1) | (4 << 5)}});
  frame(waiting, {{kRequest, on(0, 1)}});
  idle(waiting, 4);
  frame(waiting, {{kRelease, on(1, 0)}, {kRelease, on(0, 1)}});

  Bytes cancelled;
  idle(cancelled, 10);
  frame(cancelled, {{kFrame, on(0, 0) | (0 << 1) | (4 << 5)}, {kRequest, on(0, 0)}, {kVoice, on(0, 0) | (1 << 2)}});
  frame(cancelled, {{kCancel, on(0, 1)}});
  frame(cancelled, {{kCancel, on(0, 0)}});
  frame(cancelled, {{kRemake, on(0, 0)}, {kRequest, on(0, 0)}});
  frame(cancelled, {{kRemake, on(0, 0)}});
  idle(cancelled, 10);

  Bytes paused;
  idle(paused, 10);
  frame(paused, {{kRequest, on(0, 2)}, {kVoice, on(0, 2) | (3 << 2)}, {kPause, 1}});
  idle(paused, 20);
  frame(paused, {{kPause, 4}, {kPause, 2}});
  idle(paused, 5);
  frame(paused, {{kPause, 4}});

  Bytes framed;
  idle(framed, 10);
  frame(framed, {{kFrame, 0 << 5}});
  idle(framed, 15);
  frame(framed, {{kMessage, 53}});
  frame(framed, {{kMessage, 54}, {kMessage, 5}});
  frame(framed, {{kFrame, (3 << 5) | 0}, {kFrame, 0 << 5}, {kFrame, (3 << 5) | 16}});
  frame(framed, {{kFrame, 0 << 5}});
  idle(framed, 5);
  frame(framed, {{kFrame, 1 << 5}});
  idle(framed, 20);
  return {waiting, cancelled, paused, framed};
}
