// The iron maiden's damage state: the accelerating pull into the device,
// the captive hidden one unit short of it, the release when the holder or
// its device goes (2 s standing, then neutral), the exit's restores and
// float mark, and online the holder's index to the members (event packet
// 38) with no captive kept by a network-driven holder.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/byte_order.h"
#include "game/chara/damage/state/state_iron_maiden_damage.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::iron_maiden_damage_test {
namespace {

using ovn::math::Vector4;

float lengthOf(const Vector4& v) { return std::sqrt(ovn::math::dot3Scalar(v, v)); }

// A character with the state that counts its returns to neutral.
class Captive final : public ActorMajor {
public:
  Captive(ovn::TaskBase* parent, const char* name, bool hero)
      : ActorMajor(parent, name, 1, hero ? kCategoryHero : kCategoryEnemy, 0, nullptr) {
    classBits_ |= hero ? kClassHero : kClassEnemy;
  }
  void registerStates() override { addState(new ("State_IronMaidenDamage") State_IronMaidenDamage(this)); }
  void resetToIdle(bool) override { ++neutral; }
  // The frame's movement taken, as the model update does.
  void move() {
    position_ = position_ + frameMovement();
    position_.w = 0.0f;
    frameMovement() = Vector4{};
  }
  State_IronMaidenDamage* state() { return dynamic_cast<State_IronMaidenDamage*>(getCurrentState()); }
  void markHero() { classBits_ |= kClassHero; }
  int neutral = 0;
};

class IronMaidenDamageTest : public PartsWorldTest {
protected:
  // A holder whose device stands 5 ahead on the ground, falling.
  Hero* holder() {
    ground(0.0f);
    Hero* hero = deviceHero(Vector4{0.0f, 0.05f, 0.0f, 0.0f});
    device(hero)->start(kDevicePosition);
    return hero;
  }
  // The device's point: its position raised by 0.5.
  static Vector4 pointOf(Hero* hero) {
    Vector4 p = device(hero)->position();
    p.y += 0.5f;
    p.w = 0.0f;
    return p;
  }
  // A character at, driven here online, caught by the holder.
  Captive* caught(Hero* by, const Vector4& at, const char* name = "CAUGHT") {
    auto* c = new ("Captive") Captive(world_->root, name, false);
    c->registerStates();
    c->setActive(true);
    c->addActorFlags(ActorBase::kActorNetworkSynced);
    c->setNetIndices(0, 0);
    c->setPosition(at);
    HitInfo hit;
    hit.attacker = by;
    hit.target = c;
    c->startDamageReaction(9, 0, &hit);
    EXPECT_EQ(c->getCurrentStateId(), State_IronMaidenDamage::kId);
    return c;
  }
  static float distance(const Vector4& a, const Vector4& b) {
    const Vector4 d{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
    return std::sqrt(ovn::math::dot3Scalar(d, d));
  }
};

TEST_F(IronMaidenDamageTest, ThePullAcceleratesThenTheCaptiveStaysHiddenOneUnitShort) {
  Hero* hero = holder();
  const Vector4 point = pointOf(hero);
  Captive* c = caught(hero, Vector4{point.x + 1.0f, point.y, point.z, 0.0f});
  State_IronMaidenDamage* state = c->state();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(hero->getHeldActorCount(), 1u);
  EXPECT_NE(c->getFlags4() & State_IronMaidenDamage::kCapturedFlag, 0u);
  EXPECT_TRUE(c->hasActorFlag(0x4));

  // 20 units per second, 10 more each second: 0.667 the first frame, the
  // rest (0.333 < 0.678) the second, where it goes inside.
  state->update(kFrameSeconds);
  EXPECT_NEAR(lengthOf(c->frameMovement()), 20.0f * kFrameSeconds, 1e-4f);
  EXPECT_NEAR(state->pullSpeed(), 20.0f + 10.0f * kFrameSeconds, 1e-4f);
  c->move();
  EXPECT_EQ(state->phase(), State_IronMaidenDamage::kPulled);
  EXPECT_TRUE(c->hasActorFlag(ActorBase::kActorControllable));
  state->update(kFrameSeconds);
  c->move();
  EXPECT_EQ(state->phase(), State_IronMaidenDamage::kInside);
  EXPECT_NEAR(distance(c->getPosition(), point), 0.0f, 1e-4f);
  EXPECT_FALSE(c->hasActorFlag(ActorBase::kActorControllable));

  // Within a squared 0.001 of the point it does not move; farther, it comes
  // back to one unit short.
  state->update(kFrameSeconds);
  EXPECT_EQ(lengthOf(c->frameMovement()), 0.0f);
  c->setPosition(Vector4{point.x, point.y, point.z + 3.0f, 0.0f});
  state->update(kFrameSeconds);
  c->move();
  EXPECT_NEAR(distance(c->getPosition(), point), 1.0f, 1e-4f);

  // Leaving for the float state marks a hero and shows the character again.
  c->markHero();
  c->changeState(kStateFloatDamage, true, 0);
  EXPECT_NE(c->getFlags5() & 0x400u, 0u);
  EXPECT_EQ(c->getFlags4() & State_IronMaidenDamage::kCapturedFlag, 0u);
  EXPECT_TRUE(c->hasActorFlag(ActorBase::kActorControllable));
  EXPECT_FALSE(c->hasActorFlag(0x4));
}

TEST_F(IronMaidenDamageTest, WhenTheHolderOrItsDeviceGoesTheCaptiveStandsTwoSecondsThenReturnsToNeutral) {
  struct Case {
    const char* what;
    void (*end)(Hero* hero);
  };
  const Case cases[] = {
      {"the holder dies", [](Hero* hero) { hero->addActorFlags(ActorBase::kActorDefeated); }},
      {"the holder leaves the area", [](Hero* hero) { hero->setArea(7, 1); }},
      {"the device's action ends",
       [](Hero* hero) {
         hero->clearHeldActors(false);
         runUntil(device(hero), PartsIronMaiden::kIdle, 600);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Hero* hero = holder();
    Captive* c = caught(hero, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    State_IronMaidenDamage* state = c->state();
    state->update(kFrameSeconds);
    ASSERT_EQ(state->phase(), State_IronMaidenDamage::kPulled);
    test.end(hero);
    const Vector4 at = c->getPosition();
    state->update(kFrameSeconds);
    EXPECT_EQ(state->phase(), State_IronMaidenDamage::kReleased);
    EXPECT_FALSE(c->hasActorFlag(0x4));
    // It stands where it is for 2 s, counted from the release's frame.
    for (int frame = 0; frame < 58; ++frame) {
      EXPECT_EQ(lengthOf(c->frameMovement()), 0.0f);
      state->update(kFrameSeconds);
    }
    EXPECT_EQ(c->neutral, 0);
    EXPECT_EQ(c->getPosition().z, at.z);
    state->update(kFrameSeconds);
    state->update(kFrameSeconds);
    EXPECT_EQ(c->neutral, 1);
  }
}

TEST_F(IronMaidenDamageTest, CaughtOnlineTheHoldersIndexGoesOutAndANetworkHolderKeepsNoCaptive) {
  goOnline();
  // A holder driven here keeps the captive; the index goes to the members.
  Hero* local = holder();
  member(local, 0, false);
  caught(local, Vector4{}, "FIRST");
  EXPECT_EQ(local->getHeldActorCount(), 1u);
  auto packets = sent(State_IronMaidenDamage::kEventTypeCaught);
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].size(), State_IronMaidenDamage::kCaughtPacketSize);
  EXPECT_EQ(ovn::loadLittleEndian32(packets[0].data()), 0u);

  // A peer's holder: told, but it holds nobody.
  Hero* remote = deviceHero();
  member(remote, 1, true);
  caught(remote, Vector4{}, "SECOND");
  EXPECT_EQ(remote->getHeldActorCount(), 0u);
  packets = sent(State_IronMaidenDamage::kEventTypeCaught);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(ovn::loadLittleEndian32(packets[1].data()), 1u);
}

}  // namespace
}  // namespace vask::test::iron_maiden_damage_test
