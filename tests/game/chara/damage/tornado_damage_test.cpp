// The tornado states: the circle released by the end of the carry with the
// outward speed of its last step, by the 5 s limit while still carried, the
// turn settling at 5 degrees per second, the height cap; the horizontal
// circle's radius capped by the hold offset, the throw off along the
// tangent and the release by distance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/state/state_tornado_damage.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The 5 s limit of the carried tornado is 150 of these frames.
constexpr float kWhirlFrame = 1.0f / 30.0f;

// Holds just the two tornado states and no status or body of its own, so the circling is tested
// without walls.
class Whirled final : public ActorMajor {
public:
  Whirled(ovn::TaskBase* parent, std::uint32_t classBits)
      : ActorMajor(parent, "WHIRLED", 1, classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
    runtime = new FakeMotionRuntime();
    setMotionCommand(runtime);
  }
  void registerStates() override {
    tornado = new ("State_TornadoDamage") State_TornadoDamage(this);
    addState(tornado);
    hor = new ("State_HorTornadoDamage") State_HorTornadoDamage(this);
    addState(hor);
  }
  void resetToIdle(bool) override { ++neutral; }

  FakeMotionRuntime* runtime = nullptr;
  State_TornadoDamage* tornado = nullptr;
  State_HorTornadoDamage* hor = nullptr;
  int neutral = 0;
};

class TornadoTest : public DamageStateFixture {
protected:
  Whirled* whirled(const Vector4& at) {
    auto* w = new ("Whirled") Whirled(root_, ActorBase::kClassEnemy);
    w->setPosition(at);
    w->setActive(true);
    w->registerStates();
    return w;
  }
  // One frame: the state's update, then the movement applied.
  static void frame(Whirled* w, StateBase& state) {
    // The state only writes the movement; applying it afterwards lets the next update work from
    // the new position.
    state.update(kWhirlFrame);
    w->setPosition(w->getPosition() + w->frameMovement());
  }
};

TEST_F(TornadoTest, ACarriedTornadoIsReleasedAfterFiveSecondsAndItsTurnSettles) {
  Fighter* attacker = fighter("ATTACKER", 0, ActorBase::kCategoryHero, Vector4{});
  // Two units from the attacker at the origin, so the circle has to widen to reach the 4 of
  // holdOffset.z.
  Whirled* w = whirled(Vector4{2.0f, 0.0f, 0.0f, 0.0f});
  DamageRecord& record = w->getDamageRecord();
  record.knockVelocity = Vector4{0.0f, 1.0f, 360.0f, 0.0f};  // a turn a second, rising 1 a second
  // The y is the height cap. Rising 1 a second for nearly 5 s would pass 3 by far, so the cap is
  // really put to the test.
  record.holdOffset = Vector4{0.0f, 3.0f, 4.0f, 0.0f};
  record.hitSide = 1;
  record.hangTime = 0.5f;
  // The attacker in the record makes this a carry; the next test leaves it out and is released at
  // once.
  record.attacker.assign(attacker->getSelfHandle());
  w->startDamageReaction(7, 0, nullptr);
  ASSERT_EQ(w->getCurrentStateId(), State_TornadoDamage::kId);
  ASSERT_TRUE(w->isCaught());
  float highest = 0.0f;
  // 149 frames are 4.97 s, just short of the limit. The two frames after the loop make 5.03 s, so
  // rounding in the summed time does not matter.
  for (int i = 0; i < 149; ++i) {
    frame(w, *w->tornado);
    highest = std::fmax(highest, w->getPosition().y);
    ASSERT_FALSE(w->tornado->isReleased()) << i;
  }
  EXPECT_NEAR(w->tornado->radius(), 4.0f, 1e-4f);  // drawn out to holdOffset.z
  // The allowance is 0.04, a little over the 0.033 that one frame's rise can overshoot.
  EXPECT_LE(highest, 3.0f + 1.2f * kWhirlFrame);  // never above the source + holdOffset.y
  frame(w, *w->tornado);
  frame(w, *w->tornado);
  EXPECT_TRUE(w->tornado->isReleased());  // 5 s, still carried
  // The carry has not ended, so the release came from the time limit.
  EXPECT_TRUE(w->isCaught());
  EXPECT_GT(w->tornado->radialSpeed(), 0.0f);
  for (int i = 0; i < 40; ++i) frame(w, *w->tornado);
  EXPECT_NEAR(w->tornado->angularSpeed(), State_TornadoDamage::kSlowestTurn, 1e-5f);
}

TEST_F(TornadoTest, WithoutACarryTheTornadoReleasesOnItsFirstCirclingFrameWithTheStepsOutwardSpeed) {
  Whirled* w = whirled(Vector4{2.0f, 0.0f, 0.0f, 0.0f});
  DamageRecord& record = w->getDamageRecord();
  record.knockVelocity = Vector4{0.0f, 0.0f, 90.0f, 0.0f};
  record.holdOffset = Vector4{0.0f, 3.0f, 2.0f, 0.0f};
  record.hitSide = -1;  // the other way round
  w->startDamageReaction(7, 0, nullptr);
  // The first frame only sets the circle up; the release comes on the second update.
  frame(w, *w->tornado);
  EXPECT_FALSE(w->tornado->isReleased());
  // Updated without moving the actor, so the movement and radius read below belong to the same
  // step.
  w->tornado->update(kWhirlFrame);
  EXPECT_TRUE(w->tornado->isReleased());
  const Vector4 m = w->frameMovement();
  const float step = std::sqrt(m.x * m.x + m.z * m.z);
  const float r = w->tornado->radius();
  // The step is one leg of a right triangle and the radius the other; the hypotenuse less the
  // radius is how far the step leads outward. At radius 2 and 90 degrees a second the step is
  // about 0.105, which gives 0.0027 a frame or 0.08 a second.
  EXPECT_NEAR(w->tornado->radialSpeed(), (std::sqrt(step * step + r * r) - r) / kWhirlFrame, 1e-3f);
  // The hit side of -1 turns the circle the other way, hence the sign.
  EXPECT_LT(w->tornado->angularSpeed(), 0.0f);
}

TEST_F(TornadoTest, TheHorizontalCircleNeverOutgrowsTheHoldOffsetAndIsThrownOffAlongItsTangent) {
  Fighter* attacker = fighter("ATTACKER", 0, ActorBase::kCategoryHero, Vector4{});
  Whirled* w = whirled(Vector4{0.0f, 0.0f, 6.0f, 0.0f});  // farther out than the radius
  DamageRecord& record = w->getDamageRecord();
  record.knockVelocity = Vector4{1.0f, 180.0f, 0.5f, 0.0f};
  // The y of 1.5 caps the radius although the actor starts 6 away; the z of 20 is the release
  // distance, too far to play a part here.
  record.holdOffset = Vector4{0.0f, 1.5f, 20.0f, 0.0f};
  record.attacker.assign(attacker->getSelfHandle());
  w->startDamageReaction(8, 0, nullptr);
  ASSERT_EQ(w->getCurrentStateId(), State_HorTornadoDamage::kId);
  // This frame has to bring the state to phase 1, or the loop would not run and the count of 30
  // would fail.
  frame(w, *w->hor);
  int circling = 0;
  while (w->hor->phase() == 1 && circling < 40) {
    frame(w, *w->hor);
    ++circling;
    EXPECT_LE(w->hor->radius(), 1.5f);
  }
  EXPECT_EQ(w->hor->phase(), 2);
  // 30 or 31 are both accepted, as thirty summed frames may round to just under 1 s.
  EXPECT_GE(circling, 30);  // thrown off after 1 s
  EXPECT_LE(circling, 31);
  // 180 degrees a second in radians is 3.14, so the rim of a circle of radius 1.5 moves at 4.71 a
  // second. The throw off follows the tangent and may not rise faster than that.
  const float turn = 180.0f * 2.0f * ovn::math::kPi / 360.0f;
  w->hor->update(kWhirlFrame);
  EXPECT_LE(w->frameMovement().y / kWhirlFrame, 1.5f * turn);
}

TEST_F(TornadoTest, AHorizontalTornadoFartherThanItsReleaseDistanceIsThrownOffAtOnce) {
  Fighter* attacker = fighter("ATTACKER", 0, ActorBase::kCategoryHero, Vector4{});
  Whirled* w = whirled(Vector4{0.0f, 0.0f, 6.0f, 0.0f});
  DamageRecord& record = w->getDamageRecord();
  record.knockVelocity = Vector4{-1.0f, 180.0f, 0.0f, 0.0f};
  // The release distance of 5 is less than the 6 to the attacker, so the second frame already
  // throws the actor off.
  record.holdOffset = Vector4{0.0f, 1.5f, 5.0f, 0.0f};
  record.attacker.assign(attacker->getSelfHandle());
  w->startDamageReaction(8, 0, nullptr);
  frame(w, *w->hor);
  frame(w, *w->hor);
  EXPECT_TRUE(w->hor->isReleased());
  EXPECT_EQ(w->hor->phase(), 2);
}

}  // namespace
}  // namespace vask::test
