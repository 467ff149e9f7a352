// The float's variants: the fake float's two updates and its hand-over by
// kind (with the cut knock the float starts from), its bounce off height 0;
// the suction float's pull (exact arrival within one frame's pull, a
// backward knock pulling as a forward one, the character's own position
// without an attacker), its stop far above the point, and its landing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

constexpr float kVariantFrame = 1.0f / 30.0f;

class Variant final : public ActorMajor {
public:
  Variant(ovn::TaskBase* parent, std::uint32_t classBits)
      : ActorMajor(parent, "VARIANT", 1, classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
    runtime = new FakeMotionRuntime();
    setMotionCommand(runtime);
  }
  void registerStates() override {
    addState(new ("State_FloatDamage") State_FloatDamage(this));
    suction = new ("State_SuctionFloatDamage") State_SuctionFloatDamage(this);
    addState(suction);
    fake = new ("State_Fake_FloatDamage") State_Fake_FloatDamage(this);
    addState(fake);
    addState(new ("State_OWN") StateBase(this, "STATE_OWN", kStateOwnDamage));
    addState(new ("State_SMASHDEAD") StateBase(this, "STATE_SMASHDEAD", State_Fake_FloatDamage::kSmashDeath));
    addState(new ("State_GETUP") StateBase(this, "STATE_GETUP", kStateGetUp));
  }
  void resetToIdle(bool) override { ++neutral; }
  void setCharaId(std::int32_t id) { charaId_ = id; }

  FakeMotionRuntime* runtime = nullptr;
  State_SuctionFloatDamage* suction = nullptr;
  State_Fake_FloatDamage* fake = nullptr;
  int neutral = 0;
};

class FloatVariantTest : public DamageStateFixture {
protected:
  Variant* variant(std::uint32_t classBits, const Vector4& at = Vector4{0.0f, 5.0f, 0.0f, 0.0f}) {
    auto* v = new ("Variant") Variant(root_, classBits);
    v->setPosition(at);
    v->setActive(true);
    v->registerStates();
    return v;
  }
};

TEST_F(FloatVariantTest, AFakeFloatHandsOverOnItsSecondUpdateByKind) {
  struct Case {
    std::uint32_t classBits;
    std::int32_t charaId;
    bool dead;
    std::uint32_t next;
    const char* label;
  };
  const Case cases[] = {
      {ActorBase::kClassHero, 0, false, kStateFloatDamage, "FLOATDAMAGE_START"},
      {ActorBase::kClassEnemy, 603, false, kStateOwnDamage, "SMASHDAMAGE"},           // "ENEMY_D1"
      {ActorBase::kClassEnemy, 604, false, kStateOwnDamage, "LAFLOAT_DAMAGE"},        // "ENEMY_SOUL_SWORD"
      {ActorBase::kClassEnemy, 604, true, State_Fake_FloatDamage::kSmashDeath, "LAFLOAT_DAMAGE"},
      {ActorBase::kClassEnemy, 605, false, kStateFloatDamage, "LAFLOAT_DAMAGE"},      // "ENEMY_QUEEN_DRONE"
  };
  for (const Case& c : cases) {
    Variant* v = variant(c.classBits);
    v->setCharaId(c.charaId);
    if (c.dead) v->addActorFlags(ActorBase::kActorDefeated);
    DamageRecord& record = v->getDamageRecord();
    record.knockVelocity = Vector4{0.0f, 4.0f, 10.0f, 0.0f};
    ASSERT_TRUE(v->changeState(State_Fake_FloatDamage::kId, true, 0));
    EXPECT_EQ(v->runtime->played.front(), ovn::crc32String(c.label)) << c.charaId;
    // The float that follows starts from 30 to 50 % of the knock.
    EXPECT_GE(record.knockVelocity.z, 3.0f - 1e-4f);
    EXPECT_LE(record.knockVelocity.z, 5.0f + 1e-4f);
    EXPECT_TRUE(v->getFlags2() & State_FloatDamage::kInDamage);
    v->fake->update(kVariantFrame);
    EXPECT_EQ(v->getCurrentStateId(), State_Fake_FloatDamage::kId);
    EXPECT_EQ(v->fake->phase(), 1);
    v->fake->update(kVariantFrame);
    EXPECT_EQ(v->getCurrentStateId(), c.next) << c.charaId << " " << c.dead;
  }
}

TEST_F(FloatVariantTest, AFakeFloatStepBelowHeightZeroBouncesBack) {
  Variant* v = variant(ActorBase::kClassHero, Vector4{0.0f, 0.01f, 0.0f, 0.0f});
  v->getDamageRecord().knockVelocity = Vector4{0.0f, -6.0f, 0.0f, 0.0f};
  ASSERT_TRUE(v->changeState(State_Fake_FloatDamage::kId, true, 0));
  const float launch = v->fake->knock().y;
  v->fake->update(kVariantFrame);
  // The second update records the bounce before handing over.
  State_Fake_FloatDamage& fake = *v->fake;
  fake.update(kVariantFrame);
  const float falling = launch - 9.8f * kVariantFrame;
  EXPECT_LT(v->frameMovement().y, 0.0f);  // this frame's step is the one before the bounce
  EXPECT_GE(fake.velocity().y, -falling * 0.6f - 1e-4f);
  EXPECT_LE(fake.velocity().y, -falling * 0.8f + 1e-4f);
}

TEST_F(FloatVariantTest, ASuctionFloatIsPulledToItsPointAndArrivesExactly) {
  Fighter* attacker = fighter("ATTACKER", 0, ActorBase::kCategoryHero, Vector4{0.0f, 5.0f, 0.0f, 0.0f});
  attacker->setRotation(Vector4{0.0f, ovn::math::kPi * 0.5f, 0.0f, 0.0f});  // facing +x
  for (const float forward : {3.0f, -3.0f}) {
    Variant* v = variant(ActorBase::kClassEnemy, Vector4{10.0f, 5.0f, 0.0f, 0.0f});
    DamageRecord& record = v->getDamageRecord();
    record.knockVelocity = Vector4{0.0f, 0.0f, forward, 0.0f};
    record.holdOffset = Vector4{0.0f, 1.0f, 2.0f, 0.0f};  // 2 in front; pull 1 x distance
    record.hangTime = 10.0f;
    record.attacker.assign(attacker->getSelfHandle());
    v->startDamageReaction(4, 0, nullptr);
    ASSERT_EQ(v->getCurrentStateId(), State_SuctionFloatDamage::kId);
    EXPECT_NEAR(v->suction->suctionPoint().x, 2.0f, 1e-4f);
    EXPECT_NEAR(v->suction->suctionPoint().z, 0.0f, 1e-4f);
    v->suction->update(kVariantFrame);  // the start
    v->suction->update(kVariantFrame);
    // 8 away: max(8 x 1, 0.1) x 3 = 24 per second, one frame of it.
    EXPECT_NEAR(v->frameMovement().x, -24.0f * kVariantFrame, 1e-4f) << forward;
    // Within one frame's pull: exactly onto the point.
    v->setPosition(Vector4{2.005f, 5.0f, 0.0f, 0.0f});  // 0.005 < 0.1 x 3 / 30
    v->suction->update(kVariantFrame);
    EXPECT_NEAR(v->getPosition().x + v->frameMovement().x, 2.0f, 1e-5f) << forward;
  }
}

TEST_F(FloatVariantTest, WithoutAnAttackerTheSuctionPointIsBesideTheCharacter) {
  Variant* v = variant(ActorBase::kClassEnemy, Vector4{1.0f, 5.0f, 1.0f, 0.0f});
  DamageRecord& record = v->getDamageRecord();
  record.knockVelocity = Vector4{0.0f, 0.0f, 2.0f, 0.0f};
  record.holdOffset = Vector4{0.0f, 1.0f, 3.0f, 0.0f};
  v->startDamageReaction(4, 0, nullptr);
  EXPECT_NEAR(v->suction->suctionPoint().x, 1.0f, 1e-4f);
  EXPECT_NEAR(v->suction->suctionPoint().z, 4.0f, 1e-4f);
  EXPECT_NEAR(v->suction->suctionPoint().y, 5.0f, 1e-4f);
}

TEST_F(FloatVariantTest, APointFarBelowARisingCharacterStopsItThere) {
  Variant* v = variant(ActorBase::kClassEnemy, Vector4{0.0f, 40.0f, 0.0f, 0.0f});
  DamageRecord& record = v->getDamageRecord();
  record.knockVelocity = Vector4{0.0f, 5.0f, 0.0f, 0.0f};
  v->startDamageReaction(4, 0, nullptr);  // no attacker: the point is at height 40
  v->suction->update(kVariantFrame);
  v->setPosition(Vector4{0.0f, 70.0f, 0.0f, 0.0f});  // 30 above it, still rising
  v->suction->update(kVariantFrame);
  EXPECT_EQ(v->frameMovement().y, 0.0f);
  v->suction->update(kVariantFrame);
  EXPECT_LT(v->frameMovement().y, 0.0f);  // it falls from there
}

TEST_F(FloatVariantTest, AHeroPulledToTheGroundLandsAndGetsUp) {
  Variant* v = variant(ActorBase::kClassHero, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  DamageRecord& record = v->getDamageRecord();
  record.knockVelocity = Vector4{0.0f, 2.0f, 1.0f, 0.0f};
  v->startDamageReaction(4, 0, nullptr);
  ASSERT_EQ(v->getCurrentStateId(), State_SuctionFloatDamage::kId);
  v->suction->update(kVariantFrame);
  v->removeActorFlags(ActorBase::kActorAirborne);  // the move collision landed it
  v->suction->update(kVariantFrame);
  EXPECT_EQ(v->runtime->lastLabel(), ovn::crc32String("DOWN"));
  for (int i = 0; i < 8; ++i) v->suction->update(kVariantFrame);
  EXPECT_EQ(v->getCurrentStateId(), kStateGetUp);
}

}  // namespace
}  // namespace vask::test
