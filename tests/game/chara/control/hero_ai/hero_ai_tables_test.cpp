// The hero AI's command lists, shares and mode blocks, parsed from written
// character files over the real loader.

#include "game/chara/control/hero_ai/hero_ai_tables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/core/name_id.h"
#include "game/database/hero_data.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_ai_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::HeroAiCommandRow;
using ovn::test::HeroAiOfferRow;

constexpr float kTestDegrees = 3.14159265358979f / 180.0f;

// Runs a written character file through the loader and into tables_. The file's rows and the mode
// rows come from separate places, so a test can leave a file cell empty and see which mode column
// or fixed value takes its place.
class HeroAiTablesTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(heroAiFilePath(path_, 1));
    // Each float column holds 100 plus its own index, so an expected value names its source:
    // 121.0f in guardLength is column 21, 117.0f in delay is column 17.
    for (std::int32_t c = 0; c < HeroSharedParam::kColumns; ++c) shared_.floats[c] = 100.0f + static_cast<float>(c);
    // The two integer columns the tests look for again: 77 as a decision's rowValue, 3 as a
    // block's statusValue.
    shared_.ints[1] = 77;
    shared_.ints[24] = 3;
    // Every mode borrows the same row, so a change to shared_ before parse() reaches all of them.
    // A test sets one pointer to null to get a mode without a row.
    for (const HeroSharedParam*& row : rows_.rows) row = &shared_;
    // The fixed values are 2 to 6. They stay far below 100, so they can't be mistaken for a row
    // column.
    for (int i = 0; i < 5; ++i) rows_.fixed[i] = static_cast<float>(i + 2);
  }
  void TearDown() override {
    file_.reset();
    DatabaseFixture::TearDown();
  }
  // Writes the file, loads it and parses the rows of level.
  void parse(const std::vector<HeroAiCommandRow>& commands, const std::vector<HeroAiOfferRow>& offers,
             std::int32_t level = 1) {
    addFile(path_, ovn::test::writeHeroAiFile(commands, offers));
    file_->load(path_);
    bool ready = false;
    // The load takes several frames, so it is polled with a settle() after each poll. The limit of
    // 100 makes a load that never ends fail the assertion instead of hanging the test.
    for (int frame = 0; frame < 100 && !ready; ++frame) {
      ready = file_->update();
      settle();
    }
    ASSERT_TRUE(ready);
    // Emptied first, since a test may call parse() twice and the second lists must not add to the
    // first. The shares come last because they are fractions of the weights parseTables() has just
    // read.
    tables_.clear();
    tables_.buildModeBlocks(rows_);
    tables_.parseTables(*file_, level, rows_);
    tables_.computeShares(rows_);
  }

  char path_[128] = {};
  HeroSharedParam shared_;
  HeroAiModeRows rows_;
  // Goes before the fixture's loader, which its file's handle returns to.
  std::unique_ptr<HeroCommandParam> file_ = std::make_unique<HeroCommandParam>();
  HeroAiTables tables_;
};

TEST_F(HeroAiTablesTest, RowsOfAnotherLevelLeaveOnlyTheDefaults) {
  // The first cell of an offer is its level. Both offers are for level 2 while level 1 is parsed,
  // so no mode gets a command from the file.
  parse({{"combo", {"W", "W"}, {}}, {"hide", {}, {}}},
        {{2, "normal", "attack", "combo", 5.0f}, {2, "careful", "wait", "hide", 3.0f}}, 1);
  for (std::int32_t m = 0; m < kHeroAiModes; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(tables_.attackCommands[m].count(), 0u);
    EXPECT_EQ(tables_.evadeCommands[m].count(), 0u);
    EXPECT_EQ(tables_.reactionCommands[m].count(), 0u);
    ASSERT_EQ(tables_.waitCommands[m].count(), 1u);
    const HeroAiWaitCommand& wait = tables_.waitCommands[m][0];
    EXPECT_STREQ(wait.name, "wait_default");
    EXPECT_EQ(wait.weight, 0.0f);
    EXPECT_EQ(wait.guardLength, 121.0f);
    EXPECT_EQ(wait.minTime, 1.0f);
    EXPECT_EQ(wait.maxTime, 2.0f);
    EXPECT_EQ(wait.minDistance, 4.0f);
    EXPECT_EQ(wait.maxDistance, 15.0f);
    ASSERT_EQ(tables_.guardCommands[m].count(), 1u);
    EXPECT_STREQ(tables_.guardCommands[m][0].name, "guard_default");
    EXPECT_EQ(tables_.guardCommands[m][0].guardTime, 122.0f);
    const HeroAiDecision& decision = tables_.decision[m];
    // The only weights here are 0, so the total is 0 too. The shares must come out as 0; a
    // division of 0 by 0 would give NaN and fail this comparison.
    EXPECT_EQ(decision.attackShare + decision.evadeShare + decision.waitShare + decision.guardShare, 0.0f);
    EXPECT_EQ(decision.rowValue, 77);
    // The default wait reaches the decision's own list even though its weight is 0.
    EXPECT_EQ(decision.waits.count(), 1u);
  }
  // The same file read at level 2 offers its rows.
  parse({{"combo", {"W", "W"}, {}}, {"hide", {}, {}}},
        {{2, "normal", "attack", "combo", 5.0f}, {2, "careful", "wait", "hide", 3.0f}}, 2);
  // Mode names map to fixed indices: normal is 0, careful 1, special 2, rampage1 3 and
  // rampage2_reverse 6.
  EXPECT_EQ(tables_.attackCommands[0].count(), 1u);
  EXPECT_STREQ(tables_.waitCommands[1][0].name, "hide");
  // The only weighted row of a mode takes the whole share: 5 / 5 = 1.
  EXPECT_EQ(tables_.decision[0].attackShare, 1.0f);
  EXPECT_EQ(tables_.decision[1].waitShare, 1.0f);
}

TEST_F(HeroAiTablesTest, TokensBecomeCodesAndComboSteps) {
  // The last two tokens are S, code 8, so a 0 in codes[10] and codes[11] proves they were cut and
  // not merely read as W.
  const std::string twelve[] = {"J", "W", "S", "E", "P", "7", "W", "W", "W", "W", "S", "S"};
  parse({{"all", {"J", "W", "S", "E", "P", "7"}, {{13, 30.0f}}},
         {"long", std::vector<std::string>(std::begin(twelve), std::end(twelve)), {}},
         {"bad", {"W", "1234567890", "S"}, {}},
         {"badlast", {"W", "X"}, {}},
         {"none", {}, {}}},
        {{1, "normal", "attack", "all", 2.0f, 3.0f, 90.0f, 50.0f},
         {1, "normal", "attack", "long", 1.0f},
         {1, "normal", "attack", "badlast", 1.0f},
         {1, "normal", "attack", "bad", 1.0f},
         {1, "normal", "attack", "none", 1.0f},
         {1, "careful", "attack", "bad", 1.0f}});
  const auto& attacks = tables_.attackCommands[0];
  // Five offers name normal and three stay. "badlast" goes because its last token is unknown,
  // "none" because it has no tokens at all.
  ASSERT_EQ(attacks.count(), 3u);

  const HeroAiAttackCommand& all = attacks[0];
  EXPECT_STREQ(all.name, "all");
  // One code per token cell, in the order J, W, S, E, P, 7; unused cells stay 0.
  const std::int32_t codes[] = {5, 7, 8, 9, 10, 24, 0, 0, 0, 0, 0, 0};
  for (int t = 0; t < 12; ++t) EXPECT_EQ(all.codes[t], codes[t]) << t;
  EXPECT_EQ(all.tokenIds[5], ovn::crc32String("7"));
  ASSERT_EQ(all.combos.count(), 1u);
  const HeroAiCombo& combo = all.combos[0];
  EXPECT_STREQ(combo.name, "all");
  EXPECT_EQ(combo.markerLow, 0);
  EXPECT_EQ(combo.markerHigh, 99);
  ASSERT_EQ(combo.stepCount, 6);
  // Step kinds are numbered apart from the codes: E has code 9 but kind 4. A digit is kind 3 and
  // carries its number in value.
  const std::int32_t kinds[] = {0, 1, 2, 4, 5, 3};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(combo.steps[s].kind, kinds[s]) << s;
  EXPECT_EQ(combo.steps[5].value, 7);
  EXPECT_STREQ(combo.steps[5].text, "7");
  EXPECT_EQ(all.serial, 0);
  EXPECT_EQ(all.weight, 2.0f);
  // Ranges are stored squared, so the offer's 3.0f becomes 9.0f. Angles go from degrees to
  // radians.
  EXPECT_EQ(all.range, 9.0f);
  EXPECT_FLOAT_EQ(all.angle, 90.0f * kTestDegrees);
  EXPECT_EQ(all.guardChance, 50.0f);
  EXPECT_FLOAT_EQ(all.aimLimit, 30.0f * kTestDegrees);
  EXPECT_EQ(all.delay, 117.0f);
  EXPECT_EQ(all.lookRange, 36.0f);  // fixed parameter 4, squared

  // Twelve token cells keep the first ten.
  const HeroAiAttackCommand& cut = attacks[1];
  EXPECT_EQ(cut.combos[0].stepCount, 10);
  EXPECT_EQ(cut.codes[9], 7);
  EXPECT_EQ(cut.codes[10], 0);
  EXPECT_EQ(cut.codes[11], 0);
  // An empty aim cell counts as -1 degree and is converted like any other, so the stored value is
  // about -0.0175 and not -1.
  EXPECT_FLOAT_EQ(cut.aimLimit, -1.0f * kTestDegrees);

  // An unknown token in the middle is skipped; serials count the dropped rows.
  const HeroAiAttackCommand& bad = attacks[2];
  EXPECT_STREQ(bad.name, "bad");
  EXPECT_EQ(bad.serial, 3);
  ASSERT_EQ(bad.combos[0].stepCount, 2);
  // The codes keep the gap of the unknown token (7, 0, 8), while the combo closes it and has two
  // steps. An index into one is therefore not an index into the other.
  EXPECT_EQ(bad.codes[0], 7);
  EXPECT_EQ(bad.codes[1], 0);
  EXPECT_EQ(bad.codes[2], 8);
  EXPECT_EQ(tables_.attackCommands[1].count(), 1u);

  // Each unknown text is listed once, however often it is met.
  const std::string prefix = std::string("[HeroAI] error parsing table ") + path_ + " >> unknown input command '";
  // "bad" is offered to both normal and careful, so its unknown token is a candidate for a second
  // notice.
  for (const char* token : {"1234567890", "X"}) {
    const std::string text = prefix + token + "'";
    std::uint64_t listed = 0;
    for (std::uint64_t i = 0; i < noticeCount(); ++i) listed += text == ovn::ErrorMessage::instance_->entry(i)->text;
    EXPECT_EQ(listed, 1u) << token;
  }
}

TEST_F(HeroAiTablesTest, RowsWithUnknownNamesAreSkipped) {
  parse({{"combo", {"W"}, {}}},
        {{1, "normal", "attack", "missing", 1.0f},
         {1, "berserk", "attack", "combo", 1.0f},
         {1, "normal", "dance", "combo", 1.0f},
         {1, "rampage2_reverse", "attack", "combo", 1.0f}});
  // The first three rows fail on the command, the mode and the kind in turn. They add nothing to
  // any list, and the row that follows them still gets serial 0.
  for (std::int32_t m = 0; m < 6; ++m) EXPECT_EQ(tables_.attackCommands[m].count(), 0u) << m;
  ASSERT_EQ(tables_.attackCommands[6].count(), 1u);
  EXPECT_EQ(tables_.attackCommands[6][0].serial, 0);
}

TEST_F(HeroAiTablesTest, EvadeWaitGuardAndReactionRecords) {
  // Cells 14 and 15 are the distances, stored squared as 4 and 25. Cells 16 to 33 hold their own
  // index, so a parameter shows which cell it was read from.
  std::map<int, float> evadeCells{{14, 2.0f}, {15, 5.0f}};
  for (int c = 16; c < 34; ++c) evadeCells[c] = static_cast<float>(c);
  parse({{"far", {"far_away"}, evadeCells},
         {"hop", {"jump_over"}, evadeCells},
         {"chain", {"consecutive_jump"}, evadeCells},
         {"look", {"just_look"}, evadeCells},
         {"odd", {"cartwheel"}, evadeCells},
         {"rest", {}, {{34, 3.0f}, {36, 6.0f}}},
         {"block", {}, {{38, 1.5f}}},
         {"plainblock", {}, {}},
         {"counter", {"W", "S"}, {{39, 9.0f}, {42, 3.0f}, {43, 0.25f}, {45, 90.0f}}},
         {"dash", {"J"}, {}}},
        {{1, "special", "evade", "far"}, {1, "special", "evade", "hop"}, {1, "special", "evade", "chain"},
         {1, "special", "evade", "look"}, {1, "special", "evade", "odd"}, {1, "special", "wait", "rest", 4.0f},
         {1, "special", "guard", "block", 1.0f}, {1, "special", "guard", "plainblock"},
         {1, "special", "guard_reaction", "counter", 1.0f, 2.0f}, {1, "special", "dash_reaction", "dash"},
         {1, "rampage1", "jump_reaction", "dash"}});
  const auto& evades = tables_.evadeCommands[2];
  // An evade with an unknown pattern is kept: "odd" is the fifth record, with kind 0 and no
  // parameters.
  ASSERT_EQ(evades.count(), 5u);
  EXPECT_EQ(heroAiEvadeKind(evades[0].pattern), 1);
  EXPECT_EQ(evades[0].minDistance, 4.0f);
  EXPECT_EQ(evades[0].maxDistance, 25.0f);
  // Each pattern reads its own run of cells: far_away 4 from cell 16, jump_over 8 from cell 20,
  // consecutive_jump 6 from cell 28. Together they fill 16 to 33, so a longer run would shift the
  // ones behind it.
  ASSERT_EQ(evades[0].params.count(), 4u);
  EXPECT_FLOAT_EQ(evades[0].params[0], 16.0f * kTestDegrees);
  EXPECT_FLOAT_EQ(evades[0].params[1], 17.0f * kTestDegrees);
  EXPECT_EQ(evades[0].params[2], 18.0f);
  ASSERT_EQ(evades[1].params.count(), 8u);
  EXPECT_EQ(evades[1].params[0], 20.0f);
  EXPECT_FLOAT_EQ(evades[1].params[1], 21.0f * kTestDegrees);
  EXPECT_FLOAT_EQ(evades[1].params[2], 22.0f * kTestDegrees);
  EXPECT_EQ(evades[1].params[3], 23.0f);
  ASSERT_EQ(evades[2].params.count(), 6u);
  EXPECT_EQ(evades[2].params[3], 31.0f);
  EXPECT_FLOAT_EQ(evades[2].params[4], 32.0f * kTestDegrees);
  EXPECT_EQ(heroAiEvadeKind(evades[3].pattern), 5);
  EXPECT_EQ(evades[3].params.count(), 0u);
  EXPECT_EQ(heroAiEvadeKind(evades[4].pattern), 0);
  EXPECT_EQ(evades[4].params.count(), 0u);

  const HeroAiWaitCommand& wait = tables_.waitCommands[2][0];
  EXPECT_STREQ(wait.name, "rest");
  // Each empty cell takes its default on its own and the pair is not put in order, so a minimum of
  // 3 stands beside the default maximum of 2. A wait's distances are not squared, unlike an
  // evade's.
  EXPECT_EQ(wait.minTime, 3.0f);
  EXPECT_EQ(wait.maxTime, 2.0f);
  EXPECT_EQ(wait.minDistance, 6.0f);
  EXPECT_EQ(wait.maxDistance, 15.0f);
  ASSERT_EQ(tables_.guardCommands[2].count(), 2u);
  EXPECT_EQ(tables_.guardCommands[2][0].guardTime, 1.5f);
  EXPECT_EQ(tables_.guardCommands[2][1].guardTime, 122.0f);

  const auto& reactions = tables_.reactionCommands[2];
  ASSERT_EQ(reactions.count(), 2u);
  const HeroAiAttackCommand& counter = reactions[0];
  // Reaction kinds: jump is 0, dash 1, guard 2. Reactions carry no serial and show -1.
  EXPECT_EQ(counter.reactionKind, 2);
  EXPECT_EQ(counter.serial, -1);
  EXPECT_EQ(counter.range, 4.0f);
  // The two nines differ in origin: guardLength is cell 39 as written, lookRange is the 3 of cell
  // 42 squared.
  EXPECT_EQ(counter.guardLength, 9.0f);
  EXPECT_EQ(counter.lookRange, 9.0f);
  EXPECT_EQ(counter.delay, 0.25f);
  EXPECT_FLOAT_EQ(counter.spareAngle, 90.0f * kTestDegrees);
  EXPECT_EQ(counter.lookTime, 115.0f);  // from the mode's row
  EXPECT_EQ(reactions[1].reactionKind, 1);
  EXPECT_EQ(reactions[1].guardLength, 121.0f);
  EXPECT_EQ(reactions[1].lookRange, 36.0f);
  // The fallback from column 19 is taken as it stands; only a value from the file's cell is
  // converted from degrees.
  EXPECT_EQ(reactions[1].spareAngle, 119.0f);
  EXPECT_EQ(tables_.reactionCommands[3][0].reactionKind, 0);

  // Shares of mode 2: wait 4, guard 1, evades and reactions weigh nothing.
  EXPECT_FLOAT_EQ(tables_.decision[2].waitShare, 0.8f);
  EXPECT_FLOAT_EQ(tables_.decision[2].guardShare, 0.2f);
  EXPECT_EQ(tables_.decision[2].attackShare, 0.0f);
  EXPECT_EQ(tables_.decision[2].guardBonusStep, 120.0f);
}

TEST_F(HeroAiTablesTest, ModeBlocksFromTheRowsOrTheirDefaults) {
  rows_.rows[4] = nullptr;
  shared_.floats[5] = 3.9e9f;  // no integer holds it
  parse({}, {});
  ASSERT_EQ(tables_.modeBlocks.count(), 7u);
  const HeroAiModeBlock& block = tables_.modeBlocks[3];
  EXPECT_EQ(block.mode, 3);
  EXPECT_EQ(block.hpThreshold, 102.0f);
  // Column 5 is turned into an integer, and a value too large for one ends at the largest 32-bit
  // integer.
  EXPECT_EQ(block.specialEntries, 2147483647);
  EXPECT_EQ(block.pressureCooldown, 2.0f);
  // Not a row column, as those start at 100: it matches the fixed value 3, squared.
  EXPECT_EQ(block.targetRange, 9.0f);
  EXPECT_EQ(block.downGuardDelay, 5.0f);
  EXPECT_EQ(block.pressureLimit, 125.0f);
  EXPECT_EQ(block.ownerLimit, 123.0f);
  EXPECT_EQ(block.statusValue, 3);
  const HeroAiModeBlock& none = tables_.modeBlocks[4];
  EXPECT_EQ(none.mode, 4);
  EXPECT_EQ(none.specialPeriod, -1.0f);
  EXPECT_EQ(none.specialEntries, -1);
  // The largest finite float, so no finite distance lies beyond the range of a mode without a row.
  EXPECT_EQ(none.targetRange, 3.4028235e38f);
  EXPECT_EQ(none.pressureLimit, 4.0f);
  EXPECT_EQ(none.downGuardDelay, -1.0f);
  EXPECT_EQ(none.statusValue, 1);
  // A mode without a row keeps a zero decision but still gets the defaults.
  EXPECT_EQ(tables_.decision[4].waits.count(), 0u);
  EXPECT_EQ(tables_.waitCommands[4].count(), 1u);
  // With no row there is no column 21 to read, so the default wait has 0 here instead of 121.
  EXPECT_EQ(tables_.waitCommands[4][0].guardLength, 0.0f);
}

}  // namespace
}  // namespace vask::test
