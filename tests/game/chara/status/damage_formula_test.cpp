// The damage formulas over a small difficulty table and hero table: the
// level rate (with the boss's defence by attribute and the mend for an
// undefined ratio), the situation mask, the final rule of at least one
// point, the hero's extra attack and the online cap.
#include "game/chara/status/damage_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/chara/status/hero_status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// A character reduced to what the formulas ask of it: fixed facts, a status and an effect block.
// Both pointers start null and are not owned; a test wires them after building the status, which
// in turn needs this object as its owner.
class FakeChara final : public StatusOwner {
public:
  explicit FakeChara(std::uint32_t typeFlags, std::int32_t kind) {
    facts.typeFlags = typeFlags;
    facts.kind = kind;
  }
  bool statusOwnerUndying() const override { return false; }
  void onDeath(std::uint32_t) override {}
  bool hpFloorHook(float, std::uint32_t) override { return false; }
  void onDamageApplied(float, std::uint32_t) override {}
  void getDamageFacts(DamageFacts& out) const override { out = facts; }
  CharaStatus* getStatus() override { return status; }
  StatusEffectBlock* getStatusEffectBlock() override { return block; }

  DamageFacts facts;
  CharaStatus* status = nullptr;
  StatusEffectBlock* block = nullptr;
};

// Supplies the hero's two attack bonuses as plain numbers. They are added to the attack/defence
// rate, not to the damage, and at 0 they leave the rate as it is.
class FakeHeroAttacker final : public DamageHeroAttacker {
public:
  float levelAttack(StatusOwner*, std::uint32_t) const override { return levelBonus; }
  float skillAttack(StatusOwner*, std::int32_t) const override { return skillBonus; }
  float skillLevelBonus(std::int32_t, std::int32_t) const override { return 0.0f; }
  std::int32_t skillLevel(std::int32_t) const override { return 0; }
  float levelBonus = 0.0f;
  float skillBonus = 0.0f;
};

DbRecord difficultyRow(const char* group) {
  DbRecord row(192);
  row.text(0, group).f32(36, 100.0f);  // strength 100 %, no correction
  // Two runs of 19 floats fill the row to its end: 40 + 4 x 19 = 116, and 116 + 4 x 19 = 192. All
  // of them are 100 %, so the table changes no result.
  for (std::uint32_t c = 0; c < 19; ++c) row.f32(40 + 4 * c, 100.0f).f32(116 + 4 * c, 100.0f);
  return row;
}

class DamageFormulaTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    DbRecord base(236);
    base.f32(152 + 4 * 15, 200.0f);  // the boss's defence under attribute 8
    addRecordFile(DifficultyDB::kPath,
                  {dbRecordTable("DIFFICULTY", 192, {0, 16}, {difficultyRow("DEBUG_EASY"), difficultyRow("B")}),
                   dbRecordTable("BASE_PARAM", 236, {}, {base})});
    // One float to a row, and only the rows set below differ from 0. The level rate is held
    // between the bounds 0.1 and 10 in the tests that follow.
    std::vector<DbRecord> common(52, DbRecord(4));
    common[46].f32(0, 0.1f);
    common[47].f32(0, 10.0f);
    common[48].f32(0, 0.1f);
    common[49].f32(0, 10.0f);
    common[50].f32(0, 1.0f);
    common[51].f32(0, 50.0f);
    // Every power and guard rate of the parameter blocks is 1.
    DbRecord hero(256);
    hero.text(0, "ch001");
    for (std::uint32_t i = 0; i < 8; ++i) hero.f32(84 + 4 * i, 1.0f);
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({hero, DbRecord(256)}),
                   dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    DifficultyDB* db = DifficultyDB::createInstance();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(load(*db));
    // setBases takes attack, then defence. 100 against 50 gives the rate of 2 that most results
    // here start from.
    attackerStatus_.setBases(100.0f, 0.0f);
    targetStatus_.setBases(0.0f, 50.0f);
    attacker_.status = &attackerStatus_;
    target_.status = &targetStatus_;
  }
  void TearDown() override {
    // The query is static and would otherwise leave the next test online, with the cap and the
    // effect rates in force.
    NetTask::setStageOnlineQuery(nullptr);
    // Also runs after the test that has already destroyed the instance itself, so it has to bear a
    // second call.
    DifficultyDB::destroyInstance();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  // Aims at target_ with no flags and attribute 0 unless told otherwise; a test with another
  // target must replace q.target.
  DamageQuery query(float power, std::uint32_t hitFlags = 0, std::int32_t attribute = 0) {
    DamageQuery q;
    q.power = power;
    q.target = &target_;
    q.hitFlags = hitFlags;
    q.attribute = attribute;
    return q;
  }

  // The characters come before the statuses that point to them. Neither kind is 701, so the boss's
  // table defence stays out until a test asks for it.
  FakeChara attacker_{0x2, 501};
  FakeChara target_{0x2, 502};
  EnemyStatus attackerStatus_{&attacker_};
  CharaStatus targetStatus_{&target_};
};

TEST_F(DamageFormulaTest, TheLevelRateWeighsAttackAgainstDefence) {
  float factor = 0.0f;
  // 100 / 50: twice the power.
  EXPECT_FLOAT_EQ(attackerStatus_.computeDamage(query(10.0f), &factor), 20.0f);
  EXPECT_FLOAT_EQ(factor, 1.0f);
  // The boss under attribute 8 defends with its own table value (200).
  target_.facts.kind = 701;
  // 100 / 200 is a rate of 0.5, so power 10 gives 5.
  EXPECT_FLOAT_EQ(attackerStatus_.computeDamage(query(10.0f, 0, 8), nullptr), 5.0f);
  // Attribute 10 does not use that table value: the target's own defence of 50 counts again,
  // giving 2 x 10.
  EXPECT_FLOAT_EQ(attackerStatus_.computeDamage(query(10.0f, 0, 10), nullptr), 20.0f);
  // The upper bound holds.
  targetStatus_.setBases(0.0f, 1.0f);
  // 100 / 1 would be a rate of 100; it is cut to 10, so the damage is 100 and not 1000.
  EXPECT_FLOAT_EQ(attackerStatus_.computeDamage(query(10.0f), nullptr), 100.0f);
}

// 0 / 0 is not a number, and comparisons with it are false, so an ordinary clamp could let it
// through and into the hit points. The rate must fall back to the lower bound before that.
TEST_F(DamageFormulaTest, NoAttackAndNoDefenceGiveTheLowerBoundNotAnUndefinedHit) {
  attackerStatus_.setBases(0.0f, 0.0f);
  targetStatus_.setBases(0.0f, 0.0f);
  const float damage = attackerStatus_.computeDamage(query(10.0f), nullptr);
  EXPECT_FLOAT_EQ(damage, 1.0f);  // 10 x the lower bound 0.1
  targetStatus_.setMaxHp(100.0f);
  targetStatus_.reset();
  // The result goes through a real status to show that the hit points stay a usable number: 100 -
  // 1 = 99.
  targetStatus_.applyDamage(damage, 0);
  EXPECT_TRUE(std::isfinite(targetStatus_.getHp()));
  EXPECT_FLOAT_EQ(targetStatus_.getHp(), 99.0f);
}

// The minimum of one point depends on the power, not on the product: power 10 at rate 0 still
// gives 1, while power 0 or below gives 0, so a negative power never turns into a heal. The enemy,
// gadget and hero formulas share the rule.
TEST_F(DamageFormulaTest, AHitOfPowerTakesAtLeastOnePointAndNoPowerNothing) {
  DifficultyDB::destroyInstance();  // no rate tables: every rate is 0
  GadgetStatus gadget{&attacker_};
  gadget.setBases(100.0f, 0.0f);
  EXPECT_FLOAT_EQ(attackerStatus_.computeDamage(query(10.0f), nullptr), 1.0f);
  EXPECT_FLOAT_EQ(gadget.computeDamage(query(10.0f), nullptr), 1.0f);
  EXPECT_FLOAT_EQ(attackerStatus_.computeDamage(query(0.0f), nullptr), 0.0f);
  EXPECT_FLOAT_EQ(gadget.computeDamage(query(-5.0f), nullptr), 0.0f);
  FakeHeroAttacker hero;
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(0.0f), nullptr), 0.0f);
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(10.0f), nullptr), 1.0f);
}

TEST_F(DamageFormulaTest, TheSituationMaskTakesTheAttributeBitsOf8911Only) {
  DamageFacts enemy;
  enemy.typeFlags = 0x2;
  // With the type flag these bits make 0x4A8. Attributes 8, 9 and 11 drop 0x80 and 0x400 and put
  // in 0x100, 0x200 or 0x800, keeping 0x28: for 8 that is 0x128. Attributes 0 and 10 leave the
  // mask as it is.
  enemy.situationBits = 0x80 | 0x400 | 0x20;
  const struct {
    std::int32_t attribute;
    std::uint16_t mask;
  } cases[] = {{0, 0x4A8}, {10, 0x4A8}, {8, 0x128}, {9, 0x228}, {11, 0x828}};
  for (const auto& c : cases) EXPECT_EQ(damageSituationMask(enemy, c.attribute), c.mask) << c.attribute;

  DamageFacts gadget;
  gadget.typeFlags = 0x8;
  gadget.onPlayerTeam = true;
  gadget.marked = true;
  gadget.partnerIsType27 = true;
  // 0x1054 is 0x1000, 0x40, 0x10 and 0x4 together. Only the whole mask is checked, not which fact
  // sets which bit.
  EXPECT_EQ(damageSituationMask(gadget, 0), 0x1054);
  DamageFacts player;
  player.playerHero = true;
  player.marked = true;
  // A player hero gets an empty mask, even when marked and hit with attribute 9.
  EXPECT_EQ(damageSituationMask(player, 9), 0);
}

TEST_F(DamageFormulaTest, TheHeroAddsItsAttackBonusesAndStopsAtTheOnlineCap) {
  FakeHeroAttacker hero;
  hero.levelBonus = 1.0f;
  hero.skillBonus = 2.0f;
  float factor = 0.0f;
  // 100 / 50 + 1 + 2.
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(10.0f), &factor), 50.0f);
  // The factor is the whole rate, 2 + 1 + 2 = 5, and the damage is the power of 10 times that.
  EXPECT_FLOAT_EQ(factor, 5.0f);
  // 0x800 leaves the skill attack out; so does a target with type bit 0x8.
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(10.0f, DamageQuery::kNoSkillAttack), nullptr), 30.0f);
  target_.facts.typeFlags = 0x8;
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(10.0f), nullptr), 30.0f);

  NetTask::setStageOnlineQuery([] { return true; });
  // The target still has type bit 0x8, so the skill bonus stays out: the rate is 3, and 300 is cut
  // to 50.
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(100.0f), nullptr), 50.0f);
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(100.0f, DamageQuery::kUncapped), nullptr), 300.0f);
  // kNoSkillAttack lifts the cap as well as dropping the skill bonus, so the full 300 comes
  // through without kUncapped.
  EXPECT_FLOAT_EQ(heroDamage(attackerStatus_, &hero, query(100.0f, DamageQuery::kNoSkillAttack), nullptr), 300.0f);
}

// Slot 23 on the attacker's block scales what it deals, slot 24 on the target's block what it
// takes. Each block is reached through its character, so both must be wired before the damage is
// computed.
TEST_F(DamageFormulaTest, OnlineTheStatusEffectRatesScaleAHeroHit) {
  NetTask::setStageOnlineQuery([] { return true; });
  FakeChara hero(0x1, 1);
  FakeChara foe(0x1, 1);
  CharaStatus heroStatus{&hero};
  CharaStatus foeStatus{&foe};
  heroStatus.setBases(100.0f, 0.0f);
  foeStatus.setBases(0.0f, 50.0f);
  hero.status = &heroStatus;
  foe.status = &foeStatus;
  HeroStatusEffectBlock heroBlock(nullptr, nullptr);
  HeroStatusEffectBlock foeBlock(nullptr, nullptr);
  hero.block = &heroBlock;
  foe.block = &foeBlock;
  StatusEffectRequest dealt;
  dealt.slot = 23;
  dealt.values[0] = 1.5f;
  heroBlock.apply(dealt, 0);
  StatusEffectRequest taken;
  taken.slot = 24;
  taken.values[0] = 0.5f;
  foeBlock.apply(taken, 0);
  DamageQuery q = query(10.0f, DamageQuery::kUncapped);
  // query() aims at target_, which has no effect block, so the target is replaced here.
  q.target = &foe;
  FakeHeroAttacker attacker;
  float factor = 0.0f;
  // 2 x 1.5 x 0.5, and the block's attack bonus adds nothing here.
  EXPECT_FLOAT_EQ(heroDamage(heroStatus, &attacker, q, &factor), 15.0f);
  // The factor includes both effect rates: 2 x 1.5 x 0.5 = 1.5, and power 10 times that is the 15
  // above.
  EXPECT_FLOAT_EQ(factor, 1.5f);
}

}  // namespace
}  // namespace vask::test
