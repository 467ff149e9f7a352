// The knock roll of an enemy over the sample tree's level databases: the
// ailment a hit carries is its attack's attribute, so the struck kind's
// status-effect defence stands against the attacker kind's rate; the
// ailment the roll leaves takes, and only a holding one knocks.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/random.h"
#include "game/database/game_databases.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "tests/game/enemy/manager/enemy_loader_fixture.h"

namespace vask::test::actor_enemy_knock_test {

constexpr std::int32_t kKindKnock = 11;

class EnemyKnockTest : public SampleTreeEnemyFixture {
protected:
  void SetUp() override {
    SampleTreeEnemyFixture::SetUp();
    createLevelDatabases();
    ASSERT_TRUE(pumpUntil([] { return !updateLevelDatabases(); }));
    seed_ = ovn::randomSeed.load();
    ovn::setRandomSeed(1);
  }
  void TearDown() override {
    ovn::setRandomSeed(seed_);
    destroyLevelDatabases();
    SampleTreeEnemyFixture::TearDown();
  }
  Actor_EnemyBase* soldier() {
    Actor_EnemyBase* enemy = memberFor(501, 1, 1);
    if (!enemy || !pumpUntil([enemy] { return enemy->query(); })) return nullptr;
    enemy->spawn(ovn::math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, ovn::math::Vector4{}, 0.0f, false);
    return enemy;
  }

  std::uint32_t seed_ = 1;
};

TEST_F(EnemyKnockTest, AKindResistingMoreThanItsAttackerInflictsIsNeverKnocked) {
  // Kind 501's rate is 0.2 and its defence 0.3 in every row of the tree.
  Actor_EnemyBase* target = soldier();
  Actor_EnemyBase* attacker = soldier();
  ASSERT_NE(target, nullptr);
  ASSERT_NE(attacker, nullptr);
  HitInfo hit;
  hit.attacker = attacker;
  hit.attribute = 2;  // "ICE"
  hit.hitByte3 = 9;   // above the soldier's armour: the hit makes it react
  const float strength = 3.0f;
  std::memcpy(&hit.alignmentValue2, &strength, sizeof strength);
  for (int n = 0; n < 30; ++n) {
    HitResult result;
    target->onDamage(hit, result);
    EXPECT_NE(target->getDamageKind(), kKindKnock) << n;
    target->updateBody(0.0f);
  }
  // The hit's own chance replaces the computed one.
  const float certain = 1.0f;
  std::memcpy(&hit.alignmentRate, &certain, sizeof certain);
  HitResult result;
  target->onDamage(hit, result);
  EXPECT_EQ(target->getDamageKind(), kKindKnock);
}

TEST_F(EnemyKnockTest, TheAilmentTakesAndOnlyAHoldingOneKnocks) {
  Actor_EnemyBase* target = soldier();
  ASSERT_NE(target, nullptr);
  struct Case {
    std::int16_t attribute;
    bool knocks;
  };
  for (const Case& c : {Case{1, false} /* "FIRE" burns */, Case{2, true} /* "ICE" holds */}) {
    SCOPED_TRACE(c.attribute);
    target->getStatus()->clearAilments();
    HitInfo hit;
    hit.attribute = c.attribute;
    hit.hitByte3 = 9;
    const float certain = 1.0f;
    const float values[3] = {3.0f, 1.0f, 2.0f};  // strength, interval, amount
    std::memcpy(&hit.alignmentRate, &certain, sizeof certain);
    std::memcpy(&hit.alignmentValue2, &values[0], sizeof values[0]);
    std::memcpy(&hit.alignmentValue3, &values[1], sizeof values[1]);
    std::memcpy(&hit.alignmentValue4, &values[2], sizeof values[2]);
    HitResult result;
    target->onDamage(hit, result);
    EXPECT_TRUE(target->getStatus()->ailment(c.attribute).active);
    EXPECT_FLOAT_EQ(target->getStatus()->ailment(c.attribute).remaining, 3.0f);
    EXPECT_EQ(target->getDamageKind() == kKindKnock, c.knocks);
    target->updateBody(0.0f);
  }
}

}  // namespace vask::test::actor_enemy_knock_test
