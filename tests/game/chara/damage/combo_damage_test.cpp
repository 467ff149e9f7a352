// The damage-state base and the combo damage state: the state each damage
// kind enters (and the return to neutral when the class lacks it), the
// repeated-hit timer (spark and count again), the knock factor, the damage
// label by situation and sub-kind, the launch lift, the ground slide's
// stop, and the carry let go by distance or kept while its attack lives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_effect.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/state/state_combo_damage.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// One frame at 30 frames a second.
constexpr float kComboFrame = 1.0f / 30.0f;

// A character whose one registered state is the combo damage state and whose motions go to a fake
// runtime, so tests can read the label played last. It counts returns to neutral instead of going
// idle.
class Victim final : public ActorMajor {
public:
  Victim(ovn::TaskBase* parent, std::uint32_t classBits)
      : ActorMajor(parent, "VICTIM", 1, classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
    runtime = new FakeMotionRuntime();
    setMotionCommand(runtime);
  }
  // The body belongs to the victim and is null unless a test sets one, which delete accepts.
  ~Victim() override { delete body; }
  void registerStates() override {
    state = new ("State_ComboDamage") State_ComboDamage(this);
    addState(state);
  }
  void resetToIdle(bool) override { ++neutral; }
  CharaMoveCollision* getMoveCollision() const override { return body; }
  State_ComboDamage& combo() { return *state; }

  FakeMotionRuntime* runtime = nullptr;
  State_ComboDamage* state = nullptr;
  CharaMoveCollisionNormal* body = nullptr;
  int neutral = 0;
};

// An attacker that notes the flags of each hit it is told to count.
class Counter final : public ActorMajor {
public:
  explicit Counter(ovn::TaskBase* parent) : ActorMajor(parent, "COUNTER", 0, kCategoryHero, 0, nullptr) {}
  void registerStates() override {}
  void countHit(std::uint32_t flags) override { counted.push_back(flags); }
  std::vector<std::uint32_t> counted;
};

// State 45 as a stand-in: the hit it is entered with.
class HitTaker final : public StateBase {
public:
  explicit HitTaker(ActorMajor* owner) : StateBase(owner, "TAKER", kStateIronMaidenDamage) {}
  // The hit is available through enteringHit while the state is being entered and is null again
  // afterwards, so the pointer has to be taken here.
  void enter(std::int32_t) override { taken = static_cast<ActorMajor*>(owner_)->enteringHit(); }
  const HitInfo* taken = nullptr;
};

class ComboDamageTest : public DamageStateFixture {
protected:
  Victim* victim(std::uint32_t classBits = ActorBase::kClassHero, const Vector4& at = Vector4{}) {
    auto* v = new ("Victim") Victim(root_, classBits);
    v->setPosition(at);
    v->setActive(true);
    v->registerStates();
    return v;
  }
  // A combo hit (kind 1) with the record as given.
  static void hit(Victim* v, std::int32_t subKind = 0) { v->startDamageReaction(1, subKind, nullptr); }

};

// Several kinds share a state, and kinds with none of their own, such as 0, 12 and 99, go to 22.
TEST_F(ComboDamageTest, KindsEnterTheirStatesAndAMissingStateGoesBackToNeutral) {
  const struct {
    std::int32_t kind;
    std::uint32_t state;
  } table[] = {{1, 23}, {6, 23}, {2, 24}, {3, 25}, {10, 25}, {13, 25}, {4, 26}, {5, 27},
               {7, 30}, {8, 31}, {9, 45}, {11, 28}, {0, 22}, {12, 22}, {99, 22}};
  for (const auto& row : table) EXPECT_EQ(ActorMajor::damageStateOf(row.kind), row.state) << row.kind;

  Victim* v = victim();
  CollisionDesc desc;
  desc.radius = 0.4f;
  desc.height = 2.0f;
  v->body = new ("moveCollision") CharaMoveCollisionNormal(v, desc);
  // Gravity starts off so that the check below can see the reaction turn it on, even though the
  // state itself is missing.
  v->body->setGravityOn(false);
  // Kind 2 turns the gravity on first; this class has no state 24.
  v->startDamageReaction(2, 3, nullptr);
  EXPECT_TRUE(v->body->isGravityOn());
  EXPECT_EQ(v->getDamageRecord().kind, 2);
  EXPECT_EQ(v->getDamageRecord().subKind, 3);
  // The record keeps the kind and sub-kind even though no state took the hit. The victim goes back
  // to neutral instead.
  EXPECT_EQ(v->neutral, 1);
  // Remembers the count after the first miss. The second one must return to neutral again without
  // adding a notice.
  const std::uint64_t notices = ovn::ErrorMessage::instance_->count();
  EXPECT_GE(notices, 1u);
  v->startDamageReaction(2, 0, nullptr);
  EXPECT_EQ(v->neutral, 2);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), notices);  // one notice
  hit(v);
  EXPECT_EQ(v->getCurrentStateId(), State_ComboDamage::kId);
  EXPECT_EQ(v->neutral, 2);

  // Kind 9 hands its hit to state 45.
  auto* taker = new ("HitTaker") HitTaker(v);
  // State 45 is added late, so this kind now finds a state and the neutral path is not taken.
  v->addState(taker);
  HitInfo info;
  v->startDamageReaction(9, 0, &info);
  EXPECT_EQ(v->getCurrentStateId(), 45u);
  EXPECT_EQ(taker->taken, &info);
  EXPECT_EQ(v->enteringHit(), nullptr);
}

TEST_F(ComboDamageTest, RepeatedHitsComeATenthApartAndFreezeNeverInHitStop) {
  ActorEffect* effects = ActorEffect::create(root_);
  ASSERT_NE(effects, nullptr);
  Victim* v = victim();
  auto* attacker = new ("Counter") Counter(root_);
  v->getDamageRecord().attacker.assign(attacker->getSelfHandle());
  v->getDamageRecord().hitFlags = 0x55;
  MultiHitTimer timer;
  // The argument is the number of repeats: an attack of three hits has landed one already, so two
  // remain.
  timer.init(3 - 1);
  int repeats = 0;
  float frozen = 0.0f;
  float firstAt = -1.0f;
  float t = 0.0f;
  const float step = 0.01f;
  // Every fourth of the 60 frames has no time, which leaves 45 * 0.01 = 0.45 s, enough for both
  // repeats.
  for (int i = 0; i < 60; ++i) {
    const std::int32_t before = timer.remaining;
    // Every fourth frame is hit-stop: no time, no hit.
    const float dt = i % 4 == 3 ? 0.0f : step;
    t += dt;
    timer.tick(*v, 0, dt);
    // A change in remaining marks a repeat. It must fall on a frame with time in it, so hit-stop
    // can delay a repeat but not trigger one.
    if (timer.remaining != before) {
      EXPECT_GT(dt, 0.0f);
      if (++repeats == 1) firstAt = t;
    }
    // update tells whether the victim is frozen in this frame, and summing dt measures how long
    // that lasts in game time.
    if (timer.update(*v, dt)) frozen += dt;
  }
  EXPECT_EQ(repeats, 2);
  EXPECT_EQ(attacker->counted, (std::vector<std::uint32_t>{0x55, 0x55}));
  EXPECT_EQ(effects->busyEntryCount(), 2u);  // the last hit's spark, each time
  // The first repeat comes on the first frame at or after 0.1 s, so it may be up to one step late.
  EXPECT_GE(firstAt, 0.1f - 1e-4f);
  EXPECT_LE(firstAt, 0.1f + step + 1e-4f);
  EXPECT_EQ(timer.remaining, 0);
  // 0.08 s of freeze for each repeat.
  EXPECT_GE(frozen, 0.16f - 1e-4f);
  // Two freezes of 0.08 s make 0.16 s, and each may run over by up to one step of 0.01 s.
  EXPECT_LE(frozen, 0.16f + 2.0f * step + 1e-4f);

  MultiHitTimer none;
  // A single hit has no repeats, so the timer does not become active in a whole second of ticks.
  none.init(1 - 1);
  for (int i = 0; i < 30; ++i) none.tick(*v, 0, kComboFrame);
  EXPECT_FALSE(none.active);
}

TEST_F(ComboDamageTest, AHundredPercentAndNoneGiveTheFactorOne) {
  Victim* v = victim();
  // Zero and negative percentages count as not set and give the same exact factor as 100.
  for (float percent : {100.0f, 0.0f, -5.0f}) {
    v->getDamageRecord().speedPercent = percent;
    EXPECT_EQ(v->randomSpeedFactor(), 1.0f) << percent;
  }
}

TEST_F(ComboDamageTest, TheLabelFollowsTheSideAndTheSubKind) {
  // The first argument chooses the enemies' table, so the same side and sub-kind give different
  // labels for enemies and for others.
  EXPECT_EQ(State_ComboDamage::labelOf(true, State_ComboDamage::kRowBack, 4), ovn::crc32String("DAMAGE_BA_SHORT"));
  EXPECT_EQ(State_ComboDamage::labelOf(false, State_ComboDamage::kRowBack, 4), ovn::crc32String("NORMAL_DAMAGEB"));
  // An empty cell falls back to column 0 of the other characters' table.
  EXPECT_EQ(State_ComboDamage::labelOf(true, State_ComboDamage::kRowGuardBroken, 1),
            ovn::crc32String("GBREAK_DAMAGE"));
  EXPECT_EQ(State_ComboDamage::labelOf(true, State_ComboDamage::kRowAirborne, 1),
            ovn::crc32String("FLOATDAMAGE_P_START"));

  // Hit from behind: the source is behind the character's facing (+z).
  for (std::uint32_t bits : {ActorBase::kClassEnemy, ActorBase::kClassHero}) {
    Victim* v = victim(bits);
    // The victim stands at the origin facing +z, so a source at z -3 is behind it and picks the
    // back row.
    v->getDamageRecord().sourcePosition = Vector4{0.0f, 0.0f, -3.0f, 0.0f};
    hit(v, 4);
    EXPECT_EQ(v->runtime->lastLabel(),
              ovn::crc32String(bits == ActorBase::kClassEnemy ? "DAMAGE_BA_SHORT" : "NORMAL_DAMAGEB"));
    // From the front and the right.
    v->getDamageRecord().sourcePosition = Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    // Seen from the front, side 1 picks the right-hand label, which is the same for both classes.
    // The second hit starts the state over, which is why the phase is 0 again.
    v->getDamageRecord().hitSide = 1;
    hit(v, 0);
    EXPECT_EQ(v->runtime->lastLabel(), ovn::crc32String("NORMAL_DAMAGER"));
    EXPECT_EQ(v->combo().phase(), 0);
  }
}

TEST_F(ComboDamageTest, ASmallLaunchLiftsExactlyTheLaunchHeightOnTheFirstUpdate) {
  for (float up : {0.1f, 0.3f}) {
    Victim* v = victim();
    v->getDamageRecord().knockVelocity = Vector4{0.0f, up, 0.0f, 0.0f};
    hit(v);
    // Any upward knock, even 0.1, already makes the victim airborne when the state is entered,
    // before an update has run.
    EXPECT_EQ(v->combo().airborne(), 1);
    EXPECT_TRUE(v->getActorFlags() & ActorBase::kActorAirborne);
    v->combo().update(kComboFrame);
    // Below 0.22 the first update lifts the victim by exactly 0.22. A launch of 0.3 is above that
    // and gets no extra lift, so the movement is zero.
    EXPECT_EQ(v->frameMovement().y, up < 0.22f ? 0.22f : 0.0f) << up;
    EXPECT_EQ(v->combo().phase(), 1);
  }
}

TEST_F(ComboDamageTest, AGroundSlideStopsBelowASquaredSpeedOf2_25) {
  Victim* v = victim();
  v->getDamageRecord().knockVelocity = Vector4{0.0f, 0.0f, 3.0f, 0.0f};
  hit(v);
  EXPECT_EQ(v->combo().airborne(), 0);
  EXPECT_NEAR(v->combo().friction().z, 10.0f, 1e-5f);
  // The first update just leaves phase 0 and takes no speed off. Slowing begins with the next one.
  v->combo().update(0.05f);  // phase 0
  EXPECT_NEAR(v->combo().velocity().z, 3.0f, 1e-5f);
  // Friction 10 over 0.05 s takes 0.5 off in each update: 3.0, 2.5, 2.0, 1.5. The next value would
  // be 1.0, whose square is below 2.25, so the slide ends at zero at once.
  const float expected[] = {2.5f, 2.0f, 1.5f, 0.0f};  // 1.5^2 is not below 2.25; 1.0 is
  for (float speed : expected) {
    v->combo().update(0.05f);
    EXPECT_NEAR(v->combo().velocity().z, speed, 1e-5f);
  }
  EXPECT_EQ(v->combo().velocity().z, 0.0f);
}

TEST_F(ComboDamageTest, ACarriedCharacterTooFarFromItsTargetIsLetGo) {
  Fighter* attacker = fighter("ATTACKER", 0, ActorBase::kCategoryHero, Vector4{});
  // The distances lie just inside and just outside the limit, which is between 7.0 and 7.2 without
  // upward speed and between 10.5 and 10.7 with an upward speed of 1.
  const struct {
    float distance;
    float up;
    bool kept;
  } cases[] = {{7.0f, 0.0f, true}, {7.2f, 0.0f, false}, {10.5f, 1.0f, true}, {10.7f, 1.0f, false}};
  for (const auto& c : cases) {
    Victim* v = victim(ActorBase::kClassHero, Vector4{c.distance, 0.0f, 0.0f, 0.0f});
    DamageRecord& record = v->getDamageRecord();
    record.attacker.assign(attacker->getSelfHandle());
    record.carry = true;
    record.holdAxes = DamageRecord::kHoldX | DamageRecord::kHoldY | DamageRecord::kHoldZ;
    record.knockVelocity = Vector4{0.0f, c.up, 0.0f, 0.0f};
    record.hangTime = 1.0f;
    hit(v);
    ASSERT_TRUE(v->combo().isCarried());
    // The attacker holds the victim as soon as the hit is taken, before an update has run.
    EXPECT_EQ(attacker->getCaughtCount(), 1u);
    v->combo().update(kComboFrame);  // phase 0
    // The distance is judged after phase 0, so it takes this second update to let the victim go.
    v->combo().update(kComboFrame);
    EXPECT_EQ(v->combo().isCarried(), c.kept) << c.distance;
    // The attacker drops a destroyed victim when it next updates its caught actors, so the
    // following case starts from zero.
    v->destroyNow();
    attacker->updateCaughtActors();
    EXPECT_EQ(attacker->getCaughtCount(), 0u);
  }
  // The attacker holds the character while the attack of the carrying hit
  // (its serial) lives.
  Victim* v = victim(ActorBase::kClassHero, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  v->getDamageRecord().attacker.assign(attacker->getSelfHandle());
  v->getDamageRecord().carry = true;
  // Matches the hit serial of the attack started below, which ties the hold to that attack.
  v->getDamageRecord().carrySerial = 41;
  AttackRequest request = AttackFixture::requestOf(*attacker, 0, 0.5f, 41);
  ASSERT_GE(attacker->getAttackSet().startAttack(request, true), 0);
  hit(v);
  attacker->updateCaughtActors();
  EXPECT_TRUE(v->isCaught());
  // Ending the attack does not itself free the victim here. The attacker's next update finds no
  // attack with serial 41 and lets go, although the distance of 1 is well within the limit.
  attacker->getAttackSet().endAttack(0, false);
  attacker->updateCaughtActors();
  EXPECT_FALSE(v->isCaught());
  EXPECT_EQ(attacker->getCaughtCount(), 0u);
}

}  // namespace
}  // namespace vask::test
