// Seeds of theater_scene, frame by frame (dt byte, fast-forward byte,
// operation count, then each operation's code, argument and the bytes it
// reads): lines that bring characters in, move and send them out under the
// stage-direction and key-help messages; the slot commands with the extra
// master, a black-out and all-speaker mode; and a line cancelled while it
// shows, a remade requester and the scene's end (100005).
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Op = std::vector<int>;

enum Code {
  kLine = 0, kCancel = 1, kRemake = 2, kAppear = 3, kLeave = 4, kRemove = 5, kFace = 6, kLip = 7, kMaster = 8,
  kBlackout = 9, kHighlight = 10, kMessage = 11
};
// Picks of the target's lists: characters 1, 2, 3, 4; animations none, IN,
// LOOP, OUT, COMBO, MOVE 60 to 63 and an unknown id; messages 100005,
// 100053, 100054, 100056, 100057.
enum Anim { kNone = 0, kIn = 1, kLoop = 2, kOut = 3, kCombo = 4, kMove60 = 5 };
constexpr int kAbsent = -1;

struct Script {
  Bytes bytes;
  Script& frame(const std::vector<Op>& ops, bool fastForward = true) {
    bytes.push_back(2);
    bytes.push_back(fastForward ? 1 : 0);
    bytes.push_back(static_cast<std::uint8_t>(ops.size()));
    for (const Op& op : ops) {
      for (const int b : op) bytes.push_back(static_cast<std::uint8_t>(b));
    }
    return *this;
  }
  Script& idle(int frames, bool fastForward = true) {
    for (int i = 0; i < frames; ++i) frame({}, fastForward);
    return *this;
  }
};

// A line of requester 0: speaker pick (+0x40 in the argument: the group),
// per position a character pick or kAbsent and an animation, then face,
// window mode and speaker position.
Op line(int speaker, int c0, int a0, int c1, int a1, int c2, int a2, int face, int mode, int position,
        bool group = false) {
  Op op = {kLine, group ? 0x40 : 0, speaker};
  for (const auto& [chara, anim] : {std::pair{c0, a0}, std::pair{c1, a1}, std::pair{c2, a2}}) {
    op.push_back(chara != kAbsent);
    op.push_back(chara == kAbsent ? 0 : chara);
    op.push_back(anim);
  }
  op.push_back(face);
  op.push_back(mode);
  op.push_back(position);
  return op;
}

// A slot command's argument: character pick, slot 0 to 3 (-1 with high),
// and the flags of bits 5 and 6.
int argOf(int chara, int slot, int flags = 0) { return chara | (slot << 2) | flags; }

}  // namespace

OVN_FUZZ_SEEDS(theater_scene) {
  Script lines;
  lines.idle(2);
  lines.frame({line(0, 0, kIn, kAbsent, kNone, 1, kCombo, 1, 0, 0)}).idle(20);
  lines.frame({line(1, 0, kOut, kAbsent, kNone, kAbsent, kNone, 1, 0, 2)}).idle(20);
  lines.frame({line(2, kAbsent, kNone, 2, kMove60, kAbsent, kNone, 0, 1, 1)}).idle(30);
  lines.frame({{kMessage, 1}, {kMessage, 3}}).idle(5);
  lines.frame({line(0, 0, kIn, 1, kIn, 2, kLoop, 0, 2, 1, true), {kMessage, 2}, {kMessage, 4}}).idle(30);

  Script commands;
  commands.idle(2);
  commands.frame({{kAppear, argOf(1, 1), kIn, 1}, {kBlackout, argOf(2, 0, 0x20), 4}}).idle(15);
  commands.frame({{kFace, argOf(1, 0, 0x40), 0}, {kLip, argOf(1, 0, 0x40)}, {kFace, argOf(2, 0, 0x60), 1}});
  commands.frame({{kMaster, 0x01}}).idle(5);
  commands.frame({{kMaster, 0x10, 1}, {kFace, argOf(0, 0, 0x50), 0}}).idle(5);
  commands.frame({{kMaster, 0x00}}).idle(12);
  commands.frame({{kMaster, 0x30}, {kMaster, 0x20}});
  commands.frame({{kHighlight, 0x60}, line(1, 1, kIn, 0, kLoop, 2, kIn, 1, 0, 1)}).idle(30);
  commands.frame({{kLeave, argOf(0, 1, 0x40), kOut}, {kRemove, argOf(0, 1)}, {kBlackout, argOf(2, 0, 0x00), 2}});
  commands.frame({line(2, kAbsent, kNone, kAbsent, kNone, 1, kNone, 0, 1, 2)}).idle(30);
  commands.frame({{kMessage, 0}}).idle(3);

  Script cancelled;
  cancelled.idle(2);
  cancelled.frame({line(0, 0, kIn, 1, kIn, 2, kIn, 1, 0, 0)}, false).idle(20, false);
  cancelled.frame({{kCancel, 0}, {kRemake, 1}}, false);
  cancelled.frame({{kRemake, 1}, line(3, kAbsent, kNone, 3, kIn, kAbsent, kNone, 2, 0, 1)}, false).idle(10, false);
  cancelled.frame({{kMessage, 0}, {kAppear, argOf(3, 2, 0x40), kIn, 0}}).idle(5);
  return {lines.bytes, commands.bytes, cancelled.bytes};
}
