// The float damage state: the launch lift, the start and descent labels of
// heroes and enemies, the hang, the stuck fall counted as a landing, the
// lying time before getting up (or the dead landing), the attacker a kind-13
// float follows, the missing start label, and the gravity switch on exit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Each update below passes this step, so 30 updates make a second and waits turn into frame
// counts: 0.5 s is 15 updates, 0.2 s is 6.
constexpr float kFrame = 1.0f / 30.0f;

class Floater final : public ActorMajor {
public:
  // Without a runtime no motion command is set, which leaves the character with no start label to
  // play.
  Floater(ovn::TaskBase* parent, std::uint32_t classBits, bool withRuntime)
      : ActorMajor(parent, "FLOATER", 1, classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
    if (withRuntime) {
      runtime = new FakeMotionRuntime();
      setMotionCommand(runtime);
    }
  }
  // body stays null until addBody runs, and deleting null does nothing.
  ~Floater() override { delete body; }
  // The lying and get-up states are plain StateBase objects: they are there so that changeState
  // finds a target for their ids. The float state's pointer is kept so that the tests can update
  // it by hand.
  void registerStates() override {
    state = new ("State_FloatDamage") State_FloatDamage(this);
    addState(state);
    addState(new ("State_DOWN") StateBase(this, "STATE_DOWN", kStateLyingDown));
    addState(new ("State_GETUP") StateBase(this, "STATE_GETUP", kStateGetUp));
  }
  void resetToIdle(bool) override { ++neutral; }
  void onDeadLanding() override { ++deadLandings; }
  CharaMoveCollision* getMoveCollision() const override { return body; }
  float getWeight() const override { return weight; }
  void setCharaId(std::int32_t id) { charaId_ = id; }
  State_FloatDamage& floating() { return *state; }

  FakeMotionRuntime* runtime = nullptr;
  State_FloatDamage* state = nullptr;
  CharaMoveCollisionNormal* body = nullptr;
  float weight = 1.0f;
  int neutral = 0;
  int deadLandings = 0;
};

class FloatDamageTest : public DamageStateFixture {
protected:
  // The states are registered here because launch enters the float state at once.
  Floater* floater(std::uint32_t classBits = ActorBase::kClassHero, bool withRuntime = true) {
    auto* f = new ("Floater") Floater(root_, classBits, withRuntime);
    f->setPosition(Vector4{0.0f, 5.0f, 0.0f, 0.0f});
    f->setActive(true);
    f->registerStates();
    return f;
  }
  // A float hit (kind 3) launching at up speed along +z.
  static void launch(Floater* f, float up, std::int32_t subKind = 0, float hang = 0.0f) {
    // The record is filled before the reaction starts, because the float state is entered inside
    // startDamageReaction and takes its launch from these values.
    DamageRecord& record = f->getDamageRecord();
    record.knockVelocity = Vector4{0.0f, up, 2.0f, 0.0f};
    record.hangTime = hang;
    record.hitCount = 1;
    f->startDamageReaction(3, subKind, nullptr);
  }
  // The Floater owns the collision and deletes it. It has to be attached before launch if the
  // state is to find a gravity switch to save.
  static void addBody(Floater* f) {
    CollisionDesc desc;
    desc.radius = 0.4f;
    desc.height = 2.0f;
    f->body = new ("moveCollision") CharaMoveCollisionNormal(f, desc);
  }
};

TEST_F(FloatDamageTest, AnUpwardLaunchLiftsExactly0_2OnTheFirstFrame) {
  // A launch without upward speed still sets the airborne flag and still moves on to phase 1; it
  // only gets no lift.
  for (float up : {6.0f, 0.0f}) {
    Floater* f = floater();
    launch(f, up);
    ASSERT_EQ(f->getCurrentStateId(), State_FloatDamage::kId);
    EXPECT_TRUE(f->getActorFlags() & ActorBase::kActorAirborne);
    EXPECT_TRUE(f->getFlags2() & State_FloatDamage::kInDamage);
    EXPECT_EQ(f->floating().phase(), 0);
    f->floating().update(kFrame);
    EXPECT_EQ(f->frameMovement().y, up > 0.0f ? 0.2f : 0.0f) << up;
    EXPECT_EQ(f->floating().phase(), 1);
  }
}

TEST_F(FloatDamageTest, AWeightOfZeroLaunchesAsWeightOne) {
  // Dividing by a weight of 0 would give infinity or NaN, and by a negative one would turn the
  // launch backwards along z. The finite check catches the first and the z check the second; 2 is
  // an ordinary weight for comparison.
  for (float weight : {0.0f, -2.0f, 2.0f}) {
    Floater* f = floater(ActorBase::kClassEnemy);
    f->weight = weight;
    launch(f, 6.0f);
    f->floating().update(kFrame);
    f->floating().update(kFrame);
    const Vector4 moved = f->frameMovement();
    ASSERT_TRUE(std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z)) << weight;
    EXPECT_GT(moved.z, 0.0f) << weight;
  }
}

TEST_F(FloatDamageTest, HeroesAndEnemiesPlayTheirOwnStartAndDescentLabels) {
  struct Case {
    std::uint32_t classBits;
    const char* start;
    const char* descent;
  };
  const Case cases[] = {{ActorBase::kClassHero, "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START"},
                        {ActorBase::kClassEnemy, "FLOATDAMAGE_P_START", "FLOATDAMAGE_P_DOWN_START"}};
  for (const Case& c : cases) {
    Floater* f = floater(c.classBits);
    // Sub-kind 1 has labels of its own for enemies only, so the hero falls back to the plain start
    // and must keep to the plain descent as well.
    launch(f, 3.0f, 1);  // POWER
    EXPECT_EQ(f->runtime->lastLabel(), ovn::crc32String(c.start));
    // With gravity at 9.8, a speed of 3 upward is used up after about 0.31 s, a little over 9
    // frames, so 12 updates reach the descent.
    for (int i = 0; i < 12; ++i) f->floating().update(kFrame);  // rises, then falls
    EXPECT_EQ(f->runtime->lastLabel(), ovn::crc32String(c.descent));
  }
}

TEST_F(FloatDamageTest, DuringTheHangTheCharacterMovesOnlySideways) {
  Floater* f = floater();
  launch(f, 4.0f, 0, 0.2f);
  f->floating().update(kFrame);  // phase 0
  // The 0.2 s hang is 6 frames. Only 5 are checked, since rounding in the summed time could decide
  // the sixth either way.
  for (int i = 0; i < 5; ++i) {
    f->floating().update(kFrame);
    EXPECT_EQ(f->frameMovement().y, 0.0f);
    EXPECT_NEAR(f->frameMovement().z, 2.0f * kFrame, 1e-6f);
  }
  // Eight updates after phase 0 make about 0.27 s, clearly past the hang.
  for (int i = 0; i < 3; ++i) f->floating().update(kFrame);
  EXPECT_GT(f->frameMovement().y, 0.0f);  // past the hang: the launch carries it up
}

TEST_F(FloatDamageTest, AStuckFallLandsTheHeroWhoLiesAFifthOfASecondThenGetsUp) {
  Floater* f = floater();
  // No upward speed, so the fall and its stuck check begin without a rise first.
  launch(f, 0.0f);
  f->floating().update(kFrame);
  // Nothing moves the character and no move collision clears its airborne
  // flag: after half a second of falling the height has not changed.
  int frames = 0;
  // The limit of 40 ends the loop if the landing never comes; the phase check after it then fails.
  while (f->floating().phase() == 1 && frames < 40) {
    f->floating().update(kFrame);
    ++frames;
  }
  ASSERT_EQ(f->floating().phase(), 2);
  // Half a second is 15 frames, and up to two more are accepted for the frame on which the check
  // starts and for rounding.
  EXPECT_GE(frames * kFrame, 0.5f);
  EXPECT_LE(frames * kFrame, 0.5f + 2.0f * kFrame);
  EXPECT_FALSE(f->getActorFlags() & ActorBase::kActorAirborne);
  EXPECT_EQ(f->runtime->lastLabel(), ovn::crc32String("DOWN"));
  EXPECT_EQ(f->frameMovement().y, 0.1f);
  // Lying: at least 0.2 s, then state 37 with the get-up request.
  int lying = 0;
  while (f->getCurrentStateId() == State_FloatDamage::kId && lying < 30) {
    f->floating().update(kFrame);
    ++lying;
  }
  EXPECT_EQ(f->getCurrentStateId(), kStateGetUp);
  // The sixth or seventh lying frame may be the last; the small tolerance absorbs the rounding of
  // 6 x 1/30 against 0.2.
  EXPECT_GE(lying * kFrame, 0.2f - 1e-5f);
  EXPECT_LE(lying * kFrame, 0.2f + kFrame + 1e-5f);
  EXPECT_TRUE(f->getFlags4() & 0x80000u);
  EXPECT_FALSE(f->getFlags2() & (State_FloatDamage::kInDamage | State_FloatDamage::kAirborneDamage));

  // A dead hero lands the same way and calls the dead landing every frame.
  Floater* dead = floater();
  launch(dead, 0.0f);
  dead->addActorFlags(ActorBase::kActorDefeated);
  // The fall takes about 17 of these updates, so the rest lie well beyond the 0.2 s after which a
  // living hero gets up. The dead one must still be in the float state.
  for (int i = 0; i < 40; ++i) dead->floating().update(kFrame);
  EXPECT_EQ(dead->getCurrentStateId(), State_FloatDamage::kId);
  EXPECT_GE(dead->deadLandings, 2);
  EXPECT_TRUE(dead->getFlags4() & 0x10000u);
}

TEST_F(FloatDamageTest, AKind13FloatFollowsItsAttackerUntilTheAttackerIsSuspended) {
  Fighter* attacker = fighter("ATTACKER", 0, ActorBase::kCategoryHero, Vector4{0.0f, 5.0f, 10.0f, 0.0f});
  attacker->setActionMode(10);
  Floater* f = floater();
  // Filled by hand because launch sends kind 3 and names no attacker.
  DamageRecord& record = f->getDamageRecord();
  record.knockVelocity = Vector4{0.0f, 3.0f, 2.0f, 0.0f};
  record.hitCount = 1;
  record.attacker.assign(attacker->getSelfHandle());
  f->startDamageReaction(13, 0, nullptr);
  ASSERT_TRUE(f->floating().isFollowingAttacker());
  f->floating().update(kFrame);  // phase 0
  f->floating().update(kFrame);
  EXPECT_TRUE(f->floating().isFollowingAttacker());

  // An attacker whose task is suspended no longer carries the character.
  attacker->setFlags(ovn::TaskBase::kFlagSuspended);
  f->floating().update(kFrame);
  EXPECT_FALSE(f->floating().isFollowingAttacker());
}

TEST_F(FloatDamageTest, WithoutAStartLabelTheCharacterGoesBackToNeutral) {
  Floater* f = floater(ActorBase::kClassHero, false);
  launch(f, 3.0f);
  // The missing label is noticed on entry, which goes straight to phase 3; the reset to neutral
  // waits for the next update.
  EXPECT_EQ(f->floating().phase(), 3);
  f->floating().update(kFrame);
  EXPECT_EQ(f->neutral, 1);
}

TEST_F(FloatDamageTest, TheGravitySwitchIsRestoredOnExitAndAlwaysOnForEnemyC1) {
  for (std::int32_t kind : {0, 505}) {
    Floater* f = floater(ActorBase::kClassEnemy);
    f->setCharaId(kind);
    addBody(f);
    // Gravity is off before the float starts, so a restored switch ends up off. Only character id
    // 505 ends with it on, which tells the forced switch from the restored one.
    f->body->setGravityOn(false);
    launch(f, 3.0f);
    EXPECT_FALSE(f->body->isGravityOn());
    launch(f, 3.0f);  // a new float hit restarts the state
    EXPECT_EQ(f->floating().phase(), 0);
    // Leaving for another state runs the exit, where the switch is put back.
    f->changeState(kStateLyingDown, false, 0);
    EXPECT_EQ(f->body->isGravityOn(), kind == 505) << kind;
    EXPECT_FALSE(f->body->isSnapOn());
  }
}

}  // namespace
}  // namespace vask::test
