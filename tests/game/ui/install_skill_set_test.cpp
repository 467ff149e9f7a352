// The install-skill slots and sets: which slots are open, assignments and
// slot lists at every index, chains of one group, the trait bonus of the
// best copy, the summed effects of each kind of code, and a hero's record
// of active skills with their effects, uses and use states.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "game/ui/install_skill_data.h"
#include "game/ui/install_skills.h"

namespace vask::test {
namespace {

struct FakeSkill {
  std::int32_t maxLevel = 10;
  std::int32_t group = 0;
  std::int32_t conditions[2] = {};
  std::int32_t codes[2] = {};
  float p[6] = {};
  bool composite = false;
  std::int32_t kind = 0;
};

// Indexing with a new id inserts a default skill, so a line that merely sets one field also makes
// that id an install skill.
std::map<std::int32_t, FakeSkill> gSkills;
std::int32_t gTraits[8] = {};

const FakeSkill* skill(std::int32_t id) {
  auto found = gSkills.find(id);
  return found == gSkills.end() ? nullptr : &found->second;
}

class InstallSkillSetTest : public ::testing::Test {
protected:
  // Skills and traits are globals shared by the whole fixture, so they are cleared before each
  // test and every test starts without skills or traits.
  void SetUp() override {
    gSkills.clear();
    for (std::int32_t& t : gTraits) t = 0;
    InstallSkillData data;
    data.isInstallSkill = [](std::int32_t id) { return skill(id) != nullptr; };
    data.getMaxLevel = [](std::int32_t id) { return skill(id) ? skill(id)->maxLevel : 0; };
    data.getGroup = [](std::int32_t id) { return skill(id) ? skill(id)->group : 0; };
    data.isComposite = [](std::int32_t id) { return skill(id) && skill(id)->composite; };
    data.getCondition = [](std::int32_t id, std::int32_t j) { return skill(id) ? skill(id)->conditions[j] : 0; };
    data.getEffectCode = [](std::int32_t id, std::int32_t j) { return skill(id) ? skill(id)->codes[j] : 0; };
    data.getParameters = [](std::int32_t id, float* out, std::int32_t n) {
      for (std::int32_t i = 0; i < n; ++i) out[i] = skill(id) && i < 6 ? skill(id)->p[i] : 0.0f;
    };
    // Each row is code, first value, p[1] and second value, in that order. With level 2, p[0] = 10
    // and p[1] = 0 the first value is 20, in percent. An unknown id fills zeros.
    data.fillSkillEffects = [](std::int32_t id, std::int32_t level, float (&out)[2][4]) {
      const FakeSkill* s = skill(id);
      for (std::int32_t j = 0; j < 2; ++j) {
        out[j][0] = s ? static_cast<float>(s->codes[j]) : 0.0f;
        out[j][1] = s ? static_cast<float>(level) * s->p[0] + s->p[1] : 0.0f;
        out[j][2] = s ? s->p[1] : 0.0f;
        out[j][3] = s ? static_cast<float>(level) * s->p[2] + s->p[3] : 0.0f;
      }
    };
    data.getActiveSkillKind = [](std::int32_t id) { return skill(id) ? skill(id)->kind : 0; };
    // The hero argument is ignored, so a result that differs between two heroes comes from the
    // set's own rules and not from this data.
    data.getHeroTrait = [](std::int32_t, std::int32_t k) { return gTraits[k]; };
    // Chains of n skills earn 10 % for each skill past the first.
    data.getChainRate = [](std::int32_t index) { return 1.0f + 0.1f * static_cast<float>(index); };
    setInstallSkillData(&data);
  }
  void TearDown() override { setInstallSkillData(nullptr); }

  // Fills the slots from the left; a pair {0, 0} leaves a gap. The index is not checked, so pass
  // at most eight pairs.
  static InstallSkillSet built(std::initializer_list<std::pair<std::int32_t, std::uint8_t>> slots, std::int32_t hero = 1) {
    InstallSlotList list;
    std::int32_t i = 0;
    for (const auto& [id, level] : slots) {
      list.ids[i] = id;
      list.levels[i++] = level;
    }
    InstallSkillSet set;
    set.buildFromList(list, hero);
    return set;
  }
};

TEST_F(InstallSkillSetTest, SlotsOpenInTheirRankOrderAndAssignmentsTakeIndexesInRangeOnly) {
  // Slots do not open in index order: with three open, slot 3 is among them and slot 2 is still
  // locked.
  const bool five[8] = {true, true, true, true, true, false, false, false};
  const bool three[8] = {true, true, false, true, false, false, false, false};
  for (std::int32_t slot = 0; slot < 8; ++slot) {
    EXPECT_EQ(isInstallSlotOpen(slot, 5), five[slot]) << slot;
    EXPECT_EQ(isInstallSlotOpen(slot, 3), three[slot]) << slot;
  }
  EXPECT_FALSE(isInstallSlotOpen(-1, 8));
  EXPECT_FALSE(isInstallSlotOpen(8, 8));
  // The second argument picks the side, 0 for the slot before and 1 for the one after. The ends
  // have no neighbour beyond them, and an invalid slot has none even where slot 7 would be next to
  // it.
  EXPECT_EQ(installSlotNeighbour(0, 0), -1);
  EXPECT_EQ(installSlotNeighbour(0, 1), 1);
  EXPECT_EQ(installSlotNeighbour(7, 1), -1);
  EXPECT_EQ(installSlotNeighbour(8, 0), -1);

  gSkills[11] = FakeSkill{};
  ItemSlotTable inventory;
  inventory.addItem(11, 4);
  inventory.addItem(11, 6);
  InstallSlotAssignment assignment;
  assignment.openSlots = 3;
  // The results are 0 for success, -1 for a slot or inventory index that cannot be used, and -2
  // when the slot's content is in the way: occupied on assign, empty on unassign.
  EXPECT_EQ(assignment.assign(inventory, 2, 0), -1);  // locked
  EXPECT_EQ(assignment.assign(inventory, 8, 0), -1);
  EXPECT_EQ(assignment.assign(inventory, 0, 500), -1);
  EXPECT_EQ(assignment.assign(inventory, 0, -2), -1);
  EXPECT_EQ(assignment.assign(inventory, 3, 1), 0);
  // A slot remembers the copy's serial besides its index, which tells apart two copies of the same
  // skill such as the level 4 and level 6 ones here.
  EXPECT_EQ(assignment.slots[3].serial, inventory.entries[1].serial);
  EXPECT_EQ(assignment.assign(inventory, 3, 0), -2);  // occupied
  EXPECT_EQ(assignment.unassign(1), -2);              // empty
  EXPECT_EQ(assignment.unassign(-1), -1);

  // A slot list reads the copies; an index past the inventory reads level
  // 255, any other index outside it an empty slot.
  assignment.slots[0].index = 0;
  // Written directly because assign refuses such indexes and slot 5 is locked as well.
  assignment.slots[5].index = 700;
  assignment.slots[6].index = -2;
  const InstallSlotList list = assignment.readSlots(inventory);
  const std::int32_t ids[8] = {11, 0, 0, 11, 0, 0, 0, 0};
  const std::uint8_t levels[8] = {4, 0, 0, 6, 0, 255, 0, 0};
  for (std::int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(list.ids[i], ids[i]) << i;
    EXPECT_EQ(list.levels[i], levels[i]) << i;
  }
  EXPECT_EQ(assignment.unassign(3), 0);
  EXPECT_EQ(assignment.slots[3].index, -1);
  EXPECT_EQ(assignment.slots[3].serial, 0);

  // A set from the inventory reads the same copies.
  assignment.slots[3].index = 1;
  InstallSkillSet set;
  set.buildFromInventory(inventory, assignment, 1);
  EXPECT_EQ(set.slots[0].level, 4);
  EXPECT_EQ(set.slots[3].itemId, 11);
  // The level of 255 read for the bad index 700 does not make the slot filled; its item id stays
  // 0.
  EXPECT_EQ(set.slots[5].itemId, 0);
}

TEST_F(InstallSkillSetTest, AdjacentSkillsOfOneGroupChainAndEarnTheChainRate) {
  gSkills[21] = FakeSkill{10, 1};
  gSkills[22] = FakeSkill{10, 1};
  gSkills[23] = FakeSkill{10, 2};
  gSkills[21].codes[0] = 10001;
  gSkills[21].p[0] = 10.0f;  // 10 % a level
  const InstallSkillSet set = built({{21, 2}, {22, 1}, {0, 0}, {21, 1}, {23, 1}, {22, 1}});
  // Slots 0 and 1 share group 1 and count 2 each. The gap at slot 2 cuts off slot 3, and group 2
  // in slot 4 keeps slots 3 and 5 apart, so these count 1.
  const std::int32_t counts[8] = {2, 2, 0, 1, 1, 1, 0, 0};
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(set.slots[i].chainCount, counts[i]) << i;
  // A chain of n reads the rate at index n - 1: two skills give 1.1, thus 10 percent, and eight
  // give 1.7, thus 70. Counts outside 1 to 8 give 0.
  EXPECT_EQ(slotChainRatePercent(set, 0), 10);
  EXPECT_EQ(slotChainRatePercent(set, 3), 0);
  EXPECT_EQ(slotChainRatePercent(set, 8), 0);
  EXPECT_EQ(chainRatePercent(8), 70);
  EXPECT_EQ(chainRatePercent(0), 0);
  EXPECT_EQ(chainRatePercent(9), 0);
  // Slot 0 at 110 % of 20 % and slot 3 at 100 % of 10 %.
  EXPECT_NEAR(set.getValue(10001, 0.0f), 0.22f + 0.10f, 1e-6f);
  InstallSkillSet::Effect effect;
  EXPECT_EQ(set.getRatedEffect(0, 0, effect), 0);
  // Effects are in percent, 2 x 10 x 1.1 = 22, while getValue divides by 100.
  EXPECT_FLOAT_EQ(effect.first, 22.0f);
  EXPECT_EQ(set.getEffect(2, 0, effect), -1);  // empty
  EXPECT_EQ(set.getEffect(0, 1, effect), -1);  // no second effect
  EXPECT_EQ(set.getEffect(9, 0, effect), -1);
}

TEST_F(InstallSkillSetTest, ATraitGivesItsLevelBonusToTheBestMatchingCopyOnly) {
  gTraits[3] = 5;
  for (std::int32_t id : {31, 32, 33}) {
    gSkills[id].conditions[0] = 5;
    gSkills[id].codes[0] = 10002;
    gSkills[id].p[0] = 1.0f;
  }
  // All three skills meet the trait, but only the copy with the highest level, 32 at level 4, gets
  // the extra level.
  InstallSkillSet set = built({{31, 3}, {32, 4}, {33, 2}});
  EXPECT_EQ(set.slots[0].bonus[0], 0);
  EXPECT_EQ(set.slots[1].bonus[0], 1);
  EXPECT_EQ(set.slots[2].bonus[0], 0);
  InstallSkillSet::Effect effect;
  set.getEffect(1, 0, effect);
  EXPECT_FLOAT_EQ(effect.first, 5.0f);  // level 4 + 1
  // On equal levels the higher id wins.
  set = built({{33, 4}, {32, 4}});
  EXPECT_EQ(set.slots[0].bonus[0], 1);
  EXPECT_EQ(set.slots[1].bonus[0], 0);
  EXPECT_TRUE(set.hasCondition(5));
  EXPECT_FALSE(set.hasCondition(6));
  // Hero 16's trait 31 meets condition 67; another hero's does not.
  gTraits[3] = 31;
  gSkills[31].conditions[1] = 67;
  set = built({{31, 1}}, 16);
  EXPECT_EQ(set.slots[0].bonus[1], 1);
  // The skill's own conditions are 5 and 67, so this holds only because hero 16's 31 is matched
  // with 67. The skill id 31 is unrelated to the trait value.
  EXPECT_TRUE(set.hasCondition(31));
  set = built({{31, 1}}, 15);
  EXPECT_EQ(set.slots[0].bonus[1], 0);
  EXPECT_FALSE(set.hasCondition(31));
}

TEST_F(InstallSkillSetTest, EachKindOfCodeSumsItsOwnWay) {
  gSkills[41].codes[0] = 10008;  // chance and amount
  gSkills[41].p[0] = 10.0f;
  gSkills[41].p[2] = 5.0f;
  gSkills[42].codes[0] = 10020;  // grows with a count
  gSkills[42].p[0] = 10.0f;
  gSkills[42].p[1] = 50.0f;      // the count at which it is whole
  gSkills[43].codes[0] = 10020;
  gSkills[43].p[0] = 5.0f;
  gSkills[43].p[1] = 100.0f;
  gSkills[44].codes[0] = 10003;
  gSkills[44].p[0] = 50.0f;
  gSkills[45].codes[0] = 10013;  // no effect code
  gSkills[45].p[0] = 50.0f;
  // The gaps keep skills 41, 42 and 43 from being neighbours, so no chain rate enters the sums
  // below.
  const InstallSkillSet set = built({{41, 2}, {0, 0}, {42, 1}, {0, 0}, {43, 3}, {0, 0}, {44, 2}, {45, 1}});
  // At level 2 the first value is 20 and the second 2 x 5 = 10. Only the second is summed for this
  // code.
  EXPECT_NEAR(set.getValue(10008, 0.0f), 0.10f, 1e-6f);  // the second value
  EXPECT_TRUE(set.rollChance(10003));                    // 100 %: always
  EXPECT_FALSE(set.rollChance(10004));
  // 10020: (level + 1) x p0 each, scaled by count / limit.
  EXPECT_EQ(set.getValue(10020, 0.0f), 0.0f);
  // Both skills are worth 20 percent when whole: (1 + 1) x 10 and (3 + 1) x 5. A count of 25 is
  // half of the limit 50 and a quarter of 100, giving 0.15. Past its limit each share stays at 1.
  EXPECT_NEAR(set.getValue(10020, 25.0f), 0.20f * 0.5f + 0.20f * 0.25f, 1e-6f);
  EXPECT_NEAR(set.getValue(10020, 1000.0f), 0.20f + 0.20f, 1e-6f);
  // Unknown codes answer 0 (not the first code's sum).
  gSkills[46].codes[0] = 10001;
  gSkills[46].p[1] = 30.0f;
  // At level 0 the value is p[1] alone, 30 percent. The first code then has a nonzero sum, so an
  // unknown code wrongly mapped to index 0 would show up.
  const InstallSkillSet first = built({{46, 0}});
  EXPECT_NEAR(first.getValue(10001, 0.0f), 0.30f, 1e-6f);
  for (std::int32_t code : {10013, 10022, 10030, 0, 99999}) {
    EXPECT_EQ(first.getValue(code, 1.0f), 0.0f) << code;
    EXPECT_FALSE(first.rollChance(code)) << code;
  }
  // Codes 10001 to 10046 without the gaps 10013, 10022 and 10030 leave 43, so the last index is
  // 42. The round trip below proves only that both functions agree; this pins the numbering.
  EXPECT_EQ(installEffectIndex(10046), 42);
  for (std::int32_t index = 0; index < kInstallEffectCodeCount; ++index) {
    EXPECT_EQ(installEffectIndex(installEffectCode(index)), index) << index;
  }
  // The extreme integers matter because subtracting the first code from INT32_MIN would overflow
  // if done before the range check.
  for (std::int32_t code : {10000, 10013, 10022, 10030, 10047, 0, -10001, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(installEffectIndex(code), -1) << code;
  }
  EXPECT_EQ(installEffectCode(42), 10046);
  EXPECT_EQ(installEffectCode(43), 0);
}

TEST_F(InstallSkillSetTest, AHerosRecordAddsItsActiveSkillsAndCountsTheirUses) {
  gSkills[20021] = FakeSkill{};
  gSkills[20021].codes[0] = 10001;
  gSkills[20021].p[0] = 10.0f;
  gSkills[20111].kind = 3;
  gSkills[51].codes[0] = 10001;
  gSkills[51].p[1] = 5.0f;
  HeroSkillStatus status;
  status.installSkills = built({{51, 0}});
  // The fields are skill id, level and maxUses. Slot 1 is left empty on purpose for the checks
  // further down.
  status.activeSkills[0] = {20021, 2, 1};
  status.activeSkills[2] = {20111, 1, 3};
  status.fillActiveEffects();
  EXPECT_EQ(status.activeEffects.entries[0][0].code, 10001);
  // The active skill adds 2 x 10 = 20 percent and the installed one 5. Clearing the active effects
  // later leaves just the 0.05.
  EXPECT_NEAR(status.getEffectValue(10001, 0.0f), 0.20f + 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(status.activeEffects.getDisplayValues(0, 0).value, 20.0f);
  EXPECT_EQ(status.activeEffects.getDisplayValues(4, 0).code, 0);
  status.clearActiveEffects();
  EXPECT_NEAR(status.getEffectValue(10001, 0.0f), 0.05f, 1e-6f);

  status.skillsEnabled = true;
  status.resetUses();
  EXPECT_EQ(status.getUses(2), 3);
  for (std::int32_t skill : {-2, -1, 4, 0x7FFFFFFF}) {
    status.consumeUse(skill);
    EXPECT_EQ(status.getUses(skill), 0) << skill;
  }
  // Only one use is available, so the second call must stop at 0 rather than go to -1.
  status.consumeUse(0);
  status.consumeUse(0);
  EXPECT_EQ(status.getUses(0), 0);
  status.activeSkills[0].maxUses = 2;
  // A changed maxUses counts only after the uses are refilled from it.
  status.resetUses();

  ActiveSkillUser held;
  held.stateFlags = HeroSkillStatus::kStateFlagHeld;
  ActiveSkillUser failing;
  failing.checkFails = true;
  ActiveSkillUser state13;
  state13.state = 13;
  const ActiveSkillUser plain;
  struct Case {
    std::int32_t skill;
    // The states are 0 for an empty slot, 1 for usable and 2 for blocked. The held flag blocks
    // 20021 but not 20111, which failing checks or state 13 block instead.
    const ActiveSkillUser* user;
    std::int32_t expected;
  } cases[] = {{0, &plain, 1}, {0, &held, 2}, {2, &held, 1}, {2, &failing, 2}, {2, &state13, 2}, {1, &plain, 0}};
  for (const Case& c : cases) EXPECT_EQ(status.getUseState(*c.user, c.skill), c.expected) << c.skill;
  // With skills disabled the held user that gave 2 above gives 1.
  status.skillsEnabled = false;
  EXPECT_EQ(status.getUseState(held, 0), 1);

  // Kind 3 needs the hero's own checks, 20021 to 20023 the manager's.
  ActiveSkillUser refused;
  // Both fields are turned against the user, ownChecksPass by false and managerCheck by true, so
  // one record serves for both kinds of skill.
  refused.ownChecksPass = false;
  refused.managerCheck = true;
  EXPECT_TRUE(status.canUse(plain, 0));
  EXPECT_FALSE(status.canUse(refused, 0));
  EXPECT_FALSE(status.canUse(refused, 2));
  EXPECT_TRUE(status.canUse(plain, 2));
  EXPECT_FALSE(status.canUse(plain, 1));
  // The skill is still in slot 0, but without uses left it can no longer be used.
  status.clearUses();
  EXPECT_FALSE(status.canUse(plain, 0));
}

}  // namespace
}  // namespace vask::test
