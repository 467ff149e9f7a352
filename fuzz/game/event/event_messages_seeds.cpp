// Seeds of event_messages: the message sequences of the event mode tests,
// frame by frame: a blocking start with its acknowledgements, the start
// gate's answer, requests by alias and by an unknown id, special events for
// this member and for another, the screen fade with a negative first time,
// and skip permission.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input's int that names kNames[i] of the target.
std::uint8_t name(int i) { return static_cast<std::uint8_t>(160 + ((i - 6) % 7 + 7) % 7); }
std::uint8_t small(int v) { return static_cast<std::uint8_t>(v + 16); }
std::uint8_t real(float v) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(v * 16.0f)); }

struct Message {
  int code;
  Bytes a, b, floats, bools;
};

// One frame of dt (in 1/32 s) with its messages and, when start >= 0, a
// start (stop when it has bit 7) of the event kNames[start & 3].
void frame(Bytes& out, int dt, std::initializer_list<Message> messages, int start = -1) {
  out.push_back(static_cast<std::uint8_t>(dt));
  out.push_back(static_cast<std::uint8_t>(messages.size() | (start >= 0 ? 0x80 : 0)));
  for (const Message& m : messages) {
    out.push_back(static_cast<std::uint8_t>(m.code - 100001));
    out.push_back(0);  // sender
    out.push_back(static_cast<std::uint8_t>(m.a.size()));
    out.push_back(static_cast<std::uint8_t>(m.b.size()));
    out.push_back(static_cast<std::uint8_t>(m.floats.size()));
    out.push_back(static_cast<std::uint8_t>(m.bools.size()));
    for (const Bytes* list : {&m.a, &m.b, &m.floats, &m.bools}) out.insert(out.end(), list->begin(), list->end());
  }
  if (start >= 0) out.push_back(static_cast<std::uint8_t>(start));
}

}  // namespace

OVN_FUZZ_SEEDS(event_messages) {
  Bytes block;
  frame(block, 3, {}, 0);
  frame(block, 3, {{100002, {}, {}, {}, {}}, {100003, {}, {}, {}, {}}, {100004, {}, {}, {}, {}}});
  for (int i = 0; i < 12; ++i) frame(block, 3, {});
  frame(block, 3, {{100006, {}, {}, {}, {}}}, 1);
  for (int i = 0; i < 6; ++i) frame(block, 3, {});

  Bytes requests;
  frame(requests, 3, {{100027, {name(2), name(5), small(0), name(5), small(7)}, {}, {}, {}}});
  frame(requests, 3, {{100027, {name(6)}, {}, {}, {}}});
  frame(requests, 3, {{100002, {}, {}, {}, {}}, {100003, {}, {}, {}, {}}, {100004, {}, {}, {}, {}}});
  for (int i = 0; i < 40; ++i) frame(requests, 3, {});

  Bytes special;
  frame(special, 3, {{100018, {name(4)}, {small(2), small(2)}, {}, {1, 0, 1}}});
  frame(special, 3, {{100018, {name(4)}, {small(2), small(1)}, {}, {1, 0, 0}}});
  frame(special, 3, {{100018, {name(6)}, {small(1)}, {}, {}}});
  frame(special, 3, {{100023, {}, {small(0)}, {}, {}}, {100023, {}, {}, {}, {}}});
  for (int i = 0; i < 20; ++i) frame(special, 3, {});

  Bytes fade;
  frame(fade, 0, {{100038, {small(0)}, {}, {real(-1.0f), real(0.5f)}, {}}});
  frame(fade, 3, {{100038, {small(0)}, {}, {real(1.0f), real(-1.0f)}, {}}}, 0);
  frame(fade, 3, {{100002, {}, {}, {}, {}}, {100003, {}, {}, {}, {}}, {100004, {}, {}, {}, {}}});
  for (int i = 0; i < 30; ++i) frame(fade, 3, {});
  frame(fade, 3, {}, 0x80);
  return {block, requests, special, fade};
}
