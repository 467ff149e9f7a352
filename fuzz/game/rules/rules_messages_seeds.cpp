#include "fuzz/seeds.h"
#include "tests/support/rules_message_writer.h"

using ovn::test::RulesMessage;
using ovn::test::writeRulesMessages;

OVN_FUZZ_SEEDS(rules_messages) {
  // Two area blows in one frame, the effect's answers, and a late reply.
  std::vector<RulesMessage> blows = {
      {.frames = 1, .code = 200020, .tag = 1, .intsA = {4}},
      {.code = 200020, .tag = 2},
      {.frames = 3, .code = 200023},
      {.frames = 6, .code = 200023},
      {.frames = 2, .code = 200021, .tag = 2, .routing = 3},
  };
  // The driven command through its phases: answers choosing verdicts, the
  // members' notice answers, a fade answer, from peers and with routing 2/3.
  std::vector<RulesMessage> ultimate = {
      {.frames = 1, .code = 180003, .intsA = {0x102}},
      {.frames = 2, .code = 180011, .intsA = {2}},
      {.frames = 1, .code = 180011, .intsA = {0}},
      {.code = 220004, .tag = 2, .sender = 0},
      {.code = 220004, .tag = 2, .sender = 1, .routing = 3},
      {.code = 220004, .tag = 2, .sender = 2},
      {.code = 220004, .tag = 2, .sender = 3, .routing = 2},
      {.frames = 3, .code = 100039, .floats = {0.5f, 1.0f}},
      {.frames = 9, .code = 180003, .intsA = {-1}},
  };
  // Queued and duplicate requests, player-status updates with bad indexes,
  // missing flags and long lists.
  std::vector<RulesMessage> requests = {
      {.code = 40032, .tag = 5},
      {.code = 40032, .tag = 6},
      {.code = 40017, .tag = 1},
      {.code = 40017},
      {.code = 40017, .tag = 1},
      {.frames = 1, .code = 45, .tag = 7, .intsA = {3}, .intsB = {9}, .bools = {1}},
      {.code = 45, .tag = 7, .intsA = {12}, .intsB = {9}, .bools = {1}},
      {.code = 45, .tag = 7, .intsA = {-4}, .intsB = {9}, .bools = {1}},
      {.code = 45, .tag = 7, .intsA = {1}, .intsB = {9}},
      {.frames = 2,
       .code = 220002,
       .intsA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       .intsB = {1, 2, 3, 4, 5, 6, 7, 8, 9},
       .vectors = {{1, 2, 3, 4}},
       .bools = {1, 0, 1, 0, 1, 0, 1, 0, 1}},
  };
  std::vector<std::uint8_t> cut = writeRulesMessages(requests);
  cut.resize(cut.size() - 3);
  return {writeRulesMessages(blows), writeRulesMessages(ultimate), writeRulesMessages(requests), cut};
}
