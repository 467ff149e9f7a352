// Seeds of the hero AI tables fuzz target: level byte, row mask, then a
// character file with every input kind, evade pattern, token kind, an
// unknown token and a row of twelve tokens; a cut copy; and rows of another
// level.
#include "fuzz/seeds.h"
#include "tests/support/hero_ai_table_writer.h"

namespace {

using ovn::test::HeroAiCommandRow;
using ovn::test::HeroAiOfferRow;

std::vector<std::uint8_t> heroAiFile() {
  return ovn::test::writeHeroAiFile(
      {{"combo", {"J", "W", "S", "E", "P", "12"}, {{13, 40.0f}}},
       {"long", {"W", "W", "W", "W", "W", "W", "W", "W", "W", "W", "S", "S"}, {}},
       {"odd", {"W", "Q", "S"}, {}},
       {"far", {"far_away"}, {{14, 2.0f}, {15, 6.0f}, {16, 10.0f}}},
       {"hop", {"jump_over"}, {{21, 45.0f}}},
       {"chain", {"consecutive_jump"}, {}},
       {"look", {"just_look"}, {}},
       {"rest", {}, {{34, 0.5f}, {37, 9.0f}}},
       {"block", {}, {{38, 2.0f}}},
       {"counter", {"S"}, {{39, 1.0f}, {45, 30.0f}}}},
      {{1, "normal", "attack", "combo", 3.0f, 2.0f, 60.0f, 10.0f},
       {1, "careful", "attack", "long", 1.0f},
       {1, "special", "attack", "odd", 1.0f},
       {1, "rampage1", "evade", "far", 1.0f},
       {1, "rampage2", "evade", "hop", 1.0f},
       {1, "rampage1_reverse", "evade", "chain", 1.0f},
       {1, "rampage2_reverse", "evade", "look", 1.0f},
       {1, "normal", "wait", "rest", 2.0f},
       {1, "normal", "guard", "block", 1.0f},
       {1, "normal", "guard_reaction", "counter", 1.0f},
       {1, "careful", "dash_reaction", "combo", 1.0f},
       {1, "special", "jump_reaction", "combo", 1.0f},
       {400, "normal", "attack", "combo", 1.0f}});
}

std::vector<std::uint8_t> withHeader(std::uint8_t level, std::uint8_t mask, std::vector<std::uint8_t> file) {
  file.insert(file.begin(), {level, mask});
  return file;
}

}  // namespace

OVN_FUZZ_SEEDS(hero_ai_tables) {
  const std::vector<std::uint8_t> file = heroAiFile();
  std::vector<std::uint8_t> cut = file;
  cut.resize(cut.size() / 2);
  return {withHeader(1, 0x7F, file), withHeader(1, 0x15, file), withHeader(2, 0x7F, file), withHeader(1, 0x7F, cut)};
}
