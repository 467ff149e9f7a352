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
  return {
      writeHudMessages({.messages = hiding}),
      writeHudMessages({.overrideSet = true, .messages = hiding}),
      writeHudMessages({.online = true, .messages = hiding}),
      writeHudMessages({.messages = holds}),
      writeHudMessages({.online = true, .messages = holds}),
  };
}
