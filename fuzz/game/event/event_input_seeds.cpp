// Seeds of event_input: frame by frame (dt byte, operation count, then
// code and argument pairs): the event mode entered and decide held past a
// second and let go; the skip prompt shown and confirmed, its fade out and
// back in; a remote skip; and the permission messages (fast forward off
// and on, skipping off, blocked, the auto toggle) around the auto key.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fuzz/seeds.h"

namespace event_input_seeds {

using Bytes = std::vector<std::uint8_t>;
// Code, argument and, for a message, the code's offset from 100005 (-1:
// none).
struct Op {
  int code;
  int arg;
  int offset = -1;
};

enum Code { kMessage = 0, kKey = 2, kAcks = 3, kControl = 4, kMatch = 5 };
enum Key { kDecide = 0, kAuto = 1, kSkip = 2, kOther = 3, kReleased = 0x80 };

// Message 100005 + offset with the argument's payload bits.
Op message(int offset, int arg) { return {kMessage, arg, offset}; }

void inputFrame(Bytes& out, std::initializer_list<Op> ops, int dt = 13) {
  out.push_back(static_cast<std::uint8_t>(dt));
  out.push_back(static_cast<std::uint8_t>(ops.size()));
  for (const Op& op : ops) {
    out.push_back(static_cast<std::uint8_t>(op.code));
    out.push_back(static_cast<std::uint8_t>(op.arg));
    if (op.offset >= 0) out.push_back(static_cast<std::uint8_t>(op.offset));
  }
}

void inputIdle(Bytes& out, int frames) {
  for (int i = 0; i < frames; ++i) inputFrame(out, {});
}

// The entry acknowledged: the event mode is active a few frames later.
void inputEnter(Bytes& out) {
  inputFrame(out, {});
  inputFrame(out, {{kAcks, 0}});
  inputIdle(out, 8);
}

}  // namespace event_input_seeds

OVN_FUZZ_SEEDS(event_input) {
  using namespace event_input_seeds;
  Bytes hold;
  inputEnter(hold);
  inputFrame(hold, {{kKey, kDecide}});
  inputIdle(hold, 12);
  inputFrame(hold, {{kKey, kDecide | kReleased}});
  inputIdle(hold, 3);

  Bytes skip;
  inputEnter(skip);
  inputFrame(skip, {{kKey, kSkip}});
  inputIdle(skip, 2);
  inputFrame(skip, {{kKey, kSkip}});
  inputIdle(skip, 30);

  Bytes remote;
  inputEnter(remote);
  inputFrame(remote, {{kMatch, 1 | 2}, message(15, 0)});
  inputIdle(remote, 30);

  Bytes permissions;
  inputEnter(permissions);
  inputFrame(permissions, {message(19, 1 | 4), message(20, 1 | 2), {kKey, kAuto}});
  inputFrame(permissions, {message(17, 1), message(21, 0), {kKey, kSkip}});
  inputFrame(permissions, {message(50, 0), message(41, 0), {kControl, 1}});
  inputIdle(permissions, 4);
  inputFrame(permissions, {message(0, 0), {kKey, kOther}});
  inputIdle(permissions, 4);
  return {hold, skip, remote, permissions};
}
