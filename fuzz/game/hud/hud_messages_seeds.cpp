#include <limits>

#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/hud_message_writer.h"

using ovn::test::HudMessage;
using ovn::test::HudMessageScript;
using ovn::test::writeHudMessages;

OVN_FUZZ_SEEDS(hud_messages) {
  // The manager's codes: hides with and without a value, under and
  // without an override, stop and resume, an element switched off.
  const std::vector<HudMessage> hiding = {
      {.frames = 2, .code = 1},
      {.code = 4},
      {.frames = 1, .code = 1, .intsA = {1}},
      {.code = 1, .intsA = {2, 9}},
      {.frames = 3, .code = 3},
      {.frames = 1, .code = 4},
      {.code = 5},
      {.frames = 7, .code = 1, .intsA = {0}},
  };
  // The hold codes several elements obey: the event mode, an ultimate
  // sequence, the mission banners' requests and the alert's news.
  const std::vector<HudMessage> holds = {
      {.frames = 1, .code = 100001},
      {.frames = 2, .code = 100005},
      {.code = 180008, .intsA = {1}},
      {.frames = 1, .code = 180010},
      {.code = 58, .intsA = {0x1234, 3}},
      {.frames = 1, .code = 220089, .intsA = {7, -1}, .intsB = {2}},
      {.code = 220091, .intsA = {0x55}},
      {.frames = 4, .code = 220036, .intsA = {0, 2, 1}, .intsB = {3}},
      {.frames = 2, .code = 180032, .intsA = {9, 2}},
      {.code = 220037},
      {.frames = 5, .code = 220111, .intsA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, .bools = {1, 0, 1}},
  };
  // The player panel's codes with lists of any length while the player
  // hero's status holds damaged values: holds, buffs by hash, the gauges'
  // switches and the hero's drive-mode and key-help codes.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<HudMessage> panel = {
      {.frames = 3, .code = 1, .status = {100.0f, 100.0f, 50.0f, 100.0f, 0.0f, 100.0f}},
      {.frames = 2, .code = 180083, .intsA = {0x1234, 0}, .status = {40.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f}},
      {.frames = 1, .code = 4},
      {.frames = 4, .code = 220031, .bools = {1}, .status = {nan, 100.0f, inf, 100.0f, 100.0f, 0.0f}},
      {.frames = 2, .code = 220035, .status = {inf, inf, 98.0f, 100.0f, -inf, nan}},
      {.frames = 1, .code = 220033, .intsA = {7}},
      {.frames = 3, .code = 220034, .status = {1.0f, 1e-45f, 100.0f, -5.0f, 100.0f, 100.0f}},
      {.code = 180096, .bools = {0}},
      {.frames = 1, .code = 180097, .bools = {0, 1}},
      {.code = 180098},
      {.frames = 1, .code = 180099, .bools = {1}},
      {.code = 180100, .intsB = {3}, .bools = {0}},
      {.frames = 2, .code = 180084, .intsA = {0x1234}},
      {.frames = 1, .code = 100001},
      {.frames = 5, .code = 220032, .bools = {1}},
      {.code = 220031},
      {.frames = 1, .code = 100005},
      {.code = 180008},
      {.frames = 2, .code = 180010},
      {.frames = 1, .code = 5},
  };
  // The mission summary: a countdown shown, paused, held, frozen by an
  // event and stopped; a close while opening; counters, kinds and a boss
  // mode; negative, huge and missing seconds.
  const std::vector<HudMessage> summary = {
      {.code = 220079, .intsA = {5}},
      {.code = 220070, .intsA = {0x1234, 10, 0}, .bools = {1}},
      {.frames = 2, .code = 220072},
      {.frames = 7, .code = 220081, .intsA = {3, 9}},
      {.frames = 7, .code = 46},
      {.frames = 3, .code = 49},
      {.code = 220078, .bools = {1}},
      {.frames = 5, .code = 220078, .bools = {0}},
      {.code = 100001},
      {.frames = 4, .code = 100005},
      {.code = 220082, .intsA = {2}},
      {.code = 220081, .intsA = {4, 9}},
      {.code = 220081, .intsA = {5, 9}},
      {.frames = 6, .code = 220071, .intsA = {0x99, 0, 1}, .bools = {1}},
      {.frames = 7, .code = 160015},
      {.code = 220070, .intsA = {0x1234, -1, 0}, .bools = {1}},
      {.code = 220070, .intsA = {0x1234, 2147483647}, .bools = {1}},
      {.frames = 7, .code = 220073},
      {.code = 220074},
      {.frames = 7, .code = 220070},
      {.code = 3},
      {.code = 220080, .intsA = {-7}},
  };
  // The banners and message panels: mission, conquer, target, victory and
  // game-over banners (also from 58 and 40082), tactical texts with
  // arguments, hold times (negative, NaN, huge) and closes, an event start,
  // rank notices and side-mission texts with swaps and closes.
  const std::vector<HudMessage> banners = {
      {.code = 58},
      {.code = 40082},
      {.frames = 3, .code = 220089, .intsA = {0x1234, 0}, .intsB = {12}},
      {.code = 220091, .intsA = {0x55}, .intsB = {-1}},
      {.code = 220093, .intsA = {0x66, 0}, .intsB = {5, 1, 7}, .bools = {1}},
      {.frames = 7, .code = 220095, .intsA = {1}},
      {.code = 220095},
      {.frames = 7, .code = 220097, .intsA = {-1}},
      {.code = 220100, .intsA = {0x77, 0, 1, 4, 5, 9}, .intsB = {1, 12, 13, 3, -5, 2}, .bools = {1, 0}, .floats = {5.0f}},
      {.frames = 5, .code = 220099, .intsA = {0x78}, .intsB = {2}, .floats = {nan}},
      {.code = 220102, .bools = {0}},
      {.frames = 2, .code = 220100, .intsA = {0x79, -3, 7}, .intsB = {7, -1}, .floats = {-inf}},
      {.frames = 1, .code = 220102, .bools = {1}},
      {.code = 220099, .intsA = {0x7A}, .floats = {inf}},
      {.frames = 3, .code = 100001},
      {.code = 220105, .intsA = {4}},
      {.frames = 7, .code = 220105, .intsA = {4, 1}},
      {.code = 220106},
      {.code = 220087},
      {.frames = 7, .code = 220087, .intsA = {0x88}},
      {.frames = 7, .code = 220087, .intsA = {0x89}},
      {.frames = 2, .code = 220087, .intsA = {0x8A}},
      {.code = 220088},
      {.frames = 7, .code = 220088},
      {.code = 220090},
      {.code = 220098, .intsA = {1}},
      {.code = 220101},
      {.code = 220103, .floats = {1.0f, 2.0f}},
      {.code = 220104},
  };
  // The active-skill selector: engaged and dropped characters (one twice,
  // hash 0, one never engaged), skill uses by command (none given too) and
  // new skills for the player (actor hash 0 in the stand-in battle) with
  // too many, too few and no values, and for another actor.
  const std::vector<HudMessage> skills = {
      {.code = 180078, .intsA = {0x1234}},
      {.frames = 1, .code = 180078, .intsA = {0x1234}},
      {.code = 180078, .intsA = {0}},
      {.code = 180078},
      {.frames = 2, .code = 180079, .intsA = {0x4321}},
      {.code = 220086, .intsB = {26}},
      {.frames = 1, .code = 220086},
      {.code = 220086, .intsA = {25}, .intsB = {-1, 27}},
      {.frames = 1, .code = 220133, .intsA = {0}, .intsB = {5, 1, 2, 3, 4, 5, 6, 7}},
      {.code = 220133, .intsA = {0}, .intsB = {-3}},
      {.frames = 3, .code = 220133, .intsA = {0}},
      {.code = 220133, .intsA = {77}, .intsB = {1, 2}},
      {.frames = 2, .code = 180079, .intsA = {0x1234}},
      {.code = 180079},
  };
  // The HP gauges over models: positions, values and distances of any
  // value (NaN and infinities too), flag words, categories, text modes,
  // labels and marks outside their ranges, the lock-on cursor, the second
  // record, the holds and the network battle's start.
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<HudMessage> gauges = {
      {.code = 220060},
      {.frames = 1, .code = 1, .intsA = {0xF7, 0, 3}, .floats = {0.0f, 1.0f, 2.0f, 400.0f, 1000.0f, 2500.0f, 1000.0f}},
      {.frames = 2, .code = 51, .intsA = {0x47, 4, 3, 603}, .intsB = {1, 2, 4, 2}, .bools = {1, 1, 0},
       .floats = {kNan, kInf, -kInf, kNan, 0.0f, kNan}},
      {.frames = 3, .code = 2, .intsA = {-1, -7, 99, -5}, .intsB = {-9, 77, -3, 3}, .bools = {0, 1, 1},
       .floats = {1e30f, -1e30f, 0.0f, kInf, -kInf, -1.0f, kNan}},
      {.code = 180008},
      {.frames = 2, .code = 52, .intsA = {0x7, 1, 1}, .bools = {1, 0, 0}, .floats = {1, 2, 3, -50, 100, 1e9f}},
      {.frames = 1, .code = 180010},
      {.code = 100001},
      {.frames = 4, .code = 100005},
      {.code = 3, .intsA = {0x40, 5}, .bools = {0, 0, 1}},
      {.frames = 2, .code = 5},
  };
  // The boss part gauges: the mission's show and hide for the unit whose
  // gauge is the second, for another unit and without values.
  const std::vector<HudMessage> boss = {
      {.frames = 1, .code = 80030, .intsA = {static_cast<std::int32_t>(ovn::crc32String("118_BB1_002"))}, .bools = {1}},
      {.frames = 2, .code = 80030, .intsA = {0x1234}, .bools = {1}},
      {.frames = 3, .code = 80030, .intsA = {0x1234}, .bools = {0}},
      {.frames = 1, .code = 80030},
      {.code = 80030, .intsA = {-1, 2, 3}, .bools = {1, 1}},
  };
  // The simple D2a tasks: play requests whose pairs all have label index 0,
  // with a mask of bit 5, a lone mask, none at all; another target; a loop
  // ended.
  const std::vector<HudMessage> simple = {
      {.frames = 2, .code = 220002, .intsA = {0, 0x20, 0, -1, 0}, .intsB = {0}},
      {.frames = 1, .code = 220002, .intsA = {0, 0x20, 3}},
      {.code = 220002, .intsA = {0, -1, 1, 0x7FFFFFFF}, .intsB = {0, 9}},
      {.code = 220002},
      {.code = 220002, .intsA = {1, 0x20, 3}, .intsB = {0}},
      {.frames = 3, .code = 220003, .intsA = {0}, .intsB = {0}},
      {.frames = 7, .code = 220003, .intsA = {0, 1, 2}},
      {.code = 220002, .intsA = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The contact conversations: lists of any length (none, a part of a
  // line, several lines), colour overrides (one missing its kind, one
  // empty), a second list during a line and holds during lines.
  const std::vector<HudMessage> contact = {
      {.code = 220135, .intsA = {0x1234, 2}},
      {.code = 220135, .intsA = {0x1234, 1}},
      {.code = 220135, .intsA = {0x55}},
      {.code = 220135},
      {.frames = 1, .code = 220111, .intsA = {0x1234, 1, 2}},
      {.frames = 7, .code = 220111, .intsA = {0x55, 0, 8, 0x66, 2, 4, 0x77}},
      {.frames = 3, .code = 100001},
      {.frames = 7, .code = 100005},
      {.frames = 2, .code = 220111},
      {.frames = 7, .code = 220111, .intsA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {.frames = 4, .code = 180008},
      {.frames = 7, .code = 180010},
      {.code = 220111, .intsA = {-1, -5, 2147483647}},
      {.frames = 5, .code = 5},
  };
  // The challenge missions: announcements, results and closes with any
  // index and kind (none, negative, past the row, unknown kinds), and the
  // mission timer's start with no time, NaN, infinities, huge and negative
  // times and a start during a count.
  const std::vector<HudMessage> challenge = {
      {.code = 220064, .intsB = {0, 3}},
      {.frames = 7, .code = 220064, .intsB = {1, 3}},
      {.frames = 7, .code = 220065, .intsB = {1, 1}},
      {.frames = 7, .code = 220065, .intsB = {-1, 2}},
      {.code = 220065, .intsB = {9, 7}},
      {.frames = 3, .code = 220064, .intsB = {99, 1}},
      {.code = 220064},
      {.code = 220065},
      {.frames = 7, .code = 220066},
      {.frames = 1, .code = 220064, .intsB = {-5, -1}},
      {.code = 220064, .intsB = {2147483647, 8}},
      {.frames = 7, .code = 220065, .intsB = {0, 0}},
      {.code = 220066, .intsB = {4}},
      {.code = 220048},
      {.code = 220048, .floats = {nan}},
      {.frames = 1, .code = 220048, .floats = {inf}},
      {.code = 220048, .floats = {-inf}},
      {.code = 220048, .floats = {1e30f}},
      {.code = 220048, .floats = {-3.0f}},
      {.frames = 7, .code = 220048, .floats = {61.5f, 2.0f}},
      {.frames = 7, .code = 220048, .floats = {5.0f}},
      {.frames = 7, .code = 100001},
      {.frames = 7, .code = 100005},
  };
  // The warp list's answers: a flood of 220055 with and without values,
  // more than its destinations.
  std::vector<HudMessage> warpAnswers;
  for (int i = 0; i < 14; ++i) {
    warpAnswers.push_back({.frames = static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0), .code = 220055,
                           .intsA = {i}, .floats = {static_cast<float>(i) * 10.0f}});
  }
  warpAnswers.push_back({.frames = 7, .code = 220055});
  warpAnswers.push_back({.frames = 7, .code = 220054, .intsA = {3}});
  // The war-situation alert and the magic-base buffs: floods of area
  // changes, alerts of both teams for members in and out of 0 to 7 with
  // names of any bytes (a '<', a cut code point, invalid UTF-8), ends, and
  // buffs of listed and unlisted kinds, with lists short and long.
  const std::vector<HudMessage> alerts = {
      {.code = 180032, .intsA = {0, 4}},
      {.frames = 1, .code = 220036, .intsA = {0, 4, 0}, .intsB = {3, 0x6E69523C, 0x003E}},
      {.code = 220036, .intsA = {0, 4, 1}, .intsB = {3, 0x6E69523C, 0x003E}},
      {.frames = 2, .code = 220036, .intsA = {0, 4, 2}, .intsB = {8, 0x41414141}},
      {.code = 220036, .intsA = {0, 4, 7}, .intsB = {-1, static_cast<std::int32_t>(0xFFFEC380u)}},
      {.frames = 1, .code = 220036, .intsA = {9, 4, 3}, .intsB = {2, static_cast<std::int32_t>(0x8082E241u)}},
      {.code = 180032, .intsA = {1}},
      {.frames = 3, .code = 180032, .intsA = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {.code = 220036, .intsA = {0}, .intsB = {1}},
      {.frames = 4, .code = 220037},
      {.code = 220036, .intsA = {0, 4, 2}, .intsB = {0x7FFFFFFF}},
      {.frames = 2, .code = 180085, .intsB = {1, 10}},
      {.code = 180085, .intsB = {0, 60}},
      {.frames = 1, .code = 180085, .intsB = {1, 70}},
      {.code = 180085, .intsB = {1}},
      {.frames = 2, .code = 180086, .intsB = {1, 10, 5}},
      {.code = 180085, .intsA = {1, 2}, .intsB = {-1, -10, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {.frames = 5, .code = 180086},
      {.code = 220037, .intsA = {1, 2, 3}},
  };
  // The online battle's countdown: counts of any sign with every kind, the
  // end message with its answer and straight starts; names and log lines
  // as UTF-8 with tags and invalid forms.
  const std::vector<HudMessage> countdown = {
      {.frames = 1, .code = 220061, .intsA = {3, 1}},
      {.frames = 7, .code = 220061, .intsA = {0, 2}, .intsB = {1}},
      {.frames = 7, .code = 220061, .intsA = {-4, 3}, .bools = {1}},
      {.frames = 2, .code = 220061, .intsA = {2147483647, 9}},
      {.frames = 7, .code = 220061, .intsA = {-2147483647, 0}},
      {.code = 220059, .intsA = {1}, .intsB = {0x3E623C41, -8339230, 0x3C9F98F0}},
      {.frames = 7, .code = 220059, .intsA = {9}, .intsB = {0x3C3C3C3C, 0x3C3C3C3C, 0x3C3C3C3C, 0x3C3C3C3C,
                                                            0x3C3C3C3C, 0x3C3C3C3C, 0x3C3C3C3C, 0x3C3C3C3C,
                                                            0x3C3C3C3C, 0x3C3C3C3C, 0x3C3C3C3C, 0x3C3C3C3C}},
  };
  // The master's panel, the chain-combo counters and the game-over screen:
  // hides and shows, parts shown and slots enabled without a byte, mode
  // switches during a switch, quick-chat picks, command spells and charm
  // skills of negative, past-the-end and huge slots and counts, combo and
  // skill-kill counts of any selector and size, ends and defeats.
  const std::vector<HudMessage> master = {
      {.code = 220115, .intsA = {1}, .intsB = {5}},
      {.frames = 1, .code = 220115, .intsA = {1}, .intsB = {2147483647}},
      {.code = 220115, .intsA = {2}, .intsB = {-7}},
      {.code = 220115, .intsA = {-1}, .intsB = {3}},
      {.frames = 2, .code = 220115, .intsA = {1}},
      {.code = 220116},
      {.frames = 3, .code = 220115, .intsA = {2, 1}, .intsB = {9999, 1}},
      {.code = 180107, .intsA = {0}},
      {.frames = 3, .code = 180107, .intsA = {1}},
      {.frames = 7, .code = 180107},
      {.code = 180108, .intsA = {3}},
      {.code = 180108, .intsA = {-5}},
      {.frames = 2, .code = 180108, .intsA = {2147483647}},
      {.code = 220085, .intsB = {0}},
      {.code = 220085, .intsB = {4}},
      {.code = 220085, .intsB = {-2147483647 - 1}},
      {.frames = 4, .code = 220085, .intsB = {3}},
      {.code = 220084, .intsB = {1}},
      {.code = 220084, .intsB = {-1}},
      {.frames = 2, .code = 220084, .intsB = {2}},
      {.code = 220084},
      {.code = 180094, .bools = {0}},
      {.frames = 2, .code = 180095},
      {.code = 180094, .bools = {1, 0}},
      {.frames = 1, .code = 180095, .bools = {1}},
      {.code = 1},
      {.frames = 2, .code = 4},
      {.code = 100001},
      {.frames = 1, .code = 100005},
      {.code = 180008},
      {.frames = 1, .code = 180010},
      {.frames = 7, .code = 220118},
      {.frames = 7, .code = 220118},
      {.frames = 7, .code = 5},
      {.code = 4},
  };
  // Support cut-ins: every kind class and kinds off the range, empty and
  // long lists, a restart while the banner plays and one after it ended.
  const std::vector<HudMessage> supports = {
      {.code = 220129, .intsA = {0x1234}, .intsB = {3}},
      {.frames = 3, .code = 220129, .intsB = {1}},
      {.frames = 20, .code = 220129, .intsA = {-1, 5, 9}, .intsB = {8, 2, 3}},
      {.code = 220129},
      {.frames = 60, .code = 220129, .intsA = {0}, .intsB = {-2147483647 - 1}},
      {.frames = 30, .code = 220129, .intsB = {2147483647}},
      {.frames = 2, .code = 100001},
      {.code = 220129, .intsA = {7}, .intsB = {7}},
      {.frames = 5, .code = 100005},
  };
  // The rush manager's duel: a rush through its presses and burst, a burst
  // right after the end, a showdown with live and extreme counts, a result
  // of one count and none, the end, and a switch-off.
  const std::vector<HudMessage> rush = {
      {.code = 220126, .intsA = {5, 1}},
      {.frames = 1, .code = 220121},
      {.frames = 7, .code = 220123},
      {.frames = 5, .code = 220122},
      {.frames = 7, .code = 220123},
      {.code = 220123},
      {.frames = 3, .code = 220124},
      {.frames = 2, .code = 49},
      {.code = 220124},
      {.frames = 7, .code = 220125},
      {.frames = 1, .code = 220126, .intsA = {7, 0}, .floats = {0.0f, 0.033f, nan, inf, 1e30f, -1.0f}},
      {.frames = 7, .code = 220126, .intsA = {2147483647, -2147483647 - 1}},
      {.frames = 7, .code = 220126, .intsA = {-2147483647 - 1, 2147483647, 9}},
      {.frames = 2, .code = 220127, .intsA = {3}},
      {.frames = 7, .code = 220125},
      {.frames = 7, .code = 220127},
      {.frames = 7, .code = 220122},
      {.frames = 7, .code = 49},
      {.frames = 3, .code = 5},
      {.frames = 2, .code = 220121},
  };
  // The sector information: reports of every length with totals, lit
  // counts, thresholds and ranks off their ranges (negative, 0, extremes),
  // both display modes, the switch without and with its byte, leaves,
  // closes, the stop message and a report after it.
  const std::vector<HudMessage> sectors = {
      {.code = 200108, .intsA = {7}, .intsB = {12, 3, 1, 1, 2, 3, 2}, .bools = {1}},
      {.frames = 6, .code = 200108, .intsB = {-5, 99, 0, 0, 0, -7, 9}},
      {.frames = 2, .code = 200108, .intsB = {2147483647, -2147483647 - 1, 2147483647, 2147483647, -1, 2147483647, -1},
       .bools = {0}},
      {.code = 200108, .intsB = {4}},
      {.frames = 7, .code = 200108, .intsB = {12, 12, 0, 0, 0, 0, 2}, .bools = {1}},
      {.code = 220132},
      {.frames = 1, .code = 220132, .bools = {1}},
      {.code = 200113, .intsA = {7}},
      {.frames = 3, .code = 200108, .intsB = {1, 1, 0, 0, 0, 0, 1}, .bools = {1}},
      {.code = 220104},
      {.frames = 1, .code = 100001},
      {.frames = 2, .code = 200108, .intsB = {3, 2, 1, 0, 1, 1, 2}, .bools = {0}},
      {.frames = 2, .code = 5},
      {.code = 200108, .intsB = {1, 1, 0, 0, 0, 0, 2}},
      {.frames = 4, .code = 200113},
  };
  return {
      writeHudMessages({.messages = sectors}),
      writeHudMessages({.online = true, .messages = sectors}),
      writeHudMessages({.messages = supports}),
      writeHudMessages({.online = true, .messages = supports}),
      writeHudMessages({.messages = rush}),
      writeHudMessages({.online = true, .messages = rush}),
      writeHudMessages({.skillKills = true, .messages = master}),
      writeHudMessages({.online = true, .cancelGameOver = true, .messages = master}),
      writeHudMessages({.messages = alerts}),
      writeHudMessages({.online = true, .messages = alerts}),
      writeHudMessages({.online = true, .messages = countdown}),
      writeHudMessages({.messages = contact}),
      writeHudMessages({.messages = warpAnswers}),
      writeHudMessages({.messages = simple}),
      writeHudMessages({.online = true, .messages = simple}),
      writeHudMessages({.messages = challenge}),
      writeHudMessages({.online = true, .messages = challenge}),
      writeHudMessages({.messages = boss}),
      writeHudMessages({.messages = gauges}),
      writeHudMessages({.online = true, .messages = gauges}),
      writeHudMessages({.messages = skills}),
      writeHudMessages({.messages = banners}),
      writeHudMessages({.online = true, .messages = banners}),
      writeHudMessages({.messages = panel}),
      writeHudMessages({.online = true, .messages = panel}),
      writeHudMessages({.messages = hiding}),
      writeHudMessages({.overrideSet = true, .messages = hiding}),
      writeHudMessages({.online = true, .messages = hiding}),
      writeHudMessages({.messages = holds}),
      writeHudMessages({.online = true, .messages = holds}),
      writeHudMessages({.messages = summary}),
      writeHudMessages({.online = true, .messages = summary}),
  };
}
