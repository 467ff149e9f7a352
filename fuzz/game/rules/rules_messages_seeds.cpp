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
  // Reports of areas, characters and the player (with queue conflicts), the
  // HUD's answers, texts assigned, removed and excluded, sector ranks and
  // gadget captures; player reports whose bytes make script lines ('%' and
  // a long suffix among them).
  const std::int32_t enemy = static_cast<std::int32_t>(0x3079D50Fu);  // "chara_ch009_idx021"
  std::vector<RulesMessage> situations = {
      {.code = 180018},
      {.frames = 2, .code = 200094, .intsA = {1, 1234}, .intsB = {2}},
      {.code = 200094, .intsA = {2, 1234}, .intsB = {2, -1, 0, 6, 1}},
      {.code = 200050, .bools = {1}},
      {.code = 200094, .intsA = {1, 1234}, .intsB = {1}, .bools = {1}},
      {.code = 200046, .intsA = {1, 1234, 77, 88, 1, 99}, .intsB = {-1, 1}},
      {.frames = 1, .code = 200097, .intsA = {1, 0, 0, enemy}, .intsB = {0, 9, 2}},
      {.code = 200097, .intsA = {2, 0, 0, enemy}, .intsB = {0, 9, 2}},
      {.code = 200097, .intsA = {13, 0, 0, enemy}, .intsB = {0, 9, 2, -1}},
      {.code = 200097, .intsA = {15, 0, 0, enemy, 7}, .intsB = {0, 9, 2, 5, 1}},
      {.code = 200097, .intsA = {9, 0, 0, enemy}, .intsB = {0, 9, 2, -1}, .bools = {1, 0, 1}},
      {.frames = 3, .code = 220112},
      {.code = 220101},
      {.code = 200045, .intsA = {9, enemy, 0, 5, 6, 1}, .intsB = {-1}},
      {.code = 200048, .intsA = {9, enemy}},
      {.code = 200049},
      {.code = 200051, .intsA = {enemy}},
      {.code = 200100, .intsA = {7}, .bools = {'c', 'h', 'e', 'e', 'r'}},
      {.code = 200100, .intsA = {2}, .bools = {'%', 's', '%', 'n', '%', 'd'}},
      {.code = 200100, .intsA = {10}, .intsB = {0, 5}, .bools = std::vector<std::uint8_t>(200, 'x')},
      {.frames = 2, .code = 200104, .intsB = {3, 5, 2, 2}, .bools = {0, 1}},
      {.code = 200104, .intsB = {3, 5, 1, 2}, .bools = {0, 1}},
      {.code = 40027, .intsB = {0, 12, 99}},
      {.code = 40027, .intsB = {-1, 12, 10}},
      {.code = 40082},
      {.frames = 4, .code = 220106},
      {.code = 160032, .intsA = {42}},
  };
  // The event-stack works: scripts, A events, a meeting, the set-ups, the
  // versus scene and the game clear, answered in and out of order.
  std::vector<RulesMessage> events = {
      {.code = 100029, .intsA = {1, 2, 3, 4, 5}, .bools = {1}},
      {.code = 100035, .intsA = {7}},
      {.code = 100034, .intsA = {7}, .bools = {0}},
      {.code = 200097, .intsA = {13, 0, 0, 7}, .intsB = {0, 5, 2}},
      {.code = 200097, .intsA = {10, 0, 0, 7}, .intsB = {0, 301, 2}},
      {.frames = 12, .code = 100028},
      {.frames = 2, .code = 100005},
      {.code = 81},
      {.code = 180113, .intsA = {1, 2, 3}, .floats = {0.5f}},
      {.frames = 2, .code = 83},
      {.code = 85},
      {.code = 100043},
      {.code = 100036, .intsA = {1}, .intsB = {2}},
      {.code = 100041, .intsA = {3}, .intsB = {4}},
      {.frames = 12, .code = 100045},
      {.code = 220062},
      {.frames = 4, .code = 52},
      {.frames = 15, .code = 11},
  };
  // The territory (areas 0-3, characters 32-39 by the harness's naming):
  // results from the host and from a member, gauge points, a remote attack
  // with a bad interval and a good one, a bomb, summons, notices, a
  // hand-over, a victory check and a report, pauses.
  std::vector<RulesMessage> territory = {
      {.frames = 2, .code = 200002, .intsA = {0}, .intsB = {99999990}},
      {.code = 200002, .intsA = {0}, .intsB = {50}},
      {.code = 200008, .tag = 1, .sender = 0, .intsB = {0, 1}, .bools = {1}},
      {.code = 200008, .tag = 2, .sender = 3, .intsB = {1, 2}},
      {.frames = 3, .code = 200067, .intsA = {1, 2}, .floats = {0.1f, 0.0f}},
      {.code = 200067, .intsA = {1, 2}, .floats = {0.1f, 0.5f}},
      {.code = 200066, .intsA = {1, 33}},
      {.code = 200152, .intsA = {2, 34, 7}, .floats = {0.3f}},
      {.code = 200033, .intsA = {35, 36}},
      {.code = 200034, .intsA = {35}, .intsB = {2}, .floats = {0.2f}},
      {.code = 200035, .intsA = {3}, .bools = {1}},
      {.code = 200036, .intsA = {37}},
      {.code = 200038},
      {.code = 200017, .intsA = {32, 0, 1}},
      {.frames = 4, .code = 200097, .intsA = {9, 0, 0, 33}},
      {.code = 200052, .intsA = {32, 33, 34, 35, 36}, .intsB = {1, 2}, .floats = {0.2f}},
      {.code = 40067, .intsA = {0}, .floats = {0.5f}},
      {.code = 180027, .intsA = {7, 34}},
      {.code = 200094, .intsA = {1, 1, 1}, .intsB = {2}},
      {.code = 15},
      {.code = 200011},
      {.code = 1},
      {.frames = 2, .code = 4},
      {.frames = 8, .code = 200037},
  };
  // The missions: observer items, cycles, states and targets with held
  // requests, the conditions' reports with and without their keys, at-once
  // answers, health reports, and the challenge HUD starting, skipping and
  // coming late.
  std::vector<RulesMessage> missions = {
      {.code = 40026, .intsA = {0, 4}},
      {.code = 160001, .tag = 3, .intsA = {4}},
      {.code = 160003, .intsA = {4}, .bools = {1}},
      {.code = 160007, .intsA = {2, 3}},
      {.code = 160007, .intsA = {2, 5}},
      {.code = 21, .tag = 2},
      {.code = 160005, .intsA = {2, 5}},
      {.code = 160016, .intsA = {8, 1}},
      {.code = 160013, .intsA = {8, 1}},
      {.code = 40071, .intsA = {7}},
      {.code = 160010, .tag = 1, .intsA = {1}},
      {.code = 160008, .tag = 2},
      {.code = 160012},
      {.frames = 1, .code = 40072, .intsA = {7}},
      {.code = 40029, .intsA = {0, 4}},
      {.code = 180046, .intsA = {2147483647}, .bools = {1, 1, 1}},
      {.code = 180046, .intsA = {5}},
      {.code = 180049, .intsA = {400}},
      {.code = 180041, .tag = 0, .intsA = {1}},
      {.code = 180041, .tag = 1, .intsA = {2}},
      {.code = 180043, .tag = 9},
      {.code = 180045, .tag = 1},
      {.code = 180038, .intsB = {0, 1, 0, 2147483647, 0, 2147483647}},
      {.code = 180048, .floats = {0.25f}},
      {.code = 200097, .intsA = {22, 0, 0, 7}, .floats = {0.1f}},
      {.code = 220067},
      {.frames = 4, .code = 220068},
      {.code = 220067},
      {.code = 220068},
      {.code = 220068},
      {.frames = 15, .code = 220067},
  };
  std::vector<std::uint8_t> cut = writeRulesMessages(requests);
  cut.resize(cut.size() - 3);
  return {writeRulesMessages(blows), writeRulesMessages(ultimate), writeRulesMessages(requests), cut,
          writeRulesMessages(battle), writeRulesMessages(situations), writeRulesMessages(events),
          writeRulesMessages(territory), writeRulesMessages(missions)};
}
