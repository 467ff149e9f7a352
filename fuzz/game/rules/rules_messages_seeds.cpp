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
  // The battle scene: halts, key help in and out of its slots, pick-ups,
  // the kill-count request answered by a status update, items announced to
  // the manager, the parent held and freed, the result and the end.
  std::vector<RulesMessage> battle = {
      {.code = 46, .intsB = {1}},
      {.code = 49},
      {.code = 160029, .intsA = {5, 1}, .floats = {2.0f}},
      {.code = 160029, .intsA = {5, 2}},
      {.code = 160030, .intsA = {-1}},
      {.code = 180033, .intsB = {31}},
      {.code = 180033, .intsB = {99}},
      {.code = 160025, .intsA = {1}},
      {.code = 160027, .intsA = {3}},
      {.frames = 1, .code = 45, .tag = 7, .intsA = {4}, .intsB = {2}, .bools = {1}},
      {.code = 40073, .intsA = {9}},
      {.code = 40017, .tag = 9},
      {.code = 100001},
      {.code = 180018},
      {.code = 89},
      {.frames = 2, .code = 50, .intsB = {1}},
      {.code = 51},
      {.code = 78},
      {.code = 79, .intsA = {1, 2}, .intsB = {3}},
      {.code = 180047},
      {.code = 10, .bools = {1}},
      {.frames = 3, .code = 10},
  };
  std::vector<std::uint8_t> cut = writeRulesMessages(requests);
  cut.resize(cut.size() - 3);
  return {writeRulesMessages(blows), writeRulesMessages(ultimate), writeRulesMessages(requests), cut,
          writeRulesMessages(battle)};
}
