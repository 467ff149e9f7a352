// The installed skills' effect sums, the dress skill table, the charm-skill
// uses and test.
#include "game/ui/install_skills.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// The table starts at kFirstEffect, so effect 10001 must be offset before indexing. Nothing is
// checked here: pass only effects that the table covers.
float& valueA(InstallSkillLoadout& loadout, std::int32_t effect) {
  return loadout.valuesA[effect - InstallSkillLoadout::kFirstEffect];
}

TEST(InstallSkillsTest, EffectSumsAndTheKillScaledEffect) {
  InstallSkillLoadout loadout;
  EXPECT_EQ(loadout.selected, -1);
  valueA(loadout, 10001) = 0.25f;
  valueA(loadout, 10008) = 0.1f;
  loadout.valuesB[10008 - InstallSkillLoadout::kFirstEffect] = 0.05f;
  loadout.valuesB[10001 - InstallSkillLoadout::kFirstEffect] = 9.0f;  // only 10007-10011 read the second total
  // Each step is a value and the kill count at which it is whole.
  loadout.effect10020Steps[0][0] = {0.2f, 10.0f};
  loadout.effect10020Steps[1][3] = {0.4f, 40.0f};

  EXPECT_FLOAT_EQ(installSkillValue(loadout, 10001, 0.0f), 0.25f);
  EXPECT_FLOAT_EQ(installSkillValue(loadout, 10008, 0.0f), 0.15f);
  EXPECT_FLOAT_EQ(installSkillValue(loadout, 10002, 0.0f), 0.0f);
  // Each step scales by kills over its limit, capped at 1. Five kills give 0.2 x 5 / 10 + 0.4 x 5
  // / 40 = 0.15, and 80 give the full 0.6. Negative kills count as none.
  const struct {
    float kills;
    float expected;
  } scaled[] = {{0.0f, 0.0f}, {5.0f, 0.1f + 0.05f}, {10.0f, 0.2f + 0.1f}, {80.0f, 0.6f}, {-3.0f, 0.0f}};
  for (const auto& c : scaled) EXPECT_NEAR(installSkillValue(loadout, 10020, c.kills), c.expected, 1e-6f) << c.kills;

  EXPECT_TRUE(hasInstallSkill(loadout, 10001));
  // This effect has no entry in valuesA here, so it is found through its steps alone.
  EXPECT_TRUE(hasInstallSkill(loadout, 10020));
  EXPECT_FALSE(hasInstallSkill(loadout, 10002));
  // Unknown effects read nothing (no read outside the tables).
  for (std::int32_t effect : {0, 10000, 10047, -1}) {
    EXPECT_EQ(installSkillValue(loadout, effect, 1.0f), 0.0f);
    EXPECT_FALSE(hasInstallSkill(loadout, effect));
  }
  loadout.clear();
  EXPECT_FALSE(hasInstallSkill(loadout, 10020));
}

TEST(InstallSkillsTest, DressTableTakesTheBonusPercentages) {
  DressInstance dress;
  // The percentages 25 and 150 become the fractions 0.25 and 1.5; the second goes to params.
  dress.bonus[1] = {30005, {25, 150}};
  DressSkillTable table;
  table.entries[0][0].skillId = 7;  // stale
  rebuildDressSkillTable(table, dress);
  // Bonus 0 is unset, so the rebuild has to clear its old entry and not just write the set ones.
  EXPECT_EQ(table.entries[0][0].skillId, 0);
  EXPECT_EQ(table.entries[1][0].skillId, 30005);
  EXPECT_FLOAT_EQ(table.entries[1][0].value, 0.25f);
  EXPECT_FLOAT_EQ(table.entries[1][0].params[0], 1.5f);
}

TEST(InstallSkillsTest, SlotUsesAndTheCharmSkillTest) {
  std::int32_t uses[4] = {2, 0, 1, 1};
  spendUse(uses, 0);
  // Slot 1 has no uses and must stay at 0; indexes 4 and -1 lie outside the array and change
  // nothing.
  spendUse(uses, 1);
  spendUse(uses, 4);
  spendUse(uses, -1);
  EXPECT_EQ(usesLeftOf(uses, 0), 1);
  EXPECT_EQ(usesLeftOf(uses, 1), 0);
  EXPECT_EQ(usesLeftOf(uses, 4), 0);
  EXPECT_EQ(usesLeftOf(uses, -1), 0);

  CharmSkillCaster dressed{true, 0, false, 0};
  CharmSkillCaster marked{true, 0x4000000u, false, 0};
  CharmSkillCaster overdrive{true, 0, true, 0};
  CharmSkillCaster kind13{true, 0, false, 13};
  // No uses gives 0 even for a caster who would otherwise be blocked. The mark yields 2 for 20022
  // but not for 20024, while 20111 is blocked by overdrive or by 13 in the last field.
  const struct {
    std::int32_t id;
    std::int32_t uses;
    CharmSkillCaster caster;
    std::int32_t expected;
  } cases[] = {
      {20021, 0, dressed, 0},       {20021, 1, CharmSkillCaster{}, 1}, {20021, 1, dressed, 1},
      {20022, 1, marked, 2},        {20024, 1, marked, 1},             {20111, 1, overdrive, 2},
      {20111, 1, kind13, 2},        {20111, 1, dressed, 1},            {20111, 0, overdrive, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(charmSkillState(c.id, c.uses, c.caster), c.expected) << c.id;
}

}  // namespace
}  // namespace vask
